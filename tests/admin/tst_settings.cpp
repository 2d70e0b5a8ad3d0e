/*
 * Checks the settings screen on a freshly installed hotel and then, below the screen, the reading
 * and saving of the settings file. Three sets of values are kept apart: those in use in the
 * session, those in the widgets, which fromScreen() gathers, and the lines of the file. Saving
 * carries the widgets' values to the file while the session keeps its own until the next start; a
 * backup folder picked in the dialog is the exception and is in use at once. The tests mostly
 * compare these sets as lists of lines, where list index n is line n + 1 of the file.
 */
#include "admin/screens/SettingsScreen.h"
#include "admin/Backup.h"
#include "core/AtomicFile.h"
#include "core/IoFaults.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixed moment keeps the hotel from depending on the day the tests are run.
struct Hotel : TestHotel
{
    Hotel() : TestHotel(QDateTime(QDate(2024, 5, 10), QTime(10, 0))) {}
};

// W cannot be deduced and has to be named at the call. A control that is not found stops the run
// with its name, so callers can use the pointer without checking it.
template <class W>
W *child(QWidget &screen, const QString &name)
{
    W *w = screen.findChild<W *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

} // namespace

class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    void opensFreshFolderAndSaves();
    void emptyTaxBecomesZero_data();
    void emptyTaxBecomesZero();
    void refusesNonNumbers_data();
    void refusesNonNumbers();
    void badNumberInFileIsNamed_data();
    void badNumberInFileIsNamed();
    void folderAndProgramChoices();
    void backupFolderInsideIsStoredRelative_data();
    void backupFolderInsideIsStoredRelative();
    void percentsAreTypedAmounts_data();
    void percentsAreTypedAmounts();
    void kppBesideTheInn();
};

void TestSettingsScreen::opensFreshFolderAndSaves()
{
    Hotel h;
    TestPrompter p;
    // Taken before the screen exists. It serves twice: the screen must open with these values, and
    // the session must still hold them after the save.
    const QStringList inUse = h.session->settings.toLines();
    SettingsScreen screen(*h.session, p, nullptr);
    QVERIFY(p.asked.isEmpty());

    // The defaults of a fresh folder, as the screen shows them.
    QCOMPARE(screen.fromScreen().toLines(), inUse);
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("NameFirma"))->text(), QStringLiteral("ТВН"));
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("EditNDS"))->text(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("MERa4as"))->text(), QStringLiteral("12:00"));
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("MestAvto"))->text(), QStringLiteral("5"));
    // The number at the end of a radio button's name is its place in the group, counted from 0.
    QVERIFY(child<QRadioButton>(screen, QStringLiteral("RGKluPis_0"))->isChecked());
    QVERIFY(child<QRadioButton>(screen, QStringLiteral("RGDPO_0"))->isChecked());
    QVERIFY(child<QRadioButton>(screen, QStringLiteral("PravilaNCP_1"))->isChecked());
    auto *fields = child<QListWidget>(screen, QStringLiteral("CLBPoly"));
    QCOMPARE(fields->count(), Settings::VisibleCount);
    QCOMPARE(fields->item(2)->text(), QStringLiteral("Город регистрации"));
    QCOMPARE(fields->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(child<QListWidget>(screen, QStringLiteral("CheckListBoxPodsk"))->count(), Settings::SuggestCount);
    auto *cash = child<QComboBox>(screen, QStringLiteral("FiskReg1"));
    QVERIFY(cash->isEditable());
    QCOMPARE(cash->currentText(), QStringLiteral("Нет"));
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("Valuta"))->currentText(), QStringLiteral("Рубль"));
    // The colour of the secondary windows holds for this run only, not in the file.
    p.colours.push_back(0x00FFFF);
    child<QPushButton>(screen, QStringLiteral("BitBtn4"))->click();
    QCOMPARE(h.session->SecondaryColour, QStringLiteral("clAqua"));

    child<QRadioButton>(screen, QStringLiteral("RGKluPis_1"))->click();
    child<QLineEdit>(screen, QStringLiteral("EditNDS"))->setText(QStringLiteral("18"));
    child<QRadioButton>(screen, QStringLiteral("RGDPO_1"))->click();
    fields->item(2)->setCheckState(Qt::Checked);
    child<QPushButton>(screen, QStringLiteral("ZapNastr"))->click();

    // The exact list in order: the colour choice and the notice about restarting, with no question
    // in between.
    QCOMPARE(p.asked, (QStringList{QStringLiteral("Цвет фона второстепенных форм"),
                                   QStringLiteral("Изменения вступят в силу|После перезапуска программы!!!")}));
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    const QStringList lines = readTextLines(h.session->settingsPath());
    QCOMPARE(lines.size(), Settings::LineCount);
    QCOMPARE(lines[5], QStringLiteral("Net"));
    QCOMPARE(lines[19], QStringLiteral("18"));
    QCOMPARE(lines[22], QStringLiteral("1"));
    // Index 26 holds the check box ticked above, the third in the list.
    QCOMPARE(lines[26], QStringLiteral("True"));
    // The colour chosen for the secondary windows must not end up in the line of the main colour.
    QCOMPARE(lines[35], h.session->settings.MainColourName);
    // The second argument supplies values for lines a file lacks. The file has its full number of
    // lines, so this comparison shows that screen and file agree value by value.
    QCOMPARE(Settings::fromLines(lines, Settings()).toLines(), screen.fromScreen().toLines());
    // What was written counts from the next start.
    QCOMPARE(h.session->settings.toLines(), inUse);

    // Opened again, the screen shows the file.
    TestPrompter p2;
    SettingsScreen again(*h.session, p2, nullptr);
    QVERIFY(p2.asked.isEmpty());
    QCOMPARE(again.fromScreen().toLines(), lines);
}

void TestSettingsScreen::emptyTaxBecomesZero_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("НДС") << QStringLiteral("EditNDS");
    QTest::newRow("НсП") << QStringLiteral("EditNP");
}

void TestSettingsScreen::emptyTaxBecomesZero()
{
    QFETCH(QString, field);
    Hotel h;
    TestPrompter p;
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();
    // The zero is filled in when the field loses the focus, and focus moves as it does for a user
    // only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto *edit = child<QLineEdit>(screen, field);
    edit->setFocus();
    // The 7 takes the place of whatever the field showed at first, so the 0 expected below has to
    // come from leaving it empty and cannot be the old default.
    edit->setText(QStringLiteral("7"));
    edit->clear();
    child<QLineEdit>(screen, QStringLiteral("NameFirma"))->setFocus();
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QVERIFY(p.asked.isEmpty());
}

void TestSettingsScreen::refusesNonNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    // The two endings tell the kinds of field apart: parking places must be a whole number, tax
    // rates a percentage.
    const QString integer = QStringLiteral("— это не целое число"), percent = QStringLiteral("— это не процент");
    QTest::newRow("Мест") << QStringLiteral("MestAvto") << QStringLiteral("abc") << integer;
    // 5,5 is a number, and would do for a rate, but not for a count of places.
    QTest::newRow("Мест дробью") << QStringLiteral("MestAvto") << QStringLiteral("5,5") << integer;
    QTest::newRow("НДС") << QStringLiteral("EditNDS") << QStringLiteral("18%") << percent;
    // The second character is the Cyrillic letter о, which looks like a zero on the screen.
    QTest::newRow("НДС буквой о") << QStringLiteral("EditNDS") << QStringLiteral("1о") << percent;
    // 118 and the -5 below are well-formed numbers outside 0 to 100. The limit itself is allowed:
    // percentsAreTypedAmounts() enters 100.
    QTest::newRow("НДС больше всего") << QStringLiteral("EditNDS") << QStringLiteral("118") << percent;
    QTest::newRow("НДС меньше нуля") << QStringLiteral("EditNDS") << QStringLiteral("-5") << percent;
    QTest::newRow("НсП") << QStringLiteral("EditNP") << QStringLiteral("x") << percent;
}

void TestSettingsScreen::refusesNonNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, says);
    Hotel h;
    TestPrompter p;
    const QByteArray before = Bytes::readFile(h.session->settingsPath());
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();
    // A valid change made beside the bad one. If the screen wrote part of its values before
    // refusing, this one would show in the byte comparison below.
    child<QRadioButton>(screen, QStringLiteral("RGDPO_1"))->click();
    child<QLineEdit>(screen, field)->setText(text);
    child<QPushButton>(screen, QStringLiteral("ZapNastr"))->click();

    QCOMPARE(p.asked.size(), 1);
    QVERIFY2(p.last().startsWith(QStringLiteral("Настройки не записаны|")), qPrintable(p.last()));
    QVERIFY2(p.last().contains(QStringLiteral("«") + text + QStringLiteral("» ") + says), qPrintable(p.last()));
    // The rate is held as a Money value, but the message has to speak of a percentage and not of a
    // sum of money.
    QVERIFY2(!p.last().contains(QStringLiteral("денежная")), qPrintable(p.last()));
    QCOMPARE(Bytes::readFile(h.session->settingsPath()), before);
    // After a refusal the screen stays open, so the entry can be corrected.
    QVERIFY(screen.isVisible());
}

void TestSettingsScreen::badNumberInFileIsNamed_data()
{
    QTest::addColumn<int>("line");
    for (int line : {20, 23, 39, 50})
        QTest::newRow(qPrintable(QString::number(line))) << line;
}

void TestSettingsScreen::badNumberInFileIsNamed()
{
    QFETCH(int, line);
    Hotel h;
    QStringList lines = h.session->settings.toLines();
    lines[line - 1] = QStringLiteral("abc");
    // A readable change next to the unreadable line. It must not appear on the screen either: one
    // bad line makes the screen fall back to the values in use as a whole, not line by line.
    lines[2] = QStringLiteral("Другая гостиница");
    writeTextLines(h.session->settingsPath(), lines);

    TestPrompter p;
    // The constructor reads the file, so the damaged lines had to be written before this point.
    SettingsScreen screen(*h.session, p, nullptr);
    QCOMPARE(p.asked.size(), 1);
    QVERIFY2(p.last().startsWith(QStringLiteral("Настройки не прочитаны|")), qPrintable(p.last()));
    QVERIFY2(p.last().contains(QStringLiteral("строка %1").arg(line)), qPrintable(p.last()));
    // The values in use are shown instead.
    QCOMPARE(screen.fromScreen().toLines(), h.session->settings.toLines());
}

void TestSettingsScreen::folderAndProgramChoices()
{
    Hotel h;
    TestPrompter p;
    const QByteArray before = Bytes::readFile(h.session->settingsPath());
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();

    const QString folder = h.dir.path() + QStringLiteral("/копии");
    // This answers the folder dialog. The folder lies beside the install folder and not in it, so
    // it is kept as a whole path.
    p.files.push_back(folder);
    child<QPushButton>(screen, QStringLiteral("RezKop"))->click();
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("DirRezKop"))->text(), folder);
    // In use straight away, without a save; the settings file is still untouched, as the end of
    // this test shows.
    QCOMPARE(h.session->settings.BackupFolder, folder);

    p.files.push_back(QStringLiteral("/usr/bin/kkm"));
    child<QPushButton>(screen, QStringLiteral("BitBtn5"))->click();
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("FiskRegPut"))->text(), QStringLiteral("/usr/bin/kkm"));

    // A cancelled choice changes nothing.
    child<QPushButton>(screen, QStringLiteral("BitBtn5"))->click();
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("FiskRegPut"))->text(), QStringLiteral("/usr/bin/kkm"));
    // The cancelled third dialog was asked like the others; it only found no answer waiting in the
    // prompter.
    QCOMPARE(p.asked, QStringList({QStringLiteral("Папка для резервных копий"),
                                   QStringLiteral("Укажите программу фискального регистратора"),
                                   QStringLiteral("Укажите программу фискального регистратора")}));

    // "Выход" leaves the file as it was.
    child<QPushButton>(screen, QStringLiteral("BitBtn2"))->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    // The session's backup folder has changed by now, yet leaving without saving must keep every
    // byte of the file.
    QCOMPARE(Bytes::readFile(h.session->settingsPath()), before);
}

// A backup folder inside the install folder is stored relative to it, so that a copy of the
// whole install folder restores from its own archives; one outside is stored as chosen.
void TestSettingsScreen::backupFolderInsideIsStoredRelative_data()
{
    QTest::addColumn<QString>("chosen"); // "@" is the install folder, "~" the folder beside it
    QTest::addColumn<QString>("stored");
    QTest::newRow("Backup") << QStringLiteral("@/Backup") << QStringLiteral("Backup");
    QTest::newRow("deeper") << QStringLiteral("@/Backup/старые") << QStringLiteral("Backup/старые");
    QTest::newRow("typed with a dot") << QStringLiteral("@/./Backup/") << QStringLiteral("Backup");
    QTest::newRow("outside") << QStringLiteral("~/копии") << QStringLiteral("~/копии");
    // With an install folder /t/hotel this is /t/hotel2/Backup. The text begins alike but the
    // folder lies outside, so comparing bare beginnings would wrongly shorten it; it has to stay a
    // whole path.
    QTest::newRow("a name that begins alike") << QStringLiteral("@2/Backup") << QStringLiteral("@2/Backup");
}

void TestSettingsScreen::backupFolderInsideIsStoredRelative()
{
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    Hotel h;
    // Takes the text by value, since replace() changes the string it works on. "@/Backup" becomes
    // the install folder's path followed by /Backup, while a plain "Backup" passes through
    // unchanged.
    const auto real = [&](QString text) {
        return text.replace(QLatin1Char('@'), h.root).replace(QLatin1Char('~'), h.dir.path());
    };
    QDir().mkpath(real(QStringLiteral("@/Backup/старые")));
    const QString expected = real(stored);

    // Chosen in the folder dialog: in use at once as it is stored.
    TestPrompter p;
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();
    p.files.push_back(real(chosen));
    child<QPushButton>(screen, QStringLiteral("RezKop"))->click();
    // The field shows the stored form and not the path picked: "@/./Backup/" appears as "Backup".
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("DirRezKop"))->text(), expected);
    QCOMPARE(h.session->settings.BackupFolder, expected);

    // Typed as a whole path and saved: the file holds the same.
    child<QLineEdit>(screen, QStringLiteral("DirRezKop"))->setText(real(chosen));
    child<QPushButton>(screen, QStringLiteral("ZapNastr"))->click();
    // Two entries are expected: the folder dialog from above and the notice that follows a save. A
    // third would mean that the typed path was objected to.
    QVERIFY2(p.asked.size() == 2, qPrintable(p.last()));
    const QStringList lines = readTextLines(h.session->settingsPath());
    QCOMPARE(lines.value(48), expected);

    // Read back: the folder chosen; in a copy of the install folder elsewhere, the copy's own
    // folder when it lay inside.
    QCOMPARE(QDir::cleanPath(Backup::BackupFolderPath(h.session->folder, lines.value(48))), QDir::cleanPath(real(chosen)));
    const QString copy = h.dir.path() + QStringLiteral("/copy");
    QDir().mkpath(copy + QStringLiteral("/Backup/старые"));
    // What was stored as "Backup" must now mean the copy's own Backup folder, while a whole path
    // still names the same outside folder as before.
    const QString inCopy = QDir::isAbsolutePath(expected) ? expected : copy + QLatin1Char('/') + expected;
    QCOMPARE(QDir::cleanPath(Backup::BackupFolderPath(InstallFolder(copy), lines.value(48))), QDir::cleanPath(inCopy));
}

// The percentages are read as every amount the desk types: the point and the Russian keys of
// the point and the comma are the decimal comma.
void TestSettingsScreen::percentsAreTypedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("whole") << QStringLiteral("18") << QStringLiteral("18");
    QTest::newRow("point") << QStringLiteral("12.5") << QStringLiteral("12,5");
    QTest::newRow("ю for the comma") << QStringLiteral("12ю5") << QStringLiteral("12,5");
    // The upper limit is accepted; refusesNonNumbers() shows that 118 is not.
    QTest::newRow("all of it") << QStringLiteral("100") << QStringLiteral("100");
}

void TestSettingsScreen::percentsAreTypedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Hotel h;
    TestPrompter p;
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();
    child<QLineEdit>(screen, QStringLiteral("EditNDS"))->setText(typed);
    // fromScreen() converts what is in the widgets without saving, so no file and no message is
    // involved here.
    const Settings s = screen.fromScreen();
    // Both sides are compared as amounts: 12.5 and 12ю5 must give the same value as 12,5.
    QCOMPARE(s.VatRate, Money::parse(stored));
}

// The КПП is the settings file's 51st line: a file of the earlier program ends after line 50
// and still reads, with no КПП; typed on the screen, it is written after the parking places.
void TestSettingsScreen::kppBesideTheInn()
{
    Hotel h;
    QStringList lines = h.session->settings.toLines();
    QCOMPARE(lines.size(), Settings::LineCount);
    // Keeps indexes 0 to 49. The КПП would be index 50, so this file has no line for it.
    lines = lines.mid(0, 50);
    lines[46] = QStringLiteral("6901000000");
    writeTextLines(h.session->settingsPath(), lines);

    TestPrompter p;
    SettingsScreen screen(*h.session, p, nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QVERIFY(p.asked.isEmpty());
    QCOMPARE(child<QLineEdit>(screen, QStringLiteral("INNWlad"))->text(), QStringLiteral("6901000000"));
    auto *kpp = child<QLineEdit>(screen, QStringLiteral("KPPWlad"));
    // A missing line takes the value in use, and a fresh hotel has no КПП, so the field is empty
    // and nothing is reported.
    QCOMPARE(kpp->text(), QString());
    kpp->setFocus();
    // Key events pass through a field's validator as real typing does; setText would go round it.
    QTest::keyClicks(kpp, QStringLiteral("690101001"));
    child<QPushButton>(screen, QStringLiteral("ZapNastr"))->click();

    const QStringList written = readTextLines(h.session->settingsPath());
    // Saving completes the short file: 50 lines were read and 51 are written.
    QCOMPARE(written.size(), 51);
    QCOMPARE(written[46], QStringLiteral("6901000000"));
    // The parking places stay at index 49, so the new line is added behind them and moves none of
    // the older ones.
    QCOMPARE(written[49], lines[49]);
    QCOMPARE(written[50], QStringLiteral("690101001"));
    QCOMPARE(Settings::fromLines(written, Settings()).HotelKpp, QStringLiteral("690101001"));
}

KV_TEST_CLASS(TestSettingsScreen)

// The settings file's operations below the screen.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // The injected faults are shared by the whole program. A check that fails between arming and
    // clearing leaves the test early, and without this the next test would run into the fault.
    void cleanup() { IoFaults::clear(); }

    void savedIsReadBackAndAFailureKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NoKor.tvn"));
        Settings s;
        s.HotelName = QStringLiteral("Заря");
        QVERIFY(SettingsFile::Save(path, s));
        const QByteArray before = Bytes::readFile(path);
        // The file is exactly the bytes of the settings' lines, so later byte comparisons cover
        // the whole content.
        QCOMPARE(before, textLinesBytes(s.toLines()));
        s.ParkingPlaces = 12;
        // With 0, not even the first counted file operation gets through.
        IoFaults::failAfter(0);
        QVERIFY_THROWS_EXCEPTION(KvError, SettingsFile::Save(path, s));
        // Cleared before the file is read back, so that the fault cannot strike the check itself.
        IoFaults::clear();
        QCOMPARE(Bytes::readFile(path), before);
        // The same call with the same values succeeds once the fault is gone: a failed save leaves
        // nothing behind that stops the next one.
        QVERIFY(SettingsFile::Save(path, s));
        const Settings back = SettingsFile::Read(path, Settings());
        QCOMPARE(back.HotelName, QStringLiteral("Заря"));
        QCOMPARE(back.ParkingPlaces, 12);
        // The lines an older file lacks keep the values in use.
        writeTextLines(path, s.toLines().mid(0, 50));
        // The file now ends before the КПП, so the number expected below can only come from these
        // values in use.
        Settings inUse;
        inUse.HotelKpp = QStringLiteral("690101001");
        QCOMPARE(SettingsFile::Read(path, inUse).HotelKpp, QStringLiteral("690101001"));
    }
};

KV_TEST_CLASS(TestSettingsFile)
#include "tst_settings.moc"
