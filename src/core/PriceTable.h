#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDate>
#include <QString>
#include <vector>

// The service price list in memory: the eight columns of each service as texts, at most 30.
struct PriceEntry
{
    QString name, price, date, type, startOffset, endOffset, vat, salesTax;
};

struct PriceTable
{
    static constexpr int MaxEntries = 30;
    static constexpr int CellCapacity = 11;
    std::vector<PriceEntry> entries;

    int PriceCount() const { return int(entries.size()); }
};

namespace Prices {

inline const QString FilePath = QStringLiteral("Baza\\prais.dat");

// The seventeen services of a new installation, dated `operDay`, with the tax rates given.
std::vector<TPraisRec> defaultServices(const QDate &operDay, Money vatRate, Money salesTaxRate);

void openOrCreate(RecordFile &file, const QDate &operDay, Money vatRate, Money salesTaxRate);

// The table from the file; services after the 30th are not loaded.
PriceTable buildTable(RecordFile &file);

PriceEntry entryOf(const TPraisRec &record);

} // namespace Prices
