#pragma once

#include "ui/TypedEntry.h"

#include <QDateTime>
#include <QString>
#include <QValidator>

class Prompter;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QWidget;

// What the date and the time fields do alike over their Qt edit (QDateEdit, QTimeEdit): a
// value typed as text, whole (TypedEntry), read on leaving the field (Tab, Enter, a click
// elsewhere, a shortcut), refused with a message while the field keeps the value it had,
// given up by Escape; and one Tab stop per field instead of one per section. What differs
// (the separator keys, how the text is read, how the kept value is shown again) is the field's.
template <class Edit>
class TypedField : public Edit
{
public:
    // Where a refused value is said; without one, a message box over the window.
    void setPrompter(Prompter *prompter) { m_prompter = prompter; }
    // Takes what was typed; false when it was refused.
    bool commitTyped();
    bool isTyping() const { return m_entry.typing(); }

    // While a value is typed its text is the clerk's: the spin box's own parser would pad
    // and mend it (5.7.198 became 05.07.198, 31.02 became 28.02) before it is read.
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    // `maxTyped` characters at most; a key of `separators` types `separator`; a refusal is
    // said under `refusedTitle`.
    TypedField(int maxTyped, const QString &separators, QChar separator, const QString &refusedTitle,
               QWidget *parent);

    // Reads the typed text and sets the value; the refusal's message when it is no value
    // (the value then is left as it is).
    virtual QString take(const QString &typed) = 0;
    // Shows again the value held before the typing began.
    virtual void putBack(const QDateTime &before) = 0;

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refuse(const QString &text);

    Prompter *m_prompter = nullptr;
    TypedEntry m_entry;
    QString m_separators;
    QChar m_separator;
    QString m_refusedTitle;
    QDateTime m_before;
};
