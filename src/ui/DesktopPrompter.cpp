/*
 * Puts the program's questions to the user as modal Qt dialogs and turns the outcome into plain
 * answers. Each method opens its dialog over owner(), blocks until it closes and returns the
 * result. Giving up a file, folder, text or colour dialog gives nullopt, so callers can tell it
 * from a value; a closed question becomes No or Cancel, depending on the buttons it had.
 */
#include "ui/DesktopPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

void DesktopPrompter::message(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(owner());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.exec();
}

// Asked afresh for each dialog, since the active window changes. With neither a parent nor an
// active window the result is null and the dialog opens as a top-level window.
QWidget *DesktopPrompter::owner() const
{
    // Without a window of its own (the start-up) a message belongs to the window in front,
    // so that it opens over it and not behind it.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

Prompter::Answer DesktopPrompter::ask(const QString &title, const QString &text, Buttons buttons)
{
    return askWithDefault(title, text, buttons, Answer::Yes);
}

// Builds its own buttons with Russian captions, so the answer is found by comparing the clicked
// button with the pointers kept here, not from the result of exec().
Prompter::Answer DesktopPrompter::askWithDefault(const QString &title, const QString &text, Buttons buttons, Answer byDefault)
{
    QMessageBox box(owner());
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    auto *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    auto *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    // Stays null for a plain yes/no question; the choice of default button and the reading of the
    // answer both rely on that.
    QAbstractButton *cancel = nullptr;
    if (buttons == Buttons::YesNoCancel) {
        cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        // Escape and the window's close box count as this button, so closing the question never
        // means Yes.
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(no);
    }
    // A default of Cancel needs the Cancel button: asked with only Yes and No, it falls through to
    // Yes.
    box.setDefaultButton(byDefault == Answer::No ? no : byDefault == Answer::Cancel && cancel ? static_cast<QPushButton *>(cancel) : yes);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    // Without a Cancel button whatever is not Yes is No, so Answer::Cancel is returned only to
    // callers who offered it.
    if (box.clickedButton() == no || !cancel)
        return Answer::No;
    return Answer::Cancel;
}

std::optional<QString> DesktopPrompter::chooseFile(const QString &title, const QString &folder, const QString &filter)
{
    const QString f = QFileDialog::getOpenFileName(owner(), title, folder, filter);
    // Qt returns an empty name when the dialog is cancelled; the two choosers below rely on the
    // same.
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::chooseSaveFile(const QString &title, const QString &proposed, const QString &filter)
{
    const QString f = QFileDialog::getSaveFileName(owner(), title, proposed, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::chooseFolder(const QString &title, const QString &folder)
{
    const QString f = QFileDialog::getExistingDirectory(owner(), title, folder);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::askText(const QString &title, const QString &prompt, const QString &proposed)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, proposed, &ok);
    // The flag decides, not the text: an empty line confirmed with OK is returned as an empty
    // string.
    if (!ok)
        return std::nullopt;
    return text;
}

// Colours go in and out as 0xRRGGBB. QColor::rgb() adds an opaque alpha, so red comes back as
// 0xFFFF0000 and the mask makes it 0xFF0000.
std::optional<unsigned> DesktopPrompter::chooseColour(const QString &title, unsigned initial)
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(initial), owner(), title);
    if (!c.isValid())
        return std::nullopt;
    return unsigned(c.rgb() & 0xFFFFFF);
}
