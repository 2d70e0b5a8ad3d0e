/*
 * Puts the price list on screen as editable rows and moves it between the model, the session and
 * the price list file. The model holds the rows being worked on, while the session holds the table
 * in use and the name of the file in use. Adding and removing rows touches the model alone; a save
 * or a load hands its resulting table to the session. Save, print and close all work on the file
 * the session names, so saveAs and loadOther redirect them by changing that name. Closing reads
 * the file once more, so rows changed but not saved do not become the table in use.
 */
#include "accounts/screens/PraisScreen.h"

#include "accounts/PriceList.h"
#include "accounts/PriceListModel.h"
#include "core/Conversions.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "ui/Controls.h"
#include "ui/WindowColour.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The text has 31 characters, so the cut at 36 leaves it whole. refreshCaption appends the file
// name to it.
const QString Caption = QStringLiteral("Услуги Прайс и правила автомата").left(36);
const QString SaveFailed = QStringLiteral("Прайс не записан");
const QString ReadFailed = QStringLiteral("Прайс не прочитан");
// Given by saveAs and loadOther when the file dialog returns nothing; at that point neither has
// changed the session or the rows.
const Refusal NoFile{Refusal::Reason::Incomplete, QStringLiteral("Файл не выбран"), QStringLiteral("Сожалею")};

} // namespace

using Controls::button;

PraisScreen::PraisScreen(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Prais"));
    WindowColour::apply(this, m_session.SecondaryColour);
    auto *layout = new QVBoxLayout(this);

    m_model = new PriceListModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("SGPrais"));
    m_table->setToolTip(QStringLiteral("Щелкните мышкой клетку"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The numbers take what they need; the name of the service has the rest and is read whole.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The call without a section number sets all columns, so the exception for column 0 has to
    // come after it. The model must already be attached, since a section can only be addressed
    // once it exists.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    layout->addWidget(m_table, 1);

    auto *rules = new QGridLayout;
    const QStringList texts = {QStringLiteral("Тип:"), QStringLiteral("2 - ежедневная услуга"), QStringLiteral("1 - одноразовое начисление"),
                               QStringLiteral("0 - выключено стандартно"), QStringLiteral("С -   к первому  дню обслуживания       "),
                               QStringLiteral("По - к последнего дню обслуживания"), QStringLiteral("Положительная, отрицательная или 0")};
    rules->addWidget(new QLabel(texts[1], this), 0, 0);
    rules->addWidget(new QLabel(texts[2], this), 1, 0);
    rules->addWidget(new QLabel(texts[3], this), 2, 0);
    rules->addWidget(new QLabel(texts[4], this), 0, 1);
    rules->addWidget(new QLabel(texts[5], this), 1, 1);
    rules->addWidget(new QLabel(texts[6], this), 2, 1);
    layout->addLayout(rules);

    auto *bar = new QHBoxLayout;
    m_usluga = new QLabel(this);
    m_usluga->setObjectName(QStringLiteral("Usluga"));
    m_usluga->setMinimumWidth(120);
    QPushButton *add = button(this, "Dobavit", QStringLiteral("Добавить"), QStringLiteral("Добавить строку ниже выбраной в таблице"));
    QPushButton *remove = button(this, "Udalit", QStringLiteral("Удалить"), QStringLiteral("Удалить выбранную услугу (строку таблицы)"));
    QPushButton *save = button(this, "BitBtn2", QStringLiteral("Запомнить"), QStringLiteral("Запомнить изменения в открытом прайсе"));
    QPushButton *saveAs = button(this, "SaveAs", QStringLiteral("Сохранить как"), QStringLiteral("Сохранить как новый прайс"));
    QPushButton *load = button(this, "Zagruz", QStringLiteral("Открыть"), QStringLiteral("Открыть существующий прайс"));
    QPushButton *print = button(this, "BitBtn3", QStringLiteral("Печать"), QStringLiteral("Печать"));

    QPushButton *close = button(this, "BitBtn4", QStringLiteral("Выход"), QStringLiteral("Выход"));
    bar->addWidget(m_usluga);
    for (QPushButton *b : {add, remove, save, saveAs, load, print})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);

    connect(add, &QPushButton::clicked, this, &PraisScreen::addRow);
    connect(remove, &QPushButton::clicked, this, &PraisScreen::removeRow);
    connect(save, &QPushButton::clicked, this, &PraisScreen::save);
    connect(saveAs, &QPushButton::clicked, this, &PraisScreen::saveAs);
    connect(load, &QPushButton::clicked, this, &PraisScreen::loadOther);
    connect(print, &QPushButton::clicked, this, &PraisScreen::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // setModel gives the view a new selection model, so this connection has to follow it. The
    // label repeats the name of the current row and is emptied when there is no current row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        m_usluga->setText(current.isValid() ? m_model->entry(current.row()).name : QString());
    });

    // The screen opens on the entries the session already holds; the file is not read here.
    m_model->setEntries(m_session.prices.entries);
    refreshCaption();
    resize(820, 560);
}

// The path is worked out afresh on each call, so a new PriceListFile counts from the next save,
// print or close without anything else being updated.
QString PraisScreen::currentFile() const
{
    return m_session.folder.path(m_session.PriceListFile);
}

void PraisScreen::refreshCaption()
{
    setWindowTitle(Caption + QStringLiteral("  ") + m_session.PriceListFile);
}

// The model is told OperDay before the row is made, so the date is there when the entry is
// created. With no current row -1 goes to addBelow in place of a row number. The row it returns
// becomes the current one, with the cursor on the name, ready for typing.
void PraisScreen::addRow()
{
    m_model->setNewEntryDate(m_session.OperDay);
    const int at = m_model->addBelow(m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1);
    m_table->setCurrentIndex(m_model->index(at, PriceListModel::Name));
}

// Without a current row nothing happens. The row leaves the model only; the file and the session
// keep the service until save is called.
void PraisScreen::removeRow()
{
    if (m_table->currentIndex().isValid())
        m_model->removeRows(m_table->currentIndex().row(), 1);
}

// Writes the rows of the model to the file in use. The session takes the table that
// PriceList::Save returns, not the model's rows, and keeps its former table when carryOut brings
// no result.
void PraisScreen::save()
{
    const QString path = currentFile();
    if (const auto table = m_prompter.carryOut(
            [&](const Answers &) { return PriceList::Save(m_session.priceFile, path, m_model->entries()); }, SaveFailed))
        m_session.prices = *table;
}

void PraisScreen::saveAs()
{
    const auto file = m_prompter.chooseSaveFile(QStringLiteral("Услуги Сохранить новый прайс"),
                                                PriceList::ProposedFile(m_session.folder, QDate::currentDate()),
                                                QStringLiteral("Услуги Прайс (p*.dat)"));
    if (!file) {
        m_prompter.refuse(NoFile);
        return;
    }
    // The new name has to be in the session before save runs, because save takes its path from
    // currentFile and would otherwise write over the former price list.
    m_session.PriceListFile = PriceList::FileNameOf(m_session.folder, *file);
    refreshCaption();
    save();
}

// Nothing is replaced until the chosen file has been loaded. Then the file name, the session's
// table and the rows on screen change together, so all three describe the same price list; a
// failed load leaves all three as they were.
void PraisScreen::loadOther()
{
    const auto file = m_prompter.chooseFile(QStringLiteral("Услуги Загрузить существующий Прайс"), m_session.folder.path(QStringLiteral("Baza")),
                                            QStringLiteral("Услуги Прайс (p*.dat)"));
    if (!file) {
        m_prompter.refuse(NoFile);
        return;
    }
    const auto loaded = m_prompter.carryOut([&](const Answers &) { return PriceList::Load(m_session.folder, *file); }, ReadFailed);
    if (!loaded)
        return;
    m_session.PriceListFile = loaded->fileName;
    m_session.prices = loaded->inMemory;
    m_model->setEntries(loaded->rows);
    refreshCaption();
}

// Prints what the file in use holds and not what the table shows, so rows changed on screen reach
// paper only after a save. The services are read before the report is begun: a read that throws
// starts no report.
void PraisScreen::print()
{
    m_prompter.run([&] {
        const std::vector<TPraisRec> services = PriceList::ReadServices(currentFile());
        ReportDataFile report(m_session);
        PriceList::writeDocument(report, services);
        report.PrintReport(QStringLiteral("Prais"));
    });
}

// QDialog brings accept, reject and the window's close button here, so the file is read again
// however the screen is left.
void PraisScreen::done(int result)
{
    // The count in use is that of the file in use.
    m_prompter.run([&] {
        // With no table returned the session keeps the one it has.
        if (auto table = PriceList::TableInUse(currentFile()))
            m_session.prices = std::move(*table);
    }, Prompter::Icon::Warning, ReadFailed);
    // Stands outside the guarded work, so that a price list that cannot be read does not hold the
    // dialog open.
    QDialog::done(result);
}
