#pragma once

#include "core/CardFiles.h"
#include "core/Records.h"
#include "occupancy/CheckIn.h"
#include "occupancy/GridModel.h"
#include "ui/CardFields.h"

#include <QDialog>
#include <functional>
#include <vector>

class Prompter;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class GuestListModel;
class QPushButton;
class QTimeEdit;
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
class TPosel : public QDialog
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
    void build();
    void loadLists();
    void applySettings();
    void bindFields();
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
    void nextField(QWidget *from);
    bool guarded(const std::function<void()> &work);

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
    CardFieldSet m_fields{};

    QLineEdit *m_kart, *m_pol, *m_ser, *m_nom, *m_kem, *m_estViza, *m_dkk, *m_telef, *m_email, *m_dom, *m_kor;
    QLineEdit *m_mesto, *m_nomPut, *m_s4et, *m_klu4, *m_otmetka, *m_smena, *m_zal, *m_stol, *m_kodTarif, *m_cena;
    QLineEdit *m_adminFio, *m_created, *m_changed, *m_sumUsl, *m_sumZak, *m_deb, *m_kred, *m_saldo;
    QLineEdit *m_etag, *m_klas, *m_konstr, *m_kat, *m_san, *m_vid;
    QComboBox *m_fam, *m_nam, *m_otec, *m_rogd, *m_td, *m_gragdan, *m_np, *m_obl, *m_gos, *m_wseUl, *m_kurNP, *m_ulG;
    QComboBox *m_kv, *m_firma, *m_status, *m_oplat, *m_tpit, *m_trazm, *m_cel, *m_sost;
    QDateEdit *m_drogd, *m_kogda, *m_d1, *m_d2;
    QTimeEdit *m_t1, *m_t2;
    QLabel *m_koiDni;
    QListView *m_spUsl, *m_zakazy;
    GuestListModel *m_services, *m_orders;
    QGroupBox *m_wrRegistr, *m_pitan, *m_razmTarif, *m_celi;
    QPushButton *m_save, *m_exit, *m_spisUsl, *m_standart, *m_tarifWkl, *m_chek, *m_poru4, *m_taloni, *m_viza, *m_avto;
    QPushButton *m_mail, *m_cwet, *m_putev;
    CardBindings m_bindings;
};
