#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// What the filler reads from a report data file: the single values, and the rows of each
// table (a "|0:Delimiter:" line passes to the next table).
struct ReportItem
{
    QString key;
    QString value;
};
using ReportRow = std::vector<ReportItem>;

struct ReportData
{
    std::vector<ReportItem> singles;
    std::vector<std::vector<ReportRow>> tables{1};
    // Line numbers (from 1) of lines that are neither "|0:" nor "|1:" lines; they are left out.
    QList<int> skippedLines;
    // A document written more than once in one file (the bill for the guest and for the
    // accounts): the first copy is filled, and the paper printed this many times.
    int copies = 1;

    // The first single value of the key; else the item of the first table's first row (the
    // header values a writer puts before its first row); else nothing.
    const QString *single(const QString &key) const;
};

// Reads the Windows-1251 text of a data file; never fails, whatever the bytes.
ReportData parseReportData(const QByteArray &bytes);

// A value as RTF text: \, { and } escaped, a tab as \tab, and every character beyond ASCII as
// \uN with an ASCII stand-in ('?' for a Cyrillic letter), the whole in a group that sets
// \uc1. A template saved by a word processor may declare any code page and font charset
// (LibreOffice writes \ansi without \ansicpg and \fcharset0 fonts): \'xx bytes of
// Windows-1251 would then read as Western European letters, \uN reads the same everywhere.
QByteArray rtfEscape(const QString &value);

struct FillOutcome
{
    QByteArray rtf;
    int fields = 0;         // fields found in the template
    int repeatedBlocks = 0; // table rows or paragraphs repeated per data row
    int headingRows = 0;    // rows marked as a table's heading
};

// The bookmarks (this text and a number from 1) that mark the heading rows of the filled
// document for the copy made for LibreOffice (see OfficeCopy.h).
inline constexpr char HeadingBookmark[] = "KvartanHead";

// Merges the data into an RTF template. Fields are [[key]] for a single value and
// [[N:key]] for a column of table N (from 1); a field is found in the text as the reader
// sees it, so formatting codes inside it (as a word processor writes them) do not hide it.
// The template table row (\trowd … \row) holding a column field, or else its paragraph,
// is repeated once per row of that table; with no rows it disappears. The rows of the same
// table right above a repeated row are its heading (only those marked \trhdr, when some
// are; none when more than four stand there): each gets a bookmark HeadingBookmark + N in its
// first cell. Never fails.
FillOutcome fillTemplate(const QByteArray &templateRtf, const ReportData &data);
