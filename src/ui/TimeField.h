#pragma once

#include "ui/TypedField.h"

#include <QString>
#include <QTime>
#include <QTimeEdit>

// A time field as the desk types times, as DateField is for dates. QTimeEdit edits the section
// under the cursor, so a time typed over the whole text kept the old hour (Ctrl+A, "10:00"
// stored 14:00): here a typed time is taken as text, as a whole, and read on leaving the field
// (Tab, Enter, a click elsewhere, a shortcut) by the common conversions: 10:00, 9.30, 1430.
// A text that is no time is refused with the conversion's message and the field keeps the time
// it had. The arrows and the wheel step the hours and minutes as in any time field, and Tab
// leaves the field at once instead of walking from the hours to the minutes.
class TimeField : public TypedField<QTimeEdit>
{
    Q_OBJECT

public:
    explicit TimeField(QWidget *parent = nullptr);

protected:
    QString take(const QString &typed) override;
    void putBack(const QDateTime &before) override;
};
