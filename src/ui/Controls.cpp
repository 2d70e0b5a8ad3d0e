/*
 * Creates the widgets of the screens with their object names, hints and input limits, and changes
 * their contents in ways that don't look like a clerk's typing. The makers build on one another:
 * passportDate() on dateEdit(), readOnly() on lineEdit(). labelled() leaves a link on the field
 * that showWithLabel() follows later, and addTyped() goes through insertSorted() and setItems().
 * The rest deals with the keyboard and the screen as a whole: shortcuts, Enter, moving the focus,
 * closing open lists and showing progress. New widgets belong to the parent they are given.
 */
#include "ui/Controls.h"

#include "core/DayCount.h"
#include "ui/DateField.h"
#include "ui/TimeField.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QCompleter>
#include <QProgressBar>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimeEdit>

#include <memory>

namespace Controls {

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter in a field
    // would press one.
    b->setAutoDefault(false);
    return b;
}

// The key is appended to the hint present at the call, so set the hint first: "Поиск" with F5
// becomes "Поиск (F5)", and an empty hint becomes just "F5".
void setShortcut(QPushButton *b, const QKeySequence &key)
{
    // Pressed at once, not after the flash of an animated click: the next key the clerk
    // types must find the command done.
    auto *shortcut = new QShortcut(key, b);
    QObject::connect(shortcut, &QShortcut::activated, b, [b] {
        if (b->isEnabled() && b->isVisible())
            b->click();
    });
    const QString name = key.toString(QKeySequence::NativeText);
    b->setToolTip(b->toolTip().isEmpty() ? name : b->toolTip() + QStringLiteral(" (") + name + QLatin1Char(')'));
}

namespace {

// One filter object serves all buttons it is installed on; `watched` tells which of them has the
// key.
class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *b = qobject_cast<QPushButton *>(watched);
            // Enter on the number pad carries KeypadModifier, which is masked out so that it
            // counts as plain. With Ctrl, Shift or Alt held the key passes on untouched.
            if (b && b->isEnabled() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & ~Qt::KeypadModifier)) {
                b->click();
                // Consumes the key; otherwise it would travel on to the dialog, which could press
                // its default button as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Reaches the buttons that exist at the call, at any depth, so call it once the screen is built.
void pressOnEnter(QWidget *root)
{
    auto *filter = new EnterPresses(root);
    for (QPushButton *b : root->findChildren<QPushButton *>())
        b->installEventFilter(filter);
}

QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *d = new DateField(parent);
    d->setObjectName(QLatin1String(name));
    // An invalid date leaves the field at its own starting value; passportDate() relies on this
    // when it passes QDate().
    if (date.isValid())
        d->setDate(date);
    return d;
}

namespace {
const QDate UnknownDay(1901, 1, 1);
}

QDateEdit *passportDate(QWidget *parent, const char *name, const QString &hint)
{
    QDateEdit *d = dateEdit(parent, name, QDate());
    // Shown as it stands: a field showing a blank for it would not take typed digits.
    d->setMinimumDate(UnknownDay);
    d->setToolTip(hint);
    return d;
}

// Days before the minimum end up as "not known" too: a text read as 31.12.1900 shows 01.01.1901.
void setPassportDate(QDateEdit *edit, const QString &dateText)
{
    const auto d = DateTexts::parseDate(dateText);
    edit->setDate(d && *d > UnknownDay ? *d : UnknownDay);
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The limit also cuts text set by the program, not just typed text.
    e->setMaxLength(maxLength);
    e->setToolTip(hint);
    return e;
}

void moneyBox(QLineEdit *e)
{
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a minus, eight digits, the comma and two decimals, measured in the font the field
    // has now; a font set later is not taken into account.
    const int text = e->fontMetrics().horizontalAdvance(QStringLiteral("-00000000,00"));
    // The frame and the text margins of the style come on top of the digits.
    e->setMinimumWidth(text + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) + 12);
}

QLineEdit *readOnly(QWidget *parent, const char *name, const QString &hint)
{
    // 32767 is QLineEdit's own default limit, so the text shown is not cut any shorter than usual.
    QLineEdit *e = lineEdit(parent, name, 32767, hint);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}

QComboBox *combo(QWidget *parent, const char *name, int maxLength, const QString &hint)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Must come first: lineEdit() is null until the box is editable.
    c->setEditable(true);
    // Enter alone adds nothing to the list; new entries come in through addTyped().
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->lineEdit()->setMaxLength(maxLength);
    c->setToolTip(hint);
    // Keeps the width from following the longest entry: a long dictionary text would otherwise
    // stretch the whole form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

QTimeEdit *timeEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *t = new TimeField(parent);
    t->setObjectName(QLatin1String(name));
    t->setToolTip(hint);
    return t;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// The field needs its parent already, as the label is made beside it. With column 2 and span 1 the
// caption goes to column 2 and the field to column 3.
void labelled(QGridLayout *g, int row, int column, const QString &caption, QWidget *field, int span)
{
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    // The property name is repeated in showWithLabel() and must stay the same in both.
    field->setProperty("labelWidget", QVariant::fromValue<QObject *>(label));
    g->addWidget(label, row, column);
    g->addWidget(field, row, column + 1, 1, span);
}

void showWithLabel(QWidget *field, bool on)
{
    field->setVisible(on);
    // A field not placed by labelled() has no such property; the cast then gives null and the
    // field alone is switched.
    if (auto *label = qobject_cast<QWidget *>(field->property("labelWidget").value<QObject *>()))
        label->setVisible(on);
}

void tighten(QWidget *root)
{
    // Finds the layouts existing at the call, nested ones included, so it belongs after the screen
    // is laid out.
    for (QLayout *l : root->findChildren<QLayout *>()) {
        l->setSpacing(3);
        if (qobject_cast<QGridLayout *>(l) || qobject_cast<QHBoxLayout *>(l->parent() ? nullptr : l))
            l->setContentsMargins(6, 3, 6, 3);
    }
}

void setItems(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // Filling an empty box selects its first entry, which would show as if chosen. Afterwards the
    // index stays -1 even if the kept text equals an entry, so go by the text and not the index.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setText(QComboBox *box, const QString &text)
{
    const QSignalBlocker block(box);
    box->setEditText(text);
}

// The list must already be in this collator's order, or the binary search lands in the wrong
// place. "Борис" goes between "Анна" and "Вера", at index 1. Duplicates are not checked here;
// addTyped() does that beforehand.
void insertSorted(QStringList &list, const QString &entry)
{
    static const QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    const auto at = std::lower_bound(list.begin(), list.end(), entry,
                                     [](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    list.insert(at, entry);
}

} // namespace Controls

namespace Controls {

void setItems(QComboBox *box, const std::vector<QString> &items)
{
    QStringList list;
    for (const QString &item : items)
        list << item;
    setItems(box, list);
}

bool addTyped(QComboBox *box, QStringList &items, bool sorted)
{
    const QString text = box->currentText();
    // The check looks in the box while the text joins `items`, so the two must hold the same
    // entries. Case counts: "анна" joins beside "Анна".
    if (text.isEmpty() || box->findText(text, Qt::MatchExactly) >= 0)
        return false;
    if (sorted)
        insertSorted(items, text);
    else
        items << text;
    setItems(box, items);
    return true;
}

void setTime(QTimeEdit *edit, const QString &timeText)
{
    const auto t = DateTexts::parseTime(timeText);
    edit->setTime(t ? *t : QTime(0, 0));
}

bool closeOpenLists(QWidget *root)
{
    bool closed = false;
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        if (box->view() && box->view()->isVisible()) {
            box->hidePopup();
            closed = true;
        }
        // The suggestions are a popup of the completer, separate from the box's own list, and need
        // closing separately.
        if (QCompleter *c = box->completer(); c && c->popup() && c->popup()->isVisible()) {
            c->popup()->hide();
            closed = true;
        }
    }
    return closed;
}

// The returned function keeps a bare pointer, so the bar must outlive it, and it never hides the
// bar. The flag is shared so that copies of the function agree on whether the bar has been shown.
std::function<void(qint64, qint64)> followProgress(QProgressBar *bar)
{
    auto shown = std::make_shared<bool>(false);
    return [bar, shown](qint64 read, qint64 total) {
        // With 10000 records the bar moves at 4096, 8192 and 10000, and also at 0 if that is
        // reported.
        if (!bar || (read % 4096 != 0 && read != total))
            return;
        if (!*shown) {
            bar->setValue(0);
            bar->show();
            *shown = true;
        }
        bar->setMaximum(int(total));
        bar->setValue(int(read));
    };
}


// The focus chain is a ring: coming back to `from` means nothing suitable was found, and the focus
// stays where it is.
void focusNext(QWidget *root, QWidget *from)
{
    QWidget *w = from->nextInFocusChain();
    while (w && w != from) {
        // Testing the Tab bit passes over readOnly() fields, which take focus by click only.
        if (w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && !qobject_cast<QComboBox *>(w->parentWidget())) {
            // With the Tab reason a QLineEdit selects its text, so typing replaces it.
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

} // namespace Controls
