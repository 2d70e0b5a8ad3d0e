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
    const QDateTime now{QDate(2026, 12, 20), QTime(10, 0)};

private slots:
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(now);
        session().user = {QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("W")};
    }

    void onePlace()
    {
        const Request r{QDate(2026, 12, 24), QDate(2026, 12, 27), QStringLiteral("Наличный расчет"), QStringLiteral("555"), QString()};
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
        QCOMPARE(cards[1].Klu4, cards[0].Klu4 + 1);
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
        gone.Mesto = QStringLiteral("2");
        gone.Otmetka = QStringLiteral("уд");
        AppendCard(main, gone);
        const std::vector<Place> block = {{QStringLiteral("1к2"), QStringLiteral("1")}, {QStringLiteral("1к2"), QStringLiteral("2")},
                                          {QStringLiteral("1к3"), QStringLiteral("1")}};
        const auto taken = takenPlaces(main, block, QDate(2026, 12, 24), QDate(2026, 12, 27));
        QCOMPARE(taken.size(), size_t(1));
        QCOMPARE(taken[0].place.place, QStringLiteral("1"));
        QCOMPARE(taken[0].fam, QStringLiteral("Иванов"));
        QVERIFY(takenPlaces(main, block, QDate(2026, 12, 26), QDate(2026, 12, 28)).empty());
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
