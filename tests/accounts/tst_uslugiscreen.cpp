/*
 * Opens a guest's account of services and checks how it is filled, edited, saved, joined with a
 * roommate's and printed. Before each test init builds a new hotel and puts one card in it, so the
 * guest is card 0 with no stored lines; tests that need a second resident append card 1 before
 * opening the screen. Actions go through widgets found by object name, and results are checked on
 * the screen and also in the stored lines, the payment tape or the report files. Lines are stored
 * under the card's key, so a key identifies an account throughout. Questions go to a recording
 * prompter, whose answers must be queued before the action that asks.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/screens/UslugiScreen.h"
#include "core/Cp1251.h"
#include "core/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// A man of agent 1 in place 1 of 1к2 for three nights, his account not yet paid.
TAnketa guestIn1k2()
{
    // 18.12 to 21.12 gives the quantity 3 and, at 400,00 a night, the 1200,00 seen in later tests.
    // A copy made for a second resident needs its own key, or both would share the same stored
    // lines.
    return TestCards::card({.kv = "1к2", .d1 = "18.12.2026", .d2 = "21.12.2026", .fam = "Иванов", .nam = "", .otec = "",
                            .pol = "М", .oplat = "", .firma = "1", .kart = 1, .key = 900000001});
}

// Reads through the model, so the screen need not be shown. The result includes the closing
// «Всего» row, which is why the tests take last() for the account total.
QStringList column(QTableView *t, int c)
{
    QStringList out;
    const QAbstractItemModel *m = t->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString().trimmed();
    return out;
}

// A clerk's click on a row of the table.
void clickRow(QTableView *t, int row)
{
    // A cell that is not laid out has an empty rectangle, so callers show the screen and wait for
    // it to be exposed first.
    const QRect cell = t->visualRect(t->model()->index(row, 0));
    QVERIFY(!cell.isEmpty());
    // visualRect gives viewport coordinates; sending the click to the table itself would shift it
    // by the headers.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestUslugiScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    // Replaced in init, so neither recorded questions nor queued answers carry over into the next
    // test.
    TestPrompter m_prompter;
    // The guest whose account is open: the first card of the file.
    static constexpr CardRef Guest{CardFileCode::Gla, 0};

    // Valid only once init has built the hotel.
    Session &session() { return *m_hotel->session; }
    static QTableView *table(UslugiScreen &s) { return s.findChild<QTableView *>(QStringLiteral("UslTab")); }
    // Clicking a disabled button does nothing in Qt, so such a click leaves the account unchanged
    // without any error.
    static void click(UslugiScreen &s, const char *name) { s.findChild<QPushButton *>(QLatin1String(name))->click(); }

private slots:
    // Qt Test runs this before each test function and again for each row of a data-driven one. The
    // hotel comes first because session() reaches through it.
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(QDateTime(QDate(2026, 12, 18), QTime(15, 0)));
        m_prompter = TestPrompter();
        AppendCard(session().cards.main(), guestIn1k2());
    }

    void newAccountIsFilledFromThePriceList()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        QTableView *t = table(screen);
        // The columns, as the tests use them: 0 name, 1 first day, 2 last day, 3 quantity, 4
        // price, 5 sum, 6 VAT, 7 sales tax, 8 total. Four service lines and the total make five
        // rows.
        QCOMPARE(column(t, 0), strings({"Проживание", "Завтрак", "Обед", "Ужин", "Всего"}));
        QCOMPARE(column(t, 3), strings({"3", "3", "3", "3", ""}));
        QCOMPARE(column(t, 1)[1], QStringLiteral("19.12.26")); // breakfast from the next morning
        QCOMPARE(column(t, 2)[2], QStringLiteral("20.12.26")); // lunch until the day before
        QCOMPARE(column(t, 4)[0], QStringLiteral("400,00"));   // the price of room 1к2
        // 3 × 400,00 for the accommodation; the meals add nothing to the total.
        QCOMPARE(column(t, 8).last(), QStringLiteral("1200,00"));
        // Lines filled in by the program count as unsaved changes even though the clerk has typed
        // nothing.
        QVERIFY(screen.tableChanged());
        // Half of the 400,00 for the room, which has two places.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("CenaMesta"))->text(), QStringLiteral("200,00"));
        // 2 days 22 hours is two hours short of three full days, yet the account still charges 3.
        QCOMPARE(screen.findChild<QPushButton *>(QStringLiteral("DniChas"))->text(), QStringLiteral("2с22ч"));
    }

    // The whole account fits a 1280 pixel screen: the payment half scrolls rather than being
    // cut off, and the two save buttons say what each saves.
    void fitsTheScreenAndSaysWhatIsSaved()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        // The minimum size hint is the smallest size the layout asks for, so the window can be
        // measured without being shown.
        QVERIFY2(screen.minimumSizeHint().width() <= 1280, qPrintable(QString::number(screen.minimumSizeHint().width())));
        QVERIFY2(screen.minimumSizeHint().height() <= 800, qPrintable(QString::number(screen.minimumSizeHint().height())));
        const QString lines = screen.findChild<QPushButton *>(QStringLiteral("ZapTabUsl"))->text();
        const QString payments = screen.findChild<QPushButton *>(QStringLiteral("ZapBalans"))->text();
        QVERIFY(lines.startsWith(QStringLiteral("Запомнить ")));
        QVERIFY(payments.startsWith(QStringLiteral("Запомнить ")));
        // Both captions open with the same verb, so the difference must lie in the words after it.
        QVERIFY(lines != payments);
    }

    // The keys of the card screens, pressed wherever the clerk is typing: F2 saves the lines,
    // F4 the payment just typed (without leaving its field first), F9 prints the bill 3-Г.
    void keysOfTheCardScreens_data()
    {
        // Each row gives the widget that has the focus, the text typed there, the key, and the one
        // effect expected. The test also checks that the other two effects did not happen.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("done");
        QTest::newRow("F2 in the quantity") << QStringLiteral("ShtUs") << QString() << int(Qt::Key_F2) << QStringLiteral("lines");
        QTest::newRow("F2 in the table") << QStringLiteral("UslTab") << QString() << int(Qt::Key_F2) << QStringLiteral("lines");
        // The only row that types anything: the 1200 must reach the tape although the field never
        // loses the focus before F4.
        QTest::newRow("F4 in the payment typed") << QStringLiteral("Plateg") << QStringLiteral("1200") << int(Qt::Key_F4)
                                                 << QStringLiteral("payment");
        QTest::newRow("F9 in the price") << QStringLiteral("CenaUs") << QString() << int(Qt::Key_F9) << QStringLiteral("bill");
        QTest::newRow("F9 in the table") << QStringLiteral("UslTab") << QString() << int(Qt::Key_F9) << QStringLiteral("bill");
    }
    void keysOfTheCardScreens()
    {
        QFETCH(QString, focus);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, done);
        UslugiScreen screen(session(), m_prompter, Guest);
        screen.show();
        // Keyboard focus is given only within an active window, so being exposed would not be
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *target = screen.findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        // The focus change may arrive with later events, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (auto *edit = qobject_cast<QLineEdit *>(target); edit && !typed.isEmpty()) {
            // Selecting the old content makes the typed digits replace it instead of joining it.
            edit->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), typed);
        }
        // The key goes to the widget with the focus, not to the screen, to show that the shortcut
        // works from inside a field or the table.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
        const QString bill = m_hotel->root + QStringLiteral("/report/SChekDat.txt");
        // Accommodation and three meals make four stored lines; the «Всего» row is not stored.
        QCOMPARE(LoadAccountLines(session().accounts.lines(), 900000001).size(), done == QLatin1String("lines") ? size_t(4) : size_t(0));
        // Saving a payment or printing a bill leaves the lines unsaved, so the table still counts
        // as changed.
        QCOMPARE(screen.tableChanged(), done != QLatin1String("lines"));
        QStringList tape;
        // The tape is looked up by the account number as text. Operation type and amount are
        // joined, so type К with 1200 reads К1200.
        for (const TapeEntry &t : ReadTape(session().accounts.tape(), QStringLiteral("900000001")))
            tape << t.entry.TipOp + t.entry.SumOp.toText();
        QCOMPARE(tape.contains(QStringLiteral("К1200")), done == QLatin1String("payment"));
        // The bill counts as printed only if its file has content; the existence check comes
        // first, so a missing file is not read.
        QCOMPARE(QFileInfo::exists(bill) && !Bytes::readFile(bill).isEmpty(), done == QLatin1String("bill"));
    }

    // Every heading of the tape and of the account reads whole at 1280 pixels: no column is
    // narrower than its heading («Документ оформил» was cut to «кумент оформ»).
    void headingsReadWholeAt1280()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        // Leaves 1264 × 760 of a 1280 × 800 screen for the window.
        screen.resize(1280 - 16, 800 - 40);
        screen.show();
        // Section widths are read only after the window is on screen, when the layout has been
        // applied at this size.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (const char *name : {"TPlategei", "UslTab"}) {
            auto *view = screen.findChild<QTableView *>(QLatin1String(name));
            const QHeaderView *h = view->horizontalHeader();
            for (int c = 0; c < h->count(); ++c) {
                const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
                // Measured in the header's own font. This is the bare text width without margins,
                // so it is the least a section can have.
                const int needed = h->fontMetrics().horizontalAdvance(title);
                QVERIFY2(h->sectionSize(c) >= needed,
                         qPrintable(QStringLiteral("%1 «%2»: %3 < %4").arg(QLatin1String(name), title).arg(h->sectionSize(c)).arg(needed)));
            }
        }
    }

    void savedAccountOpensAsStored()
    {
        {
            // The inner block destroys this screen before the next one opens, so the second can
            // show only what was stored.
            UslugiScreen screen(session(), m_prompter, Guest);
            click(screen, "ZapTabUsl");
            QVERIFY(!screen.tableChanged());
            // Closing after a save must raise no question; the empty list of prompts below
            // confirms it.
            screen.accept();
        }
        QVERIFY(m_prompter.asked.isEmpty());
        const auto stored = LoadAccountLines(session().accounts.lines(), 900000001);
        QCOMPARE(stored.size(), size_t(4));
        // The accommodation line comes first: 3 × 400 = 1200.
        QCOMPARE(stored[0].line.Wsego, Money::fromUnits(1200));
        QCOMPARE(stored[0].line.Kor, QStringLiteral("1"));
        // The same value as in the guest's card.
        QCOMPARE(stored[0].line.Firma, QStringLiteral("1"));
        UslugiScreen again(session(), m_prompter, Guest);
        // Lines read back from storage are not a change, unlike lines filled from the price list.
        QVERIFY(!again.tableChanged());
        QCOMPARE(column(table(again), 8).last(), QStringLiteral("1200,00"));
    }

    void closingWithChangesAsks()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        // Queued beforehand, because reject() asks its question while it runs.
        m_prompter.answers.push_back(Prompter::Answer::No);
        screen.reject();
        // The prompter records the title and the text joined by a bar.
        QCOMPARE(m_prompter.last(), QStringLiteral("Таблица услуг изменена!|Запомнить изменения?"));
        // No drops the lines filled from the price list: nothing is stored under the guest's key.
        QCOMPARE(LoadAccountLines(session().accounts.lines(), 900000001).size(), size_t(0));
    }

    void editWindowAddsChangesAndUndoes()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        auto *name = screen.findChild<QComboBox *>(QStringLiteral("UslName"));
        name->setEditText(QStringLiteral("Сауна"));
        screen.findChild<QLineEdit *>(QStringLiteral("ShtUs"))->setText(QStringLiteral("2"));
        screen.findChild<QLineEdit *>(QStringLiteral("CenaUs"))->setText(QStringLiteral("750"));
        // setText does not emit editingFinished, so the test emits it to have the sum worked out:
        // 2 × 750 = 1500.
        emit screen.findChild<QLineEdit *>(QStringLiteral("CenaUs"))->editingFinished();
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("SumUs"))->text(), QStringLiteral("1500,00"));
        // With both taxes at 0 the line's total stays 1500, which makes the account 1200 + 1500 =
        // 2700.
        screen.findChild<QLineEdit *>(QStringLiteral("NDSUs"))->setText(QStringLiteral("0"));
        screen.findChild<QLineEdit *>(QStringLiteral("NSPUs"))->setText(QStringLiteral("0"));
        emit screen.findChild<QLineEdit *>(QStringLiteral("NSPUs"))->editingFinished();
        click(screen, "DobUsl");
        // A new line goes after the three meals and before the total, at index 4.
        QCOMPARE(column(table(screen), 0)[4], QStringLiteral("Сауна"));
        QCOMPARE(column(table(screen), 8).last(), QStringLiteral("2700,00"));
        click(screen, "Otkat");
        // Undo takes the added line away again: four services and the total.
        QCOMPARE(table(screen)->model()->rowCount(), 5);
        // One change was made and taken back, so there is nothing left to undo.
        QVERIFY(!screen.findChild<QPushButton *>(QStringLiteral("Otkat"))->isEnabled());
        // Accommodation is never deleted.
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        clickRow(table(screen), 0);
        // Shows that the click loaded the accommodation line into the edit window, so the deletion
        // below is tried on that very line.
        QCOMPARE(screen.findChild<QComboBox *>(QStringLiteral("UslName"))->currentText(), QStringLiteral("Проживание"));
        click(screen, "DelUsl");
        QCOMPARE(table(screen)->model()->rowCount(), 5);
    }

    // A negative quantity asks first; No keeps the account as it was.
    void aNegativeQuantityAsks()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        // Counted before the attempt, so the check does not depend on how many services the price
        // list fills in.
        const int rows = table(screen)->model()->rowCount();
        screen.findChild<QComboBox *>(QStringLiteral("UslName"))->setEditText(QStringLiteral("Возврат"));
        screen.findChild<QLineEdit *>(QStringLiteral("ShtUs"))->setText(QStringLiteral("-1"));
        screen.findChild<QLineEdit *>(QStringLiteral("CenaUs"))->setText(QStringLiteral("100"));
        m_prompter.answers.push_back(Prompter::Answer::No);
        click(screen, "DobUsl");
        // The question repeats the typed name and quantity, so the clerk sees exactly what he
        // would confirm.
        QCOMPARE(m_prompter.last(), QStringLiteral("Количество меньше нуля|Записать услугу «Возврат» с количеством -1?"));
        QCOMPARE(table(screen)->model()->rowCount(), rows);
    }

    void residentsOfTheRoomAndTheJointAccount()
    {
        TAnketa other = guestIn1k2();
        other.Kart = 2;
        other.Fam = QStringLiteral("Петрова");
        other.Mesto = QStringLiteral("2");
        // The key and the account number change together, giving the second resident an account of
        // his own.
        other.Klu4 = 900000002;
        other.S4et = QStringLiteral("900000002");
        AppendCard(session().cards.main(), other);
        // A working day inside both stays, which run from 18.12 to 21.12.
        session().OperDay = QDate(2026, 12, 19);
        // The other resident's account is stored.
        {
            // Card positions count from 0, so the card just appended is number 1.
            UslugiScreen theirs(session(), m_prompter, {CardFileCode::Gla, 1});
            click(theirs, "ZapTabUsl");
            theirs.accept();
        }
        UslugiScreen screen(session(), m_prompter, Guest, AccountOpening::NewCard);
        auto *residents = screen.findChild<QListView *>(QStringLiteral("RGSpisokGilcov"));
        const auto resident = [residents](int row) { return residents->model()->index(row, 0).data().toString(); };
        QCOMPARE(residents->model()->rowCount(), 2);
        // The name and patronymic are empty, so only the dots of the initials follow the surname.
        QVERIFY(resident(0).startsWith(QStringLiteral("1. Иванов ..")));
        // The guest's own lines have not been saved, yet his row already shows their total.
        QVERIFY(resident(0).endsWith(QStringLiteral(" 1200,00")));
        QVERIFY(resident(1).startsWith(QStringLiteral("2. Петрова ..")));
        QVERIFY(screen.findChild<QPushButton *>(QStringLiteral("WesNom"))->isEnabled());
        click(screen, "WesNom");
        // One accommodation line for the room: both guests' prices.
        QCOMPARE(column(table(screen), 4)[0], QStringLiteral("800,00"));
        // 3 nights × 800,00 for both guests.
        QCOMPARE(column(table(screen), 8).last(), QStringLiteral("2400,00"));
        // Once the accounts are joined the button is off, so the room cannot be joined a second
        // time.
        QVERIFY(!screen.findChild<QPushButton *>(QStringLiteral("WesNom"))->isEnabled());
    }

    void anotherResidentsAccount()
    {
        TAnketa other = guestIn1k2();
        other.Kart = 2;
        other.Fam = QStringLiteral("Петрова");
        other.Klu4 = 900000002;
        AppendCard(session().cards.main(), other);
        session().OperDay = QDate(2026, 12, 19);
        UslugiScreen screen(session(), m_prompter, Guest);
        // With the guest's lines saved, leaving his account abandons no changes.
        click(screen, "ZapTabUsl");
        auto *residents = screen.findChild<QListView *>(QStringLiteral("RGSpisokGilcov"));
        // Emitting the signal replaces a mouse click, so the screen does not have to be shown.
        emit residents->clicked(residents->model()->index(1, 0));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("KartP"))->text(), QStringLiteral("2"));
        QCOMPARE(screen.card().Fam, QStringLiteral("Петрова"));
        // The reference must move together with the card, so that the screen stands on the second
        // resident's record.
        QCOMPARE(screen.ref(), (CardRef{CardFileCode::Gla, 1}));
        QCOMPARE(column(table(screen), 0).first(), QStringLiteral("Проживание"));
    }

    // «Тариф», then «Доб/Изм»: the price handed over reprices the line (worked by hand, VAT
    // 18 % and sales tax 5 % on the sum with VAT): 3 nights at 1333,34 are 4000,02, VAT
    // 720,0036 → 720,00, sales tax 5 % of 4720,02 = 236,001 → 236,00, total 4956,02.
    void aTariffHandedOverRepricesTheLine()
    {
        // The rates go into the price list before the screen is built, because the lines are
        // filled from it on opening. Entry 0 is the accommodation.
        session().prices.entries[0].vat = QStringLiteral("18");
        session().prices.entries[0].salesTax = QStringLiteral("5");
        // Charges the sales tax on the sum with VAT. On the bare 4000,02 it would be 200,00
        // instead of 236,00.
        session().settings.SalesTaxOnVat = 1;
        UslugiScreen screen(session(), m_prompter, Guest);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        clickRow(table(screen), 0);
        // The sum before taxes: 3 × 400,00.
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("SumUs"))->text(), QStringLiteral("1200,00"));
        bool tariffShown = false;
        // Takes the place of the modal run, which would otherwise wait for a clerk: it types the
        // tariff and returns Accepted. The flag is checked after the click, so a dialog that never
        // opened fails the test.
        screen.runDialog = [&](QDialog &tariffs) {
            tariffShown = tariffs.objectName() == QStringLiteral("Tarif");
            tariffs.findChild<QLineEdit *>(QStringLiteral("WihTarif"))->setText(QStringLiteral("1333,34"));
            return int(QDialog::Accepted);
        };
        click(screen, "TarifProgiv");
        QVERIFY(tariffShown);
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("CenaUs"))->text(), QStringLiteral("1333,34"));
        // The total is already recalculated here without any editingFinished from the test; the
        // line in the table is checked after «DobUsl».
        QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("ItogUs"))->text(), QStringLiteral("4956,02"));
        click(screen, "DobUsl");
        // Quantity, price, sum, VAT, sales tax and total of the accommodation line, columns 3 to
        // 8.
        const QStringList row = {column(table(screen), 3)[0], column(table(screen), 4)[0], column(table(screen), 5)[0],
                                 column(table(screen), 6)[0], column(table(screen), 7)[0], column(table(screen), 8)[0]};
        QCOMPARE(row, strings({"3", "1333,34", "4000,02", "720,00", "236,00", "4956,02"}));
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
    }

    // A price and quantity whose product is beyond the largest amount: refused in the edit
    // window naming them, once, and «Доб/Изм» refuses the same; the table stays as it was.
    void aSumBeyondTheLargestIsRefused()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        // Taken before the attempt, to be compared with the totals after both refusals.
        const QStringList totals = column(table(screen), 8);
        screen.findChild<QComboBox *>(QStringLiteral("UslName"))->setEditText(QStringLiteral("Бар"));
        screen.findChild<QLineEdit *>(QStringLiteral("ShtUs"))->setText(QStringLiteral("1000"));
        auto *price = screen.findChild<QLineEdit *>(QStringLiteral("CenaUs"));
        // The price alone equals the largest amount, so only multiplying by 1000 goes beyond it.
        // It is typed with spaces between the thousands, while the message prints it without them.
        price->setText(QStringLiteral("999 999 999 999,99"));
        emit price->editingFinished();
        const QString refusal = QStringLiteral("Операция не выполнена|«Бар»: количество 1000 × цена 999999999999,99 — сумма "
                                               "больше допустимой (999 999 999 999,99)");
        // Comparing the whole list, not just the last entry, also catches a refusal shown twice.
        QCOMPARE(m_prompter.asked, QStringList{refusal});
        click(screen, "DobUsl");
        QCOMPARE(m_prompter.asked, (QStringList{refusal, refusal}));
        QCOMPARE(column(table(screen), 8), totals);
    }

    // A resident without a key picked in «Список жильцов» gets his key and account number
    // first: his account opens on his own lines (here the automaton's, not the stray line of
    // key 0), and «Запомнить» writes them under his key.
    void aKeylessResidentGetsHisKeyFirst()
    {
        TAnketa keyless = guestIn1k2();
        keyless.Kart = 2;
        keyless.Fam = QStringLiteral("Петрова");
        keyless.Mesto = QStringLiteral("2");
        // Key 0 and an empty account number mark a resident who has no account yet.
        keyless.Klu4 = 0;
        keyless.S4et.clear();
        AppendCard(session().cards.main(), keyless);
        TUslugaRec stray;
        stray.Naim = QStringLiteral("Чужое");
        // Left at its default key, the line is stored under 0, where an account opened without a
        // key would pick it up.
        AppendAccountLine(session().accounts.lines(), stray);
        session().OperDay = QDate(2026, 12, 19);
        UslugiScreen screen(session(), m_prompter, Guest);
        click(screen, "ZapTabUsl");
        auto *residents = screen.findChild<QListView *>(QStringLiteral("RGSpisokGilcov"));
        QCOMPARE(residents->model()->rowCount(), 2);
        emit residents->clicked(residents->model()->index(1, 0));
        TAnketa stored;
        // Read from the card file, not from the screen, to show that the new key was stored and
        // not just kept in memory.
        ReadCard(session().cards.main(), 1, stored);
        QVERIFY(stored.Klu4 != 0);
        QVERIFY(!stored.S4et.trimmed().isEmpty());
        QCOMPARE(screen.card().Klu4, stored.Klu4);
        // The screen and the file must agree on the new number, or the account shown would not be
        // the one on the card.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("S4etUslugi"))->text(), stored.S4et);
        QVERIFY(!column(table(screen), 0).contains(QStringLiteral("Чужое")));
        QCOMPARE(column(table(screen), 0).first(), QStringLiteral("Проживание"));
        screen.save(); // «Запомнить»: the button waits for a change, the save does not
        QCOMPARE(LoadAccountLines(session().accounts.lines(), stored.Klu4).size(), size_t(4));
        const auto underZero = LoadAccountLines(session().accounts.lines(), 0);
        // Still only the stray line: neither opening nor saving the resident's account added
        // anything under key 0.
        QCOMPARE(underZero.size(), size_t(1));
        QCOMPARE(underZero.front().line.Naim, QStringLiteral("Чужое"));
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
    }

    void billsOfTheAccount()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        click(screen, "ZapTabUsl");
        // One button for each document; the button names do not match the report names checked
        // below.
        for (const char *button : {"ChekW", "BitBtn2", "Akt"})
            click(screen, button);
        // A failure to print would come up as a prompt, so the list is checked before the files
        // are read.
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
        for (const char *code : {"SChek", "SFakt", "AktRU"})
            QVERIFY(!Bytes::readFile(m_hotel->root + QStringLiteral("/report/%1Dat.txt").arg(QLatin1String(code))).isEmpty());
        // The report is stored in code page 1251, so the expected text is encoded the same way
        // before searching the bytes. It is the 1200,00 total in words.
        QVERIFY(Bytes::readFile(m_hotel->root + QStringLiteral("/report/SChekDat.txt")).contains(Cp1251::encode(QStringLiteral("Одна тысяча двести рублей 00 копеек"))));
    }

    void mergingMealsAsksForTheName()
    {
        UslugiScreen screen(session(), m_prompter, Guest);
        auto *merge = screen.findChild<QListWidget *>(QStringLiteral("Obeden"));
        // The list follows the order of the lines: 0 is the accommodation, and 1 to 3 are
        // breakfast, lunch and dinner.
        merge->item(1)->setCheckState(Qt::Checked);
        merge->item(2)->setCheckState(Qt::Checked);
        merge->item(3)->setCheckState(Qt::Checked);
        // Typed answers wait in texts, apart from the button answers used in the other tests.
        m_prompter.texts.push_back(QStringLiteral("Пансион"));
        click(screen, "WodnuUsl");
        // The last part is the name offered, «Питание»; the queued «Пансион» is used instead.
        QCOMPARE(m_prompter.last(), QStringLiteral("Объединённая услуга|Введите название|Питание"));
        // The three meals become a single line in their old place.
        QCOMPARE(column(table(screen), 0), strings({"Проживание", "Пансион", "Всего"}));
        click(screen, "WseWKL");
        // The merged line is gone as well, leaving the accommodation alone above the total.
        QCOMPARE(column(table(screen), 0), strings({"Проживание", "Всего"}));
    }
};

// As the class has Q_OBJECT and is defined in a .cpp, its moc output is included here, after the
// definition.
KV_TEST_CLASS(TestUslugiScreen)
#include "tst_uslugiscreen.moc"
