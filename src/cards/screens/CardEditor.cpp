/*
 * Moves guest cards between the main card file and the controls of the editor's window. fillForm
 * writes a card into the controls and formCard reads them back over CurCard; showing, entering,
 * saving and deleting are built on these two. CardEditMode decides whether a save adds a card or
 * replaces the one at m_record. Records and m_curIndex count from 0, while CurCardNo and the
 * slider count from 1. m_filling is on while code writes into controls, so that change handlers do
 * not take it for typing.
 */
#include "cards/screens/CardEditor.h"

#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "occupancy/GridState.h"
#include "documents/RegisterBook.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "ui/CardFields.h"
#include "ui/CardForm.h"
#include "ui/Controls.h"
#include "ui/Desktop.h"
#include "ui/FieldChecks.h"
#include "ui/WindowColour.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>

namespace {

// A change of the operating-day control to this date is ignored: the handler in wire leaves the
// session's OperDay as it was.
const QDate UnknownDay(1901, 1, 1);

} // namespace

using Controls::setItems;
using Controls::setText;

// setupUi creates the controls that wire connects, so the order is fixed. Session, card state,
// grid and prompter are kept by reference and must outlive the editor.
CardEditor::CardEditor(Session &session, CardState &cards, const GridState &grid, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_session(session), m_cards(cards), m_grid(grid), m_prompter(prompter)
{
    setObjectName(QStringLiteral("CardEditor"));
    setupUi(this);
    wire();
}

void CardEditor::wire()
{
    connect(m_save, &QPushButton::clicked, this, &CardEditor::save);
    connect(m_new, &QPushButton::clicked, this, &CardEditor::newCard);
    connect(m_copy, &QPushButton::clicked, this, &CardEditor::copyCard);
    connect(m_cancel, &QPushButton::clicked, this, &CardEditor::cancel);
    connect(m_delete, &QPushButton::clicked, this, &CardEditor::deleteCard);
    connect(m_search, &QPushButton::clicked, this, &CardEditor::startNameSearch);
    connect(m_iskat, &QPushButton::clicked, this, &CardEditor::runNameSearch);
    for (auto [button, move] : {std::pair{m_beg, CardRules::Move::First}, std::pair{m_pred, CardRules::Move::Previous},
                                std::pair{m_nxt, CardRules::Move::Next}, std::pair{m_end, CardRules::Move::Last}})
        connect(button, &QPushButton::clicked, this, [this, move] { go(move); });
    connect(m_slider, &QSlider::valueChanged, this, &CardEditor::onSliderMoved);
    connect(m_mark, &QPushButton::clicked, this, &CardEditor::toggleMark);
    connect(m_email, &QPushButton::clicked, this, &CardEditor::sendMail);
    connect(m_colour, &QPushButton::clicked, this, &CardEditor::chooseColour);
    connect(m_copyPred, &QPushButton::clicked, this, [this] {
        m_fields.copyHomeAddress(m_cards.PrevCard);
        m_d1->setFocus();
    });
    connect(m_copyKur, &QPushButton::clicked, this, &CardEditor::copyStayAddress);
    connect(m_operDay, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_filling && d.isValid() && d != UnknownDay)
            m_session.OperDay = d;
    });
    for (QDateEdit *d : {m_d1, m_d2})
        connect(d, &QDateEdit::dateChanged, this, &CardEditor::refreshStayLength);
    for (QTimeEdit *t : {m_t1, m_t2})
        connect(t, &QTimeEdit::timeChanged, this, &CardEditor::refreshStayLength);
    connect(m_pol, &QLineEdit::editingFinished, this, &CardEditor::checkKindCode);
    m_nomPut->installEventFilter(this);
    // A list has the focus itself (its text field only borrows it): leaving it and the keys
    // typed in it, F3 among them, are seen on the list.
    m_otec->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_kem, m_rogd, m_firma, m_np, m_obl, m_wseUl, m_ulG})
        w->installEventFilter(this);
    // Enter in one of these text fields passes the typed text to addToDictionary. m_firma and m_kv
    // are left out, so agents and rooms are not added this way.
    for (QComboBox *box : {m_td, m_gragdan, m_np, m_obl, m_gos, m_wseUl, m_fam, m_nam, m_otec, m_ulG, m_kurNP, m_rogd})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] { addToDictionary(box); });

    m_checks = new FieldChecks(this, m_prompter);
    // An agent typed that no agent has would be saved as none while still shown.
    m_checks->onlyFromList(m_firma, [this](const QString &text) {
        return CardRules::agentRefusal(m_session.agents, text, m_cards.CurCard.Firma);
    });
    Controls::pressOnEnter(this);
    setEntering(false);
}

// ---- The lists and the settings --------------------------------------------------------

void CardEditor::loadLists()
{
    const Dictionaries &d = m_session.dictionaries;
    m_fields.loadLists(d);
    setItems(m_gragdan, d.gragdan);
    setItems(m_status, d.statusKl);
    setItems(m_tpit, d.tipPitan);
    setItems(m_trazm, d.tipRazm);
    setItems(m_firma, m_session.agents.names);
    setItems(m_kv, m_session.roomFund.RoomKeys);
}

void CardEditor::applySettings()
{
    m_fields.applySuggestions(m_session.settings);
    showFields(m_session.settings);
}

void CardEditor::applyStartup()
{
    loadLists();
    applySettings();
    m_filling = true;
    m_operDay->setDate(m_session.OperDay);
    m_filling = false;
    setText(m_firma, CardRules::newCardAgentName(QString(), m_session, m_cards.PrevCard));
    WindowColour::applyFromFile(window(), m_session.colourPath(), QStringLiteral("Form1"));
}

// ---- Between the card and the screen ---------------------------------------------------

void CardEditor::fillForm(const TAnketa &c)
{
    // The flag is a plain bool, not a counter: it is off when this method ends even if the caller
    // had set it, so a caller that needs it must set it afterwards.
    m_filling = true;
    m_bindings.show(c);
    for (const auto &[edit, field] : m_dateFields)
        Controls::setPassportDate(edit, c.*field);
    for (const auto &[edit, field] : m_timeFields)
        Controls::setTime(edit, c.*field);
    m_kart->setText(QString::number(c.Kart));
    setText(m_firma, c.Firma.trimmed().isEmpty() ? QString() : AgentNameOf(m_session.agents, c.Firma));
    m_klu4->setText(QString::number(c.Klu4));
    m_adminFio->setText(UserNameOf(m_session.users, c.Admin));
    m_created->setText(KeyCreatedText(c.Klu4, QDate::currentDate()));
    m_changed->setText(c.DWKorr != 0 ? DateTimeText(c.DWKorr) : QString());
    m_filling = false;
    // Comes after m_filling is cleared, because refreshStayLength returns at once while it is on.
    // The stay is thus counted once from the finished form, not after each date.
    refreshStayLength();
}

TAnketa CardEditor::formCard() const
{
    // The fields without a control (state, tariff, room price) keep what the buffer holds.
    TAnketa c = m_cards.CurCard;
    m_bindings.read(c);
    for (const auto &[edit, field] : m_dateFields)
        c.*field = YearTo4(DateText(edit->date()));
    for (const auto &[edit, field] : m_timeFields)
        c.*field = DateTexts::timeText(edit->time());
    c.Kart = m_kart->text().toInt();
    // A code that names no agent is shown as it stands (AgentNameOf gives it back): it goes
    // back as it stands, not erased.
    c.Firma = AgentCodeShown(m_session.agents, m_firma->currentText(), m_cards.CurCard.Firma);
    c.OtkUl = c.OtkUl.trimmed();
    c.Klu4 = m_klu4->text().toInt();
    return c;
}

// ---- Showing and the state of the buttons ----------------------------------------------

void CardEditor::showCard(qint64 index)
{
    // The card is read before any buffer or control changes: if the read fails or finds nothing,
    // the screen stays as it was, a new card being entered included.
    std::optional<CardDesk::ShownCard> shown;
    if (!m_prompter.run([&] { shown = CardDesk::ShowAt(m_session.cards.main(), index); }) || !shown)
        return;
    const std::optional<qint64> record = shown->record;
    const TAnketa &card = shown->card;
    // A card shown is the card a save replaces: whatever was being entered is given up, and
    // a search the clerk browsed away from is over.
    endEntering();
    endSearch();
    m_record = record;
    // The card the editor comes back to after another screen.
    m_cards.CurCardNo = int(*record + 1);
    m_shown = Shown{m_cards.CurCardNo, card.Klu4};
    // formCard starts from CurCard, so the buffer has to change together with the controls.
    // Otherwise the next save would join this card's fields to the state and room price of the
    // card before.
    m_cards.CurCard = card;
    fillForm(card);
    m_cards.PrevCard = card;
    refreshPosition();
}

void CardEditor::endEntering()
{
    if (m_cards.CardEditMode != EditMode::New)
        return;
    m_cards.CardEditMode = EditMode::Star;
    setEntering(false);
    enableCommands();
}

qint64 CardEditor::cardTotal() const
{
    return CardDesk::CardTotal(m_session.cards.main());
}

qint64 CardEditor::position() const
{
    // m_record keeps the previous card while a new one is entered, so the mode is asked too. With
    // 5 cards, the second one on screen gives 1 and a new card gives 5, the place after the last
    // record.
    const qint64 n = cardTotal();
    return m_record && m_cards.CardEditMode != EditMode::New ? qMin(*m_record, n) : n;
}

void CardEditor::enableCommands()
{
    // m_cancel is in this list but not in setEntering's: it is switched off where the file is
    // empty, as there is then no card to go back to.
    for (QPushButton *b : {m_cancel, m_new, m_copy, m_search, m_delete})
        b->setEnabled(true);
}

void CardEditor::setEntering(bool entering)
{
    m_modeIcon->setText(entering ? QStringLiteral("✎ Новая") : QStringLiteral("Просмотр"));
    m_modeIcon->setStyleSheet(entering ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
    for (QPushButton *b : {m_new, m_copy, m_search, m_delete})
        b->setEnabled(!entering);
}

void CardEditor::refreshPosition()
{
    const qint64 n = cardTotal();
    // Capped at the last record: with 5 cards a new card's position 5 becomes 4. With no cards
    // qMax keeps the index at 0 instead of -1.
    m_navGroup->setTitle(CardRules::positionText(qMin(position(), qMax<qint64>(n - 1, 0)), n));
}

void CardEditor::refreshSlider(int position)
{
    // valueChanged also fires for setRange and setValue. Without the blocker onSliderMoved would
    // load a card, while here the slider only has to follow what is shown.
    const QSignalBlocker block(m_slider);
    const int n = int(cardTotal());
    m_slider->setRange(n > 0 ? 1 : 0, n);
    m_slider->setValue(position);
}

void CardEditor::refreshStayLength()
{
    if (m_filling)
        return;
    m_koiDni->setText(CardRules::stayLength(CardForm::stayOf(m_d1, m_d2, m_t1, m_t2), m_session.settings));
}

void CardEditor::activateEditor()
{
    RecordFile &main = m_session.cards.main();
    const qint64 n = cardTotal();
    if (n == 0) {
        newCard();
        m_cancel->setEnabled(false);
    } else {
        enableCommands();
    }
    m_cards.CardEditMode = EditMode::Star;
    if (n > 0)
        setEntering(false);
    // With Anketa the card is read from the file again. With Uslugi, which openAccount sets, the
    // form is kept and the account and key are renewed from CurCard below.
    if (m_cards.CardScreenReason == ScreenReason::Anketa && n > 0) {
        int no = qMax(1, m_cards.CurCardNo);
        if (m_shown)
            m_prompter.run([&] { no = CardRules::numberOnReturn(main, no, m_shown->number, m_shown->key); });
        showCard(no - 1);
        m_curIndex = position();
        refreshSlider(int(qMin<qint64>(no, n)));
    }
    if (n > 0) {
        m_s4et->setText(m_cards.CurCard.S4et);
        m_klu4->setText(QString::number(m_cards.CurCard.Klu4));
    }
    // A reason holds for one activation: Uslugi is used up here, and the next return to the editor
    // shows the card CurCardNo points to.
    m_cards.CardScreenReason = ScreenReason::Anketa;
}

// ---- The commands ------------------------------------------------------------------------

void CardEditor::save()
{
    // The button is off during a search, but save is also called directly, for instance by
    // offerNewCard, so the search mode is checked here too.
    if (m_searching || !fieldsTaken())
        return;
    TAnketa form = formCard();
    if (const auto refusal = CardRules::saveRefusal(form, m_session.settings)) {
        m_prompter.refuse(*refusal);
        return;
    }
    enableCommands();
    setEntering(false);

    // m_record is not cleared when a new card is started, so the mode has to decide: nullopt asks
    // for a new record, where m_record would overwrite the card shown before.
    const bool isNew = m_cards.CardEditMode == EditMode::New;
    const QDateTime now = QDateTime::currentDateTime();
    const auto saved = m_prompter.carryOut([&](const Answers &) {
        return CardDesk::SaveCard(m_session.cards, m_session.settings, isNew ? std::nullopt : m_record, form,
                                  m_session.user, now);
    });
    if (!saved)
        return;
    m_record = saved->ref.record;
    m_cards.CurCard = saved->card;
    if (isNew) {
        // In Korr mode the next save finds isNew false and m_record set, so it replaces this card
        // instead of adding it a second time.
        m_cards.CardEditMode = EditMode::Korr;
        refreshSlider(int(cardTotal()));
    }
    m_cards.PrevCard = m_cards.CurCard;
    m_curIndex = saved->ref.record;
    m_changed->setText(DateTimeText(saved->card.DWKorr));
    m_adminFio->setText(m_session.user.name);
    refreshPosition();
    m_new->setFocus();
}

bool CardEditor::fieldsTaken()
{
    return FieldChecks::focusedTaken() && m_checks->lettersFit() && m_checks->listsFit();
}

bool CardEditor::mayLeave()
{
    if (m_cards.CardEditMode != EditMode::New || m_searching)
        return true;
    // Comes before offerNewCard, which compares the values of the controls: a date typed but not
    // yet taken by its field would be missed there.
    if (!fieldsTaken())
        return false;
    // Only what the clerk keeps on screen holds the editor; what was given up is left behind.
    const Typed typed = offerNewCard();
    if (typed == Typed::GivenUp)
        discardEntering();
    return typed != Typed::Kept;
}

CardEditor::Typed CardEditor::offerNewCard()
{
    // m_newCardShown was itself read back from the controls by formCard, so both sides went
    // through the same conversions and differ only by what was changed since.
    if (CardRules::sameRecord(formCard(), m_newCardShown))
        return Typed::Untouched;
    // Yes keeps what was typed, in the file; only No gives it up.
    switch (m_prompter.ask(QStringLiteral("Новая анкета не записана"), QStringLiteral("Запомнить её?"),
                           Prompter::Buttons::YesNoCancel, Prompter::Default::Yes)) {
    // save() returns nothing, so the mode is the sign of success. A refused or failed save leaves
    // it at New and counts as Kept, and the card stays on screen.
    case Prompter::Answer::Yes:
        save();
        return m_cards.CardEditMode != EditMode::New ? Typed::Saved : Typed::Kept;
    case Prompter::Answer::No:
        return Typed::GivenUp;
    case Prompter::Answer::Cancel:
        break;
    }
    return Typed::Kept;
}

// Builds the new card from what is on screen, with applyNewDefaults setting what a new card starts
// with. m_curIndex is left alone, so discardEntering can go back to it. The agent is read before
// showNewCard, whose fillForm overwrites the list.
void CardEditor::newCard()
{
    setEntering(true);
    m_cards.CardEditMode = EditMode::New;
    TAnketa form = formCard();
    CardRules::applyNewDefaults(form, m_session, m_cards.PrevCard, m_grid.StayPeriod);
    const QString agent = CardRules::newCardAgentName(m_firma->currentText(), m_session, m_cards.PrevCard);
    form.Kart = CardDesk::NewCardNumber(m_session.cards.main());
    showNewCard(form, agent);
    refreshPosition();
}

void CardEditor::copyCard()
{
    setEntering(true);
    m_cards.CardEditMode = EditMode::New;
    TAnketa form = formCard();
    if (m_prompter.ask(QStringLiteral("Тип копии"), QStringLiteral("Да-Родственник. Нет-Полная Копия")) == Prompter::Answer::Yes)
        CardRules::clearForRelative(form);
    // With 5 cards this is 5, one past the last record, so a copy that is given up leads to the
    // last card.
    m_curIndex = cardTotal();
    form.Kart = CardDesk::NewCardNumber(m_session.cards.main());
    form.EstViza.clear();
    showNewCard(form, m_firma->currentText());
}

void CardEditor::showNewCard(const TAnketa &form, const QString &agent)
{
    fillForm(form);
    setText(m_firma, agent);
    // One moment serves the key, the account and the creation text, so they cannot fall on
    // different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const CardDesk::NewKey key = CardDesk::NewKeyAt(now);
    m_klu4->setText(QString::number(key.key));
    m_s4et->setText(key.account);
    m_adminFio->setText(m_session.user.name);
    m_created->setText(KeyCreatedText(key.key, now.date()));
    m_changed->clear();
    // Taken last, with the key and account already on screen. Taken earlier, those would count as
    // typed, and an untouched card would be offered for saving.
    m_newCardShown = formCard();
    // isVisibleTo tells whether the settings hide the field, even while the editor itself is not
    // on screen yet; isVisible would be false then in either case.
    if (m_nomPut->isVisibleTo(this))
        m_nomPut->setFocus();
    else
        m_fam->setFocus();
}

void CardEditor::cancel()
{
    // Escape closes the list first: the card under it is not given up by a key meant for the
    // list, and no entry of a list left open can be written into the card shown next.
    if (Controls::closeOpenLists(this))
        return;
    if (m_searching) {
        endSearch();
    } else if (m_cards.CardEditMode == EditMode::New) {
        // Untouched and GivenUp go on to discardEntering. Kept continues the entry, and a card
        // just saved stays on screen.
        const Typed typed = offerNewCard();
        if (typed == Typed::Kept || typed == Typed::Saved)
            return;
    }
    // Also reached with a stored card on screen: it is read from the file again, which drops
    // corrections not saved.
    discardEntering();
}

void CardEditor::discardEntering()
{
    const qint64 previous = position();
    endEntering();
    setEntering(false);
    m_cards.CardEditMode = EditMode::Star;
    showCard(m_curIndex);
    refreshSlider(int(qMin(previous, cardTotal() - 1) + 1));
}

void CardEditor::deleteCard()
{
    const TAnketa shown = formCard();
    const auto progress = Controls::followProgress(m_progress);
    const auto deleted = m_prompter.carryOut([&](const Answers &answers) {
        return CardDesk::DeleteCard(m_session.cards, m_session.accounts, shown, m_session.user, answers, progress);
    });
    if (m_progress)
        m_progress->hide();
    if (!deleted)
        return;
    const qint64 n = deleted->cardsLeft;
    // After the deletion the number no longer stands for this card, and a save must not use it.
    m_record.reset();
    if (n == 0) {
        // Nothing left to show: a new card is started, as on an empty index, so that no save
        // can bring the deleted card back.
        newCard();
        m_cancel->setEnabled(false);
        m_navGroup->setTitle(CardRules::positionText(0, 0));
        refreshSlider(0);
        return;
    }
    // Lands on the last card left: with 4 left, index 3 and slider value 4.
    showAt(n - 1);
}

void CardEditor::startNameSearch()
{
    m_searching = true;
    m_nameGroup->setTitle(QStringLiteral("Введите известную информацию"));
    m_nameGroup->setStyleSheet(QStringLiteral("QGroupBox { color: #c00000; background: #fff8e0; }"));
    m_iskat->show();
    // fillForm below replaces the stored card on screen while m_record still points to it, so
    // saving is shut off during the search.
    m_save->setEnabled(false);
    TAnketa form = formCard();
    CardRules::applyNewDefaults(form, m_session, m_cards.PrevCard, m_grid.StayPeriod);
    fillForm(form);
    m_fam->setFocus();
    m_fam->lineEdit()->selectAll();
}

void CardEditor::endSearch()
{
    if (!m_searching)
        return;
    m_searching = false;
    m_nameGroup->setTitle(QStringLiteral("Фамилия имя отчество"));
    m_nameGroup->setStyleSheet(QString());
    m_iskat->hide();
    m_save->setEnabled(true);
}

void CardEditor::runNameSearch()
{
    endSearch();
    // Starts at -1, so a read that fails and a search without a match take the same path: no other
    // card is shown.
    qint64 found = -1;
    if (m_prompter.run([&] {
            found = CardRules::findByName(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(), m_otec->currentText());
        }) && found >= 0)
        showAt(found);
}

void CardEditor::searchByVoucher()
{
    // While a new card is entered the number belongs to that card, and showing another one through
    // showCard would end the entry.
    if (m_nomPut->text().isEmpty() || m_cards.CardEditMode == EditMode::New)
        return;
    qint64 found = -1;
    if (m_prompter.run([&] { found = CardRules::findByVoucher(m_session.cards.main(), m_nomPut->text()); }) && found >= 0)
        showAt(found);
}

void CardEditor::showAt(qint64 index)
{
    m_curIndex = index;
    showCard(index);
    refreshSlider(int(index + 1));
}

void CardEditor::go(CardRules::Move move)
{
    const CardRules::Step step = CardRules::step(move, cardTotal(), position(), m_curIndex);
    // The index is kept even when nothing is to be shown. In a file of 5, an index of 7 puts the
    // slider at min(7, 4) + 1 = 5; with no cards, index 0 gives min(0, -1) + 1 = 0, which fits the
    // empty range.
    m_curIndex = step.curIndex;
    if (step.show)
        showCard(m_curIndex);
    // An index past the end shows the last card; the slider stands on the card shown.
    refreshSlider(int(qMin(m_curIndex, cardTotal() - 1) + 1));
}

void CardEditor::onSliderMoved(int value)
{
    // Unlike the browsing buttons, the slider is ignored while a new card is entered, so a turn of
    // the wheel cannot give the card up. Value 0 belongs to the empty range.
    if (cardTotal() == 0 || m_cards.CardEditMode == EditMode::New || value == 0)
        return;
    m_curIndex = value - 1;
    showCard(m_curIndex);
}

void CardEditor::toggleMark()
{
    // Changes the field on screen; the file gets the mark with the next save.
    m_otmetka->setText(CardRules::toggledMark(m_otmetka->text()));
}

void CardEditor::sendMail()
{
    Desktop::openUrl(CardRules::guestMailto(formCard(), m_session.settings.HotelName), m_prompter);
}

void CardEditor::chooseColour()
{
    if (const auto name = WindowColour::choose(window(), m_prompter, m_session.colourPath(), QStringLiteral("Form1")))
        m_session.settings.MainColourName = *name;
}

void CardEditor::openAccount()
{
    if (cardTotal() == 0)
        return;
    if (!m_record || m_cards.CardEditMode == EditMode::New) {
        m_prompter.refuse(CardRules::unsavedCardAccountRefusal());
        return;
    }
    const CardRef ref{CardFileCode::Gla, *m_record};
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_prompter.carryOut([&](const Answers &) { return CardDesk::CardForAccount(m_session.cards, ref, now); }))
        return;
    m_session.OperDay = m_d1->date();
    {
        UslugiScreen screen(m_session, m_prompter, ref, AccountOpening::Stored, window());
        screen.exec();
    }
    // The account may have changed the card (its key, its payment mark): the stored card is
    // the one on screen from now on.
    if (const auto stored = m_prompter.carryOut([&](const Answers &) { return CardDesk::Load(m_session.cards, ref); }))
        m_cards.CurCard = *stored;
    // Makes activateEditor keep the form. With Anketa it would call showCard and fill every
    // control from the file again.
    m_cards.CardScreenReason = ScreenReason::Uslugi;
    // Setting D1 alone would count the stay against the old D2, so the change handlers are held
    // off until both dates are in.
    m_filling = true;
    Controls::setPassportDate(m_d1, m_cards.CurCard.D1);
    Controls::setPassportDate(m_d2, m_cards.CurCard.D2);
    m_filling = false;
    activateEditor();
}

void CardEditor::printRegisterBook(int from, int to)
{
    m_prompter.run([&] { Documents::printRegisterBook(m_session, from, to); });
}

// ---- The helpers of the fields -------------------------------------------------------------

void CardEditor::checkKindCode()
{
    const QString pol = m_pol->text().trimmed();
    // setText does not emit editingFinished, so putting the trimmed text back does not start this
    // check again. The code is kept either way: the message warns and refuses nothing.
    m_pol->setText(pol);
    if (CardRules::kindCodeNeedsWarning(pol))
        m_prompter.message(QStringLiteral("Анкета с такой буквой в ПВО файл не пойдет"), QStringLiteral("Предупреждение"),
                           Prompter::Icon::Warning);
}

void CardEditor::checkRepeatedGuest()
{
    if (m_cards.CardEditMode != EditMode::New)
        return;
    std::optional<CardRules::EarlierCard> earlier;
    if (!m_prompter.run([&] {
            earlier = CardRules::repeatedGuest(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(),
                                               m_otec->currentText());
        }) || !earlier)
        return;
    // When this returns true, the account number made by showNewCard gives way to the earlier
    // card's, while the new key in m_klu4 is left as it is.
    if (m_fields.offerEarlierPapers(earlier->card, m_prompter, m_filling)) {
        // The returning guest keeps the earlier account.
        m_s4et->setText(earlier->card.S4et);
        m_d1->setFocus();
    }
    // Whatever the answer, the caption and slider point to the earlier card: record 11 puts the
    // slider at 12. refreshSlider blocks the signal, so that card is not loaded over the one being
    // entered.
    m_navGroup->setTitle(CardRules::positionText(earlier->record, cardTotal()));
    refreshSlider(int(earlier->record + 1));
}

void CardEditor::copyStayAddress()
{
    m_fields.copyStayAddress(m_cards.PrevCard);
    m_save->setFocus();
}

void CardEditor::addToDictionary(QComboBox *box)
{
    Dictionaries &d = m_session.dictionaries;
    // A true answer from m_fields ends the matter. Of the remaining lists only m_gragdan is
    // handled here, and the dictionaries count as changed only when addTyped returns true.
    if (m_fields.addToDictionary(box, d) || box != m_gragdan)
        return;
    if (Controls::addTyped(box, d.gragdan, true))
        d.changed = true;
}

void CardEditor::editDictionary(const QString &item)
{
    const Dictionaries::File *file = Dictionaries::menuFile(item);
    if (!file)
        return;
    const QString path = m_session.folder.path(QString::fromLatin1(file->path));
    if (!Desktop::openFile(path, m_prompter) || file->reloads.empty())
        return;
    if (m_prompter.ask(QStringLiteral("Операция со словарем"), QStringLiteral("Загрузить измененный словарь?"),
                       Prompter::Buttons::YesNo, Prompter::Default::No)
        != Prompter::Answer::Yes)
        return;
    // loadLists comes second, because it fills the lists on screen from the dictionaries that
    // reload has just renewed.
    m_prompter.run([&] {
        m_session.dictionaries.reload(m_session.folder, *file);
        loadLists();
    });
}

bool CardEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the field handle the double click as well, while F3 below is consumed
    // by returning true.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_nomPut) {
        searchByVoucher();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        m_fields.copyFromPrevious(watched, m_cards.PrevCard, m_session.agents);
        return true;
    }
    if (event->type() == QEvent::FocusOut && !m_filling) {
        if (watched == m_otec)
            checkRepeatedGuest();
        else if (watched == m_np)
            m_fields.fillRegionFromTown(m_session.dictionaries, CardRules::OneWord::Region);
    }
    return QWidget::eventFilter(watched, event);
}
