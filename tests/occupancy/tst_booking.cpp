/*
 * Checks the booking rules: the cards made for one place or for a block, the search for places
 * already held, the refusals, cancelling, and the bar laid over a booking's days. Each test gets a
 * new hotel with an empty main card file and a clock fixed at 20.12.2026 10:00. Tests that need
 * stored cards append them to session().cards.main() first, and takenPlaces and markCancelled then
 * work on that file. A stay holds its days from arrival up to, but not including, departure, and a
 * one-day stay holds its one day.
 */
#include "core/TestSupport.h"

#include "core/Session.h"
#include "occupancy/Booking.h"

#include <QTest>

using namespace Booking;

class TestBooking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    Session &session() { return *m_hotel->session; }
    // Given both to the hotel and to the card makers, so that they work from the same moment.
    const QDateTime now{QDate(2026, 12, 20), QTime(10, 0)};

private slots:
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(now);
        // The first value is the one that lands in Admin of the cards made.
        session().user = {QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("W")};
    }

    void onePlace()
    {
        const Request r{QDate(2026, 12, 24), QDate(2026, 12, 27), QStringLiteral("Наличный расчет"), QStringLiteral("555"), QString()};
        // The number passed, 8, becomes the card's own Kart; blockCards() instead starts one above
        // the number it gets, so 5 gives 6 and 7.
        const TAnketa c = singlePlaceCard(r, {QStringLiteral("1к2"), QStringLiteral("3")}, 8, session(), now);
        QCOMPARE(c.Kart, 8);
        QCOMPARE(c.Fam, QStringLiteral("бронь"));
        QCOMPARE(c.Pol, QStringLiteral("б"));
        QCOMPARE(c.D1, QStringLiteral("24.12.2026"));
        QCOMPARE(c.T2, QStringLiteral("12:00"));
        QCOMPARE(c.Firma, QStringLiteral("1"));
        QCOMPARE(c.Kv, QStringLiteral("1к2"));
        QCOMPARE(c.Mesto, QStringLiteral("3"));
        QCOMPARE(c.DRogd, QStringLiteral("01.01.1901"));
        // S4et is Klu4 written as text, so the two have to change together.
        QCOMPARE(c.S4et, QString::number(c.Klu4));
        QCOMPARE(c.Admin, QStringLiteral("02"));
        QCOMPARE(c.SostKli, QStringLiteral("Неоплачена Бронь"));
        QCOMPARE(c.StatusKl, QString());
        QVERIFY(c.Nam.isEmpty() && c.NomPut.isEmpty());
    }

    void blockOverTwoRooms()
    {
        const Request r{QDate(2026, 12, 24), QDate(2026, 12, 27), QString(), QString(), QString()};
        const auto cards = blockCards(r, {{QStringLiteral("1к1"), QStringLiteral("3")}, {QStringLiteral("1к2"), QStringLiteral("1")}}, 5,
                                      session(), now);
        QCOMPARE(cards.size(), size_t(2));
        QCOMPARE(cards[0].Kart, 6);
        QCOMPARE(cards[1].Kart, 7);
        QCOMPARE(cards[0].Kv, QStringLiteral("1к1"));
        QCOMPARE(cards[1].Kv, QStringLiteral("1к2"));
        // Both cards are made with the same now, yet their keys must differ; the second is one
        // higher.
        QCOMPARE(cards[1].Klu4, cards[0].Klu4 + 1);
        // The reverse of singlePlaceCard(), which fills SostKli and leaves StatusKl empty.
        QCOMPARE(cards[0].StatusKl, QStringLiteral("Бронь"));
        QCOMPARE(cards[0].SostKli, QString());
        QCOMPARE(cards[0].Firma, QString());
    }

    void takenPlacesAreNamedBeforeABlockIsWritten()
    {
        RecordFile &main = session().cards.main();
        TAnketa guest;
        guest.Fam = QStringLiteral("Иванов");
        guest.Kv = QStringLiteral("1к2");
        guest.Mesto = QStringLiteral("1");
        guest.D1 = QStringLiteral("20.12.2026");
        guest.D2 = QStringLiteral("25.12.2026");
        AppendCard(main, guest);
        TAnketa gone = guest;
        // Same room and dates as the guest; the mark уд is what frees place 2, as cards so marked
        // do not count.
        gone.Mesto = QStringLiteral("2");
        gone.Otmetka = QStringLiteral("уд");
        AppendCard(main, gone);
        const std::vector<Place> block = {{QStringLiteral("1к2"), QStringLiteral("1")}, {QStringLiteral("1к2"), QStringLiteral("2")},
                                          {QStringLiteral("1к3"), QStringLiteral("1")}};
        // The guest holds 20 to 24 December and the request starts on the 24th, so place 1 is
        // taken by that one day. Room 1к3 has no card at all.
        const auto taken = takenPlaces(main, block, QDate(2026, 12, 24), QDate(2026, 12, 27));
        QCOMPARE(taken.size(), size_t(1));
        QCOMPARE(taken[0].place.place, QStringLiteral("1"));
        QCOMPARE(taken[0].fam, QStringLiteral("Иванов"));
        QVERIFY(takenPlaces(main, block, QDate(2026, 12, 26), QDate(2026, 12, 28)).empty());
    }

    // The grid's day: a card leaving on D does not hold the place on D, so stays back to back
    // take nothing from each other; a one-day card holds its day.
    void takenAsTheGridCountsADay_data()
    {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("taken");
        QTest::newRow("leaves on the first day") << "20.12.2026" << "24.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << false;
        QTest::newRow("leaves the day after it") << "20.12.2026" << "25.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << true;
        QTest::newRow("arrives on the last day") << "27.12.2026" << "30.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << false;
        QTest::newRow("arrives the day before") << "26.12.2026" << "30.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << true;
        QTest::newRow("one-day card inside") << "25.12.2026" << "25.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << true;
        QTest::newRow("one-day card on the last day") << "27.12.2026" << "27.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 27) << false;
        // A request with equal dates asks for that one day: the 24th falls within the 20 to 24 the
        // guest holds. In the next row the guest holds 20 to 23, so the same request finds the
        // place free.
        QTest::newRow("one-day booking on a stay") << "20.12.2026" << "25.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 24) << true;
        QTest::newRow("one-day booking on its departure") << "20.12.2026" << "24.12.2026" << QDate(2026, 12, 24) << QDate(2026, 12, 24) << false;
        // The request begins before the card and ends after it, so looking at its first day alone
        // would miss the clash.
        QTest::newRow("a stay later on") << "28.12.2026" << "30.12.2026" << QDate(2026, 12, 20) << QDate(2026, 12, 31) << true;
    }
    void takenAsTheGridCountsADay()
    {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, taken);
        RecordFile &main = session().cards.main();
        TAnketa other;
        other.Fam = QStringLiteral("Петров");
        other.Kv = QStringLiteral("1к2");
        other.Mesto = QStringLiteral("1");
        other.D1 = d1;
        other.D2 = d2;
        AppendCard(main, other);
        const std::vector<Place> place{{QStringLiteral("1к2"), QStringLiteral("1")}};
        QCOMPARE(takenPlaces(main, place, from, to).size(), size_t(taken ? 1 : 0));
        // The stay being changed does not take its own place.
        QVERIFY(takenPlaces(main, place, from, to, 0).empty());
    }

    void placesACardCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("place");
        // A piece the refusal text must contain; empty means that no refusal is expected.
        QTest::addColumn<QString>("named");
        QTest::newRow("place 12") << "2к10" << "12" << "1–9";
        QTest::newRow("place 0") << "2к10" << "0" << "1–9";
        // 10к1001 has seven characters, one over the limit of six that 10к100 just meets.
        QTest::newRow("a seven-character key") << "10к1001" << "1" << "6 знаков";
        QTest::newRow("no place") << "1к1" << "" << "Щелкните";
        QTest::newRow("a place that fits") << "1к1" << "9" << "";
        QTest::newRow("a six-character key") << "10к100" << "1" << "";
    }
    void placesACardCannotHoldAreRefused()
    {
        QFETCH(QString, room);
        QFETCH(QString, place);
        QFETCH(QString, named);
        const std::optional<Refusal> r = placeRefusal({room, place});
        QCOMPARE(r.has_value(), !named.isEmpty());
        if (r)
            QVERIFY2(r->text.contains(named), qPrintable(r->text));
    }

    void departureBeforeArrivalIsRefused()
    {
        const std::optional<Refusal> r = periodRefusal(QDate(2026, 12, 24), QDate(2026, 12, 23));
        QVERIFY(r);
        QCOMPARE(r->title, QStringLiteral("Уехал раньше чем приехал!"));
        QCOMPARE(r->text, QStringLiteral("Запоминать не буду, пока не исправите"));
        // Equal dates are a one-day stay and pass.
        QVERIFY(!periodRefusal(QDate(2026, 12, 24), QDate(2026, 12, 24)));
    }

    void cancellingMarksArrivalsInsideTheRange()
    {
        RecordFile &main = session().cards.main();
        TAnketa c;
        c.Kv = QStringLiteral("1к2");
        c.Mesto = QStringLiteral("1");
        for (const char *d1 : {"24.12.2026", "19.12.2026", "27.12.2026"}) {
            c.Fam = QStringLiteral("бронь");
            c.D1 = QString::fromLatin1(d1);
            c.D2 = QStringLiteral("30.12.2026");
            AppendCard(main, c);
        }
        // Arrival alone decides, with both ends included: 24 and 27 December are marked, 19 is
        // not, although that stay runs on to the 30th. takenPlaces() differs, as it leaves the
        // last day out.
        QCOMPARE(markCancelled(main, {{QStringLiteral("1к2"), QStringLiteral("1")}}, QDate(2026, 12, 20), QDate(2026, 12, 27)), 2);
        TAnketa read;
        ReadCard(main, 0, read);
        QCOMPARE(read.Otmetka, QStringLiteral("уд"));
        QCOMPARE(read.Fam, QStringLiteral("-бронь"));
        ReadCard(main, 1, read); // began before the range
        QCOMPARE(read.Otmetka, QString());
        QCOMPARE(main.count(), 3); // nothing deleted
    }

    void barUntilTheNextRecompute_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("one day") << QString() << 1 << QStringList{QStringLiteral("+?*")};
        QTest::newRow("three days, no agent") << QString() << 3 << strings({"+?", "$?", "??*"});
        // Four days leave two middle cells: $ and Т share the first, then ур fills the second.
        QTest::newRow("agent name laid two letters a cell") << QStringLiteral("Тур") << 4 << strings({"+?", "$Т", "ур", "??*"});
    }
    void barUntilTheNextRecompute()
    {
        QFETCH(QString, agent);
        QFETCH(int, days);
        QFETCH(QStringList, cells);
        QCOMPARE(bookingBar(agent, days), cells);
    }
};

KV_TEST_CLASS(TestBooking)
#include "tst_booking.moc"
