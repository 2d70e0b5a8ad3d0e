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

// Archives every file directly in Baza under its own name. The new archive is complete under
// its b-name before the oldest ones are removed, so that a failure leaves the earlier archives
// as they were. Returns the new archive's path; throws KvError (FileError, ConversionError).
QString MakeBackup(const InstallFolder &folder);

// The name that follows the newest archive of the folder; throws ConversionError when its name
// does not carry seven digits after the "b".
QString nextArchiveName(const QStringList &archiveNames);

// Puts the files of an archive back into Baza. The archive is checked whole first: every entry
// must be a plain file name (no folder, no "..", no absolute path) and read without error;
// otherwise nothing is replaced and KvError says why. Returns the number of files restored.
// `beforeReplacing` runs once the archive has been read whole, just before the first file is
// replaced: the program closes its data files there.
int RestoreBackup(const InstallFolder &folder, const QString &archivePath,
                  const std::function<void()> &beforeReplacing = {});

} // namespace Backup
