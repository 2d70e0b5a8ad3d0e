#pragma once

#include "core/Conversions.h"
#include "ui/TypedEntry.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

class Prompter;

// A date field as the desk types dates. QDateEdit moves on to the next section after two
// digits, so a typed point then skips the month (12.03.1990 became 12.01.1901): here a
// typed date is taken as text, as a whole, and read on leaving the field (Tab, Enter, a
// click elsewhere, a shortcut) by the common conversions: 12.03.1990, 5.7.1985, 5.7.85,
// 120390. A date that does not exist is refused with the conversion's message and the field
// keeps the date it had. The arrows, the wheel and the calendar work as in any date field,
// and Tab leaves the field at once instead of walking its day, month and year. A two-digit
// year takes the century the field's rule says (a birth date lies before today).
class DateField : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    // Where a refused date is said; without one, a message box over the window.
    void setPrompter(Prompter *prompter) { m_prompter = prompter; }
    void setTwoDigitYear(TwoDigitYear rule) { m_yearRule = rule; }
    // Takes what was typed; false when it was refused.
    bool commitTyped();
    bool isTyping() const { return m_entry.typing(); }

    // While a date is typed its text is the clerk's: the spin box's own parser would pad
    // and mend it (5.7.198 became 05.07.198, 31.02 became 28.02) before it is read.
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
    TwoDigitYear m_yearRule = TwoDigitYear::InThisCentury;
    TypedEntry m_entry{10};
    QDate m_before;
};
