#pragma once

#include "core/Prompter.h"

#include <QStringList>
#include <deque>

// The prompter of the tests: records every message and question ("title|text") and answers
// the questions from a script, in order. A question with no scripted answer fails the test.
class TestPrompter : public Prompter
{
public:
    QStringList asked;               // "title|text" of every message and question, in order
    std::deque<Answer> answers;      // answers for the questions to come
    std::deque<std::optional<QString>> files;   // answers for file and folder choices
    std::deque<std::optional<unsigned>> colours;
    std::deque<QString> texts; // typed texts; without one the proposal is taken

    void message(const QString &title, const QString &text, Icon icon) override;
    Answer ask(const QString &title, const QString &text, Buttons buttons) override;
    Answer askWithDefault(const QString &title, const QString &text, Buttons buttons, Answer byDefault) override;
    // The answer Enter would give to each question, in order.
    std::vector<Answer> defaults;
    std::optional<QString> chooseFile(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QString> chooseSaveFile(const QString &title, const QString &proposed, const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &folder) override;
    std::optional<QString> askText(const QString &title, const QString &prompt, const QString &proposed) override;
    std::optional<unsigned> chooseColour(const QString &title, unsigned initial) override;

    QString last() const { return asked.isEmpty() ? QString() : asked.last(); }
};
