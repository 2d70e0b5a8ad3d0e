#pragma once

#include "accounts/AccountRules.h"
#include "accounts/Payments.h"
#include "core/Money.h"
#include "core/PriceTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class ReportDataFile;
class Session;

// The papers the front desk hands a guest about the account: the bill 3-Г ("SChek") for the
// whole account or for one service, the tax invoice ("SFakt"), the act of services rendered
// ("AktRU"), the account statement ("Wipis"), the refund receipt 8-Г ("8GWD") and the
// receipt 12-Г for an extra service ("12GDU"). Each write… function fills the open data file
// with the document's lines (it opens and closes the file itself); each print… function
// writes and then starts the filler for that code. Money on these papers is written
// 1234=50 (rubles=kopecks) unless said otherwise; `today` is the date printed as the day
// the paper is made.
namespace Bills {

// What the account screen shows about the guest's room: the floor, the planned places and
// the class of the room in the room fund (empty when the room is not in the fund).
struct RoomInfo
{
    QString floor;
    QString plannedPlaces;
    QString roomClass;
};
// "2-местный ст": the room's type as the bills name it.
QString roomTypeOf(const RoomInfo &room);
RoomInfo roomInfoOf(const TNomerRec &room);
// All three empty when the guest's room is not in the room fund.
RoomInfo roomInfoOf(const std::optional<TNomerRec> &room);

// The edit window of the account screen: the service shown in it, its dates (DTPd1,
// DTPd2) and its amounts.
using EditWindow = AccountRules::Line;

// 1234,5 → 1234=50; -1500 → -1500=00.
QString moneyEquals(Money m);
// Money as the invoice's form reads it: 10220 → 10 220,00; -1500,5 → -1 500,50.
QString moneyGrouped(Money m);

// The line record keeps no tax rate, so a paper reads each row's rate back from its sum and
// tax. Several rates may fit a small sum (0,10 at 18 % and at 20 % both give 0,02), so the
// rates are tried in a fixed order: the service's own rate in the price list, then the other
// rates of the price list, then the settings' rate.
std::vector<Money> vatRatesInUse(const PriceTable &prices, const Settings &settings, const QString &service);
std::vector<Money> salesTaxRatesInUse(const PriceTable &prices, const Settings &settings, const QString &service);
// The first of `rates` that gives the row's VAT to the kopeck; when none does (a VAT typed by
// hand), the whole percent that does, else the nearest. Zero when the row has no VAT.
Money vatRateOf(const AccountRules::Line &row, const std::vector<Money> &rates);
// The same for the sales tax, charged on the sum, or on the sum and VAT when `salesTaxOnVat`.
Money salesTaxRateOf(const AccountRules::Line &row, const std::vector<Money> &rates, int salesTaxOnVat);
// A rate as the papers print it: 18%, 7,5%.
QString percentText(Money rate);

// The taxes of a paper's rows, one part per rate charged, in the order the rates first appear.
struct TaxPart
{
    Money rate, amount;
};
struct TaxParts
{
    std::vector<TaxPart> vat, salesTax;
};
TaxParts taxPartsOf(const std::vector<AccountRules::Line> &rows, const PriceTable &prices, const Settings &settings);

// The first tour agent of the agent file whose name is `name` (blanks around ignored).
std::optional<TFirmaRec> agentNamed(RecordFile &agentFile, const QString &name);

// Bill 3-Г of the whole account: the lines with a non-zero sum, the taxes, the total and the
// total in words; written twice (two copies of the bill, one after the other). Beside the
// rules' keys the head carries "gorod" (the hotel's town), "zaezd" and "wyezd" (arrival and
// departure, date and hour).
void writeBill(ReportDataFile &report, const Session &session, const TAnketa &card, const RoomInfo &room,
               const std::vector<AccountRules::Line> &lines, const EditWindow &window, const QDate &today);
// Bill 3-Г of the one service in the edit window; written twice.
void writeServiceBill(ReportDataFile &report, const Session &session, const TAnketa &card, const RoomInfo &room,
                      const EditWindow &window, const QDate &today);

// Money on the invoice is written as its form reads it («10 220,00», see moneyGrouped).
// Tax invoice: the hotel as seller, the guest's tour agent (when there is one) as buyer, else
// the guest himself.
// Beside the rules' keys: "kppwlad" the hotel's КПП, "pokupatel" the agent firm's name,
// "npp" the row numbers of line 5а («1-3»), and per row "np", "akciz", "ndsst", "eikod" (796,
// the code of «шт.») and "pr" (the dash of the columns a service leaves empty); the row
// «Всего к оплате (9)» has «Х» in columns 6 and 7. An address
// part the data lacks is left out, and a street that names its kind gets no second "ул.".
void writeInvoice(ReportDataFile &report, const Session &session, const TAnketa &card,
                  const std::optional<TFirmaRec> &agent, const std::vector<AccountRules::Line> &lines,
                  const QDate &today);

// Act of services rendered. Beside the rules' keys: per row "np", "stoim" (price × quantity)
// and "snds" (the taxes); "nalog" («В том числе НДС 18%: …», a part per rate, or «Без налога
// (НДС)»), "kolusl" the number of services, "wsego" the total, "zakazchik" the customer: the
// agent firm, or the guest when he has no agent; "ispolnitel" and "zakazrekv" the parties with
// ИНН and address, "dolgisp"/"fioisp" and "dolgzak"/"fiozak" the signatories.
void writeAct(ReportDataFile &report, const Session &session, const TAnketa &card,
              const std::optional<TFirmaRec> &agent, const std::vector<AccountRules::Line> &lines,
              const QDate &today);

// Account statement of the cash tape; returns false and writes nothing when the tape has
// fewer than two entries.
bool writeStatement(ReportDataFile &report, const Session &session, const TAnketa &card,
                    const Payments::TapeState &tape, const QDate &today);

// The bill-check 3-Г of the check-in form: the form's texts as they stand, and every account
// line of the guest with a non-zero amount, dates as day and month, totals row "Итого".
struct FormBill
{
    QString kart, fam, nam, otec, room, floor;
    QDate arrival, departure;
    QString arrivalTime, departureTime; // hh:mm; empty when not known
    QString roomType;                   // "2-местный ст", as the account's bill names it
    QString country = {};               // the guest's citizenship, under «(Ф.И.О., страна)»
};
void writeFormBill(ReportDataFile &report, const Session &session, const FormBill &form, RecordFile &accountLines,
                   qint32 key, const QDate &today);

// Refund receipt 8-Г for the amount handed back to the guest (Wozwrat).
void writeRefundReceipt(ReportDataFile &report, const Session &session, const TAnketa &card, Money refund,
                        const QDate &today);

// One order of the client orders screen, as that screen shows it.
struct ClientOrder
{
    int recordNo = 0;      // from 0, as the order file holds it
    QString accepted;      // date and time the order was taken
    QString client;
    QString stay;          // the stay period
    QString room;
    QString content;
    QString due;           // date and time it is due
    QString executor;
    int state = 0;         // 0 Принят, 1 В работе, 2 Отменен, 3 Готов
    int kind = 0;          // 0 Отъезд, 1 Приезд, 2 Экскурсия, 3 Будильник, 4 Другое
    int transport = 0;     // 0 Такси, 1 Поезд, 2 Самолет, 3 Автобус, 4 Другое
    QString trip;
    Money price;
};
QString orderStateName(int state);
QString orderKindName(int kind);
QString orderTransportName(int transport);
// The single values of one order, shared by the receipt 12-Г and the order sheet "OdinZ".
void writeOrderValues(ReportDataFile &report, const Session &session, const ClientOrder &order, const QDate &today);
// Receipt 12-Г for an extra service; beside the rules' keys "stoimpropis", the price in words.
void writeExtraServiceReceipt(ReportDataFile &report, const Session &session, const ClientOrder &order,
                              const QDate &today);

// The buttons: write the document for today and start the filler ("SChek", "SFakt",
// "AktRU", "Wipis", "8GWD", "12GDU"). File errors throw FileError as the data file does.
void printBill(ReportDataFile &report, const Session &session, const TAnketa &card, const RoomInfo &room,
               const std::vector<AccountRules::Line> &lines, const EditWindow &window);
// `key` is the client key of the form's card: its account lines are the bill's rows.
void printFormBill(ReportDataFile &report, Session &session, const FormBill &form, qint32 key);
void printServiceBill(ReportDataFile &report, const Session &session, const TAnketa &card, const RoomInfo &room,
                      const EditWindow &window);
// The buyer is the first agent of the agent file named `agentName` (the agent on the screen).
void printInvoice(ReportDataFile &report, Session &session, const TAnketa &card, const QString &agentName,
                  const std::vector<AccountRules::Line> &lines);
void printAct(ReportDataFile &report, Session &session, const TAnketa &card, const QString &agentName,
              const std::vector<AccountRules::Line> &lines);
// Nothing is written or started when the tape has fewer than two entries.
void printStatement(ReportDataFile &report, const Session &session, const TAnketa &card,
                    const Payments::TapeState &tape);
void printRefundReceipt(ReportDataFile &report, const Session &session, const TAnketa &card, Money refund);
void printExtraServiceReceipt(ReportDataFile &report, const Session &session, const ClientOrder &order);

} // namespace Bills
