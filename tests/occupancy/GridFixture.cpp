/*
 * Builds the rooms, the empty card file, the agent table and the row cuts that the occupancy
 * grid's tests work on.
 */
#include "GridFixture.h"

namespace GridFixture {

TNomerRec room(const char *korp, const char *nom, int mest, const char *klas)
{
    TNomerRec r;
    r.Korp = QString::fromUtf8(korp);
    r.Nom = QString::fromUtf8(nom);
    r.Klas = QString::fromUtf8(klas);
    r.Mest = mest;
    // A room of 3 gets 2 here, while a room of 1 keeps its 1.
    r.PlanMest = mest > 1 ? mest - 1 : mest;
    r.Etag = QStringLiteral("1");
    return r;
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
    // cell() takes the column first and the row second.
    for (int c = fromColumn; c < fromColumn + count; ++c)
        out << t.cell(c, row);
    return out;
}

} // namespace GridFixture
