#include "ui/Controls.h"

#include <QDateEdit>
#include <QPushButton>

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

} // namespace Controls
