#include "admin/Backup.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <memory>
#include <vector>

namespace Backup {

namespace {

const QString opArchive = QStringLiteral("архивирование");
const QString opRestore = QStringLiteral("восстановление");

QString zipReason(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Opens the archive, or throws the error naming it.
ZipHandle openZip(const QString &path, int flags, const QString &operation, const QString &reasonPrefix = QString())
{
    int err = 0;
    ZipHandle zip(zip_open(QFile::encodeName(path).constData(), flags, &err));
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString reason = zipReason(&e);
        zip_error_fini(&e);
        throw FileError(path, operation, reasonPrefix + reason);
    }
    return zip;
}

// An archive of this program by its look: b….zip.
bool looksLikeArchive(const QString &name)
{
    return name.startsWith(QLatin1Char('b'), Qt::CaseInsensitive) && name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

// A name that stays in the folder it is extracted to.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    return !name.startsWith(QLatin1Char('.'));
}

} // namespace

void ListFiles(const QString &folder, const QString &pattern, QStringList &list)
{
    const QDir dir(folder);
    const QString filter = pattern.isEmpty() ? QStringLiteral("*.*") : pattern;
    // "*.*" means every file, as the hotel's old system read it.
    const QStringList filters = filter == QLatin1String("*.*") ? QStringList{QStringLiteral("*")} : QStringList{filter};
    for (const QFileInfo &f : dir.entryInfoList(filters, QDir::Files | QDir::Hidden, QDir::Name))
        list << f.absoluteFilePath();
    for (const QFileInfo &d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        list << d.absoluteFilePath() + QLatin1Char('\\');
        ListFiles(d.absoluteFilePath(), pattern, list);
    }
}

QString nextArchiveName(const QStringList &archiveNames)
{
    if (archiveNames.isEmpty())
        return QStringLiteral("b0000001.zip");
    const QString newest = QFileInfo(archiveNames.last()).fileName();
    static const QRegularExpression digits(QStringLiteral("^b(\\d{7})"), QRegularExpression::CaseInsensitiveOption);
    const auto m = digits.match(newest);
    if (!m.hasMatch())
        throw ConversionError(QStringLiteral("Номер резервной копии не продолжить: в имени «%1» нет семи цифр после «b»").arg(newest));
    return QStringLiteral("b%1.zip").arg(m.captured(1).toInt() + 1, 7, 10, QLatin1Char('0'));
}

QString MakeBackup(const InstallFolder &folder)
{
    const QString backupDir = folder.path(QStringLiteral("Backup"));
    if (!QDir().mkpath(backupDir))
        throw FileError(backupDir, QStringLiteral("создание папки"), QStringLiteral("нельзя создать"));

    // The archives of the folder, oldest first. Other files there are the hotel's own and
    // are neither counted nor removed.
    QStringList all;
    ListFiles(backupDir, QString(), all);
    QStringList archives;
    for (const QString &path : all)
        if (!path.endsWith(QLatin1Char('\\')) && QFileInfo(path).absolutePath() == QDir(backupDir).absolutePath()
            && looksLikeArchive(QFileInfo(path).fileName()))
            archives << path;
    std::sort(archives.begin(), archives.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    const QString name = nextArchiveName(archives);
    const QString target = QDir(backupDir).filePath(name);
    const QString partial = QDir(backupDir).filePath(QStringLiteral(".") + name + QStringLiteral(".part"));

    // Written under a name that is not an archive's until it is complete.
    QFile::remove(partial);
    ZipHandle zip = openZip(partial, ZIP_CREATE | ZIP_TRUNCATE, opArchive);
    const QDir baza(folder.path(QStringLiteral("Baza")));
    for (const QFileInfo &f : baza.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        zip_source_t *src = zip_source_file(zip.get(), QFile::encodeName(f.absoluteFilePath()).constData(), 0, -1);
        if (!src)
            throw FileError(f.absoluteFilePath(), opArchive, zipReason(zip_get_error(zip.get())));
        if (zip_file_add(zip.get(), f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            throw FileError(f.absoluteFilePath(), opArchive, zipReason(zip_get_error(zip.get())));
        }
    }
    if (zip_close(zip.get()) != 0) {
        const QString reason = zipReason(zip_get_error(zip.get()));
        QFile::remove(partial);
        throw FileError(partial, opArchive, reason);
    }
    zip.release();
    if (!QFileInfo::exists(partial)) // libzip writes nothing for an empty folder
        writeFileAtomically(partial, QByteArray("PK\x05\x06" + QByteArray(18, '\0')));
    RecordFile::replaceFile(partial, target);

    // Only now the oldest go, so that ten remain.
    archives << target;
    while (archives.size() > 10) {
        if (!QFile::remove(archives.first()))
            throw FileError(archives.first(), QStringLiteral("удаление"), QStringLiteral("старая копия не удалена"));
        archives.removeFirst();
    }
    return target;
}

int RestoreBackup(const InstallFolder &folder, const QString &archivePath, const std::function<void()> &beforeReplacing)
{
    ZipHandle zip = openZip(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, opRestore, QStringLiteral("архив не читается: "));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);

    // Every entry is looked at before anything is written.
    std::vector<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isPlainFileName(name))
            throw KvError(QStringLiteral("Архив %1 не восстановлен: запись «%2» вышла бы за папку Baza. Ничего не изменено.")
                              .arg(archivePath, name));
        names.push_back(name);
    }

    // Each entry read whole into a file beside its target; the targets are replaced only when
    // all of them have been read without error.
    const QString bazaPath = folder.path(QStringLiteral("Baza"));
    QDir().mkpath(bazaPath);
    const QDir baza(bazaPath);
    std::vector<QString> staged;
    const auto discard = [&] {
        for (const QString &s : staged)
            QFile::remove(s);
    };
    try {
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(i), 0);
            if (!file)
                throw FileError(archivePath, opRestore, names[size_t(i)] + QStringLiteral(": ") + zipReason(zip_get_error(zip.get())));
            QByteArray content;
            char buf[65536];
            zip_int64_t n;
            while ((n = zip_fread(file, buf, sizeof buf)) > 0)
                content.append(buf, qsizetype(n));
            const bool failed = n < 0;
            const QString reason = failed ? zipReason(zip_file_get_error(file)) : QString();
            zip_fclose(file);
            if (failed)
                throw FileError(archivePath, opRestore, names[size_t(i)] + QStringLiteral(": ") + reason);
            const QString stage = baza.filePath(QStringLiteral(".restore.") + names[size_t(i)]);
            staged.push_back(stage);
            writeFileAtomically(stage, content);
        }
        if (beforeReplacing)
            beforeReplacing();
        for (size_t i = 0; i < names.size(); ++i)
            RecordFile::replaceFile(staged[i], InstallFolder(bazaPath).path(names[i]));
    } catch (...) {
        discard();
        throw;
    }
    return int(names.size());
}

} // namespace Backup
