/*
 * Watches the input fields under one root widget and checks their text when the focus leaves them,
 * and again when a save asks. An event filter sees the focus move, has the letters checked first
 * and then, for a list with a rule, whether the entry is allowed. A text that fails is named
 * through the prompter and the focus returns to its field. While such a question is open, m_asking
 * keeps the filter from treating the dialog's own focus changes as the clerk's. Date and time
 * fields do their own checking and are only given the prompter.
 */
#include "ui/FieldChecks.h"

#include "core/Cp1251.h"
#include "core/Prompter.h"
#include "ui/DateField.h"
#include "ui/TimeField.h"

#include <QApplication>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// The nearest letter the code page has: the letter without its accent (ü → u, é → e), or
// the usual Latin spelling of the few that have none. Empty when there is none.
QString nearestLetter(char32_t c)
{
    // The table and the comparisons below work on single UTF-16 units, so a character beyond them,
    // such as an emoji, has no replacement.
    if (QChar::requiresSurrogates(c))
        return QString();
    // These letters do not decompose into a base letter and an accent, so their spelling has to be
    // listed.
    static const QList<std::pair<QChar, QString>> spelled = {
        {QChar(0x00DF), QStringLiteral("ss")}, {QChar(0x00E6), QStringLiteral("ae")}, {QChar(0x00C6), QStringLiteral("AE")},
        {QChar(0x00F8), QStringLiteral("o")},  {QChar(0x00D8), QStringLiteral("O")},  {QChar(0x0142), QStringLiteral("l")},
        {QChar(0x0141), QStringLiteral("L")},  {QChar(0x0111), QStringLiteral("d")},  {QChar(0x0110), QStringLiteral("D")},
        {QChar(0x0153), QStringLiteral("oe")}, {QChar(0x0152), QStringLiteral("OE")}, {QChar(0x0131), QStringLiteral("i")},
    };
    for (const auto &[letter, latin] : spelled)
        if (letter == QChar(c))
            return latin;
    const QString d = QChar::decomposition(c);
    // The first character of the decomposition is the base letter: é gives e and a combining
    // acute, and e is returned. It counts only if the code page has it and it differs from the
    // letter asked about.
    if (!d.isEmpty() && Cp1251::canEncode(QStringView(d).left(1)) && d.at(0) != QChar(c))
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

// Being a child of root, the object is destroyed with it; the prompter is held by reference and
// must outlive it. The widgets are collected once, so a field added or made editable later is not
// watched.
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
        // The inner line edits of lists and spin boxes are left to their owners, and a read-only
        // field holds nothing the clerk could correct.
        if (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner) || edit->isReadOnly())
            continue;
        edit->installEventFilter(this);
        m_fields << edit;
    }
    for (DateField *date : root->findChildren<DateField *>())
        date->setPrompter(&prompter);
    for (TimeField *time : root->findChildren<TimeField *>())
        time->setPrompter(&prompter);
}

void FieldChecks::onlyFromList(QComboBox *box, ListCheck refusal)
{
    // The text shown now serves as the one to go back to until the list first gets the focus, so
    // listsFit() can restore it even if the clerk never entered the list.
    m_lists.push_back({box, std::move(refusal), box->currentText()});
    // An editable list already has this filter from the constructor; Qt keeps one installation per
    // filter object, so its events still arrive once.
    box->installEventFilter(this);
}

// The pointer leads into m_lists and holds only until the next onlyFromList(), which may move the
// elements.
FieldChecks::ListRule *FieldChecks::ruleOf(const QObject *box)
{
    for (ListRule &rule : m_lists)
        if (rule.box == box)
            return &rule;
    return nullptr;
}

// True for a list without a rule, so the event filter can call it for any list it watches.
bool FieldChecks::checkList(QComboBox *box)
{
    ListRule *rule = ruleOf(box);
    if (!rule)
        return true;
    const std::optional<Refusal> refusal = rule->refusal(box->currentText());
    if (!refusal)
        return true;
    // The old text goes back before the message opens, so the list already shows it behind the
    // dialog; the refusal was made from the rejected text beforehand.
    box->setEditText(rule->cameIn);
    m_asking = true;
    m_prompter.refuse(*refusal);
    m_asking = false;
    box->setFocus(Qt::OtherFocusReason);
    box->lineEdit()->selectAll();
    return false;
}

// Stops at the first list that fails, so the clerk gets one message at a time. Deleted and
// disabled lists are passed over.
bool FieldChecks::listsFit()
{
    for (const ListRule &rule : m_lists)
        if (rule.box && rule.box->isEnabled() && !checkList(rule.box))
            return false;
    return true;
}

// Builds a replacement text beside the list of missing letters, then asks once for the whole
// field. «José» keeps J, o and s, turns é into e, and the clerk is offered «Jose».
bool FieldChecks::checkField(QWidget *field, QWidget *tabbedTo)
{
    const QString text = textOf(field);
    if (Cp1251::canEncode(text))
        return true;
    // Character by character as the clerk sees them: an emoji is one character of two
    // UTF-16 halves, named whole.
    QList<char32_t> missing;
    QString fitted;
    bool replaceable = true;
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (Cp1251::canEncode(one)) {
            fitted += one;
            continue;
        }
        // A letter that occurs several times is named once in the message, though each occurrence
        // is replaced.
        if (!missing.contains(c))
            missing << c;
        const QString latin = nearestLetter(c);
        // One letter without a replacement rules out the offer for the whole text; the fitted text
        // is then incomplete and is not used.
        replaceable = replaceable && !latin.isEmpty();
        fitted += latin;
    }
    QStringList named;
    for (char32_t c : missing)
        named << QStringLiteral("«%1»").arg(QString::fromUcs4(&c, 1));
    const QString title = QStringLiteral("Такой буквы в картотеке нет");
    const QString what = QStringLiteral("Картотека пишет буквы в кодировке Windows-1251, в ней нет %1.")
                             .arg(named.join(QStringLiteral(", ")));
    m_asking = true;
    bool fits = false;
    if (replaceable) {
        // Only Yes changes the field. Any other answer leaves the text as typed and sends the
        // clerk back to it.
        fits = m_prompter.ask(title, what + QStringLiteral("\nЗаписать «%1» вместо «%2»?").arg(fitted, text))
            == Prompter::Answer::Yes;
        if (fits)
            setTextOf(field, fitted);
    } else {
        m_prompter.message(title, what + QStringLiteral("\nИсправьте текст «%1».").arg(text), Prompter::Icon::Warning);
    }
    m_asking = false;
    if (!fits) {
        field->setFocus(Qt::OtherFocusReason);
    } else if (tabbedTo && tabbedTo != field && !field->isAncestorOf(tabbedTo)) {
        // The question took the focus from the field Tab went on to and gave it back
        // unselected: what the clerk types next would be appended to its text («ИмяAli»).
        tabbedTo->setFocus(Qt::TabFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(tabbedTo))
            edit->selectAll();
        else if (auto *box = qobject_cast<QComboBox *>(tabbedTo); box && box->lineEdit())
            box->lineEdit()->selectAll();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(tabbedTo))
            spin->selectAll();
    }
    return fits;
}

// Asks in the order the fields were collected, editable lists before text fields, and stops at the
// first that stays unfit. An accepted replacement counts as fitting, and the search goes on.
bool FieldChecks::lettersFit()
{
    for (const QPointer<QWidget> &field : m_fields)
        if (field && field->isEnabled() && !checkField(field))
            return false;
    return true;
}

bool FieldChecks::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers what the list shows on entry, for checkList() to put back if the new text is
    // refused.
    if (event->type() == QEvent::FocusIn && !m_asking)
        if (ListRule *rule = ruleOf(watched))
            rule->cameIn = rule->box->currentText();
    if (event->type() == QEvent::FocusOut && !m_asking) {
        // A suggestion list opening or another window coming up is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            if (auto *field = qobject_cast<QWidget *>(watched)) {
                // The focus is already on the field the clerk goes on to.
                const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
                QWidget *tabbedTo = tab ? QApplication::focusWidget() : nullptr;
                // A list known only through onlyFromList() is not in m_fields and skips the letter
                // check. The list rule runs only once the letters fit, so it sees the replaced
                // text and one leaving does not bring two refusals.
                const bool fits = !m_fields.contains(field) || checkField(field, tabbedTo);
                if (fits)
                    if (auto *box = qobject_cast<QComboBox *>(field))
                        checkList(box);
            }
    }
    // The event is passed on whatever the checks found, so the widget still does its own focus
    // handling.
    return QObject::eventFilter(watched, event);
}

// commitTyped() returns true when nothing is half typed, so a focused field that was not edited,
// or one of another kind, does not hold up the save.
bool FieldChecks::focusedTaken()
{
    if (auto *date = qobject_cast<DateField *>(QApplication::focusWidget()); date && !date->commitTyped())
        return false;
    if (auto *time = qobject_cast<TimeField *>(QApplication::focusWidget()); time && !time->commitTyped())
        return false;
    return true;
}
