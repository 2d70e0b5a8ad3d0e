/*
 * Converts between the texts and the numbers of a hotel's front desk: dates, times, lengths of
 * stay, sums of money, room and cell labels, and names looked up by code. The functions keep no
 * state between calls; settings, tables and today's date come from the caller. Those that reformat
 * stored texts cut them at fixed character positions, while those that read typed input check it
 * and throw ConversionError. A double for a moment is a day count whose fraction is the time of
 * day, and stays are counted in whole minutes so that they round exactly.
 */
#include "core/Conversions.h"

#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/Rounding.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Characters are counted from 1 as the front desk's documents count them; a character
// beyond the end of the text is simply absent.
QString chars(const QString &text, qsizetype from1, qsizetype count)
{
    if (from1 < 1 || count <= 0 || from1 > text.size())
        return QString();
    // mid stops at the end of the text, so characters 4-5 of "12:3" are just "3".
    return text.mid(from1 - 1, count);
}

// An empty text is not a number here, so callers need no check of their own before toInt.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!IsDigitChar(c))
            return false;
    return true;
}

// Rounded half to even, as the old program rounds.
double roundEven(double v)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// A whole number of days, rounded half to even; a value that is no number of days fails.
qint64 roundedDays(double v)
{
    // The bound keeps the conversion to qint64 in range; infinity and not-a-number cannot be
    // converted at all.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e9)
        throw ConversionError::notInteger(QString::number(v));
    return qint64(std::nearbyint(v));
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

constexpr std::array<QStringView, 12> MonthNominative = {
    u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь",
    u"Июль", u"Август", u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};

constexpr std::array<QStringView, 12> MonthGenitive = {
    u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
    u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};

// Minutes since midnight of a time text: hours from characters 1-2, minutes from 4-5.
int minutesOfTimeText(const QString &text)
{
    // The character between hours and minutes is not looked at: "12:30" and "12.30" both give 750.
    // Hours take two places, so " 9:30" is read and "9:30" is refused.
    const QString h = chars(text, 1, 2).trimmed();
    const QString m = chars(text, 4, 2).trimmed();
    if (!allDigits(h) || !allDigits(m))
        throw ConversionError::notTime(text);
    return h.toInt() * 60 + m.toInt();
}

// ---- Amount in words ----

enum class Form { Zero, Many, One, Few };

constexpr std::array<QStringView, 9> Hundreds = {
    u"сто", u"двести", u"триста", u"четыреста", u"пятьсот",
    u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};

// Indexed by the units digit, 0 for ten, unlike the tables of hundreds and units, which begin at
// 1.
constexpr std::array<QStringView, 10> Teens = {
    u"десять", u"одиннадцать", u"двенадцать", u"тринадцать", u"четырнадцать",
    u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать"};

// Begins at twenty, so the index is the tens digit less 2.
constexpr std::array<QStringView, 8> Tens = {
    u"двадцать", u"тридцать", u"сорок", u"пятьдесят",
    u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};

constexpr std::array<QStringView, 9> UnitsMasculine = {
    u"один", u"два", u"три", u"четыре", u"пять", u"шесть", u"семь", u"восемь", u"девять"};

constexpr std::array<QStringView, 9> UnitsFeminine = {
    u"одна", u"две", u"три", u"четыре", u"пять", u"шесть", u"семь", u"восемь", u"девять"};

// A digit 1-9 of a group, 0 for "0" and for the blanks standing for missing digits.
int groupDigit(QChar c)
{
    return IsDigitChar(c) ? c.unicode() - u'0' : 0;
}

// The words of a group of three characters (hundreds, tens, units).
QString groupWords(QStringView group, bool feminine, Form &form)
{
    // form tells the caller which case the word after the number takes; the last word spoken
    // decides it. Zero stays only when the group has no words.
    form = Form::Zero;
    QStringList words;
    const int hundreds = groupDigit(group[0]);
    const int tens = groupDigit(group[1]);
    const int units = groupDigit(group[2]);
    if (hundreds >= 1) {
        words << Hundreds[hundreds - 1].toString();
        form = Form::Many;
    }
    // Ten to nineteen are one word and take the many form whatever the last digit: 112 ends in 2,
    // yet it is not Few.
    if (tens == 1) {
        words << Teens[units].toString();
        form = Form::Many;
        return words.join(QLatin1Char(' '));
    }
    if (tens >= 2) {
        words << Tens[tens - 2].toString();
        form = Form::Many;
    }
    if (units >= 1) {
        words << (feminine ? UnitsFeminine : UnitsMasculine)[units - 1].toString();
        // 21 gives One, 22 to 24 give Few and 25 gives Many; 20 has no units word and keeps Many
        // from the tens.
        form = units == 1 ? Form::One : units <= 4 ? Form::Few : Form::Many;
    }
    return words.join(QLatin1Char(' '));
}

QString rankWord(int rank, Form form)
{
    struct RankWords { QStringView many, one, few, zero; };
    // An empty group of thousands or above says nothing, but the rouble word is always said: 1000
    // reads "одна тысяча рублей".
    static constexpr RankWords words[] = {
        {u"миллиардов ", u"миллиард ", u"миллиарда ", u""},
        {u"миллионов ", u"миллион ", u"миллиона ", u""},
        {u"тысяч ", u"тысяча ", u"тысячи ", u""},
        {u"рублей ", u"рубль ", u"рубля ", u"рублей "},
    };
    // The rank is 12, 9, 6 or 3, the number of digits from this group to the end, which gives rows
    // 0 to 3.
    const RankWords &w = words[(12 - rank) / 3];
    switch (form) {
    case Form::Many: return w.many.toString();
    case Form::One: return w.one.toString();
    case Form::Few: return w.few.toString();
    case Form::Zero: break;
    }
    return w.zero.toString();
}

QString kopeckWord(qint64 k)
{
    // Expects 0 to 99. 11 to 14 must be caught before the last digit is looked at: 12 takes
    // "копеек", 22 takes "копейки".
    if (k >= 10 && k <= 20)
        return QStringLiteral("копеек");
    const qint64 last = k % 10;
    if (last == 1)
        return QStringLiteral("копейка");
    if (last >= 2 && last <= 4)
        return QStringLiteral("копейки");
    return QStringLiteral("копеек");
}

void replaceFirstOccurrence(QString &text, QStringView oldWord, QStringView newWord)
{
    const qsizetype at = text.indexOf(oldWord);
    if (at >= 0)
        text.replace(at, oldWord.size(), newWord.toString());
}

// Characters of one table replaced by those at the same place of the other.
QString translate(const QString &text, const QString &from, const QString &to)
{
    // Each character is looked up once in the original table, so a replaced one is not replaced
    // again. A character that is in neither place, or beyond the end of the second table, stays as
    // it is.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype at = from.indexOf(out[i]);
        if (at >= 0 && at < to.size())
            out[i] = to[at];
    }
    return out;
}

} // namespace

// ---- Dates -------------------------------------------------------------------------------

QString DateText(const QDate &date)
{
    return DateTexts::dateText(date);
}

QString DateText(double dateTime)
{
    return DateTexts::dateText(DayCount::toDate(dateTime));
}

// "01.02.24" becomes "01.02.2024". The century is 20 whatever the year, and a text of ten
// characters or more counts as already long.
QString YearTo4(const QString &dateText)
{
    if (dateText.size() > 9)
        return dateText;
    return chars(dateText, 1, 6) + QStringLiteral("20") + chars(dateText, 7, 2);
}

QString YearTo2(const QString &dateText)
{
    if (dateText.trimmed().size() <= 8)
        return dateText;
    // Drops the two century digits at characters 7-8 and keeps whatever follows the year, such as
    // a time.
    return chars(dateText, 1, 6) + dateText.mid(8);
}

QString DayMonth(const QString &dateText)
{
    // Cuts out the year with its point: "01.02.2024 12:30" becomes "01.02 12:30".
    return chars(dateText, 1, 5) + dateText.mid(10);
}

QString DbfDateText(const QString &yyyymmdd)
{
    return chars(yyyymmdd, 7, 2) + QLatin1Char('.') + chars(yyyymmdd, 5, 2) + QLatin1Char('.')
        + chars(yyyymmdd, 1, 4);
}

QString DateOrBlank(double dateTime)
{
    // Only the day is compared, so an unknown date that carries a time of day is still shown as
    // blanks.
    if (DayCount::datePart(dateTime) == DayCount::UnknownDate)
        return QStringLiteral("__.__.____");
    return DateText(dateTime);
}

QString DateOrBlank(const QDate &date)
{
    return DateOrBlank(DayCount::fromDate(date));
}

QString YearMonthToday(const QDate &today)
{
    if (!today.isValid())
        return QString();
    return QString::number(today.year()) + twoDigits(today.month());
}

QString MonthNameToday(const QDate &today)
{
    if (!today.isValid())
        return QString();
    return MonthNominative[size_t(today.month() - 1)].toString();
}

QString DateWordsToday(const QDate &today)
{
    if (!today.isValid())
        return QString();
    return QString::number(today.day()) + QLatin1Char(' ')
        + MonthGenitive[size_t(today.month() - 1)].toString() + QLatin1Char(' ')
        + QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
}

QDate LastDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return QDate();
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate TypedDate(const QString &typed)
{
    const QString t = typed.trimmed();
    if (allDigits(t) && (t.size() == 6 || t.size() == 8)) {
        // Digits alone are read as day, month and year: "010224" becomes "01.02.24" and "01022024"
        // becomes "01.02.2024".
        const QString dotted = t.left(2) + QLatin1Char('.') + t.mid(2, 2) + QLatin1Char('.') + t.mid(4);
        if (const auto d = DateTexts::parseDate(dotted))
            return *d;
        throw ConversionError::notDate(t);
    }
    // A year of one or three digits is a slip of the finger, not a year of the first
    // millennium.
    const qsizetype year = t.size() - t.lastIndexOf(QLatin1Char('.')) - 1;
    if (year != 2 && year != 4)
        throw ConversionError::notDate(t);
    return DateTexts::dateFromText(t);
}

// A two-digit year that falls after today is moved back a century, as a birth date needs: read as
// 2060 while today is in 2024, it becomes 1960. A year typed with four digits is left alone even
// when it lies ahead.
QDate TypedDate(const QString &typed, TwoDigitYear rule, const QDate &today)
{
    const QDate date = TypedDate(typed);
    if (rule == TwoDigitYear::InThisCentury || !today.isValid())
        return date;
    const QString t = typed.trimmed();
    const bool twoDigits = allDigits(t) ? t.size() == 6 : t.size() - t.lastIndexOf(QLatin1Char('.')) - 1 == 2;
    if (!twoDigits || date <= today)
        return date;
    // 29.02 of a leap year a century back may not exist: that is no date either.
    const QDate earlier(date.year() - 100, date.month(), date.day());
    if (!earlier.isValid())
        throw ConversionError::notDate(t);
    return earlier;
}

int FullYears(const QString &birthDateText, const QDate &onDate)
{
    const QString t = birthDateText.trimmed();
    // A blank inside the text means a date not filled in completely, which gives 0 years, not an
    // error. So does an impossible month below.
    if (t.isEmpty() || t.contains(QLatin1Char(' ')))
        return 0;
    const QString month = chars(t, 4, 2);
    if (!allDigits(month) || month.size() != 2 || month.toInt() < 1 || month.toInt() > 12)
        return 0;
    const QDate birth = DateTexts::dateFromText(t);
    int years = onDate.year() - birth.year();
    // The year counts only from the birthday on: born on 15.03.1990, a guest is 33 on 14.03.2024
    // and 34 a day later. Someone born on 29.02 turns a year older on 01.03 when the year has no
    // such day.
    if (onDate.month() < birth.month()
        || (onDate.month() == birth.month() && onDate.day() < birth.day()))
        --years;
    return years;
}

// ---- Times -------------------------------------------------------------------------------

QTime TypedTime(const QString &typed)
{
    // Accepts "9:05", "9.05", "9" for 9:00, and "930" or "0930" for 9:30.
    const QString t = typed.trimmed();
    QString hours, minutes;
    const qsizetype sep = t.indexOf(QRegularExpression(QStringLiteral("[:.]")));
    if (sep >= 0) {
        hours = t.left(sep);
        minutes = t.mid(sep + 1);
        // "9:5" is refused, since it could mean 9:05 as well as 9:50.
        if (minutes.size() != 2)
            throw ConversionError::notTime(t);
    } else if (t.size() <= 2) {
        hours = t;
        minutes = QStringLiteral("00");
    } else {
        hours = t.left(t.size() - 2);
        minutes = t.right(2);
    }
    if (hours.isEmpty() || hours.size() > 2 || !allDigits(hours) || !allDigits(minutes))
        throw ConversionError::notTime(t);
    // QTime does the range check: 24:00 and 12:60 are not valid.
    const QTime time(hours.toInt(), minutes.toInt());
    if (!time.isValid())
        throw ConversionError::notTime(t);
    return time;
}

QString TimeText(double timeOfDay)
{
    return DateTexts::timeText(DayCount::toTime(timeOfDay));
}

double TimeOfDay(const QString &timeText)
{
    // "06:00" gives 0.25.
    return minutesOfTimeText(timeText) / 1440.0;
}

QString TimeDigits(double timeOfDay)
{
    const QTime t = DayCount::toTime(timeOfDay);
    return twoDigits(t.hour()) + twoDigits(t.minute()) + twoDigits(t.second());
}

QString DateTimeText(double dateTime)
{
    return YearTo2(DateText(dateTime)) + QLatin1Char(' ') + TimeText(dateTime);
}

QString DayMonthTime(double dateTime)
{
    return YearTo2(DateText(dateTime)).left(5) + QLatin1Char(' ') + TimeText(dateTime);
}

double KeyCreatedTime(qint32 key, const QDate &today)
{
    // The last five digits of the key are the fraction of the day. The key 529250000 gives 5292.5,
    // which lacks its count of ten thousands, k.
    const double base = key / 100000.0;
    // The key kept the day count without its leading digit; cards are never made after
    // today, so the latest such reading up to today is the one.
    const double endOfToday = DayCount::fromDate(today) + 1.0;
    // Without a valid today the count stays at 3, which is also the lowest one ever used.
    qint64 k = 3;
    if (today.isValid() && base + 3 * 10000.0 < endOfToday) {
        // With today at day 45300 and a base of 5292.5 this gives 4, so the moment is 45292.5. The
        // loops below correct a quotient that rounding put one off, and keep the result strictly
        // before the end of today.
        k = qint64(std::floor((endOfToday - base) / 10000.0));
        while (k > 3 && base + double(k) * 10000.0 >= endOfToday)
            --k;
        while (base + double(k + 1) * 10000.0 < endOfToday)
            ++k;
    }
    return base + double(k) * 10000.0;
}

QString KeyCreatedText(qint32 key, const QDate &today)
{
    return DateTimeText(KeyCreatedTime(key, today));
}

// ---- Stays and periods -------------------------------------------------------------------

QString Nights(const QString &departureText, const QString &arrivalText, const Settings &settings)
{
    // Equal texts are one night before anything is parsed, and DayCountAdd is not added to them.
    if (departureText == arrivalText)
        return QStringLiteral("1");
    const QDate departure = DateTexts::dateFromText(departureText);
    const QDate arrival = DateTexts::dateFromText(arrivalText);
    return QString::number(arrival.daysTo(departure) + settings.DayCountAdd);
}

QString NightsOf(double arrival, double departure, const Settings &settings)
{
    const double diff = departure - arrival;
    // The difference is rounded half to even, so a stay of up to half a day counts as one night
    // and DayCountAdd plays no part.
    if (roundedDays(diff) == 0)
        return QStringLiteral("1");
    return QString::number(roundedDays(diff + settings.DayCountAdd));
}

namespace {

// The stay in 1/1440 of a day (minutes).
qint64 stayMinutes(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                   double departureDate, const Settings &settings)
{
    const double n = departureDate - arrivalDate;
    // DayCountAdd is added only when the dates differ; a stay within one day is counted from its
    // times alone.
    qint64 whole = roundedDays(n) == 0 ? 0 : roundedDays(n + settings.DayCountAdd);
    qint64 m = minutesOfTimeText(departureTime) - minutesOfTimeText(arrivalTime);
    // Leaving earlier in the day than one came takes a day back. From 14:00 to 12:00 two days
    // later is 2 days less 120 minutes: 1 day and 1320 minutes, 2760 in all with DayCountAdd at 0.
    if (m < 0) {
        m += 1440;
        --whole;
    }
    return whole * 1440 + m;
}

// Kopecks of a day count: whole + h / 24 + r / 1440 rounded to two decimals, half to even.
qint64 stayHundredths(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                      double departureDate, const Settings &settings)
{
    // Hundredths of a day are minutes times 100 / 1440, which is 5 / 72. Staying in whole numbers
    // makes the half-even rounding exact: 2760 minutes give 191.67, so 192.
    return DivRoundHalfEven(stayMinutes(departureTime, arrivalTime, arrivalDate, departureDate, settings) * 5, 72);
}

} // namespace

QString StayDays(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                 double departureDate, const Settings &settings)
{
    const qint64 hundredths = stayHundredths(departureTime, arrivalTime, arrivalDate, departureDate, settings);
    // Raw money counts ten-thousandths, so 192 hundredths become 19200, or 1.92 days.
    return Money::fromRaw(hundredths * 100).toFixed2();
}

QString StayDays(const QString &departureTime, const QString &arrivalTime, const QDate &arrivalDate,
                 const QDate &departureDate, const Settings &settings)
{
    return StayDays(departureTime, arrivalTime, DayCount::fromDate(arrivalDate),
                    DayCount::fromDate(departureDate), settings);
}

double StayDaysValue(const QString &departureTime, const QString &arrivalTime, double arrivalDate,
                     double departureDate, const Settings &settings)
{
    return double(stayHundredths(departureTime, arrivalTime, arrivalDate, departureDate, settings)) / 100.0;
}

QString StayText(double stayDays)
{
    if (!std::isfinite(stayDays) || std::fabs(stayDays) > 1.0e9)
        throw ConversionError::notInteger(QString::number(stayDays));
    const double whole = std::trunc(stayDays);
    // The fraction turns into whole hours: 1.92 days leave 22.08 hours and read "1с22ч".
    const double hours = roundEven((stayDays - whole) * 24.0);
    const QString days = QString::number(qint64(whole));
    if (hours == 0.0)
        return days;
    return days + QStringLiteral("с") + QString::number(qint64(hours)) + QStringLiteral("ч");
}

// The upper bound comes first, and both bounds belong to the range.
bool InRange(double upper, double lower, double value)
{
    return lower <= value && value <= upper;
}

bool DateTextInRange(const QString &dateText, const QString &lowerText, const QString &upperText)
{
    const QDate date = DateTexts::dateFromText(dateText);
    const QDate lower = DateTexts::dateFromText(lowerText);
    const QDate upper = DateTexts::dateFromText(upperText);
    return lower <= date && date <= upper;
}

// Testing both ends of each period also finds one lying wholly inside the other. The ends count,
// so periods 1-3 and 3-5 overlap. Each start must not be later than its end.
bool PeriodsOverlap(double start1, double end1, double start2, double end2)
{
    return InRange(end2, start2, start1) || InRange(end2, start2, end1)
        || InRange(end1, start1, start2) || InRange(end1, start1, end2);
}

// A night belongs to the month of the day it begins on, so the months of a stay add up to the
// whole. From 28.03 to 02.04 March gets 4 nights and April 1, together the 5 days between the
// dates.
int NightsInMonth(const QDate &dayOfMonth, const QDate &departure, const QDate &arrival)
{
    if (!dayOfMonth.isValid() || !departure.isValid() || !arrival.isValid())
        return 0;
    const QDate first(dayOfMonth.year(), dayOfMonth.month(), 1);
    const QDate last = LastDayOfMonth(dayOfMonth);
    if (departure < first || arrival > last)
        return 0;
    // The check above leaves only stays that reach into the asked month, so when both dates share
    // a month it is that one.
    if (arrival.year() == departure.year() && arrival.month() == departure.month())
        return int(arrival.daysTo(departure));
    // The stay goes on into a later month, so the night of the last day is counted as well.
    if (arrival >= first)
        return int(arrival.daysTo(last) + 1);
    // The stay covers the month from its first day to its last.
    if (departure > last)
        return int(first.daysTo(last) + 1);
    return int(first.daysTo(departure));
}

// ---- Money -------------------------------------------------------------------------------

QString MoneyTwoDecimals(const QString &moneyText, int width)
{
    QString t = moneyText.trimmed();
    qsizetype sep = t.indexOf(QLatin1Char(','));
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // Whichever of "," and "=" comes first is the separator.
    if (sep < 0 || (eq >= 0 && eq < sep))
        sep = eq;
    if (sep < 0)
        t += QStringLiteral(",00");
    else if (t.size() - sep - 1 == 1)
        t += QLatin1Char('0');
    t = t.trimmed();
    // Only pads on the left: a text longer than the width is returned whole.
    return t.rightJustified(width, QLatin1Char(' '));
}

namespace {

// The whole part, the separator and exactly two decimals (padded with 0 or cut).
QString withTwoDecimals(const QString &trimmed, qsizetype sepAt, QChar separator)
{
    if (sepAt < 0)
        return trimmed + separator + QStringLiteral("00");
    // Decimals are padded or cut but not rounded: "12.5" gives 50 and "12.345" gives 34.
    return trimmed.left(sepAt) + separator + (trimmed.mid(sepAt + 1) + QStringLiteral("00")).left(2);
}

} // namespace

QString MoneyEqualsForm(const QString &moneyText)
{
    // A comma is preferred over a point as the separator: "12,5" becomes "12=50".
    const QString t = moneyText.trimmed();
    qsizetype sep = t.indexOf(QLatin1Char(','));
    if (sep < 0)
        sep = t.indexOf(QLatin1Char('.'));
    return withTwoDecimals(t, sep, QLatin1Char('='));
}

QString MoneyCommaForm(const QString &moneyText)
{
    // A text that has a comma already is returned as it stands, neither trimmed nor padded.
    if (moneyText.contains(QLatin1Char(',')))
        return moneyText;
    const QString t = moneyText.trimmed();
    return withTwoDecimals(t, t.indexOf(QLatin1Char('.')), QLatin1Char(','));
}

namespace {

bool isSeparatorKey(QChar c)
{
    // The point, and where the point and the comma lie on the Russian layout.
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QChar(0x044E) || c == QChar(0x042E) // ю Ю
        || c == QChar(0x0431) || c == QChar(0x0411);                                                    // б Б
}

bool isBlank(QChar c)
{
    // Besides the plain blank these are the no-break, the narrow no-break and the thin space,
    // which other programs put between thousands when a sum is copied from them.
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The typed text read as an amount text, or nothing when the blanks in it are not thousands
// separators or a character is not one of an amount.
std::optional<QString> readTyped(const QString &typed)
{
    // "1 234.5" becomes "1234,5", while "12 34" and "1234 567" are refused. An empty text or a
    // sign alone passes through here and is left to Money::parseAmount.
    const QString t = typed.trimmed();
    QString out;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        out += t[i++];
    // The whole part: digits, grouped by three after each blank.
    qsizetype group = 0;
    bool grouped = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            out += c;
            ++group;
        } else if (isBlank(c)) {
            // One blank after a group of one to three digits (or of three after a blank)
            // opens a group of three.
            if (group == 0 || group > 3 || (grouped && group != 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // The last group is not followed by a blank, so its length is checked here: "1 23" is refused.
    if (grouped && group != 3)
        return std::nullopt;
    if (i < t.size()) {
        if (!isSeparatorKey(t[i]))
            return std::nullopt;
        // Whichever separator key was used, a comma is written. Only digits may follow, so a
        // second separator is refused.
        out += QLatin1Char(',');
        for (++i; i < t.size(); ++i) {
            if (!isAsciiDigit(t[i]))
                return std::nullopt;
            out += t[i];
        }
    }
    return out;
}

} // namespace

Money TypedAmount(const QString &typed)
{
    const auto text = readTyped(typed);
    // What is quoted is what the clerk typed; a text the reader refused is no amount.
    if (!text)
        throw ConversionError::notMoney(typed.trimmed());
    return Money::parseAmount(*text, typed);
}

// The position counts from 1 and is that of the character just typed. "12ю" with position 3
// becomes "12,".
QString AmountKeyTyped(const QString &text, qsizetype position)
{
    if (position < 1 || position > text.size())
        return text;
    const QChar key = text[position - 1];
    if (key == QLatin1Char(',') || !isSeparatorKey(key))
        return text;
    // The new character is left out while looking for a comma, so a second separator is not turned
    // into one: "12,5ю" stays as typed.
    QString before = text;
    before.remove(position - 1, 1);
    if (before.contains(QLatin1Char(',')))
        return text;
    QString turned = text;
    turned[position - 1] = QLatin1Char(',');
    return turned;
}

QString AmountInWords(Money amount, const Settings &settings)
{
    // Rounded to kopecks first, so that 99,995 reads "100 рублей 00 копеек", never
    // "99 рублей 100 копеек".
    const qint64 raw = amount.roundedToKopecks().raw();
    // The sign is dropped, so a debt reads like a credit. One is added before negating, because
    // the smallest qint64 has no positive counterpart.
    const quint64 magnitude = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    const quint64 w = magnitude / quint64(Money::Scale);
    const qint64 fraction = qint64(magnitude % quint64(Money::Scale)); // 1/10000
    const qint64 k = fraction / 100;

    // The rank words end at billions, so twelve digits are the most that can be said.
    if (w >= 1000000000000ULL)
        return QStringLiteral("Слишком много денег");

    const bool hryvnia = settings.Valuta == 1;
    QString text;
    if (w == 0) {
        text = QStringLiteral("ноль рублей ");
    } else {
        // The width is a multiple of three, so the groups line up with the ranks: 1234 is padded
        // to six characters and read as "  1" and "234". The first group is never empty.
        const int width = w >= 1000000000ULL ? 12 : w >= 1000000ULL ? 9 : w >= 1000ULL ? 6 : 3;
        const QString digits = QString::number(w).rightJustified(width, QLatin1Char(' '));
        for (int at = 0; at < width; at += 3) {
            const int rank = width - at;
            Form form = Form::Zero;
            // Thousands are feminine in Russian, and so is the hryvnia: "одна тысяча", "одна
            // гривна".
            const bool feminine = rank == 6 || (rank == 3 && hryvnia);
            text += groupWords(QStringView(digits).mid(at, 3), feminine, form);
            // Leaves exactly one blank before the rank word, also when the group had no words.
            text = text.trimmed() + QLatin1Char(' ');
            text += rankWord(rank, form);
        }
    }
    text[0] = text[0].toUpper();
    // The kopecks stay in digits, always two: 1234,05 ends in "четыре рубля 05 копеек".
    text += (k < 10 ? QStringLiteral("0") : QString()) + QString::number(k) + QLatin1Char(' ')
        + kopeckWord(k);

    struct Replacement { QStringView rubl, rublya, rubley, kopeek, kopeyki, kopeyka; };
    static constexpr Replacement byCurrency[] = {
        {u"рубль", u"рубля", u"рублей", u"копеек", u"копейки", u"копейка"},
        {u"гривна", u"гривны", u"гривен", u"копеек", u"копейки", u"копейка"},
        {u"тенге", u"тенге", u"тенге", u"тиин", u"тиин", u"тиин"},
        {u"Евро", u"Евро", u"Евро", u"Евроцентов", u"Евроцента", u"Евроцент"},
        {u"доллар", u"доллара", u"долларов", u"центов", u"цента", u"цент"},
    };
    // Other values of Valuta keep the rouble. The text was built in roubles and holds one rouble
    // word and one kopeck word, so at most two of these calls find something.
    if (settings.Valuta >= 1 && settings.Valuta <= 4) {
        const Replacement &r = byCurrency[settings.Valuta];
        replaceFirstOccurrence(text, u"рубль", r.rubl);
        replaceFirstOccurrence(text, u"рубля", r.rublya);
        replaceFirstOccurrence(text, u"рублей", r.rubley);
        replaceFirstOccurrence(text, u"копеек", r.kopeek);
        replaceFirstOccurrence(text, u"копейки", r.kopeyki);
        replaceFirstOccurrence(text, u"копейка", r.kopeyka);
    }
    return text;
}

// Follows the same sign rule as SettlementText: below zero the guest owes the hotel, above zero
// the hotel owes the guest.
BalanceColourKind BalanceColour(const QString &moneyText)
{
    const Money m = Money::parse(moneyText);
    if (m.isZero())
        return BalanceColourKind::Green;
    return m.raw() > 0 ? BalanceColourKind::Black : BalanceColourKind::Red;
}

QString SettlementText(const QString &moneyText)
{
    const Money m = Money::parse(moneyText);
    if (m.isZero())
        return QStringLiteral("Расчеты закончены");
    return m.raw() < 0 ? QStringLiteral("Долг клиента") : QStringLiteral("Долг отеля");
}

// ---- Texts and lookups -------------------------------------------------------------------

QString ShortFio(const QString &surname, const QString &firstName, const QString &patronymic)
{
    // The points are written even when a name is empty, so a surname alone is followed by a blank
    // and two points.
    return surname.trimmed() + QLatin1Char(' ') + firstName.trimmed().left(1) + QLatin1Char('.')
        + patronymic.trimmed().left(1) + QLatin1Char('.');
}

QString CapitalFirst(const QString &text)
{
    // The first character is kept as typed, not raised, and only the rest is lowered. Trimming
    // comes last, so a leading blank counts as the first character.
    return (text.left(1) + text.mid(1).toLower()).trimmed();
}

QString ReplaceFirst(const QString &text, const QString &oldText, const QString &newText)
{
    // An empty search text is found at position 0 and would put the new text in front.
    if (oldText.isEmpty())
        return text;
    const qsizetype at = text.indexOf(oldText);
    if (at < 0)
        return text;
    // At most 50 characters after the replaced part are kept; a longer ending is cut.
    return text.left(at) + newText + text.mid(at + oldText.size(), 50);
}

QString ReplaceChar(const QString &text, QChar ch, const QString &replacement)
{
    // Trimmed first, so that blanks at the edges are dropped and not replaced when ch is a blank.
    QString t = text.trimmed();
    t.replace(ch, replacement);
    return t;
}

// Takes only 0 to 9, where QChar::isDigit would also accept the digits of other scripts.
bool IsDigitChar(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

QString RoomPart(const QString &kor, const QString &kv, const QString &part)
{
    // A Cyrillic "к" in kv means that it holds both parts: "2к15" gives "2" for Kor and "15" for
    // Kv, and the kor argument is ignored. Without the letter the two arguments are returned as
    // they are.
    const qsizetype at = kv.indexOf(QChar(u'к'));
    if (at < 0) {
        if (part == u"Kor")
            return kor;
        if (part == u"Kv")
            return kv;
        return QString();
    }
    if (part == u"Kor")
        return kv.left(at).trimmed();
    if (part == u"Kv")
        return kv.mid(at + 1).trimmed();
    return QString();
}

QString RoomPartStrict(const QString &kv, const QString &part)
{
    // A room without the letter gives nothing here, where RoomPart would return kv itself.
    if (!kv.contains(QChar(u'к')))
        return QString();
    return RoomPart(QString(), kv, part);
}

// "+12*" gives 12, "3*" gives 3 and "5" gives 5. A plus takes precedence over a star, and a cell
// with nothing to read gives 0.
int CellCount(const QString &cellText)
{
    QString count;
    const qsizetype plus = cellText.indexOf(QLatin1Char('+'));
    const qsizetype star = cellText.indexOf(QLatin1Char('*'));
    // A count may have more than one digit ("+12*"): the whole run of digits after the "+" or
    // before the "*"; a cell with no digit there reads its one character, as before.
    if (plus >= 0) {
        qsizetype end = plus + 1;
        while (end < cellText.size() && cellText.at(end).isDigit())
            ++end;
        count = end > plus + 1 ? cellText.mid(plus + 1, end - plus - 1) : chars(cellText, plus + 2, 1);
    } else if (star >= 0) {
        qsizetype begin = star;
        while (begin > 0 && cellText.at(begin - 1).isDigit())
            --begin;
        count = begin < star ? cellText.mid(begin, star - begin) : chars(cellText, star, 1);
    } else
        count = cellText.trimmed();
    if (count.trimmed().isEmpty())
        return 0;
    bool ok = false;
    // A character that is not a digit next to the sign ends up here and is thrown as no number.
    const int n = count.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError::notInteger(count);
    return n;
}

QString CellCountNext(const QString &cellText)
{
    return QString::number(CellCount(cellText) + 1);
}

QString CellCountPrev(const QString &cellText)
{
    const int n = CellCount(cellText);
    // One less than 1 is shown as a blank cell, not as "0".
    return n >= 2 ? QString::number(n - 1) : QStringLiteral(" ");
}

QString WinToDos(const QString &text, const CharTables &tables)
{
    return translate(text, tables.win, tables.dos);
}

QString DosToWin(const QString &text, const CharTables &tables)
{
    return translate(text, tables.dos, tables.win);
}

QString UserNameOf(const UserTable &users, const QString &code)
{
    // Entries beyond MaxUsers are not looked at, even when the table holds more.
    const size_t n = std::min(users.users.size(), size_t(UserTable::MaxUsers));
    for (size_t i = 0; i < n; ++i)
        if (users.users[i].code == code)
            return users.users[i].name.trimmed();
    return QString();
}

QString AgentNameOf(const AgentTable &agents, const QString &code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return QString();
    // Names and codes are parallel lists; the shorter one sets the limit.
    const size_t n = std::min(agents.names.size(), agents.codes.size());
    for (size_t i = 0; i < n; ++i)
        if (agents.codes[i].trimmed() == wanted)
            return agents.names[i].trimmed();
    // An unknown code is shown in place of a name, so that it is not lost from view.
    return wanted;
}

// Turns the text AgentNameOf showed back into a code. When the text is no known name but equals
// the stored code, that code had no name, and it is returned unchanged so that saving does not
// wipe it out.
QString AgentCodeShown(const AgentTable &agents, const QString &shown, const QString &storedCode)
{
    const QString name = shown.trimmed();
    const QString code = AgentCodeOf(agents, name);
    return code.isEmpty() && !name.isEmpty() && name == storedCode.trimmed() ? storedCode : code;
}

// The first matching name wins, and its code is returned untrimmed, as the table has it.
QString AgentCodeOf(const AgentTable &agents, const QString &name)
{
    const QString wanted = name.trimmed();
    const size_t n = std::min(agents.names.size(), agents.codes.size());
    for (size_t i = 0; i < n; ++i)
        if (agents.names[i].trimmed() == wanted)
            return agents.codes[i];
    return QString();
}
