/*
 * Parses a report's data file into single values and table rows, then merges them into an RTF
 * template. The merge cuts the template into tokens, finds the fields among the text tokens, works
 * out which token ranges repeat for each data row, and finally copies the template's own bytes
 * with escaped values in place of the fields. Markers, blocks and bookmark inserts all refer to
 * token indexes, so the token list must stay unchanged once tokenizing is done. Tokens and
 * renderer hold references to the template bytes, which must outlive them.
 */
#include "documents/RtfFill.h"

#include "core/Cp1251.h"

#include <algorithm>
#include <map>
#include <optional>

// ---- The data file ------------------------------------------------------------------------

namespace {

ReportItem splitItem(QStringView text)
{
    // Only the first colon splits, so a value may hold colons itself: "time:12:30" gives the key
    // "time" and the value "12:30". Without a colon the whole text is the key and the value is
    // empty.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text.toString(), QString()};
    return {text.left(colon).toString(), text.mid(colon + 1).toString()};
}

bool sameKey(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QString *ReportData::single(const QString &key) const
{
    // The first match wins, so of two singles with the same key the earlier one is used. The
    // returned pointer points into this object and lasts only while its vectors are unchanged.
    for (const ReportItem &item : singles)
        if (sameKey(item.key, key))
            return &item.value;
    if (!tables.empty() && !tables.front().empty())
        for (const ReportItem &item : tables.front().front())
            if (sameKey(item.key, key))
                return &item.value;
    return nullptr;
}

ReportData parseReportData(const QByteArray &bytes)
{
    ReportData data;
    bool laterCopy = false;
    const QString text = Cp1251::decode(bytes);
    // The views below point into text, which therefore has to live until the loop ends; whatever
    // is kept is copied out by splitItem.
    const QStringView all(text);
    qsizetype start = 0;
    int lineNo = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        // A last line without a line end is still read; start then lands past the end and stops
        // the loop.
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        // Counted before empty lines are dropped, so the numbers in skippedLines match those an
        // editor shows.
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"|0:")) {
            ReportItem item = splitItem(line.mid(3));
            // The first single value once more, the same, after table rows: the next copy of the
            // whole document.
            const bool rowsSeen = std::any_of(data.tables.begin(), data.tables.end(), [](const auto &t) { return !t.empty(); });
            // Rows must have been seen first; otherwise a single merely written twice in the
            // header would count as a copy. With "|0:Num:5", a row line and "|0:Num:5" again,
            // copies goes from 1 to 2.
            if (!data.singles.empty() && rowsSeen && item.key == data.singles.front().key
                && item.value == data.singles.front().value) {
                ++data.copies;
                laterCopy = true;
            }
            // This comes after the copy check, so a third or fourth copy is still counted while
            // its contents are ignored.
            if (laterCopy)
                continue;
            // The separator is matched with exact case, unlike field keys, and is not stored as a
            // single. Each one opens a new table, even if the current one is still empty.
            if (item.key == u"Delimiter")
                data.tables.emplace_back();
            else
                data.singles.push_back(std::move(item));
        } else if (line.startsWith(u"|1:")) {
            if (laterCopy)
                continue;
            ReportRow row;
            qsizetype at = 3;
            // The test is <= so that a marker at the very end of the line still yields an item,
            // with empty key and value. After the last item next is the line size, and at moves 3
            // past it, which ends the loop.
            while (at <= line.size()) {
                qsizetype next = line.indexOf(u"|1:", at);
                if (next < 0)
                    next = line.size();
                row.push_back(splitItem(line.mid(at, next - at)));
                at = next + 3;
            }
            // There is a table to add to even before any separator, because tables starts with one
            // empty table.
            data.tables.back().push_back(std::move(row));
        } else {
            data.skippedLines << lineNo;
        }
    }
    return data;
}

namespace {

// What a reader that does not know \uN shows instead: the nearest ASCII character, else '?'
// (every Cyrillic letter).
char asciiFallback(char16_t ch)
{
    switch (ch) {
    case u'\u00a0': return ' ';
    case u'\u00ab': case u'\u00bb': case u'\u201c': case u'\u201d': case u'\u201e': return '"';
    case u'\u2018': case u'\u2019': case u'\u201a': return '\'';
    case u'\u2010': case u'\u2011': case u'\u2012': case u'\u2013': case u'\u2014': case u'\u2212': return '-';
    case u'\u2116': return 'N';
    case u'\u2026': return '.';
    default: break;
    }
    const QString decomposed = QChar(ch).decomposition();
    if (!decomposed.isEmpty() && decomposed.front().unicode() > 0x20 && decomposed.front().unicode() < 0x7f
        && decomposed.front() != u'\\' && decomposed.front() != u'{' && decomposed.front() != u'}')
        return char(decomposed.front().unicode());
    return '?';
}

} // namespace

QByteArray rtfEscape(const QString &value)
{
    QByteArray out;
    out.reserve(value.size() * 8);
    bool beyondAscii = false;
    for (const QChar qc : value) {
        const char16_t ch = qc.unicode();
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += char(ch);
        } else if (ch == u'\t') {
            // The blank ends the control word; without it a following letter would join the name.
            out += "\\tab ";
        } else if (ch < 0x20 || ch == 0x7f) {
            // no control characters in a document's text
        } else if (ch < 0x80) {
            out += char(ch);
        } else {
            const char fallback = asciiFallback(ch);
            out += "\\u" + QByteArray::number(qint16(ch));
            // A blank right after the number would end the control word and not count as
            // the stand-in, and a digit would lengthen the number: both get a blank first
            // (a no-break space lost the digit after it, 1 000,00 read 1 00,00).
            if (fallback == ' ' || (fallback >= '0' && fallback <= '9'))
                out += ' ';
            out += fallback;
            beyondAscii = true;
        }
    }
    // The template's own \ucN (how many fallback characters follow each \uN) may be any
    // number where the value stands; the group holds ours to one.
    if (beyondAscii)
        out = "{\\uc1 " + out + '}';
    return out;
}

// ---- The template -------------------------------------------------------------------------

namespace {

enum class Kind { Open, Close, Word, Symbol, Text, Skip };

// A token is a byte range [begin, end) of the source. Tokens follow one another without gaps,
// which lets the renderer copy a run of them as one piece.
struct Tok
{
    Kind kind;
    int begin;
    int end;
    char16_t ch = 0;  // Text
    int nameLen = 0;  // Word: the letters after the backslash
    // The blank that ends a control word belongs to the word's token and is not text; this flag
    // remembers that it was there.
    bool delimitedBySpace = false;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Tokens
{
public:
    explicit Tokens(const QByteArray &s) : m_s(s)
    {
        run();
        hideDestinations();
    }

    const std::vector<Tok> &all() const { return m_toks; }
    bool isWord(int i, const char *name) const
    {
        const Tok &t = m_toks[size_t(i)];
        if (t.kind != Kind::Word)
            return false;
        const qsizetype len = qsizetype(qstrlen(name));
        return t.nameLen == len && std::equal(name, name + len, m_s.constData() + t.begin + 1);
    }

private:
    void push(Kind kind, int begin, int end, char16_t ch = 0)
    {
        Tok t{kind, begin, end, ch};
        // The characters after \uN are its stand-in for old readers; they are not text.
        if (m_fallback > 0 && (kind == Kind::Text || kind == Kind::Word || kind == Kind::Symbol)) {
            --m_fallback;
            t.kind = Kind::Skip;
        }
        m_toks.push_back(t);
    }

    void run()
    {
        const int n = int(m_s.size());
        const char *s = m_s.constData();
        std::vector<int> uc{1};
        int i = 0;
        while (i < n) {
            const char c = s[i];
            if (c == '{') {
                m_fallback = 0;
                uc.push_back(uc.back());
                push(Kind::Open, i, i + 1);
                ++i;
            } else if (c == '}') {
                m_fallback = 0;
                if (uc.size() > 1)
                    uc.pop_back();
                push(Kind::Close, i, i + 1);
                ++i;
            } else if (c == '\\') {
                if (i + 1 >= n) {
                    push(Kind::Skip, i, n);
                    i = n;
                } else if (isLetter(s[i + 1])) {
                    int j = i + 1;
                    // Takes at most 32 letters as a name; further letters are read as text.
                    while (j < n && j - i <= 32 && isLetter(s[j]))
                        ++j;
                    const int nameLen = j - i - 1;
                    bool hasParam = false;
                    long param = 0;
                    bool negative = false;
                    // A minus sign belongs to the word only when a digit follows; otherwise it
                    // stays in the text.
                    if (j < n && s[j] == '-' && j + 1 < n && isDigit(s[j + 1])) {
                        negative = true;
                        ++j;
                    }
                    const int digitsFrom = j;
                    while (j < n && isDigit(s[j]) && j - digitsFrom < 10) {
                        param = param * 10 + (s[j] - '0');
                        hasParam = true;
                        ++j;
                    }
                    if (negative)
                        param = -param;
                    bool space = false;
                    if (j < n && s[j] == ' ') {
                        ++j;
                        space = true;
                    }
                    const QByteArrayView name(s + i + 1, nameLen);
                    if (name == "u" && hasParam) {
                        m_fallback = 0;
                        push(Kind::Text, i, j, char16_t(param < 0 ? param + 65536 : param));
                        m_fallback = uc.back();
                    } else {
                        if (name == "uc" && hasParam)
                            uc.back() = int(std::clamp(param, 0L, 10L));
                        push(Kind::Word, i, j);
                        m_toks.back().nameLen = nameLen;
                        m_toks.back().delimitedBySpace = space;
                        // The bytes after \binN are raw and may contain braces or backslashes, so
                        // they are jumped over as one token, cut at the end of the input when N
                        // reaches further.
                        if (name == "bin" && hasParam && param > 0) {
                            const int stop = int(std::min<long>(n, long(j) + param));
                            push(Kind::Skip, j, stop);
                            j = stop;
                        }
                    }
                    i = j;
                } else if (s[i + 1] == '\'') {
                    const int hi = i + 2 < n ? hexValue(s[i + 2]) : -1;
                    const int lo = i + 3 < n ? hexValue(s[i + 3]) : -1;
                    if (hi >= 0 && lo >= 0) {
                        // A bracket written as a hex escape is found too: \'5b is 5 * 16 + 11 =
                        // 91, which is "[".
                        push(Kind::Text, i, i + 4, Cp1251::toUnicode(static_cast<unsigned char>(hi * 16 + lo)));
                        i += 4;
                    } else {
                        // Without two hex digits only the backslash and the quote are consumed;
                        // what follows is read as usual.
                        push(Kind::Symbol, i, i + 2);
                        i += 2;
                    }
                } else if (s[i + 1] == '\\' || s[i + 1] == '{' || s[i + 1] == '}') {
                    push(Kind::Text, i, i + 2, char16_t(s[i + 1]));
                    i += 2;
                } else if (s[i + 1] == '~') {
                    push(Kind::Text, i, i + 2, u'\u00a0');
                    i += 2;
                } else {
                    push(Kind::Symbol, i, i + 2);
                    i += 2;
                }
            } else if (c == '\r' || c == '\n' || c == '\0') {
                push(Kind::Skip, i, i + 1);
                ++i;
            } else {
                push(Kind::Text, i, i + 1, Cp1251::toUnicode(static_cast<unsigned char>(c)));
                ++i;
            }
        }
    }

    // The text of the font and colour tables, of bookmarks and other destinations that are
    // no part of the page is not searched for fields.
    void hideDestinations()
    {
        static const char *const hidden[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                             "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                             "themedata", "colorschememapping", "datastore", "latentstyles", "fldinst"};
        std::vector<bool> stack{false};
        for (size_t i = 0; i < m_toks.size(); ++i) {
            Tok &t = m_toks[i];
            if (t.kind == Kind::Open) {
                // A group inside a hidden one is hidden as well. Otherwise the token right after
                // the brace decides: \* or one of the names above.
                bool hide = stack.back();
                if (!hide && i + 1 < m_toks.size()) {
                    const Tok &next = m_toks[i + 1];
                    if (next.kind == Kind::Symbol && m_s[next.begin + 1] == '*')
                        hide = true;
                    for (const char *name : hidden)
                        hide = hide || isWord(int(i + 1), name);
                }
                stack.push_back(hide);
            } else if (t.kind == Kind::Close) {
                if (stack.size() > 1)
                    stack.pop_back();
            } else if (t.kind == Kind::Text && stack.back()) {
                t.kind = Kind::Skip;
            }
        }
    }

    const QByteArray &m_s;
    std::vector<Tok> m_toks;
    int m_fallback = 0;
};

struct Marker
{
    // Both are indexes into the full token list; formatting codes and braces may stand between
    // them and are not part of texts.
    int first;               // token of the first "["
    int last;                // token of the last "]"
    std::vector<int> texts;  // every text token of the marker
    int table = 0;           // 0 for a single value, else from 1
    QString key;
};

bool isKeyChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u':'
        || c == u'.' || c == u'-';
}

constexpr int MaxMarkerName = 64;

std::vector<Marker> findMarkers(const std::vector<Tok> &toks)
{
    // Indexes of the text tokens alone. Searching this list rather than all tokens is what finds a
    // field such as [[{\b Na}me]] as "Name".
    std::vector<int> text;
    for (int i = 0; i < int(toks.size()); ++i)
        if (toks[size_t(i)].kind == Kind::Text)
            text.push_back(i);
    auto chAt = [&](size_t k) { return toks[size_t(text[k])].ch; };

    std::vector<Marker> markers;
    size_t k = 0;
    while (k + 1 < text.size()) {
        if (chAt(k) != u'[' || chAt(k + 1) != u'[') {
            ++k;
            continue;
        }
        size_t j = k + 2;
        QString name;
        // The loop may collect one character more than the limit, so that the size check below can
        // tell a name that is too long from one that just fits.
        while (j < text.size() && isKeyChar(chAt(j)) && name.size() <= MaxMarkerName)
            name += QChar(chAt(j++));
        if (j + 1 < text.size() && chAt(j) == u']' && chAt(j + 1) == u']' && !name.isEmpty()
            && name.size() <= MaxMarkerName) {
            Marker m;
            m.first = text[k];
            m.last = text[j + 1];
            for (size_t t = k; t <= j + 1; ++t)
                m.texts.push_back(text[t]);
            const qsizetype colon = name.indexOf(QLatin1Char(':'));
            bool numbered = false;
            // "2:Sum" is the column Sum of table 2. When the part before the colon is no number
            // from 1 up, as in "a:b" or "0:x", the whole name is the key of a single value.
            const int table = colon > 0 ? name.left(colon).toInt(&numbered) : 0;
            if (numbered && table >= 1) {
                m.table = table;
                m.key = name.mid(colon + 1);
            } else {
                m.key = name;
            }
            // A field like [[2:]] has no key and stays in the document as plain text.
            if (!m.key.isEmpty()) {
                markers.push_back(std::move(m));
                k = j + 2;
                continue;
            }
        }
        // Moves on by one character only, so [[[Name]] is found starting at its second bracket.
        ++k;
    }
    return markers;
}

struct Block
{
    int start; // first token
    int end;   // after the last token
    int table; // from 1
    bool row = false; // a table row, not a paragraph
};

// Widens [start, end) until it holds whole groups, so that repeating it keeps the braces
// balanced; false when that would take the whole document.
bool balance(const std::vector<Tok> &toks, int &start, int &end)
{
    const int n = int(toks.size());
    // Widening one side can take in new unmatched braces, so the range is measured again after
    // each change. The bound only guarantees an end.
    for (int round = 0; round < n + 2; ++round) {
        int depth = 0;
        int minDepth = 0;
        for (int t = start; t < end; ++t) {
            if (toks[size_t(t)].kind == Kind::Open)
                ++depth;
            else if (toks[size_t(t)].kind == Kind::Close && --depth < minDepth)
                minDepth = depth;
        }
        // Some groups are closed inside the range but opened before it. Walking left, d skips
        // groups that are complete there, and the need-th unmatched opening brace becomes the new
        // start.
        if (minDepth < 0) {
            int need = -minDepth;
            int d = 0;
            int k = start - 1;
            for (; k >= 0; --k) {
                if (toks[size_t(k)].kind == Kind::Close) {
                    ++d;
                } else if (toks[size_t(k)].kind == Kind::Open) {
                    if (d == 0) {
                        if (--need == 0)
                            break;
                    } else {
                        --d;
                    }
                }
            }
            // Token 0 is normally the brace around the whole document; repeating from there would
            // repeat everything.
            if (k <= 0)
                return false;
            start = k;
            continue;
        }
        // The groups still open at the end are followed to the right until the last of them is
        // closed.
        if (depth > 0) {
            int d = depth;
            int k = end;
            while (k < n && d > 0) {
                if (toks[size_t(k)].kind == Kind::Open)
                    ++d;
                else if (toks[size_t(k)].kind == Kind::Close)
                    --d;
                ++k;
            }
            if (d > 0 || k >= n)
                return false;
            end = k;
            continue;
        }
        return start > 0 && end < n;
    }
    return false;
}

// The table row around a column field, or else its paragraph.
std::optional<Block> blockOf(const Tokens &tokens, const Marker &m)
{
    const std::vector<Tok> &toks = tokens.all();
    const int n = int(toks.size());
    int start = -1;
    // Going back to the previous \row, start ends up at the earliest \trowd of this row, so a row
    // that repeats its definition is taken whole.
    for (int t = m.first - 1; t >= 0; --t) {
        if (tokens.isWord(t, "row"))
            break;
        if (tokens.isWord(t, "trowd"))
            start = t;
    }
    int end = -1;
    if (start >= 0) {
        for (int t = m.last + 1; t < n; ++t) {
            if (tokens.isWord(t, "row")) {
                end = t + 1;
                break;
            }
        }
    }
    const bool row = start >= 0 && end >= 0;
    if (!row) {
        start = -1;
        int pard = -1;
        // Not in a table row: the paragraph begins after the previous \par, \sect or \row. If
        // there is none, it begins at the nearest \pard, or at the field itself.
        for (int t = m.first - 1; t >= 0; --t) {
            if (tokens.isWord(t, "par") || tokens.isWord(t, "sect") || tokens.isWord(t, "row")) {
                start = t + 1;
                break;
            }
            if (pard < 0 && tokens.isWord(t, "pard"))
                pard = t;
        }
        if (start < 0)
            start = pard >= 0 ? pard : m.first;
        // Line breaks in front of the paragraph stay outside the block and are not repeated with
        // it.
        while (start < m.first && toks[size_t(start)].kind == Kind::Skip && toks[size_t(start)].end - toks[size_t(start)].begin == 1)
            ++start;
        end = m.last + 1;
        for (int t = m.last + 1; t < n; ++t) {
            if (tokens.isWord(t, "par")) {
                end = t + 1;
                break;
            }
        }
    }
    // The line break after the block's last code goes with it.
    while (end < n && toks[size_t(end)].kind == Kind::Skip && toks[size_t(end)].end - toks[size_t(end)].begin == 1)
        ++end;
    // Without a block the field is not repeated, and fillTemplate renders it as empty.
    if (!balance(toks, start, end))
        return std::nullopt;
    return Block{start, end, m.table, row};
}

// A table's heading rows can carry no mark that LibreOffice keeps: it drops \trhdr when it
// reads RTF and writes none when it saves. So the heading is found by where it stands, the
// rows of the same table right above the repeated row (the rows marked \trhdr, where the
// template still has them), and each gets a bookmark that survives the reading; the copy
// the filler makes for LibreOffice's PDF and print turns the bookmarked rows into repeated
// heading rows. More rows above than a heading has are the layout of a form, not a heading.
constexpr int MaxHeadingRows = 4;

bool breaksTable(const Tokens &tokens, int t)
{
    const Tok &tok = tokens.all()[size_t(t)];
    // Blanks between two rows are tolerated; any other visible character means that the tables are
    // separate.
    if (tok.kind == Kind::Text)
        return tok.ch != u' ';
    return tokens.isWord(t, "par") || tokens.isWord(t, "sect") || tokens.isWord(t, "page");
}

// The token before which each heading row of the block gets its bookmark: the first \cell of
// the row, so that the bookmark stands in the row's first cell.
std::vector<int> headingRowsOf(const Tokens &tokens, const Block &b, int notBefore)
{
    struct Row
    {
        int start;
        int firstCell;
        bool marked;
    };
    std::vector<Row> rows;
    int at = b.start;
    // Collects up to five rows, one more than a heading may have, so that too many rows can be
    // told from exactly four.
    while (int(rows.size()) <= MaxHeadingRows) {
        int t = at - 1;
        // Only the gap between two rows is tested for a break. A \par inside a heading cell does
        // no harm, as the row's inside is scanned separately below. Nothing before notBefore, the
        // end of the previous block, is looked at.
        while (t >= notBefore && !tokens.isWord(t, "row") && !breaksTable(tokens, t))
            --t;
        if (t < notBefore || !tokens.isWord(t, "row"))
            break;
        const int rowEnd = t;
        int before = rowEnd - 1;
        while (before >= notBefore && !tokens.isWord(before, "row"))
            --before;
        int start = -1;
        int firstCell = -1;
        bool marked = false;
        for (int k = before + 1; k < rowEnd; ++k) {
            if (start < 0 && tokens.isWord(k, "trowd"))
                start = k;
            if (start >= 0 && firstCell < 0 && tokens.isWord(k, "cell"))
                firstCell = k;
            marked = marked || tokens.isWord(k, "trhdr");
        }
        if (start < 0 || firstCell < 0)
            break;
        rows.push_back({start, firstCell, marked});
        at = start;
    }
    const bool anyMarked = std::any_of(rows.begin(), rows.end(), [](const Row &r) { return r.marked; });
    std::vector<int> cells;
    // The limit applies only to unmarked rows; with \trhdr present, the marks decide.
    if (!anyMarked && int(rows.size()) > MaxHeadingRows)
        return cells;
    // The rows were gathered from the bottom up; reversed, the bookmarks are numbered from the top
    // down.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (!anyMarked || r->marked)
            cells.push_back(r->firstCell);
    return cells;
}

const QString *valueIn(const ReportRow &row, const QString &key)
{
    for (const ReportItem &item : row)
        if (sameKey(item.key, key))
            return &item.value;
    return nullptr;
}

// Writes token ranges of the template to the output, with fields replaced. It keeps no state
// between calls, so the same block can be rendered once for each data row.
class Renderer
{
public:
    Renderer(const QByteArray &source, const std::vector<Tok> &toks, const std::vector<Marker> &markers,
             const ReportData &data, const std::map<int, QByteArray> &inserts)
        : m_s(source), m_toks(toks), m_markers(markers), m_data(data), m_inserts(inserts), m_markerOf(toks.size(), -1)
    {
        for (int i = 0; i < int(markers.size()); ++i)
            for (int t : markers[size_t(i)].texts)
                m_markerOf[size_t(t)] = i;
    }

    void render(int start, int end, const ReportRow *row, QByteArray &out) const
    {
        // Unchanged tokens are not copied one by one but as a run, flushed whenever a field or an
        // insert interrupts it.
        int run = start; // first token not yet copied
        for (int t = start; t < end; ++t) {
            if (const auto insert = m_inserts.find(t); insert != m_inserts.end()) {
                copy(run, t, out);
                // The token itself stays in the next run, so the insert lands directly before it.
                run = t;
                out += insert->second;
            }
            const int mi = m_markerOf[size_t(t)];
            if (mi < 0)
                continue;
            copy(run, t, out);
            // Each text token of a field is dropped and the value appears at the first one. Codes
            // in between are kept, which keeps the braces balanced: [[{\b Na}me]] becomes the
            // value followed by {\b }.
            run = t + 1;
            const Marker &m = m_markers[size_t(mi)];
            if (m.first != t)
                continue;
            // A control word ended by the "[" itself would take a leading digit as its
            // parameter: give it its blank.
            if (t > 0) {
                // For example \b[[Num]] with the value 5 comes out as \b 5 and not as \b5.
                const Tok &prev = m_toks[size_t(t - 1)];
                if (prev.kind == Kind::Word && !prev.delimitedBySpace)
                    out += ' ';
            }
            out += rtfEscape(value(m, row));
        }
        copy(run, end, out);
    }

private:
    void copy(int from, int to, QByteArray &out) const
    {
        if (from >= to)
            return;
        const int b = m_toks[size_t(from)].begin;
        const int e = m_toks[size_t(to - 1)].end;
        out.append(m_s.constData() + b, e - b);
    }

    QString value(const Marker &m, const ReportRow *row) const
    {
        const QString *v = nullptr;
        if (m.table == 0)
            v = m_data.single(m.key);
        else if (row)
            v = valueIn(*row, m.key);
        // A key missing from the data gives an empty string, so the field vanishes from the
        // document. A column field outside a block has no row and ends the same way. Inside a
        // block it is looked up by key alone; its table number is not compared with the block's.
        return v ? *v : QString();
    }

    const QByteArray &m_s;
    const std::vector<Tok> &m_toks;
    const std::vector<Marker> &m_markers;
    const ReportData &m_data;
    const std::map<int, QByteArray> &m_inserts;
    std::vector<int> m_markerOf;
};

} // namespace

FillOutcome fillTemplate(const QByteArray &templateRtf, const ReportData &data)
{
    FillOutcome outcome;
    const Tokens tokens(templateRtf);
    const std::vector<Tok> &toks = tokens.all();
    const std::vector<Marker> markers = findMarkers(toks);
    outcome.fields = int(markers.size());

    std::vector<Block> blocks;
    for (const Marker &m : markers) {
        if (m.table == 0)
            continue;
        // Markers come in document order, so comparing with the last block is enough. The first
        // column field of a block decides which table it repeats for.
        if (!blocks.empty() && m.first < blocks.back().end)
            continue; // the block of an earlier field holds it already
        if (const auto b = blockOf(tokens, m)) {
            // Widening to whole groups can make a block reach back into the previous one. It is
            // then dropped, since the output loop needs blocks that are in order and do not
            // overlap.
            if (!blocks.empty() && b->start < blocks.back().end)
                continue;
            blocks.push_back(*b);
        }
    }
    outcome.repeatedBlocks = int(blocks.size());

    std::map<int, QByteArray> inserts;
    int previousEnd = 0;
    for (const Block &b : blocks) {
        // Only table rows have headings. They lie between the previous block and this one, a part
        // rendered once, so each bookmark name occurs once in the output.
        if (b.row)
            for (int cell : headingRowsOf(tokens, b, previousEnd)) {
                const QByteArray name = HeadingBookmark + QByteArray::number(++outcome.headingRows);
                inserts[cell] = "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + '}';
            }
        previousEnd = b.end;
    }

    const Renderer renderer(templateRtf, toks, markers, data, inserts);
    QByteArray &out = outcome.rtf;
    out.reserve(templateRtf.size() + 64);
    int at = 0;
    for (const Block &b : blocks) {
        // The part between two blocks is written once, without a row.
        renderer.render(at, b.start, nullptr, out);
        const size_t table = size_t(b.table - 1);
        // A table number beyond those in the data is treated like a table with no rows: the block
        // is left out.
        if (table < data.tables.size())
            for (const ReportRow &row : data.tables[table])
                renderer.render(b.start, b.end, &row, out);
        at = b.end;
    }
    renderer.render(at, int(toks.size()), nullptr, out);
    return outcome;
}
