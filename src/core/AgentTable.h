#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QString>
#include <vector>

// The agent names and codes of FirmKod.dat in file order, held for the code-to-name and
// name-to-code lookups of every screen, with how to reach each agent (the booking dialogs
// fill them in when an agent is chosen). The table has 301 slots.
struct AgentTable
{
    static constexpr int MaxAgents = 301;
    static constexpr int SlotCapacity = 50;
    std::vector<QString> names;
    std::vector<QString> codes;
    struct Contact
    {
        QString phone, mail, town;
    };
    std::vector<Contact> contacts{}; // as the file has them; none in a table made by hand

    int AgentCount() const { return int(names.size()); }
};

namespace Agents {

inline const QString FilePath = QStringLiteral("Baza\\FirmKod.dat");
inline const QString WorkPath = QStringLiteral("Temp\\RabAgent.dat");

// " Нет данных" (with its leading blank), "Наличный расчет", "Zudar-Idido Корпорейшн".
std::vector<TFirmaRec> defaultAgents();

// Opens the agent file, creating it with the default agents when it does not exist.
void openOrCreate(RecordFile &file);

// The table from the file in file order; agents after the 301st are not loaded.
AgentTable buildTable(RecordFile &file);

} // namespace Agents
