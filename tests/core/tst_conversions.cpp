/*
 * Checks the conversions between stored values and the texts on screen and paper: dates, times,
 * stays, money, names, room keys and code pages. Most tests are tables, in which a _data function
 * fills the rows and the function of the same name fetches one row and compares the result.
 * Today's date and the settings are passed in as arguments, so the expected values do not depend
 * on the clock or on an installation. Input that cannot be read either gives a fixed fallback or
 * throws ConversionError, and the tests pin down which of the two a function does.
 */
#include "TestSupport.h"

#include "core/Conversions.h"
#include "core/Cp1251.h"
#include "core/DayCount.h"
#include "core/Errors.h"

#include <QTest>

#include <limits>

namespace {

// Takes UTF-16 literals, so the Cyrillic texts do not pass through an 8-bit encoding on their way
// into a QString.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Builds a moment as a day count: whole days before the point, the time as a fraction of a day.
// 05.07.2008 12:00 is 39634.5.
double at(int y, int m, int d, int hh = 0, int mm = 0)
{
    return DayCount::fromDateAndTime(QDate(y, m, d), QTime(hh, mm));
}

// DayCountAdd is what the stay functions add when both the day of arrival and the day of departure
// are to count: 0 or 1 in these tests.
Settings withAdd(int dayCountAdd)
{
    Settings s;
    s.DayCountAdd = dayCountAdd;
    return s;
}

// Valuta picks the currency for amounts in words; the rows below use 0 for roubles, 1 for hryvnia,
// 2 for tenge, 3 for euro and 4 for dollars.
Settings withValuta(int valuta)
{
    Settings s;
    s.Valuta = valuta;
    return s;
}

} // namespace

// Dates, times, the creation time of a card and the lengths of stays.
class TestConversionsDates : public QObject
{
    Q_OBJECT

private slots:
    void dateTexts_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("YearTo4 short year") << "YearTo4" << "05.07.08" << "05.07.2008";
        QTest::newRow("YearTo4 full year kept") << "YearTo4" << "05.07.2008" << "05.07.2008";
        // The century goes in by position, after the first six characters, without checking that
        // the text is a date. With one character there is nothing to follow it, hence 1 and then
        // 20.
        QTest::newRow("YearTo4 one character") << "YearTo4" << "1" << "120";
        QTest::newRow("YearTo2 full year") << "YearTo2" << "05.07.2008" << "05.07.08";
        QTest::newRow("YearTo2 short year kept") << "YearTo2" << "05.07.08" << "05.07.08";
        // The length that decides whether the year is short is taken without the outer blanks.
        // This text has ten characters, as many as a full date, yet it comes back unchanged,
        // blanks included.
        QTest::newRow("YearTo2 blanks do not count") << "YearTo2" << " 05.07.08 " << " 05.07.08 ";
        QTest::newRow("DayMonth") << "DayMonth" << "05.07.2008" << "05.07";
        QTest::newRow("DayMonth short") << "DayMonth" << "5" << "5";
        QTest::newRow("DbfDateText") << "DbfDateText" << "20080705" << "05.07.2008";
        // Year, month and day are cut out by position, so a text with the year alone leaves day
        // and month empty between the points.
        QTest::newRow("DbfDateText short") << "DbfDateText" << "2008" << "..2008";
    }
    void dateTexts()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        // The function column chooses what is called; a name not matched here falls through to
        // DbfDateText.
        if (function == u"YearTo4")
            got = YearTo4(input);
        else if (function == u"YearTo2")
            got = YearTo2(input);
        else if (function == u"DayMonth")
            got = DayMonth(input);
        else
            got = DbfDateText(input);
        QCOMPARE(got, expected);
    }

    void dateValues()
    {
        QCOMPARE(DateText(QDate(2008, 7, 5)), QStringLiteral("05.07.2008"));
        QCOMPARE(DateText(at(2008, 7, 5, 23, 59)), QStringLiteral("05.07.2008"));
        // 01.01.1901 stands for no date and is shown as a blank mask. The hour must not matter, so
        // the value with 14:00 is blank too, while the next day is already an ordinary date.
        QCOMPARE(DateOrBlank(at(1901, 1, 1, 14, 0)), QStringLiteral("__.__.____"));
        QCOMPARE(DateOrBlank(QDate(1901, 1, 1)), QStringLiteral("__.__.____"));
        QCOMPARE(DateOrBlank(at(1901, 1, 2)), QStringLiteral("02.01.1901"));
        QCOMPARE(DateOrBlank(at(2008, 7, 5, 14, 0)), QStringLiteral("05.07.2008"));
        QCOMPARE(LastDayOfMonth(QDate(2008, 2, 10)), QDate(2008, 2, 29));
        QCOMPARE(LastDayOfMonth(QDate(2009, 2, 1)), QDate(2009, 2, 28));
        QCOMPARE(LastDayOfMonth(QDate(2008, 12, 31)), QDate(2008, 12, 31));
    }

    void typedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("notAfterToday");
        QTest::addColumn<QDate>("expected");
        // Today is 05.07.2026 in every row.
        QTest::newRow("birth, digits alone") << "120390" << true << QDate(1990, 3, 12);
        QTest::newRow("birth, points") << "5.7.85" << true << QDate(1985, 7, 5);
        QTest::newRow("birth, this century") << "5.7.25" << true << QDate(2025, 7, 5);
        QTest::newRow("issue, today") << "05.07.26" << true << QDate(2026, 7, 5);
        // A two-digit year is first put in this century. If that gives a day after today, it goes
        // back 100 years: 06.07.2026 is one day too late and becomes 1926, while 05.07.26 in the
        // row above is today and stays.
        QTest::newRow("issue, tomorrow is a century back") << "060726" << true << QDate(1926, 7, 6);
        // A year typed with four digits is taken as it is, even when it lies in the future.
        QTest::newRow("birth, four digits as typed") << "12.03.2090" << true << QDate(2090, 3, 12);
        // 29.02.2028 is after today, so the year becomes 1928, which is a leap year as well and
        // has the same day.
        QTest::newRow("birth, leap day a century back") << "29.02.28" << true << QDate(1928, 2, 29);
        QTest::newRow("stay, digits alone") << "120390" << false << QDate(2090, 3, 12);
        QTest::newRow("stay, points") << "5.7.85" << false << QDate(2085, 7, 5);
        QTest::newRow("stay, tomorrow") << "06.07.26" << false << QDate(2026, 7, 6);
    }
    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, notAfterToday);
        QFETCH(QDate, expected);
        // The rule decides the century alone: the same 120390 is 1990 for a birth or issue date
        // and 2090 for a stay.
        const TwoDigitYear rule = notAfterToday ? TwoDigitYear::NotAfterToday : TwoDigitYear::InThisCentury;
        QCOMPARE(TypedDate(typed, rule, QDate(2026, 7, 5)), expected);
    }

    void typedTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("colon") << "10:00" << QTime(10, 0);
        QTest::newRow("one-digit hour") << "9:30" << QTime(9, 30);
        QTest::newRow("point") << "09.30" << QTime(9, 30);
        QTest::newRow("digits") << "1430" << QTime(14, 30);
        // Without a separator the last two digits are the minutes, so three digits leave one for
        // the hour. One or two digits alone are a whole hour, as in the next row.
        QTest::newRow("three digits") << "930" << QTime(9, 30);
        QTest::newRow("whole hour") << "14" << QTime(14, 0);
        QTest::newRow("midnight") << "0000" << QTime(0, 0);
        QTest::newRow("last minute") << " 23:59 " << QTime(23, 59);
        // Refused are hours above 23, minutes above 59, minutes of one digit, a missing hour, five
        // digits, a sign, letters and an empty text. The expected value is a null QTime, which is
        // not valid and so differs from midnight.
        for (const char *bad : {"24:00", "12:60", "12:3", "1:5:", "12345", "ab:cd", "", ":30", "-1:00"})
            QTest::newRow(bad) << bad << QTime();
    }
    void typedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, expected);
        if (expected.isValid())
            QCOMPARE(TypedTime(typed), expected);
        else
            QVERIFY_THROWS_EXCEPTION(ConversionError, TypedTime(typed));
    }

    void todayTexts_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("yearMonth");
        QTest::addColumn<QString>("monthName");
        QTest::addColumn<QString>("words");
        // The month name by itself is in the nominative, but within the date it takes the
        // genitive: Июль and 5 июля. The day in words has no leading zero.
        QTest::newRow("July 2008") << QDate(2008, 7, 5) << "200807" << S(u"Июль") << S(u"5 июля 2008");
        QTest::newRow("January") << QDate(2009, 1, 1) << "200901" << S(u"Январь") << S(u"1 января 2009");
        QTest::newRow("May") << QDate(2026, 5, 9) << "202605" << S(u"Май") << S(u"9 мая 2026");
        QTest::newRow("December") << QDate(2026, 12, 31) << "202612" << S(u"Декабрь") << S(u"31 декабря 2026");
    }
    void todayTexts()
    {
        QFETCH(QDate, today);
        QFETCH(QString, yearMonth);
        QFETCH(QString, monthName);
        QFETCH(QString, words);
        QCOMPARE(YearMonthToday(today), yearMonth);
        QCOMPARE(MonthNameToday(today), monthName);
        QCOMPARE(DateWordsToday(today), words);
    }

    void fullYears_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("expected");
        // Someone born on 29 February is a year older on the 29th itself, not on the 28th: 2008
        // minus 1980 is 28, less one because the birthday has not yet come.
        QTest::newRow("29.02 on 28.02") << "29.02.1980" << QDate(2008, 2, 28) << 27;
        QTest::newRow("29.02 on 29.02") << "29.02.1980" << QDate(2008, 2, 29) << 28;
        QTest::newRow("day before birthday") << "05.07.1980" << QDate(2008, 7, 4) << 27;
        QTest::newRow("birthday") << "05.07.1980" << QDate(2008, 7, 5) << 28;
        QTest::newRow("blanks around") << " 05.07.1980 " << QDate(2008, 7, 5) << 28;
        QTest::newRow("empty") << "" << QDate(2008, 7, 5) << 0;
        QTest::newRow("blanks only") << "   " << QDate(2008, 7, 5) << 0;
        // Texts that do not have the form dd.mm.yyyy with a month from 01 to 12 give 0 rather than
        // an error. The row with 5.7.1980 shows that the leading zeros are required.
        QTest::newRow("blank inside") << "05 07.1980" << QDate(2008, 7, 5) << 0;
        QTest::newRow("month 13") << "05.13.1980" << QDate(2008, 7, 5) << 0;
        QTest::newRow("month 00") << "05.00.1980" << QDate(2008, 7, 5) << 0;
        QTest::newRow("short day") << "5.7.1980" << QDate(2008, 7, 5) << 0;
        QTest::newRow("one character") << "5" << QDate(2008, 7, 5) << 0;
    }
    void fullYears()
    {
        QFETCH(QString, birth);
        QFETCH(QDate, on);
        QFETCH(int, expected);
        QCOMPARE(FullYears(birth, on), expected);
    }

    void fullYearsOfNoDate()
    {
        // 31.02 has the right form and a valid month, so it gets past the checks that return 0 and
        // fails only as a calendar date. A caller has to be ready for this exception as well as
        // for 0.
        QVERIFY_THROWS_EXCEPTION(ConversionError, FullYears(QStringLiteral("31.02.1980"), QDate(2008, 7, 5)));
    }

    void times()
    {
        const double t = at(2008, 7, 5, 14, 30);
        QCOMPARE(TimeText(t), QStringLiteral("14:30"));
        QCOMPARE(TimeText(9.0 / 24), QStringLiteral("09:00"));
        QCOMPARE(TimeDigits(t), QStringLiteral("143000"));
        // 0.999 of a day is 86313.6 seconds, or 23:58:33.6. The seconds are cut, not rounded,
        // otherwise the text would end in 34.
        QCOMPARE(TimeDigits(0.999), QStringLiteral("235833"));
        QCOMPARE(DateTimeText(t), QStringLiteral("05.07.08 14:30"));
        QCOMPARE(DayMonthTime(t), QStringLiteral("05.07 14:30"));
        // Hours and minutes as a fraction of a day: 14 * 60 + 30 = 870 of 1440 minutes.
        QCOMPARE(TimeOfDay(QStringLiteral("14:30")), 870.0 / 1440);
        QCOMPARE(TimeOfDay(QStringLiteral("00:00")), 0.0);
        // Stricter than TypedTime(), which accepts 9:30: here the hour needs both digits.
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeOfDay(QStringLiteral("9:30")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeOfDay(QString()));
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeOfDay(QStringLiteral("ab:cd")));
    }

    void keyCreated_data()
    {
        QTest::addColumn<qint32>("key");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        // 05.07.2008 00:00 is day 39634; the key dropped the leading 3.
        QTest::newRow("2008 seen in 2026") << 963400000 << QDate(2026, 3, 15) << "05.07.08 00:00";
        QTest::newRow("2008 noon same day") << 963450000 << QDate(2008, 7, 5) << "05.07.08 12:00";
        // 15.03.2026 10:30 is day 46096.4375; the key dropped the leading 4.
        QTest::newRow("2026 months later") << 609643750 << QDate(2026, 6, 1) << "15.03.26 10:30";
        // The key's time is 10:30 and today is a plain date, so the comparison goes by whole days;
        // a card made earlier on the same day must not count as being in the future.
        QTest::newRow("2026 same day") << 609643750 << QDate(2026, 3, 15) << "15.03.26 10:30";
        // With today at day 46095, day 46096 lies in the future, so the reading falls back 10000
        // days to 36096, which is 28.10.1998. A clock one day behind is enough to show this.
        QTest::newRow("2026 clock behind") << 609643750 << QDate(2026, 3, 14) << "28.10.98 10:30";
        // 15.03.2016, day 42444, seen ten years later.
        QTest::newRow("2016 seen in 2026") << 244400000 << QDate(2026, 3, 15) << "15.03.16 00:00";
    }
    void keyCreated()
    {
        QFETCH(qint32, key);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        QCOMPARE(KeyCreatedText(key, today), expected);
    }

    void keyCreatedTime()
    {
        // The same reading as a number: 6096.43750 from the key with the 4 put back in front,
        // where .4375 is 10:30.
        QCOMPARE(KeyCreatedTime(609643750, QDate(2026, 6, 1)), 46096.4375);
        QCOMPARE(KeyCreatedTime(963400000, QDate(2008, 7, 5)), 39634.0);
    }

    void nights_data()
    {
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<int>("add");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same day") << "05.07.2008" << "05.07.2008" << 0 << "1";
        // A stay that begins and ends on the same day counts as 1 and gets no addition, whereas
        // the two nights below grow to 3 with the same setting.
        QTest::newRow("same day, both days count") << "05.07.2008" << "05.07.2008" << 1 << "1";
        QTest::newRow("two nights") << "07.07.2008" << "05.07.2008" << 0 << "2";
        QTest::newRow("two nights, both days count") << "07.07.2008" << "05.07.2008" << 1 << "3";
        QTest::newRow("over 29 February") << "01.03.2008" << "28.02.2008" << 0 << "2";
        // Equal texts are answered with 1 before they are read as dates, so even two empty ones
        // pass. Once the texts differ, both must be dates, as nightsOfNoDate() checks.
        QTest::newRow("equal texts need no date") << "" << "" << 0 << "1";
    }
    void nights()
    {
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        QFETCH(int, add);
        QFETCH(QString, expected);
        // The departure comes first here, while NightsOf() takes the arrival first. Both arguments
        // have the same type, so the compiler would not notice a swap.
        QCOMPARE(Nights(departure, arrival, withAdd(add)), expected);
    }

    void nightsOfNoDate()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, Nights(QStringLiteral("07.07.2008"), QString(), withAdd(0)));
        QVERIFY_THROWS_EXCEPTION(ConversionError, Nights(QStringLiteral("x"), QStringLiteral("05.07.2008"), withAdd(0)));
    }

    void nightsOf_data()
    {
        QTest::addColumn<double>("arrival");
        QTest::addColumn<double>("departure");
        QTest::addColumn<int>("add");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hours only") << at(2008, 7, 5, 14) << at(2008, 7, 5, 20) << 1 << "1";
        // The difference of 0.5 rounds to the even 0, and a result of 0 is raised to 1: a stay is
        // at least one night.
        QTest::newRow("half a day rounds to 0") << at(2008, 7, 5) << at(2008, 7, 5, 12) << 0 << "1";
        QTest::newRow("two days") << at(2008, 7, 5) << at(2008, 7, 7) << 0 << "2";
        QTest::newRow("two days, both count") << at(2008, 7, 5) << at(2008, 7, 7) << 1 << "3";
        // Halves go to the even number, so 1.5 nights and 2.5 nights both come out as 2.
        QTest::newRow("one and a half to even") << at(2008, 7, 5) << at(2008, 7, 6, 12) << 0 << "2";
        QTest::newRow("two and a half to even") << at(2008, 7, 5) << at(2008, 7, 7, 12) << 0 << "2";
    }
    void nightsOf()
    {
        QFETCH(double, arrival);
        QFETCH(double, departure);
        QFETCH(int, add);
        QFETCH(QString, expected);
        QCOMPARE(NightsOf(arrival, departure, withAdd(add)), expected);
    }

    void stayDays_data()
    {
        QTest::addColumn<QString>("departureTime");
        QTest::addColumn<QString>("arrivalTime");
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<int>("add");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("text");
        const QDate d5(2008, 7, 5), d7(2008, 7, 7);
        // Two days less two hours are 1.9167 days, rounded to 1,92. The text is made from the
        // rounded value: 0.92 * 24 = 22.08 gives 22 hours.
        QTest::newRow("two days minus two hours") << "12:00" << "14:00" << d5 << d7 << 0 << "1,92" << S(u"1с22ч");
        QTest::newRow("both days count") << "12:00" << "14:00" << d5 << d7 << 1 << "2,92" << S(u"2с22ч");
        QTest::newRow("same day same time") << "14:00" << "14:00" << d5 << d5 << 0 << "0,00" << "0";
        // The setting adds nothing when arrival and departure are the same moment; between
        // different days, as two rows above, it adds a full day.
        QTest::newRow("same day, both days count") << "14:00" << "14:00" << d5 << d5 << 1 << "0,00" << "0";
        QTest::newRow("two hours") << "16:00" << "14:00" << d5 << d5 << 0 << "0,08" << S(u"0с2ч");
        QTest::newRow("exactly two days") << "14:00" << "14:00" << d5 << d7 << 0 << "2,00" << "2";
        // 36 minutes are 0.025 days: the half goes to the even kopeck.
        QTest::newRow("half a hundredth to even") << "12:36" << "12:00" << d5 << d5 << 0 << "0,02" << "0";
        // An earlier departure is not refused: minus 4 hours are -0.1667 days, shown as -0,17, and
        // the sign then stands with the hours.
        QTest::newRow("leaves before arriving") << "10:00" << "14:00" << d5 << d5 << 0 << "-0,17" << S(u"0с-4ч");
    }
    void stayDays()
    {
        QFETCH(QString, departureTime);
        QFETCH(QString, arrivalTime);
        QFETCH(QDate, arrival);
        QFETCH(QDate, departure);
        QFETCH(int, add);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        // Times come before dates, and the order turns round between them: departure time, arrival
        // time, arrival date, departure date.
        const QString days = StayDays(departureTime, arrivalTime, arrival, departure, withAdd(add));
        QCOMPARE(days, expected);
        // StayDaysValue() must give the number that the text of StayDays() shows, not the
        // unrounded one. Money::parse() serves here to read a decimal comma.
        QCOMPARE(StayDaysValue(departureTime, arrivalTime, DayCount::fromDate(arrival),
                               DayCount::fromDate(departure), withAdd(add)),
                 Money::parse(days).toDouble());
        QCOMPARE(StayText(Money::parse(days).toDouble()), text);
    }

    void stayDaysOfNoTime()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 StayDays(QStringLiteral("1"), QStringLiteral("12:00"), QDate(2008, 7, 5),
                                          QDate(2008, 7, 7), withAdd(0)));
    }

    void stayText_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole days") << 3.0 << "3";
        QTest::newRow("five hours") << 3.2083 << S(u"3с5ч");
        QTest::newRow("hours round to 0") << 0.01 << "0";
        // 0.0625 and the 0.1875 in the next row are exact in binary, so these are true halves: 1.5
        // hours go up to 2 and 4.5 hours go down to 4.
        QTest::newRow("1.5 hours to even") << 0.0625 << S(u"0с2ч");
        QTest::newRow("4.5 hours to even") << 2.1875 << S(u"2с4ч");
    }
    void stayText()
    {
        QFETCH(double, days);
        QFETCH(QString, expected);
        QCOMPARE(StayText(days), expected);
    }

    void ranges()
    {
        // The order of the arguments is upper limit, lower limit, value; both limits belong to the
        // range. With the limits the wrong way round, as in the last call with 1 and 5, nothing
        // lies within.
        QVERIFY(InRange(5, 1, 1));
        QVERIFY(InRange(5, 1, 5));
        QVERIFY(!InRange(5, 1, 5.0001));
        QVERIFY(!InRange(1, 5, 3));
        const QString lo = QStringLiteral("05.07.2008"), hi = QStringLiteral("07.07.2008");
        // Unlike InRange(), this takes the value first, then the lower and the upper limit. The
        // texts are read as dates, so one that is not a date throws instead of giving false.
        QVERIFY(DateTextInRange(lo, lo, hi));
        QVERIFY(DateTextInRange(hi, lo, hi));
        QVERIFY(!DateTextInRange(QStringLiteral("08.07.2008"), lo, hi));
        QVERIFY(!DateTextInRange(lo, hi, lo));
        QVERIFY_THROWS_EXCEPTION(ConversionError, DateTextInRange(QStringLiteral("5"), lo, hi));
    }

    void periodsOverlap_data()
    {
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("e1");
        QTest::addColumn<double>("s2");
        QTest::addColumn<double>("e2");
        QTest::addColumn<bool>("expected");
        // Both ends belong to a period, so two that share just an end point overlap. A caller that
        // lets one guest leave and another arrive at the same moment gets true here.
        QTest::newRow("touch at the end") << 1.0 << 5.0 << 5.0 << 9.0 << true;
        QTest::newRow("touch at the start") << 5.0 << 9.0 << 1.0 << 5.0 << true;
        QTest::newRow("apart") << 1.0 << 5.0 << 6.0 << 9.0 << false;
        QTest::newRow("apart, other order") << 6.0 << 9.0 << 1.0 << 5.0 << false;
        QTest::newRow("second inside first") << 1.0 << 9.0 << 3.0 << 4.0 << true;
        QTest::newRow("first inside second") << 3.0 << 4.0 << 1.0 << 9.0 << true;
        QTest::newRow("crossing") << 1.0 << 5.0 << 4.0 << 9.0 << true;
    }
    void periodsOverlap()
    {
        QFETCH(double, s1);
        QFETCH(double, e1);
        QFETCH(double, s2);
        QFETCH(double, e2);
        QFETCH(bool, expected);
        QCOMPARE(PeriodsOverlap(s1, e1, s2, e2), expected);
    }

    void nightsInMonth_data()
    {
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<int>("expected");
        // The month is July 2008.
        QTest::newRow("left before the month") << QDate(2008, 6, 25) << QDate(2008, 6, 30) << 0;
        QTest::newRow("arrives after the month") << QDate(2008, 8, 1) << QDate(2008, 8, 5) << 0;
        QTest::newRow("within the month") << QDate(2008, 7, 5) << QDate(2008, 7, 10) << 5;
        // A night belongs to the date on which it begins: the 28th, 29th, 30th and 31st count for
        // July, the first two of August do not.
        QTest::newRow("begins in it, ends after") << QDate(2008, 7, 28) << QDate(2008, 8, 3) << 4;
        QTest::newRow("covers the month") << QDate(2008, 6, 20) << QDate(2008, 8, 5) << 31;
        QTest::newRow("began before, ends in it") << QDate(2008, 6, 28) << QDate(2008, 7, 3) << 2;
        // The last night began on 30 June, so a departure on 1 July leaves nothing for July.
        QTest::newRow("leaves on the first") << QDate(2008, 6, 28) << QDate(2008, 7, 1) << 0;
    }
    void nightsInMonth()
    {
        QFETCH(QDate, arrival);
        QFETCH(QDate, departure);
        QFETCH(int, expected);
        // The 15th merely names the month; the day of that date plays no part. The departure goes
        // before the arrival here, the reverse of the columns above.
        QCOMPARE(NightsInMonth(QDate(2008, 7, 15), departure, arrival), expected);
    }
};

// Money texts, amounts in words, names, grid cells, code pages and lookups.
class TestConversionsTexts : public QObject
{
    Q_OBJECT

private slots:
    void moneyForms_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // The width counts the finished text: 5,00 has four characters, so four blanks go in
        // front. It is a minimum, and a longer amount is not cut, as the row with width 3 shows.
        QTest::newRow("two decimals padded") << "TwoDecimals" << "5" << 8 << "    5,00";
        QTest::newRow("two decimals one digit") << "TwoDecimals" << "5,5" << 0 << "5,50";
        QTest::newRow("two decimals kept") << "TwoDecimals" << "5,50" << 0 << "5,50";
        // An equals sign is accepted as the separator and kept as it was; only the missing digit
        // is added.
        QTest::newRow("two decimals equals sign") << "TwoDecimals" << "12=5" << 0 << "12=50";
        QTest::newRow("two decimals blanks") << "TwoDecimals" << " 7 " << 5 << " 7,00";
        QTest::newRow("two decimals longer than width") << "TwoDecimals" << "1234,56" << 3 << "1234,56";
        QTest::newRow("equals whole") << "Equals" << "1234" << 0 << "1234=00";
        QTest::newRow("equals one decimal") << "Equals" << "1234,5" << 0 << "1234=50";
        QTest::newRow("equals two decimals") << "Equals" << "1234,56" << 0 << "1234=56";
        // Further decimals are cut here, not rounded: 1234,567 gives 56, not 57. The comma form
        // does the same.
        QTest::newRow("equals decimals cut") << "Equals" << "1234,567" << 0 << "1234=56";
        QTest::newRow("equals trimmed") << "Equals" << " 12 " << 0 << "12=00";
        QTest::newRow("equals typed point") << "Equals" << "1234.5" << 0 << "1234=50";
        QTest::newRow("comma whole") << "Comma" << "1234" << 0 << "1234,00";
        QTest::newRow("comma point") << "Comma" << "1234.5" << 0 << "1234,50";
        QTest::newRow("comma decimals cut") << "Comma" << "1234.567" << 0 << "1234,56";
        QTest::newRow("comma trimmed") << "Comma" << " 12 " << 0 << "12,00";
        // A text that already contains a comma comes back untouched: neither trimmed nor filled up
        // to two decimals. Compare the row above, where a text without one is trimmed and
        // completed.
        QTest::newRow("comma text kept as it is") << "Comma" << " 1234,5 " << 0 << " 1234,5 ";
    }
    void moneyForms()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QString got;
        if (function == u"TwoDecimals")
            got = MoneyTwoDecimals(input, width);
        else if (function == u"Equals")
            got = MoneyEqualsForm(input);
        else
            got = MoneyCommaForm(input);
        QCOMPARE(got, expected);
    }

    void amountInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("valuta");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const char *amount, int valuta, const char16_t *expected) {
            QTest::newRow(name) << QString::fromLatin1(amount) << valuta << S(expected);
        };
        // The thousands are feminine whatever the currency, hence Одна тысяча, while the units
        // follow the currency's own gender. The kopecks stay in figures with two digits.
        row("1234.56", "1234.56", 0, u"Одна тысяча двести тридцать четыре рубля 56 копеек");
        row("21.01", "21.01", 0, u"Двадцать один рубль 01 копейка");
        row("0.05", "0.05", 0, u"Ноль рублей 05 копеек");
        row("one million", "1000000", 0, u"Один миллион рублей 00 копеек");
        // The hryvnia is feminine, so 2 is Две; with roubles or dollars it is Два.
        row("2 hryvnia", "2", 1, u"Две гривны 00 копеек");
        row("12000", "12000", 0, u"Двенадцать тысяч рублей 00 копеек");
        row("sign dropped", "-5", 0, u"Пять рублей 00 копеек");
        row("largest", "999999999999.99", 0,
            u"Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов "
            u"девятьсот девяносто девять тысяч девятьсот девяносто девять рублей 99 копеек");
        // The numbers 11 to 14 take the plural form for many, although 1 to 4 do not: Одиннадцать
        // рублей but Двадцать один рубль. The same goes for the kopecks, and for 111, which ends
        // in 11.
        row("11", "11.11", 0, u"Одиннадцать рублей 11 копеек");
        row("12", "12.12", 0, u"Двенадцать рублей 12 копеек");
        row("13", "13.13", 0, u"Тринадцать рублей 13 копеек");
        row("14", "14.14", 0, u"Четырнадцать рублей 14 копеек");
        row("111", "111.20", 0, u"Сто одиннадцать рублей 20 копеек");
        row("1001", "1001.21", 0, u"Одна тысяча один рубль 21 копейка");
        row("22", "22.22", 0, u"Двадцать два рубля 22 копейки");
        row("100", "100", 0, u"Сто рублей 00 копеек");
        // A group of three zeros is left out, its name included: after Два миллиона no тысяч may
        // follow.
        row("thousands zero", "2000000", 0, u"Два миллиона рублей 00 копеек");
        row("one thousand in millions", "2001000", 0, u"Два миллиона одна тысяча рублей 00 копеек");
        row("one billion", "1000000000", 0, u"Один миллиард рублей 00 копеек");
        row("billions and units", "5000000001", 0, u"Пять миллиардов один рубль 00 копеек");
        // Money keeps more than two decimals, so the kopecks are rounded here, halves to the even
        // one: 12.5 gives 12 and 13.5 gives 14.
        row("kopecks half to even down", "0.125", 0, u"Ноль рублей 12 копеек");
        row("kopecks half to even up", "0.135", 0, u"Ноль рублей 14 копеек");
        row("hryvnia thousands", "21000.02", 1, u"Двадцать одна тысяча гривен 02 копейки");
        row("hryvnia one", "1", 1, u"Одна гривна 00 копеек");
        row("hryvnia zero", "0.01", 1, u"Ноль гривен 01 копейка");
        // The names for tenge and tiin do not change with the number, unlike the other currencies
        // below and above.
        row("tenge", "2", 2, u"Два тенге 00 тиин");
        row("tenge one", "1.01", 2, u"Один тенге 01 тиин");
        row("euro one", "1.01", 3, u"Один Евро 01 Евроцент");
        row("euro few", "3.03", 3, u"Три Евро 03 Евроцента");
        row("euro zero", "0.10", 3, u"Ноль Евро 10 Евроцентов");
        row("dollar one", "1.01", 4, u"Один доллар 01 цент");
        row("dollar few", "22.22", 4, u"Двадцать два доллара 22 цента");
        row("dollar many", "5.05", 4, u"Пять долларов 05 центов");
    }
    void amountInWords()
    {
        QFETCH(QString, amount);
        QFETCH(int, valuta);
        QFETCH(QString, expected);
        QCOMPARE(AmountInWords(Money::parse(amount), withValuta(valuta)), expected);
    }

    void amountInWordsOfAnyMoney()
    {
        // The lowest qint64 has no positive counterpart, so dropping the sign by negating it would
        // overflow. It has to end in the same message as other amounts that are too large.
        const QString lowest = AmountInWords(Money::fromRaw(std::numeric_limits<qint64>::min()), withValuta(0));
        QCOMPARE(lowest, S(u"Слишком много денег"));
        // Beyond what can be entered, the words say so rather than wrap.
        QCOMPARE(AmountInWords(Money::fromUnits(1000000000000), withValuta(0)), S(u"Слишком много денег"));
        QCOMPARE(AmountInWords(Money::fromUnits(-1000000000000), withValuta(0)), S(u"Слишком много денег"));
        // Half a kopeck that rounds up to a whole rouble carries into the roubles.
        QCOMPARE(AmountInWords(Money::parse(QStringLiteral("33,665")) * Money::fromUnits(3), withValuta(0)),
                 S(u"Сто один рубль 00 копеек"));
    }

    // Amounts as the hotel enters them are kopecks; beyond the largest amount they are refused,
    // and so is a product that would not fit.
    void amountsEnteredAndTheirLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("three decimals") << "100,555" << "100,56";
        // 1,1250 is 112.5 kopecks and goes to the even 112; the row above has 10055.5 kopecks and
        // goes up to 10056.
        QTest::newRow("half a kopeck to even") << "1,1250" << "1,12";
        QTest::newRow("the largest") << "999999999999,99" << "999999999999,99";
        QTest::newRow("beyond the largest") << "999999999999999" << "";
        QTest::newRow("negative beyond") << "-1000000000000" << "";
        // The limit is checked after rounding to kopecks: ,994 comes down to ,99 and is accepted,
        // while ,995 becomes a full unit beyond the largest amount and is refused.
        QTest::newRow("rounds to the largest") << "999999999999,994" << "999999999999,99";
        QTest::newRow("rounds beyond the largest") << "999999999999,995" << "";
        QTest::newRow("too many digits with decimals") << "1234567890123456,5" << "";
    }
    void amountsEnteredAndTheirLimits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        if (stored.isEmpty()) {
            // Written as a try block because the message matters too: it must say that the amount
            // is too large, not that the text is no amount.
            try {
                Money::parseAmount(typed);
                QFAIL("accepted");
            } catch (const ConversionError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("больше допустимой")), qPrintable(e.message()));
            }
            return;
        }
        QCOMPARE(Money::parseAmount(typed).toText(), stored);
    }

    // What a clerk types into an amount field, read by the one rule: the amount stored, or the
    // refusal that quotes what was typed.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        QTest::addColumn<QString>("refusal"); // the message of a refusal
        const QString no = QStringLiteral("«%1» — это не денежная сумма");
        const QString big = QStringLiteral("Сумма «%1» больше допустимой (999 999 999 999,99)");
        // Builds a refused row: stored stays empty, which the test takes as the sign of a refusal,
        // and the message quotes the typed text without its outer blanks.
        const auto refused = [&](const char *name, const QString &typed, const QString &message) {
            QTest::newRow(name) << typed << QString() << message.arg(typed.trimmed());
        };
        QTest::newRow("plain") << S(u"1500") << S(u"1500") << QString();
        QTest::newRow("thousands") << S(u"1 000") << S(u"1000") << QString();
        // Blanks may separate the thousands. The stored text shows no trailing zero, so ,50 comes
        // back as ,5 and whole amounts come back without a comma.
        QTest::newRow("millions, kopecks") << S(u"1 000 000,50") << S(u"1000000,5") << QString();
        QTest::newRow("no-break blank") << S(u"2\u00A0500") << S(u"2500") << QString();
        QTest::newRow("blanks around") << S(u"  75,5 ") << S(u"75,5") << QString();
        QTest::newRow("point") << S(u"12.5") << S(u"12,5") << QString();
        QTest::newRow("ю for the point") << S(u"12ю5") << S(u"12,5") << QString();
        QTest::newRow("б for the comma") << S(u"12б05") << S(u"12,05") << QString();
        // A separator with nothing after it is accepted and dropped. The three points further down
        // are refused, since one separator is the most an amount can have.
        QTest::newRow("capital Ю") << S(u"3Ю") << S(u"3") << QString();
        QTest::newRow("a refund") << S(u"-1 500") << S(u"-1500") << QString();
        // 10000.5 kopecks go to the even 10000 and the text is a plain 100; the next row has
        // 10001.5 and goes up to 10002.
        QTest::newRow("three decimals, half to even") << S(u"100,005") << S(u"100") << QString();
        QTest::newRow("three decimals, up") << S(u"100,015") << S(u"100,02") << QString();
        QTest::newRow("the largest") << S(u"999 999 999 999,99") << S(u"999999999999,99") << QString();
        // The Cyrillic letter looks like a zero on screen, so it has to be refused and not skipped
        // or turned into a digit.
        refused("Cyrillic о for the zero", S(u"1о51"), no);
        refused("Latin letter", S(u"15O"), no);
        refused("three points", S(u"12..."), no);
        refused("a second separator", S(u"12,5."), no);
        refused("blank before the comma", S(u"12 ,5"), no);
        refused("blank in the kopecks", S(u"12,5 0"), no);
        refused("two blanks", S(u"1  000"), no);
        // If blanks are used, the first group has one to three digits and the following ones
        // exactly three, with one blank between them. So 10 00 and 1000 000 are refused rather
        // than joined into a number nobody meant.
        refused("a group of two", S(u"10 00"), no);
        refused("a first group of four", S(u"1000 000"), no);
        refused("blank after the sign", S(u"- 5"), no);
        refused("empty", S(u""), no);
        refused("beyond the largest", S(u"1 000 000 000 000"), big);
        // Without blanks between the digits, and with the same rounding before the limit as in
        // parseAmount(): half a kopeck too much is refused with the message about size.
        refused("rounds beyond the largest", S(u"999999999999,995"), big);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        if (!stored.isEmpty()) {
            QCOMPARE(TypedAmount(typed).toText(), stored);
            return;
        }
        try {
            TypedAmount(typed);
            QFAIL("accepted");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    // The key just typed: only the point and the Russian-layout separator keys turn, and only
    // into the first comma of the field.
    void separatorKeysAsTheyAreTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shown");
        // The position is that of the cursor after the key, so the character looked at is the one
        // before it: position 3 means the point at index 2.
        QTest::newRow("point") << S(u"12.") << 3 << S(u"12,");
        QTest::newRow("ю") << S(u"12ю") << 3 << S(u"12,");
        QTest::newRow("Б") << S(u"12Б") << 3 << S(u"12,");
        // The character before the cursor is the 2, which is no separator, so the text is left
        // alone.
        QTest::newRow("in the middle") << S(u"125") << 2 << S(u"125");
        QTest::newRow("point in the middle") << S(u"1.25") << 2 << S(u"1,25");
        // There is a comma in the field already, so the new point stays visible as typed.
        // TypedAmount() then refuses the text instead of reading a changed one.
        QTest::newRow("a second separator stays") << S(u"12,5.") << 5 << S(u"12,5.");
        QTest::newRow("a blank stays") << S(u"1 ") << 2 << S(u"1 ");
        QTest::newRow("a letter stays") << S(u"1о") << 2 << S(u"1о");
        QTest::newRow("the minus stays") << S(u"-") << 1 << S(u"-");
    }
    void separatorKeysAsTheyAreTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, shown);
        QCOMPARE(AmountKeyTyped(text, position), shown);
    }

    void productsThatWouldOverflowAreRefused()
    {
        const Money price = Money::parse(QStringLiteral("999999999999"));
        // Both factors are acceptable amounts by themselves; it is the product that is refused,
        // with an exception and not with a wrapped value.
        QVERIFY_THROWS_EXCEPTION(ConversionError, price * Money::fromUnits(10));
        QCOMPARE((Money::parse(QStringLiteral("1234,56")) * Money::fromUnits(3)).toText(), QStringLiteral("3703,68"));
    }

    void balance_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("settlement");
        // The sign is seen from the guest's side: a positive balance is money the hotel owes, a
        // negative one the guest's debt. The text is read as money, so 0 and 0,00 are both
        // settled.
        QTest::newRow("hotel owes") << "10,00" << int(BalanceColourKind::Black) << S(u"Долг отеля");
        QTest::newRow("zero") << "0" << int(BalanceColourKind::Green) << S(u"Расчеты закончены");
        QTest::newRow("zero with decimals") << "0,00" << int(BalanceColourKind::Green) << S(u"Расчеты закончены");
        QTest::newRow("guest owes a kopeck") << "-0,01" << int(BalanceColourKind::Red) << S(u"Долг клиента");
    }
    void balance()
    {
        QFETCH(QString, balance);
        QFETCH(int, colour);
        QFETCH(QString, settlement);
        QCOMPARE(int(BalanceColour(balance)), colour);
        QCOMPARE(SettlementText(balance), settlement);
    }

    void balanceOfNoMoney()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, BalanceColour(QStringLiteral("abc")));
        // An empty text is not taken for a zero balance; it throws like any other text that is no
        // amount.
        QVERIFY_THROWS_EXCEPTION(ConversionError, SettlementText(QString()));
    }

    void names()
    {
        QCOMPARE(ShortFio(S(u"Иванов"), S(u"Петр"), S(u"Сергеевич")), S(u"Иванов П.С."));
        // The points are set even when a name is missing, so an empty first name leaves a point
        // standing directly before the other initial.
        QCOMPARE(ShortFio(S(u"Иванов"), QString(), S(u"Сергеевич")), S(u"Иванов .С."));
        QCOMPARE(ShortFio(S(u" Иванов "), S(u" Петр"), QString()), S(u"Иванов П.."));
        QCOMPARE(CapitalFirst(S(u"ИВАНОВ")), S(u"Иванов"));
        // Despite the name, the first letter is left as it is and the rest is put in lower case; a
        // small first letter stays small.
        QCOMPARE(CapitalFirst(S(u"иВАНОВ")), S(u"иванов"));
        QCOMPARE(CapitalFirst(QString()), QString());
    }

    void replacing()
    {
        const QString tail = QString(60, QLatin1Char('a'));
        QCOMPARE(ReplaceFirst(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), QStringLiteral("a+b-c"));
        QCOMPARE(ReplaceFirst(QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("abc"));
        // An empty search text counts as not found, so nothing is put in front of the text.
        QCOMPARE(ReplaceFirst(QStringLiteral("abc"), QString(), QStringLiteral("y")), QStringLiteral("abc"));
        // Of the text after the match 50 characters are kept: the closing bracket and 49 of the 60
        // letters a. Longer texts therefore come back shortened, which a caller must allow for.
        QCOMPARE(ReplaceFirst(QStringLiteral("<X>") + tail, QStringLiteral("X"), QStringLiteral("YY")),
                 QStringLiteral("<YY>") + tail.left(49));
        // In contrast to ReplaceFirst(), this replaces every occurrence and also trims the outer
        // blanks.
        QCOMPARE(ReplaceChar(QStringLiteral(" a.b.c "), QLatin1Char('.'), QStringLiteral("::")), QStringLiteral("a::b::c"));
        QVERIFY(IsDigitChar(QLatin1Char('0')));
        QVERIFY(IsDigitChar(QLatin1Char('9')));
        QVERIFY(!IsDigitChar(QLatin1Char('a')));
        // QChar::isDigit() would accept this character; IsDigitChar() takes the ASCII digits
        // alone.
        QVERIFY(!IsDigitChar(QChar(u'\u0663'))); // an Arabic-Indic three
    }

    void roomParts_data()
    {
        QTest::addColumn<QString>("kor");
        QTest::addColumn<QString>("kv");
        QTest::addColumn<QString>("korPart");
        QTest::addColumn<QString>("kvPart");
        QTest::addColumn<QString>("strictKor");
        QTest::addColumn<QString>("strictKv");
        QTest::newRow("building in the key") << "" << S(u"1к12") << "1" << "12" << "1" << "12";
        // Without the letter к the two functions part ways: RoomPart() falls back on the separate
        // building and the whole key, while RoomPartStrict() gives empty texts for both.
        QTest::newRow("no letter") << "2" << "12" << "2" << "12" << "" << "";
        QTest::newRow("blanks around parts") << "" << S(u" 1 к 12 ") << "1" << "12" << "1" << "12";
        // The split is at the first к, so a second one stays in the room part.
        QTest::newRow("first letter splits") << "" << S(u"1к2к3") << "1" << S(u"2к3") << "1" << S(u"2к3");
        // Once the letter is there, the key decides alone: the building is empty and the 3 given
        // separately is not used.
        QTest::newRow("no building") << "3" << S(u"к5") << "" << "5" << "" << "5";
        QTest::newRow("empty") << "" << "" << "" << "" << "" << "";
    }
    void roomParts()
    {
        QFETCH(QString, kor);
        QFETCH(QString, kv);
        QFETCH(QString, korPart);
        QFETCH(QString, kvPart);
        QFETCH(QString, strictKor);
        QFETCH(QString, strictKv);
        QCOMPARE(RoomPart(kor, kv, QStringLiteral("Kor")), korPart);
        QCOMPARE(RoomPart(kor, kv, QStringLiteral("Kv")), kvPart);
        QCOMPARE(RoomPartStrict(kv, QStringLiteral("Kor")), strictKor);
        QCOMPARE(RoomPartStrict(kv, QStringLiteral("Kv")), strictKv);
    }

    void cellCounts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("prev");
        // The count is what follows the plus; next and previous give the bare new count without
        // the 2+ before it. A previous count below 1 is shown as one blank, not as 0.
        QTest::newRow("after plus") << "2+1" << 1 << "2" << " ";
        QTest::newRow("before star") << "3*" << 3 << "4" << "2";
        QTest::newRow("empty") << "" << 0 << "1" << " ";
        QTest::newRow("plain") << " 4 " << 4 << "5" << "3";
        QTest::newRow("one") << "1" << 1 << "2" << " ";
        QTest::newRow("two") << "2" << 2 << "3" << "1";
        QTest::newRow("star alone") << "*" << 0 << "1" << " ";
        // A plus with nothing after it counts as 0; the 2 in front is not used instead.
        QTest::newRow("plus at the end") << "2+" << 0 << "1" << " ";
        // The text after the plus is taken first and a star is looked for there, so the star
        // further left has no effect. In the next row the star ends the count 12.
        QTest::newRow("plus before star") << "5*+2" << 2 << "3" << "1";
        QTest::newRow("two digits after plus") << "+12*" << 12 << "13" << "11";
        QTest::newRow("two digits before star") << "10*" << 10 << "11" << "9";
    }
    void cellCounts()
    {
        QFETCH(QString, cell);
        QFETCH(int, count);
        QFETCH(QString, next);
        QFETCH(QString, prev);
        QCOMPARE(CellCount(cell), count);
        QCOMPARE(CellCountNext(cell), next);
        QCOMPARE(CellCountPrev(cell), prev);
    }

    void cellCountOfLetter()
    {
        // An empty count is 0, but a letter is an error and is not read as 0.
        QVERIFY_THROWS_EXCEPTION(ConversionError, CellCount(S(u"б")));
    }

    void codePages()
    {
        // Line 1 in Windows-1251, line 2 the DOS (866) bytes, as the file holds them.
        const CharTables tables{Cp1251::decode(QByteArray("\xC0\xC1\xC2\xE0\xE1\xE2\xC0")),
                                Cp1251::decode(QByteArray("\x80\x81\x82\xA0\xA1\xA2\x99"))};
        // The hyphen and the last character are not in the table, so they must pass through
        // unchanged in both directions.
        const QString win = Cp1251::decode(QByteArray("\xC0\xE1-\xE2\xC3"));
        const QString dos = WinToDos(win, tables);
        QCOMPARE(Cp1251::encode(dos), QByteArray("\x80\xA1-\xA2\xC3"));
        QCOMPARE(DosToWin(dos, tables), win);

        // The second line is shorter: the first letter has a partner, the second has none and is
        // kept, with no reading beyond the end.
        const CharTables shortSecond{S(u"АБ"), S(u"X")};
        QCOMPARE(WinToDos(S(u"АБ"), shortSecond), S(u"XБ"));
    }

    void users()
    {
        UserTable table;
        for (int i = 1; i <= 11; ++i)
            table.users.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral(" User %1 ").arg(i), QString(), QString()});
        // Makes the fifth code a duplicate of the first; the lookup must return the first match,
        // with the blanks around the name removed.
        table.users[4].code = QStringLiteral("01");
        QCOMPARE(UserNameOf(table, QStringLiteral("01")), QStringLiteral("User 1"));
        QCOMPARE(UserNameOf(table, QStringLiteral("10")), QStringLiteral("User 10"));
        // The eleventh user is in the table but is not found: the lookup goes through the first
        // ten entries.
        QCOMPARE(UserNameOf(table, QStringLiteral("11")), QString());
        // Codes are compared as texts, so 1 does not match 01.
        QCOMPARE(UserNameOf(table, QStringLiteral("1")), QString());
    }

    void agents()
    {
        AgentTable table;
        // Names and codes are parallel lists: the same index in both belongs to one agent, so they
        // must be kept in the same order.
        table.names = {S(u" Турист "), S(u"Волна")};
        table.codes = {QStringLiteral(" T1 "), QStringLiteral("W2")};
        QCOMPARE(AgentNameOf(table, QStringLiteral("T1")), S(u"Турист"));
        QCOMPARE(AgentNameOf(table, QStringLiteral(" W2 ")), S(u"Волна"));
        // A code that is not in the table is returned itself, trimmed, so the screen still shows
        // something; a blank code gives an empty name.
        QCOMPARE(AgentNameOf(table, QStringLiteral("Z9 ")), QStringLiteral("Z9"));
        QCOMPARE(AgentNameOf(table, QStringLiteral("  ")), QString());
        // Blanks are ignored when comparing, but the code is returned just as stored, blanks
        // included. Whoever compares it later has to trim it.
        QCOMPARE(AgentCodeOf(table, S(u"Турист")), QStringLiteral(" T1 "));
        QCOMPARE(AgentCodeOf(table, S(u" Волна ")), QStringLiteral("W2"));
        QCOMPARE(AgentCodeOf(table, S(u"Нет")), QString());
    }
};

// Both classes are defined in this source file, so the one moc file included below serves them
// both and has to come after their definitions.
KV_TEST_CLASS(TestConversionsDates)
KV_TEST_CLASS(TestConversionsTexts)
#include "tst_conversions.moc"
