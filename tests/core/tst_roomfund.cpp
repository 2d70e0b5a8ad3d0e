/*
 * Checks how the room file is created with default rooms and how a list of rooms is summed up into
 * counts of places, buildings and floors. Most tests build the rooms in memory and pass them
 * straight to RoomFund::summarize; the first goes through a real file. Buildings and floors are
 * counted as runs in file order, so the order of the rooms in a test is part of its input.
 */
#include "TestSupport.h"

#include "core/RoomFund.h"

#include <QTest>

namespace {

// The room number is fixed at 1, so rooms of the same building made here also share their key.
TNomerRec room(const char *korp, const char *etag, int mest = 2, int plan = 2)
{
    TNomerRec r;
    r.Korp = QString::fromLatin1(korp);
    r.Etag = QString::fromLatin1(etag);
    r.Nom = QStringLiteral("1");
    r.Mest = mest;
    r.PlanMest = plan;
    return r;
}

} // namespace

// Lets a vector of rooms travel in a test column, which stores its values by meta type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<TNomerRec>)

class TestRoomFund : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGetsTheFiveDefaultRooms()
    {
        QTemporaryDir dir;
        RecordFile f(dir.filePath(QStringLiteral("NomFond.dat")), TNomerRec::Size);
        RoomFund::openOrCreate(f);
        QCOMPARE(Bytes::readFile(f.path()).size(), 5 * 120);
        const auto rooms = RoomFund::readAll(f);
        QCOMPARE(rooms.size(), size_t(5));
        // Index 3 is the fourth room, the one with Nom 4.
        const TNomerRec &r4 = rooms[3];
        QCOMPARE(r4.Korp, QStringLiteral("1"));
        QCOMPARE(r4.Nom, QStringLiteral("4"));
        QCOMPARE(r4.Klas, QStringLiteral("ап"));
        QCOMPARE(r4.Mest, 3);
        QCOMPARE(r4.PlanMest, 2);
        QCOMPARE(r4.Cena, Money::fromUnits(400));
        QCOMPARE(r4.CenaNom, Money::fromUnits(800));
        QCOMPARE(r4.Telef, QStringLiteral("7777774"));
        QCOMPARE(r4.Konstruk, QStringLiteral("Apartment"));
        QCOMPARE(r4.VidIzOkna, QStringLiteral("песчаные дюны"));
        QCOMPARE(rooms[4].Kategor, QStringLiteral("Прочие"));
        const RoomFundSummary s = RoomFund::summarize(f);
        QCOMPARE(s.RoomCount, 5);
        // Together with the planned 10 this fits five rooms of 3 places with 2 planned, the
        // numbers checked on room 4.
        QCOMPARE(s.PlaceCount, 15);
        QCOMPARE(s.PlanPlaceCount, 10);
        QCOMPARE(s.BuildingCount, 1);
        QCOMPARE(s.FloorCount, 1);
        QCOMPARE(s.RoomKeys.first(), QStringLiteral("1к1"));
        // An existing file is opened as it is.
        f.truncate(2);
        // A second object on the same file, now cut to two records: the defaults must not be added
        // again.
        RecordFile again(f.path(), TNomerRec::Size);
        RoomFund::openOrCreate(again);
        QCOMPARE(again.count(), 2);
    }

    void runsOfBuildingsAndFloors_data()
    {
        QTest::addColumn<std::vector<TNomerRec>>("rooms");
        QTest::addColumn<int>("buildings");
        QTest::addColumn<int>("floors");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << std::vector<TNomerRec>{} << 0 << 0 << QStringList{};
        // Building 1 comes back after building 2 and counts again, which gives 3. A new building
        // also starts a new floor: the last two rooms are both on floor 1, yet the floors come to
        // 4.
        QTest::newRow("1 1 2 1 counts runs")
            << std::vector<TNomerRec>{room("1", "1"), room("1", "2"), room("2", "1"), room("1", "1")}
            << 3 << 4 << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")};
        // The leading rooms of building 0 start no building. Their step from floor 0 to floor 1
        // does count, and building 1 adds the second floor.
        QTest::newRow("building 0 first is not counted")
            << std::vector<TNomerRec>{room("0", "0"), room("0", "1"), room("1", "1")}
            << 1 << 2 << QStringList{QStringLiteral("1")};
        QTest::newRow("blanks do not make a new building")
            << std::vector<TNomerRec>{room("1", "1"), room("1 ", " 1")} << 1 << 1 << QStringList{QStringLiteral("1")};
    }
    void runsOfBuildingsAndFloors()
    {
        QFETCH(std::vector<TNomerRec>, rooms);
        QFETCH(int, buildings);
        QFETCH(int, floors);
        QFETCH(QStringList, names);
        const RoomFundSummary s = RoomFund::summarize(rooms);
        QCOMPARE(s.BuildingCount, buildings);
        QCOMPARE(s.FloorCount, floors);
        QCOMPARE(s.BuildingNames, names);
        QCOMPARE(s.RoomCount, int(rooms.size()));
    }

    void placesCountEveryRoom()
    {
        // A room without places still counts as a room and has a key.
        const RoomFundSummary s = RoomFund::summarize({room("1", "1", 4, 2), room("1", "1", 0, 0)});
        QCOMPARE(s.RoomCount, 2);
        QCOMPARE(s.PlaceCount, 4);
        QCOMPARE(s.PlanPlaceCount, 2);
        QCOMPARE(s.RoomKeys.size(), 2);
    }

    void placesAreThoseACardCanAddress_data()
    {
        QTest::addColumn<int>("mest");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("problems");
        QTest::newRow("nine") << 9 << 9 << 0;
        // Places above 9 are cut to 9 and reported as one problem; negative numbers become 0
        // without a report.
        QTest::newRow("twelve") << 12 << 9 << 1;
        QTest::newRow("the largest") << 2147483647 << 9 << 1;
        QTest::newRow("negative") << -10 << 0 << 0;
        // Written as a subtraction because 2147483648 does not fit an int literal.
        QTest::newRow("the smallest") << int(-2147483647 - 1) << 0 << 0;
    }
    void placesAreThoseACardCanAddress()
    {
        QFETCH(int, mest);
        QFETCH(int, places);
        QFETCH(int, problems);
        // Three such rooms beside a sound one: the sum neither runs over nor goes below zero.
        const std::vector<TNomerRec> rooms = {room("1", "1", 3, 2), room("1", "1", mest, 2), room("1", "1", mest, 2),
                                              room("1", "1", mest, 2)};
        const RoomFundSummary s = RoomFund::summarize(rooms);
        // With 12 places asked for, each of the three rooms adds 9, so the total is 3 + 3 * 9 =
        // 30; with a negative number it stays 3.
        QCOMPARE(s.PlaceCount, 3 + 3 * places);
        QVERIFY(s.PlanPlaceCount >= 0);
        QCOMPARE(RoomFund::problems(rooms[1]).size(), qsizetype(problems));
    }

    void aKeyLongerThanACardsFieldIsAProblem()
    {
        TNomerRec r;
        r.Korp = QStringLiteral("12");
        r.Nom = QStringLiteral("345");
        r.Mest = 2;
        // 12к345 has six characters, just what the card's Kv field holds.
        QVERIFY(RoomFund::problems(r).isEmpty());
        // Four characters still fit the room's own Nom field; it is the joined key, now seven
        // long, that does not fit the card.
        r.Nom = QStringLiteral("3456");
        QCOMPARE(RoomFund::problems(r).size(), qsizetype(1));
        QVERIFY(RoomFund::problems(r)[0].contains(QStringLiteral("12к3456")));
    }

    void moreThanTwentyBuildingRunsAreCountedAndTheFirstTwentyNamed()
    {
        std::vector<TNomerRec> rooms;
        // Neighbours alternate between buildings 2 and 1, so every room starts a new run and 25
        // rooms give 25 runs.
        for (int i = 0; i < 25; ++i)
            rooms.push_back(room(i % 2 ? "1" : "2", "1"));
        const RoomFundSummary s = RoomFund::summarize(rooms);
        QCOMPARE(s.BuildingCount, 25);
        // The list of names stops at 20 while the count above goes on, so the two sizes need not
        // agree.
        QCOMPARE(s.BuildingNames.size(), 20);
    }
};

KV_TEST_CLASS(TestRoomFund)
#include "tst_roomfund.moc"
