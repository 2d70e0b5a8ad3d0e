#pragma once

#include <QDialog>

class QDate;
class QDateEdit;
class QPlainTextEdit;
class QTime;
class QTimeEdit;

// "Дата и/или время контроля": the small dialog an operation opens to ask one date or one time,
// with its explanation above. Both fields stay hidden until the operation shows the one it
// needs; the operation goes on with what the field holds however the dialog was closed.
class DataDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DataDialog(QWidget *parent = nullptr);
    void askDate(const QDate &date, const QString &comment);
    void askTime(const QTime &time, const QString &comment);
    QDate date() const;
    QTime time() const;

private:
    void showComment(const QString &comment);
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QPlainTextEdit *m_comment;
};
