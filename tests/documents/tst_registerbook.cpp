/*
 * Checks the register book and the two room listings, from stored cards and rooms to the data
 * lines handed to the filler. Each test sets up its own TestHotel with a fixed date, stores cards
 * or rooms, calls a print function and reads the data file back from the report folder. StartLog
 * takes the place of real program starts and records their arguments. Two tests also fill the
 * delivered template in memory, so that the fields of the template and the names in the data are
 * checked against each other.
 */
#include "core/TestSupport.h"
#include "DocTestSupport.h"

#include "core/CardFiles.h"
#include "core/Cp1251.h"
#include "core/RoomFund.h"
#include "core/Session.h"
#include "documents/RegisterBook.h"
#include "documents/RtfFill.h"

#include <QTest>

namespace {

// Builds the same guest each time except for card number and sex. Surname, series and number carry
// stray blanks on purpose, and the expected lines show them trimmed.
TAnketa guest(int kart, const QString &pol)
{
    TAnketa c;
    c.Kart = kart;
    c.Fam = QStringLiteral("Константинопольский ");
    c.Nam = QStringLiteral("Александр");
    c.Otec = QStringLiteral("Владимирович");
    c.DRogd = QStringLiteral("12.03.1975");
    c.Ser = QStringLiteral(" 4509");
    c.Nom = QStringLiteral("123456 ");
    c.Kogda = QStringLiteral("05.06.2001");
    c.Kem = QStringLiteral("ОВД Тверского р-на г. Москвы");
    c.Kor = QStringLiteral("1");
    // Room 12 of building 1, printed as 1-12. A plain 7, as one test sets it, takes the building
    // from Kor and is printed as 1-7.
    c.Kv = QStringLiteral("1к12");
    c.NomPut = QStringLiteral("АБ0001");
    c.D1 = QStringLiteral("05.07.2008");
    c.T1 = QStringLiteral("14:00");
    c.D2 = QStringLiteral("12.07.2008");
    c.T2 = QStringLiteral("12:00");
    c.Pol = pol;
    return c;
}

// Five rooms of building 1, floor 1: three places, two planned, every amenity "1".
std::vector<TNomerRec> plainRooms()
{
    std::vector<TNomerRec> rooms;
    for (int n = 1; n <= 5; ++n) {
        TNomerRec r;
        r.Korp = QStringLiteral("1");
        r.Etag = QStringLiteral("1");
        r.Nom = QString::number(n);
        r.Klas = QStringLiteral("ПЛ");
        r.Komnat = 1;
        r.SanUzel = r.Holod = r.Kondic = r.Telef = r.TV = QStringLiteral("1");
        r.PlanMest = 2;
        r.Mest = 3;
        r.Cena = Money::fromUnits(n * 100);
        r.CenaNom = Money::fromUnits(n * 200);
        rooms.push_back(r);
    }
    return rooms;
}

// Decodes the file, so the tests can compare it with ordinary text, line ends included.
QString dataFile(const TestHotel &h, const QString &code)
{
    return Cp1251::decode(Bytes::readFile(h.root + QStringLiteral("/report/") + code + QStringLiteral("Dat.txt")));
}

} // namespace

class RegisterBookTest : public QObject
{
    Q_OBJECT

private slots:
    void oneRowPerGuestInTheRange()
    {
        TestHotel h(QDateTime(QDate(2008, 7, 10), QTime(10, 0)));
        RecordFile &main = h.session->cards.main();
        AppendCard(main, guest(1, QStringLiteral("М")));
        // The small letter б keeps this card out of the book although its number lies in the
        // range.
        AppendCard(main, guest(2, QStringLiteral("б")));          // a booking
        // A small ж with a blank after it still counts as a guest, so the comparison of the sex
        // must not be too strict.
        TAnketa blank = guest(3, QStringLiteral("ж "));
        // Dots without digits mean no leaving date: d2 keeps its blank form, and the length of
        // stay in fd remains empty.
        blank.D2 = QStringLiteral("  .  .    ");
        blank.Kv = QStringLiteral("7");
        AppendCard(main, blank);
        AppendCard(main, guest(4, QStringLiteral("Ж")));          // beyond the range
        StartLog log;
        Documents::printRegisterBook(*h.session, 1, 3, log.starter());
        // The stay from 05.07 14:00 to 12.07 12:00 is seven days less two hours, hence 6с22ч. The
        // passport text is cut at 45 characters, in the middle of the town. r_n is the card number
        // and not a running count, so 3 follows 1.
        const QString expected =
            QStringLiteral("|1:r_n:1|1:k_n:1-12|1:n_p:АБ0001|1:s_p:  .  -  .  |1:pd:  |1:d1:05.07|1:w1:14:00|1:d2:12.07|1:w2:12:00"
                           "|1:fd:6с22ч|1:fio:Константинопольский Александр Владимирович 12|1:pas_wid:4509 123456 05.06.01 ОВД Тверского р-на г. Мо\r\n"
                           "|1:r_n:3|1:k_n:1-7|1:n_p:АБ0001|1:s_p:  .  -  .  |1:pd:  |1:d1:05.07|1:w1:14:00|1:d2:  .  |1:w2:12:00"
                           "|1:fd:|1:fio:Константинопольский Александр Владимирович 12|1:pas_wid:4509 123456 05.06.01 ОВД Тверского р-на г. Мо\r\n");
        const QString got = dataFile(h, QStringLiteral("Kniga"));
        QVERIFY2(got == expected, qPrintable(got));
        // The first start makes the result, the second opens it for viewing.
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("KnigaDat.txt KnigaPic.rtf KnigaRep.rtf - /m"),
                                           QStringLiteral("KnigaDat.txt KnigaPic.rtf KnigaRep.rtf")}));
    }

    void theRegisterBookTemplateFills()
    {
        TestHotel h(QDateTime(QDate(2008, 7, 10), QTime(10, 0)));
        for (int i = 1; i <= 39; ++i)
            AppendCard(h.session->cards.main(), guest(i, QStringLiteral("М")));
        // No starter is passed, because this test only writes the data and fills the template
        // itself.
        ReportDataFile report(*h.session, {});
        Documents::writeRegisterBook(*h.session, 1, 39, report);
        const QByteArray rtf = Bytes::readFile(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/KnigaPic.rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        const FillOutcome out = fillTemplate(rtf, parseReportData(Bytes::readFile(report.dataPath(QStringLiteral("Kniga")))));
        // Counts the fields of the template, not the values put in: the same 12 names that each
        // data row carries, however many rows there are.
        QCOMPARE(out.fields, 12);
        // One name for each of the 39 cards shows that the row was repeated for every guest.
        QCOMPARE(shownText(out.rtf).count(QStringLiteral("Константинопольский Александр Владимирович 12")), 39);
        QVERIFY(!out.rtf.contains("[["));
    }

    void roomFundListingWithOccupantsAndTotals()
    {
        TestHotel h(QDateTime(QDate(2008, 7, 10), QTime(10, 0)));
        // Replaces the rooms of the test hotel, so the totals below depend on these five alone.
        RoomFund::rewriteAll(h.session->roomFile, plainRooms());
        h.session->OperDay = QDate(2008, 7, 10);
        // This guest lives in room 12, which is not among rooms 1 to 5, and so adds nothing to the
        // occupants.
        AppendCard(h.session->cards.main(), guest(1, QStringLiteral("М")));
        TAnketa second = guest(2, QStringLiteral("Ж"));
        second.Kv = QStringLiteral("1к2");
        AppendCard(h.session->cards.main(), second);
        TAnketa gone = guest(3, QStringLiteral("М"));
        gone.Kv = QStringLiteral("1к2");
        // Had he been counted, room 2 would show a man as well and the total would be two
        // occupants.
        gone.D2 = QStringLiteral("10.07.2008"); // leaves on the day
        AppendCard(h.session->cards.main(), gone);
        StartLog log;
        Documents::printRoomFundReport(*h.session, QStringLiteral("Любой"), log.starter());
        const QStringList lines = dataFile(h, QStringLiteral("NoFon")).split(QStringLiteral("\r\n"));
        // Five rooms, the total, the delimiter, three lines by room size and the empty piece that
        // split() leaves after the last line end: 11 in all.
        QCOMPARE(lines.size(), 5 + 1 + 1 + 3 + 1);
        // Three places with the sex of the one occupant behind them.
        QCOMPARE(lines[1], QStringLiteral("|1:Korp:1|1:Etag:1|1:Nom:2|1:Mest:3-Ж|1:Klas:ПЛ|1:Cena:    200,00|1:Komnat:1|1:SanUzel:1"
                                          "|1:Holod:1|1:Kondic:1|1:Telef:1|1:TV:1|1:mp:2|1:cn:    400,00|1:Konstruk:|1:Kategor:|1:VidIzOkna:"));
        // Five rooms of three places make 15, one of them taken, so 14 are free; two planned
        // places in each make 10.
        QCOMPARE(lines[5], QStringLiteral("|1:Korp:Итого|1:Nom:5|1:Mest:15-1|1:Klas:св=14|1:Komnat:5|1:SanUzel:5|1:Holod:5"
                                          "|1:Kondic:5|1:Telef:5|1:TV:5|1:mp:10"));
        QCOMPARE(lines[6], QStringLiteral("|0:Delimiter:"));
        // The second table groups rooms by size, and planned and actual size count apart: the same
        // five rooms stand under 2 with 10 planned places and under 3 with 15 actual ones.
        QCOMPARE(lines[7], QStringLiteral("|1:Emk:2|1:KolNom:0|1:plnom:5|1:Wsego:0|1:plmest:10"));
        QCOMPARE(lines[8], QStringLiteral("|1:Emk:3|1:KolNom:5|1:plnom:0|1:Wsego:15|1:plmest:0"));
        QCOMPARE(lines[9], QStringLiteral("|1:Emk:Итого|1:KolNom:5|1:plnom:5|1:Wsego:15|1:plmest:10"));
        QCOMPARE(log.starts.size(), 2);
    }

    void freeRoomsListHasNoOccupantsAndNoFreeCount()
    {
        TestHotel h(QDateTime(QDate(2008, 7, 10), QTime(10, 0)));
        std::vector<TNomerRec> rooms = plainRooms();
        rooms.resize(2);
        // The word нет must not count as an amenity, so the total below shows one bathroom for two
        // rooms.
        rooms[1].SanUzel = QStringLiteral("нет");
        StartLog log;
        Documents::printFreeRooms(*h.session, rooms, log.starter());
        const QStringList lines = dataFile(h, QStringLiteral("NoFon")).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("|1:Korp:1|1:Etag:1|1:Nom:1|1:Mest:3|1:Klas:ПЛ|1:Cena:    100,00|1:Komnat:1|1:SanUzel:1"
                                          "|1:Holod:1|1:Kondic:1|1:Telef:1|1:TV:1|1:mp:2|1:cn:    200,00"));
        // Two rooms of three places give a plain 6, with no occupants behind it and no free count
        // in the class column.
        QCOMPARE(lines[2], QStringLiteral("|1:Korp:Итого|1:Nom:2|1:Mest:6|1:Komnat:2|1:SanUzel:1|1:Holod:2|1:Kondic:2|1:Telef:2|1:TV:2|1:mp:4"));
        // Joining the pieces restores the file as it was written, and encoding it again gives the
        // parser the bytes it expects.
        const FillOutcome out = fillTemplate(Bytes::readFile(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/NoFonPic.rtf")),
                                             parseReportData(Cp1251::encode(lines.join(QStringLiteral("\r\n")))));
        QCOMPARE(out.repeatedBlocks, 2);
        // The word is looked for in its escaped form, since Cyrillic does not stand as plain
        // letters in the filled RTF.
        QVERIFY(out.rtf.contains(rtfEscape(QStringLiteral("Итого"))));
        QVERIFY(!out.rtf.contains("[["));
    }
};

KV_TEST_CLASS(RegisterBookTest)
#include "tst_registerbook.moc"
