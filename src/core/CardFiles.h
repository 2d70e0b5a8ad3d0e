#pragma once

#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDateTime>
#include <memory>

// The three card files of one record type: the main index, the archive and the working file.
class CardFiles
{
public:
    static const QString MainPath;    // Baza\Anketi.dat, "Gla"
    static const QString ArchivePath; // Baza\ArhAnket.dat, "Arh"
    static const QString WorkPath;    // Temp\RabAnket.dat, "Rab"

    explicit CardFiles(const InstallFolder &folder);

    RecordFile &main() { return m_main; }
    RecordFile &archive() { return m_archive; }
    RecordFile &work() { return m_work; }
    // "Gla", "Rab" or "Arh"; throws KvError for any other code.
    RecordFile &byCode(const QString &code);

    // The start-up opening: the main and archive files opened or created, the working file
    // created empty.
    void openAll();

private:
    RecordFile m_main;
    RecordFile m_archive;
    RecordFile m_work;
};

// The card file operations. Each reads into or writes from the shared card buffer.
qint64 CardCount(const RecordFile &file);
// Reads record n; the file is left after it.
void ReadCard(RecordFile &file, qint64 n, TAnketa &curCard);
// Reads record n of the main file (the last one when n is at or past the end) and leaves the
// file at that record again, so that a following write replaces it. Nothing on an empty file.
void ShowCardAt(RecordFile &mainFile, qint64 n, TAnketa &curCard);
// Writes at n (n equal to the count appends); the file is left after the record.
void WriteCardAt(RecordFile &file, qint64 n, const TAnketa &curCard);
void AppendCard(RecordFile &file, const TAnketa &curCard);
void SeekCardFile(CardFiles &files, const QString &code, qint64 n, TAnketa &curCard);
void TruncateCardFile(RecordFile &file);
// Finishes a rebuild: the working file, complete and synced, is renamed over the main file in
// one step (never a moment without a whole main file), the main file is opened again and the
// working file created anew, empty.
void ReplaceMainCardFile(CardFiles &files);

// The client key of a card created at the moment given: the 2nd to 10th digits of the
// integer part of (days since 30.12.1899) × 100000.
qint32 NewClientKey(const QDateTime &now);
// The account number of a new card: its key as decimal text.
QString AccountNumberOf(qint32 key);
