#include "occupancy/CheckInDesk.h"

#include "accounts/AccountDesk.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "core/Change.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "occupancy/Booking.h"


namespace CheckInDesk {

namespace {

QDate dateOf(const QString &text)
{
    return DateTexts::parseDate(text).value_or(QDate());
}

double momentOf(const QString &date, const QString &time)
{
    return DayCount::fromDateAndTime(dateOf(date), DateTexts::parseTime(time).value_or(QTime(0, 0)));
}

} // namespace

Outcome<Saved> Save(CardFiles &cards, RecordFile &carFile, const LoggedUser &user, const QDateTime &now,
                    const SaveRequest &r, const Answers &answers)
{
    TAnketa card = r.card;
    const QDate from = dateOf(card.D1), to = dateOf(card.D2);
    if (auto refusal = CardRules::surnameRefusal(card))
        return *refusal;
    if (auto refusal = CardRules::periodRefusal(from, to))
        return *refusal;
    card.Admin = user.code;
    card.DWKorr = DayCount::fromDateTime(now);
    // A card without a tariff yet is still the guest's card: an empty price is none. What is
    // typed is read as every amount field of the desk reads it.
    card.CenaNomera = AccountDesk::AmountOfField(QStringLiteral("Тариф"), r.roomPrice);

    // Days another card holds on this place would be hidden under this stay in the grid.
    const bool placed = !r.record || card.Kv != r.opened.Kv || card.Mesto != r.opened.Mesto || card.D1 != r.opened.D1
                        || card.D2 != r.opened.D2;
    if (placed) {
        const std::vector<Booking::Taken> taken
            = Booking::takenPlaces(cards.main(), {{card.Kv, card.Mesto}}, from, to, r.record.value_or(-1));
        if (!taken.empty()) {
            const auto a = answers.to(TakenQuestion);
            if (!a)
                return Question{TakenQuestion, Booking::TakenCaption,
                                Booking::takenList(taken) + QLatin1Char('\n') + QStringLiteral("Поселить всё равно?"),
                                AnswerButtons::YesNo, DefaultAnswer::No};
            if (*a != Answer::Yes)
                return Refusal::declined();
        }
    }

    const bool entered = !r.record;
    // A car is only found for a card that was in the file when the form opened: a new guest's
    // car is entered after the card.
    const std::optional<CheckIn::Car> car = entered ? std::nullopt : CheckIn::CarOf(carFile, card.Klu4);
    return Change::run([&](Change &change) -> Outcome<Saved> {
        Outcome<CardDesk::Saved> written = CardDesk::WriteCard(change, cards, r.record, card);
        if (!written)
            return written.passOn<Saved>();
        if (car) {
            // The car register writes the two dates in place; its record as it is now is
            // kept first, so that the change can put it back.
            change.write(carFile, car->recordNo, carFile.read(car->recordNo).constData());
            CheckIn::UpdateCarStay(carFile, card.Klu4, momentOf(card.D1, card.T1), momentOf(card.D2, card.T2));
        }
        return Saved{written->ref, written->card, entered, car.has_value()};
    });
}

} // namespace CheckInDesk
