/*
 * Checks the guest card files on real files in a temporary folder, which init() makes afresh for
 * the test function or data row about to run. The tests append small cards, address them by an
 * index counted from 0, and read them back through the main, work and archive files held by one
 * CardFiles object. The rebuild tests copy cards into the work file and then either swap it in for
 * the main file or break off on an injected write error. That error setting outlives a test
 * function, so cleanup() clears it.
 */
#include "TestSupport.h"

#include "core/CardFiles.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QDir>
#include <QTest>

namespace {

// With no fam given, the name is built from the number, so a card can still be recognised after
// renumbering: card 4 stays Гость4 whatever its Kart becomes.
TAnketa cardNo(int kart, const QString &fam = QString())
{
    TAnketa c;
    c.Kart = kart;
    c.Fam = fam.isEmpty() ? QStringLiteral("Гость%1").arg(kart) : fam;
    return c;
}

} // namespace

class TestCardFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it: the CardFiles object goes while its folder
    // still exists.
    std::unique_ptr<CardFiles> m_files;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeDataFolders(m_dir->path());
        m_files = std::make_unique<CardFiles>(InstallFolder(m_dir->path()));
        m_files->openAll();
    }
    void cleanup() { IoFaults::clear(); }

    void clientKeyFromTheMoment_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<qint32>("key");
        QTest::newRow("midnight 05.07.2008") << QDateTime(QDate(2008, 7, 5), QTime(0, 0)) << 963400000;
        QTest::newRow("noon 05.07.2008") << QDateTime(QDate(2008, 7, 5), QTime(12, 0)) << 963450000;
        // One unit of the key is 1/100000 of a day, which is 0.864 s, and what is left below a
        // unit is cut. Rounding would already give 963450001 here.
        QTest::newRow("0.863 s later, same key") << QDateTime(QDate(2008, 7, 5), QTime(12, 0, 0, 863)) << 963450000;
        QTest::newRow("0.864 s later, next key") << QDateTime(QDate(2008, 7, 5), QTime(12, 0, 0, 864)) << 963450001;
        // The moment is day 46376.25, or 4637625000 units, too many for a qint32; without the
        // leading 4 it fits.
        QTest::newRow("after day 40000 the leading digit goes") << QDateTime(QDate(2026, 12, 20), QTime(6, 0)) << 637625000;
    }
    void clientKeyFromTheMoment()
    {
        QFETCH(QDateTime, moment);
        QFETCH(qint32, key);
        QCOMPARE(NewClientKey(moment), key);
        QCOMPARE(AccountNumberOf(key), QString::number(key));
    }

    void emptyIndexHasNoCards()
    {
        QCOMPARE(CardCount(m_files->main()), 0);
        QVERIFY(!ShownRecord(m_files->main(), 0)); // nothing to show
    }

    void showCardAtStaysOnTheCard()
    {
        RecordFile &main = m_files->main();
        for (int i = 1; i <= 3; ++i)
            AppendCard(main, cardNo(i));
        QCOMPARE(ShownRecord(main, 1), std::optional<qint64>(1));
        TAnketa cur = LoadCard(main, 1);
        QCOMPARE(cur.Kart, 2);
        cur.Fam = QStringLiteral("Исправлен");
        WriteCardAt(main, 1, cur); // replaces the card shown
        QCOMPARE(ShownRecord(main, 99), std::optional<qint64>(2)); // past the end: the last card
        QCOMPARE(ShownRecord(main, -5), std::optional<qint64>(0));
        ReadCard(main, 1, cur);
        QCOMPARE(cur.Fam, QStringLiteral("Исправлен"));
        QCOMPARE(CardCount(main), 3);
    }

    void seekByCode()
    {
        AppendCard(m_files->archive(), cardNo(5, QStringLiteral("Архивный")));
        AppendCard(m_files->work(), cardNo(6, QStringLiteral("Рабочий")));
        QCOMPARE(SeekCardFile(*m_files, CardFileCode::Arh, 0).Fam, QStringLiteral("Архивный"));
        QCOMPARE(SeekCardFile(*m_files, CardFileCode::Rab, 0).Fam, QStringLiteral("Рабочий"));
        // The codes as the settings and lists store them.
        QCOMPARE(CardFileCodeFromText(QStringLiteral("Arh")), std::optional(CardFileCode::Arh));
        QCOMPARE(CardFileCodeText(CardFileCode::Gla), QStringLiteral("Gla"));
        QVERIFY(!CardFileCodeFromText(QStringLiteral("Xyz")));
    }

    void rebuildReplacesTheMainFileInOneStep()
    {
        RecordFile &main = m_files->main();
        for (int i = 1; i <= 5; ++i)
            AppendCard(main, cardNo(i));
        // Keep every card but the third, renumbered; the third goes to the archive.
        TruncateCardFile(m_files->work());
        TAnketa cur;
        int kart = 0;
        for (qint64 n = 0; n < CardCount(main); ++n) {
            ReadCard(main, n, cur);
            // The card is skipped before kart is raised, so the kept cards are numbered 1 to 4
            // without a gap: old card 4 becomes number 3 at index 2.
            if (cur.Kart == 3) {
                AppendCard(m_files->archive(), cur);
                continue;
            }
            cur.Kart = ++kart;
            AppendCard(m_files->work(), cur);
        }
        // The reference main was taken before the swap and is read again after it, so the same
        // RecordFile object has to show the new contents.
        ReplaceMainCardFile(*m_files);
        QCOMPARE(CardCount(main), 4);
        QCOMPARE(CardCount(m_files->work()), 0);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Temp/RabAnket.dat.new"))));
        ReadCard(main, 2, cur);
        QCOMPARE(cur.Kart, 3);
        QCOMPARE(cur.Fam, QStringLiteral("Гость4"));
        ReadCard(m_files->archive(), 0, cur);
        QCOMPARE(cur.Kart, 3);
        // The working file is usable again at once.
        AppendCard(m_files->work(), cur);
        QCOMPARE(CardCount(m_files->work()), 1);
    }

    void failedRebuildLeavesTheMainFile()
    {
        RecordFile &main = m_files->main();
        for (int i = 1; i <= 3; ++i)
            AppendCard(main, cardNo(i));
        const QByteArray before = Bytes::readFile(main.path());
        TruncateCardFile(m_files->work());
        // The fault has to strike during the three appends to the work file, before a swap is
        // reached. The main file is then compared twice: its bytes on disk, and the count its open
        // object reports.
        IoFaults::failAfter(1);
        QVERIFY_THROWS_EXCEPTION(FileError, {
            for (int i = 1; i <= 3; ++i)
                AppendCard(m_files->work(), cardNo(i * 10));
        });
        QCOMPARE(Bytes::readFile(main.path()), before);
        QCOMPARE(CardCount(main), 3);
    }
};

KV_TEST_CLASS(TestCardFiles)
#include "tst_cardfiles.moc"
