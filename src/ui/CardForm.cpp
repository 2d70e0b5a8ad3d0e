/*
 * Builds the guest's controls from three tables joined by the pointer to a TAnketa member:
 * GuestFields() says what a control is, Groups which box holds it, Places where it stands in that
 * box's grid. The constructor walks Groups, looks each member up in the other two tables and
 * records the finished widget in m_controls. Everything later, from list(), text() and date() to
 * hand(), addBindings() and fieldSet(), reads that record, so a screen can ask for controls as
 * soon as the form is constructed. Qt parents own the widgets; the form keeps bare pointers.
 */
#include "ui/CardForm.h"

#include "core/Conversions.h"
#include "core/DayCount.h"
#include "ui/Controls.h"
#include "ui/DateField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using K = GuestField::Kind;
using A = TAnketa;

// The codes of the kind field, named where the clerk types one.
constexpr char16_t PolHint[] = u"Обязательно: М-мужчина м-мальчик Ж-женщина ж-девочка б-бронь";

// The table is built on the first call and the same vector is returned ever after, so begin() and
// end() taken from separate calls belong together, as the constructor's search needs. A row's
// member is its key and must occur once. The kind decides the widget class, and with it which of
// list(), text() or date() finds the control.
const std::vector<GuestField> &GuestFields()
{
    // member, kind, limit, caption, {card editor}, {check-in form}
    static const std::vector<GuestField> fields = {
        {&A::Fam, K::List, 20, u"Фамилия", {"ComboBoxFam", u"Обязательно заполнить"}, {"ComboBoxFam", u"Фамилия"}},
        {&A::Nam, K::List, 20, u"Имя", {"ComboBoxNam", u"Обязательно заполнить"}, {"ComboBoxNam", u"имя"}},
        {&A::Otec, K::List, 20, u"Отчество", {"ComboBoxOtec", u""}, {"ComboBoxOtec", u"отчество"}},
        {&A::DRogd, K::PassportDate, 10, u"Дата рождения", {"DRogdK", u"Дата рождения"}, {"DRogdK", u"Дата рождения"}},
        {&A::Pol, K::Text, 1, u"Пол", {"EditPol", PolHint}, {"EditPol", PolHint}},
        {&A::MesRog, K::List, 40, u"Меcто рождения", {"ComboBoxRogd", u"F3 Взять из предыдущей записи"},
         {"ComboBoxRogd", u"Меcто рождения"}},
        {&A::Gragdan, K::List, 11, u"Гражданство", {"Gragdan", u"Гражданство"}, {"Gragdanin", u"Гражданство"}},
        {&A::TipDoc, K::List, 10, u"Документ", {"ComboBoxTD", u""}, {"ComboBoxTD", u"Документ"}},
        {&A::Ser, K::Text, 8, u"Серия", {"EditSer", u"Цифры только арабские 0123456789"}, {"EditSer", u"Серия"}},
        {&A::Nom, K::Text, 8, u"Номер", {"EditNom", u""}, {"EditNom", u"Номер"}},
        {&A::Kogda, K::PassportDate, 10, u"Дата выдачи", {"DatWDok", u"Дата выдачи"}, {"DWDok", u"Выдан"}},
        {&A::Kem, K::Text, 40, u"Кем выдан", {"EditKem", u"Кем выдан"}, {"EditKem", u"Кем выдан (F3 - как в предыдущей)"}},
        {&A::OtkNP, K::List, 20, u"Город", {"ComboBoxNP", u"Город"}, {"ComboBoxNP", u"Город (F3 - как в предыдущей)"}},
        {&A::OtkObl, K::List, 20, u"Обл/Кр/Респ", {"ComboBoxObl", u"Обл./Край/Респ."}, {"ComboBoxObl", u"Обл/Кр/Респ"}},
        {&A::OtkGos, K::List, 11, u"Государство", {"ComboBoxGos", u"Государство"}, {"ComboBoxGos", u"Государство"}},
        {&A::OtkUl, K::List, 20, u"Улица", {"ComboBoxWseUl", u"Улица"}, {"ComboBoxWseUl", u"улица"}},
        {&A::OtkDKK, K::Text, 15, u"дом-кор-кв", {"EditDKK", u"дом-кор-кв"}, {"EditDKK", u"дом-кор-кв, через \"-\""}},
        {&A::Telefon, K::Text, 20, u"Телефон", {"TelefD", u"Телефон"}, {"Telef", u"Телефон"}},
        {&A::Email, K::Text, 20, u"e-mail", {"MailD", u"e-mail"}, {"Email", u"Электронная почта"}},
        {&A::PrebNP, K::List, 20, u"Город", {"ComboBoxKurNP", u"Город/Поселок"}, {"ComboBoxKurNP", u"Город временной регистрации"}},
        {&A::PrebUl, K::List, 25, u"Улица", {"ComboBoxUlG", u"Улица"}, {"ComboBoxUlG", u"улица (F3 - как в предыдущей)"}},
        {&A::PrebDom, K::Text, 3, u"Дом", {"LabeledEditDom", u"Дом"}, {"LabeledEditDom", u"Дом"}},
        {&A::Kor, K::Text, 2, u"Корпус", {"LabeledEditKor", u"Корпус"}, {"LabeledEditKor", u"Корпус"}},
    };
    return fields;
}

namespace {

// One titled box of the form. The order of the Groups rows is tied to the boxes and grids arrays
// in the constructor: row 0 becomes person, row 4 stayAddress.
struct Group
{
    // Unfilled slots are null and skipped by the constructor. The person group uses all seven, so
    // an eighth field there needs a longer array.
    QString TAnketa::*members[7];
    // Indexed 0 for the editor and 1 for the check-in form, the same index the constructor derives
    // from its screen argument.
    const char *name[2];       // editor, check-in form
    const char16_t *title[2];
};

// Which group each field stands in, with the group's name and title on each screen.
const Group Groups[] = {
    {{&A::Fam, &A::Nam, &A::Otec, &A::DRogd, &A::Pol, &A::MesRog, &A::Gragdan},
     {"GroupFIO", "GroupFIO"}, {u"Фамилия имя отчество", u"Гость"}},
    {{&A::TipDoc, &A::Ser, &A::Nom, &A::Kogda, &A::Kem}, {"GroupDoc", "GroupDoc"}, {u"Документ", u"Документ"}},
    {{&A::OtkNP, &A::OtkObl, &A::OtkGos, &A::OtkUl, &A::OtkDKK},
     {"GroupHome", "GroupReg"}, {u"Адрес прописки", u"Постоянная регистрация"}},
    {{&A::Telefon, &A::Email}, {"GroupContact", "GroupContact"}, {u"Связь", u"Связь"}},
    {{&A::PrebNP, &A::PrebUl, &A::PrebDom, &A::Kor}, {"WrRegistr", "WrRegistr"},
     {u"Временная регистрация", u"Временная регистрация"}},
};

// Where a field stands in its group's grid: row, caption column, span of the field.
struct Place
{
    // The key by which the constructor finds the row; the order of the Places rows therefore has
    // no effect.
    QString TAnketa::*member;
    // The caption takes `column` and the field starts one to its right. With column 0 and span 3
    // the field covers columns 1 to 3; with column 2 and span 1 it covers column 3. Both end
    // before ExtraColumn, which is 4, and a new place must do the same to keep that column free.
    int row, column, span;
};
// Two fields share a row by using columns 0 and 2: the birth date at 3, 0 has its caption in
// column 0 and its field in 1, and Pol at 3, 2 takes columns 2 and 3. Rows count from 0 again in
// each group.
const Place Places[] = {
    {&A::Fam, 0, 0, 3},    {&A::Nam, 1, 0, 3},   {&A::Otec, 2, 0, 3},   {&A::DRogd, 3, 0, 1}, {&A::Pol, 3, 2, 1},
    {&A::MesRog, 4, 0, 3}, {&A::Gragdan, 5, 0, 3},
    {&A::TipDoc, 0, 0, 1}, {&A::Ser, 0, 2, 1},   {&A::Nom, 1, 2, 1},    {&A::Kogda, 1, 0, 1}, {&A::Kem, 2, 0, 3},
    {&A::OtkNP, 0, 0, 1},  {&A::OtkObl, 0, 2, 1}, {&A::OtkGos, 1, 0, 1}, {&A::OtkUl, 1, 2, 1}, {&A::OtkDKK, 2, 0, 1},
    {&A::Telefon, 0, 0, 1}, {&A::Email, 0, 2, 1},
    {&A::PrebNP, 0, 0, 3}, {&A::PrebUl, 1, 0, 3}, {&A::PrebDom, 2, 0, 1}, {&A::Kor, 2, 2, 1},
};

// Makes the control of one field with the name and hint of the given screen. The limit applies to
// lists and texts; a date ignores it.
QWidget *make(QWidget *parent, const GuestField &f, CardScreen screen)
{
    const GuestField::Look &look = f.on(screen);
    const QString hint = QString::fromUtf16(look.hint);
    switch (f.kind) {
    case K::List:
        return Controls::combo(parent, look.name, f.limit, hint);
    case K::PassportDate: {
        // Controls hands the field out as a plain QDateEdit, so the cast below is needed to reach
        // the rule for two-digit years.
        QDateEdit *d = Controls::passportDate(parent, look.name, hint);
        // A birth and an issue lie behind: 5.7.85 is 1985, not 2085.
        if (auto *field = qobject_cast<DateField *>(d))
            field->setTwoDigitYear(TwoDigitYear::NotAfterToday);
        return d;
    }
    // Text leaves the switch and is made below it.
    case K::Text:
        break;
    }
    // Of the short fields, PrebDom with limit 3 may grow to 50 pixels, Kor with 2 and Pol with 1
    // to 40. Longer fields get no maximum and fill their grid column.
    QLineEdit *e = Controls::lineEdit(parent, look.name, f.limit, hint);
    // The one- to three-letter fields are as narrow as what they hold.
    if (f.limit <= 3)
        e->setMaximumWidth(f.limit == 3 ? 50 : 40);
    return e;
}

} // namespace

// The groups become children of `parent` but enter no layout here; arranging them is left to the
// screen.
CardForm::CardForm(QWidget *parent, CardScreen screen)
{
    const int s = screen == CardScreen::Editor ? 0 : 1;
    // Addresses of the public members, in the order of the Groups rows. Reordering one side alone
    // would put the document's fields into the box called home, for instance, without any compile
    // error.
    QGroupBox **boxes[] = {&person, &document, &home, &contact, &stayAddress};
    QGridLayout **grids[] = {&personGrid, &documentGrid, &homeGrid, &contactGrid, &stayAddressGrid};
    for (size_t g = 0; g < std::size(Groups); ++g) {
        QGroupBox *box = Controls::group(parent, Groups[g].name[s], QString::fromUtf16(Groups[g].title[s]));
        auto *grid = new QGridLayout(box);
        // Columns 1 and 3 hold the fields and share the spare width; the captions in 0 and 2 and
        // the screen's extras in 4 get no stretch.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        *boxes[g] = box;
        *grids[g] = grid;
        for (QString TAnketa::*member : Groups[g].members) {
            // Groups with fewer than seven fields end in null slots: the contact group has two
            // fields and five of these.
            if (!member)
                continue;
            // Both searches are dereferenced without a test for end(), so a member listed in
            // Groups must have a row in GuestFields() and one in Places.
            const auto field = std::find_if(GuestFields().begin(), GuestFields().end(),
                                            [&](const GuestField &f) { return f.member == member; });
            const auto place = std::find_if(std::begin(Places), std::end(Places), [&](const Place &p) { return p.member == member; });
            QWidget *w = make(box, *field, screen);
            Controls::labelled(grid, place->row, place->column, QString::fromUtf16(field->caption), w, place->span);
            m_controls.emplace_back(member, w);
        }
    }
}

// A linear search is enough for some two dozen controls. Null means the form has no control for
// that member.
QWidget *CardForm::control(QString TAnketa::*member) const
{
    for (const auto &[m, w] : m_controls)
        if (m == member)
            return w;
    return nullptr;
}

// The cast gives null both for a member the form lacks and for one of another kind: list(&A::Pol)
// is null because Pol is a text field. text() and date() work the same way.
QComboBox *CardForm::list(QString TAnketa::*member) const
{
    return qobject_cast<QComboBox *>(control(member));
}

QLineEdit *CardForm::text(QString TAnketa::*member) const
{
    return qobject_cast<QLineEdit *>(control(member));
}

QDateEdit *CardForm::date(QString TAnketa::*member) const
{
    return qobject_cast<QDateEdit *>(control(member));
}

// Copies pointers only; the widgets stay with their boxes. Each accessor has to agree with the
// field's kind in GuestFields(): turning Kem into a list there without changing text() to list()
// here and in fieldSet() would hand the screens a null pointer.
void CardForm::hand(GuestControls &to) const
{
    to.m_fam = list(&A::Fam);
    to.m_nam = list(&A::Nam);
    to.m_otec = list(&A::Otec);
    to.m_drogd = date(&A::DRogd);
    to.m_pol = text(&A::Pol);
    to.m_rogd = list(&A::MesRog);
    to.m_gragdan = list(&A::Gragdan);
    to.m_td = list(&A::TipDoc);
    to.m_ser = text(&A::Ser);
    to.m_nom = text(&A::Nom);
    to.m_kogda = date(&A::Kogda);
    to.m_kem = text(&A::Kem);
    to.m_np = list(&A::OtkNP);
    to.m_obl = list(&A::OtkObl);
    to.m_gos = list(&A::OtkGos);
    to.m_wseUl = list(&A::OtkUl);
    to.m_dkk = text(&A::OtkDKK);
    to.m_telefon = text(&A::Telefon);
    to.m_mailAddress = text(&A::Email);
    to.m_kurNP = list(&A::PrebNP);
    to.m_ulG = list(&A::PrebUl);
    to.m_dom = text(&A::PrebDom);
    to.m_kor = text(&A::Kor);
}

// The click is left for the caller to connect. Row 2, column 3 is free because OtkDKK, at row 2,
// column 0 with span 1, ends in column 1.
QPushButton *CardForm::addCopyHomeButton(const char *name) const
{
    QPushButton *b = Controls::button(home, name, QStringLiteral("Копия"), QStringLiteral("Копия предыдущей анкеты"));
    homeGrid->addWidget(b, 2, 3, Qt::AlignRight);
    return b;
}

// Installs a new grid on `box`, so the box must come without a layout.
void CardForm::layMeals(QGroupBox *box, const QString &typeCaption, MealControls &to)
{
    auto *grid = new QGridLayout(box);
    to.m_tpit = Controls::combo(box, "TPit", 25, QStringLiteral("Тип питания"));
    to.m_smena = Controls::lineEdit(box, "Smenaf", 1, QStringLiteral("Смена"));
    to.m_zal = Controls::lineEdit(box, "Zalf", 1, QStringLiteral("Зал"));
    to.m_stol = Controls::lineEdit(box, "Stol", 5, QStringLiteral("Стол"));
    // Span 5 makes the type cover columns 1 to 5, level with the last of the three caption and
    // field pairs below it, which take columns 0-1, 2-3 and 4-5.
    Controls::labelled(grid, 0, 0, typeCaption, to.m_tpit, 5);
    Controls::labelled(grid, 1, 0, QStringLiteral("Смена"), to.m_smena);
    Controls::labelled(grid, 1, 2, QStringLiteral("Зал"), to.m_zal);
    Controls::labelled(grid, 1, 4, QStringLiteral("Стол"), to.m_stol);
}

// Appends to what the screen has bound already, in the order of Groups; a second call would bind
// each field twice. The two dates are neither combo boxes nor line edits and so stay out of the
// table.
void CardForm::addBindings(CardBindings &b) const
{
    for (const auto &[member, w] : m_controls) {
        if (auto *box = qobject_cast<QComboBox *>(w))
            b.lists.emplace_back(box, member);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            b.texts.emplace_back(edit, member);
    }
}

// The values are matched to CardFieldSet by position alone: 13 lists, 7 texts, 2 dates, in the
// order of its declaration. Swapping two neighbours of one type compiles and would silently send,
// say, a town to the region's list. `kv` and `firma` come from the screen because the form has no
// such fields.
CardFieldSet CardForm::fieldSet(QComboBox *kv, QComboBox *firma) const
{
    return {list(&A::Fam),    list(&A::Nam),    list(&A::Otec),  list(&A::MesRog), list(&A::TipDoc),
            list(&A::OtkNP),  list(&A::OtkObl), list(&A::OtkGos), list(&A::OtkUl), list(&A::PrebNP),
            list(&A::PrebUl), kv,               firma,           text(&A::Pol),    text(&A::Ser),
            text(&A::Nom),    text(&A::Kem),    text(&A::OtkDKK), text(&A::PrebDom), text(&A::Kor),
            date(&A::DRogd),  date(&A::Kogda)};
}

// Fills only the two dates and two times; the other fields stay as a new TAnketa has them, so the
// result is no full card to be stored.
TAnketa CardForm::stayOf(const QDateEdit *d1, const QDateEdit *d2, const QTimeEdit *t1, const QTimeEdit *t2)
{
    TAnketa stay;
    stay.D1 = DateText(d1->date());
    stay.D2 = DateText(d2->date());
    stay.T1 = DateTexts::timeText(t1->time());
    stay.T2 = DateTexts::timeText(t2->time());
    return stay;
}
