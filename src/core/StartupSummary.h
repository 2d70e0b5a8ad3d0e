#pragma once

#include "core/RecordFile.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The eight figures the start window shows while the user logs in.
struct StartupSummary
{
    int rooms = 0;      // "Номеров"
    int places = 0;     // "Мест"
    int living = 0;     // "Проживает"
    int booked = 0;     // "Бронь"
    int freePlaces = 0; // "Свободно мест", may be negative
    int departed = 0;   // "Выехало"
    int toDepart = 0;   // "Должно выехать"
    int arrived = 0;    // "Заехало"

    struct Figure { QString label; int value; };
    // The figures with their labels, in the order the start window shows them.
    std::vector<Figure> figures() const;
};

// Counts the cards of the main file against `now` and the operating day; the room figures
// come from the room fund. A card whose dates or times cannot be read counts nowhere.
StartupSummary computeStartupSummary(RecordFile &mainCards, int roomCount, int placeCount,
                                     const QDateTime &now, const QDate &operDay);
