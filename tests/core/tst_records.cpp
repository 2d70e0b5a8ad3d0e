#include "TestSupport.h"

#include "core/Cp1251.h"
#include "core/Records.h"

#include <QTest>

namespace {

// The layouts as the record tables print them: name, offset, kind, capacity. Written out
// here independently of the codec, so a wrong offset in either shows.
struct Expected
{
    const char *name;
    int offset;
    char kind; // 's' string, 'i' 32-bit integer, 'm' money, 'd' day count
    int capacity;
};

const std::vector<Expected> anketaLayout = {
    {"Kart", 0, 'i', 0}, {"Fam", 4, 's', 20}, {"Nam", 25, 's', 20}, {"Otec", 46, 's', 20},
    {"DRogd", 67, 's', 10}, {"Kogda", 78, 's', 10}, {"D1", 89, 's', 10}, {"D2", 100, 's', 10},
    {"T1", 111, 's', 5}, {"T2", 117, 's', 5}, {"Pol", 123, 's', 1}, {"MesRog", 125, 's', 40},
    {"TipDoc", 166, 's', 10}, {"Ser", 177, 's', 8}, {"Nom", 186, 's', 8}, {"Kem", 195, 's', 40},
    {"OtkNP", 236, 's', 20}, {"OtkObl", 257, 's', 20}, {"OtkUl", 278, 's', 20},
    {"OtkGos", 299, 's', 11}, {"Gragdan", 311, 's', 11}, {"OtkDKK", 323, 's', 15},
    {"PrebNP", 339, 's', 20}, {"PrebUl", 360, 's', 25}, {"PrebDom", 386, 's', 3},
    {"Kor", 390, 's', 2}, {"Kv", 393, 's', 6}, {"Mesto", 400, 's', 1}, {"Firma", 402, 's', 3},
    {"Klu4", 408, 'i', 0}, {"NomPut", 412, 's', 10}, {"S4et", 423, 's', 10},
    {"Admin", 434, 's', 2}, {"Otmetka", 437, 's', 2}, {"EstViza", 440, 's', 5},
    {"DWKorr", 448, 'd', 0}, {"StatusKl", 456, 's', 10}, {"Telefon", 467, 's', 20},
    {"Email", 488, 's', 20}, {"OplatOtm", 520, 's', 10}, {"TPit", 531, 's', 25},
    {"TRazm", 557, 's', 25}, {"Smena", 583, 's', 1}, {"Zal", 585, 's', 1}, {"Stol", 587, 's', 5},
    {"CelPriezda", 593, 's', 13}, {"SostKli", 607, 's', 16}, {"KodTarif", 624, 's', 10},
    {"CenaNomera", 640, 'm', 0},
};

const std::vector<Expected> nomerLayout = {
    {"Korp", 0, 's', 2}, {"Nom", 3, 's', 4}, {"Klas", 8, 's', 2}, {"Mest", 12, 'i', 0},
    {"Cena", 16, 'm', 0}, {"Etag", 24, 's', 2}, {"Komnat", 28, 'i', 0}, {"SanUzel", 32, 's', 10},
    {"Holod", 43, 's', 4}, {"Kondic", 48, 's', 4}, {"Telef", 53, 's', 7}, {"TV", 61, 's', 4},
    {"PlanMest", 68, 'i', 0}, {"CenaNom", 72, 'm', 0}, {"Konstruk", 80, 's', 15},
    {"Kategor", 96, 's', 6}, {"VidIzOkna", 103, 's', 14},
};

const std::vector<Expected> uslugaLayout = {
    {"Klu4", 0, 'i', 0}, {"Naim", 4, 's', 11}, {"DataS", 16, 'd', 0}, {"DataPo", 24, 'd', 0},
    {"DataZap", 32, 'd', 0}, {"CenaUsl", 40, 'm', 0}, {"Kolvo", 48, 'm', 0}, {"Summa", 56, 'm', 0},
    {"Nds", 72, 'm', 0}, {"Nsp", 80, 'm', 0}, {"Wsego", 88, 'm', 0}, {"Firma", 98, 's', 3},
    {"Pol", 102, 's', 1}, {"Kor", 104, 's', 2}, {"Admin", 107, 's', 10},
};

const std::vector<Expected> kassaLayout = {
    {"S4et", 0, 's', 10}, {"TipOp", 11, 's', 1}, {"DataWr", 16, 'd', 0}, {"SumOp", 24, 'm', 0},
    {"DataDok", 32, 'd', 0}, {"NomDok", 40, 's', 10}, {"Firma", 51, 's', 3},
    {"TipDeneg", 55, 's', 1}, {"Kor", 57, 's', 2}, {"Admin", 60, 's', 2},
};

const std::vector<Expected> firmaLayout = {
    {"Naim", 0, 's', 40}, {"Kod", 41, 's', 3}, {"EMailF", 45, 's', 20}, {"OrgFiz", 68, 'i', 0},
    {"FamOL", 72, 's', 19}, {"NameOtecOl", 92, 's', 35}, {"DROL", 128, 'd', 0},
    {"TipDOl", 136, 's', 11}, {"SerOL", 148, 's', 4}, {"NomOl", 153, 's', 9},
    {"DatWDokOl", 168, 'd', 0}, {"DSrokD", 176, 'd', 0}, {"GorodF", 184, 's', 33},
    {"OblKr", 218, 's', 33}, {"Ulica", 252, 's', 35}, {"Raion", 288, 's', 35}, {"Dom", 324, 's', 4},
    {"Korpus", 329, 's', 4}, {"Stroenie", 334, 's', 4}, {"Kvartira", 339, 's', 4},
    {"Telefonf", 344, 's', 10}, {"Poln1", 355, 's', 24}, {"Poln2", 380, 's', 28},
    {"FaktAd1", 409, 's', 24}, {"FaktAd2", 434, 's', 28}, {"INN", 463, 's', 12},
};

const std::vector<Expected> praisLayout = {
    {"NaimUsl", 0, 's', 11}, {"CenaPr", 16, 'm', 0}, {"DataWw", 24, 'd', 0}, {"TipUsl", 32, 'i', 0},
    {"SdwigS", 36, 'i', 0}, {"SdwigPo", 40, 'i', 0}, {"NdsProc", 48, 'm', 0}, {"NspProc", 56, 'm', 0},
};

const std::vector<Expected> dostupLayout = {
    {"Kod", 0, 's', 2}, {"DataDost", 8, 'd', 0}, {"Fio", 16, 's', 20}, {"Parol", 37, 's', 6},
    {"Dostup", 44, 's', 1},
};

// A distinct value per field, filling its capacity, so a field read from a neighbour's bytes
// shows as a wrong value.
QString textFor(int index, int capacity)
{
    const QString letters = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯабвгдежзиклмнопрстуфхцчшщэюя");
    QString s;
    for (int i = 0; i < capacity; ++i)
        s += letters[(index * 7 + i) % letters.size()];
    return s;
}

template <class R>
void checkLayout(const std::vector<Expected> &layout)
{
    const auto table = R::fields();
    QCOMPARE(qsizetype(table.size()), qsizetype(layout.size()));

    QByteArray bytes(R::Size, '\0');
    for (size_t i = 0; i < layout.size(); ++i) {
        const Expected &e = layout[i];
        switch (e.kind) {
        case 's': Bytes::putString(bytes, e.offset, textFor(int(i), e.capacity)); break;
        case 'i': Bytes::putInt32(bytes, e.offset, qint32(1000 + i * 17)); break;
        case 'm': Bytes::putInt64(bytes, e.offset, qint64(123456789 + i)); break;
        case 'd': Bytes::putDouble(bytes, e.offset, 39634.5 + double(i)); break;
        }
    }
    const R r = RecordCodec::decoded<R>(bytes.constData());
    for (size_t i = 0; i < layout.size(); ++i) {
        const Expected &e = layout[i];
        const Field<R> *f = nullptr;
        for (const Field<R> &candidate : table)
            if (qstrcmp(candidate.name, e.name) == 0)
                f = &candidate;
        QVERIFY2(f, e.name);
        switch (e.kind) {
        case 's': QCOMPARE(r.*(f->str), textFor(int(i), e.capacity)); break;
        case 'i': QCOMPARE(r.*(f->int32), qint32(1000 + i * 17)); break;
        case 'm': QCOMPARE((r.*(f->money)).raw(), qint64(123456789 + i)); break;
        case 'd': QCOMPARE(r.*(f->date), 39634.5 + double(i)); break;
        }
    }
    // Encoding gives back the same bytes at every field.
    const QByteArray again = RecordCodec::encoded(r);
    QCOMPARE(again.size(), R::Size);
    for (const Expected &e : layout) {
        const int width = e.kind == 's' ? e.capacity + 1 : e.kind == 'i' ? 4 : 8;
        QVERIFY2(again.mid(e.offset, width) == bytes.mid(e.offset, width), e.name);
    }
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void layoutsMatchTheRecordTables()
    {
        checkLayout<TAnketa>(anketaLayout);
        checkLayout<TNomerRec>(nomerLayout);
        checkLayout<TUslugaRec>(uslugaLayout);
        checkLayout<TKassaRec>(kassaLayout);
        checkLayout<TFirmaRec>(firmaLayout);
        checkLayout<TPraisRec>(praisLayout);
        checkLayout<TDostupRec>(dostupLayout);
    }

    void recordSizes()
    {
        QCOMPARE(TAnketa::Size, 696);
        QCOMPARE(TNomerRec::Size, 120);
        QCOMPARE(TUslugaRec::Size, 120);
        QCOMPARE(TKassaRec::Size, 80);
        QCOMPARE(TFirmaRec::Size, 520);
        QCOMPARE(TPraisRec::Size, 64);
        QCOMPARE(TDostupRec::Size, 48);
    }

    void longTextIsCutToTheField()
    {
        TAnketa card;
        card.Fam = QStringLiteral("Абдурахмангаджиевааааа"); // 22 letters
        card.Kv = QStringLiteral("12к3456");                   // a room key of seven characters
        const QByteArray bytes = RecordCodec::encoded(card);
        QCOMPARE(int(uchar(bytes[4])), 20);
        QCOMPARE(Bytes::getString(bytes, 4), card.Fam.left(20));
        QCOMPARE(Bytes::getString(bytes, 393), QStringLiteral("12к345"));
        // Reserved bytes and the bytes after a text are written as zero.
        QCOMPARE(bytes.mid(406, 2), QByteArray(2, '\0'));
        QCOMPARE(bytes.mid(648), QByteArray(48, '\0'));
    }

    void damagedLengthByteReadsTheCapacity()
    {
        QByteArray bytes(TAnketa::Size, 'x');
        bytes[4] = char(200); // surname of capacity 20 claims 200 characters
        const TAnketa card = RecordCodec::decoded<TAnketa>(bytes.constData());
        QCOMPARE(card.Fam, QString(20, QLatin1Char('x')));
    }

    void charactersWithoutCodePageBecomeQuestionMarks()
    {
        QCOMPARE(Cp1251::encode(QStringLiteral("Ёж €№ 中")), QByteArray("\xA8\xE6 \x88\xB9 ?"));
        // Every byte survives decoding and encoding.
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QCOMPARE(Cp1251::encode(Cp1251::decode(all)), all);
    }

    void moneyAndDatesAreLittleEndian()
    {
        TUslugaRec line;
        line.CenaUsl = Money::parse(QStringLiteral("1234,5"));
        line.DataS = 39634.25;
        const QByteArray bytes = RecordCodec::encoded(line);
        QCOMPARE(bytes.mid(40, 8), QByteArray::fromHex("a85ebc0000000000")); // 12345000
        QCOMPARE(Bytes::getDouble(bytes, 16), 39634.25);
    }

    void agentRecordKeepsItsTrailingDate()
    {
        const QByteArray bytes = RecordCodec::encoded(TFirmaRec{});
        QCOMPARE(Bytes::getDouble(bytes, 512), 367.0);
    }

    void decodingReusesTheCardBuffer()
    {
        // The same buffer read twice holds the second card only.
        TAnketa a;
        a.Fam = QStringLiteral("Длиннаяфамилия");
        a.Nam = QStringLiteral("Ян");
        TAnketa b;
        b.Fam = QStringLiteral("Ли");
        TAnketa buffer;
        RecordCodec::decode(RecordCodec::encoded(a).constData(), buffer);
        const TAnketa shared = buffer; // a copy shares the strings
        RecordCodec::decode(RecordCodec::encoded(b).constData(), buffer);
        QCOMPARE(buffer.Fam, QStringLiteral("Ли"));
        QCOMPARE(buffer.Nam, QString());
        QCOMPARE(shared.Fam, QStringLiteral("Длиннаяфамилия"));
    }
};

KV_TEST_CLASS(TestRecords)
#include "tst_records.moc"
