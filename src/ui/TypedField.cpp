#include "ui/TypedField.h"

#include "core/Prompter.h"
#include "ui/DesktopPrompter.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>

template <class Edit>
TypedField<Edit>::TypedField(int maxTyped, const QString &separators, QChar separator,
                             const QString &refusedTitle, QWidget *parent)
    : Edit(parent), m_entry(maxTyped), m_separators(separators), m_separator(separator),
      m_refusedTitle(refusedTitle)
{
}

template <class Edit>
QValidator::State TypedField<Edit>::validate(QString &input, int &pos) const
{
    if (m_entry.typing())
        return QValidator::Intermediate;
    return Edit::validate(input, pos);
}

template <class Edit>
void TypedField<Edit>::fixup(QString &input) const
{
    if (!m_entry.typing())
        Edit::fixup(input);
}

template <class Edit>
void TypedField<Edit>::refuse(const QString &text)
{
    if (m_prompter) {
        m_prompter->message(m_refusedTitle, text, Prompter::Icon::Warning);
    } else {
        DesktopPrompter prompter(this->window());
        prompter.message(m_refusedTitle, text, Prompter::Icon::Warning);
    }
}

template <class Edit>
bool TypedField<Edit>::commitTyped()
{
    const QString typed = m_entry.typed();
    // A value set by the program since (another card shown) replaced what was typed.
    if (!m_entry.stop(this->lineEdit()))
        return true;
    const QString problem = take(typed);
    if (problem.isEmpty())
        return true;
    // The field shows again the value it holds: what is shown is what is stored.
    putBack(m_before);
    refuse(problem);
    return false;
}

template <class Edit>
bool TypedField<Edit>::event(QEvent *event)
{
    // A shortcut (Alt+letter of a button, F2 …) typed with a value half entered acts on the
    // typed value, as a click elsewhere would.
    if (event->type() == QEvent::ShortcutOverride && m_entry.typing()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape gives up the typing here; it is nobody's shortcut meanwhile.
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            && key->key() < Qt::Key_F1;
        if (!plain && !commitTyped()) {
            event->accept();
            return true;
        }
        if (plain) {
            // Not handed to the spin box, which would read the half-typed text its own way
            // (05.07.198, 31.02 made 28.02); the key comes as a key press.
            event->ignore();
            return true;
        }
    }
    return Edit::event(event);
}

template <class Edit>
void TypedField<Edit>::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool readOnly = this->isReadOnly();
    const QChar typed = readOnly ? QChar() : c.isDigit() ? c : m_separators.contains(c) ? m_separator : QChar();
    bool started = false;
    if (!readOnly && m_entry.key(this->lineEdit(), event, typed, started)) {
        if (started)
            m_before = this->dateTime();
        event->accept();
        return;
    }
    if (m_entry.typing()) {
        if (event->key() == Qt::Key_Escape) {
            m_entry.stop(this->lineEdit());
            putBack(m_before);
            event->accept();
            return;
        }
        // Enter, the arrows up and down and the rest work on the typed value.
        if (!commitTyped()) {
            event->accept();
            return;
        }
    }
    Edit::keyPressEvent(event);
}

template <class Edit>
void TypedField<Edit>::focusOutEvent(QFocusEvent *event)
{
    const bool accepted = commitTyped();
    Edit::focusOutEvent(event);
    if (!accepted) {
        // Back to the field for the value to be typed again.
        this->setFocus(Qt::OtherFocusReason);
        this->selectAll();
    }
}

template <class Edit>
bool TypedField<Edit>::focusNextPrevChild(bool next)
{
    // One stop per field: the edit would walk its sections (day, month, year; hours,
    // minutes) first.
    return QWidget::focusNextPrevChild(next);
}

// The two fields there are; the code lives here once for both.
template class TypedField<QDateEdit>;
template class TypedField<QTimeEdit>;
