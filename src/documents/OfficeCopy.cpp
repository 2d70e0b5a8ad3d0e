/*
 * Turns bookmarked table rows of an OpenDocument text into heading rows. repeatHeadingsInFile
 * reads content.xml out of the archive, passes it through repeatHeadings and puts the result back
 * as the same part. The file on disk changes only in zip_close, so each failure before that
 * discards the archive and leaves the file as it was.
 */
#include "documents/OfficeCopy.h"

#include "core/Errors.h"
#include "documents/RtfFill.h"
#include "documents/ZipPart.h"

#include <QFile>
#include <pugixml.hpp>
#include <sstream>
#include <vector>
#include <zip.h>

namespace OfficeCopy {

namespace {

bool isHeadingMark(const pugi::xml_node &node)
{
    // A bookmark may be a single point or a start and end pair, so all three elements are tested.
    // Only the beginning of the name is compared (sizeof less the closing zero), so a mark with a
    // suffix that makes it unique matches too.
    const std::string name = node.name();
    return (name == "text:bookmark" || name == "text:bookmark-start" || name == "text:bookmark-end")
        && std::strncmp(node.attribute("text:name").value(), HeadingBookmark, sizeof(HeadingBookmark) - 1) == 0;
}

bool hasHeadingMark(const pugi::xml_node &row)
{
    // The whole subtree is searched, since a bookmark sits inside a paragraph of a cell and not
    // directly under the row.
    for (const pugi::xpath_node &n : row.select_nodes(".//*[starts-with(name(), 'text:bookmark')]"))
        if (isHeadingMark(n.node()))
            return true;
    return false;
}

KvError copyError(const QString &path, const QString &what)
{
    return KvError(QStringLiteral("Копия документа для LibreOffice %1: %2").arg(path, what));
}

} // namespace

QByteArray repeatHeadings(const QByteArray &contentXml, Outcome *outcome)
{
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes made of blanks only, which the default drops; without it a
    // blank standing alone between two elements would vanish from the document.
    if (!doc.load_buffer(contentXml.constData(), size_t(contentXml.size()), pugi::parse_default | pugi::parse_ws_pcdata))
        throw KvError(QStringLiteral("content.xml не читается"));
    Outcome result;
    for (const pugi::xpath_node &t : doc.select_nodes("//table:table")) {
        pugi::xml_node table = t.node();
        // A table that already has heading rows keeps them; its marks are still removed below.
        if (table.child("table:table-header-rows"))
            continue;
        // The rows at the top of the table, as long as they are marked; a marked row further
        // down cannot head the table.
        std::vector<pugi::xml_node> heading;
        for (pugi::xml_node child : table.children()) {
            const std::string name = child.name();
            // Column definitions and non-element nodes stand before the rows and do not end the
            // search for the heading.
            if (name == "table:table-column" || name == "table:table-columns" || name == "table:table-column-group"
                || child.type() != pugi::node_element)
                continue;
            if (name == "table:table-row" && hasHeadingMark(child)) {
                heading.push_back(child);
                continue;
            }
            break;
        }
        if (heading.empty())
            continue;
        // The new element goes in while the first heading row is still a child of the table, as
        // that row gives the place. Columns, A, B, C with A and B marked become columns, header(A,
        // B), C.
        pugi::xml_node header = table.insert_child_before("table:table-header-rows", heading.front());
        for (const pugi::xml_node &row : heading)
            header.append_move(row);
        ++result.tables;
        result.rows += int(heading.size());
    }
    // Removal waits until all tables are done, because the marks are what finds the rows. The
    // nodes are collected first and removed afterwards, so the query result is not changed while
    // it is walked.
    std::vector<pugi::xml_node> marks;
    for (const pugi::xpath_node &n : doc.select_nodes("//*[starts-with(name(), 'text:bookmark')]"))
        if (isHeadingMark(n.node()))
            marks.push_back(n.node());
    for (pugi::xml_node &m : marks)
        m.parent().remove_child(m);
    if (outcome)
        *outcome = result;
    std::ostringstream out;
    // Raw format adds no indents or line breaks, which would be new white space in the text.
    doc.save(out, "", pugi::format_raw);
    const std::string xml = out.str();
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

Outcome repeatHeadingsInFile(const QString &odtPath)
{
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(odtPath).constData(), 0, &err);
    if (!zip)
        throw copyError(odtPath, QStringLiteral("не открывается (код %1)").arg(err));
    const char *part = "content.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing part and one that cannot be opened both give a null f and the same error. st.size
    // is the unpacked size, which is what zip_fread delivers.
    zip_file_t *f = zip_stat(zip, part, 0, &st) == 0 ? zip_fopen(zip, part, 0) : nullptr;
    if (!f) {
        zip_discard(zip);
        throw copyError(odtPath, QStringLiteral("нет части content.xml"));
    }
    QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, xml.data(), st.size);
    zip_fclose(f);
    // Catches a short read as well as the -1 of a failed one.
    if (got != zip_int64_t(st.size)) {
        zip_discard(zip);
        throw copyError(odtPath, QStringLiteral("не читается content.xml"));
    }
    Outcome outcome;
    QByteArray changed;
    // Caught so that the archive is discarded, and thrown again with the file's name, which
    // repeatHeadings does not know.
    try {
        changed = repeatHeadings(xml, &outcome);
    } catch (const KvError &e) {
        zip_discard(zip);
        throw copyError(odtPath, e.message());
    }
    if (!ReplaceZipPart(zip, part, changed.constData(), size_t(changed.size()))) {
        zip_discard(zip);
        throw copyError(odtPath, QStringLiteral("content.xml не записан"));
    }
    if (zip_close(zip) != 0) {
        // The reason is copied before zip_discard, which frees the archive together with its error
        // text. A failed zip_close does not free it, so the discard is needed.
        const QString reason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        throw copyError(odtPath, QStringLiteral("не записана: %1").arg(reason));
    }
    return outcome;
}

} // namespace OfficeCopy
