/*
 * Takes the program from the folder check to its exit status. start goes through its steps in a
 * fixed order, ending the program at the first that fails, and then leaves the lead to the signals
 * of the start window. login checks the password, asks for a new one where needed, and passes to
 * enter, which opens the main window. A refused login, a normal exit and a restore all set m_ended
 * before they emit finished, so that an exit request coming later does not run the exit procedure.
 */
#include "app/Application.h"

#include "admin/Backup.h"
#include "admin/screens/StartWindow.h"
#include "cards/screens/CardEditor.h"
#include "cards/screens/MainWindow.h"
#include "core/FirstPassword.h"
#include "core/Prompter.h"
#include "core/ChangeNotices.h"
#include "core/RestoreJournal.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "ui/Desktop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Passes the progress of the start-up to the start window. The main event loop does not run yet,
// so events are processed by hand after each report; without that the new figures would not be
// painted while the loading goes on.
class StartWindowObserver : public Startup::Observer
{
public:
    explicit StartWindowObserver(StartWindow &w) : m_window(w) {}
    void roomFundReady(const Session &s) override
    {
        m_window.showRoomFigures(s.roomFund.RoomCount, s.roomFund.PlaceCount);
        QCoreApplication::processEvents();
    }
    void cardsReady(const Session &s) override
    {
        m_window.showSummary(s.summary);
        QCoreApplication::processEvents();
    }

private:
    StartWindow &m_window;
};

} // namespace

Application::Application(QString root, QString contentDir, Prompter &prompter)
    : m_root(std::move(root)), m_contentDir(std::move(contentDir)), m_prompter(prompter)
{
}

// Defined here because the header only declares the window and session classes, and unique_ptr
// needs the complete types to delete them. Members go in reverse order of declaration: the start
// window before the main window, which is its parent and would otherwise delete it first, and both
// before the session they use.
Application::~Application() = default;

int Application::start()
{
    const QString notStarted = QStringLiteral("Квартан не запущен");
    if (!m_prompter.run([&] { Startup::prepareInstallFolder(m_root, m_contentDir); }, Prompter::Icon::Critical, notStarted))
        return 1;

    // A second start on the same folder ends at once, silently; a lock that cannot be taken
    // for any other reason is said, or the clerk would see nothing happen.
    m_instance = std::make_unique<SingleInstance>(m_root);
    switch (m_instance->take()) {
    case SingleInstance::Result::Acquired:
        break;
    case SingleInstance::Result::HeldByOther:
        return 0;
    case SingleInstance::Result::Failed:
        m_prompter.message(QStringLiteral("Квартан не запущен"), m_instance->failure(), Prompter::Icon::Critical);
        return 1;
    }

    m_session = std::make_unique<Session>(InstallFolder(m_root));
    m_main = std::make_unique<MainWindow>(*m_session, m_cardState, m_gridState, m_prompter);
    connect(m_main.get(), &MainWindow::exitRequested, this, &Application::exitProgram);
    connect(m_main.get(), &MainWindow::restoreRequested, this, &Application::restoreFromBackup);
    // A screen that could not read back what an operation wrote: said once the operation has
    // ended, not in the middle of it.
    connect(&ChangeNotices::instance(), &ChangeNotices::refreshFailed, this, [this](const QString &message) {
        m_prompter.message(QStringLiteral("Экран не обновлён"),
                           message + QStringLiteral("\n\nЗапись сделана; на экране может быть прежнее. Закройте окно и откройте снова."),
                           Prompter::Icon::Warning);
    }, Qt::QueuedConnection);
    // Visible but disabled: nothing in it can be used until enter() turns it on after the login.
    m_main->setEnabled(false);
    m_main->show();

    m_start = std::make_unique<StartWindow>(m_main.get());
    m_start->adjustSize();
    // adjustSize comes first, so that the centre is taken from the final size. A main window of
    // 1000 by 800 at (100, 100) has its centre at (599, 499), a start window of 400 by 300 at
    // (199, 149), which puts the latter at (400, 350).
    m_start->move(m_main->geometry().center() - m_start->rect().center());
    m_start->show();
    QElapsedTimer painting;
    painting.start();
    // Gives the windows about a tenth of a second to be painted before the work on the files holds
    // up the thread. The loop ends early when the start window is closed.
    while (painting.elapsed() < 100 && m_start->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // A restore stopped in its replace step is settled first, and the clerk told which way.
    QString settled;
    if (!m_prompter.run([&] { settled = RestoreJournal::settle(m_session->folder.path(QStringLiteral("Baza"))); },
                        Prompter::Icon::Critical, notStarted))
        return 1;
    if (!settled.isEmpty())
        m_prompter.message(QStringLiteral("Восстановление из резерва"), settled, Prompter::Icon::Warning);

    StartWindowObserver observer(*m_start);
    if (!m_prompter.run(
            [&] {
                // The session is filled first, because the card state is then set up from it.
                Startup::run(*m_session, m_contentDir, QDateTime::currentDateTime(), &observer);
                StartCardState(m_cardState, *m_session);
                m_gridState = GridState{};
            },
            Prompter::Icon::Critical, notStarted))
        return 1;

    // The card editor reads the colour file as it takes the start-up's state.
    if (!m_prompter.run([&] { m_main->applyStartup(); }, Prompter::Icon::Critical, notStarted))
        return 1;
    m_start->readyForLogin(true);
    // Connected only after all the steps have succeeded, so no login can run on a session that is
    // half loaded.
    connect(m_start.get(), &StartWindow::kartotekaChosen, this, [this] { login(false); });
    connect(m_start.get(), &StartWindow::portieChosen, this, [this] { login(true); });
    connect(m_start.get(), &StartWindow::helpRequested, this, [this] {
        Desktop::openFile(m_session->folder.path(QStringLiteral("Help\\Kvartan5.html")), m_prompter);
    });
    return -1;
}

void Application::login(bool toGrid)
{
    // The second step of a login with a password of the installation: the new one is
    // written before the user goes on.
    if (m_start->asksNewPassword()) {
        // The first step left the old password in its disabled field. Logging in with it again
        // yields the code of the user whose password is to be replaced.
        const Users::LoginResult first = Users::Login(m_session->users, m_start->password());
        if (!m_prompter.run(
                [&] {
                    FirstPassword::change(m_session->userFile, m_session->users, first.user.code, m_start->newPassword(),
                                          m_start->repeatedPassword(),
                                          FirstPassword::installationPasswords(m_session->folder, m_contentDir));
                },
                Prompter::Icon::Warning, QStringLiteral("Пароль не изменён"))) {
            // The window stays in the second step with both fields emptied, and the next press of
            // a way in comes back to this branch.
            m_start->askForNewPassword(first.user.name);
            return;
        }
        m_start->close();
        enter(toGrid);
        return;
    }
    const Users::LoginResult r = Users::Login(m_session->users, m_start->password());
    // One wrong password ends the program with status 1; there is no second try in the same run.
    if (r.outcome == Users::LoginOutcome::UnknownPassword) {
        m_prompter.message(QStringLiteral("Что-то я Вас не припоминаю"), QStringLiteral("Повторите запуск программы"),
                           Prompter::Icon::Warning);
        m_ended = true;
        emit finished(1);
        return;
    }
    // Set before the checks that follow, because the second step goes straight to enter() and
    // relies on the user and the menus set in this pass.
    m_session->user = r.user;
    m_main->applyLogin(r.restrictedMenus);
    if (r.outcome == Users::LoginOutcome::AccessRefused) {
        m_prompter.message(QStringLiteral("Вам доступ закрыт"), QStringLiteral("Увы!!!"), Prompter::Icon::Warning);
        m_ended = true;
        emit finished(1);
        return;
    }
    // Such a password is accepted but does not let the user in yet: the start window stays open,
    // and enter() is not reached until a new password has been written.
    if (FirstPassword::isInstallationPassword(FirstPassword::installationPasswords(m_session->folder, m_contentDir),
                                              m_start->password())) {
        m_start->askForNewPassword(r.user.name);
        return;
    }
    m_start->close();
    enter(toGrid);
}

void Application::enter(bool toGrid)
{
    m_main->setEnabled(true);
    m_main->editor()->activateEditor();
    m_main->activateWindow();
    m_main->raise();
    if (toGrid)
        m_main->openGrid();
}

// m_ended is set before the first dialog, since a dialog processes events and a second exit
// request could arrive meanwhile. Dictionaries or a backup that cannot be written are reported,
// but the program still ends with status 0.
void Application::exitProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    // The entries added to the input lists go back to their dictionaries.
    if (m_session->dictionaries.changed)
        m_prompter.run([&] { m_session->dictionaries.writeBack(m_session->folder); }, Prompter::Icon::Critical,
                       QStringLiteral("Словари не записаны"));
    // Closed before the question, so that the backup copies files the program no longer holds
    // open.
    m_session->closeDataFiles();
    const QString baza = QDir::toNativeSeparators(m_session->folder.path(QStringLiteral("Baza")));
    const QString backups = QDir::toNativeSeparators(m_session->folder.path(QStringLiteral("Backup")));
    if (m_prompter.ask(QStringLiteral("При аварии - нет!.Последние 10 копий в ") + backups,
                       QStringLiteral("Получить резервную копию папки ") + baza + QStringLiteral(" ?"))
        == Prompter::Answer::Yes)
        m_prompter.run([&] { Backup::MakeBackup(m_session->folder); }, Prompter::Icon::Critical,
                       QStringLiteral("Резервная копия не сделана"));
    emit finished(0);
}

void Application::endForRestart()
{
    m_ended = true;
    emit finished(0);
}

void Application::restoreFromBackup()
{
    const auto archive = m_prompter.chooseFile(QStringLiteral("Укажите файл резерва для восстановления"),
                                               Backup::BackupFolderPath(m_session->folder, m_session->settings.BackupFolder),
                                               QStringLiteral("Резерв Архив zip (*.zip)"));
    // A cancelled choice gives no value, and a name that is not an existing file is dropped as
    // well; in both cases nothing has been touched yet.
    if (!archive || !QFileInfo(*archive).isFile())
        return;
    // Closing the data files is handed over as a callback, so it happens only when the restore
    // gets that far. Whether the main card file is still open afterwards shows which kind of
    // failure it was, and so whether the clerk can go on working.
    if (!m_prompter.run([&] { Backup::RestoreBackup(m_session->folder, *archive, [this] { m_session->closeDataFiles(); }); },
                        Prompter::Icon::Critical, QStringLiteral("Восстановление не выполнено"))) {
        // A refusal comes before any file was closed or replaced; a failure while replacing
        // has put the old files back, but the program closed its own and starts again.
        if (!m_session->cards.main().isOpen())
            endForRestart();
        return;
    }
    m_prompter.message(QStringLiteral("Запустите программу снова"), QStringLiteral("Операция выполнена"));
    // Has to come before the close: with m_ended set, an exit request from the closing window
    // returns at once, instead of writing the old dictionaries over the restored files.
    endForRestart();
    m_main->close();
}
