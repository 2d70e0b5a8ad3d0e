/*
 * Prices a hotel stay on the tariff screen and checks the figures shown in its widgets as well as
 * those its methods return. Each test sets up its own TestHotel at a fixed time, a prompter that
 * records questions, and then the screen, so nothing passes from one test to the next. Tests that
 * need their own tariff table write Baza/Tarif.txt before building the screen, which takes its
 * prices from there on opening. Widgets are found by object name, and amounts are compared as
 * exact text with a decimal comma or as Money.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/screens/TarifScreen.h"
#include "core/AtomicFile.h"
#include "core/RoomFund.h"
#include "core/Session.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TestTarifScreen : public QObject
{
    Q_OBJECT

    static TNomerRec room2() { return RoomFund::defaultRooms()[1]; } // 1к2: two planned places, class "ди"

private slots:
    void pricesTheStayFromTheTariffs()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        TarifScreen screen(*hotel.session, prompter, room2(), QDate(2026, 12, 20), QStringLiteral("12:00"), QDate(2026, 12, 22),
                           QStringLiteral("12:00"), QStringLiteral("Тарификация"));
        // The recorded questions serve as the failure message, so an unexpected prompt can be read
        // in the test log.
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('\n'))));
        // No sample tariff is for "2ди": the first row is taken.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("KodStroki"))->text(), QStringLiteral("1Л1"));
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("Dnei"))->text(), QStringLiteral("2,00"));
        // The sample: column 4 (dated 18.12.26) is in force, 100 + 50·4 + 20 = 320 a day.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("PeriodNomer"))->text(), QStringLiteral("640,00"));
        // 640 over 2 days is 320 for the room, and 320 over its two planned places is 160 for one
        // place.
        QCOMPARE(screen.perDayRoom(), Money::fromUnits(320));
        QCOMPARE(screen.perDayPlace(), Money::fromUnits(160));
        // On opening, the chosen tariff is the room's own Cena; selecting a cell below replaces it
        // with a figure from the table.
        QCOMPARE(screen.chosenTariff(), room2().Cena);
        // By the pattern of the sample, 100 + 50 × column + 20 × row, the arguments are column 6
        // and then row 5: 100 + 300 + 100 = 500.
        screen.selectCell(6, 5);
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("WibrTarif"))->text(), QStringLiteral("2местный люкс 1клиент"));
        QCOMPARE(screen.chosenTariff(), Money::fromUnits(100 + 300 + 100));
        screen.saveTable();
        // Two lines of counts come first, then one line for each cell: 2 + 13 × 9 = 119.
        QCOMPARE(readTextLines(hotel.root + QStringLiteral("/Baza/Tarif.txt")).size(), 2 + 13 * 9);
    }

    // A later departure prices the longer stay at once, and the day price goes with it.
    void aChangedStayIsPricedAgain()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        TarifScreen screen(*hotel.session, prompter, room2(), QDate(2026, 12, 20), QStringLiteral("12:00"), QDate(2026, 12, 22),
                           QStringLiteral("12:00"), QStringLiteral("Тарификация"));
        auto *departure = screen.findChild<QDateEdit *>(QStringLiteral("DTPd2"));
        departure->setFocus();
        departure->setDate(QDate(2026, 12, 23));
        // Noon on 20.12 to noon on 23.12 is 3 days, and 3 × 320 = 960, so the day price comes out
        // unchanged.
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("Dnei"))->text(), QStringLiteral("3,00"));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("PeriodNomer"))->text(), QStringLiteral("960,00"));
        QCOMPARE(screen.perDayRoom(), Money::fromUnits(320));
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('\n'))));
    }

    // «Один день / Два дня» price the stay again. A tariff of 1000 a day for the room, 1600
    // from 22.12, the stay 20.12 12:00 to 22.12 12:00 in a room of two places, worked by hand:
    // one day counted: 2 days, 1000 + 1000 = 2000, 1000,00 a day, 500,00 a place;
    // both days counted: 3 days, 1000 + 1000 + 1600 = 3600, 1200,00 a day, 600,00 a place.
    void theDayRuleRepricesTheStay()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        // The first two lines count 4 columns and 2 rows; the cells then follow column by column,
        // heading first: a code, a name, and two dated price columns.
        writeTextLines(hotel.root + QStringLiteral("/Baza/Tarif.txt"),
                       {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("Код"), QStringLiteral("2ди1"),
                        QStringLiteral("Имя тарифа \\ Дата начала действия"), QStringLiteral("2местный"),
                        QStringLiteral("01.12.26"), QStringLiteral("1000"), QStringLiteral("22.12.26"), QStringLiteral("1600")});
        // Starting from 0 makes the later check for 1 prove that the click itself changed the
        // setting.
        hotel.session->settings.DayCountAdd = 0;
        TestPrompter prompter;
        TarifScreen screen(*hotel.session, prompter, room2(), QDate(2026, 12, 20), QStringLiteral("12:00"), QDate(2026, 12, 22),
                           QStringLiteral("12:00"), QStringLiteral("Тарификация"));
        // Days, total, room per day, place per day and chosen tariff, read anew at each call, so a
        // single comparison catches a figure left stale.
        const auto figures = [&] {
            return screen.findChild<QLineEdit *>(QStringLiteral("Dnei"))->text() + QLatin1Char(' ')
                + screen.findChild<QLabel *>(QStringLiteral("PeriodNomer"))->text() + QLatin1Char(' ')
                + screen.perDayRoom().toFixed2() + QLatin1Char(' ') + screen.perDayPlace().toFixed2() + QLatin1Char(' ')
                + screen.chosenTariff().toFixed2();
        };
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("KodStroki"))->text(), QStringLiteral("2ди1"));
        screen.findChild<QAbstractButton *>(QStringLiteral("DPrOt_0"))->click();
        // The chosen tariff now follows the price of a place, which is why 500,00 stands twice.
        QCOMPARE(figures(), QStringLiteral("2,00 2000,00 1000,00 500,00 500,00"));
        screen.findChild<QAbstractButton *>(QStringLiteral("DPrOt_1"))->click();
        QCOMPARE(hotel.session->settings.DayCountAdd, 1);
        QCOMPARE(figures(), QStringLiteral("3,00 3600,00 1200,00 600,00 600,00"));
        // Going back must count the stay afresh and give the first figures again.
        screen.findChild<QAbstractButton *>(QStringLiteral("DPrOt_0"))->click();
        QCOMPARE(figures(), QStringLiteral("2,00 2000,00 1000,00 500,00 500,00"));
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('\n'))));
    }

    void damagedTariffFileIsNamed()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        writeTextLines(hotel.root + QStringLiteral("/Baza/Tarif.txt"), {QStringLiteral("13"), QStringLiteral("много")});
        TestPrompter prompter;
        TarifScreen screen(*hotel.session, prompter, room2(), QDate(2026, 12, 20), QStringLiteral("12:00"), QDate(2026, 12, 22),
                           QStringLiteral("12:00"), QStringLiteral("Тарификация"));
        QVERIFY(prompter.asked.first().contains(QStringLiteral("строка 2")));
        // The screen still opens after the bad line, with a table of 13 columns.
        QCOMPARE(screen.findChild<QTableView *>(QStringLiteral("TablTar"))->model()->columnCount(), 13);
    }
};

// The moc output included next needs the full class definition, so it has to stay below the class.
KV_TEST_CLASS(TestTarifScreen)
#include "tst_tarifscreen.moc"
