/*
 * Converts the price list between the text rows of its screen, the fixed-size records of its file
 * and the table held in memory. On the way out, Save first tests the rows with saveRefusal, then
 * recordsOf converts them all, and just then is the file replaced. On the way in, load turns the
 * records back into text rows. The file keeps every service, while the table in memory stops at
 * PriceTable::MaxEntries, so the two can differ in length. Price list documents are written from
 * the records, not from the screen rows.
 */
#include "accounts/PriceList.h"

#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/TypedFile.h"
#include "core/Conversions.h"
#include "core/Change.h"
#include "documents/ReportData.h"

#include <QDir>

namespace PriceList {

// An empty list is refused with the same message as a wrong first row. Blanks around the name are
// ignored, but its letters and case must match exactly.
std::optional<Refusal> saveRefusal(const std::vector<PriceEntry> &rows)
{
    if (rows.empty() || rows.front().name.trimmed() != QStringLiteral("Проживание"))
        return Refusal{QStringLiteral("Первая услуга должна быть Проживание"), QStringLiteral("Запоминать не буду")};
    return std::nullopt;
}

std::vector<TPraisRec> recordsOf(const std::vector<PriceEntry> &rows)
{
    // Records are collected in row order and returned only when every row has converted; the first
    // bad cell throws and drops those already built.
    std::vector<TPraisRec> records;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto cut = [](const QString &s) { return s.left(PriceTable::CellCapacity); };
        const PriceEntry &e = rows[i];
        // Wraps a cell's error with the row number counted from 1 and the service name, so a
        // failure in rows[2] is reported as row 3.
        const auto where = [&](const KvError &error) {
            return ConversionError(QStringLiteral("Строка %1 («%2»): %3").arg(i + 1).arg(e.name.trimmed(), error.message()));
        };
        // The text is cut to the cell before blanks are trimmed, so leading blanks use up its
        // capacity. The error quotes the whole text as typed.
        const auto integer = [&](const QString &text) {
            bool ok = false;
            const int v = cut(text).trimmed().toInt(&ok);
            if (!ok)
                throw where(ConversionError::notInteger(text));
            return v;
        };
        const auto money = [&](const QString &text) {
            const auto m = Money::tryParse(cut(text));
            if (!m)
                throw where(ConversionError::notMoney(text));
            return *m;
        };
        // The price as typed, whole: a price cut to its cell would be another price. What the
        // cell then holds must fit it.
        const auto price = [&](const QString &text) {
            Money m;
            // TypedAmount knows nothing of rows, so its conversion error is caught and thrown
            // again with the row named.
            try {
                m = TypedAmount(text);
            } catch (const ConversionError &error) {
                throw where(error);
            }
            // The length tested is that of the amount written back as text, not of what was typed.
            // With a capacity of 11, an amount that takes 12 characters is refused, never
            // shortened.
            if (m.toText().size() > PriceTable::CellCapacity)
                throw where(ConversionError(QStringLiteral("цена %1 не помещается в %2 знаков ячейки прайса")
                                                .arg(m.toText()).arg(PriceTable::CellCapacity)));
            return m;
        };
        TPraisRec r;
        r.NaimUsl = cut(e.name);
        r.CenaPr = price(e.price);
        const auto date = DateTexts::parseDate(cut(e.date));
        if (!date)
            throw where(ConversionError::notDate(e.date));
        r.DataWw = DayCount::fromDate(*date);
        r.TipUsl = integer(e.type);
        r.SdwigS = integer(e.startOffset);
        r.SdwigPo = integer(e.endOffset);
        r.NdsProc = money(e.vat);
        r.NspProc = money(e.salesTax);
        records.push_back(r);
    }
    return records;
}

// All rows are converted before the file is touched. The returned table is built from the
// converted records, so it holds the cut and normalised values rather than the typed ones.
PriceTable save(RecordFile &file, const std::vector<PriceEntry> &rows)
{
    const std::vector<TPraisRec> records = recordsOf(rows);
    replaceAllRecords(file, records);
    PriceTable table;
    for (const TPraisRec &r : records)
        if (table.PriceCount() < PriceTable::MaxEntries)
            table.entries.push_back(Prices::entryOf(r));
    return table;
}

std::vector<PriceEntry> load(RecordFile &file)
{
    std::vector<PriceEntry> rows;
    for (const TPraisRec &r : readAllRecords<TPraisRec>(file))
        rows.push_back(Prices::entryOf(r));
    return rows;
}

// Each cell goes out as a tag, a colon and the value, and RepRowEnd closes the row after its nine
// cells. Numbering starts at 1, and an empty list still opens and closes the report.
void writeDocument(ReportDataFile &report, const std::vector<TPraisRec> &services)
{
    report.OpenReportData(QStringLiteral("Prais"));
    int n = 0;
    for (const TPraisRec &s : services) {
        report.RepCell(QStringLiteral("pp:") + QString::number(++n));
        report.RepCell(QStringLiteral("nazw:") + s.NaimUsl);
        report.RepCell(QStringLiteral("cena:") + MoneyEqualsForm(s.CenaPr.toText()));
        report.RepCell(QStringLiteral("datww:") + DateText(s.DataWw));
        report.RepCell(QStringLiteral("tip:") + QString::number(s.TipUsl));
        report.RepCell(QStringLiteral("sd:") + QString::number(s.SdwigS));
        report.RepCell(QStringLiteral("pod:") + QString::number(s.SdwigPo));
        report.RepCell(QStringLiteral("nds:") + MoneyEqualsForm(s.NdsProc.toText()) + QLatin1Char('%'));
        report.RepCell(QStringLiteral("nsp:") + MoneyEqualsForm(s.NspProc.toText()) + QLatin1Char('%'));
        report.RepRowEnd();
    }
    report.CloseReportData();
}

namespace {

::Refusal refusalOf(const PriceList::Refusal &r)
{
    return ::Refusal{::Refusal::Reason::Incomplete, r.title, r.text};
}

// Takes the leading records up to the limit of the table and passes over the rest, which remain in
// the file.
PriceTable tableOf(const std::vector<TPraisRec> &records)
{
    PriceTable table;
    for (const TPraisRec &r : records)
        if (table.PriceCount() < PriceTable::MaxEntries)
            table.entries.push_back(Prices::entryOf(r));
    return table;
}

} // namespace

// A wrong first row comes back as a refusal in the Outcome, whereas a cell that does not convert
// throws from recordsOf, before Change::run is entered. Callers must be ready for both.
Outcome<PriceTable> Save(RecordFile &inUse, const QString &path, const std::vector<PriceEntry> &rows)
{
    if (const auto refusal = saveRefusal(rows))
        return refusalOf(*refusal);
    const std::vector<TPraisRec> records = recordsOf(rows);
    RecordFile other(path, TPraisRec::Size);
    // The list in use is written through the object that already holds it. The paths are compared
    // as text, so `path` has to be spelled as inUse has it for the match to be found.
    RecordFile &file = path == inUse.path() ? inUse : other;
    return Change::run([&](Change &change) {
        // Records are appended in screen order, which keeps accommodation the first service of the
        // file.
        change.replaceAll(file, [&](RecordFile &out) {
            for (const TPraisRec &r : records)
                out.append(RecordCodec::encoded(r).constData());
        });
        return tableOf(records);
    });
}

Outcome<Loaded> Load(const InstallFolder &folder, const QString &path)
{
    RecordFile file(path, TPraisRec::Size);
    file.openReadOnly();
    Loaded l;
    l.rows = load(file);
    l.fileName = FileNameOf(folder, path);
    // qMin keeps the end of the copied range inside the rows when the list is shorter than the
    // table's limit.
    l.inMemory.entries.assign(l.rows.begin(), l.rows.begin() + qMin<qsizetype>(qsizetype(l.rows.size()), PriceTable::MaxEntries));
    return l;
}

QString FileNameOf(const InstallFolder &folder, const QString &path)
{
    return QDir(folder.root()).relativeFilePath(path);
}

QString ProposedFile(const InstallFolder &folder, const QDate &today)
{
    return QDir(folder.path(QStringLiteral("Baza"))).filePath(proposedName(today) + QStringLiteral(".dat"));
}

std::vector<TPraisRec> ReadServices(const QString &path)
{
    RecordFile file(path, TPraisRec::Size);
    file.openReadOnly();
    return readAllRecords<TPraisRec>(file);
}

std::optional<PriceTable> TableInUse(const QString &path)
{
    RecordFile file(path, TPraisRec::Size);
    // An absent file gives no table at all, which callers can tell from a table without entries.
    if (!file.exists())
        return std::nullopt;
    file.openReadOnly();
    return Prices::buildTable(file);
}

QString proposedName(const QDate &today)
{
    // Year and month are zero-padded to four and two digits, so month 3 is written 03 and the
    // names sort by time.
    return QStringLiteral("pr%1%2").arg(today.year(), 4, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0'));
}

} // namespace PriceList
