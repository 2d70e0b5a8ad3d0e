/*
 * Checks price lists at two levels: saving and loading directly on record files in a temporary
 * folder, then the same work through a screen driven by clicks, typed text and buttons on a test
 * hotel. Tests of a save that must not go through read the file's bytes before it and compare them
 * afterwards. Below the screen, a broken list rule comes back as a refusal inside the result,
 * while a value that cannot be converted or a failed write arrives as an exception. On the screen
 * both kinds of message are read from the prompter as title|text.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/PriceList.h"
#include "accounts/screens/PraisScreen.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/IoFaults.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Tests vary the name and the price; the other six values are fixed. The literals hold Cyrillic
// text as plain char, hence the decoding from UTF-8.
PriceEntry service(const char *name, const char *price)
{
    return {QString::fromUtf8(name), QString::fromUtf8(price), QStringLiteral("01.12.2026"), QStringLiteral("2"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

} // namespace

// The price list's operations below the screen, on a list in use and on another file.
class TestPriceListOperations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder belongs to the test object, so its test functions meet the prais.dat an earlier
    // one left. A test that counts records in it therefore saves a known list first.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    // Qt Test runs this after a test function and after each of its data rows, so a fault still
    // armed when a check returned early does not reach the next one.
    void cleanup() { IoFaults::clear(); }

    // Each row breaks one rule and keeps the other: the first has a valid price but the wrong
    // first service, the second has the right first service but a price that is a word.
    void aRefusedOrUnconvertibleSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("accommodationFirst");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("refused");
        QTest::newRow("breakfast first") << false << QStringLiteral("350") << true;
        QTest::newRow("a price that is not one") << true << QStringLiteral("дорого") << false;
    }
    void aRefusedOrUnconvertibleSaveWritesNothing()
    {
        QFETCH(bool, accommodationFirst);
        QFETCH(QString, price);
        QFETCH(bool, refused);
        RecordFile inUse(path("prais.dat"), TPraisRec::Size);
        inUse.openOrCreate();
        // A good list goes in first, so the final comparison is made against real records and
        // would notice a truncated file.
        QVERIFY(PriceList::Save(inUse, inUse.path(), {service("Проживание", "1500")}));
        const QByteArray before = Bytes::readFile(inUse.path());
        std::vector<PriceEntry> rows{service("Завтрак", "0")};
        rows.front().price = price;
        if (accommodationFirst)
            rows.insert(rows.begin(), service("Проживание", "1500"));
        if (refused) {
            const auto r = PriceList::Save(inUse, inUse.path(), rows);
            QVERIFY(r.refused());
            QCOMPARE(r.refusal().title + QLatin1Char('|') + r.refusal().text,
                     QStringLiteral("Первая услуга должна быть Проживание|Запоминать не буду"));
        } else {
            // Unlike the order of services, a bad price is not reported through the result, so a
            // caller has to handle both ways of failing.
            QVERIFY_THROWS_EXCEPTION(ConversionError, PriceList::Save(inUse, inUse.path(), rows));
        }
        QCOMPARE(Bytes::readFile(inUse.path()), before);
    }

    // Prices as typed: read whole by the rule of typed amounts; one that does not fit its cell
    // of 11 characters, or that is too large, is refused naming its row, and nothing is written.
    void pricesAsTypedAndTheirCell_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stored");  // in memory; empty: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("thousands") << S(u"1 500") << S(u"1500") << QString();
        QTest::newRow("a point") << S(u"99.5") << S(u"99,5") << QString();
        QTest::newRow("three decimals") << S(u"100,555") << S(u"100,56") << QString();
        // Eight digits, the comma and two decimals make exactly 11 characters, the longest text
        // that still fits; the next row has 13.
        QTest::newRow("eleven characters") << S(u"12345678,55") << S(u"12345678,55") << QString();
        QTest::newRow("longer than its cell") << S(u"1234567890,55") << QString()
                                              << S(u"Строка 2 («Завтрак»): цена 1234567890,55 не помещается в 11 знаков ячейки прайса");
        // Rounding to kopecks would give 1000000000000,00, just above the limit, and the message
        // about size comes before the one about the cell.
        QTest::newRow("too large") << S(u"999999999999,995") << QString()
                                   << S(u"Строка 2 («Завтрак»): Сумма «999999999999,995» больше допустимой (999 999 999 999,99)");
        QTest::newRow("a letter") << S(u"1о0") << QString() << S(u"Строка 2 («Завтрак»): «1о0» — это не денежная сумма");
    }
    void pricesAsTypedAndTheirCell()
    {
        QFETCH(QString, price);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        RecordFile inUse(path("prais.dat"), TPraisRec::Size);
        inUse.openOrCreate();
        QVERIFY(PriceList::Save(inUse, inUse.path(), {service("Проживание", "1500")}));
        const QByteArray before = Bytes::readFile(inUse.path());
        std::vector<PriceEntry> rows{service("Проживание", "1500"), service("Завтрак", "0")};
        rows[1].price = price;
        try {
            const auto table = PriceList::Save(inUse, inUse.path(), rows);
            // Reached when nothing was thrown, so a row that expects a refusal fails here if its
            // price was accepted.
            QVERIFY2(!stored.isEmpty(), "saved");
            QCOMPARE(table->entries[1].price, stored);
            // The price is read back from the file as well, since the returned table alone would
            // not show what was written.
            QCOMPARE(PriceList::ReadServices(inUse.path())[1].CenaPr.toText(), stored);
        } catch (const ConversionError &e) {
            // Rows that should save carry an empty message, so an unexpected conversion error
            // fails on this comparison.
            QCOMPARE(e.message(), message);
            QCOMPARE(Bytes::readFile(inUse.path()), before);
        }
    }

    // A write failing anywhere leaves the list as it was; the retry writes it as a first save.
    void aFailedSaveLeavesTheListWhole()
    {
        const std::vector<PriceEntry> rows{service("Проживание", "1500"), service("Завтрак", "350,5")};
        RecordFile inUse(path("prais.dat"), TPraisRec::Size);
        inUse.openOrCreate();
        QVERIFY(PriceList::Save(inUse, inUse.path(), {service("Проживание", "900")}));
        const QByteArray before = Bytes::readFile(inUse.path());
        // The fault is armed one step later on each turn, so successive saves break at successive
        // points until one gets through. That last save doubles as the retry, made on the same
        // open file that has just seen the failures.
        for (int failing = 0;; ++failing) {
            IoFaults::failAfter(failing);
            bool failed = false;
            try {
                PriceList::Save(inUse, inUse.path(), rows);
            } catch (const KvError &) {
                failed = true;
            }
            // Disarmed before the checks, which read the file themselves.
            IoFaults::clear();
            if (!failed)
                break;
            QCOMPARE(Bytes::readFile(inUse.path()), before);
            // The open file must still count the single old record, not just hold the old bytes;
            // after the save that succeeds it counts two.
            QCOMPARE(inUse.count(), 1);
        }
        QCOMPARE(inUse.count(), 2);
        const auto table = PriceList::TableInUse(inUse.path());
        QVERIFY(table);
        QCOMPARE(table->entries[1].price, QStringLiteral("350,5"));
    }

    void anotherListIsSavedAndLoaded()
    {
        RecordFile inUse(path("prais.dat"), TPraisRec::Size);
        inUse.openOrCreate();
        const QByteArray before = Bytes::readFile(inUse.path());
        const QString other = path("pr202612.dat");
        const auto saved = PriceList::Save(inUse, other, {service("Проживание", "1500"), service("Завтрак", "350")});
        QVERIFY(saved);
        QCOMPARE(saved->PriceCount(), 2);
        QCOMPARE(Bytes::readFile(inUse.path()), before);
        const auto loaded = PriceList::Load(InstallFolder(m_dir.path()), other);
        QVERIFY(loaded);
        // The list lies directly in the install folder, so its name comes back without a directory
        // part.
        QCOMPARE(loaded->fileName, QStringLiteral("pr202612.dat"));
        QCOMPARE(loaded->rows.size(), size_t(2));
        QCOMPARE(loaded->inMemory.entries[1].name, QStringLiteral("Завтрак"));
        QCOMPARE(PriceList::ReadServices(other).size(), size_t(2));
        // A missing file is an ordinary empty answer when asking for the table in use, but an
        // error when loading a list by name.
        QVERIFY(!PriceList::TableInUse(path("none.dat")));
        QVERIFY_THROWS_EXCEPTION(FileError, PriceList::Load(InstallFolder(m_dir.path()), path("none.dat")));
    }
};

KV_TEST_CLASS(TestPriceListOperations)

class TestPraisScreen : public QObject
{
    Q_OBJECT

    static QTableView *table(PraisScreen &s) { return s.findChild<QTableView *>(QStringLiteral("SGPrais")); }
    static QString cell(PraisScreen &s, int row, int column) { return table(s)->model()->index(row, column).data().toString(); }
    static int rows(PraisScreen &s) { return table(s)->model()->rowCount(); }
    // A clerk's click on a cell, and the text typed into it.
    static void clickCell(PraisScreen &s, int row, int column)
    {
        QTableView *t = table(s);
        const QRect rect = t->visualRect(t->model()->index(row, column));
        // A cell that is not laid out or is scrolled out of view has an empty rectangle, so the
        // screen has to be shown before cells are clicked.
        QVERIFY(!rect.isEmpty());
        // The viewport takes the click because visualRect gives coordinates within it, not within
        // the whole table.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void type(PraisScreen &s, int row, int column, const QString &text)
    {
        clickCell(s, row, column);
        // F2 opens the editor on the current cell, which the click has just set; the editor is
        // then found as that cell's widget.
        QTest::keyClick(table(s), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(table(s)->indexWidget(table(s)->model()->index(row, column)));
        QVERIFY(editor);
        // With the old text selected, the first character typed replaces it instead of adding to
        // it.
        editor->selectAll();
        for (const QChar ch : text) // Cyrillic letters have no key of their own in QTest
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the typed text on its next turn of the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(cell(s, row, column).trimmed(), text);
    }
    static void shown(PraisScreen &s)
    {
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
    }
    // Works on a screen that was not shown, as the print and file tests rely on, but a disabled
    // button would ignore it.
    static void click(PraisScreen &s, const char *name) { s.findChild<QPushButton *>(QLatin1String(name))->click(); }

private slots:
    void opensWithTheListInUse()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        QCOMPARE(rows(screen), 17);
        QCOMPARE(cell(screen, 1, 0), QStringLiteral("Завтрак"));
        QCOMPARE(cell(screen, 1, 4), QStringLiteral("1"));
        // The middle letter is a Latin c between Cyrillic ones; a heading typed wholly in Cyrillic
        // looks the same and would not compare equal.
        QCOMPARE(table(screen)->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Н") + QLatin1Char('c') + QStringLiteral("П%"));
        // The list in use appears with a backslash here, while a list saved under another name
        // appears with a forward slash.
        QVERIFY(screen.windowTitle().endsWith(QStringLiteral("  Baza\\prais.dat")));
    }

    void firstServiceMustBeAccommodation()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        const QByteArray before = Bytes::readFile(hotel.session->priceFile.path());
        shown(screen);
        clickCell(screen, 0, 0);
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("Usluga"))->text(), QStringLiteral("Проживание"));
        // Deletes the row clicked above, in the table alone: breakfast moves up to first place,
        // which the save then refuses, leaving the file with its old records.
        click(screen, "Udalit");
        QCOMPARE(rows(screen), 16);
        QCOMPARE(cell(screen, 0, 0), QStringLiteral("Завтрак"));
        click(screen, "BitBtn2");
        QCOMPARE(prompter.last(), QStringLiteral("Первая услуга должна быть Проживание|Запоминать не буду"));
        QCOMPARE(Bytes::readFile(hotel.session->priceFile.path()), before);
    }

    void addedServiceIsSaved()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        shown(screen);
        clickCell(screen, 0, 0);
        // The new row goes below the selected one and becomes the selected row itself, as the
        // label shows. Its date is the hotel's day, not the computer's.
        click(screen, "Dobavit");
        QCOMPARE(cell(screen, 1, 0), QStringLiteral("Услуга?"));
        QCOMPARE(cell(screen, 1, 2), QStringLiteral("20.12.2026"));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("Usluga"))->text(), QStringLiteral("Услуга?"));
        type(screen, 1, 0, QStringLiteral("Сауна"));
        type(screen, 1, 1, QStringLiteral("750,5"));
        click(screen, "BitBtn2");
        QVERIFY(prompter.asked.isEmpty());
        // One save has to update both places: the file and the prices held by the session each go
        // from 17 services to 18.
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
        shown(screen);
        // The table keeps the word as typed; the price is checked at the save. Table row 2 is
        // named as row 3 in the message, which counts from one.
        type(screen, 2, 1, QStringLiteral("дорого"));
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
        // Text is in code page 1251 and amounts have an equals sign where the decimal comma would
        // be, so 0,00 becomes 0=00. The line break is part of the comparison, so no further field
        // may follow the last one.
        QVERIFY(data.startsWith(Cp1251::encode(QStringLiteral("|1:pp:1|1:nazw:Проживание|1:cena:0=00|1:datww:20.12.2026|1:tip:2|1:sd:0|1:pod:0|1:nds:0=00%|1:nsp:0=00%\r\n"))));
    }

    void saveAsAndLoadAnotherList()
    {
        TestHotel hotel(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        TestPrompter prompter;
        PraisScreen screen(*hotel.session, prompter);
        const QString other = hotel.root + QStringLiteral("/Baza/pr202612.dat");
        // Answers to file questions are queued before the click that asks, because the click
        // returns only after the question has been answered.
        prompter.files.push_back(other);
        // The proposal follows the day of the click: a run across midnight at a month's end
        // may see either day.
        const QDate before = QDate::currentDate();
        click(screen, "SaveAs");
        const QDate after = QDate::currentDate();
        // Pads the year to four digits and the month to two, so a day in March 2027 gives
        // /Baza/pr202703.dat.
        const auto proposedFor = [](const QDate &d) {
            return QStringLiteral("/Baza/pr%1%2.dat").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
        };
        QVERIFY2(prompter.asked.first().endsWith(proposedFor(before)) || prompter.asked.first().endsWith(proposedFor(after)),
                 qPrintable(prompter.asked.first()));
        QCOMPARE(RecordFile(other, TPraisRec::Size).exists(), true);
        QVERIFY(screen.windowTitle().endsWith(QStringLiteral("Baza/pr202612.dat")));
        // An empty answer stands for a file dialog closed without a choice.
        prompter.files.push_back(std::nullopt);
        click(screen, "Zagruz");
        QCOMPARE(prompter.last(), QStringLiteral("Файл не выбран|Сожалею"));
        prompter.files.push_back(hotel.session->priceFile.path());
        click(screen, "Zagruz");
        QCOMPARE(rows(screen), 17);
        // The session keeps the list's path relative to the hotel's folder, although the prompter
        // gave a full one.
        QCOMPARE(hotel.session->PriceListFile, QStringLiteral("Baza/prais.dat"));
    }
};

KV_TEST_CLASS(TestPraisScreen)
#include "tst_praisscreen.moc"
