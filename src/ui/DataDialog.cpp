/*
 * Asks for a date, a time or both under a read-only comment. Both fields start hidden; the caller
 * shows what it needs with askDate() and askTime(), runs the dialog, then reads date() and time().
 * Going on first commits typed text and hides both fields again, so the same dialog can ask
 * something else next time.
 */
#include "ui/DataDialog.h"

#include "ui/Controls.h"
#include "ui/DateField.h"
#include "ui/TimeField.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

DataDialog::DataDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DataDialog"));
    setWindowTitle(QStringLiteral("Дата и/или время контроля"));
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("Koment"));
    m_comment->setReadOnly(true);
    m_comment->setFocusPolicy(Qt::NoFocus);
    m_comment->setMaximumHeight(70);
    m_date = Controls::dateEdit(this, "DateSreza", QDate::currentDate());
    m_date->setVisible(false);
    // Typed whole: a time typed over the one proposed replaces it (QTimeEdit kept its hour).
    m_time = Controls::timeEdit(this, "TimeSreza", QString());
    m_time->setVisible(false);
    QPushButton *next = Controls::button(this, "Dalshe", QStringLiteral("Дальше"));
    next->setDefault(true); // Enter in the field goes on
    // A commitTyped() that returns false keeps the dialog open with the fields still shown.
    connect(next, &QPushButton::clicked, this, [this] {
        // Enter goes on from a field still being typed in: what it holds is taken first.
        if (auto *t = qobject_cast<TimeField *>(m_time); t && !t->commitTyped())
            return;
        if (auto *d = qobject_cast<DateField *>(m_date); d && !d->commitTyped())
            return;
        m_date->setVisible(false);
        m_time->setVisible(false);
        accept();
    });
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_comment);
    l->addWidget(m_date);
    l->addWidget(m_time);
    l->addWidget(next);
    resize(320, 180);
}

void DataDialog::showComment(const QString &comment)
{
    m_comment->setPlainText(comment);
}

// When both questions are asked, the later call decides the focus and the comment.
void DataDialog::askDate(const QDate &date, const QString &comment)
{
    m_date->setDate(date);
    m_date->setVisible(true);
    m_date->setFocus();
    showComment(comment);
}

void DataDialog::askTime(const QTime &time, const QString &comment)
{
    // Seconds are dropped: 14:35:48 is proposed as 14:35:00.
    m_time->setTime(QTime(time.hour(), time.minute()));
    m_time->setVisible(true);
    m_time->setFocus();
    showComment(comment);
}

// Still valid after the field is hidden. If no date was asked for, it is the earlier value, at
// first the day of construction.
QDate DataDialog::date() const
{
    return m_date->date();
}

QTime DataDialog::time() const
{
    return m_time->time();
}
