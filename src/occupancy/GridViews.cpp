/*
 * Makes the free, occupied and rooms tables from the bars, which it holds by reference. Choosing a
 * split or filter only stores a rule; the free table changes when rebuildFree runs it.
 */
#include "occupancy/GridViews.h"

#include <utility>

QString GridViews::splitFree(const QDate &firstDay, int stayPeriod)
{
    m_freeBuild = [this](const QDate &pickerDay, int period) { return Grid::SplitFree(m_shah.table, m_shah.dayDate, pickerDay, period).svob; };
    return Grid::SplitFree(m_shah.table, m_shah.dayDate, firstDay, stayPeriod).caption;
}

void GridViews::filterRooms(Grid::RoomFilter filter, const QDate &day, const QString &building)
{
    m_freeBuild = [this, filter, day, building](const QDate &, int period) {
        return Grid::FilterRooms(m_shah.table, m_shah.dayDate, day, period, filter, building);
    };
}

void GridViews::filterBySex(RecordFile &cards, const QDate &day, int period, const Grid::SexFilter &filter)
{
    // The card file is captured by reference and must outlive the rule. Day and period stay those
    // given here; the later arguments are ignored.
    m_freeBuild = [this, &cards, day, period, filter](const QDate &, int) {
        return Grid::FilterBySex(m_shah.table, cards, day, period, filter.upper, filter.lower);
    };
}

bool GridViews::rebuildFree(const QDate &pickerDay, int stayPeriod)
{
    if (!m_freeBuild)
        return false;
    // Built apart first, so an exception leaves m_svob untouched.
    TextTable t = m_freeBuild(pickerDay, stayPeriod);
    m_svob = std::move(t);
    return true;
}

const TextTable &GridViews::rebuildOccupied(const QDate &pickerDay, int stayPeriod)
{
    m_zan = Grid::SplitFree(m_shah.table, m_shah.dayDate, pickerDay, stayPeriod).zan;
    Grid::CountOccupied(m_zan);
    return m_zan;
}

const TextTable &GridViews::rebuildRooms()
{
    m_nomera = Grid::BuildNomera(m_shah);
    return m_nomera;
}
