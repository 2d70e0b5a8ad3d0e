#include "cards/screens/CardEditor.h"

#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "occupancy/GridState.h"
#include "core/AtomicFile.h"
#include "documents/RegisterBook.h"
#include "core/ColourFile.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "ui/CardFields.h"
#include "ui/Controls.h"
#include "ui/DateField.h"
#include "ui/Desktop.h"
#include "ui/FieldChecks.h"
#include "ui/WindowColour.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QDate UnknownDay(1901, 1, 1);

// A card as its file would hold it: what a save would change.
QByteArray recordBytes(const TAnketa &card)
{
    QByteArray bytes(TAnketa::Size, '\0');
    RecordCodec::encode(card, bytes.data());
    return bytes;
}

} // namespace

using Controls::button;
using Controls::combo;
using Controls::group;
using Controls::labelled;
using Controls::insertSorted;
using Controls::lineEdit;
using Controls::readOnly;
using Controls::setItems;
using Controls::setText;
using Controls::tighten;
using Controls::timeEdit;

namespace {
QDateEdit *dateEdit(QWidget *parent, const char *name, const QString &hint = QString())
{
    return Controls::passportDate(parent, name, hint);
}
} // namespace

CardEditor::CardEditor(Session &session, CardState &cards, const GridState &grid, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_session(session), m_cards(cards), m_grid(grid), m_prompter(prompter)
{
    setObjectName(QStringLiteral("CardEditor"));
    build();
    m_fields = {m_fam, m_nam, m_otec, m_rogd, m_td, m_np, m_obl, m_gos, m_wseUl, m_kurNP, m_ulG, m_kv, m_firma,
                m_pol, m_ser, m_nom, m_kem, m_dkk, m_dom, m_kor, m_drogd, m_kogda};
}

void CardEditor::build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(4);

    // The card number, navigation and the operating day.
    auto *top = new QHBoxLayout;
    auto *kartLabel = new QLabel(QStringLiteral("Номер Анкеты"), this);
    m_kart = readOnly(this, "EditKart");
    m_kart->setMaximumWidth(90);
    kartLabel->setBuddy(m_kart);
    top->addWidget(kartLabel);
    top->addWidget(m_kart);
    m_navGroup = group(this, "NavGroup", CardRules::positionText(0, 0));
    auto *nav = new QHBoxLayout(m_navGroup);
    nav->setContentsMargins(4, 2, 4, 2);
    QPushButton *beg = button(m_navGroup, "SpeedButBeg", QStringLiteral("|<"), QStringLiteral("Первая"));
    QPushButton *pred = button(m_navGroup, "SpeedButPred", QStringLiteral("<"), QStringLiteral("Предыдущая"));
    QPushButton *nxt = button(m_navGroup, "SpeedButNext", QStringLiteral(">"), QStringLiteral("Следующая"));
    QPushButton *end = button(m_navGroup, "SpeedButEnd", QStringLiteral(">|"), QStringLiteral("Последняя"));
    // The keys of the card browsing; the Alt combinations are free in every field.
    Controls::setShortcut(beg, QKeySequence(Qt::ALT | Qt::Key_Home));
    Controls::setShortcut(pred, QKeySequence(Qt::ALT | Qt::Key_PageUp));
    Controls::setShortcut(nxt, QKeySequence(Qt::ALT | Qt::Key_PageDown));
    Controls::setShortcut(end, QKeySequence(Qt::ALT | Qt::Key_End));
    for (QPushButton *b : {beg, pred, nxt, end}) {
        b->setFixedWidth(34);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_slider = new QSlider(Qt::Horizontal, m_navGroup);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    m_slider->setToolTip(QStringLiteral("Можно мышью двигать, ролик-крутить"));
    m_slider->setRange(0, 0);
    // Reached by the mouse and the browsing keys; Tab keeps to the card's fields.
    m_slider->setFocusPolicy(Qt::ClickFocus);
    m_slider->setMinimumWidth(160);
    nav->addWidget(beg);
    nav->addWidget(pred);
    nav->addWidget(m_slider, 1);
    nav->addWidget(nxt);
    nav->addWidget(end);
    top->addWidget(m_navGroup, 1);
    m_modeIcon = new QLabel(this);
    m_modeIcon->setObjectName(QStringLiteral("ModeIcon"));
    m_modeIcon->setMinimumWidth(70);
    m_modeIcon->setAlignment(Qt::AlignCenter);
    top->addWidget(m_modeIcon);
    auto *odLabel = new QLabel(QStringLiteral("Операционный день"), this);
    m_operDay = dateEdit(this, "DateTimePickerOD", QStringLiteral("Операционный день"));
    odLabel->setBuddy(m_operDay);
    top->addWidget(odLabel);
    top->addWidget(m_operDay);
    root->addLayout(top);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    root->addLayout(columns, 1);

    // The person, as the passport shows it.
    m_nameGroup = group(this, "GroupFIO", QStringLiteral("Фамилия имя отчество"));
    auto *nameForm = new QGridLayout(m_nameGroup);
    m_fam = combo(m_nameGroup, "ComboBoxFam", 20, QStringLiteral("Обязательно заполнить"));
    m_nam = combo(m_nameGroup, "ComboBoxNam", 20, QStringLiteral("Обязательно заполнить"));
    m_otec = combo(m_nameGroup, "ComboBoxOtec", 20);
    m_search = button(m_nameGroup, "ButtonFIOPoisk", QStringLiteral("Поиск"), QStringLiteral("Поиск гостя по ФИО"));
    m_iskat = button(m_nameGroup, "Iskat", QStringLiteral("Искать"), QStringLiteral("Поиск гостя по ФИО"));
    m_iskat->hide();
    m_drogd = dateEdit(m_nameGroup, "DRogdK", QStringLiteral("Дата рождения"));
    m_pol = lineEdit(m_nameGroup, "EditPol", 1, QStringLiteral("Обязательно: М-мужчина м-мальчик Ж-женщина ж-девочка б-бронь"));
    m_pol->setMaximumWidth(40);
    m_rogd = combo(m_nameGroup, "ComboBoxRogd", 40, QStringLiteral("F3 Взять из предыдущей записи"));
    m_gragdan = combo(m_nameGroup, "Gragdan", 11, QStringLiteral("Гражданство"));
    int r = 0;
    labelled(nameForm, r, 0, QStringLiteral("Фамилия"), m_fam, 3);
    nameForm->addWidget(m_search, r++, 4);
    labelled(nameForm, r, 0, QStringLiteral("имя"), m_nam, 3);
    nameForm->addWidget(m_iskat, r++, 4);
    nameForm->addWidget(new QLabel(QStringLiteral("отчество"), m_nameGroup), r, 0);
    nameForm->addWidget(m_otec, r++, 1, 1, 3);
    labelled(nameForm, r, 0, QStringLiteral("Дата рождения"), m_drogd);
    nameForm->addWidget(new QLabel(QStringLiteral("Пол"), m_nameGroup), r, 2, Qt::AlignRight);
    nameForm->addWidget(m_pol, r++, 3);
    nameForm->addWidget(new QLabel(QStringLiteral("Меcто рождения"), m_nameGroup), r, 0);
    nameForm->addWidget(m_rogd, r++, 1, 1, 4);
    nameForm->addWidget(new QLabel(QStringLiteral("Гражданство"), m_nameGroup), r, 0);
    nameForm->addWidget(m_gragdan, r++, 1, 1, 4);
    nameForm->setColumnStretch(1, 1);
    left->addWidget(m_nameGroup);

    // The identity document.
    auto *docGroup = group(this, "GroupDoc", QStringLiteral("Документ"));
    auto *doc = new QGridLayout(docGroup);
    m_td = combo(docGroup, "ComboBoxTD", 10);
    m_ser = lineEdit(docGroup, "EditSer", 8, QStringLiteral("Цифры только арабские 0123456789"));
    m_nom = lineEdit(docGroup, "EditNom", 8);
    m_kogda = dateEdit(docGroup, "DatWDok", QStringLiteral("Дата выдачи"));
    m_kem = lineEdit(docGroup, "EditKem", 40, QStringLiteral("Кем выдан"));
    m_estViza = lineEdit(docGroup, "EstViza", 5, QStringLiteral("Виза Есть или другое"));
    m_visa = button(docGroup, "VizaWkl", QStringLiteral("Виза"), QStringLiteral("Миграц.карта или другой документ"));
    // The visa screen is not part of the program yet.
    m_visa->setEnabled(false);
    labelled(doc, 0, 0, QStringLiteral("Тип"), m_td);
    labelled(doc, 0, 2, QStringLiteral("Серия"), m_ser);
    labelled(doc, 0, 4, QStringLiteral("Номер"), m_nom);
    labelled(doc, 1, 0, QStringLiteral("Дата выдачи"), m_kogda);
    labelled(doc, 1, 2, QStringLiteral("Виза"), m_estViza);
    doc->addWidget(m_visa, 1, 4, 1, 2);
    labelled(doc, 2, 0, QStringLiteral("Кем выдан"), m_kem, 5);
    doc->setColumnStretch(1, 1);
    left->addWidget(docGroup);

    // The home address.
    auto *homeGroup = group(this, "GroupHome", QStringLiteral("Адрес прописки"));
    auto *home = new QGridLayout(homeGroup);
    m_gos = combo(homeGroup, "ComboBoxGos", 11, QStringLiteral("Государство"));
    m_obl = combo(homeGroup, "ComboBoxObl", 20, QStringLiteral("Обл./Край/Респ."));
    m_np = combo(homeGroup, "ComboBoxNP", 20, QStringLiteral("Город"));
    m_wseUl = combo(homeGroup, "ComboBoxWseUl", 20, QStringLiteral("Улица"));
    m_dkk = lineEdit(homeGroup, "EditDKK", 15, QStringLiteral("дом-кор-кв"));
    m_copyPred = button(homeGroup, "CopyPred", QStringLiteral("Копия"), QStringLiteral("Копия предыдущей анкеты"));
    labelled(home, 0, 0, QStringLiteral("Государство"), m_gos);
    labelled(home, 0, 2, QStringLiteral("Обл./Край/Респ."), m_obl);
    labelled(home, 1, 0, QStringLiteral("Город"), m_np);
    labelled(home, 1, 2, QStringLiteral("Улица"), m_wseUl);
    labelled(home, 2, 0, QStringLiteral("дом-кор-кв"), m_dkk);
    home->addWidget(m_copyPred, 2, 3, Qt::AlignRight);
    home->setColumnStretch(1, 1);
    home->setColumnStretch(3, 1);
    left->addWidget(homeGroup);

    // Phone and e-mail.
    auto *contactGroup = group(this, "GroupContact", QStringLiteral("Связь"));
    auto *contact = new QHBoxLayout(contactGroup);
    m_telefon = lineEdit(contactGroup, "TelefD", 20, QStringLiteral("Телефон"));
    m_mail = lineEdit(contactGroup, "MailD", 20, QStringLiteral("e-mail"));
    m_email = button(contactGroup, "EMail", QStringLiteral("Послать письмо"));
    auto *telLabel = new QLabel(QStringLiteral("Телефон"), contactGroup);
    auto *mailLabel = new QLabel(QStringLiteral("e-mail"), contactGroup);
    contact->addWidget(telLabel);
    contact->addWidget(m_telefon, 1);
    contact->addWidget(mailLabel);
    contact->addWidget(m_mail, 1);
    contact->addWidget(m_email);
    m_contactWidgets = {contactGroup};
    left->addWidget(contactGroup);
    left->addStretch();

    // The voucher, the agent, the status and the payment mark.
    auto *marks = new QGridLayout;
    m_voucherGroup = group(this, "GroupPutevka", QStringLiteral("Путевка"));
    (new QHBoxLayout(m_voucherGroup))->addWidget(m_nomPut = lineEdit(m_voucherGroup, "ENomPut", 10, QStringLiteral("Наберите номер  и 2 щелчка")));
    m_statusGroup = group(this, "GroupStatus", QStringLiteral("Статус клиента"));
    (new QHBoxLayout(m_statusGroup))->addWidget(m_status = combo(m_statusGroup, "StatusKl", 10));
    m_agentGroup = group(this, "GroupFirma", QStringLiteral("Турагент"));
    (new QHBoxLayout(m_agentGroup))->addWidget(m_firma = combo(m_agentGroup, "ComboBoxFirma", 50, QStringLiteral("Только из справочника заполнять")));
    auto *payGroup = group(this, "GroupOplata", QStringLiteral("Оплата"));
    (new QHBoxLayout(payGroup))->addWidget(m_oplat = combo(payGroup, "OplatOtm", 10));
    m_oplat->addItems({QString(), QStringLiteral("Оплачено"), QStringLiteral("Контроль")});
    marks->addWidget(m_voucherGroup, 0, 0);
    marks->addWidget(m_statusGroup, 0, 1);
    marks->addWidget(m_agentGroup, 1, 0);
    marks->addWidget(payGroup, 1, 1);
    right->addLayout(marks);

    // The stay: dates, times and the place.
    m_stayGroup = group(this, "GroupStay", QStringLiteral("Проживание"));
    auto *stay = new QGridLayout(m_stayGroup);
    m_d1 = dateEdit(m_stayGroup, "DTPd1", QStringLiteral("Дата приезда"));
    m_t1 = timeEdit(m_stayGroup, "Time1", QStringLiteral("Время приезда"));
    m_d2 = dateEdit(m_stayGroup, "DTPd2", QStringLiteral("Дата отъезда"));
    m_t2 = timeEdit(m_stayGroup, "Time2", QStringLiteral("Время отъезда"));
    m_koiDni = new QLabel(m_stayGroup);
    m_koiDni->setObjectName(QStringLiteral("KoiDni"));
    m_koiDni->setToolTip(QStringLiteral("Расчетный период"));
    QFont bold = m_koiDni->font();
    bold.setBold(true);
    m_koiDni->setFont(bold);
    m_kurNP = combo(m_stayGroup, "ComboBoxKurNP", 20, QStringLiteral("Город/Поселок"));
    m_ulG = combo(m_stayGroup, "ComboBoxUlG", 25, QStringLiteral("Улица"));
    m_dom = lineEdit(m_stayGroup, "LabeledEditDom", 3, QStringLiteral("Дом"));
    m_kor = lineEdit(m_stayGroup, "LabeledEditKor", 2, QStringLiteral("Корпус"));
    m_kv = combo(m_stayGroup, "ComboBoxKv", 6, QStringLiteral("Номер"));
    m_kv->setMinimumContentsLength(5);
    m_mesto = lineEdit(m_stayGroup, "LabeledEditMesto", 1, QStringLiteral("Место"));
    m_copyKur = button(m_stayGroup, "CopyKur", QStringLiteral("Копия"), QStringLiteral("Копия адреса временной регистрации"));
    auto *t1Label = new QLabel(QStringLiteral("Время приезда"), m_stayGroup);
    auto *t2Label = new QLabel(QStringLiteral("Время отъезда"), m_stayGroup);
    auto *kurNPLabel = new QLabel(QStringLiteral("Город/Поселок"), m_stayGroup);
    auto *ulGLabel = new QLabel(QStringLiteral("Улица"), m_stayGroup);
    auto *domLabel = new QLabel(QStringLiteral("Дом"), m_stayGroup);
    auto *korLabel = new QLabel(QStringLiteral("Корпус"), m_stayGroup);
    auto *mestoLabel = new QLabel(QStringLiteral("Место"), m_stayGroup);
    labelled(stay, 0, 0, QStringLiteral("Дата приезда"), m_d1);
    stay->addWidget(t1Label, 0, 2);
    stay->addWidget(m_t1, 0, 3);
    labelled(stay, 1, 0, QStringLiteral("Дата отъезда"), m_d2);
    stay->addWidget(t2Label, 1, 2);
    stay->addWidget(m_t2, 1, 3);
    labelled(stay, 2, 0, QStringLiteral("Койко/сутки"), m_koiDni);
    labelled(stay, 2, 2, QStringLiteral("Номер"), m_kv);
    stay->addWidget(mestoLabel, 3, 2);
    stay->addWidget(m_mesto, 3, 3);
    stay->addWidget(domLabel, 3, 0);
    auto *domKor = new QHBoxLayout;
    domKor->addWidget(m_dom);
    domKor->addWidget(korLabel);
    domKor->addWidget(m_kor);
    stay->addLayout(domKor, 3, 1);
    stay->addWidget(kurNPLabel, 4, 0);
    stay->addWidget(m_kurNP, 4, 1, 1, 3);
    stay->addWidget(ulGLabel, 5, 0);
    stay->addWidget(m_ulG, 5, 1, 1, 2);
    stay->addWidget(m_copyKur, 5, 3);
    stay->setColumnStretch(1, 1);
    m_stayTownWidgets = {m_kurNP, kurNPLabel, m_copyKur};
    m_stayStreetWidgets = {m_ulG, ulGLabel};
    m_timeWidgets = {m_t1, m_t2, t1Label, t2Label};
    m_kor->setProperty("labelWidget", QVariant::fromValue<QObject *>(korLabel));
    m_dom->setProperty("labelWidget", QVariant::fromValue<QObject *>(domLabel));
    m_mesto->setProperty("labelWidget", QVariant::fromValue<QObject *>(mestoLabel));
    right->addWidget(m_stayGroup);

    // Meals, accommodation type and the purpose of the trip.
    auto *serviceGroup = group(this, "GroupService", QStringLiteral("Обслуживание"));
    auto *service = new QGridLayout(serviceGroup);
    m_mealsGroup = group(serviceGroup, "GroupMeals", QStringLiteral("Питание"));
    auto *meals = new QGridLayout(m_mealsGroup);
    m_tpit = combo(m_mealsGroup, "TPit", 25, QStringLiteral("Тип питания"));
    m_smena = lineEdit(m_mealsGroup, "Smenaf", 1, QStringLiteral("Смена"));
    m_zal = lineEdit(m_mealsGroup, "Zalf", 1, QStringLiteral("Зал"));
    m_stol = lineEdit(m_mealsGroup, "Stol", 5, QStringLiteral("Стол"));
    labelled(meals, 0, 0, QStringLiteral("Тип питания"), m_tpit, 5);
    labelled(meals, 1, 0, QStringLiteral("Смена"), m_smena);
    labelled(meals, 1, 2, QStringLiteral("Зал"), m_zal);
    labelled(meals, 1, 4, QStringLiteral("Стол"), m_stol);
    m_trazm = combo(serviceGroup, "TRazm", 25, QStringLiteral("Тип размещения"));
    m_cel = combo(serviceGroup, "CelPriezda", 13, QStringLiteral("Цели поездки"));
    m_cel->addItems({QStringLiteral("отдых"), QStringLiteral("деловая"), QStringLiteral("лечение"),
                     QStringLiteral("паломничество"), QStringLiteral("прочие")});
    auto *trazmLabel = new QLabel(QStringLiteral("Тип размещения"), serviceGroup);
    auto *celLabel = new QLabel(QStringLiteral("Цели поездки"), serviceGroup);
    service->addWidget(m_mealsGroup, 0, 0, 1, 2);
    service->addWidget(trazmLabel, 1, 0);
    service->addWidget(m_trazm, 1, 1);
    service->addWidget(celLabel, 2, 0);
    service->addWidget(m_cel, 2, 1);
    service->setColumnStretch(1, 1);
    m_trazmWidgets = {m_trazm, trazmLabel};
    m_celWidgets = {m_cel, celLabel};
    right->addWidget(serviceGroup);

    // What the program keeps about the card.
    auto *keepGroup = group(this, "GroupKeys", QStringLiteral("Учет"));
    auto *keep = new QGridLayout(keepGroup);
    m_klu4 = readOnly(keepGroup, "Klu4Form1", QStringLiteral("Уникальный номер анкеты"));
    m_s4et = readOnly(keepGroup, "S4etForm1", QStringLiteral("Счет"));
    m_adminFio = readOnly(keepGroup, "AdminFIO", QStringLiteral("Администратор"));
    m_created = readOnly(keepGroup, "DaWrSozd", QStringLiteral("Создана"));
    m_changed = readOnly(keepGroup, "DWKorr", QStringLiteral("Изменена"));
    m_otmetka = lineEdit(keepGroup, "Otmetka", 2, QStringLiteral("Два символа для последующих выборок"));
    m_otmetka->setMaximumWidth(50);
    QPushButton *mark = button(keepGroup, "UdNeud", QStringLiteral("уд"), QStringLiteral("уд поставить/убрать"));
    mark->setFixedWidth(40);
    labelled(keep, 0, 0, QStringLiteral("Ключ клиента"), m_klu4);
    labelled(keep, 0, 2, QStringLiteral("Счет"), m_s4et);
    labelled(keep, 1, 0, QStringLiteral("Создана"), m_created);
    labelled(keep, 1, 2, QStringLiteral("Изменена"), m_changed);
    labelled(keep, 2, 0, QStringLiteral("Администратор"), m_adminFio);
    auto *markRow = new QHBoxLayout;
    markRow->addWidget(m_otmetka);
    markRow->addWidget(mark);
    markRow->addStretch();
    keep->addWidget(new QLabel(QStringLiteral("Метка"), keepGroup), 2, 2);
    keep->addLayout(markRow, 2, 3);
    left->insertWidget(left->count() - 1, keepGroup);
    right->addStretch();

    // The commands.
    m_controlGroup = group(this, "GroupControl", QString());
    auto *control = new QHBoxLayout(m_controlGroup);
    control->setContentsMargins(4, 2, 4, 2);
    m_save = button(m_controlGroup, "Save", QStringLiteral("Запомнить"), QStringLiteral("Запомнить Новую, Копию или исправления"));
    m_new = button(m_controlGroup, "New", QStringLiteral("Новая"), QStringLiteral("Новую открыть"));
    m_copy = button(m_controlGroup, "Copiy", QStringLiteral("Копия"), QStringLiteral("Копию Анкеты сделать"));
    m_cancel = button(m_controlGroup, "Otmena", QStringLiteral("Отмена"), QStringLiteral("Отмена кнопок Новая и Копия"));
    m_delete = button(m_controlGroup, "ADelete", QStringLiteral("Удалить"), QStringLiteral("Удалить Анкету окончательно"));
    m_taloni = button(m_controlGroup, "Taloni", QStringLiteral("Талоны"), QStringLiteral("на питание напечатать"));
    // The meal tickets screen is not part of the program yet.
    m_taloni->setEnabled(false);
    m_colour = button(m_controlGroup, "CwetFona", QStringLiteral("Цвет фона"));
    Controls::setShortcut(m_save, QKeySequence(Qt::Key_F2));
    Controls::setShortcut(m_new, QKeySequence(Qt::Key_F5));
    Controls::setShortcut(m_copy, QKeySequence(Qt::Key_F6));
    Controls::setShortcut(m_cancel, QKeySequence(Qt::Key_Escape));
    Controls::setShortcut(m_delete, QKeySequence(Qt::Key_F8));
    Controls::setShortcut(m_search, QKeySequence(Qt::Key_F7));
    for (QPushButton *b : {m_save, m_new, m_copy, m_cancel, m_delete})
        control->addWidget(b);
    control->addStretch();
    control->addWidget(m_taloni);
    control->addWidget(m_colour);
    root->addWidget(m_controlGroup);

    tighten(this);
    root->setContentsMargins(6, 4, 6, 4);
    bindFields();

    // Wiring.
    connect(m_save, &QPushButton::clicked, this, &CardEditor::save);
    connect(m_new, &QPushButton::clicked, this, &CardEditor::newCard);
    connect(m_copy, &QPushButton::clicked, this, &CardEditor::copyCard);
    connect(m_cancel, &QPushButton::clicked, this, &CardEditor::cancel);
    connect(m_delete, &QPushButton::clicked, this, &CardEditor::deleteCard);
    connect(m_search, &QPushButton::clicked, this, &CardEditor::startNameSearch);
    connect(m_iskat, &QPushButton::clicked, this, &CardEditor::runNameSearch);
    connect(beg, &QPushButton::clicked, this, &CardEditor::goFirst);
    connect(pred, &QPushButton::clicked, this, &CardEditor::goPrevious);
    connect(nxt, &QPushButton::clicked, this, &CardEditor::goNext);
    connect(end, &QPushButton::clicked, this, &CardEditor::goLast);
    connect(m_slider, &QSlider::valueChanged, this, &CardEditor::onSliderMoved);
    connect(mark, &QPushButton::clicked, this, &CardEditor::toggleMark);
    connect(m_email, &QPushButton::clicked, this, &CardEditor::sendMail);
    connect(m_colour, &QPushButton::clicked, this, &CardEditor::chooseColour);
    connect(m_copyPred, &QPushButton::clicked, this, &CardEditor::copyHomeAddress);
    connect(m_copyKur, &QPushButton::clicked, this, &CardEditor::copyStayAddress);
    connect(m_operDay, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_filling && d.isValid() && d != UnknownDay)
            m_session.OperDay = d;
    });
    for (QDateEdit *d : {m_d1, m_d2})
        connect(d, &QDateEdit::dateChanged, this, &CardEditor::refreshStayLength);
    for (QTimeEdit *t : {m_t1, m_t2})
        connect(t, &QTimeEdit::timeChanged, this, &CardEditor::refreshStayLength);
    connect(m_pol, &QLineEdit::editingFinished, this, &CardEditor::checkKindCode);
    m_nomPut->installEventFilter(this);
    // A list has the focus itself (its text field only borrows it): leaving it and the keys
    // typed in it, F3 among them, are seen on the list.
    m_otec->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_kem, m_rogd, m_firma, m_np, m_obl, m_wseUl, m_ulG})
        w->installEventFilter(this);
    for (QComboBox *box : {m_td, m_gragdan, m_np, m_obl, m_gos, m_wseUl, m_fam, m_nam, m_otec, m_ulG, m_kurNP, m_rogd})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] { addToDictionary(box); });

    setKeyboardOrder();
    m_checks = new FieldChecks(this, m_prompter);
    Controls::pressOnEnter(this);
    setEntering(false);
}

void CardEditor::setKeyboardOrder()
{
    // The passport as the guest hands it over, then the stay and the right-hand column, then
    // the commands: the order of the check-in form. Each date is one stop.
    const QList<QWidget *> order = {m_nomPut, m_fam, m_nam, m_otec, m_drogd, m_pol, m_rogd, m_gragdan, m_td, m_ser,
                                    m_nom, m_kogda, m_kem, m_estViza, m_np, m_obl, m_gos, m_wseUl, m_dkk, m_telefon,
                                    m_mail, m_d1, m_t1, m_d2, m_t2, m_kv, m_mesto, m_dom, m_kor, m_kurNP, m_ulG,
                                    m_status, m_firma, m_oplat, m_tpit, m_smena, m_zal, m_stol, m_trazm, m_cel,
                                    m_otmetka, m_save, m_new, m_copy, m_cancel, m_delete, m_search, m_iskat, m_copyPred,
                                    m_copyKur, m_email, m_colour, m_operDay};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// ---- The lists and the settings --------------------------------------------------------

void CardEditor::loadLists()
{
    const Dictionaries &d = m_session.dictionaries;
    m_fields.loadLists(d);
    setItems(m_gragdan, d.gragdan);
    setItems(m_status, d.statusKl);
    setItems(m_tpit, d.tipPitan);
    setItems(m_trazm, d.tipRazm);
    QStringList agents;
    for (const QString &name : m_session.agents.names)
        agents << name;
    setItems(m_firma, agents);
    setItems(m_kv, m_session.roomFund.RoomKeys);
}

void CardEditor::applySettings()
{
    const Settings &s = m_session.settings;
    m_fields.applySuggestions(s);
    // The field groups the hotel works with.
    const auto show = [&](const QList<QWidget *> &widgets, bool on) {
        for (QWidget *w : widgets)
            w->setVisible(on);
    };
    const auto &v = s.VisibleFields;
    show({m_voucherGroup, m_statusGroup}, v[Settings::VisibleNomPut]);
    show({m_agentGroup}, v[Settings::VisibleFirma]);
    show(m_stayTownWidgets, v[Settings::VisiblePrebNP]);
    show(m_stayStreetWidgets, v[Settings::VisiblePrebUl]);
    Controls::showWithLabel(m_dom, v[Settings::VisiblePrebDom]);
    Controls::showWithLabel(m_kor, v[Settings::VisibleKor]);
    Controls::showWithLabel(m_mesto, v[Settings::VisibleMesto]);
    show(m_timeWidgets, v[Settings::VisibleTimes]);
    show({m_mealsGroup}, v[Settings::VisibleMeals]);
    show(m_trazmWidgets, v[Settings::VisibleTRazm]);
    show(m_celWidgets, v[Settings::VisibleCelPriezda]);
    // The form-number mode: the paper form's number and the receipt's, no phone or mail.
    const bool formNumbers = s.PvsAgentMode != QLatin1String("Odna");
    m_voucherGroup->setTitle(formNumbers ? QStringLiteral("Анкета №") : QStringLiteral("Путевка"));
    m_statusGroup->setTitle(formNumbers ? QStringLiteral("Квитанция №") : QStringLiteral("Статус клиента"));
    if (formNumbers) {
        show({m_voucherGroup, m_statusGroup, m_agentGroup}, true);
        show(m_contactWidgets, false);
    } else {
        show(m_contactWidgets, true);
    }
}

void CardEditor::applyStartup()
{
    loadLists();
    applySettings();
    m_filling = true;
    m_operDay->setDate(m_session.OperDay);
    m_filling = false;
    setText(m_firma, CardRules::newCardAgentName(QString(), m_session, m_cards.PrevCard));
    WindowColour::applyFromFile(window(), m_session.colourPath(), QStringLiteral("Form1"));
}

// ---- Between the card and the screen ---------------------------------------------------

void CardEditor::setDate(QDateEdit *edit, const QString &dateText)
{
    Controls::setPassportDate(edit, dateText);
}

QString CardEditor::dateOf(const QDateEdit *edit) const
{
    return YearTo4(DateText(edit->date()));
}

void CardEditor::setTime(QTimeEdit *edit, const QString &timeText)
{
    const auto t = DateTexts::parseTime(timeText);
    edit->setTime(t ? *t : QTime(0, 0));
}

void CardEditor::bindFields()
{
    // Every screen field and the card field it shows, in one table for both directions.
    m_bindings.texts = {
        {m_nomPut, &TAnketa::NomPut}, {m_pol, &TAnketa::Pol}, {m_smena, &TAnketa::Smena}, {m_zal, &TAnketa::Zal},
        {m_stol, &TAnketa::Stol}, {m_ser, &TAnketa::Ser}, {m_nom, &TAnketa::Nom}, {m_kem, &TAnketa::Kem},
        {m_estViza, &TAnketa::EstViza}, {m_telefon, &TAnketa::Telefon}, {m_mail, &TAnketa::Email},
        {m_dkk, &TAnketa::OtkDKK}, {m_dom, &TAnketa::PrebDom}, {m_kor, &TAnketa::Kor}, {m_mesto, &TAnketa::Mesto},
        {m_s4et, &TAnketa::S4et}, {m_otmetka, &TAnketa::Otmetka},
    };
    m_bindings.lists = {
        {m_status, &TAnketa::StatusKl}, {m_oplat, &TAnketa::OplatOtm}, {m_fam, &TAnketa::Fam}, {m_nam, &TAnketa::Nam},
        {m_otec, &TAnketa::Otec}, {m_rogd, &TAnketa::MesRog}, {m_cel, &TAnketa::CelPriezda}, {m_tpit, &TAnketa::TPit},
        {m_trazm, &TAnketa::TRazm}, {m_td, &TAnketa::TipDoc}, {m_gragdan, &TAnketa::Gragdan}, {m_np, &TAnketa::OtkNP},
        {m_obl, &TAnketa::OtkObl}, {m_gos, &TAnketa::OtkGos}, {m_wseUl, &TAnketa::OtkUl}, {m_kurNP, &TAnketa::PrebNP},
        {m_ulG, &TAnketa::PrebUl}, {m_kv, &TAnketa::Kv},
    };
    m_dateFields = {{m_drogd, &TAnketa::DRogd}, {m_kogda, &TAnketa::Kogda}, {m_d1, &TAnketa::D1}, {m_d2, &TAnketa::D2}};
    m_timeFields = {{m_t1, &TAnketa::T1}, {m_t2, &TAnketa::T2}};
}

void CardEditor::fillForm(const TAnketa &c)
{
    m_filling = true;
    m_bindings.show(c);
    for (const auto &[edit, field] : m_dateFields)
        setDate(edit, c.*field);
    for (const auto &[edit, field] : m_timeFields)
        setTime(edit, c.*field);
    m_kart->setText(QString::number(c.Kart));
    setText(m_firma, c.Firma.trimmed().isEmpty() ? QString() : AgentNameOf(m_session.agents, c.Firma));
    m_klu4->setText(QString::number(c.Klu4));
    m_adminFio->setText(UserNameOf(m_session.users, c.Admin));
    m_created->setText(KeyCreatedText(c.Klu4, QDate::currentDate()));
    m_changed->setText(c.DWKorr != 0 ? DateTimeText(c.DWKorr) : QString());
    m_filling = false;
    refreshStayLength();
}

TAnketa CardEditor::formCard() const
{
    // The fields without a control (state, tariff, room price) keep what the buffer holds.
    TAnketa c = m_cards.CurCard;
    m_bindings.read(c);
    for (const auto &[edit, field] : m_dateFields)
        c.*field = dateOf(edit);
    for (const auto &[edit, field] : m_timeFields)
        c.*field = DateTexts::timeText(edit->time());
    c.Kart = m_kart->text().toInt();
    // A code that names no agent is shown as it stands (AgentNameOf gives it back): it goes
    // back as it stands, not erased.
    c.Firma = AgentCodeShown(m_session.agents, m_firma->currentText(), m_cards.CurCard.Firma);
    c.OtkUl = c.OtkUl.trimmed();
    c.Klu4 = m_klu4->text().toInt();
    return c;
}

// ---- Showing and the state of the buttons ----------------------------------------------

void CardEditor::showCard(qint64 index)
{
    const std::optional<qint64> record = ShownRecord(m_session.cards.main(), index);
    if (!record)
        return;
    TAnketa card;
    if (!writeGuarded([&] { card = LoadCard(m_session.cards.main(), *record); }))
        return;
    // A card shown is the card a save replaces: whatever was being entered is given up.
    endEntering();
    m_record = record;
    m_cards.CurCard = card;
    fillForm(card);
    m_cards.PrevCard = card;
    refreshPosition();
}

void CardEditor::endEntering()
{
    if (m_cards.CardEditMode != EditMode::New)
        return;
    m_cards.CardEditMode = EditMode::Star;
    setEntering(false);
    for (QPushButton *b : {m_cancel, m_new, m_copy, m_search, m_delete})
        b->setEnabled(true);
}

qint64 CardEditor::position() const
{
    const qint64 n = m_session.cards.main().count();
    return m_record && m_cards.CardEditMode != EditMode::New ? qMin(*m_record, n) : n;
}

void CardEditor::setEntering(bool entering)
{
    m_modeIcon->setText(entering ? QStringLiteral("✎ Новая") : QStringLiteral("Просмотр"));
    m_modeIcon->setStyleSheet(entering ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
    for (QPushButton *b : {m_new, m_copy, m_search, m_delete})
        b->setEnabled(!entering);
}

void CardEditor::refreshPosition()
{
    const RecordFile &main = m_session.cards.main();
    m_navGroup->setTitle(CardRules::positionText(qMin(position(), qMax<qint64>(main.count() - 1, 0)), main.count()));
}

void CardEditor::refreshSlider(int position)
{
    const QSignalBlocker block(m_slider);
    const int n = int(m_session.cards.main().count());
    m_slider->setRange(n > 0 ? 1 : 0, n);
    m_slider->setValue(position);
}

void CardEditor::refreshStayLength()
{
    if (m_filling)
        return;
    try {
        const QString days = StayDays(DateTexts::timeText(m_t2->time()), DateTexts::timeText(m_t1->time()), m_d1->date(),
                                      m_d2->date(), m_session.settings);
        m_koiDni->setText(StayText(Money::parse(days).toDouble()));
    } catch (const KvError &) {
        m_koiDni->clear();
    }
}

bool CardEditor::writeGuarded(const std::function<void()> &work)
{
    // The same title and icon as an operation's failure: one look for one fault.
    return m_prompter.run(work);
}

void CardEditor::activateEditor()
{
    RecordFile &main = m_session.cards.main();
    const qint64 n = main.count();
    if (n == 0) {
        newCard();
        m_cancel->setEnabled(false);
    } else {
        for (QPushButton *b : {m_new, m_copy, m_cancel, m_search, m_delete})
            b->setEnabled(true);
    }
    m_cards.CardEditMode = EditMode::Star;
    if (n > 0)
        setEntering(false);
    if (m_cards.CardScreenReason == ScreenReason::Anketa && n > 0) {
        const int no = qMax(1, m_cards.CurCardNo);
        showCard(no - 1);
        m_curIndex = position();
        refreshSlider(int(qMin<qint64>(no, n)));
    }
    if (n > 0) {
        m_s4et->setText(m_cards.CurCard.S4et);
        m_klu4->setText(QString::number(m_cards.CurCard.Klu4));
    }
    m_cards.CardScreenReason = ScreenReason::Anketa;
}

// ---- The commands ------------------------------------------------------------------------

void CardEditor::newKeyFields()
{
    const QDateTime now = QDateTime::currentDateTime();
    const CardDesk::NewKey key = CardDesk::NewKeyAt(now);
    m_klu4->setText(QString::number(key.key));
    m_s4et->setText(key.account);
    m_adminFio->setText(m_session.user.name);
    m_created->setText(KeyCreatedText(key.key, now.date()));
    m_changed->clear();
}

void CardEditor::save()
{
    if (m_searching || !fieldsTaken())
        return;
    TAnketa form = formCard();
    if (const auto refusal = CardRules::saveRefusal(form, m_session.settings)) {
        m_prompter.refuse(*refusal);
        return;
    }
    for (QPushButton *b : {m_cancel, m_new, m_copy, m_search, m_delete})
        b->setEnabled(true);
    setEntering(false);

    RecordFile &main = m_session.cards.main();
    const bool isNew = m_cards.CardEditMode == EditMode::New;
    const QDateTime now = QDateTime::currentDateTime();
    const auto saved = m_prompter.carryOut([&](const Answers &) {
        return CardDesk::SaveCard(m_session.cards, m_session.settings, isNew ? std::nullopt : m_record, form,
                                  m_session.user, now);
    });
    if (!saved)
        return;
    m_record = saved->ref.record;
    m_cards.CurCard = saved->card;
    if (isNew) {
        m_cards.CardEditMode = EditMode::Korr;
        refreshSlider(int(main.count()));
    }
    m_cards.PrevCard = m_cards.CurCard;
    m_curIndex = saved->ref.record;
    m_changed->setText(DateTimeText(saved->card.DWKorr));
    m_adminFio->setText(m_session.user.name);
    refreshPosition();
    m_new->setFocus();
}

bool CardEditor::fieldsTaken()
{
    // A save by its key leaves the field last typed in where it is: what it holds is taken
    // as leaving it would take it.
    if (auto *date = qobject_cast<DateField *>(QApplication::focusWidget()); date && !date->commitTyped())
        return false;
    return m_checks->lettersFit();
}

bool CardEditor::mayLeave()
{
    if (m_cards.CardEditMode != EditMode::New || m_searching)
        return true;
    if (!fieldsTaken())
        return false;
    if (recordBytes(formCard()) == recordBytes(m_newCardShown))
        return true;
    switch (m_prompter.ask(QStringLiteral("Новая анкета не записана"), QStringLiteral("Запомнить её?"),
                           Prompter::Buttons::YesNoCancel, Prompter::Default::Yes)) {
    case Prompter::Answer::Yes:
        save();
        return m_cards.CardEditMode != EditMode::New;
    case Prompter::Answer::No:
        cancel();
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    return false;
}

void CardEditor::newCard()
{
    setEntering(true);
    m_cards.CardEditMode = EditMode::New;
    TAnketa form = formCard();
    CardRules::applyNewDefaults(form, m_session, m_cards.PrevCard, m_grid.StayPeriod);
    const QString agent = CardRules::newCardAgentName(m_firma->currentText(), m_session, m_cards.PrevCard);
    RecordFile &main = m_session.cards.main();
    form.Kart = CardDesk::NewCardNumber(main);
    fillForm(form);
    setText(m_firma, agent);
    newKeyFields();
    m_newCardShown = formCard();
    if (m_nomPut->isVisibleTo(this))
        m_nomPut->setFocus();
    else
        m_fam->setFocus();
    refreshPosition();
}

void CardEditor::copyCard()
{
    setEntering(true);
    m_cards.CardEditMode = EditMode::New;
    TAnketa form = formCard();
    if (m_prompter.ask(QStringLiteral("Тип копии"), QStringLiteral("Да-Родственник. Нет-Полная Копия")) == Prompter::Answer::Yes)
        CardRules::clearForRelative(form);
    RecordFile &main = m_session.cards.main();
    m_curIndex = main.count();
    form.Kart = CardDesk::NewCardNumber(main);
    form.EstViza.clear();
    const QString agent = m_firma->currentText();
    fillForm(form);
    setText(m_firma, agent);
    newKeyFields();
    m_newCardShown = formCard();
    if (m_nomPut->isVisibleTo(this))
        m_nomPut->setFocus();
    else
        m_fam->setFocus();
}

void CardEditor::cancel()
{
    if (m_searching)
        runNameSearch();
    const qint64 previous = position();
    endEntering();
    setEntering(false);
    m_cards.CardEditMode = EditMode::Star;
    showCard(m_curIndex);
    refreshSlider(int(qMin(previous, m_session.cards.main().count() - 1) + 1));
}

void CardEditor::deleteCard()
{
    const TAnketa shown = formCard();
    bool progressShown = false;
    const auto progress = [&](qint64 read, qint64 total) {
        if (!m_progress || (read % 4096 != 0 && read != total))
            return;
        if (!progressShown) {
            m_progress->setValue(0);
            m_progress->show();
            progressShown = true;
        }
        m_progress->setMaximum(int(total));
        m_progress->setValue(int(read));
    };
    const auto deleted = m_prompter.carryOut([&](const Answers &answers) {
        return CardDesk::DeleteCard(m_session.cards, m_session.accounts, shown, m_session.user, answers, progress);
    });
    if (m_progress)
        m_progress->hide();
    if (!deleted)
        return;
    const qint64 n = deleted->cardsLeft;
    m_record.reset();
    if (n == 0) {
        // Nothing left to show: a new card is started, as on an empty index, so that no save
        // can bring the deleted card back.
        newCard();
        m_cancel->setEnabled(false);
        m_navGroup->setTitle(CardRules::positionText(0, 0));
        refreshSlider(0);
        return;
    }
    m_curIndex = n - 1;
    showCard(n - 1);
    refreshSlider(int(n));
}

void CardEditor::startNameSearch()
{
    m_searching = true;
    m_nameGroup->setTitle(QStringLiteral("Введите известную информацию"));
    m_nameGroup->setStyleSheet(QStringLiteral("QGroupBox { color: #c00000; background: #fff8e0; }"));
    m_iskat->show();
    m_save->setEnabled(false);
    TAnketa form = formCard();
    CardRules::applyNewDefaults(form, m_session, m_cards.PrevCard, m_grid.StayPeriod);
    fillForm(form);
    m_fam->setFocus();
    m_fam->lineEdit()->selectAll();
}

void CardEditor::runNameSearch()
{
    m_searching = false;
    m_nameGroup->setTitle(QStringLiteral("Фамилия имя отчество"));
    m_nameGroup->setStyleSheet(QString());
    m_iskat->hide();
    m_save->setEnabled(true);
    qint64 found = -1;
    if (!writeGuarded([&] {
            found = CardRules::findByName(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(), m_otec->currentText());
        }))
        return;
    if (found < 0)
        return;
    m_curIndex = found;
    showCard(found);
    refreshSlider(int(found + 1));
}

void CardEditor::searchByVoucher()
{
    if (m_nomPut->text().isEmpty() || m_cards.CardEditMode == EditMode::New)
        return;
    qint64 found = -1;
    if (!writeGuarded([&] { found = CardRules::findByVoucher(m_session.cards.main(), m_nomPut->text()); }) || found < 0)
        return;
    m_curIndex = found;
    showCard(found);
    refreshSlider(int(found + 1));
}

void CardEditor::go(const CardRules::Step &step)
{
    m_curIndex = step.curIndex;
    if (step.show)
        showCard(m_curIndex);
    // An index past the end shows the last card; the slider stands on the card shown.
    refreshSlider(int(qMin(m_curIndex, m_session.cards.main().count() - 1) + 1));
}

void CardEditor::goFirst()
{
    go(CardRules::first(m_session.cards.main().count(), m_curIndex));
}

void CardEditor::goNext()
{
    go(CardRules::next(m_session.cards.main().count(), position(), m_curIndex));
}

void CardEditor::goPrevious()
{
    go(CardRules::previous(m_session.cards.main().count(), position(), m_curIndex));
}

void CardEditor::goLast()
{
    go(CardRules::last(m_session.cards.main().count(), m_curIndex));
}

void CardEditor::onSliderMoved(int value)
{
    if (m_session.cards.main().count() == 0 || m_cards.CardEditMode == EditMode::New || value == 0)
        return;
    m_curIndex = value - 1;
    showCard(m_curIndex);
}

void CardEditor::toggleMark()
{
    m_otmetka->setText(CardRules::toggledMark(m_otmetka->text()));
}

void CardEditor::sendMail()
{
    Desktop::openUrl(CardRules::guestMailto(formCard(), m_session.settings.HotelName), m_prompter);
}

void CardEditor::chooseColour()
{
    const QColor current = window()->palette().color(QPalette::Window);
    const auto rgb = m_prompter.chooseColour(QStringLiteral("Цвет фона"), unsigned(current.rgb() & 0xFFFFFF));
    if (!rgb)
        return;
    const QString name = ColourFile::nameOfRgb(*rgb);
    WindowColour::apply(window(), name);
    m_session.settings.MainColourName = name;
    writeGuarded([&] { ColourFile::SetWindowColour(m_session.colourPath(), QStringLiteral("Form1"), name); });
}

void CardEditor::openAccount()
{
    RecordFile &main = m_session.cards.main();
    if (main.count() == 0)
        return;
    if (!m_record || m_cards.CardEditMode == EditMode::New) {
        // Its lines would belong to a card that is not in the file: the card comes first.
        m_prompter.refuse({Refusal::Reason::NotWritten, QStringLiteral("Анкета не записана"),
                           QStringLiteral("Запомните новую анкету, затем открывайте её услуги")});
        return;
    }
    const CardRef ref{CardFileCode::Gla, *m_record};
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_prompter.carryOut([&](const Answers &) { return CardDesk::CardForAccount(m_session.cards, ref, now); }))
        return;
    m_session.OperDay = m_d1->date();
    {
        UslugiScreen screen(m_session, m_prompter, ref, AccountOpening::Stored, window());
        screen.exec();
    }
    // The account may have changed the card (its key, its payment mark): the stored card is
    // the one on screen from now on.
    if (const auto stored = m_prompter.carryOut([&](const Answers &) { return CardDesk::Load(m_session.cards, ref); }))
        m_cards.CurCard = *stored;
    m_cards.CardScreenReason = ScreenReason::Uslugi;
    m_filling = true;
    setDate(m_d1, m_cards.CurCard.D1);
    setDate(m_d2, m_cards.CurCard.D2);
    m_filling = false;
    activateEditor();
}

void CardEditor::printRegisterBook(int from, int to)
{
    writeGuarded([&] { Documents::printRegisterBook(m_session, from, to); });
}

// ---- The helpers of the fields -------------------------------------------------------------

void CardEditor::checkKindCode()
{
    const QString pol = m_pol->text().trimmed();
    m_pol->setText(pol);
    if (CardRules::kindCodeNeedsWarning(pol))
        m_prompter.message(QStringLiteral("Анкета с такой буквой в ПВО файл не пойдет"), QStringLiteral("Предупреждение"),
                           Prompter::Icon::Warning);
}

void CardEditor::checkRepeatedGuest()
{
    if (m_cards.CardEditMode != EditMode::New)
        return;
    std::optional<qint64> found;
    if (!writeGuarded([&] {
            found = CardRules::findRepeatedGuest(m_session.cards.main(), m_fam->currentText(), m_nam->currentText(), m_otec->currentText());
        }) || !found)
        return;
    TAnketa earlier;
    if (!writeGuarded([&] { ReadCard(m_session.cards.main(), *found, earlier); }))
        return;
    setDate(m_drogd, earlier.DRogd);
    // Yes writes the earlier papers over what was typed: Enter keeps what is there.
    if (m_prompter.ask(QStringLiteral("Не первый раз навещает нас эта персона"), QStringLiteral("Сделать копию?"),
                       Prompter::Buttons::YesNo, Prompter::Default::No)
        == Prompter::Answer::Yes) {
        m_filling = true;
        m_fields.copyPapers(earlier);
        // The returning guest keeps the earlier account.
        m_s4et->setText(earlier.S4et);
        m_filling = false;
        m_d1->setFocus();
    }
    m_navGroup->setTitle(CardRules::positionText(*found, m_session.cards.main().count()));
    refreshSlider(int(*found + 1));
}

void CardEditor::fillAddressFromBirthplace()
{
    m_fields.fillRegionFromTown(m_session.dictionaries, CardRules::OneWord::Region);
}

void CardEditor::copyFromPrevious(QObject *field)
{
    m_fields.copyFromPrevious(field, m_cards.PrevCard, m_session.agents);
}

void CardEditor::copyHomeAddress()
{
    m_fields.copyHomeAddress(m_cards.PrevCard);
    m_d1->setFocus();
}

void CardEditor::copyStayAddress()
{
    const TAnketa &p = m_cards.PrevCard;
    setText(m_kurNP, p.PrebNP);
    setText(m_ulG, p.PrebUl);
    m_dom->setText(p.PrebDom);
    m_kor->setText(p.Kor);
    setText(m_kv, p.Kv);
    m_save->setFocus();
}

void CardEditor::addToDictionary(QComboBox *box)
{
    Dictionaries &d = m_session.dictionaries;
    if (m_fields.addToDictionary(box, d) || box != m_gragdan)
        return;
    const QString text = box->currentText();
    if (text.isEmpty() || box->findText(text, Qt::MatchExactly) >= 0)
        return;
    insertSorted(d.gragdan, text);
    setItems(box, d.gragdan);
    d.changed = true;
}

void CardEditor::editDictionary(const QString &item)
{
    struct Entry { const char16_t *item; const char *file; std::vector<QStringList Dictionaries::*> lists; };
    using D = Dictionaries;
    static const std::vector<Entry> entries = {
        {u"Фамилия", "Baza\\Familiy.txt", {&D::familiy}},
        {u"Имя", "Baza\\Imena.txt", {&D::imena}},
        {u"Отчество", "Baza\\Otchest.txt", {&D::otchest}},
        {u"Место рождения", "Baza\\Mestorog.txt", {&D::mestorog}},
        {u"Тип документа", "Baza\\Document.txt", {&D::document}},
        {u"Город СНГ", "Baza\\Goroda.txt", {&D::goroda}},
        {u"Обл/кр/респ", "Baza\\Oblasti.txt", {&D::oblasti}},
        {u"Государство", "Baza\\Gosudar.txt", {&D::gosudar}},
        {u"Улица", "Baza\\Ulici.txt", {&D::ulici, &D::kurUlicW}},
        {u"Город/Поселок", "Baza\\Kurnpw.txt", {&D::kurNPW}},
        {u"Статус клиента", "Baza\\StatusKl.txt", {&D::statusKl}},
        {u"Адреса ФМС", "Modem\\adresa.txt", {}},
        {u"Номер Конструкция", "Baza\\Konstruk.txt", {}},
        {u"Номер Вид из окна", "Baza\\VidOkna.txt", {}},
        {u"Тип размещения", "Baza\\TipRazm.txt", {&D::tipRazm}},
        {u"Тип питания", "Baza\\TipPitan.txt", {&D::tipPitan}},
    };
    for (const Entry &e : entries) {
        if (item != QString::fromUtf16(e.item))
            continue;
        const QString path = m_session.folder.path(QString::fromLatin1(e.file));
        if (!Desktop::openFile(path, m_prompter) || e.lists.empty())
            return;
        if (m_prompter.ask(QStringLiteral("Операция со словарем"), QStringLiteral("Загрузить измененный словарь?"),
                           Prompter::Buttons::YesNo, Prompter::Default::No)
            != Prompter::Answer::Yes)
            return;
        writeGuarded([&] {
            QStringList lines = readTextLines(path);
            lines.removeAll(QString());
            Dictionaries &d = m_session.dictionaries;
            for (QStringList D::*list : e.lists) {
                if (list == &D::kurUlicW) {
                    // The streets of stay keep their own entries and take the new ones too:
                    // their file is written from this list at the exit.
                    for (const QString &line : lines)
                        if (!d.kurUlicW.contains(line))
                            insertSorted(d.kurUlicW, line);
                } else {
                    d.*list = lines;
                }
            }
            d.changed = true;
            loadLists();
        });
        return;
    }
}

bool CardEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_nomPut) {
        searchByVoucher();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        copyFromPrevious(watched);
        return true;
    }
    if (event->type() == QEvent::FocusOut && !m_filling) {
        if (watched == m_otec)
            checkRepeatedGuest();
        else if (watched == m_np)
            fillAddressFromBirthplace();
    }
    return QWidget::eventFilter(watched, event);
}
