#pragma once

#include "cards/CardRules.h"
#include "cards/CardState.h"
#include "core/Records.h"
#include "cards/screens/CardEditorUi.h"

#include <QWidget>
#include <functional>
#include <vector>

class FieldChecks;
class Prompter;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimeEdit;
class Session;
struct GridState;

// The card editor: one guest card of the main file at a time, browsed, entered, copied,
// saved, searched and deleted. Controls carry the names the front desk's screens have always
// had (ComboBoxFam, DTPd1 …).
class CardEditor : public QWidget, private CardEditorUi
{
    Q_OBJECT

public:
    CardEditor(Session &session, CardState &cards, const GridState &grid, Prompter &prompter, QWidget *parent = nullptr);

    // After the start-up: the input lists from the dictionaries and the settings applied.
    void applyStartup();
    // Every time the editor becomes the working window again (after the login, after another
    // screen of the program closed).
    void activateEditor();
    void setProgressBar(QProgressBar *bar) { m_progress = bar; }

    // The dictionaries menu: open the file for editing, then offer to reload it.
    void editDictionary(const QString &menuItem);

    // The commands of the buttons, for the menu and the tests.
    void save();
    void newCard();
    void copyCard();
    void cancel();
    void deleteCard();
    void startNameSearch();
    void runNameSearch();
    void searchByVoucher();
    void toggleMark();
    void sendMail();
    void chooseColour();
    // "Услуги к анкете": the account of the card on screen.
    void openAccount();
    // The register book pages of the cards numbered from..to.
    void printRegisterBook(int from, int to);

    // Before another screen or the exit: true when the editor may be left. A new card that
    // was typed into is offered for saving first.
    bool mayLeave();

    // The record of the main file on screen; nothing while a new card is entered.
    std::optional<qint64> shownRecord() const { return m_record; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    // The typed date of the focused field taken and every letter fitting the files.
    bool fieldsTaken();
    void loadLists();
    void applySettings();
    void showCard(qint64 index);
    void fillForm(const TAnketa &card);
    TAnketa formCard() const;
    void setEntering(bool entering);
    void refreshPosition();
    void refreshStayLength();
    void refreshSlider(int position);
    void go(CardRules::Move move);
    // The card at the index shown, the slider on it: where a search or a deletion lands.
    void showAt(qint64 index);
    // Every command a card on screen allows.
    void enableCommands();
    void copyStayAddress();
    void checkKindCode();
    void checkRepeatedGuest();
    void addToDictionary(QComboBox *box);
    void onSliderMoved(int value);
    // A card being entered shown with a new key and account number.
    void showNewCard(const TAnketa &form, const QString &agent);
    // The file position the navigation rules count from: the card on screen, or the end of
    // the file while a new card is entered.
    qint64 position() const;
    qint64 cardTotal() const;
    void endEntering();
    // The search mode left without searching: the caption, «Искать» and «Запомнить» as before.
    void endSearch();
    // A new card on screen, before it is given up: was anything typed into it, and what does
    // the clerk say about it.
    enum class Typed { Untouched, Saved, GivenUp, Kept };
    Typed offerNewCard();
    // The new card given up: the card the clerk came from shown again.
    void discardEntering();

    Session &m_session;
    CardState &m_cards;
    const GridState &m_grid;
    std::optional<qint64> m_record;
    Prompter &m_prompter;
    QProgressBar *m_progress = nullptr;
    qint64 m_curIndex = 0;
    bool m_searching = false;
    bool m_filling = false;

    FieldChecks *m_checks = nullptr;
    // The card last shown, by its number and its key: the editor comes back to it after
    // another screen, wherever a deletion there moved it.
    struct Shown
    {
        int number;
        qint32 key;
    };
    std::optional<Shown> m_shown;
    // The new card as it was put on screen, to tell whether anything was typed into it.
    TAnketa m_newCardShown;
};
