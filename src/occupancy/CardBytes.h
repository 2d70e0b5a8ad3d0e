#pragma once

#include "core/Cp1251.h"
#include "core/DayCount.h"

#include <QDate>
#include <QString>

// The few fields of a guest card that the grid reads, taken straight from the record's bytes:
// the grid passes over every card of the file on each build and each click, and most cards
// lie outside the three months shown, so only their two dates are looked at.
namespace CardBytes {

// Offsets and capacities of the card's fields that the grid reads.
struct At
{
    int offset;
    int capacity;
};
inline constexpr At Fam{4, 20}, Nam{25, 20}, Otec{46, 20}, D1{89, 10}, D2{100, 10}, T1{111, 5},
    T2{117, 5}, Pol{123, 1}, Kv{393, 6}, Mesto{400, 1}, Firma{402, 3}, OplatOtm{520, 10};

struct Text
{
    const char *p;
    int len;
};

inline Text text(const char *rec, At at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(rec + at.offset);
    return {rec + at.offset + 1, p[0] > at.capacity ? at.capacity : int(p[0])};
}

inline QString string(const char *rec, At at)
{
    const Text t = text(rec, at);
    return Cp1251::decode(t.p, t.len);
}

// The Julian day of a card's date text, or -1 when it is not a date. dd.mm.yyyy is read by
// arithmetic, anything else by the general date rule (a two-digit year is 20yy).
inline qint64 day(const char *rec, At at)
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

// True when the one-character field holds exactly the byte.
inline bool isChar(const char *rec, At at, unsigned char byte)
{
    const Text t = text(rec, at);
    return t.len == 1 && static_cast<unsigned char>(t.p[0]) == byte;
}

} // namespace CardBytes
