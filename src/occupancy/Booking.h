#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <vector>

class Session;

// Bookings: cards of the kind "б" that hold places for guests not yet registered, made from
// the grid one place at a time or as a block; and their cancellation by the mark "уд".
namespace Booking {

inline const QString BookingKind = QStringLiteral("б");
inline const QString BookingSurname = QStringLiteral("бронь");

struct Place
{
    QString roomKey;
    QString place;
};

struct Request
{
    QDate arrival, departure;
    QString agentName; // the agent chosen in the dialog; empty for none
    QString phone, email;
};

// The card of one booked place ("Бронировать это место"); `kart` is the dialog's number.
TAnketa singlePlaceCard(const Request &request, const Place &place, int kart, const Session &session, const QDateTime &now);

// The cards of a block of places ("Группу мест Бронировать"), one per place in order, numbered
// after the `cardCount` cards of the file, keys following one another.
std::vector<TAnketa> blockCards(const Request &request, const std::vector<Place> &places, qint64 cardCount,
                                const Session &session, const QDateTime &now);

// The booking cards after the last card of the main file, on disk at once.
void writeBookings(RecordFile &mainCards, const std::vector<TAnketa> &cards);

// A place that a card already holds on some day of the period.
struct Taken
{
    Place place;
    QString fam, d1, d2;
};
// The places of the block that are taken in the period (cards marked "уд" do not hold a place).
std::vector<Taken> takenPlaces(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to);

// "Группу Карточек пометить "уд"": every card of these places whose arrival lies in the
// period gets the mark "уд" and "-" before its surname; rewritten in place. Returns the count.
int markCancelled(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to);

// The cells the grid draws for a booking of `days` days until the next recompute.
QStringList bookingBar(const QString &agentName, int days);

} // namespace Booking
