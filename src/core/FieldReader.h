#pragma once

#include "core/Cp1251.h"
#include "core/DayCount.h"
#include "core/FieldTable.h"
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QtEndian>
#include <string_view>

// A few fields taken straight from a record's bytes, without decoding the rest: the scans
// that pass over every record of a large file (the grid over the cards, the search by name,
// the registers by client key) look at one or two fields of each and decode only the records
// they keep. The places come from the record type's field table, so a layout is still
// written once.

// Where a field lies in its record.
struct FieldAt
{
    int offset;
    int capacity; // characters of a string field
    FieldKind kind;
};

namespace FieldLookup {
// Reached only while compiling: a name the table does not hold stops the build there.
inline void noSuchField() {}
} // namespace FieldLookup

// The place of a named field in the table of R, found when the program is compiled.
template <class R>
consteval FieldAt fieldAt(std::string_view name)
{
    for (const Field<R> &f : R::fields())
        if (name == std::string_view(f.name))
            return FieldAt{f.offset, f.capacity, f.kind};
    FieldLookup::noSuchField();
    return FieldAt{-1, 0, FieldKind::Str};
}

namespace FieldReader {

// The bytes of a string field's text; a length byte beyond the capacity is read as the
// capacity, as the codec does.
struct Text
{
    const char *p;
    int len;
};

inline Text text(const char *rec, FieldAt at)
{
    Q_ASSERT(at.kind == FieldKind::Str);
    const auto *p = reinterpret_cast<const unsigned char *>(rec + at.offset);
    return {rec + at.offset + 1, p[0] > at.capacity ? at.capacity : int(p[0])};
}

inline QString string(const char *rec, FieldAt at)
{
    const Text t = text(rec, at);
    return Cp1251::decode(t.p, t.len);
}

// True when the one-character field holds exactly the byte.
inline bool isChar(const char *rec, FieldAt at, unsigned char byte)
{
    const Text t = text(rec, at);
    return t.len == 1 && static_cast<unsigned char>(t.p[0]) == byte;
}

// The Julian day of a date text field, or -1 when it is not a date. dd.mm.yyyy is read by
// arithmetic, anything else by the general date rule (a two-digit year is 20yy).
inline qint64 day(const char *rec, FieldAt at)
{
    const Text t = text(rec, at);
    if (t.len == 10 && t.p[2] == '.' && t.p[5] == '.') {
        int v[8];
        const int pos[8] = {0, 1, 3, 4, 6, 7, 8, 9};
        bool digits = true;
        for (int i = 0; i < 8; ++i) {
            const char c = t.p[pos[i]];
            digits = digits && c >= '0' && c <= '9';
            v[i] = c - '0';
        }
        if (digits) {
            const int d = v[0] * 10 + v[1], m = v[2] * 10 + v[3];
            const int y = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
            return QDate::isValid(y, m, d) ? QDate(y, m, d).toJulianDay() : -1;
        }
    }
    const auto date = DateTexts::parseDate(Cp1251::decode(t.p, t.len));
    return date ? date->toJulianDay() : -1;
}

inline qint32 int32(const char *rec, FieldAt at)
{
    Q_ASSERT(at.kind == FieldKind::Int32);
    return qFromLittleEndian<qint32>(rec + at.offset);
}

inline Money money(const char *rec, FieldAt at)
{
    Q_ASSERT(at.kind == FieldKind::MoneyField);
    return Money::fromRaw(qFromLittleEndian<qint64>(rec + at.offset));
}

inline double date(const char *rec, FieldAt at)
{
    Q_ASSERT(at.kind == FieldKind::DateTime);
    return RecordCodec::decodeDate(reinterpret_cast<const unsigned char *>(rec + at.offset));
}

// Writes one date field in place, every other byte of the record as it was: a record
// rewritten whole would lose what its reserved bytes hold.
inline void putDate(char *rec, FieldAt at, double value)
{
    Q_ASSERT(at.kind == FieldKind::DateTime);
    RecordCodec::encodeDate(value, reinterpret_cast<unsigned char *>(rec + at.offset));
}

} // namespace FieldReader
