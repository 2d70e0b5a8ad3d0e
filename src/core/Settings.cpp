/*
 * Turns the settings into a plain text file and back, where a value is known only by its line
 * number. toLines and fromLines therefore describe one layout twice and must change together. Read
 * lays the file's lines over the settings in use, and Save writes the full set of lines through a
 * Change.
 */
#include "core/Settings.h"

#include "core/AtomicFile.h"
#include "core/Change.h"
#include "core/Errors.h"

namespace {

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Anything other than "True" in any letter case, an empty line included, reads as false and raises
// no error.
bool boolFrom(const QString &line) { return line.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

// Rethrows the conversion error with the line number in front, so the user can find the bad line
// in the file.
[[noreturn]] void badLine(int lineNo, const KvError &e)
{
    throw ConversionError(QStringLiteral("Файл настроек NoKor.tvn, строка %1: %2").arg(lineNo).arg(e.message()));
}

// Outer spaces are allowed, so " 12 " gives 12; an empty line, "1.5" or a number too big for int
// throws.
int intFrom(const QString &line, int lineNo)
{
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    if (!ok)
        badLine(lineNo, ConversionError::notInteger(line));
    return v;
}

Money numberFrom(const QString &line, int lineNo)
{
    const auto m = Money::tryParse(line);
    if (!m)
        badLine(lineNo, ConversionError::notMoney(line));
    return *m;
}

} // namespace

Settings Settings::defaults(const QStringList &requisites, const QString &backupFolder)
{
    Settings s;
    // A short list gives empty texts: with three requisites the flat and the town stay empty.
    const auto req = [&](int i) { return i < requisites.size() ? requisites[i] : QString(); };
    s.HotelPhone = req(0);
    s.HotelStreet = req(1);
    s.HotelHouse = req(2);
    s.HotelFlat = req(3);
    s.HotelTown = req(4);
    s.BackupFolder = backupFolder;
    return s;
}

QStringList Settings::toLines() const
{
    QStringList l;
    l << QString() << PvsCodePage << HotelName << PvsFileName << PrintMode << PvsAgentMode << PvsUserCode;
    for (bool b : SuggestLists)
        l << boolText(b);
    l << VatRate.toText() << SalesTaxRate.toText() << QString::number(SalesTaxOnVat)
      << QString::number(DayCountAdd) << QString();
    for (bool b : VisibleFields)
        l << boolText(b);
    l << MainColourName << SettleHour << OfficeVersion << QString::number(Valuta) << HotelPhone
      << HotelStreet << HotelHouse << HotelFlat << CashProgram << CashProgramPath << KopeckSeparator
      << HotelInn << HotelTown << BackupFolder << QString::number(ParkingPlaces) << HotelKpp;
    Q_ASSERT(l.size() == LineCount);
    return l;
}

Settings Settings::fromLines(const QStringList &lines, const Settings &defaults)
{
    // Starts from the given defaults, so a file that ends early keeps them for the rest: with 38
    // lines, Valuta and all after it stay unchanged. A line that is present but empty does replace
    // a text, and throws where a number is expected.
    Settings s = defaults;
    const auto has = [&](int lineNo) { return lineNo <= lines.size(); };
    const auto line = [&](int lineNo) { return lines[lineNo - 1]; };
    if (has(2)) s.PvsCodePage = line(2);
    if (has(3)) s.HotelName = line(3);
    if (has(4)) s.PvsFileName = line(4);
    if (has(5)) s.PrintMode = line(5);
    if (has(6)) s.PvsAgentMode = line(6);
    if (has(7)) s.PvsUserCode = line(7);
    for (int i = 0; i < SuggestCount; ++i)
        if (has(8 + i)) s.SuggestLists[size_t(i)] = boolFrom(line(8 + i));
    if (has(20)) s.VatRate = numberFrom(line(20), 20);
    if (has(21)) s.SalesTaxRate = numberFrom(line(21), 21);
    if (has(22)) s.SalesTaxOnVat = intFrom(line(22), 22);
    if (has(23)) s.DayCountAdd = intFrom(line(23), 23);
    for (int i = 0; i < VisibleCount; ++i)
        if (has(25 + i)) s.VisibleFields[size_t(i)] = boolFrom(line(25 + i));
    if (has(36)) s.MainColourName = line(36);
    if (has(37)) s.SettleHour = line(37);
    if (has(38)) s.OfficeVersion = line(38);
    if (has(39)) s.Valuta = intFrom(line(39), 39);
    if (has(40)) s.HotelPhone = line(40);
    if (has(41)) s.HotelStreet = line(41);
    if (has(42)) s.HotelHouse = line(42);
    if (has(43)) s.HotelFlat = line(43);
    if (has(44)) s.CashProgram = line(44);
    if (has(45)) s.CashProgramPath = line(45);
    if (has(46)) s.KopeckSeparator = line(46);
    if (has(47)) s.HotelInn = line(47);
    if (has(48)) s.HotelTown = line(48);
    if (has(49)) s.BackupFolder = line(49);
    if (has(50)) s.ParkingPlaces = intFrom(line(50), 50);
    if (has(51)) s.HotelKpp = line(51);
    return s;
}

namespace SettingsFile {

Settings Read(const QString &path, const Settings &inUse)
{
    // A bad number throws before anything is returned, and inUse is never modified, so the
    // caller's settings stay whole.
    return Settings::fromLines(readTextLines(path), inUse);
}

Outcome<Done> Save(const QString &path, const Settings &settings)
{
    return Change::run([&](Change &change) {
        change.writeFile(path, textLinesBytes(settings.toLines()));
        return Done{};
    });
}

} // namespace SettingsFile
