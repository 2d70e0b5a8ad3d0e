#pragma once

// Readers of outside bytes that need more than one record: the occupancy grid built from a
// room fund and a card file, and the document filler over a data file and a template. Shared
// by the libFuzzer targets and the seeded random-bytes tests of the regular suite.
#include "core/Errors.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "documents/RtfFill.h"
#include "occupancy/GridModel.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace FuzzTargets {

// The first byte tells how many rooms (0 to 15) of 120 bytes follow; the rest are cards of
// 696 bytes, the last one cut as a damaged file cuts it. Returns the rows of the grid built.
inline int gridFromBytes(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    if (size == 0)
        return 0;
    const size_t roomCount = data[0] % 16;
    size_t at = 1;
    std::vector<TNomerRec> rooms;
    for (size_t i = 0; i < roomCount; ++i) {
        char rec[TNomerRec::Size] = {};
        const size_t n = std::min<size_t>(TNomerRec::Size, size - std::min(size, at));
        if (n > 0)
            std::memcpy(rec, data + at, n);
        at += n;
        rooms.push_back(RecordCodec::decoded<TNomerRec>(rec));
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Anketi.dat"));
    {
        RecordFile cards(path, TAnketa::Size);
        cards.createEmpty();
        if (at < size)
            RecordFile::writeBlock(cards, QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(size - at)));
    }
    RecordFile cards(path, TAnketa::Size);
    cards.openReadOnly();
    const QDate base(2008, 7, 1);
    const Grid::ShahBuild shah = Grid::BuildShah(rooms, cards, AgentTable(), base, base.addDays(3));
    const TextTable nomera = Grid::BuildNomera(shah);
    Grid::Split split = Grid::SplitFree(shah.table, shah.dayDate, base.addDays(2), 7);
    Grid::CountOccupied(split.zan);
    return shah.table.rowCount() + nomera.rowCount();
}

// The data file and the template, split where the first byte says.
inline QByteArray reportFromBytes(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QByteArray();
    const size_t cut = std::min<size_t>(size - 1, size_t(data[0]) * 4);
    const QByteArray dataFile(reinterpret_cast<const char *>(data + 1), qsizetype(cut));
    const QByteArray templ(reinterpret_cast<const char *>(data + 1 + cut), qsizetype(size - 1 - cut));
    return fillTemplate(templ, parseReportData(dataFile)).rtf;
}

} // namespace FuzzTargets
