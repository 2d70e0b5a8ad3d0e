#pragma once

class QComboBox;
class QDateEdit;
class QLineEdit;

// The guest's controls of a card screen under the names both card screens use for them, handed
// over by the card form (CardForm::hand) so that neither screen picks them out field by field.
struct GuestControls
{
    QComboBox *m_fam, *m_nam, *m_otec, *m_rogd, *m_gragdan, *m_td, *m_np, *m_obl, *m_gos, *m_wseUl, *m_kurNP, *m_ulG;
    QLineEdit *m_pol, *m_ser, *m_nom, *m_kem, *m_dkk, *m_telefon, *m_mailAddress, *m_dom, *m_kor;
    QDateEdit *m_drogd, *m_kogda;
};
