#pragma once

#include "core/AgentTable.h"
#include "core/Outcome.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/Users.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>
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

// A card keeps the room key in six characters and the place in one digit: a place beyond them
// would be written cut, onto another room or place, and never drawn. Nothing when it fits.
std::optional<Refusal> placeRefusal(const Place &place);
// A departure before the arrival makes a card the grid never draws: refused as the check-in
// form refuses it.
std::optional<Refusal> periodRefusal(const QDate &arrival, const QDate &departure);

// Who makes a booking card: the agent named, the settling hour, the clerk stamped on it.
struct Maker
{
    const AgentTable &agents;
    const Settings &settings;
    const LoggedUser &user;
};

// The card of one booked place ("Бронировать это место"); `kart` is the dialog's number.
TAnketa singlePlaceCard(const Request &request, const Place &place, int kart, const Maker &maker, const QDateTime &now);
TAnketa singlePlaceCard(const Request &request, const Place &place, int kart, const Session &session, const QDateTime &now);

// The cards of a block of places ("Группу мест Бронировать"), one per place in order, numbered
// after the `cardCount` cards of the file, keys following one another.
std::vector<TAnketa> blockCards(const Request &request, const std::vector<Place> &places, qint64 cardCount,
                                const Maker &maker, const QDateTime &now);
std::vector<TAnketa> blockCards(const Request &request, const std::vector<Place> &places, qint64 cardCount,
                                const Session &session, const QDateTime &now);

// The booking cards after the last card of the main file, all of them or none, in one change.
void writeBookings(RecordFile &mainCards, const std::vector<TAnketa> &cards);

// A place that a card already holds on some day of the period.
struct Taken
{
    Place place;
    QString fam, d1, d2;
    qint64 record = -1;
};
// The places that cards hold (PlaceHolding) on some day that a stay from `from` to `to` would
// hold: a stay leaving on the first day of the new one takes nothing, a card marked "уд" holds
// no place. The card at `ownRecord` (the stay being changed) is not counted.
std::vector<Taken> takenPlaces(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to,
                               qint64 ownRecord = -1);
// One line a taken place for the question "Места заняты": "1к2 м 2: бронь 10.07-12.07".
QString takenList(const std::vector<Taken> &taken);
inline const QString TakenCaption = QStringLiteral("Места заняты");

// "Группу Карточек пометить "уд"": every card of these places whose arrival lies in the
// period gets the mark "уд" and "-" before its surname; rewritten in place, all the marks or
// none, in one change. Returns the count.
int markCancelled(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to);

// The cells the grid draws for a booking of `days` days until the next recompute.
QStringList bookingBar(const QString &agentName, int days);

} // namespace Booking
