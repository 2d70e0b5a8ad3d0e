#include "accounts/screens/TarifScreen.h"

#include "accounts/AccountRules.h"
#include "core/AtomicFile.h"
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
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString TariffFile = QStringLiteral("Baza\\Tarif.txt");

QLabel *value(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(70);
    return l;
}

Money moneyIn(const QLineEdit *e)
{
    return e->text().trimmed().isEmpty() ? Money() : Money::parse(e->text());
}

} // namespace

using Controls::button;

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
    m_t1->setTime(DateTexts::parseTime(arrivalTime).value_or(QTime(12, 0)));
    m_t2->setTime(DateTexts::parseTime(departureTime).value_or(QTime(12, 0)));
    m_perDayRoom->setText(room.CenaNom.toFixed2());
    m_perDayPlace->setText(room.Cena.toFixed2());
    m_periodPlace->setText(QStringLiteral("0"));
    m_periodRoom->setText(QStringLiteral("0"));

    const QString path = m_session.folder.path(TariffFile);
    guarded([&] {
        m_tariffs = QFileInfo::exists(path) ? TariffTable::fromLines(readTextLines(path)) : TariffTable::sample(QDate::currentDate());
    });
    if (m_tariffs.columns() == 0)
        m_tariffs = TariffTable::sample(QDate::currentDate());
    showTable();
    m_row = m_tariffs.rowForRoom(room.PlanMest, room.Klas);
    m_rowNo->setText(QString::number(m_row));
    m_rowCode->setText(m_tariffs.cell(0, m_row));
    m_rowName->setText(m_tariffs.cell(1, m_row));
    m_dayRule->button(m_session.settings.DayCountAdd ? 1 : 0)->setChecked(true);
    refreshStay();
    recalculate();
    m_tariff->setText(room.Cena.toFixed2());
    m_ready = true;
}

void TarifScreen::build()
{
    auto *root = new QVBoxLayout(this);

    auto *roomBox = new QGroupBox(QStringLiteral("Номер"), this);
    auto *rb = new QHBoxLayout(roomBox);
    const TNomerRec &r = m_room;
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

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("TablTar"));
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
    const QList<QWidget *> place = {m_perDayPlace, m_periodPlace, m_hourPlace, m_halfPlace, m_totalPlace};
    const QList<QWidget *> whole = {m_perDayRoom, m_periodRoom, m_hourRoom, m_halfRoom, m_totalRoom};
    for (int c = 0; c < place.size(); ++c) {
        rg->addWidget(place[c], 1, c + 1);
        rg->addWidget(whole[c], 2, c + 1);
    }
    auto *choice = new QGroupBox(QStringLiteral("Тариф для дальнейших расчетов"), results);
    choice->setObjectName(QStringLiteral("WiborTarif"));
    m_choice = new QButtonGroup(this);
    auto *cl = new QHBoxLayout(choice);
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(i ? QStringLiteral("Номер") : QStringLiteral("Место"), choice);
        b->setObjectName(QStringLiteral("WiborTarif_%1").arg(i));
        m_choice->addButton(b, i);
        cl->addWidget(b);
    }
    m_tariff = new QLineEdit(choice);
    m_tariff->setObjectName(QStringLiteral("WihTarif"));
    cl->addWidget(m_tariff);
    rg->addWidget(choice, 0, 6, 3, 1);
    root->addWidget(results);

    m_calc = new QTableWidget(3, 0, this);
    m_calc->setObjectName(QStringLiteral("TRT"));
    m_calc->setVerticalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Тариф"), QStringLiteral("Сумма")});
    m_calc->horizontalHeader()->hide();
    m_calc->setEditTriggers(QAbstractItemView::NoEditTriggers);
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

    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) { selectCell(column, row); });
    // Every change of the stay prices it again: the account takes the day price shown.
    const auto stayChanged = [this] {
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
    connect(m_days, &QLineEdit::editingFinished, this, [this] {
        refreshTotals();
        recalculate();
    });
    connect(m_dayRule, &QButtonGroup::idClicked, this, [this](int id) {
        // The rule chosen here holds for the whole program until it ends.
        m_session.settings.DayCountAdd = id;
        refreshStay();
    });
    connect(m_choice, &QButtonGroup::idClicked, this, [this](int id) {
        m_tariff->setText((id ? m_perDayRoom : m_perDayPlace)->text());
    });
    connect(placePrice, &QPushButton::clicked, this, [this] { m_tariff->setText(m_room.Cena.toFixed2()); });
    connect(roomPrice, &QPushButton::clicked, this, [this] { m_tariff->setText(m_room.CenaNom.toFixed2()); });
    connect(m_perDayPlace, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            m_periodPlace->setText(AccountRules::roundedProduct(moneyIn(m_perDayPlace), moneyIn(m_days), 1).toFixed2());
            m_tariff->setText(m_perDayPlace->text());
        });
    });
    connect(m_perDayRoom, &QLineEdit::editingFinished, this, [this] {
        guarded([&] {
            m_periodRoom->setText(AccountRules::roundedProduct(moneyIn(m_perDayRoom), moneyIn(m_days), 1).toFixed2());
            m_tariff->setText(m_perDayRoom->text());
        });
    });
    connect(plusRow, &QPushButton::clicked, this, [this] {
        TariffTable t = tableFromScreen();
        TariffTable grown(t.columns(), t.rows() + 1);
        for (int c = 0; c < t.columns(); ++c)
            for (int r = 0, to = 0; r < t.rows(); ++r, ++to) {
                grown.setCell(c, to, t.cell(c, r));
                if (r == m_row)
                    grown.setCell(c, ++to, QStringLiteral("0"));
            }
        m_tariffs = grown;
        showTable();
    });
    connect(minusRow, &QPushButton::clicked, this, [this] {
        TariffTable t = tableFromScreen();
        if (m_row < 1 || t.rows() <= 2)
            return;
        TariffTable shrunk(t.columns(), t.rows() - 1);
        for (int c = 0; c < t.columns(); ++c)
            for (int r = 0, to = 0; r < t.rows(); ++r)
                if (r != m_row)
                    shrunk.setCell(c, to++, t.cell(c, r));
        m_tariffs = shrunk;
        m_row = qMin(m_row, m_tariffs.rows() - 1);
        showTable();
    });
    connect(plusColumn, &QPushButton::clicked, this, [this] {
        TariffTable t = tableFromScreen();
        TariffTable grown(t.columns() + 1, t.rows());
        for (int c = 0, to = 0; c < t.columns(); ++c, ++to) {
            for (int r = 0; r < t.rows(); ++r)
                grown.setCell(to, r, t.cell(c, r));
            if (c == m_column) {
                ++to;
                grown.setCell(to, 0, t.cell(c, 0));
                for (int r = 1; r < t.rows(); ++r)
                    grown.setCell(to, r, QStringLiteral("0"));
            }
        }
        m_tariffs = grown;
        showTable();
    });
    connect(minusColumn, &QPushButton::clicked, this, [this] {
        TariffTable t = tableFromScreen();
        if (m_column < 2 || t.columns() <= 3)
            return;
        TariffTable shrunk(t.columns() - 1, t.rows());
        for (int c = 0, to = 0; c < t.columns(); ++c)
            if (c != m_column) {
                for (int r = 0; r < t.rows(); ++r)
                    shrunk.setCell(to, r, t.cell(c, r));
                ++to;
            }
        m_tariffs = shrunk;
        m_column = qMin(m_column, m_tariffs.columns() - 1);
        showTable();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        m_editing = !m_editing;
        m_table->setEditTriggers(m_editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    });
    connect(save, &QPushButton::clicked, this, &TarifScreen::saveTable);
    connect(exportTable, &QPushButton::clicked, this, &TarifScreen::exportTable);
    connect(exportCalc, &QPushButton::clicked, this, &TarifScreen::exportCalculation);
    connect(print, &QPushButton::clicked, this, [this] { Desktop::printWindowImage(this, m_prompter); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 640);
}

void TarifScreen::guarded(const std::function<void()> &work)
{
    m_prompter.run(work);
}

void TarifScreen::showTable()
{
    m_table->setColumnCount(m_tariffs.columns());
    m_table->setRowCount(m_tariffs.rows());
    QFont bold = m_table->font();
    bold.setBold(true);
    for (int c = 0; c < m_tariffs.columns(); ++c)
        for (int r = 0; r < m_tariffs.rows(); ++r) {
            auto *item = new QTableWidgetItem(m_tariffs.cell(c, r));
            if (r == 0 || c < 2) {
                item->setFont(bold);
                item->setBackground(m_table->palette().color(QPalette::Button));
            }
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    m_table->resizeColumnsToContents();
}

TariffTable TarifScreen::tableFromScreen() const
{
    TariffTable t(m_table->columnCount(), m_table->rowCount());
    for (int c = 0; c < t.columns(); ++c)
        for (int r = 0; r < t.rows(); ++r)
            t.setCell(c, r, m_table->item(r, c) ? m_table->item(r, c)->text() : QString());
    return t;
}

void TarifScreen::refreshStay()
{
    m_dayRule->button(m_session.settings.DayCountAdd ? 1 : 0)->setChecked(true);
    guarded([&] {
        m_days->setText(StayDays(DateTexts::timeText(m_t2->time()), DateTexts::timeText(m_t1->time()), m_d1->date(), m_d2->date(),
                                 m_session.settings));
    });
}

void TarifScreen::refreshTotals()
{
    guarded([&] {
        m_totalPlace->setText(AccountRules::roundedProduct(moneyIn(m_days), m_room.Cena, 1).toFixed2());
        m_totalRoom->setText(AccountRules::roundedProduct(moneyIn(m_days), m_room.CenaNom, 1).toFixed2());
    });
}

void TarifScreen::selectCell(int column, int row)
{
    m_column = column;
    m_columnNo->setText(QString::number(column));
    m_columnDate->setText(m_tariffs.cell(column, 0));
    if (row < 1)
        return;
    m_row = row;
    m_rowNo->setText(QString::number(row));
    m_rowCode->setText(m_tariffs.cell(0, row));
    m_rowName->setText(m_tariffs.cell(1, row));
    recalculate();
    if (column >= 2)
        m_tariff->setText(m_tariffs.cell(column, row));
}

void TarifScreen::recalculate()
{
    m_tariffs = tableFromScreen();
    guarded([&] {
        TariffResult r;
        const auto refusal = computeTariff(m_tariffs, m_row, m_d1->date(), m_d2->date(), moneyIn(m_days), m_room.PlanMest,
                                           m_session.settings.DayCountAdd, r);
        if (refusal) {
            m_prompter.message(refusal->title, refusal->text, Prompter::Icon::Warning);
            return;
        }
        m_calc->setColumnCount(int(r.days.size()));
        for (int c = 0; c < int(r.days.size()); ++c) {
            m_calc->setItem(0, c, new QTableWidgetItem(r.days[size_t(c)].toString(QStringLiteral("dd.MM.yy"))));
            m_calc->setItem(1, c, new QTableWidgetItem(c < int(r.dayPrices.size()) ? r.dayPrices[size_t(c)].toFixed2() : QString()));
            m_calc->setItem(2, c, new QTableWidgetItem(c < int(r.runningSum.size()) ? r.runningSum[size_t(c)].toFixed2() : QString()));
        }
        m_periodRoom->setText(r.periodRoom.toFixed2());
        m_perDayRoom->setText(r.perDayRoom.toFixed2());
        m_perDayPlace->setText(r.perDayPlace.toFixed2());
        m_hourPlace->setText(r.hourPlace.toFixed2());
        m_hourRoom->setText(r.hourRoom.toFixed2());
        m_halfPlace->setText(r.halfDayPlace.toFixed2());
        m_halfRoom->setText(r.halfDayRoom.toFixed2());
        m_periodPlace->setText(r.periodPlace.toFixed2());
        m_tariff->setText(r.tariff.toFixed2());
    });
}

void TarifScreen::saveTable()
{
    guarded([&] { writeTextLines(m_session.folder.path(TariffFile), tableFromScreen().toLines()); });
}

void TarifScreen::exportTable()
{
    guarded([&] {
        const TariffTable t = tableFromScreen();
        QStringList lines;
        for (int r = 0; r < t.rows(); ++r) {
            QString line = QString::number(r) + QStringLiteral(" ;");
            for (int c = 0; c < t.columns(); ++c)
                line += t.cell(c, r) + QStringLiteral(" ;");
            lines << line.left(250);
        }
        const QString path = m_session.folder.path(QStringLiteral("Temp\\TarifTemp.txt"));
        writeTextLines(path, lines);
        Spreadsheet sheet;
        sheet.openTextFile(path);
        sheet.makeVisible();
    });
}

void TarifScreen::exportCalculation()
{
    guarded([&] {
        QStringList lines;
        for (int c = 0; c < m_calc->columnCount(); ++c) {
            QString line = QString::number(c) + QStringLiteral(" ;");
            for (int r = 0; r < 3; ++r)
                line += (m_calc->item(r, c) ? m_calc->item(r, c)->text() : QString()) + QStringLiteral(" ;");
            lines << line.left(250);
        }
        const Money perDay = moneyIn(m_perDayRoom);
        lines << QStringLiteral(" ;Средний;") + m_perDayRoom->text() + QLatin1Char(';');
        lines << QStringLiteral(" ;В час;") + QString::number(perDay.toDouble() / 24, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(';');
        const QString path = m_session.folder.path(QStringLiteral("Temp\\TarifTemp.txt"));
        writeTextLines(path, lines);
        Spreadsheet sheet;
        sheet.openTextFile(path);
        sheet.makeVisible();
    });
}

Money TarifScreen::perDayPlace() const { return moneyIn(m_perDayPlace); }
Money TarifScreen::perDayRoom() const { return moneyIn(m_perDayRoom); }
Money TarifScreen::chosenTariff() const { return moneyIn(m_tariff); }
QString TarifScreen::tariffText() const { return m_tariff->text(); }
QString TarifScreen::chosenCode() const { return m_rowCode->text(); }
