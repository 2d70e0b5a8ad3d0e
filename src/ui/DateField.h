#pragma once

#include "core/Conversions.h"
#include "ui/TypedField.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

// A date field as the desk types dates. QDateEdit moves on to the next section after two
// digits, so a typed point then skips the month (12.03.1990 became 12.01.1901): here a
// typed date is taken as text, as a whole, and read on leaving the field (Tab, Enter, a
// click elsewhere, a shortcut) by the common conversions: 12.03.1990, 5.7.1985, 5.7.85,
// 120390. A date that does not exist is refused with the conversion's message and the field
// keeps the date it had. The arrows, the wheel and the calendar work as in any date field,
// and Tab leaves the field at once instead of walking its day, month and year. A two-digit
// year takes the century the field's rule says (a birth date lies before today).
class DateField : public TypedField<QDateEdit>
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    void setTwoDigitYear(TwoDigitYear rule) { m_yearRule = rule; }

protected:
    QString take(const QString &typed) override;
    void putBack(const QDateTime &before) override;

private:
    TwoDigitYear m_yearRule = TwoDigitYear::InThisCentury;
};
