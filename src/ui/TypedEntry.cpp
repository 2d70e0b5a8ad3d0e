#include "ui/TypedEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

void TypedEntry::show(QLineEdit *edit, const QString &text, int cursor)
{
    m_typed = text;
    // The spin box's own parsing stays out of it: it is what jumps between the sections.
    const QSignalBlocker block(edit);
    edit->setText(text);
    edit->setCursorPosition(qBound(0, cursor, int(text.size())));
}

bool TypedEntry::stop(const QLineEdit *edit)
{
    if (!m_typing)
        return false;
    m_typing = false;
    return edit->text() == m_typed;
}

bool TypedEntry::key(QLineEdit *edit, const QKeyEvent *event, QChar typedChar, bool &started)
{
    started = false;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // The Shift of a colon comes as a key of its own: it neither ends the typing nor
        // starts it (10:00 was taken as 10, then «:00» refused).
        return m_typing;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::NoModifier)
        return false;
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!typedChar.isNull() || erase) {
        if (!m_typing) {
            m_typing = true;
            started = true;
            // A value is typed whole: its first character starts it anew, whatever was
            // selected; an erasing key works on the text shown.
            if (!erase) {
                show(edit, QString(typedChar), 1);
                return true;
            }
            m_typed = edit->text();
        }
        QString t = m_typed;
        int at = edit->cursorPosition();
        if (edit->hasSelectedText()) {
            at = edit->selectionStart();
            t.remove(at, edit->selectedText().size());
        } else if (event->key() == Qt::Key_Backspace && at > 0) {
            t.remove(--at, 1);
        } else if (event->key() == Qt::Key_Delete && at < t.size()) {
            t.remove(at, 1);
        }
        if (!typedChar.isNull() && t.size() < m_maxTyped)
            t.insert(at++, typedChar);
        show(edit, t, at);
        return true;
    }
    if (!m_typing)
        return false;
    int at = edit->cursorPosition();
    switch (event->key()) {
    case Qt::Key_Left:
        at = qMax(0, at - 1);
        break;
    case Qt::Key_Right:
        at = qMin(int(m_typed.size()), at + 1);
        break;
    case Qt::Key_Home:
        at = 0;
        break;
    case Qt::Key_End:
        at = int(m_typed.size());
        break;
    default:
        return false;
    }
    show(edit, m_typed, at);
    return true;
}
