#pragma once

#include "core/AgentTable.h"
#include "core/Settings.h"
#include "occupancy/Booking.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class Prompter;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

// What "Выполнить бронирование" (or "Анулировать бронь") carries out while the dialog is
// open: true when it was done and the dialog closes; false after a refusal or a "Нет" to its
// question, and the dialog stays open with what the clerk typed.
using BookingAction = std::function<bool()>;

// "Бронировать это место": one place, its dates, the agent and how to reach them.
class FormBron : public QDialog
{
    Q_OBJECT

public:
    FormBron(const AgentTable &agents, const Settings &settings, const QDate &from, const QDate &to, const QString &place, int kart,
             QWidget *parent = nullptr);
    void setAction(BookingAction action) { m_action = std::move(action); }
    Booking::Request request() const;
    int kart() const;

private:
    void refreshDays();
    const Settings &m_settings;
    BookingAction m_action;
    QDateEdit *m_d1, *m_d2;
    QComboBox *m_agent;
    QLineEdit *m_phone, *m_mail;
    QSpinBox *m_kart;
    QLabel *m_days;
};

// "Бронирование группы": a block of places booked, or their bookings cancelled.
class BronGrup : public QDialog
{
    Q_OBJECT

public:
    enum class Operation { Book, Cancel };
    // `rows` names the place rows from the first of the range to the end of the view
    // ("1к4m1"); the first `places` of them are the range dragged, and the clerk may take
    // more or fewer.
    BronGrup(const AgentTable &agents, const Settings &settings, Operation operation, const QDate &from, const QDate &to,
             const QStringList &rows, int places, QWidget *parent = nullptr);
    void setAction(BookingAction action) { m_action = std::move(action); }
    Booking::Request request() const;
    // MestGr: how many rows from the first the operation takes.
    int places() const;

private:
    void refreshDays();
    const AgentTable &m_agents;
    const Settings &m_settings;
    BookingAction m_action;
    QStringList m_rows;
    QSpinBox *m_count;
    QLabel *m_lastPlace, *m_days;
    QDateEdit *m_d1, *m_d2;
    QTimeEdit *m_t1, *m_t2;
    QComboBox *m_agent;
    QLineEdit *m_phone, *m_mail, *m_town;
};
