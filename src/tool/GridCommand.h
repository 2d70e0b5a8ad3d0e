#pragma once

#include <QStringList>
#include <cstdio>

namespace ToolCommands {
// kvartan-tool grid: the occupancy grid's text table.
int grid(const QStringList &args, FILE *out, FILE *err);
} // namespace ToolCommands
