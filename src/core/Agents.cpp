/*
 * Supplies the agent list: creates the agent file with three default entries when it is missing,
 * and loads it into parallel lists for lookups.
 */
#include "core/AgentTable.h"

#include "core/TypedFile.h"

namespace Agents {

std::vector<TFirmaRec> defaultAgents()
{
    std::vector<TFirmaRec> agents(3);
    agents[0].Naim = QStringLiteral(" Нет данных");
    agents[0].Kod = QStringLiteral("0");
    agents[1].Naim = QStringLiteral("Наличный расчет");
    agents[1].Kod = QStringLiteral("1");
    agents[2].Naim = QStringLiteral("Zudar-Idido Корпорейшн");
    agents[2].Kod = QStringLiteral("2");
    return agents;
}

void openOrCreate(RecordFile &file)
{
    // Only a missing file gets the defaults; an existing one is opened as it is, even when empty.
    if (!file.exists()) {
        replaceAllRecords(file, defaultAgents());
        return;
    }
    file.openOrCreate();
}

AgentTable buildTable(RecordFile &file)
{
    AgentTable table;
    file.scan([&](qint64 n, const char *rec) {
        // Records count from 0, so 0 to 300 are loaded. Each adds one element to all three lists,
        // which keeps a list index equal to the record number.
        if (n >= AgentTable::MaxAgents)
            return false;
        const TFirmaRec a = RecordCodec::decoded<TFirmaRec>(rec);
        table.names.push_back(a.Naim.left(AgentTable::SlotCapacity));
        table.codes.push_back(a.Kod.left(AgentTable::SlotCapacity));
        table.contacts.push_back({a.Telefonf, a.EMailF, a.GorodF});
        return true;
    });
    return table;
}

} // namespace Agents
