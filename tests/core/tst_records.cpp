/*
 * Checks that record structures and their byte images agree. Hand-written layout tables drive one
 * generic check, which places known values at the listed offsets, decodes them, compares field by
 * field and encodes them again. Other tests look at the bytes between fields, at damaged or
 * overlong texts, and at the code page and number formats. The reader that takes single fields
 * straight from a card's bytes is held to the result of the full codec on the same bytes.
 */
#include "TestSupport.h"

#include "core/CardFieldReader.h"
#include "core/Cp1251.h"
#include "core/Records.h"

#include <QTest>

namespace {

// The layouts as the record tables print them: name, offset, kind, capacity. Written out
// here independently of the codec, so a wrong offset in either shows.
struct Expected
{
    const char *name;
    // For a string this is the position of its length byte; the text starts one byte later.
    int offset;
    char kind; // 's' string, 'i' 32-bit integer, 'm' money, 'd' day count
    // Counts characters without the length byte, so a string takes capacity + 1 bytes. It is 0 for
    // the other kinds, whose width is fixed at 4 or 8.
    int capacity;
};

// A string's end follows from its row: Fam covers 4 to 24, so Nam starts at 25. Numbers lie on
// multiples of their width, which leaves gaps: Firma ends at 405 and Klu4 starts at 408. The last
// field ends at 647, well before the record size of 696.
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

// Klas ends at 10 and Mest starts at 12, so byte 11 belongs to no field. The two prices are 64-bit
// and start at multiples of 8, 16 and 72.
const std::vector<Expected> nomerLayout = {
    {"Korp", 0, 's', 2}, {"Nom", 3, 's', 4}, {"Klas", 8, 's', 2}, {"Mest", 12, 'i', 0},
    {"Cena", 16, 'm', 0}, {"Etag", 24, 's', 2}, {"Komnat", 28, 'i', 0}, {"SanUzel", 32, 's', 10},
    {"Holod", 43, 's', 4}, {"Kondic", 48, 's', 4}, {"Telef", 53, 's', 7}, {"TV", 61, 's', 4},
    {"PlanMest", 68, 'i', 0}, {"CenaNom", 72, 'm', 0}, {"Konstruk", 80, 's', 15},
    {"Kategor", 96, 's', 6}, {"VidIzOkna", 103, 's', 14},
};

// Kolvo is of the money kind as well, a scaled 64-bit integer and not a plain count. Not every gap
// comes from alignment: Summa ends at 63, while Nds starts at 72.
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

// INN ends at 475, but the record is 520 bytes long. The date at 512 is not a row here;
// agentRecordKeepsItsTrailingDate checks it.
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

// The two percentages are stored in the money kind, so they take 8 bytes each and start at
// multiples of 8.
const std::vector<Expected> praisLayout = {
    {"NaimUsl", 0, 's', 11}, {"CenaPr", 16, 'm', 0}, {"DataWw", 24, 'd', 0}, {"TipUsl", 32, 'i', 0},
    {"SdwigS", 36, 'i', 0}, {"SdwigPo", 40, 'i', 0}, {"NdsProc", 48, 'm', 0}, {"NspProc", 56, 'm', 0},
};

const std::vector<Expected> dostupLayout = {
    {"Kod", 0, 's', 2}, {"DataDost", 8, 'd', 0}, {"Fio", 16, 's', 20}, {"Parol", 37, 's', 6},
    {"Dostup", 44, 's', 1},
};

// DWKorr covers 912 to 919, the last bytes of the record, so this layout has no unused tail.
const std::vector<Expected> vizaLayout = {
    {"Klu4", 0, 'i', 0}, {"Kratnost", 4, 's', 12}, {"DataWida4i", 24, 'd', 0}, {"SerViz", 32, 's', 4},
    {"NomViz", 37, 's', 10}, {"GragdViz", 48, 's', 20}, {"WezdViz", 72, 'd', 0}, {"WiezdViz", 80, 'd', 0},
    {"VidViz", 88, 's', 5}, {"FamViza", 94, 's', 20}, {"NamViza", 115, 's', 30}, {"FamLat", 146, 's', 20},
    {"NamLat", 167, 's', 30}, {"DatRogdViz", 200, 'd', 0}, {"PolViz", 208, 's', 1}, {"MRGos", 210, 's', 20},
    {"MRNP", 231, 's', 20}, {"DULVid", 252, 's', 20}, {"DULSer", 273, 's', 8}, {"DULNom", 282, 's', 8},
    {"DULDat", 296, 'd', 0}, {"DULMV", 304, 's', 40}, {"DULSrok", 352, 'd', 0}, {"NomPriglViz", 360, 's', 20},
    {"IDViz", 381, 's', 20}, {"CelViz", 402, 's', 30}, {"SerMK", 433, 's', 4}, {"NomMK", 438, 's', 7},
    {"SMK", 448, 'd', 0}, {"PoMK", 456, 'd', 0}, {"Prof", 464, 's', 30}, {"Kvalif", 495, 's', 30},
    {"PrinOrg", 526, 's', 100}, {"DopSwViz", 627, 's', 95}, {"Marschrut", 723, 's', 50},
    {"KPPViz", 774, 's', 40}, {"DatKPP", 816, 'd', 0}, {"PrimKPP", 824, 's', 80}, {"DWKorr", 912, 'd', 0},
};

// DataUbit ends at 23 and GosNom starts at 32, which leaves eight unused bytes in the middle of
// the record.
const std::vector<Expected> avtoLayout = {
    {"Klu4", 0, 'i', 0}, {"DataPrib", 8, 'd', 0}, {"DataUbit", 16, 'd', 0}, {"GosNom", 32, 's', 15},
    {"Marka", 48, 's', 20}, {"CvetAvto", 69, 's', 20}, {"Boks", 90, 's', 5}, {"Prime4", 96, 's', 20},
};

const std::vector<Expected> zakazLayout = {
    {"FioZak", 0, 's', 20}, {"PeriodZak", 21, 's', 11}, {"NomerZak", 33, 's', 6}, {"Klu4", 40, 'i', 0},
    {"S4et", 44, 's', 10}, {"DataPrin", 56, 'd', 0}, {"KemPrin", 64, 's', 20}, {"DataWidan", 88, 'd', 0},
    {"KemWidan", 96, 's', 20}, {"SostZak", 120, 'i', 0}, {"SodZak", 124, 's', 150}, {"DataIsp", 280, 'd', 0},
    {"WidZak", 288, 'i', 0}, {"ReisN", 292, 's', 10}, {"TransportZak", 304, 'i', 0},
    {"KomuPoru4", 308, 's', 20}, {"DataPoru4", 336, 'd', 0}, {"DataIzm", 344, 'd', 0},
    {"AdminZak", 352, 's', 2}, {"StoimZak", 360, 'm', 0},
};

// A distinct value per field, filling its capacity, so a field read from a neighbour's bytes
// shows as a wrong value.
QString textFor(int index, int capacity)
{
    // 56 letters, each a single byte in Windows-1251. The start moves by 7 per field, so field 1
    // begins at letter 7 (З) and neighbouring fields differ; the starts repeat after eight fields,
    // since 8 * 7 = 56.
    const QString letters = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯабвгдежзиклмнопрстуфхцчшщэюя");
    QString s;
    for (int i = 0; i < capacity; ++i)
        s += letters[(index * 7 + i) % letters.size()];
    return s;
}

// Fills a record through the Bytes helpers at the expected offsets, so the codec has no part in
// making its own input. A check that fails returns from this function only, not from the test that
// called it.
template <class R>
void checkLayout(const std::vector<Expected> &layout)
{
    const auto table = R::fields();
    // Equal counts catch a field that the codec has and the layout lacks; the search by name below
    // catches the opposite.
    QCOMPARE(qsizetype(table.size()), qsizetype(layout.size()));

    // Starting from zero makes the gaps zero, which the comparison of whole records at the end
    // relies on.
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
        // Found by name and not by position, so the codec's table may list its fields in another
        // order.
        const Field<R> *f = nullptr;
        for (const Field<R> &candidate : table)
            if (qstrcmp(candidate.name, e.name) == 0)
                f = &candidate;
        // Returns before f is used when the name is not found, and puts the field's name in the
        // failure message.
        QVERIFY2(f, e.name);
        switch (e.kind) {
        case 's': QCOMPARE(r.*(f->str), textFor(int(i), e.capacity)); break;
        case 'i': QCOMPARE(r.*(f->int32), qint32(1000 + i * 17)); break;
        // Compares the scaled integer itself, so no rounding or formatting comes between.
        case 'm': QCOMPARE((r.*(f->money)).raw(), qint64(123456789 + i)); break;
        case 'd': QCOMPARE(r.*(f->date), 39634.5 + double(i)); break;
        }
    }
    // Encoding gives back the same bytes at every field, and zero between the fields.
    const QByteArray again = RecordCodec::encoded(r);
    QCOMPARE(again.size(), R::Size);
    for (const Expected &e : layout) {
        // The width on disk: a string of capacity 20 takes 21 bytes, an integer 4, money and dates
        // 8.
        const int width = e.kind == 's' ? e.capacity + 1 : e.kind == 'i' ? 4 : 8;
        QVERIFY2(again.mid(e.offset, width) == bytes.mid(e.offset, width), e.name);
    }
    // A type with encodeExtra may write bytes that its field table does not list, so only types
    // without it must match over the whole record, gaps included. The requires test picks the
    // branch at compile time for each R.
    if constexpr (!requires { R::encodeExtra(r, nullptr); })
        QCOMPARE(again, bytes);
}

using LayoutCheck = void (*)();
// The position in this list is the value a test row carries, and the name is the row's label. A
// new record type needs an entry here to be checked. The lambdas capture nothing, which lets them
// convert to plain function pointers.
const std::vector<std::pair<const char *, LayoutCheck>> &layoutChecks()
{
    static const std::vector<std::pair<const char *, LayoutCheck>> checks = {
        {"TAnketa", [] { checkLayout<TAnketa>(anketaLayout); }},
        {"TNomerRec", [] { checkLayout<TNomerRec>(nomerLayout); }},
        {"TUslugaRec", [] { checkLayout<TUslugaRec>(uslugaLayout); }},
        {"TKassaRec", [] { checkLayout<TKassaRec>(kassaLayout); }},
        {"TFirmaRec", [] { checkLayout<TFirmaRec>(firmaLayout); }},
        {"TPraisRec", [] { checkLayout<TPraisRec>(praisLayout); }},
        {"TDostupRec", [] { checkLayout<TDostupRec>(dostupLayout); }},
        {"TVizaRec", [] { checkLayout<TVizaRec>(vizaLayout); }},
        {"TAvtoRec", [] { checkLayout<TAvtoRec>(avtoLayout); }},
        {"TZakazRec", [] { checkLayout<TZakazRec>(zakazLayout); }},
    };
    return checks;
}

// A record of every byte 0xFF, decoded and encoded again: every field comes back full, so
// the zero bytes are exactly the ones between the fields.
template <class R>
QList<int> zeroBytesAfterRoundTrip()
{
    // A length byte of 255 is above every capacity, so each text decodes to its full capacity and
    // is encoded with a length that is not zero. Integers come back as -1 and dates as a NaN with
    // all bits set, again without a zero byte.
    const QByteArray full(R::Size, char(0xFF));
    const QByteArray again = RecordCodec::encoded(RecordCodec::decoded<R>(full.constData()));
    QList<int> zeros;
    for (int i = 0; i < again.size(); ++i)
        if (again[i] == 0)
            zeros << i;
    return zeros;
}

// Both ends are included: {85, 87} gives 85, 86, 87 and {55, 55} a single number. The ranges must
// be given in ascending order, because the result is compared with a list collected from the first
// byte to the last.
QList<int> byteRanges(std::initializer_list<std::pair<int, int>> ranges)
{
    QList<int> out;
    for (auto [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            out << i;
    return out;
}

// The cards the fast reader and the codec are compared on.
QByteArray cardBytes(const QString &kind)
{
    // Skips the structure altogether: encoding could not produce length bytes beyond the capacity.
    if (kind == QLatin1String("damaged lengths"))
        return QByteArray(TAnketa::Size, char(0xFF));
    TAnketa c;
    // Raised before its first use, so the first field gets 1 and no number in the card is zero.
    int i = 0;
    for (const Field<TAnketa> &f : TAnketa::fields()) {
        ++i;
        switch (f.kind) {
        case FieldKind::Str:
            // Short texts are one letter long, which leaves unused bytes behind the text in every
            // field with a larger capacity.
            c.*(f.str) = kind == QLatin1String("short texts") ? textFor(i, 1) : textFor(i, f.capacity);
            break;
        case FieldKind::Int32: c.*(f.int32) = 7000 + i; break;
        case FieldKind::MoneyField: c.*(f.money) = Money::fromRaw(i); break;
        case FieldKind::DateTime: c.*(f.date) = 39634.5 + i; break;
        }
    }
    const bool shortTexts = kind == QLatin1String("short texts");
    // Set after the loop, which has filled the dates with letters. The full card has a leap day
    // and an ordinary date; the short one has a date without leading zeros and 31 April, a day
    // that does not exist.
    c.D1 = shortTexts ? QStringLiteral("5.3.24") : QStringLiteral("29.02.2024");
    c.D2 = shortTexts ? QStringLiteral("31.04.2024") : QStringLiteral("01.03.2024");
    c.Pol = QStringLiteral("б");
    return RecordCodec::encoded(c);
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row.
    void layoutMatchesTheRecordTable_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < layoutChecks().size(); ++i)
            QTest::newRow(layoutChecks()[i].first) << int(i);
    }

    void layoutMatchesTheRecordTable()
    {
        QFETCH(int, index);
        // Must stay the last statement: a failed check inside returns only from the called
        // function, and anything after it would still run.
        layoutChecks()[size_t(index)].second();
    }

    void bytesBetweenTheFieldsAreWrittenZero_data()
    {
        QTest::addColumn<QList<int>>("zeros");
        QTest::addColumn<QList<int>>("gaps");
        // For example, S4et starts at 44 with capacity 10 and ends at 54, while DataPrin starts at
        // 56, so byte 55 must be zero.
        QTest::newRow("TZakazRec") << zeroBytesAfterRoundTrip<TZakazRec>()
                                   << byteRanges({{55, 55}, {85, 87}, {117, 119}, {275, 279}, {303, 303}, {329, 335}, {355, 359}});
        // Prime4 ends at 96 + 20 = 116, so the tail from 117 to 127 is a gap too.
        QTest::newRow("TAvtoRec") << zeroBytesAfterRoundTrip<TAvtoRec>() << byteRanges({{4, 7}, {24, 31}, {117, 127}});
        QTest::newRow("TVizaRec") << zeroBytesAfterRoundTrip<TVizaRec>()
                                  << byteRanges({{17, 23}, {69, 71}, {198, 199}, {291, 295}, {345, 351}, {446, 447},
                                                 {815, 815}, {905, 911}});
    }

    void bytesBetweenTheFieldsAreWrittenZero()
    {
        QFETCH(QList<int>, zeros);
        QFETCH(QList<int>, gaps);
        // Equality works both ways: a zero inside a field fails, and so does a byte other than
        // zero in a gap.
        QCOMPARE(zeros, gaps);
    }

    void fastReaderAgreesWithTheCodec_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // These names are compared as text in cardBytes; a name it does not know gives the card
        // with full texts.
        for (const char *kind : {"full texts", "short texts", "damaged lengths"})
            QTest::newRow(kind) << cardBytes(QLatin1String(kind));
    }

    void fastReaderAgreesWithTheCodec()
    {
        QFETCH(QByteArray, bytes);
        const char *rec = bytes.constData();
        const TAnketa card = RecordCodec::decoded<TAnketa>(rec);
        // Pairs the name used in the codec's table with the place the fast reader uses, so a
        // constant that points at another field shows up as a different text.
        const std::pair<const char *, FieldAt> texts[] = {
            {"Fam", CardField::Fam},     {"Nam", CardField::Nam},     {"Otec", CardField::Otec},
            {"D1", CardField::D1},       {"D2", CardField::D2},       {"T1", CardField::T1},
            {"T2", CardField::T2},       {"Pol", CardField::Pol},     {"Kv", CardField::Kv},
            {"Mesto", CardField::Mesto}, {"Firma", CardField::Firma}, {"NomPut", CardField::NomPut},
            {"OplatOtm", CardField::OplatOtm},
        };
        for (const auto &[name, at] : texts) {
            const Field<TAnketa> *field = nullptr;
            for (const Field<TAnketa> &f : TAnketa::fields())
                if (qstrcmp(f.name, name) == 0)
                    field = &f;
            QVERIFY2(field && field->kind == FieldKind::Str, name);
            // QVERIFY2 and not QCOMPARE, so that a failure tells which of the fields differs.
            QVERIFY2(FieldReader::string(rec, at) == card.*(field->str), name);
        }
        QCOMPARE(FieldReader::int32(rec, CardField::Kart), card.Kart);
        QCOMPARE(FieldReader::int32(rec, CardField::Klu4), card.Klu4);
        for (const auto &[at, text] : {std::pair{CardField::D1, card.D1}, std::pair{CardField::D2, card.D2}}) {
            const auto date = DateTexts::parseDate(text);
            // The expected day comes from the general date parser. Where that finds no date in the
            // text, the fast reader has to give -1.
            QCOMPARE(FieldReader::day(rec, at), date ? date->toJulianDay() : qint64(-1));
        }
        // 0xE1 is б in Windows-1251. In the row with damaged lengths the byte is 0xFF, which is я,
        // so there both sides must be false.
        QCOMPARE(FieldReader::isChar(rec, CardField::Pol, 0xE1), card.Pol == QStringLiteral("б"));
    }

    void fastReaderWritesOneDateInPlace()
    {
        // A fill other than zero makes every byte visible that the writer touches by mistake.
        QByteArray bytes(TAvtoRec::Size, char(0x5A));
        FieldReader::putDate(bytes.data(), fieldAt<TAvtoRec>("DataUbit"), 39641.25);
        const TAvtoRec car = RecordCodec::decoded<TAvtoRec>(bytes.constData());
        QCOMPARE(car.DataUbit, 39641.25);
        QCOMPARE(FieldReader::date(bytes.constData(), fieldAt<TAvtoRec>("DataUbit")), 39641.25);
        // DataUbit covers 16 to 23, so bytes 0 to 15 here and the 104 bytes from 24 on must keep
        // the fill.
        QCOMPARE(bytes.left(16), QByteArray(16, char(0x5A)));
        QCOMPARE(bytes.mid(24), QByteArray(TAvtoRec::Size - 24, char(0x5A)));
    }

    void recordSizes()
    {
        // The sizes include unused tails, so they cannot be worked out from the last field: here
        // it ends at 648 and the record goes on to 696.
        QCOMPARE(TAnketa::Size, 696);
        QCOMPARE(TNomerRec::Size, 120);
        QCOMPARE(TUslugaRec::Size, 120);
        QCOMPARE(TKassaRec::Size, 80);
        QCOMPARE(TFirmaRec::Size, 520);
        QCOMPARE(TPraisRec::Size, 64);
        QCOMPARE(TDostupRec::Size, 48);
        QCOMPARE(TVizaRec::Size, 920);
        QCOMPARE(TAvtoRec::Size, 128);
        QCOMPARE(TZakazRec::Size, 368);
    }

    void longTextIsCutToTheField()
    {
        TAnketa card;
        card.Fam = QStringLiteral("Абдурахмангаджиевааааа"); // 22 letters
        card.Kv = QStringLiteral("12к3456");                   // a room key of seven characters
        const QByteArray bytes = RecordCodec::encoded(card);
        // The length byte must hold the cut length, 20 and not 22. It is read through uchar
        // because char may be signed.
        QCOMPARE(int(uchar(bytes[4])), 20);
        QCOMPARE(Bytes::getString(bytes, 4), card.Fam.left(20));
        // Kv holds six characters, so the seventh is dropped from the end.
        QCOMPARE(Bytes::getString(bytes, 393), QStringLiteral("12к345"));
        // Reserved bytes and the bytes after a text are written as zero.
        QCOMPARE(bytes.mid(406, 2), QByteArray(2, '\0'));
        // CenaNomera covers 640 to 647, and the 48 bytes after it fill the record up to 696.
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
        // Ё, €, and № have bytes of their own in Windows-1251; the Chinese character has none and
        // becomes a question mark.
        QCOMPARE(Cp1251::encode(QStringLiteral("Ёж €№ 中")), QByteArray("\xA8\xE6 \x88\xB9 ?"));
        // Every byte survives decoding and encoding.
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        // The range includes the zero byte and 0x98, which Windows-1251 leaves unassigned, so
        // neither may be lost or replaced.
        QCOMPARE(Cp1251::encode(Cp1251::decode(all)), all);
    }

    void moneyAndDatesAreLittleEndian()
    {
        TUslugaRec line;
        line.CenaUsl = Money::parse(QStringLiteral("1234,5"));
        line.DataS = 39634.25;
        const QByteArray bytes = RecordCodec::encoded(line);
        // Money counts ten-thousandths: 1234.5 * 10000 = 12345000 = 0xBC5EA8, stored with the low
        // byte first.
        QCOMPARE(bytes.mid(40, 8), QByteArray::fromHex("a85ebc0000000000")); // 12345000
        QCOMPARE(Bytes::getDouble(bytes, 16), 39634.25);
    }

    void agentRecordKeepsItsTrailingDate()
    {
        const QByteArray bytes = RecordCodec::encoded(TFirmaRec{});
        // The last eight bytes of the 520. An empty record has to carry this date as well.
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
        // The encoded bytes are a temporary that is gone after this statement, so the buffer must
        // not point into them.
        RecordCodec::decode(RecordCodec::encoded(a).constData(), buffer);
        const TAnketa shared = buffer; // a copy shares the strings
        RecordCodec::decode(RecordCodec::encoded(b).constData(), buffer);
        QCOMPARE(buffer.Fam, QStringLiteral("Ли"));
        // The second card has no Nam, so decoding must empty the field and not leave the Ян of the
        // first card.
        QCOMPARE(buffer.Nam, QString());
        // Decoding wrote over the buffer's strings while this copy shared them, and the copy must
        // keep its own text.
        QCOMPARE(shared.Fam, QStringLiteral("Длиннаяфамилия"));
    }
};

KV_TEST_CLASS(TestRecords)
#include "tst_records.moc"
