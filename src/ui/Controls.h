#pragma once

#include <QString>

#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QDate;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QKeySequence;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QWidget;

// The small pieces every screen builds its controls from.
namespace Controls {

// A push button with the control name the tests and the hotel's staff know, and its hint.
// Enter in a field never presses it.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString());
// The button's key, named in its hint so that the clerk learns it.
void setShortcut(QPushButton *button, const QKeySequence &key);
// Enter on a focused button presses it, as the space bar does (a button that is not a
// dialog's default ignores Enter otherwise). For every button under root.
void pressOnEnter(QWidget *root);

// A date field as the desk types dates (a DateField): dd.mm.yyyy typed whole and read by the
// common conversions, with a calendar to pick from.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date);

// A date of the passport: the first possible day, 01.01.1901, stands for "not known".
QDateEdit *passportDate(QWidget *parent, const char *name, const QString &hint = QString());
// The date shown for a date text; "not known" for anything that is not a date.
void setPassportDate(QDateEdit *edit, const QString &dateText);

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength, const QString &hint = QString());
// A field of money: right-aligned and wide enough for the largest amount the desk sees with
// its two decimals, so that no digit is scrolled out of sight.
void moneyBox(QLineEdit *edit);
// Shown, selectable, never typed into, and skipped by Tab.
QLineEdit *readOnly(QWidget *parent, const char *name, const QString &hint = QString());
// An input list that takes any typed text too.
QComboBox *combo(QWidget *parent, const char *name, int maxLength, const QString &hint = QString());
// A time field as the desk types times (a TimeField): hh:mm typed whole, read on leaving.
QTimeEdit *timeEdit(QWidget *parent, const char *name, const QString &hint);
QGroupBox *group(QWidget *parent, const char *name, const QString &title);
// A caption and its field in a row of a grid layout, from the column on; the caption is the
// field's buddy and goes with it when the settings hide the field.
void labelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field, int span = 1);
void showWithLabel(QWidget *field, bool on);
// A clerk sees the whole card at once, even on a small screen: tight rows.
void tighten(QWidget *root);

// The choice list replaced, the typed text kept.
void setItems(QComboBox *box, const QStringList &items);
// The text set without the signals of a clerk's typing.
void setText(QComboBox *box, const QString &text);
void setItems(QComboBox *box, const std::vector<QString> &items);
// Adds an entry where it belongs in a list kept in Russian alphabetical order.
void insertSorted(QStringList &list, const QString &entry);
// Enter in a list of the screen's own: a text the list lacks joins `items` (in alphabetical
// order when `sorted`, else at the end) and the list. Returns whether it joined.
bool addTyped(QComboBox *box, QStringList &items, bool sorted);

// The time shown for a time text; midnight for anything that is not a time.
void setTime(QTimeEdit *edit, const QString &timeText);
// Tab from a field as Enter does it on a form: the next visible, enabled control under root
// that takes Tab, not a list's own text field.
void focusNext(QWidget *root, QWidget *from);
// Closes the choice list or suggestion list open under root. Returns whether one was open.
bool closeOpenLists(QWidget *root);
// A long read followed on the bar: shown at the first step, moved every 4096 records and at
// the end. The bar may be null.
std::function<void(qint64, qint64)> followProgress(QProgressBar *bar);

} // namespace Controls
