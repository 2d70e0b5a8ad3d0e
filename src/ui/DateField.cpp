#include "ui/DateField.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "ui/DesktopPrompter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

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
    if (m_entry.typing())
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateField::fixup(QString &input) const
{
    if (!m_entry.typing())
        QDateEdit::fixup(input);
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
    const QString typed = m_entry.typed();
    // A date set by the program since (another card shown) replaced what was typed.
    if (!m_entry.stop(lineEdit()))
        return true;
    QString problem;
    QDate date;
    try {
        date = TypedDate(typed, m_yearRule, QDate::currentDate());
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
    return QDateEdit::event(event);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const QChar typed = isReadOnly() ? QChar() : c.isDigit() ? c : isSeparator(c) ? QLatin1Char('.') : QChar();
    bool started = false;
    if (!isReadOnly() && m_entry.key(lineEdit(), event, typed, started)) {
        if (started)
            m_before = date();
        event->accept();
        return;
    }
    if (m_entry.typing()) {
        if (event->key() == Qt::Key_Escape) {
            m_entry.stop(lineEdit());
            setDate(m_before);
            event->accept();
            return;
        }
        // Enter, the arrows up and down and the rest work on the typed date.
        if (!commitTyped()) {
            event->accept();
            return;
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
