#pragma once

#include <QString>
#include <vector>

// The agent names and codes of FirmKod.dat in file order, held for the code-to-name and
// name-to-code lookups of every screen. The table has 301 slots.
struct AgentTable
{
    static constexpr int MaxAgents = 301;
    static constexpr int SlotCapacity = 50;
    std::vector<QString> names;
    std::vector<QString> codes;

    int AgentCount() const { return int(names.size()); }
};
