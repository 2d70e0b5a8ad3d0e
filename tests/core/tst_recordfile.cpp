/*
 * Checks fixed-size record files, whole-file text writing and case-blind path lookup against real
 * files in a temporary folder. The tests change a file through the code under test and then often
 * read its raw bytes back by path, so what lies on disk is compared and not only what the object
 * reports. Failing writes are staged with IoFaults::failAfter, whose argument is the number of
 * writes let through first.
 */
#include "TestSupport.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "core/IoFaults.h"
#include "core/RecordFile.h"

#include <QDir>
#include <QTest>

// Qt Test runs the tests on one object, so they share the folder and each keeps to its own file
// names; a.dat must not exist when the first test starts.
class TestRecordFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static QByteArray record(char fill, int size = 8) { return QByteArray(size, fill); }

private slots:
    // Qt Test calls this after each test function, a failed one too, so an armed fault does not
    // reach the next test.
    void cleanup() { IoFaults::clear(); }

    void countReadWriteAppendTruncate()
    {
        RecordFile f(path("a.dat"), 8);
        QVERIFY(!f.exists());
        f.openOrCreate();
        QVERIFY(f.exists());
        QCOMPARE(f.count(), 0);
        f.append(record('a').constData());
        f.append(record('b').constData());
        f.write(2, record('c').constData()); // writing at the count appends
        QCOMPARE(f.count(), 3);
        f.write(1, record('B').constData());
        QCOMPARE(f.read(1), record('B'));
        // Three records have the numbers 0 to 2. Number 3 can be written, which appends, but not
        // read; writing number 5 would leave a hole and is refused.
        QVERIFY_THROWS_EXCEPTION(FileError, f.read(3));
        QVERIFY_THROWS_EXCEPTION(FileError, f.write(5, record('x').constData()));
        f.truncate(1);
        QCOMPARE(f.count(), 1);
        f.reopen();
        QCOMPARE(Bytes::readFile(path("a.dat")), record('a'));
        f.createEmpty();
        QCOMPARE(f.count(), 0);
    }

    void damagedTailIsNotARecord()
    {
        // Two records of 8 bytes and 3 stray bytes make 19, and 19 / 8 gives 2 whole records.
        Bytes::writeFile(path("cut.dat"), record('a') + record('b') + QByteArray("xyz"));
        RecordFile f(path("cut.dat"), 8);
        f.openOrCreate();
        QCOMPARE(f.count(), 2);
        int seen = 0;
        f.scan([&](qint64, const char *) { ++seen; return true; });
        QCOMPARE(seen, 2);
        // The next record goes over the broken tail.
        f.append(record('c').constData());
        // The third record starts at 2 * 8 = 16, where xyz lay, so the file ends at 24 bytes with
        // nothing of the tail left.
        QCOMPARE(Bytes::readFile(path("cut.dat")), record('a') + record('b') + record('c'));
    }

    void scanCrossesBlocksAndStops()
    {
        RecordFile f(path("many.dat"), 696);
        f.createEmpty();
        QByteArray rec(696, '\0');
        for (int i = 0; i < 4000; ++i) { // several read blocks
            Bytes::putInt32(rec, 0, i);
            f.append(rec.constData());
        }
        qint64 visited = 0;
        bool inOrder = true;
        // The visits run from record 10; the 3000th, record 3009, returns false and ends the scan
        // with records still left. The checks are gathered in a flag because QVERIFY returns no
        // value and cannot stand in a lambda that returns bool.
        f.scan([&](qint64 n, const char *bytes) {
            inOrder = inOrder && Bytes::getInt32(QByteArray(bytes, 4), 0) == qint32(n) && n == 10 + visited;
            return ++visited < 3000;
        }, 10);
        QVERIFY(inOrder);
        QCOMPARE(visited, 3000);
    }

    void failedWriteNamesTheFileAndKeepsEarlierRecords()
    {
        RecordFile f(path("fail.dat"), 8);
        f.createEmpty();
        f.append(record('a').constData());
        IoFaults::failAfter(0);
        try {
            f.append(record('b').constData());
            QFAIL("the write should fail");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(path("fail.dat")));
            QCOMPARE(e.errorCode(), ENOSPC);
        }
        // Checked after reopening, so whatever the failed append left on disk must not count as a
        // record.
        f.reopen();
        QCOMPARE(f.count(), 1);
        QCOMPARE(f.read(0), record('a'));
    }

    void replaceAllNeverLeavesAHalfFile()
    {
        RecordFile f(path("whole.dat"), 8);
        f.createEmpty();
        f.append(record('a').constData());
        f.append(record('b').constData());
        IoFaults::failAfter(1); // the second record of the new content fails
        // 'x' is written and 'y' throws out of the callback, so replaceAll has to remove the .new
        // file, keep the old contents and leave f open. The second replaceAll runs without a
        // clear() before it, so the fault must fire only once.
        QVERIFY_THROWS_EXCEPTION(FileError, f.replaceAll([](RecordFile &out) {
            for (char c : {'x', 'y', 'z'})
                out.append(record(c).constData());
        }));
        QCOMPARE(Bytes::readFile(path("whole.dat")), record('a') + record('b'));
        QVERIFY(!QFile::exists(path("whole.dat.new")));
        QVERIFY(f.isOpen());
        f.replaceAll([](RecordFile &out) { out.append(record('x').constData()); });
        QCOMPARE(f.count(), 1);
        QCOMPARE(Bytes::readFile(path("whole.dat")), record('x'));
    }

    void textFilesAreWrittenWholeOrNotAtAll()
    {
        const QString p = path("list.txt");
        writeTextLines(p, {QStringLiteral("Иванов"), QStringLiteral("Петров")});
        // One Windows-1251 byte per letter, and CRLF after both lines, the last one included.
        QCOMPARE(Bytes::readFile(p), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\r\n\xCF\xE5\xF2\xF0\xEE\xE2\r\n"));
        IoFaults::failAfter(0);
        QVERIFY_THROWS_EXCEPTION(FileError, writeTextLines(p, {QStringLiteral("Сидоров")}));
        QCOMPARE(readTextLines(p), QStringList({QStringLiteral("Иванов"), QStringLiteral("Петров")}));
        // A bare LF and a last line without an end are read too.
        Bytes::writeFile(p, QByteArray("a\nb\r\nc"));
        QCOMPARE(readTextLines(p), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY_THROWS_EXCEPTION(FileError, readTextLines(path("missing.txt")));
    }

    void installFolderMatchesNamesWithoutCase()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home/baza"));
        Bytes::writeFile(m_dir.filePath(QStringLiteral("home/baza/familiy.txt")), "x");
        const InstallFolder folder(m_dir.filePath(QStringLiteral("home")));
        // The backslash separates folders, and both parts match the lower-case names on disk.
        QCOMPARE(folder.path(QStringLiteral("Baza\\Familiy.txt")), m_dir.filePath(QStringLiteral("home/baza/familiy.txt")));
        // A new file keeps the spelling asked for, in the folder that exists.
        QCOMPARE(folder.path(QStringLiteral("Baza\\Anketi.dat")), m_dir.filePath(QStringLiteral("home/baza/Anketi.dat")));
        // There is no Temp folder in any spelling, so both parts stay as asked.
        QCOMPARE(folder.path(QStringLiteral("Temp\\RabAnket.dat")), m_dir.filePath(QStringLiteral("home/Temp/RabAnket.dat")));
    }
};

KV_TEST_CLASS(TestRecordFile)
#include "tst_recordfile.moc"
