/*
 * Builds the menus from a set of callbacks and then enables or disables their actions as cells are
 * pressed. Most entries go through command(), which connects the callback and files the action
 * under its caption. Later switching finds actions by that caption, so the literals used here are
 * keys as well as labels and must match to the last space. The two room menu actions that repeat
 * cell menu captions are held in members of their own. The constructor has to finish before the
 * switching methods are called, as they use the menus and actions it creates.
 */
#include "occupancy/screens/ShahMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// Commands whose screens come with later work: shown, never pretending.
const char16_t *const LaterGuestCommands[] = {
    u"Заказы клиента", u"Напечатать Ф.5. Анкету", u"Путевка Впечатать  ФИО", u"Напечатать 1-Г Анкету",
};

} // namespace

// An empty run gives a disabled entry. The form is the context of the connection, so the callback
// is no longer called once the form is destroyed.
QAction *ShahMenus::command(QMenu *menu, const QString &caption, Run run)
{
    QAction *a = menu->addAction(caption);
    if (run)
        QObject::connect(a, &QAction::triggered, m_form, std::move(run));
    else
        a->setEnabled(false);
    // The first action of a caption wins. "Экран обновить" is added to the screen menu and later
    // to the cell menu, so lookups return the one in the screen menu; building the menus in
    // another order would change that.
    if (!m_actions.contains(caption))
        m_actions.insert(caption, a);
    return a;
}

ShahMenus::ShahMenus(QWidget *form, QMenuBar *bar, QMenu *occupantMenu, const Commands &c)
    : m_form(form)
{
    command(occupantMenu, QStringLiteral("Найти ФИО"), c.findName);

    QMenu *screen = bar->addMenu(QStringLiteral("Экран"));
    command(screen, QStringLiteral("Экран обновить"), c.refresh);
    command(screen, QStringLiteral("Копия экрана"), c.printScreen);
    command(screen, QStringLiteral("Помощь"), c.help);
    screen->addSeparator();
    command(screen, QStringLiteral("Выход"), c.exit);

    m_filter = bar->addMenu(QStringLiteral("Фильтр"));
    m_filter->setObjectName(QStringLiteral("Filtr"));
    using F = Grid::RoomFilter;
    // The callback and the filter are captured by value because the action outlives the loop. The
    // lambda itself is never an empty Run, so these entries are enabled whatever roomFilter holds;
    // it must be set, since calling an empty std::function throws.
    for (F f : {F::PartlyFree, F::FreeAny, F::Free1, F::Free2, F::Free3, F::Free4})
        command(m_filter, Grid::RoomFilterCaption(f), [run = c.roomFilter, f] { run(f); });
    command(m_filter, QStringLiteral("Выбранный корпус показать"), [run = c.roomFilter] { run(F::Building); });
    m_filter->addSeparator();
    // Each filter is copied into its lambda, so the action does not depend on the list being
    // iterated. As above, sexFilter must be set.
    for (const Grid::SexFilter &f : Grid::SexFilters())
        command(m_filter, f.caption, [run = c.sexFilter, f] { run(f); });

    m_reports = bar->addMenu(QStringLiteral("Сводки"));
    m_reports->setObjectName(QStringLiteral("Svodki"));
    command(m_reports, QStringLiteral("Шахматка периодических услуг"));

    QMenu *fund = bar->addMenu(QStringLiteral("Номерной фонд"));
    for (const char16_t *t : {u"Состояние номерного фонда", u"Номерной фонд Состояние ", u"Пульт", u"Номерной фонд"})
        command(fund, QString::fromUtf16(t));
    command(fund, QStringLiteral("Тариф"), c.tariffs);
    command(fund, QStringLiteral("Авто"));
    QMenu *agents = bar->addMenu(QStringLiteral("Турагенты"));
    command(agents, QStringLiteral("Шахматка"));
    command(agents, QStringLiteral("Настройка"));
    QMenu *money = bar->addMenu(QStringLiteral("Услуги"));
    command(money, QStringLiteral("Услуги Прайс"), c.prices);
    for (const char16_t *t : {u"Финансовые итоги периода", u"Услуги Список ", u"Баланс питания и зугрузки", u"Заказы"})
        command(money, QString::fromUtf16(t));

    // The cell menu of the places. A free place pressed can be booked or settled; a guest
    // pressed first, then a free place: the guest can be moved there or sold a further stay.
    m_cell = new QMenu(form);
    m_cell->setObjectName(QStringLiteral("BronPacet"));
    // These four have callbacks but start disabled, because no cell has been pressed yet;
    // setCellCommands() turns them on.
    command(m_cell, QStringLiteral("Разместить на это место"), c.settle)->setEnabled(false);
    command(m_cell, QStringLiteral("Ему же продать путевку"), c.sellFurther)->setEnabled(false);
    command(m_cell, QStringLiteral("Переселить"), c.move)->setEnabled(false);
    command(m_cell, QStringLiteral("Бронировать это место"), c.bookPlace)->setEnabled(false);
    command(m_cell, QStringLiteral("Группу мест Бронировать"), c.groupBook);
    // No switching method names this caption, so the command stays available whatever cell is
    // pressed.
    command(m_cell, QStringLiteral("Группу Карточек пометить \"уд\""), c.groupCancel);
    m_cell->addSeparator();
    command(m_cell, QStringLiteral("Показать эту Анкету"), c.showCard)->setEnabled(false);
    for (const char16_t *t : LaterGuestCommands)
        m_guestCommands.push_back(command(m_cell, QString::fromUtf16(t)));
    for (const auto &[caption, run] : {std::pair{u"Услуги Ордер Счет Фактура", c.account}, std::pair{u"В Картотеке показать эту Анкету", c.inIndex}}) {
        QAction *a = command(m_cell, QString::fromUtf16(caption), run);
        a->setEnabled(false);
        m_guestCommands.push_back(a);
    }
    command(m_cell, QStringLiteral("Талоны на питание Печать"));
    m_cell->addSeparator();
    command(m_cell, QStringLiteral("Состояние номера"), c.roomState);
    command(m_cell, QStringLiteral("Фото номера"), c.roomPhoto);
    command(m_cell, QStringLiteral("Состояние номера и операции"));
    command(m_cell, QStringLiteral("Экран обновить"), c.refresh);

    // The menu of the rooms view: settling and booking take the room's first place nobody
    // holds on the day pressed.
    m_room = new QMenu(form);
    m_room->setObjectName(QStringLiteral("NomeraPosel"));
    // Added directly and not through command(): the same captions are already filed for the cell
    // menu, so enable() could never reach these two. The members let setCellCommands() switch them
    // by a condition of their own.
    m_roomSettle = m_room->addAction(QStringLiteral("Разместить на это место"), form, c.settle);
    m_roomBook = m_room->addAction(QStringLiteral("Бронировать это место"), form, c.bookPlace);
    m_roomSettle->setEnabled(false);
    m_roomBook->setEnabled(false);
    command(m_room, QStringLiteral("Свободные места "), c.freeMarks)->setEnabled(true);
    for (const char16_t *t : {u"Показать номера категории", u"Состояние номера и операции"})
        m_room->addAction(QString::fromUtf16(t))->setEnabled(false);
    m_room->addAction(QStringLiteral("Состояние номера"), form, c.roomState);
    m_room->addAction(QStringLiteral("Фото номера"), form, c.roomPhoto);
}

// A caption that was never filed is skipped silently, so a misspelt literal simply has no effect.
// Where several menus share a caption, only the first action changes.
void ShahMenus::enable(std::initializer_list<const char16_t *> captions, bool on)
{
    for (const char16_t *t : captions)
        if (QAction *a = m_actions.value(QString::fromUtf16(t)))
            a->setEnabled(on);
}

// A free cell pressed after a guest, (false, true, ...), enables booking, settling, moving and the
// further stay, and disables the card commands. A cell with a card, (true, ...), does the reverse,
// whatever guestBefore says.
void ShahMenus::setCellCommands(bool found, bool guestBefore, bool roomHasPlace)
{
    // Of the guest commands only those with a screen follow the cell; the rest stay disabled.
    for (QAction *a : m_guestCommands)
        if (m_actions.value(a->text()) == a
            && (a->text() == u"В Картотеке показать эту Анкету" || a->text() == u"Услуги Ордер Счет Фактура"))
            a->setEnabled(found);
    enable({u"Показать эту Анкету"}, found);
    enable({u"Бронировать это место", u"Разместить на это место", u"Группу мест Бронировать"}, !found);
    enable({u"Переселить", u"Ему же продать путевку"}, !found && guestBefore);
    m_roomSettle->setEnabled(roomHasPlace);
    m_roomBook->setEnabled(roomHasPlace);
}

void ShahMenus::disableCellCommands()
{
    // The order matters: with found false this call enables the three free-place commands, so they
    // have to be switched off after it.
    setCellCommands(false, false, false);
    enable({u"Бронировать это место", u"Разместить на это место", u"Группу мест Бронировать"}, false);
}

void ShahMenus::setViewMenus(bool filters, bool reports)
{
    m_filter->setEnabled(filters);
    m_reports->setEnabled(reports);
}
