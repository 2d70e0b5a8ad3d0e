#pragma once

#include "core/AgentTable.h"
#include "core/ChangeNotices.h"
#include "core/RecordFile.h"
#include "occupancy/GridModel.h"

#include <QDate>
#include <QObject>

// The grid's bars for the month shown, kept in step with the files: a committed change that
// touches the card file or the room fund rebuilds them and says so, so that no screen has to
// remember to rebuild after writing and none shows a bar the file no longer has.
class GridBars : public QObject
{
    Q_OBJECT

public:
    // `operDay` is the day whose residents are listed, read at each build.
    GridBars(RecordFile &rooms, RecordFile &cards, const AgentTable &agents, const QDate &operDay, QObject *parent = nullptr);

    // The month of `baseDate`, read now.
    void build(const QDate &baseDate, const Grid::Progress &progress = {});
    // The month shown, read again; nothing before the first build.
    void rebuild();
    bool built() const { return m_built; }

    const Grid::ShahBuild &shah() const { return m_shah; }
    Grid::ShahBuild &shah() { return m_shah; }

    // While an operation of the screen runs, its own notice does not rebuild: the screen
    // rebuilds once afterwards, for the month it then shows.
    void setListening(bool on) { m_listening = on; }
    bool listening() const { return m_listening; }

signals:
    void rebuilt();
    // The files could not be read again: the bars stay as they were; the message names the file.
    void failed(const QString &message);

private:
    void onChanged(const QList<ChangedFile> &files);

    RecordFile &m_rooms;
    RecordFile &m_cards;
    const AgentTable &m_agents;
    const QDate &m_operDay;
    Grid::ShahBuild m_shah;
    bool m_built = false;
    bool m_listening = true;
};
