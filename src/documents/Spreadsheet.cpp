/*
 * Fills cells of an .xlsx workbook by editing sheet XML inside the zip, and starts LibreOffice
 * Calc on workbooks and text files. openWorkbook finds the zip part of each sheet and must come
 * before choosing sheets or writing cells. setCell parses the current sheet on its first write and
 * edits that tree in memory; save() puts the changed trees into the zip, and makeVisible saves
 * before showFile starts Calc. Book holds everything kept between these calls, while showFile
 * works from a path alone.
 */
#include "documents/Spreadsheet.h"

#include "core/Errors.h"
#include "documents/ZipPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <vector>
#include <zip.h>

namespace {

KvError bookError(const QString &path, const QString &what)
{
    return KvError(QStringLiteral("Таблица %1: %2").arg(path, what));
}

// Throws when the entry is missing or comes back short. The zip stays open on a throw: each caller
// discards it in its own catch.
QByteArray readEntry(zip_t *zip, const QString &path, const char *name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name, 0, &st) != 0)
        throw bookError(path, QStringLiteral("в книге нет части %1").arg(QString::fromUtf8(name)));
    zip_file_t *f = zip_fopen(zip, name, 0);
    if (!f)
        throw bookError(path, QStringLiteral("не читается часть %1").arg(QString::fromUtf8(name)));
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got != zip_int64_t(st.size))
        throw bookError(path, QStringLiteral("не читается часть %1").arg(QString::fromUtf8(name)));
    return data;
}

// "A1" splits into row 1 and column 1; false for anything else.
bool splitCellName(const QString &name, int &row, int &column)
{
    qsizetype i = 0;
    QString letters;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128)
        letters += name[i++];
    bool ok = false;
    row = name.mid(i).toInt(&ok);
    column = Spreadsheet::columnNumber(letters);
    // The length test refuses spellings that toInt accepts: "A01" gives row 1, whose text has one
    // character against the two in "01". Row and column are set even when the answer is false, and
    // setCell reads the column without looking at the answer.
    return ok && row > 0 && column > 0 && name.mid(i).size() == QString::number(row).size();
}

} // namespace

struct Spreadsheet::Book
{
    QString path;
    std::vector<QString> sheetParts; // by sheet number - 1
    int activeTab = 0;
    // An index into sheetParts, kept in range by openWorkbook and both select methods, since
    // setCell uses it unchecked.
    int current = 0;
    std::map<QString, std::unique_ptr<pugi::xml_document>> sheets; // part name → changed XML
};

Spreadsheet::Spreadsheet(ProcessStarter starter) : m_starter(std::move(starter)) {}
// Defined here, where Book is complete: unique_ptr needs the full type to delete it.
Spreadsheet::~Spreadsheet() = default;

// Counts in base 26 with digits 1 to 26 and no zero: "CK" is 3 * 26 + 11 = 89. Small letters count
// as capitals. Three letters reach 18278 ("ZZZ"), so the sheet's limit of 16384 columns is left to
// setCell.
int Spreadsheet::columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

// The reverse of columnNumber. One is subtracted at each step because no letter stands for zero:
// 89 gives 88 % 26 = 10, "K", then 88 / 26 = 3 gives 2, "C". Zero and below give an empty text.
QString Spreadsheet::columnLetters(int column)
{
    QString s;
    while (column > 0) {
        const int r = (column - 1) % 26;
        s.prepend(QChar(char16_t(u'A' + r)));
        column = (column - 1) / 26;
    }
    return s;
}

QString Spreadsheet::missingProgramText(const QString &path, const QString &office)
{
    const QString install = QStringLiteral("Установите пакет libreoffice-calc-nogui (sudo apt-get install libreoffice-calc-nogui).");
    if (office.isEmpty())
        return QStringLiteral("Файл %1 не открыт: нет LibreOffice Calc. %2").arg(QDir::toNativeSeparators(path), install);
    // LibreOffice with Writer alone starts and shows nothing for a workbook: its spreadsheet
    // library beside the program is the proof that Calc is there.
    const QFileInfo program(QFileInfo(office).canonicalFilePath());
    // The links were followed first: a soffice found on the search path may be a link, and the
    // library lies beside the real program.
    if (!QFileInfo::exists(program.absolutePath() + QStringLiteral("/libsclo.so")))
        return QStringLiteral("Файл %1 не открыт: LibreOffice установлен без Calc. %2")
            .arg(QDir::toNativeSeparators(path), install);
    return QString();
}

void Spreadsheet::showFile(const QString &path, bool textImport)
{
    // Calc shows a file it cannot load as an error of its own, or as a sheet of garbage: a
    // workbook is checked here, so the clerk is told which file and what to do.
    if (!QFileInfo::exists(path))
        throw KvError(QStringLiteral("Файл %1 не открыт: его нет.").arg(QDir::toNativeSeparators(path)));
    if (!textImport) {
        int err = 0;
        zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        // Other documents, such as .docx, are zips too, so opening is not enough and the workbook
        // part is looked up.
        const bool book = zip && zip_name_locate(zip, "xl/workbook.xml", 0) >= 0;
        if (zip)
            zip_discard(zip);
        if (!book)
            throw KvError(QStringLiteral("Файл %1 не открыт: это не книга Excel 2007–365 (.xlsx) или она повреждена. "
                                         "Возьмите исходный бланк из установочных файлов Квартана (install/report/).")
                              .arg(QDir::toNativeSeparators(path)));
    }
    // Comes after the checks on the file, so a missing or damaged one throws here too, but before
    // the search for LibreOffice, which then need not be installed.
    if (qEnvironmentVariable("KVARTAN_NO_DESKTOP") == u"1") {
        std::fprintf(stderr, "открыть в таблице: %s\n", path.toUtf8().constData());
        return;
    }
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (const QString missing = missingProgramText(path, office); !missing.isEmpty())
        throw KvError(missing);
    QStringList args{QStringLiteral("--calc")};
    // Windows-1251 (34), ";" (59) between fields, '"' (34) around texts, from line 1.
    if (textImport)
        args << QStringLiteral("--infilter=CSV:59,34,34,1");
    args << path;
    if (!m_starter || !m_starter(office, args, QFileInfo(path).absolutePath()))
        throw KvError(QStringLiteral("Файл %1 не открыт: LibreOffice Calc (%2) не запускается. Переустановите пакет "
                                     "libreoffice-calc-nogui (sudo apt-get install --reinstall libreoffice-calc-nogui).")
                          .arg(QDir::toNativeSeparators(path), office));
}

void Spreadsheet::openTextFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw bookError(path, QStringLiteral("файла нет"));
    showFile(path, true);
}

void Spreadsheet::openCopyOf(const QString &blankPath, const QString &copyPath)
{
    // QFile::copy refuses to overwrite, so the old copy goes first; if it cannot be removed, the
    // copying fails and throws. The two paths must name different files.
    QFile::remove(copyPath);
    if (!QFile::copy(blankPath, copyPath))
        throw bookError(blankPath, QStringLiteral("бланк не скопирован в %1").arg(copyPath));
    // The copy inherits the blank's permissions; made from a read-only blank, it could not be
    // opened for writing by save().
    QFile::setPermissions(copyPath, QFile::permissions(copyPath) | QFileDevice::WriteOwner);
    openWorkbook(copyPath);
}

// Builds the new Book aside and puts it in m_book last, so a workbook that fails to open leaves
// the previous one in place. Success drops the previous one together with its unsaved writes.
void Spreadsheet::openWorkbook(const QString &path)
{
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip)
        throw bookError(path, QStringLiteral("не открывается как книга .xlsx (код %1)").arg(err));
    auto book = std::make_unique<Book>();
    book->path = path;
    try {
        const QByteArray workbook = readEntry(zip, path, "xl/workbook.xml");
        const QByteArray rels = readEntry(zip, path, "xl/_rels/workbook.xml.rels");
        pugi::xml_document wb, rl;
        if (!wb.load_buffer(workbook.constData(), size_t(workbook.size())) || !rl.load_buffer(rels.constData(), size_t(rels.size())))
            throw bookError(path, QStringLiteral("испорчено описание книги"));
        std::map<std::string, std::string> targets;
        for (pugi::xml_node r : rl.child("Relationships").children("Relationship"))
            targets[r.attribute("Id").value()] = r.attribute("Target").value();
        for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet")) {
            std::string target = targets[s.attribute("r:id").value()];
            if (target.empty())
                continue;
            // A leading slash counts from the zip's root, anything else from xl/: both
            // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" become
            // "xl/worksheets/sheet1.xml".
            if (target[0] == '/')
                target = target.substr(1);
            else
                target = "xl/" + target;
            book->sheetParts.push_back(QString::fromStdString(target));
        }
        book->activeTab = wb.child("workbook").child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
        if (book->sheetParts.empty())
            throw bookError(path, QStringLiteral("в книге нет листов"));
    } catch (...) {
        zip_discard(zip);
        throw;
    }
    zip_discard(zip);
    // activeTab comes from the file and may point past the list: 5 with three sheets becomes 2.
    book->current = qBound(0, book->activeTab, int(book->sheetParts.size()) - 1);
    m_book = std::move(book);
}

int Spreadsheet::sheetCount() const
{
    return m_book ? int(m_book->sheetParts.size()) : 0;
}

void Spreadsheet::selectSheet(int number)
{
    if (!m_book)
        throw KvError(QStringLiteral("Таблица не открыта"));
    if (number < 1 || number > int(m_book->sheetParts.size()))
        throw bookError(m_book->path, QStringLiteral("нет листа %1").arg(number));
    m_book->current = number - 1;
}

void Spreadsheet::selectActiveSheet()
{
    if (!m_book)
        throw KvError(QStringLiteral("Таблица не открыта"));
    m_book->current = qBound(0, m_book->activeTab, int(m_book->sheetParts.size()) - 1);
}

void Spreadsheet::setCell(int row, const QString &columnLetters, const QString &value)
{
    const int column = columnNumber(columnLetters);
    if (column == 0)
        throw bookError(m_book ? m_book->path : QString(), QStringLiteral("нет столбца «%1»").arg(columnLetters));
    setCell(row, column, value);
}

void Spreadsheet::setCell(const QString &cellName, const QString &value)
{
    int row = 0, column = 0;
    if (!splitCellName(cellName, row, column))
        throw bookError(m_book ? m_book->path : QString(), QStringLiteral("нет ячейки «%1»").arg(cellName));
    setCell(row, column, value);
}

// Both other overloads end here. Finds or creates the row, then the cell in it, and replaces the
// cell's content; the file on disk stays as it is until save().
void Spreadsheet::setCell(int row, int column, const QString &value)
{
    if (!m_book)
        throw KvError(QStringLiteral("Таблица не открыта"));
    // The bounds are those of an .xlsx sheet, whose last column, 16384, is "XFD".
    if (row < 1 || row > 1048576 || column < 1 || column > 16384)
        throw bookError(m_book->path, QStringLiteral("нет ячейки в строке %1, столбце %2").arg(row).arg(column));
    const QString part = m_book->sheetParts[size_t(m_book->current)];
    auto &doc = m_book->sheets[part];
    if (!doc) {
        int err = 0;
        zip_t *zip = zip_open(QFile::encodeName(m_book->path).constData(), ZIP_RDONLY, &err);
        if (!zip)
            throw bookError(m_book->path, QStringLiteral("не открывается (код %1)").arg(err));
        QByteArray xml;
        try {
            xml = readEntry(zip, m_book->path, part.toUtf8().constData());
        } catch (...) {
            zip_discard(zip);
            // The lookup above made an empty entry; save() dereferences the entries it finds, so
            // this one must go.
            m_book->sheets.erase(part);
            throw;
        }
        zip_discard(zip);
        auto loaded = std::make_unique<pugi::xml_document>();
        // parse_ws_pcdata_single keeps blanks that are an element's whole content. By default
        // pugixml drops them, and save() would then lose such texts from cells that were not
        // written to.
        if (!loaded->load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single)) {
            m_book->sheets.erase(part);
            throw bookError(m_book->path, QStringLiteral("испорчен лист %1").arg(part));
        }
        // Formulas show their results computed anew, not the ones stored with the blank.
        for (pugi::xpath_node f : loaded->select_nodes("//*[local-name()='c'][*[local-name()='f']]"))
            f.node().remove_child("v");
        doc = std::move(loaded);
    }
    pugi::xml_node sheetData = doc->child("worksheet").child("sheetData");
    if (!sheetData)
        sheetData = doc->child("worksheet").append_child("sheetData");

    pugi::xml_node rowNode;
    // Rows stand in ascending order, and a new one must keep it: row 3 among rows 1 and 5 goes in
    // before 5. A row past the last one is appended after the loop.
    for (pugi::xml_node r : sheetData.children("row")) {
        const int n = r.attribute("r").as_int();
        if (n == row) {
            rowNode = r;
            break;
        }
        if (n > row) {
            rowNode = sheetData.insert_child_before("row", r);
            break;
        }
    }
    if (!rowNode)
        rowNode = sheetData.append_child("row");
    if (!rowNode.attribute("r"))
        rowNode.append_attribute("r") = row;

    const std::string name = (columnLetters(column) + QString::number(row)).toStdString();
    pugi::xml_node cell;
    // The same search among the row's cells, by column number, because as text "AA" would come
    // before "B".
    for (pugi::xml_node c : rowNode.children("c")) {
        int cr = 0, cc = 0;
        splitCellName(QString::fromUtf8(c.attribute("r").value()), cr, cc);
        if (cc == column) {
            cell = c;
            break;
        }
        if (cc > column) {
            cell = rowNode.insert_child_before("c", c);
            break;
        }
    }
    if (!cell)
        cell = rowNode.append_child("c");
    if (!cell.attribute("r"))
        cell.append_attribute("r") = name.c_str();
    // The style stays; the content becomes an inline text.
    while (pugi::xml_node child = cell.first_child())
        cell.remove_child(child);
    // append_attribute does not replace an attribute of the same name, so a leftover "t" would
    // stand there twice.
    cell.remove_attribute("t");
    cell.append_attribute("t") = "inlineStr";
    pugi::xml_node t = cell.append_child("is").append_child("t");
    // Without this mark a reader may drop blanks at the ends of the text.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(value.toUtf8().constData());
}

void Spreadsheet::save()
{
    if (!m_book || m_book->sheets.empty())
        return;
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(m_book->path).constData(), 0, &err);
    if (!zip)
        throw bookError(m_book->path, QStringLiteral("не открывается для записи (код %1)").arg(err));
    for (const auto &[part, doc] : m_book->sheets) {
        std::ostringstream out;
        doc->save(out, "", pugi::format_raw);
        const std::string xml = out.str();
        if (!ReplaceZipPart(zip, part.toUtf8().constData(), xml.data(), xml.size())) {
            // Replacements reach the disk in zip_close, so discarding leaves the workbook as it
            // was, and the changed sheets stay in m_book.
            zip_discard(zip);
            throw bookError(m_book->path, QStringLiteral("лист %1 не записан").arg(part));
        }
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the zip open, so it still has to be discarded; the reason is
        // read first because it belongs to the zip.
        const QString reason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        throw bookError(m_book->path, QStringLiteral("не записана: %1").arg(reason));
    }
    // The zip now holds the sheets as they stand; further writes start from them.
    m_book->sheets.clear();
}

void Spreadsheet::makeVisible()
{
    if (!m_book)
        throw KvError(QStringLiteral("Таблица не открыта"));
    // Calc reads the file from disk, so the writes must be there first; when save() throws,
    // nothing is shown.
    save();
    showFile(m_book->path, false);
}
