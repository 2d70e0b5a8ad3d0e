#pragma once

#include "accounts/Tariffs.h"
#include "core/Records.h"

#include <QDialog>
#include <functional>

class Prompter;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class TariffCalculationModel;
class TariffTableModel;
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

    // What the account and the check-in form take back.
    const TariffChoice &choice() const { return m_choice; }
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
    void showRow();
    void refreshStay();
    void refreshTotals();
    void setTariff(Money tariff, const QString &text);
    void reshape(const std::function<bool(TariffTable &)> &edit);
    void openInSpreadsheet(const QStringList &lines);
    bool guarded(const std::function<void()> &work);

    Session &m_session;
    Prompter &m_prompter;
    TNomerRec m_room;
    int m_row = 1;
    bool m_ready = false; // the table and the room are in place: changes of the stay reprice it
    int m_column = 2;
    Money m_stayDays;     // Dnei
    TariffChoice m_choice;

    TariffTableModel *m_tableModel;
    TariffCalculationModel *m_calcModel;
    QTableView *m_table, *m_calc;
    QDateEdit *m_d1, *m_d2;
    QTimeEdit *m_t1, *m_t2;
    QLineEdit *m_days, *m_perDayPlace, *m_perDayRoom, *m_tariff;
    QLabel *m_periodPlace, *m_periodRoom, *m_hourPlace, *m_hourRoom, *m_halfPlace, *m_halfRoom, *m_totalPlace, *m_totalRoom;
    QLabel *m_rowNo, *m_rowCode, *m_rowName, *m_columnNo, *m_columnDate;
    QButtonGroup *m_dayRule, *m_choiceGroup;
};
