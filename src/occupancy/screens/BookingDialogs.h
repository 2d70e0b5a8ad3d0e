#pragma once

#include "occupancy/Booking.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class Session;

// "Бронировать это место": one place, its dates, the agent and how to reach them.
class FormBron : public QDialog
{
    Q_OBJECT

public:
    FormBron(const Session &session, const QDate &from, const QDate &to, const QString &place, int kart, QWidget *parent = nullptr);
    Booking::Request request() const;
    int kart() const;

private:
    void refreshDays();
    const Session &m_session;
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
    BronGrup(const Session &session, Operation operation, const QDate &from, const QDate &to, int places, const QString &first,
             const QString &last, QWidget *parent = nullptr);
    Booking::Request request() const;

private:
    const Session &m_session;
    QDateEdit *m_d1, *m_d2;
    QComboBox *m_agent;
    QLineEdit *m_phone, *m_mail, *m_town;
};
