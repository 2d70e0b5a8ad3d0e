#pragma once

class QComboBox;
class QLineEdit;

// The meal fields of a card screen (type, shift, hall, table), laid out alike on both card
// screens by CardForm::layMeals.
struct MealControls
{
    QComboBox *m_tpit;
    QLineEdit *m_smena, *m_zal, *m_stol;
};
