/*
 * Builds two dialogs that collect the details of a booking: one for a single place, one for a run
 * of place rows to be booked or freed. The dialogs write no file themselves: a confirming button
 * runs the action given by setAction(), and the dialog closes as accepted when that returns true
 * or when no action was set. The entries are read back through request(), with kart() or places()
 * beside it. Both dialogs keep a reference to the settings, and the group dialog one to the agent
 * table, so these must outlive them.
 */
#include "occupancy/screens/BookingDialogs.h"

#include "core/Conversions.h"
#include "core/Prompter.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The box is editable, so an agent outside the table can be typed. The empty first entry becomes
// the current one, so a dialog opens with no agent chosen.
QComboBox *agentList(QWidget *parent, const char *name, const AgentTable &agents)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->addItem(QString());
    for (const QString &n : agents.names)
        c->addItem(n);
    return c;
}

// The limit cuts text set by code as well as text typed by the clerk.
QLineEdit *line(QWidget *parent, const char *name, int max)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(max);
    return e;
}

} // namespace

using Controls::dateEdit;

FormBron::FormBron(const AgentTable &agents, const Settings &settings, const QDate &from, const QDate &to, const QString &place,
                   int kart, QWidget *parent)
    : QDialog(parent), m_settings(settings)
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
    m_agent = agentList(this, "ComboBoxFirmaBr", agents);
    m_phone = line(this, "TelAg", 20);
    m_mail = line(this, "MailAg", 20);
    m_kart = new QSpinBox(this);
    m_kart->setObjectName(QStringLiteral("EditNN"));
    m_kart->setRange(1, 9999999);
    // The spin box clamps to its range, so a kart of 0 would show as 1.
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
    connect(book, &QPushButton::clicked, this, [this] {
        if (!m_action || m_action())
            accept();
    });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_d1, &QDateEdit::dateChanged, this, &FormBron::refreshDays);
    connect(m_d2, &QDateEdit::dateChanged, this, &FormBron::refreshDays);
    // The dates were set before the signals were connected, so the first count has to be asked for
    // here.
    refreshDays();
}

void FormBron::refreshDays()
{
    m_days->setText(NightsOf(DayCount::fromDate(m_d1->date()), DayCount::fromDate(m_d2->date()), m_settings) + QStringLiteral(" дн"));
}

Booking::Request FormBron::request() const
{
    // Filled by position: arrival, departure, agent, phone, mail. The last three are all text, so
    // two of them swapped would still compile.
    return {m_d1->date(), m_d2->date(), m_agent->currentText(), m_phone->text(), m_mail->text()};
}

int FormBron::kart() const
{
    return m_kart->value();
}

BronGrup::BronGrup(const AgentTable &agents, const Settings &settings, Operation operation, const QDate &from, const QDate &to,
                   const QStringList &rows, int places, QWidget *parent)
    : QDialog(parent), m_agents(agents), m_settings(settings), m_rows(rows)
{
    setObjectName(QStringLiteral("BronGrup"));
    setWindowTitle(QStringLiteral("Бронирование группы"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("MestGr"));
    // At least one place is taken when there are rows, and with none the range is 0 to 0. The
    // value is clamped to it: 7 places asked for with 5 rows give 5.
    m_count->setRange(rows.isEmpty() ? 0 : 1, int(rows.size()));
    m_count->setValue(places);
    auto *firstPlace = new QLabel(rows.value(0), this);
    firstPlace->setObjectName(QStringLiteral("NaNom"));
    m_lastPlace = new QLabel(this);
    m_lastPlace->setObjectName(QStringLiteral("KoNom"));
    // The count includes the first row, so the last place stands at n - 1: a count of 3 shows row
    // 2, the third name. For a count of 0, value(-1) gives an empty text instead of an assertion.
    const auto showLast = [this](int n) { m_lastPlace->setText(m_rows.value(n - 1)); };
    showLast(m_count->value());
    connect(m_count, &QSpinBox::valueChanged, this, showLast);
    m_d1 = dateEdit(this, "DTPd1", from);
    m_d2 = dateEdit(this, "DTPd2", to);
    m_agent = agentList(this, "CBFirma", agents);
    m_phone = line(this, "TelAg", 20);
    m_mail = line(this, "MailAg", 20);
    m_town = line(this, "Gorod", 20);
    // The times the agent asks for; a new dialog starts from the settling hour.
    m_t1 = Controls::timeEdit(this, "Time1", QStringLiteral("время приезда"));
    m_t2 = Controls::timeEdit(this, "Time2", QStringLiteral("время отъезда"));
    // A settling hour that does not parse gives 12:00.
    for (QTimeEdit *t : {m_t1, m_t2})
        t->setTime(DateTexts::parseTime(settings.SettleHour).value_or(QTime(12, 0)));
    m_days = new QLabel(this);
    m_days->setObjectName(QStringLiteral("Dnei"));
    form->addRow(QStringLiteral("Мест"), m_count);
    form->addRow(QStringLiteral("С места"), firstPlace);
    form->addRow(QStringLiteral("по место"), m_lastPlace);
    form->addRow(QStringLiteral("С"), m_d1);
    form->addRow(QStringLiteral("по"), m_d2);
    form->addRow(QStringLiteral("Дней"), m_days);
    if (operation == Operation::Book) {
        form->addRow(QStringLiteral("время приезда"), m_t1);
        form->addRow(QStringLiteral("время отъезда"), m_t2);
        form->addRow(QStringLiteral("Турагент"), m_agent);
        form->addRow(QStringLiteral("Телефон"), m_phone);
        form->addRow(QStringLiteral("e-mail"), m_mail);
        form->addRow(QStringLiteral("Город"), m_town);
    } else {
        // These fields are children of the dialog without a place in the form, so unless hidden
        // they would be drawn over its corner. They must still exist: request() reads the agent,
        // phone and mail, and refreshDays() the times.
        for (QWidget *w : std::initializer_list<QWidget *>{m_agent, m_phone, m_mail, m_town, m_t1, m_t2})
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
    // Both buttons run the same action, which is not told which was pressed. That works because
    // only the button of the chosen operation is enabled.
    for (QPushButton *b : {book, cancel})
        connect(b, &QPushButton::clicked, this, [this] {
            if (!m_action || m_action())
                accept();
        });
    connect(refuse, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving the agent fills what the agent file knows of it.
    connect(m_agent, &QComboBox::textActivated, this, [this](const QString &name) {
        const QString code = AgentCodeOf(m_agents, name).trimmed();
        if (code.isEmpty())
            return;
        // Codes and contacts are matched by position, and the loop ends with the shorter list:
        // with 5 codes and 4 contacts the fifth agent fills nothing. The first match wins and
        // replaces what was typed in the three fields.
        for (size_t i = 0; i < m_agents.codes.size() && i < m_agents.contacts.size(); ++i)
            if (m_agents.codes[i].trimmed() == code) {
                m_phone->setText(m_agents.contacts[i].phone);
                m_mail->setText(m_agents.contacts[i].mail);
                m_town->setText(m_agents.contacts[i].town.left(20));
                break;
            }
    });
    connect(m_d1, &QDateEdit::dateChanged, this, &BronGrup::refreshDays);
    connect(m_d2, &QDateEdit::dateChanged, this, &BronGrup::refreshDays);
    connect(m_t1, &QTimeEdit::timeChanged, this, &BronGrup::refreshDays);
    connect(m_t2, &QTimeEdit::timeChanged, this, &BronGrup::refreshDays);
    refreshDays();
}

Booking::Request BronGrup::request() const
{
    return {m_d1->date(), m_d2->date(), m_agent->currentText(), m_phone->text(), m_mail->text()};
}

int BronGrup::places() const
{
    return m_count->value();
}

void BronGrup::refreshDays()
{
    // The times go in with departure first, the dates with arrival first. Unlike the single-place
    // dialog, the count here depends on the hours too, so all four editors refresh it.
    m_days->setText(StayDays(DateTexts::timeText(m_t2->time()), DateTexts::timeText(m_t1->time()), m_d1->date(), m_d2->date(),
                             m_settings));
}
