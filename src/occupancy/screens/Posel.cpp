#include "occupancy/screens/Posel.h"

#include "accounts/Bills.h"
#include "accounts/PriceList.h"
#include "accounts/screens/TarifScreen.h"
#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "cards/CardState.h"
#include "occupancy/CheckInDesk.h"
#include "occupancy/GridState.h"
#include "occupancy/GuestListModel.h"
#include "core/CardFiles.h"
#include "core/ColourFile.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "core/RoomFund.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "ui/Controls.h"
#include "ui/FieldChecks.h"
#include "ui/Desktop.h"
#include "ui/WindowColour.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using Controls::button;
using Controls::combo;
using Controls::group;
using Controls::labelled;
using Controls::lineEdit;
using Controls::readOnly;
using Controls::setItems;
using Controls::setText;
using Controls::timeEdit;

namespace {

QString padded(Money m)
{
    return MoneyTwoDecimals(m.toText(), 10);
}

} // namespace

TPosel::TPosel(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_cards(cards), m_gridState(grid), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Posel"));
    setWindowTitle(QStringLiteral("Карточка клиента"));
    build();
    m_fields = {m_fam, m_nam, m_otec, m_rogd, m_td, m_np, m_obl, m_gos, m_wseUl, m_kurNP, m_ulG, m_kv, m_firma,
                m_pol, m_ser, m_nom, m_kem, m_dkk, m_dom, m_kor, m_drogd, m_kogda};
    bindFields();
    loadLists();
    applySettings();
    WindowColour::applyFromFile(this, m_session.colourPath(), QStringLiteral("Posel"));
}

void TPosel::build()
{
    auto *root = new QVBoxLayout(this);

    // The card's identity and its marks.
    auto *head = new QHBoxLayout;
    m_kart = readOnly(this, "EditKart", QStringLiteral("номер анкеты"));
    m_klu4 = readOnly(this, "Klu4Posel", QStringLiteral("Ключ"));
    m_s4et = readOnly(this, "S4etPosel", QStringLiteral("№ Счета"));
    m_otmetka = lineEdit(this, "Otmetka", 2, QStringLiteral("Метка"));
    m_otmetka->setMaximumWidth(36);
    QPushButton *ud = button(this, "UdNeud", QStringLiteral("уд"), QStringLiteral("уд поставить/удалить"));
    ud->setFocusPolicy(Qt::ClickFocus);
    m_estViza = readOnly(this, "EstViza", QStringLiteral("Виза"));
    m_estViza->setMaxLength(5);
    m_estViza->setStyleSheet(QStringLiteral("background: #ffff80;"));
    m_estViza->setMaximumWidth(50);
    for (QLineEdit *e : {m_kart, m_klu4, m_s4et})
        e->setMaximumWidth(110);
    const auto caption = [this](const QString &t) { return new QLabel(t, this); };
    head->addWidget(caption(QStringLiteral("Анкета №")));
    head->addWidget(m_kart);
    head->addWidget(caption(QStringLiteral("Ключ")));
    head->addWidget(m_klu4);
    head->addWidget(caption(QStringLiteral("№ Счета")));
    head->addWidget(m_s4et);
    head->addWidget(caption(QStringLiteral("Метка")));
    head->addWidget(m_otmetka);
    head->addWidget(ud);
    head->addWidget(caption(QStringLiteral("Виза")));
    head->addWidget(m_estViza);
    head->addStretch(1);
    root->addLayout(head);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    root->addLayout(columns, 1);

    // The person and the passport, in the order the passport reads.
    QGroupBox *person = group(this, "GroupFIO", QStringLiteral("Гость и документ"));
    auto *pg = new QGridLayout(person);
    m_fam = combo(person, "ComboBoxFam", 20, QStringLiteral("Фамилия"));
    m_nam = combo(person, "ComboBoxNam", 20, QStringLiteral("имя"));
    m_otec = combo(person, "ComboBoxOtec", 20, QStringLiteral("отчество"));
    m_pol = lineEdit(person, "EditPol", 1, CheckIn::PolHint);
    m_pol->setMaximumWidth(36);
    m_drogd = Controls::passportDate(person, "DRogdK", QStringLiteral("Дата рождения"));
    m_rogd = combo(person, "ComboBoxRogd", 40, QStringLiteral("Меcто рождения"));
    m_td = combo(person, "ComboBoxTD", 10, QStringLiteral("Документ"));
    m_ser = lineEdit(person, "EditSer", 8, QStringLiteral("Серия"));
    m_nom = lineEdit(person, "EditNom", 8, QStringLiteral("Номер"));
    m_kogda = Controls::passportDate(person, "DWDok", QStringLiteral("Выдан"));
    m_kem = lineEdit(person, "EditKem", 40, QStringLiteral("Кем выдан (F3 - как в предыдущей)"));
    m_gragdan = combo(person, "Gragdanin", 11, QStringLiteral("Гражданство"));
    labelled(pg, 0, 0, QStringLiteral("Фамилия"), m_fam, 3);
    labelled(pg, 1, 0, QStringLiteral("Имя"), m_nam, 3);
    labelled(pg, 2, 0, QStringLiteral("Отчество"), m_otec, 3);
    labelled(pg, 3, 0, QStringLiteral("Пол"), m_pol);
    labelled(pg, 3, 2, QStringLiteral("Дата рождения"), m_drogd);
    labelled(pg, 4, 0, QStringLiteral("Меcто рождения"), m_rogd, 3);
    labelled(pg, 5, 0, QStringLiteral("Документ"), m_td);
    labelled(pg, 5, 2, QStringLiteral("Серия"), m_ser);
    labelled(pg, 6, 0, QStringLiteral("Номер"), m_nom);
    labelled(pg, 6, 2, QStringLiteral("Выдан"), m_kogda);
    labelled(pg, 7, 0, QStringLiteral("Кем выдан"), m_kem, 3);
    labelled(pg, 8, 0, QStringLiteral("Гражданство"), m_gragdan, 3);
    left->addWidget(person);

    // The permanent registration.
    QGroupBox *home = group(this, "GroupReg", QStringLiteral("Постоянная регистрация"));
    auto *hg = new QGridLayout(home);
    m_np = combo(home, "ComboBoxNP", 20, QStringLiteral("Город (F3 - как в предыдущей)"));
    m_obl = combo(home, "ComboBoxObl", 20, QStringLiteral("Обл/Кр/Респ"));
    m_gos = combo(home, "ComboBoxGos", 11, QStringLiteral("Государство"));
    m_wseUl = combo(home, "ComboBoxWseUl", 20, QStringLiteral("улица"));
    m_dkk = lineEdit(home, "EditDKK", 15, QStringLiteral("дом-кор-кв, через \"-\""));
    QPushButton *copyReg = button(home, "CopyReg", QStringLiteral("Копия"), QStringLiteral("Копия предыдущей анкеты"));
    m_telef = lineEdit(home, "Telef", 20, QStringLiteral("Телефон"));
    m_email = lineEdit(home, "Email", 20, QStringLiteral("Электронная почта"));
    m_mail = button(home, "MailE", QStringLiteral("@"), QStringLiteral("Послать письмо"));
    labelled(hg, 0, 0, QStringLiteral("Город"), m_np);
    labelled(hg, 0, 2, QStringLiteral("Обл/Кр/Респ"), m_obl);
    labelled(hg, 1, 0, QStringLiteral("Государство"), m_gos);
    hg->addWidget(copyReg, 1, 3);
    labelled(hg, 2, 0, QStringLiteral("Улица"), m_wseUl);
    labelled(hg, 2, 2, QStringLiteral("дом-кор-кв"), m_dkk);
    labelled(hg, 3, 0, QStringLiteral("Телефон"), m_telef);
    labelled(hg, 3, 2, QStringLiteral("Эл. почта"), m_email);
    hg->addWidget(m_mail, 3, 4);
    left->addWidget(home);

    // The registration at the place of stay.
    m_wrRegistr = group(this, "WrRegistr", QStringLiteral("Временная регистрация"));
    auto *wg = new QGridLayout(m_wrRegistr);
    m_kurNP = combo(m_wrRegistr, "ComboBoxKurNP", 20, QStringLiteral("Город временной регистрации"));
    m_ulG = combo(m_wrRegistr, "ComboBoxUlG", 25, QStringLiteral("улица (F3 - как в предыдущей)"));
    m_dom = lineEdit(m_wrRegistr, "LabeledEditDom", 3, QStringLiteral("Дом"));
    m_kor = lineEdit(m_wrRegistr, "LabeledEditKor", 2, QStringLiteral("Корпус"));
    m_dom->setMaximumWidth(50);
    m_kor->setMaximumWidth(40);
    labelled(wg, 0, 0, QStringLiteral("Город"), m_kurNP);
    labelled(wg, 0, 2, QStringLiteral("Улица"), m_ulG, 3);
    labelled(wg, 1, 2, QStringLiteral("Дом"), m_dom);
    labelled(wg, 1, 4, QStringLiteral("Корпус"), m_kor);
    left->addWidget(m_wrRegistr);

    // The stay.
    QGroupBox *stay = group(this, "GroupStay", QStringLiteral("Проживание"));
    auto *sg = new QGridLayout(stay);
    m_d1 = Controls::dateEdit(stay, "DTPD1", QDate::currentDate());
    m_d1->setToolTip(QStringLiteral("Приезд дата"));
    m_t1 = timeEdit(stay, "Time1", QStringLiteral("время"));
    m_t1->setTime(QTime(8, 0));
    QPushButton *wstS = button(stay, "WstS", QStringLiteral("С"), QStringLiteral("Вставлю текущее время"));
    m_d2 = Controls::dateEdit(stay, "DTPD2", QDate::currentDate());
    m_d2->setToolTip(QStringLiteral("Отъезд дата"));
    m_t2 = timeEdit(stay, "Time2", QStringLiteral("время"));
    m_t2->setTime(QTime(8, 0));
    QPushButton *wstPo = button(stay, "WstPo", QStringLiteral("по"), QStringLiteral("Вставлю текущее время"));
    for (QPushButton *b : {wstS, wstPo}) {
        b->setFixedWidth(34);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    m_koiDni = new QLabel(stay);
    m_koiDni->setObjectName(QStringLiteral("KoiDni"));
    m_koiDni->setToolTip(QStringLiteral("Дней проживания"));
    m_koiDni->setStyleSheet(QStringLiteral("font-weight: bold;"));
    sg->addWidget(wstS, 0, 0);
    labelled(sg, 0, 1, QStringLiteral("Приезд"), m_d1);
    labelled(sg, 0, 3, QStringLiteral("время"), m_t1);
    sg->addWidget(wstPo, 1, 0);
    labelled(sg, 1, 1, QStringLiteral("Отъезд"), m_d2);
    labelled(sg, 1, 3, QStringLiteral("время"), m_t2);
    sg->addWidget(new QLabel(QStringLiteral("Дней:"), stay), 0, 5);
    sg->addWidget(m_koiDni, 1, 5);
    m_nomPut = lineEdit(stay, "ENomPut", 10, QStringLiteral("Путевка"));
    m_putev = button(stay, "Putev", QStringLiteral("ФИО"), QStringLiteral("впечатать ФИО"));
    m_firma = combo(stay, "ComboBoxFirma", 40, QStringLiteral("Турагент (F3 - как в предыдущей)"));
    labelled(sg, 2, 1, QStringLiteral("Путевка"), m_nomPut);
    sg->addWidget(m_putev, 2, 3);
    labelled(sg, 3, 1, QStringLiteral("Турагент"), m_firma, 4);
    m_status = combo(stay, "StatusCB", 10, QStringLiteral("Статус клиента"));
    m_oplat = combo(stay, "pOplatOtm", 10, QStringLiteral("Оплата"));
    m_oplat->addItems(CheckIn::PaymentMarks());
    labelled(sg, 4, 1, QStringLiteral("Статус"), m_status);
    labelled(sg, 4, 3, QStringLiteral("Оплата"), m_oplat, 2);
    left->addWidget(stay);
    left->addStretch(1);

    // The room, read from the room fund.
    QGroupBox *room = group(this, "GroupRoom", QStringLiteral("Размещение"));
    auto *rg = new QGridLayout(room);
    m_kv = combo(room, "ComboBoxKv", 6, QStringLiteral("Номер"));
    m_kv->lineEdit()->setReadOnly(true);
    m_kv->setFocusPolicy(Qt::ClickFocus);
    m_mesto = readOnly(room, "EMesto", QStringLiteral("место"));
    m_mesto->setMaxLength(1);
    m_etag = readOnly(room, "EtagT", QStringLiteral("Этаж"));
    m_klas = readOnly(room, "KlasN", QStringLiteral("Класс"));
    m_konstr = readOnly(room, "KonstrN", QStringLiteral("Конструкция"));
    m_kat = readOnly(room, "KatN", QStringLiteral("Категория"));
    m_san = readOnly(room, "SanF", QStringLiteral("Санузел"));
    m_vid = readOnly(room, "VidF", QStringLiteral("Вид из окна"));
    labelled(rg, 0, 0, QStringLiteral("Номер"), m_kv);
    labelled(rg, 0, 2, QStringLiteral("место"), m_mesto);
    labelled(rg, 1, 0, QStringLiteral("Этаж"), m_etag);
    labelled(rg, 1, 2, QStringLiteral("Класс"), m_klas);
    labelled(rg, 2, 0, QStringLiteral("Констр."), m_konstr);
    labelled(rg, 2, 2, QStringLiteral("Катег."), m_kat);
    labelled(rg, 3, 0, QStringLiteral("Санузел"), m_san);
    labelled(rg, 3, 2, QStringLiteral("Вид"), m_vid);
    right->addWidget(room);

    // Accommodation type and tariff; meals; the purpose of the trip.
    m_razmTarif = group(this, "RazmTarif", QStringLiteral("Размещение и тариф"));
    auto *tg = new QGridLayout(m_razmTarif);
    m_trazm = combo(m_razmTarif, "TRazm", 25, QStringLiteral("Тип размещения"));
    m_kodTarif = lineEdit(m_razmTarif, "KodTarif", 10, QStringLiteral("Код тарифа"));
    m_cena = lineEdit(m_razmTarif, "CenaNomera", 16, QStringLiteral("Тариф"));
    m_tarifWkl = button(m_razmTarif, "TarifWkl", QStringLiteral("Тариф"), QStringLiteral("Включить тарификатор"));
    labelled(tg, 0, 0, QStringLiteral("Тип"), m_trazm, 3);
    labelled(tg, 1, 0, QStringLiteral("Код"), m_kodTarif);
    labelled(tg, 1, 2, QStringLiteral("Тариф"), m_cena);
    Controls::moneyBox(m_cena);
    tg->addWidget(m_tarifWkl, 1, 4);
    right->addWidget(m_razmTarif);

    m_pitan = group(this, "Pitan", QStringLiteral("Питание"));
    auto *mg = new QGridLayout(m_pitan);
    m_tpit = combo(m_pitan, "TPit", 25, QStringLiteral("Тип питания"));
    m_smena = lineEdit(m_pitan, "Smenaf", 1, QStringLiteral("Смена"));
    m_zal = lineEdit(m_pitan, "Zalf", 1, QStringLiteral("Зал"));
    m_stol = lineEdit(m_pitan, "Stol", 5, QStringLiteral("Стол"));
    labelled(mg, 0, 0, QStringLiteral("Тип"), m_tpit, 5);
    labelled(mg, 1, 0, QStringLiteral("Смена"), m_smena);
    labelled(mg, 1, 2, QStringLiteral("Зал"), m_zal);
    labelled(mg, 1, 4, QStringLiteral("Стол"), m_stol);
    right->addWidget(m_pitan);

    m_celi = group(this, "Celi", QStringLiteral("Цели поездки"));
    auto *cg = new QGridLayout(m_celi);
    m_cel = combo(m_celi, "CelPriezda", 13, QStringLiteral("Цели поездки"));
    m_cel->addItems(CheckIn::Purposes());
    m_sost = combo(m_celi, "SostKli", 16, QStringLiteral("Состояние клиента"));
    m_sost->addItems(CheckIn::ClientStates());
    labelled(cg, 0, 0, QStringLiteral("Цель"), m_cel);
    labelled(cg, 0, 2, QStringLiteral("Состояние"), m_sost);
    right->addWidget(m_celi);

    // Services, orders and the account.
    QGroupBox *money = group(this, "GroupUsl", QStringLiteral("Услуги, заказы, счет"));
    auto *ug = new QGridLayout(money);
    m_services = new GuestListModel(GuestListModel::services(), this);
    m_orders = new GuestListModel(GuestListModel::orders(), this);
    m_spUsl = new QListView(money);
    m_spUsl->setObjectName(QStringLiteral("SpUsl"));
    m_spUsl->setModel(m_services);
    m_spUsl->setFocusPolicy(Qt::ClickFocus);
    m_spUsl->setMaximumHeight(90);
    m_sumUsl = readOnly(money, "SumUsl", QStringLiteral("Сумма услуг"));
    m_spisUsl = button(money, "SpisUsl", QStringLiteral("Услуги"), QStringLiteral("Редактировать список услуг"));
    m_standart = button(money, "Standart", QStringLiteral(" Стандарт"), QStringLiteral("Стандартный набор услуг. Сделать быстро "));
    m_chek = button(money, "ChekPosel", QStringLiteral("С-Ч"), QStringLiteral("Счёт-Чек за услуги"));
    m_zakazy = new QListView(money);
    m_zakazy->setObjectName(QStringLiteral("ZakazowSp"));
    m_zakazy->setModel(m_orders);
    m_zakazy->setFocusPolicy(Qt::ClickFocus);
    m_zakazy->setMaximumHeight(60);
    m_sumZak = readOnly(money, "SumZak", QStringLiteral("Сумма заказов"));
    m_poru4 = button(money, "Poru4", QStringLiteral("Заказы"), QStringLiteral("Редактировать заказы клиента"));
    m_deb = readOnly(money, "pIDeb", QStringLiteral("К оплате"));
    m_kred = readOnly(money, "pIKred", QStringLiteral("Оплачено"));
    m_saldo = readOnly(money, "pWhSaldo", QStringLiteral("Баланс"));
    for (QLineEdit *e : {m_sumUsl, m_sumZak, m_deb, m_kred, m_saldo})
        Controls::moneyBox(e);
    ug->addWidget(m_spUsl, 0, 0, 3, 2);
    ug->addWidget(m_spisUsl, 0, 2);
    ug->addWidget(m_standart, 1, 2);
    ug->addWidget(m_chek, 2, 2);
    labelled(ug, 3, 0, QStringLiteral("Сумма"), m_sumUsl);
    ug->addWidget(m_zakazy, 4, 0, 1, 2);
    ug->addWidget(m_poru4, 4, 2);
    labelled(ug, 5, 0, QStringLiteral("Заказы"), m_sumZak);
    auto *acc = new QHBoxLayout;
    for (auto [c, e] : {std::pair{QStringLiteral("К оплате"), m_deb}, std::pair{QStringLiteral("Оплачено"), m_kred},
                        std::pair{QStringLiteral("Баланс"), m_saldo}}) {
        acc->addWidget(new QLabel(c, money));
        acc->addWidget(e);
    }
    ug->addLayout(acc, 6, 0, 1, 3);
    right->addWidget(money);

    // Who entered the card and when.
    auto *ids = new QHBoxLayout;
    m_adminFio = readOnly(this, "AdminFIO", QStringLiteral("Кто записал"));
    m_created = readOnly(this, "DaWrSozd", QStringLiteral("Создана"));
    m_changed = readOnly(this, "DWKorr", QStringLiteral("Изменена"));
    ids->addWidget(m_adminFio);
    ids->addWidget(m_created);
    ids->addWidget(m_changed);
    right->addLayout(ids);
    right->addStretch(1);

    // The commands: save and leave first, then the papers and the linked screens.
    auto *commands = new QHBoxLayout;
    m_save = button(this, "WipPosel", QStringLiteral("Запомнить"), QStringLiteral("Запомнить Анкету или изменения в ней"));
    m_save->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_exit = button(this, "Otmena", QStringLiteral("Выход"), QStringLiteral("Выход"));
    // The same key saves here as in the card editor, from whatever field the clerk is in.
    Controls::setShortcut(m_save, QKeySequence(Qt::Key_F2));
    commands->addWidget(m_save);
    commands->addWidget(m_exit);
    commands->addSpacing(12);
    // The papers of the guest come with the guest documents.
    const std::pair<const char *, const char16_t *> papers[] = {
        {"F1GAnk", u"1-Г"}, {"SwidReg", u"Ф.3"}, {"PrintAn", u"Ф.5"}, {"BitBtn1", u"Карта"}, {"Razreshenie", u"Раз."},
        {"UvedEx", u"Увед.ФМС"},
    };
    for (const auto &[name, text] : papers) {
        QPushButton *b = button(this, name, QString::fromUtf16(text));
        b->setEnabled(false);
        // As wide as the caption: the row of papers fits a small screen.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        commands->addWidget(b);
    }
    m_taloni = button(this, "Taloni", QStringLiteral("Талоны"), QStringLiteral("Талоны на питание напечатать"));
    m_viza = button(this, "VizWKL", QStringLiteral("Виза"), QStringLiteral("Виза"));
    m_avto = button(this, "Avto", CheckIn::NoCar, QStringLiteral("Авто"));
    m_cwet = button(this, "Cwet", QStringLiteral("Цвет"), QStringLiteral("Цвет фона поменять"));
    QPushButton *copyEkr = button(this, "CopyEkr", QStringLiteral("Копия экрана"));
    copyEkr->setVisible(false);
    // The screens of meal tickets, visas, cars and orders come later; their buttons wait.
    for (QPushButton *b : {m_taloni, m_viza, m_avto, m_poru4, m_putev})
        b->setEnabled(false);
    commands->addWidget(m_taloni);
    commands->addWidget(m_viza);
    commands->addWidget(m_avto);
    commands->addStretch(1);
    commands->addWidget(m_cwet);
    root->addLayout(commands);
    Controls::tighten(this);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exit, &QPushButton::clicked, this, &TPosel::leave);
    connect(wstS, &QPushButton::clicked, this, &TPosel::arrivalNow);
    connect(wstPo, &QPushButton::clicked, this, &TPosel::departureNow);
    connect(copyReg, &QPushButton::clicked, this, &TPosel::copyRegistration);
    connect(ud, &QPushButton::clicked, this, &TPosel::toggleMark);
    connect(m_spisUsl, &QPushButton::clicked, this, &TPosel::openAccount);
    connect(m_standart, &QPushButton::clicked, this, &TPosel::chargeStandard);
    connect(m_tarifWkl, &QPushButton::clicked, this, &TPosel::tariffPreview);
    connect(m_chek, &QPushButton::clicked, this, &TPosel::printBill);
    connect(m_mail, &QPushButton::clicked, this, &TPosel::sendMail);
    connect(m_cwet, &QPushButton::clicked, this, &TPosel::chooseColour);
    connect(copyEkr, &QPushButton::clicked, this, [this] { Desktop::printWindowImage(this, m_prompter); });
    connect(m_d1, &QDateEdit::dateChanged, this, &TPosel::refreshStay);
    connect(m_d2, &QDateEdit::dateChanged, this, &TPosel::refreshStay);
    connect(m_sumUsl, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString(text).replace(QLatin1Char(','), m_session.settings.KopeckSeparator));
    });

    // The passport order; Enter goes on as Tab does.
    const QList<QWidget *> order = {m_fam, m_nam, m_otec, m_pol, m_drogd, m_rogd, m_td, m_ser, m_nom, m_kogda, m_kem,
                                    m_gragdan, m_np, m_obl, m_gos, m_wseUl, m_dkk, m_telef, m_email, m_kurNP, m_ulG,
                                    m_dom, m_kor, m_d1, m_t1, m_d2, m_t2, m_nomPut, m_firma, m_status, m_oplat,
                                    m_trazm, m_kodTarif, m_cena, m_tpit, m_smena, m_zal, m_stol, m_cel, m_sost,
                                    m_otmetka, m_save};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPushButton *>(w)
            || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    }
    // Dates typed whole and refused through this form's prompter; letters the files lack named.
    m_checks = new FieldChecks(this, m_prompter);
}

void TPosel::bindFields()
{
    m_bindings.texts = {
        {m_pol, &TAnketa::Pol}, {m_ser, &TAnketa::Ser}, {m_nom, &TAnketa::Nom}, {m_kem, &TAnketa::Kem},
        {m_estViza, &TAnketa::EstViza}, {m_dkk, &TAnketa::OtkDKK}, {m_telef, &TAnketa::Telefon},
        {m_email, &TAnketa::Email}, {m_dom, &TAnketa::PrebDom}, {m_kor, &TAnketa::Kor}, {m_mesto, &TAnketa::Mesto},
        {m_nomPut, &TAnketa::NomPut}, {m_s4et, &TAnketa::S4et}, {m_otmetka, &TAnketa::Otmetka},
        {m_smena, &TAnketa::Smena}, {m_zal, &TAnketa::Zal}, {m_stol, &TAnketa::Stol}, {m_kodTarif, &TAnketa::KodTarif},
    };
    m_bindings.lists = {
        {m_fam, &TAnketa::Fam}, {m_nam, &TAnketa::Nam}, {m_otec, &TAnketa::Otec}, {m_rogd, &TAnketa::MesRog},
        {m_td, &TAnketa::TipDoc}, {m_gragdan, &TAnketa::Gragdan}, {m_np, &TAnketa::OtkNP}, {m_obl, &TAnketa::OtkObl},
        {m_gos, &TAnketa::OtkGos}, {m_wseUl, &TAnketa::OtkUl}, {m_kurNP, &TAnketa::PrebNP}, {m_ulG, &TAnketa::PrebUl},
        {m_kv, &TAnketa::Kv}, {m_status, &TAnketa::StatusKl}, {m_oplat, &TAnketa::OplatOtm}, {m_tpit, &TAnketa::TPit},
        {m_trazm, &TAnketa::TRazm}, {m_cel, &TAnketa::CelPriezda}, {m_sost, &TAnketa::SostKli},
    };
}

void TPosel::loadLists()
{
    const Dictionaries &d = m_session.dictionaries;
    m_fields.loadLists(d);
    // The citizenships are the form's own copy of the countries; they are not written back.
    m_citizenships = d.gosudar;
    setItems(m_gragdan, m_citizenships);
    setItems(m_status, d.statusKl);
    setItems(m_trazm, d.tipRazm);
    setItems(m_tpit, d.tipPitan);
}

void TPosel::applySettings()
{
    const Settings &s = m_session.settings;
    m_fields.applySuggestions(s);
    // The suggestion list takes the keys while it is shown: Enter there takes the suggestion
    // and goes on, as Enter in the field does.
    for (QComboBox *box : findChildren<QComboBox *>())
        if (QCompleter *c = box->completer(); c && c->completionMode() == QCompleter::PopupCompletion) {
            c->popup()->setProperty("kvList", QVariant::fromValue<QObject *>(box));
            c->popup()->installEventFilter(this);
        }
    const auto &v = s.VisibleFields;
    Controls::showWithLabel(m_nomPut, v[Settings::VisibleNomPut]);
    m_putev->setVisible(v[Settings::VisibleNomPut]);
    Controls::showWithLabel(m_firma, v[Settings::VisibleFirma]);
    Controls::showWithLabel(m_kurNP, v[Settings::VisiblePrebNP]);
    Controls::showWithLabel(m_ulG, v[Settings::VisiblePrebUl]);
    Controls::showWithLabel(m_dom, v[Settings::VisiblePrebDom]);
    Controls::showWithLabel(m_kor, v[Settings::VisibleKor]);
    m_pitan->setVisible(v[Settings::VisibleMeals]);
    m_razmTarif->setVisible(v[Settings::VisibleTRazm]);
    m_celi->setVisible(v[Settings::VisibleCelPriezda]);
    Controls::showWithLabel(m_mesto, v[Settings::VisibleMesto]);
    Controls::showWithLabel(m_t1, v[Settings::VisibleTimes]);
    Controls::showWithLabel(m_t2, v[Settings::VisibleTimes]);
    m_wrRegistr->setVisible(v[Settings::VisiblePrebNP] || v[Settings::VisiblePrebUl] || v[Settings::VisiblePrebDom]
                            || v[Settings::VisibleKor]);
}

// ---- Opening -------------------------------------------------------------------------------

void TPosel::fillForm(const TAnketa &c)
{
    m_filling = true;
    m_bindings.show(c);
    Controls::setPassportDate(m_drogd, c.DRogd);
    Controls::setPassportDate(m_kogda, c.Kogda);
    for (auto [edit, text] : {std::pair{m_d1, c.D1}, std::pair{m_d2, c.D2}})
        if (const auto d = DateTexts::parseDate(text))
            edit->setDate(*d);
    for (auto [edit, text] : {std::pair{m_t1, c.T1}, std::pair{m_t2, c.T2}})
        if (const auto t = DateTexts::parseTime(text))
            edit->setTime(*t);
    m_kart->setText(QString::number(c.Kart));
    m_klu4->setText(QString::number(c.Klu4));
    setText(m_firma, c.Firma.trimmed().isEmpty() ? QString() : AgentNameOf(m_session.agents, c.Firma));
    m_cena->setText(c.CenaNomera.isZero() ? QString() : MoneyTwoDecimals(c.CenaNomera.toText(), 0));
    m_adminFio->setText(UserNameOf(m_session.users, c.Admin));
    m_created->setText(c.Klu4 != 0 ? KeyCreatedText(c.Klu4, QDate::currentDate()) : QString());
    m_changed->setText(c.DWKorr != 0 ? DateTimeText(c.DWKorr) : QString());
    m_filling = false;
}

void TPosel::prepareNew(const CheckIn::Placement &placement, const QString &accommodationType, const QString &mealType)
{
    m_entering = true;
    m_record = -1;
    TAnketa c = CheckIn::NewGuestCard(placement);
    c.TRazm = accommodationType;
    c.TPit = mealType;
    m_card = c;
    captureSpot();
    fillForm(c);
    m_adminFio->setText(m_session.user.name);
    afterOpening();
}

bool TPosel::prepareFurtherStay(const TAnketa &guest, const QString &roomKey, const QString &place, int kart, qint32 key,
                                int stayPeriod)
{
    TAnketa c;
    if (!guarded([&] {
            c = CheckIn::FurtherStayCard(guest, roomKey, place, kart, stayPeriod, key, DateTexts::timeText(m_t1->time()),
                                         DateTexts::timeText(m_t2->time()));
        }))
        return false;
    m_record = -1;
    m_entering = true;
    m_card = c;
    captureSpot();
    fillForm(c);
    m_adminFio->setText(m_session.user.name);
    afterOpening();
    return true;
}

bool TPosel::prepareShow(const CardRef &ref)
{
    const std::optional<TAnketa> card = m_prompter.carryOut([&](const Answers &) { return CardDesk::Load(m_session.cards, ref); });
    if (!card)
        return false;
    m_entering = false;
    m_record = ref.record;
    m_card = *card;
    captureSpot();
    fillForm(m_card);
    afterOpening();
    return true;
}

void TPosel::captureSpot()
{
    m_spot = m_grid ? m_grid->selectedSpot() : GridSpot{};
}

void TPosel::afterOpening()
{
    QStringList agents;
    for (const QString &name : m_session.agents.names)
        agents << name;
    setItems(m_firma, agents);

    const bool entered = m_entering;
    const qint32 key = m_klu4->text().toInt();
    m_estViza->setText(QStringLiteral("Нет"));
    m_avto->setText(CheckIn::NoCar);
    m_services->clear();
    m_orders->clear();
    m_sumUsl->setText(padded(Money()));
    m_sumZak->setText(padded(Money()));
    if (!entered) {
        showServices(key, true);
        guarded([&] {
            if (CheckIn::HasVisa(m_session.visaFile, key))
                m_estViza->setText(QStringLiteral("Есть"));
            if (const auto car = CheckIn::CarOf(m_session.carFile, key))
                m_avto->setText(car->plate);
        });
    }
    showAccountState();
    guarded([&] {
        m_orders->show(m_session.orderFile, key);
        m_sumZak->setText(padded(m_orders->sum()));
    });
    showRoom();
    setCommands(entered);
    refreshStay();
    m_fam->setFocus();
    m_fam->lineEdit()->selectAll();
}

void TPosel::setCommands(bool entered)
{
    const bool hasServices = m_services->rowCount() > 0;
    m_spisUsl->setEnabled(!entered);
    m_standart->setEnabled(!entered && !hasServices);
    m_chek->setEnabled(!entered && hasServices);
}

void TPosel::showServices(qint32 key, bool sum)
{
    m_sumUsl->setText(padded(Money()));
    if (key == 0) {
        m_services->clear();
        return;
    }
    guarded([&] { m_services->show(m_session.accounts.lines(), key); });
    if (sum)
        m_sumUsl->setText(padded(m_services->sum()));
}

void TPosel::showAccountState()
{
    CheckIn::AccountState state;
    guarded([&] { state = CheckIn::AccountStateOf(m_session.accounts.tape(), m_s4et->text()); });
    m_deb->setText(state.found ? padded(state.charged) : QStringLiteral("0,00"));
    m_kred->setText(state.found ? padded(state.paid) : QStringLiteral("0,00"));
    m_saldo->setText(state.found ? padded(state.balance) : QStringLiteral("0,00"));
    const QString balance = state.balance.toText();
    const BalanceColourKind colour = BalanceColour(balance);
    m_saldo->setStyleSheet(colour == BalanceColourKind::Green ? QStringLiteral("color: green;")
                           : colour == BalanceColourKind::Red ? QStringLiteral("color: red;")
                                                              : QStringLiteral("color: black;"));
    m_saldo->setToolTip(SettlementText(balance));
}

void TPosel::showRoom()
{
    m_etag->setText(QStringLiteral("?"));
    m_roomType.clear();
    guarded([&] {
        const QString key = m_kv->currentText().trimmed();
        for (const TNomerRec &room : RoomFund::readAll(m_session.roomFile)) {
            if (room.roomKey() != key)
                continue;
            m_etag->setText(room.Etag);
            m_klas->setText(room.Klas);
            m_roomType = Bills::roomTypeOf(Bills::roomInfoOf(room));
            m_konstr->setText(room.Konstruk);
            m_kat->setText(room.Kategor);
            m_san->setText(room.SanUzel);
            m_vid->setText(room.VidIzOkna);
            if (m_cena->text().trimmed().isEmpty())
                m_cena->setText(MoneyTwoDecimals(room.CenaNom.toText(), 0));
            return;
        }
    });
}

void TPosel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refreshStay();
}

// ---- The stay ------------------------------------------------------------------------------

void TPosel::refreshStay()
{
    if (m_filling)
        return;
    TAnketa c;
    c.D1 = DateText(m_d1->date());
    c.D2 = DateText(m_d2->date());
    c.T1 = DateTexts::timeText(m_t1->time());
    c.T2 = DateTexts::timeText(m_t2->time());
    m_koiDni->setText(CheckIn::StayLabel(c, m_session.settings));
    m_session.OperDay = m_d1->date();
}

void TPosel::arrivalNow()
{
    m_d1->setDate(QDate::currentDate());
    m_t1->setTime(QTime::currentTime());
    refreshStay();
}

void TPosel::departureNow()
{
    m_d2->setDate(QDate::currentDate());
    m_t2->setTime(QTime::currentTime());
    refreshStay();
}

// ---- The form as a card ----------------------------------------------------------------------

TAnketa TPosel::formCard() const
{
    TAnketa c = m_card;
    m_bindings.read(c);
    c.OtkUl = c.OtkUl.trimmed();
    c.Kart = m_kart->text().toInt();
    c.DRogd = DateText(m_drogd->date());
    c.Kogda = DateText(m_kogda->date());
    c.D1 = DateText(m_d1->date());
    c.D2 = DateText(m_d2->date());
    c.T1 = DateTexts::timeText(m_t1->time());
    c.T2 = DateTexts::timeText(m_t2->time());
    // A code that names no agent is shown as it stands: it goes back as it stands, not erased.
    c.Firma = AgentCodeShown(m_session.agents, m_firma->currentText(), m_card.Firma);
    c.Klu4 = m_klu4->text().toInt();
    return c;
}

bool TPosel::guarded(const std::function<void()> &work)
{
    // The same title and icon as an operation's failure: one look for one fault.
    return m_prompter.run(work);
}

// ---- Saving and leaving --------------------------------------------------------------------

bool TPosel::save()
{
    // What the screen shows is what the file gets: a letter the files cannot keep is named first.
    if (m_checks && !m_checks->lettersFit())
        return false;
    // The card the form holds, not whatever the grid points at by now: the form may have
    // stayed open beside the grid while the clerk pressed other cells.
    const CheckInDesk::SaveRequest request{formCard(), m_cena->text(),
                                           m_entering || m_record < 0 ? std::nullopt : std::optional(m_record), m_card};
    const QDateTime now = QDateTime::currentDateTime();
    bool declined = false;
    const auto saved = m_prompter.carryOut([&](const Answers &answers) {
        auto outcome = CheckInDesk::Save(m_session.cards, m_session.carFile, m_session.user, now, request, answers);
        declined = outcome.refused() && outcome.refusal().silent();
        return outcome;
    });
    // The clerk would not settle over another card's days: the card is still to be put right.
    m_keepOpen = !saved && declined;
    if (!saved)
        return false;
    if (m_grid)
        m_grid->showSavedGuest(CheckIn::OccupantLine(saved->card, m_session.settings), m_firma->currentText());
    m_record = saved->ref.record;
    m_card = saved->card;
    m_entering = false;
    m_gridState.GridSelection.SelCardRec = m_record;
    m_cards.PrevCard = saved->card;
    m_standart->setEnabled(m_services->rowCount() == 0);
    m_spisUsl->setEnabled(true);
    if (m_grid)
        m_spot = m_grid->redrawStay(saved->card, saved->entered, m_spot);
    m_gridState.PoselMark = PoselOutcome::Posel;
    m_adminFio->setText(m_session.user.name);
    m_changed->setText(DateTimeText(saved->card.DWKorr));
    return true;
}

void TPosel::leave()
{
    if (m_entering) {
        switch (m_prompter.ask(QStringLiteral("Вы ввели нового клиента"), QStringLiteral("Сохранить этого клиента?"),
                               Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Cancel:
            return;
        case Prompter::Answer::Yes:
            if (!save() && m_keepOpen)
                return;
            break;
        case Prompter::Answer::No:
            m_gridState.PoselMark = PoselOutcome::Otkaz;
            break;
        }
    }
    // The new guest was taken or given up: the form enters nothing any more.
    m_entering = false;
    QDialog::done(QDialog::Accepted);
    if (m_grid)
        m_grid->showCardCount(CardCount(m_session.cards.main()));
}

void TPosel::reject()
{
    leave();
}

// ---- The commands beside the card -------------------------------------------------------------

void TPosel::copyRegistration()
{
    m_fields.copyHomeAddress(m_cards.PrevCard);
}

void TPosel::toggleMark()
{
    m_otmetka->setText(m_otmetka->text().trimmed().isEmpty() ? QStringLiteral("уд") : QString());
}

void TPosel::openAccount()
{
    if (m_entering || m_record < 0)
        return;
    const CardRef ref{CardFileCode::Gla, m_record};
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<TAnketa> stored
        = m_prompter.carryOut([&](const Answers &) { return CardDesk::EnsureClientKey(m_session.cards, ref, now); });
    if (!stored)
        return;
    // A card from before the accounts got its key with the account: the form writes it too.
    m_card.Klu4 = stored->Klu4;
    m_card.S4et = stored->S4et;
    m_klu4->setText(QString::number(stored->Klu4));
    m_s4et->setText(stored->S4et);
    m_gridState.PoselMark = PoselOutcome::Posel;
    QString mark = stored->OplatOtm;
    {
        UslugiScreen screen(m_session, m_prompter, ref, AccountOpening::Stored, this);
        runDialog(screen);
        if (screen.card().S4et.trimmed() == m_card.S4et.trimmed())
            mark = screen.card().OplatOtm;
    }
    // The account screen may have changed the lines, the tape and the payment mark: the form
    // keeps the mark, so that its next save does not write the old one back.
    m_card.OplatOtm = mark;
    setText(m_oplat, mark);
    showServices(m_card.Klu4, true);
    showAccountState();
    setCommands(false);
}

void TPosel::chargeStandard()
{
    CheckIn::StandardCharge charge;
    charge.key = m_s4et->text().trimmed().toInt();
    charge.arrival = m_d1->date();
    charge.departure = m_d2->date();
    charge.arrivalTime = DateTexts::timeText(m_t1->time());
    charge.departureTime = DateTexts::timeText(m_t2->time());
    charge.roomPrice = m_cena->text().trimmed();
    charge.agentCode = AgentCodeOf(m_session.agents, m_firma->currentText().trimmed());
    charge.roomText = m_kv->currentText();
    charge.pol = m_pol->text();
    charge.userCode = m_session.user.code;
    charge.now = QDateTime::currentDateTime();
    const std::vector<TPraisRec> prices = PriceList::recordsOf(m_session.prices.entries);
    // The lines appended before a price that is not money stay in the account: they are
    // shown as well.
    const bool complete = m_prompter
                              .carryOut([&](const Answers &) -> Outcome<Done> {
                                  CheckIn::ChargeStandardServices(m_session.accounts.lines(), prices, charge,
                                                                  m_session.settings);
                                  return Done{};
                              })
                              .has_value();
    showServices(charge.key, true);
    const bool charged = m_services->rowCount() > 0;
    if (complete || charged) {
        m_standart->setEnabled(!charged);
        m_chek->setEnabled(charged);
    }
}

void TPosel::tariffPreview()
{
    TNomerRec room;
    guarded([&] {
        for (const TNomerRec &r : RoomFund::readAll(m_session.roomFile))
            if (r.roomKey() == m_kv->currentText().trimmed()) {
                room = r;
                return;
            }
    });
    TarifScreen screen(m_session, m_prompter, room, m_d1->date(), DateTexts::timeText(m_t1->time()), m_d2->date(),
                       DateTexts::timeText(m_t2->time()), QStringLiteral("Предварительная тарификация проживания"), this);
    runDialog(screen);
    m_cena->setText(screen.tariffText());
    m_kodTarif->setText(screen.chosenCode());
}

void TPosel::printBill()
{
    const Bills::FormBill form{m_kart->text(), m_fam->currentText().trimmed(), m_nam->currentText().trimmed(),
                               m_otec->currentText().trimmed(), m_kv->currentText(), m_etag->text(),
                               m_d1->date(), m_d2->date(), DateTexts::timeText(m_t1->time()),
                               DateTexts::timeText(m_t2->time()), m_roomType};
    guarded([&] {
        ReportDataFile report(m_session);
        Bills::printFormBill(report, m_session, form, m_klu4->text().toInt());
    });
}

void TPosel::sendMail()
{
    Desktop::openUrl(CardRules::guestMailto(formCard(), m_session.settings.HotelName, QStringLiteral(" К оплате") + m_deb->text()),
                     m_prompter);
}

void TPosel::chooseColour()
{
    const QColor current = palette().color(QPalette::Window);
    const auto rgb = m_prompter.chooseColour(QStringLiteral("Цвет фона"), unsigned(current.rgb() & 0xFFFFFF));
    if (!rgb)
        return;
    const QString name = ColourFile::nameOfRgb(*rgb);
    WindowColour::apply(this, name);
    guarded([&] { ColourFile::SetWindowColour(m_session.colourPath(), QStringLiteral("Posel"), name); });
}

// ---- The helpers of the fields -------------------------------------------------------------

void TPosel::checkReturningGuest()
{
    if (!m_entering || m_session.cards.main().count() == 0)
        return;
    std::optional<qint64> found;
    TAnketa earlier;
    if (!guarded([&] {
            found = CheckIn::LastCardNamed(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(),
                                           m_otec->currentText());
            if (found)
                ReadCard(m_session.cards.main(), *found, earlier);
        })
        || !found)
        return;
    Controls::setPassportDate(m_drogd, earlier.DRogd);
    // Yes writes the earlier card's passport and address over what was typed.
    if (m_prompter.ask(QStringLiteral("Не первый раз навещает нас эта персона"), QStringLiteral("Сделать копию?"),
                       Prompter::Buttons::YesNo, Prompter::Default::No)
        != Prompter::Answer::Yes)
        return;
    m_filling = true;
    m_fields.copyPapers(earlier);
    m_filling = false;
    m_d1->setFocus();
}

void TPosel::fillRegionFromTown()
{
    m_fields.fillRegionFromTown(m_session.dictionaries, CardRules::OneWord::Country);
}

void TPosel::copyFromPrevious(QObject *field)
{
    m_fields.copyFromPrevious(field, m_cards.PrevCard, m_session.agents);
}

void TPosel::addToList(QComboBox *box)
{
    if (m_fields.addToDictionary(box, m_session.dictionaries) || box != m_gragdan)
        return;
    // The citizenships are the form's own list: they are not written back.
    const QString text = box->currentText();
    if (text.isEmpty() || box->findText(text, Qt::MatchExactly) >= 0)
        return;
    m_citizenships << text;
    setItems(box, m_citizenships);
}

void TPosel::nextField(QWidget *from)
{
    QWidget *w = from->nextInFocusChain();
    while (w && w != from) {
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && !qobject_cast<QComboBox *>(w->parentWidget())) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
}

bool TPosel::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QComboBox *>(watched->property("kvList").value<QObject *>())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() != QEvent::KeyPress || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        auto *popup = static_cast<QAbstractItemView *>(watched);
        const QModelIndex chosen = popup->currentIndex();
        if (chosen.isValid())
            setText(box, chosen.data(box->completer()->completionRole()).toString());
        popup->hide();
        addToList(box);
        nextField(box);
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // The control the clerk sees: the list for its text field.
    QWidget *control = widget && qobject_cast<QComboBox *>(widget->parentWidget()) ? widget->parentWidget() : widget;
    if (event->type() == QEvent::KeyPress && widget) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3) {
            copyFromPrevious(watched);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto *b = qobject_cast<QPushButton *>(widget)) {
                b->click();
                return true;
            }
            if (auto *box = qobject_cast<QComboBox *>(control)) {
                if (box->view() && box->view()->isVisible())
                    return false;
                addToList(box);
            }
            nextField(control);
            return true;
        }
    }
    // A list and its text field both see the focus come and go: one leaving is acted on once.
    if (event->type() == QEvent::FocusIn && control)
        m_entered = control;
    if (event->type() == QEvent::FocusOut && control && control == m_entered && !m_filling) {
        m_entered = nullptr;
        if (control == m_otec)
            checkReturningGuest();
        else if (control == m_np)
            fillRegionFromTown();
        else if (control == m_d1 || control == m_d2 || control == m_t1 || control == m_t2)
            refreshStay();
    }
    return QDialog::eventFilter(watched, event);
}
