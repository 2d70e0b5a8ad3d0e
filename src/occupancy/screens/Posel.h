#pragma once

#include "core/CardFiles.h"
#include "core/Records.h"
#include "occupancy/CheckIn.h"
#include "occupancy/GridModel.h"
#include "occupancy/screens/PoselUi.h"

#include <QDialog>
#include <functional>
#include <vector>

class Prompter;
class FieldChecks;
class Session;
struct CardState;
struct GridState;

// Where in the grid the form was opened: the view, the row of the place and the bar of the card
// shown. A save draws the card's bar there, whatever the clerk pressed meanwhile.
struct GridSpot
{
    Grid::View view = Grid::View::Shah;
    int row = Grid::HeadingRows;
    int barRow = Grid::HeadingRows, barStart = Grid::FirstDayColumn, barEnd = Grid::FirstDayColumn;
    int arrCol = Grid::FirstDayColumn, depCol = Grid::FirstDayColumn;
};

// What the check-in form changes in the grid view it was opened from.
class PoselGrid
{
public:
    virtual ~PoselGrid() = default;
    // The occupant line and agent box of the grid screen after a save.
    virtual void showSavedGuest(const QString &occupantLine, const QString &agentName) = 0;
    // The cell the grid's selection stands on now.
    virtual GridSpot selectedSpot() const = 0;
    // The saved card's bar at the spot the form was opened for; `entered` when the card was new.
    // Returns the spot of the bar as drawn, for the next save of the same card.
    virtual GridSpot redrawStay(const TAnketa &card, bool entered, const GridSpot &spot) = 0;
    // The card count box, on every close of the form.
    virtual void showCardCount(qint64 count) = 0;
};

// "Карточка клиента": one guest card entered or changed at the front desk, with the room, the
// stay, the services, the account state and the way to the account and tariff screens.
class TPosel : public QDialog, private PoselUi
{
    Q_OBJECT

public:
    TPosel(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent = nullptr);

    void setGrid(PoselGrid *grid) { m_grid = grid; }

    // The openings: a new guest in a chosen place; a further stay of the guest in `guest`;
    // a card of the main file. Each leaves the form ready to be shown.
    void prepareNew(const CheckIn::Placement &placement, const QString &accommodationType = QString(),
                    const QString &mealType = QString());
    // False when the guest's card holds no departure date to follow.
    bool prepareFurtherStay(const TAnketa &guest, const QString &roomKey, const QString &place, int kart, qint32 key,
                            int stayPeriod);
    // False when the card cannot be read (it is named in a message).
    bool prepareShow(const CardRef &ref);

    // The record the form writes; nothing while a new card is not written yet.
    std::optional<qint64> record() const { return m_record >= 0 ? std::optional(m_record) : std::nullopt; }
    bool entering() const { return m_entering; }

    // The commands.
    bool save();
    void leave();
    void arrivalNow();
    void departureNow();
    void copyRegistration();
    void toggleMark();
    void openAccount();
    void chargeStandard();
    void tariffPreview();
    void printBill();
    void sendMail();
    void chooseColour();

    // The form as a card, the fields without a control taken from the card the form opened.
    TAnketa formCard() const;

    // Shows a screen the form opens modally; the tests answer it.
    std::function<int(QDialog &)> runDialog = [](QDialog &d) { return d.exec(); };

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    void loadLists();
    void applySettings();
    void fillForm(const TAnketa &card);
    void afterOpening();
    void setCommands(bool entered);
    // The guest's account lines read again; with `sum` their sum shown in SumUsl, else "0,00".
    void showServices(qint32 key, bool sum);
    void showAccountState();
    void showRoom();
    void refreshStay();
    void checkReturningGuest();
    void fillRegionFromTown();
    void copyFromPrevious(QObject *field);
    void addToList(QComboBox *box);

    void captureSpot();

    Session &m_session;
    CardState &m_cards;
    GridState &m_gridState;
    Prompter &m_prompter;
    PoselGrid *m_grid = nullptr;
    bool m_filling = false;
    // A new guest's card is being entered and is not in the file yet.
    bool m_entering = false;
    // The card the form opened: what the form writes for the fields it has no control for.
    TAnketa m_card;
    GridSpot m_spot;
    FieldChecks *m_checks = nullptr;
    QString m_roomType; // of the room shown, for the bill
    // The record the form shows or last wrote; -1 while a new card is not written yet.
    qint64 m_record = -1;
    // The clerk would not settle over another card's days: the card is still to be put right.
    bool m_keepOpen = false;
    QWidget *m_entered = nullptr;
    QStringList m_citizenships;

};
