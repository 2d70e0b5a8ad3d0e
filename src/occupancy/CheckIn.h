#pragma once

#include "cards/CardRules.h"
#include "core/AgentTable.h"
#include "core/Money.h"
#include "core/PriceTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/TextTable.h"
#include "occupancy/GridModel.h"
#include "registers/Cars.h"
#include "registers/Orders.h"
#include "registers/Visas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The rules of the check-in form "Карточка клиента" that need no window: the card of a guest
// being settled, the texts it shows, what a save writes and how it redraws the guest's bar in
// the grid, the standard services, and what the form reads about the guest (services, account
// state, visa, car, orders).
namespace CheckIn {

// The outcome the form leaves for its opener.
inline const QString Saved = QStringLiteral("Posel");
inline const QString Declined = QStringLiteral("Otkaz");

inline const QString NoCar = QStringLiteral("Авто нет");
const QStringList &Purposes();      // CelPriezda
const QStringList &ClientStates();  // SostKli
const QStringList &PaymentMarks();  // pOplatOtm

// ---- Opening -------------------------------------------------------------------------------

// Where and when a new guest is settled.
struct Placement
{
    QDate arrival, departure;
    QString arrivalTime, departureTime;
    QString roomKey, place;
    int kart = 0;       // the card count + 1
    qint32 key = 0;     // a new client key; its text is the account number
};

// The form of a new guest: the placement, "Фамилия", "Имя", "М", "Россия", both passport dates
// unknown, every other field empty.
TAnketa NewGuestCard(const Placement &placement);

// A further stay of the same guest in the chosen free place, from the day after the guest's
// departure for `stayPeriod` days. The person, passport, addresses, voucher and agent come from
// the guest's card; the times are the form's.
TAnketa FurtherStayCard(const TAnketa &guest, const QString &roomKey, const QString &place, int kart, int stayPeriod,
                        qint32 key, const QString &arrivalTime, const QString &departureTime);

// ---- Texts ---------------------------------------------------------------------------------

// The stay length label KoiDni: "3", "1с22ч"; empty when the times are not times.
QString StayLabel(const TAnketa &card, const Settings &settings);

// The grid's occupant line after a save: "Иванов П.С. 03-06=3 до 12:00".
QString OccupantLine(const TAnketa &card, const Settings &settings);

// The short name the orders and meal tickets get: "Иванова А.П." as the grid writes it.
QString ShortName(const QString &fam, const QString &nam, const QString &otec);

// The town and country of the visa screen from the place of birth.
struct BirthPlace
{
    QString town, country;
};
BirthPlace BirthPlaceParts(const QString &mesRog);

// ---- Saving --------------------------------------------------------------------------------

// The record a save writes: appended for a new card, else the selected card's record.
qint64 RecordToWrite(bool isNew, qint64 selectedRecord, qint64 count);

// The returning guest: the card with the highest record number whose trimmed names equal the
// trimmed texts.
std::optional<qint64> LastCardNamed(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec);
// The room of the room fund with the key, trimmed; nothing when the fund has none.
std::optional<TNomerRec> RoomOf(RecordFile &roomFile, const QString &roomKey);
// A returning guest's last card, read, with its record; nothing on an empty file.
std::optional<CardRules::EarlierCard> ReturningGuest(RecordFile &mainFile, const QString &fam, const QString &nam,
                                                     const QString &otec);

// ---- The guest's bar in the grid -------------------------------------------------------------

struct Columns
{
    int first = Grid::FirstDayColumn, last = Grid::FirstDayColumn;
    bool operator==(const Columns &) const = default;
};
// The columns of the arrival and departure dates in the shown days; a one-day card (the two date
// texts equal) has one column.
Columns StayColumns(const Grid::DayDates &dayDate, const TAnketa &card);


// ---- What the form reads about the guest -----------------------------------------------------

// SpUsl and SumUsl: "Kolvo Naim" a line, and the sum of the lines' totals.
struct Services
{
    QStringList lines;
    Money sum;
};
Services ServicesOf(RecordFile &lines, qint32 key);

// The three account boxes from the cash tape: the charges, the payments (less refunds) and the
// stored balance. Empty (all zero, not found) when the tape has no balance entry of the account.
struct AccountState
{
    bool found = false;
    Money charged, paid, balance;
};
AccountState AccountStateOf(RecordFile &tape, const QString &account);

// The visa, the car and the orders of the guest, from the side registers.
using Registers::HasVisa;
using Registers::Car;
using Registers::CarOf;
using Registers::UpdateCarStay;
using Registers::Orders;
using Registers::OrdersOf;

// ---- Standard services ---------------------------------------------------------------------

// What a standard charge needs from the form.
struct StandardCharge
{
    qint32 key = 0;           // the account number as a number
    QDate arrival, departure;
    QString arrivalTime, departureTime;
    QString roomPrice;        // CenaNomera as typed
    QString agentCode, roomText, pol, userCode;
    QDateTime now;
};

// The account line of one price-list service for the stay. A room price that is not money
// throws ConversionError at the accommodation line.
TUslugaRec StandardLine(const TPraisRec &item, const StandardCharge &charge, const Settings &settings);
// "Стандарт": one account line for every service of the price list whose rule is not 0, in
// the order of the list, appended in one change (a disk failure leaves none). A room price
// that is not money stops the charging at the accommodation line with ConversionError; the
// lines before it are written. Returns the lines written.
std::vector<TUslugaRec> ChargeStandardServices(RecordFile &lines, const std::vector<TPraisRec> &prices,
                                               const StandardCharge &charge, const Settings &settings);
// The services list line of an account line: "1,92 Проживание".
QString ServiceLine(const TUslugaRec &line);

} // namespace CheckIn
