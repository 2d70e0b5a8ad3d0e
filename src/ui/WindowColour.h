#pragma once

#include <QString>

class QWidget;

// The background colour of a window, by the colour names of the colour file.
namespace WindowColour {

// Applies a colour name ("clAqua", "$00FF8000", a number); an unknown name changes nothing.
void apply(QWidget *window, const QString &colourName);
// The window's colour from the colour file, when it has a line for the key.
void applyFromFile(QWidget *window, const QString &colourFilePath, const QString &windowKey);

} // namespace WindowColour
