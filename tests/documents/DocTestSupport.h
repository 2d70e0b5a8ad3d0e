#pragma once

#include "documents/ReportData.h"

#include <QString>
#include <QStringList>

// Records the filler starts instead of starting anything.
struct StartLog
{
    struct Start
    {
        QString program;
        QString line;
        QString folder;
    };
    QList<Start> starts;
    ProcessStarter starter()
    {
        return [this](const QString &program, const QStringList &args, const QString &folder) {
            starts.append({program, args.join(QLatin1Char(' ')), folder});
            return true;
        };
    }
    QStringList lines() const
    {
        QStringList out;
        for (const Start &s : starts)
            out << s.line;
        return out;
    }
};
