/*
 * Declares the desktop implementation of Prompter, whose only state is the window its dialogs open
 * over.
 */
#pragma once

#include "core/Prompter.h"

#include <QPointer>
#include <QWidget>

// The prompter of the desktop: message boxes and the standard dialogs, over a parent window.
class DesktopPrompter : public Prompter
{
public:
    explicit DesktopPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    // Affects dialogs opened from now on. It takes no ownership and does not make the prompter a
    // child of the window.
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &title, const QString &text, Icon icon) override;
    Answer ask(const QString &title, const QString &text, Buttons buttons) override;
    Answer askWithDefault(const QString &title, const QString &text, Buttons buttons, Answer byDefault) override;
    std::optional<QString> chooseFile(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QString> chooseSaveFile(const QString &title, const QString &proposed, const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &folder) override;
    std::optional<QString> askText(const QString &title, const QString &prompt, const QString &proposed) override;
    std::optional<unsigned> chooseColour(const QString &title, unsigned initial) override;

private:
    QWidget *owner() const;

    // A guarded pointer: when the window is destroyed it turns null, and owner() falls back to the
    // active window instead of using a dangling pointer.
    QPointer<QWidget> m_parent;
};
