/*
 * Checks ReportDataFile, which writes the data lines of a report and then starts the filler on
 * them. A test opens a report by its code, adds single values or row items, closes it and compares
 * the bytes of the file in the report folder. Starts go through a function given to the
 * constructor, so the tests record or observe them without running a program. Every test begins
 * with an empty report folder, and the file is written in the order of the calls, a row being
 * complete only at RepRowEnd().
 */
#include "core/TestSupport.h"
#include "DocTestSupport.h"

#include "core/Cp1251.h"
#include "core/Errors.h"
#include "documents/ReportData.h"
#include "documents/RtfFill.h"

#include <QDir>
#include <QTest>

class ReportDataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    InstallFolder folder() const { return InstallFolder(m_dir.path()); }
    // Returns the raw bytes, so that the encoding and the line ends are compared too.
    QByteArray dataOf(const QString &code) const
    {
        return Bytes::readFile(m_dir.path() + QStringLiteral("/report/") + code + QStringLiteral("Dat.txt"));
    }

private slots:
    void init()
    {
        // This removes the temporary folder itself along with its content. mkpath() then creates
        // it again under the same path, together with report.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path() + QStringLiteral("/report"));
    }

    void linesAreWindows1251WithCrLf()
    {
        // The starter is left empty, because nothing is started here.
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Firmi"));
        // A single value is a line of its own marked 0, while row items are marked 1 and gather on
        // one line until RepRowEnd(). The file must show both forms in the order of the calls.
        r.RepValue(QStringLiteral("fam:Иванов"));
        r.RepCell(QStringLiteral("np:1"));
        r.RepCell(QStringLiteral("imyfirmi:Ромашка"));
        r.RepRowEnd();
        r.RepValue(QStringLiteral("Delimiter:"));
        // An empty value still writes its line, so the name reaches the filler.
        r.RepValue(QStringLiteral("empty:"));
        r.CloseReportData();
        QCOMPARE(dataOf(QStringLiteral("Firmi")),
                 Cp1251::encode(u"|0:fam:Иванов\r\n|1:np:1|1:imyfirmi:Ромашка\r\n|0:Delimiter:\r\n|0:empty:\r\n"));
    }

    void itemIsCutAt250_data()
    {
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<bool>("single");
        // Both writers get the same lengths, since the limit has to hold for single values and for
        // row items alike.
        for (bool single : {true, false}) {
            const char *kind = single ? "RepValue" : "RepCell";
            // The 5 taken off are the mark of three characters and the name k with its colon, so
            // the whole item comes to 249, 250 or 251 characters. The last row gives the length of
            // the value alone, which makes 605.
            QTest::addRow("%s 249", kind) << 249 - 5 << single;
            QTest::addRow("%s 250", kind) << 250 - 5 << single;
            QTest::addRow("%s 251", kind) << 251 - 5 << single;
            QTest::addRow("%s 600", kind) << 600 << single;
        }
    }
    void itemIsCutAt250()
    {
        QFETCH(int, valueLength);
        QFETCH(bool, single);
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Anke"));
        const QString text = QStringLiteral("k:") + QString(valueLength, QChar(u'ж')); // 3 + 2 + n
        single ? r.RepValue(text) : r.RepCell(text);
        // Ends the row after RepCell(). It is called for a single value too, which does no harm to
        // the check, as only the text before the first line end is read.
        r.RepRowEnd();
        r.CloseReportData();
        const QByteArray line = dataOf(QStringLiteral("Anke")).split('\r').front();
        // In Windows-1251 each letter takes one byte, so the byte count equals the number of
        // characters: 249 stays 249, while 251 and 605 both become 250.
        QCOMPARE(line.size(), qMin(3 + 2 + valueLength, 250));
        QCOMPARE(line.left(5), single ? QByteArray("|0:k:") : QByteArray("|1:k:"));
    }

    void wholeRowIsNotCut()
    {
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Lenta"));
        // The row is 311 characters long: 5 for the first mark and name, 300 for the value and 6
        // for the second item. It passes uncut because the limit of 250 belongs to single items,
        // not to RepRow().
        const QString row = QStringLiteral("|1:a:") + QString(300, QLatin1Char('x')) + QStringLiteral("|1:b:1");
        r.RepRow(row);
        r.CloseReportData();
        QCOMPARE(dataOf(QStringLiteral("Lenta")), Cp1251::encode(row) + "\r\n");
    }

    // A comment or an address typed with Enter must not end the data line: the filler would
    // read the rest as a line of its own and lose it.
    void lineBreaksInAValueBecomeBlanks_data()
    {
        QTest::addColumn<int>("writer"); // 0 RepValue, 1 RepCell, 2 RepRow
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Holds each kind of break: the pair \r\n becomes one blank, a lone \r one blank, and \n\n
        // two blanks, because each of its breaks counts.
        const QString typed = QStringLiteral("ул. Садовая,\r\nд. 5\rкв. 2\n\nподъезд 1");
        const QString blanks = QStringLiteral("ул. Садовая, д. 5 кв. 2  подъезд 1");
        QTest::newRow("single value") << 0 << typed << blanks;
        QTest::newRow("row item") << 1 << typed << blanks;
        QTest::newRow("whole row") << 2 << typed << blanks;
        // A break at the very end also leaves a blank and does not vanish.
        QTest::newRow("break at the end") << 0 << QStringLiteral("Иванов\r\n") << QStringLiteral("Иванов ");
    }
    void lineBreaksInAValueBecomeBlanks()
    {
        QFETCH(int, writer);
        QFETCH(QString, value);
        QFETCH(QString, written);
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Anke"));
        if (writer == 0) {
            r.RepValue(QStringLiteral("adr:") + value);
        } else if (writer == 1) {
            r.RepCell(QStringLiteral("adr:") + value);
            r.RepRowEnd();
        } else {
            r.RepRow(QStringLiteral("|1:adr:") + value);
        }
        // A second value shows that the first line ended where it should and that the next one
        // starts with its own mark.
        r.RepValue(QStringLiteral("next:1"));
        r.CloseReportData();
        const QString prefix = writer == 0 ? QStringLiteral("|0:adr:") : QStringLiteral("|1:adr:");
        QCOMPARE(dataOf(QStringLiteral("Anke")), Cp1251::encode(prefix + written + QStringLiteral("\r\n|0:next:1\r\n")));
        // Reads the file as the filler does: a rest of a value standing on a line of its own would
        // turn up among the skipped lines.
        const ReportData d = parseReportData(dataOf(QStringLiteral("Anke")));
        QVERIFY(d.skippedLines.isEmpty());
    }

    void emptyTableLeavesOnlySingleValues()
    {
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Zakaz"));
        r.RepValue(QStringLiteral("dat:01.02.2024"));
        r.CloseReportData();
        QCOMPARE(dataOf(QStringLiteral("Zakaz")), QByteArray("|0:dat:01.02.2024\r\n"));
    }

    // Items for the report heading that are written before the first row end up on the line of
    // that row, since only RepRowEnd() closes a line. The second row then holds just its own item.
    void itemsBeforeTheFirstRowStandOnItsLine()
    {
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("WedNF"));
        r.RepCell(QStringLiteral("dot:05.07.2008"));
        r.RepCell(QStringLiteral("Params:все"));
        r.RepCell(QStringLiteral("np:1"));
        r.RepRowEnd();
        r.RepCell(QStringLiteral("np:2"));
        r.RepRowEnd();
        r.CloseReportData();
        QCOMPARE(dataOf(QStringLiteral("WedNF")), Cp1251::encode(u"|1:dot:05.07.2008|1:Params:все|1:np:1\r\n|1:np:2\r\n"));
    }

    void secondPrintOfTheSameCodeReplacesTheFirst()
    {
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("Kniga"));
        // The first print is much longer than the second, so any remainder of the old file would
        // show up behind the new line.
        for (int i = 0; i < 100; ++i)
            r.RepValue(QStringLiteral("first:") + QString::number(i));
        r.CloseReportData();
        r.OpenReportData(QStringLiteral("Kniga"));
        r.RepValue(QStringLiteral("second:1"));
        r.CloseReportData();
        QCOMPARE(dataOf(QStringLiteral("Kniga")), QByteArray("|0:second:1\r\n"));
    }

    void starts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("printMode");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("lines");
        // PrintReport() starts the filler twice: first with /m to make the result, then without it
        // to open the result. In Print mode the second start carries /p.
        QTest::newRow("print, view") << QStringLiteral("Kniga") << QStringLiteral("Prosm") << QStringLiteral("print")
                                     << QStringList{QStringLiteral("KnigaDat.txt KnigaPic.rtf KnigaRep.rtf - /m"),
                                                    QStringLiteral("KnigaDat.txt KnigaPic.rtf KnigaRep.rtf")};
        QTest::newRow("print, printer") << QStringLiteral("Anke") << QStringLiteral("Print") << QStringLiteral("print")
                                        << QStringList{QStringLiteral("AnkeDat.txt AnkePic.rtf AnkeRep.rtf - /m"),
                                                       QStringLiteral("AnkeDat.txt AnkePic.rtf AnkeRep.rtf - /p")};
        // Only the exact text Prosm means viewing. Another case of the letters, or an empty mode
        // as in the next row, goes to the printer.
        QTest::newRow("other mode text prints") << QStringLiteral("NoFon") << QStringLiteral("prosm") << QStringLiteral("output")
                                                << QStringList{QStringLiteral("NoFonDat.txt NoFonPic.rtf NoFonRep.rtf - /p")};
        QTest::newRow("empty mode prints") << QStringLiteral("NoFon") << QString() << QStringLiteral("output")
                                           << QStringList{QStringLiteral("NoFonDat.txt NoFonPic.rtf NoFonRep.rtf - /p")};
        // The codes Putev and PutDe get a single start without the /m run before it, and the print
        // mode still decides between viewing and /p.
        QTest::newRow("voucher starts once") << QStringLiteral("Putev") << QStringLiteral("Prosm") << QStringLiteral("print")
                                             << QStringList{QStringLiteral("PutevDat.txt PutevPic.rtf PutevRep.rtf")};
        QTest::newRow("child voucher starts once") << QStringLiteral("PutDe") << QStringLiteral("Print") << QStringLiteral("print")
                                                   << QStringList{QStringLiteral("PutDeDat.txt PutDePic.rtf PutDeRep.rtf - /p")};
        // The mode has no influence here: the result is made and neither shown nor printed.
        QTest::newRow("make") << QStringLiteral("RAKO") << QStringLiteral("Prosm") << QStringLiteral("make")
                              << QStringList{QStringLiteral("RAKODat.txt RAKOPic.rtf RAKORep.rtf - /m")};
        // Only two names are passed, which the filler takes as a request to open the template.
        QTest::newRow("template menu") << QStringLiteral("SChek") << QStringLiteral("Print") << QStringLiteral("edit")
                                       << QStringList{QStringLiteral("SChekDat.txt SChekPic.rtf")};
    }
    void starts()
    {
        QFETCH(QString, code);
        QFETCH(QString, printMode);
        QFETCH(QString, operation);
        QFETCH(QStringList, lines);
        StartLog log;
        ReportDataFile r(folder(), printMode, log.starter());
        // The data file is written and closed first, in the order a real print uses; the operation
        // under test only adds the starts.
        r.OpenReportData(code);
        r.RepValue(QStringLiteral("a:1"));
        r.CloseReportData();
        if (operation == u"print")
            r.PrintReport(code);
        else if (operation == u"output")
            r.OutputReport(code);
        else if (operation == u"make")
            r.MakeReport(code);
        else
            r.EditTemplate(code);
        QCOMPARE(log.lines(), lines);
        // Every start must run in the report folder, since its arguments are bare file names.
        for (const auto &s : log.starts) {
            QVERIFY(s.program.endsWith(QStringLiteral("/formfill")));
            QCOMPARE(s.folder, m_dir.path() + QStringLiteral("/report"));
        }
    }

    void theDataFileIsClosedBeforeTheFirstStart()
    {
        QByteArray seen;
        // The starter reads the data file at the moment it is called, so seen holds what a real
        // filler would have found. Returning true reports the start as successful.
        ReportDataFile r(folder(), QStringLiteral("Prosm"), [&](const QString &, const QStringList &, const QString &) {
            seen = dataOf(QStringLiteral("Kniga"));
            return true;
        });
        r.OpenReportData(QStringLiteral("Kniga"));
        r.RepCell(QStringLiteral("r_n:1"));
        r.RepRowEnd();
        // MakeReport() has to close the file on its own; otherwise the row could still sit in a
        // buffer and seen would be empty or cut short.
        r.MakeReport(QStringLiteral("Kniga")); // without CloseReportData
        QCOMPARE(seen, QByteArray("|1:r_n:1\r\n"));
    }

    void missingReportFolderEndsThePrint()
    {
        // Takes away the folder that init() made, so opening the data file fails.
        QDir(m_dir.path() + QStringLiteral("/report")).removeRecursively();
        StartLog log;
        ReportDataFile r(folder(), QStringLiteral("Prosm"), log.starter());
        try {
            r.OpenReportData(QStringLiteral("Anke"));
            // QFAIL leaves the test at once, so the check after the catch block is reached only
            // when the expected error came.
            QFAIL("no error");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("AnkeDat.txt")));
        }
        // A report that could not be written must not start the filler, which would otherwise work
        // without its data.
        QVERIFY(log.starts.isEmpty());
    }

    void namesAreMatchedWithoutCase()
    {
        // The old file differs in case from the name built from the code. It has to be found and
        // overwritten; a second file beside it would leave the old content in place on a file
        // system that tells case apart.
        Bytes::writeFile(m_dir.path() + QStringLiteral("/report/rakodat.txt"), "old");
        ReportDataFile r(folder(), QStringLiteral("Prosm"), {});
        r.OpenReportData(QStringLiteral("RAKO"));
        r.RepValue(QStringLiteral("n:1"));
        r.CloseReportData();
        QCOMPARE(Bytes::readFile(m_dir.path() + QStringLiteral("/report/rakodat.txt")), QByteArray("|0:n:1\r\n"));
    }
};

KV_TEST_CLASS(ReportDataTest)
#include "tst_reportdata.moc"
