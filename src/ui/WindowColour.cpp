#include "ui/WindowColour.h"

#include "core/ColourFile.h"

#include <QPalette>
#include <QWidget>

namespace WindowColour {

void apply(QWidget *window, const QString &colourName)
{
    const auto rgb = ColourFile::rgbOfName(colourName);
    if (!rgb)
        return;
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(*rgb));
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

void applyFromFile(QWidget *window, const QString &colourFilePath, const QString &windowKey)
{
    if (const auto name = ColourFile::colourFor(colourFilePath, windowKey))
        apply(window, *name);
}

} // namespace WindowColour
