#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The small pieces every screen builds its controls from.
namespace Controls {

// A push button with the control name the tests and the hotel's staff know, and its hint.
// Enter in a field never presses it.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString());

} // namespace Controls
