#pragma once

#include <QtGlobal>

// The one rounding of the system: a quotient rounded half to even, as money and the day
// fractions are rounded everywhere.
__extension__ typedef __int128 Int128;

// a / b rounded half to even; any signs, b not zero. The wide form keeps a quotient that does
// not fit 64 bits, for the callers that check it.
constexpr Int128 DivRoundHalfEvenWide(Int128 a, Int128 b)
{
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    Int128 q = a / b;
    const Int128 r = a % b;
    if (r * 2 > b || (r * 2 == b && (q & 1)))
        ++q;
    return negative ? -q : q;
}

constexpr qint64 DivRoundHalfEven(Int128 a, Int128 b)
{
    return qint64(DivRoundHalfEvenWide(a, b));
}
