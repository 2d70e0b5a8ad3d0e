/*
 * Runs the card operations on a test hotel and reads the data files back to see what was written.
 * The fixture's three cards are rebuilt before each test function; the deletion tests use
 * DeletionHotel instead, whose repeated card number and account lines touch several files at once.
 * A deletion is a dialogue: called without an answer it returns its question, called again with
 * one it acts. The fault tests repeat that second call on a fresh hotel, moving the point of
 * failure on by one until a run gets through, and compare the files byte for byte.
 */
#include "core/TestSupport.h"

#include "accounts/AccountDesk.h"
#include "cards/CardDesk.h"
#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/IoFaults.h"
#include "core/Session.h"

#include <QTest>

namespace {

// An empty room empties the place too, which makes the card of a guest without a place. No key is
// passed, so DeletionHotel sets its own.
TAnketa guest(int kart, const char *fam, const char *room = "1к2")
{
    return TestCards::card({.kv = room, .mesto = *room ? "1" : "", .d1 = "18.12.2026", .d2 = "21.12.2026", .fam = fam,
                            .pol = "М", .oplat = "", .kart = kart, .nomPut = "А1", .status = "Гость"});
}

const QDateTime Now(QDate(2026, 12, 19), QTime(10, 30));

const LoggedUser Chief{QStringLiteral("01"), QStringLiteral("Главный"), QStringLiteral("Z")};

// A hotel of four cards, two of them numbered 2, and account lines of two keys.
struct DeletionHotel
{
    TestHotel hotel{Now};
    Session &s = *hotel.session;
    DeletionHotel()
    {
        // The counter is raised before use, so the keys are 1001 to 1004 in list order: Петров has
        // 1002, Петрова 1003, Сидоров 1004.
        int key = 1000;
        for (TAnketa c : {guest(1, "Иванов"), guest(2, "Петров"), guest(2, "Петрова"), guest(3, "Сидоров")}) {
            c.Klu4 = ++key;
            AppendCard(s.cards.main(), c);
        }
        // With one card already archived, the counts expected there start from 1.
        AppendCard(s.cards.archive(), guest(9, "Давний"));
        // The two cards numbered 2 (keys 1002 and 1003) both have lines.
        for (qint32 k : {1002, 1004, 1002, 1003}) {
            TUslugaRec l;
            l.Klu4 = k;
            AppendAccountLine(s.accounts.lines(), l);
        }
    }
    // Every file a deletion reads or writes, byte for byte.
    QByteArray files()
    {
        QByteArray all;
        // The bar keeps the file boundaries in the comparison: bytes moved from the end of one
        // file to the start of the next would otherwise compare equal.
        for (RecordFile *f : {&s.cards.main(), &s.cards.archive(), &s.cards.work(), &s.accounts.lines(),
                              &s.accounts.linesWork()})
            all += Bytes::readFile(f->path()) + "|";
        return all;
    }
    // Read anew at each call, so this is a card numbered 2 only until a deletion succeeds; after
    // that record 1 holds Сидоров.
    TAnketa second() { return LoadCard(s.cards.main(), 1); }
    Outcome<CardDesk::Deleted> remove(const Answers &answers)
    {
        return CardDesk::DeleteCard(s.cards, s.accounts, second(), Chief, answers);
    }
};

} // namespace

// The card operations under the screens: each writes the record it names and no other.
class TestCardDesk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    Session &session() { return *m_hotel->session; }
    RecordFile &main() { return session().cards.main(); }
    // Takes the raw bytes, past any conversion of fields. Records count from 0: record 2 starts at
    // 2 * TAnketa::Size.
    QByteArray record(qint64 n) { return Bytes::readFile(main().path()).mid(int(n * TAnketa::Size), TAnketa::Size); }
    const LoggedUser clerk{QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("W")};

private slots:
    // Runs after a failed test too, so a fault left armed cannot reach the next one.
    void cleanup() { IoFaults::clear(); }

    // Records 0 to 2 hold the cards numbered 1 to 3; the guest in record 1 has no room, which the
    // NoPlace row relies on.
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(Now);
        for (TAnketa c : {guest(1, "Иванов"), guest(2, "Петров", ""), guest(3, "Сидоров")})
            AppendCard(main(), c);
    }

    void aSaveWritesItsOwnRecordOrAppends()
    {
        const QByteArray first = record(0), third = record(2);
        TAnketa changed = guest(2, "Петрова", "");
        // A record number replaces that record, and std::nullopt below appends. The user's code,
        // 02 here, goes into the card's Admin field.
        const auto saved = CardDesk::SaveCard(session(), 1, changed, clerk, Now);
        QVERIFY(saved);
        QCOMPARE(saved->ref, (CardRef{CardFileCode::Gla, 1}));
        QCOMPARE(LoadCard(main(), 1).Fam, QStringLiteral("Петрова"));
        QCOMPARE(LoadCard(main(), 1).Admin, QStringLiteral("02"));
        QCOMPARE(record(0), first);
        QCOMPARE(record(2), third);
        const auto added = CardDesk::SaveCard(session(), std::nullopt, guest(4, "Орлов"), clerk, Now);
        QCOMPARE(added->ref.record, qint64(3));
        QCOMPARE(main().count(), qint64(4));
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("reason");
        QTest::newRow("a record that is gone") << 0 << int(Refusal::Reason::NoCard);
        QTest::newRow("a stay that ends before it begins") << 1 << int(Refusal::Reason::DepartureBeforeArrival);
        QTest::newRow("the account of a guest without a place") << 2 << int(Refusal::Reason::NoPlace);
        QTest::newRow("deletion by a clerk") << 3 << int(Refusal::Reason::NotChief);
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, operation);
        const QByteArray before = Bytes::readFile(main().path());
        std::optional<Refusal> refusal;
        // Each case leaves its refusal in the optional read after the switch, so a new row needs a
        // case that fills it.
        switch (operation) {
        case 0: {
            // The file ends at record 2; a write to record 7 must not lengthen it.
            const auto r = CardDesk::WriteCard(session(), 7, guest(8, "Никто"));
            refusal = r.refusal();
            break;
        }
        case 1: {
            TAnketa c = guest(1, "Иванов");
            c.D2 = QStringLiteral("01.12.2026");
            refusal = CardDesk::SaveCard(session(), 0, c, clerk, Now).refusal();
            break;
        }
        case 2: refusal = CardDesk::CardForAccount(session(), {CardFileCode::Gla, 1}, Now).refusal(); break;
        case 3: refusal = CardDesk::DeleteCard(session(), guest(1, "Иванов"), true, clerk).refusal(); break;
        }
        QTEST(int(refusal->reason), "reason");
        QVERIFY(!refusal->text.isEmpty());
        QCOMPARE(Bytes::readFile(main().path()), before);
    }

    // The deletion asks first, with No (into the archive) by default; Cancel writes nothing.
    void deletionAsksThenDeletesIntoTheArchiveOrForGood_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("archived");
        QTest::newRow("yes: for good") << int(Answer::Yes) << 1;
        QTest::newRow("no: into the archive") << int(Answer::No) << 3;
        QTest::newRow("cancel: kept") << int(Answer::Cancel) << 1;
    }
    void deletionAsksThenDeletesIntoTheArchiveOrForGood()
    {
        QFETCH(int, answer);
        DeletionHotel h;
        const QByteArray before = h.files();
        // Without an answer the call must stop at its question, before any write.
        const auto asked = h.remove({});
        QVERIFY(asked.asks());
        QCOMPARE(asked.question().title, QStringLiteral("Удаление Анкеты из Главной картотеки"));
        QCOMPARE(asked.question().text, QStringLiteral("Да-Удалить окончательно. Нет-В Архив"));
        QCOMPARE(asked.question().buttons, AnswerButtons::YesNoCancel);
        QCOMPARE(asked.question().byDefault, DefaultAnswer::No);
        QCOMPARE(h.files(), before);
        const auto done = h.remove({{CardDesk::DeleteQuestion, Answer(answer)}});
        // From one archived card, No adds both cards numbered 2 and gives 3; Yes and Cancel leave
        // 1.
        QTEST(int(h.s.cards.archive().count()), "archived");
        if (Answer(answer) == Answer::Cancel) {
            QVERIFY(done.refused() && done.refusal().silent());
            QCOMPARE(h.files(), before);
            return;
        }
        QCOMPARE(done->cardsLeft, qint64(2));
        QCOMPARE(LoadCard(h.s.cards.main(), 1).Fam, QStringLiteral("Сидоров"));
        // Сидоров moves from record 3 to record 1, and his number closes the gap, from 3 to 2.
        QCOMPARE(LoadCard(h.s.cards.main(), 1).Kart, 2);
        QCOMPARE(LoadAccountLines(h.s.accounts.lines(), 1002).size(), size_t(0));
        QCOMPARE(LoadAccountLines(h.s.accounts.lines(), 1003).size(), size_t(0));
        QCOMPARE(h.s.accounts.lines().count(), qint64(1));
        QCOMPARE(h.s.cards.work().count(), qint64(0));
    }

    // A write failing at each point of the deletion (archive, working file, main file, account
    // lines): every file as before; the retry then deletes once, as a deletion that never failed.
    void aFailedDeletionLeavesEveryFileAsItWas_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("into the archive") << int(Answer::No);
        QTest::newRow("for good") << int(Answer::Yes);
    }
    void aFailedDeletionLeavesEveryFileAsItWas()
    {
        QFETCH(int, answer);
        const Answers answers{{CardDesk::DeleteQuestion, Answer(answer)}};
        QByteArray clean;
        {
            // This undisturbed run gives the bytes a later success must match. That works because
            // each hotel is built from the same cards, keys and Now.
            DeletionHotel h;
            QVERIFY(h.remove(answers));
            clean = h.files();
        }
        int failing = 0;
        // Each pass takes a new hotel, since the retry at its end changes the files. The loop ends
        // with the first deletion that meets no fault.
        for (;; ++failing) {
            DeletionHotel h;
            const QByteArray before = h.files();
            IoFaults::failAfter(failing);
            bool failed = false;
            try {
                h.remove(answers);
            } catch (const KvError &) {
                failed = true;
            }
            IoFaults::clear();
            if (!failed) {
                QCOMPARE(h.files(), clean);
                break;
            }
            QCOMPARE(h.files(), before);
            QVERIFY(h.remove(answers));
            QCOMPARE(h.files(), clean);
        }
        // Guards against an empty test: if no fault were ever met, the loop would end at 0 with
        // nothing proved.
        QVERIFY2(failing >= 2, "the deletion writes the working file and the account lines at least");
    }

    // Killed at each point of the deletion: the next start puts every file back as before it,
    // so that no card is ever both in the card file and in the archive.
    void aKilledDeletionIsPutBackAtTheNextStart_data() { aFailedDeletionLeavesEveryFileAsItWas_data(); }
    void aKilledDeletionIsPutBackAtTheNextStart()
    {
        QFETCH(int, answer);
        const Answers answers{{CardDesk::DeleteQuestion, Answer(answer)}};
        for (int killed = 0;; ++killed) {
            DeletionHotel h;
            const QByteArray before = h.files();
            // The kill arrives as its own exception type, not as KvError, and the files are
            // compared only after the journals are settled, as a restart would do.
            IoFaults::killAfter(killed);
            bool died = false;
            try {
                h.remove(answers);
            } catch (const IoFaults::Killed &) {
                died = true;
            }
            // Disarmed before settling, because putting files back needs writes of its own.
            IoFaults::clear();
            if (!died)
                break;
            const InstallFolder &folder = h.s.folder;
            Change::settleJournals({folder.root(), folder.path(QStringLiteral("Baza")), folder.path(QStringLiteral("Temp"))});
            QCOMPARE(h.files(), before);
        }
    }

    void newCardsAreNumberedKeyedAndStayAsLongAsTheDesk()
    {
        QCOMPARE(CardDesk::NewCardNumber(main()), 4);
        const CardDesk::NewKey key = CardDesk::NewKeyAt(Now);
        QCOMPARE(key.key, NewClientKey(Now));
        QCOMPARE(key.account, AccountNumberOf(key.key));
        // The day of arrival counts as the first: three days from the 19th are the 19th, 20th and
        // 21st, and one day ends where it began.
        QCOMPARE(CardDesk::StayEnd(QDate(2026, 12, 19), 3), QDate(2026, 12, 21));
        QCOMPARE(CardDesk::StayEnd(QDate(2026, 12, 19), 1), QDate(2026, 12, 19));
    }

    void aCardWithoutAKeyGetsOneInItsOwnRecord()
    {
        const QByteArray first = record(0), second = record(1);
        const auto keyed = CardDesk::EnsureClientKey(session(), {CardFileCode::Gla, 2}, Now);
        QVERIFY(keyed->Klu4 != 0);
        QCOMPARE(keyed->S4et, AccountNumberOf(keyed->Klu4));
        QCOMPARE(LoadCard(main(), 2).Klu4, keyed->Klu4);
        QCOMPARE(record(0), first);
        QCOMPARE(record(1), second);
        // A card with a key but no account number gets the number of its key.
        TAnketa keyedOnly = LoadCard(main(), 0);
        keyedOnly.Klu4 = 900000123;
        WriteCardAt(main(), 0, keyedOnly);
        QCOMPARE(CardDesk::EnsureClientKey(session(), {CardFileCode::Gla, 0}, Now)->S4et, QStringLiteral("900000123"));
        QCOMPARE(LoadCard(main(), 0).Klu4, 900000123);
        // A card with a key keeps it, byte for byte.
        const QByteArray third = record(2);
        // Asked a minute later, so a key made anew from the time would not pass for the one kept.
        QCOMPARE(CardDesk::EnsureClientKey(session(), {CardFileCode::Gla, 2}, Now.addSecs(60))->Klu4, keyed->Klu4);
        QCOMPARE(record(2), third);
    }

    void anAccountThatComesOutAtZeroIsMarkedPaid()
    {
        TAnketa c = *CardDesk::EnsureClientKey(session(), {CardFileCode::Gla, 0}, Now);
        // The third amount is 1000 less 3300, that is -2300, so no mark is set yet. The second
        // call brings the missing 2300, and the zero balance yields PaidMark, both as the result
        // and in the stored card.
        const AccountDesk::Amounts half{Money::fromUnits(3300), Money::fromUnits(1000), Money::fromUnits(-2300), Now.date(),
                                        QStringLiteral("1"), QStringLiteral("Н"), Money()};
        QCOMPARE(*AccountDesk::SaveOperations(session().accounts.tape(), main(), c, half, QString(), clerk, Now, {}), QString());
        QCOMPARE(LoadCard(main(), 0).OplatOtm, QString());
        const AccountDesk::Amounts rest{Money(), Money::fromUnits(2300), Money(), Now.date(), QStringLiteral("2"), QStringLiteral("Н"), Money()};
        QCOMPARE(*AccountDesk::SaveOperations(session().accounts.tape(), main(), c, rest, QString(), clerk, Now, {}), AccountDesk::PaidMark);
        QCOMPARE(LoadCard(main(), 0).OplatOtm, AccountDesk::PaidMark);
        QCOMPARE(ReadTape(session().accounts.tape(), c.S4et).back().entry.TipOp, TapeKind::Balance);
    }
};

// Q_OBJECT stands in a .cpp file, so the moc include below has to follow the whole class.
KV_TEST_CLASS(TestCardDesk)
#include "tst_carddesk.moc"
