/*
 * Builds the card editor's window and records which control stands for which field of a card.
 * setupUi creates the controls, arranges them in two columns between a navigation row and a
 * command row, and fills the binding tables that CardEditor's fillForm and formCard go through.
 * showFields then shows or hides whole groups and single controls by the settings. The two share
 * the group pointers and widget lists kept as members, so setupUi has to run first.
 */
#include "cards/screens/CardEditorUi.h"

#include "cards/CardRules.h"
#include "ui/CardForm.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

using Controls::button;
using Controls::combo;
using Controls::group;
using Controls::labelled;
using Controls::lineEdit;
using Controls::readOnly;
using Controls::timeEdit;

// Meant to run once for a window: it gives the editor its root layout and appends to the binding
// tables, so a second run would list the fields twice. Layouts and controls get Qt parents, which
// delete them.
void CardEditorUi::setupUi(QWidget *editor)
{
    auto *root = new QVBoxLayout(editor);

    // The card number, navigation and the operating day.
    auto *top = new QHBoxLayout;
    auto *kartLabel = new QLabel(QStringLiteral("Номер Анкеты"), editor);
    m_kart = readOnly(editor, "EditKart");
    m_kart->setMaximumWidth(90);
    kartLabel->setBuddy(m_kart);
    top->addWidget(kartLabel);
    top->addWidget(m_kart);
    m_navGroup = group(editor, "NavGroup", CardRules::positionText(0, 0));
    auto *nav = new QHBoxLayout(m_navGroup);
    nav->setContentsMargins(4, 2, 4, 2);
    m_beg = button(m_navGroup, "SpeedButBeg", QStringLiteral("|<"), QStringLiteral("Первая"));
    m_pred = button(m_navGroup, "SpeedButPred", QStringLiteral("<"), QStringLiteral("Предыдущая"));
    m_nxt = button(m_navGroup, "SpeedButNext", QStringLiteral(">"), QStringLiteral("Следующая"));
    m_end = button(m_navGroup, "SpeedButEnd", QStringLiteral(">|"), QStringLiteral("Последняя"));
    // The keys of the card browsing; the Alt combinations are free in every field.
    Controls::setShortcut(m_beg, QKeySequence(Qt::ALT | Qt::Key_Home));
    Controls::setShortcut(m_pred, QKeySequence(Qt::ALT | Qt::Key_PageUp));
    Controls::setShortcut(m_nxt, QKeySequence(Qt::ALT | Qt::Key_PageDown));
    Controls::setShortcut(m_end, QKeySequence(Qt::ALT | Qt::Key_End));
    // Without a focus policy a click on these buttons leaves the focus in the field where the
    // clerk was, and Tab passes them by.
    for (QPushButton *b : {m_beg, m_pred, m_nxt, m_end}) {
        b->setFixedWidth(34);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_slider = new QSlider(Qt::Horizontal, m_navGroup);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    m_slider->setToolTip(QStringLiteral("Можно мышью двигать, ролик-крутить"));
    // The empty range stands until CardEditor's refreshSlider sets 1 to the number of cards;
    // onSliderMoved ignores the value 0 that goes with it.
    m_slider->setRange(0, 0);
    // Reached by the mouse and the browsing keys; Tab keeps to the card's fields.
    m_slider->setFocusPolicy(Qt::ClickFocus);
    m_slider->setMinimumWidth(160);
    nav->addWidget(m_beg);
    nav->addWidget(m_pred);
    nav->addWidget(m_slider, 1);
    nav->addWidget(m_nxt);
    nav->addWidget(m_end);
    top->addWidget(m_navGroup, 1);
    m_modeIcon = new QLabel(editor);
    m_modeIcon->setObjectName(QStringLiteral("ModeIcon"));
    m_modeIcon->setMinimumWidth(70);
    m_modeIcon->setAlignment(Qt::AlignCenter);
    top->addWidget(m_modeIcon);
    auto *odLabel = new QLabel(QStringLiteral("Операционный день"), editor);
    m_operDay = Controls::passportDate(editor, "DateTimePickerOD", QStringLiteral("Операционный день"));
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

    // The guest, as the passport shows it, laid out as on the check-in form.
    const CardForm form(editor, CardScreen::Editor);
    // form is a local object, so what is needed later is copied into members here: startNameSearch
    // recolours m_nameGroup, and showFields hides the contact and stay address groups. form.hand
    // passes the single controls on in the same way.
    m_nameGroup = form.person;
    form.hand(*this);
    m_contactGroup = form.contact;
    m_stayAddressGroup = form.stayAddress;
    const int extra = CardForm::ExtraColumn;
    m_search = button(form.person, "ButtonFIOPoisk", QStringLiteral("Поиск"), QStringLiteral("Поиск гостя по ФИО"));
    m_iskat = button(form.person, "Iskat", QStringLiteral("Искать"), QStringLiteral("Поиск гостя по ФИО"));
    // Appears only during a name search: startNameSearch shows it and endSearch hides it again.
    m_iskat->hide();
    form.personGrid->addWidget(m_search, 0, extra);
    form.personGrid->addWidget(m_iskat, 1, extra);
    m_estViza = lineEdit(form.document, "EstViza", 5, QStringLiteral("Виза Есть или другое"));
    m_visa = button(form.document, "VizaWkl", QStringLiteral("Виза"), QStringLiteral("Миграц.карта или другой документ"));
    // The visa screen is not part of the program yet.
    m_visa->setEnabled(false);
    labelled(form.documentGrid, 3, 0, QStringLiteral("Виза"), m_estViza);
    form.documentGrid->addWidget(m_visa, 3, 2, 1, 2);
    m_copyPred = form.addCopyHomeButton("CopyPred");
    m_email = button(form.contact, "EMail", QStringLiteral("Послать письмо"));
    form.contactGrid->addWidget(m_email, 0, extra);
    m_copyKur = button(form.stayAddress, "CopyKur", QStringLiteral("Копия"), QStringLiteral("Копия адреса временной регистрации"));
    form.stayAddressGrid->addWidget(m_copyKur, 2, extra);
    // form.stayAddress is missing from this loop on purpose of the layout: it goes into the right
    // column, under the dates of the stay.
    for (QGroupBox *g : {form.person, form.document, form.home, form.contact})
        left->addWidget(g);

    // What the program keeps about the card.
    auto *keepGroup = group(editor, "GroupKeys", QStringLiteral("Учет"));
    auto *keep = new QGridLayout(keepGroup);
    // Read-only for the clerk, yet part of the card: formCard takes the key from the text of
    // m_klu4, and the account comes back through the binding of m_s4et. The administrator and the
    // two times below are for display and are not read back.
    m_klu4 = readOnly(keepGroup, "Klu4Form1", QStringLiteral("Уникальный номер анкеты"));
    m_s4et = readOnly(keepGroup, "S4etForm1", QStringLiteral("Счет"));
    m_adminFio = readOnly(keepGroup, "AdminFIO", QStringLiteral("Администратор"));
    m_created = readOnly(keepGroup, "DaWrSozd", QStringLiteral("Создана"));
    m_changed = readOnly(keepGroup, "DWKorr", QStringLiteral("Изменена"));
    m_otmetka = lineEdit(keepGroup, "Otmetka", 2, QStringLiteral("Два символа для последующих выборок"));
    m_otmetka->setMaximumWidth(50);
    m_mark = button(keepGroup, "UdNeud", QStringLiteral("уд"), QStringLiteral("уд поставить/убрать"));
    m_mark->setFixedWidth(40);
    labelled(keep, 0, 0, QStringLiteral("Ключ клиента"), m_klu4);
    labelled(keep, 0, 2, QStringLiteral("Счет"), m_s4et);
    labelled(keep, 1, 0, QStringLiteral("Создана"), m_created);
    labelled(keep, 1, 2, QStringLiteral("Изменена"), m_changed);
    labelled(keep, 2, 0, QStringLiteral("Администратор"), m_adminFio);
    // The mark's cell holds a field and a button, so it needs a layout of its own. Its caption is
    // therefore placed by hand in column 2 with the row in column 3, beside the pairs that
    // labelled sets.
    auto *markRow = new QHBoxLayout;
    markRow->addWidget(m_otmetka);
    markRow->addWidget(m_mark);
    markRow->addStretch();
    keep->addWidget(new QLabel(QStringLiteral("Метка"), keepGroup), 2, 2);
    keep->addLayout(markRow, 2, 3);
    left->addWidget(keepGroup);
    left->addStretch();

    // The voucher, the agent, the status and the payment mark.
    auto *marks = new QGridLayout;
    // Each of these four boxes holds one control. A layout constructed with the box as its parent
    // becomes the box's layout and belongs to it, so no pointer to it is kept; the control's
    // pointer is assigned inside the addWidget call.
    m_voucherGroup = group(editor, "GroupPutevka", QStringLiteral("Путевка"));
    (new QHBoxLayout(m_voucherGroup))->addWidget(m_nomPut = lineEdit(m_voucherGroup, "ENomPut", 10, QStringLiteral("Наберите номер  и 2 щелчка")));
    m_statusGroup = group(editor, "GroupStatus", QStringLiteral("Статус клиента"));
    (new QHBoxLayout(m_statusGroup))->addWidget(m_status = combo(m_statusGroup, "StatusKl", 10));
    m_agentGroup = group(editor, "GroupFirma", QStringLiteral("Турагент"));
    (new QHBoxLayout(m_agentGroup))->addWidget(m_firma = combo(m_agentGroup, "ComboBoxFirma", 50, QStringLiteral("Только из справочника заполнять")));
    auto *payGroup = group(editor, "GroupOplata", QStringLiteral("Оплата"));
    (new QHBoxLayout(payGroup))->addWidget(m_oplat = combo(payGroup, "OplatOtm", 10));
    // These entries are fixed here, unlike the status and agent lists, which loadLists fills from
    // the session. The empty first entry stands for a card without a payment mark.
    m_oplat->addItems({QString(), QStringLiteral("Оплачено"), QStringLiteral("Контроль")});
    marks->addWidget(m_voucherGroup, 0, 0);
    marks->addWidget(m_statusGroup, 0, 1);
    marks->addWidget(m_agentGroup, 1, 0);
    marks->addWidget(payGroup, 1, 1);
    right->addLayout(marks);

    // The stay: dates, times and the place.
    m_stayGroup = group(editor, "GroupStay", QStringLiteral("Проживание"));
    auto *stay = new QGridLayout(m_stayGroup);
    m_d1 = Controls::passportDate(m_stayGroup, "DTPd1", QStringLiteral("Дата приезда"));
    m_t1 = timeEdit(m_stayGroup, "Time1", QStringLiteral("Время приезда"));
    m_d2 = Controls::passportDate(m_stayGroup, "DTPd2", QStringLiteral("Дата отъезда"));
    m_t2 = timeEdit(m_stayGroup, "Time2", QStringLiteral("Время отъезда"));
    // A label, not a field: refreshStayLength writes the counted stay into it after a change of
    // date or time, and formCard does not read it.
    m_koiDni = new QLabel(m_stayGroup);
    m_koiDni->setObjectName(QStringLiteral("KoiDni"));
    m_koiDni->setToolTip(QStringLiteral("Расчетный период"));
    // The label's font is copied, changed and set back, since font() gives no way to alter it in
    // place.
    QFont bold = m_koiDni->font();
    bold.setBold(true);
    m_koiDni->setFont(bold);
    m_kv = combo(m_stayGroup, "ComboBoxKv", 6, QStringLiteral("Номер"));
    m_kv->setMinimumContentsLength(5);
    m_mesto = lineEdit(m_stayGroup, "LabeledEditMesto", 1, QStringLiteral("Место"));
    labelled(stay, 0, 0, QStringLiteral("Дата приезда"), m_d1);
    labelled(stay, 0, 2, QStringLiteral("Время приезда"), m_t1);
    labelled(stay, 1, 0, QStringLiteral("Дата отъезда"), m_d2);
    labelled(stay, 1, 2, QStringLiteral("Время отъезда"), m_t2);
    labelled(stay, 2, 0, QStringLiteral("Койко/сутки"), m_koiDni);
    labelled(stay, 2, 2, QStringLiteral("Номер"), m_kv);
    labelled(stay, 3, 2, QStringLiteral("Место"), m_mesto);
    stay->setColumnStretch(1, 1);
    // Lists such as this one let showFields switch all controls of one setting together; a control
    // added for the times belongs in it as well.
    m_timeWidgets = {m_t1, m_t2};
    right->addWidget(m_stayGroup);
    right->addWidget(form.stayAddress);

    // Meals, accommodation type and the purpose of the trip.
    auto *serviceGroup = group(editor, "GroupService", QStringLiteral("Обслуживание"));
    auto *service = new QGridLayout(serviceGroup);
    m_mealsGroup = group(serviceGroup, "GroupMeals", QStringLiteral("Питание"));
    CardForm::layMeals(m_mealsGroup, QStringLiteral("Тип питания"), *this);
    m_trazm = combo(serviceGroup, "TRazm", 25, QStringLiteral("Тип размещения"));
    m_cel = combo(serviceGroup, "CelPriezda", 13, QStringLiteral("Цели поездки"));
    m_cel->addItems({QStringLiteral("отдых"), QStringLiteral("деловая"), QStringLiteral("лечение"),
                     QStringLiteral("паломничество"), QStringLiteral("прочие")});
    // Spans both columns, the captions' and the controls', so the meals box is as wide as the
    // labelled rows under it.
    service->addWidget(m_mealsGroup, 0, 0, 1, 2);
    labelled(service, 1, 0, QStringLiteral("Тип размещения"), m_trazm);
    labelled(service, 2, 0, QStringLiteral("Цели поездки"), m_cel);
    service->setColumnStretch(1, 1);
    m_trazmWidgets = {m_trazm};
    m_celWidgets = {m_cel};
    right->addWidget(serviceGroup);
    right->addStretch();

    // The commands.
    m_controlGroup = group(editor, "GroupControl", QString());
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
    // F3 is not among these keys because it depends on the field: CardEditor's eventFilter handles
    // it for the control that has the focus. Escape leads to cancel(), which closes an open list
    // before it gives up a card.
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

    // Comes before the root layout's own margins and spacing are set, so the values below are the
    // ones that stand.
    Controls::tighten(editor);
    root->setContentsMargins(6, 4, 6, 4);
    root->setSpacing(4);

    form.addBindings(m_bindings);
    // Added behind the bindings of the form, not in their place. A control missing from these
    // tables is neither filled nor saved unless fillForm and formCard treat it by name, as they do
    // with m_kart, m_klu4 and m_firma, whose values need converting. The entries hold pointers, so
    // each control must exist by now.
    m_bindings.texts.insert(m_bindings.texts.end(), {{m_nomPut, &TAnketa::NomPut}, {m_smena, &TAnketa::Smena},
                                                     {m_zal, &TAnketa::Zal}, {m_stol, &TAnketa::Stol},
                                                     {m_estViza, &TAnketa::EstViza}, {m_mesto, &TAnketa::Mesto},
                                                     {m_s4et, &TAnketa::S4et}, {m_otmetka, &TAnketa::Otmetka}});
    m_bindings.lists.insert(m_bindings.lists.end(), {{m_status, &TAnketa::StatusKl}, {m_oplat, &TAnketa::OplatOtm},
                                                     {m_cel, &TAnketa::CelPriezda}, {m_tpit, &TAnketa::TPit},
                                                     {m_trazm, &TAnketa::TRazm}, {m_kv, &TAnketa::Kv}});
    // Dates and times are kept apart from the texts because they need converting. fillForm and
    // formCard walk the same pairs in opposite directions, so one entry here covers both showing
    // and saving.
    m_dateFields = {{m_drogd, &TAnketa::DRogd}, {m_kogda, &TAnketa::Kogda}, {m_d1, &TAnketa::D1}, {m_d2, &TAnketa::D2}};
    m_timeFields = {{m_t1, &TAnketa::T1}, {m_t2, &TAnketa::T2}};
    m_fields = form.fieldSet(m_kv, m_firma);

    // The passport as the guest hands it over, then the stay and the right-hand column, then
    // the commands: the order of the check-in form. Each date is one stop.
    const QList<QWidget *> order = {m_nomPut, m_fam, m_nam, m_otec, m_drogd, m_pol, m_rogd, m_gragdan, m_td, m_ser,
                                    m_nom, m_kogda, m_kem, m_estViza, m_np, m_obl, m_gos, m_wseUl, m_dkk, m_telefon,
                                    m_mailAddress, m_d1, m_t1, m_d2, m_t2, m_kv, m_mesto, m_dom, m_kor, m_kurNP, m_ulG,
                                    m_status, m_firma, m_oplat, m_tpit, m_smena, m_zal, m_stol, m_trazm, m_cel,
                                    m_otmetka, m_save, m_new, m_copy, m_cancel, m_delete, m_search, m_iskat, m_copyPred,
                                    m_copyKur, m_email, m_colour, m_operDay};
    // Links neighbours: m_nomPut to m_fam, then m_fam to m_nam, up to m_colour and m_operDay. The
    // pairs must go from front to back, because setTabOrder places the second widget right behind
    // the first. Hidden or disabled controls may stay in the list, as Tab skips them.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void CardEditorUi::showFields(const Settings &s)
{
    const auto show = [&](const QList<QWidget *> &widgets, bool on) {
        for (QWidget *w : widgets)
            Controls::showWithLabel(w, on);
    };
    // Hiding a control does not take it out of the card: the times, for example, are still filled
    // by fillForm and read by formCard when m_t1 and m_t2 are hidden, so a save writes them too.
    const auto &v = s.VisibleFields;
    show({m_voucherGroup, m_statusGroup}, v[Settings::VisibleNomPut]);
    show({m_agentGroup}, v[Settings::VisibleFirma]);
    show({m_kurNP, m_copyKur}, v[Settings::VisiblePrebNP]);
    show({m_ulG}, v[Settings::VisiblePrebUl]);
    show({m_dom}, v[Settings::VisiblePrebDom]);
    show({m_kor}, v[Settings::VisibleKor]);
    // The box stays while at least one of its four settings is on, so no empty frame is left. With
    // only VisiblePrebDom on, it holds m_dom without the town, the street or the copy button.
    m_stayAddressGroup->setVisible(v[Settings::VisiblePrebNP] || v[Settings::VisiblePrebUl] || v[Settings::VisiblePrebDom]
                                   || v[Settings::VisibleKor]);
    show({m_mesto}, v[Settings::VisibleMesto]);
    show(m_timeWidgets, v[Settings::VisibleTimes]);
    show({m_mealsGroup}, v[Settings::VisibleMeals]);
    show(m_trazmWidgets, v[Settings::VisibleTRazm]);
    show(m_celWidgets, v[Settings::VisibleCelPriezda]);
    // The form-number mode: the paper form's number and the receipt's, no phone or mail.
    const bool formNumbers = s.PvsAgentMode != QLatin1String("Odna");
    // Both titles are written on each call, so a change of the mode in either direction gives the
    // right captions.
    m_voucherGroup->setTitle(formNumbers ? QStringLiteral("Анкета №") : QStringLiteral("Путевка"));
    m_statusGroup->setTitle(formNumbers ? QStringLiteral("Квитанция №") : QStringLiteral("Статус клиента"));
    // Has to come after the single settings, because it overrides them: with VisibleFirma off the
    // agent box was hidden above, and here it is shown again. No else branch is needed, as the
    // settings have already decided that case.
    if (formNumbers)
        show({m_voucherGroup, m_statusGroup, m_agentGroup}, true);
    m_contactGroup->setVisible(!formNumbers);
}
