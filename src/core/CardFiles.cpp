#include "core/CardFiles.h"

#include "core/Errors.h"

#include <QDir>
#include <QFileInfo>

const QString CardFiles::MainPath = QStringLiteral("Baza\\Anketi.dat");
const QString CardFiles::ArchivePath = QStringLiteral("Baza\\ArhAnket.dat");
const QString CardFiles::WorkPath = QStringLiteral("Temp\\RabAnket.dat");

CardFiles::CardFiles(const InstallFolder &folder)
    : m_main(folder.path(MainPath), TAnketa::Size),
      m_archive(folder.path(ArchivePath), TAnketa::Size),
      m_work(folder.path(WorkPath), TAnketa::Size)
{
}

RecordFile &CardFiles::byCode(const QString &code)
{
    if (code == QLatin1String("Gla"))
        return m_main;
    if (code == QLatin1String("Rab"))
        return m_work;
    if (code == QLatin1String("Arh"))
        return m_archive;
    throw KvError(QStringLiteral("Неизвестная картотека «%1»").arg(code));
}

void CardFiles::openAll()
{
    m_archive.openOrCreate();
    m_work.createEmpty();
    m_main.openOrCreate();
}

qint64 CardCount(const RecordFile &file)
{
    return file.count();
}

void ReadCard(RecordFile &file, qint64 n, TAnketa &curCard)
{
    char buf[TAnketa::Size];
    file.read(n, buf);
    RecordCodec::decode(buf, curCard);
}

void ShowCardAt(RecordFile &mainFile, qint64 n, TAnketa &curCard)
{
    const qint64 count = mainFile.count();
    if (count == 0)
        return;
    if (n >= count)
        n = count - 1;
    if (n < 0)
        n = 0;
    ReadCard(mainFile, n, curCard);
    mainFile.seek(n);
}

void WriteCardAt(RecordFile &file, qint64 n, const TAnketa &curCard)
{
    char buf[TAnketa::Size];
    RecordCodec::encode(curCard, buf);
    file.write(n, buf);
}

void AppendCard(RecordFile &file, const TAnketa &curCard)
{
    WriteCardAt(file, file.count(), curCard);
}

void SeekCardFile(CardFiles &files, const QString &code, qint64 n, TAnketa &curCard)
{
    ReadCard(files.byCode(code), n, curCard);
}

void TruncateCardFile(RecordFile &file)
{
    file.truncate(0);
}

void ReplaceMainCardFile(CardFiles &files)
{
    files.work().sync();
    files.work().close();
    files.main().close();
    try {
        RecordFile::replaceFile(files.work().path(), files.main().path());
    } catch (...) {
        // The main file is untouched: open both again so the program can go on.
        files.main().openOrCreate();
        files.work().openOrCreate();
        throw;
    }
    files.main().openOrCreate();
    files.work().createEmpty();
}

qint32 NewClientKey(const QDateTime &now)
{
    // Integer arithmetic on the moment, so that no rounding of a double moves a key:
    // t × 100000 = days × 100000 + milliseconds / 864.
    const qint64 days = qint64(now.date().toJulianDay() - DayCount::EpochJulianDay);
    const qint64 ms = now.time().msecsSinceStartOfDay();
    const qint64 scaled = days * 100000 + ms / 864;
    const QString digits = QString::number(scaled);
    return digits.mid(1, 9).toInt();
}

QString AccountNumberOf(qint32 key)
{
    return QString::number(key);
}
