#include "core/StartupSummary.h"

#include "core/CardFieldReader.h"
#include "core/Cp1251.h"
#include "core/DayCount.h"
#include "core/Records.h"

namespace {

// A string field straight from the record's bytes.
struct Text
{
    const unsigned char *p;
    int len;
};

inline Text textAt(const char *rec, FieldAt at)
{
    const FieldReader::Text t = FieldReader::text(rec, at);
    return {reinterpret_cast<const unsigned char *>(t.p), t.len};
}

inline int digit(unsigned char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// A valid date as yyyymmdd, or -1. Only the order and equality of days are needed, and
// this runs for every card: a number that sorts as the dates do, without the calendar
// arithmetic of a day count.
qint64 dayKey(int y, int m, int d)
{
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return -1;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    return qint64(y) * 10000 + m * 100 + d;
}

qint64 dayKey(const QDate &date)
{
    return date.isValid() ? dayKey(date.year(), date.month(), date.day()) : -1;
}

// The day key of a date text; dd.mm.yyyy is read at once, anything else the general way.
qint64 dayOf(Text t)
{
    if (t.len == 10 && t.p[2] == '.' && t.p[5] == '.') {
        const int d1 = digit(t.p[0]), d2 = digit(t.p[1]), m1 = digit(t.p[3]), m2 = digit(t.p[4]);
        const int y1 = digit(t.p[6]), y2 = digit(t.p[7]), y3 = digit(t.p[8]), y4 = digit(t.p[9]);
        if ((d1 | d2 | m1 | m2 | y1 | y2 | y3 | y4) >= 0)
            return dayKey(y1 * 1000 + y2 * 100 + y3 * 10 + y4, m1 * 10 + m2, d1 * 10 + d2);
    }
    const auto d = DateTexts::parseDate(Cp1251::decode(reinterpret_cast<const char *>(t.p), t.len));
    return d ? dayKey(*d) : -1;
}

// Minutes since midnight of a time text; hh:mm at once, anything else the general way.
int minutesOf(Text t)
{
    if (t.len == 5 && t.p[2] == ':') {
        const int h1 = digit(t.p[0]), h2 = digit(t.p[1]), m1 = digit(t.p[3]), m2 = digit(t.p[4]);
        if ((h1 | h2 | m1 | m2) >= 0) {
            const int h = h1 * 10 + h2, m = m1 * 10 + m2;
            return h < 24 && m < 60 ? h * 60 + m : -1;
        }
    }
    const auto time = DateTexts::parseTime(Cp1251::decode(reinterpret_cast<const char *>(t.p), t.len));
    return time ? time->hour() * 60 + time->minute() : -1;
}

} // namespace

std::vector<StartupSummary::Figure> StartupSummary::figures() const
{
    return {
        {QStringLiteral("Номеров"), rooms},         {QStringLiteral("Мест"), places},
        {QStringLiteral("Проживает"), living},      {QStringLiteral("Бронь"), booked},
        {QStringLiteral("Свободно мест"), freePlaces}, {QStringLiteral("Выехало"), departed},
        {QStringLiteral("Должно выехать"), toDepart}, {QStringLiteral("Заехало"), arrived},
    };
}

StartupSummary computeStartupSummary(RecordFile &mainCards, int roomCount, int placeCount,
                                     const QDateTime &now, const QDate &operDay)
{
    StartupSummary s;
    s.rooms = roomCount;
    s.places = placeCount;
    // Day keys times the seconds of a day, plus the seconds into it: they order as the
    // moments do (a key and the next day's may be far apart, never out of order), exact,
    // no rounding of fractions.
    const qint64 nowDay = dayKey(now.date());
    const qint64 nowSecOfDay = now.time().msecsSinceStartOfDay() / 1000;
    const qint64 nowSec = nowDay * 86400 + nowSecOfDay;
    // An unreadable card date is -1: no operating day may match it.
    const qint64 operJd = operDay.isValid() ? dayKey(operDay) : -2;
    const unsigned char booking = 0xE1; // "б" in Windows-1251

    mainCards.scan([&](qint64, const char *rec) {
        const qint64 d1 = dayOf(textAt(rec, CardField::D1));
        const qint64 d2 = dayOf(textAt(rec, CardField::D2));
        // Most cards of a hotel's file are stays long past: their days alone rule them out,
        // and their times need not be read.
        const bool mayBeIn = d1 >= 0 && d1 <= nowDay && d2 >= nowDay;
        if (!mayBeIn && d2 != operJd && d1 != operJd)
            return true;
        const int t1 = minutesOf(textAt(rec, CardField::T1));
        const int t2 = minutesOf(textAt(rec, CardField::T2));
        const Text pol = textAt(rec, CardField::Pol);
        const bool isBooking = pol.len == 1 && pol.p[0] == booking;
        if (d1 >= 0 && d2 >= 0 && t1 >= 0 && t2 >= 0) {
            const qint64 start = d1 * 86400 + t1 * 60;
            const qint64 end = d2 * 86400 + t2 * 60;
            if (start <= nowSec && nowSec <= end)
                ++(isBooking ? s.booked : s.living);
        }
        if (d2 == operJd && t2 >= 0)
            ++(nowSecOfDay >= t2 * 60 ? s.departed : s.toDepart);
        if (d1 == operJd && !isBooking && t1 >= 0 && nowSecOfDay >= t1 * 60)
            ++s.arrived;
        return true;
    });
    s.freePlaces = placeCount - s.living - s.booked;
    return s;
}
