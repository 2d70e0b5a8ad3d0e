#include "core/TestSupport.h"

#include "accounts/AccountDesk.h"
#include "core/Conversions.h"
#include "core/IoFaults.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime Now(QDate(2026, 12, 18), QTime(15, 0));
const LoggedUser Clerk{QStringLiteral("01"), QStringLiteral("Кассир"), QStringLiteral("W")};

// The three files of an account's actions in a bare folder: two guests' cards (the first
// with the account 900000001), a stored line of another card, and a tape with another
// account's entries before this one's.
struct Desk
{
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
        for (const char *kind : {"Д", "К", "Б"}) {
            TKassaRec e;
            e.S4et = QStringLiteral("900000002");
            e.TipOp = QString::fromUtf8(kind);
            e.SumOp = Money::fromUnits(100);
            accounts.tape().append(RecordCodec::encoded(e).constData());
        }
        card = LoadCard(cards.main(), 0);
    }
    QByteArray files()
    {
        return Bytes::readFile(accounts.tape().path()) + "|" + Bytes::readFile(accounts.lines().path()) + "|"
            + Bytes::readFile(cards.main().path());
    }

    QTemporaryDir dir;
    InstallFolder folder;
    CardFiles cards;
    AccountFiles accounts;
    TAnketa card;
};

AccountRules::Line line(const char *name, int sum)
{
    return {QString::fromUtf8(name), QDate(2026, 12, 18), QDate(2026, 12, 21), Money::fromUnits(1), Money::fromUnits(sum),
            Money::fromUnits(sum), Money(), Money(), Money::fromUnits(sum)};
}

// A payment that closes the account: the card is marked paid with it.
AccountDesk::Amounts closingPayment()
{
    return {Money::fromUnits(300), Money::fromUnits(300), Money(), QDate(2026, 12, 18), QStringLiteral("1"),
            QStringLiteral("Н"), Money()};
}

// Runs the operation with the n-th write failing, for n = 0, 1, ... until it goes through:
// after each failure every file is as before, and the retry leaves the files a clean first run
// leaves. Returns the number of writes that failed.
template <class Op>
int failAtEveryWrite(const std::function<void(Desk &)> &prepare, Op op)
{
    QByteArray clean;
    {
        Desk d;
        prepare(d);
        op(d);
        clean = d.files();
    }
    for (int failing = 0;; ++failing) {
        Desk d;
        prepare(d);
        const QByteArray before = d.files();
        IoFaults::failAfter(failing);
        bool failed = false;
        try {
            op(d);
        } catch (const KvError &) {
            failed = true;
        }
        IoFaults::clear();
        if (!failed) {
            [&] { QCOMPARE(d.files(), clean); }();
            return failing;
        }
        [&] { QCOMPARE(d.files(), before); }();
        op(d);
        [&] { QCOMPARE(d.files(), clean); }();
        if (QTest::currentTestFailed())
            return failing;
    }
}

} // namespace

class TestAccountDesk : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { IoFaults::clear(); }

    // The payment's three entries and the card's mark are one change: a mark that cannot be
    // written takes the entries back, and the second press writes the payment once.
    void paymentAndItsMarkAreOneChange()
    {
        const int writes = failAtEveryWrite([](Desk &) {}, [](Desk &d) {
            const auto mark = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, closingPayment(),
                                                          QString(), Clerk, Now, {});
            QVERIFY(mark);
            QCOMPARE(*mark, AccountDesk::PaidMark);
        });
        QCOMPARE(writes, 4); // the charge, the payment, the balance, the mark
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
        const AccountDesk::Amounts a{Money(), Money::fromUnits(payment), Money::fromUnits(payment), QDate(2026, 12, 18),
                                     docNo, QStringLiteral("Н"), Money()};
        const QByteArray before = d.files();
        const auto first = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, a, QString(), Clerk, Now, {});
        QVERIFY(first.asks());
        QCOMPARE(first.question().key, asked);
        if (asked == AccountDesk::RefundAbovePaidQuestion) {
            QCOMPARE(first.question().title, QStringLiteral("Возврат больше оплаченного"));
            QCOMPARE(first.question().text, QStringLiteral("Вернуть 100,00 при оплаченных 0,00?"));
            QCOMPARE(first.question().byDefault, DefaultAnswer::No);
        } else {
            QCOMPARE(first.question().title, QStringLiteral("Отсутствует номер документа"));
            QCOMPARE(first.question().text, QStringLiteral("Вернуться и вставить ?"));
            QCOMPARE(first.question().byDefault, DefaultAnswer::Yes);
        }
        QCOMPARE(d.files(), before);
        const auto second = AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, a, QString(), Clerk, Now,
                                                        Answers{{asked, Answer(answer)}});
        QVERIFY(!second.asks());
        QCOMPARE(bool(second), written);
        if (!written) {
            QVERIFY(second.refusal().silent());
            QCOMPARE(d.files(), before);
        } else {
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
        const auto prepare = [](Desk &d) {
            AccountDesk::Amounts charge = closingPayment();
            charge.payment = Money();
            charge.balance = Money::fromUnits(-300);
            QVERIFY(AccountDesk::SaveOperations(d.accounts.tape(), d.cards.main(), d.card, charge, QString(), Clerk, Now, {}));
        };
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
        RecordFile rooms(d.folder.path(QStringLiteral("Baza\\Nomera.dat")), TNomerRec::Size);
        rooms.openOrCreate();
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
        QCOMPARE(Bytes::readFile(d.cards.main().path()).mid(TAnketa::Size), before.mid(TAnketa::Size));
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
        QCOMPARE(lines.size(), size_t(Answer(answer) == Answer::Yes ? 2 : 1));
    }
};

KV_TEST_CLASS(TestAccountDesk)
#include "tst_accountdesk.moc"
