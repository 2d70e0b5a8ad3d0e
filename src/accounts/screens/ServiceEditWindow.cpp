/*
 * Edits one line of an account, with the fields themselves as the only store of that line. Leaving
 * a field sends control through recompute: line() reads all fields, one rule from AccountRules
 * changes the result, and show() writes everything back. Choosing a service skips the reading and
 * builds a new line from the session's price list and the stay handed over by setStay. The work
 * runs under the prompter, and the fields are written last, so an amount that is refused leaves
 * the typed text in place.
 */
#include "accounts/screens/ServiceEditWindow.h"

#include "accounts/AccountDesk.h"
#include "accounts/screens/AmountField.h"
#include "accounts/PriceList.h"
#include "core/Conversions.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace AccountRules;

namespace {

QLineEdit *edit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(60);
    return e;
}

// The tax fields take either an amount or a request: a lone 1, blanks around it ignored, asks for
// the tax to be computed. The text 1.00 is not such a request and stays an amount.
bool askedFor(const QLineEdit *tax)
{
    return tax->text().trimmed() == QLatin1String("1");
}

} // namespace

ServiceEditWindow::ServiceEditWindow(Session &session, Prompter &prompter, QWidget *parent)
    : QGroupBox(QStringLiteral("Окно редактирования выбранной услуги"), parent), m_session(session), m_prompter(prompter)
{
    auto *eg = new QGridLayout(this);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("UslName"));
    m_name->setEditable(true);
    // Without this Enter in the field would add the typed name to the list as if it were a service
    // of the price list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    // The same limit of 11 characters is applied again in line(); change both together.
    m_name->lineEdit()->setMaxLength(11);
    m_from = Controls::dateEdit(this, "DTPd1", QDate::currentDate());
    m_to = Controls::dateEdit(this, "DTPd2", QDate::currentDate());
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    m_qty = edit(this, "ShtUs");
    m_price = edit(this, "CenaUs");
    m_sum = edit(this, "SumUs", true);
    m_vat = edit(this, "NDSUs");
    m_vat->setToolTip(QStringLiteral("1 — посчитать НДС"));
    m_tax = edit(this, "NSPUs");
    m_tax->setToolTip(QStringLiteral("1 — посчитать НСП"));
    m_total = edit(this, "ItogUs", true);
    const QStringList captions = {QStringLiteral("Услуга"), QStringLiteral("С"), QStringLiteral("по"), QStringLiteral("Шт."), QStringLiteral("Цена"),
                                  QStringLiteral("Сумма"), QStringLiteral("НДС"), QStringLiteral("НСП"), QStringLiteral("Всего")};
    const QList<QWidget *> widgets = {m_name, m_from, m_to, m_qty, m_price, m_sum, m_vat, m_tax, m_total};
    // Two rows: what and when, then the money.
    for (int i = 0; i < widgets.size(); ++i) {
        // Captions stand in rows 0 and 2, each field right below its caption. For i = 6 (НДС) the
        // caption goes to row 2, column 1 and the field to row 3, column 1. Both lists must keep
        // the same order.
        const int row = i < 5 ? 0 : 2;
        const int col = i < 5 ? i : i - 5;
        eg->addWidget(new QLabel(captions[i], this), row, col);
        eg->addWidget(widgets[i], row + 1, col);
    }
    eg->setColumnStretch(0, 2);

    // Held by reference, so each recomputation uses the settings as they are at that moment, not
    // as they were when the window was built.
    const Settings &s = m_session.settings;
    // textActivated comes from the clerk's choice only; the setEditText calls in show and
    // reloadServices do not set it off.
    connect(m_name, &QComboBox::textActivated, this, &ServiceEditWindow::chooseService);
    for (QDateEdit *d : {m_from, m_to})
        connect(d, &QDateEdit::editingFinished, this, [this, &s] { recompute([&](Line &l) { recomputeAfterDates(l, s); }); });
    for (QLineEdit *e : {m_qty, m_price})
        connect(e, &QLineEdit::editingFinished, this, [this] { recompute([](Line &l) { recomputeAfterQuantity(l); }); });
    connect(m_vat, &QLineEdit::editingFinished, this, [this, &s] {
        // Taken from the text first, because line() reads the same 1 as an amount and the request
        // could no longer be told from it.
        const bool compute = askedFor(m_vat);
        recompute([&](Line &l) { recomputeVat(l, compute, s); });
    });
    connect(m_tax, &QLineEdit::editingFinished, this, [this, &s] {
        const bool compute = askedFor(m_tax);
        recompute([&](Line &l) { recomputeSalesTax(l, compute, s); });
    });
}

// Clearing the list empties the edit field, and the first name added becomes the current one, so
// the typed text is kept aside and put back last.
void ServiceEditWindow::reloadServices()
{
    const QString text = m_name->currentText();
    m_name->clear();
    for (const PriceEntry &e : m_session.prices.entries)
        m_name->addItem(e.name);
    m_name->setEditText(text);
}

// Only stored: the line on screen stays as it is, and the texts are turned into dates when a
// service is next chosen.
void ServiceEditWindow::setStay(const QString &arrival, const QString &departure)
{
    m_arrival = arrival;
    m_departure = departure;
}

// Setting text or dates from code does not raise editingFinished, so writing the fields starts no
// further recomputation.
void ServiceEditWindow::show(const Line &l)
{
    m_name->setEditText(l.name);
    m_from->setDate(l.from);
    m_to->setDate(l.to);
    m_qty->setText(l.quantity.toText());
    m_price->setText(l.price.toFixed2());
    m_sum->setText(l.sum.toFixed2());
    m_vat->setText(l.vat.toFixed2());
    m_tax->setText(l.salesTax.toFixed2());
    m_total->setText(l.total.toFixed2());
}

Line ServiceEditWindow::line() const
{
    Line l;
    // Trimmed before it is cut, so leading blanks use up none of the 11 places.
    l.name = m_name->currentText().trimmed().left(11);
    l.from = m_from->date();
    l.to = m_to->date();
    // Typed amounts are kopecks (the quantity hundredths) at once: what the table shows is
    // what is stored and summed.
    l.quantity = moneyOf(m_qty, QStringLiteral("Шт."));
    l.price = moneyOf(m_price, QStringLiteral("Цена"));
    l.sum = moneyOf(m_sum, QStringLiteral("Сумма"));
    l.vat = moneyOf(m_vat, QStringLiteral("НДС"));
    l.salesTax = moneyOf(m_tax, QStringLiteral("НСП"));
    l.total = moneyOf(m_total, QStringLiteral("Всего"));
    return l;
}

void ServiceEditWindow::setDates(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

QDate ServiceEditWindow::from() const { return m_from->date(); }
QDate ServiceEditWindow::to() const { return m_to->date(); }

// The field gets the new price before recompute reads the line back; a former text that is no
// amount would otherwise stop the repricing.
void ServiceEditWindow::setPrice(Money price)
{
    m_price->setText(price.toFixed2());
    recompute([&](Line &l) { reprice(l, price, PriceList::recordsOf(m_session.prices.entries), m_session.settings); });
}

// Replaces the whole line, dates and amounts included. The new line is complete before show is
// called, so a failure on the way leaves the fields untouched.
void ServiceEditWindow::chooseService(const QString &name)
{
    m_prompter.run([&] {
        show(lineFromPriceList(PriceList::recordsOf(m_session.prices.entries), name, DateTexts::dateFromText(m_arrival),
                               DateTexts::dateFromText(m_departure), m_session.settings));
    });
}

// Reads, applies the rule, then writes. If an amount is refused or the rule throws, show is not
// reached and the clerk finds the typed text still there to correct.
void ServiceEditWindow::recompute(const std::function<void(Line &)> &rule)
{
    m_prompter.run([&] {
        Line l = line();
        rule(l);
        show(l);
    });
}
