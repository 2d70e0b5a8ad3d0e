/*
 * Plays the user in UI tests: each question is logged, then answered from the front of the queue
 * for its kind. File, save and folder choices share one queue, so they must be scripted in the
 * order they come. With an empty queue, a button question fails the test, a file or colour choice
 * counts as cancelled.
 */
#include "ui/TestPrompter.h"

#include <QTest>

void TestPrompter::message(const QString &title, const QString &text, Icon)
{
    asked << title + QLatin1Char('|') + text;
}

Prompter::Answer TestPrompter::ask(const QString &title, const QString &text, Buttons buttons)
{
    return askWithDefault(title, text, buttons, Answer::Yes);
}

Prompter::Answer TestPrompter::askWithDefault(const QString &title, const QString &text, Buttons, Answer byDefault)
{
    defaults.push_back(byDefault);
    asked << title + QLatin1Char('|') + text;
    if (answers.empty()) {
        // qFail records the failure but does not leave this function, so an answer must still be
        // returned.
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
    // Read before pop_front destroys the entry. A scripted nullopt uses up its turn: {nullopt,
    // "a"} cancels the first choice and gives "a" to the second.
    const bool cancelled = !files.front().has_value();
    const QString chosen = files.front().value_or(QString());
    files.pop_front();
    if (cancelled)
        return std::nullopt;
    return chosen;
}

std::optional<QString> TestPrompter::chooseSaveFile(const QString &title, const QString &proposed, const QString &filter)
{
    // Logged as "title|proposed", since chooseFile records only its title.
    return chooseFile(title + QLatin1Char('|') + proposed, proposed, filter);
}

std::optional<QString> TestPrompter::chooseFolder(const QString &title, const QString &folder)
{
    return chooseFile(title, folder, QString());
}

std::optional<QString> TestPrompter::askText(const QString &title, const QString &prompt, const QString &proposed)
{
    asked << title + QLatin1Char('|') + prompt + QLatin1Char('|') + proposed;
    // The queue holds plain strings, so a cancel cannot be scripted here.
    if (texts.empty())
        return proposed;
    const QString t = texts.front();
    texts.pop_front();
    return t;
}

std::optional<unsigned> TestPrompter::chooseColour(const QString &title, unsigned)
{
    asked << title;
    if (colours.empty())
        return std::nullopt;
    const bool cancelled = !colours.front().has_value();
    // The 0 is dropped when cancelled; a scripted 0 is returned as a colour.
    const unsigned chosen = colours.front().value_or(0);
    colours.pop_front();
    if (cancelled)
        return std::nullopt;
    return chosen;
}
