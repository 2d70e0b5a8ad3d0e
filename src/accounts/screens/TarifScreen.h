#pragma once

#include "accounts/Tariffs.h"
#include "core/Records.h"

#include <QDialog>

class Prompter;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimeEdit;
class Session;

// "Тарификация проживания": the room tariffs of Baza/Tarif.txt, and the price of one stay
// computed day by day from them; the account screen takes the chosen tariff back.
class TarifScreen : public QDialog
{
    Q_OBJECT

public:
    TarifScreen(Session &session, Prompter &prompter, const TNomerRec &room, const QDate &firstDay, const QString &arrivalTime,
                const QDate &lastDay, const QString &departureTime, const QString &caption, QWidget *parent = nullptr);

    Money perDayPlace() const;   // SutkiMeto
    Money perDayRoom() const;    // SutkiNomer
    Money chosenTariff() const;  // WihTarif
    QString tariffText() const;  // WihTarif as it stands
    QString chosenCode() const;  // KodStroki

    void selectCell(int column, int row);
    void recalculate();
    void saveTable();
    void exportTable();
    void exportCalculation();

private:
    void build();
    void showTable();
    TariffTable tableFromScreen() const;
    void refreshStay();
    void refreshTotals();
    void guarded(const std::function<void()> &work);

    Session &m_session;
    Prompter &m_prompter;
    TNomerRec m_room;
    TariffTable m_tariffs;
    int m_row = 1;
    bool m_ready = false; // the table and the room are in place: changes of the stay reprice it
    int m_column = 2;
    bool m_editing = false;

    QTableWidget *m_table, *m_calc;
    QDateEdit *m_d1, *m_d2;
    QTimeEdit *m_t1, *m_t2;
    QLineEdit *m_days, *m_perDayPlace, *m_perDayRoom, *m_tariff;
    QLabel *m_periodPlace, *m_periodRoom, *m_hourPlace, *m_hourRoom, *m_halfPlace, *m_halfRoom, *m_totalPlace, *m_totalRoom;
    QLabel *m_rowNo, *m_rowCode, *m_rowName, *m_columnNo, *m_columnDate;
    QButtonGroup *m_dayRule, *m_choice;
};
