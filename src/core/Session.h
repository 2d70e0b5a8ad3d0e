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

#include <QDate>

// The hotel as the program has it open: the install folder, the data files that stay open
// while the program runs, the tables built at start-up, the settings, the user logged in and
// the operating day. The state of each subsystem's screens (the card buffers, the grid's view
// and selection) lives with that subsystem; the program composes them.
class Session
{
public:
    explicit Session(const InstallFolder &folder);

    InstallFolder folder;

    // The business day of the day-based screens: a date without time, never stored.
    QDate OperDay;

    // The background chosen for the secondary windows (the grid, the price list) in the
    // settings screen; kept for this run only.
    QString SecondaryColour;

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
