#include "ui/TimeField.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "ui/DesktopPrompter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The colon, and what a clerk's fingers give for it: the point, the comma of the number pad,
// and «ж»/«Ж» where the Latin layout has its colon.
bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral(":;.,жЖ");
    return separators.contains(c);
}

} // namespace

TimeField::TimeField(QWidget *parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}

QValidator::State TimeField::validate(QString &input, int &pos) const
{
    // While a time is typed its text is the clerk's, not the sections'.
    if (m_entry.typing())
        return QValidator::Intermediate;
    return QTimeEdit::validate(input, pos);
}

void TimeField::fixup(QString &input) const
{
    if (!m_entry.typing())
        QTimeEdit::fixup(input);
}

void TimeField::refuse(const QString &text)
{
    if (m_prompter) {
        m_prompter->message(QStringLiteral("Время не принято"), text, Prompter::Icon::Warning);
    } else {
        DesktopPrompter prompter(window());
        prompter.message(QStringLiteral("Время не принято"), text, Prompter::Icon::Warning);
    }
}

bool TimeField::commitTyped()
{
    const QString typed = m_entry.typed();
    // A time set by the program since (another card shown) replaced what was typed.
    if (!m_entry.stop(lineEdit()))
        return true;
    try {
        const QTime t = TypedTime(typed);
        setTime(t);
        return true;
    } catch (const KvError &e) {
        // The field shows again the time it holds: what is shown is what is stored.
        setTime(m_before);
        refuse(e.message());
        return false;
    }
}

bool TimeField::event(QEvent *event)
{
    // A shortcut (Alt+letter of a button, F2 …) typed with a time half entered acts on the
    // typed time, as a click elsewhere would.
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
            // Comes as a key press, not handed to the spin box that would read it its way.
            event->ignore();
            return true;
        }
    }
    return QTimeEdit::event(event);
}

void TimeField::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const QChar typed = isReadOnly() ? QChar() : c.isDigit() ? c : isSeparator(c) ? QLatin1Char(':') : QChar();
    bool started = false;
    if (!isReadOnly() && m_entry.key(lineEdit(), event, typed, started)) {
        if (started)
            m_before = time();
        event->accept();
        return;
    }
    if (m_entry.typing()) {
        if (event->key() == Qt::Key_Escape) {
            m_entry.stop(lineEdit());
            setTime(m_before);
            event->accept();
            return;
        }
        // Enter, the arrows up and down and the rest work on the typed time.
        if (!commitTyped()) {
            event->accept();
            return;
        }
    }
    QTimeEdit::keyPressEvent(event);
}

void TimeField::focusOutEvent(QFocusEvent *event)
{
    const bool accepted = commitTyped();
    QTimeEdit::focusOutEvent(event);
    if (!accepted) {
        // Back to the field for the time to be typed again.
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
}

bool TimeField::focusNextPrevChild(bool next)
{
    // One stop per time: QTimeEdit would walk its hours and minutes first.
    return QWidget::focusNextPrevChild(next);
}
