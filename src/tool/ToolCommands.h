#pragma once

#include <QStringList>
#include <cstdio>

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

} // namespace ToolCommands
