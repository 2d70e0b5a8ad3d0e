#pragma once

#include <QString>
#include <optional>

// CwetFona.tvn: the background colours chosen for some windows, one line per window: its
// key ("Form1", "FormSpisok", "Uslugi", "Posel"), a blank and a colour name as the earlier
// program wrote them ("clAqua", "$00FF8000", or a decimal number).
namespace ColourFile {

inline const QString FilePath = QStringLiteral("CwetFona.tvn");
inline constexpr int MaxLines = 9;

// The colour of the first line that begins with the key, or nothing.
std::optional<QString> colourFor(const QString &path, const QString &windowKey);

// Stores a window's colour: the first entry whose key begins with the window key takes it,
// else a new entry is added at the end; the file is written anew.
void SetWindowColour(const QString &path, const QString &windowKey, const QString &colourName);

// Colour names to 0xRRGGBB and back; a name that is not known gives nothing.
std::optional<unsigned> rgbOfName(const QString &name);
QString nameOfRgb(unsigned rgb);

} // namespace ColourFile
