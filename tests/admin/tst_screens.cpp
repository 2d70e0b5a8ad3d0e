/*
 * Runs the application from a fresh temporary folder through start-up, the login window and the
 * main window, and checks what the user would see and what is written to disk. init() gives a test
 * its folder and a prompter that records messages; started() builds the Application on both, so it
 * has to come before m_app is used. Logging in goes through the real widgets: typeAndEnter() fills
 * the password field and clicks, and if the window then wants a replacement password,
 * chooseNewPassword() supplies it. Messages are read back from the prompter, and the end of the
 * program is seen as the finished signal with its exit status.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "admin/screens/StartWindow.h"
#include "app/Application.h"
#include "cards/screens/MainWindow.h"
#include "core/Session.h"
#include "core/Startup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <tuple>
#include <vector>

class TestStartAndLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order: the application goes first, then the prompter it
    // talks to, then the folder its files are in. Keep m_app last.
    std::unique_ptr<TestPrompter> m_prompter;
    std::unique_ptr<Application> m_app;

    // QTemporaryDir makes only the parent folder. "hotel" does not exist until a start or
    // prepareInstallFolder() makes it, so a plain started() is a first installation.
    QString root() const { return m_dir->filePath(QStringLiteral("hotel")); }

    // Returns a value, so QVERIFY, which leaves with a bare return, cannot be used here; a failed
    // start aborts the run with the messages it produced.
    Application &started()
    {
        m_app = std::make_unique<Application>(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), *m_prompter);
        // start() gives -1 when the program is up and should go on; the tests below also meet 1
        // for a failed start and 0 for a second start on a folder in use.
        const int rc = m_app->start();
        if (rc != -1)
            qFatal("start-up failed: %s", qPrintable(m_prompter->asked.join(QLatin1Char('\n'))));
        return *m_app;
    }

    // A failed QVERIFY in here leaves only this helper, and the calling test goes on with its next
    // line. The login is done by the click itself, so its outcome can be checked as soon as this
    // returns.
    void typeAndEnter(const QString &password)
    {
        auto *field = m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("Parol"));
        QVERIFY(field && field->isEnabled());
        field->setText(password);
        m_app->startWindow()->findChild<QPushButton *>(QStringLiteral("Kartoteka"))->click();
        // A password of the installation is replaced by the user's own before going on.
        if (m_app->startWindow()->asksNewPassword())
            chooseNewPassword("Kartoteka");
    }

    // Fills both fields alike and confirms with the named button. The caller passes the button it
    // first logged in with, because that button also decides where the login leads.
    void chooseNewPassword(const char *button, const QString &password = QStringLiteral("4u7k2m"))
    {
        m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol"))->setText(password);
        m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol2"))->setText(password);
        m_app->startWindow()->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    QStringList menuTitles() const
    {
        QStringList t;
        for (QAction *a : m_app->mainWindow()->menuBar()->actions())
            t << a->text();
        return t;
    }

private slots:
    // Replacing m_dir deletes the previous test's folder. That is in order only because cleanup()
    // has already taken down the application that used it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prompter = std::make_unique<TestPrompter>();
    }
    void cleanup() { m_app.reset(); }

    // Qt Test calls a _data slot first and then runs the test of the same name once for each row.
    // Here a row pairs a kind of damage with the file name that the message has to mention.
    void aStartThatCannotGoOnSaysWhy_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty lock") << QStringLiteral("empty lock") << QStringLiteral("kvartan.lock");
        QTest::newRow("lock a folder") << QStringLiteral("lock folder") << QStringLiteral("kvartan.lock");
        QTest::newRow("colours a folder") << QStringLiteral("colour folder") << QStringLiteral("CwetFona.tvn");
    }
    void aStartThatCannotGoOnSaysWhy()
    {
        QFETCH(QString, damage);
        QFETCH(QString, named);
        // An ordinary start creates the folder with its files. It has to be taken down again
        // before the damage, since a start beside a living application ends with 0 and would not
        // reach the failure wanted here.
        started();
        m_app.reset();
        if (damage == QLatin1String("empty lock"))
            Bytes::writeFile(root() + QStringLiteral("/kvartan.lock"), QByteArray());
        // Nothing is removed first, unlike the colours file below: mkpath cannot make a folder
        // where a file of that name stands, so this row relies on the lock file being gone
        // together with the application.
        if (damage == QLatin1String("lock folder"))
            QDir().mkpath(root() + QStringLiteral("/kvartan.lock"));
        if (damage == QLatin1String("colour folder")) {
            QFile::remove(root() + QStringLiteral("/CwetFona.tvn"));
            QDir().mkpath(root() + QStringLiteral("/CwetFona.tvn"));
        }
        Application app(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), *m_prompter);
        // Not the silence of a second start: the status says it failed, the message why.
        QCOMPARE(app.start(), 1);
        // The prompter records a message as title and text joined by a bar, so the beginning
        // checks the title and the search for the file name checks the explanation.
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Квартан не запущен|")), qPrintable(m_prompter->last()));
        QVERIFY2(m_prompter->last().contains(named), qPrintable(m_prompter->last()));
    }

    void startWindowShowsTheHotelAndWaitsForThePassword()
    {
        Application &app = started();
        StartWindow *w = app.startWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Выберите режим входа в программу"));
        // The labels are found by their Russian object names. In a new hotel nobody is staying, so
        // the free places equal all 15 places and the number of residents is 0.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Номеров"))->text(), QStringLiteral("5"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Мест"))->text(), QStringLiteral("15"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Свободно мест"))->text(), QStringLiteral("15"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Проживает"))->text(), QStringLiteral("0"));
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("Portie"))->isEnabled());
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("Kartoteka"))->isEnabled());
        // The main window already exists behind the start window, but it stays disabled until a
        // password is accepted.
        QVERIFY(!app.mainWindow()->isEnabled());
        QCOMPARE(app.mainWindow()->windowTitle(), QStringLiteral("Картотека ТВН"));
        QVERIFY(m_prompter->asked.isEmpty());
    }

    void mainMenuInItsOrder()
    {
        started();
        QCOMPARE(menuTitles(), strings({"Файл", "Таблица", "Портье", "Печать", "Шаблоны", "Словари", "Сервис", "Помощь", "Выход"}));
        MainWindow *mw = m_app->mainWindow();
        // Collects the commands that can be used directly: separators, disabled entries and
        // entries that open a submenu are left out.
        const auto enabled = [](QMenu *m) {
            QStringList on;
            for (QAction *a : m->actions())
                if (!a->isSeparator() && a->isEnabled() && !a->menu())
                    on << a->text();
            return on;
        };
        QCOMPARE(enabled(mw->menuNamed(QStringLiteral("Файл"))), strings({"Выход"}));
        QCOMPARE(enabled(mw->menuNamed(QStringLiteral("Сервис"))), strings({"Настройка", "Восстановить данные из резерва Backup"}));
        QCOMPARE(enabled(mw->menuNamed(QStringLiteral("Таблица"))), strings({"Услуги к анкете"}));
        // actions() counts separators as well, so 16 is the number of entries in the menu and not
        // of commands.
        QCOMPARE(mw->menuNamed(QStringLiteral("Словари"))->actions().size(), 16);
        // The two official forms open as workbooks from the new folder's report folder.
        const QList<QAction *> templates = mw->menuNamed(QStringLiteral("Шаблоны"))->actions();
        QCOMPARE(templates.at(templates.size() - 2)->text(), QStringLiteral("Уведомление ФМС    Uvedom.xls"));
        QCOMPARE(templates.last()->text(), QStringLiteral("Форма № 1-КСР    F1_ksr.xls"));
        // The last two entries, at size - 2 and size - 1. Triggering them must bring up no
        // message, which the empty list of questions confirms after the loop.
        for (QAction *a : {templates.at(templates.size() - 2), templates.last()}) {
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        QVERIFY(m_prompter->asked.isEmpty());
    }

    void chiefAdministratorGetsEveryMenu()
    {
        started();
        // The password has a space at either end and must be accepted all the same.
        typeAndEnter(QStringLiteral(" 847215 "));
        QVERIFY(m_app->mainWindow()->isEnabled());
        QVERIFY(!m_app->startWindow()->isVisible());
        // Replacing the first password on the way in does not change who is logged in: the session
        // still holds the first user.
        QCOMPARE(m_app->session().user.code, QStringLiteral("01"));
        QCOMPARE(m_app->session().user.name, QStringLiteral("Главный"));
        // menuAction() is the menu's own title in the bar, so its state tells whether the whole
        // menu can be opened, whatever the entries inside allow.
        for (const char *m : {"Файл", "Шаблоны", "Сервис"})
            QVERIFY(m_app->mainWindow()->menuNamed(QString::fromUtf8(m))->menuAction()->isEnabled());
    }

    void deskClerkFindsThreeMenusClosed()
    {
        started();
        typeAndEnter(QStringLiteral("302918"));
        QVERIFY(m_app->mainWindow()->isEnabled());
        // Access W lets the clerk into the main window but closes the three menus checked below;
        // printing stays open.
        QCOMPARE(m_app->session().user.access, QStringLiteral("W"));
        for (const char *m : {"Файл", "Шаблоны", "Сервис"})
            QVERIFY(!m_app->mainWindow()->menuNamed(QString::fromUtf8(m))->menuAction()->isEnabled());
        QVERIFY(m_app->mainWindow()->menuNamed(QStringLiteral("Печать"))->menuAction()->isEnabled());
    }

    void deskClerksWayInIsTheGrid()
    {
        started();
        m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("Parol"))->setText(QStringLiteral("302918"));
        QString opened;
        // A modal window holds up the click that opens it, so whatever closes it must be queued
        // beforehand. The timer fires once an event loop runs, which is the modal window's own,
        // notes its name and closes it; without this the test would hang.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        m_app->startWindow()->findChild<QPushButton *>(QStringLiteral("Portie"))->click();
        chooseNewPassword("Portie");
        // If no modal window had come up, opened would still be empty and the comparison would
        // fail.
        QCOMPARE(opened, QStringLiteral("FormShah"));
        QVERIFY(m_app->mainWindow()->isEnabled());
    }

    void aFirstPasswordIsReplacedBeforeGoingOn()
    {
        started();
        auto *start = m_app->startWindow();
        // The widgets are used directly because typeAndEnter() would choose the new password at
        // once and skip the state examined here.
        start->findChild<QLineEdit *>(QStringLiteral("Parol"))->setText(QStringLiteral("847215"));
        start->findChild<QPushButton *>(QStringLiteral("Kartoteka"))->click();
        QVERIFY(start->asksNewPassword());
        QVERIFY(!m_app->mainWindow()->isEnabled());
        // The clerk types on: the new password's field is there and has the focus.
        auto *newPassword = start->findChild<QLineEdit *>(QStringLiteral("NewParol"));
        QVERIFY(newPassword->isVisible());
        // focusWidget() of the window gives the child that has or would get the focus, so the
        // check does not depend on the test window being the active one.
        QCOMPARE(start->focusWidget(), newPassword);
        // Refused, and asked again: the two differ, the installation's own, another user's.
        const QByteArray users = Bytes::readFile(m_dir->filePath(QStringLiteral("hotel/Dostup.dat")));
        // The first pair differs in its last character, the second repeats a password that is
        // answered as one of the installation's, and the third leaves both fields empty. The
        // window stays in the same state after a refusal, so the pairs can follow one another
        // without a new login.
        for (const auto &[typed, again, said] : std::vector<std::tuple<QString, QString, QString>>{
                 {QStringLiteral("4u7k2m"), QStringLiteral("4u7k2n"), QStringLiteral("не совпадают")},
                 {QStringLiteral("561740"), QStringLiteral("561740"), QStringLiteral("пароль установки")},
                 {QStringLiteral(""), QStringLiteral(""), QStringLiteral("Введите новый пароль")}}) {
            start->findChild<QLineEdit *>(QStringLiteral("NewParol"))->setText(typed);
            start->findChild<QLineEdit *>(QStringLiteral("NewParol2"))->setText(again);
            start->findChild<QPushButton *>(QStringLiteral("Kartoteka"))->click();
            QVERIFY2(m_prompter->last().contains(said), qPrintable(m_prompter->last()));
            QVERIFY(!m_app->mainWindow()->isEnabled());
            // Compared with the bytes read before the first attempt: a refused password must leave
            // no trace in the users file.
            QCOMPARE(Bytes::readFile(m_dir->filePath(QStringLiteral("hotel/Dostup.dat"))), users);
        }
        chooseNewPassword("Kartoteka", QStringLiteral("4u7k2m"));
        QVERIFY(m_app->mainWindow()->isEnabled());
        QCOMPARE(m_app->session().user.code, QStringLiteral("01"));
        // The administrator's record (the first, 48 bytes) holds the new password at 37.
        QCOMPARE(Bytes::getString(Bytes::readFile(m_dir->filePath(QStringLiteral("hotel/Dostup.dat"))), 37), QStringLiteral("4u7k2m"));
    }

    void unknownPasswordEndsTheProgram()
    {
        started();
        // A spy records only what is emitted after it is made, so it has to exist before the click
        // that ends the program.
        QSignalSpy finished(m_app.get(), &Application::finished);
        typeAndEnter(QStringLiteral("000000"));
        QCOMPARE(m_prompter->last(), QStringLiteral("Что-то я Вас не припоминаю|Повторите запуск программы"));
        QCOMPARE(finished.size(), 1);
        // First emission, first argument: the exit status, 1 for a refused login against 0 for an
        // ordinary exit.
        QCOMPARE(finished[0][0].toInt(), 1);
        QVERIFY(!m_app->mainWindow()->isEnabled());
    }

    void otherAccessLetterIsRefused()
    {
        started();
        // Changed after the start and in memory only, so the password is still known but its user
        // has an access letter that is neither Z nor W. The refusal therefore comes from the
        // letter and not from the password.
        m_app->session().users.users[1].access = QStringLiteral("Q");
        QSignalSpy finished(m_app.get(), &Application::finished);
        typeAndEnter(QStringLiteral("302918"));
        QCOMPARE(m_prompter->last(), QStringLiteral("Вам доступ закрыт|Увы!!!"));
        QCOMPARE(finished.size(), 1);
    }

    void secondStartOnTheSameFolderEndsSilently()
    {
        started();
        TestPrompter quiet;
        // The first application is still running in m_app and holds the folder. The second has a
        // prompter of its own, so that its silence can be checked by itself.
        Application second(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), quiet);
        QCOMPARE(second.start(), 0);
        QVERIFY(quiet.asked.isEmpty());
    }

    void failedStepIsReportedAndTheProgramDoesNotPretend()
    {
        // Installing by hand first means that start() meets a folder already in place with one
        // table missing, and has to report that table by name.
        Startup::prepareInstallFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT));
        QFile::remove(root() + QStringLiteral("/Baza/Win_Dos.tvn"));
        Application app(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), *m_prompter);
        QCOMPARE(app.start(), 1);
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Квартан не запущен|")));
        QVERIFY(m_prompter->last().contains(QStringLiteral("Win_Dos.tvn")));
    }

    void closingTheMainWindowIsTheExit()
    {
        started();
        typeAndEnter(QStringLiteral("847215"));
        QSignalSpy finished(m_app.get(), &Application::finished);
        // Queued before close(), because the question about a backup is asked while the window is
        // closing.
        m_prompter->answers.push_back(Prompter::Answer::No);
        m_app->mainWindow()->close();
        const QString backups = QDir::toNativeSeparators(root() + QStringLiteral("/Backup"));
        const QString baza = QDir::toNativeSeparators(root() + QStringLiteral("/Baza"));
        QCOMPARE(m_prompter->last(), QStringLiteral("При аварии - нет!.Последние 10 копий в ") + backups
                                         + QStringLiteral("|Получить резервную копию папки ") + baza + QStringLiteral(" ?"));
        // The exit must be announced once, with status 0, although the backup was declined.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), 0);
        // The answer No leaves the folder without archives; the cards table must be closed all the
        // same.
        QVERIFY(QDir(backups).entryList(QDir::Files).isEmpty());
        QVERIFY(!m_app->session().cards.main().isOpen());
    }
};

KV_TEST_CLASS(TestStartAndLogin)
#include "tst_screens.moc"
