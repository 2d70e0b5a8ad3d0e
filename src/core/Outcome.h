#pragma once

#include "core/Question.h"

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
        Taken,                  // the places are held by other cards
        Declined,               // the user answered a question No or Cancel: nothing to show
    };

    Reason reason;
    QString title, text;

    // The user said No (or Cancel) to a question of the operation: it stops, writes nothing,
    // and there is nothing more to tell.
    static Refusal declined() { return {Reason::Declined, {}, {}}; }
    bool silent() const { return reason == Reason::Declined; }
};

// The result of a desk operation: its value, its refusal, or a question it needs answered
// before it can decide (asked by the screen, which then calls the operation again).
template <class T>
class Outcome
{
public:
    Outcome(T value) : m_v(std::move(value)) {}
    Outcome(Refusal refusal) : m_v(std::move(refusal)) {}
    Outcome(Question question) : m_v(std::move(question)) {}

    explicit operator bool() const { return m_v.index() == 0; }
    bool refused() const { return m_v.index() == 1; }
    bool asks() const { return m_v.index() == 2; }
    T &value() { return std::get<0>(m_v); }
    const T &value() const { return std::get<0>(m_v); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    const Refusal &refusal() const { return std::get<1>(m_v); }
    const Question &question() const { return std::get<2>(m_v); }

    // The same refusal or question as an outcome of another type (an operation passing on
    // what an inner one returned). Only for an outcome that is not a value.
    template <class U>
    Outcome<U> passOn() const
    {
        if (asks())
            return question();
        return refusal();
    }

private:
    std::variant<T, Refusal, Question> m_v;
};

// The value of an operation that has nothing to return but that it was done.
struct Done
{
};
