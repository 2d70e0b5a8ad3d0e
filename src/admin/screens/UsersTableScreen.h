#pragma once

#include <QDialog>

class Prompter;
class Session;
class QTableView;
class UsersTableModel;

// "Изменение паролей": the users of Dostup.dat in a grid of ten rows. "Запомнить" writes the
// file anew from the rows with a code; the new users and passwords count from the next start.
class UsersTableScreen : public QDialog
{
    Q_OBJECT

public:
    UsersTableScreen(Session &session, Prompter &prompter, QWidget *parent = nullptr);

private:
    void readFile();
    void save();

    Session &m_session;
    Prompter &m_prompter;
    UsersTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
};
