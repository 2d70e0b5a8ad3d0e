/*
 * Runs the dialog that shows, enters and saves one guest card. A prepare method sets m_card,
 * m_record and m_entering, takes the grid spot, fills the controls and ends in afterOpening, which
 * reads the services, orders, account and room. On the way back formCard lays the controls over
 * m_card, save hands the result to CheckInDesk, and the card written becomes the new m_card. The
 * grid has to be set before a prepare method runs, or the spot stays at its defaults. The other
 * commands mostly read the controls, so they work with values not saved yet.
 */
#include "occupancy/screens/Posel.h"

#include "accounts/Bills.h"
#include "accounts/PriceList.h"
#include "accounts/screens/TarifScreen.h"
#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "cards/CardState.h"
#include "occupancy/CheckInDesk.h"
#include "occupancy/GridState.h"
#include "occupancy/GuestListModel.h"
#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "ui/CardForm.h"
#include "ui/Controls.h"
#include "ui/FieldChecks.h"
#include "ui/Desktop.h"
#include "ui/WindowColour.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>

using Controls::setItems;
using Controls::setText;

namespace {

QString padded(Money m)
{
    return MoneyTwoDecimals(m.toText(), 10);
}

} // namespace

TPosel::TPosel(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_cards(cards), m_gridState(grid), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Posel"));
    setWindowTitle(QStringLiteral("Карточка клиента"));
    setupUi(this);
    // Comes after setupUi: wire connects the controls and searches the dialog's children, which
    // have to exist by then.
    wire();
    loadLists();
    applySettings();
    WindowColour::applyFromFile(this, m_session.colourPath(), QStringLiteral("Posel"));
}

void TPosel::wire()
{
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exit, &QPushButton::clicked, this, &TPosel::leave);
    connect(m_wstS, &QPushButton::clicked, this, &TPosel::arrivalNow);
    connect(m_wstPo, &QPushButton::clicked, this, &TPosel::departureNow);
    connect(m_copyReg, &QPushButton::clicked, this, &TPosel::copyRegistration);
    connect(m_ud, &QPushButton::clicked, this, &TPosel::toggleMark);
    connect(m_spisUsl, &QPushButton::clicked, this, &TPosel::openAccount);
    connect(m_standart, &QPushButton::clicked, this, &TPosel::chargeStandard);
    connect(m_tarifWkl, &QPushButton::clicked, this, &TPosel::tariffPreview);
    connect(m_chek, &QPushButton::clicked, this, &TPosel::printBill);
    connect(m_mail, &QPushButton::clicked, this, &TPosel::sendMail);
    connect(m_cwet, &QPushButton::clicked, this, &TPosel::chooseColour);
    connect(m_copyEkr, &QPushButton::clicked, this, [this] { Desktop::printWindowImage(this, m_prompter); });
    connect(m_d1, &QDateEdit::dateChanged, this, &TPosel::refreshStay);
    connect(m_d2, &QDateEdit::dateChanged, this, &TPosel::refreshStay);
    // Each change of the sum replaces the clipboard text, with the comma turned into the separator
    // from the settings: "12,50" is copied as "12.50" when that is a point.
    connect(m_sumUsl, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString(text).replace(QLatin1Char(','), m_session.settings.KopeckSeparator));
    });

    // Enter goes on as Tab does.
    for (QWidget *w : findChildren<QWidget *>()) {
        // The text fields inside lists and date boxes are found here as well, so one key press can
        // concern an inner field; eventFilter leads a list's inner field back to its list.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPushButton *>(w)
            || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    }
    // Dates typed whole and refused through this form's prompter; letters the files lack named.
    m_checks = new FieldChecks(this, m_prompter);
    // An agent typed that no agent has would be saved as none while still shown.
    m_checks->onlyFromList(m_firma, [this](const QString &text) {
        return CardRules::agentRefusal(m_session.agents, text, m_card.Firma);
    });
}

void TPosel::loadLists()
{
    const Dictionaries &d = m_session.dictionaries;
    m_fields.loadLists(d);
    // The citizenships are the form's own copy of the countries; they are not written back.
    m_citizenships = d.gosudar;
    setItems(m_gragdan, m_citizenships);
    setItems(m_status, d.statusKl);
    setItems(m_trazm, d.tipRazm);
    setItems(m_tpit, d.tipPitan);
}

void TPosel::applySettings()
{
    const Settings &s = m_session.settings;
    m_fields.applySuggestions(s);
    // The suggestion list takes the keys while it is shown: Enter there takes the suggestion
    // and goes on, as Enter in the field does.
    for (QComboBox *box : findChildren<QComboBox *>())
        if (QCompleter *c = box->completer(); c && c->completionMode() == QCompleter::PopupCompletion) {
            // The property is how eventFilter tells a suggestion popup from a field of the form,
            // and how it gets from the popup back to its list.
            c->popup()->setProperty("kvList", QVariant::fromValue<QObject *>(box));
            c->popup()->installEventFilter(this);
        }
    showFields(s);
}

// ---- Opening -------------------------------------------------------------------------------

void TPosel::fillForm(const TAnketa &c)
{
    // Setting the dates fires dateChanged. The flag makes refreshStay ignore that, since it would
    // otherwise count a stay from one new and one old date and put the wrong day into the session.
    m_filling = true;
    m_bindings.show(c);
    Controls::setPassportDate(m_drogd, c.DRogd);
    Controls::setPassportDate(m_kogda, c.Kogda);
    // A text that does not parse as a date leaves the control at the date it had; the times below
    // go the same way.
    for (auto [edit, text] : {std::pair{m_d1, c.D1}, std::pair{m_d2, c.D2}})
        if (const auto d = DateTexts::parseDate(text))
            edit->setDate(*d);
    for (auto [edit, text] : {std::pair{m_t1, c.T1}, std::pair{m_t2, c.T2}})
        if (const auto t = DateTexts::parseTime(text))
            edit->setTime(*t);
    m_kart->setText(QString::number(c.Kart));
    m_klu4->setText(QString::number(c.Klu4));
    setText(m_firma, c.Firma.trimmed().isEmpty() ? QString() : AgentNameOf(m_session.agents, c.Firma));
    // A zero price is shown as an empty field, which showRoom takes as leave to put in the room's
    // own price.
    m_cena->setText(c.CenaNomera.isZero() ? QString() : MoneyTwoDecimals(c.CenaNomera.toText(), 0));
    m_adminFio->setText(UserNameOf(m_session.users, c.Admin));
    m_created->setText(c.Klu4 != 0 ? KeyCreatedText(c.Klu4, QDate::currentDate()) : QString());
    m_changed->setText(c.DWKorr != 0 ? DateTimeText(c.DWKorr) : QString());
    m_filling = false;
}

void TPosel::prepareNew(const CheckIn::Placement &placement, const QString &accommodationType, const QString &mealType)
{
    // These two together make the next save pass no record, so the card is saved as a new one.
    m_entering = true;
    m_record = -1;
    TAnketa c = CheckIn::NewGuestCard(placement);
    c.TRazm = accommodationType;
    c.TPit = mealType;
    m_card = c;
    captureSpot();
    fillForm(c);
    // Replaces the name fillForm found for the card's own Admin code: on a new card the user at
    // work is shown.
    m_adminFio->setText(m_session.user.name);
    afterOpening();
}

bool TPosel::prepareFurtherStay(const TAnketa &guest, const QString &roomKey, const QString &place, int kart, qint32 key,
                                int stayPeriod)
{
    TAnketa c;
    // The card is built before any member changes, so when this fails the form still holds its
    // former card and record. The times are those the controls show at this moment, before
    // fillForm overwrites them.
    if (!m_prompter.run([&] {
            c = CheckIn::FurtherStayCard(guest, roomKey, place, kart, stayPeriod, key, DateTexts::timeText(m_t1->time()),
                                         DateTexts::timeText(m_t2->time()));
        }))
        return false;
    m_record = -1;
    m_entering = true;
    m_card = c;
    captureSpot();
    fillForm(c);
    m_adminFio->setText(m_session.user.name);
    afterOpening();
    return true;
}

bool TPosel::prepareShow(const CardRef &ref)
{
    // Loaded into a local first: a card that cannot be read leaves the form as it was.
    const std::optional<TAnketa> card = m_prompter.carryOut([&](const Answers &) { return CardDesk::Load(m_session.cards, ref); });
    if (!card)
        return false;
    m_entering = false;
    m_record = ref.record;
    m_card = *card;
    captureSpot();
    fillForm(m_card);
    afterOpening();
    return true;
}

void TPosel::captureSpot()
{
    m_spot = m_grid ? m_grid->selectedSpot() : GridSpot{};
}

void TPosel::afterOpening()
{
    setItems(m_firma, m_session.agents.names);

    const bool entered = m_entering;
    // Read from the control, so fillForm must have run before.
    const qint32 key = m_klu4->text().toInt();
    m_estViza->setText(QStringLiteral("Нет"));
    m_avto->setText(CheckIn::NoCar);
    m_services->clear();
    m_orders->clear();
    m_sumUsl->setText(padded(Money()));
    m_sumZak->setText(padded(Money()));
    // A new card keeps the blanks set above. For a stored one the visa and the car are looked up
    // by its key in one run, so a failure at the visa leaves the car at its blank too.
    if (!entered) {
        showServices(key, true);
        m_prompter.run([&] {
            if (CheckIn::HasVisa(m_session.visaFile, key))
                m_estViza->setText(QStringLiteral("Есть"));
            if (const auto car = CheckIn::CarOf(m_session.carFile, key))
                m_avto->setText(car->plate);
        });
    }
    showAccountState();
    m_prompter.run([&] {
        m_orders->show(m_session.orderFile, key);
        m_sumZak->setText(padded(m_orders->sum()));
    });
    showRoom();
    // Needs the service lines already read, because it decides by their number.
    setCommands(entered);
    refreshStay();
    m_fam->setFocus();
    m_fam->lineEdit()->selectAll();
}

// A card being entered has all three commands off. A stored card without service lines gets the
// account and the standard charge; with, say, 3 lines it gets the account and the bill, and the
// standard charge goes off so that it is not made twice.
void TPosel::setCommands(bool entered)
{
    const bool hasServices = m_services->rowCount() > 0;
    m_spisUsl->setEnabled(!entered);
    m_standart->setEnabled(!entered && !hasServices);
    m_chek->setEnabled(!entered && hasServices);
}

void TPosel::showServices(qint32 key, bool sum)
{
    // Zero goes in first, so a key of 0 or a call without `sum` leaves "0" sums and not those of
    // the card before.
    m_sumUsl->setText(padded(Money()));
    if (key == 0) {
        m_services->clear();
        return;
    }
    m_prompter.run([&] { m_services->show(m_session.accounts.lines(), key); });
    if (sum)
        m_sumUsl->setText(padded(m_services->sum()));
}

void TPosel::showAccountState()
{
    // When no account is found, all three amounts read "0,00", while the colour and the tooltip
    // are still worked out from the balance in this state.
    CheckIn::AccountState state;
    m_prompter.run([&] { state = CheckIn::AccountStateOf(m_session.accounts.tape(), m_s4et->text()); });
    m_deb->setText(state.found ? padded(state.charged) : QStringLiteral("0,00"));
    m_kred->setText(state.found ? padded(state.paid) : QStringLiteral("0,00"));
    m_saldo->setText(state.found ? padded(state.balance) : QStringLiteral("0,00"));
    const QString balance = state.balance.toText();
    const BalanceColourKind colour = BalanceColour(balance);
    m_saldo->setStyleSheet(colour == BalanceColourKind::Green ? QStringLiteral("color: green;")
                           : colour == BalanceColourKind::Red ? QStringLiteral("color: red;")
                                                              : QStringLiteral("color: black;"));
    m_saldo->setToolTip(SettlementText(balance));
}

void TPosel::showRoom()
{
    // The question mark and the empty room type remain when the room is unknown or its file cannot
    // be read.
    m_etag->setText(QStringLiteral("?"));
    m_roomType.clear();
    std::optional<TNomerRec> found;
    if (!m_prompter.run([&] { found = CheckIn::RoomOf(m_session.roomFile, m_kv->currentText()); }) || !found)
        return;
    const TNomerRec &room = *found;
    m_etag->setText(room.Etag);
    m_klas->setText(room.Klas);
    m_roomType = Bills::roomTypeOf(Bills::roomInfoOf(room));
    m_konstr->setText(room.Konstruk);
    m_kat->setText(room.Kategor);
    m_san->setText(room.SanUzel);
    m_vid->setText(room.VidIzOkna);
    // Only an empty price is filled from the room; a price already on the card is kept.
    if (m_cena->text().trimmed().isEmpty())
        m_cena->setText(MoneyTwoDecimals(room.CenaNom.toText(), 0));
}

void TPosel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // refreshStay also sets the session's OperDay, so showing the form puts this card's arrival
    // date there again.
    refreshStay();
}

// ---- The stay ------------------------------------------------------------------------------

void TPosel::refreshStay()
{
    // While the form is being filled the dates are half old, half new; afterOpening makes the call
    // that counts once they are all in.
    if (m_filling)
        return;
    m_koiDni->setText(CheckIn::StayLabel(CardForm::stayOf(m_d1, m_d2, m_t1, m_t2), m_session.settings));
    m_session.OperDay = m_d1->date();
}

void TPosel::arrivalNow()
{
    m_d1->setDate(QDate::currentDate());
    m_t1->setTime(QTime::currentTime());
    // The time boxes have no change signal connected, and a changed date has already counted the
    // stay with the old time, so it is counted again here.
    refreshStay();
}

void TPosel::departureNow()
{
    m_d2->setDate(QDate::currentDate());
    m_t2->setTime(QTime::currentTime());
    refreshStay();
}

// ---- The form as a card ----------------------------------------------------------------------

TAnketa TPosel::formCard() const
{
    // The copy comes first and the controls are laid over it; the other way round would wipe out
    // what the clerk typed.
    TAnketa c = m_card;
    m_bindings.read(c);
    c.OtkUl = c.OtkUl.trimmed();
    // A text that is no number gives 0, here as for Klu4 below.
    c.Kart = m_kart->text().toInt();
    c.DRogd = DateText(m_drogd->date());
    c.Kogda = DateText(m_kogda->date());
    c.D1 = DateText(m_d1->date());
    c.D2 = DateText(m_d2->date());
    c.T1 = DateTexts::timeText(m_t1->time());
    c.T2 = DateTexts::timeText(m_t2->time());
    // A code that names no agent is shown as it stands: it goes back as it stands, not erased.
    c.Firma = AgentCodeShown(m_session.agents, m_firma->currentText(), m_card.Firma);
    c.Klu4 = m_klu4->text().toInt();
    return c;
}

// ---- Saving and leaving --------------------------------------------------------------------

bool TPosel::save()
{
    // A suggestion list left open over the form would stay over the saved card.
    Controls::closeOpenLists(this);
    // What the screen shows is what the file gets: a letter the files cannot keep is named first.
    if (m_checks && (!m_checks->lettersFit() || !m_checks->listsFit()))
        return false;
    // The card the form holds, not whatever the grid points at by now: the form may have
    // stayed open beside the grid while the clerk pressed other cells.
    const CheckInDesk::SaveRequest request{formCard(), m_cena->text(),
                                           m_entering || m_record < 0 ? std::nullopt : std::optional(m_record), m_card};
    const QDateTime now = QDateTime::currentDateTime();
    bool declined = false;
    const auto saved = m_prompter.carryOut([&](const Answers &answers) {
        auto outcome = CheckInDesk::Save(m_session.cards, m_session.carFile, m_session.user, now, request, answers);
        // carryOut hands back only a card or nothing, so the kind of refusal has to be noted here.
        // A silent one means the clerk declined, and leave() needs to know that.
        declined = outcome.refused() && outcome.refusal().silent();
        return outcome;
    });
    // The clerk would not settle over another card's days: the card is still to be put right.
    m_keepOpen = !saved && declined;
    // From here on the card is written. After a refusal m_card, m_record and m_entering stand
    // unchanged, so the save can simply be tried again.
    if (!saved)
        return false;
    if (m_grid)
        m_grid->showSavedGuest(CheckIn::OccupantLine(saved->card, m_session.settings), m_firma->currentText());
    // With the record kept and m_entering off, a second save of the same form changes this record
    // and does not add another.
    m_record = saved->ref.record;
    m_card = saved->card;
    m_entering = false;
    m_gridState.GridSelection.SelCardRec = m_record;
    // The source for F3 and for copying the registration, shared through CardState with whatever
    // form is opened next.
    m_cards.PrevCard = saved->card;
    m_standart->setEnabled(m_services->rowCount() == 0);
    m_spisUsl->setEnabled(true);
    if (m_grid)
        m_spot = m_grid->redrawStay(saved->card, saved->entered, m_spot);
    // Tells the outcome to the holder of the grid state: Posel once something was written, Otkaz
    // when a new guest is given up.
    m_gridState.PoselMark = PoselOutcome::Posel;
    m_adminFio->setText(m_session.user.name);
    m_changed->setText(DateTimeText(saved->card.DWKorr));
    return true;
}

void TPosel::leave()
{
    // Only a card still being entered raises the question; a stored one closes at once.
    if (m_entering) {
        switch (m_prompter.ask(QStringLiteral("Вы ввели нового клиента"), QStringLiteral("Сохранить этого клиента?"),
                               Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Cancel:
            return;
        case Prompter::Answer::Yes:
            // A failed save keeps the form open only when m_keepOpen is set; after any other
            // failure the form goes on to close.
            if (!save() && m_keepOpen)
                return;
            break;
        case Prompter::Answer::No:
            m_gridState.PoselMark = PoselOutcome::Otkaz;
            break;
        }
    }
    // The new guest was taken or given up: the form enters nothing any more.
    m_entering = false;
    // The dialog result is Accepted even after the answer No, so it does not tell whether a guest
    // was saved; PoselMark does.
    QDialog::done(QDialog::Accepted);
    if (m_grid)
        m_grid->showCardCount(CardDesk::CardTotal(m_session.cards.main()));
}

void TPosel::reject()
{
    // Escape and the window's close button arrive here in Qt, so they ask the same question as the
    // exit button. On Cancel nothing closes the dialog and it stays open.
    leave();
}

// ---- The commands beside the card -------------------------------------------------------------

void TPosel::copyRegistration()
{
    m_fields.copyHomeAddress(m_cards.PrevCard);
}

void TPosel::toggleMark()
{
    // Works on any text, not only its own mark: a blank field gets the mark, a filled one is
    // emptied.
    m_otmetka->setText(m_otmetka->text().trimmed().isEmpty() ? QStringLiteral("уд") : QString());
}

void TPosel::openAccount()
{
    // The account is reached through the card's record, which a card not yet written does not
    // have.
    if (m_entering || m_record < 0)
        return;
    const CardRef ref{CardFileCode::Gla, m_record};
    const QDateTime now = QDateTime::currentDateTime();
    // This may change the stored card at once, without waiting for the form's save, so key and
    // account are carried into both m_card and the controls below. With m_card left behind, the
    // next save would start from the old values.
    const std::optional<TAnketa> stored
        = m_prompter.carryOut([&](const Answers &) { return CardDesk::EnsureClientKey(m_session.cards, ref, now); });
    if (!stored)
        return;
    // A card from before the accounts got its key with the account: the form writes it too.
    m_card.Klu4 = stored->Klu4;
    m_card.S4et = stored->S4et;
    m_klu4->setText(QString::number(stored->Klu4));
    m_s4et->setText(stored->S4et);
    m_gridState.PoselMark = PoselOutcome::Posel;
    QString mark = stored->OplatOtm;
    {
        UslugiScreen screen(m_session, m_prompter, ref, AccountOpening::Stored, this);
        runDialog(screen);
        // The mark is taken from the screen only when it closed on the same account, blanks around
        // the number aside. Otherwise it belongs to another card, and the stored mark stands.
        if (screen.card().S4et.trimmed() == m_card.S4et.trimmed())
            mark = screen.card().OplatOtm;
    }
    // The account screen may have changed the lines, the tape and the payment mark: the form
    // keeps the mark, so that its next save does not write the old one back.
    m_card.OplatOtm = mark;
    setText(m_oplat, mark);
    showServices(m_card.Klu4, true);
    showAccountState();
    // After showServices, since lines added or removed in the account screen decide between the
    // standard charge and the bill.
    setCommands(false);
}

void TPosel::chargeStandard()
{
    CheckIn::StandardCharge charge;
    // The charge is built from the controls, so a date, price or room changed but not saved yet
    // already counts.
    charge.key = m_s4et->text().trimmed().toInt();
    charge.arrival = m_d1->date();
    charge.departure = m_d2->date();
    charge.arrivalTime = DateTexts::timeText(m_t1->time());
    charge.departureTime = DateTexts::timeText(m_t2->time());
    charge.roomPrice = m_cena->text().trimmed();
    charge.agentCode = AgentCodeOf(m_session.agents, m_firma->currentText().trimmed());
    charge.roomText = m_kv->currentText();
    charge.pol = m_pol->text();
    charge.userCode = m_session.user.code;
    charge.now = QDateTime::currentDateTime();
    const std::vector<TPraisRec> prices = PriceList::recordsOf(m_session.prices.entries);
    // The lines appended before a price that is not money stay in the account: they are
    // shown as well.
    const bool complete = m_prompter
                              .carryOut([&](const Answers &) -> Outcome<Done> {
                                  CheckIn::ChargeStandardServices(m_session.accounts.lines(), prices, charge,
                                                                  m_session.settings);
                                  return Done{};
                              })
                              .has_value();
    showServices(charge.key, true);
    const bool charged = m_services->rowCount() > 0;
    // If the charge fails after 2 lines, those lines turn the standard charge off and the bill on.
    // If it fails with none in the list, both buttons stay as they were. If it completes without
    // adding any, the standard charge stays on and the bill off.
    if (complete || charged) {
        m_standart->setEnabled(!charged);
        m_chek->setEnabled(charged);
    }
}

void TPosel::tariffPreview()
{
    TNomerRec room;
    // An unknown room does not stop the preview: the screen then opens with an empty room record.
    m_prompter.run([&] { room = CheckIn::RoomOf(m_session.roomFile, m_kv->currentText()).value_or(TNomerRec{}); });
    TarifScreen screen(m_session, m_prompter, room, m_d1->date(), DateTexts::timeText(m_t1->time()), m_d2->date(),
                       DateTexts::timeText(m_t2->time()), QStringLiteral("Предварительная тарификация проживания"), this);
    runDialog(screen);
    // The result of runDialog is not looked at: price and code are taken over however the screen
    // was closed.
    m_cena->setText(screen.tariffText());
    m_kodTarif->setText(screen.chosenCode());
}

void TPosel::printBill()
{
    const Bills::FormBill form{m_kart->text(), m_fam->currentText().trimmed(), m_nam->currentText().trimmed(),
                               m_otec->currentText().trimmed(), m_kv->currentText(), m_etag->text(),
                               m_d1->date(), m_d2->date(), DateTexts::timeText(m_t1->time()),
                               DateTexts::timeText(m_t2->time()), m_roomType, m_gragdan->currentText().trimmed()};
    m_prompter.run([&] {
        // Made inside the run, so that a failure in setting up the report data is handled like one
        // in printing.
        ReportDataFile report(m_session);
        Bills::printFormBill(report, m_session, form, m_klu4->text().toInt());
    });
}

void TPosel::sendMail()
{
    // The card is read from the controls, and the amount added to the text is the charged sum as
    // last shown by showAccountState.
    Desktop::openUrl(CardRules::guestMailto(formCard(), m_session.settings.HotelName, QStringLiteral(" К оплате") + m_deb->text()),
                     m_prompter);
}

void TPosel::chooseColour()
{
    WindowColour::choose(this, m_prompter, m_session.colourPath(), QStringLiteral("Posel"));
}

// ---- The helpers of the fields -------------------------------------------------------------

void TPosel::checkReturningGuest()
{
    // Stored cards are left alone: only a guest being entered is looked up among the earlier ones,
    // once the focus leaves m_otec.
    if (!m_entering)
        return;
    std::optional<CardRules::EarlierCard> earlier;
    // Three things must hold in turn: the search ran, it found a card, and offerEarlierPapers
    // returned true. Only then does the focus jump to the arrival date.
    if (m_prompter.run([&] {
            earlier = CheckIn::ReturningGuest(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(),
                                              m_otec->currentText());
        })
        && earlier && m_fields.offerEarlierPapers(earlier->card, m_prompter, m_filling))
        m_d1->setFocus();
}

void TPosel::fillRegionFromTown()
{
    m_fields.fillRegionFromTown(m_session.dictionaries, CardRules::OneWord::Country);
}

void TPosel::copyFromPrevious(QObject *field)
{
    m_fields.copyFromPrevious(field, m_cards.PrevCard, m_session.agents);
}

void TPosel::addToList(QComboBox *box)
{
    // A box that addToDictionary has dealt with needs nothing more; of the rest only the
    // citizenships go on to the form's own list.
    if (m_fields.addToDictionary(box, m_session.dictionaries) || box != m_gragdan)
        return;
    // The citizenships are the form's own list: they are not written back.
    Controls::addTyped(box, m_citizenships, false);
}

bool TPosel::eventFilter(QObject *watched, QEvent *event)
{
    // A field of the form carries no such property, gets null here and falls through to the
    // handling below.
    if (auto *box = qobject_cast<QComboBox *>(watched->property("kvList").value<QObject *>())) {
        // The cast is made before the type is known, so `key` may be read only behind the KeyPress
        // test in the next condition.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() != QEvent::KeyPress || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        auto *popup = static_cast<QAbstractItemView *>(watched);
        const QModelIndex chosen = popup->currentIndex();
        // The suggestion has to be in the field before addToList runs, as that works on the box's
        // text. With no line chosen, the typed text stays.
        if (chosen.isValid())
            setText(box, chosen.data(box->completer()->completionRole()).toString());
        popup->hide();
        addToList(box);
        // Moves on from the box, not from `watched`, which is the popup just hidden.
        Controls::focusNext(this, box);
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // The control the clerk sees: the list for its text field.
    QWidget *control = widget && qobject_cast<QComboBox *>(widget->parentWidget()) ? widget->parentWidget() : widget;
    if (event->type() == QEvent::KeyPress && widget) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3) {
            copyFromPrevious(watched);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // On a button Enter presses it and the focus does not move on.
            if (auto *b = qobject_cast<QPushButton *>(widget)) {
                b->click();
                return true;
            }
            if (auto *box = qobject_cast<QComboBox *>(control)) {
                // An open drop-down needs Enter for its own choice, so the key is passed on
                // untouched.
                if (box->view() && box->view()->isVisible())
                    return false;
                addToList(box);
            }
            Controls::focusNext(this, control);
            return true;
        }
    }
    // A list and its text field both see the focus come and go: one leaving is acted on once.
    if (event->type() == QEvent::FocusIn && control)
        m_entered = control;
    // Leaving a list: the first FocusOut finds its control in m_entered, clears it and acts; the
    // second, from the other half of the same list, finds null and does nothing. Without this the
    // clerk could be asked about a returning guest twice.
    if (event->type() == QEvent::FocusOut && control && control == m_entered && !m_filling) {
        m_entered = nullptr;
        // Each branch belongs to a field whose value others depend on. For the two times this is
        // the moment a typed value reaches the stay label, as no change signal of theirs is
        // connected.
        if (control == m_otec)
            checkReturningGuest();
        else if (control == m_np)
            fillRegionFromTown();
        else if (control == m_d1 || control == m_d2 || control == m_t1 || control == m_t2)
            refreshStay();
    }
    return QDialog::eventFilter(watched, event);
}
