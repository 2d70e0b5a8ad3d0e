#pragma once

#include <QDate>
#include <QStringList>
#include <array>

struct TAnketa;

namespace Grid {
struct CellInfo;
}

class GridTableModel;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

// The grid screen's controls, laid out once on its dialog: the date, the period, the room and
// the occupants above; the side fields of the cell pressed; the four views in their tabs. The
// screen connects them. The object names are the ones the desk's tests find them by.
struct ShahControls
{
    explicit ShahControls(QDialog *form);

    // The side fields, the room and the date after a press on a cell.
    void showPressed(const Grid::CellInfo &info);
    // The side fields of no card.
    void clearSideFields();
    // The room keys of the view shown; what is typed stays.
    void setRoomKeys(const QStringList &keys);
    // The residents of the operating day in CBFIO and their number.
    void showResidents(const QStringList &residents);
    // "Найти ФИО" found the card: its name and stay in CBFIO, its place in CBKorNom, its
    // arrival in the picker (quietly: the screen moves to the cell itself).
    void showFound(const TAnketa &card);
    // The picker shows the day without a recount: the screen moved to it itself.
    void showDayQuietly(const QDate &day);

    QMenuBar *menuBar;
    QDateEdit *picker;
    QSpinBox *period;
    QPushButton *recount;
    QComboBox *korNom;
    QComboBox *fio;
    QMenu *fioMenu; // the occupant list's own menu
    QPushButton *find;
    QLineEdit *kalen;
    QProgressBar *gauge;
    QLabel *zapisei;
    QLabel *givet;
    QComboBox *gilci;
    QLineEdit *firma;
    QLineEdit *oplat;
    QLineEdit *pol;
    QPushButton *okazano;
    QPushButton *ankWkl;
    QTabWidget *tabs;
    // "Shah", "Svob", "Zan", "Nomera", in the order of the tabs.
    std::array<GridTableModel *, 4> models{};
    std::array<QTableView *, 4> views{};
};
