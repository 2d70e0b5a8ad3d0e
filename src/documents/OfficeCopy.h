#pragma once

#include <QByteArray>
#include <QString>

// The copy of a filled document that LibreOffice prints and turns into PDF. LibreOffice reads
// no heading-row mark from RTF, so the filler marks each heading row with a bookmark
// (HeadingBookmark in RtfFill.h), has LibreOffice convert the result to OpenDocument, and
// there turns the bookmarked rows at the top of each table into the table's heading rows,
// which LibreOffice repeats at the top of every page the table runs onto.
namespace OfficeCopy {

struct Outcome
{
    int tables = 0; // tables that got heading rows
    int rows = 0;   // heading rows in all
};

// The content.xml of an OpenDocument text: the bookmarked leading rows of every table moved
// into its table:table-header-rows, and the bookmarks removed. Throws KvError when the XML
// does not parse.
QByteArray repeatHeadings(const QByteArray &contentXml, Outcome *outcome = nullptr);

// The same on the content.xml inside an .odt file, rewritten in place. Throws KvError naming
// the file.
Outcome repeatHeadingsInFile(const QString &odtPath);

} // namespace OfficeCopy
