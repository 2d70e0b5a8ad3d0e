#pragma once

#include "core/AgentTable.h"
#include "core/CardFiles.h"
#include "core/Records.h"
#include "core/TestSupport.h"
#include "core/TextTable.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A small hotel for the grid's tests: rooms in memory, cards in a card file of a temporary
// folder.
namespace GridFixture {

TNomerRec room(const char *korp, const char *nom, int mest, const char *klas = "ст");

using TestCards::CardFields;
using TestCards::card;

struct Cards
{
    Cards();
    QTemporaryDir dir;
    std::unique_ptr<RecordFile> file;
    void add(const CardFields &fields) { AppendCard(*file, card(fields)); }
    void addCard(const TAnketa &c) { AppendCard(*file, c); }
};

AgentTable agents();

// Cells of a row from a column on.
QStringList cells(const TextTable &t, int row, int fromColumn, int count);

} // namespace GridFixture
