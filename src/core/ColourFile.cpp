/*
 * Reads and rewrites a text file of window colours and translates colour names to numbers and
 * back. A lookup takes the first line that begins with the window key. SetWindowColour loads all
 * entries, changes or adds one and writes the whole file again, so lines without a blank are gone
 * afterwards. One table of names serves both directions.
 */
#include "core/ColourFile.h"

#include "core/AtomicFile.h"

#include <QFileInfo>
#include <QStringList>

namespace ColourFile {

namespace {

struct Named { const char *name; unsigned rgb; };
// The names the earlier program wrote; system colours as a Windows desktop shows them.
const Named names[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x800000}, {"clGreen", 0x008000}, {"clOlive", 0x808000},
    {"clNavy", 0x000080}, {"clPurple", 0x800080}, {"clTeal", 0x008080}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000}, {"clLime", 0x00FF00}, {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
    {"clBtnFace", 0xF0F0F0}, {"clWindow", 0xFFFFFF}, {"clBackground", 0xF0F0F0}, {"clInfoBk", 0xFFFFE1},
};

struct Line { QString key, colour; };

// A missing file gives no entries, so the first colour that is set creates the file. Key and
// colour are cut to 20 characters each.
std::vector<Line> readEntries(const QString &path)
{
    std::vector<Line> entries;
    if (!QFileInfo::exists(path))
        return entries;
    for (const QString &line : readTextLines(path)) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        entries.push_back({line.left(blank).left(20), line.mid(blank + 1).trimmed().left(20)});
    }
    return entries;
}

} // namespace

// An empty text means that the line is there but has no blank or nothing after it; no value means
// that the file or the line is missing.
std::optional<QString> colourFor(const QString &path, const QString &windowKey)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    for (const QString &line : readTextLines(path))
        if (line.startsWith(windowKey)) {
            // The search starts after the key, so a key that itself holds a blank still works.
            const qsizetype blank = line.indexOf(QLatin1Char(' '), windowKey.size());
            return blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        }
    return std::nullopt;
}

void SetWindowColour(const QString &path, const QString &windowKey, const QString &colourName)
{
    std::vector<Line> entries = readEntries(path);
    bool found = false;
    for (Line &e : entries)
        if (e.key.startsWith(windowKey)) {
            e.colour = colourName;
            found = true;
            break;
        }
    if (!found)
        entries.push_back({windowKey, colourName});
    QStringList lines;
    for (const Line &e : entries)
        lines << e.key.trimmed() + QLatin1Char(' ') + e.colour.trimmed();
    writeTextLines(path, lines);
}

std::optional<unsigned> rgbOfName(const QString &name)
{
    const QString n = name.trimmed();
    for (const Named &c : names)
        if (n.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.rgb;
    // "$00BBGGRR" or a decimal number: the blue byte comes first.
    bool ok = false;
    // With "$00FF8000" blue is FF, green 80 and red 00, which gives 0x0080FF. The byte above blue
    // is ignored.
    unsigned bgr = n.startsWith(QLatin1Char('$')) ? n.mid(1).toUInt(&ok, 16) : n.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

QString nameOfRgb(unsigned rgb)
{
    // The three system names are passed over, so 0xF0F0F0, which only they stand for, is written
    // as "$00F0F0F0".
    for (const Named &c : names)
        if (c.rgb == rgb && qstrcmp(c.name, "clBackground") != 0 && qstrcmp(c.name, "clWindow") != 0
            && qstrcmp(c.name, "clBtnFace") != 0)
            return QLatin1String(c.name);
    const unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace ColourFile
