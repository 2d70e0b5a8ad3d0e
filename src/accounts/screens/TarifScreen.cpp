/*
 * Prices a stay in one room from the table of tariffs and lets the clerk settle the tariff that
 * the caller reads back afterwards. Dates, times and the day rule give m_stayDays; together with
 * the selected row they feed recalculate, which fills the prices and m_choice. Each successful
 * calculation also sets the tariff, so code that wants another tariff sets it after calculating.
 * Changes to the table stay in its model until saveTable writes them. The accessors at the end
 * report the outcome from m_choice and the tariff field.
 */
#include "accounts/screens/TarifScreen.h"

#include "accounts/AccountDesk.h"
#include "accounts/TariffCalculationModel.h"
#include "accounts/TariffTableModel.h"
#include "accounts/screens/AmountField.h"
#include "core/Conversions.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "documents/Spreadsheet.h"
#include "ui/Controls.h"
#include "ui/Desktop.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLabel *value(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(70);
    return l;
}

// These captions go to moneyOf, which names the field by them when it refuses a text.
const QString DaysCaption = QStringLiteral("Дней");
const QString PlaceCaption = QStringLiteral("Место в сутки");
const QString RoomCaption = QStringLiteral("Номер в сутки");
const QString TariffCaption = QStringLiteral("Тариф");

// The headings of the table (the dates, the codes and names) stand out; the model has no fonts
// to give, being QtCore.
class HeadingCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call has to come first: it fills the option from the model, background included,
    // and would wipe out the heading's brush if it ran later.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(TariffTableModel::HeadingRole).toBool()) {
            option->font.setBold(true);
            option->backgroundBrush = option->palette.button();
        }
    }
};

} // namespace

using Controls::button;

// Builds the widgets, then fills them in an order that matters: the stay, the table, the row for
// the room, and only then the calculation, which needs all three. Setting dates and times raises
// the change signals already connected in build; until m_ready is set their handler refreshes the
// days and goes no further.
TarifScreen::TarifScreen(Session &session, Prompter &prompter, const TNomerRec &room, const QDate &firstDay,
                         const QString &arrivalTime, const QDate &lastDay, const QString &departureTime, const QString &caption,
                         QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_room(room)
{
    setObjectName(QStringLiteral("Tarif"));
    setWindowTitle(caption);
    build();

    m_d1->setDate(firstDay);
    m_d2->setDate(lastDay);
    // A time text that cannot be read counts as 12:00, for arrival and departure alike.
    m_t1->setTime(DateTexts::parseTime(arrivalTime).value_or(QTime(12, 0)));
    m_t2->setTime(DateTexts::parseTime(departureTime).value_or(QTime(12, 0)));
    m_choice.perDayRoom = room.CenaNom;
    m_choice.perDayPlace = room.Cena;
    m_perDayRoom->setText(room.CenaNom.toFixed2());
    m_perDayPlace->setText(room.Cena.toFixed2());
    m_periodPlace->setText(QStringLiteral("0"));
    m_periodRoom->setText(QStringLiteral("0"));

    TariffTable tariffs;
    // If loading throws, the assignment does not happen and the table stays as it was built; the
    // check below then puts the sample for today in its place.
    guarded([&] { tariffs = Tariffs::Load(m_session.folder.path(Tariffs::FilePath), QDate::currentDate()); });
    if (tariffs.columns() == 0)
        tariffs = TariffTable::sample(QDate::currentDate());
    m_tableModel->setTable(tariffs);
    m_table->resizeColumnsToContents();
    // The row is looked up by the room's PlanMest and Klas. showRow and recalculate both work on
    // m_row, so it has to be set before them.
    m_row = tariffs.rowForRoom(room.PlanMest, room.Klas);
    showRow();
    m_dayRule->button(m_session.settings.DayCountAdd ? 1 : 0)->setChecked(true);
    refreshStay();
    recalculate();
    // recalculate has just set a tariff of its own. This call comes after it so that the screen
    // opens with the room's price for a place as the tariff.
    setTariff(room.Cena, room.Cena.toFixed2());
    m_ready = true;
}

// Creates and connects the widgets without loading any data. It reads m_room for the captions, so
// the room must be set before it is called.
void TarifScreen::build()
{
    auto *root = new QVBoxLayout(this);

    auto *roomBox = new QGroupBox(QStringLiteral("Номер"), this);
    auto *rb = new QHBoxLayout(roomBox);
    const TNomerRec &r = m_room;
    // Places are shown as planned plus the rest: PlanMest 2 and Mest 3 give "2 + 1".
    rb->addWidget(new QLabel(QStringLiteral("%1к%2, этаж %3, класс %4, мест %5 + %6, комнат %7; %8, %9, вид на %10")
                                 .arg(r.Korp.trimmed(), r.Nom.trimmed(), r.Etag.trimmed(), r.Klas.trimmed())
                                 .arg(r.PlanMest).arg(r.Mest - r.PlanMest).arg(r.Komnat)
                                 .arg(r.Konstruk.trimmed(), r.Kategor.trimmed(), r.VidIzOkna.trimmed()),
                             roomBox));
    QPushButton *placePrice = button(roomBox, "CenMest", QStringLiteral("Место ") + r.Cena.toFixed2());
    QPushButton *roomPrice = button(roomBox, "CenNom", QStringLiteral("Номер ") + r.CenaNom.toFixed2());
    rb->addStretch();
    rb->addWidget(placePrice);
    rb->addWidget(roomPrice);
    root->addWidget(roomBox);

    m_tableModel = new TariffTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TablTar"));
    m_table->setModel(m_tableModel);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted with the table.
    m_table->setItemDelegate(new HeadingCells(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    root->addWidget(m_table, 2);

    auto *stay = new QGridLayout;
    m_d1 = Controls::dateEdit(this, "DTPd1", QDate::currentDate());
    m_d2 = Controls::dateEdit(this, "DTPd2", QDate::currentDate());
    m_t1 = new QTimeEdit(this);
    m_t1->setObjectName(QStringLiteral("Time1"));
    m_t2 = new QTimeEdit(this);
    m_t2->setObjectName(QStringLiteral("Time2"));
    for (QDateEdit *d : {m_d1, m_d2}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {m_t1, m_t2})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    m_days = new QLineEdit(this);
    m_days->setObjectName(QStringLiteral("Dnei"));
    auto *rule = new QGroupBox(QStringLiteral("День приезда/отъезда"), this);
    rule->setObjectName(QStringLiteral("DPrOt"));
    m_dayRule = new QButtonGroup(this);
    auto *rl = new QHBoxLayout(rule);
    // The button ids 0 and 1 are the very values stored in DayCountAdd, so the handler can save
    // the id as it comes.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(i ? QStringLiteral("Два дня") : QStringLiteral("Один день"), rule);
        b->setObjectName(QStringLiteral("DPrOt_%1").arg(i));
        m_dayRule->addButton(b, i);
        rl->addWidget(b);
    }
    stay->addWidget(new QLabel(QStringLiteral("С"), this), 0, 0);
    stay->addWidget(m_d1, 0, 1);
    stay->addWidget(m_t1, 0, 2);
    stay->addWidget(new QLabel(QStringLiteral("по"), this), 0, 3);
    stay->addWidget(m_d2, 0, 4);
    stay->addWidget(m_t2, 0, 5);
    stay->addWidget(new QLabel(QStringLiteral("Дней"), this), 0, 6);
    stay->addWidget(m_days, 0, 7);
    stay->addWidget(rule, 0, 8);
    m_rowNo = value(this, "NStroki");
    m_rowCode = value(this, "KodStroki");
    m_rowName = value(this, "WibrTarif");
    m_rowName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_columnNo = value(this, "NStolbca");
    m_columnDate = value(this, "DatNTar");
    stay->addWidget(new QLabel(QStringLiteral("Строка"), this), 1, 0);
    stay->addWidget(m_rowNo, 1, 1);
    stay->addWidget(m_rowCode, 1, 2);
    stay->addWidget(m_rowName, 1, 3, 1, 3);
    stay->addWidget(new QLabel(QStringLiteral("Столбец"), this), 1, 6);
    stay->addWidget(m_columnNo, 1, 7);
    stay->addWidget(m_columnDate, 1, 8);
    root->addLayout(stay);

    auto *results = new QGroupBox(QStringLiteral("Расчет"), this);
    auto *rg = new QGridLayout(results);
    m_perDayPlace = new QLineEdit(results);
    m_perDayPlace->setObjectName(QStringLiteral("SutkiMeto"));
    m_perDayRoom = new QLineEdit(results);
    m_perDayRoom->setObjectName(QStringLiteral("SutkiNomer"));
    m_periodPlace = value(results, "PeriodMesto");
    m_periodRoom = value(results, "PeriodNomer");
    m_hourPlace = value(results, "Mesto4as");
    m_hourRoom = value(results, "Nomer4as");
    m_halfPlace = value(results, "MestoPol");
    m_halfRoom = value(results, "NomerPol");
    m_totalPlace = value(results, "ItogMesto");
    m_totalRoom = value(results, "ItogNomer");
    const QStringList heads = {QString(), QStringLiteral("в сутки"), QStringLiteral("за период"), QStringLiteral("в час"),
                               QStringLiteral("полсуток"), QStringLiteral("итог по цене")};
    for (int c = 0; c < heads.size(); ++c)
        rg->addWidget(new QLabel(heads[c], results), 0, c);
    rg->addWidget(new QLabel(QStringLiteral("Место"), results), 1, 0);
    rg->addWidget(new QLabel(QStringLiteral("Номер"), results), 2, 0);
    // Both lists follow the order of heads from its second entry on, as column 0 holds the row
    // captions. For c = 2 the hour prices land in column 3, under "в час". A new price needs an
    // entry in all three lists.
    const QList<QWidget *> place = {m_perDayPlace, m_periodPlace, m_hourPlace, m_halfPlace, m_totalPlace};
    const QList<QWidget *> whole = {m_perDayRoom, m_periodRoom, m_hourRoom, m_halfRoom, m_totalRoom};
    for (int c = 0; c < place.size(); ++c) {
        rg->addWidget(place[c], 1, c + 1);
        rg->addWidget(whole[c], 2, c + 1);
    }
    auto *choice = new QGroupBox(QStringLiteral("Тариф для дальнейших расчетов"), results);
    choice->setObjectName(QStringLiteral("WiborTarif"));
    m_choiceGroup = new QButtonGroup(this);
    auto *cl = new QHBoxLayout(choice);
    // Id 0 stands for the price of a place and 1 for that of the room; the handler of
    // m_choiceGroup relies on it.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(i ? QStringLiteral("Номер") : QStringLiteral("Место"), choice);
        b->setObjectName(QStringLiteral("WiborTarif_%1").arg(i));
        m_choiceGroup->addButton(b, i);
        cl->addWidget(b);
    }
    m_tariff = new QLineEdit(choice);
    m_tariff->setObjectName(QStringLiteral("WihTarif"));
    cl->addWidget(m_tariff);
    rg->addWidget(choice, 0, 6, 3, 1);
    root->addWidget(results);

    m_calcModel = new TariffCalculationModel(this);
    m_calc = new QTableView(this);
    m_calc->setObjectName(QStringLiteral("TRT"));
    m_calc->setModel(m_calcModel);
    m_calc->horizontalHeader()->hide();
    m_calc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for about five lines of text; a longer calculation scrolls, so the tariff table keeps
    // the height.
    m_calc->setMaximumHeight(m_calc->fontMetrics().height() * 5 + 16);
    root->addWidget(m_calc);

    auto *commands = new QHBoxLayout;
    QPushButton *plusRow = button(this, "PlusStr", QStringLiteral("+ строка"));
    QPushButton *minusRow = button(this, "MinusStr", QStringLiteral("- строка"));
    QPushButton *plusColumn = button(this, "PlusStolb", QStringLiteral("+ столбец"));
    QPushButton *minusColumn = button(this, "MinusStolb", QStringLiteral("- столбец"));
    QPushButton *edit = button(this, "Redak", QStringLiteral("Редактировать"));
    QPushButton *save = button(this, "SaveSG", QStringLiteral("Запомнить"));
    QPushButton *exportTable = button(this, "PrintTarif", QStringLiteral("Тарифы в Excel"));
    QPushButton *exportCalc = button(this, "TRTPrimt", QStringLiteral("Расчет в Excel"));
    QPushButton *print = button(this, "PrintSkeen", QStringLiteral("Печать окна"));
    QPushButton *close = button(this, "Zakrit", QStringLiteral("Выход"));
    for (QPushButton *b : {plusRow, minusRow, plusColumn, minusColumn, edit, save, exportTable, exportCalc, print})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);
    root->addLayout(commands);

    // selectCell and TariffTable::cell take the column first, the reverse of Qt's order for an
    // index.
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { selectCell(i.column(), i.row()); });
    // Every change of the stay prices it again: the account takes the day price shown.
    const auto stayChanged = [this] {
        // Runs even while the screen is being filled. The pricing below waits for m_ready, since
        // before that the table and its row may not be there yet.
        refreshStay();
        if (!m_ready)
            return;
        refreshTotals();
        recalculate();
    };
    for (QDateEdit *d : {m_d1, m_d2})
        connect(d, &QDateEdit::dateChanged, this, stayChanged);
    for (QTimeEdit *t : {m_t1, m_t2})
        connect(t, &QTimeEdit::timeChanged, this, stayChanged);
    // Days typed by hand take the place of the count made from the dates. refreshStay is left out
    // on purpose of the result: it would put the counted days back. The typed number lasts until a
    // date, a time or the day rule changes. A refused text ends the handler with the former days
    // and prices.
    connect(m_days, &QLineEdit::editingFinished, this, [this] {
        if (!guarded([&] { m_stayDays = moneyOf(m_days, DaysCaption); }))
            return;
        refreshTotals();
        recalculate();
    });
    connect(m_dayRule, &QButtonGroup::idClicked, this, [this, stayChanged](int id) {
        // The rule chosen here holds for the whole program until it ends; the days it counts
        // price the stay again, so that no stale price goes to the account.
        m_session.settings.DayCountAdd = id;
        // refreshStay checks the button that matches DayCountAdd, so the new id has to be stored
        // before this call or the former button would be checked again.
        stayChanged();
    });
    // The amount is the last one taken into m_choice and the text is what the field shows, so the
    // tariff field repeats the day price exactly as it is written there.
    connect(m_choiceGroup, &QButtonGroup::idClicked, this, [this](int id) {
        const QLineEdit *from = id ? m_perDayRoom : m_perDayPlace;
        setTariff(id ? m_choice.perDayRoom : m_choice.perDayPlace, from->text());
    });
    // These two buttons offer the room's own prices from m_room, whatever the calculation or the
    // clerk has since put into m_choice.
    connect(placePrice, &QPushButton::clicked, this, [this] { setTariff(m_room.Cena, m_room.Cena.toFixed2()); });
    connect(roomPrice, &QPushButton::clicked, this, [this] { setTariff(m_room.CenaNom, m_room.CenaNom.toFixed2()); });
    // The amount is read before anything is stored, so a refused text leaves the day price, the
    // period price and the tariff as they were. An accepted one is multiplied out for m_stayDays
    // and becomes the tariff at once.
    connect(m_perDayPlace, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            m_choice.perDayPlace = moneyOf(m_perDayPlace, PlaceCaption);
            m_periodPlace->setText(PriceForDays(m_choice.perDayPlace, m_stayDays).toFixed2());
            setTariff(m_choice.perDayPlace, m_perDayPlace->text());
        });
    });
    // The same path for the whole room. The price typed last becomes the tariff, whichever of the
    // two choice buttons is checked.
    connect(m_perDayRoom, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            m_choice.perDayRoom = moneyOf(m_perDayRoom, RoomCaption);
            m_periodRoom->setText(PriceForDays(m_choice.perDayRoom, m_stayDays).toFixed2());
            setTariff(m_choice.perDayRoom, m_perDayRoom->text());
        });
    });
    // The typed text is kept beside its amount, so chosenTariff later finds the two in step and
    // need not read the field again.
    connect(m_tariff, &QLineEdit::editingFinished, this, [this] {
        guarded([&] { setTariff(moneyOf(m_tariff, TariffCaption), m_tariff->text()); });
    });
    connect(plusRow, &QPushButton::clicked, this, [this] { reshape([this](TariffTable &t) { return t.insertRowAfter(m_row); }); });
    connect(minusRow, &QPushButton::clicked, this, [this] {
        reshape([this](TariffTable &t) { return t.removeRow(m_row); });
        // Taking away the last row would leave m_row past the end: with 6 rows and m_row 5,
        // removal leaves 5 rows and m_row becomes 4. When the removal is refused the number stays
        // as it was.
        m_row = qMin(m_row, m_tableModel->table().rows() - 1);
    });
    connect(plusColumn, &QPushButton::clicked, this,
            [this] { reshape([this](TariffTable &t) { return t.insertColumnAfter(m_column); }); });
    connect(minusColumn, &QPushButton::clicked, this, [this] {
        reshape([this](TariffTable &t) { return t.removeColumn(m_column); });
        // The column number is kept inside the table in the same way as the row number above.
        m_column = qMin(m_column, m_tableModel->table().columns() - 1);
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        // The model's flag and the view's triggers are switched together: the flag is turned
        // first, and the triggers are then chosen from its new value.
        m_tableModel->setEditable(!m_tableModel->editable());
        m_table->setEditTriggers(m_tableModel->editable() ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    });
    connect(save, &QPushButton::clicked, this, &TarifScreen::saveTable);
    connect(exportTable, &QPushButton::clicked, this, &TarifScreen::exportTable);
    connect(exportCalc, &QPushButton::clicked, this, &TarifScreen::exportCalculation);
    connect(print, &QPushButton::clicked, this, [this] { Desktop::printWindowImage(this, m_prompter); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 640);
}

// The result tells whether the work went through, which lets a caller stop before pricing with a
// value that was refused.
bool TarifScreen::guarded(const std::function<void()> &work)
{
    return m_prompter.run(work);
}

// The edit works on a copy. When it returns false the copy is dropped and the model keeps its
// table; otherwise the whole table is replaced and the columns are fitted again.
void TarifScreen::reshape(const std::function<bool(TariffTable &)> &edit)
{
    TariffTable t = m_tableModel->table();
    if (!edit(t))
        return;
    m_tableModel->setTable(t);
    m_table->resizeColumnsToContents();
}

// Keeps the amount, its text and the field in step; chosenTariff depends on that, so the tariff
// should be changed through here only. Setting the field from code does not raise editingFinished,
// so the handler of the field is not called back.
void TarifScreen::setTariff(Money tariff, const QString &text)
{
    m_choice.tariff = tariff;
    m_choice.tariffText = text;
    m_tariff->setText(text);
}

// Column 0 holds the code of a row and column 1 its name. The code also goes into m_choice, so
// chosenCode follows the row shown; call this after m_row is set to another row.
void TarifScreen::showRow()
{
    const TariffTable &t = m_tableModel->table();
    m_rowNo->setText(QString::number(m_row));
    m_rowCode->setText(t.cell(0, m_row));
    m_rowName->setText(t.cell(1, m_row));
    m_choice.code = t.cell(0, m_row);
}

// Counts the days from the dates, times and settings and overwrites days typed by hand. The day
// rule button is set from the settings each time; checking it from code does not raise idClicked.
void TarifScreen::refreshStay()
{
    m_dayRule->button(m_session.settings.DayCountAdd ? 1 : 0)->setChecked(true);
    guarded([&] {
        // The times go in with departure first, the dates with arrival first. Both times are
        // passed as text, so swapping them would still compile.
        const QString days = StayDays(DateTexts::timeText(m_t2->time()), DateTexts::timeText(m_t1->time()), m_d1->date(),
                                      m_d2->date(), m_session.settings);
        // Parsed before the field is written, so a failure here leaves both the number and the
        // field at their former values.
        m_stayDays = Money::parse(days);
        m_days->setText(days);
    });
}

// These totals use the room's own prices from m_room, not the day prices of the calculation, so
// for a given room they change with the days alone.
void TarifScreen::refreshTotals()
{
    // Days typed beyond reason make a product beyond the largest amount: refused, not wrapped.
    guarded([&] {
        m_totalPlace->setText(PriceForDays(m_stayDays, m_room.Cena).toFixed2());
        m_totalRoom->setText(PriceForDays(m_stayDays, m_room.CenaNom).toFixed2());
    });
}

// Row 0 holds the dates of the columns, so a click there picks the column and leaves the row, the
// prices and the tariff alone. A click further down also picks the row and calculates with it.
// Columns 0 and 1 hold code and name; from column 2 on the cell is a price and becomes the tariff.
void TarifScreen::selectCell(int column, int row)
{
    const TariffTable &t = m_tableModel->table();
    m_column = column;
    m_columnNo->setText(QString::number(column));
    m_columnDate->setText(t.cell(column, 0));
    if (row < 1)
        return;
    m_row = row;
    showRow();
    recalculate();
    // Comes after recalculate, which sets a tariff itself; the price the clerk clicked has to be
    // the one that stays.
    if (column >= 2)
        guarded([&] {
            // The price in kopecks, as the day loop takes it; the cell's own text when it is
            // already that.
            const QString cell = t.cell(column, row);
            const Money price = Money::parseAmount(cell);
            // A cell reading 1500 is shown as 1500 and not as 1500.00. Where the two readings
            // differ, the text is made from the amount, so the field does not show more than is
            // charged.
            setTariff(price, Money::parse(cell) == price ? cell : price.toFixed2());
        });
}

// Prices the stay from the selected row, the dates and m_stayDays. Without a result the earlier
// prices, calculation and tariff all stay. With one, day prices and a tariff typed by hand are
// overwritten.
void TarifScreen::recalculate()
{
    const auto r = m_prompter.carryOut([&](const Answers &) {
        return Tariffs::Recalculate(m_tableModel->table(), m_row, m_d1->date(), m_d2->date(), m_stayDays, m_room.PlanMest,
                                    m_session.settings.DayCountAdd);
    });
    if (!r)
        return;
    // The model also keeps the result for exportCalculation, which takes it from there.
    m_calcModel->setResult(*r);
    m_choice.perDayRoom = r->perDayRoom;
    m_choice.perDayPlace = r->perDayPlace;
    m_periodRoom->setText(r->periodRoom.toFixed2());
    m_perDayRoom->setText(r->perDayRoom.toFixed2());
    m_perDayPlace->setText(r->perDayPlace.toFixed2());
    m_hourPlace->setText(r->hourPlace.toFixed2());
    m_hourRoom->setText(r->hourRoom.toFixed2());
    m_halfPlace->setText(r->halfDayPlace.toFixed2());
    m_halfRoom->setText(r->halfDayRoom.toFixed2());
    m_periodPlace->setText(r->periodPlace.toFixed2());
    setTariff(r->tariff, r->tariff.toFixed2());
}

// Writes the table as the model has it, edited cells included, to the path the constructor loads
// from.
void TarifScreen::saveTable()
{
    m_prompter.carryOut([&](const Answers &) { return Tariffs::Save(m_session.folder.path(Tariffs::FilePath), m_tableModel->table()); });
}

// The lines are first written to a file, which the spreadsheet then opens; if the writing fails,
// no spreadsheet is started. Both exports use the same path. The window is made visible only once
// the file is loaded.
void TarifScreen::openInSpreadsheet(const QStringList &lines)
{
    const QString path = m_session.folder.path(Tariffs::ExportPath);
    if (!m_prompter.carryOut([&](const Answers &) { return Tariffs::WriteExport(path, lines); }))
        return;
    guarded([&] {
        Spreadsheet sheet;
        sheet.openTextFile(path);
        sheet.makeVisible();
    });
}

void TarifScreen::exportTable()
{
    openInSpreadsheet(Tariffs::TableExportLines(m_tableModel->table()));
}

// Exports the last calculation that succeeded. The day price of the room comes from m_choice and
// may have been typed after that calculation.
void TarifScreen::exportCalculation()
{
    openInSpreadsheet(Tariffs::CalculationExportLines(m_calcModel->result(), m_choice.perDayRoom));
}

Money TarifScreen::perDayPlace() const { return m_choice.perDayPlace; }
Money TarifScreen::perDayRoom() const { return m_choice.perDayRoom; }
// The tariff field is typed into: what stands in it when the screen closes is the choice, even
// if the clerk did not leave it.
Money TarifScreen::chosenTariff() const
{
    // While the text is the one setTariff left, the stored amount is returned without reading the
    // field. A text typed since is read here outside guarded, so a refusal goes to the caller.
    return m_tariff->text() == m_choice.tariffText ? m_choice.tariff : moneyOf(m_tariff, TariffCaption);
}
// The text as it stands in the field now, the same text chosenTariff judges by.
QString TarifScreen::tariffText() const { return m_tariff->text(); }
QString TarifScreen::chosenCode() const { return m_choice.code; }
