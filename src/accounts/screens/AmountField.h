#pragma once

#include "accounts/AccountDesk.h"

#include <QLineEdit>
#include <QString>

// An amount field of an account screen as the clerk left it, read by the one rule of typed
// amounts: empty is zero, and what is no amount is refused under the field's caption.
inline Money moneyOf(const QLineEdit *field, const QString &caption)
{
    return AccountDesk::AmountOfField(caption, field->text());
}
