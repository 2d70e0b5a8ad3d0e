/*
 * Turns Qt dates and times into the day counts of the record files and back, and does the same for
 * their texts. The whole part of a count is the day and the size of its fraction the time, so
 * toDate and toTime each read the same value on their own and toDateTime joins the results. The
 * parse functions return nullopt for a bad text, which the FromText ones turn into a
 * ConversionError.
 */
#include "core/DayCount.h"

#include "core/Errors.h"

#include <cmath>

namespace DayCount {

double fromDate(const QDate &date)
{
    return double(date.toJulianDay() - EpochJulianDay);
}

double fromDateAndTime(const QDate &date, const QTime &time)
{
    const double frac = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    const double d = fromDate(date);
    // The fraction moves away from zero so that truncation gives the day back: 29.12.1899 06:00 is
    // -1 and 0.25, stored as -1.25. Adding would give -0.75, which truncates to day 0.
    return d >= 0 ? d + frac : d - frac;
}

double fromDateTime(const QDateTime &dateTime)
{
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

double datePart(double days)
{
    return std::trunc(days);
}

QDate toDate(double days)
{
    // Tested before the cast to qint64, which is undefined for NaN, infinity or a value out of
    // range.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDate();
    return QDate::fromJulianDay(EpochJulianDay + qint64(std::trunc(days)));
}

QTime toTime(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QTime();
    double frac = std::fabs(days - std::trunc(days));
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    // A fraction within half a millisecond of midnight rounds up to a full day. It is held at
    // 23:59:59.999, because toDate truncates and would not move on to the next day.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime toDateTime(double days)
{
    return QDateTime(toDate(days), toTime(days));
}

} // namespace DayCount

namespace DateTexts {

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

static bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    for (const QString &p : parts)
        if (!allDigits(p) || p.size() > 4)
            return std::nullopt;
    if (parts[0].size() > 2 || parts[1].size() > 2)
        return std::nullopt;
    int year = parts[2].toInt();
    // 24 becomes 2024, but three digits stay as typed: 124 is the year 124.
    if (parts[2].size() <= 2)
        year += 2000;
    const QDate d(year, parts[1].toInt(), parts[0].toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate dateFromText(const QString &text)
{
    if (auto d = parseDate(text))
        return *d;
    throw ConversionError::notDate(text);
}

std::optional<QTime> parseTime(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype sep = t.indexOf(QLatin1Char(':'));
    if (sep < 0)
        sep = t.indexOf(QLatin1Char('.'));
    // One or two characters must stand before the separator, and a point counts only when there is
    // no colon; 9.5 gives 09:05.
    if (sep <= 0 || sep > 2)
        return std::nullopt;
    const QStringView h = QStringView(t).left(sep);
    const QStringView m = QStringView(t).mid(sep + 1);
    if (!allDigits(h) || !allDigits(m) || m.size() > 2)
        return std::nullopt;
    const QTime time(h.toInt(), m.toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QTime timeFromText(const QString &text)
{
    if (auto t = parseTime(text))
        return *t;
    throw ConversionError::notTime(text);
}

QString timeText(const QTime &time)
{
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

} // namespace DateTexts
