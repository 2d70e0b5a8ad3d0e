/*
 * Shows one guest's account: the service lines, the card header, the other residents of the room
 * and the payment half, all kept in step with a working copy of the lines in m_lines. open() loads
 * card, room and lines through AccountDesk. An edit then takes an undo copy, alters m_lines and
 * calls changed(), which redraws the table and marks the account unsaved. Nothing reaches the
 * lines file until save(), and done() offers that save when the window closes. The rules for the
 * lines live in AccountRules and AccountDesk, while questions and refusals go through m_prompter.
 * Payments are handled by AccountPayments, which reads the current total and mark from here
 * through callbacks.
 */
#include "accounts/screens/UslugiScreen.h"

#include "accounts/AccountLinesModel.h"
#include "accounts/Bills.h"
#include "accounts/ResidentsModel.h"
#include "accounts/screens/AccountPayments.h"
#include "accounts/screens/ServiceEditWindow.h"
#include "accounts/screens/PraisScreen.h"
#include "accounts/screens/TarifScreen.h"
#include "core/ColourFile.h"
#include "core/Conversions.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "ui/Controls.h"
#include "ui/WindowColour.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace AccountRules;

namespace {

// The object name is the key by which build() files the header labels in m_header, so it has to
// match the names that fillHeader() looks up. Text can be selected with the mouse so that it can
// be copied.
QLabel *field(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The totals row "Всего" stands out in bold; the model has no fonts to give, being QtCore.
class TotalsRowBold : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the option's font from the model; bold set before
    // it could be overwritten. The cast gives null for another model, such as a proxy put between
    // table and lines, and then no row is bold.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *lines = qobject_cast<const AccountLinesModel *>(index.model());
        if (lines && lines->isTotalsRow(index.row()))
            option->font.setBold(true);
    }
};

} // namespace

using Controls::button;

// The order matters: open() writes into labels, models and buttons that build() creates. The
// colour is read under the same key, "Uslugi", that the colour button in build() writes, so the
// two must stay equal.
UslugiScreen::UslugiScreen(Session &session, Prompter &prompter, const CardRef &ref, AccountOpening opening, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_ref(ref), m_opening(opening)
{
    setObjectName(QStringLiteral("Uslugi"));
    setWindowTitle(QStringLiteral("Услуги Автомат расчетов"));
    build();
    WindowColour::applyFromFile(this, m_session.colourPath(), QStringLiteral("Uslugi"));
    open();
}

void UslugiScreen::build()
{
    auto *outer = new QHBoxLayout(this);
    auto *linesSide = new QWidget(this);
    auto *root = new QVBoxLayout(linesSide);
    root->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(linesSide, 1);
    // The two callbacks read m_lines and m_paymentMark at the moment they are called, so the
    // payment half sees unsaved edits too. m_paymentMark is created further down, so the second
    // callback must not run before build() has got that far.
    m_payments = new AccountPayments(m_session, m_prompter, [this] { return totalsOf(m_lines).total; },
                                     [this] { return m_paymentMark->currentText(); }, this);
    // A mark set by the payment half goes to the box and to the card copy together. It does not
    // pass through changed(), so it alone does not make the lines count as unsaved.
    connect(m_payments, &AccountPayments::marked, this, [this](const QString &mark) {
        m_paymentMark->setEditText(mark);
        m_card.OplatOtm = mark;
    });
    // On a small screen the payment half scrolls rather than leaving the window's edge.
    auto *moneyScroll = new QScrollArea(this);
    moneyScroll->setObjectName(QStringLiteral("GroupKassaScroll"));
    moneyScroll->setWidgetResizable(true);
    moneyScroll->setFrameShape(QFrame::NoFrame);
    moneyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    moneyScroll->setWidget(m_payments);
    outer->addWidget(moneyScroll, 1);

    // Whose account.
    auto *head = new QGroupBox(QStringLiteral("Гость"), this);
    auto *hg = new QGridLayout(head);
    // Each caption and value take a pair of grid columns: logical column 3 becomes grid columns 6
    // and 7. The payment mark is placed by hand in row 2 at 6 and 7 to line up with that pair.
    const auto put = [&](int row, int col, const QString &caption, const char *name) {
        hg->addWidget(new QLabel(caption, head), row, col * 2);
        QLabel *f = field(head, name);
        m_header[QLatin1String(name)] = f;
        hg->addWidget(f, row, col * 2 + 1);
    };
    put(0, 0, QStringLiteral("Анкета"), "KartP");
    put(0, 1, QStringLiteral("ФИО"), "FIOP");
    put(0, 2, QStringLiteral("Номер"), "KorNom");
    put(0, 3, QStringLiteral("Место"), "MestoP");
    put(1, 0, QStringLiteral("Путевка"), "NomPutP");
    put(1, 1, QStringLiteral("Турагент"), "FirmaP");
    put(1, 2, QStringLiteral("Время"), "Tim12");
    put(1, 3, QStringLiteral("Счет"), "S4etUslugi");
    put(2, 0, QStringLiteral("Статус"), "StatusKl");
    put(2, 1, QStringLiteral("Размещение"), "TRazmU");
    put(2, 2, QStringLiteral("Пол"), "PolP");
    hg->addWidget(new QLabel(QStringLiteral("Оплата"), head), 2, 6);
    m_paymentMark = new QComboBox(head);
    m_paymentMark->setObjectName(QStringLiteral("OplatOtm"));
    m_paymentMark->setEditable(true);
    // The empty first entry lets the user take a mark away; the box is editable, so a card's mark
    // outside this list can be shown as well.
    m_paymentMark->addItems({QString(), QStringLiteral("Оплачено"), QStringLiteral("Контроль")});
    hg->addWidget(m_paymentMark, 2, 7);
    hg->addWidget(new QLabel(QStringLiteral("Цена места"), head), 3, 0);
    m_placePrice = field(head, "CenaMesta");
    hg->addWidget(m_placePrice, 3, 1);
    hg->addWidget(new QLabel(QStringLiteral("Цена номера"), head), 3, 2);
    m_roomPriceLabel = field(head, "CenaNomera");
    hg->addWidget(m_roomPriceLabel, 3, 3);
    hg->addWidget(new QLabel(QStringLiteral("Всего вход."), head), 3, 4);
    m_entryTotalLabel = field(head, "WhodWsego");
    hg->addWidget(m_entryTotalLabel, 3, 5);
    root->addWidget(head);

    m_linesModel = new AccountLinesModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("UslTab"));
    m_table->setModel(m_linesModel);
    m_table->setItemDelegate(new TotalsRowBold(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The nine columns share the width: the totals stay in sight without scrolling sideways.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(56);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    root->addWidget(m_table, 1);

    // The edit window of the selected service.
    m_edit = new ServiceEditWindow(m_session, m_prompter, this);
    root->addWidget(m_edit);

    auto *commands = new QHBoxLayout;
    QPushButton *add = button(this, "DobUsl", QStringLiteral("Доб/Изм"));
    QPushButton *del = button(this, "DelUsl", QStringLiteral("Удалить"), QStringLiteral("Щелкните мышью удаляемую строку в таблице"));
    QPushButton *zero = button(this, "ZeroT", QStringLiteral("Цены 0"));
    QPushButton *only = button(this, "TolkoProg", QStringLiteral("Прож"));
    m_undoButton = button(this, "Otkat", QStringLiteral("Вернуть на 1 шаг"), QStringLiteral("Вернуть на 1 шаг некоторые операции"));
    QPushButton *one = button(this, "WodnuUsl", QStringLiteral("1"));
    QPushButton *all = button(this, "WseWKL", QStringLiteral("Все ВКЛ"), QStringLiteral("Все включено Все услуги отнести на проживание"));
    m_exactButton = button(this, "DniChas", QStringLiteral("с/ч"));
    QPushButton *tariff = button(this, "TarifProgiv", QStringLiteral("Тариф"));
    QPushButton *prais = button(this, "PraisPokaz", QStringLiteral("Прайс"));
    QPushButton *joint = button(this, "WesNom", QStringLiteral("Общий счет за номер"));
    m_saveButton = button(this, "ZapTabUsl", QStringLiteral("Запомнить услуги"), QStringLiteral("Запомнить всю таблицу услуг"));
    QPushButton *colour = button(this, "CwetFon", QStringLiteral("Цвет фона"));
    QPushButton *calc = button(this, "BitBtn1", QStringLiteral("Калькулятор"));
    QPushButton *close = button(this, "Zakrit", QStringLiteral("Выход"));
    QPushButton *oneBill = button(this, "Pe1Usl", QStringLiteral("Чек этой услуги"));
    QPushButton *bill = button(this, "ChekW", QStringLiteral("С-Ч"), QStringLiteral("Счет-чек 3-Г"));
    QPushButton *invoice = button(this, "BitBtn2", QStringLiteral("С-Ф"), QStringLiteral("Счет-фактура"));
    QPushButton *act = button(this, "Akt", QStringLiteral("Акт"), QStringLiteral("Акт выполненных работ"));
    // Writes one report under guarded(), with the data file living only as long as the call. The
    // callers add only what to print.
    const auto print = [this](const std::function<void(ReportDataFile &)> &write) {
        guarded([&] {
            ReportDataFile report(m_session);
            write(report);
        });
    };
    connect(oneBill, &QPushButton::clicked, this, [this, print] {
        // This outer guard covers reading the edit window, which happens before print() creates
        // the report. A line that cannot be read therefore leaves no report begun.
        guarded([&] {
            const Line window = m_edit->line();
            print([&](ReportDataFile &r) { Bills::printServiceBill(r, m_session, m_card, Bills::roomInfoOf(m_room), window); });
        });
    });
    connect(bill, &QPushButton::clicked, this, [this, print] {
        guarded([&] {
            const Line window = m_edit->line();
            // The bill gets the whole account and also the line in the edit window, whereas the
            // single service bill above gets that line alone. Both use m_lines or the window as
            // they stand, saved or not.
            print([&](ReportDataFile &r) { Bills::printBill(r, m_session, m_card, Bills::roomInfoOf(m_room), m_lines, window); });
        });
    });
    connect(invoice, &QPushButton::clicked, this, [this, print] {
        print([&](ReportDataFile &r) {
            // The agent's name is taken from the header label because the card holds only a value
            // that fillHeader() turns into a name through AgentNameOf. The label must therefore be
            // filled before an invoice or an act is printed.
            Bills::printInvoice(r, m_session, m_card, m_header[QStringLiteral("FirmaP")]->text(), m_lines);
        });
    });
    connect(act, &QPushButton::clicked, this, [this, print] {
        print([&](ReportDataFile &r) { Bills::printAct(r, m_session, m_card, m_header[QStringLiteral("FirmaP")]->text(), m_lines); });
    });
    // The keys of the card screens: F2 saves; F9 prints the bill 3-Г (the payment is F4).
    Controls::setShortcut(m_saveButton, QKeySequence(Qt::Key_F2));
    Controls::setShortcut(bill, QKeySequence(Qt::Key_F9));
    m_joint = joint;
    // At opening, joining the room's accounts is offered only for a new card. selectResident()
    // enables the button later for a stored account, and jointAccount() disables it once used.
    m_joint->setEnabled(m_opening == AccountOpening::NewCard);
    for (QPushButton *b : {add, del, zero, only, m_undoButton, one, all, m_exactButton})
        commands->addWidget(b);
    root->addLayout(commands);
    // Two rows of commands, so that the window fits a 1280 pixel screen beside the payments.
    auto *more = new QGridLayout;
    // Ten buttons in rows of five: index 7, the invoice, lands in row 1, column 2. The stretching
    // column 5 pushes the exit button, in column 6, to the right edge. An eleventh button would
    // start a third row.
    const QList<QPushButton *> moreButtons = {m_saveButton, tariff, prais, joint, colour, oneBill, bill, invoice, act, calc};
    for (int i = 0; i < moreButtons.size(); ++i)
        more->addWidget(moreButtons[i], i / 5, i % 5);
    more->setColumnStretch(5, 1);
    more->addWidget(close, 1, 6);

    auto *residentsGroup = new QGroupBox(QStringLiteral("Список жильцов"), this);
    m_residentsModel = new ResidentsModel(this);
    m_residents = new QListView(residentsGroup);
    m_residents->setModel(m_residentsModel);
    m_residents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_residents->setObjectName(QStringLiteral("RGSpisokGilcov"));
    m_residents->setMaximumHeight(m_residents->fontMetrics().height() * 3 + 8);
    (new QHBoxLayout(residentsGroup))->addWidget(m_residents);
    root->addWidget(residentsGroup);

    auto *mergeGroup = new QGroupBox(QStringLiteral("Сложить услуги"), this);
    m_merge = new QListWidget(mergeGroup);
    m_merge->setObjectName(QStringLiteral("Obeden"));
    m_merge->setFlow(QListView::LeftToRight);
    m_merge->setMaximumHeight(m_merge->fontMetrics().height() * 2 + 8);
    (new QHBoxLayout(mergeGroup))->addWidget(m_merge);
    root->addWidget(mergeGroup);
    root->addLayout(more);

    connect(add, &QPushButton::clicked, this, &UslugiScreen::addOrChange);
    connect(del, &QPushButton::clicked, this, &UslugiScreen::deleteSelected);
    connect(zero, &QPushButton::clicked, this, &UslugiScreen::zeroPrices);
    connect(only, &QPushButton::clicked, this, &UslugiScreen::accommodationOnly);
    connect(m_undoButton, &QPushButton::clicked, this, &UslugiScreen::undo);
    connect(one, &QPushButton::clicked, this, &UslugiScreen::mergeChecked);
    connect(all, &QPushButton::clicked, this, &UslugiScreen::mergeAll);
    connect(m_exactButton, &QPushButton::clicked, this, &UslugiScreen::exactStay);
    connect(m_saveButton, &QPushButton::clicked, this, &UslugiScreen::save);
    connect(joint, &QPushButton::clicked, this, &UslugiScreen::jointAccount);
    connect(m_residents, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { selectResident(index.row()); });
    // accept() leads into done(), where unsaved lines are asked about, so the exit button needs no
    // check of its own.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tariff, &QPushButton::clicked, this, [this] {
        // The tariff screen takes the room by reference to the record, so without one in m_room
        // there is nothing to open it with. open() leaves m_room empty when the guest's room was
        // not found.
        if (!m_room) {
            m_prompter.refuse({Refusal::Reason::NoPlace, QStringLiteral("Тариф"), QStringLiteral("Номера гостя нет в номерном фонде")});
            return;
        }
        const TAnketa &c = m_card;
        // The stay comes from the edit window's dates, not the card's, so a period changed there
        // is what gets priced. The times are cut to five characters: "14:00:30" would pass as
        // "14:00".
        TarifScreen screen(m_session, m_prompter, *m_room, m_edit->from(), c.T1.left(5), m_edit->to(), c.T2.left(5),
                           QStringLiteral("Тарификация проживания. Задайте каким-либо образом значение в клетке Тариф"), this);
        runDialog(screen);
        // The account takes the day prices and the tariff chosen.
        m_placePrice->setText(screen.perDayPlace().toFixed2());
        m_roomPriceLabel->setText(screen.perDayRoom().toFixed2());
        // The tariff goes into the edit window only; m_lines stays as it is until the user adds or
        // changes the line with addOrChange().
        guarded([&] { m_edit->setPrice(screen.chosenTariff()); });
    });
    connect(prais, &QPushButton::clicked, this, [this] {
        PraisScreen screen(m_session, m_prompter, this);
        runDialog(screen);
        // The edit window holds its own list of services, so it is told to load it again after the
        // price screen has been open.
        m_edit->reloadServices();
    });
    connect(colour, &QPushButton::clicked, this, [this] {
        // The mask drops the alpha byte, so an opaque 0xFFF0F0F0 is passed as 0xF0F0F0. An empty
        // result means that no colour was chosen, and neither the window nor the file is touched.
        const auto rgb = m_prompter.chooseColour(QStringLiteral("Цвет фона"), unsigned(palette().color(QPalette::Window).rgb() & 0xFFFFFF));
        if (!rgb)
            return;
        const QString name = ColourFile::nameOfRgb(*rgb);
        WindowColour::apply(this, name);
        // The window is recoloured before the file is written, so a failed write still leaves the
        // chosen colour on screen for this session.
        guarded([&] { ColourFile::SetWindowColour(m_session.colourPath(), QStringLiteral("Uslugi"), name); });
    });
    connect(calc, &QPushButton::clicked, this, [this] {
        // The first program found on the search path wins, so the order is the order of
        // preference. It is started detached and stays open after this window closes.
        for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"})
            if (!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
                QProcess::startDetached(QLatin1String(program), {});
                return;
            }
        m_prompter.message(QStringLiteral("Калькулятор"), QStringLiteral("На этом компьютере нет программы-калькулятора"),
                           Prompter::Icon::Information);
    });
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { selectRow(index.row()); });
    // textActivated comes from the user's choice and not from setEditText(), so filling the box in
    // fillHeader() does not mark the account as changed.
    connect(m_paymentMark, &QComboBox::textActivated, this, [this] { changed(); });
    // As large as the screen allows, never larger: every part stays reachable.
    QSize size(1600, 720);
    // With 1280 by 1024 pixels available the limit is 1264 by 984, giving a window of 1264 by 720.
    // The 16 and 40 pixels leave room for the window frame. Without a primary screen the full 1600
    // by 720 is used.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size);
}

// Returns false when the work did not go through. Callers whose next steps depend on the result,
// such as addOrChange() and exactStay(), must test it and stop.
bool UslugiScreen::guarded(const std::function<void()> &work)
{
    return m_prompter.run(work);
}

// These six calls only pass on to the payment half, which holds the logic and the state of the
// operations; nothing in m_lines changes here.
void UslugiScreen::chargeTotal() { m_payments->chargeTotal(); }
void UslugiScreen::settleBalance() { m_payments->settleBalance(); }
void UslugiScreen::refundWithRecalculation() { m_payments->refundWithRecalculation(); }
void UslugiScreen::saveOperations() { m_payments->saveOperations(); }
void UslugiScreen::selectTapeRow(int row) { m_payments->selectTapeRow(row); }
void UslugiScreen::annulSelected() { m_payments->annulSelected(); }

// Copies m_card into the labels, so it must run after each change of the card and before anything
// that reads the labels or the payment box, such as writePaymentMark().
void UslugiScreen::fillHeader()
{
    const TAnketa &c = m_card;
    m_header[QStringLiteral("KartP")]->setText(QString::number(c.Kart));
    m_header[QStringLiteral("FIOP")]->setText(c.Fam.trimmed() + QLatin1Char(' ') + c.Nam.trimmed() + QLatin1Char(' ') + c.Otec.trimmed());
    m_header[QStringLiteral("KorNom")]->setText(c.Kv);
    m_header[QStringLiteral("MestoP")]->setText(c.Mesto);
    m_header[QStringLiteral("NomPutP")]->setText(c.NomPut);
    m_header[QStringLiteral("FirmaP")]->setText(AgentNameOf(m_session.agents, c.Firma));
    m_header[QStringLiteral("Tim12")]->setText(c.T1 + QLatin1Char(' ') + c.T2);
    m_header[QStringLiteral("S4etUslugi")]->setText(c.S4et);
    m_header[QStringLiteral("StatusKl")]->setText(c.StatusKl);
    m_header[QStringLiteral("TRazmU")]->setText(c.TRazm);
    m_header[QStringLiteral("PolP")]->setText(c.Pol);
    m_paymentMark->setEditText(c.OplatOtm);
    guarded([&] {
        // The exact length of the stay is worked out once per card and kept for exactStay(); the
        // button's caption shows the same value, so the user sees what it would put into the line.
        m_exactStay = Money::parse(StayDays(c.T2, c.T1, DateTexts::dateFromText(c.D1), DateTexts::dateFromText(c.D2), m_session.settings));
        m_exactButton->setText(StayText(m_exactStay.toDouble()));
    });
}

// Relies on m_card and m_lines being those of the same guest, since the total of the shown lines
// is passed along with his key. If reading the cards fails, the list is shown empty.
void UslugiScreen::buildResidents()
{
    // The residents of the room on the operating day, ten at most.
    std::vector<AccountDesk::Resident> residents;
    guarded([&] { residents = AccountDesk::Residents(m_session.cards.main(), m_card, m_session.OperDay); });
    m_residentsModel->setResidents(std::move(residents), m_card.Klu4, totalsOf(m_lines).total);
}

// Switches the whole screen to another resident. It does nothing while there are unsaved changes,
// because m_lines is replaced here without a question.
void UslugiScreen::selectResident(int index)
{
    if (index < 0 || index >= m_residentsModel->rowCount() || m_changed)
        return;
    const CardRef ref{CardFileCode::Gla, m_residentsModel->resident(index).record};
    // Another resident's account: the screen's card is his from now on, his stored lines shown.
    const auto opened = m_prompter.carryOut([&](const Answers &) {
        return AccountDesk::Open(m_session.cards, m_session.roomFile, m_session.accounts.lines(), m_session.prices,
                                 m_session.settings, ref, AccountOpening::Stored, QDateTime::currentDateTime());
    });
    if (!opened)
        return;
    m_ref = ref;
    m_card = opened->card;
    fillHeader();
    m_lines = opened->lines;
    showTable();
    // The total at opening is a baseline: later edits and save() leave it alone, and addOrChange()
    // hands it to the payment half.
    m_entryTotal = totalsOf(m_lines).total;
    m_entryTotalLabel->setText(m_entryTotal.toFixed2());
    m_payments->show(m_card);
    // The list shows the resident's key and total as the file has them now.
    buildResidents();
    m_joint->setEnabled(true);
    m_changed = false;
}

// Joins the stored lines of the room's other residents to the shown ones, in memory only. With
// keys 5, 0 and 8 and 5 on screen, only the lines of 8 are brought in, as those of 5 are already
// there.
void UslugiScreen::jointAccount()
{
    takeUndo();
    m_joint->setEnabled(false);
    const qint32 shownKey = m_card.Klu4;
    for (const AccountDesk::Resident &r : m_residentsModel->residents()) {
        // A resident without a key has no lines of his own yet: key 0 would bring in another's.
        if (r.card.Klu4 == shownKey || r.card.Klu4 == 0)
            continue;
        // Each resident is read under his own guard, so a failure with one does not keep the
        // others from being joined.
        guarded([&] { joinResidentLines(m_lines, AccountDesk::StoredLines(m_session.accounts.lines(), r.card.Klu4)); });
    }
    changed();
}

// Runs once, at the end of the constructor. If the account cannot be opened, the members keep
// their initial values and the window is still filled from them.
void UslugiScreen::open()
{
    const auto opened = m_prompter.carryOut([&](const Answers &) {
        return AccountDesk::Open(m_session.cards, m_session.roomFile, m_session.accounts.lines(), m_session.prices,
                                 m_session.settings, m_ref, m_opening, QDateTime::currentDateTime());
    });
    if (opened) {
        m_card = opened->card;
        m_room = opened->room;
        m_lines = opened->lines;
        // Lines flagged as automatic count as unsaved from the start, so closing the window offers
        // to store them even if the user touched nothing.
        m_changed = opened->automatic;
    }
    const TAnketa &c = m_card;
    fillHeader();
    m_edit->reloadServices();
    m_edit->setStay(c.D1, c.D2);
    // The two dates are set separately, each call passing the other side's present value. A date
    // that cannot be parsed then leaves its own field alone without holding back the other.
    if (const auto d1 = DateTexts::parseDate(c.D1))
        m_edit->setDates(*d1, m_edit->to());
    if (const auto d2 = DateTexts::parseDate(c.D2))
        m_edit->setDates(m_edit->from(), *d2);

    if (m_room) {
        m_roomPrice = m_room->CenaNom;
        m_placePrice->setText(m_room->Cena.toFixed2());
        m_roomPriceLabel->setText(m_room->CenaNom.toFixed2());
    } else {
        m_placePrice->setText(QStringLiteral("Нет"));
    }

    showTable();
    m_entryTotal = totalsOf(m_lines).total;
    m_entryTotalLabel->setText(m_entryTotal.toFixed2());
    buildResidents();
    // The mark is written only for a card that was really loaded; otherwise the write would go out
    // with an empty m_card. It follows fillHeader() because it takes the mark from the box.
    if (opened)
        guarded([&] { writePaymentMark(); });
    m_payments->show(m_card);
    m_payments->setClipboard(m_entryTotal.toFixed2());
    m_undoButton->setEnabled(false);
}

// The merge list gets one item per line in the order of m_lines, so an item's index is also the
// line's index, and mergeChecked() depends on that. Rebuilding the list clears all ticks.
void UslugiScreen::showTable()
{
    m_linesModel->setLines(m_lines);

    m_merge->clear();
    for (const Line &l : m_lines) {
        auto *item = new QListWidgetItem(l.name, m_merge);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Keeps a single step: each call overwrites the copy before it. It must be called before m_lines
// is altered, or the undo would bring back the altered lines.
void UslugiScreen::takeUndo()
{
    m_undo = m_lines;
    m_undoAvailable = true;
    m_undoButton->setEnabled(true);
}

// The closing step of an edit, called after m_lines has its new content, since the table is
// redrawn from it at once.
void UslugiScreen::changed()
{
    m_changed = true;
    m_saveButton->setEnabled(true);
    showTable();
}

void UslugiScreen::selectRow(int row)
{
    // Rows from lineCount() on have no service line behind them, so a click there keeps the former
    // selection and the contents of the edit window.
    if (row < 0 || row >= m_linesModel->lineCount())
        return;
    m_selected = row;
    m_edit->show(m_linesModel->line(row));
}

void UslugiScreen::addOrChange()
{
    std::optional<Line> l;
    if (!guarded([&] { l = m_edit->line(); }))
        return;
    // The edit is tried on a copy. A refusal or a cancelled question leaves m_lines and the
    // earlier undo step as they were, and m_lines still holds the old state when takeUndo() copies
    // it.
    std::vector<Line> lines = m_lines;
    if (!m_prompter.carryOut([&](const Answers &a) { return AccountDesk::AddOrChange(lines, *l, a); }))
        return;
    takeUndo();
    m_lines = std::move(lines);
    changed();
    m_payments->proposeFromLines(m_entryTotal);
}

void UslugiScreen::deleteSelected()
{
    takeUndo();
    if (AccountRules::deleteLine(m_lines, m_selected))
        m_selected = -1;
    changed();
}

void UslugiScreen::zeroPrices()
{
    takeUndo();
    // The namespace has to be spelled out: inside the class the member of the same name hides the
    // function that the using directive brings in. The same holds in accommodationOnly().
    AccountRules::zeroPrices(m_lines);
    changed();
}

void UslugiScreen::accommodationOnly()
{
    takeUndo();
    AccountRules::accommodationOnly(m_lines);
    changed();
}

// Goes back one step and cannot be repeated or reversed. m_changed stays set, so closing after an
// undo still asks about saving.
void UslugiScreen::undo()
{
    if (!m_undoAvailable)
        return;
    m_lines = m_undo;
    m_undoAvailable = false;
    m_undoButton->setEnabled(false);
    showTable();
}

void UslugiScreen::mergeChecked()
{
    if (m_merge->count() <= 1)
        return;
    std::vector<int> checked;
    for (int i = 0; i < m_merge->count(); ++i)
        if (m_merge->item(i)->checkState() == Qt::Checked)
            checked.push_back(i);
    if (checked.empty())
        return;
    QString name;
    const bool withAccommodation = checked.front() == 0 && m_lines.front().name.trimmed() == QStringLiteral("Проживание");
    if (!withAccommodation) {
        const auto typed = m_prompter.askText(QStringLiteral("Объединённая услуга"), QStringLiteral("Введите название"), QStringLiteral("Питание"));
        if (!typed)
            return;
        // The name is cut to 11 characters after trimming, so "Обслуживание", which has 12,
        // becomes "Обслуживани". A cancelled question has already returned, before the undo copy
        // was taken.
        name = typed->trimmed().left(11);
    }
    takeUndo();
    mergeLines(m_lines, checked, name);
    changed();
}

// Ticks everything and takes the ordinary path, so a name is asked for only when the first line is
// not "Проживание".
void UslugiScreen::mergeAll()
{
    for (int i = 0; i < m_merge->count(); ++i)
        m_merge->item(i)->setCheckState(Qt::Checked);
    mergeChecked();
}

void UslugiScreen::exactStay()
{
    if (m_lines.empty())
        return;
    // The first line, recalculated with m_exactStay, is put into the edit window, and
    // addOrChange() reads it back from there. The change thus gets the same questions, undo step
    // and payment proposal as one made by hand.
    if (!guarded([&] { m_edit->show(exactStayLine(m_lines.front(), m_exactStay, m_session.settings)); }))
        return;
    addOrChange();
}

void UslugiScreen::writePaymentMark()
{
    AccountDesk::WritePaymentMark(m_session.cards.main(), m_card, m_paymentMark->currentText());
    // The card copy follows only after the write has returned, so it does not run ahead of the
    // file.
    m_card.OplatOtm = m_paymentMark->currentText();
}

void UslugiScreen::save()
{
    // Mark and time are fixed before carryOut(), so the mark stored with the lines and the one
    // copied to m_card afterwards are the same.
    const QString mark = m_paymentMark->currentText();
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_prompter.carryOut([&](const Answers &) {
            return AccountDesk::SaveLines(m_session.accounts.lines(), m_session.cards.main(), m_card, m_lines, mark, now);
        }))
        return;
    // Reached only after a successful save; a refused one keeps the changed flag and the undo
    // step. A saved account starts afresh, so undo cannot step back behind what is in the file.
    m_card.OplatOtm = mark;
    m_changed = false;
    m_undoAvailable = false;
    m_undoButton->setEnabled(false);
    m_saveButton->setEnabled(false);
}

// The common exit for accept() and reject(), so the question about unsaved lines is asked
// whichever way the dialog is closed. Clearing the flag before the base call keeps it from being
// asked twice.
void UslugiScreen::done(int result)
{
    if (m_changed && m_prompter.ask(QStringLiteral("Таблица услуг изменена!"), QStringLiteral("Запомнить изменения?")) == Prompter::Answer::Yes)
        save();
    m_changed = false;
    QDialog::done(result);
}
