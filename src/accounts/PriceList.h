#pragma once

#include "core/PriceTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <optional>

class ReportDataFile;
#include <vector>

// Saving and loading the service price list from the table of its screen.
namespace PriceList {

struct Refusal
{
    QString title, text;
};

// Why the rows cannot be saved ("the first service must be accommodation"), or nothing.
std::optional<Refusal> saveRefusal(const std::vector<PriceEntry> &rows);

// The records of the rows, each cell cut to 11 characters; a price, date, integer or percent
// that is not one throws ConversionError naming the row, before anything is written.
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

} // namespace PriceList
