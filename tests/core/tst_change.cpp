/*
 * Checks that a Change, a group of writes to several files, takes effect as a whole or not at all.
 * writeAll() makes the same set of writes to the three files of Files, and the tests break it off
 * at successive writes, by an error or by a simulated kill, comparing snapshots of the bytes
 * before and after. After an error the change undoes itself; after a kill Change::settleJournals()
 * does it from the journal left in the folder. The later tests cover the notice sent on commit and
 * how Prompter::carryOut() repeats an operation until its questions are answered.
 */
#include "TestSupport.h"

#include "core/AtomicFile.h"
#include "core/Change.h"
#include "core/IoFaults.h"
#include "core/Outcome.h"
#include "core/Prompter.h"

#include <QDir>
#include <QTest>

namespace {

// Three files one change writes: a record file written in place and appended to, a second one
// cut and replaced whole, a text file rewritten.
struct Files
{
    // The contents are written before the record files are opened, so openOrCreate() finds
    // existing files: with records of 4 bytes, a starts with 3 records and b with 4.
    explicit Files(const QString &root)
        : a(root + QStringLiteral("/a.dat"), 4), b(root + QStringLiteral("/b.dat"), 4), text(root + QStringLiteral("/t.txt"))
    {
        Bytes::writeFile(a.path(), QByteArrayLiteral("AAAABBBBCCCC"));
        Bytes::writeFile(b.path(), QByteArrayLiteral("1111222233334444"));
        Bytes::writeFile(text, QByteArrayLiteral("old\r\n"));
        a.openOrCreate();
        b.openOrCreate();
    }
    // Reads the files from disk by path, not through the open RecordFile objects, so it shows what
    // another program would find. The bars keep bytes of one file from passing for bytes of the
    // next.
    QByteArray snapshot() { return Bytes::readFile(a.path()) + '|' + Bytes::readFile(b.path()) + '|' + Bytes::readFile(text); }

    RecordFile a, b;
    QString text;
};

void writeAll(Change &change, Files &f, int variant)
{
    // Record 1 of a is written twice with an append in between. Undoing must therefore end with
    // BBBB, the contents before the first write, and not with the bbbb that the second write found
    // there.
    change.write(f.a, 1, "bbbb");
    change.append(f.a, "DDDD");
    change.write(f.a, 1, "xxxx"); // the same record twice: it comes back as before the first
    if (variant == 0) {
        // Cutting b and then appending puts new bytes where old records stood, so undoing has to
        // restore the lost records as well as the length.
        change.truncate(f.b, 1);
        change.append(f.b, "5555");
    } else {
        // The other way to change b: the callback fills a RecordFile it is handed, and those two
        // records become the whole of b.
        change.replaceAll(f.b, [](RecordFile &out) {
            out.append("9999");
            out.append("8888");
        });
    }
    change.writeFile(f.text, QByteArrayLiteral("new\r\n"));
}

// A made-up operation with two questions: the second is asked only after Yes to the first.
Outcome<int> twoQuestions(const Answers &answers)
{
    // The operation keeps no state between calls. It is started again from the top with the
    // answers gathered so far, and returns a Question at the first one still lacking an answer.
    const auto first = answers.to(QStringLiteral("first"));
    if (!first)
        return Question{QStringLiteral("first"), QStringLiteral("Первый"), QStringLiteral("?"), AnswerButtons::YesNo,
                        DefaultAnswer::No};
    if (*first != Answer::Yes)
        return Refusal::declined();
    const auto second = answers.to(QStringLiteral("second"));
    if (!second)
        return Question{QStringLiteral("second"), QStringLiteral("Второй"), QStringLiteral("?"),
                        AnswerButtons::YesNoCancel, DefaultAnswer::Yes};
    // Cancel gives a refusal with its own title and text, which is shown to the user, while
    // declined() above ends the operation without a message.
    if (*second == Answer::Cancel)
        return Refusal{Refusal::Reason::Incomplete, QStringLiteral("Отменено"), QStringLiteral("нет")};
    return *second == Answer::Yes ? 2 : 1;
}

// Stands in for the user: questions take their answers from the front of script, and asked records
// what was shown, a question by its title and a message as title|text.
class ScriptedPrompter : public Prompter
{
public:
    std::vector<Answer> script;
    QStringList asked;
    void message(const QString &title, const QString &text, Icon) override { asked << title + u'|' + text; }
    Answer ask(const QString &title, const QString &, Buttons, Default) override
    {
        asked << title;
        // The script must still hold an answer here, since front() of an empty vector is
        // undefined. A test has to supply one answer for each question it expects.
        const Answer a = script.front();
        script.erase(script.begin());
        return a;
    }
    std::optional<QString> chooseFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<unsigned> chooseColour(const QString &, unsigned) override { return {}; }
};

} // namespace

class TestChange : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { IoFaults::clear(); }

    // Every write of the change failing in turn: every file as before, then the retry's
    // files as a change that never failed writes them.
    void failingWriteLeavesEveryFileAsItWas_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("cut and appended") << 0;
        QTest::newRow("replaced whole") << 1;
    }
    void failingWriteLeavesEveryFileAsItWas()
    {
        QFETCH(int, variant);
        QByteArray clean;
        {
            QTemporaryDir dir;
            Files f(dir.path());
            Change::run([&](Change &c) { writeAll(c, f, variant); });
            clean = f.snapshot();
            // A change that went through leaves no .undo copy of b beside it.
            QVERIFY(!QFile::exists(f.b.path() + QStringLiteral(".undo")));
        }
        QVERIFY(clean.startsWith("AAAAxxxxCCCCDDDD|"));
        // There is no upper limit: the fault moves one write further on each pass, in a fresh
        // folder, until the change gets through without meeting it, and that pass ends the loop.
        for (int failing = 0;; ++failing) {
            QTemporaryDir dir;
            Files f(dir.path());
            const QByteArray before = f.snapshot();
            IoFaults::failAfter(failing);
            bool failed = false;
            try {
                Change::run([&](Change &c) { writeAll(c, f, variant); });
            } catch (const KvError &) {
                failed = true;
            }
            // Cleared before the retry below, which must run without a fault on the same open
            // files.
            IoFaults::clear();
            if (!failed) {
                // Guards against an empty test: if the faults did not strike, the first pass would
                // succeed with failing at 0 and nothing would have been checked.
                QVERIFY2(failing > 3, "the change has more writes than that");
                QCOMPARE(f.snapshot(), clean);
                break;
            }
            QCOMPARE(f.snapshot(), before);
            // The open object must have forgotten the undone append too; the snapshot alone would
            // not show a stale count of 4.
            QCOMPARE(f.a.count(), 3);
            Change::run([&](Change &c) { writeAll(c, f, variant); });
            QCOMPARE(f.snapshot(), clean);
        }
    }

    // Killed at every write: nothing is put back by the dying program, and the next start's
    // settling of the journal leaves every file as before; then the change runs as new.
    void killedChangeIsPutBackAtTheNextStart_data() { failingWriteLeavesEveryFileAsItWas_data(); }
    void killedChangeIsPutBackAtTheNextStart()
    {
        QFETCH(int, variant);
        QByteArray clean;
        {
            QTemporaryDir dir;
            Files f(dir.path());
            Change::run([&](Change &c) { writeAll(c, f, variant); });
            clean = f.snapshot();
        }
        for (int killed = 0;; ++killed) {
            QTemporaryDir dir;
            QByteArray before, mid;
            {
                // This inner block destroys the Files objects before the journal is settled, as
                // the end of a program would; the settling then works from what is on disk.
                Files f(dir.path());
                before = f.snapshot();
                IoFaults::killAfter(killed);
                bool died = false;
                try {
                    Change::run([&](Change &c) { writeAll(c, f, variant); });
                } catch (const IoFaults::Killed &) {
                    died = true;
                }
                mid = f.snapshot();
                IoFaults::clear();
                if (!died) {
                    QCOMPARE(mid, clean);
                    // A committed change leaves nothing to settle, so a later start does not undo
                    // it.
                    QVERIFY(Change::settleJournals({dir.path()}).isEmpty());
                    break;
                }
            }
            const QStringList put = Change::settleJournals({dir.path()});
            // With killed at 0 the change may have died before touching a file, so there may be
            // nothing to put back. From 1 on, settleJournals() must name something.
            QVERIFY(killed == 0 || !put.isEmpty());
            RecordFile a(dir.path() + QStringLiteral("/a.dat"), 4), b(dir.path() + QStringLiteral("/b.dat"), 4);
            const QByteArray after = Bytes::readFile(a.path()) + '|' + Bytes::readFile(b.path()) + '|'
                                     + Bytes::readFile(dir.path() + QStringLiteral("/t.txt"));
            QCOMPARE(after, before);
            // The journal's name begins with a dot, so without QDir::Hidden the list could be
            // empty even with a journal left behind.
            QVERIFY(QDir(dir.path()).entryList({QStringLiteral(".change-journal-*")}, QDir::Files | QDir::Hidden).isEmpty());
        }
    }

    void noticeTellsWhatWasWrittenOnceCommitted()
    {
        QTemporaryDir dir;
        Files f(dir.path());
        QList<QList<ChangedFile>> heard;
        // The notices come from one shared instance, and the lambda holds a reference to the local
        // heard, so the connection is cut below before heard goes out of scope.
        const auto connection = QObject::connect(&ChangeNotices::instance(), &ChangeNotices::changed,
                                                 [&](const QList<ChangedFile> &files) { heard << files; });
        {
            // Without a commit, the destructor at the end of the block puts record 0 back.
            Change c;
            c.write(f.a, 0, "zzzz");
        } // not committed: undone, and nothing told
        QCOMPARE(heard.size(), 0);
        QCOMPARE(Bytes::readFile(f.a.path()), QByteArrayLiteral("AAAABBBBCCCC"));
        Change::run([&](Change &c) { writeAll(c, f, 0); });
        QObject::disconnect(connection);
        QCOMPARE(heard.size(), 1);
        QVERIFY(NoticeTouches(heard[0], f.a.path()));
        QVERIFY(NoticeTouches(heard[0], f.text));
        // Records are listed in the order of the writes with repeats kept: write 1, append as 3,
        // write 1 again. The extra parentheses keep the commas of the braces from splitting the
        // macro's arguments.
        QCOMPARE(heard[0][0].records, (std::vector<qint64>{1, 3, 1}));
        QVERIFY(heard[0][1].whole);
    }

    void halfWrittenFilesAreNamed()
    {
        const QString m = Change::halfWrittenMessage(QStringLiteral("Нет места"), {QStringLiteral("/x/Anketi.dat")});
        QVERIFY(m.startsWith(QStringLiteral("Нет места")));
        QVERIFY(m.contains(QStringLiteral("/x/Anketi.dat")));
    }

    // The screen's side: each question asked once with its own default, the operation called
    // again with the answers, a No ending it silently.
    void questionsAreAskedUntilTheOperationDecides_data()
    {
        QTest::addColumn<std::vector<Answer>>("script");
        QTest::addColumn<int>("result"); // -1: nothing done
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("yes, yes") << std::vector{Answer::Yes, Answer::Yes} << 2 << strings({"Первый", "Второй"});
        QTest::newRow("yes, no") << std::vector{Answer::Yes, Answer::No} << 1 << strings({"Первый", "Второй"});
        QTest::newRow("no") << std::vector{Answer::No} << -1 << strings({"Первый"});
        QTest::newRow("yes, cancel") << std::vector{Answer::Yes, Answer::Cancel} << -1
                                     << strings({"Первый", "Второй", "Отменено|нет"});
    }
    void questionsAreAskedUntilTheOperationDecides()
    {
        QFETCH(std::vector<Answer>, script);
        QFETCH(int, result);
        QFETCH(QStringList, asked);
        ScriptedPrompter p;
        p.script = script;
        const std::optional<int> done = p.carryOut(twoQuestions);
        QCOMPARE(done.value_or(-1), result);
        QCOMPARE(p.asked, asked);
        // A leftover answer would mean that a question was skipped. Together with the asked list
        // this shows that the answer to the first question is kept when the operation is called
        // again.
        QVERIFY(p.script.empty());
    }

    void failureOfTheFilesShowsOnceUnderTheTitle()
    {
        ScriptedPrompter p;
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced to return void. carryOut() must catch the error, show one message under the
        // given title and return an empty result.
        const auto done = p.carryOut([](const Answers &) -> Outcome<Done> {
            throw FileError(QStringLiteral("/x/Kassa.dat"), QStringLiteral("запись"), 28);
        }, QStringLiteral("Оплата не записана"));
        QVERIFY(!done);
        QCOMPARE(p.asked.size(), 1);
        QVERIFY(p.asked[0].startsWith(QStringLiteral("Оплата не записана|")));
        QVERIFY(p.asked[0].contains(QStringLiteral("Kassa.dat")));
    }
};

KV_TEST_CLASS(TestChange)
#include "tst_change.moc"
