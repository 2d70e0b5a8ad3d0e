#include "ui/TestPrompter.h"

#include <QTest>

void TestPrompter::message(const QString &title, const QString &text, Icon)
{
    asked << title + QLatin1Char('|') + text;
}

Prompter::Answer TestPrompter::ask(const QString &title, const QString &text, Buttons)
{
    asked << title + QLatin1Char('|') + text;
    if (answers.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + title + QLatin1Char('|') + text), __FILE__, __LINE__);
        return Answer::Cancel;
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> TestPrompter::chooseFile(const QString &title, const QString &, const QString &)
{
    asked << title;
    if (files.empty())
        return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<QString> TestPrompter::chooseFolder(const QString &title, const QString &folder)
{
    return chooseFile(title, folder, QString());
}

std::optional<unsigned> TestPrompter::chooseColour(const QString &title, unsigned)
{
    asked << title;
    if (colours.empty())
        return std::nullopt;
    auto c = colours.front();
    colours.pop_front();
    return c;
}
