/*
 * Checks the rules for moving a guest to another room in the middle of a stay. The first tests
 * work on cards in memory: whether a day belongs to the stay, what a whole move changes, and how a
 * split shares dates, keys and numbers between the two parts. The later ones run the same moves on
 * a card file and read the records back, so they also fix which record is overwritten and which is
 * appended.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "core/CardFiles.h"
#include "core/DayCount.h"
#include "occupancy/Moving.h"

#include <QTest>

using namespace GridFixture;

class TestMoving : public QObject
{
    Q_OBJECT

    const QDateTime now{QDate(2008, 7, 5), QTime(14, 30)};
    const Moving::Target target{QStringLiteral("2к7"), QStringLiteral("2")};

private slots:
    // The fixture's default card runs from 03.07 to 06.07.2008. Both ends count as part of the
    // stay: 03 and 06 are accepted, 02 and 07 are refused.
    void stayContainsTheMoveDay_data()
    {
        QTest::addColumn<QString>("moveDay");
        QTest::addColumn<bool>("within");
        QTest::newRow("before arrival") << "02.07.2008" << false;
        QTest::newRow("arrival day") << "03.07.2008" << true;
        QTest::newRow("inside") << "05.07.2008" << true;
        QTest::newRow("departure day") << "06.07.2008" << true;
        QTest::newRow("after departure") << "07.07.2008" << false;
    }
    void stayContainsTheMoveDay()
    {
        QFETCH(QString, moveDay);
        QFETCH(bool, within);
        QCOMPARE(Moving::StayContains(card({}), QDate::fromString(moveDay, QStringLiteral("dd.MM.yyyy"))), within);
    }

    // A whole move rewrites room and place and keeps the rest. MesRog is checked because a split,
    // unlike this move, writes a note into the old part's MesRog.
    void wholeStayChangesOnlyThePlace()
    {
        const TAnketa before = card({});
        const TAnketa after = Moving::MovedWhole(before, target);
        QCOMPARE(after.Kv, target.roomKey);
        QCOMPARE(after.Mesto, target.place);
        QCOMPARE(after.D1, before.D1);
        QCOMPARE(after.D2, before.D2);
        QCOMPARE(after.Klu4, before.Klu4);
        QCOMPARE(after.MesRog, before.MesRog);
    }

    void splitKeepsTheAccountWithTheGuest_data()
    {
        QTest::addColumn<QString>("moveDay");
        QTest::newRow("inside the stay") << "05.07.2008";
        // The shortest split: the old part arrives and leaves on 03.07, with no night in it, and
        // must still come out as a valid card.
        QTest::newRow("on the arrival day") << "03.07.2008";
    }
    void splitKeepsTheAccountWithTheGuest()
    {
        QFETCH(QString, moveDay);
        const QDate m = QDate::fromString(moveDay, QStringLiteral("dd.MM.yyyy"));
        TAnketa c = card({});
        // The account number is the key written as text, so both must travel together to the part
        // that keeps the account.
        c.Klu4 = 123456;
        c.S4et = QStringLiteral("123456");
        c.Kart = 4;
        c.T1 = QStringLiteral("12:00");
        c.T2 = QStringLiteral("10:00");
        c.MesRog = QStringLiteral("Москва");
        c.Admin = QStringLiteral("05");
        c.DWKorr = DayCount::fromDateTime(QDateTime(QDate(2008, 7, 3), QTime(12, 0)));
        // The 9 is the last card number in use: the new part becomes 10, while the old part keeps
        // its own 4.
        const Moving::Split s = Moving::SplitAt(c, m, QStringLiteral("14:30"), target, 9, QStringLiteral("02"), now);

        QCOMPARE(s.oldPart.D1, c.D1);
        // The parts share the move day and the move time: 03.07 to 05.07 until 14:30, then 05.07
        // to 06.07 from 14:30.
        QCOMPARE(s.oldPart.D2, moveDay);
        QCOMPARE(s.oldPart.T2, QStringLiteral("14:30"));
        QCOMPARE(s.oldPart.Kv, c.Kv);
        QCOMPARE(s.oldPart.Kart, 4);
        // The old part gives up the account and gets a key made from the moment of the move. A
        // fixed now makes that key predictable here.
        QCOMPARE(s.oldPart.Klu4, NewClientKey(now));
        QCOMPARE(s.oldPart.S4et, AccountNumberOf(s.oldPart.Klu4));
        QCOMPARE(s.oldPart.Admin, QStringLiteral("02"));
        QCOMPARE(s.oldPart.MesRog, QStringLiteral("Переселён в номер 2к7 с услугами"));

        QCOMPARE(s.newPart.D1, moveDay);
        QCOMPARE(s.newPart.D2, c.D2);
        QCOMPARE(s.newPart.T1, QStringLiteral("14:30"));
        QCOMPARE(s.newPart.T2, QStringLiteral("10:00"));
        QCOMPARE(s.newPart.Kv, target.roomKey);
        QCOMPARE(s.newPart.Mesto, target.place);
        QCOMPARE(s.newPart.Kart, 10);
        QCOMPARE(s.newPart.Klu4, 123456);
        QCOMPARE(s.newPart.S4et, QStringLiteral("123456"));
        QCOMPARE(s.newPart.MesRog, QStringLiteral("Москва"));
        // Both parts are written now, by the user who moved the guest.
        QCOMPARE(s.newPart.Admin, QStringLiteral("02"));
        QCOMPARE(s.newPart.DWKorr, DayCount::fromDateTime(now));
        QCOMPARE(s.oldPart.DWKorr, DayCount::fromDateTime(now));
    }

    void moveNoteIsCutToItsField()
    {
        const Moving::Split s = Moving::SplitAt(card({}), QDate(2008, 7, 5), QStringLiteral("14:30"),
                                                {QStringLiteral("Корпус"), QStringLiteral("1")}, 1, QString(), now);
        QVERIFY(s.oldPart.MesRog.size() <= 40);
    }

    void writesTheSplitInPlaceAndAfterTheLastCard()
    {
        Cards cards;
        cards.add({.fam = "Первый"});
        cards.add({.kv = "1к2", .fam = "Второй"});
        // 17 differs from the card's position in the file, which shows that the next number comes
        // from the last card (17 + 1 = 18) and not from the record count.
        TAnketa last = card({.kv = "1к3", .fam = "Третий"});
        last.Kart = 17;
        cards.addCard(last);
        RecordFile &f = *cards.file;
        // Record 1 is overwritten with the old part, and the new part goes to the end as record 3,
        // so records 0 and 2 keep their places.
        const Moving::Moved moved = Moving::WriteSplit(f, 1, QDate(2008, 7, 5), QStringLiteral("14:30"), target, QStringLiteral("02"), now);
        QCOMPARE(f.count(), qint64(4));
        QCOMPARE(moved.record, qint64(3)); // the guest's stay on the new place
        TAnketa oldPart, newPart;
        ReadCard(f, 1, oldPart);
        ReadCard(f, 3, newPart);
        QCOMPARE(oldPart.Fam, QStringLiteral("Второй"));
        QCOMPARE(oldPart.D2, QStringLiteral("05.07.2008"));
        QCOMPARE(newPart.Fam, QStringLiteral("Второй"));
        QCOMPARE(newPart.Kv, target.roomKey);
        QCOMPARE(newPart.Kart, 18);
        QCOMPARE(moved.card.Kv, target.roomKey);

        // A whole move rewrites its record in place, so the count stays at 4.
        QCOMPARE(Moving::WriteWhole(f, 0, target).record, qint64(0));
        QCOMPARE(f.count(), qint64(4));
        TAnketa first;
        ReadCard(f, 0, first);
        QCOMPARE(first.Kv, target.roomKey);
        QCOMPARE(first.D1, QStringLiteral("03.07.2008"));
    }

    // Valid records run from 0 to count - 1: an empty file has none, and with one card -1 and 1
    // are refused.
    void onlyARecordOfTheFileCanBeMoved()
    {
        Cards cards;
        QVERIFY(!Moving::CanMove(*cards.file, 0));
        cards.add({});
        QVERIFY(!Moving::CanMove(*cards.file, -1));
        QVERIFY(Moving::CanMove(*cards.file, 0));
        QVERIFY(!Moving::CanMove(*cards.file, 1));
    }
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included below for the
// slots to be found.
KV_TEST_CLASS(TestMoving)
#include "tst_moving.moc"
