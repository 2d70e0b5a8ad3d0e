#pragma once

#include "core/TextTable.h"
#include "occupancy/GridModel.h"

#include <QDate>
#include <QString>
#include <functional>


// The free, occupied and rooms views of the grid, made from its bars. The free view keeps the
// rule that made it (the split or a filter), so that a change to the cards makes it again the
// same way.
class GridViews
{
public:
    explicit GridViews(const Grid::ShahBuild &shah) : m_shah(shah) {}

    const TextTable &free() const { return m_svob; }
    const TextTable &occupied() const { return m_zan; }
    const TextTable &rooms() const { return m_nomera; }

    // The split from the day shown, its free part made from the day and the stay period of the
    // moment it is made again; the caption of the information line.
    QString splitFree(const QDate &firstDay, int stayPeriod);
    // The rooms the filter lets through on `day`, for the stay period of the moment.
    void filterRooms(Grid::RoomFilter filter, const QDate &day, const QString &building);
    // The places of guests of the sex asked, from `day` for `period` days.
    void filterBySex(RecordFile &cards, const QDate &day, int period, const Grid::SexFilter &filter);

    // The free view made again by its rule; false when there is none yet. May throw KvError
    // (a filter reads the cards): the view shown then stays as it was.
    bool rebuildFree(const QDate &pickerDay, int stayPeriod);
    // The occupied places from the day shown, counted.
    const TextTable &rebuildOccupied(const QDate &pickerDay, int stayPeriod);
    const TextTable &rebuildRooms();

private:
    const Grid::ShahBuild &m_shah;
    TextTable m_svob, m_zan, m_nomera;
    std::function<TextTable(const QDate &pickerDay, int stayPeriod)> m_freeBuild;
};
