/*
 * Builds the card index window around the card editor and turns menu choices into calls on that
 * editor, modal screens, document templates or signals. The price list, settings and room grid
 * follow one path: the editor is asked whether it may be left, the screen runs modally on the
 * stack, and then the editor is activated again. Session, card state, grid state and prompter are
 * held by reference, so they must outlive the window. Exit and restore are only announced by
 * signals, and closing by menu or by the window frame ends in closeEvent, which asks about unsaved
 * work and announces the exit once.
 */
#include "cards/screens/MainWindow.h"

#include "accounts/screens/PraisScreen.h"
#include "admin/screens/SettingsScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "cards/CardState.h"
#include "cards/screens/CardEditor.h"
#include "occupancy/GridState.h"
#include "cards/screens/RegisterBookDialog.h"
#include "documents/ReportData.h"
#include "documents/Spreadsheet.h"
#include "occupancy/screens/FormShah.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "ui/Desktop.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>

namespace {

// Items start disabled unless the caller passes true, so an entry without a handler shows grey
// instead of doing nothing when clicked. The action is returned so that it can be connected in the
// same expression.
QAction *addItem(QMenu *menu, const QString &text, bool enabled = false)
{
    QAction *a = menu->addAction(text);
    a->setEnabled(enabled);
    return a;
}

// Two rules tie an entry to buildMenu. The file name must end in "Pic.rtf", because that tail is
// cut off by length to get the template code. The group must be null or exactly match a submenu
// title listed there, as the map lookup would give a null menu for an unknown one.
struct TemplateEntry { const char16_t *title; const char16_t *file; const char16_t *group; };

// The documents, as the template menu lists them: title, template, submenu.
const TemplateEntry templateEntries[] = {
    {u"Ф.5.  Анкета", u"AnkePic.rtf", u"Анкеты, разрешение, свидетельство"},
    {u"1-Г Анкета", u"1GAnkPic.rtf", u"Анкеты, разрешение, свидетельство"},
    {u"Свидетельства  регистр.", u"SwidePic.rtf", u"Анкеты, разрешение, свидетельство"},
    {u"Разрешение на поселение", u"RazrPic.rtf", u"Анкеты, разрешение, свидетельство"},
    {u"Визитка", u"WizitPic.rtf", u"Анкеты, разрешение, свидетельство"},
    {u"взрослая", u"PutevPic.rtf", u"Путевки"},
    {u"детская", u"PutDePic.rtf", u"Путевки"},
    {u"Листов в Книгу", u"KnigaPic.rtf", nullptr},
    {u"Реестр", u"ReestPic.rtf", u"Страхование"},
    {u"Книга доходов ЧП", u"KnDohPic.rtf", u"Финансы"},
    {u"Виза Журнал № 2-Г", u"2GRIGPic.rtf", nullptr},
    {u"Ведомость приезда/выезда в ОперДень", u"WedNFPic.rtf", nullptr},
    {u"Приезд/Выезд", u"OtPriPic.rtf", nullptr},
    {u"Приезд/Выезд по ТурАгентам", u"PriOtPic.rtf", nullptr},
    {u"Отчет по койко/суткам в месяц", u"K_S_MPic.rtf", nullptr},
    {u"Загрузка за месяц", u"ZagrPic.rtf", nullptr},
    {u"Список", u"stolPic.rtf", u"Питание"},
    {u"Список", u"StrahPic.rtf", u"Страхование"},
    {u"Выписка по счету", u"WipisPic.rtf", u"Финансы"},
    {u"Услуги Прайс", u"PraisPic.rtf", nullptr},
    {u"Счет-Чек 3-Г", u"SChekPic.rtf", u"Счета"},
    {u"Счет-Фактура услуг", u"SFaktPic.rtf", u"Счета"},
    {u"Акт выполненных работ", u"AktRUPic.rtf", u"Счета"},
    {u"8-Г Возврат денег", u"8GWDPic.rtf", u"Финансы"},
    {u"Отчет за период", u"Fin_Pic.rtf", u"Финансы"},
    {u"Реестр за смену", u"SmenaPic.rtf", u"Финансы"},
    {u"Кассовая лента", u"LentaPic.rtf", u"Финансы"},
    {u"Приходный касс.", u"Pr_KOPic.rtf", u"Ордера"},
    {u"Расходный касс.", u"RaKOPic.rtf", u"Ордера"},
    {u"Список", u"ZakazPic.rtf", u"Заказы"},
    {u"Один", u"OdinZPic.rtf", u"Заказы"},
    {u"12-Г Квитанция доп. услуги", u"12GDUPic.rtf", u"Финансы"},
    {u"Баланс", u"BalanPic.rtf", u"Питание"},
    {u"Талоны", u"TalonPic.rtf", u"Питание"},
    {u"Прайс", u"NoFonPic.rtf", u"Номерной фонд"},
    {u"Состояние", u"SNoFoPic.rtf", u"Номерной фонд"},
    {u"Список ТурАгентов", u"FirmiPic.rtf", nullptr},
};

} // namespace

MainWindow::MainWindow(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_cards(cards), m_grid(grid), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Картотека"));
    m_editor = new CardEditor(session, cards, grid, prompter, this);
    auto *scroll = new QScrollArea(this);
    // The scroll area takes ownership of the editor here, so the editor's parent is no longer the
    // window itself.
    scroll->setWidget(m_editor);
    // Lets the editor grow with the window; scroll bars appear only once the window is smaller
    // than the editor's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setMaximumWidth(300);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
    // The editor only borrows the bar, which stays a permanent widget of this window's status bar
    // and starts hidden.
    m_editor->setProgressBar(m_progress);
    buildMenu();
    resize(1024, 740);
}

// Searches the top level of the menu bar by exact caption, so changing a caption in buildMenu also
// means changing the titles looked up in applyLogin. Gives null for an unknown title and also for
// "Помощь" and "Выход", which are plain actions without a menu.
QMenu *MainWindow::menuNamed(const QString &title) const
{
    for (QAction *a : menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

void MainWindow::buildMenu()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("MenuFile"));
    for (const char16_t *t : {u"Импорт анкет .TXT", u"Свой анкет .dat долить в главную ", u"Номерной фонд V7 залить в V8",
                              u"Анкеты V7 залить в V8", u"ТурАгентов от 6.02 до 7.03.5 залить", u"Импорт анкет .DBF из ПВС"})
        addItem(file, QString::fromUtf16(t));
    file->addSeparator();
    // Goes through close() and not straight to the exit signal, so the question about an unsaved
    // card in closeEvent still applies.
    connect(addItem(file, QStringLiteral("Выход"), true), &QAction::triggered, this, &MainWindow::close);

    QMenu *table = bar->addMenu(QStringLiteral("Таблица"));
    table->setObjectName(QStringLiteral("MenuTable"));
    addItem(table, QStringLiteral("Анкет"));
    connect(addItem(table, QStringLiteral("Услуги к анкете"), true), &QAction::triggered, this, [this] { m_editor->openAccount(); });

    QMenu *portie = bar->addMenu(QStringLiteral("Портье"));
    portie->setObjectName(QStringLiteral("MenuPortie"));
    connect(addItem(portie, QStringLiteral("Шахматка мест"), true), &QAction::triggered, this, &MainWindow::openGrid);
    for (const char16_t *t : {u"Пульт. Структура отеля", u"Номерной фонд Прайс"})
        addItem(portie, QString::fromUtf16(t));
    // The lambda stops before the screen is built if the editor may not be left. exec() blocks
    // until the price list closes, and only then does the editor become active again.
    connect(addItem(portie, QStringLiteral("Услуги Прайс"), true), &QAction::triggered, this, [this] {
        if (!m_editor->mayLeave())
            return;
        PraisScreen screen(m_session, m_prompter, this);
        screen.exec();
        m_editor->activateEditor();
    });

    QMenu *print = bar->addMenu(QStringLiteral("Печать"));
    print->setObjectName(QStringLiteral("MenuPrint"));
    for (const char16_t *t : {u"Уведомление ФМС", u"Анкеты Ф.5. одной", u"Анкеты 1-Г", u"Путевка Впечатать  ФИО",
                              u"Талонов (1 лист)"})
        addItem(print, QString::fromUtf16(t));
    connect(addItem(print, QStringLiteral("Листов в Книгу"), true), &QAction::triggered, this, &MainWindow::printRegisterBook);
    addItem(print, QStringLiteral("Свидетельство о регистрации"));
    connect(addItem(print, QStringLiteral("Пустой бланк Анкеты"), true), &QAction::triggered, this, [this] {
        Desktop::openFile(m_session.folder.path(QStringLiteral("Temp\\Blank_An.doc")), m_prompter);
    });
    connect(addItem(print, QStringLiteral("Копия экрана"), true), &QAction::triggered, this,
            [this] { Desktop::printWindowImage(this, m_prompter); });

    QMenu *templates = bar->addMenu(QStringLiteral("Шаблоны"));
    templates->setObjectName(QStringLiteral("MenuTemplates"));
    addItem(templates, QStringLiteral("Название документа                                Имя файла"));
    // Submenus are created before the table is walked, so they stand above the documents without a
    // group, in the order of this list. The map serves only for finding them by title.
    std::map<QString, QMenu *> groups;
    for (const char16_t *g : {u"Путевки", u"Питание", u"Ордера", u"Финансы", u"Счета", u"Заказы",
                              u"Анкеты, разрешение, свидетельство", u"Страхование", u"Номерной фонд"})
        groups[QString::fromUtf16(g)] = templates->addMenu(QString::fromUtf16(g));
    for (const TemplateEntry &e : templateEntries) {
        // A null group puts the document straight into the template menu.
        QMenu *where = e.group ? groups[QString::fromUtf16(e.group)] : templates;
        const QString file = QString::fromUtf16(e.file);
        // The code is the file name without its last seven characters: "AnkePic.rtf" has 11, which
        // leaves "Anke", and "K_S_MPic.rtf" leaves "K_S_M". It is captured by value because the
        // local strings are gone when the item is clicked.
        connect(addItem(where, QString::fromUtf16(e.title) + QStringLiteral("    ") + file, true), &QAction::triggered, this,
                [this, code = file.left(file.size() - int(qstrlen("Pic.rtf")))] { editTemplate(code); });
    }
    // The two official forms are workbooks: the spreadsheet program opens the blank itself.
    connect(addItem(templates, QStringLiteral("Уведомление ФМС    Uvedom.xls"), true), &QAction::triggered, this,
            [this] { editWorkbook(QStringLiteral("Uvedom.xlsx")); });
    connect(addItem(templates, QStringLiteral("Форма № 1-КСР    F1_ksr.xls"), true), &QAction::triggered, this,
            [this] { editWorkbook(QStringLiteral("F1_ksr.xlsx")); });

    QMenu *dictionaries = bar->addMenu(QStringLiteral("Словари"));
    dictionaries->setObjectName(QStringLiteral("MenuDictionaries"));
    // The caption doubles as the argument of editDictionary, so rewording an item here also
    // changes what the editor is asked for.
    for (const char16_t *t : {u"Фамилия", u"Имя", u"Отчество", u"Место рождения", u"Тип документа", u"Город СНГ",
                              u"Обл/кр/респ", u"Государство", u"Улица", u"Город/Поселок", u"Статус клиента",
                              u"Адреса ФМС", u"Номер Конструкция", u"Номер Вид из окна", u"Тип размещения",
                              u"Тип питания"})
        connect(addItem(dictionaries, QString::fromUtf16(t), true), &QAction::triggered, this,
                [this, item = QString::fromUtf16(t)] { m_editor->editDictionary(item); });

    QMenu *service = bar->addMenu(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("MenuService"));
    addItem(service, QStringLiteral("Сжать файл Услуги"));
    service->addSeparator();
    for (const char16_t *t : {u"Бронь просроченную убрать", u"Очистить архив", u"Очистить всю картотеку",
                              u"Перенумеровать все анкеты заново", u"Проверить даты рождения",
                              u"Номера счетов установить", u"Отрезать часть кассовой ленты"})
        addItem(service, QString::fromUtf16(t));
    service->addSeparator();
    connect(addItem(service, QStringLiteral("Настройка"), true), &QAction::triggered, this, &MainWindow::openSettings);
    // Connected signal to signal: the window does no restoring itself and leaves it to whoever
    // listens.
    connect(addItem(service, QStringLiteral("Восстановить данные из резерва Backup"), true), &QAction::triggered, this,
            &MainWindow::restoreRequested);

    QAction *help = bar->addAction(QStringLiteral("Помощь"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    connect(help, &QAction::triggered, this, &MainWindow::openHelp);
    QAction *exit = bar->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("MenuExit"));
    connect(exit, &QAction::triggered, this, &MainWindow::close);
}

// The caption is read from the settings at the moment of the call, so the settings must be loaded
// first, and a later change of the hotel name shows only after another call.
void MainWindow::applyStartup()
{
    setWindowTitle(QStringLiteral("Картотека ") + m_session.settings.HotelName);
    m_editor->applyStartup();
}

// Works in both directions: false enables the three menus again after a restricted login. The
// "Выход" inside "Файл" becomes unreachable with its menu, but the one on the bar itself stays
// available.
void MainWindow::applyLogin(bool restrictedMenus)
{
    for (const char16_t *title : {u"Файл", u"Шаблоны", u"Сервис"})
        if (QMenu *m = menuNamed(QString::fromUtf16(title)))
            m->setEnabled(!restrictedMenus); // the menu's own state: enabling the window keeps it
}

void MainWindow::openSettings()
{
    if (!m_editor->mayLeave())
        return;
    SettingsScreen screen(m_session, m_prompter, this);
    screen.exec();
    m_editor->activateEditor();
}

void MainWindow::openGrid()
{
    if (!m_editor->mayLeave())
        return;
    // The grid needs the room file, so without it the user gets a hint and the grid is not
    // created.
    if (!RoomFund::fileThere(m_session.roomFile)) {
        m_prompter.message(QStringLiteral("Рекомендация"), QStringLiteral("Сначала выполните пункт \"Номерной фонд!\""),
                           Prompter::Icon::Information);
        return;
    }
    // The connection below ends with this local object. It is made before showGrid so that a day
    // change signalled during that call also reaches the editor.
    FormShah grid(m_session, m_cards, m_grid, m_prompter, this);
    // The editor's «Операционный день» shows the day the grid moves to.
    connect(&grid, &FormShah::operDayChanged, this, [this](const QDate &day) {
        // The field is found by its object name; if that name changes in the editor, the day
        // silently stops being passed on.
        if (auto *shown = m_editor->findChild<QDateEdit *>(QStringLiteral("DateTimePickerOD")))
            shown->setDate(day);
    });
    grid.showGrid();
    // "В Картотеке показать эту Анкету" closes the grid on the card wanted.
    if (grid.exec() == QDialog::Accepted)
        m_cards.CardScreenReason = ScreenReason::Anketa;
    // Comes after CardScreenReason is set, so the reason is already in the shared card state when
    // the editor wakes up.
    m_editor->activateEditor();
}

void MainWindow::editTemplate(const QString &code)
{
    // The lambda captures by reference, so it has to run before this method returns.
    m_prompter.run([&] {
        ReportDataFile(m_session).EditTemplate(code);
    }, Prompter::Icon::Critical, QStringLiteral("Шаблон не открыт"));
}

void MainWindow::editWorkbook(const QString &name)
{
    const QString path = m_session.folder.path(QStringLiteral("Report\\") + name);
    // Checked first so that the message can name the full path that was expected.
    if (!QFileInfo::exists(path)) {
        m_prompter.message(QStringLiteral("Шаблон не открыт"), QStringLiteral("Нет файла ") + path, Prompter::Icon::Critical);
        return;
    }
    m_prompter.run([&] { Spreadsheet().showFile(path, false); }, Prompter::Icon::Critical);
}

void MainWindow::printRegisterBook()
{
    const int count = int(CardDesk::CardTotal(m_session.cards.main()));
    // This is only the proposed range; what gets printed is what the user leaves in the dialog.
    // Cancelling prints nothing.
    const auto [from, to] = CardRules::registerBookRange(count);
    RegisterBookDialog dialog(from, to, count, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_editor->printRegisterBook(dialog.from(), dialog.to());
}

void MainWindow::openHelp()
{
    Desktop::openFile(m_session.folder.path(QStringLiteral("Help\\Kvartan5.html")), m_prompter);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Every way out of the main window is the one exit of the program; a new card typed
    // and not saved is asked about first.
    if (!m_exiting && !m_editor->mayLeave()) {
        // The window stays open and m_exiting stays false, so the next attempt to close asks
        // again.
        event->ignore();
        return;
    }
    if (!m_exiting) {
        // Set before the signal goes out: if a listener closes this window again, that nested call
        // skips both the question and a second signal and is simply accepted.
        m_exiting = true;
        emit exitRequested();
    }
    event->accept();
}
