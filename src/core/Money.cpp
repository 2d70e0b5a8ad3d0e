/*
 * Reads, rounds and prints amounts held as integers in units of 1/10000. Reading goes through
 * parseRaw, whose 128-bit result can be compared with the limit before it is narrowed to 64 bits:
 * tryParse checks the value as read, parseAmount the value rounded to kopecks. When a reading is
 * refused, refusalOf chooses between "too big" and "not money". The text writers work on the
 * integer alone, so no binary fraction reaches the output.
 */
#include "core/Money.h"

#include "core/Errors.h"
#include "core/Rounding.h"

#include <QRegularExpression>

#include <cmath>

Money Money::fromDouble(double value)
{
    const double scaled = value * Scale;
    return fromRaw(qint64(std::nearbyint(scaled))); // default rounding mode: half to even
}

namespace {

// The number the text spells, in units of 1/10000 (decimals beyond the fourth rounded half to
// even), whatever its size up to 15 whole digits; nothing when it is no number.
std::optional<Int128> parseRaw(const QString &text)
{
    constexpr Int128 Scale = Money::Scale;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    Int128 whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i) {
        whole = whole * 10 + t[i].digitValue();
        // Leading zeros count as digits too. Fifteen digits times Scale can reach almost 10^19,
        // more than a qint64 holds, hence Int128.
        if (++wholeDigits > 15)
            return std::nullopt;
    }
    Int128 frac = 0;
    int fracDigits = 0;
    QString rest; // the decimals beyond the fourth decide the rounding
    if (i < t.size() && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i) {
            if (fracDigits < 4) {
                frac = frac * 10 + t[i].digitValue();
                ++fracDigits;
            } else {
                rest += t[i];
            }
        }
        // One side of the separator may be empty, so "5," and ",5" are read, but a lone separator
        // is not.
        if (wholeDigits == 0 && fracDigits == 0)
            return std::nullopt;
    } else if (wholeDigits == 0) {
        return std::nullopt;
    }
    // Anything left over refuses the whole text, including a blank between groups of digits as in
    // "1 000".
    if (i != t.size())
        return std::nullopt;
    // Pads the decimals to four places: "1,5" has frac 5 after one digit and becomes 5000, giving
    // raw 15000.
    for (; fracDigits < 4; ++fracDigits)
        frac *= 10;
    Int128 raw = whole * Scale + frac;
    if (!rest.isEmpty()) {
        const QChar first = rest[0];
        const bool aboveHalf = first > QLatin1Char('5')
            || (first == QLatin1Char('5') && rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
        const bool half = first == QLatin1Char('5') && !aboveHalf;
        // An exact half goes to the even neighbour: "2,00005" stays at 20000, while "2,00015" goes
        // from 20001 to 20002. The sign is applied afterwards, so negative amounts round as their
        // positive twins do.
        if (aboveHalf || (half && (raw & 1)))
            ++raw;
    }
    return negative ? -raw : raw;
}

bool withinLimit(Int128 raw)
{
    return raw <= Int128(Money::MaxRaw) && raw >= -Int128(Money::MaxRaw);
}

// A text spelt as a number that is no amount: too big for one (more whole digits than the
// reader takes, or a value beyond the largest amount).
bool spelledAsNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+([.,]\\d*)?$"));
    return number.match(text.trimmed()).hasMatch();
}

ConversionError refusalOf(const QString &text, const QString &quoted)
{
    // Only the wording uses `quoted`; whether the text counts as a number is judged on `text`, the
    // string that was actually parsed.
    const QString shown = (quoted.isNull() ? text : quoted).trimmed();
    if (spelledAsNumber(text))
        return ConversionError(QStringLiteral("Сумма «%1» больше допустимой (999 999 999 999,99)").arg(shown));
    return ConversionError::notMoney(shown);
}

} // namespace

std::optional<Money> Money::tryParse(const QString &text)
{
    const auto raw = parseRaw(text);
    if (!raw || !withinLimit(*raw))
        return std::nullopt;
    return fromRaw(qint64(*raw));
}

Money Money::parse(const QString &text)
{
    if (auto m = tryParse(text))
        return *m;
    throw refusalOf(text, QString());
}

Money Money::parseAmount(const QString &text, const QString &quoted)
{
    // Rounded before the limit is applied: 999 999 999 999,994 is the largest amount.
    const auto raw = parseRaw(text);
    if (raw) {
        // Dividing by 100 gives whole kopecks and multiplying restores the scale: "1,125" is raw
        // 11250, becomes 112 kopecks and then raw 11200.
        const Int128 kopecks = DivRoundHalfEvenWide(*raw, 100) * 100;
        if (withinLimit(kopecks))
            return fromRaw(qint64(kopecks));
    }
    throw refusalOf(text, quoted);
}

QString Money::toText() const
{
    const bool negative = m_raw < 0;
    // Adding 1 before negating keeps the smallest qint64, whose positive twin does not fit the
    // type, from overflowing.
    const quint64 a = negative ? quint64(-(m_raw + 1)) + 1 : quint64(m_raw);
    QString s = QString::number(a / Scale);
    quint64 frac = a % Scale;
    if (frac) {
        // Zeros on the left are part of the value: a fraction of 50 is "0050", trimmed to "005",
        // whereas 5000 becomes "5".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char(',') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString Money::toFixed2(QChar separator) const
{
    const qint64 kop = DivRoundHalfEven(m_raw, 100);
    // The sign is taken after rounding, so raw -40 rounds to 0 kopecks and prints "0,00" without a
    // minus.
    const bool negative = kop < 0;
    const quint64 a = negative ? quint64(-kop) : quint64(kop);
    QString s = QString::number(a / 100) + separator + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

QString Money::toDumpText() const
{
    const bool negative = m_raw < 0;
    const quint64 a = negative ? quint64(-(m_raw + 1)) + 1 : quint64(m_raw);
    QString s = QString::number(a / Scale) + QLatin1Char('.') + QStringLiteral("%1").arg(a % Scale, 4, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

Money Money::roundedToKopecks() const
{
    return fromRaw(DivRoundHalfEven(m_raw, 100) * 100);
}

Money Money::operator*(Money o) const
{
    // Both factors carry Scale, so one is divided out: 1,5 × 2 is 15000 × 20000 / 10000 = 30000.
    // The product before division can exceed 64 bits, hence Int128.
    const Int128 product = DivRoundHalfEvenWide(Int128(m_raw) * o.m_raw, Scale);
    if (product > Int128(MaxRaw) || product < -Int128(MaxRaw))
        throw ConversionError(QStringLiteral("Произведение %1 × %2 больше допустимой суммы (999 999 999 999,99)")
                                  .arg(toFixed2(), o.toFixed2()));
    return fromRaw(qint64(product));
}

Money Money::dividedBy(double divisor) const
{
    // The quotient is computed in double and rounded back to four decimals: 10 divided by 3 gives
    // raw 33333.
    return fromDouble(toDouble() / divisor);
}
