/*
 * Checks the account operations (saving a payment, saving lines, annulling, opening, writing the
 * mark) against real files in a temporary folder that a Desk prepares. Operations that write
 * several records go through failAtEveryWrite, which fails their writes one after another and
 * compares whole files, so a half-made change shows as a difference in bytes. Questions take two
 * calls: the first, without answers, must ask, and the second brings the answer under the
 * question's key and goes through or declines. Amounts that cannot be taken end in
 * ConversionError, with the files or lines as they were.
 */
#include "core/TestSupport.h"

#include "accounts/AccountDesk.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One constant clock for the whole suite: the file bytes of separate runs are compared with each
// other, so the time written must not differ between them.
const QDateTime Now(QDate(2026, 12, 18), QTime(15, 0));
const LoggedUser Clerk{QStringLiteral("01"), QStringLiteral("Кассир"), QStringLiteral("W")};

// The three files of an account's actions in a bare folder: two guests' cards (the first
// with the account 900000001), a stored line of another card, and a tape with another
// account's entries before this one's.
struct Desk
{
    // Afterwards the main card file holds key 900000001 at position 0 and key 900000002 at
    // position 1. Tests count on these positions: a card they append gets position 2, and position
    // 5 is no card.
    Desk() : folder(dir.path()), cards(folder), accounts(folder)
    {
        makeDataFolders(dir.path());
        cards.openAll();
        accounts.openAll();
        AppendCard(cards.main(), TestCards::card({.kv = "1к2", .d1 = "18.12.2026", .d2 = "21.12.2026", .oplat = "",
                                                  .kart = 1, .key = 900000001}));
        AppendCard(cards.main(), TestCards::card({.kv = "1к3", .oplat = "", .kart = 2, .key = 900000002}));
        TUslugaRec other;
        other.Klu4 = 900000002;
        other.Naim = QStringLiteral("Завтрак");
        AppendAccountLine(accounts.lines(), other);
        // Charge, payment and balance, the same kinds SaveOperations writes. They stand under the
        // other account at the start of the tape, so a reader that ignored the account number
        // would count them in.
        for (const char *kind : {"Д", "К", "Б"}) {
            TKassaRec e;
            e.S4et = QStringLiteral("900000002");
            e.TipOp = QString::fromUtf8(kind);
            e.SumOp = Money::fromUnits(100);
            accounts.tape().append(RecordCodec::encoded(e).constData());
        }
        card = LoadCard(cards.main(), 0);
    }
    // One byte string over the tape, the account lines and the main card file, so a single
    // comparison finds a change in any of the three.
    QByteArray files()
    {
        return Bytes::readFile(accounts.tape().path()) + "|" + Bytes::readFile(accounts.lines().path()) + "|"
            + Bytes::readFile(cards.main().path());
    }

    // Members are built in this order: folder takes the path of dir, cards and accounts take
    // folder. Destruction runs backwards, so the temporary directory is removed last, when the
    // file objects over it are gone.
    QTemporaryDir dir;
    InstallFolder folder;
    CardFiles cards;
    AccountFiles accounts;
    TAnketa card;
};

// Quantity 1 at a price equal to the sum and no taxes, so sum and total agree. The quantity is not
// derived from the dates, which span three nights.
AccountRules::Line line(const char *name, int sum)
{
    return {QString::fromUtf8(name), QDate(2026, 12, 18), QDate(2026, 12, 21), Money::fromUnits(1), Money::fromUnits(sum),
            Money::fromUnits(sum), Money(), Money(), Money::fromUnits(sum)};
}

// A payment that closes the account: the card is marked paid with it.
AccountDesk::Amounts closingPayment()
{
    // Charge, payment, balance. The balance is payment less charge and is supplied, not computed
    // here: 300 − 300 = 0. A test that takes the payment out has to set −300 itself.
    return {Money::fromUnits(300), Money::fromUnits(300), Money(), QDate(2026, 12, 18), QStringLiteral("1"),
            QStringLiteral("Н"), Money()};
}

// Runs the operation with the n-th write failing, for n = 0, 1, ... until it goes through:
// after each failure every file is as before, and the retry leaves the files a clean first run
// leaves. Returns the number of writes that failed.
template <class Op>
int failAtEveryWrite(const std::function<void(Desk &)> &prepare, Op op)
{
    // What an undisturbed run leaves. Its bytes can be compared with those of other Desks because
    // the operation gets the same time, clerk and card in each.
    QByteArray clean;
    {
        Desk d;
        prepare(d);
        op(d);
        clean = d.files();
    }
    // There is no upper limit: the loop ends once op needs no more writes than are let through. A
    // payment of four writes fails with 0, 1, 2 and 3 let through, succeeds with 4, and 4 is
    // returned.
    for (int failing = 0;; ++failing) {
        Desk d;
        prepare(d);
        const QByteArray before = d.files();
        // Armed only after the preparation and the snapshot, so op's writes alone are counted.
        IoFaults::failAfter(failing);
        bool failed = false;
        try {
            op(d);
        } catch (const KvError &) {
            failed = true;
        }
        // Disarmed before the retry, which must run with working files.
        IoFaults::clear();
        if (!failed) {
            // The lambda takes the bare return that QCOMPARE makes on a mismatch; written
            // directly, it would not compile in a function returning int.
            [&] { QCOMPARE(d.files(), clean); }();
            return failing;
        }
        [&] { QCOMPARE(d.files(), before); }();
        // The same Desk again, without new preparation: leftovers of the failed run, such as an
        // entry not taken back, would make the result differ from the clean one.
        op(d);
        [&] { QCOMPARE(d.files(), clean); }();
        // A mismatch leaves only the small lambdas above, so the loop has to be stopped here.
        if (QTest::currentTestFailed())
            return failing;
    }
}

} // namespace

// The tests share no Desk, so they can run alone or in any order. A slot ending in _data fills a
// table, and Qt Test runs its namesake once per row.
class TestAccountDesk : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, even one that returned early, so
    // an armed fault cannot reach the next.
    void cleanup() { IoFaults::clear(); }

    // The payment's three entries and the card's mark are one change: a mark that cannot be
    // written takes the entries back, and the second press writes the payment once.
    void paymentAndItsMarkAreOneChange()
    {
        const int writes = failAtEveryWrite([](Desk &) {}, [](Desk &d) {
            // The answers are empty because this payment raises no question: it has a document
            // number and is no refund.
            const auto mark = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, closingPayment(),
                                                          QString(), Clerk, Now, {});
            QVERIFY(mark);
            QCOMPARE(*mark, AccountDesk::PaidMark);
        });
        QCOMPARE(writes, 4); // the charge, the payment, the balance, the mark
        // The helper compares runs with each other and would accept the same wrong entry in all of
        // them, so the contents are read here from one more run.
        Desk d;
        AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, closingPayment(), QString(), Clerk, Now, {});
        QStringList kinds;
        for (const TapeEntry &t : ReadTape(d.accounts.tape(), QStringLiteral("900000001")))
            kinds << t.entry.TipOp + t.entry.SumOp.toText();
        QCOMPARE(kinds, strings({"Д300", "К300", "Б0"}));
        QCOMPARE(LoadCard(d.cards.main(), 0).OplatOtm, AccountDesk::PaidMark);
        QCOMPARE(LoadCard(d.cards.main(), 1).OplatOtm, QString());
    }

    // The lines overwritten, freed and appended and the card's mark: one change.
    void savedLinesAndTheMarkAreOneChange_data()
    {
        // `stored` lines are in the file beforehand, `saved` ones are then written in their place.
        // 1 and 3 mean one overwritten and two appended; 3 and 1 mean one overwritten and two
        // freed.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("saved");
        QTest::newRow("appended") << 0 << 2;
        QTest::newRow("overwritten and appended") << 1 << 3;
        QTest::newRow("overwritten and freed") << 3 << 1;
    }
    void savedLinesAndTheMarkAreOneChange()
    {
        QFETCH(int, stored);
        QFETCH(int, saved);
        const auto prepare = [stored](Desk &d) {
            for (int i = 0; i < stored; ++i) {
                TUslugaRec l;
                // The card's own key makes these the lines SaveLines replaces; the line from Desk
                // has another key and must survive.
                l.Klu4 = d.card.Klu4;
                l.Naim = QStringLiteral("Старая%1").arg(i);
                AppendAccountLine(d.accounts.lines(), l);
            }
        };
        std::vector<AccountRules::Line> lines;
        for (int i = 0; i < saved; ++i)
            lines.push_back(line(i ? "Завтрак" : "Проживание", 100 * (i + 1)));
        const int writes = failAtEveryWrite(prepare, [&](Desk &d) {
            QVERIFY(AccountDesk::SaveLines(d.accounts.lines(), d.cards.main(), d.card, lines, QStringLiteral("Контроль"), Now));
        });
        // One write for each line overwritten, appended or freed, and one for the mark: 0 and 2
        // give 3, 1 and 3 give 4, 3 and 1 give 4.
        QCOMPARE(writes, qMax(stored, saved) + 1);
        Desk d;
        prepare(d);
        AccountDesk::SaveLines(d.accounts.lines(), d.cards.main(), d.card, lines, QStringLiteral("Контроль"), Now);
        const auto back = AccountDesk::StoredLines(d.accounts.lines(), d.card.Klu4);
        QCOMPARE(int(back.size()), saved);
        QCOMPARE(back.front().name, QStringLiteral("Проживание"));
        QCOMPARE(LoadCard(d.cards.main(), 0).OplatOtm, QStringLiteral("Контроль"));
        QCOMPARE(AccountDesk::StoredLines(d.accounts.lines(), 900000002).size(), size_t(1));
    }

    // Each question of the payment save, with each answer: what is written, byte for byte.
    void paymentQuestions_data()
    {
        QTest::addColumn<QString>("docNo");
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        const QString noDoc = AccountDesk::NoDocumentQuestion, above = AccountDesk::RefundAbovePaidQuestion;
        // The two questions point opposite ways. Here Yes means going back to enter the number, so
        // nothing is written, while Cancel counts as No and lets the payment through. For the
        // refund Yes writes, and Cancel holds it back just as No does.
        QTest::newRow("no document, Yes goes back") << QString() << 100 << noDoc << int(Answer::Yes) << false;
        QTest::newRow("no document, No writes") << QString() << 100 << noDoc << int(Answer::No) << true;
        QTest::newRow("no document, Cancel writes") << QString() << 100 << noDoc << int(Answer::Cancel) << true;
        QTest::newRow("refund above paid, Yes") << QStringLiteral("5") << -100 << above << int(Answer::Yes) << true;
        QTest::newRow("refund above paid, No") << QStringLiteral("5") << -100 << above << int(Answer::No) << false;
        QTest::newRow("refund above paid, Cancel") << QStringLiteral("5") << -100 << above << int(Answer::Cancel) << false;
    }
    void paymentQuestions()
    {
        QFETCH(QString, docNo);
        QFETCH(int, payment);
        QFETCH(QString, asked);
        QFETCH(int, answer);
        QFETCH(bool, written);
        Desk d;
        // With no charge the balance equals the payment: 100, or −100 for the refund.
        const AccountDesk::Amounts a{Money(), Money::fromUnits(payment), Money::fromUnits(payment), QDate(2026, 12, 18),
                                     docNo, QStringLiteral("Н"), Money()};
        const QByteArray before = d.files();
        const auto first = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, a, QString(), Clerk, Now, {});
        QVERIFY(first.asks());
        QCOMPARE(first.question().key, asked);
        // Nothing has been paid on this account, hence 0,00, and the refund of −100 is quoted
        // without its sign.
        if (asked == AccountDesk::RefundAbovePaidQuestion) {
            QCOMPARE(first.question().title, QStringLiteral("Возврат больше оплаченного"));
            QCOMPARE(first.question().text, QStringLiteral("Вернуть 100,00 при оплаченных 0,00?"));
            QCOMPARE(first.question().byDefault, DefaultAnswer::No);
        } else {
            QCOMPARE(first.question().title, QStringLiteral("Отсутствует номер документа"));
            QCOMPARE(first.question().text, QStringLiteral("Вернуться и вставить ?"));
            // Both defaults are the answer that writes nothing: Yes goes back here, No stops the
            // refund above.
            QCOMPARE(first.question().byDefault, DefaultAnswer::Yes);
        }
        QCOMPARE(d.files(), before);
        const auto second = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, a, QString(), Clerk, Now,
                                                        Answers{{asked, Answer(answer)}});
        QVERIFY(!second.asks());
        QCOMPARE(bool(second), written);
        if (!written) {
            // The clerk declined it himself, so the refusal carries no message to show.
            QVERIFY(second.refusal().silent());
            QCOMPARE(d.files(), before);
        } else {
            // Two, not three: a zero charge gets no entry, which leaves the payment and the
            // balance.
            QCOMPARE(ReadTape(d.accounts.tape(), QStringLiteral("900000001")).size(), size_t(2));
        }
    }

    void annulmentAsksAndIsOneChange_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(Answer::Yes);
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Cancel") << int(Answer::Cancel);
    }
    void annulmentAsksAndIsOneChange()
    {
        QFETCH(int, answer);
        // An unpaid charge: payment 0, balance −300. It has a document number, so it is saved
        // without a question.
        const auto prepare = [](Desk &d) {
            AccountDesk::Amounts charge = closingPayment();
            charge.payment = Money();
            charge.balance = Money::fromUnits(-300);
            QVERIFY(AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, charge, QString(), Clerk, Now, {}));
        };
        // The charge is entered at Now, so the same Now gives its time as text; Annul gets this
        // text together with the amount.
        const QString at = DayMonthTime(DayCount::fromDateTime(Now));
        {
            Desk d;
            prepare(d);
            const QByteArray before = d.files();
            const auto asked = AccountDesk::Annul(d.accounts.tape(), d.card, Money::fromUnits(300), at, Clerk, Now, {});
            QVERIFY(asked.asks());
            QCOMPARE(asked.question().title, QStringLiteral("Откат будет невозможен!"));
            QCOMPARE(asked.question().text, QStringLiteral("Продолжить ?"));
            QCOMPARE(asked.question().byDefault, DefaultAnswer::No);
            const auto done = AccountDesk::Annul(d.accounts.tape(), d.card, Money::fromUnits(300), at, Clerk, Now,
                                                 Answers{{AccountDesk::AnnulQuestion, Answer(answer)}});
            QCOMPARE(bool(done), Answer(answer) == Answer::Yes);
            if (!done)
                QCOMPARE(d.files(), before);
            else
                QCOMPARE(*done, 1);
        }
        // The other answers write nothing, so there would be no write to fail.
        if (Answer(answer) != Answer::Yes)
            return;
        const int writes = failAtEveryWrite(prepare, [&](Desk &d) {
            QCOMPARE(*AccountDesk::Annul(d.accounts.tape(), d.card, Money::fromUnits(300), at, Clerk, Now,
                                         Answers{{AccountDesk::AnnulQuestion, Answer::Yes}}),
                     1);
        });
        QCOMPARE(writes, 2); // the charge annulled, the balance credited
    }

    // The account opens on a card that is still there, with its stored lines; a card that is
    // gone is refused as the card desk refuses it. The mark shown on opening is written alone.
    void openingAndTheMarkOnOpening()
    {
        Desk d;
        // A room file without rooms: the account still opens, only with `room` empty.
        RecordFile rooms(d.folder.path(QStringLiteral("Baza\\Nomera.dat")), TNomerRec::Size);
        rooms.openOrCreate();
        // A line has to be stored first; an account without one is filled by the automaton, and
        // `automatic` would be true.
        AccountDesk::SaveLines(d.accounts.lines(), d.cards.main(), d.card, {line("Проживание", 300)}, QString(), Now);
        const auto opened = AccountDesk::Open(d.cards, rooms, d.accounts.lines(), PriceTable{}, Settings{}, {CardFileCode::Gla, 0},
                                              AccountOpening::Stored, Now);
        QVERIFY(opened);
        QCOMPARE(opened->lines.size(), size_t(1));
        QVERIFY(!opened->automatic);
        QVERIFY(!opened->room);
        const auto gone = AccountDesk::Open(d.cards, rooms, d.accounts.lines(), PriceTable{}, Settings{}, {CardFileCode::Gla, 5},
                                            AccountOpening::Stored, Now);
        QVERIFY(gone.refused());
        QCOMPARE(gone.refusal().title + QLatin1Char('|') + gone.refusal().text, QStringLiteral("Карточки нет|Этой карточки в картотеке уже нет"));
        const QByteArray before = Bytes::readFile(d.cards.main().path());
        AccountDesk::WritePaymentMark(d.cards.main(), d.card, QStringLiteral("Контроль"));
        QCOMPARE(LoadCard(d.cards.main(), 0).OplatOtm, QStringLiteral("Контроль"));
        // The comparison starts at the second record, since the mark changes the first: the other
        // card must stay the same to the byte.
        QCOMPARE(Bytes::readFile(d.cards.main().path()).mid(TAnketa::Size), before.mid(TAnketa::Size));
    }

    // Amounts as the clerk types them into «Оплачено», through the save: what the tape holds,
    // or the refusal, quoting the field and what was typed, with every file as it was.
    void typedAmountsThroughTheSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // the payment entry; empty: refused
        QTest::addColumn<QString>("refusal");
        // A kept row has an empty `refusal` and a refused row an empty `stored`; the test tells
        // the two apart by that.
        const auto kept = [](const char *name, const char16_t *typed, const char16_t *stored) {
            QTest::newRow(name) << QString::fromUtf16(typed) << QString::fromUtf16(stored) << QString();
        };
        const auto refused = [](const char *name, const char16_t *typed, const char16_t *message) {
            QTest::newRow(name) << QString::fromUtf16(typed) << QString() << QString::fromUtf16(message);
        };
        kept("thousands", u"1 000", u"1000");
        kept("thousands and kopecks", u"12 345,60", u"12345,6");
        kept("point", u"1000.50", u"1000,5");
        // On the Russian keyboard ю shares the key of the point and б that of the comma, so an
        // amount typed in the Russian layout still has its separator.
        kept("ю", u"1000ю50", u"1000,5");
        kept("б", u"1000б50", u"1000,5");
        kept("three decimals", u"100,555", u"100,56");
        kept("the largest", u"999 999 999 999,99", u"999999999999,99");
        refused("Cyrillic о", u"1о51", u"Оплачено: «1о51» — это не денежная сумма");
        refused("letters", u"сто", u"Оплачено: «сто» — это не денежная сумма");
        refused("commas", u"12,,,", u"Оплачено: «12,,,» — это не денежная сумма");
        refused("a blank out of place", u"1 00", u"Оплачено: «1 00» — это не денежная сумма");
        refused("beyond the largest", u"1 000 000 000 000",
                u"Оплачено: Сумма «1 000 000 000 000» больше допустимой (999 999 999 999,99)");
        // The limit holds after rounding: 999999999999,995 becomes 1 000 000 000 000,00, one
        // kopeck beyond the largest.
        refused("rounded beyond", u"999999999999,995",
                u"Оплачено: Сумма «999999999999,995» больше допустимой (999 999 999 999,99)");
    }
    void typedAmountsThroughTheSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        Desk d;
        const QByteArray before = d.files();
        // The charge is empty, the typed text is the payment and the balance is "0". Mind the
        // order: the Money value stands before the date here, but last in Amounts.
        const AccountDesk::TypedAmounts amounts{QString(), typed, QStringLiteral("0"), Money(), QDate(2026, 12, 18),
                                                QStringLiteral("1"), QStringLiteral("Н")};
        try {
            const auto mark = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, amounts, QString(), Clerk,
                                                          Now, {});
            QVERIFY2(!stored.isEmpty(), "accepted");
            QVERIFY(mark);
        } catch (const ConversionError &e) {
            // A kept row that throws fails here too, since its `refusal` is empty.
            QCOMPARE(e.message(), refusal);
            QCOMPARE(d.files(), before);
            return;
        }
        QStringList kinds;
        for (const TapeEntry &t : ReadTape(d.accounts.tape(), QStringLiteral("900000001")))
            kinds << t.entry.TipOp + t.entry.SumOp.toText();
        QCOMPARE(kinds, (QStringList{QStringLiteral("К") + stored, QStringLiteral("Б0")}));
    }

    // A line whose sum or total would go beyond the largest amount is refused naming its
    // quantity and price; the account stays as it was.
    void aLineBeyondTheLargestAmountIsRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("message");
        QTest::newRow("the product") << "1000" << "999999999999,99" << "0"
                                     << QStringLiteral("«Бар»: количество 1000 × цена 999999999999,99 — сумма больше допустимой (999 999 999 999,99)");
        // Once the price still fits; the VAT of 1 takes the total to 1 000 000 000 000,99.
        QTest::newRow("the total with VAT") << "1" << "999999999999,99" << "1"
                                            << QStringLiteral("«Бар»: количество 1 × цена 999999999999,99 — итог с НДС и НСП больше допустимой суммы (999 999 999 999,99)");
    }
    void aLineBeyondTheLargestAmountIsRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, vat);
        QFETCH(QString, message);
        std::vector<AccountRules::Line> lines{line("Проживание", 300)};
        AccountRules::Line big = line("Бар", 0);
        big.quantity = Money::parse(quantity);
        big.price = Money::parse(price);
        big.sum = Money::parse(price); // as the window last showed it
        big.vat = Money::parse(vat);
        try {
            // With quantity 1000 the sum set above is within the limit, so the refusal has to come
            // from multiplying quantity by price anew.
            AccountDesk::AddOrChange(lines, big, {});
            QFAIL("accepted");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(lines.size(), size_t(1));
    }

    // A resident without a key (a card entered before keys were given) opens with a key and an
    // account number of his own, written to his card: not the lines of key 0, which are
    // another's.
    void aKeylessCardOpensWithItsOwnKey()
    {
        Desk d;
        TAnketa keyless = TestCards::card({.kv = "1к2", .mesto = "2", .d1 = "18.12.2026", .d2 = "21.12.2026", .fam = "Петрова",
                                           .oplat = "", .kart = 3, .key = 0});
        // The number is cleared as well as the key, so the opening has to give both.
        keyless.S4et.clear();
        AppendCard(d.cards.main(), keyless);
        TUslugaRec stray; // a line under key 0, of nobody's account
        stray.Naim = QStringLiteral("Чужое");
        AppendAccountLine(d.accounts.lines(), stray);
        RecordFile rooms(d.folder.path(QStringLiteral("Baza\\Nomera.dat")), TNomerRec::Size);
        rooms.openOrCreate();
        PriceTable prices;
        prices.entries.push_back({QStringLiteral("Проживание"), QStringLiteral("500"), QStringLiteral("18.12.2026"),
                                  QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0")});
        const auto opened = AccountDesk::Open(d.cards, rooms, d.accounts.lines(), prices, Settings{}, {CardFileCode::Gla, 2},
                                              AccountOpening::Stored, Now);
        QVERIFY(opened);
        // Read from the file, because the returned card alone would not show that the key and
        // number were written.
        const TAnketa stored = LoadCard(d.cards.main(), 2);
        QVERIFY(stored.Klu4 != 0);
        QVERIFY(!stored.S4et.trimmed().isEmpty());
        QCOMPARE(opened->card.Klu4, stored.Klu4);
        QCOMPARE(opened->card.S4et, stored.S4et);
        // Not the stray line: the automaton's, for his three nights at 500.
        QVERIFY(opened->automatic);
        QCOMPARE(opened->lines.size(), size_t(1));
        // 18 to 21 December is three nights: 3 × 500 = 1500.
        QCOMPARE(opened->lines.front().total, Money::fromUnits(1500));
        // «Запомнить» writes under his key; the stray line stays where it was.
        QVERIFY(AccountDesk::SaveLines(d.accounts.lines(), d.cards.main(), opened->card, opened->lines, QString(), Now));
        QCOMPARE(AccountDesk::StoredLines(d.accounts.lines(), stored.Klu4).size(), size_t(1));
        const auto strayLines = AccountDesk::StoredLines(d.accounts.lines(), 0);
        QCOMPARE(strayLines.size(), size_t(1));
        QCOMPARE(strayLines.front().name, QStringLiteral("Чужое"));
        // Opened again: the same key, nothing written.
        const QByteArray cards = Bytes::readFile(d.cards.main().path());
        // The clock is a minute on, so a key given a second time should differ from the first and
        // change the card file.
        QCOMPARE(AccountDesk::Open(d.cards, rooms, d.accounts.lines(), prices, Settings{}, {CardFileCode::Gla, 2},
                                   AccountOpening::Stored, Now.addSecs(60))->card.Klu4,
                 stored.Klu4);
        QCOMPARE(Bytes::readFile(d.cards.main().path()), cards);
    }

    void negativeQuantityAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(Answer::Yes);
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Cancel") << int(Answer::Cancel);
    }
    void negativeQuantityAsks()
    {
        QFETCH(int, answer);
        std::vector<AccountRules::Line> lines{line("Проживание", 300)};
        AccountRules::Line minus = line("Бар", -50);
        minus.quantity = Money::fromUnits(-1);
        const auto asked = AccountDesk::AddOrChange(lines, minus, {});
        QVERIFY(asked.asks());
        QCOMPARE(asked.question().title, QStringLiteral("Количество меньше нуля"));
        QCOMPARE(asked.question().text, QStringLiteral("Записать услугу «Бар» с количеством -1?"));
        QCOMPARE(asked.question().byDefault, DefaultAnswer::No);
        QCOMPARE(lines.size(), size_t(1));
        const auto done = AccountDesk::AddOrChange(lines, minus, Answers{{AccountDesk::NegativeQuantityQuestion, Answer(answer)}});
        QCOMPARE(bool(done), Answer(answer) == Answer::Yes);
        // Only Yes adds the bar as a second line; No and Cancel leave the accommodation alone.
        QCOMPARE(lines.size(), size_t(Answer(answer) == Answer::Yes ? 2 : 1));
    }
};

KV_TEST_CLASS(TestAccountDesk)
#include "tst_accountdesk.moc"
