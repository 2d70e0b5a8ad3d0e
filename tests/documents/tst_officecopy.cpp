/*
 * Checks how OfficeCopy::repeatHeadings() turns marked leading rows of a table into heading rows
 * that repeat on every page. The cases are small content.xml texts built in memory by row(),
 * table() and content(), each nested in the next, and the same helpers build the expected text.
 * Rows are marked by bookmarks named KvartanHead with a number.
 */
#include "core/TestSupport.h"

#include "core/Errors.h"
#include "documents/OfficeCopy.h"

#include <QTest>

namespace {

// A content.xml as LibreOffice writes it for a filled document, cut down to its tables.
QByteArray content(const QByteArray &body)
{
    // The prefixes are bound to short URIs and not to those of OpenDocument, so these cases rest
    // on the prefixed names alone.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content xmlns:office=\"o\" xmlns:table=\"t\" "
           "xmlns:text=\"x\"><office:body><office:text>"
        + body + "</office:text></office:body></office:document-content>";
}

QByteArray row(const QByteArray &text, const QByteArray &bookmark = QByteArray())
{
    // Without a bookmark the row has exactly the form that a marked row should have once its mark
    // is taken out, so row("A") also serves as the expected text.
    const QByteArray mark = bookmark.isEmpty() ? QByteArray() : "<text:bookmark text:name=\"" + bookmark + "\"/>";
    return "<table:table-row><table:table-cell><text:p><text:span>" + text + "</text:span>" + mark
        + "</text:p></table:table-cell></table:table-row>";
}

QByteArray table(const QByteArray &rows)
{
    return "<table:table table:name=\"T\"><table:table-column/>" + rows + "</table:table>";
}

} // namespace

class OfficeCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void bookmarkedLeadingRowsBecomeTheHeading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // The number of rows moved into headings, added up over all tables: one row in each of two
        // tables gives 2.
        QTest::addColumn<int>("rows");
        QTest::newRow("two heading rows")
            << table(row("A", "KvartanHead1") + row("B", "KvartanHead2") + row("1") + row("2"))
            << table("<table:table-header-rows>" + row("A") + row("B") + "</table:table-header-rows>" + row("1") + row("2")) << 2;
        QTest::newRow("two tables")
            << table(row("A", "KvartanHead1") + row("1")) + "<text:p>gap</text:p>" + table(row("B", "KvartanHead2") + row("2"))
            << table("<table:table-header-rows>" + row("A") + "</table:table-header-rows>" + row("1")) + "<text:p>gap</text:p>"
                   + table("<table:table-header-rows>" + row("B") + "</table:table-header-rows>" + row("2"))
            << 2;
        // A heading can only stand at the top. The row stays where it is and counts as 0, yet its
        // bookmark is removed all the same.
        QTest::newRow("a marked row below the top cannot head the table")
            << table(row("T") + row("A", "KvartanHead1") + row("1")) << table(row("T") + row("A") + row("1")) << 0;
        QTest::newRow("the staff's own bookmarks stay")
            << table(row("A", "Mine") + row("1")) << table(row("A", "Mine") + row("1")) << 0;
        // The existing heading is neither extended nor doubled; only the mark disappears.
        QTest::newRow("a heading the document has already")
            << table("<table:table-header-rows>" + row("H") + "</table:table-header-rows>" + row("A", "KvartanHead1"))
            << table("<table:table-header-rows>" + row("H") + "</table:table-header-rows>" + row("A")) << 0;
    }
    void bookmarkedLeadingRowsBecomeTheHeading()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QFETCH(int, rows);
        OfficeCopy::Outcome outcome;
        const QByteArray out = OfficeCopy::repeatHeadings(content(body), &outcome);
        QCOMPARE(outcome.rows, rows);
        // Compares from the root element on, so the XML declaration may be written differently.
        QVERIFY2(out.contains(content(expected).mid(content(expected).indexOf("<office:document-content"))), out.constData());
    }

    void textAndItsBlanksStayAsTheyAre()
    {
        // Holds blanks at both ends, an entity and a nested element, all of which a careless
        // rewrite of the XML could alter.
        const QByteArray body = table(row("  Иванов <b>&amp;</b>  ", "KvartanHead1") + row(" 1 "));
        const QByteArray out = OfficeCopy::repeatHeadings(content(body));
        QVERIFY(out.contains("<text:span>  Иванов <b>&amp;</b>  </text:span>"));
        QVERIFY(out.contains("<text:span> 1 </text:span>"));
    }

    void damagedContentIsRefused()
    {
        // Both elements are left open, so the text is not well-formed XML and must end in a
        // KvError, not in a half-changed document.
        QVERIFY_THROWS_EXCEPTION(KvError, OfficeCopy::repeatHeadings("<office:document-content><table:table>"));
    }
};

KV_TEST_CLASS(OfficeCopyTest)
#include "tst_officecopy.moc"
