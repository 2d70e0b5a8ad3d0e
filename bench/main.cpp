// kvartan-bench: times the data-file operations on a made-up hotel of realistic size and
// compares each with merely reading the same file's bytes.
//
// Adding a figure: write one function `qint64 name(Bench &)` that does its preparation
// untimed and returns the nanoseconds of the timed part (use `timed`), then add one line to
// the table in figures().

#include "SyntheticHotel.h"

#include "lists/CardListModel.h"
#include "cards/CardRules.h"
#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Cp1251.h"
#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/RoomFund.h"
#include "core/StartupSummary.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "cards/CardState.h"
#include "occupancy/GridModel.h"
#include "occupancy/GridSelection.h"
#include "occupancy/GridState.h"
#include "occupancy/screens/FormShah.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Everything a figure may use.
struct Bench
{
    InstallFolder folder;
    SyntheticHotel hotel;
    TAnketa card;          // the shared card buffer, reused as the program reuses it
    quint64 sink = 0;      // results land here so that no work is optimised away
    QStringList scratch;   // copies made in Temp, removed at the end
    QStringList scratchDirs; // folders made in Temp, removed at the end

    QString path(const QString &relative) const { return folder.path(relative); }

    // A fresh copy of a data file in Temp, named bench-<file name>; made untimed.
    QString freshCopy(const QString &relative)
    {
        const QString source = path(relative);
        const QString name = relative.section(QLatin1Char('\\'), -1);
        const QString target = path(QStringLiteral("Temp\\bench-") + name);
        QFile::remove(target);
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy " + QFile::encodeName(source).toStdString());
        if (!scratch.contains(target))
            scratch.append(target);
        return target;
    }

    // An empty folder in Temp named bench-<name>, made afresh; removed at the end.
    QString freshFolder(const QString &name)
    {
        const QString target = path(QStringLiteral("Temp\\bench-") + name);
        QDir(target).removeRecursively();
        if (!QDir().mkpath(target))
            throw std::runtime_error("cannot create " + QFile::encodeName(target).toStdString());
        if (!scratchDirs.contains(target))
            scratchDirs.append(target);
        return target;
    }

    // The copy made the first time only.
    QString onceCopy(const QString &relative)
    {
        const QString name = relative.section(QLatin1Char('\\'), -1);
        const QString target = path(QStringLiteral("Temp\\bench-") + name);
        return scratch.contains(target) ? target : freshCopy(relative);
    }
};

template <class F>
qint64 timed(F &&work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

RecordFile &opened(RecordFile &file)
{
    file.openOrCreate();
    return file;
}

const QDateTime &benchNow()
{
    static const QDateTime now(QDate(2025, 7, 1), QTime(12, 30));
    return now;
}

// A moment inside the generated stays: arrivals run evenly up to 30.06.2025 and stays last
// up to 14 nights, so ten days before the last arrival several hundred guests are in; at
// eleven some of the day's guests have left and others are still to leave (departures fall
// between 7 and 12 o'clock), and the first of the day's arrivals (from 10 o'clock) are in.
const QDateTime &summaryNow()
{
    static const QDateTime now(QDate(2025, 6, 20), QTime(11, 0));
    return now;
}

// ---- the figures ---------------------------------------------------------------------

qint64 decodeEveryCard(Bench &b)
{
    RecordFile file(b.path(CardFiles::MainPath), TAnketa::Size);
    opened(file);
    TAnketa &card = b.card;
    quint64 sum = 0;
    const qint64 ns = timed([&] {
        file.scan([&](qint64, const char *rec) {
            RecordCodec::decode(rec, card);
            sum += quint64(card.Fam.size()) + quint32(card.Klu4);
            return true;
        });
    });
    b.sink += sum;
    return ns;
}

qint64 loadAccountLinesForOneKey(Bench &b)
{
    RecordFile file(b.path(AccountFiles::LinesPath), TUslugaRec::Size);
    opened(file);
    std::vector<AccountLine> got;
    const qint64 ns = timed([&] { got = LoadAccountLines(file, b.hotel.sampleKey); });
    check(int(got.size()) == b.hotel.sampleLineCount, "LoadAccountLines found a wrong number of lines");
    b.sink += got.size();
    return ns;
}

qint64 saveAccountLinesOfOneCard(Bench &b)
{
    const qint32 key = b.hotel.sampleKey;
    std::vector<AccountRow> rows;
    {
        RecordFile original(b.path(AccountFiles::LinesPath), TUslugaRec::Size);
        for (const AccountLine &al : LoadAccountLines(opened(original), key)) {
            const TUslugaRec &l = al.line;
            rows.push_back({l.Naim, DateTexts::dateText(DayCount::toDate(l.DataS)),
                            DateTexts::dateText(DayCount::toDate(l.DataPo)), l.Kolvo, l.CenaUsl, l.Summa,
                            l.Nds, l.Nsp, l.Wsego});
        }
    }
    TAnketa card;
    {
        RecordFile cards(b.path(CardFiles::MainPath), TAnketa::Size);
        ReadCard(opened(cards), b.hotel.sampleCardNo, card);
    }
    check(card.Klu4 == key && int(rows.size()) == b.hotel.sampleLineCount, "the sample card is not as generated");

    RecordFile file(b.onceCopy(AccountFiles::LinesPath), TUslugaRec::Size);
    opened(file);
    const qint64 before = file.count();
    const qint64 ns = timed([&] { SaveAccountLines(file, key, rows, card, card.Kv, benchNow()); });
    check(file.count() == before, "SaveAccountLines changed the number of lines");
    return ns;
}

qint64 writeTapeOperationOnFullTape(Bench &b)
{
    RecordFile file(b.freshCopy(AccountFiles::TapePath), TKassaRec::Size);
    opened(file);
    const qint64 before = file.count();
    TapeOperation op;
    op.account = b.hotel.lateAccount;
    op.charge = Money::fromUnits(2500);
    op.payment = Money::fromUnits(2000);
    op.balance = Money::fromUnits(500);
    op.chargeDay = DayCount::fromDate(benchNow().date());
    op.chargeDocNo = QString::number(b.hotel.lateKey);
    op.paymentDate = DayCount::fromDateTime(benchNow());
    op.paymentDocNo = QStringLiteral("4711");
    op.tipDeneg = QStringLiteral("Н");
    op.firma = QStringLiteral("001");
    op.kor = QStringLiteral("1");
    op.admin = QStringLiteral("01");
    op.now = benchNow();
    const qint64 ns = timed([&] { WriteTapeOperation(file, op); });
    // The charge took the old balance entry's place; payment and balance were appended.
    check(file.count() == before + 2, "WriteTapeOperation wrote an unexpected number of entries");
    TKassaRec replaced;
    RecordCodec::decode(file.read(b.hotel.lateBalanceNo).constData(), replaced);
    check(replaced.TipOp == TapeKind::Charge, "WriteTapeOperation did not find the balance entry");
    return ns;
}

qint64 startupSummaryOverAllCards(Bench &b)
{
    RecordFile rooms(b.path(RoomFund::DefaultPath), TNomerRec::Size);
    rooms.openReadOnly();
    const RoomFundSummary fund = RoomFund::summarize(rooms);
    RecordFile cards(b.path(CardFiles::MainPath), TAnketa::Size);
    cards.openReadOnly();
    StartupSummary s;
    const qint64 ns = timed([&] {
        s = computeStartupSummary(cards, fund.RoomCount, fund.PlaceCount, summaryNow(), summaryNow().date());
    });
    check(s.living + s.booked > 0, "the start-up summary found nobody in at the chosen moment");
    check(s.rooms == b.hotel.sizes.rooms, "the start-up summary has a wrong number of rooms");
    b.sink += quint64(s.living + s.booked + s.departed + s.toDepart + s.arrived);
    return ns;
}

// The whole run of the tool less an empty run of it (process start, loading the libraries,
// Qt's start-up, the usage text): what is left is the room fund, one pass over the cards and
// the printing, which is what compares with the raw read.
qint64 toolSummaryAsProcess(Bench &b)
{
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kvartan-tool");
    check(QFileInfo(tool).isExecutable(), "kvartan-tool is not next to kvartan-bench (build it too)");
    QProcess p;
    p.setProgram(tool);
    p.setArguments({QStringLiteral("summary"), QStringLiteral("--home"), b.folder.root(), QStringLiteral("--now"),
                    summaryNow().toString(QStringLiteral("dd.MM.yyyy hh:mm"))});
    bool finished = false;
    const qint64 ns = timed([&] {
        p.start();
        finished = p.waitForFinished(-1);
    });
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("kvartan-tool summary failed: " + p.readAllStandardError().toStdString());
    const QByteArray out = p.readAllStandardOutput();
    check(out.count('\n') == 8 && out.endsWith('\n'), "kvartan-tool summary did not print 8 lines");
    b.sink += quint64(out.size());
    QProcess empty;
    empty.setProgram(tool);
    const qint64 emptyNs = timed([&] {
        empty.start();
        empty.waitForFinished(-1);
    });
    check(empty.exitCode() == 2, "kvartan-tool without a command did not end with its usage");
    return std::max<qint64>(0, ns - emptyNs);
}

qint64 searchByNameNoMatch(Bench &b)
{
    RecordFile file(b.path(CardFiles::MainPath), TAnketa::Size);
    opened(file);
    qint64 found = -2;
    const qint64 ns = timed([&] {
        found = CardRules::findByName(file, QStringLiteral("Несуществующая"), QString(), QString());
    });
    check(found == file.count() - 1, "findByName did not fall back to the last card");
    b.sink += quint64(found);
    return ns;
}

// A copy of the folder's cards and account lines to delete from, made afresh (untimed) so
// that every repeat deletes the same card from the same files.
struct DeletionCopy
{
    InstallFolder folder;
    CardFiles cards;
    AccountFiles accounts;
    qint64 cardsBefore = 0, linesBefore = 0;
    qint32 kart = 0, key = 0;

    explicit DeletionCopy(Bench &b)
        : folder(prepare(b)), cards(folder), accounts(folder),
          kart(qint32(b.hotel.sampleCardNo + 1)), key(b.hotel.sampleKey)
    {
        cards.openAll();    // creates Temp\RabAnket.dat empty
        accounts.openAll(); // creates Temp\RabDengi.dat empty
        cardsBefore = cards.main().count();
        linesBefore = accounts.lines().count();
        check(cards.archive().count() == 0, "the archive copy is not empty");
    }

    static InstallFolder prepare(Bench &b)
    {
        const QString root = b.freshFolder(QStringLiteral("deletion"));
        check(QDir(root).mkpath(QStringLiteral("Baza")) && QDir(root).mkpath(QStringLiteral("Temp")),
              "cannot create Baza and Temp of the copy");
        const InstallFolder copy(root);
        for (const QString &relative : {CardFiles::MainPath, CardFiles::ArchivePath, AccountFiles::LinesPath}) {
            const QString source = b.path(relative);
            if (QFileInfo::exists(source))
                check(QFile::copy(source, copy.path(relative)), "cannot copy a data file for the deletion");
        }
        return copy;
    }

    // The deleted card went to the archive, the others were renumbered.
    void checkCards(Bench &b)
    {
        check(cards.main().count() == cardsBefore - 1, "the deletion did not remove one card");
        check(cards.archive().count() == 1, "the deleted card is not in the archive");
        TAnketa &card = b.card;
        ReadCard(cards.archive(), 0, card);
        check(card.Klu4 == key, "the archive holds a wrong card");
        ReadCard(cards.main(), cardsBefore - 2, card);
        check(card.Kart == qint32(cardsBefore - 1), "the cards were not renumbered");
    }
};

// The whole deletion: the card file rebuilt through the working file, then the account
// lines compacted, which reads and rewrites Uslugi.dat too (not in the raw read).
qint64 deletionRebuildOfOneCard(Bench &b)
{
    DeletionCopy c(b);
    const qint64 ns = timed([&] { CardRules::deleteCards(c.cards, c.accounts, c.kart, c.key, true); });
    c.checkCards(b);
    check(c.accounts.lines().count() == c.linesBefore - b.hotel.sampleLineCount,
          "the deletion removed a wrong number of account lines");
    return ns;
}

// The card part of the deletion alone.
qint64 deletionRebuildCardsOnly(Bench &b)
{
    DeletionCopy c(b);
    const qint64 ns = timed([&] { CardRules::removeCardsNumbered(c.cards, c.kart, true); });
    c.checkCards(b);
    check(c.accounts.lines().count() == c.linesBefore, "the account lines changed");
    return ns;
}

// ---- the table -----------------------------------------------------------------------

// ---- the document filler as a process --------------------------------------------------

// A report folder in Temp with the register book template under the code K<rows> and a data
// file of that many rows; made once, untimed.
QString fillerFolder(Bench &b, int rows)
{
    const QString dir = b.path(QStringLiteral("Temp\\bench-report"));
    QDir().mkpath(dir);
    const QString code = QStringLiteral("K%1").arg(rows);
    const QString data = dir + QLatin1Char('/') + code + QStringLiteral("Dat.txt");
    if (QFileInfo::exists(data))
        return dir;
    if (!b.scratchDirs.contains(dir))
        b.scratchDirs.append(dir);
    const QString tmpl = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kvartan/install/report/KnigaPic.rtf");
    if (!QFile::copy(tmpl, dir + QLatin1Char('/') + code + QStringLiteral("Pic.rtf")))
        throw std::runtime_error("no register book template beside the programs");
    QByteArray bytes = Cp1251::encode(QStringLiteral("|0:list:1\r\n"));
    for (int i = 1; i <= rows; ++i)
        bytes += Cp1251::encode(QStringLiteral("|1:r_n:%1|1:k_n:1-%2|1:n_p:АБ%1|1:s_p:  .  -  .  |1:pd:  |1:d1:05.07|1:w1:14:00"
                                               "|1:d2:12.07|1:w2:12:00|1:fd:6с22ч|1:fio:Константинопольская Александра Вячеславовна 78"
                                               "|1:pas_wid:8012 345678 15 Отделом УФМС по Респ. Башкортостан\r\n")
                                    .arg(i).arg(i % 300));
    QFile f(data);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the filler's data file");
    return dir;
}

qint64 runFiller(Bench &b, int rows)
{
    const QString dir = fillerFolder(b, rows);
    const QString code = QStringLiteral("K%1").arg(rows);
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVARTAN_NO_DESKTOP"), QStringLiteral("1"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent")); // the fill alone, no PDF
    p.setProcessEnvironment(env);
    const qint64 ns = timed([&] {
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/formfill"),
                {code + QStringLiteral("Dat.txt"), code + QStringLiteral("Pic.rtf"), code + QStringLiteral("Rep.rtf"),
                 QStringLiteral("-"), QStringLiteral("/m")});
        p.waitForFinished(-1);
    });
    check(p.exitCode() == 0, "formfill failed");
    check(QFileInfo(dir + QLatin1Char('/') + code + QStringLiteral("Rep.rtf")).size() > 0, "formfill wrote no result");
    QFile::remove(dir + QLatin1Char('/') + code + QStringLiteral("Rep.rtf"));
    return ns;
}

// What the fill is compared with: reading its data file and template, and starting an
// empty process.
qint64 fillerBaseline(Bench &b, int rows)
{
    const QString dir = fillerFolder(b, rows);
    const QString code = QStringLiteral("K%1").arg(rows);
    QProcess p;
    qint64 size = 0;
    const qint64 ns = timed([&] {
        for (const QString &name : {code + QStringLiteral("Dat.txt"), code + QStringLiteral("Pic.rtf")}) {
            QFile f(dir + QLatin1Char('/') + name);
            if (f.open(QIODevice::ReadOnly))
                size += f.readAll().size();
        }
        p.start(QStringLiteral("/bin/true"), {});
        p.waitForFinished(-1);
    });
    b.sink += quint64(size);
    return ns;
}

// The grid's month for every place, from the whole card file; the sample stays lie in
// June 2025.
qint64 shahBuild(Bench &b)
{
    RecordFile rooms(b.path(RoomFund::DefaultPath), TNomerRec::Size);
    opened(rooms);
    RecordFile cards(b.path(CardFiles::MainPath), TAnketa::Size);
    opened(cards);
    AgentTable agents;
    qint64 ns = 0;
    Grid::ShahBuild build;
    ns = timed([&] { build = Grid::BuildShah(rooms, cards, agents, QDate(2025, 6, 20), QDate(2025, 6, 20)); });
    check(build.cardCount == cards.count(), "the grid did not read every card");
    b.sink += quint64(build.residents.size());
    return ns;
}

// Presses on every place of the grid on the sample day, as a clerk goes down a column: each
// press takes its card from the grid's bars and reads that one record. The account lines are
// an empty file here, so that the figure is the press and not the services of the day (the
// account lines have their own figures).
qint64 gridPress(Bench &b)
{
    RecordFile rooms(b.path(RoomFund::DefaultPath), TNomerRec::Size);
    opened(rooms);
    RecordFile cards(b.path(CardFiles::MainPath), TAnketa::Size);
    opened(cards);
    QTemporaryDir dir;
    RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
    lines.createEmpty();
    const AgentTable agents;
    const Settings settings;
    const QDate day(2025, 6, 20);
    const Grid::ShahBuild build = Grid::BuildShah(rooms, cards, agents, day, day);
    const int column = Grid::ColumnOfDate(build.dayDate, day);
    GridSelection sel;
    QDate operDay = day;
    Grid::View mode = Grid::Shah;
    int found = 0;
    const qint64 ns = timed([&] {
        for (int r = Grid::HeadingRows; r < build.table.rowCount(); ++r) {
            const Grid::CellInfo info = Grid::PressCell(sel, {cards, lines, agents, settings, operDay, mode}, Grid::Shah,
                                                        build.table, build, column, r, QString());
            found += info.found ? 1 : 0;
        }
    });
    check(found > 0, "no press found a guest");
    b.sink += quint64(found);
    return ns;
}

// The screens ask nothing while timed; any question is answered no.
class TestlessPrompter : public Prompter
{
public:
    void message(const QString &, const QString &, Icon) override {}
    Answer ask(const QString &, const QString &, Buttons, Default) override { return Answer::No; }
    std::optional<QString> chooseFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<unsigned> chooseColour(const QString &, unsigned) override { return std::nullopt; }
};

// The grid's screen drawn column page by column page across the whole month, as a clerk
// scrolls it.
qint64 gridScroll(Bench &b)
{
    Session session{b.folder};
    session.roomFile.openReadOnly();
    session.cards.main().openReadOnly();
    session.roomFund = RoomFund::summarize(session.roomFile);
    session.OperDay = QDate(2025, 6, 20);
    TestlessPrompter prompter;
    CardState cards;
    GridState gridState;
    FormShah grid(session, cards, gridState, prompter);
    grid.resize(1280, 800);
    grid.show();
    grid.showGrid();
    QTableView *view = grid.view(Grid::Shah);
    QApplication::processEvents();
    QScrollBar *bar = view->horizontalScrollBar();
    check(bar->maximum() > bar->minimum(), "the grid has nothing to scroll");
    return timed([&] {
        for (int v = bar->minimum(); v <= bar->maximum(); v += qMax(1, bar->pageStep())) {
            bar->setValue(v);
            view->viewport()->repaint();
        }
    });
}

// The card list as a view shows it: one screen of 40 rows with all their columns at 200
// places spread evenly over the file. The places lie far apart, so each one is read from
// the file anew.
qint64 cardListScreens(Bench &b)
{
    RecordFile file(b.path(CardFiles::MainPath), TAnketa::Size);
    opened(file);
    const AgentTable agents;
    const Settings settings;
    CardListModel model(agents, settings);
    model.setFile(&file);
    constexpr int Screens = 200, Rows = 40;
    const int last = model.rowCount() - Rows;
    check(last > Screens, "the card file is too small for the card list figure");
    quint64 sum = 0;
    const qint64 ns = timed([&] {
        for (int s = 0; s < Screens; ++s) {
            const int top = int(qint64(last) * s / (Screens - 1));
            for (int r = top; r < top + Rows; ++r)
                for (int c = 0; c < CardListModel::ColumnCount; ++c)
                    sum += quint64(model.index(r, c).data().toString().size());
        }
    });
    // A screen straddles at most two blocks.
    check(model.blocksRead() <= 2 * Screens, "the card list read more blocks than the screens hold");
    check(sum > 0, "the card list showed nothing");
    b.sink += sum;
    return ns;
}

qint64 filler1000(Bench &b) { return runFiller(b, 1000); }
qint64 filler10000(Bench &b) { return runFiller(b, 10000); }
qint64 fillerBaseline1000(Bench &b) { return fillerBaseline(b, 1000); }
qint64 fillerBaseline10000(Bench &b) { return fillerBaseline(b, 10000); }

struct Figure
{
    QString name;
    QString rawFile; // install-relative path of the file read raw for comparison
    int recordSize;
    qint64 (*run)(Bench &);
    qint64 (*baseline)(Bench &) = nullptr; // instead of the raw read, where a figure has its own
};

const std::vector<Figure> &figures()
{
    static const std::vector<Figure> table = {
        {QStringLiteral("decode every card"), CardFiles::MainPath, TAnketa::Size, decodeEveryCard},
        {QStringLiteral("LoadAccountLines for one key"), AccountFiles::LinesPath, TUslugaRec::Size, loadAccountLinesForOneKey},
        {QStringLiteral("SaveAccountLines of one card"), AccountFiles::LinesPath, TUslugaRec::Size, saveAccountLinesOfOneCard},
        {QStringLiteral("WriteTapeOperation on the full tape"), AccountFiles::TapePath, TKassaRec::Size, writeTapeOperationOnFullTape},
        {QStringLiteral("start-up summary over all cards"), CardFiles::MainPath, TAnketa::Size, startupSummaryOverAllCards},
        {QStringLiteral("kvartan-tool summary as a process"), CardFiles::MainPath, TAnketa::Size, toolSummaryAsProcess},
        {QStringLiteral("search by name, no match"), CardFiles::MainPath, TAnketa::Size, searchByNameNoMatch},
        // Both deletion figures compare with Anketi.dat alone, though the whole deletion
        // reads and rewrites Uslugi.dat as well when it compacts the account lines.
        {QStringLiteral("deletion rebuild of one card"), CardFiles::MainPath, TAnketa::Size, deletionRebuildOfOneCard},
        {QStringLiteral("deletion rebuild of one card, cards only"), CardFiles::MainPath, TAnketa::Size, deletionRebuildCardsOnly},
        // The grid reads only the dates of the cards outside its months: little more than the
        // file's bytes.
        {QStringLiteral("Shah build over all cards"), CardFiles::MainPath, TAnketa::Size, shahBuild},
        // Compared with reading the card file once: a press reads one card, not the file.
        {QStringLiteral("press on every place of a grid day"), CardFiles::MainPath, TAnketa::Size, gridPress},
        {QStringLiteral("grid screen scrolled through all its columns"), CardFiles::MainPath, TAnketa::Size, gridScroll},
        // Compared with reading the whole file: the list reads only the blocks on screen.
        {QStringLiteral("card list, 200 screens of 40 rows"), CardFiles::MainPath, TAnketa::Size, cardListScreens},
        // The raw read here is the data file and the template read, plus an empty process.
        {QStringLiteral("formfill of 1,000 rows"), QString(), 0, filler1000, fillerBaseline1000},
        {QStringLiteral("formfill of 10,000 rows"), QString(), 0, filler10000, fillerBaseline10000},
    };
    return table;
}

// ---- the harness ---------------------------------------------------------------------

// Reading the file's bytes with no decoding: the same record file type and block size.
qint64 rawRead(Bench &b, const Figure &f)
{
    if (f.baseline)
        return f.baseline(b);
    RecordFile file(b.path(f.rawFile), f.recordSize);
    opened(file);
    quint64 sum = 0;
    const qint64 ns = timed([&] {
        file.scan([&](qint64, const char *rec) {
            sum += static_cast<unsigned char>(rec[0]);
            return true;
        });
    });
    b.sink += sum;
    return ns;
}

double medianMs(std::vector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    const size_t n = ns.size();
    const double mid = n % 2 ? double(ns[n / 2]) : (double(ns[n / 2 - 1]) + double(ns[n / 2])) / 2;
    return mid / 1e6;
}

void runFigure(Bench &b, const Figure &f, int repeats)
{
    std::fprintf(stderr, "[bench] %s ...\n", qPrintable(f.name));
    f.run(b); // warm-up
    rawRead(b, f);
    std::vector<qint64> t, r;
    for (int i = 0; i < repeats; ++i) {
        t.push_back(f.run(b));
        r.push_back(rawRead(b, f));
    }
    const double tm = medianMs(t), rm = medianMs(r);
    const double ratio = rm > 0 ? tm / rm : 0.0;
    const QString line = QStringLiteral("%1: %2 ms; raw read %3 ms; ratio %4\n")
                             .arg(f.name, QString::number(tm, 'f', 1), QString::number(rm, 'f', 1),
                                  QString::number(ratio, 'f', 2));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

qint64 sizeOption(const QCommandLineParser &p, const QString &name, qint64 min)
{
    bool ok = false;
    const qint64 v = p.value(name).toLongLong(&ok);
    if (!ok || v < min)
        throw std::runtime_error("bad value for --" + name.toStdString() + ": " + p.value(name).toStdString());
    return v;
}

int run(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the data-file operations on a synthetic hotel."));
    parser.addHelpOption();
    const auto opt = [&](const char16_t *name, const char16_t *help, const char16_t *value, const char16_t *def) {
        parser.addOption(QCommandLineOption(QString::fromUtf16(name), QString::fromUtf16(help),
                                            QString::fromUtf16(value), QString::fromUtf16(def)));
    };
    opt(u"cards", u"Number of guest cards.", u"N", u"200000");
    opt(u"rooms", u"Number of rooms.", u"R", u"300");
    opt(u"lines", u"Number of account lines.", u"L", u"1000000");
    opt(u"tape", u"Number of cash tape entries.", u"T", u"500000");
    opt(u"repeat", u"Timed repeats of each figure.", u"K", u"5");
    opt(u"only", u"Run only the figure of that name.", u"NAME", u"");
    opt(u"keep", u"Write the install folder to DIR and keep it.", u"DIR", u"");
    parser.process(app);

    HotelSizes sizes;
    sizes.cards = sizeOption(parser, QStringLiteral("cards"), 1);
    sizes.rooms = int(qMin<qint64>(sizeOption(parser, QStringLiteral("rooms"), 1), 88000));
    sizes.lines = sizeOption(parser, QStringLiteral("lines"), 0);
    sizes.tape = sizeOption(parser, QStringLiteral("tape"), 0);
    const int repeats = int(sizeOption(parser, QStringLiteral("repeat"), 1));
    const QString only = parser.value(QStringLiteral("only"));

    std::vector<const Figure *> chosen;
    for (const Figure &f : figures())
        if (only.isEmpty() || f.name == only)
            chosen.push_back(&f);
    if (chosen.empty()) {
        std::fprintf(stderr, "kvartan-bench: no figure named \"%s\"; the figures are:\n", qPrintable(only));
        for (const Figure &f : figures())
            std::fprintf(stderr, "  %s\n", qPrintable(f.name));
        return 2;
    }

    QTemporaryDir tmp;
    QString root = parser.value(QStringLiteral("keep"));
    if (root.isEmpty()) {
        if (!tmp.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        root = tmp.path();
    } else if (!QDir().mkpath(root)) {
        throw std::runtime_error("cannot create " + QFile::encodeName(root).toStdString());
    }

    Bench b;
    std::fprintf(stderr, "[bench] generating %lld cards, %d rooms, %lld account lines, %lld tape entries in %s\n",
                 sizes.cards, sizes.rooms, sizes.lines, sizes.tape, qPrintable(root));
    QElapsedTimer gen;
    gen.start();
    b.hotel = GenerateHotel(root, sizes);
    b.folder = InstallFolder(root);
    std::fprintf(stderr, "[bench] generated in %.1f s; sample card %lld (key %d, %d lines); "
                 "late account %s (balance entry %lld of %lld); %lld accounts on the tape; %lld freed lines\n",
                 gen.nsecsElapsed() / 1e9, b.hotel.sampleCardNo, b.hotel.sampleKey, b.hotel.sampleLineCount,
                 qPrintable(b.hotel.lateAccount), b.hotel.lateBalanceNo + 1, sizes.tape,
                 b.hotel.tapeAccounts, b.hotel.freedLines);

    for (const Figure *f : chosen)
        runFigure(b, *f, repeats);

    for (const QString &s : b.scratch)
        QFile::remove(s);
    for (const QString &d : b.scratchDirs)
        QDir(d).removeRecursively();
    std::fprintf(stderr, "[bench] done (check %llu)\n", static_cast<unsigned long long>(b.sink));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The screen figures draw offscreen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return run(app);
    } catch (const KvError &e) {
        std::fprintf(stderr, "kvartan-bench: %s\n", e.what());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kvartan-bench: %s\n", e.what());
    }
    return 1;
}
