#include "admin/screens/UsersTableScreen.h"
#include "core/FieldTable.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

const QDate InstallDay(2024, 5, 10);

// A hotel freshly installed in a temporary folder and started: four users in Dostup.dat.
struct Hotel : TestHotel
{
    Hotel() : TestHotel(QDateTime(InstallDay, QTime(10, 0))) {}

    std::vector<TDostupRec> usersOnDisk() const
    {
        RecordFile f(session->userFile.path(), TDostupRec::Size);
        f.openReadOnly();
        std::vector<TDostupRec> users;
        for (qint64 n = 0; n < f.count(); ++n)
            users.push_back(RecordCodec::decoded<TDostupRec>(f.read(n).constData()));
        return users;
    }
};

QTableWidget *grid(UsersTableScreen &screen)
{
    return screen.findChild<QTableWidget *>(QStringLiteral("TabDost"));
}

void clickSave(UsersTableScreen &screen)
{
    screen.findChild<QPushButton *>(QStringLiteral("Zapomnit"))->click();
}

// Every text the grid shows, headers included.
QStringList shownTexts(QTableWidget *g)
{
    QStringList shown;
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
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
    QTableWidget *g = grid(screen);
    QVERIFY(g);
    QCOMPARE(g->toolTip(), QStringLiteral("Первый код и доступ не менять!!!"));
    QCOMPARE(g->rowCount(), 10);
    QStringList titles;
    for (int c = 0; c < g->columnCount(); ++c)
        titles << g->horizontalHeaderItem(c)->text();
    QCOMPARE(titles, QStringList({QStringLiteral("Код"), QStringLiteral("Дата"), QStringLiteral("ФИО"),
                                  QStringLiteral("Пароль"), QStringLiteral("Доступ")}));
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("01"));
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("10.05.2024"));
    QCOMPARE(g->item(0, 2)->text(), QStringLiteral("Главный"));
    QCOMPARE(g->item(0, 4)->text(), QStringLiteral("Z"));
    QCOMPARE(g->item(3, 2)->text(), QStringLiteral("Портье 3"));
    QCOMPARE(g->item(4, 0)->text(), QString());
    QVERIFY(g->item(9, 2)->flags() & Qt::ItemIsEditable);

    const QStringList shown = shownTexts(g);
    QCOMPARE(h.session->users.users.size(), size_t(4));
    for (const UserEntry &u : h.session->users.users) {
        QVERIFY(!u.password.isEmpty());
        QVERIFY2(!shown.join(QLatin1Char('|')).contains(u.password), qPrintable(u.password));
    }
    QCOMPARE(g->item(0, 3)->text(), QStringLiteral("******"));
    QVERIFY(p.asked.isEmpty());
}

void TestUsersTable::emptyCodeRemovesUser()
{
    Hotel h;
    const auto before = h.usersOnDisk();
    TestPrompter p;
    UsersTableScreen screen(*h.session, p, nullptr);
    grid(screen)->item(2, 0)->setText(QStringLiteral("  "));
    clickSave(screen);

    QCOMPARE(p.asked, QStringList{QStringLiteral("Изменения вступят после этого|Перезапустите программу!!!")});
    const auto after = h.usersOnDisk();
    QCOMPARE(after.size(), size_t(3));
    for (size_t i = 0; i < after.size(); ++i) {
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
    grid(screen)->item(0, 2)->setText(QStringLiteral("Главный администратор"));
    grid(screen)->item(1, 1)->setText(QStringLiteral("32.13.2024"));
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
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTableWidget *g = grid(screen);

    // The cell is typed blind: the editor starts empty and hides what is typed.
    g->setCurrentCell(0, 3);
    g->editItem(g->item(0, 3));
    QPointer<QLineEdit> editor = g->findChild<QLineEdit *>(QStringLiteral("ParolEdit"));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString());
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor, QStringLiteral("777999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);
    QCOMPARE(g->item(0, 3)->text(), QStringLiteral("******"));
    QVERIFY(!shownTexts(g).join(QLatin1Char('|')).contains(QStringLiteral("777999")));

    // Opened and left empty, a password cell keeps its password.
    g->editItem(g->item(1, 3));
    editor = g->findChild<QLineEdit *>(QStringLiteral("ParolEdit"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);

    clickSave(screen);
    const auto after = h.usersOnDisk();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[0].Parol, QStringLiteral("777999"));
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
    QTableWidget *g = grid(screen);
    for (int c : {0, 1, 2})
        g->item(row, c)->setText(cells[c]);
    g->item(row, 4)->setText(cells[3]);
    clickSave(screen);

    QCOMPARE(p.asked.size(), 1);
    QVERIFY2(p.last().startsWith(said), qPrintable(p.last()));
    QCOMPARE(Bytes::readFile(h.session->userFile.path()), before);
}

KV_TEST_CLASS(TestUsersTable)
#include "tst_users.moc"
