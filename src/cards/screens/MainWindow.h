#pragma once

#include <QMainWindow>
#include <QMenu>

class CardEditor;
class Prompter;
class QProgressBar;
class Session;
struct CardState;
struct GridState;

// The program's main window: the card index ("Картотека") with the main menu of the whole
// program. Menu items whose screens are not part of the program yet are disabled.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent = nullptr);

    // After the start-up: the hotel's name in the caption, the window's colour.
    void applyStartup();
    // After the login: the chief administrator's menus for "Z" only.
    void applyLogin(bool restrictedMenus);

    QMenu *menuNamed(const QString &title) const;
    CardEditor *editor() const { return m_editor; }

signals:
    void exitRequested();
    void restoreRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void openSettings();
    void openHelp();
    void editTemplate(const QString &code);
    // A blank workbook of the report folder, opened in the spreadsheet program for editing.
    void editWorkbook(const QString &name);
public:
    // "Портье → Шахматка мест", and the start window's way in for the desk clerks.
    void openGrid();
private:
    void printRegisterBook();

    Session &m_session;
    CardState &m_cards;
    GridState &m_grid;
    Prompter &m_prompter;
    CardEditor *m_editor = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_exiting = false;
};
