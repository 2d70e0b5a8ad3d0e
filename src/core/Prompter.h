#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Every question, warning and message of the screens goes through one prompter, with the
// text and title the front desk knows. The desktop one shows message boxes; the one of the
// tests records what was asked and answers from a script.
class Prompter
{
public:
    enum class Icon { Information, Warning, Critical, Question };
    using Buttons = AnswerButtons;
    using Answer = ::Answer;
    // The answer Enter gives. A question whose Yes writes over or destroys something asks with
    // Default::No, so that a clerk typing ahead does not answer it.
    using Default = DefaultAnswer;

    virtual ~Prompter() = default;

    virtual void message(const QString &title, const QString &text, Icon icon = Icon::Information) = 0;
    virtual Answer ask(const QString &title, const QString &text, Buttons buttons = Buttons::YesNo,
                       Default byDefault = Default::Yes) = 0;
    // A file to open or save, a folder; nothing when the user cancels.
    virtual std::optional<QString> chooseFile(const QString &title, const QString &folder, const QString &filter) = 0;
    // A file to write, the proposed name filled in.
    virtual std::optional<QString> chooseSaveFile(const QString &title, const QString &proposed, const QString &filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString &title, const QString &folder) = 0;
    // A line of text typed by the user, the proposal filled in; nothing when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &prompt, const QString &proposed) = 0;
    // A colour as 0xRRGGBB.
    virtual std::optional<unsigned> chooseColour(const QString &title, unsigned initial) = 0;

    // Runs a command; a failure of the file layer or of a conversion ends it with its message
    // under the title "Операция не выполнена". Returns whether the command ran to its end.
    bool run(const std::function<void()> &command, Icon icon = Icon::Warning);
    // The same under a title that says what failed ("Прайс не записан").
    bool run(const std::function<void()> &command, Icon icon, const QString &title);
    // The one way a refusal reaches the user: its title and text as a warning. A declined
    // question shows nothing more.
    void refuse(const Refusal &refusal);
    // Asks a question an operation returned.
    Answer answerTo(const Question &question);
    // Shows the refusal of an outcome; true when the operation was done.
    template <class T>
    bool shown(const Outcome<T> &outcome)
    {
        if (outcome.refused())
            refuse(outcome.refusal());
        Q_ASSERT_X(!outcome.asks(), "Prompter::shown", "a question left unasked");
        return bool(outcome);
    }

    // Calls the operation, asks every question it returns and calls it again with the answers
    // given so far, until it decides: done or refused.
    template <class Op>
    auto settle(Op &&op) -> std::invoke_result_t<Op &, const Answers &>
    {
        Answers answers;
        for (;;) {
            auto outcome = op(std::as_const(answers));
            if (!outcome.asks() || answers.contains(outcome.question().key))
                return outcome;
            answers.give(outcome.question().key, answerTo(outcome.question()));
        }
    }

    // The one way a screen carries out a desk operation: its questions asked, its refusal
    // shown, a failure of the files shown under `failTitle`. The value when it was done.
    template <class Op>
    auto carryOut(Op &&op, const QString &failTitle = QStringLiteral("Операция не выполнена"))
        -> std::optional<std::decay_t<decltype(*op(std::declval<const Answers &>()))>>
    {
        std::optional<std::decay_t<decltype(*op(std::declval<const Answers &>()))>> result;
        run([&] {
            auto outcome = settle(op);
            Q_ASSERT_X(!outcome.asks(), "Prompter::carryOut", "a question asked again after its answer");
            if (shown(outcome))
                result = std::move(*outcome);
        }, Icon::Warning, failTitle);
        return result;
    }
};
