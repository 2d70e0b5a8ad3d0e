#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/screens/PraisScreen.h"
#include "core/Cp1251.h"
#include "core/Session.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class TestPraisScreen : public QObject
{
    Q_OBJECT

    static QTableWidget *table(PraisScreen &s) { return s.findChild<QTableWidget *>(QStringLiteral("SGPrais")); }
    static void click(PraisScreen &s, const char *name) { s.findChild<QPushButton *>(QLatin1String(name))->click(); }

private slots:
    void opensWithTheListInUse()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        QCOMPARE(table(screen)->rowCount(), 17);
        QCOMPARE(table(screen)->item(1, 0)->text(), QStringLiteral("Завтрак"));
        QCOMPARE(table(screen)->item(1, 4)->text(), QStringLiteral("1"));
        QCOMPARE(table(screen)->horizontalHeaderItem(7)->text(), QStringLiteral("Н") + QLatin1Char('c') + QStringLiteral("П%"));
        QVERIFY(screen.windowTitle().endsWith(QStringLiteral("  Baza\\prais.dat")));
    }

    void firstServiceMustBeAccommodation()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        const QByteArray before = Bytes::readFile(hotel.session->priceFile.path());
        table(screen)->setCurrentCell(0, 0);
        click(screen, "Udalit");
        click(screen, "BitBtn2");
        QCOMPARE(prompter.last(), QStringLiteral("Первая услуга должна быть Проживание|Запоминать не буду"));
        QCOMPARE(Bytes::readFile(hotel.session->priceFile.path()), before);
    }

    void addedServiceIsSaved()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        table(screen)->setCurrentCell(0, 0);
        click(screen, "Dobavit");
        QCOMPARE(table(screen)->item(1, 0)->text(), QStringLiteral("Услуга?"));
        QCOMPARE(table(screen)->item(1, 2)->text(), QStringLiteral("20.12.2026"));
        table(screen)->item(1, 0)->setText(QStringLiteral("Сауна"));
        table(screen)->item(1, 1)->setText(QStringLiteral("750,5"));
        click(screen, "BitBtn2");
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(hotel.session->priceFile.count(), 18);
        QCOMPARE(hotel.session->prices.PriceCount(), 18);
        QCOMPARE(hotel.session->prices.entries[1].name, QStringLiteral("Сауна"));
        QCOMPARE(hotel.session->prices.entries[1].price, QStringLiteral("750,5"));
    }

    void badPriceStopsTheSaveNamingTheRow()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        const QByteArray before = Bytes::readFile(hotel.session->priceFile.path());
        table(screen)->item(2, 1)->setText(QStringLiteral("дорого"));
        click(screen, "BitBtn2");
        QVERIFY2(prompter.last().startsWith(QStringLiteral("Прайс не записан|Строка 3 («Обед»)")), qPrintable(prompter.last()));
        QCOMPARE(Bytes::readFile(hotel.session->priceFile.path()), before);
    }

    void printWritesThePriceListDocument()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        click(screen, "BitBtn3");
        QVERIFY(prompter.asked.isEmpty());
        const QByteArray data = Bytes::readFile(hotel.root + QStringLiteral("/report/PraisDat.txt"));
        QCOMPARE(data.count("\r\n"), 17);
        QVERIFY(data.startsWith(Cp1251::encode(QStringLiteral("|1:pp:1|1:nazw:Проживание|1:cena:0=00|1:datww:20.12.2026|1:tip:2|1:sd:0|1:pod:0|1:nds:0=00%|1:nsp:0=00%\r\n"))));
    }

    void saveAsAndLoadAnotherList()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        const QString other = hotel.root + QStringLiteral("/Baza/pr202612.dat");
        prompter.files.push_back(other);
        click(screen, "SaveAs");
        QVERIFY(prompter.asked.first().endsWith(QStringLiteral("/Baza/pr") + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".dat")));
        QCOMPARE(RecordFile(other, TPraisRec::Size).exists(), true);
        QVERIFY(screen.windowTitle().endsWith(QStringLiteral("Baza/pr202612.dat")));
        prompter.files.push_back(std::nullopt);
        click(screen, "Zagruz");
        QCOMPARE(prompter.last(), QStringLiteral("Файл не выбран|Сожалею"));
        prompter.files.push_back(hotel.session->priceFile.path());
        click(screen, "Zagruz");
        QCOMPARE(table(screen)->rowCount(), 17);
        QCOMPARE(hotel.session->PriceListFile, QStringLiteral("Baza/prais.dat"));
    }
};

KV_TEST_CLASS(TestPraisScreen)
#include "tst_praisscreen.moc"
