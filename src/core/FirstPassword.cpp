/*
 * Makes a user replace a shared first password with one of their own. installationPasswords
 * gathers the list that isInstallationPassword and change test against. change makes all its
 * checks on the trimmed text before it touches anything, then rewrites the users file and last the
 * table in memory.
 */
#include "core/FirstPassword.h"

#include "core/AtomicFile.h"
#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/Records.h"

namespace FirstPassword {

namespace {

// Both sides of the comparison pass through here, so abcdefgh matches a listed abcdef.
QString asCompared(const QString &typed)
{
    return typed.trimmed().left(6);
}

} // namespace

QStringList installationPasswords(const InstallFolder &folder, const QString &contentDir)
{
    QStringList passwords;
    for (const QString &path : {folder.path(Users::PasswordsFile), InstallFolder(contentDir).path(Users::PasswordsFile)}) {
        if (!RecordFile::pathExists(path))
            continue;
        for (const QString &line : readTextLines(path))
            if (!line.trimmed().isEmpty())
                passwords << asCompared(line);
        // Stops at the first file that exists, even if it held only blank lines; the two are not
        // merged.
        break;
    }
    return passwords;
}

bool isInstallationPassword(const QStringList &installation, const QString &typed)
{
    return installation.contains(asCompared(typed));
}

void change(RecordFile &usersFile, UserTable &table, const QString &code, const QString &typed, const QString &repeated,
            const QStringList &installation)
{
    const QString password = typed.trimmed();
    if (password.isEmpty())
        throw KvError(QStringLiteral("Введите новый пароль."));
    if (password != repeated.trimmed())
        throw KvError(QStringLiteral("Пароль и его повтор не совпадают. Введите оба заново."));
    if (password.size() > 6)
        throw KvError(QStringLiteral("Пароль не длиннее 6 знаков."));
    // Cp1251::encode would put '?' for such a character, and the file would then hold another
    // password than the table.
    if (!Cp1251::canEncode(password))
        throw KvError(QStringLiteral("В пароле есть знак, которого нет в кодировке Windows-1251: возьмите цифры и буквы."));
    if (isInstallationPassword(installation, password))
        throw KvError(QStringLiteral("Это пароль установки, он известен многим. Выберите другой."));
    // The user's own entry is skipped, so only the passwords of others can clash.
    for (const UserEntry &u : table.users)
        if (u.code.trimmed() != code.trimmed() && u.password.trimmed() == password)
            throw KvError(QStringLiteral("Такой пароль уже есть у другого пользователя. Выберите другой."));

    // Every record is collected, since saveUsers is given the whole list. Only the first record
    // with the code gets the new password; if none has it, the throw below comes before any
    // writing.
    std::vector<TDostupRec> records;
    bool found = false;
    usersFile.scan([&](qint64, const char *rec) {
        TDostupRec r = RecordCodec::decoded<TDostupRec>(rec);
        if (!found && r.Kod.trimmed() == code.trimmed()) {
            r.Parol = password;
            found = true;
        }
        records.push_back(r);
        return true;
    });
    if (!found)
        throw KvError(QStringLiteral("Пользователя с кодом %1 нет в файле %2: пароль не изменён.").arg(code, usersFile.path()));
    Users::saveUsers(usersFile, records);
    // The table follows the file, so a save that throws leaves the old password in memory.
    for (UserEntry &u : table.users)
        if (u.code.trimmed() == code.trimmed()) {
            u.password = password;
            break;
        }
}

} // namespace FirstPassword
