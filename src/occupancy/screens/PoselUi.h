#pragma once

#include "core/Records.h"
#include "core/Settings.h"
#include "ui/CardFields.h"
#include "ui/GuestControls.h"
#include "ui/MealControls.h"

class GuestListModel;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimeEdit;

// The controls of the check-in form "Карточка клиента" and where they stand, as a Designer
// form would hold them: the guest's fields from the card form both card screens share, then
// the room, the stay, the services and the commands. The form's behaviour is in TPosel.
struct PoselUi : GuestControls, MealControls
{
    void setupUi(QDialog *dialog);
    // The controls the settings hide on the card editor are hidden here too.
    void showFields(const Settings &settings);

    QLineEdit *m_kart, *m_estViza;
    QLineEdit *m_mesto, *m_nomPut, *m_s4et, *m_klu4, *m_otmetka, *m_kodTarif, *m_cena;
    QLineEdit *m_adminFio, *m_created, *m_changed, *m_sumUsl, *m_sumZak, *m_deb, *m_kred, *m_saldo;
    QLineEdit *m_etag, *m_klas, *m_konstr, *m_kat, *m_san, *m_vid;
    QComboBox *m_kv, *m_firma, *m_status, *m_oplat, *m_trazm, *m_cel, *m_sost;
    QDateEdit *m_d1, *m_d2;
    QTimeEdit *m_t1, *m_t2;
    QLabel *m_koiDni;
    QListView *m_spUsl, *m_zakazy;
    GuestListModel *m_services, *m_orders;
    QGroupBox *m_wrRegistr, *m_pitan, *m_razmTarif, *m_celi;
    QPushButton *m_save, *m_exit, *m_spisUsl, *m_standart, *m_tarifWkl, *m_chek, *m_poru4, *m_taloni, *m_viza, *m_avto;
    QPushButton *m_mail, *m_cwet, *m_putev, *m_ud, *m_wstS, *m_wstPo, *m_copyReg, *m_copyEkr;
    // Every field of the form and the card field it shows, in one table for both directions.
    CardBindings m_bindings;
    CardFieldSet m_fields{};
};
