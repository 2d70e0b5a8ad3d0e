/*
 * Checks that values are written into .xlsx forms and that files are handed to a spreadsheet
 * program. Before each test a small two-sheet workbook is built with libzip; Spreadsheet opens it
 * or a copy, takes cell values, and the test reads the sheet's XML back from the zip on disk.
 * Nothing can be seen there until the workbook has been written out, so reading comes last. Tests
 * of the hand-over pass in a starter function of their own in place of a real process start, and
 * some change environment variables which they must put back. One test runs the real LibreOffice
 * to see the form's formulas calculated.
 */
#include "core/TestSupport.h"

#include "core/Errors.h"
#include "documents/Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <zip.h>

namespace {

// A failed QVERIFY in here returns from this helper only; the test function that called it goes
// on, with the failure recorded.
void addEntry(zip_t *zip, const char *name, const QByteArray &text)
{
    // libzip reads the buffer when the archive is closed, not now, so the text needs a copy that
    // outlives this call. The last argument of zip_source_buffer hands that copy to libzip, which
    // releases it with free(); hence malloc and not new.
    void *copy = malloc(size_t(text.size()));
    memcpy(copy, text.constData(), size_t(text.size()));
    zip_source_t *src = zip_source_buffer(zip, copy, zip_uint64_t(text.size()), 1);
    QVERIFY(src);
    QVERIFY(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE) >= 0);
}

// A blank form of two sheets: a styled cell B2, a formula in C1 with its stored result, the
// second sheet shown first.
void makeBook(const QString &path)
{
    int err = 0;
    // ZIP_TRUNCATE drops whatever an earlier test left in the file, so each test starts from the
    // same content.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(zip);
    addEntry(zip, "[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    // activeTab counts from 0, so 1 means the second sheet, while selectSheet counts from 1.
    addEntry(zip, "xl/workbook.xml",
             "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<bookViews><workbookView activeTab=\"1\"/></bookViews>"
             "<sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Лист2\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>");
    // One target is relative to the xl folder and the other absolute within the package; both
    // forms have to lead to their sheet.
    addEntry(zip, "xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>");
    // Rows 1, 2 and 30 leave a gap in which a new row must find its place, and C1 leaves room
    // before it for a new A1. B2 has t="s", a shared string index, which must give way when text
    // is written there.
    addEntry(zip, "xl/worksheets/sheet1.xml",
             "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
             "<row r=\"1\"><c r=\"C1\" s=\"1\"><f>A1*2</f><v>4</v></c></row>"
             "<row r=\"2\"><c r=\"B2\" s=\"3\" t=\"s\"><v>0</v></c></row>"
             "<row r=\"30\"><c r=\"A30\"><v>1</v></c></row>"
             "</sheetData></worksheet>");
    // An empty, self-closed sheetData: the first value written here has to create the row as well
    // as the cell.
    addEntry(zip, "xl/worksheets/sheet2.xml",
             "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>");
    // The archive is written at this point; an error in any entry added above can also come to
    // light here.
    QCOMPARE(zip_close(zip), 0);
}

// Reads one part from the file on disk, so it shows what has been saved and not what a Spreadsheet
// still holds. An archive that cannot be opened gives an empty array, on which the callers'
// content checks fail.
QByteArray entry(const QString &path, const char *name)
{
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip)
        return {};
    zip_stat_t st;
    zip_stat(zip, name, 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen(zip, name, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // Closes the archive without writing anything, which suits a file opened for reading.
    zip_discard(zip);
    return data;
}

} // namespace

// The temporary folder is shared by the tests of the class and is not emptied between them. init()
// renews Uvedom.xlsx alone, so other files stay for later tests and the order of tests and data
// rows can matter.
class SpreadsheetTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString blank() const { return m_dir.path() + QStringLiteral("/Uvedom.xlsx"); }
    QString copy() const { return m_dir.path() + QStringLiteral("/Temp_Uvedom.xlsx"); }

private slots:
    // Qt calls this before each test function and each data row. It is needed because some tests
    // write into the blank itself.
    void init() { makeBook(blank()); }

    // Letters count as digits 1 to 26 with no zero: AC is 1*26 + 3 = 29, CK is 3*26 + 11 = 89, DL
    // is 4*26 + 12 = 116.
    void columnNames_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("number");
        QTest::newRow("A") << QStringLiteral("A") << 1;
        QTest::newRow("Z") << QStringLiteral("Z") << 26;
        QTest::newRow("AC") << QStringLiteral("AC") << 29;
        QTest::newRow("CK") << QStringLiteral("CK") << 89;
        QTest::newRow("DL") << QStringLiteral("DL") << 116;
        QTest::newRow("lower") << QStringLiteral("ck") << 89;
    }
    void columnNames()
    {
        QFETCH(QString, letters);
        QFETCH(int, number);
        QCOMPARE(Spreadsheet::columnNumber(letters), number);
        // The way back gives capitals, so "ck" returns as "CK".
        QCOMPARE(Spreadsheet::columnLetters(number), letters.toUpper());
    }

    void cellsKeepTheirStyleAndOrder()
    {
        // An empty starter is enough where nothing is to be started.
        Spreadsheet s{ProcessStarter{}};
        s.openCopyOf(blank(), copy());
        QCOMPARE(s.sheetCount(), 2);
        s.selectSheet(1);
        // B2 keeps its s="3" but changes from a shared string to inline text, so the workbook's
        // string table need not be touched.
        s.setCell(QStringLiteral("B2"), QStringLiteral("Иванов"));
        // CK27 is written before BV27, the reverse of their column order, to check that cells are
        // placed by column and not by time of writing. Row 27 does not exist yet and must go
        // between rows 2 and 30.
        s.setCell(27, QStringLiteral("CK"), QStringLiteral("V"));
        s.setCell(1, 1, QStringLiteral("<&>"));
        s.setCell(27, 74, QStringLiteral("V")); // BV27, before CK27
        s.save();
        const QString xml = QString::fromUtf8(entry(copy(), "xl/worksheets/sheet1.xml"));
        QVERIFY2(xml.contains(QStringLiteral("<c r=\"B2\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Иванов</t></is></c>")), qPrintable(xml));
        // The new A1 goes before C1 and has no style, with its markup characters escaped. C1 keeps
        // its formula but loses the stored 4, which was worked out before the cells changed.
        QVERIFY(xml.contains(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">&lt;&amp;&gt;</t></is></c><c r=\"C1\" s=\"1\"><f>A1*2</f></c></row>")));
        QVERIFY(xml.indexOf(QStringLiteral("<row r=\"2\"")) < xml.indexOf(QStringLiteral("<row r=\"27\"")));
        QVERIFY(xml.indexOf(QStringLiteral("<row r=\"27\"")) < xml.indexOf(QStringLiteral("<row r=\"30\"")));
        QVERIFY(xml.indexOf(QStringLiteral("r=\"BV27\"")) < xml.indexOf(QStringLiteral("r=\"CK27\"")));
        QVERIFY(!xml.contains(QStringLiteral("<v>4</v>")));
        // The blank stays as it was.
        QVERIFY(entry(blank(), "xl/worksheets/sheet1.xml").contains("<v>4</v>"));
    }

    // The blank forms of the report folder have the cells the program fills, each with its
    // style, on the sheet it writes to.
    void blankFormsTakeTheirCells_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        const QString notice = QStringLiteral("Uvedom.xlsx"), ksr = QStringLiteral("F1_ksr.xlsx");
        QTest::newRow("notice: surname") << notice << 1 << QStringLiteral("N19") << QStringLiteral("Ж");
        QTest::newRow("notice: female") << notice << 1 << QStringLiteral("CK27") << QStringLiteral("V");
        QTest::newRow("notice: stay until, last box") << notice << 1 << QStringLiteral("DL51") << QStringLiteral("6");
        QTest::newRow("notice: agent's INN") << notice << 2 << QStringLiteral("K58") << QStringLiteral("7");
        QTest::newRow("1-KSR: hotel") << ksr << 1 << QStringLiteral("AV21") << QStringLiteral("Гостиница «Заря»");
        QTest::newRow("1-KSR: rooms") << ksr << 3 << QStringLiteral("BR6") << QStringLiteral("24");
        QTest::newRow("1-KSR: foreigners, over 182 nights") << ksr << 4 << QStringLiteral("DR25") << QStringLiteral("3");
    }
    void blankFormsTakeTheirCells()
    {
        QFETCH(QString, form);
        QFETCH(int, sheet);
        QFETCH(QString, cell);
        QFETCH(QString, value);
        const QString blankForm = QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/") + form;
        // The same number serves as sheet position and as part name, so in these forms sheet N has
        // to be stored as sheetN.xml.
        const QByteArray part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet).toUtf8();
        // The style number is taken from the untouched form first and expected again after
        // filling. A cell missing from the form, or one without a style, fails here before
        // anything is written.
        const QRegularExpressionMatch styled =
            QRegularExpression(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(cell)).match(QString::fromUtf8(entry(blankForm, part.constData())));
        QVERIFY2(styled.hasMatch(), qPrintable(blankForm));
        Spreadsheet s{ProcessStarter{}};
        s.openCopyOf(blankForm, copy());
        s.selectSheet(sheet);
        s.setCell(cell, value);
        s.save();
        const QString xml = QString::fromUtf8(entry(copy(), part.constData()));
        QVERIFY2(xml.contains(QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                                  .arg(cell, styled.captured(1), value)),
                 qPrintable(cell));
    }

    // The «всего» lines of 1-КСР (08, 13 and 19) sum their lines in Calc, from the texts the
    // program writes; the children are among the Russians already and are not added again.
    void ksrTotalsSumTheirLinesInCalc()
    {
        // Missing tools fail the test instead of skipping it, so a machine set up incompletely
        // does not pass unnoticed.
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || !Spreadsheet::missingProgramText(copy(), office).isEmpty())
            QFAIL("LibreOffice Calc or pdftotext is missing: scripts/setup-debian.sh installs libreoffice-calc-nogui and poppler-utils");
        // A folder of its own keeps F1_ksr.xlsx out of the shared one, where another test relies
        // on that name not existing.
        QTemporaryDir dir;
        const QString form = dir.path() + QStringLiteral("/F1_ksr.xlsx");
        Spreadsheet s{ProcessStarter{}};
        s.openCopyOf(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/F1_ksr.xlsx"), form);
        s.selectSheet(3);
        const std::pair<const char *, const char *> section3[] = {{"CA20", "10"}, {"CA22", "4"}, {"CA23", "3"}, {"CA24", "2"},
                                                                  {"CA26", "5"},  {"CA28", "2"}, {"CA29", "1"}, {"CA30", "1"}};
        for (const auto &[cell, value] : section3)
            s.setCell(QString::fromLatin1(cell), QString::fromLatin1(value));
        s.selectSheet(4);
        // These four figures add up to 7 but the total expected below is 6: one of the ones is a
        // part of another line and must not be added twice.
        const std::pair<const char *, const char *> section4[] = {{"AO21", "1"}, {"AO23", "1"}, {"AO24", "2"}, {"AO25", "3"}};
        for (const auto &[cell, value] : section4)
            s.setCell(QString::fromLatin1(cell), QString::fromLatin1(value));
        s.save();
        QProcess convert;
        // A profile inside the temporary folder keeps the conversion apart from the user's
        // settings and from a LibreOffice that may already be running.
        convert.start(office, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
                               QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), form});
        QVERIFY(convert.waitForFinished(120000));
        QProcess text;
        // With -layout a label, its line number and its value stay on one text line, which lineOf
        // depends on; "-" sends the text to standard output.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.path() + QStringLiteral("/F1_ksr.pdf"), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput());
        // Finds the first line that starts with the label once runs of blanks are reduced to one.
        // No match gives an empty string, so the comparison fails and shows what was expected.
        const auto lineOf = [&](const QString &label) {
            for (const QString &l : pages.split(QLatin1Char('\n')))
                if (l.simplified().startsWith(label))
                    return l.simplified();
            return QString();
        };
        QCOMPARE(lineOf(QStringLiteral("Число ночевок – всего")), QStringLiteral("Число ночевок – всего 08 15"));
        QCOMPARE(lineOf(QStringLiteral("Численность размещенных лиц – всего 13")),
                 QStringLiteral("Численность размещенных лиц – всего 13 7"));
        // Section 4: the first stay column has 1 + 2 + 3; the other columns stay empty.
        QCOMPARE(lineOf(QStringLiteral("Численность размещенных лиц – всего 19")),
                 QStringLiteral("Численность размещенных лиц – всего 19 6"));
    }

    void sheetsByNumberAndTheActiveOne()
    {
        Spreadsheet s{ProcessStarter{}};
        // No sheet is selected after opening, so the first value goes to the one the workbook
        // shows, here the second. This works on the blank itself, not on a copy.
        s.openWorkbook(blank());
        s.setCell(QStringLiteral("A1"), QStringLiteral("active"));
        s.selectSheet(1);
        s.setCell(QStringLiteral("D4"), QStringLiteral("first"));
        s.selectActiveSheet();
        s.setCell(QStringLiteral("A2"), QStringLiteral("again"));
        // There is no save() in this test: the three values must have reached the file by the time
        // this call returns, as they are read from disk next.
        s.makeVisible(); // KVARTAN_NO_DESKTOP: names the file, opens nothing
        const QByteArray second = entry(blank(), "xl/worksheets/sheet2.xml");
        QVERIFY(second.contains(">active<"));
        QVERIFY(second.contains(">again<"));
        QVERIFY(entry(blank(), "xl/worksheets/sheet1.xml").contains(">first<"));
    }

    void failuresNameTheFile()
    {
        Spreadsheet s{ProcessStarter{}};
        const QString missing = m_dir.path() + QStringLiteral("/F1_ksr.xlsx");
        try {
            s.openCopyOf(missing, copy());
            QFAIL("no error");
        } catch (const KvError &e) {
            QVERIFY(e.message().contains(missing));
        }
        // The failed opening above must leave no workbook behind, so writing a cell is refused.
        QVERIFY_THROWS_EXCEPTION(KvError, s.setCell(1, 1, QStringLiteral("x")));
        s.openWorkbook(blank());
        // The workbook has two sheets, so 3 is just past the end.
        QVERIFY_THROWS_EXCEPTION(KvError, s.selectSheet(3));
        // Row before column is not a cell address and must be refused, not read as CK27.
        QVERIFY_THROWS_EXCEPTION(KvError, s.setCell(QStringLiteral("27CK"), QStringLiteral("x")));
        Bytes::writeFile(copy(), "not a zip");
        QVERIFY_THROWS_EXCEPTION(KvError, s.openWorkbook(copy()));
        // The file must not exist yet. Later tests write this very name into the shared folder, so
        // this one has to run before them.
        QVERIFY_THROWS_EXCEPTION(KvError, s.openTextFile(m_dir.path() + QStringLiteral("/TVN_Excel.txt")));
    }

    void textFileGoesToTheSpreadsheetProgram()
    {
        const QString path = m_dir.path() + QStringLiteral("/TVN_Excel.txt");
        Bytes::writeFile(path, "a;b;\r\n");
        // The desktop is let in for once, with a spreadsheet program of the test's own on PATH
        // and a starter that records what it is asked to start.
        const bool noDesktopSet = qEnvironmentVariableIsSet("KVARTAN_NO_DESKTOP");
        const QByteArray noDesktop = qgetenv("KVARTAN_NO_DESKTOP"), path0 = qgetenv("PATH");
        const QString bin = m_dir.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        Bytes::writeFile(bin + QStringLiteral("/soffice"), "#!/bin/sh\n");
        // The search of PATH accepts only executable files, so the stub needs the execute right.
        QFile::setPermissions(bin + QStringLiteral("/soffice"), QFile::ReadOwner | QFile::ExeOwner);
        // Calc's library beside the program: LibreOffice with Calc, as the set-up installs it.
        Bytes::writeFile(bin + QStringLiteral("/libsclo.so"), "");
        qunsetenv("KVARTAN_NO_DESKTOP");
        // PATH is replaced, not extended, so that an office program installed on the machine
        // cannot be found in place of the stub.
        qputenv("PATH", QFile::encodeName(bin));
        // Collects program, arguments and folder in one flat list. The folder comes last and must
        // be the one that holds the text file.
        QStringList started;
        Spreadsheet s{[&](const QString &program, const QStringList &arguments, const QString &folder) {
            started << program << arguments << folder;
            return true;
        }};
        s.openTextFile(path);
        // With nothing on PATH that opens a spreadsheet the clerk is told, naming the file.
        qputenv("PATH", QFile::encodeName(m_dir.path() + QStringLiteral("/nothing")));
        // This starter would report success, so a refusal can only come from the search for a
        // program.
        Spreadsheet none{[](const QString &, const QStringList &, const QString &) { return true; }};
        QString refusal;
        try {
            none.openTextFile(path);
        } catch (const KvError &e) {
            refusal = e.message();
        }
        // The environment is put back before the checks: a failed check returns at once and would
        // leave the changed PATH to the tests that follow.
        qputenv("PATH", path0);
        if (noDesktopSet)
            qputenv("KVARTAN_NO_DESKTOP", noDesktop);
        // Calc reads the file as Windows-1251 text, ";" between fields, from its first line.
        QCOMPARE(started, (QStringList{bin + QStringLiteral("/soffice"), QStringLiteral("--calc"),
                                       QStringLiteral("--infilter=CSV:59,34,34,1"), path, m_dir.path()}));
        QVERIFY2(refusal.contains(path), qPrintable(refusal));
    }

    // LibreOffice with Writer alone starts and shows nothing for a workbook: the clerk is told
    // which file stays unopened and what to install.
    void missingCalcIsNamedWithThePackage_data()
    {
        QTest::addColumn<QString>("office"); // under the test folder; empty: none found
        QTest::addColumn<bool>("withCalc");
        QTest::addColumn<QString>("said");
        QTest::newRow("no office program") << QString() << false << QStringLiteral("нет LibreOffice Calc");
        // This row must stay before the one with Calc, which leaves libsclo.so in the shared
        // program folder; after it, Calc would seem to be installed here too.
        QTest::newRow("Writer alone") << QStringLiteral("program/soffice") << false << QStringLiteral("установлен без Calc");
        QTest::newRow("with Calc") << QStringLiteral("program/soffice") << true << QString();
    }
    void missingCalcIsNamedWithThePackage()
    {
        QFETCH(QString, office);
        QFETCH(bool, withCalc);
        QFETCH(QString, said);
        const QString book = m_dir.path() + QStringLiteral("/Uvedom.xlsx");
        QString program;
        if (!office.isEmpty()) {
            QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("program")));
            program = m_dir.path() + QLatin1Char('/') + office;
            Bytes::writeFile(program, "#!/bin/sh\n");
            // The library beside the program is the only difference between the last two rows, so
            // it alone decides whether Calc counts as installed.
            if (withCalc)
                Bytes::writeFile(m_dir.path() + QStringLiteral("/program/libsclo.so"), "");
        }
        const QString text = Spreadsheet::missingProgramText(book, program);
        // An empty expectation means the program can be used, and then there must be no text at
        // all.
        if (said.isEmpty()) {
            QVERIFY2(text.isEmpty(), qPrintable(text));
            return;
        }
        QVERIFY2(text.contains(said) && text.contains(book) && text.contains(QStringLiteral("libreoffice-calc-nogui")),
                 qPrintable(text));
    }

    // A blank the office program could not load is named before it is handed over.
    void damagedWorkbookIsNamed()
    {
        const QString path = m_dir.path() + QStringLiteral("/Damaged.xlsx");
        Bytes::writeFile(path, "not a zip");
        Spreadsheet s{ProcessStarter{}};
        // Stays empty if nothing is thrown, so the check at the end also fails when the damaged
        // file is accepted.
        QString message;
        try {
            s.showFile(path, false);
        } catch (const KvError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("повреждена")), qPrintable(message));
    }

    // A start that fails is no opening: the clerk hears of it, naming the file.
    void failedStartIsToldNamingTheFile()
    {
        const QString path = m_dir.path() + QStringLiteral("/TVN_Excel.txt");
        Bytes::writeFile(path, "a;b;\r\n");
        const QByteArray noDesktop = qgetenv("KVARTAN_NO_DESKTOP");
        qunsetenv("KVARTAN_NO_DESKTOP");
        int starts = 0;
        // Reports each start as failed and counts the attempts.
        Spreadsheet s{[&](const QString &, const QStringList &, const QString &) { ++starts; return false; }};
        QString message;
        try {
            s.openTextFile(path);
        } catch (const KvError &e) {
            message = e.message();
        }
        qputenv("KVARTAN_NO_DESKTOP", noDesktop);
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("libreoffice-calc-nogui")), qPrintable(message));
        // Zero is allowed as well: on a machine without a spreadsheet program the refusal comes
        // before any start. More than one would mean that a failed start was tried again.
        QVERIFY(starts <= 1);
    }
};

KV_TEST_CLASS(SpreadsheetTest)
#include "tst_spreadsheet.moc"
