/*
 * Turns a colour name into a window background and keeps the clerk's choice in the colour file,
 * where applyFromFile finds it again under the same key. All painting goes through apply.
 */
#include "ui/WindowColour.h"

#include "core/ColourFile.h"
#include "core/Prompter.h"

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
    // A child widget fills itself with its palette's background only when this is set.
    window->setAutoFillBackground(true);
}

void applyFromFile(QWidget *window, const QString &colourFilePath, const QString &windowKey)
{
    if (const auto name = ColourFile::colourFor(colourFilePath, windowKey))
        apply(window, *name);
}

std::optional<QString> choose(QWidget *window, Prompter &prompter, const QString &colourFilePath,
                              const QString &windowKey)
{
    const QColor current = window->palette().color(QPalette::Window);
    // The alpha byte is masked off: 0xFFFF8000 goes in as 0xFF8000.
    const auto rgb = prompter.chooseColour(QStringLiteral("Цвет фона"), unsigned(current.rgb() & 0xFFFFFF));
    if (!rgb)
        return std::nullopt;
    const QString name = ColourFile::nameOfRgb(*rgb);
    // Painted from the name, so the window shows what the file will give back.
    apply(window, name);
    prompter.run([&] { ColourFile::SetWindowColour(colourFilePath, windowKey, name); });
    return name;
}

} // namespace WindowColour
