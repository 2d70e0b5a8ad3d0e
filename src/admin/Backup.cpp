#include "admin/Backup.h"

#include "core/Change.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>

#include "core/IoFaults.h"
#include "core/RecordTypes.h"
#include "core/RestoreJournal.h"
#include "core/Startup.h"

#include <zip.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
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

// An archive of this program by its name: "b", seven digits, ".zip". Any other zip there
// (bogus.zip, a copy the hotel put aside) is the hotel's own: it neither carries the
// numbering nor is rotated away.
bool looksLikeArchive(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^b\\d{7}\\.zip$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// A name that would land outside Baza, or in a folder of it, when extracted there. Every
// other name (a hidden one too) is a plain file of Baza.
bool leavesBaza(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0));
}

// What a backup killed half-way leaves in the folder Backup: its unfinished archive and the
// archiver's own temporary beside it (".b0000003.zip.part", ".b0000003.zip.part.Xy12Ab").
bool isUnfinishedArchive(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^\\.b\\d{7}\\.zip\\.part(\\..+)?$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// The fault switch of the tests stands for a kill between two steps of the backup.
void step(const QString &path)
{
    if (IoFaults::writeShouldFail())
        throw FileError(path, opArchive, ENOSPC);
}

// One file of Baza as the archiver reads it: read by us, so that a file that cannot be read
// fails the backup with its own name, and so that what was read is known for the check.
struct FileSource
{
    QString path;
    qint64 mtime = 0;
    int fd = -1;
    qint64 read = 0;
    zip_error_t error;
    std::optional<FileError> failure;

    FileSource() { zip_error_init(&error); }
    ~FileSource()
    {
        if (fd >= 0)
            ::close(fd);
        zip_error_fini(&error);
    }

    zip_int64_t fail(FileError e)
    {
        failure = std::move(e);
        zip_error_set(&error, ZIP_ER_READ, failure->errorCode());
        return -1;
    }

    static zip_int64_t callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *self = static_cast<FileSource *>(userdata);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            self->read = 0;
            self->fd = ::open(QFile::encodeName(self->path).constData(), O_RDONLY | O_CLOEXEC);
            if (self->fd < 0)
                return self->fail(FileError(self->path, opArchive, errno));
            return 0;
        case ZIP_SOURCE_READ: {
            bool stop = false;
            try {
                stop = IoFaults::writeShouldFail();
            } catch (const IoFaults::Killed &) {
                stop = true; // nothing may be thrown through the archiver
            }
            if (stop)
                return self->fail(FileError(self->path, opArchive, ENOSPC));
            for (;;) {
                const ssize_t n = ::read(self->fd, data, size_t(std::min<zip_uint64_t>(len, 1 << 20)));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return self->fail(FileError(self->path, opArchive, errno));
                self->read += n;
                return n;
            }
        }
        case ZIP_SOURCE_CLOSE:
            if (self->fd >= 0)
                ::close(self->fd);
            self->fd = -1;
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &self->error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->mtime = time_t(self->mtime);
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, len);
        case ZIP_SOURCE_FREE:
            return 0; // owned by the backup
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// The data files the program keeps in Baza: a backup without one of them would be no
// backup of the hotel.
QStringList expectedDataFiles()
{
    QStringList names;
    for (const DataFileInfo &info : RecordTypes::dataFiles())
        if (info.path.startsWith(QLatin1String("Baza\\"), Qt::CaseInsensitive))
            names << info.path.mid(5);
    return names;
}

// The files directly in Baza that a backup takes: every one but the program's temporaries.
// A folder that cannot be listed, a file that cannot be opened, a data file of the program
// that is missing or is not a plain file, and anything else that is neither a file nor a
// folder (a device, a pipe) is an error naming it.
std::vector<QFileInfo> filesToArchive(const QString &bazaPath)
{
    if (!RecordFile::pathExists(bazaPath))
        throw FileError(bazaPath, opArchive, QStringLiteral("нет папки Baza: копия не сделана, прежние копии сохранены"));
    DIR *dir = ::opendir(QFile::encodeName(bazaPath).constData());
    if (!dir)
        throw FileError(bazaPath, opArchive, errno);
    QStringList expected = expectedDataFiles();
    const auto notData = [&](const QString &path, const QString &what) {
        return FileError(path, opArchive, what + QStringLiteral(": копия не сделана, прежние копии сохранены"));
    };
    std::vector<QFileInfo> files;
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..") || Startup::isLeftoverTemporary(name))
            continue;
        const QString path = bazaPath + QLatin1Char('/') + name;
        const bool isData = expected.removeIf([&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; }) > 0;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            const int err = errno;
            ::closedir(dir);
            throw FileError(path, opArchive, err);
        }
        if (S_ISDIR(st.st_mode) && !isData)
            continue; // the archive holds the files of Baza itself
        if (!S_ISREG(st.st_mode)) {
            ::closedir(dir);
            throw notData(path, S_ISDIR(st.st_mode) ? QStringLiteral("на месте файла данных лежит папка")
                                                    : QStringLiteral("это не обычный файл (устройство или канал)"));
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            ::closedir(dir);
            throw FileError(path, opArchive, err);
        }
        ::close(fd);
        files.emplace_back(path);
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0)
        throw FileError(bazaPath, opArchive, err);
    if (files.empty())
        throw FileError(bazaPath, opArchive, QStringLiteral("в папке Baza нет ни одного файла: копия не сделана, прежние копии сохранены"));
    if (!expected.isEmpty())
        throw notData(bazaPath + QLatin1Char('/') + expected.first(), QStringLiteral("нет файла данных"));
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    return files;
}

// Backup and restore of one folder exclude each other and themselves (the nightly job, a
// clerk's exit, the administrator's restore): a backup beside a restore would archive a
// Baza that is neither the old nor the restored one. The second waits up to `waitMs` for
// the first, then refuses.
std::unique_ptr<QLockFile> lockBackups(const InstallFolder &folder, int waitMs, const QString &refusal)
{
    const QString backupDir = folder.path(QStringLiteral("Backup"));
    if (!QDir().mkpath(backupDir))
        throw FileError(backupDir, QStringLiteral("создание папки"), QStringLiteral("нельзя создать"));
    auto lock = std::make_unique<QLockFile>(QDir(backupDir).filePath(QStringLiteral(".backup.lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs)) {
        if (lock->error() == QLockFile::LockFailedError)
            throw KvError(refusal.arg(QDir::toNativeSeparators(lock->fileName())));
        throw FileError(lock->fileName(), opArchive, QStringLiteral("файл блокировки копий не создать"));
    }
    return lock;
}

// The new archive read back whole: every entry there under its name, of the size read, with
// a right checksum. Throws FileError naming the archive.
void verifyArchive(const QString &path, const std::vector<std::unique_ptr<FileSource>> &sources)
{
    ZipHandle zip = openZip(path, ZIP_RDONLY | ZIP_CHECKCONS, opArchive, QStringLiteral("новая копия не читается: "));
    if (zip_get_num_entries(zip.get(), 0) != zip_int64_t(sources.size()))
        throw FileError(path, opArchive, QStringLiteral("в новой копии не все файлы"));
    std::vector<char> buf(1 << 20);
    for (size_t i = 0; i < sources.size(); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || QString::fromUtf8(st.name) != QFileInfo(sources[i]->path).fileName() || qint64(st.size) != sources[i]->read)
            throw FileError(path, opArchive, QStringLiteral("в новой копии файл %1 не такой, как прочитан").arg(sources[i]->path));
        zip_file_t *f = zip_fopen_index(zip.get(), i, 0);
        if (!f)
            throw FileError(path, opArchive, zipReason(zip_get_error(zip.get())));
        zip_int64_t n;
        while ((n = zip_fread(f, buf.data(), buf.size())) > 0) {
        }
        const QString reason = n < 0 ? zipReason(zip_file_get_error(f)) : QString();
        zip_fclose(f);
        if (n < 0)
            throw FileError(path, opArchive, QFileInfo(sources[i]->path).fileName() + QStringLiteral(": ") + reason);
    }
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

QString MakeBackup(const InstallFolder &folder, int waitMs)
{
    // Two backups at once would also take the same number and write over each other's archive.
    const auto lock = lockBackups(folder, waitMs,
                                  QStringLiteral("Резервная копия не сделана: другая копия папки Baza делается сейчас "
                                                 "или папка восстанавливается из архива (%1). Прежние копии сохранены."));
    const QString backupDir = folder.path(QStringLiteral("Backup"));
    // A restore stopped in its replace step left Baza half old, half new until it is settled
    // under the folder's lock (at the next start or tool command): not a state to archive.
    if (RestoreJournal::pending(folder.path(QStringLiteral("Baza"))))
        throw KvError(QStringLiteral("Резервная копия не сделана: восстановление папки %1 из архива было прервано и ещё не "
                                     "закончено. Запустите программу или любую команду kvartan-tool для этой папки. "
                                     "Прежние копии сохранены.")
                          .arg(QDir::toNativeSeparators(folder.path(QStringLiteral("Baza")))));

    // What killed backups left: never an archive, only in the way.
    for (const QString &name : QDir(backupDir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isUnfinishedArchive(name) && !QFile::remove(QDir(backupDir).filePath(name)))
            throw FileError(QDir(backupDir).filePath(name), QStringLiteral("удаление"), QStringLiteral("остаток прерванной копии не удалить"));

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

    // Every file must be readable before anything is written: a Baza that is missing, empty
    // or closed to us gives no archive at all, rather than an empty one that rotates a real
    // one away.
    const std::vector<QFileInfo> files = filesToArchive(folder.path(QStringLiteral("Baza")));

    // Written under a name that is not an archive's until it is complete and read back.
    std::vector<std::unique_ptr<FileSource>> sources; // outlive the archive, which uses them
    try {
        ZipHandle zip = openZip(partial, ZIP_CREATE | ZIP_TRUNCATE, opArchive);
        for (const QFileInfo &f : files) {
            auto source = std::make_unique<FileSource>();
            source->path = f.absoluteFilePath();
            source->mtime = f.lastModified().toSecsSinceEpoch();
            zip_source_t *src = zip_source_function(zip.get(), &FileSource::callback, source.get());
            if (!src)
                throw FileError(source->path, opArchive, zipReason(zip_get_error(zip.get())));
            sources.push_back(std::move(source));
            if (zip_file_add(zip.get(), f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                zip_source_free(src);
                throw FileError(f.absoluteFilePath(), opArchive, zipReason(zip_get_error(zip.get())));
            }
        }
        if (zip_close(zip.get()) != 0) {
            for (const auto &source : sources)
                if (source->failure)
                    throw *source->failure;
            throw FileError(partial, opArchive, zipReason(zip_get_error(zip.get())));
        }
        zip.release();
        verifyArchive(partial, sources);
        step(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    RecordFile::replaceFile(partial, target);

    // Only now, with the new archive whole in place, the oldest go, so that ten remain.
    archives << target;
    while (archives.size() > 10) {
        step(archives.first());
        if (!QFile::remove(archives.first()))
            throw FileError(archives.first(), QStringLiteral("удаление"), QStringLiteral("старая копия не удалена"));
        archives.removeFirst();
    }
    return target;
}

int RestoreBackup(const InstallFolder &folder, const QString &archivePath, const std::function<void()> &beforeReplacing,
                  int waitMs)
{
    const auto refuse = [&](const QString &why) {
        return KvError(QStringLiteral("Архив %1 не восстановлен: %2. Ничего не изменено.").arg(archivePath, why));
    };
    ZipHandle zip = openZip(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, opRestore, QStringLiteral("архив не читается: "));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);

    // Every entry is looked at before anything is written.
    struct Entry
    {
        zip_uint64_t index;
        QString name;
        QString target;
    };
    std::vector<Entry> entries;
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (leavesBaza(name))
            throw refuse(QStringLiteral("запись «%1» вышла бы за папку Baza").arg(name));
        // A zip made on a Unix system says what an entry is: only a plain file may become one
        // of Baza (a link would point a data file anywhere, a device or folder is no data).
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip.get(), zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            const mode_t mode = mode_t(attributes >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode))
                throw refuse(QStringLiteral("запись «%1» — не обычный файл, а %2")
                                 .arg(name, S_ISLNK(mode)  ? QStringLiteral("символьная ссылка")
                                            : S_ISDIR(mode) ? QStringLiteral("папка")
                                                            : QStringLiteral("устройство или канал")));
        }
        // An older archive may hold what an interrupted rewrite left: not the hotel's data.
        if (Startup::isLeftoverTemporary(name))
            continue;
        if (seen.contains(name.toLower()))
            throw refuse(QStringLiteral("файл «%1» в архиве не один").arg(name));
        seen.insert(name.toLower());
        entries.push_back({zip_uint64_t(i), name, QString()});
    }
    if (entries.empty())
        throw refuse(QStringLiteral("в нём нет ни одного файла папки Baza"));

    const auto lock = lockBackups(folder, waitMs,
                                  QStringLiteral("Архив ") + archivePath
                                      + QStringLiteral(" не восстановлен: папка Baza сейчас копируется в архив или восстанавливается (%1). "
                                                       "Ничего не изменено."));

    // Names are matched without regard to letter case, as everywhere in the install folder;
    // the folder is listed once, not once per entry.
    const QString bazaPath = folder.path(QStringLiteral("Baza"));
    if (!QDir().mkpath(bazaPath))
        throw FileError(bazaPath, QStringLiteral("создание папки"), QStringLiteral("нельзя создать"));
    // What a restore stopped before left is settled before this one looks at the files, and so
    // is a desk action a killed run left half-made: rolled back after the restore, it would
    // write the old records over the restored files.
    RestoreJournal::settle(bazaPath);
    Change::settleJournals({folder.root(), bazaPath, folder.path(QStringLiteral("Temp"))});
    Startup::removeLeftoverTemporaries(bazaPath);
    QHash<QString, QString> existing;
    for (const QString &n : QDir(bazaPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        if (!existing.contains(n.toLower()))
            existing.insert(n.toLower(), n);
    QStringList targets;
    for (Entry &e : entries) {
        e.target = existing.value(e.name.toLower(), e.name);
        targets << e.target;
    }

    // Each entry is streamed into a file beside its target; the targets are replaced only
    // when all of them have been read without error.
    size_t staged = 0;
    const auto discard = [&] {
        for (size_t i = 0; i < staged; ++i)
            QFile::remove(RestoreJournal::stagedPath(bazaPath, entries[i].target));
    };
    try {
        std::vector<char> buf(1 << 20);
        for (Entry &e : entries) {
            zip_file_t *file = zip_fopen_index(zip.get(), e.index, 0);
            if (!file)
                throw FileError(archivePath, opRestore, e.name + QStringLiteral(": ") + zipReason(zip_get_error(zip.get())));
            RecordFile out(RestoreJournal::stagedPath(bazaPath, e.target), 1);
            ++staged;
            try {
                out.createEmpty();
                zip_int64_t n;
                while ((n = zip_fread(file, buf.data(), buf.size())) > 0)
                    RecordFile::writeBlock(out, QByteArray::fromRawData(buf.data(), qsizetype(n)));
                if (n < 0)
                    throw FileError(archivePath, opRestore, e.name + QStringLiteral(": ") + zipReason(zip_file_get_error(file)));
                out.sync();
                out.close();
            } catch (...) {
                zip_fclose(file);
                throw;
            }
            zip_fclose(file);
        }
    } catch (const KvError &e) {
        discard();
        throw KvError(e.message() + QStringLiteral(" Ничего не изменено."));
    }

    try {
        if (beforeReplacing)
            beforeReplacing();
        // Under a journal: a failure puts every old file back, a kill is settled next time.
        RestoreJournal::replace(bazaPath, targets, archivePath);
    } catch (const KvError &e) {
        discard();
        throw KvError(e.message() + QStringLiteral(" Папка Baza осталась прежней."));
    }
    return int(entries.size());
}

QString BackupFolderPath(const InstallFolder &folder, const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return folder.path(QStringLiteral("Backup"));
    if (QDir::isAbsolutePath(text))
        return text;
    return text == QLatin1String(".") ? folder.root() : folder.path(text);
}

QString StoredBackupFolder(const InstallFolder &folder, const QString &chosen)
{
    const QString text = chosen.trimmed();
    if (text.isEmpty() || !QDir::isAbsolutePath(text))
        return chosen;
    // Inside by its spelling, or by the real folders when a link leads there.
    const auto inside = [](const QString &root, const QString &path) -> std::optional<QString> {
        if (root.isEmpty() || path.isEmpty())
            return std::nullopt;
        if (path == root)
            return QStringLiteral(".");
        if (path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))
            return QDir::toNativeSeparators(QDir(root).relativeFilePath(path));
        return std::nullopt;
    };
    const QString root = QDir::cleanPath(QDir(folder.root()).absolutePath());
    if (auto relative = inside(root, QDir::cleanPath(text)))
        return *relative;
    if (auto relative = inside(QFileInfo(root).canonicalFilePath(), QFileInfo(text).canonicalFilePath()))
        return *relative;
    return chosen;
}

} // namespace Backup
