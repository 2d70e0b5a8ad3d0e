#pragma once

#include <QString>

class QDate;
class QDateEdit;
class QPushButton;
class QWidget;

// The small pieces every screen builds its controls from.
namespace Controls {

// A push button with the control name the tests and the hotel's staff know, and its hint.
// Enter in a field never presses it.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString());

// A date field as the desk types dates: dd.mm.yyyy, with a calendar to pick from.
QDateEdit *dateEdit(QWidget *parent, const char *name, const QDate &date);

} // namespace Controls
