#pragma once

#include <QStringList>
#include <cstdio>

class SingleInstance;

// The commands of kvartan-tool; each returns the exit status.
namespace ToolCommands {

int dump(const QStringList &args, FILE *out, FILE *err);
int load(const QStringList &args, FILE *in, FILE *err);

int init(const QStringList &args, FILE *out, FILE *err);
int summary(const QStringList &args, FILE *out, FILE *err);
int check(const QStringList &args, FILE *out, FILE *err);
int backup(const QStringList &args, FILE *out, FILE *err);
int restore(const QStringList &args, FILE *out, FILE *err);
int resetUsers(const QStringList &args, FILE *out, FILE *err);

int usage(FILE *err);

// Every command that writes into an install folder holds the folder's lock, the one the
// program holds while it runs: false, with the reason written to `err`, when it cannot.
bool lockForWriting(SingleInstance &lock, const QString &home, FILE *err);
// The install folder a data file lies in: the folder above Baza or Temp, else its own; found
// from the file's real path, every link on the way followed.
QString installFolderOf(const QString &file);
// The path with every link followed (for a file not made yet, its folder's).
QString realPath(const QString &file);
// A restore stopped in its replace step is finished or rolled back under the folder's lock
// before a command reads or writes Baza; false, with the reason on `err`, when it cannot be.
bool settleInterruptedRestore(const QString &home, FILE *err);
// False, with the message on `err`, when the install folder has no Baza.
bool hasBaza(const QString &home, FILE *err);

} // namespace ToolCommands
