#pragma once

#include "core/Prompter.h"

#include <QString>
#include <QUrl>

class QWidget;

// The desktop's "open" action for files and links, and printing an image of a window.
// With KVARTAN_NO_DESKTOP=1 nothing is opened or printed: what would have been is named on
// standard error, so tests and scripts run without a desktop.
namespace Desktop {

bool disabled();

// Opens a file with the desktop's program for it; where nothing can open it, the prompter
// says so naming the file. Returns whether it was handed over.
bool openFile(const QString &path, Prompter &prompter);
bool openUrl(const QUrl &url, Prompter &prompter);

// Prints an image of the window through the print dialog; without a printer it is offered
// as a PDF file.
void printWindowImage(QWidget *window, Prompter &prompter);

} // namespace Desktop
