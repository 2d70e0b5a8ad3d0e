#pragma once

#include "core/Settings.h"

#include <QDialog>

class Prompter;
class Session;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Настройка": the hotel's settings file NoKor.tvn, shown and written as a whole. What is
// written takes effect at the next start; only the backup folder chosen here is used at once.
class SettingsScreen : public QDialog
{
    Q_OBJECT

public:
    SettingsScreen(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    // The settings as the screen shows them; throws ConversionError for a number that is
    // not a number.
    Settings fromScreen() const;

private:
    void build();
    void readFile();
    void showSettings(const Settings &s);
    void save();
    void chooseBackupFolder();
    void chooseCashProgram();
    void openUsersTable();

    QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items,
                          QButtonGroup *&group);
    QListWidget *checkList(const QString &name, const QStringList &items);
    QLineEdit *edit(const QString &name);
    QPushButton *button(const QString &name, const QString &text, const QString &hint = QString());

    Session &m_session;
    Prompter &m_prompter;

    QButtonGroup *m_codePage = nullptr;   // RadioGroupDW
    QButtonGroup *m_printMode = nullptr;  // RadioGroupPrint
    QButtonGroup *m_agentMode = nullptr;  // RGKluPis
    QButtonGroup *m_taxOnVat = nullptr;   // PravilaNCP
    QButtonGroup *m_dayCount = nullptr;   // RGDPO
    QButtonGroup *m_kopecks = nullptr;    // TochZap

    QLineEdit *m_hotelName = nullptr;     // NameFirma
    QLineEdit *m_pvsFile = nullptr;       // LabeledEditKodF
    QLineEdit *m_pvsUser = nullptr;       // LabeledEditKlu4
    QListWidget *m_suggest = nullptr;     // CheckListBoxPodsk
    QLineEdit *m_vat = nullptr;           // EditNDS
    QLineEdit *m_salesTax = nullptr;      // EditNP
    QListWidget *m_visible = nullptr;     // CLBPoly
    QLineEdit *m_settleHour = nullptr;    // MERa4as
    QLineEdit *m_office = nullptr;        // VerOff
    QComboBox *m_valuta = nullptr;        // Valuta
    QLineEdit *m_phone = nullptr;         // TelFirm
    QLineEdit *m_street = nullptr;        // UlFirm
    QLineEdit *m_house = nullptr;         // DKFirm
    QLineEdit *m_flat = nullptr;          // KVFirm
    QComboBox *m_cashProgram = nullptr;   // FiskReg1
    QLineEdit *m_cashPath = nullptr;      // FiskRegPut
    QLineEdit *m_inn = nullptr;           // INNWlad
    QLineEdit *m_kpp = nullptr;           // KPPWlad
    QLineEdit *m_town = nullptr;          // GorodWlad
    QLineEdit *m_backup = nullptr;        // DirRezKop
    QLineEdit *m_parking = nullptr;       // MestAvto
};
