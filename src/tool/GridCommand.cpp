/*
 * Prints the occupancy grid as tab-separated text in one of four views. The arguments are checked
 * first, a wrong one giving status 2; then an interrupted restore is settled, and after that the
 * record files are opened read-only. Each view starts from the same day grid built for the chosen
 * date and is either that grid or derived from it. Problems found in the data follow the table on
 * the error stream without changing the status, while a KvError ends the command with 1.
 */
#include "tool/GridCommand.h"
#include "tool/ToolCommands.h"

#include "core/AgentTable.h"
#include "core/CardFiles.h"
#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/RoomFund.h"
#include "occupancy/GridModel.h"

#include <QDate>

namespace {

void print(FILE *f, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), f);
}

// Hands `status` back so that a caller can report and return in one statement; with 0 it serves as
// a warning whose result is ignored.
int fail(FILE *err, const QString &text, int status)
{
    print(err, QStringLiteral("kvartan-tool grid: ") + text + QLatin1Char('\n'));
    return status;
}

// --name VALUE or --name=VALUE
bool option(const QStringList &args, qsizetype &i, const QString &name, QString &value)
{
    // The two-argument form moves `i` onto the value, so the caller's loop steps past both. A
    // `--date` at the very end has no value, matches neither form and is reported as a superfluous
    // argument.
    if (args[i] == name && i + 1 < args.size()) {
        value = args[++i];
        return true;
    }
    if (args[i].startsWith(name + QLatin1Char('='))) {
        value = args[i].mid(name.size() + 1);
        return true;
    }
    return false;
}

} // namespace

namespace ToolCommands {

// The grid as the screen computes it, read from the files without changing them: the
// program may be running on the same folder.
int grid(const QStringList &args, FILE *out, FILE *err)
{
    QString home, dateText, viewName = Grid::ViewName(Grid::Shah), periodText = QStringLiteral("7");
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The chain stops at the first option that accepts the argument. The error is reached only
        // when none did, so `i` has not moved and still names the offender.
        if (!option(args, i, QStringLiteral("--home"), home) && !option(args, i, QStringLiteral("--date"), dateText)
            && !option(args, i, QStringLiteral("--view"), viewName) && !option(args, i, QStringLiteral("--period"), periodText))
            return fail(err, QStringLiteral("лишний аргумент «%1»").arg(args[i]), 2);
    }
    QDate date = QDate::currentDate();
    if (!dateText.isEmpty()) {
        const auto parsed = DateTexts::parseDate(dateText);
        if (!parsed)
            return fail(err, QStringLiteral("«%1» — не дата дд.мм.гггг").arg(dateText), 2);
        date = *parsed;
    }
    bool ok = false;
    const int period = periodText.toInt(&ok);
    if (!ok || period < 1)
        return fail(err, QStringLiteral("«%1» — не число дней").arg(periodText), 2);
    const std::optional<Grid::View> chosen = Grid::ViewFromName(viewName);
    if (!chosen)
        return fail(err, QStringLiteral("вид «%1» не известен; есть Shah, Svob, Zan, Nomera").arg(viewName), 2);
    const Grid::View view = *chosen;

    if (!ToolCommands::settleInterruptedRestore(InstallFolder::chooseRoot(home), err))
        return 1;
    try {
        const InstallFolder folder(InstallFolder::chooseRoot(home));
        RecordFile rooms(folder.path(RoomFund::DefaultPath), TNomerRec::Size);
        RecordFile cards(folder.path(CardFiles::MainPath), TAnketa::Size);
        RecordFile agentFile(folder.path(Agents::FilePath), TFirmaRec::Size);
        rooms.openReadOnly();
        cards.openReadOnly();
        AgentTable agents;
        if (agentFile.exists()) {
            agentFile.openReadOnly();
            agents = Agents::buildTable(agentFile);
        }
        const Grid::ShahBuild shah = Grid::BuildShah(rooms, cards, agents, date, date);
        TextTable table;
        if (view == Grid::Shah) {
            table = shah.table;
        } else if (view == Grid::Nomera) {
            table = Grid::BuildNomera(shah);
        } else {
            // `--period` matters only for the two views made here, though it is validated for the
            // others too.
            Grid::Split split = Grid::SplitFree(shah.table, shah.dayDate, date, period);
            if (view == Grid::Svob) {
                table = std::move(split.svob);
            } else {
                Grid::CountOccupied(split.zan);
                table = std::move(split.zan);
            }
        }
        // Flushed before the warnings, so that on a shared terminal they come after the table.
        print(out, table.toTabText(Grid::LastDayColumn));
        std::fflush(out);
        for (const QString &problem : shah.roomProblems)
            fail(err, problem, 0);
        if (shah.unreadableCards > 0)
            fail(err, QStringLiteral("карточек с нечитаемыми датами (не показаны): %1").arg(shah.unreadableCards), 0);
    } catch (const KvError &e) {
        return fail(err, e.message(), 1);
    }
    return 0;
}

} // namespace ToolCommands
