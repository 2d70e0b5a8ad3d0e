#pragma once

#include "ui/TypedEntry.h"

#include <QString>
#include <QTime>
#include <QTimeEdit>

class Prompter;

// A time field as the desk types times, as DateField is for dates. QTimeEdit edits the section
// under the cursor, so a time typed over the whole text kept the old hour (Ctrl+A, "10:00"
// stored 14:00): here a typed time is taken as text, as a whole, and read on leaving the field
// (Tab, Enter, a click elsewhere, a shortcut) by the common conversions: 10:00, 9.30, 1430.
// A text that is no time is refused with the conversion's message and the field keeps the time
// it had. The arrows and the wheel step the hours and minutes as in any time field, and Tab
// leaves the field at once instead of walking from the hours to the minutes.
class TimeField : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimeField(QWidget *parent = nullptr);

    // Where a refused time is said; without one, a message box over the window.
    void setPrompter(Prompter *prompter) { m_prompter = prompter; }
    // Takes what was typed; false when it was refused.
    bool commitTyped();
    bool isTyping() const { return m_entry.typing(); }

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refuse(const QString &text);

    Prompter *m_prompter = nullptr;
    TypedEntry m_entry{5};
    QTime m_before;
};
