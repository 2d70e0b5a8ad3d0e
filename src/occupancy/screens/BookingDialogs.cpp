#include "occupancy/screens/BookingDialogs.h"

#include "core/Conversions.h"
#include "core/Session.h"
#include "core/TypedFile.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QComboBox *agents(QWidget *parent, const char *name, const Session &s)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->addItem(QString());
    for (const QString &n : s.agents.names)
        c->addItem(n);
    return c;
}

QLineEdit *line(QWidget *parent, const char *name, int max)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(max);
    return e;
}

} // namespace

using Controls::dateEdit;

FormBron::FormBron(const Session &session, const QDate &from, const QDate &to, const QString &place, int kart, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("FormBron"));
    setWindowTitle(QStringLiteral("Бронировать это место"));
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(place, this);
    where->setObjectName(QStringLiteral("KorNomMest"));
    QFont bold = where->font();
    bold.setBold(true);
    where->setFont(bold);
    layout->addWidget(where);
    auto *form = new QFormLayout;
    m_d1 = dateEdit(this, "D1DTP", from);
    m_d2 = dateEdit(this, "D2DTP", to);
    m_days = new QLabel(this);
    m_days->setObjectName(QStringLiteral("KoDn"));
    m_agent = agents(this, "ComboBoxFirmaBr", session);
    m_phone = line(this, "TelAg", 20);
    m_mail = line(this, "MailAg", 20);
    m_kart = new QSpinBox(this);
    m_kart->setObjectName(QStringLiteral("EditNN"));
    m_kart->setRange(1, 9999999);
    m_kart->setValue(kart);
    form->addRow(QStringLiteral("С"), m_d1);
    form->addRow(QStringLiteral("по"), m_d2);
    form->addRow(QStringLiteral("Дней"), m_days);
    form->addRow(QStringLiteral("Турагент"), m_agent);
    form->addRow(QStringLiteral("Телефон"), m_phone);
    form->addRow(QStringLiteral("e-mail"), m_mail);
    form->addRow(QStringLiteral("Номер анкеты"), m_kart);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    QPushButton *book = Controls::button(this, "Bronir", QStringLiteral("Выполнить бронирование"));
    QPushButton *no = Controls::button(this, "Net", QStringLiteral("Нет"));
    buttons->addWidget(book);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    connect(book, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_d1, &QDateEdit::dateChanged, this, &FormBron::refreshDays);
    connect(m_d2, &QDateEdit::dateChanged, this, &FormBron::refreshDays);
    refreshDays();
}

void FormBron::refreshDays()
{
    m_days->setText(NightsOf(DayCount::fromDate(m_d1->date()), DayCount::fromDate(m_d2->date()), m_session.settings) + QStringLiteral(" дн"));
}

Booking::Request FormBron::request() const
{
    return {m_d1->date(), m_d2->date(), m_agent->currentText(), m_phone->text(), m_mail->text()};
}

int FormBron::kart() const
{
    return m_kart->value();
}

BronGrup::BronGrup(const Session &session, Operation operation, const QDate &from, const QDate &to, int places, const QString &first,
                   const QString &last, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("BronGrup"));
    setWindowTitle(QStringLiteral("Бронирование группы"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *count = new QLabel(QString::number(places), this);
    count->setObjectName(QStringLiteral("MestGr"));
    auto *firstPlace = new QLabel(first, this);
    firstPlace->setObjectName(QStringLiteral("NaNom"));
    auto *lastPlace = new QLabel(last, this);
    lastPlace->setObjectName(QStringLiteral("KoNom"));
    m_d1 = dateEdit(this, "DTPd1", from);
    m_d2 = dateEdit(this, "DTPd2", to);
    m_agent = agents(this, "CBFirma", session);
    m_phone = line(this, "TelAg", 20);
    m_mail = line(this, "MailAg", 20);
    m_town = line(this, "Gorod", 20);
    form->addRow(QStringLiteral("Мест"), count);
    form->addRow(QStringLiteral("С места"), firstPlace);
    form->addRow(QStringLiteral("по место"), lastPlace);
    form->addRow(QStringLiteral("С"), m_d1);
    form->addRow(QStringLiteral("по"), m_d2);
    if (operation == Operation::Book) {
        form->addRow(QStringLiteral("Турагент"), m_agent);
        form->addRow(QStringLiteral("Телефон"), m_phone);
        form->addRow(QStringLiteral("e-mail"), m_mail);
        form->addRow(QStringLiteral("Город"), m_town);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{m_agent, m_phone, m_mail, m_town})
            w->hide();
    }
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    QPushButton *book = Controls::button(this, "Bronir", QStringLiteral("Выполнить бронирование"));
    QPushButton *cancel = Controls::button(this, "Anulir", QStringLiteral("Анулировать бронь"));
    QPushButton *refuse = Controls::button(this, "Otkaz", QStringLiteral("Отказ"), QStringLiteral("Не выполнять этих операция"));
    book->setEnabled(operation == Operation::Book);
    cancel->setEnabled(operation == Operation::Cancel);
    for (QPushButton *b : {book, cancel, refuse})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(book, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::accept);
    connect(refuse, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving the agent fills what the agent file knows of it.
    connect(m_agent, &QComboBox::textActivated, this, [this](const QString &name) {
        const QString code = AgentCodeOf(m_session.agents, name);
        RecordFile &file = const_cast<Session &>(m_session).agentFile;
        for (const TFirmaRec &a : readAllRecords<TFirmaRec>(file))
            if (a.Kod.trimmed() == code.trimmed() && !code.isEmpty()) {
                m_phone->setText(a.Telefonf);
                m_mail->setText(a.EMailF);
                m_town->setText(a.GorodF.left(20));
                break;
            }
    });
}

Booking::Request BronGrup::request() const
{
    return {m_d1->date(), m_d2->date(), m_agent->currentText(), m_phone->text(), m_mail->text()};
}
