#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/screens/TarifScreen.h"
#include "core/AtomicFile.h"
#include "core/RoomFund.h"
#include "core/Session.h"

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
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('\n'))));
        // No sample tariff is for "2ди": the first row is taken.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("KodStroki"))->text(), QStringLiteral("1Л1"));
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("Dnei"))->text(), QStringLiteral("2,00"));
        // The sample: column 4 (dated 18.12.26) is in force, 100 + 50·4 + 20 = 320 a day.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("PeriodNomer"))->text(), QStringLiteral("640,00"));
        QCOMPARE(screen.perDayRoom(), Money::fromUnits(320));
        QCOMPARE(screen.perDayPlace(), Money::fromUnits(160));
        QCOMPARE(screen.chosenTariff(), room2().Cena);
        screen.selectCell(6, 5);
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("WibrTarif"))->text(), QStringLiteral("2местный люкс 1клиент"));
        QCOMPARE(screen.chosenTariff(), Money::fromUnits(100 + 300 + 100));
        screen.saveTable();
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
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("Dnei"))->text(), QStringLiteral("3,00"));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("PeriodNomer"))->text(), QStringLiteral("960,00"));
        QCOMPARE(screen.perDayRoom(), Money::fromUnits(320));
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
        QCOMPARE(screen.findChild<QTableView *>(QStringLiteral("TablTar"))->model()->columnCount(), 13);
    }
};

KV_TEST_CLASS(TestTarifScreen)
#include "tst_tarifscreen.moc"
