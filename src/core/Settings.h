#pragma once

#include "core/Money.h"
#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <array>

// The hotel's settings, one value per line of NoKor.tvn (51 lines, Windows-1251, CR LF; the
// earlier program's files end after line 50, and the 51st keeps its default there).
// Read once at start-up; the settings screen writes the file and the values take effect at
// the next start.
struct Settings
{
    static constexpr int LineCount = 51;
    static constexpr int SuggestCount = 12;
    static constexpr int VisibleCount = 11;

    // Which input lists of the card editor suggest while typing (lines 8-19).
    enum Suggest {
        SuggestFam, SuggestNam, SuggestOtec, SuggestMesRog, SuggestTipDoc, SuggestOtkNP,
        SuggestOtkObl, SuggestOtkGos, SuggestOtkUl, SuggestFirma, SuggestPrebNP, SuggestPrebUl
    };
    // Which field groups the card editor shows (lines 25-35).
    enum Visible {
        VisibleNomPut, VisibleFirma, VisiblePrebNP, VisiblePrebUl, VisiblePrebDom, VisibleKor,
        VisibleMesto, VisibleTimes, VisibleMeals, VisibleTRazm, VisibleCelPriezda
    };

    QString PvsCodePage = QStringLiteral("DOS");
    QString HotelName = QStringLiteral("ТВН");
    QString PvsFileName = QStringLiteral("NEZNAKOM");
    QString PrintMode = QStringLiteral("Prosm");
    QString PvsAgentMode = QStringLiteral("Odna");
    QString PvsUserCode = QStringLiteral("Net");
    std::array<bool, SuggestCount> SuggestLists{true, true, true, true, true, true,
                                                true, true, true, true, true, true};
    Money VatRate;
    Money SalesTaxRate;
    int SalesTaxOnVat = 1;
    int DayCountAdd = 0;
    std::array<bool, VisibleCount> VisibleFields{true, true, false, false, false, false,
                                                 true, true, true, true, true};
    QString MainColourName = QStringLiteral("clBackground");
    QString SettleHour = QStringLiteral("12:00");
    QString OfficeVersion = QStringLiteral("2003");
    int Valuta = 0;
    QString HotelPhone, HotelStreet, HotelHouse, HotelFlat;
    QString CashProgram = QStringLiteral("Нет");
    QString CashProgramPath = QStringLiteral("Нет");
    QString KopeckSeparator = QStringLiteral(".");
    QString HotelInn = QStringLiteral("Нет");
    QString HotelTown;
    QString BackupFolder;
    int ParkingPlaces = 5;
    // The hotel's КПП (tax registration reason code), printed beside the ИНН on the invoice.
    QString HotelKpp;

    // The defaults of a new installation: the example requisites (phone, street, house,
    // flat, town) and the backup folder of the install folder.
    static Settings defaults(const QStringList &requisites, const QString &backupFolder);

    // The 51 lines of the settings file. fromLines throws ConversionError naming the line of
    // a number that is not a number; a shorter file (the earlier program's has 50 lines)
    // keeps the defaults for the missing lines.
    QStringList toLines() const;
    static Settings fromLines(const QStringList &lines, const Settings &defaults);
};

// The settings file as the settings screen reads and writes it.
namespace SettingsFile {

// The file as it is now (it may already hold changes made during this run); the lines it lacks
// keep the values in use. A number that is not one throws ConversionError naming its line.
Settings Read(const QString &path, const Settings &inUse);
// The file written whole, in one step.
Outcome<Done> Save(const QString &path, const Settings &settings);

} // namespace SettingsFile
