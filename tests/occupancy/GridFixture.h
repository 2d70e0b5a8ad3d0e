#pragma once

#include "core/AgentTable.h"
#include "core/CardFiles.h"
#include "core/Records.h"
#include "core/TextTable.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A small hotel for the grid's tests: rooms in memory, cards in a card file of a temporary
// folder.
namespace GridFixture {

TNomerRec room(const char *korp, const char *nom, int mest, const char *klas = "ст");

struct CardFields
{
    const char *kv = "1к1";
    const char *mesto = "1";
    const char *d1 = "03.07.2008";
    const char *d2 = "06.07.2008";
    const char *fam = "Иванова";
    const char *nam = "Анна";
    const char *otec = "Петровна";
    const char *pol = "Ж";
    const char *oplat = "Оплачено";
    const char *firma = "";
};
TAnketa card(const CardFields &fields);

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
