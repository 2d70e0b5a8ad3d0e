#pragma once

#include <QString>

#include <optional>

class Prompter;

class QWidget;

// The background colour of a window, by the colour names of the colour file.
namespace WindowColour {

// Applies a colour name ("clAqua", "$00FF8000", a number); an unknown name changes nothing.
void apply(QWidget *window, const QString &colourName);
// The window's colour from the colour file, when it has a line for the key.
void applyFromFile(QWidget *window, const QString &colourFilePath, const QString &windowKey);

// The clerk picks the window's colour ("Цвет фона"): applied and kept in the colour file under
// the key. Returns the colour name, or nothing when the clerk chose none.
std::optional<QString> choose(QWidget *window, Prompter &prompter, const QString &colourFilePath,
                              const QString &windowKey);

} // namespace WindowColour
