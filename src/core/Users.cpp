/*
 * Keeps the table of users who may work with the program: it builds the first users, checks a
 * typed password, and reads, checks and saves the table for editing. Records of the file become
 * UserEntry values for Login, or UserRow texts for the table window, which recordsFromRows turns
 * back into records. SaveTable runs the saving path in a fixed order: checks on the rows,
 * conversion of every row, replacement of the whole file, then the change notice. A refusal or an
 * exception on the way ends it before the later steps.
 */
#include "core/Users.h"

#include "core/ChangeNotices.h"

#include <algorithm>

#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/TypedFile.h"
#include "core/AtomicFile.h"

#include <QFile>

namespace Users {

std::vector<TDostupRec> defaultUsers(const QStringList &passwords, const QDate &today)
{
    // Checked before the loop indexes passwords[0] to passwords[3]; entries past the fourth are
    // ignored.
    if (passwords.size() < 4)
        throw KvError(QStringLiteral("В файле %1 должно быть четыре пароля первых пользователей").arg(PasswordsFile));
    struct Row { const char16_t *code, *name, *access; };
    // Row i takes password i, so the order of the rows is the order of the passwords. The first
    // row has the access SaveTable insists on, so a new table passes that check.
    static const Row rows[4] = {
        {u"01", u"Главный", u"Z"},
        {u"02", u"Портье 1", u"W"},
        {u"03", u"Портье 2", u"W"},
        {u"04", u"Портье 3", u"W"},
    };
    std::vector<TDostupRec> users;
    for (int i = 0; i < 4; ++i) {
        TDostupRec u;
        u.Kod = QString::fromUtf16(rows[i].code);
        u.Fio = QString::fromUtf16(rows[i].name);
        u.Dostup = QString::fromUtf16(rows[i].access);
        // Login compares trimmed texts, so blanks around a password have no meaning and are
        // dropped here.
        u.Parol = passwords[i].trimmed();
        u.DataDost = DayCount::fromDate(today);
        users.push_back(u);
    }
    return users;
}

UserTable LoadUsers(RecordFile &file)
{
    UserTable table;
    file.scan([&](qint64 n, const char *rec) {
        // Ends the scan at the limit: with records numbered from 0, numbers 0 to 9 are taken.
        if (n >= UserTable::MaxUsers)
            return false;
        const TDostupRec r = RecordCodec::decoded<TDostupRec>(rec);
        table.users.push_back({r.Kod, r.Fio, r.Parol, r.Dostup});
        return true;
    });
    return table;
}

LoginResult Login(const UserTable &users, const QString &typedPassword)
{
    LoginResult result;
    // The cut agrees with recordsFromRows, which stores six characters at most: a user who types
    // "abcdefgh" matches the stored "abcdef".
    const QString password = typedPassword.trimmed().left(6);
    for (const UserEntry &u : users.users) {
        if (u.password.trimmed() != password)
            continue;
        result.user = {u.code.left(2), u.name.left(20), u.access.left(1)};
        result.restrictedMenus = result.user.access != ChiefAccess;
        // The first match decides even when its access letter is neither of the two known ones:
        // the result is then AccessRefused, and later users with the same password are not tried.
        const bool known = result.user.access == ChiefAccess || result.user.access == ClerkAccess;
        result.outcome = known ? LoginOutcome::Accepted : LoginOutcome::AccessRefused;
        return result;
    }
    // No match: the defaults of LoginResult stand, that is UnknownPassword, an empty user and
    // restricted menus.
    return result;
}

std::vector<TDostupRec> recordsFromRows(const std::vector<UserRow> &rows)
{
    std::vector<TDostupRec> records;
    for (size_t i = 0; i < rows.size(); ++i) {
        const UserRow &row = rows[i];
        // Skipped before the date is parsed, so an empty row of the window does not fail for want
        // of a date.
        if (row.code.trimmed().isEmpty())
            continue;
        const auto date = DateTexts::parseDate(row.date);
        // The number counts all rows from 1, those without a code too, so it fits the row as the
        // window shows it: rows[2] is reported as row 3.
        if (!date)
            throw ConversionError(QStringLiteral("Строка %1 (код %2): %3")
                                      .arg(i + 1).arg(row.code.trimmed(), ConversionError::notDate(row.date).message()));
        TDostupRec r;
        r.Kod = row.code.left(2);
        r.DataDost = DayCount::fromDate(*date);
        r.Fio = row.name.left(20);
        r.Parol = row.password.left(6);
        r.Dostup = row.access.left(1);
        records.push_back(r);
    }
    return records;
}

void saveUsers(RecordFile &file, const std::vector<TDostupRec> &records)
{
    // The passwords lie in the clear, as the file's layout wants them: the file is the
    // owner's alone, and the new one is made so before it holds a password.
    file.replaceAll([&](RecordFile &out) {
        // Throwing here leaves the callback before any record is appended.
        if (!QFile::setPermissions(out.path(), OwnerOnly))
            throw FileError(out.path(), QStringLiteral("установка прав"), QStringLiteral("права файла не изменить"));
        char buf[TDostupRec::Size];
        for (const TDostupRec &r : records) {
            RecordCodec::encode(r, buf);
            out.append(buf);
        }
    });
}

std::vector<UserRow> ReadRows(RecordFile &file)
{
    if (!file.isOpen())
        file.openOrCreate();
    std::vector<UserRow> rows;
    file.scan([&](qint64 n, const char *rec) {
        // The same limit as in LoadUsers, so the window shows the users that Login can find.
        if (n >= UserTable::MaxUsers)
            return false;
        const auto r = RecordCodec::decoded<TDostupRec>(rec);
        // UserRow has the date second, unlike UserEntry, which has none. The day count becomes
        // text here, and recordsFromRows parses it back when saving.
        rows.push_back({r.Kod, DateTexts::dateText(DayCount::toDate(r.DataDost)), r.Fio, r.Parol, r.Dostup});
        return true;
    });
    return rows;
}

std::optional<int> RowWithoutPassword(const std::vector<UserRow> &rows)
{
    // The index counts rows without a code as well, so SaveTable can use it directly on `rows` and
    // add 1 for the message.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].code.trimmed().isEmpty() && rows[i].password.trimmed().isEmpty())
            return int(i);
    return std::nullopt;
}

Outcome<Done> SaveTable(RecordFile &file, const std::vector<UserRow> &rows)
{
    const QString notWritten = QStringLiteral("Пароли не записаны");
    if (const auto row = RowWithoutPassword(rows))
        return Refusal{Refusal::Reason::Incomplete, notWritten,
                       QStringLiteral("У пользователя %1 (строка %2) нет пароля: впишите его")
                           .arg(rows[size_t(*row)].code.trimmed()).arg(*row + 1)};
    // A row without a code does not count as an administrator, because recordsFromRows will leave
    // it out of the file.
    const bool administrator = std::any_of(rows.begin(), rows.end(), [](const UserRow &r) {
        return !r.code.trimmed().isEmpty() && r.access.trimmed().left(1) == ChiefAccess;
    });
    if (!administrator)
        return Refusal{Refusal::Reason::Incomplete, notWritten,
                       QStringLiteral("Нет ни одного пользователя с доступом «Z»: без него в «Сервис» не войти никому")};
    // The rows are converted before saveUsers begins, so a bad date throws while the old file is
    // still whole. The notice comes last and is sent only for a file that was really written.
    saveUsers(file, recordsFromRows(rows));
    ChangeNotices::tell({{file.path(), {}, true}});
    return Done{};
}

void keepPrivate(const QString &path)
{
    if (!RecordFile::pathExists(path))
        return;
    const QFileDevice::Permissions p = QFile::permissions(path);
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only the bits of group and others are cleared and the owner's stay: rw-r--r-- becomes
    // rw-------. A file that is already private is not touched.
    if ((p & open) && !QFile::setPermissions(path, p & ~open))
        throw FileError(path, QStringLiteral("установка прав"), QStringLiteral("права файла не изменить"));
}

} // namespace Users
