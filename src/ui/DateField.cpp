#include "ui/DateField.h"

#include "core/Errors.h"

// The point, and what a clerk's fingers give for it on either keyboard layout: the comma of
// the number pad, the slash, the dash, and «ю»/«б» where the Latin layout has its point.
DateField::DateField(QWidget *parent)
    : TypedField(10, QStringLiteral(".,/-юЮбБ"), QLatin1Char('.'), QStringLiteral("Дата не принята"), parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

QString DateField::take(const QString &typed)
{
    QDate date;
    try {
        date = TypedDate(typed, m_yearRule, QDate::currentDate());
    } catch (const KvError &e) {
        return e.message();
    }
    if (date < minimumDate() || date > maximumDate())
        return QStringLiteral("«%1»: дата должна быть от %2 до %3")
            .arg(typed, DateText(minimumDate()), DateText(maximumDate()));
    setDate(date);
    return {};
}

void DateField::putBack(const QDateTime &before)
{
    setDate(before.date());
}
