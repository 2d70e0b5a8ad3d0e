#pragma once

#include <QDialog>

class QSpinBox;

// "Диапазон номеров Анкет": the card numbers of one page of the register book.
class RegisterBookDialog : public QDialog
{
    Q_OBJECT

public:
    RegisterBookDialog(int from, int to, int cardCount, QWidget *parent = nullptr);
    int from() const;
    int to() const;

private:
    QSpinBox *m_from;
    QSpinBox *m_to;
};
