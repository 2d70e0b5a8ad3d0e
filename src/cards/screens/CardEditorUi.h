#pragma once

#include "core/Records.h"
#include "core/Settings.h"
#include "ui/CardFields.h"
#include "ui/GuestControls.h"
#include "ui/MealControls.h"

#include <QList>
#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimeEdit;
class QWidget;

// The controls of the card editor and where they stand, as a Designer form would hold them:
// the guest's fields from the card form both card screens share, then the editor's own
// navigation, stay, service, bookkeeping and commands. The editor's behaviour is in CardEditor.
struct CardEditorUi : GuestControls, MealControls
{
    void setupUi(QWidget *editor);
    // The field groups the hotel works with, as the settings say.
    void showFields(const Settings &settings);

    QLineEdit *m_kart, *m_nomPut, *m_otmetka, *m_estViza, *m_mesto;
    QLineEdit *m_klu4, *m_s4et, *m_adminFio, *m_created, *m_changed;
    QComboBox *m_firma, *m_status, *m_oplat, *m_cel, *m_trazm, *m_kv;
    QDateEdit *m_d1, *m_d2, *m_operDay;
    QTimeEdit *m_t1, *m_t2;
    QLabel *m_koiDni, *m_modeIcon;
    QGroupBox *m_nameGroup, *m_navGroup, *m_voucherGroup, *m_statusGroup, *m_agentGroup, *m_stayGroup, *m_mealsGroup;
    QGroupBox *m_controlGroup, *m_contactGroup, *m_stayAddressGroup;
    QSlider *m_slider;
    QPushButton *m_save, *m_new, *m_copy, *m_cancel, *m_delete, *m_search, *m_iskat, *m_visa, *m_email;
    QPushButton *m_taloni, *m_colour, *m_copyPred, *m_copyKur, *m_beg, *m_pred, *m_nxt, *m_end, *m_mark;
    template <class W>
    using Binding = std::pair<W *, QString TAnketa::*>;
    // Every screen field and the card field it shows, in one table for both directions.
    CardBindings m_bindings;
    std::vector<Binding<QDateEdit>> m_dateFields;
    std::vector<Binding<QTimeEdit>> m_timeFields;
    CardFieldSet m_fields{};
    QList<QWidget *> m_timeWidgets, m_trazmWidgets, m_celWidgets;
};
