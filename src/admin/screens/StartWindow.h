#pragma once

#include "core/StartupSummary.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <map>

// The window the program starts with: the state of the hotel right now while the user types
// the password, and the two ways in ("Портье" to the occupancy grid, "Картотека" to the
// card editor).
class StartWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartWindow(QWidget *parent = nullptr);

    void showRoomFigures(int rooms, int places);
    void showSummary(const StartupSummary &summary);
    // The start-up is over: the caption asks for the way in, the password can be typed.
    void readyForLogin(bool gridAvailable);
    QString password() const { return m_password->text(); }
    // The user came in with a password of the installation: two fields ask for a new one,
    // and the ways in go on with it.
    void askForNewPassword(const QString &userName);
    bool asksNewPassword() const { return m_newPassword != nullptr; }
    QString newPassword() const { return m_newPassword ? m_newPassword->text() : QString(); }
    QString repeatedPassword() const { return m_repeatedPassword ? m_repeatedPassword->text() : QString(); }

signals:
    void portieChosen();
    void kartotekaChosen();
    void helpRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();

    std::map<QString, QLabel *> m_values;
    QLabel *m_clock;
    QLabel *m_prompt;
    QLineEdit *m_password;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_repeatedPassword = nullptr;
    QPushButton *m_portie;
    QPushButton *m_kartoteka;
    QPushButton *m_help;
    QTimer m_timer;
};
