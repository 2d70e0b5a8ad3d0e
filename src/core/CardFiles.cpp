/*
 * Stores guest cards as fixed-size records in a main, an archive and a working file, and makes the
 * keys of new cards. Reads and writes address a card by record number, passing through a buffer of
 * exactly one record. A rebuild fills the working file, then ReplaceMainCardFile puts it in the
 * main file's place.
 */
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

QString CardFileCodeText(CardFileCode code)
{
    switch (code) {
    case CardFileCode::Gla: return QStringLiteral("Gla");
    case CardFileCode::Rab: return QStringLiteral("Rab");
    case CardFileCode::Arh: return QStringLiteral("Arh");
    }
    return QString();
}

std::optional<CardFileCode> CardFileCodeFromText(const QString &text)
{
    // Comparing with CardFileCodeText keeps both directions in step. Case matters, and a new code
    // must be added to this list too.
    for (CardFileCode c : {CardFileCode::Gla, CardFileCode::Rab, CardFileCode::Arh})
        if (text == CardFileCodeText(c))
            return c;
    return std::nullopt;
}

RecordFile &CardFiles::byCode(CardFileCode code)
{
    switch (code) {
    case CardFileCode::Rab: return m_work;
    case CardFileCode::Arh: return m_archive;
    // The main file is also the fallback for a value outside the enumeration.
    case CardFileCode::Gla: break;
    }
    return m_main;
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

TAnketa LoadCard(RecordFile &file, qint64 n)
{
    TAnketa card;
    ReadCard(file, n, card);
    return card;
}

std::optional<qint64> ShownRecord(const RecordFile &mainFile, qint64 n)
{
    const qint64 count = mainFile.count();
    // An empty file has no valid range, as the upper bound would be -1. With 5 cards, 9 gives 4
    // and -1 gives 0.
    if (count == 0)
        return std::nullopt;
    return qBound<qint64>(0, n, count - 1);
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

TAnketa SeekCardFile(CardFiles &files, CardFileCode code, qint64 n)
{
    return LoadCard(files.byCode(code), n);
}

void TruncateCardFile(RecordFile &file)
{
    file.truncate(0);
}

void ReplaceMainCardFile(CardFiles &files)
{
    // The sync comes first, so the cards are on disk before the rename; if it throws, the main
    // file is still open and unchanged.
    files.work().sync();
    files.work().close();
    files.main().close();
    try {
        RecordFile::replaceFile(files.work().path(), files.main().path());
    } catch (...) {
        // The main file is untouched: open both again so the program can go on.
        files.main().openOrCreate();
        // Opened without emptying, unlike after a success, so the rebuilt cards are kept.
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
    // Noon on 01.01.2024 is day 45292 and 43200000 / 864 = 50000, giving 4529250000 and the key
    // 529250000. The division yields at most 99999, so the time never runs into the day digits.
    const qint64 scaled = days * 100000 + ms / 864;
    const QString digits = QString::number(scaled);
    // Nine digits at most always fit a qint32, which the full ten-digit number above would not.
    return digits.mid(1, 9).toInt();
}

QString AccountNumberOf(qint32 key)
{
    return QString::number(key);
}
