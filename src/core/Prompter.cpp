#include "core/Prompter.h"

#include "core/Errors.h"

bool Prompter::run(const std::function<void()> &command, Icon icon)
{
    try {
        command();
        return true;
    } catch (const KvError &e) {
        message(QStringLiteral("Операция не выполнена"), e.message(), icon);
        return false;
    }
}

void Prompter::refuse(const Refusal &refusal)
{
    message(refusal.title, refusal.text, Icon::Warning);
}
