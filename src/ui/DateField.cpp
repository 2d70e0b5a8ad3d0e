#include "ui/DateField.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "ui/DesktopPrompter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr int MaxTyped = 10;

// The point, and what a clerk's fingers give for it on either keyboard layout: the comma of
// the number pad, the slash, the dash, and «ю»/«б» where the Latin layout has its point.
bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral(".,/-юЮбБ");
    return separators.contains(c);
}

} // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

QValidator::State DateField::validate(QString &input, int &pos) const
{
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateField::fixup(QString &input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void DateField::showTyped(const QString &text, int cursor)
{
    m_typed = text;
    // The spin box's own parsing stays out of it: it is what jumps between the sections.
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(qBound(0, cursor, int(text.size())));
}

void DateField::refuse(const QString &text)
{
    if (m_prompter) {
        m_prompter->message(QStringLiteral("Дата не принята"), text, Prompter::Icon::Warning);
    } else {
        DesktopPrompter prompter(window());
        prompter.message(QStringLiteral("Дата не принята"), text, Prompter::Icon::Warning);
    }
}

bool DateField::commitTyped()
{
    if (!m_typing)
        return true;
    m_typing = false;
    // A date set by the program since (another card shown) replaced what was typed.
    if (lineEdit()->text() != m_typed)
        return true;
    const QString typed = m_typed;
    QString problem;
    QDate date;
    try {
        date = TypedDate(typed);
        if (date < minimumDate() || date > maximumDate())
            problem = QStringLiteral("«%1»: дата должна быть от %2 до %3")
                          .arg(typed, DateText(minimumDate()), DateText(maximumDate()));
    } catch (const KvError &e) {
        problem = e.message();
    }
    if (!problem.isEmpty()) {
        // The field shows again the date it holds: what is shown is what is stored.
        setDate(m_before);
        refuse(problem);
        return false;
    }
    setDate(date);
    return true;
}

bool DateField::event(QEvent *event)
{
    // A shortcut (Alt+letter of a button, F2 …) typed with a date half entered acts on the
    // typed date, as a click elsewhere would.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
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
    return QDateEdit::event(event);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    if (!isReadOnly() && mods == Qt::NoModifier && (c.isDigit() || isSeparator(c))) {
        const QChar typed = c.isDigit() ? c : QLatin1Char('.');
        if (!m_typing) {
            // A date is typed whole: the first key starts it anew.
            m_typing = true;
            m_before = date();
            showTyped(QString(typed), 1);
        } else {
            QString t = m_typed;
            int at = lineEdit()->cursorPosition();
            if (lineEdit()->hasSelectedText()) {
                at = lineEdit()->selectionStart();
                t.remove(at, lineEdit()->selectedText().size());
            }
            if (t.size() < MaxTyped) {
                t.insert(at, typed);
                ++at;
            }
            showTyped(t, at);
        }
        event->accept();
        return;
    }
    if (!isReadOnly() && mods == Qt::NoModifier && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        if (!m_typing) {
            m_typing = true;
            m_before = date();
            m_typed = lineEdit()->text();
        }
        QString t = m_typed;
        int at = lineEdit()->cursorPosition();
        if (lineEdit()->hasSelectedText()) {
            at = lineEdit()->selectionStart();
            t.remove(at, lineEdit()->selectedText().size());
        } else if (event->key() == Qt::Key_Backspace && at > 0) {
            t.remove(--at, 1);
        } else if (event->key() == Qt::Key_Delete && at < t.size()) {
            t.remove(at, 1);
        }
        showTyped(t, at);
        event->accept();
        return;
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: {
            int at = lineEdit()->cursorPosition();
            if (event->key() == Qt::Key_Left)
                at = qMax(0, at - 1);
            else if (event->key() == Qt::Key_Right)
                at = qMin(int(m_typed.size()), at + 1);
            else
                at = event->key() == Qt::Key_Home ? 0 : int(m_typed.size());
            showTyped(m_typed, at);
            event->accept();
            return;
        }
        case Qt::Key_Escape:
            m_typing = false;
            setDate(m_before);
            event->accept();
            return;
        default:
            // Enter, the arrows up and down and the rest work on the typed date.
            if (!commitTyped()) {
                event->accept();
                return;
            }
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    const bool accepted = commitTyped();
    QDateEdit::focusOutEvent(event);
    if (!accepted) {
        // Back to the field for the date to be typed again.
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
}

bool DateField::focusNextPrevChild(bool next)
{
    // One stop per date: QDateEdit would walk its day, month and year first.
    return QWidget::focusNextPrevChild(next);
}
