/*
 * Builds the widgets of the grid dialog and later writes a pressed cell, a found card or a day
 * into them. The constructor creates and lays out the controls once and connects no signals; the
 * other methods change contents and enabled states through the stored pointers. Where a value is
 * set by the program and not by the clerk, the widget's signals are mostly blocked for that
 * moment, so that handlers connected to it do not run. The four tabs share one index between
 * names, captions, models and views.
 */
#include "occupancy/screens/ShahControls.h"

#include "core/Conversions.h"
#include "occupancy/GridSelection.h"
#include "occupancy/screens/GridHeader.h"
#include "occupancy/screens/GridTable.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Read-only, yet focus on a click still lets the clerk select and copy the text. ClickFocus also
// keeps the field out of the Tab order, so Tab moves between the controls that take input.
QLineEdit *sideField(QWidget *parent, const char *name, const QString &hint, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(hint);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setMaximumWidth(width);
    return e;
}

QComboBox *editableList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Without NoInsert, pressing Enter on typed text would add that text to the list as a new
    // item.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A view of the grid: fixed narrow columns, the two-letter pieces of a name side by side.
QTableView *gridView(QWidget *parent, const char *name, GridTableModel *model)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    // The header is replaced before anything is set on it: the later horizontalHeader() calls must
    // reach this GridHeader, and settings made on the default header would be lost with it.
    v->setHorizontalHeader(new GridHeader(v));
    v->setModel(model);
    v->setItemDelegate(new GridCellDelegate(v));
    v->setShowGrid(false);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::NoContextMenu);
    // With tracking on, move events arrive while no button is held; without it they come only
    // during a drag.
    v->setMouseTracking(true);
    QFont f = v->font();
    f.setPointSize(9);
    v->setFont(f);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum is lowered to 16 because a style's own minimum can be wider than the 19 pixel
    // columns wanted here.
    v->horizontalHeader()->setMinimumSectionSize(16);
    v->horizontalHeader()->setDefaultSectionSize(19);
    QFont headerFont = f;
    headerFont.setPointSize(8);
    v->horizontalHeader()->setFont(headerFont);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(19);
    v->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return v;
}

} // namespace

// The widgets, models and layouts belong to the form, directly or through a parent widget. The
// pointers kept here are therefore good only while the form lives, and nothing in this struct
// deletes them.
ShahControls::ShahControls(QDialog *form)
{
    auto *top = new QVBoxLayout(form);
    top->setContentsMargins(4, 2, 4, 4);
    top->setSpacing(3);
    menuBar = new QMenuBar(form);
    top->setMenuBar(menuBar);

    picker = Controls::dateEdit(form, "DateTimePicker1", QDate::currentDate());
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    period = new QSpinBox(form);
    period->setObjectName(QStringLiteral("SpinEditPer"));
    period->setToolTip(QStringLiteral("Сколько свободных  дней нужно"));
    // The spin box clamps to this range: setValue(0) gives 1 and setValue(200) gives 97.
    period->setRange(1, 97);
    recount = new QPushButton(QStringLiteral("Пересчитать"), form);
    recount->setObjectName(QStringLiteral("Button1a"));
    recount->setToolTip(QStringLiteral("Пересчитать шахматку"));
    korNom = editableList(form, "CBKorNom");
    korNom->setMinimumWidth(90);
    fio = editableList(form, "CBFIO");
    fio->setMinimumWidth(200);
    // With this policy a right click only emits customContextMenuRequested. The menu created below
    // starts empty and does not open until a handler of that signal pops it up.
    fio->setContextMenuPolicy(Qt::CustomContextMenu);
    fioMenu = new QMenu(fio);
    fioMenu->setObjectName(QStringLiteral("PopupMenuMesto"));
    find = new QPushButton(QStringLiteral("Найти ФИО"), form);
    find->setObjectName(QStringLiteral("NaitiFIO"));
    kalen = sideField(form, "Kalen", QStringLiteral("Дата под мышкой"), 90);
    gauge = new QProgressBar(form);
    gauge->setObjectName(QStringLiteral("Gauge1"));
    gauge->setRange(0, 100);
    gauge->setMaximumWidth(120);
    zapisei = new QLabel(form);
    zapisei->setObjectName(QStringLiteral("Zapisei"));
    zapisei->setToolTip(QStringLiteral("Карточек в картотеке"));
    givet = new QLabel(form);
    givet->setObjectName(QStringLiteral("Givet"));
    givet->setToolTip(QStringLiteral("На ОперДень проживает"));
    auto *controls = new QHBoxLayout;
    controls->addWidget(picker);
    controls->addWidget(period);
    controls->addWidget(recount);
    controls->addWidget(new QLabel(QStringLiteral("Номер:"), form));
    controls->addWidget(korNom);
    controls->addWidget(new QLabel(QStringLiteral("Проживают:"), form));
    controls->addWidget(fio, 1);
    controls->addWidget(find);
    controls->addWidget(kalen);
    controls->addWidget(givet);
    controls->addWidget(zapisei);
    controls->addWidget(gauge);
    top->addLayout(controls);

    gilci = editableList(form, "CBGilci");
    gilci->setToolTip(QStringLiteral("Кого выбрали"));
    firma = sideField(form, "NFirma", QStringLiteral("Турагент или ФИО предыдущего"), 260);
    oplat = sideField(form, "Oplat", QStringLiteral("Оплата"), 90);
    pol = sideField(form, "pPol", QStringLiteral("Вид"), 30);
    okazano = new QPushButton(form);
    okazano->setObjectName(QStringLiteral("Okazano"));
    okazano->setToolTip(QStringLiteral("Услуги Ордер Счет Фактура"));
    // Both buttons of this row start disabled. showPressed() changes this one's text but not its
    // enabled state, so whoever handles the press has to enable it.
    okazano->setEnabled(false);
    ankWkl = new QPushButton(QStringLiteral("Анкета"), form);
    ankWkl->setObjectName(QStringLiteral("AnkWkl"));
    ankWkl->setToolTip(QStringLiteral("Показать этого клиента"));
    ankWkl->setEnabled(false);
    auto *side = new QHBoxLayout;
    // The stretch factors divide the spare width 3:2:1 between the resident list, this row's first
    // text field and the button, though that field stops growing at its maximum of 260.
    side->addWidget(gilci, 3);
    side->addWidget(firma, 2);
    side->addWidget(oplat);
    side->addWidget(pol);
    side->addWidget(okazano, 1);
    side->addWidget(ankWkl);
    top->addLayout(side);

    tabs = new QTabWidget(form);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    const char *names[4] = {"StringGridShah", "StringGridSvob", "StringGridZan", "SGNomera"};
    const QString captions[4] = {QStringLiteral("Места Все"), QStringLiteral("Фильтр Свободные"),
                                 QStringLiteral("Места Занятые"), QStringLiteral("Номера")};
    // The index ties the arrays together, so a reordered tab needs its name, caption and users of
    // models[i] and views[i] changed alike. Only the last tab, i == 3, passes true to its model.
    for (size_t i = 0; i < 4; ++i) {
        models[i] = new GridTableModel(i == 3, form);
        views[i] = gridView(form, names[i], models[i]);
        tabs->addTab(views[i], captions[i]);
    }
    top->addWidget(tabs, 1);
}

// The resident list and the picker are written with their signals blocked, the room box is not:
// its editTextChanged goes out when the text differs. Enabled states are left as they were.
void ShahControls::showPressed(const Grid::CellInfo &info)
{
    firma->setText(info.agentName);
    oplat->setText(info.oplat);
    pol->setText(info.pPol);
    okazano->setText(info.okazano);
    {
        const QSignalBlocker block(gilci);
        gilci->clear();
        if (!info.residents.isEmpty())
            gilci->addItems(info.residents);
        // Set after addItems(), which already makes the first item current. With residents A and B
        // the box lists both and shows A; with none the list is empty and the box shows infoLine.
        gilci->setEditText(info.residents.isEmpty() ? info.infoLine : info.residents.first());
    }
    korNom->setEditText(info.korNom);
    {
        const QSignalBlocker block(picker);
        picker->setDate(info.day);
    }
    kalen->setText(DateText(info.day));
}

// The resident list, the room, the picker and the day field keep their contents; only the card's
// own fields are emptied and the two buttons disabled.
void ShahControls::clearSideFields()
{
    oplat->clear();
    pol->clear();
    firma->clear();
    okazano->setText(QString());
    okazano->setEnabled(false);
    ankWkl->setEnabled(false);
}

void ShahControls::setRoomKeys(const QStringList &keys)
{
    // Read before clear(), which empties the edit line along with the list. The text is put back
    // even if it is not among the new keys, so a half-typed room survives a change of view.
    const QString text = korNom->currentText();
    const QSignalBlocker block(korNom);
    korNom->clear();
    korNom->addItems(keys);
    korNom->setEditText(text);
}

void ShahControls::showResidents(const QStringList &residents)
{
    {
        const QSignalBlocker block(fio);
        fio->clear();
        fio->addItems(residents);
        // Filling an empty box makes its first item current, which would look like a resident
        // already chosen, so the edit line is emptied afterwards.
        fio->setEditText(QString());
    }
    // Counts list entries, so two residents with the same text count as two.
    givet->setText(QString::number(residents.size()));
}

// The occupant text is the short name, a space, then arrival and departure as day and month joined
// by a hyphen. An arrival that cannot be parsed leaves the picker on its former day, while the
// name and place are still shown.
void ShahControls::showFound(const TAnketa &c)
{
    fio->setEditText(Grid::GridShortName(c.Fam, c.Nam, c.Otec) + QLatin1Char(' ') + DayMonth(c.D1) + QLatin1Char('-') + DayMonth(c.D2));
    if (const std::optional<QDate> d1 = DateTexts::parseDate(c.D1)) {
        const QSignalBlocker block(picker);
        picker->setDate(*d1);
    }
    // The room box takes room and place with one space between: Kv "12" and Mesto "2" give "12 2".
    korNom->setEditText(c.Kv + QLatin1Char(' ') + c.Mesto);
}

void ShahControls::showDayQuietly(const QDate &day)
{
    // The blocker lasts until the method returns, so dateChanged is not emitted; the separate day
    // field is not updated here.
    const QSignalBlocker block(picker);
    picker->setDate(day);
}
