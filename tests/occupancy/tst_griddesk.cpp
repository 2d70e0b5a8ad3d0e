/*
 * Checks the desk operations that change the card file: booking a place or a block, cancelling,
 * moving a guest, settling and selling a further stay. An operation may carry out the work,
 * refuse, or return a question; the caller then repeats the call with the answer filed under the
 * question's key. The tests compare the bytes of the whole file before and after, so an unwanted
 * change to any record shows. Operations with several writes are also run with each write failing
 * in turn, to show that they are done completely or not at all.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/IoFaults.h"
#include "occupancy/GridDesk.h"

#include <QTest>

using namespace GridFixture;

namespace {

// A fixed time, because cards are stamped with it and the tests compare them byte for byte. It
// lies before the arrival of record 0 on 3 July.
const QDateTime Now(QDate(2008, 7, 2), QTime(10, 0));
const LoggedUser Clerk{QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("W")};
const Booking::Place Taken1k1{QStringLiteral("1к1"), QStringLiteral("1")};
const Booking::Place Free1k2{QStringLiteral("1к2"), QStringLiteral("1")};
// The nights of 4 to 7 July. They overlap the guest in 1к1 place 1, who stays until the 6th, while
// no card is in 1к2. The agent is given by name here, and the card written from it has the code
// "7" in Firma.
const Booking::Request July4to8{QDate(2008, 7, 4), QDate(2008, 7, 8), QStringLiteral("Ромашка-тур"), QStringLiteral("555"), QString()};

QByteArray encoded(const TAnketa &c)
{
    QByteArray b(TAnketa::Size, '\0');
    RecordCodec::encode(c, b.data());
    return b;
}

// A card file with a guest in 1к1 place 1 from 3 to 6 July (record 0) and one in 1к1 place 2
// from 1 to 4 July (record 1).
struct Hotel
{
    // Many expectations rest on these two records: the next record is number 2 and the next Kart
    // is 3.
    Hotel()
    {
        cards.add({});
        cards.add({.mesto = "2", .d1 = "01.07.2008", .d2 = "04.07.2008", .fam = "Петров", .pol = "М"});
    }
    Cards cards;
    AgentTable agentTable = agents();
    Settings settings;
    GridDesk::Desk desk() const { return {agentTable, settings, Clerk, Now}; }
    Booking::Maker maker() const { return {agentTable, settings, Clerk}; }
    RecordFile &file() { return *cards.file; }
    // Reads the file by its path rather than through the RecordFile, so the comparison sees what
    // has reached the disk.
    QByteArray bytes() const { return Bytes::readFile(cards.file->path()); }
};

// The answer of a row: none yet, Yes or No.
enum class Given { None, Yes, No };
// Given::None yields an empty set of answers, which is the first call of an operation, before
// anyone has been asked.
Answers answered(const QString &key, Given g)
{
    if (g == Given::None)
        return {};
    return {{key, g == Given::Yes ? Answer::Yes : Answer::No}};
}

// Runs the operation with a write failing at every one of its writes: each time the file is as
// before, and the retry writes what a first clean run writes. Returns the writes it has.
int failAtEveryWrite(const std::function<void(Hotel &)> &op)
{
    // The outcome of a run without faults is kept as the pattern for every retry. Hotel starts
    // from the same cards each time and Now is fixed, so equal runs give equal bytes.
    QByteArray clean;
    {
        Hotel h;
        op(h);
        clean = h.bytes();
    }
    // The number of writes let through grows by one each round until op finishes without an error.
    // If op makes three writes, rounds 0, 1 and 2 fail and round 3 succeeds, so 3 is returned.
    for (int failing = 0;; ++failing) {
        Hotel h;
        const QByteArray before = h.bytes();
        // Set after the Hotel has been built, so that writing its two cards does not use up the
        // count.
        IoFaults::failAfter(failing);
        bool failed = false;
        try {
            op(h);
        } catch (const KvError &) {
            failed = true;
        }
        // The fault is lifted before the file is checked and op is run again; otherwise the retry
        // could fail as well.
        IoFaults::clear();
        if (!failed) {
            // -1 tells the caller that a rule was broken: wrong final bytes, a file changed by a
            // failed run, or a retry that ends differently.
            if (h.bytes() != clean)
                return -1;
            return failing;
        }
        // The record count is checked as well as the bytes, since the open RecordFile must also
        // agree that nothing was added.
        if (h.bytes() != before || h.file().count() != 2)
            return -1;
        op(h);
        if (h.bytes() != clean)
            return -1;
    }
}

} // namespace

class TestGridDesk : public QObject
{
    Q_OBJECT

private slots:
    void bookPlace_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Given>("given");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("written");
        QTest::newRow("free place: nothing asked") << false << Given::None << false << true;
        QTest::newRow("taken: asked first") << true << Given::None << true << false;
        // Yes lets the booking go in beside the guest already there; No ends in a silent refusal,
        // as the user has decided and needs no message.
        QTest::newRow("taken, Yes") << true << Given::Yes << false << true;
        QTest::newRow("taken, No") << true << Given::No << false << false;
    }
    void bookPlace()
    {
        QFETCH(bool, taken);
        QFETCH(Given, given);
        QFETCH(bool, asks);
        QFETCH(bool, written);
        Hotel h;
        const QByteArray before = h.bytes();
        const Booking::Place place = taken ? Taken1k1 : Free1k2;
        const Outcome<GridDesk::Booked> out = GridDesk::BookPlace(h.file(), h.desk(), July4to8, place, 3,
                                                                  answered(GridDesk::TakenKey, given));
        QCOMPARE(out.asks(), asks);
        if (asks) {
            QCOMPARE(out.question().title, QStringLiteral("Места заняты"));
            QCOMPARE(out.question().text, QStringLiteral("1к1 м 1: Иванова 03.07-06.07\nБронировать всё равно?"));
            QCOMPARE(out.question().byDefault, DefaultAnswer::No);
        }
        // Covers both the question and the No: neither may touch the file.
        if (!written) {
            QCOMPARE(h.bytes(), before);
            if (!asks)
                QVERIFY(out.refused() && out.refusal().silent());
            return;
        }
        QVERIFY(out);
        const TAnketa c = Booking::singlePlaceCard(July4to8, place, 3, h.maker(), Now);
        // The old bytes followed by one encoded card: the booking is appended and the existing
        // records stay as they were. Record numbers start at 0, so the new one is 2.
        QCOMPARE(h.bytes(), before + encoded(c));
        QCOMPARE(out->firstRecord, qint64(2));
        // The expected card comes from the program's own card maker, so some of its fields are
        // also compared with literal values.
        QCOMPARE(c.Kart, 3);
        QCOMPARE(c.Admin, QStringLiteral("02"));
        QCOMPARE(c.DWKorr, DayCount::fromDateTime(Now));
        QCOMPARE(c.Firma, QStringLiteral("7"));
        QCOMPARE(c.D2, QStringLiteral("08.07.2008"));
    }

    void bookingRefusals_data()
    {
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("reason");
        QTest::newRow("departure before arrival") << QDate(2008, 7, 3) << "1" << int(Refusal::Reason::DepartureBeforeArrival);
        // A place of two characters is refused for a block as well as for a single place.
        QTest::newRow("a place a card cannot hold") << QDate(2008, 7, 8) << "10" << int(Refusal::Reason::NoPlace);
    }
    void bookingRefusals()
    {
        QFETCH(QDate, departure);
        QFETCH(QString, place);
        QFETCH(int, reason);
        Hotel h;
        const QByteArray before = h.bytes();
        Booking::Request r = July4to8;
        r.departure = departure;
        const auto single = GridDesk::BookPlace(h.file(), h.desk(), r, {QStringLiteral("1к2"), place}, 3, {});
        // The first place of the block is good. The refusal must still cover the whole block, with
        // nothing written for that place.
        const auto block = GridDesk::BookBlock(h.file(), h.desk(), r, {Free1k2, {QStringLiteral("1к2"), place}}, {});
        QVERIFY(single.refused() && block.refused());
        QCOMPARE(int(single.refusal().reason), reason);
        QCOMPARE(int(block.refusal().reason), reason);
        QCOMPARE(h.bytes(), before);
    }

    void blockIsNumberedAfterTheFile()
    {
        Hotel h;
        const QByteArray before = h.bytes();
        const std::vector<Booking::Place> places{Free1k2, {QStringLiteral("1к2"), QStringLiteral("2")}};
        const auto out = GridDesk::BookBlock(h.file(), h.desk(), July4to8, places, {});
        QVERIFY(out);
        // The 2 is the number of cards already in the file, so the block is numbered 3 and 4.
        const auto cards = Booking::blockCards(July4to8, places, 2, h.maker(), Now);
        QCOMPARE(cards[0].Kart, 3);
        QCOMPARE(cards[1].Kart, 4);
        QCOMPARE(h.bytes(), before + encoded(cards[0]) + encoded(cards[1]));
    }

    // Place 1 of 1к1 is taken, so the Yes is given in advance; without it the operation would stop
    // at the question and write nothing. Three places make three writes.
    void blockWrittenWholeOrNot()
    {
        const int writes = failAtEveryWrite([](Hotel &h) {
            const auto out = GridDesk::BookBlock(h.file(), h.desk(), July4to8,
                                                 {Taken1k1, Free1k2, {QStringLiteral("1к2"), QStringLiteral("2")}},
                                                 {{GridDesk::TakenKey, Answer::Yes}});
            QVERIFY(out);
        });
        QCOMPARE(writes, 3);
    }

    void cancelMarksTheArrivalsOfThePeriod()
    {
        Hotel h;
        const QByteArray before = h.bytes();
        const auto out = GridDesk::CancelBlock(h.file(), {Taken1k1, {QStringLiteral("1к1"), QStringLiteral("2")}},
                                               QDate(2008, 7, 2), QDate(2008, 7, 5));
        QVERIFY(out);
        // What counts is the day of arrival, not whether the stay touches the period: record 1 is
        // in the house until 4 July and is still left alone.
        QCOMPARE(*out, 1); // the guest arriving on 1 July is outside the period
        TAnketa marked = LoadCard(h.file(), 0);
        QCOMPARE(marked.Otmetka, QStringLiteral("уд"));
        QCOMPARE(marked.Fam, QStringLiteral("-Иванова"));
        // The cancelled card stays in its place in the file with its mark and a "-" before the
        // name, so record numbers do not shift.
        QCOMPARE(h.bytes(), encoded(marked) + before.mid(TAnketa::Size));
    }

    void cancelMarksAllOrNone()
    {
        const int writes = failAtEveryWrite([](Hotel &h) {
            // Starting the period on 1 July brings in both guests, which makes two records to
            // mark.
            QVERIFY(GridDesk::CancelBlock(h.file(), {Taken1k1, {QStringLiteral("1к1"), QStringLiteral("2")}}, QDate(2008, 7, 1),
                                          QDate(2008, 7, 5)));
        });
        QCOMPARE(writes, 2);
    }

    void planMove_data()
    {
        QTest::addColumn<QDate>("moveDay");
        QTest::addColumn<Given>("split");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Given>("taken");
        QTest::addColumn<QString>("asked");   // the key of the question asked, or "" for none
        QTest::addColumn<int>("result");      // 0 refused silently, 1 whole, 2 split, -1 asks
        QTest::newRow("before the stay: the whole stay, nothing asked")
            << QDate(2008, 7, 2) << Given::None << "1" << Given::None << "" << 1;
        // 5 July falls inside the stay of 3 to 6 July, so the guest could keep the old place until
        // then. On 2 July the stay has not begun and there is nothing to split.
        QTest::newRow("within the stay: asked to split") << QDate(2008, 7, 5) << Given::None << "1" << Given::None << "split" << -1;
        QTest::newRow("split, Yes") << QDate(2008, 7, 5) << Given::Yes << "1" << Given::None << "" << 2;
        QTest::newRow("split, No: the whole stay") << QDate(2008, 7, 5) << Given::No << "1" << Given::None << "" << 1;
        // Петров holds place 2 until 4 July, so the night of 3 July clashes. Target "1" is the
        // guest's own place, and the rows using it show that the guest's own card does not raise
        // the question.
        QTest::newRow("onto a held place: asked") << QDate(2008, 7, 2) << Given::None << "2" << Given::None << "taken" << -1;
        QTest::newRow("onto a held place, Yes") << QDate(2008, 7, 2) << Given::None << "2" << Given::Yes << "" << 1;
        QTest::newRow("onto a held place, No") << QDate(2008, 7, 2) << Given::None << "2" << Given::No << "" << 0;
    }
    void planMove()
    {
        QFETCH(QDate, moveDay);
        QFETCH(Given, split);
        QFETCH(QString, target);
        QFETCH(Given, taken);
        QFETCH(QString, asked);
        QFETCH(int, result);
        Hotel h;
        // Place 2 of 1к1 is held by Петров up to the night of 3 July.
        Answers answers = answered(GridDesk::SplitKey, split);
        if (taken != Given::None)
            answers.give(GridDesk::TakenKey, taken == Given::Yes ? Answer::Yes : Answer::No);
        const QByteArray before = h.bytes();
        const auto plan = GridDesk::PlanMove(h.file(), 0, moveDay, {QStringLiteral("1к1"), target}, answers);
        QCOMPARE(h.bytes(), before); // a plan writes nothing
        QCOMPARE(plan.asks(), result == -1);
        if (plan.asks()) {
            QCOMPARE(plan.question().key, asked);
            QCOMPARE(plan.question().byDefault, asked == GridDesk::SplitKey ? DefaultAnswer::Yes : DefaultAnswer::No);
            QCOMPARE(plan.question().title, asked == GridDesk::SplitKey ? QStringLiteral("Переселение") : QStringLiteral("Места заняты"));
            return;
        }
        if (result == 0) {
            QVERIFY(plan.refused() && plan.refusal().silent());
            return;
        }
        QVERIFY(plan);
        QCOMPARE(plan->split, result == 2);
        // Planning and writing are separate steps: PlanMove settles the questions, and CarryMove
        // then writes the plan it is given.
        const Moving::Moved moved = GridDesk::CarryMove(h.file(), *plan, QStringLiteral("14:30"), Clerk.code, Now);
        const TAnketa guest = LoadCard(h.file(), 0);
        if (result == 1) {
            QCOMPARE(moved.record, qint64(0));
            // A whole move rewrites record 0 where it is. The expected card is made from the
            // fixture's card, not from the file under test.
            QCOMPARE(h.bytes(), encoded(Moving::MovedWhole(card({}), {QStringLiteral("1к1"), target})) + before.mid(TAnketa::Size));
        } else {
            const Moving::Split s = Moving::SplitAt(card({}), moveDay, QStringLiteral("14:30"), {QStringLiteral("1к1"), target}, 0,
                                                    Clerk.code, Now);
            QCOMPARE(moved.record, qint64(2));
            // A split move shortens record 0 to end on the move day and appends the rest of the
            // stay as record 2; record 1 between them is unchanged.
            QCOMPARE(h.bytes(), encoded(s.oldPart) + before.mid(TAnketa::Size) + encoded(s.newPart));
            QCOMPARE(guest.D2, QStringLiteral("05.07.2008"));
        }
    }

    void moveRefusals()
    {
        Hotel h;
        // -1 is the record number for no card, as when an empty cell is moved.
        const auto nobody = GridDesk::PlanMove(h.file(), -1, QDate(2008, 7, 5), {QStringLiteral("1к2"), QStringLiteral("1")}, {});
        QVERIFY(nobody.refused());
        QCOMPARE(nobody.refusal().title, QStringLiteral("Из пустого в порожнее не переселяю"));
        // 5 July would normally bring up the question about splitting, but an impossible target is
        // refused before anything is asked.
        const auto tooFar = GridDesk::PlanMove(h.file(), 0, QDate(2008, 7, 5), {QStringLiteral("1к2"), QStringLiteral("12")}, {});
        QVERIFY(tooFar.refused());
        QCOMPARE(tooFar.refusal().reason, Refusal::Reason::NoPlace);
    }

    void splitMoveWrittenWholeOrNot()
    {
        // The old part cut at the move day and the new part appended: both or neither, so that
        // the guest's account never belongs to no card.
        const int writes = failAtEveryWrite([](Hotel &h) {
            // The plan is made inside op, so a retry plans again from the restored file. Planning
            // writes nothing, which leaves the two writes of CarryMove.
            const auto plan = GridDesk::PlanMove(h.file(), 0, QDate(2008, 7, 5), {Free1k2.roomKey, Free1k2.place},
                                                 {{GridDesk::SplitKey, Answer::Yes}});
            QVERIFY(plan && plan->split);
            GridDesk::CarryMove(h.file(), *plan, QStringLiteral("14:30"), Clerk.code, Now);
        });
        QCOMPARE(writes, 2);
    }

    void settlePlacesTheNextCard()
    {
        Hotel h;
        const auto p = GridDesk::Settle(h.file(), h.settings, Free1k2, QDate(2008, 7, 4), 7, Now);
        QVERIFY(p);
        QCOMPARE(p->kart, 3);
        QCOMPARE(p->arrival, QDate(2008, 7, 4));
        // The 7 days include the day of arrival: 4 + 7 - 1 gives 10 July.
        QCOMPARE(p->departure, QDate(2008, 7, 10));
        QCOMPARE(p->arrivalTime, h.settings.SettleHour);
        QCOMPARE(p->key, NewClientKey(Now));
        QCOMPARE(p->roomKey, Free1k2.roomKey);
        // Place "0" and a null arrival date are both refused.
        QVERIFY(GridDesk::Settle(h.file(), h.settings, {QStringLiteral("1к2"), QStringLiteral("0")}, QDate(2008, 7, 4), 7, Now).refused());
        QVERIFY(GridDesk::Settle(h.file(), h.settings, Free1k2, QDate(), 7, Now).refused());
    }

    void furtherStayOfTheGuestPressed()
    {
        Hotel h;
        const auto sale = GridDesk::SellFurtherStay(h.file(), 1, Free1k2, Now);
        QVERIFY(sale);
        QCOMPARE(sale->guest.Fam, QStringLiteral("Петров"));
        QCOMPARE(sale->kart, 3);
        QCOMPARE(sale->key, NewClientKey(Now));
        // Record 2 is just past the end of a file with two cards, so there is no guest to sell to
        // and the refusal carries no message.
        const auto none = GridDesk::SellFurtherStay(h.file(), 2, Free1k2, Now);
        QVERIFY(none.refused() && none.refusal().silent());
    }
};

KV_TEST_CLASS(TestGridDesk)
#include "tst_griddesk.moc"
