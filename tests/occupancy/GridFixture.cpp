#include "GridFixture.h"

namespace GridFixture {

TNomerRec room(const char *korp, const char *nom, int mest, const char *klas)
{
    TNomerRec r;
    r.Korp = QString::fromUtf8(korp);
    r.Nom = QString::fromUtf8(nom);
    r.Klas = QString::fromUtf8(klas);
    r.Mest = mest;
    r.PlanMest = mest > 1 ? mest - 1 : mest;
    r.Etag = QStringLiteral("1");
    return r;
}

TAnketa card(const CardFields &s)
{
    TAnketa c;
    c.Kv = QString::fromUtf8(s.kv);
    c.Mesto = QString::fromUtf8(s.mesto);
    c.D1 = QString::fromUtf8(s.d1);
    c.D2 = QString::fromUtf8(s.d2);
    c.T1 = QStringLiteral("14:00");
    c.T2 = QStringLiteral("12:00");
    c.Fam = QString::fromUtf8(s.fam);
    c.Nam = QString::fromUtf8(s.nam);
    c.Otec = QString::fromUtf8(s.otec);
    c.Pol = QString::fromUtf8(s.pol);
    c.OplatOtm = QString::fromUtf8(s.oplat);
    c.Firma = QString::fromUtf8(s.firma);
    return c;
}

Cards::Cards()
    : file(std::make_unique<RecordFile>(dir.filePath(QStringLiteral("Anketi.dat")), TAnketa::Size))
{
    file->createEmpty();
}

AgentTable agents()
{
    AgentTable t;
    t.names = {QStringLiteral(" Нет данных"), QStringLiteral("Ромашка-тур")};
    t.codes = {QStringLiteral("0"), QStringLiteral("7")};
    return t;
}

QStringList cells(const TextTable &t, int row, int fromColumn, int count)
{
    QStringList out;
    for (int c = fromColumn; c < fromColumn + count; ++c)
        out << t.cell(c, row);
    return out;
}

} // namespace GridFixture
