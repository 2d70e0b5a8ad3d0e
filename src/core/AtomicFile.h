#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-file rewrites of the small text files (settings, dictionaries, users): the new
// content is written beside the file, synced and renamed over it, so the old content stays
// readable until the new one is complete. Throws FileError naming the file.
void writeFileAtomically(const QString &path, const QByteArray &content);

// Reads a whole file; throws FileError naming it.
QByteArray readWholeFile(const QString &path);

// Text files of the installation: Windows-1251, lines ended by CR LF (a bare LF is accepted
// on reading, and a last line without an end).
QStringList readTextLines(const QString &path);
void writeTextLines(const QString &path, const QStringList &lines);
