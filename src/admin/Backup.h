#pragma once

#include "core/InstallFolder.h"

#include <QString>
#include <QStringList>
#include <functional>

// The hotel's protection against a dead disk: zip archives of the folder Baza in the folder
// Backup, b0000001.zip onward, the last ten kept; and the way back from one of them.
namespace Backup {

// Every file of the folder matching the pattern ("*.*" when empty) as its full name, and every
// subfolder as its full name with "\" followed by its content, recursively.
void ListFiles(const QString &folder, const QString &pattern, QStringList &list);

// Archives every file directly in Baza under its own name (the program's own temporaries
// left out). Every file must be readable, and every data file of the program there as a
// plain file, else nothing is written and the error names the file. The new archive is written under a hidden name, read back whole, and only then put
// under its b-name; only after that are the oldest removed, so that a failure at any step
// leaves the earlier archives as they were. One backup runs at a time: a second one waits
// up to `waitMs` for the first (or for a restore of the folder), then refuses; a restore
// stopped in its replace step and not yet settled refuses it too. Leftovers of killed backups are removed.
// Returns the new archive's path; throws KvError (FileError, ConversionError).
QString MakeBackup(const InstallFolder &folder, int waitMs = 60000);

// The name that follows the newest archive of the folder; throws ConversionError when its name
// does not carry seven digits after the "b".
QString nextArchiveName(const QStringList &archiveNames);

// Puts the files of an archive back into Baza. The archive is checked whole first: every entry
// must be a plain file name (no folder, no "..", no absolute path; a hidden name is a plain
// one) of a plain file (no link, device or folder), each once, at least one, and read without
// error; otherwise nothing is replaced and KvError says why. Entries are streamed into files
// beside their targets and the targets replaced only when all are ready, under a journal
// (RestoreJournal): a failure puts the old files back, a kill is settled at the next start
// or tool command. The program's own temporaries in an older archive are not restored.
// Waits up to `waitMs` for a backup of the folder to end, then refuses. Returns the number of
// files restored.
// `beforeReplacing` runs once the archive has been read whole, just before the first file is
// replaced: the program closes its data files there.
int RestoreBackup(const InstallFolder &folder, const QString &archivePath,
                  const std::function<void()> &beforeReplacing = {}, int waitMs = 60000);

// The folder the restore starts in, from the settings' `BackupFolder`: a relative one lies
// in the install folder, so that a copied install folder restores from its own archives;
// none stored is the folder Backup.
QString BackupFolderPath(const InstallFolder &folder, const QString &stored);
// How a chosen backup folder is stored: relative to the install folder when it lies inside
// it ("Backup"), else as chosen.
QString StoredBackupFolder(const InstallFolder &folder, const QString &chosen);

} // namespace Backup
