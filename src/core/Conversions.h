#pragma once

#include "core/AgentTable.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/Users.h"

#include <QChar>
#include <QDate>
#include <QTime>
#include <QString>

// The small conversions every screen and document of the front desk uses: dates and times as
// the cards and documents write them, stay lengths, money texts, the amount in words of bills
// and cash orders, short names, the code-page conversion of the passport-office files and the
// code-to-name lookups. Pure functions; the few that depend on a setting or on today's date
// take it as their last argument. A date-and-time value is a day count since 30.12.1899
// (DayCount). A text that cannot be read as a date, time or number throws ConversionError.

// ---- Dates -------------------------------------------------------------------------------

// dd.mm.yyyy
QString DateText(const QDate &date);
QString DateText(double dateTime);
// dd.mm.yy becomes dd.mm.20yy; a text of more than 9 characters is returned as it is.
QString YearTo4(const QString &dateText);
// 05.07.2008 becomes 05.07.08 (characters 7 and 8 dropped) when the trimmed text is longer
// than 8 characters; anything else is returned as it is.
QString YearTo2(const QString &dateText);
// 05.07.2008 becomes 05.07.
QString DayMonth(const QString &dateText);
// yyyymmdd of the dBASE exports becomes dd.mm.yyyy.
QString DbfDateText(const QString &yyyymmdd);
// "__.__.____" for the "not known" date 01.01.1901 (whatever its time), else DateText.
QString DateOrBlank(double dateTime);
QString DateOrBlank(const QDate &date);
// 200807 in July 2008.
QString YearMonthToday(const QDate &today);
// "Июль"
QString MonthNameToday(const QDate &today);
// "5 июля 2008"
QString DateWordsToday(const QDate &today);
QDate LastDayOfMonth(const QDate &date);
// Full years of age on the date; 0 for an empty birth date, one with a blank inside, or one
// whose month (characters 4-5) is not 1 to 12.
int FullYears(const QString &birthDateText, const QDate &onDate);
// A date as a clerk types it: day, month and year with points (one-digit days and months,
// a two-digit year being 20yy, as parseDate reads them), or the digits alone: ddmmyy or
// ddmmyyyy; the year has two or four digits. A day that does not exist (31.02.2025) is no date. Throws ConversionError.
QDate TypedDate(const QString &typed);
// Which century a two-digit year takes: 20yy for the days of a stay, which lie about now;
// for a day that cannot lie in the future (a birth, a passport's issue) the century that
// puts it on or before today, so that 120390 is 12.03.1990 and 5.7.25 is 05.07.2025.
enum class TwoDigitYear { InThisCentury, NotAfterToday };
QDate TypedDate(const QString &typed, TwoDigitYear rule, const QDate &today);

// ---- Times -------------------------------------------------------------------------------

// A time as a clerk types it: hours and minutes with a colon or a point between (9:30,
// 09.30), or the digits alone: 9 or 14 for the whole hour, 930 or 1430. Hours 0 to 23,
// minutes 0 to 59. Throws ConversionError.
QTime TypedTime(const QString &typed);
// hh:mm of the time of day (the fraction of the day count).
QString TimeText(double timeOfDay);
// Hours from characters 1-2, minutes from characters 4-5, as a fraction of a day.
double TimeOfDay(const QString &timeText);
// hhmmss
QString TimeDigits(double timeOfDay);
// 05.07.08 14:30
QString DateTimeText(double dateTime);
// 05.07 14:30
QString DayMonthTime(double dateTime);
// The creation time of a card from its client key. Cards made after 6 July 2009 lost the
// leading digit of the day count in their key; it is put back so that the time is the latest
// possible one that is not after today (never earlier than the 30000-day reading).
double KeyCreatedTime(qint32 key, const QDate &today);
QString KeyCreatedText(qint32 key, const QDate &today);

// ---- Stays and periods -------------------------------------------------------------------

// Nights between two date texts: "1" when the texts are equal, else departure - arrival +
// DayCountAdd.
QString Nights(const QString &departureText, const QString &arrivalText, const Settings &settings);
// The same on day counts (note the order: arrival first); "1" when the difference rounds to 0.
QString NightsOf(double arrival, double departure, const Settings &settings);
// The exact length of a stay in days, rounded to two decimals: "1,92".
QString StayDays(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                 double departureDate, const Settings &settings);
QString StayDays(const QString &departureTime, const QString &arrivalTime, const QDate &arrivalDate,
                 const QDate &departureDate, const Settings &settings);
// The number that StayDays writes.
double StayDaysValue(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                     double departureDate, const Settings &settings);
// "1с22ч", or the whole days alone when the hours round to 0.
QString StayText(double stayDays);
// lower <= value <= upper
bool InRange(double upper, double lower, double value);
bool DateTextInRange(const QString &dateText, const QString &lowerText, const QString &upperText);
// True when an end point of either period lies within the other one, bounds included.
bool PeriodsOverlap(double start1, double end1, double start2, double end2);
// The days of a stay that fall into the month of dayOfMonth.
int NightsInMonth(const QDate &dayOfMonth, const QDate &departure, const QDate &arrival);

// ---- Money -------------------------------------------------------------------------------

// "5" becomes "5,00" and "5,5" becomes "5,50", padded with leading blanks to the width.
QString MoneyTwoDecimals(const QString &moneyText, int width);
// The document spelling 1234=50.
QString MoneyEqualsForm(const QString &moneyText);
// Typed input with a point becomes 1234,50; a text with a comma is left alone.
QString MoneyCommaForm(const QString &moneyText);
// An amount as a clerk types it into an amount field: the point and the keys of the point and
// the comma on the Russian layout («ю», «б») stand for the decimal comma; blanks between digits
// that group the whole part by thousands (1 000 000,50) are dropped. Anything else that is no
// amount (a letter, a Cyrillic «о» for the zero, a second separator) is refused, and so is an
// amount beyond the largest; the ConversionError quotes the text as typed. Rounded to kopecks
// half to even, as every amount taken.
Money TypedAmount(const QString &typed);
// The key just typed into an amount field at `position` (the cursor after it): the point,
// «ю» or «б» (either case) becomes the comma when the field has no comma yet; the text is
// returned as it was otherwise, so that a second separator is seen and quoted as typed.
QString AmountKeyTyped(const QString &text, qsizetype position);

// "Одна тысяча двести тридцать четыре рубля 56 копеек", in the currency of the settings.
QString AmountInWords(Money amount, const Settings &settings);

enum class BalanceColourKind { Black, Green, Red };
// Black for a positive balance, green for zero, red for a negative one.
BalanceColourKind BalanceColour(const QString &moneyText);
// "Расчеты закончены", "Долг клиента" or "Долг отеля".
QString SettlementText(const QString &moneyText);

// ---- Texts and lookups -------------------------------------------------------------------

// "Иванов П.С."
QString ShortFio(const QString &surname, const QString &firstName, const QString &patronymic);
QString CapitalFirst(const QString &text);
// The first occurrence of oldText replaced; at most 50 characters after it are kept.
QString ReplaceFirst(const QString &text, const QString &oldText, const QString &newText);
// The trimmed text with every ch replaced.
QString ReplaceChar(const QString &text, QChar ch, const QString &replacement);
bool IsDigitChar(QChar ch);
// The building ("Kor") or room ("Kv") part of a room key such as 1к12.
QString RoomPart(const QString &kor, const QString &kv, const QString &part);
// As RoomPart, but a room text without "к" has empty parts.
QString RoomPartStrict(const QString &kv, const QString &part);
// The count an occupancy grid cell carries: "2+1" is 1, "3*" is 3, "" is 0.
int CellCount(const QString &cellText);
QString CellCountNext(const QString &cellText);
// CellCount - 1, or one blank when that would be below 1.
QString CellCountPrev(const QString &cellText);

// The two lines of baza\Win_Dos.tvn, each decoded byte by byte as Windows-1251: win lists
// Windows characters, dos the DOS code page bytes that replace them, position by position.
struct CharTables
{
    QString win;
    QString dos;
};
QString WinToDos(const QString &text, const CharTables &tables);
QString DosToWin(const QString &text, const CharTables &tables);

// The trimmed name of the user with the code; empty when none.
QString UserNameOf(const UserTable &users, const QString &code);
// The trimmed name of the agent with the code; the trimmed code itself when none.
QString AgentNameOf(const AgentTable &agents, const QString &code);
// The code of the agent with the name; empty when none.
QString AgentCodeOf(const AgentTable &agents, const QString &name);
// The code a card screen saves for the agent it shows: the code of the name shown, or the
// card's own code when the screen shows that code because no agent has it.
QString AgentCodeShown(const AgentTable &agents, const QString &shown, const QString &storedCode);
