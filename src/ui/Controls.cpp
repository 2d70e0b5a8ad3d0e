#include "ui/Controls.h"

#include "core/DayCount.h"

#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>

namespace Controls {

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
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

void setPassportDate(QDateEdit *edit, const QString &dateText)
{
    const auto d = DateTexts::parseDate(dateText);
    edit->setDate(d && *d > UnknownDay ? *d : UnknownDay);
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setToolTip(hint);
    return e;
}

QLineEdit *readOnly(QWidget *parent, const char *name, const QString &hint)
{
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
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->lineEdit()->setMaxLength(maxLength);
    c->setToolTip(hint);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

QTimeEdit *timeEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setToolTip(hint);
    return t;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

void labelled(QGridLayout *g, int row, int column, const QString &caption, QWidget *field, int span)
{
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    field->setProperty("labelWidget", QVariant::fromValue<QObject *>(label));
    g->addWidget(label, row, column);
    g->addWidget(field, row, column + 1, 1, span);
}

void showWithLabel(QWidget *field, bool on)
{
    field->setVisible(on);
    if (auto *label = qobject_cast<QWidget *>(field->property("labelWidget").value<QObject *>()))
        label->setVisible(on);
}

void tighten(QWidget *root)
{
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
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setText(QComboBox *box, const QString &text)
{
    const QSignalBlocker block(box);
    box->setEditText(text);
}

void insertSorted(QStringList &list, const QString &entry)
{
    static const QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    const auto at = std::lower_bound(list.begin(), list.end(), entry,
                                     [](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    list.insert(at, entry);
}

} // namespace Controls
