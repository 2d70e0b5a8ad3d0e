#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The answers a question of the desk can have, and which one Enter gives. A question whose Yes
// writes over or destroys something defaults to No, so that a clerk typing ahead does not
// answer it.
enum class Answer { Yes, No, Cancel };
enum class AnswerButtons { YesNo, YesNoCancel };
enum class DefaultAnswer { Yes, No };

// A question an operation needs answered before it can go on ("Места заняты", "Возврат больше
// оплаченного"). The operation returns it instead of writing; the screen asks it and calls the
// operation again with the answer. `key` is how the operation knows its answer again.
struct Question
{
    QString key;
    QString title, text;
    AnswerButtons buttons = AnswerButtons::YesNo;
    DefaultAnswer byDefault = DefaultAnswer::Yes;
};

// The answers given so far to one call of an operation.
class Answers
{
public:
    Answers() = default;
    Answers(std::initializer_list<std::pair<QString, Answer>> given)
    {
        for (const auto &[key, answer] : given)
            m_given.insert(key, answer);
    }

    std::optional<Answer> to(const QString &key) const
    {
        const auto it = m_given.constFind(key);
        return it == m_given.cend() ? std::nullopt : std::optional(*it);
    }
    bool yes(const QString &key) const { return to(key) == Answer::Yes; }
    void give(const QString &key, Answer answer) { m_given.insert(key, answer); }
    bool contains(const QString &key) const { return m_given.contains(key); }

private:
    QMap<QString, Answer> m_given;
};
