#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;

// What the date and the time fields share: a value typed as text, whole, into the spin box's
// line edit. Qt's date and time fields edit one section at a time, so a key typed over a
// selection or after a point lands in the section under the cursor (Ctrl+A, "10:00" kept the
// hour, 12.03.1990 became 12.01.1901); here the first key of a value starts it anew and the
// field reads the typed text only when it is left.
class TypedEntry
{
public:
    explicit TypedEntry(int maxTyped) : m_maxTyped(maxTyped) {}

    // The keys of typing: a character `typedChar` stands for (null for none: the key is not
    // typing), Backspace and Delete, and the cursor keys while a value is typed. True when
    // the key was taken; `started` tells that it began a value anew.
    bool key(QLineEdit *edit, const QKeyEvent *event, QChar typedChar, bool &started);

    bool typing() const { return m_typing; }
    // Gives the typing up; true when the field still shows what was typed (nothing set since).
    bool stop(const QLineEdit *edit);
    const QString &typed() const { return m_typed; }

private:
    void show(QLineEdit *edit, const QString &text, int cursor);

    int m_maxTyped;
    bool m_typing = false;
    QString m_typed;
};
