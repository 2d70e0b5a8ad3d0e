#pragma once

#include <QDialog>

class Prompter;
class Session;
class QTableWidget;

// "Изменение паролей": the users of Dostup.dat in a grid of ten rows. "Запомнить" writes the
// file anew from the rows with a code; the new users and passwords count from the next start.
class UsersTableScreen : public QDialog
{
    Q_OBJECT

public:
    UsersTableScreen(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    static constexpr int RowCount = 10;
    enum Column { ColCode, ColDate, ColName, ColPassword, ColAccess, ColumnCount };
    // The password of a row is kept here, never in the text the grid shows.
    static constexpr int PasswordRole = Qt::UserRole + 1;

private:
    void readFile();
    void save();

    Session &m_session;
    Prompter &m_prompter;
    QTableWidget *m_grid = nullptr;
};
