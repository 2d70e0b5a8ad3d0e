#pragma once

#include "core/Records.h"
#include "ui/CardFields.h"
#include "ui/GuestControls.h"
#include "ui/MealControls.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QWidget;

// The two screens that show a guest's card: the card editor and the check-in form.
enum class CardScreen { Editor, CheckIn };

// One field of the guest on a card screen: the card field it shows, the kind of control, the
// characters it takes and its caption, and the control's name and hint on each screen (the
// names the front desk's screens have always had).
struct GuestField
{
    enum class Kind { Text, List, PassportDate };
    struct Look
    {
        const char *name;
        const char16_t *hint;
    };
    QString TAnketa::*member;
    Kind kind;
    int limit;
    const char16_t *caption;
    Look editor, checkIn;

    const Look &on(CardScreen screen) const { return screen == CardScreen::Editor ? editor : checkIn; }
};

// The guest's fields in the order the passport and the registration read them.
const std::vector<GuestField> &GuestFields();

// The guest's part of a card screen, laid out once for both: the person, the document, the
// home address, the phone and mail, and the registration at the place of stay, each a group
// whose grid leaves room at its right for the controls of one screen (search, copy, mail).
class CardForm
{
public:
    CardForm(QWidget *parent, CardScreen screen);

    QComboBox *list(QString TAnketa::*member) const;
    QLineEdit *text(QString TAnketa::*member) const;
    QDateEdit *date(QString TAnketa::*member) const;
    // The guest's controls into the screen's own members.
    void hand(GuestControls &to) const;
    // The button that copies the previous card's home address, at the foot of the home group.
    QPushButton *addCopyHomeButton(const char *name) const;
    // The meal fields in a screen's meals group, the type captioned `typeCaption`.
    static void layMeals(QGroupBox *box, const QString &typeCaption, MealControls &to);

    QGroupBox *person, *document, *home, *contact, *stayAddress;
    QGridLayout *personGrid, *documentGrid, *homeGrid, *contactGrid, *stayAddressGrid;
    // The first free column of each grid, for the screen's own controls.
    static constexpr int ExtraColumn = 4;

    // The stay as the screen's arrival and departure fields hold it, for its length.
    static TAnketa stayOf(const QDateEdit *d1, const QDateEdit *d2, const QTimeEdit *t1, const QTimeEdit *t2);

    // The guest's text fields and lists joined to the screen's table of bindings.
    void addBindings(CardBindings &bindings) const;
    // The fields both screens treat alike (CardFieldSet), with the screen's room and agent lists.
    CardFieldSet fieldSet(QComboBox *kv, QComboBox *firma) const;

private:
    QWidget *control(QString TAnketa::*member) const;

    std::vector<std::pair<QString TAnketa::*, QWidget *>> m_controls;
};
