#pragma once

#include "accounts/AccountRules.h"

#include <QGroupBox>
#include <functional>

class Prompter;
class QComboBox;
class QDateEdit;
class QLineEdit;
class Session;

// "Окно редактирования выбранной услуги" of the account screen: one line of the account as it is
// typed (service, dates, quantity, price, sum, VAT, sales tax, total), recomputed as each field
// is left, filled from the price list when a service is chosen.
class ServiceEditWindow : public QGroupBox
{
    Q_OBJECT

public:
    ServiceEditWindow(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    // The services of the price list in use, as names to choose from; what is typed stays.
    void reloadServices();
    // The stay of the card (its date texts): the days a service chosen from the price list is
    // charged for.
    void setStay(const QString &arrival, const QString &departure);

    void show(const AccountRules::Line &line);
    // The line as typed; throws ConversionError for an amount that is not one.
    AccountRules::Line line() const;
    void setDates(const QDate &from, const QDate &to);
    QDate from() const;
    QDate to() const;
    // A price handed over (the tariff): the sum, VAT and sales tax follow it.
    void setPrice(Money price);

private:
    void chooseService(const QString &name);
    void recompute(const std::function<void(AccountRules::Line &)> &rule);

    Session &m_session;
    Prompter &m_prompter;
    QString m_arrival, m_departure;
    QComboBox *m_name;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_qty, *m_price, *m_sum, *m_vat, *m_tax, *m_total;
};
