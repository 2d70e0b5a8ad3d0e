#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// Date-and-time values of the record files: days since 30 December 1899, the fraction being
// the time of day; and the date and time texts of the guest cards (dd.mm.yyyy, hh:mm).
namespace DayCount {

inline constexpr qint64 EpochJulianDay = 2415019; // 30.12.1899
inline constexpr double UnknownDate = 367.0;       // 01.01.1901, "not known"

double fromDate(const QDate &date);
double fromDateTime(const QDateTime &dateTime);
double fromDateAndTime(const QDate &date, const QTime &time);
// The date part; days before the epoch count back as the original platform does (the
// fraction of a negative value is still the time of day).
QDate toDate(double days);
QTime toTime(double days);
QDateTime toDateTime(double days);
// Whole days, dropping the time of day.
double datePart(double days);

} // namespace DayCount

namespace DateTexts {

inline const QString UnknownDateText = QStringLiteral("01.01.1901");

// dd.mm.yyyy
QString dateText(const QDate &date);
// Day, month and year separated by points; a two-digit year is 20yy. Blanks around are
// ignored. Nothing else is a date.
std::optional<QDate> parseDate(const QString &text);
// As parseDate, but throws ConversionError naming the text.
QDate dateFromText(const QString &text);
// hh:mm; accepts h:mm and hh.mm as typed.
std::optional<QTime> parseTime(const QString &text);
QTime timeFromText(const QString &text);
QString timeText(const QTime &time);

} // namespace DateTexts
