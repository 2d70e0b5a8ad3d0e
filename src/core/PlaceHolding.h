#pragma once

#include "core/DayCount.h"
#include "core/Records.h"

#include <QDate>
#include <QString>

// Who holds a place on a day: the one rule that the grid, a press on it, the check of taken
// places, the register book and the joint account all follow, so that they never disagree
// about a guest leaving today or a booking cancelled.
//
// A card holds its place from its arrival to the day before its departure: the departure day
// is free for the next guest. A one-day stay (arrival and departure the same day) holds that
// day. A card marked "уд" (cancelled, waiting to be compacted away) holds nothing, and so does
// a card whose dates are not dates or whose departure is before its arrival. A booking holds
// its place exactly as a guest does.
namespace PlaceHolding {

inline const QString CancelMark = QStringLiteral("уд");

inline bool isCancelled(const QString &otmetka)
{
    return otmetka.trimmed() == CancelMark;
}

// A stay as the rule sees it: Julian days, -1 for a date that is not one.
struct Stay
{
    qint64 arrival = -1, departure = -1;
    bool cancelled = false;
};

// The days the stay holds, first to last; none when `any()` is false.
struct Days
{
    qint64 first = 0, last = -1;
    bool any() const { return first <= last; }
};

inline Days heldDays(const Stay &s)
{
    if (s.cancelled || s.arrival < 0 || s.departure < 0 || s.departure < s.arrival)
        return {};
    if (s.departure == s.arrival)
        return {s.arrival, s.arrival};
    return {s.arrival, s.departure - 1};
}

inline bool holds(const Stay &s, qint64 day)
{
    const Days d = heldDays(s);
    return d.any() && d.first <= day && day <= d.last;
}

// The stay holds its place on some day that the other holds too.
inline bool heldTogether(const Stay &a, const Stay &b)
{
    const Days x = heldDays(a), y = heldDays(b);
    return x.any() && y.any() && !(x.last < y.first || y.last < x.first);
}

inline qint64 julianOf(const QString &dateText)
{
    const auto d = DateTexts::parseDate(dateText);
    return d && d->isValid() ? d->toJulianDay() : -1;
}

inline Stay stayOf(const TAnketa &card)
{
    return {julianOf(card.D1), julianOf(card.D2), isCancelled(card.Otmetka)};
}

// A stay that is not a card yet (a booking or a move being decided): from and to as asked.
inline Stay stayFromTo(const QDate &from, const QDate &to)
{
    return {from.isValid() ? from.toJulianDay() : -1, to.isValid() ? to.toJulianDay() : -1, false};
}

inline bool holds(const TAnketa &card, const QDate &day)
{
    return day.isValid() && holds(stayOf(card), day.toJulianDay());
}

} // namespace PlaceHolding
