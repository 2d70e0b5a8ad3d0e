#include "ui/FieldChecks.h"

#include "core/Cp1251.h"
#include "core/Prompter.h"
#include "ui/DateField.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// The nearest letter the code page has: the letter without its accent (ü → u, é → e), or
// the usual Latin spelling of the few that have none. Empty when there is none.
QString nearestLetter(QChar c)
{
    static const QList<std::pair<QChar, QString>> spelled = {
        {QChar(0x00DF), QStringLiteral("ss")}, {QChar(0x00E6), QStringLiteral("ae")}, {QChar(0x00C6), QStringLiteral("AE")},
        {QChar(0x00F8), QStringLiteral("o")},  {QChar(0x00D8), QStringLiteral("O")},  {QChar(0x0142), QStringLiteral("l")},
        {QChar(0x0141), QStringLiteral("L")},  {QChar(0x0111), QStringLiteral("d")},  {QChar(0x0110), QStringLiteral("D")},
        {QChar(0x0153), QStringLiteral("oe")}, {QChar(0x0152), QStringLiteral("OE")}, {QChar(0x0131), QStringLiteral("i")},
    };
    for (const auto &[letter, latin] : spelled)
        if (letter == c)
            return latin;
    const QString d = c.decomposition();
    if (!d.isEmpty() && Cp1251::canEncode(QStringView(d).left(1)) && d.at(0) != c)
        return d.left(1);
    return QString();
}

QString textOf(const QWidget *field)
{
    if (const auto *box = qobject_cast<const QComboBox *>(field))
        return box->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    return QString();
}

void setTextOf(QWidget *field, const QString &text)
{
    if (auto *box = qobject_cast<QComboBox *>(field))
        box->setEditText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setText(text);
}

} // namespace

FieldChecks::FieldChecks(QWidget *root, Prompter &prompter) : QObject(root), m_prompter(prompter)
{
    for (QComboBox *box : root->findChildren<QComboBox *>())
        if (box->isEditable()) {
            // A list's text field only borrows the focus: leaving is seen on the list.
            box->installEventFilter(this);
            m_fields << box;
        }
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        QObject *owner = edit->parent();
        if (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner) || edit->isReadOnly())
            continue;
        edit->installEventFilter(this);
        m_fields << edit;
    }
    for (DateField *date : root->findChildren<DateField *>())
        date->setPrompter(&prompter);
}

bool FieldChecks::checkField(QWidget *field)
{
    const QString text = textOf(field);
    if (Cp1251::canEncode(text))
        return true;
    QString missing, fitted;
    bool replaceable = true;
    for (QChar c : text) {
        if (Cp1251::canEncode(QStringView(&c, 1))) {
            fitted += c;
            continue;
        }
        if (!missing.contains(c))
            missing += c;
        const QString latin = nearestLetter(c);
        replaceable = replaceable && !latin.isEmpty();
        fitted += latin;
    }
    QStringList named;
    for (QChar c : missing)
        named << QStringLiteral("«%1»").arg(c);
    const QString title = QStringLiteral("Такой буквы в картотеке нет");
    const QString what = QStringLiteral("Картотека пишет буквы в кодировке Windows-1251, в ней нет %1.")
                             .arg(named.join(QStringLiteral(", ")));
    m_asking = true;
    bool fits = false;
    if (replaceable) {
        fits = m_prompter.ask(title, what + QStringLiteral("\nЗаписать «%1» вместо «%2»?").arg(fitted, text))
            == Prompter::Answer::Yes;
        if (fits)
            setTextOf(field, fitted);
    } else {
        m_prompter.message(title, what + QStringLiteral("\nИсправьте текст «%1».").arg(text), Prompter::Icon::Warning);
    }
    m_asking = false;
    if (!fits)
        field->setFocus(Qt::OtherFocusReason);
    return fits;
}

bool FieldChecks::lettersFit()
{
    for (const QPointer<QWidget> &field : m_fields)
        if (field && field->isEnabled() && !checkField(field))
            return false;
    return true;
}

bool FieldChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_asking) {
        // A suggestion list opening or another window coming up is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            if (auto *field = qobject_cast<QWidget *>(watched))
                checkField(field);
    }
    return QObject::eventFilter(watched, event);
}
