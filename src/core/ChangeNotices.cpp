/*
 * Passes the list of changed files to the listeners through one shared object, and matches file
 * paths by their absolute form without regard to letter case.
 */
#include "core/ChangeNotices.h"

#include "core/Errors.h"

#include <QFileInfo>

namespace {

QString canonical(const QString &path)
{
    return QFileInfo(path).absoluteFilePath().toCaseFolded();
}

} // namespace

bool ChangedFile::touches(const QString &otherPath) const
{
    return canonical(path) == canonical(otherPath);
}

ChangeNotices &ChangeNotices::instance()
{
    static ChangeNotices notices;
    return notices;
}

void ChangeNotices::publish(const std::vector<ChangedFile> &files)
{
    if (files.empty())
        return;
    try {
        // Directly connected listeners run inside this emit, so a KvError they throw arrives in
        // the catch below.
        emit changed(QList<ChangedFile>(files.begin(), files.end()));
    } catch (const KvError &e) {
        emit refreshFailed(e.message());
    }
}

bool NoticeTouches(const QList<ChangedFile> &files, const QString &path)
{
    for (const ChangedFile &f : files)
        if (f.touches(path))
            return true;
    return false;
}
