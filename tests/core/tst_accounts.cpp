/*
 * Checks how account lines and the cash tape are saved, marked and compacted, on real files in a
 * temporary folder. Account lines belong to a guest by key, and a line no longer needed is marked
 * as freed in its place until a compaction drops it. The tape keeps the balance of an account as
 * an entry after its charges and payments, so each operation writes over the old balance and puts
 * a new one at the end. Tests compare the whole file in record order, because the place of an
 * entry matters as much as its content.
 */
#include "TestSupport.h"

#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QDir>
#include <QTest>

namespace {

// One fixed time stands for "now", so the stamps written can be compared exactly.
const QDateTime moment(QDate(2008, 7, 5), QTime(14, 30));
// The file layout marks a freed account line by the key −1: written out here, not taken from
// the code's own constant, so that a wrong constant fails the tests.
constexpr qint32 freedKey = -1;

// The two dates differ in form on purpose, one with a four-digit year and one with two digits. The
// quantity is 1, so price, sum and total are the same.
AccountRow row(const QString &name, int sum)
{
    AccountRow r;
    r.Naim = name;
    r.DataS = QStringLiteral("05.07.2008");
    r.DataPo = QStringLiteral("07.07.08");
    r.Kolvo = Money::fromUnits(1);
    r.CenaUsl = r.Summa = r.Wsego = Money::fromUnits(sum);
    return r;
}

TUslugaRec lineOf(qint32 key, const QString &name)
{
    TUslugaRec l;
    l.Klu4 = key;
    l.Naim = name;
    return l;
}

// Holds just the card fields that a save copies into each account line.
TAnketa guest()
{
    TAnketa c;
    c.Firma = QStringLiteral("2");
    c.Pol = QStringLiteral("Ж");
    c.Admin = QStringLiteral("01");
    return c;
}

TKassaRec tapeEntry(const QString &account, const QString &kind, int amount, double written = 0)
{
    TKassaRec e;
    e.S4et = account;
    e.TipOp = kind;
    e.SumOp = Money::fromUnits(amount);
    e.DataWr = written;
    return e;
}

} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AccountFiles> m_files;

    // Goes through the loader, so it sees only the lines of one key. keys() scans the raw file and
    // shows freed lines too.
    QStringList names(qint32 key)
    {
        QStringList out;
        for (const AccountLine &l : LoadAccountLines(m_files->lines(), key))
            out << l.line.Naim;
        return out;
    }
    QList<qint32> keys()
    {
        QList<qint32> out;
        m_files->lines().scan([&](qint64, const char *rec) {
            out << RecordCodec::decoded<TUslugaRec>(rec).Klu4;
            // Returning true lets the scan go on to the next record.
            return true;
        });
        return out;
    }
    void putTape(const std::vector<TKassaRec> &entries)
    {
        for (const TKassaRec &e : entries)
            m_files->tape().append(RecordCodec::encoded(e).constData());
    }
    QStringList tapeKinds()
    {
        QStringList out;
        m_files->tape().scan([&](qint64, const char *rec) {
            const TKassaRec e = RecordCodec::decoded<TKassaRec>(rec);
            // One entry reads as account, colon, kind, sum: "100:Д500" is a charge of 500 on
            // account 100. К is a payment, Б the balance and А an annulled charge.
            out << e.S4et + QLatin1Char(':') + e.TipOp + e.SumOp.toText();
            return true;
        });
        return out;
    }
    // Only builds the operation for account 100; WriteTapeOperation does the writing. The balance
    // is taken as given and is not worked out from the other two sums.
    TapeOperation save(int charge, int payment, int balance)
    {
        TapeOperation op;
        op.account = QStringLiteral("100");
        op.charge = Money::fromUnits(charge);
        op.payment = Money::fromUnits(payment);
        op.balance = Money::fromUnits(balance);
        op.tipDeneg = QStringLiteral("Н");
        op.admin = QStringLiteral("02");
        op.now = moment;
        return op;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeDataFolders(m_dir->path());
        m_files = std::make_unique<AccountFiles>(InstallFolder(m_dir->path()));
        m_files->openAll();
    }
    // Runs after failed tests as well. A check that fails leaves its test at once, and a fault
    // still armed would then break the next one.
    void cleanup() { IoFaults::clear(); }

    void saveWithAnEmptyTableWritesNothing()
    {
        AppendAccountLine(m_files->lines(), lineOf(7, QStringLiteral("Старое")));
        // No rows means nothing to save, not "delete all": the old line stays.
        SaveAccountLines(m_files->lines(), 7, {}, guest(), QStringLiteral("1к2"), moment);
        QCOMPARE(names(7), QStringList{QStringLiteral("Старое")});
    }

    void saveOverwritesFreesAndAppends()
    {
        RecordFile &lines = m_files->lines();
        // Key 7 gets records 0, 2 and 3, with a line of another guest at 1. Two rows then go over
        // records 0 and 2, and record 3 is freed.
        AppendAccountLine(lines, lineOf(7, QStringLiteral("А")));
        AppendAccountLine(lines, lineOf(8, QStringLiteral("Чужая")));
        AppendAccountLine(lines, lineOf(7, QStringLiteral("Б")));
        AppendAccountLine(lines, lineOf(7, QStringLiteral("В")));

        // Fewer rows: the surplus line is freed in its place.
        SaveAccountLines(lines, 7, {row(QStringLiteral(" Проживание "), 300), row(QStringLiteral("Завтрак"), 50)},
                         guest(), QStringLiteral("12к5"), moment);
        QCOMPARE(keys(), (QList<qint32>{7, 8, 7, freedKey}));
        const auto loaded = LoadAccountLines(lines, 7);
        QCOMPARE(loaded.size(), size_t(2));
        // The loader also reports where a line stands: the second line of key 7 is record 2, as
        // record 1 belongs to key 8.
        QCOMPARE(loaded[1].recordNo, 2);
        const TUslugaRec &first = loaded[0].line;
        QCOMPARE(first.Naim, QStringLiteral("Проживание"));
        // The building is the part of the room before "к": "12к5" gives "12".
        QCOMPARE(first.Kor, QStringLiteral("12"));
        QCOMPARE(first.Pol, QStringLiteral("Ж"));
        QCOMPARE(first.Firma, QStringLiteral("2"));
        QCOMPARE(first.Admin, QStringLiteral("01"));
        QCOMPARE(first.DataPo, DayCount::fromDate(QDate(2008, 7, 7))); // two-digit year is 20yy
        QCOMPARE(first.DataZap, DayCount::fromDateTime(moment));
        QCOMPARE(first.Wsego, Money::fromUnits(300));

        // More rows: the extra ones go to the end; freed slots are not reused.
        SaveAccountLines(lines, 7, {row(QStringLiteral("1"), 1), row(QStringLiteral("2"), 2), row(QStringLiteral("3"), 3)},
                         guest(), QStringLiteral("5"), moment);
        // Three rows meet two lines of key 7, so rows 1 and 2 go over records 0 and 2, and row 3
        // becomes record 4. Record 3 stays freed.
        QCOMPARE(keys(), (QList<qint32>{7, 8, 7, freedKey, 7}));
        QCOMPARE(names(7), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(LoadAccountLines(lines, 7)[0].line.Kor, QString()); // a bare room number has no building
    }

    void badDateStopsTheSaveBeforeAnyWrite()
    {
        AppendAccountLine(m_files->lines(), lineOf(7, QStringLiteral("А")));
        AccountRow bad = row(QStringLiteral("Б"), 1);
        // February has no 31st. The bad row comes second, so a save that converted and wrote row
        // by row would already have put "Новая" over "А".
        bad.DataPo = QStringLiteral("31.02.2008");
        QVERIFY_THROWS_EXCEPTION(ConversionError,
            SaveAccountLines(m_files->lines(), 7, {row(QStringLiteral("Новая"), 1), bad}, guest(), QString(), moment));
        QCOMPARE(names(7), QStringList{QStringLiteral("А")});
    }

    void compactionDropsFreedAndZeroKeys()
    {
        for (qint32 k : {5, freedKey, 0, 6, 5})
            AppendAccountLine(m_files->lines(), lineOf(k, QString::number(k)));
        // This filter drops both the freed line and the one with key 0; the others keep their
        // order.
        CompactAccountFile(*m_files, KeepLinkedLine);
        QCOMPARE(keys(), (QList<qint32>{5, 6, 5}));
        // Deleting a card drops its lines and keeps the rest, freed ones included.
        AppendAccountLine(m_files->lines(), lineOf(freedKey, QString()));
        // The filter for a deleted card looks at that one key only, so the freed line appended
        // just before stays.
        CompactAccountFile(*m_files, KeepLinesNotOf(5));
        QCOMPARE(keys(), (QList<qint32>{6, freedKey}));
        // After a compaction the work file is empty and the main file is open again, ready for
        // further use.
        QCOMPARE(m_files->linesWork().count(), 0);
        QVERIFY(m_files->lines().isOpen());
    }

    void relinkFreesOrphansAndCopiesTheCard()
    {
        CardFiles cards{InstallFolder(m_dir->path())};
        cards.openAll();
        TAnketa c = guest();
        // The card differs from guest() in sex and clerk, and the line has neither, so the values
        // found later can only come from this card.
        c.Klu4 = 5;
        c.Pol = QStringLiteral("М");
        c.Admin = QStringLiteral("03");
        AppendCard(cards.main(), c);
        AppendAccountLine(m_files->lines(), lineOf(5, QStringLiteral("Своя")));
        // No card has key 9, so this line loses its link. It is freed in its place and the file
        // does not get shorter.
        AppendAccountLine(m_files->lines(), lineOf(9, QStringLiteral("Сирота")));
        QCOMPARE(RelinkAccountLines(m_files->lines(), cards.main()), 1);
        QCOMPARE(keys(), (QList<qint32>{5, freedKey}));
        const TUslugaRec own = LoadAccountLines(m_files->lines(), 5)[0].line;
        QCOMPARE(own.Pol, QStringLiteral("М"));
        QCOMPARE(own.Admin, QStringLiteral("03"));
    }

    void tapeSaveReplacesTheBalance_data()
    {
        QTest::addColumn<int>("charge");
        QTest::addColumn<int>("payment");
        QTest::addColumn<QStringList>("after");
        // The tape starts as: balance of 100 (first record), a charge of another account.
        QTest::newRow("charge and payment")
            << 500 << 200 << strings({"100:Д500", "7:Д1", "100:К200", "100:Б-300"});
        QTest::newRow("charge only") << 500 << 0 << strings({"100:Д500", "7:Д1", "100:Б-300"});
        QTest::newRow("payment only") << 0 << 200 << strings({"100:К200", "7:Д1", "100:Б-300"});
        // With nothing to enter, the balance itself goes back over record 0. It changes from 0 to
        // -300 because the caller's figure is taken as it is.
        QTest::newRow("neither rewrites the balance") << 0 << 0 << strings({"100:Б-300", "7:Д1"});
    }
    void tapeSaveReplacesTheBalance()
    {
        QFETCH(int, charge);
        QFETCH(int, payment);
        QFETCH(QStringList, after);
        putTape({tapeEntry(QStringLiteral("100"), TapeKind::Balance, 0), tapeEntry(QStringLiteral("7"), TapeKind::Charge, 1)});
        WriteTapeOperation(m_files->tape(), save(charge, payment, -300));
        QCOMPARE(tapeKinds(), after);
        // The spaces around the account show that it is trimmed before the comparison.
        const auto entries = ReadTape(m_files->tape(), QStringLiteral(" 100 "));
        const TKassaRec &balance = entries.back().entry;
        QCOMPARE(balance.NomDok, QStringLiteral("Баланс"));
        // The operation carries the money type "Н", but a balance entry must not.
        QCOMPARE(balance.TipDeneg, QString());
        QCOMPARE(balance.Admin, QStringLiteral("02"));
        QCOMPARE(entries.front().entry.DataWr, DayCount::fromDateTime(moment));
    }

    void tapeSaveWithoutBalanceAppends()
    {
        putTape({tapeEntry(QStringLiteral("7"), TapeKind::Charge, 1)});
        WriteTapeOperation(m_files->tape(), save(50, 20, -30));
        QCOMPARE(tapeKinds(), (strings({"7:Д1", "100:Д50", "100:К20", "100:Б-30"})));
        // A refund is a negative payment.
        WriteTapeOperation(m_files->tape(), save(0, -20, -50));
        QCOMPARE(tapeKinds(), (strings({"7:Д1", "100:Д50", "100:К20", "100:К-20", "100:Б-50"})));
    }

    void annulmentMarksChargesOfTheMinuteAndCreditsTheBalance()
    {
        const double at = DayCount::fromDateTime(QDateTime(QDate(2008, 7, 5), QTime(10, 15, 20)));
        // 30 seconds later but within the same minute. The charge is picked by a text without
        // seconds, so both entries match.
        const double sameMinute = DayCount::fromDateTime(QDateTime(QDate(2008, 7, 5), QTime(10, 15, 50)));
        // Of the six entries only the first two fit: the third has another sum, the fourth another
        // account, and the last stands after the balance.
        putTape({tapeEntry(QStringLiteral("100"), TapeKind::Charge, 300, at),
                 tapeEntry(QStringLiteral("100"), TapeKind::Charge, 300, sameMinute),
                 tapeEntry(QStringLiteral("100"), TapeKind::Charge, 200, at),
                 tapeEntry(QStringLiteral("101"), TapeKind::Charge, 300, at),
                 tapeEntry(QStringLiteral("100"), TapeKind::Balance, -800),
                 tapeEntry(QStringLiteral("100"), TapeKind::Charge, 300, at)}); // after the balance: not reached
        QCOMPARE(DayMonthTime(at), QStringLiteral("05.07 10:15"));
        const int n = AnnulCharge(m_files->tape(), QStringLiteral("100"), Money::fromUnits(300),
                                  QStringLiteral("05.07 10:15"), QStringLiteral("01"), moment);
        QCOMPARE(n, 2);
        // Both charges annulled, both credited: the balance is again payments less charges.
        QCOMPARE(tapeKinds(), (strings({"100:А300", "100:А300", "100:Д200", "101:Д300", "100:Б-200", "100:Д300"})));
        const auto entries = ReadTape(m_files->tape(), QStringLiteral("100"));
        // An annulled charge takes the name of the clerk who annulled it and the time of doing so,
        // in place of its own.
        QCOMPARE(entries[0].entry.Admin, QStringLiteral("01"));
        QCOMPARE(entries[0].entry.DataWr, DayCount::fromDateTime(moment));
    }

    void annullingNothingCreditsNothing()
    {
        putTape({tapeEntry(QStringLiteral("100"), TapeKind::Charge, 300), tapeEntry(QStringLiteral("100"), TapeKind::Balance, -300)});
        const QByteArray before = Bytes::readFile(m_files->tape().path());
        // Account and time both match, and only the sum differs, by 0.01, so sums must be equal to
        // the last digit.
        QCOMPARE(AnnulCharge(m_files->tape(), QStringLiteral("100"), Money::parse(QStringLiteral("299,99")),
                             DayMonthTime(0), QStringLiteral("01"), moment), 0);
        QCOMPARE(Bytes::readFile(m_files->tape().path()), before);
    }

    // A tape save that fails at any of its writes leaves the tape as it was; the retry writes
    // the operation once.
    void aFailedTapeSaveChangesNothing_data()
    {
        // The number says how many writes succeed before one fails: 0 stops the first, 2 lets
        // charge and payment through and stops the balance.
        QTest::addColumn<int>("failingWrite");
        QTest::newRow("the charge over the old balance") << 0;
        QTest::newRow("the payment") << 1;
        QTest::newRow("the new balance") << 2;
    }
    void aFailedTapeSaveChangesNothing()
    {
        QFETCH(int, failingWrite);
        // The old balance is record 2, so the charge goes over it and the other two entries are
        // appended. The new balance is -1000 - 500 + 1500 = 0.
        putTape({tapeEntry(QStringLiteral("100"), TapeKind::Charge, 1000), tapeEntry(QStringLiteral("7"), TapeKind::Charge, 5),
                 tapeEntry(QStringLiteral("100"), TapeKind::Balance, -1000)});
        const QByteArray before = Bytes::readFile(m_files->tape().path());
        IoFaults::failAfter(failingWrite);
        QVERIFY_THROWS_EXCEPTION(FileError, WriteTapeOperation(m_files->tape(), save(500, 1500, 0)));
        IoFaults::clear();
        // Comparing the bytes shows both that the overwritten balance is back and that no appended
        // entry is left behind.
        QCOMPARE(Bytes::readFile(m_files->tape().path()), before);
        WriteTapeOperation(m_files->tape(), save(500, 1500, 0));
        // Each entry of the operation is there once, so the failed attempt left nothing for the
        // retry to double.
        QCOMPARE(tapeKinds(), (strings({"100:Д1000", "7:Д5", "100:Д500", "100:К1500", "100:Б0"})));
    }

    void aTapeOperationNeedsAnAccount()
    {
        TapeOperation op = save(100, 0, -100);
        // Spaces alone count as no account. The operation is refused before the first entry is
        // written, and the tape stays empty.
        op.account = QStringLiteral("  ");
        QVERIFY_THROWS_EXCEPTION(KvError, WriteTapeOperation(m_files->tape(), op));
        QCOMPARE(m_files->tape().count(), 0);
    }
};

KV_TEST_CLASS(TestAccounts)
#include "tst_accounts.moc"
