#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// An amount of money: a signed 64-bit integer holding the amount times 10000, exactly as it
// lies in the record files. Rounding to kopecks is half to even.
class Money
{
public:
    static constexpr qint64 Scale = 10000;
    // The largest amount the hotel may enter: sums of many such amounts still fit the type.
    static constexpr qint64 MaxRaw = 99999999999999 * 100; // 999 999 999 999,99

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromUnits(qint64 whole) { return fromRaw(whole * Scale); }
    // Rounded half to even to four decimals.
    static Money fromDouble(double value);

    // Digits with an optional sign and a decimal comma or point; blanks around are ignored;
    // decimals beyond four are rounded half to even. An amount beyond 999 999 999 999,99 is
    // refused. Throws ConversionError.
    static Money parse(const QString &text);
    static std::optional<Money> tryParse(const QString &text);
    // An amount as the hotel enters it (from the keyboard, a price list, a tariff): rounded to
    // kopecks half to even at once, so that the screen, the file and the paper agree; the limit
    // applies to the rounded amount. The refusal quotes `quoted` when given (what the clerk
    // typed, before TypedAmount read it), else the text.
    static Money parseAmount(const QString &text, const QString &quoted = QString());
    bool isWithinLimit() const { return m_raw >= -MaxRaw && m_raw <= MaxRaw; }

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    bool isZero() const { return m_raw == 0; }

    // The shortest text with a decimal comma and up to four decimals: 1234,5 ; 0 ; -12,3456.
    QString toText() const;
    // Rounded to kopecks and written with two decimals: 1234,50.
    QString toFixed2(QChar separator = QLatin1Char(',')) const;
    // The text with a point and four decimals, as the data dumps write it: 1234.5000.
    QString toDumpText() const;

    Money roundedToKopecks() const;
    // Whole part toward zero and the fraction in units of 1/10000.
    qint64 wholePart() const { return m_raw / Scale; }

    Money operator-() const { return fromRaw(-m_raw); }
    Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients rounded half to even to four decimals. A product beyond the
    // largest amount throws ConversionError rather than wrap.
    Money operator*(Money o) const;
    Money operator*(qint64 factor) const { return fromRaw(m_raw * factor); }
    Money dividedBy(double divisor) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_raw = 0;
};
