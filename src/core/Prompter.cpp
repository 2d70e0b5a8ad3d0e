/*
 * Turns failures, refusals and questions into calls of the virtual message() and ask(), so each
 * kind of prompter only has to supply those.
 */
#include "core/Prompter.h"

#include "core/Errors.h"

bool Prompter::run(const std::function<void()> &command, Icon icon)
{
    return run(command, icon, QStringLiteral("Операция не выполнена"));
}

bool Prompter::run(const std::function<void()> &command, Icon icon, const QString &title)
{
    try {
        command();
        return true;
    } catch (const KvError &e) {
        // Only KvError ends here; other exceptions, IoFaults::Killed among them, pass on to the
        // caller.
        message(title, e.message(), icon);
        return false;
    }
}

void Prompter::refuse(const Refusal &refusal)
{
    if (!refusal.silent())
        message(refusal.title, refusal.text, Icon::Warning);
}

Prompter::Answer Prompter::answerTo(const Question &question)
{
    return ask(question.title, question.text, question.buttons, question.byDefault);
}
