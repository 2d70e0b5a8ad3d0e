/*
 * Checks the login by password and the passage of users between screen rows, records and the
 * loaded table. The login tests build a UserTable in memory or load one from a record file and
 * look at the outcome, the user found and whether menus are restricted. The others check the users
 * of a new installation and the cutting and checking of edited rows before they are saved.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Users.h"

#include <QTest>

namespace {

// Fills a table straight from literals, so a login can be tested without a file and its limit on
// users.
UserTable table(std::initializer_list<UserEntry> users)
{
    UserTable t;
    t.users = users;
    return t;
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void login_data()
    {
        // The outcome column is an int, so the enum values are cast both in the rows and in the
        // comparison.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("blanks around are trimmed") << QStringLiteral("  847215 ") << int(Users::LoginOutcome::Accepted) << QStringLiteral("01") << false;
        QTest::newRow("longer text compared by its first six") << QStringLiteral("847215999") << int(Users::LoginOutcome::Accepted) << QStringLiteral("01") << false;
        // Users 02 and 03 share this password. The result must be 02 with its letter W and
        // restricted menus; 03 has Z and would give full ones.
        QTest::newRow("first of two equal passwords wins") << QStringLiteral("111111") << int(Users::LoginOutcome::Accepted) << QStringLiteral("02") << true;
        // The password is right but the letter G gives no entry: the outcome is a refusal, yet the
        // user's code is reported.
        QTest::newRow("another letter is refused") << QStringLiteral("222222") << int(Users::LoginOutcome::AccessRefused) << QStringLiteral("05") << true;
        // With nobody found the code is empty and the menus stay restricted, so restriction is the
        // starting value and is lifted only for an accepted Z.
        QTest::newRow("unknown password") << QStringLiteral("000000") << int(Users::LoginOutcome::UnknownPassword) << QString() << true;
        QTest::newRow("empty password matches no one") << QString() << int(Users::LoginOutcome::UnknownPassword) << QString() << true;
    }
    void login()
    {
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        QFETCH(QString, code);
        QFETCH(bool, restricted);
        const UserTable t = table({{QStringLiteral("01"), QStringLiteral("Главный"), QStringLiteral("847215"), QStringLiteral("Z")},
                                   {QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("111111"), QStringLiteral("W")},
                                   {QStringLiteral("03"), QStringLiteral("Портье 2"), QStringLiteral("111111"), QStringLiteral("Z")},
                                   {QStringLiteral("05"), QStringLiteral("Гость"), QStringLiteral("222222"), QStringLiteral("G")}});
        const Users::LoginResult r = Users::Login(t, typed);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.user.code, code);
        QCOMPARE(r.restrictedMenus, restricted);
    }

    void onlyTenUsersAreLoaded()
    {
        QTemporaryDir dir;
        RecordFile f(dir.filePath(QStringLiteral("Dostup.dat")), TDostupRec::Size);
        f.createEmpty();
        // Twelve records with codes 00 to 11 and passwords 100000 to 100011, two more than are
        // loaded.
        for (int i = 0; i < 12; ++i) {
            TDostupRec r;
            r.Kod = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            r.Parol = QString::number(100000 + i);
            f.append(RecordCodec::encoded(r).constData());
        }
        const UserTable t = Users::LoadUsers(f);
        QCOMPARE(t.users.size(), size_t(10));
        // 100011 belongs to the twelfth record. It is in the file, but a login with it must fail
        // as unknown.
        QCOMPARE(int(Users::Login(t, QStringLiteral("100011")).outcome), int(Users::LoginOutcome::UnknownPassword));
    }

    void defaultUsersNeedFourPasswords()
    {
        const auto users = Users::defaultUsers(strings({"1", "2", "3", "4"}), QDate(2026, 12, 20));
        QCOMPARE(users.size(), size_t(4));
        QCOMPARE(users[3].Fio, QStringLiteral("Портье 3"));
        QCOMPARE(users[3].Dostup, QStringLiteral("W"));
        // The date is a count of days from 30.12.1899: 01.01.2026 is 46023, and 353 days later, on
        // 20.12.2026, it is 46376.
        QCOMPARE(users[0].DataDost, 46376.0);
        // One password for four users must throw, not leave users without a password.
        QVERIFY_THROWS_EXCEPTION(KvError, Users::defaultUsers(strings({"1"}), QDate(2026, 12, 20)));
    }

    void rowsWithoutCodeAreLeftOutAndBadDatesNamed()
    {
        // The third row has a blank code and a date that is no date: it has to be left out before
        // its date is looked at. The second shows that a year of two digits is accepted.
        std::vector<Users::UserRow> rows = {
            {QStringLiteral("01"), QStringLiteral("20.12.2026"), QStringLiteral("Главный"), QStringLiteral("1234567"), QStringLiteral("Z")},
            {QStringLiteral("02"), QStringLiteral("20.12.26"), QStringLiteral("Портье"), QStringLiteral("1"), QStringLiteral("W")},
            {QStringLiteral("  "), QStringLiteral("мусор"), QStringLiteral("Пусто"), QString(), QString()},
            {QStringLiteral("044"), QStringLiteral("01.01.2027"), QStringLiteral("Четвёртый"), QStringLiteral("4"), QStringLiteral("WW")},
        };
        const auto records = Users::recordsFromRows(rows);
        QCOMPARE(records.size(), size_t(3));
        // Texts too long for their field are cut: seven digits to six, "044" to "04", "WW" to "W".
        // As the blank row is gone, records[2] comes from rows[3].
        QCOMPARE(records[0].Parol, QStringLiteral("123456"));
        QCOMPARE(records[2].Kod, QStringLiteral("04"));
        QCOMPARE(records[2].Dostup, QStringLiteral("W"));
        // Neither day nor month exists. rows[1] is named as "Строка 2", since the message counts
        // from 1.
        rows[1].date = QStringLiteral("32.13.2026");
        try {
            Users::recordsFromRows(rows);
            QFAIL("a bad date must stop the save");
        } catch (const ConversionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("Строка 2")));
        }
    }
};

KV_TEST_CLASS(TestLogin)
#include "tst_users.moc"
