#include "ui/TimeField.h"

#include "core/Conversions.h"
#include "core/Errors.h"

// The colon, and what a clerk's fingers give for it: the point, the comma of the number pad,
// and «ж»/«Ж» where the Latin layout has its colon.
TimeField::TimeField(QWidget *parent)
    : TypedField(5, QStringLiteral(":;.,жЖ"), QLatin1Char(':'), QStringLiteral("Время не принято"), parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}

QString TimeField::take(const QString &typed)
{
    try {
        setTime(TypedTime(typed));
        return {};
    } catch (const KvError &e) {
        return e.message();
    }
}

void TimeField::putBack(const QDateTime &before)
{
    setTime(before.time());
}
