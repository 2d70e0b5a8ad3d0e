#include "core/ChangeNotices.h"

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
    if (!files.empty())
        emit changed(QList<ChangedFile>(files.begin(), files.end()));
}

bool NoticeTouches(const QList<ChangedFile> &files, const QString &path)
{
    for (const ChangedFile &f : files)
        if (f.touches(path))
            return true;
    return false;
}
