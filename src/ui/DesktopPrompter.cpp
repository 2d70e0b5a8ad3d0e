#include "ui/DesktopPrompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

void DesktopPrompter::message(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(m_parent);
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

Prompter::Answer DesktopPrompter::ask(const QString &title, const QString &text, Buttons buttons, Default byDefault)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    auto *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    auto *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QAbstractButton *cancel = nullptr;
    if (buttons == Buttons::YesNoCancel) {
        cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(no);
    }
    box.setDefaultButton(byDefault == Default::No ? no : yes);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no || !cancel)
        return Answer::No;
    return Answer::Cancel;
}

std::optional<QString> DesktopPrompter::chooseFile(const QString &title, const QString &folder, const QString &filter)
{
    const QString f = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::chooseSaveFile(const QString &title, const QString &proposed, const QString &filter)
{
    const QString f = QFileDialog::getSaveFileName(m_parent, title, proposed, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::chooseFolder(const QString &title, const QString &folder)
{
    const QString f = QFileDialog::getExistingDirectory(m_parent, title, folder);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DesktopPrompter::askText(const QString &title, const QString &prompt, const QString &proposed)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<unsigned> DesktopPrompter::chooseColour(const QString &title, unsigned initial)
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(initial), m_parent, title);
    if (!c.isValid())
        return std::nullopt;
    return unsigned(c.rgb() & 0xFFFFFF);
}
