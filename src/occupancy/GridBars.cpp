/*
 * Holds one built picture of the grid and replaces it whole: build() sets it, rebuild() takes its
 * base date back out of it, and onChanged() runs rebuild() when a notice touches either file.
 */
#include "occupancy/GridBars.h"

#include "core/Errors.h"

GridBars::GridBars(RecordFile &rooms, RecordFile &cards, const AgentTable &agents, const QDate &operDay, QObject *parent)
    : QObject(parent), m_rooms(rooms), m_cards(cards), m_agents(agents), m_operDay(operDay)
{
    connect(&ChangeNotices::instance(), &ChangeNotices::changed, this, &GridBars::onChanged);
}

void GridBars::build(const QDate &baseDate, const Grid::Progress &progress)
{
    m_shah = Grid::BuildShah(m_rooms, m_cards, m_agents, baseDate, m_operDay, progress);
    m_built = true;
}

void GridBars::rebuild()
{
    if (!m_built)
        return;
    build(Grid::GridStart(m_shah.dayDate));
}

void GridBars::onChanged(const QList<ChangedFile> &files)
{
    if (!m_listening || !m_built || !(NoticeTouches(files, m_cards.path()) || NoticeTouches(files, m_rooms.path())))
        return;
    // Heard inside the writer's commit: a failure to read is told, never thrown back into it.
    try {
        rebuild();
    } catch (const KvError &e) {
        emit failed(e.message());
        return;
    }
    // Reached only when the rebuild did not throw, so a notice acted on ends in failed() or
    // rebuilt(), not both.
    emit rebuilt();
}
