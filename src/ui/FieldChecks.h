#pragma once

#include "core/Outcome.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Prompter;
class QComboBox;
class QWidget;

// The checks every input field of a screen makes as the clerk leaves it. A letter that
// Windows-1251 lacks («Müller», «José») would be stored as "?" while the screen still shows
// it: it is named when the field is left and its nearest Latin letter offered, or the
// field taken back. The date and time fields say a refused value through the same prompter.
// A list that takes only its own entries (the agents) says so of any other text on leaving.
class FieldChecks : public QObject
{
public:
    // Installs the checks on every text field, input list and date field under root.
    FieldChecks(QWidget *root, Prompter &prompter);

    // Before a save: false, after saying so with the field focused, when a field holds a
    // letter the files cannot keep (the field may not have been left yet).
    bool lettersFit();

    // The list takes only what `refusal` lets pass (the names of the agents): any other text
    // is refused on leaving the list, and the list shows again what it showed when the clerk
    // came in, so that what is shown is what is stored.
    using ListCheck = std::function<std::optional<Refusal>(const QString &text)>;
    void onlyFromList(QComboBox *box, ListCheck refusal);
    // Before a save: false, after saying so with the list focused, when a list holds a text
    // it does not take.
    bool listsFit();
    // A save by its key leaves the field last typed in where it is: what a date or time field
    // with the focus holds is taken as leaving it would take it. False when it is refused.
    static bool focusedTaken();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the field's text fits, or was made to fit by the clerk's answer. `tabbedTo` is
    // the field the clerk went on to by Tab, when the check is made on leaving.
    bool checkField(QWidget *field, QWidget *tabbedTo = nullptr);
    bool checkList(QComboBox *box);

    struct ListRule
    {
        QPointer<QComboBox> box;
        ListCheck refusal;
        QString cameIn; // the text shown when the clerk came into the list
    };
    ListRule *ruleOf(const QObject *box);

    Prompter &m_prompter;
    QList<QPointer<QWidget>> m_fields;
    std::vector<ListRule> m_lists;
    bool m_asking = false;
};
