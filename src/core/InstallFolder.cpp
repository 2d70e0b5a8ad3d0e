/*
 * Maps names relative to the install folder onto real paths and picks that folder. A name is
 * resolved one part at a time from the root: the exact spelling wins, then a match in another
 * letter case, then the spelling asked for. The disk is consulted on each lookup, so the answer
 * can change as files appear.
 */
#include "core/InstallFolder.h"

#include <QDir>
#include <QFileInfo>

InstallFolder::InstallFolder(QString root)
    : m_root(QDir::cleanPath(QFileInfo(root).absoluteFilePath()))
{
}

QString InstallFolder::path(const QString &relative) const
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Skipping empty parts drops doubled and trailing separators, so "report\" resolves without a
    // slash at its end.
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = m_root;
    for (const QString &part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Look for the same name in another case; the first in name order wins so that the
        // choice does not depend on the order the folder lists.
        QString found;
        const QDir dir(current);
        // Below a missing folder nothing can be listed, so the remaining parts keep the spelling
        // asked for.
        if (dir.exists()) {
            QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            for (const QString &name : names) {
                if (name.compare(part, Qt::CaseInsensitive) == 0) {
                    found = name;
                    break;
                }
            }
        }
        current += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return current;
}

QString InstallFolder::chooseRoot(const QString &homeOption)
{
    if (!homeOption.isEmpty())
        return homeOption;
    const QString env = qEnvironmentVariable("KVARTAN_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/Kvartan");
}
