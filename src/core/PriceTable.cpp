/*
 * Fills a new price list with its default services and turns the stored records into the text
 * cells of the in-memory table. openOrCreate writes the defaults only when the file is missing;
 * buildTable scans an open file, decodes each record and passes it through entryOf.
 */
#include "core/PriceTable.h"

#include "core/Conversions.h"
#include "core/TypedFile.h"

namespace Prices {

std::vector<TPraisRec> defaultServices(const QDate &operDay, Money vatRate, Money salesTaxRate)
{
    struct Row { const char16_t *name; int type, from, to; };
    // The order of the rows is the order of the records returned. The price is not set below, so
    // it stays as a new TPraisRec has it.
    static const Row rows[17] = {
        {u"Проживание", 2, 0, 0}, {u"Завтрак", 2, 1, 0},     {u"Обед", 2, 0, -1},
        {u"Ужин", 2, 0, -1},      {u"Переезд", 0, 0, 0},     {u"Доплата за", 0, 0, 0},
        {u"Страховка", 0, 0, 0},  {u"Лечение", 0, 0, 0},     {u"Ужин2", 0, 0, 0},
        {u"Автостоянка", 0, 0, 0}, {u"Бронь", 0, 0, 0},      {u"Кондиционер", 0, 0, 0},
        {u"Комм.  сб.", 0, 0, 0}, {u"Телевизор", 0, 0, 0},   {u"Телефон", 0, 0, 0},
        {u"Холодильник", 0, 0, 0}, {u"Курорт.сб.", 0, 0, 0},
    };
    std::vector<TPraisRec> services;
    for (const Row &r : rows) {
        TPraisRec s;
        s.NaimUsl = QString::fromUtf16(r.name);
        s.DataWw = DayCount::fromDate(operDay);
        s.TipUsl = r.type;
        s.SdwigS = r.from;
        s.SdwigPo = r.to;
        s.NdsProc = vatRate;
        s.NspProc = salesTaxRate;
        services.push_back(s);
    }
    return services;
}

void openOrCreate(RecordFile &file, const QDate &operDay, Money vatRate, Money salesTaxRate)
{
    // exists() throws when the folder cannot be read or a link leads nowhere, so defaults are not
    // written for a list that is merely out of reach.
    if (!file.exists()) {
        replaceAllRecords(file, defaultServices(operDay, vatRate, salesTaxRate));
        return;
    }
    file.openOrCreate();
}

PriceEntry entryOf(const TPraisRec &r)
{
    // Texts longer than 11 characters lose their end; "Автостоянка" just fits.
    const auto cell = [](const QString &s) { return s.left(PriceTable::CellCapacity); };
    return PriceEntry{cell(r.NaimUsl), cell(r.CenaPr.toText()), cell(DateText(r.DataWw)),
                      cell(QString::number(r.TipUsl)), cell(QString::number(r.SdwigS)),
                      cell(QString::number(r.SdwigPo)), cell(r.NdsProc.toText()), cell(r.NspProc.toText())};
}

PriceTable buildTable(RecordFile &file)
{
    PriceTable table;
    file.scan([&](qint64 n, const char *rec) {
        // Record numbers start at 0, so 0 to 29 are loaded and false at 30 ends the scan.
        if (n >= PriceTable::MaxEntries)
            return false;
        table.entries.push_back(entryOf(RecordCodec::decoded<TPraisRec>(rec)));
        return true;
    });
    return table;
}

} // namespace Prices
