#include "occupancy/screens/ShahCommands.h"

#include "accounts/screens/TarifScreen.h"
#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "core/Conversions.h"
#include "core/Session.h"
#include "occupancy/GridDesk.h"
#include "occupancy/screens/SpisKorp.h"
#include "ui/DataDialog.h"
#include "ui/Desktop.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

namespace ShahCommands {

void showRoomState(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                   const GridSelection &sel)
{
    const QDate day = DateTexts::parseDate(sel.SelStartDate).value_or(session.OperDay);
    QStringList lines;
    if (!prompter.run([&] { lines = Grid::RoomStateLines(session.cards.main(), rooms, sel.SelRoomKey, day, session.settings); },
                      Prompter::Icon::Critical))
        return;
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("RoomState"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Номер ") + sel.SelRoomKey + QStringLiteral(" Проживающие и оборудование"));
    auto *list = new QListWidget(window);
    list->setObjectName(QStringLiteral("RoomStateList"));
    list->addItems(lines);
    (new QVBoxLayout(window))->addWidget(list);
    window->resize(420, 420);
    window->show();
}

void openRoomPhoto(Session &session, Prompter &prompter, const GridSelection &sel)
{
    if (sel.PrevStartRow <= 0) {
        prompter.message(QStringLiteral("Номер не указан мышью"), QStringLiteral("Щелкните левой кнопкой"));
        return;
    }
    if (const std::optional<QString> path = Grid::RoomPhotoPath(session.folder, sel.SelRoomKey))
        Desktop::openFile(*path, prompter);
    else
        prompter.message(QStringLiteral("Нет файла с фото в ") + QDir::toNativeSeparators(session.folder.path(QStringLiteral("Foto"))),
                         QStringLiteral("Поместите его туда"));
}

void openAccount(QWidget *parent, Session &session, Prompter &prompter, qint64 record, const RunDialog &run)
{
    if (record < 0)
        return;
    const CardRef ref{CardFileCode::Gla, record};
    bool ready = false;
    prompter.run([&] { ready = prompter.shown(CardDesk::EnsureClientKey(session, ref, QDateTime::currentDateTime())); },
                 Prompter::Icon::Critical);
    if (!ready)
        return;
    UslugiScreen screen(session, prompter, ref, AccountOpening::Stored, parent);
    run(screen);
}

void openTariffs(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                 const GridSelection &sel, int stayPeriod, const RunDialog &run)
{
    const TNomerRec *found = Grid::RoomOfKey(rooms, sel.SelRoomKey);
    const TNomerRec room = found ? *found : TNomerRec();
    const QDate from = DateTexts::parseDate(sel.SelStartDate).value_or(session.OperDay);
    const QString hour = session.settings.SettleHour;
    TarifScreen screen(session, prompter, room, from, hour, GridDesk::StayEnd(from, stayPeriod), hour,
                       QStringLiteral("Настройка системы тарифов проживания"), parent);
    run(screen);
}

QString chooseBuilding(QWidget *parent, const QStringList &buildings)
{
    SpisKorp dialog(buildings, parent);
    dialog.exec();
    return dialog.choice();
}

QString askMoveTime(QWidget *parent)
{
    DataDialog dialog(parent);
    dialog.askTime(QTime::currentTime(), QStringLiteral("Уточните время переселения."));
    dialog.exec();
    return dialog.time().toString(QStringLiteral("HH:mm"));
}

QRect screenArea(const QWidget *parent)
{
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1260, 760);
}

} // namespace ShahCommands
