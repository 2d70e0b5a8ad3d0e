/*
 * Fills an RTF template from a data file, then shows the document, prints it or just leaves it, as
 * the arguments ask. runFiller sorts the arguments and hands three names to fill, which writes the
 * result, has makeOfficeCopies derive the .odt and .pdf beside it, and passes on the .odt, or the
 * RTF when there is none. A lock file and a private LibreOffice profile, both in ownFolder, let
 * parallel starts take turns. Failures that end the run reach the clerk through fail; lesser ones
 * go through tell to standard error.
 */
#include "formfill/FillerRun.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "documents/OfficeCopy.h"
#include "documents/RtfFill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

namespace {

const QString Title = QStringLiteral("Квартан: документ");

// Exactly "1" counts; "0", "true" or an empty value leave the desktop in use.
bool noDesktop()
{
    return qEnvironmentVariable("KVARTAN_NO_DESKTOP") == u"1";
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void tell(const QString &text)
{
    std::fprintf(stderr, "formfill: %s\n", text.toUtf8().constData());
}

// The program that started the filler does not wait for it: the filler is the one who can
// tell the clerk what went wrong, in a window when there is a desktop.
void fail(const QString &text)
{
    // Standard error gets the text in any case; a window or a notice is tried only where there is
    // a display.
    tell(text);
    if (noDesktop() || !hasDisplay())
        return;
    const QString zenity = QStandardPaths::findExecutable(QStringLiteral("zenity"));
    if (!zenity.isEmpty()) {
        // zenity reads its text as markup. The ampersand is replaced first: done second, it would
        // also hit the ampersands that the other replacement puts in.
        QString markupSafe = text;
        markupSafe.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        QProcess::startDetached(zenity, {QStringLiteral("--error"), QStringLiteral("--title=") + Title,
                                         QStringLiteral("--text=") + markupSafe});
        return;
    }
    const QString notify = QStandardPaths::findExecutable(QStringLiteral("notify-send"));
    if (!notify.isEmpty())
        QProcess::startDetached(notify, {QStringLiteral("--urgency=critical"), Title, text});
}

QString localPath(const QString &name)
{
    if (QFileInfo(name).isAbsolute())
        return name;
    return InstallFolder(QDir::currentPath()).path(name);
}

QString soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// LibreOffice refuses a second headless run on a profile in use (the clerk's own word
// processor, or the other start of the same print): the filler keeps a profile of its own
// and takes turns on it.
QString ownFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString dir = base + QStringLiteral("/kvartan-formfill");
    QDir().mkpath(dir);
    return dir;
}

// Shared by the conversions and the print run. openWithDesktop leaves these options out, so a
// document shown to the clerk does not occupy the filler's profile. UserInstallation takes a URL,
// not a plain path.
QStringList officeOptions()
{
    return {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
            QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(ownFolder() + QStringLiteral("/profile")).toString()};
}

// True needs a normal exit with code 0 within the time limit. Error output is merged into the
// output, which is filled after a nonzero exit too but left alone after a failed start or a
// timeout.
bool runAndWait(const QString &program, const QStringList &arguments, int timeoutMs, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return false;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Drops just the last suffix: "act.v2.rtf" with ".odt" gives "act.v2.odt" in the same folder.
QString besideResult(const QString &resultPath, const char *suffix)
{
    const QFileInfo result(resultPath);
    return result.absolutePath() + QLatin1Char('/') + result.completeBaseName() + QLatin1String(suffix);
}

// Equal times count as current; a missing copy does not. This relies on writeResult leaving an
// unchanged result, and so its time, alone.
bool upToDate(const QString &path, const QString &resultPath)
{
    const QFileInfo copy(path);
    return copy.exists() && copy.lastModified() >= QFileInfo(resultPath).lastModified();
}

// Beside the result: its OpenDocument copy, in which the tables' heading rows repeat on every
// page (LibreOffice reads no heading mark from RTF, see OfficeCopy.h), and the PDF made from
// that copy, for mail and the archive. Without LibreOffice there are neither. The copy is
// what gets printed and shown; false when there is none.
bool makeOfficeCopies(const QString &resultPath)
{
    const QString office = soffice();
    if (office.isEmpty())
        return false;
    const QString odtPath = besideResult(resultPath, ".odt");
    const QString pdfPath = besideResult(resultPath, ".pdf");
    if (upToDate(odtPath, resultPath) && upToDate(pdfPath, resultPath))
        return true; // the other start of this print made them already
    const QFileInfo result(resultPath);
    // Lies in the result's folder, so the renames below stay on one disk and a half-made copy does
    // not appear under the final name. Whatever is left inside is removed with the folder when out
    // goes.
    QTemporaryDir out(result.absolutePath() + QStringLiteral("/.pdf-XXXXXX"));
    if (!out.isValid()) {
        tell(QStringLiteral("PDF не сделан: нельзя создать временную папку в %1").arg(result.absolutePath()));
        return false;
    }
    const QString madeOdt = out.path() + QLatin1Char('/') + result.completeBaseName() + QStringLiteral(".odt");
    const QString madePdf = out.path() + QLatin1Char('/') + result.completeBaseName() + QStringLiteral(".pdf");
    QStringList toOdt = officeOptions();
    toOdt << QStringLiteral("--convert-to") << QStringLiteral("odt") << QStringLiteral("--outdir") << out.path() << resultPath;
    if (!runAndWait(office, toOdt, 180000) || !QFileInfo::exists(madeOdt)) {
        tell(QStringLiteral("PDF не сделан из %1").arg(resultPath));
        return false;
    }
    try {
        OfficeCopy::repeatHeadingsInFile(madeOdt);
    } catch (const KvError &e) {
        // The document still prints, only its table headings do not repeat.
        tell(e.message());
    }
    // Made from the .odt after its headings were marked, so the PDF repeats them too. A failure
    // here does not end the work, as the .odt is enough to print and show.
    QStringList toPdf = officeOptions();
    toPdf << QStringLiteral("--convert-to") << QStringLiteral("pdf") << QStringLiteral("--outdir") << out.path() << madeOdt;
    const bool pdfMade = runAndWait(office, toPdf, 180000) && QFileInfo::exists(madePdf);
    if (!pdfMade)
        tell(QStringLiteral("PDF не сделан из %1").arg(resultPath));
    // QFile::rename does not overwrite, so the old copy goes first.
    QFile::remove(odtPath);
    if (!QFile::rename(madeOdt, odtPath)) {
        tell(QStringLiteral("Копия документа не записана: %1").arg(odtPath));
        return false;
    }
    if (pdfMade) {
        QFile::remove(pdfPath);
        if (!QFile::rename(madePdf, pdfPath))
            tell(QStringLiteral("PDF не записан: %1").arg(pdfPath));
    }
    return true;
}

// The desktop's program for the file: the word processor for a document.
bool openWithDesktop(const QString &path)
{
    if (noDesktop()) {
        tell(QStringLiteral("открыть: ") + path);
        return true;
    }
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdg.isEmpty() && hasDisplay() && QProcess::startDetached(xdg, {path}))
        return true;
    // Also reached when xdg-open is there but does not start. True from either branch means that a
    // program was started, not that it has opened the document.
    const QString office = soffice();
    if (!office.isEmpty() && hasDisplay() && QProcess::startDetached(office, {QStringLiteral("--writer"), path}))
        return true;
    fail(QStringLiteral("Нет программы, которая откроет документ %1").arg(path));
    return false;
}

bool printDocument(const QString &path)
{
    if (noDesktop()) {
        tell(QStringLiteral("печать: ") + path);
        return true;
    }
    const QString office = soffice();
    if (office.isEmpty()) {
        fail(QStringLiteral("Документ %1 не напечатан: нет LibreOffice (soffice), которым он печатается").arg(path));
        return false;
    }
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    QString printers;
    // lpstat -d answers "system default destination: name", or "no system default destination"
    // without a colon, so the colon tells the two apart.
    if (lpstat.isEmpty() || !runAndWait(lpstat, {QStringLiteral("-d")}, 10000, &printers)
        || !printers.contains(QStringLiteral("destination:"))) {
        fail(QStringLiteral("Документ %1 не напечатан: нет принтера по умолчанию").arg(path));
        return false;
    }
    // With -p LibreOffice prints to the default printer, hence the check above.
    QStringList args = officeOptions();
    args << QStringLiteral("-p") << path;
    if (!runAndWait(office, args, 300000)) {
        fail(QStringLiteral("Документ %1 не напечатан: LibreOffice не смог его напечатать").arg(path));
        return false;
    }
    return true;
}

// Writes the result only when it changed, through a temporary file beside it: the two
// starts of one print run side by side.
void writeResult(const QString &path, const QByteArray &rtf)
{
    // An untouched file keeps its time, by which upToDate can spare the second start its
    // conversions. Sizes are compared first, so a file of another length is not read.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == rtf.size() && existing.readAll() == rtf)
        return;
    existing.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit())
        throw FileError(path, QStringLiteral("запись"), out.errorString());
}

int fill(const QString &dataName, const QString &templateName, const QString &resultName, const QString &mode)
{
    const QString dataPath = localPath(dataName);
    const QString templatePath = localPath(templateName);
    const QString resultPath = localPath(resultName);
    if (!QFileInfo::exists(templatePath)) {
        fail(QStringLiteral("Нет шаблона документа %1").arg(templatePath));
        return 1;
    }
    if (!QFileInfo::exists(dataPath)) {
        fail(QStringLiteral("Нет файла данных документа %1").arg(dataPath));
        return 1;
    }
    ReportData data;
    QByteArray templateRtf;
    try {
        data = parseReportData(readWholeFile(dataPath));
        templateRtf = readWholeFile(templatePath);
    } catch (const KvError &e) {
        fail(e.message());
        return 1;
    }
    // Skipped lines do not stop the filling; at most the first ten are named, on standard error.
    if (!data.skippedLines.isEmpty()) {
        QStringList numbers;
        for (int n : std::as_const(data.skippedLines).mid(0, 10))
            numbers << QString::number(n);
        tell(QStringLiteral("в файле %1 пропущены строки %2: не «|0:» и не «|1:»").arg(dataPath, numbers.join(QStringLiteral(", "))));
    }
    if (!templateRtf.startsWith("{\\rtf")) {
        fail(QStringLiteral("Шаблон %1 — не документ RTF").arg(templatePath));
        return 1;
    }
    const FillOutcome outcome = fillTemplate(templateRtf, data);

    // One lock covers writing, converting and printing: a second start of the same print waits
    // here and can then find the copies made.
    QLockFile turn(ownFolder() + QStringLiteral("/turn.lock"));
    // Conversions and printing may hold the lock for minutes. Zero turns off the age limit, by
    // which QLockFile would take a lock older than 30 seconds for a leftover.
    turn.setStaleLockTime(0);
    // After four minutes without a turn the run goes on unlocked.
    const bool locked = turn.tryLock(240000);
    try {
        writeResult(resultPath, outcome.rtf);
    } catch (const KvError &e) {
        fail(e.message());
        return 1;
    }
    // The clerk sees and prints the copy whose headings repeat, when there is one.
    const QString shown = makeOfficeCopies(resultPath) ? besideResult(resultPath, ".odt") : resultPath;
    bool ok = true;
    // Stops at the first copy that fails, so the clerk gets one message and not one for each copy.
    // With zero copies nothing is printed and the status is 0.
    if (mode == u"/p")
        for (int copy = 0; copy < data.copies && ok; ++copy)
            ok = printDocument(shown);
    // The filler's profile is not needed any more, since openWithDesktop works outside it.
    if (locked)
        turn.unlock();
    // "/m" enters neither branch and ends with 0 once the result is written, with or without its
    // copies.
    if (mode.isEmpty())
        ok = openWithDesktop(shown);
    return ok ? 0 : 1;
}

} // namespace

int runFiller(const QStringList &arguments)
{
    QStringList names;
    QString mode;
    // Flags may stand anywhere and in either letter case; when both are given, the last one wins.
    // A lone "-" is dropped, so "data template result - /p" leaves three names and the mode "/p".
    for (const QString &a : arguments) {
        if (a == u"-")
            continue;
        if (a.compare(u"/m", Qt::CaseInsensitive) == 0 || a.compare(u"/p", Qt::CaseInsensitive) == 0) {
            mode = a.toLower();
            continue;
        }
        names << a;
    }
    // Neither the data name nor the mode matters here: the second name is the template to open.
    if (names.size() == 2) {
        const QString templatePath = localPath(names[1]);
        if (!QFileInfo::exists(templatePath)) {
            fail(QStringLiteral("Нет шаблона документа %1").arg(templatePath));
            return 1;
        }
        return openWithDesktop(templatePath) ? 0 : 1;
    }
    if (names.size() == 3)
        return fill(names[0], names[1], names[2], mode);
    fail(QStringLiteral("Неверный вызов: formfill ДАННЫЕ ШАБЛОН [РЕЗУЛЬТАТ] [- /m | - /p] (получено: %1)")
             .arg(arguments.join(QLatin1Char(' '))));
    // 2 marks a wrong call, 1 a run that failed.
    return 2;
}
