/*
 * Asks for the first and last card number to print in the register book. The caller passes a
 * proposed range and the card count, runs the dialog modally and, if it was accepted, reads the
 * chosen numbers back through from() and to() while the dialog still exists.
 */
#include "cards/screens/RegisterBookDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

RegisterBookDialog::RegisterBookDialog(int from, int to, int cardCount, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DiapazonKniga"));
    setWindowTitle(QStringLiteral("Диапазон номеров Анкет"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("На 1 лист войдет 39 анкет"), this));
    auto *form = new QFormLayout;
    m_from = new QSpinBox(this);
    m_from->setObjectName(QStringLiteral("Ot"));
    m_to = new QSpinBox(this);
    m_to->setObjectName(QStringLiteral("Do"));
    // The limits must be set before the values, since a spin box starts with 0 to 99 and would cut
    // 150 down to 99. The upper limit is at least one full sheet: 10 cards give 1 to 39, 500 cards
    // give 1 to 500.
    for (QSpinBox *s : {m_from, m_to})
        s->setRange(1, qMax(cardCount, 39));
    m_from->setValue(from);
    m_to->setValue(to);
    form->addRow(QStringLiteral("С анкеты №"), m_from);
    form->addRow(QStringLiteral("по анкету №"), m_to);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Печатать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int RegisterBookDialog::from() const { return m_from->value(); }
int RegisterBookDialog::to() const { return m_to->value(); }
