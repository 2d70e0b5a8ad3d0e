/*
 * Implements the command-line backup and restore of an installation folder. Both parse their
 * arguments first, then make their checks on the folder, and only then call the Backup functions.
 * They return 2 for bad arguments, 1 for a refused or failed operation and 0 on success; results
 * go to out and errors to err.
 */
#include "tool/ToolCommands.h"

#include "admin/Backup.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "core/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace {

void say(FILE *f, const QString &text)
{
    // Written as UTF-8 bytes with an explicit length, so the text does not pass through the C
    // locale.
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), f);
}

// [ARCHIVE] [--home DIR] [--wait SECONDS]
bool parse(const QStringList &args, QString &home, QString *archive, int &waitMs, FILE *err)
{
    QString wait;
    // A null archive means the command takes none, so a positional argument is refused. An option
    // given last without its value, such as a bare "--home", matches no branch and is reported as
    // superfluous too.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size())
            home = args[++i];
        else if (args[i].startsWith(QLatin1String("--home=")))
            home = args[i].mid(7);
        else if (args[i] == QLatin1String("--wait") && i + 1 < args.size())
            wait = args[++i];
        else if (args[i].startsWith(QLatin1String("--wait=")))
            wait = args[i].mid(7);
        else if (archive && archive->isEmpty() && !args[i].startsWith(QLatin1String("--")))
            *archive = args[i];
        else {
            say(err, QStringLiteral("kvartan-tool: лишний аргумент «%1»\n").arg(args[i]));
            return false;
        }
    }
    if (archive && archive->isEmpty()) {
        say(err, QStringLiteral("kvartan-tool: не указан архив\n"));
        return false;
    }
    // Without a value the caller's default in waitMs stays.
    if (!wait.isEmpty()) {
        bool ok = false;
        const int seconds = wait.toInt(&ok);
        // The limit of one day also keeps the product below within an int: 86400 seconds give
        // 86400000 ms.
        if (!ok || seconds < 0 || seconds > 24 * 3600) {
            say(err, QStringLiteral("kvartan-tool: --wait: «%1» — не число секунд\n").arg(wait));
            return false;
        }
        waitMs = seconds * 1000;
    }
    home = InstallFolder::chooseRoot(home);
    // Tested after chooseRoot(), so the check covers the folder really used, whether or not one
    // was given.
    if (!QFileInfo(home).isDir()) {
        say(err, QStringLiteral("kvartan-tool: нет папки установки %1\n").arg(home));
        return false;
    }
    return true;
}

} // namespace

namespace ToolCommands {

int backup(const QStringList &args, FILE *out, FILE *err)
{
    QString home;
    int waitMs = 60000;
    if (!parse(args, home, nullptr, waitMs, err))
        return 2;
    // The second check runs only if the first succeeds.
    if (!ToolCommands::hasBaza(home, err) || !ToolCommands::settleInterruptedRestore(home, err))
        return 1;
    try {
        const QString archive = Backup::MakeBackup(InstallFolder(home), waitMs);
        say(out, QStringLiteral("Резервная копия: %1\n").arg(QDir::toNativeSeparators(archive)));
    } catch (const KvError &e) {
        say(err, QStringLiteral("kvartan-tool: ") + e.message() + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

int restore(const QStringList &args, FILE *out, FILE *err)
{
    QString home, archive;
    int waitMs = 60000;
    if (!parse(args, home, &archive, waitMs, err))
        return 2;
    // The running program keeps its files open: a restore under it would be lost or mixed.
    SingleInstance instance(home);
    if (!lockForWriting(instance, home, err))
        return 1;
    // The instance object is declared outside this block, so it lives until the restore has ended
    // and its result is reported.
    try {
        const int n = Backup::RestoreBackup(InstallFolder(home), archive, {}, waitMs);
        say(out, QStringLiteral("Восстановлено файлов: %1 из %2\n").arg(n).arg(QDir::toNativeSeparators(archive)));
    } catch (const KvError &e) {
        say(err, QStringLiteral("kvartan-tool: ") + e.message() + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

} // namespace ToolCommands
