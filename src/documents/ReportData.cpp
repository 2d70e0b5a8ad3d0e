#include "documents/ReportData.h"

#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString ReportFolder = QStringLiteral("report");

// A table of thousands of rows goes out in a few large writes.
constexpr qsizetype FlushSize = 1 << 16;

// A line break typed into a value (a comment, an address written on two lines) would end
// the data file's line and cut the row in two: each break, CR LF or a lone CR or LF, is one
// blank.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

bool startDetachedProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString fillerProgramPath()
{
    // Another filler may be named: the tests give the screens one that only records its
    // argument line, so that no document program outlives a test or writes into its folder.
    const QString named = qEnvironmentVariable("KVARTAN_FORMFILL");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/formfill");
}

ReportDataFile::ReportDataFile(const InstallFolder &folder, QString printMode, ProcessStarter starter)
    : m_folder(folder), m_printMode(std::move(printMode)), m_starter(std::move(starter))
{
}

ReportDataFile::ReportDataFile(const Session &session, ProcessStarter starter)
    : ReportDataFile(session.folder, session.settings.PrintMode, std::move(starter))
{
}

ReportDataFile::~ReportDataFile()
{
    // A print that failed halfway leaves what was written; the error was reported already.
    if (m_open) {
        try {
            CloseReportData();
        } catch (const KvError &) {
        }
    }
}

QString ReportDataFile::reportFolder() const
{
    return m_folder.path(ReportFolder);
}

QString ReportDataFile::dataPath(const QString &code) const
{
    return m_folder.path(ReportFolder + QLatin1Char('\\') + code + QStringLiteral("Dat.txt"));
}

void ReportDataFile::OpenReportData(const QString &code)
{
    if (m_open)
        CloseReportData();
    m_path = dataPath(code);
    m_file = std::make_unique<QFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(m_path, QStringLiteral("создание"), m_file->errorString());
    m_buffer.clear();
    m_open = true;
}

void ReportDataFile::write(const QByteArray &bytes)
{
    if (!m_open)
        throw KvError(QStringLiteral("Файл данных отчета не открыт"));
    m_buffer += bytes;
    if (m_buffer.size() >= FlushSize)
        flush();
}

void ReportDataFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file->write(m_buffer) != m_buffer.size() || !m_file->flush())
        throw FileError(m_path, QStringLiteral("запись"), m_file->errorString());
    m_buffer.clear();
}

void ReportDataFile::RepValue(const QString &text)
{
    write(Cp1251::encode(QString(QStringLiteral("|0:") + oneLine(text)).left(ItemLimit)) + "\r\n");
}

void ReportDataFile::RepCell(const QString &text)
{
    write(Cp1251::encode(QString(QStringLiteral("|1:") + oneLine(text)).left(ItemLimit)));
}

void ReportDataFile::RepRowEnd()
{
    write(QByteArrayLiteral("\r\n"));
}

void ReportDataFile::RepRow(const QString &items)
{
    write(Cp1251::encode(oneLine(items)) + "\r\n");
}

void ReportDataFile::CloseReportData()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        flush();
    } catch (...) {
        m_file->close();
        m_file.reset();
        throw;
    }
    m_file->close();
    const bool failed = m_file->error() != QFileDevice::NoError;
    const QString reason = m_file->errorString();
    m_file.reset();
    if (failed)
        throw FileError(m_path, QStringLiteral("закрытие"), reason);
}

void ReportDataFile::RunFiller(const QString &argumentLine)
{
    if (m_open)
        CloseReportData();
    // The filler is started by name with its file names as arguments; a failed start is
    // not reported, the data file stays for a second try.
    const QStringList arguments = argumentLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (m_starter)
        m_starter(fillerProgramPath(), arguments, reportFolder());
}

void ReportDataFile::MakeReport(const QString &code)
{
    RunFiller(code + QStringLiteral("Dat.txt ") + code + QStringLiteral("Pic.rtf ") + code + QStringLiteral("Rep.rtf - /m"));
}

void ReportDataFile::OutputReport(const QString &code)
{
    QString line = code + QStringLiteral("Dat.txt ") + code + QStringLiteral("Pic.rtf ") + code + QStringLiteral("Rep.rtf");
    if (m_printMode != u"Prosm")
        line += QStringLiteral(" - /p");
    RunFiller(line);
}

void ReportDataFile::EditTemplate(const QString &code)
{
    RunFiller(code + QStringLiteral("Dat.txt ") + code + QStringLiteral("Pic.rtf"));
}

void ReportDataFile::PrintReport(const QString &code)
{
    if (code != u"Putev" && code != u"PutDe")
        MakeReport(code);
    OutputReport(code);
}
