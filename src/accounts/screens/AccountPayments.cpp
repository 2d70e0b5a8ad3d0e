/*
 * Runs the payment half of a client's account: it lists the entries of the cash tape and takes a
 * charge, a payment and a refund. show must come first, since it sets the card by which the tape
 * is read. A typed amount goes through amountLeft to amountsChanged, which reworks the outgoing
 * balance, and the buttons fill the same fields through setAmount. saveOperations then passes the
 * texts and the pending balance to AccountDesk and reads the tape again. Two memories, m_left and
 * m_refusedTyped, keep one bad amount from being refused twice.
 */
#include "accounts/screens/AccountPayments.h"

#include "accounts/AccountRules.h"
#include "accounts/Bills.h"
#include "accounts/TapeModel.h"
#include "accounts/screens/AmountField.h"
#include "core/Conversions.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "ui/Controls.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace AccountRules;
using Controls::button;

namespace {

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The figures are labels that cannot be typed over, but their text can be selected with the mouse
// and copied.
QLabel *field(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Handed to moneyOf together with the field being read.
const QString ChargeCaption = QStringLiteral("К оплате");
const QString PaymentCaption = QStringLiteral("Оплачено");
const QString RefundCaption = QStringLiteral("Возврат");

} // namespace

// linesTotal and shownMark are called at the moment of use, not stored as values, so each press
// works with what the account shows then.
AccountPayments::AccountPayments(Session &session, Prompter &prompter, std::function<Money()> linesTotal,
                                 std::function<QString()> shownMark, QWidget *owner)
    : QGroupBox(QStringLiteral("Касс. лента.  Операции по счету клиента"), owner), m_session(session), m_prompter(prompter),
      m_linesTotal(std::move(linesTotal)), m_shownMark(std::move(shownMark))
{
    setObjectName(QStringLiteral("GroupKassa"));
    QWidget *parent = this;
    auto *layout = new QVBoxLayout(parent);
    m_tapeModel = new TapeModel(this);
    m_tape = new QTableView(parent);
    m_tape->setObjectName(QStringLiteral("TPlategei"));
    m_tape->setToolTip(QStringLiteral("Предыдущие операции"));
    m_tape->setModel(m_tapeModel);
    m_tape->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tape->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every heading reads whole, «Документ оформил» too: each column is at least as wide as
    // its heading, the last one takes what is left, and the tape is never narrower than the
    // headings together (the payment half scrolls on a small screen instead).
    QHeaderView *headings = m_tape->horizontalHeader();
    headings->setMinimumSectionSize(48);
    headings->setSectionResizeMode(QHeaderView::ResizeToContents);
    headings->setStretchLastSection(true);
    m_tape->verticalHeader()->setDefaultSectionSize(m_tape->fontMetrics().height() + 6);
    int headingsWidth = 0;
    for (int c = 0; c < m_tapeModel->columnCount(); ++c)
        headingsWidth += headings->sectionSizeHint(c);
    // The row numbers, both edges of the frame and a vertical scroll bar take their width beside
    // the headings, so each is added to the sum.
    m_tape->setMinimumWidth(headingsWidth + m_tape->verticalHeader()->sizeHint().width() + 2 * m_tape->frameWidth()
                            + m_tape->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tape));
    layout->addWidget(m_tape, 1);

    auto *grid = new QGridLayout;
    const auto money = [&](const char *name, const QString &hint) {
        auto *l = field(parent, name);
        l->setToolTip(hint);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        return l;
    };
    m_debit = money("IDeb", QStringLiteral("К оплате "));
    m_credit = money("IKred", QStringLiteral("Оплачено"));
    m_incoming = money("WhSaldo", QStringLiteral("Входящий остаток"));
    // No hint here because showOutgoing sets one that depends on the balance.
    m_outgoing = money("IshSaldo", QString());
    m_charge = edit(parent, "KOplate");
    m_charge->setToolTip(QStringLiteral("Дебет"));
    m_payment = edit(parent, "Plateg");
    m_payment->setToolTip(QStringLiteral("Кредит"));
    m_refund = edit(parent, "Wozwrat");
    m_refund->setToolTip(QStringLiteral("Возвращаемая сумма"));
    m_docNo = new QLineEdit(parent);
    m_docNo->setObjectName(QStringLiteral("NDok"));
    m_docNo->setToolTip(QStringLiteral("№ платежного документа"));
    m_docNo->setMaxLength(10);
    m_docDate = Controls::dateEdit(parent, "DDok", QDate::currentDate());
    m_docDate->setToolTip(QStringLiteral("Дата оплаты"));
    m_docDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_docDate->setCalendarPopup(true);
    // The button's caption is itself the value: saveOperations passes its text on as the kind of
    // money.
    m_moneyKind = button(parent, "TipDeneg", QStringLiteral("Н"), QStringLiteral("Н наличные П перечисление  Нажать для изменения"));
    // Serves two ends: a standing hint after the tape is loaded, and the date of the charge once
    // one is selected.
    m_annulAt = field(parent, "DWAnC4eta");
    m_clipboard = field(parent, "BufObmen");
    m_clipboard->setToolTip(QStringLiteral("Это находится в ClipBoard"));
    // r moves on in the last cell placed in a row, so a new field must go in before that r++ to
    // share the row.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Дебет"), parent), r, 0);
    grid->addWidget(m_debit, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Кредит"), parent), r, 2);
    grid->addWidget(m_credit, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Вход.остат."), parent), r, 0);
    grid->addWidget(m_incoming, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Исх.остат."), parent), r, 2);
    grid->addWidget(m_outgoing, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("К оплате"), parent), r, 0);
    grid->addWidget(m_charge, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Оплачено"), parent), r, 2);
    grid->addWidget(m_payment, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Возврат"), parent), r, 0);
    grid->addWidget(m_refund, r, 1);
    grid->addWidget(m_moneyKind, r++, 3);
    grid->addWidget(new QLabel(QStringLiteral("№ док."), parent), r, 0);
    grid->addWidget(m_docNo, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата оплаты"), parent), r, 2);
    grid->addWidget(m_docDate, r++, 3);
    grid->addWidget(m_annulAt, r, 0, 1, 2);
    auto *clipboardCaption = new QLabel(QStringLiteral("Буфер обмена для Кассовой прогр."), parent);
    // Two lines rather than a column as wide as the caption: the payment half fits the screen.
    clipboardCaption->setWordWrap(true);
    grid->addWidget(clipboardCaption, r, 2);
    grid->addWidget(m_clipboard, r++, 3);
    layout->addLayout(grid);

    auto *ops = new QGridLayout;
    QPushButton *total = button(parent, "WsegoWPlateg", QStringLiteral("Всего"), QStringLiteral("Всего -> в К оплате и Оплачено"));
    QPushButton *settleBtn = button(parent, "BitBtn4", QStringLiteral("Опл,Воз <-Ис."), QStringLiteral("Исходящий остаток -> в Оплачено или  Возврат"));
    QPushButton *recalc = button(parent, "Wozwr", QStringLiteral("Возврат"), QStringLiteral("Пересчитать без записи"));
    m_saveOps = button(parent, "ZapBalans", QStringLiteral("Запомнить оплату"), QStringLiteral("Запомнить операции по счету"));
    // The payment is saved from the keyboard too, as the account's lines are with F2. The key
    // leaves the field typed in first, as a click on the button does: the amount just typed
    // is read (and the save enabled) before the save runs. The key belongs to the payment half,
    // not to the button: a disabled button's key would never reach it.
    auto *saveKey = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(saveKey, &QShortcut::activated, this, [this] {
        // The shortcut belongs to the whole group, so it would fire with the button hidden; this
        // stops it.
        if (!m_saveOps->isVisible())
            return;
        // Only the field with the focus can hold text not yet looked at. If amountLeft refuses
        // that text, the click below ends in saveOperations' early return, and the clerk sees a
        // single box.
        for (QLineEdit *amount : {m_charge, m_payment, m_refund})
            if (amount->hasFocus())
                amountLeft(amount);
        if (m_saveOps->isEnabled())
            m_saveOps->click();
    });
    m_saveOps->setToolTip(m_saveOps->toolTip() + QStringLiteral(" (F4)"));
    m_annul = button(parent, "Anulir", QStringLiteral("Д->А"), QStringLiteral("Дебет анулировать"));
    m_cashProgram = button(parent, "WklFR", QStringLiteral("Кассовая программа"), QStringLiteral("Запустить"));
    QPushButton *order = button(parent, "KreditPrKO", QStringLiteral("Ордер"), QStringLiteral("Приходный и Расходный"));
    QPushButton *turnover = button(parent, "PrintOboroti", QStringLiteral("Обороты"), QStringLiteral("по счету все"));
    QPushButton *receipt = button(parent, "BitBtn3", QStringLiteral("Квит 8-Г"), QStringLiteral("возврата денег"));
    // The cash orders come with the financial reports.
    order->setEnabled(false);
    connect(turnover, &QPushButton::clicked, this, [this] {
        // Run through guarded so that a failure to read or print reaches the clerk through the
        // prompter. The tape is read afresh for the statement, not taken from the model.
        guarded([&] {
            ReportDataFile report(m_session);
            Bills::printStatement(report, m_session, m_card,
                                  Payments::loadTape(m_session.accounts.tape(), m_card.S4et, m_session.users));
        });
    });
    connect(receipt, &QPushButton::clicked, this, [this] {
        guarded([&] {
            ReportDataFile report(m_session);
            // The receipt takes the refund as it stands in the field, saved or not.
            Bills::printRefundReceipt(report, m_session, m_card, moneyOf(m_refund, RefundCaption));
        });
    });
    // The order of this list is the layout, three to a row: index 4, m_annul, lands in row 1,
    // column 1.
    const QList<QPushButton *> all = {total, settleBtn, recalc, m_saveOps, m_annul, m_cashProgram, order, turnover, receipt};
    for (int i = 0; i < all.size(); ++i)
        ops->addWidget(all[i], i / 3, i % 3);
    layout->addLayout(ops);

    connect(total, &QPushButton::clicked, this, &AccountPayments::chargeTotal);
    connect(settleBtn, &QPushButton::clicked, this, &AccountPayments::settleBalance);
    connect(recalc, &QPushButton::clicked, this, &AccountPayments::refundWithRecalculation);
    connect(m_saveOps, &QPushButton::clicked, this, &AccountPayments::saveOperations);
    connect(m_annul, &QPushButton::clicked, this, &AccountPayments::annulSelected);
    connect(m_tape, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { selectTapeRow(index.row()); });
    connect(m_moneyKind, &QPushButton::clicked, this, [this] {
        m_moneyKind->setText(m_moneyKind->text() == QStringLiteral("Н") ? QStringLiteral("П") : QStringLiteral("Н"));
        // Changing the kind of money enables saving by itself, with no amount typed.
        m_saveOps->setEnabled(true);
    });
    for (QLineEdit *amount : {m_charge, m_payment, m_refund}) {
        // The point and the Russian-layout keys of the point and the comma become the comma as
        // they are typed; anything else stays as typed, to be refused quoting it.
        connect(amount, &QLineEdit::textEdited, this, [amount](const QString &text) {
            // setText puts the cursor at the end, so its place is kept and restored; otherwise
            // correcting a character mid-number would throw the clerk out of position. textEdited
            // is not emitted for setText, so the handler does not call itself.
            const int cursor = amount->cursorPosition();
            const QString turned = AmountKeyTyped(text, cursor);
            if (turned == text)
                return;
            amount->setText(turned);
            amount->setCursorPosition(cursor);
        });
        // Once per text: the field left again as it was (the refusal's box takes the focus,
        // Tab after Enter) refuses nothing a second time.
        connect(amount, &QLineEdit::editingFinished, this, [this, amount] { amountLeft(amount); });
    }
    connect(m_cashProgram, &QPushButton::clicked, this, [this] {
        const QString program = m_session.settings.CashProgramPath;
        // Started detached, so it lives on after this program closes, with its own folder as the
        // working directory.
        QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
        // Stays off until show is called again, which keeps repeated presses from starting further
        // copies.
        m_cashProgram->setEnabled(false);
    });
}

// Writes an amount from code and records it in m_left, so leaving the field untouched does not
// count as an edit. It recalculates nothing: callers that need the balance reworked call
// amountsChanged afterwards.
void AccountPayments::setAmount(QLineEdit *field, Money value)
{
    field->setText(value.toFixed2());
    m_left[field] = field->text();
}

void AccountPayments::setClipboard(const QString &amount)
{
    // The label shows the plain amount, while the system clipboard gets it in the form that
    // forCashProgram makes with the separator from the settings.
    m_clipboard->setText(amount);
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(Payments::forCashProgram(amount, m_session.settings.KopeckSeparator));
}

void AccountPayments::loadTape()
{
    // A tape that cannot be read shows no entries rather than those of the account shown before.
    if (!guarded([&] { m_tapeModel->reload(m_session.accounts.tape(), m_card.S4et, m_session.users); }))
        m_tapeModel->setState({});
    // Valid on both paths: after a failed read it is the empty state just set.
    const Payments::TapeState &s = m_tapeModel->state();
    m_debit->setText(moneyCell(s.debit));
    m_credit->setText(moneyCell(s.credit));
    m_incoming->setText(moneyCell(s.incoming));
    // The fields go back to zero through setAmount, so m_left matches them and the next edit is
    // noticed.
    setAmount(m_charge, Money());
    setAmount(m_payment, Money());
    setAmount(m_refund, Money());
    // Makes the tape's own balance the pending one, dropping whatever unsaved typing had produced.
    showOutgoing(s.outgoing());
    m_docNo->setText(QString::number(m_card.Kart)); // the card number is the usual document number
    m_saveOps->setEnabled(false);
    m_annul->setEnabled(false);
    m_annulAt->setText(QStringLiteral("Дебет для Анулирования операции"));
    // The reload may have moved the rows, and an old number could then point annulSelected at a
    // different entry.
    m_tapeRow = -1;
}

void AccountPayments::showOutgoing(Money balance)
{
    // settleBalance and saveOperations work from this value and not from the label, so both are
    // set here together.
    m_pendingBalance = balance;
    m_outgoing->setText(moneyCell(balance));
    // Colour and hint are judged from the text with two decimals, so they agree with the digits on
    // screen and not with a smaller fraction behind them.
    const auto colour = BalanceColour(balance.toFixed2());
    m_outgoing->setStyleSheet(colour == BalanceColourKind::Red ? QStringLiteral("color: #c00000; font-weight: bold;")
                              : colour == BalanceColourKind::Green ? QStringLiteral("color: #008000; font-weight: bold;")
                                                                   : QStringLiteral("font-weight: bold;"));
    m_outgoing->setToolTip(SettlementText(balance.toFixed2()));
}

QString AccountPayments::typedNow() const
{
    // The separators keep different entries apart: without them "1" and "23" would read the same
    // as "12" and "3".
    return m_charge->text() + QLatin1Char('\n') + m_payment->text() + QLatin1Char('\n') + m_refund->text();
}

void AccountPayments::amountLeft(QLineEdit *amount)
{
    // An emptied field means zero, and writing it out gives moneyOf a number to read.
    if (amount->text().trimmed().isEmpty())
        amount->setText(QStringLiteral("0"));
    // Nothing to do when the text was already dealt with, whether it was accepted or refused.
    if (m_left.value(amount) == amount->text())
        return;
    // Recorded before the check, because a refusal opens a box that takes the focus, and the field
    // then reports itself finished again with the same text.
    m_left[amount] = amount->text();
    amountsChanged();
}

void AccountPayments::amountsChanged()
{
    // Forgets an earlier refusal first, so saveOperations stops early only for the texts refused
    // last.
    m_refusedTyped.clear();
    const bool taken = guarded([&] {
        // All three are read before anything changes, so a refund that cannot be read also leaves
        // the balance, the save button and the clipboard as they were.
        const Money charge = moneyOf(m_charge, ChargeCaption);
        const Money payment = moneyOf(m_payment, PaymentCaption);
        const Money refund = moneyOf(m_refund, RefundCaption);
        // The refund has no part in this balance, and a refund alone does not enable saving just
        // below.
        showOutgoing(Payments::outgoingBalance(m_tapeModel->state().incoming, charge, payment));
        if (!charge.isZero() || !payment.isZero())
            m_saveOps->setEnabled(true);
        if (!payment.isZero())
            setClipboard(payment.toFixed2());
        // Comes after the payment, so with both amounts present the clipboard is left holding the
        // refund.
        if (!refund.isZero())
            setClipboard(refund.toFixed2());
    });
    // Kept so that saveOperations can tell that these very texts have already been answered with a
    // box.
    if (!taken)
        m_refusedTyped = typedNow();
}

void AccountPayments::show(const TAnketa &card)
{
    // Set before loadTape, which takes the account number and the document number from this card.
    m_card = card;
    loadTape();
    // Enabled again for each card shown, provided the path in the settings leads to an existing
    // file.
    m_cashProgram->setEnabled(QFileInfo(m_session.settings.CashProgramPath).isFile());
}

// Turns the change in the account's lines into a charge or a refund. With entryTotal 1200, a total
// of 1500 proposes a charge of 300, and a total of 1000 a refund of 200; the opposite field goes
// to zero, and equal totals zero both. The payment field is not touched.
void AccountPayments::proposeFromLines(Money entryTotal)
{
    const Money total = m_linesTotal();
    if (total < entryTotal) {
        setAmount(m_charge, Money());
        setAmount(m_refund, entryTotal - total);
    } else {
        setAmount(m_refund, Money());
        setAmount(m_charge, total - entryTotal);
    }
    amountsChanged();
}

void AccountPayments::chargeTotal()
{
    const Money total = m_linesTotal();
    setAmount(m_charge, total);
    const auto percent = m_prompter.askText(QStringLiteral("Процент оплаты от Всего"), QStringLiteral("Введите значение процента"),
                                            QStringLiteral("100"));
    if (!percent)
        return;
    // A percent that cannot be read leaves the payment as it was; amountsChanged still runs, so
    // the new charge enters the balance.
    guarded([&] { setAmount(m_payment, Payments::paymentOfPercent(total, Money::parse(*percent))); });
    amountsChanged();
}

void AccountPayments::settleBalance()
{
    const Payments::Settlement s = Payments::settle(m_pendingBalance);
    // Zero is written to the refund only when there is no payment to make either; a settlement by
    // payment alone leaves the refund field as it is.
    if (!s.refund.isZero() || s.payment.isZero())
        setAmount(m_refund, s.refund);
    if (!s.payment.isZero())
        setAmount(m_payment, s.payment);
    amountsChanged();
    // Set outright, because amountsChanged enables saving for a charge or a payment but not for a
    // refund alone.
    m_saveOps->setEnabled(true);
}

void AccountPayments::refundWithRecalculation()
{
    guarded([&] {
        // Read before the other fields are written, so a refund that cannot be read changes
        // neither of them.
        const Money refund = moneyOf(m_refund, RefundCaption);
        const Payments::TapeState &tape = m_tapeModel->state();
        const auto r = Payments::refundRecalculation(tape.debit, tape.credit, refund);
        setAmount(m_payment, r.payment);
        setAmount(m_charge, r.charge);
        // Has to run before the balance is set to zero, since it shows one worked out from the
        // tape's incoming balance and would overwrite the zero.
        amountsChanged();
        // The account closes at zero whatever balance the tape stored.
        showOutgoing(Money());
        // Has the last word over amountsChanged: without a refund, saving is switched off even if
        // a charge or payment was filled in.
        m_saveOps->setEnabled(!refund.isZero());
    });
}

void AccountPayments::saveOperations()
{
    // Leaving a field for this button has just refused what it holds: that box was the answer
    // to the press, not a second one with the same words.
    const bool justRefused = !m_refusedTyped.isNull() && m_refusedTyped == typedNow();
    // Cleared at the first press, so a second press with the same texts is not swallowed but goes
    // on to SaveOperations.
    m_refusedTyped.clear();
    if (justRefused)
        return;
    // The amounts go over as typed text, not as the values amountsChanged read; the balance is the
    // one last shown.
    const AccountDesk::TypedAmounts amounts{m_charge->text(), m_payment->text(), m_refund->text(), m_pendingBalance,
                                            m_docDate->date(), m_docNo->text(),  m_moneyKind->text()};
    const QString shownMark = m_shownMark();
    // Taken outside the work, so it sees one fixed moment however often it is called.
    const QDateTime now = QDateTime::currentDateTime();
    // Nothing is claimed before the tape has it: a failed write keeps the amounts on screen.
    const auto mark = m_prompter.carryOut([&](const Answers &a) {
        return AccountDesk::SaveOperations(m_session.accounts.tape(), m_session.cards.main(), m_card, amounts, shownMark,
                                           m_session.user, now, a);
    });
    if (!mark)
        return;
    // The card held here gets the new mark before the signal goes out, so a later save or print
    // from this screen starts from it. loadTape then zeroes the fields, which keeps the same
    // amounts from being saved twice.
    m_card.OplatOtm = *mark;
    emit marked(*mark);
    loadTape();
}

void AccountPayments::selectTapeRow(int row)
{
    // Cleared before the checks, so a row out of range or an entry other than a charge leaves
    // nothing that can be annulled.
    m_annulAt->clear();
    m_annul->setEnabled(false);
    if (row < 0 || row >= m_tapeModel->rowCount())
        return;
    m_tapeRow = row;
    const Payments::TapeRow &entry = m_tapeModel->row(row);
    if (entry.kind == TapeKind::Charge) {
        m_annulAt->setText(entry.date);
        m_annul->setEnabled(true);
    }
    // Done for every kind of entry. These are the same fields that saveOperations reads, so a
    // payment saved next carries the selected entry's document date and number unless they are
    // changed.
    m_docDate->setDate(DayCount::toDate(entry.documentDate));
    m_docNo->setText(entry.documentNo);
}

void AccountPayments::annulSelected()
{
    // No row is selected after a reload, and the number is also held against the tape's present
    // length.
    if (m_tapeRow < 0 || m_tapeRow >= m_tapeModel->rowCount())
        return;
    // A copy, so the entry does not depend on the model's rows while the prompter is at work.
    // Annul receives its amount and date, not its row number.
    const Payments::TapeRow entry = m_tapeModel->row(m_tapeRow);
    const QDateTime now = QDateTime::currentDateTime();
    const auto annulled = m_prompter.carryOut([&](const Answers &a) {
        return AccountDesk::Annul(m_session.accounts.tape(), m_card, entry.amount, entry.date, m_session.user, now, a);
    });
    // A refused or failed annulment keeps the selection and the button, so it can be tried again.
    if (!annulled)
        return;
    m_annul->setEnabled(false);
    loadTape();
}

// The one way the handlers here run work that may fail without a question to the clerk. The result
// matters to two callers: on false, loadTape empties the tape and amountsChanged remembers the
// refused texts.
bool AccountPayments::guarded(const std::function<void()> &work)
{
    return m_prompter.run(work);
}
