#pragma once

#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDateTime>
#include <memory>
#include <optional>

// The three card files by the codes the card lists and settings name them with.
enum class CardFileCode { Gla, Rab, Arh };
QString CardFileCodeText(CardFileCode code);
std::optional<CardFileCode> CardFileCodeFromText(const QString &text);

// One card of one card file: what a screen that shows a card holds from the moment it
// opens, and the only record it writes.
struct CardRef
{
    CardFileCode file = CardFileCode::Gla;
    qint64 record = -1;
    bool operator==(const CardRef &) const = default;
};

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
    RecordFile &byCode(CardFileCode code);
    RecordFile &of(const CardRef &ref) { return byCode(ref.file); }

    // The start-up opening: the main and archive files opened or created, the working file
    // created empty.
    void openAll();

private:
    RecordFile m_main;
    RecordFile m_archive;
    RecordFile m_work;
};

// The card file operations. A card is addressed by its record number; no file keeps a
// position between two operations.
qint64 CardCount(const RecordFile &file);
void ReadCard(RecordFile &file, qint64 n, TAnketa &curCard);
TAnketa LoadCard(RecordFile &file, qint64 n);
// The record that showing card n of the main file shows: n, or the last card when n is at or
// past the end; nothing on an empty file.
std::optional<qint64> ShownRecord(const RecordFile &mainFile, qint64 n);
// Writes at n (n equal to the count appends).
void WriteCardAt(RecordFile &file, qint64 n, const TAnketa &curCard);
void AppendCard(RecordFile &file, const TAnketa &curCard);
TAnketa SeekCardFile(CardFiles &files, CardFileCode code, qint64 n);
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
