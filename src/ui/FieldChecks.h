#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Prompter;
class QWidget;

// The checks every input field of a screen makes as the clerk leaves it. A letter that
// Windows-1251 lacks («Müller», «José») would be stored as "?" while the screen still shows
// it: it is named when the field is left and its nearest Latin letter offered, or the
// field taken back. The date fields say a refused date through the same prompter.
class FieldChecks : public QObject
{
public:
    // Installs the checks on every text field, input list and date field under root.
    FieldChecks(QWidget *root, Prompter &prompter);

    // Before a save: false, after saying so with the field focused, when a field holds a
    // letter the files cannot keep (the field may not have been left yet).
    bool lettersFit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the field's text fits, or was made to fit by the clerk's answer.
    bool checkField(QWidget *field);

    Prompter &m_prompter;
    QList<QPointer<QWidget>> m_fields;
    bool m_asking = false;
};
