/*
 * Builds the check-in card dialog and links its controls to the fields of the card. setupUi
 * creates the widgets group by group, stands them in a head row, two columns and a command row,
 * then appends pairs of widget and TAnketa member to the binding tables and chains the Tab order.
 * The guest and meal controls are filled in by CardForm through the base structs, so the bindings
 * and the Tab order can only follow those calls. showFields later switches optional controls on or
 * off from the settings and needs setupUi to have run, since it uses the pointers set there.
 */
#include "occupancy/screens/PoselUi.h"

#include "occupancy/CheckIn.h"
#include "occupancy/GuestListModel.h"
#include "ui/CardForm.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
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
using Controls::timeEdit;

// The widget pointers hold no value until this has run, so it comes before anything that touches
// them. It is for one call per object: the binding tables are appended to, not replaced, and a
// second call would leave the pairs of the first set of widgets in them.
void PoselUi::setupUi(QDialog *dialog)
{
    // Giving the dialog to the constructor makes this its top layout. Nested layouts are then
    // owned through addLayout and widgets by the parent they are made with, so nothing here is
    // deleted by hand.
    auto *root = new QVBoxLayout(dialog);

    // The card's identity and its marks.
    auto *head = new QHBoxLayout;
    m_kart = readOnly(dialog, "EditKart", QStringLiteral("номер анкеты"));
    m_klu4 = readOnly(dialog, "Klu4Posel", QStringLiteral("Ключ"));
    m_s4et = readOnly(dialog, "S4etPosel", QStringLiteral("№ Счета"));
    m_otmetka = lineEdit(dialog, "Otmetka", 2, QStringLiteral("Метка"));
    m_otmetka->setMaximumWidth(36);
    m_ud = button(dialog, "UdNeud", QStringLiteral("уд"), QStringLiteral("уд поставить/удалить"));
    // ClickFocus takes the button out of the Tab chain: the mouse still reaches it, but a clerk
    // typing through the fields never lands on it.
    m_ud->setFocusPolicy(Qt::ClickFocus);
    m_estViza = readOnly(dialog, "EstViza", QStringLiteral("Виза"));
    // The limit holds for text set by code as well as typed text: QLineEdit cuts a longer value to
    // its first five characters.
    m_estViza->setMaxLength(5);
    m_estViza->setStyleSheet(QStringLiteral("background: #ffff80;"));
    m_estViza->setMaximumWidth(50);
    for (QLineEdit *e : {m_kart, m_klu4, m_s4et})
        e->setMaximumWidth(110);
    const auto caption = [dialog](const QString &t) { return new QLabel(t, dialog); };
    head->addWidget(caption(QStringLiteral("Анкета №")));
    head->addWidget(m_kart);
    head->addWidget(caption(QStringLiteral("Ключ")));
    head->addWidget(m_klu4);
    head->addWidget(caption(QStringLiteral("№ Счета")));
    head->addWidget(m_s4et);
    head->addWidget(caption(QStringLiteral("Метка")));
    head->addWidget(m_otmetka);
    head->addWidget(m_ud);
    head->addWidget(caption(QStringLiteral("Виза")));
    head->addWidget(m_estViza);
    head->addStretch(1);
    root->addLayout(head);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // The stretch factors share the width 3 to 2, so of 1000 spare pixels the guest's side gets
    // about 600 and the room and money side about 400.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    // Only the columns have a stretch in the root layout, so extra height goes to them while the
    // head and command rows keep theirs.
    root->addLayout(columns, 1);

    // The guest, as the passport shows it, laid out as in the card editor.
    const CardForm form(dialog, CardScreen::CheckIn);
    // Fills the guest controls inherited from GuestControls, such as m_fam and m_kurNP, which are
    // not created in this function. The bindings and the Tab order below read those pointers, so
    // this call has to stay above them.
    form.hand(*this);
    // The group is kept under a member of its own because showFields hides it as a whole when none
    // of its fields is wanted.
    m_wrRegistr = form.stayAddress;
    m_copyReg = form.addCopyHomeButton("CopyReg");
    m_mail = button(form.contact, "MailE", QStringLiteral("@"), QStringLiteral("Послать письмо"));
    form.contactGrid->addWidget(m_mail, 0, CardForm::ExtraColumn);
    // The order of this list is the order of the groups from top to bottom; the stay group is
    // added under them later.
    for (QGroupBox *g : {form.person, form.document, form.home, form.contact, form.stayAddress})
        left->addWidget(g);

    // The stay.
    QGroupBox *stay = group(dialog, "GroupStay", QStringLiteral("Проживание"));
    auto *sg = new QGridLayout(stay);
    // Arrival and departure both start at today and 8:00, so an untouched form describes a stay of
    // no length until a card or the clerk sets the dates.
    m_d1 = Controls::dateEdit(stay, "DTPD1", QDate::currentDate());
    m_d1->setToolTip(QStringLiteral("Приезд дата"));
    m_t1 = timeEdit(stay, "Time1", QStringLiteral("время"));
    m_t1->setTime(QTime(8, 0));
    m_wstS = button(stay, "WstS", QStringLiteral("С"), QStringLiteral("Вставлю текущее время"));
    m_d2 = Controls::dateEdit(stay, "DTPD2", QDate::currentDate());
    m_d2->setToolTip(QStringLiteral("Отъезд дата"));
    m_t2 = timeEdit(stay, "Time2", QStringLiteral("время"));
    m_t2->setTime(QTime(8, 0));
    m_wstPo = button(stay, "WstPo", QStringLiteral("по"), QStringLiteral("Вставлю текущее время"));
    // The two time buttons stay out of the Tab chain, so Tab runs from date to time without
    // stopping on them. The fixed width keeps the two rows aligned.
    for (QPushButton *b : {m_wstS, m_wstPo}) {
        b->setFixedWidth(34);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    // A plain label made without text. The clerk cannot edit it, and it shows nothing until code
    // outside this function sets the number of days.
    m_koiDni = new QLabel(stay);
    m_koiDni->setObjectName(QStringLiteral("KoiDni"));
    m_koiDni->setToolTip(QStringLiteral("Дней проживания"));
    m_koiDni->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Column 0 is for the buttons. labelled takes a caption and a field side by side, which is why
    // the date starts at column 1, the time at 3, and the count of days is left column 5.
    sg->addWidget(m_wstS, 0, 0);
    labelled(sg, 0, 1, QStringLiteral("Приезд"), m_d1);
    labelled(sg, 0, 3, QStringLiteral("время"), m_t1);
    sg->addWidget(m_wstPo, 1, 0);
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
    // The payment marks are a fixed list and are loaded at once; m_status and m_firma get no items
    // in this function.
    m_oplat->addItems(CheckIn::PaymentMarks());
    labelled(sg, 4, 1, QStringLiteral("Статус"), m_status);
    labelled(sg, 4, 3, QStringLiteral("Оплата"), m_oplat, 2);
    left->addWidget(stay);
    left->addStretch(1);

    // The room, read from the room fund.
    QGroupBox *room = group(dialog, "GroupRoom", QStringLiteral("Размещение"));
    auto *rg = new QGridLayout(room);
    m_kv = combo(room, "ComboBoxKv", 6, QStringLiteral("Номер"));
    // Typing is blocked, but the value can still be set by code. lineEdit() is null for a combo
    // box that is not editable, so this line relies on combo() returning an editable one.
    m_kv->lineEdit()->setReadOnly(true);
    m_kv->setFocusPolicy(Qt::ClickFocus);
    m_mesto = readOnly(room, "EMesto", QStringLiteral("место"));
    // One character is the whole place: a longer text set here, such as "12", would show as "1".
    // The field is bound to TAnketa::Mesto below.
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
    m_razmTarif = group(dialog, "RazmTarif", QStringLiteral("Размещение и тариф"));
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

    m_pitan = group(dialog, "Pitan", QStringLiteral("Питание"));
    // Creates the meal controls inside the group and hands them back through the MealControls
    // base. m_tpit, m_smena, m_zal and m_stol are used in the bindings and the Tab order, so the
    // call must come before both.
    CardForm::layMeals(m_pitan, QStringLiteral("Тип"), *this);
    right->addWidget(m_pitan);

    m_celi = group(dialog, "Celi", QStringLiteral("Цели поездки"));
    auto *cg = new QGridLayout(m_celi);
    m_cel = combo(m_celi, "CelPriezda", 13, QStringLiteral("Цели поездки"));
    m_cel->addItems(CheckIn::Purposes());
    m_sost = combo(m_celi, "SostKli", 16, QStringLiteral("Состояние клиента"));
    m_sost->addItems(CheckIn::ClientStates());
    labelled(cg, 0, 0, QStringLiteral("Цель"), m_cel);
    labelled(cg, 0, 2, QStringLiteral("Состояние"), m_sost);
    right->addWidget(m_celi);

    // Services, orders and the account.
    QGroupBox *money = group(dialog, "GroupUsl", QStringLiteral("Услуги, заказы, счет"));
    auto *ug = new QGridLayout(money);
    // A view does not own the model it is given. The dialog is made the parent so that both models
    // live as long as the views in it.
    m_services = new GuestListModel(GuestListModel::services(), dialog);
    m_orders = new GuestListModel(GuestListModel::orders(), dialog);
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
    // The list spans three rows and two columns, so its three buttons stack beside it in column 2,
    // one to a row.
    ug->addWidget(m_spUsl, 0, 0, 3, 2);
    ug->addWidget(m_spisUsl, 0, 2);
    ug->addWidget(m_standart, 1, 2);
    ug->addWidget(m_chek, 2, 2);
    labelled(ug, 3, 0, QStringLiteral("Сумма"), m_sumUsl);
    ug->addWidget(m_zakazy, 4, 0, 1, 2);
    ug->addWidget(m_poru4, 4, 2);
    labelled(ug, 5, 0, QStringLiteral("Заказы"), m_sumZak);
    auto *acc = new QHBoxLayout;
    // Each pair joins a caption to its field, so the account line reads to pay, paid, balance in
    // the order of this list. A further sum needs only another pair here and its own read-only
    // field above.
    for (auto [c, e] : {std::pair{QStringLiteral("К оплате"), m_deb}, std::pair{QStringLiteral("Оплачено"), m_kred},
                        std::pair{QStringLiteral("Баланс"), m_saldo}}) {
        acc->addWidget(new QLabel(c, money));
        acc->addWidget(e);
    }
    // The account line spans all three columns, because three captions with their fields would not
    // line up with the grid above.
    ug->addLayout(acc, 6, 0, 1, 3);
    right->addWidget(money);

    // Who entered the card and when.
    auto *ids = new QHBoxLayout;
    m_adminFio = readOnly(dialog, "AdminFIO", QStringLiteral("Кто записал"));
    m_created = readOnly(dialog, "DaWrSozd", QStringLiteral("Создана"));
    m_changed = readOnly(dialog, "DWKorr", QStringLiteral("Изменена"));
    ids->addWidget(m_adminFio);
    ids->addWidget(m_created);
    ids->addWidget(m_changed);
    right->addLayout(ids);
    right->addStretch(1);

    // The commands: save and leave first, then the papers and the linked screens.
    auto *commands = new QHBoxLayout;
    m_save = button(dialog, "WipPosel", QStringLiteral("Запомнить"), QStringLiteral("Запомнить Анкету или изменения в ней"));
    m_save->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_exit = button(dialog, "Otmena", QStringLiteral("Выход"), QStringLiteral("Выход"));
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
    // No member keeps these buttons: they are created, disabled and placed here, and the dialog
    // owns them. The order of the array is their order in the row.
    for (const auto &[name, text] : papers) {
        QPushButton *b = button(dialog, name, QString::fromUtf16(text));
        b->setEnabled(false);
        // As wide as the caption: the row of papers fits a small screen.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        commands->addWidget(b);
    }
    m_taloni = button(dialog, "Taloni", QStringLiteral("Талоны"), QStringLiteral("Талоны на питание напечатать"));
    m_viza = button(dialog, "VizWKL", QStringLiteral("Виза"), QStringLiteral("Виза"));
    m_avto = button(dialog, "Avto", CheckIn::NoCar, QStringLiteral("Авто"));
    m_cwet = button(dialog, "Cwet", QStringLiteral("Цвет"), QStringLiteral("Цвет фона поменять"));
    m_copyEkr = button(dialog, "CopyEkr", QStringLiteral("Копия экрана"));
    // The button is in no layout. Without this line it would appear with the dialog at its top
    // left corner, over the head row.
    m_copyEkr->setVisible(false);
    // The screens of meal tickets, visas, cars and orders come later; their buttons wait.
    for (QPushButton *b : {m_taloni, m_viza, m_avto, m_poru4, m_putev})
        b->setEnabled(false);
    commands->addWidget(m_taloni);
    commands->addWidget(m_viza);
    commands->addWidget(m_avto);
    commands->addStretch(1);
    commands->addWidget(m_cwet);
    root->addLayout(commands);
    Controls::tighten(dialog);


    // The room and agent boxes belong to this form and not to the shared card form, so they are
    // passed in to complete its field set.
    m_fields = form.fieldSet(m_kv, m_firma);
    form.addBindings(m_bindings);
    // The shared form has put in its own pairs just before, and these go after them. Each pair
    // joins a widget to a pointer to a TAnketa member, so one table can serve both showing a card
    // and reading it back. The dates, times and m_cena of the stay are not added here.
    m_bindings.texts.insert(m_bindings.texts.end(),
                            {{m_estViza, &TAnketa::EstViza}, {m_mesto, &TAnketa::Mesto}, {m_nomPut, &TAnketa::NomPut},
                             {m_s4et, &TAnketa::S4et}, {m_otmetka, &TAnketa::Otmetka}, {m_smena, &TAnketa::Smena},
                             {m_zal, &TAnketa::Zal}, {m_stol, &TAnketa::Stol}, {m_kodTarif, &TAnketa::KodTarif}});
    // The same kind of table for the combo boxes. A new box on the form needs a line here, or its
    // choice is neither shown from the card nor read back through the tables.
    m_bindings.lists.insert(m_bindings.lists.end(),
                            {{m_kv, &TAnketa::Kv}, {m_status, &TAnketa::StatusKl}, {m_oplat, &TAnketa::OplatOtm},
                             {m_tpit, &TAnketa::TPit}, {m_trazm, &TAnketa::TRazm}, {m_cel, &TAnketa::CelPriezda},
                             {m_sost, &TAnketa::SostKli}});

    // The passport order; Enter goes on as Tab does.
    const QList<QWidget *> order = {m_fam, m_nam, m_otec, m_pol, m_drogd, m_rogd, m_td, m_ser, m_nom, m_kogda, m_kem,
                                    m_gragdan, m_np, m_obl, m_gos, m_wseUl, m_dkk, m_telefon, m_mailAddress, m_kurNP, m_ulG,
                                    m_dom, m_kor, m_d1, m_t1, m_d2, m_t2, m_nomPut, m_firma, m_status, m_oplat,
                                    m_trazm, m_kodTarif, m_cena, m_tpit, m_smena, m_zal, m_stol, m_cel, m_sost,
                                    m_otmetka, m_save};
    // setTabOrder places its second widget right after its first, so the pairs must be linked from
    // the front: m_fam to m_nam, then m_nam to m_otec. The 42 widgets give 41 calls, and the test
    // on i + 1 stops before the last one. m_otmetka stands in the head row but is reached just
    // before m_save.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// Every line sets visibility both ways, so after a change of settings a new call brings back what
// an earlier one hid. Hidden controls keep their contents and stay in the binding tables.
void PoselUi::showFields(const Settings &s)
{
    const auto &v = s.VisibleFields;
    Controls::showWithLabel(m_nomPut, v[Settings::VisibleNomPut]);
    // The button has no caption label, so it is switched directly, by the same setting as the
    // voucher field it stands beside.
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
    // The group box stays while at least one of its four fields is shown. With only VisibleKor on,
    // the box remains with that one field; with all four off, it goes too and leaves no empty
    // frame.
    m_wrRegistr->setVisible(v[Settings::VisiblePrebNP] || v[Settings::VisiblePrebUl] || v[Settings::VisiblePrebDom]
                            || v[Settings::VisibleKor]);
}
