#pragma once

#include <QString>
#include <utility>
#include <variant>

// Why a desk operation did not do what was asked, with the message the front desk knows.
// A refusal is an answer, not a failure: nothing was written. Failures of the files and of
// the conversions are thrown (FileError, ConversionError) and end the operation.
struct Refusal
{
    enum class Reason {
        NotChief,               // only the chief administrator may do it
        NoPlace,                // the card has no room or place
        NotWritten,             // the card on screen is not in the file yet
        NoCard,                 // no card is selected, or the record is gone
        DepartureBeforeArrival, // the stay ends before it begins
        Incomplete,             // a field the save needs is missing or wrong
        NothingToMove,          // no guest was chosen to be moved
    };

    Reason reason;
    QString title, text;
};

// The result of a desk operation: its value, or the refusal.
template <class T>
class Outcome
{
public:
    Outcome(T value) : m_v(std::move(value)) {}
    Outcome(Refusal refusal) : m_v(std::move(refusal)) {}

    explicit operator bool() const { return m_v.index() == 0; }
    T &value() { return std::get<0>(m_v); }
    const T &value() const { return std::get<0>(m_v); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    const Refusal &refusal() const { return std::get<1>(m_v); }

private:
    std::variant<T, Refusal> m_v;
};
