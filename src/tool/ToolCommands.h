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

int usage(FILE *err);

// Every command that writes into an install folder holds the folder's lock, the one the
// program holds while it runs: false, with the reason written to `err`, when it cannot.
bool lockForWriting(SingleInstance &lock, const QString &home, FILE *err);
// The install folder a data file lies in: the folder above Baza or Temp, else its own.
QString installFolderOf(const QString &file);

} // namespace ToolCommands
