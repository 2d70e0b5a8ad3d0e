#pragma once

#include "core/FieldTable.h"
#include "core/RecordFile.h"

#include <vector>

// Whole files of one record type.

template <class R>
std::vector<R> readAllRecords(RecordFile &file)
{
    std::vector<R> records;
    records.reserve(size_t(file.count()));
    file.scan([&](qint64, const char *bytes) {
        records.push_back(RecordCodec::decoded<R>(bytes));
        return true;
    });
    return records;
}

// The file becomes exactly these records, in one step (see RecordFile::replaceAll).
template <class R>
void replaceAllRecords(RecordFile &file, const std::vector<R> &records)
{
    file.replaceAll([&](RecordFile &out) {
        char buf[R::Size];
        for (const R &r : records) {
            RecordCodec::encode(r, buf);
            out.append(buf);
        }
    });
}
