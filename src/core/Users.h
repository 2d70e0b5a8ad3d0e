#pragma once

#include "core/Outcome.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The users loaded from Dostup.dat at start-up: at most ten, in file order.
struct UserEntry
{
    QString code, name, password, access;
};

struct UserTable
{
    static constexpr int MaxUsers = 10;
    std::vector<UserEntry> users;
};

// The user who logged in; fixed for the whole run.
struct LoggedUser
{
    QString code, name, access;
    bool isChief() const { return access == QLatin1String("Z"); }
};

namespace Users {

inline const QString FilePath = QStringLiteral("Dostup.dat");
// The installation file with the four first passwords, one per line.
inline const QString PasswordsFile = QStringLiteral("Paroli.tvn");

inline const QString ChiefAccess = QStringLiteral("Z");
inline const QString ClerkAccess = QStringLiteral("W");

// The four users of a new installation, dated `today`, with the installation's passwords.
// Throws KvError when fewer than four passwords are given.
std::vector<TDostupRec> defaultUsers(const QStringList &passwords, const QDate &today);

UserTable LoadUsers(RecordFile &file);

enum class LoginOutcome { Accepted, UnknownPassword, AccessRefused };
struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::UnknownPassword;
    LoggedUser user;
    // The menus "Файл", "Шаблоны" and "Сервис" are for the chief administrator only.
    bool restrictedMenus = true;
};

// The typed password, trimmed and cut to six characters, against the table in order: the
// first user with that password wins.
LoginResult Login(const UserTable &users, const QString &typedPassword);

// One row of the users table window, as typed.
struct UserRow
{
    QString code, date, name, password, access;
};

// The records the rows stand for: rows with an empty code are left out, each value cut to
// its field. Every date is checked first; a bad one throws ConversionError naming its row,
// so that nothing is written.
std::vector<TDostupRec> recordsFromRows(const std::vector<UserRow> &rows);

// Writes the users file whole, in one step, readable and writable by its owner only.
void saveUsers(RecordFile &file, const std::vector<TDostupRec> &records);

// The users table window's operations.
// The rows it shows: the first ten users of the file (opened, or created empty, if need be),
// their dates as dd.mm.yyyy.
std::vector<UserRow> ReadRows(RecordFile &file);
// The first row with a code and no password: such a user would log in with an empty field.
std::optional<int> RowWithoutPassword(const std::vector<UserRow> &rows);
// "Запомнить": the rows checked, then the file written whole from the rows with a code. A user
// without a password, and a table without an administrator ("Z": without one nobody could open
// the service menu again), are refused; a bad date throws ConversionError naming its row.
Outcome<Done> SaveTable(RecordFile &file, const std::vector<UserRow> &rows);

// Takes the rights of other accounts away from a file that holds secrets (a users file or
// settings made before they were kept private). Nothing happens when there is no file.
void keepPrivate(const QString &path);

} // namespace Users
