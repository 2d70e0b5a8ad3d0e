#pragma once

#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Users.h"

#include <QString>
#include <QStringList>

// The four first passwords are the same in every installation and known to whoever read the
// installation's note: a user who logs in with one of them chooses a password of their own
// before going on.
namespace FirstPassword {

// The installation's passwords: the hotel's own copy of the passwords file when there is
// one, else the one shipped with the programs; empty when neither can be read.
QStringList installationPasswords(const InstallFolder &folder, const QString &contentDir);

// The typed password, as the login compares it, is one of them.
bool isInstallationPassword(const QStringList &installation, const QString &typed);

// The user `code` takes `typed` (typed again as `repeated`) as the new password: written to
// the users file in one step and set in the table. Refused with KvError saying why when the
// two differ, when it is empty, longer than the six characters of the file, has a letter
// Windows-1251 lacks, is one of the installation's, or is another user's (the password alone
// says who logs in).
void change(RecordFile &usersFile, UserTable &table, const QString &code, const QString &typed, const QString &repeated,
            const QStringList &installation);

} // namespace FirstPassword
