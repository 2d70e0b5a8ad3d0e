#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

// Whole-file rewrites of the small text files (settings, dictionaries, users): the new
// content is written beside the file, synced and renamed over it, so the old content stays
// readable until the new one is complete. The new file keeps the old one's access rights,
// or takes `permissions` when given. Throws FileError naming the file.
void writeFileAtomically(const QString &path, const QByteArray &content,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);
// Read and write for the owner only: the users file and the settings.
inline constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Puts a folder's entries (a file made, renamed or removed in it) on the disk, so that the
// change outlives a power cut. False, with errno set, when the folder cannot be opened or
// synced.
bool syncFolder(const QString &folder);
// The same for the folder that holds `path`.
bool syncFolderOf(const QString &path);

// Reads a whole file; throws FileError naming it.
QByteArray readWholeFile(const QString &path);

// Text files of the installation: Windows-1251, lines ended by CR LF (a bare LF is accepted
// on reading, and a last line without an end).
QStringList readTextLines(const QString &path);
// The bytes such a file holds for the lines (for a change that writes it among others).
QByteArray textLinesBytes(const QStringList &lines);
void writeTextLines(const QString &path, const QStringList &lines,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
