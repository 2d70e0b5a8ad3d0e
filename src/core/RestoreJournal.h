#pragma once

#include <QString>
#include <QStringList>

// The replace step of a restore, made so that a kill at any moment leaves Baza wholly as it
// was or wholly as the archive holds it. Before the first rename a journal in Baza names
// every file being put in place and whether an old one stood there; each old file is moved
// aside under its own name before the restored one takes its place; only when all are in
// place is the journal marked done. Whoever finds a journal next (the start, every command
// of kvartan-tool, the next restore) settles it: a done journal is finished (the old files
// removed), any other is rolled back (the old files put back, the new ones removed).
namespace RestoreJournal {

// Where the restore keeps a file of the archive until it takes its target's place, and
// where the target's old content waits until the restore is done.
QString stagedPath(const QString &bazaPath, const QString &name);
QString oldPath(const QString &bazaPath, const QString &name);

// True when a journal lies in Baza: a restore is running or was stopped in its replace step.
bool pending(const QString &bazaPath);

// Puts every staged file in place of its target, under the journal. `names` are the file
// names in Baza; each must have its staged file ready and synced. A failure rolls back what
// was done (so that Baza is as it was) and throws the file error. The test's fault switch
// can stop it between any two renames as a kill would.
void replace(const QString &bazaPath, const QStringList &names, const QString &archivePath);

// Finishes or rolls back what a stopped restore left. Returns what happened, for the user,
// or an empty text when there was no journal. Throws FileError naming a file it cannot move.
QString settle(const QString &bazaPath);

} // namespace RestoreJournal
