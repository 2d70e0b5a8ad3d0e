#pragma once

#include "core/InstallFolder.h"
#include "core/Outcome.h"
#include "core/PriceTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <optional>
#include <vector>

class ReportDataFile;

// Saving and loading the service price list from the table of its screen.
namespace PriceList {

struct Refusal
{
    QString title, text;
};

// Why the rows cannot be saved ("the first service must be accommodation"), or nothing.
std::optional<Refusal> saveRefusal(const std::vector<PriceEntry> &rows);

// The records of the rows, each cell cut to 11 characters but the price: that is read whole by
// the rule of typed amounts (kopecks) and refused when it does not fit its 11 characters. A
// price, date, integer or percent that is not one throws ConversionError naming the row,
// before anything is written.
std::vector<TPraisRec> recordsOf(const std::vector<PriceEntry> &rows);

// Writes the price list file whole and gives the table in memory that goes with it.
PriceTable save(RecordFile &file, const std::vector<PriceEntry> &rows);

// The table of a price list file (every record, for the screen), and the file name proposed
// for a new one: "pr" + year and month.
std::vector<PriceEntry> load(RecordFile &file);
QString proposedName(const QDate &today);

// The price list document "Prais": one table row per service, prices and percents in the
// roubles=kopecks form.
void writeDocument(ReportDataFile &report, const std::vector<TPraisRec> &services);

// The operations of the price list screen. The list in use is the file `inUse` keeps open
// when the path is its own; any other list is opened for the call.

// "Запомнить": the rows checked (the first must be accommodation, every cell must convert)
// and written whole to the file at `path`. The value is the table in memory that goes with it.
Outcome<PriceTable> Save(RecordFile &inUse, const QString &path, const std::vector<PriceEntry> &rows);

// "Открыть": a price list read whole. The list in use becomes that file (its name relative to
// the install folder) with its first services in memory; the screen shows every row.
struct Loaded
{
    QString fileName;
    std::vector<PriceEntry> rows;
    PriceTable inMemory;
};
Outcome<Loaded> Load(const InstallFolder &folder, const QString &path);

// The name of a price list file as the program keeps it: relative to the install folder.
QString FileNameOf(const InstallFolder &folder, const QString &path);
// The file proposed by "Сохранить как": Baza/pr<year><month>.dat.
QString ProposedFile(const InstallFolder &folder, const QDate &today);

// The services of a price list file, for its document.
std::vector<TPraisRec> ReadServices(const QString &path);

// The table the desk works with after the screen closes: that of the file in use, nothing when
// the file is not there (the table stays as it was).
std::optional<PriceTable> TableInUse(const QString &path);

} // namespace PriceList
