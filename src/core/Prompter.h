#pragma once

#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every question, warning and message of the screens goes through one prompter, with the
// text and title the front desk knows. The desktop one shows message boxes; the one of the
// tests records what was asked and answers from a script.
class Prompter
{
public:
    enum class Icon { Information, Warning, Critical, Question };
    enum class Buttons { YesNo, YesNoCancel };
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    virtual void message(const QString &title, const QString &text, Icon icon = Icon::Information) = 0;
    virtual Answer ask(const QString &title, const QString &text, Buttons buttons = Buttons::YesNo) = 0;
    // The same question with the answer Enter gives named: the one that keeps what is there,
    // where the other one would destroy it. A prompter that shows no buttons just asks.
    virtual Answer askWithDefault(const QString &title, const QString &text, Buttons buttons, Answer byDefault)
    {
        (void)byDefault;
        return ask(title, text, buttons);
    }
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
    // The one way a refusal reaches the user: its title and text as a warning.
    void refuse(const Refusal &refusal);
    // Shows the refusal of an outcome; true when the operation was done.
    template <class T>
    bool shown(const Outcome<T> &outcome)
    {
        if (!outcome)
            refuse(outcome.refusal());
        return bool(outcome);
    }
};
