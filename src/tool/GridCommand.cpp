#include "tool/GridCommand.h"

namespace ToolCommands {

int grid(const QStringList &, FILE *, FILE *err)
{
    std::fputs("kvartan-tool: команда grid ещё не сделана\n", err);
    return 2;
}

} // namespace ToolCommands
