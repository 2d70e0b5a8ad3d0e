#pragma once

#include "core/Accounts.h"
#include "core/AgentTable.h"
#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/Dictionaries.h"
#include "core/InstallFolder.h"
#include "core/PriceTable.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/RoomFund.h"
#include "core/Settings.h"
#include "core/StartupSummary.h"
#include "core/Users.h"
#include "occupancy/GridSelection.h"

#include <QDate>
#include <array>

// The state the screens share, under the names the front desk's screens use for it, and the
// data files that stay open while the program runs. One object, handed to every screen.
class Session
{
public:
    explicit Session(const InstallFolder &folder);

    InstallFolder folder;

    // The card buffers and the card state.
    TAnketa CurCard;
    TAnketa PrevCard;
    QString CardEditMode = QStringLiteral("Star"); // "Star", "New", "Korr"
    int CurCardNo = 1;
    QString CardScreenReason = QStringLiteral("Анкета"); // "Анкета" or "Услуги"
    QString ActiveCardFile = QStringLiteral("Gla");     // "Gla", "Rab", "Arh"

    // The business day of the day-based screens: a date without time, never stored.
    QDate OperDay;

    // The occupancy grid's view.
    QString GridMode = QStringLiteral("Shah");
    std::array<QDate, 101> DayDate{};
    int StayPeriod = 7;
    ::GridSelection GridSelection;

    // The background chosen for the secondary windows (the grid, the price list) in the
    // settings screen; kept for this run only.
    QString SecondaryColour;

    // The outcome text of the check-in form.
    QString PoselMark;

    LoggedUser user;
    Settings settings;
    RoomFundSummary roomFund;
    PriceTable prices;
    AgentTable agents;
    UserTable users;
    Dictionaries dictionaries;
    CharTables charTables;
    StartupSummary summary;

    QString RoomFundPath = RoomFund::DefaultPath;
    QString PriceListFile = Prices::FilePath;

    // The data files.
    CardFiles cards;
    AccountFiles accounts;
    RecordFile roomFile;
    RecordFile agentFile;
    RecordFile agentWork;
    RecordFile visaFile;
    RecordFile visaWork;
    RecordFile orderFile;
    RecordFile carFile;
    RecordFile carWork;
    RecordFile priceFile;
    RecordFile userFile;

    // The exit and the restore close every data file.
    void closeDataFiles();

    // The settings file and the colour file.
    QString settingsPath() const { return folder.path(QStringLiteral("NoKor.tvn")); }
    QString colourPath() const { return folder.path(QStringLiteral("CwetFona.tvn")); }
};
