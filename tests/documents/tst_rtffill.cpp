/*
 * Checks how report data is merged into RTF templates. Data lines such as |0:key:value and
 * |1:key:value are parsed into single values and table rows; filling then replaces [[key]] fields
 * in place and repeats the row or paragraph around [[1:key]] fields for the data rows. Results are
 * compared byte for byte where the exact RTF matters, and through shownText where it matters what
 * a reader sees. Brace balance is checked as well, since one lost brace upsets the nesting of the
 * whole document. The last test sends mutated input through the same two steps, parse and fill.
 */
#include "core/TestSupport.h"
#include "DocTestSupport.h"

#include "core/Cp1251.h"
#include "documents/RtfFill.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The parser takes Windows-1251 bytes, so the UTF-8 literals of this source are re-encoded first.
// Test data given this way is therefore limited to characters which that code page has.
ReportData dataOf(const char *utf8Text)
{
    return parseReportData(Cp1251::encode(QString::fromUtf8(utf8Text)));
}

// Drops the counters of the outcome; tests that check fields, repeatedBlocks or headingRows call
// fillTemplate themselves.
QByteArray fill(const QByteArray &rtf, const char *utf8Data)
{
    return fillTemplate(rtf, dataOf(utf8Data)).rtf;
}

// Braces balance as a reader counts them (escaped ones are text).
bool balanced(const QByteArray &rtf)
{
    // The depth may not dip below zero on the way: "}{" has equal counts but fails at its first
    // byte.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Two table rows with a paragraph between them: the first takes the rows of data table 1 and has
// one field inside a group, the second takes those of data table 2. The \trowd counts expected
// below rest on this layout.
const QByteArray TableTemplate =
    "{\\rtf1\\ansi\\ansicpg1251 [[title]]\\par\r\n"
    "\\trowd\\cellx1000\\cellx2000\r\n\\pard\\intbl [[1:np]]\\cell {\\b [[1:name]]}\\cell\\row\r\n"
    "\\pard after\\par\r\n"
    "\\trowd\\cellx1000\r\n\\pard\\intbl [[2:Emk]]\\cell\\row\r\n}";

} // namespace

class RtfFillTest : public QObject
{
    Q_OBJECT

private slots:
    void dataFileLines()
    {
        const ReportData d = dataOf("|0:fam:Иванов\r\n|1:np:1|1:name:a:b\r\nмусор\r\n|2:x:y\r\n\r\n|0:Delimiter:\r\n|1:Emk:3\n|0:fam:второй");
        QCOMPARE(d.singles.size(), size_t(2));
        QCOMPARE(*d.single(QStringLiteral("fam")), QStringLiteral("Иванов"));
        QCOMPARE(d.tables.size(), size_t(2));
        QCOMPARE(d.tables[0].size(), size_t(1));
        QCOMPARE(d.tables[0][0][1].key, QStringLiteral("name"));
        QCOMPARE(d.tables[0][0][1].value, QStringLiteral("a:b"));
        QCOMPARE(d.tables[1][0][0].value, QStringLiteral("3"));
        QCOMPARE(d.skippedLines, (QList<int>{3, 4}));
    }

    void aDocumentWrittenTwiceIsFilledOnceAndPrintedTwice()
    {
        // Doubling the whole text gives copies = 2 but still two table rows and three single
        // values, not four and six. The text given once must yield copies = 1.
        const QByteArray copy = "|0:nomer:4711\r\n|0:gost:Иванов\r\n|1:np:1|1:naimen:Проживание\r\n|1:np:2|1:naimen:Завтрак\r\n|0:wsego:3978=37\r\n";
        const ReportData d = dataOf((copy + copy).constData());
        QCOMPARE(d.copies, 2);
        QCOMPARE(d.tables[0].size(), size_t(2));
        QCOMPARE(d.singles.size(), size_t(3));
        QCOMPARE(dataOf(copy.constData()).copies, 1);
    }

    void valuesAreEscaped()
    {
        // Plain ASCII needs no group: only the braces and the backslash gain a backslash.
        QCOMPARE(rtfEscape(QStringLiteral("{a}\\b 12")), QByteArray("\\{a\\}\\\\b 12"));
        QCOMPARE(rtfEscape(QStringLiteral("Яж\t€☺ «№ 5» — é")),
                 QByteArray("{\\uc1 \\u1071?\\u1078?\\tab \\u8364?\\u9786? \\u171\"\\u8470N 5\\u187\" \\u8212- \\u233e}"));
        // A stand-in blank or digit is kept apart from the number, or a digit would go.
        QCOMPARE(rtfEscape(QStringLiteral("1\u00a0000 м²")), QByteArray("{\\uc1 1\\u160  000 \\u1084?\\u178 2}"));
        // The value ends in a backslash on purpose: written raw, it would escape the brace that
        // closes the group and leave the document unbalanced.
        const QByteArray out = fill("{\\rtf1\\ansi [[v]]}", "|0:v:{Иванов}\\");
        QCOMPARE(out, QByteArray("{\\rtf1\\ansi {\\uc1 \\{\\u1048?\\u1074?\\u1072?\\u1085?\\u1086?\\u1074?\\}\\\\}}"));
        QVERIFY(balanced(out));
    }

    // Whatever code page and font charset the template declares, and whatever \\ucN is in
    // force where a field stands, a reader shows the value's own letters.
    void valuesReadRightUnderAnyCodePage_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("our own: cp1251, charset 204") << QByteArray("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\pard\\plain\\f0 [[v]]\\par}");
        QTest::newRow("LibreOffice: no cpg, charset 0") << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}\\pard\\plain\\f0 [[v]]\\par}");
        QTest::newRow("Central European") << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 [[v]]\\par}");
        QTest::newRow("two stand-ins per letter") << QByteArray("{\\rtf1\\ansi\\uc2 \\u1046\\'3f\\'3f [[v]] \\u1046\\'3f\\'3f\\par}");
    }
    void valuesReadRightUnderAnyCodePage()
    {
        QFETCH(QByteArray, rtf);
        const QByteArray out = fill(rtf, "|0:v:Соколов А.В. «Волна-Тур» № 5, ул. Ёлочная");
        QVERIFY2(shownText(out).contains(QStringLiteral("Соколов А.В. «Волна-Тур» № 5, ул. Ёлочная")), qPrintable(shownText(out)));
        if (rtf.contains("\\uc2"))
            QVERIFY(shownText(out).startsWith(QStringLiteral("Ж Соколов")) && shownText(out).contains(QStringLiteral("Ёлочная Ж")));
    }

    void singleFieldsAndUnknownOnes()
    {
        // A known key is filled wherever it occurs, and an unknown one is removed with its
        // brackets. Single brackets, and a key with a blank before it, are ordinary text and stay
        // as they are.
        QCOMPARE(fill("{\\rtf1 a[[x]]b[[nope]]c [[x]] [x] [[ x]]}", "|0:x:1"), QByteArray("{\\rtf1 a1bc 1 [x] [[ x]]}"));
    }

    void fieldSplitByFormattingCodes_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        // The brackets and the letters of the key lie in different groups, so the filler has to
        // match the visible text and still leave every brace in place.
        QTest::newRow("groups") << QByteArray("{\\rtf1 {\\b [[}{\\i fa}m]]\\par}");
        QTest::newRow("words") << QByteArray("{\\rtf1 [[f\\b a\\b0 m]]\\par}");
        QTest::newRow("bookmark") << QByteArray("{\\rtf1 [[fa{\\*\\bkmkstart x}m]]{\\*\\bkmkend x}\\par}");
        QTest::newRow("line breaks") << QByteArray("{\\rtf1 [[\r\nfam\r\n]]\\par}");
        QTest::newRow("unicode letters around") << QByteArray("{\\rtf1\\uc1 \\u1046\\'c6[[fam]]\\u1046\\'c6\\par}");
    }
    void fieldSplitByFormattingCodes()
    {
        QFETCH(QByteArray, rtf);
        const FillOutcome out = fillTemplate(rtf, dataOf("|0:fam:Ёж"));
        // However many pieces the field is in, it counts as one. The raw bytes are then searched
        // for leftovers, because a stray letter of the key could remain between control words.
        QCOMPARE(out.fields, 1);
        QVERIFY(shownText(out.rtf).contains(QStringLiteral("Ёж")));
        QVERIFY(!out.rtf.contains("fam"));
        QVERIFY(!out.rtf.contains("[["));
        QVERIFY(balanced(out.rtf));
    }

    void aControlWordKeepsItsEnd()
    {
        // Without the blank the result would be \b12, which a reader takes as the control word \b
        // with the parameter 12, and the number would vanish from the text.
        QCOMPARE(fill("{\\rtf1\\b[[n]]}", "|0:n:12"), QByteArray("{\\rtf1\\b 12}"));
    }

    void tableRowsRepeatPerDataRow()
    {
        const QByteArray out = fill(TableTemplate, "|0:title:T\r\n|1:np:1|1:name:A\r\n|1:np:2|1:name:B\r\n|1:np:Итого|1:name:\r\n"
                                                   "|0:Delimiter:\r\n|1:Emk:3\r\n");
        // Three rows for the first table and one for the second make four. The row with an empty
        // name is still written, with an empty bold group in its cell.
        QCOMPARE(out.count("\\trowd"), 4);
        QVERIFY(out.contains("\\intbl 1\\cell {\\b A}\\cell\\row"));
        QVERIFY(out.contains("\\intbl 2\\cell {\\b B}\\cell\\row"));
        QVERIFY(out.contains("\\intbl " + rtfEscape(QStringLiteral("Итого")) + "\\cell {\\b }\\cell\\row"));
        QVERIFY(out.contains("\\intbl 3\\cell\\row"));
        QVERIFY(out.indexOf("\\intbl 3") > out.indexOf("after"));
        QVERIFY(balanced(out));
    }

    void emptyTablesLeaveNoRows()
    {
        // With no table data both template rows go, fields and row definitions alike, while the
        // paragraphs around them stay.
        const QByteArray out = fill(TableTemplate, "|0:title:T\r\n");
        QCOMPARE(out.count("\\trowd"), 0);
        QVERIFY(out.contains("T\\par"));
        QVERIFY(out.contains("after\\par"));
        QVERIFY(balanced(out));
    }

    void aParagraphRepeatsOutsideTables()
    {
        // Outside a table the repeated unit is the paragraph with its closing \par and line break.
        // Both fields take their values from the same data row, giving "1. a" and then "2. b".
        const QByteArray out = fill("{\\rtf1 head\\par\r\n\\pard [[1:n]]. [[1:v]]\\par\r\n\\pard end\\par}", "|1:n:1|1:v:a\r\n|1:n:2|1:v:b\r\n");
        QCOMPARE(out, QByteArray("{\\rtf1 head\\par\r\n\\pard 1. a\\par\r\n\\pard 2. b\\par\r\n\\pard end\\par}"));
    }

    void wordStyleRowInsideAGroupStaysBalanced()
    {
        // Here the row ends inside a group, {\trowd\cellx500\row}. The repeated block has to take
        // in the closing brace; cut right after \row, each copy would leave a group open.
        const QByteArray rtf = "{\\rtf1 x\\par\\trowd\\cellx500\\pard\\intbl{[[1:n]]\\cell}{\\trowd\\cellx500\\row}\r\n\\pard y\\par}";
        const FillOutcome out = fillTemplate(rtf, dataOf("|1:n:1\r\n|1:n:2\r\n|1:n:3\r\n"));
        // This counts template blocks, not the copies made of them: three data rows still give 1.
        QCOMPARE(out.repeatedBlocks, 1);
        QCOMPARE(out.rtf.count("\\row}"), 3);
        QVERIFY(balanced(out.rtf));
    }

    // The heading of a table is the rows of the same table above its repeated row; each gets a
    // bookmark once, whatever the number of data rows, so that the copy for LibreOffice can
    // repeat it on every page.
    void headingRowsAreBookmarked_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QByteArrayList>("heading"); // the texts of the heading rows' first cells
        const QByteArray head = "{\\rtf1\\ansi T\\par\r\n";
        const QByteArray data = "\\trowd\\trkeep\\cellx900\r\n\\pard\\intbl [[1:np]]\\cell\\row\r\n\\pard end\\par}";
        const auto row = [](const char *text, bool marked = false) {
            return QByteArray("\\trowd") + (marked ? "\\trhdr" : "") + "\\cellx900\r\n\\pard\\intbl " + text + "\\cell\\row\r\n";
        };
        QTest::newRow("marked rows") << head + row("A", true) + row("B", true) + data << QByteArrayList{"A", "B"};
        QTest::newRow("saved by LibreOffice: no marks") << head + row("A") + row("B") + data << QByteArrayList{"A", "B"};
        // Once a row carries \trhdr, the unmarked title row above it no longer counts as heading.
        QTest::newRow("marked rows under a title row") << head + row("Title") + row("A", true) + data << QByteArrayList{"A"};
        // The paragraph ends the table above it, so its row belongs to another table and is no
        // heading.
        QTest::newRow("a paragraph between") << head + row("A") + "\\pard gap\\par\r\n" + data << QByteArrayList{};
        QTest::newRow("no rows above") << head + data << QByteArrayList{};
        // Two unmarked rows are accepted as heading above, five are not: that many look like form
        // content rather than column titles.
        QTest::newRow("a form laid out as a table")
            << head + row("a") + row("b") + row("c") + row("d") + row("e") + data << QByteArrayList{};
        QTest::newRow("row properties only at the row's end: not found")
            << head + "{\\pard\\intbl A\\cell}{\\trowd\\trhdr\\cellx900\\row}\r\n" + data << QByteArrayList{};
        QTest::newRow("LibreOffice's row layout")
            << head + "\\trowd\\cellx900\\pard\\plain \\intbl{\\loch A}\\cell\\row\\pard" + data << QByteArrayList{"{\\loch A}"};
    }
    void headingRowsAreBookmarked()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QByteArrayList, heading);
        const FillOutcome out = fillTemplate(rtf, dataOf("|1:np:1\r\n|1:np:2\r\n|1:np:3\r\n"));
        QCOMPARE(out.headingRows, int(heading.size()));
        QCOMPARE(int(out.rtf.count("\\bkmkstart KvartanHead")), int(heading.size()));
        for (int i = 0; i < heading.size(); ++i) {
            const QByteArray name = "KvartanHead" + QByteArray::number(i + 1);
            // Bookmarks are numbered from 1 in document order and stand at the end of the first
            // cell's text, just before \cell.
            QVERIFY2(out.rtf.contains(heading[i] + "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}\\cell"),
                     out.rtf.constData());
        }
        // The data row itself must stay free of bookmarks, or this exact text would not be found.
        QCOMPARE(out.rtf.count("\\intbl 2\\cell\\row"), 1);
        QVERIFY(balanced(out.rtf));
    }

    void headerValuesBeforeTheFirstRowAreSingleValues()
    {
        // The first line mixes dot and Params with the row's np. The plain fields, which have no
        // table number, must still find them.
        QCOMPARE(fill("{\\rtf1 [[dot]] [[Params]]}", "|1:dot:05.07.2008|1:Params:x|1:np:1\r\n|1:np:2\r\n"),
                 QByteArray("{\\rtf1 05.07.2008 x}"));
    }

    void templateSavedByLibreOffice()
    {
        // KnigaPic.rtf opened in LibreOffice Writer, a field made partly bold, saved as RTF:
        // \\ansi without a code page, every font \\fcharset0.
        QFile f(QStringLiteral(KVARTAN_DOC_FIXTURES "/lo_saved.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        // Guards the fixture: with a code page declared, it would no longer cover the case this
        // test is for.
        QVERIFY(!rtf.contains("\\ansicpg"));
        const FillOutcome out = fillTemplate(rtf, dataOf("|0:title:Заголовок\r\n|1:r_n:7|1:fio:Петров Пётр|1:k_n:1-12\r\n"
                                                          "|1:r_n:8|1:fio:Сидорова|1:k_n:2-1\r\n"));
        QVERIFY(out.fields >= 3);
        QVERIFY(!out.rtf.contains("[["));
        const QString shown = shownText(out.rtf);
        // The last two words are not in the data, so they show that the template's own text came
        // through the filling.
        for (const char *value : {"Петров Пётр", "Сидорова", "Заголовок", "Книга", "Конец"})
            QVERIFY2(shown.contains(QString::fromUtf8(value)), value);
        QVERIFY(balanced(out.rtf));
    }

    // Every delivered template: rows never split across pages and never cut to an exact
    // height (a long value wraps and the row grows), the font falls back to Liberation Sans
    // (Arial's widths), and every table row with a field has a heading the filler finds.
    void deliveredTemplatesKeepRowsWhole_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report"));
        for (const QString &name : dir.entryList({QStringLiteral("*Pic.rtf")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void deliveredTemplatesKeepRowsWhole()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        QVERIFY(rtf.contains("Arial{\\*\\falt Liberation Sans}"));
        // Equal counts mean that \trkeep directly follows each \trowd; the same word placed later
        // in the row definition would fail here.
        QCOMPARE(rtf.count("\\trowd"), rtf.count("\\trowd\\trkeep"));
        QVERIFY(!rtf.contains("\\trrh-"));
        const FillOutcome out = fillTemplate(rtf, ReportData());
        if (out.repeatedBlocks > 0)
            QVERIFY(out.headingRows > 0);
    }

    void randomDataFilesAndTemplatesNeverCrash()
    {
        // The fixed seed repeats the same sequence on every run, so a failing round can be
        // reproduced.
        QRandomGenerator rng(20240705);
        const QByteArray alphabet = "|01:[]{}\\'abcfk_\r\n \xc8\xe2";
        for (int round = 0; round < 3000; ++round) {
            QByteArray data, rtf = TableTemplate;
            const int n = int(rng.bounded(200));
            for (int i = 0; i < n; ++i)
                data += alphabet[int(rng.bounded(alphabet.size()))];
            // Random bytes alone seldom form a valid line. Every third round wraps them in keys
            // the template has, so that odd values reach the fields.
            if (round % 3 == 0)
                data = "|0:title:" + data + "\r\n|1:np:1|1:name:" + data;
            // Mutations of a real template: bytes changed, cut, doubled.
            const int mutations = int(rng.bounded(6));
            // A cut at position 0 leaves nothing to index, so the mutations stop there.
            for (int m = 0; m < mutations && !rtf.isEmpty(); ++m) {
                const int at = int(rng.bounded(rtf.size()));
                switch (rng.bounded(3)) {
                case 0: rtf[at] = alphabet[int(rng.bounded(alphabet.size()))]; break;
                case 1: rtf.truncate(at); break;
                default: rtf.insert(at, rtf.mid(at, 20)); break;
                }
            }
            if (round % 5 == 0) {
                rtf.clear();
                for (int i = 0; i < 300; ++i)
                    rtf += char(rng.bounded(256));
            }
            const ReportData d = parseReportData(data);
            const FillOutcome out = fillTemplate(rtf, d);
            // Balanced output is asked for only if the input was balanced. After \bin raw bytes
            // may include braces that balanced() would count, so those rounds only have to return.
            if (balanced(rtf) && !rtf.contains("\\bin"))
                QVERIFY2(balanced(out.rtf), rtf.constData());
        }
    }
};

KV_TEST_CLASS(RtfFillTest)
#include "tst_rtffill.moc"
