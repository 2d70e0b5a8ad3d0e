#pragma once

#include "core/InstallFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFile;

class Session;

// Starts a program as a separate process and returns at once: program, arguments, working
// folder. The program never waits for the filler and never learns how it went; tests put a
// recorder in its place.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)>;

// The detached start of the desktop (QProcess::startDetached).
bool startDetachedProcess(const QString &program, const QStringList &arguments, const QString &workingFolder);

// The filler program beside the running program (build/bin/formfill), or the one named by
// $KVARTAN_FORMFILL.
QString fillerProgramPath();

// The data file of one printed document: report\<code>Dat.txt, Windows-1251, lines ended
// by CR LF, single values as "|0:key:value", table rows as "|1:key:value" items on one line.
// Every document of the hotel is printed by writing this file and starting the filler,
// which merges it into the template <code>Pic.rtf and writes the finished <code>Rep.rtf.
class ReportDataFile
{
public:
    // An item, its three-character marker included, is cut to this many characters.
    static constexpr int ItemLimit = 250;

    ReportDataFile(const InstallFolder &folder, QString printMode, ProcessStarter starter = startDetachedProcess);
    explicit ReportDataFile(const Session &session, ProcessStarter starter = startDetachedProcess);
    ~ReportDataFile();
    ReportDataFile(const ReportDataFile &) = delete;
    ReportDataFile &operator=(const ReportDataFile &) = delete;

    // The report folder, where the filler works.
    QString reportFolder() const;
    // report\<code>Dat.txt under the install folder.
    QString dataPath(const QString &code) const;

    // Creates (truncates) the data file; a failure throws FileError naming it.
    void OpenReportData(const QString &code);
    // "|0:" + text + CR LF. Here and in RepCell and RepRow a line break inside the text
    // (CR LF, CR or LF) is written as one blank, so that a value never ends a data line.
    void RepValue(const QString &text);
    // "|1:" + text, no line end
    void RepCell(const QString &text);
    // CR LF, ending the table row
    void RepRowEnd();
    // A whole row of "|1:" items built by the writer, and its line end; not cut.
    void RepRow(const QString &items);
    // Writes what is left and closes; a failure throws FileError naming the file.
    void CloseReportData();
    bool isOpen() const { return m_open; }

    // Starts the filler with the argument line in the report folder; no waiting, no outcome.
    void RunFiller(const QString &argumentLine);
    // X + "Dat.txt " + X + "Pic.rtf " + X + "Rep.rtf - /m"
    void MakeReport(const QString &code);
    // The same three names, then " - /p" unless PrintMode is exactly "Prosm".
    void OutputReport(const QString &code);
    // X + "Dat.txt " + X + "Pic.rtf": the template opened for editing.
    void EditTemplate(const QString &code);
    // The two starts that end every print: the make start (not for the vouchers "Putev"
    // and "PutDe") and the output start.
    void PrintReport(const QString &code);

private:
    void write(const QByteArray &bytes);
    void flush();

    InstallFolder m_folder;
    QString m_printMode;
    ProcessStarter m_starter;
    QString m_path;
    QByteArray m_buffer;
    std::unique_ptr<QFile> m_file;
    bool m_open = false;
};
