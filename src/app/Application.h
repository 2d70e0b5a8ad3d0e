#pragma once

#include "cards/CardState.h"
#include "core/SingleInstance.h"
#include "occupancy/GridState.h"

#include <QObject>
#include <QString>
#include <memory>

class MainWindow;
class Prompter;
class Session;
class StartWindow;

// The program from its start to its end: the install folder, the single instance, the start
// window with the start-up sequence, the login, and the main window.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(QString root, QString contentDir, Prompter &prompter);
    ~Application() override;

    // Runs the start-up. Returns -1 when the program waits for the user, else the exit status
    // (0 for a second start on the same folder, 1 when a step failed).
    int start();

    Session &session() { return *m_session; }
    CardState &cardState() { return m_cardState; }
    GridState &gridState() { return m_gridState; }
    MainWindow *mainWindow() { return m_main.get(); }
    StartWindow *startWindow() { return m_start.get(); }

    // What the start window's buttons do: log in by the typed password and go on.
    void login(bool toGrid);
    // "Восстановить данные из резерва Backup".
    void restoreFromBackup();

signals:
    // The program has to end with this status.
    void finished(int exitCode);

private:
    // The start window closed, the main window opens for the logged-in user.
    void enter(bool toGrid);
    void exitProgram();
    // Ends the program without the exit procedure (after a restore, the files on disk are the
    // archive's and nothing may be written over them).
    void endForRestart();

    QString m_root;
    QString m_contentDir;
    Prompter &m_prompter;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Session> m_session;
    // The state of each subsystem's screens, composed here and handed to the screens.
    CardState m_cardState;
    GridState m_gridState;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<StartWindow> m_start;
    bool m_ended = false;
};
