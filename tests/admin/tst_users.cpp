/*
 * Checks how the users of Dostup.dat are shown, edited and saved, first through the screen with
 * its grid and save button, then on the Users operations and the table model alone. An edit goes
 * from a cell into the model's rows; saving looks at the whole table and either writes it or
 * refuses with a message and leaves the file as it was. A save does not touch the users already
 * loaded in the session, so the tests read the file again to see its effect. Stored passwords are
 * kept out of the grid, which shows asterisks in their place.
 */
#include "admin/UsersTableModel.h"
#include "admin/screens/UsersTableScreen.h"
#include "core/IoFaults.h"
#include "core/FieldTable.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The users' dates in the grid come from this day, which the screen writes with the day first.
const QDate InstallDay(2024, 5, 10);

// A hotel freshly installed in a temporary folder and started: four users in Dostup.dat.
struct Hotel : TestHotel
{
    Hotel() : TestHotel(QDateTime(InstallDay, QTime(10, 0))) {}

    // Opens the file anew and read-only, so the result is what a save left on disk and not what
    // the session remembers.
    std::vector<TDostupRec> usersOnDisk() const
    {
        RecordFile f(session->userFile.path(), TDostupRec::Size);
        f.openReadOnly();
        std::vector<TDostupRec> users;
        // Records have a fixed size and are numbered from 0. The bytes of a record live until the
        // end of the statement that reads them, which is long enough to decode them.
        for (qint64 n = 0; n < f.count(); ++n)
            users.push_back(RecordCodec::decoded<TDostupRec>(f.read(n).constData()));
        return users;
    }
};

// Gives null when the screen has no such table. The first test checks for that; the others use the
// result directly.
QTableView *grid(UsersTableScreen &screen)
{
    return screen.findChild<QTableView *>(QStringLiteral("TabDost"));
}

QModelIndex cell(QTableView *g, int row, int column)
{
    return g->model()->index(row, column);
}

QString text(QTableView *g, int row, int column)
{
    return cell(g, row, column).data().toString();
}

// What the clerk types into a cell.
void type(QTableView *g, int row, int column, const QString &typed)
{
    // setData without a role means the edit role, and its false result fails the test. The
    // password column refuses that role, so passwords cannot be typed through this helper.
    QVERIFY(g->model()->setData(cell(g, row, column), typed));
}

void clickSave(UsersTableScreen &screen)
{
    screen.findChild<QPushButton *>(QStringLiteral("Zapomnit"))->click();
}

// Every text the grid shows, headers included.
QStringList shownTexts(QTableView *g)
{
    QStringList shown;
    // Blank rows are walked through too, and tooltips are collected beside the cell texts, since a
    // password could show in either.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        for (int c = 0; c < g->model()->columnCount(); ++c)
            shown << g->model()->data(g->model()->index(r, c), Qt::DisplayRole).toString()
                  << g->model()->data(g->model()->index(r, c), Qt::ToolTipRole).toString();
    return shown;
}

} // namespace

class TestUsersTable : public QObject
{
    Q_OBJECT

private slots:
    void showsUsersWithPasswordsHidden();
    void emptyCodeRemovesUser();
    void badDateWritesNothing();
    void typedPasswordReplacesOnlyThatOne();
    void tableThatLocksOutIsRefused_data();
    void tableThatLocksOutIsRefused();
};

void TestUsersTable::showsUsersWithPasswordsHidden()
{
    Hotel h;
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Изменение паролей"));
    QTableView *g = grid(screen);
    QVERIFY(g);
    QCOMPARE(g->toolTip(), QStringLiteral("Первый код и доступ не менять!!!"));
    // Ten rows for four users: the blank ones are where new users are typed in. Row 4 is the first
    // of them, and row 9, checked below, the last.
    QCOMPARE(g->model()->rowCount(), 10);
    QStringList titles;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        titles << g->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({QStringLiteral("Код"), QStringLiteral("Дата"), QStringLiteral("ФИО"),
                                  QStringLiteral("Пароль"), QStringLiteral("Доступ")}));
    QCOMPARE(text(g, 0, 0), QStringLiteral("01"));
    QCOMPARE(text(g, 0, 1), QStringLiteral("10.05.2024"));
    QCOMPARE(text(g, 0, 2), QStringLiteral("Главный"));
    QCOMPARE(text(g, 0, 4), QStringLiteral("Z"));
    QCOMPARE(text(g, 3, 2), QStringLiteral("Портье 3"));
    QCOMPARE(text(g, 4, 0), QString());
    QVERIFY(g->model()->flags(cell(g, 9, 2)) & Qt::ItemIsEditable);

    const QStringList shown = shownTexts(g);
    QCOMPARE(h.session->users.users.size(), size_t(4));
    // An empty password would be found in any text, so it is ruled out first. Joining the texts
    // with a bar keeps two neighbouring cells from forming a password by chance.
    for (const UserEntry &u : h.session->users.users) {
        QVERIFY(!u.password.isEmpty());
        QVERIFY2(!shown.join(QLatin1Char('|')).contains(u.password), qPrintable(u.password));
    }
    QCOMPARE(text(g, 0, 3), QStringLiteral("******"));
    QVERIFY(p.asked.isEmpty());
}

void TestUsersTable::emptyCodeRemovesUser()
{
    Hotel h;
    const auto before = h.usersOnDisk();
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    // Two blanks count as an empty code. Row 2 is the third user, whose other cells stay filled
    // in.
    type(grid(screen), 2, 0, QStringLiteral("  "));
    clickSave(screen);

    QCOMPARE(p.asked, QStringList{QStringLiteral("Изменения вступят после этого|Перезапустите программу!!!")});
    const auto after = h.usersOnDisk();
    QCOMPARE(after.size(), size_t(3));
    for (size_t i = 0; i < after.size(); ++i) {
        // The users after the removed one move up: records 0 and 1 match the old 0 and 1, and
        // record 2 matches the old 3.
        const TDostupRec &want = before[i < 2 ? i : 3];
        QCOMPARE(after[i].Kod, want.Kod);
        QCOMPARE(after[i].DataDost, want.DataDost);
        QCOMPARE(after[i].Fio, want.Fio);
        QCOMPARE(after[i].Parol, want.Parol);
        QCOMPARE(after[i].Dostup, want.Dostup);
    }
    // The users in memory count until the next start.
    QCOMPARE(h.session->users.users.size(), size_t(4));
}

void TestUsersTable::badDateWritesNothing()
{
    Hotel h;
    const QByteArray before = Bytes::readFile(h.session->userFile.path());
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    // A valid change in the row before the bad one. If rows were written one by one until the
    // error, this name would show in the byte comparison below.
    type(grid(screen), 0, 2, QStringLiteral("Главный администратор"));
    type(grid(screen), 1, 1, QStringLiteral("32.13.2024"));
    clickSave(screen);

    QCOMPARE(p.asked.size(), 1);
    QVERIFY2(p.last().startsWith(QStringLiteral("Пароли не записаны|Строка 2")), qPrintable(p.last()));
    QVERIFY2(p.last().contains(QStringLiteral("32.13.2024")), qPrintable(p.last()));
    QCOMPARE(Bytes::readFile(h.session->userFile.path()), before);
}

void TestUsersTable::typedPasswordReplacesOnlyThatOne()
{
    Hotel h;
    const auto before = h.usersOnDisk();
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    screen.show();
    // The cell editor is a real widget inside the grid and is given keystrokes below, so the
    // window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTableView *g = grid(screen);

    // The cell is typed blind: the editor starts empty and hides what is typed.
    g->setCurrentIndex(cell(g, 0, 3));
    g->edit(cell(g, 0, 3));
    // QPointer turns null when the editor is deleted. The view puts that deletion off until events
    // are processed, which is why the check after Return waits and repeats instead of looking
    // once.
    QPointer<QLineEdit> editor = g->findChild<QLineEdit *>(QStringLiteral("ParolEdit"));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString());
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor, QStringLiteral("777999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);
    QCOMPARE(text(g, 0, 3), QStringLiteral("******"));
    // The new password must stay hidden in the grid like the stored ones, even before it is saved.
    QVERIFY(!shownTexts(g).join(QLatin1Char('|')).contains(QStringLiteral("777999")));

    // Opened and left empty, a password cell keeps its password.
    g->edit(cell(g, 1, 3));
    // The same name is looked up again; this finds the new editor because the test has waited for
    // the first to be deleted.
    editor = g->findChild<QLineEdit *>(QStringLiteral("ParolEdit"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);

    clickSave(screen);
    const auto after = h.usersOnDisk();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[0].Parol, QStringLiteral("777999"));
    // Covers user 1, whose editor was opened and closed empty, and the users who were not touched.
    for (size_t i = 1; i < after.size(); ++i)
        QCOMPARE(after[i].Parol, before[i].Parol);
    QCOMPARE(after[0].Fio, before[0].Fio);
    QCOMPARE(p.last(), QStringLiteral("Изменения вступят после этого|Перезапустите программу!!!"));
}

void TestUsersTable::tableThatLocksOutIsRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells"); // code, date, name, access
    QTest::addColumn<QString>("said");
    // A new user typed in without a password would log in with an empty field.
    QTest::newRow("new user, no password") << 4 << strings({"05", "10.05.2024", "Портье 4", "W"})
                                           << QStringLiteral("Пароли не записаны|У пользователя 05 (строка 5) нет пароля");
    // The administrator made a clerk: nobody could open the service menu again.
    QTest::newRow("no Z left") << 0 << strings({"01", "10.05.2024", "Главный", "W"})
                               << QStringLiteral("Пароли не записаны|Нет ни одного пользователя с доступом «Z»");
}

void TestUsersTable::tableThatLocksOutIsRefused()
{
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QFETCH(QString, said);
    Hotel h;
    const QByteArray before = Bytes::readFile(h.session->userFile.path());
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    QTableView *g = grid(screen);
    // Column 3, the password, is passed over: the fourth text in cells is the access letter and
    // belongs in column 4. The new user thus has no password, while the administrator keeps the
    // stored one.
    for (int c : {0, 1, 2})
        type(g, row, c, cells[c]);
    type(g, row, 4, cells[3]);
    clickSave(screen);

    // One message and no notice about restarting: the refusal takes the place of the save.
    QCOMPARE(p.asked.size(), 1);
    QVERIFY2(p.last().startsWith(said), qPrintable(p.last()));
    QCOMPARE(Bytes::readFile(h.session->userFile.path()), before);
}

KV_TEST_CLASS(TestUsersTable)

// The users table's operations and model below the screen.
class TestUsersOperations : public QObject
{
    Q_OBJECT

    static std::vector<Users::UserRow> firstUsers()
    {
        // The fields are code, date, name, password and access. Only the first user has Z, so
        // changing that one letter is enough to leave the table without an administrator.
        return {{QStringLiteral("01"), QStringLiteral("10.05.2024"), QStringLiteral("Главный"), QStringLiteral("111111"), QStringLiteral("Z")},
                {QStringLiteral("02"), QStringLiteral("10.05.2024"), QStringLiteral("Портье"), QStringLiteral("222222"), QStringLiteral("W")}};
    }

private slots:
    // A check that fails inside the fault loop below leaves the test with the fault still armed;
    // this disarms it for the next one.
    void cleanup() { IoFaults::clear(); }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        // The null string clears the second user's password. The message gives the user's code and
        // the line counted from 1.
        QTest::newRow("no password") << 1 << int(UsersTableModel::ColPassword) << QString()
                                     << QStringLiteral("У пользователя 02 (строка 2) нет пароля: впишите его");
        QTest::newRow("no Z") << 0 << int(UsersTableModel::ColAccess) << QStringLiteral("W")
                              << QStringLiteral("Нет ни одного пользователя с доступом «Z»: без него в «Сервис» не войти никому");
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QTemporaryDir dir;
        RecordFile file(dir.filePath(QStringLiteral("Dostup.dat")), TDostupRec::Size);
        QVERIFY(Users::SaveTable(file, firstUsers()));
        const QByteArray before = Bytes::readFile(file.path());
        // Starts from rows that were just saved without objection and spoils a single field. The
        // conditional below yields the field itself and not a copy, so the assignment lands in the
        // row.
        std::vector<Users::UserRow> rows = firstUsers();
        (column == UsersTableModel::ColPassword ? rows[size_t(row)].password : rows[size_t(row)].access) = typed;
        const auto r = Users::SaveTable(file, rows);
        // A refusal comes back as a result with title and text, while a failed write is thrown as
        // KvError, so callers have to handle both.
        QVERIFY(r.refused());
        QCOMPARE(r.refusal().title + QLatin1Char('|') + r.refusal().text, QStringLiteral("Пароли не записаны|") + said);
        QCOMPARE(Bytes::readFile(file.path()), before);
        QCOMPARE(Users::RowWithoutPassword(rows), column == UsersTableModel::ColPassword ? std::optional(1) : std::nullopt);
    }

    // A failed write leaves the users as they were; the retry writes the table.
    void aFailedSaveLeavesTheUsersWhole()
    {
        QTemporaryDir dir;
        RecordFile file(dir.filePath(QStringLiteral("Dostup.dat")), TDostupRec::Size);
        QVERIFY(Users::SaveTable(file, firstUsers()));
        const QByteArray before = Bytes::readFile(file.path());
        std::vector<Users::UserRow> rows = firstUsers();
        rows.push_back({QStringLiteral("03"), QStringLiteral("11.05.2024"), QStringLiteral("Кассир"), QStringLiteral("333333"), QStringLiteral("W")});
        // Moves the failure one file operation further each time: with 0 the first operation
        // fails, with 1 the second, and so on until a save has fewer operations than the number
        // let through and succeeds. Every point where writing can break off is tried without
        // knowing how many there are.
        for (int failing = 0;; ++failing) {
            IoFaults::failAfter(failing);
            bool failed = false;
            try {
                Users::SaveTable(file, rows);
            } catch (const KvError &) {
                failed = true;
            }
            // Has to come before the comparison below, which reads the file itself.
            IoFaults::clear();
            if (!failed)
                break;
            QCOMPARE(Bytes::readFile(file.path()), before);
        }
        // Reached only after a save that threw nothing. Reading the rows back shows that this one
        // really wrote the third user, beginning from a file that all the failed attempts had left
        // unchanged.
        const std::vector<Users::UserRow> back = Users::ReadRows(file);
        QCOMPARE(back.size(), size_t(3));
        QCOMPARE(back[2].name, QStringLiteral("Кассир"));
        QCOMPARE(back[2].date, QStringLiteral("11.05.2024"));
    }

    void modelHidesPasswords()
    {
        UsersTableModel model;
        // Attached before the rows are set, so the tester also watches that change; a breach of
        // the model rules stops the run at once.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(firstUsers());
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.index(1, UsersTableModel::ColName).data().toString(), QStringLiteral("Портье"));
        QCOMPARE(model.index(1, UsersTableModel::ColPassword).data().toString(), QStringLiteral("******"));
        // The edit role gives nothing for a password, so an ordinary cell editor could not show
        // it; only PasswordRole hands it out through data().
        QVERIFY(!model.index(1, UsersTableModel::ColPassword).data(Qt::EditRole).isValid());
        QCOMPARE(model.index(1, UsersTableModel::ColPassword).data(UsersTableModel::PasswordRole).toString(), QStringLiteral("222222"));
        // A blank row shows no asterisks, so the grid still tells a missing password from a hidden
        // one.
        QCOMPARE(model.index(5, UsersTableModel::ColPassword).data().toString(), QString());
        // A password is typed only as a password; typed empty it stays.
        QVERIFY(!model.setData(model.index(1, UsersTableModel::ColPassword), QStringLiteral("9")));
        // Reports success though nothing changes. Closing the blind editor without typing arrives
        // here as an empty text and must not wipe the stored password.
        QVERIFY(model.setData(model.index(1, UsersTableModel::ColPassword), QString(), UsersTableModel::PasswordRole));
        QCOMPARE(model.rows()[1].password, QStringLiteral("222222"));
        QVERIFY(model.setData(model.index(1, UsersTableModel::ColPassword), QStringLiteral("9"), UsersTableModel::PasswordRole));
        QCOMPARE(model.rows()[1].password, QStringLiteral("9"));
        // Row 4 lies beyond the two users that were set. Writing to it makes rows() reach that
        // far, with the code at index 4.
        QVERIFY(model.setData(model.index(4, UsersTableModel::ColCode), QStringLiteral("05")));
        QCOMPARE(model.rows()[4].code, QStringLiteral("05"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Пароль"));
    }
};

KV_TEST_CLASS(TestUsersOperations)
#include "tst_users.moc"
