// Any bytes as a restore's archive: the checks before anything is written (names, kinds of
// entry, sizes, checksums) and the replace under its journal. Nothing may crash, and nothing
// may be written outside the folder's Baza.
#include "admin/Backup.h"
#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("hotel"));
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/Baza"));
    {
        QFile kept(root + QStringLiteral("/Baza/Kassa.dat"));
        if (kept.open(QIODevice::WriteOnly))
            kept.write(QByteArray(80, 'k'));
    }
    const QString archive = dir.filePath(QStringLiteral("in.zip"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        Backup::RestoreBackup(InstallFolder(root), archive, {}, 0);
    } catch (const KvError &) {
    }
    // Whatever the archive held, the install folder has only Baza and Backup in it.
    const QStringList top = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : top)
        if (name != QLatin1String("Baza") && name != QLatin1String("Backup"))
            __builtin_trap();
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        __builtin_trap();
    return 0;
}
