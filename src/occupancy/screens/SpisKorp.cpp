/*
 * A small modal-style dialog that offers the "any building" entry followed by the given buildings,
 * and reports the text selected.
 */
#include "occupancy/screens/SpisKorp.h"

#include "occupancy/GridModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

SpisKorp::SpisKorp(const QStringList &buildings, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SpisKorp"));
    setWindowTitle(QStringLiteral("Выберите корпус"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("CBSpisKorp"));
    m_list->setToolTip(QStringLiteral("Треугольник справа мышкой щелкните"));
    m_list->addItem(Grid::AnyBuilding);
    m_list->addItems(buildings);
    // The "any" entry sits at index 0, so pressing the button at once chooses it.
    m_list->setCurrentIndex(0);
    auto *on = new QPushButton(QStringLiteral("Включить"), this);
    on->setObjectName(QStringLiteral("Vkl"));
    on->setToolTip(QStringLiteral("выбранный корпус"));
    connect(on, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QHBoxLayout(this);
    l->addWidget(m_list);
    l->addWidget(on);
}

QString SpisKorp::choice() const
{
    // Returns the current text however the dialog was closed; only the button accepts, so a caller
    // that must notice a cancel checks the dialog's result.
    return m_list->currentText();
}
