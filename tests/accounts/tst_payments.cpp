/*
 * Tests the payment rules by themselves and then the screen that applies them, worked through its
 * widgets as a clerk would. A test first puts entries on the tape, because the screen shows them
 * as soon as it is built, then fills fields and presses buttons, and at the end reads back the
 * tape, the card and the questions asked. A new hotel and prompter are set up before each test, so
 * nothing carries over. Widgets are looked up by object name, so renaming one in the screen breaks
 * the tests that use it.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "accounts/Payments.h"
#include "accounts/screens/UslugiScreen.h"
#include "core/IoFaults.h"
#include "core/Session.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Amounts are whole units. The account matches the card made in init, and the time 15:30 and
// document 7 are what the tests expect to see on screen.
TKassaRec entry(const char *kind, int amount)
{
    TKassaRec e;
    e.S4et = QStringLiteral("900000001");
    e.TipOp = QString::fromUtf8(kind);
    e.SumOp = Money::fromUnits(amount);
    e.DataWr = DayCount::fromDateTime(QDateTime(QDate(2026, 12, 18), QTime(15, 30)));
    e.DataDok = DayCount::fromDate(QDate(2026, 12, 18));
    e.NomDok = QStringLiteral("7");
    e.Admin = QStringLiteral("01");
    return e;
}

} // namespace

// The signs are the same throughout: Д is a charge, К a payment or, when negative, a refund, and Б
// the balance, which is below zero when the guest owes.
class TestPayments : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    // A test queues its replies in answers before the click that raises the question, and
    // afterwards reads what was asked and which default was offered.
    TestPrompter m_prompter;
    Session &session() { return *m_hotel->session; }

    // Must run before the screen is built if the entries are to show at once. The encoded bytes
    // are a temporary that lasts only until the end of the append statement.
    void withTape(std::initializer_list<TKassaRec> entries)
    {
        for (const TKassaRec &e : entries)
            session().accounts.tape().append(RecordCodec::encoded(e).constData());
    }
    // Gives null when the screen has no child of exactly this name and type, so both must match
    // the screen's widget.
    template <class W>
    static W *get(UslugiScreen &s, const char *name) { return s.findChild<W *>(QLatin1String(name)); }
    // Reads the model behind the table, so the window need not be shown. Column 0 is the date and
    // time, column 1 the kind.
    static QString cell(UslugiScreen &s, int row, int column)
    {
        return get<QTableView>(s, "TPlategei")->model()->index(row, column).data().toString();
    }
    // Tries a label first and then a line edit, so the name has to belong to one of the two.
    // Trimming makes the checks independent of any padding.
    static QString text(UslugiScreen &s, const char *name)
    {
        if (auto *l = get<QLabel>(s, name))
            return l->text().trimmed();
        return get<QLineEdit>(s, name)->text().trimmed();
    }

private slots:
    // QTest calls this before every test function and every data row.
    void init()
    {
        // Assigning the new hotel destroys the old one together with its session, so no screen may
        // outlive its test; they are all local variables.
        m_hotel = std::make_unique<TestHotel>(QDateTime(QDate(2026, 12, 18), QTime(15, 0)));
        m_prompter = TestPrompter();
        // Not marked paid: a save that closes the account marks it.
        const TAnketa c = TestCards::card({.kv = "1к2", .d1 = "18.12.2026", .t1 = "12:00", .d2 = "21.12.2026", .t2 = "12:00",
                                           .oplat = "", .kart = 1, .key = 900000001});
        // The code 01 is what a saved payment must carry in Admin.
        session().user = {QStringLiteral("01"), QStringLiteral("Главный"), QStringLiteral("Z")};
        AppendCard(session().cards.main(), c);
    }

    // The refund case closes the account by an extra charge: of 5000 paid, 1500 goes back and 3000
    // was charged, so 5000 - 1500 - 3000 = 500 is charged as well.
    void rules()
    {
        QCOMPARE(Payments::settle(Money::fromUnits(-1000)).payment, Money::fromUnits(1000));
        QCOMPARE(Payments::settle(Money::fromUnits(500)).refund, Money::fromUnits(500));
        const auto r = Payments::refundRecalculation(Money::fromUnits(3000), Money::fromUnits(5000), Money::fromUnits(1500));
        QCOMPARE(r.payment, Money::fromUnits(-1500));
        QCOMPARE(r.charge, Money::fromUnits(500));
        QCOMPARE(Payments::paymentOfPercent(Money::parse(QStringLiteral("1234,56")), Money::fromUnits(50)).toFixed2(), QStringLiteral("617,28"));
        QCOMPARE(Payments::forCashProgram(QStringLiteral(" 1234,50"), QStringLiteral(".")), QStringLiteral("1234.50"));
        // The outgoing balance is the incoming one less the charge plus the payment: -1000 - 200 +
        // 1200 = 0.
        QCOMPARE(Payments::outgoingBalance(Money::fromUnits(-1000), Money::fromUnits(200), Money::fromUnits(1200)), Money());
    }

    // With nothing typed yet, the outgoing balance equals the incoming one, -1000, which is a debt
    // and is marked by colour and tooltip.
    void debtShowsRed()
    {
        withTape({entry("Д", 3000), entry("К", 2000), entry("Б", -1000)});
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        QCOMPARE(text(screen, "IDeb"), QStringLiteral("3000,00"));
        QCOMPARE(text(screen, "IKred"), QStringLiteral("2000,00"));
        QCOMPARE(text(screen, "WhSaldo"), QStringLiteral("-1000,00"));
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("-1000,00"));
        QCOMPARE(get<QLabel>(screen, "IshSaldo")->toolTip(), QStringLiteral("Долг клиента"));
        QVERIFY(get<QLabel>(screen, "IshSaldo")->styleSheet().contains(QStringLiteral("#c00000")));
        // Three entries are on the tape but only two are listed, since the balance entry is not a
        // row.
        QCOMPARE(get<QTableView>(screen, "TPlategei")->model()->rowCount(), 2);
        QCOMPARE(cell(screen, 0, 0), QStringLiteral("18.12 15:30"));
        // Settling fills in the payment that brings the outgoing balance to zero, and also puts it
        // on the clipboard with a decimal point instead of the comma.
        get<QPushButton>(screen, "BitBtn4")->click();
        QCOMPARE(text(screen, "Plateg"), QStringLiteral("1000,00"));
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("0,00"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1000.00"));
    }

    // The incoming 2000 is used up by a refund of 1500 and a charge of 500. Saving writes the
    // charge before the refund and then the new balance.
    void refundClosesTheAccountAndMarksItPaid()
    {
        withTape({entry("Д", 3000), entry("К", 5000), entry("Б", 2000)});
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        get<QLineEdit>(screen, "Wozwrat")->setText(QStringLiteral("1500"));
        get<QPushButton>(screen, "Wozwr")->click();
        QCOMPARE(text(screen, "Plateg"), QStringLiteral("-1500,00"));
        QCOMPARE(text(screen, "KOplate"), QStringLiteral("500,00"));
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("0,00"));
        get<QPushButton>(screen, "ZapBalans")->click();
        // The old balance of 2000 no longer appears: the entries read back end in a single Б of 0.
        const auto tape = ReadTape(session().accounts.tape(), QStringLiteral("900000001"));
        QStringList kinds;
        for (const TapeEntry &t : tape)
            kinds << t.entry.TipOp + t.entry.SumOp.toText();
        QCOMPARE(kinds, strings({"Д3000", "К5000", "Д500", "К-1500", "Б0"}));
        // The charge has the account number as its document, unlike the payment after it.
        QCOMPARE(tape[2].entry.NomDok, QStringLiteral("900000001"));
        QCOMPARE(tape[3].entry.NomDok, QStringLiteral("1")); // the card number as the document
        QCOMPARE(tape[3].entry.Admin, QStringLiteral("01"));
        TAnketa stored;
        ReadCard(session().cards.main(), 0, stored);
        QCOMPARE(stored.OplatOtm, QStringLiteral("Оплачено"));
        // After the save the screen takes the balance just written as its incoming one.
        QCOMPARE(text(screen, "WhSaldo"), QStringLiteral("0,00"));
    }

    // "Опл,Воз <-Ис." settles the balance as it stands with the typed charge, and the save
    // writes that balance: the account closes at zero and is marked paid.
    void settlingAfterATypedCharge()
    {
        withTape({entry("Д", 3000), entry("К", 3000), entry("Б", 0)});
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        get<QLineEdit>(screen, "KOplate")->setText(QStringLiteral("500"));
        // setText does not emit editingFinished, so the signal is sent by hand to make the screen
        // recalculate: 0 - 500 = -500.
        emit get<QLineEdit>(screen, "KOplate")->editingFinished();
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("-500,00"));
        get<QPushButton>(screen, "BitBtn4")->click();
        QCOMPARE(text(screen, "Plateg"), QStringLiteral("500,00"));
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("0,00"));
        get<QPushButton>(screen, "ZapBalans")->click();
        // An account that closes at zero is saved without any question; if one comes up, its text
        // is printed with the failure.
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
        QStringList kinds;
        for (const TapeEntry &t : ReadTape(session().accounts.tape(), QStringLiteral("900000001")))
            kinds << t.entry.TipOp + t.entry.SumOp.toText();
        QCOMPARE(kinds, strings({"Д3000", "К3000", "Д500", "К500", "Б0"}));
        TAnketa stored;
        ReadCard(session().cards.main(), 0, stored);
        QCOMPARE(stored.OplatOtm, QStringLiteral("Оплачено"));
    }

    // A refund of more than the guest paid is asked about; No writes nothing.
    void aRefundAboveWhatWasPaidAsks()
    {
        withTape({entry("Д", 1000), entry("К", 1000), entry("Б", 0)});
        // The whole file is kept for comparison, so that even a changed byte in an existing entry
        // would be noticed.
        const QByteArray before = Bytes::readFile(session().accounts.tape().path());
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        auto *payment = get<QLineEdit>(screen, "Plateg");
        payment->setText(QStringLiteral("-1500"));
        emit payment->editingFinished();
        // The reply has to be queued before the click, because the question is asked while the
        // click is being handled.
        m_prompter.answers.push_back(Prompter::Answer::No);
        get<QPushButton>(screen, "ZapBalans")->click();
        QCOMPARE(m_prompter.last(), QStringLiteral("Возврат больше оплаченного|Вернуть 1500,00 при оплаченных 1000,00?"));
        // No is also the default offered, so confirming without reading does not pay the money
        // out.
        QCOMPARE(m_prompter.defaults.back(), Prompter::Default::No);
        QCOMPARE(Bytes::readFile(session().accounts.tape().path()), before);
        TAnketa stored;
        ReadCard(session().cards.main(), 0, stored);
        QVERIFY(stored.OplatOtm != QStringLiteral("Оплачено"));
    }

    // Amounts typed with three decimals are kopecks on the tape as on the screen.
    void typedAmountsAreKopecks()
    {
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        auto *charge = get<QLineEdit>(screen, "KOplate");
        auto *payment = get<QLineEdit>(screen, "Plateg");
        // The third decimal rounds up, 100,555 to 100,56, for the charge and the payment alike, so
        // the balance written is exactly zero.
        charge->setText(QStringLiteral("100,555"));
        emit charge->editingFinished();
        payment->setText(QStringLiteral("100,555"));
        emit payment->editingFinished();
        get<QPushButton>(screen, "ZapBalans")->click();
        const auto tape = ReadTape(session().accounts.tape(), QStringLiteral("900000001"));
        // A charge, a payment and a balance, in that order.
        QCOMPARE(tape.size(), size_t(3));
        QCOMPARE(tape[0].entry.SumOp.toText(), QStringLiteral("100,56"));
        QCOMPARE(tape[1].entry.SumOp.toText(), QStringLiteral("100,56"));
        QCOMPARE(tape[2].entry.SumOp, Money());
    }

    // Typed with the keys into «Оплачено» and left by pressing «Запомнить оплату», as a clerk
    // does: an amount is written as meant; what is none is refused once, quoting the field as
    // typed, and nothing is written.
    void typedPaymentsAsTheClerkTypesThem_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");   // the field after typing
        QTest::addColumn<QString>("stored");  // the payment on the tape; empty: refused
        // A refused row carries the whole expected message in its last column instead of an
        // amount, with the field's text put in for %1.
        const QString refused = QStringLiteral("Операция не выполнена|Оплачено: «%1» — это не денежная сумма");
        QTest::newRow("thousands") << QStringLiteral("1 000") << QStringLiteral("1 000") << QStringLiteral("1000");
        // ю shares its key with the point on a Russian keyboard, so both are turned into the
        // decimal comma.
        QTest::newRow("ю for the comma") << QStringLiteral("250ю5") << QStringLiteral("250,5") << QStringLiteral("250,5");
        QTest::newRow("point") << QStringLiteral("250.75") << QStringLiteral("250,75") << QStringLiteral("250,75");
        QTest::newRow("Cyrillic о") << QStringLiteral("1о51") << QStringLiteral("1о51") << refused.arg(QStringLiteral("1о51"));
        // Only the first point becomes a comma; the two after it stay, and the message must quote
        // "12,.." as the field shows it.
        QTest::newRow("three points") << QStringLiteral("12...") << QStringLiteral("12,..") << refused.arg(QStringLiteral("12,.."));
    }
    // Types into a visible, active window because the focus matters here: no editingFinished is
    // sent by hand, so the press on the button has to end the editing itself.
    void typedPaymentsAsTheClerkTypesThem()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const QByteArray before = Bytes::readFile(session().accounts.tape().path());
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.activateWindow();
        auto *payment = get<QLineEdit>(screen, "Plateg");
        payment->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        payment->selectAll();
        for (const QChar ch : keys) // Cyrillic letters have no key of their own in QTest
            QTest::sendKeyEvent(QTest::Click, payment, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(payment->text(), shown);
        auto *save = get<QPushButton>(screen, "ZapBalans");
        // A disabled button ignores mouse clicks, so it is enabled here before the press.
        save->setEnabled(true);
        QTest::mouseClick(save, Qt::LeftButton);
        // Amounts never begin with this word, so it tells the refused rows from the accepted ones.
        // A refusal must show exactly one message and leave both the tape and the field as they
        // were.
        if (stored.startsWith(QStringLiteral("Операция"))) {
            QCOMPARE(m_prompter.asked, QStringList{stored});
            QCOMPARE(Bytes::readFile(session().accounts.tape().path()), before);
            QCOMPARE(payment->text(), shown);
            return;
        }
        QVERIFY2(m_prompter.asked.isEmpty(), qPrintable(m_prompter.asked.join(QLatin1Char('\n'))));
        const auto tape = ReadTape(session().accounts.tape(), QStringLiteral("900000001"));
        // No charge was typed, so there are only the payment and the balance.
        QCOMPARE(tape.size(), size_t(2));
        QCOMPARE(tape[0].entry.TipOp + tape[0].entry.SumOp.toText(), QStringLiteral("К") + stored);
    }

    // Annulling the charge of 3000 takes it out of the debit and raises the balance from -3000 to
    // 0. The entry stays in the list with its kind changed to А.
    void annulmentCreditsTheBalance()
    {
        withTape({entry("Д", 3000), entry("Б", -3000)});
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Emptied first, so that the number found there after the click can only have come from
        // the chosen entry.
        get<QLineEdit>(screen, "NDok")->clear();
        QTableView *tape = get<QTableView>(screen, "TPlategei");
        // The row has a place on screen only once the window is shown; an empty rectangle would
        // send the click nowhere useful.
        const QRect first = tape->visualRect(tape->model()->index(0, 0));
        QVERIFY(!first.isEmpty());
        QTest::mouseClick(tape->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(text(screen, "DWAnC4eta"), QStringLiteral("18.12 15:30"));
        // The entry's document comes into the payment fields.
        QCOMPARE(text(screen, "NDok"), QStringLiteral("7"));
        QCOMPARE(get<QDateEdit>(screen, "DDok")->date(), QDate(2026, 12, 18));
        // Here Yes goes ahead with the annulment.
        m_prompter.answers.push_back(Prompter::Answer::Yes);
        get<QPushButton>(screen, "Anulir")->click();
        QCOMPARE(m_prompter.last(), QStringLiteral("Откат будет невозможен!|Продолжить ?"));
        QCOMPARE(text(screen, "IDeb"), QStringLiteral("0,00"));
        QCOMPARE(text(screen, "WhSaldo"), QStringLiteral("0,00"));
        QCOMPARE(cell(screen, 0, 1), QStringLiteral("А"));
    }

    // A tape that cannot be read when another resident's account is chosen is named in a
    // message; the entries of the account shown before do not stay on screen as his.
    void unreadableTapeShowsNoEntriesOfTheAccountBefore()
    {
        withTape({entry("Д", 3000), entry("Б", -3000)});
        // The second resident has the same room and his own account, and so becomes row 1 of the
        // residents list.
        AppendCard(session().cards.main(), TestCards::card({.kv = "1к2", .mesto = "2", .d1 = "18.12.2026", .d2 = "21.12.2026",
                                                            .fam = "Петрова", .oplat = "", .kart = 2, .key = 900000002}));
        session().OperDay = QDate(2026, 12, 19);
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        get<QPushButton>(screen, "ZapTabUsl")->click();
        QCOMPARE(get<QTableView>(screen, "TPlategei")->model()->rowCount(), 1);
        // Closing the file makes the next read fail, while the entry already on screen is still
        // there to be cleared.
        session().accounts.tape().close();
        auto *residents = get<QListView>(screen, "RGSpisokGilcov");
        QCOMPARE(residents->model()->rowCount(), 2);
        emit residents->clicked(residents->model()->index(1, 0));
        // The screen does move on to the chosen resident although his tape could not be read,
        // which is why the old entries and sums must go.
        QCOMPARE(screen.card().Fam, QStringLiteral("Петрова"));
        QVERIFY2(m_prompter.last().startsWith(QStringLiteral("Операция не выполнена|")), qPrintable(m_prompter.last()));
        QVERIFY2(m_prompter.last().contains(QStringLiteral("Kassa.dat")), qPrintable(m_prompter.last()));
        QCOMPARE(get<QTableView>(screen, "TPlategei")->model()->rowCount(), 0);
        QCOMPARE(text(screen, "IDeb"), QStringLiteral("0,00"));
    }

    // A full disk when the card is to be marked paid: the clerk is told, nothing of the payment
    // stays on the tape, and pressing again writes it once.
    void aPaymentWhoseMarkFailsIsWrittenOnceOnTheRetry()
    {
        withTape({entry("Д", 3000), entry("Б", -3000)});
        const QByteArray tapeBefore = Bytes::readFile(session().accounts.tape().path());
        const QByteArray cardsBefore = Bytes::readFile(session().cards.main().path());
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        auto *payment = get<QLineEdit>(screen, "Plateg");
        payment->setText(QStringLiteral("3000"));
        emit payment->editingFinished();
        QCOMPARE(text(screen, "IshSaldo"), QStringLiteral("0,00"));
        // Cleared so that the count below covers only what the failed save asks.
        m_prompter.asked.clear();
        IoFaults::failAfter(2); // the payment and the balance written, the card's mark fails
        get<QPushButton>(screen, "ZapBalans")->click();
        // Lifted before the first check, because a failed check leaves the function at once and
        // the fault would stay set.
        IoFaults::clear();
        QCOMPARE(m_prompter.asked.size(), 1);
        QVERIFY2(m_prompter.last().startsWith(QStringLiteral("Операция не выполнена|")), qPrintable(m_prompter.last()));
        // Both files must be back to their bytes from before the save, although the payment and
        // the balance had already been written when the mark failed.
        QCOMPARE(Bytes::readFile(session().accounts.tape().path()), tapeBefore);
        QCOMPARE(Bytes::readFile(session().cards.main().path()), cardsBefore);
        // The typed amount stays in the field, so the second press needs no new input.
        QCOMPARE(text(screen, "Plateg"), QStringLiteral("3000"));
        get<QPushButton>(screen, "ZapBalans")->click();
        QStringList kinds;
        for (const TapeEntry &t : ReadTape(session().accounts.tape(), QStringLiteral("900000001")))
            kinds << t.entry.TipOp + t.entry.SumOp.toText();
        // Had anything of the first attempt stayed on the tape, К3000 would appear twice.
        QCOMPARE(kinds, strings({"Д3000", "К3000", "Б0"}));
        TAnketa stored;
        ReadCard(session().cards.main(), 0, stored);
        QCOMPARE(stored.OplatOtm, QStringLiteral("Оплачено"));
    }

    // Yes means going back to fill in the number, so here it is the answer that writes nothing.
    void paymentWithoutDocumentAsks()
    {
        UslugiScreen screen(session(), m_prompter, {CardFileCode::Gla, 0});
        get<QLineEdit>(screen, "NDok")->clear();
        get<QLineEdit>(screen, "Plateg")->setText(QStringLiteral("100"));
        emit get<QLineEdit>(screen, "Plateg")->editingFinished();
        m_prompter.answers.push_back(Prompter::Answer::Yes);
        get<QPushButton>(screen, "ZapBalans")->click();
        QCOMPARE(m_prompter.last(), QStringLiteral("Отсутствует номер документа|Вернуться и вставить ?"));
        QCOMPARE(ReadTape(session().accounts.tape(), QStringLiteral("900000001")).size(), size_t(0));
    }
};

// The moc output included below belongs to the Q_OBJECT class above and has to come after its
// definition.
KV_TEST_CLASS(TestPayments)
#include "tst_payments.moc"
