/*
 * Hands files and links to the system's launcher and prints a picture of a window on paper or into
 * a PDF. Each public action first asks disabled(), and in that mode writes a line to standard
 * error in place of touching the desktop. Failures are told to the user through the caller's
 * prompter; openFile and openUrl also return false. No state is kept between calls.
 */
#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>

namespace Desktop {

namespace {

void tellStandardError(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
}

// QDesktopServices answers true under X11 even when nothing opened: without a launcher there
// is surely nothing to open with.
bool hasLauncher()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

} // namespace

bool disabled()
{
    // Read anew on each call, and only the exact value 1 counts: unset, "0" or "yes" leave the
    // desktop in use.
    return qEnvironmentVariable("KVARTAN_NO_DESKTOP") == QLatin1String("1");
}

bool openFile(const QString &path, Prompter &prompter)
{
    // Comes before the existence test, so in this mode a missing file is also named and reported
    // as opened.
    if (disabled()) {
        tellStandardError(QStringLiteral("открыть: ") + path);
        return true;
    }
    if (!QFileInfo::exists(path)) {
        prompter.message(QStringLiteral("Файл не открыт"), QStringLiteral("Нет файла %1").arg(path), Prompter::Icon::Warning);
        return false;
    }
    // The launcher test stands first, so that without one openUrl, whose answer would mislead, is
    // not even called.
    if (!hasLauncher() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        prompter.message(QStringLiteral("Файл не открыт"),
                         QStringLiteral("Нет программы, которая откроет файл %1").arg(path), Prompter::Icon::Warning);
        return false;
    }
    return true;
}

bool openUrl(const QUrl &url, Prompter &prompter)
{
    if (disabled()) {
        // The encoded form goes to the log, while the message below shows the link in its readable
        // form.
        tellStandardError(QStringLiteral("открыть: ") + url.toString(QUrl::FullyEncoded));
        return true;
    }
    if (!hasLauncher() || !QDesktopServices::openUrl(url)) {
        prompter.message(QStringLiteral("Не открыто"),
                         QStringLiteral("Нет программы, которая откроет %1").arg(url.toString()), Prompter::Icon::Warning);
        return false;
    }
    return true;
}

void printWindowImage(QWidget *window, Prompter &prompter)
{
    // Taken before a dialog opens, so the picture shows the window as it was when printing was
    // asked for.
    const QPixmap image = window->grab();
    if (disabled()) {
        tellStandardError(QStringLiteral("печать окна: ") + window->windowTitle());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString file = QFileDialog::getSaveFileName(window, QStringLiteral("Принтера нет: сохранить картинку окна в PDF"),
                                                          QString(), QStringLiteral("PDF (*.pdf)"));
        // Giving up here or in the print dialog ends quietly, with no message.
        if (file.isEmpty())
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        QPrintDialog dialog(&printer, window);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Begun only after the dialog or file name has set up the printer, since output settings must
    // be in place before painting starts.
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompter.message(QStringLiteral("Печать"), QStringLiteral("Печать не удалась"), Prompter::Icon::Warning);
        return;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    // The largest size that fits the page without distortion: a 1000×500 image on a 4000×6000 page
    // becomes 4000×2000, placed at the top left.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    painter.end();
}

} // namespace Desktop
