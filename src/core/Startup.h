#pragma once

#include "core/Session.h"

#include <QDateTime>
#include <QString>

// Bringing the hotel's data up: the install folder made from the installation content when
// it is new, then every file opened or created in its order and the tables built.
namespace Startup {

// The installation content shipped with the programs (dictionaries, character tables, help,
// the first passwords): $KVARTAN_CONTENT, else ../share/kvartan/install beside the program.
QString contentDir();

// Creates a missing (or empty) install folder from the content. Returns true when it made
// one. Throws FileError naming what could not be written.
bool prepareInstallFolder(const QString &root, const QString &contentDir);

// Told as the steps go, so the start window can show the figures as they become known.
class Observer
{
public:
    virtual ~Observer() = default;
    virtual void roomFundReady(const Session &) {}
    virtual void cardsReady(const Session &) {}
};

// The program's own temporary files (a rewrite's "….new", a restore's ".restore.…", the old files it
// set aside ".restore-old.…" and its journal ".restore-journal"): never
// part of the hotel's data, never archived, removed at start once a journal is settled.
bool isLeftoverTemporary(const QString &fileName);
// Removes them from one folder; throws FileError naming one that cannot be removed.
void removeLeftoverTemporaries(const QString &folderPath);

// The start-up sequence from the operating day to the colour file. `now` is the computer's
// date and time. A step that fails throws the file layer's or the conversion's error, and
// the steps after it are not carried out.
void run(Session &session, const QString &contentDir, const QDateTime &now, Observer *observer = nullptr);

// Why the users file cannot let anyone in as the administrator (missing, empty, cut short,
// no user with access "Z"), or an empty text when it can.
QString usersFileDamage(const QString &path);
// The message for such a file: names it and the tool command that writes it anew.
QString usersFileMessage(const QString &root, const QString &damage);
// The tool command that writes the installation's users anew.
inline const QString UsersRewriteCommand = QStringLiteral("reset-users");
// Writes the installation's four users, with the first passwords, into the users file of the
// folder, only when that file is missing or damaged (usersFileDamage); throws KvError when
// it is sound, so that no one's passwords are reset by a slip.
void rewriteUsers(const QString &root, const QString &contentDir, const QDate &today);

// The opening of a new folder and its data files only, as `kvartan-tool init` does it.
void initFolder(const QString &root, const QString &contentDir, const QDateTime &now);

} // namespace Startup
