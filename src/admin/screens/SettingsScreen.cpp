/*
 * Shows the program's settings in one dialog and writes them to the settings file on request. The
 * constructor builds the widgets, then fills them from the file. build fixes the order of buttons
 * and list items, and showSettings and fromScreen translate between that order and the stored
 * values, so the three must be changed together. Saving reads the widgets into a copy of the
 * session's settings and passes the copy to the file. The background colour and a backup folder
 * picked in the folder dialog go into the session at once instead.
 */
#include "admin/screens/SettingsScreen.h"

#include "core/ColourFile.h"
#include "core/Conversions.h"

#include "admin/Backup.h"
#include "admin/screens/UsersTableScreen.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "core/Session.h"
#include "ui/Desktop.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Titles of the messages shown when readFile or save fails.
const QString ReadTitle = QStringLiteral("Настройки не прочитаны");
const QString WriteTitle = QStringLiteral("Настройки не записаны");

// The items of a list, as the screen names them.
QStringList texts(std::initializer_list<const char16_t *> items)
{
    // The order given is kept, and it matters: the position of a text becomes the button id, the
    // list row or the combo box index that is stored.
    QStringList l;
    for (const char16_t *t : items)
        l << QString::fromUtf16(t);
    return l;
}

// Selects the button with this id; the group is exclusive, so the one selected before is released.
// An id the group does not have leaves the selection as it was.
void check(QButtonGroup *group, int index)
{
    if (QAbstractButton *b = group->button(index))
        b->setChecked(true);
}

// Ticks the rows from the values by position, up to the shorter of the two, so a list and an array
// of different lengths do not run past either end.
void checkItems(QListWidget *list, const auto &values)
{
    for (int i = 0; i < list->count() && i < int(values.size()); ++i)
        list->item(i)->setCheckState(values[size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

// The reverse of checkItems. Values beyond the last row of the list are not touched, so they keep
// what the caller's array held before, which in fromScreen is the setting in use.
template <class Array>
void readItems(const QListWidget *list, Array &values)
{
    for (int i = 0; i < list->count() && i < int(values.size()); ++i)
        values[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
}

// A percentage typed into a field (the VAT, the sales tax), read by the one rule of typed
// amounts, as the account screens read theirs. What is no number, or no share of a whole,
// is named a percentage that is not one, under the field's name.
Money percentOf(const QLineEdit *edit, const QString &field)
{
    const QString typed = edit->text();
    std::optional<Money> rate;
    try {
        rate = TypedAmount(typed);
    } catch (const ConversionError &) {
        // The amount's own words («не денежная сумма») would send the clerk looking for money.
    }
    // One message covers both failures: text that could not be read leaves rate empty, and a
    // readable amount must lie from 0 to 100 with both ends allowed. So 18 passes and 100 passes,
    // while 101 is refused like a word would be.
    if (!rate || *rate < Money() || *rate > Money::fromUnits(100))
        throw ConversionError(field + QStringLiteral(": ") + ConversionError::notPercent(typed.trimmed()).message());
    return *rate;
}

// Reads a whole decimal number, spaces around it ignored. Empty text, a fraction, trailing words
// or a value too large for int throw ConversionError with the field's name in front: " 40 " gives
// 40, "40.5" is refused.
int integerOf(const QLineEdit *edit, const QString &field)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(field + QStringLiteral(": ") + ConversionError::notInteger(edit->text()).message());
    return v;
}

} // namespace

// build must come before readFile, which writes into the widgets that build creates. Session and
// prompter are kept by reference and must outlive the screen.
SettingsScreen::SettingsScreen(Session &session, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setObjectName(QStringLiteral("FormNastr"));
    setWindowTitle(QStringLiteral("Настройка. За изменения отвечаете Вы сами!"));
    build();
    readFile();
}

// Makes a titled row of radio buttons and hands the button group back through `group`. The group
// belongs to the box, so it lives as long as its buttons do.
QGroupBox *SettingsScreen::radioGroup(const QString &name, const QString &title, const QStringList &items,
                                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(name);
    box->setFlat(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 2);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(name + QStringLiteral("_") + QString::number(i));
        // The id is the position in `items`, so checkedId() answers with the index of the caption:
        // for "DOS", "Windows" the second button gives 1. Without an explicit id Qt would assign
        // negative ones.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    return box;
}

// Makes a list of tickable rows, sized to its content. The caller puts it into a layout and fills
// the ticks later through checkItems.
QListWidget *SettingsScreen::checkList(const QString &name, const QStringList &items)
{
    auto *list = new QListWidget(this);
    list->setObjectName(name);
    for (const QString &text : items) {
        // Constructing the item with the list as parent appends it and gives the list its
        // ownership.
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // The row gets its check box from having a check state; the checkable flag alone would not
        // draw one.
        item->setCheckState(Qt::Unchecked);
    }
    // The whole list is seen at once: no scrolling to find an item.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height of the first row stands for the others, so the list must not be empty and its
    // rows must be equally high. With 12 rows of 17 pixels and a frame of 1 it comes to 17 * 12 +
    // 2 + 4 = 210.
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 4);
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
    return list;
}

QLineEdit *SettingsScreen::edit(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
}

// The hint becomes a tooltip and may be empty. Connecting the click is left to the caller.
QPushButton *SettingsScreen::button(const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // Enter in a field must not save or close the screen.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Creates the widgets and connects them, but puts no settings in them; showSettings does that
// afterwards. Captions may be reworded freely, while their order within a group, list or combo box
// is tied to stored values.
void SettingsScreen::build()
{
    auto *columns = new QHBoxLayout;

    // --- The hotel's requisites, taxes and counting.
    auto *left = new QVBoxLayout;
    {
        auto *box = new QGroupBox(QStringLiteral("Реквизиты гостиницы"), this);
        auto *form = new QFormLayout(box);
        m_hotelName = edit(QStringLiteral("NameFirma"));
        m_phone = edit(QStringLiteral("TelFirm"));
        m_street = edit(QStringLiteral("UlFirm"));
        m_house = edit(QStringLiteral("DKFirm"));
        m_flat = edit(QStringLiteral("KVFirm"));
        m_town = edit(QStringLiteral("GorodWlad"));
        m_inn = edit(QStringLiteral("INNWlad"));
        m_kpp = edit(QStringLiteral("KPPWlad"));
        form->addRow(QStringLiteral("Фирма"), m_hotelName);
        form->addRow(QStringLiteral("Город"), m_town);
        form->addRow(QStringLiteral("улица"), m_street);
        form->addRow(QStringLiteral("дом-корпус"), m_house);
        form->addRow(QStringLiteral("квартира"), m_flat);
        form->addRow(QStringLiteral("телефон"), m_phone);
        form->addRow(QStringLiteral("ИНН"), m_inn);
        form->addRow(QStringLiteral("КПП"), m_kpp);
        left->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Налоги и расчет"), this);
        auto *layout = new QVBoxLayout(box);
        auto *form = new QFormLayout;
        m_vat = edit(QStringLiteral("EditNDS"));
        m_salesTax = edit(QStringLiteral("EditNP"));
        form->addRow(QStringLiteral("НДС, %"), m_vat);
        form->addRow(QStringLiteral("НсП, %"), m_salesTax);
        layout->addLayout(form);
        // Button 0 stands for a stored SalesTaxOnVat of 0 and button 1 for the tax counted on the
        // price with VAT.
        layout->addWidget(radioGroup(QStringLiteral("PravilaNCP"), QStringLiteral("НсП исчислять"),
                                     texts({u"со стоимости", u"со стоимости + НДС"}), m_taxOnVat));
        // The button id equals the number stored in DayCountAdd: 0 for one day, 1 for two.
        layout->addWidget(radioGroup(QStringLiteral("RGDPO"), QStringLiteral("День приезда/отъезда"),
                                     texts({u"Один день", u"Два дня"}), m_dayCount));
        auto *form2 = new QFormLayout;
        m_settleHour = edit(QStringLiteral("MERa4as"));
        // The mask takes digits around a fixed colon, so the text reads like "14:00" and the colon
        // cannot be deleted.
        m_settleHour->setInputMask(QStringLiteral("99:99"));
        m_settleHour->setMaximumWidth(m_settleHour->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 24);
        m_valuta = new QComboBox(this);
        m_valuta->setObjectName(QStringLiteral("Valuta"));
        // The index in this list is what the settings store as Valuta: 0 is the rouble, 3 the
        // euro. Inserting a currency anywhere but at the end would change the meaning of files
        // already written.
        m_valuta->addItems(texts({u"Рубль", u"Гривна", u"Тенге", u"Евро", u"Доллар"}));
        form2->addRow(QStringLiteral("Расчетный час"), m_settleHour);
        form2->addRow(QStringLiteral("Валюта"), m_valuta);
        layout->addLayout(form2);
        left->addWidget(box);
    }
    // An empty tax field means no tax.
    for (QLineEdit *e : {m_vat, m_salesTax})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            // Runs when the field is left or Enter is pressed, so percentOf later finds a number
            // there. Setting the text from code does not emit editingFinished, so the handler does
            // not call itself.
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        });
    left->addStretch();

    // --- What the card editor shows and suggests.
    auto *middle = new QVBoxLayout;
    {
        auto *box = new QGroupBox(QStringLiteral("Автомат подсказки Вкл/Выкл"), this);
        auto *layout = new QVBoxLayout(box);
        // Row numbers are the positions in SuggestLists: the tick at "Имя", the second row, is
        // SuggestLists[1]. Moving a caption would attach it to another stored switch.
        m_suggest = checkList(QStringLiteral("CheckListBoxPodsk"),
                              texts({u"Фамилия", u"Имя", u"Отчество", u"Место рождения", u"Тип документа",
                                     u"Город прописки", u"Область прописки", u"Государство прописки",
                                     u"Улица прописки", u"Фирма регистрации", u"Город/поселок регистрации",
                                     u"Улица регистрации"}));
        layout->addWidget(m_suggest);
        middle->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Поля Анкеты Вкл/Выкл"), this);
        auto *layout = new QVBoxLayout(box);
        // Tied by position to VisibleFields in the same way: "Путевка" is element 0 and "Цели
        // поездки" element 10.
        m_visible = checkList(QStringLiteral("CLBPoly"),
                              texts({u"Путевка", u"Список ТурАгентов", u"Город регистрации", u"Улица регистрации",
                                     u"Дом регистрации", u"Корпус регистрации", u"Место регистрации",
                                     u"Время регистрации", u"Тип питания", u"Тип размещения", u"Цели поездки"}));
        layout->addWidget(m_visible);
        middle->addWidget(box);
    }
    middle->addStretch();

    // --- The passport office, printing, the cash register, backups and parking.
    auto *right = new QVBoxLayout;
    {
        auto *box = new QGroupBox(QStringLiteral("Выгрузка в паспортный стол"), this);
        auto *layout = new QVBoxLayout(box);
        // Button 0 is stored as "DOS" and button 1 as "WIN", not as the captions read.
        layout->addWidget(radioGroup(QStringLiteral("RadioGroupDW"), QStringLiteral("Кодировка"),
                                     texts({u"DOS", u"Windows"}), m_codePage));
        layout->addWidget(radioGroup(QStringLiteral("RGKluPis"), QStringLiteral("Турагент"),
                                     texts({u"Не писать", u"Писать"}), m_agentMode));
        auto *form = new QFormLayout;
        m_pvsFile = edit(QStringLiteral("LabeledEditKodF"));
        m_pvsFile->setToolTip(QStringLiteral("Получить в ФМС, Латинские символы!"));
        m_pvsUser = edit(QStringLiteral("LabeledEditKlu4"));
        m_pvsUser->setToolTip(QStringLiteral("пользователя в ПВО"));
        form->addRow(QStringLiteral(" Имя файла "), m_pvsFile);
        form->addRow(QStringLiteral(" Код "), m_pvsUser);
        layout->addLayout(form);
        right->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Документы"), this);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(radioGroup(QStringLiteral("RadioGroupPrint"), QStringLiteral("Печать документов"),
                                     texts({u"в Word", u"принтер"}), m_printMode));
        auto *form = new QFormLayout;
        m_office = edit(QStringLiteral("VerOff"));
        m_office->setToolTip(QStringLiteral("2003 или другая"));
        form->addRow(QStringLiteral("MSOffice"), m_office);
        layout->addLayout(form);
        right->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Фискальный регистратор"), this);
        auto *layout = new QVBoxLayout(box);
        auto *label = new QLabel(QStringLiteral("Имя    Программа должна быть включена к этому моменту!"), box);
        label->setWordWrap(true);
        m_cashProgram = new QComboBox(this);
        m_cashProgram->setObjectName(QStringLiteral("FiskReg1"));
        // Editable because the list cannot offer the titles of running programs, so a new one has
        // to be typed. NoInsert keeps Enter from adding the typed text as an item; fromScreen
        // still gets it from currentText().
        m_cashProgram->setEditable(true);
        m_cashProgram->setInsertPolicy(QComboBox::NoInsert);
        label->setBuddy(m_cashProgram);
        layout->addWidget(label);
        layout->addWidget(m_cashProgram);
        auto *pathRow = new QHBoxLayout;
        m_cashPath = edit(QStringLiteral("FiskRegPut"));
        auto *choose = button(QStringLiteral("BitBtn5"), QStringLiteral("Путь"), QStringLiteral("Выберите exe файл"));
        connect(choose, &QPushButton::clicked, this, &SettingsScreen::chooseCashProgram);
        auto *pathLabel = new QLabel(QStringLiteral("Файл"), box);
        pathLabel->setBuddy(m_cashPath);
        pathRow->addWidget(pathLabel);
        pathRow->addWidget(m_cashPath, 1);
        pathRow->addWidget(choose);
        layout->addLayout(pathRow);
        // Button 0 is stored as "." and button 1 as ",".
        layout->addWidget(radioGroup(QStringLiteral("TochZap"), QStringLiteral("Копейки от рублей"),
                                     texts({u"Точка", u"Запятая"}), m_kopecks));
        right->addWidget(box);
    }
    right->addStretch();

    // The stretch factors share the width 3:2:3, about 300, 200 and 300 pixels of 800 where the
    // minimum widths allow it.
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 3);

    // --- Backups and the parking, across the whole screen: the folder path is long.
    auto *backupBox = new QGroupBox(QStringLiteral("Резервные копии и автостоянка"), this);
    {
        auto *row = new QHBoxLayout(backupBox);
        auto *label = new QLabel(QStringLiteral("Папка для резервных копий"), backupBox);
        m_backup = edit(QStringLiteral("DirRezKop"));
        label->setBuddy(m_backup);
        auto *change = button(QStringLiteral("RezKop"), QStringLiteral("Изменить папку"));
        connect(change, &QPushButton::clicked, this, &SettingsScreen::chooseBackupFolder);
        row->addWidget(label);
        // The stretch of 1 gives the path field the width left over by the label, the button and
        // the parking box.
        row->addWidget(m_backup, 1);
        row->addWidget(change);
        row->addSpacing(16);
        auto *parking = new QGroupBox(QStringLiteral("Автостоянка"), backupBox);
        auto *form = new QFormLayout(parking);
        form->setContentsMargins(8, 4, 8, 4);
        m_parking = edit(QStringLiteral("MestAvto"));
        // Wide enough for five digits with 24 pixels to spare; this limits the width on screen,
        // not the length of the number.
        m_parking->setMaximumWidth(m_parking->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 24);
        form->addRow(QStringLiteral("Мест"), m_parking);
        row->addWidget(parking);
    }

    auto *buttons = new QHBoxLayout;
    auto *save = button(QStringLiteral("ZapNastr"), QStringLiteral("Запомнить"), QStringLiteral("изменения в настройках"));
    auto *users = button(QStringLiteral("BitBtn3"), QStringLiteral("Изменение паролей"));
    auto *colour = button(QStringLiteral("BitBtn4"), QStringLiteral("Цвет фона второстепенных форм"));
    connect(colour, &QPushButton::clicked, this, [this] {
        // The chosen colour goes into the session under the name ColourFile gives it, without
        // waiting for save; it is not among the values fromScreen collects. When no colour comes
        // back, the session keeps its own.
        const auto rgb = m_prompter.chooseColour(QStringLiteral("Цвет фона второстепенных форм"), 0xF0F0F0);
        if (rgb)
            m_session.SecondaryColour = ColourFile::nameOfRgb(*rgb);
    });
    auto *print = button(QStringLiteral("BitBtn1"), QStringLiteral("Печать"), QStringLiteral("Печать этого окна прямо на принтер"));
    auto *exit = button(QStringLiteral("BitBtn2"), QStringLiteral("Выход"));
    buttons->addWidget(save);
    buttons->addWidget(users);
    buttons->addWidget(colour);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(exit);
    connect(save, &QPushButton::clicked, this, &SettingsScreen::save);
    connect(users, &QPushButton::clicked, this, &SettingsScreen::openUsersTable);
    connect(print, &QPushButton::clicked, this, [this] { Desktop::printWindowImage(this, m_prompter); });
    // Leaves without writing the settings file; what was typed into the fields is dropped with the
    // screen.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(backupBox);
    layout->addLayout(buttons);
    // Opened at the size every caption needs, not the share of the desktop a window gets.
    resize(sizeHint());
}

void SettingsScreen::readFile()
{
    // The screen shows the file as it is now, which may already hold changes made during this
    // run; what cannot be read is named, and the values in use are shown instead.
    Settings s = m_session.settings;
    // Read is given the settings in use as well as the path. When it fails, run shows the warning
    // and returns false, and s is set back to the settings in use so that the screen is filled in
    // either case.
    if (!m_prompter.run([&] { s = SettingsFile::Read(m_session.settingsPath(), m_session.settings); }, Prompter::Icon::Warning,
                        ReadTitle))
        s = m_session.settings;
    showSettings(s);
}

// Fills the widgets from s. Where a setting has two choices, one stored value is compared and
// everything else falls to the other button, so a button is selected even for an unknown value.
// Saving then writes the value of that button: a KopeckSeparator of ";" shows as the comma and is
// saved as ",".
void SettingsScreen::showSettings(const Settings &s)
{
    check(m_codePage, s.PvsCodePage == QLatin1String("DOS") ? 0 : 1);
    m_hotelName->setText(s.HotelName);
    m_pvsFile->setText(s.PvsFileName);
    check(m_printMode, s.PrintMode == QLatin1String("Prosm") ? 0 : 1);
    check(m_agentMode, s.PvsAgentMode == QLatin1String("Net") ? 1 : 0);
    m_pvsUser->setText(s.PvsUserCode);
    checkItems(m_suggest, s.SuggestLists);
    m_vat->setText(s.VatRate.toText());
    m_salesTax->setText(s.SalesTaxRate.toText());
    // A number other than 0 selects the second button, so a stored 2 is shown as 1 and saved as 1.
    // The day count below follows the same rule.
    check(m_taxOnVat, s.SalesTaxOnVat == 0 ? 0 : 1);
    check(m_dayCount, s.DayCountAdd == 0 ? 0 : 1);
    checkItems(m_visible, s.VisibleFields);
    m_settleHour->setText(s.SettleHour);
    m_office->setText(s.OfficeVersion);
    // A currency the list does not know is counted in roubles, as the amounts in words do.
    m_valuta->setCurrentIndex(s.Valuta >= 0 && s.Valuta < m_valuta->count() ? s.Valuta : 0);
    m_phone->setText(s.HotelPhone);
    m_street->setText(s.HotelStreet);
    m_house->setText(s.HotelHouse);
    m_flat->setText(s.HotelFlat);

    // The cash register program is picked by the title of its running window; this desktop
    // gives no list of other programs' windows, so the list holds the current name and "Нет".
    const QString none = QStringLiteral("Нет");
    // Emptied first, so that filling the screen again would not pile up entries.
    m_cashProgram->clear();
    m_cashProgram->addItem(s.CashProgram);
    // A stored "Нет" is already in the list as the current name and is not added twice.
    if (s.CashProgram != none)
        m_cashProgram->addItem(none);
    // Index 0 is the stored name, so saving an untouched box writes the same name back.
    m_cashProgram->setCurrentIndex(0);

    m_cashPath->setText(s.CashProgramPath);
    check(m_kopecks, s.KopeckSeparator == QLatin1String(".") ? 0 : 1);
    m_inn->setText(s.HotelInn);
    m_kpp->setText(s.HotelKpp);
    m_town->setText(s.HotelTown);
    m_backup->setText(s.BackupFolder);
    m_parking->setText(QString::number(s.ParkingPlaces));
}

// Builds the settings to be saved, the reverse of showSettings. The two taxes and the parking
// places are checked on the way, and the first that is wrong throws ConversionError; the result is
// a local copy, so a throw leaves the session and the file unchanged.
Settings SettingsScreen::fromScreen() const
{
    // The values the screen does not show stay as they are in use.
    Settings s = m_session.settings;
    // checkedId() gives the position set in radioGroup. showSettings has selected a button in each
    // group before this can run, so the -1 of an empty selection is not expected.
    s.PvsCodePage = m_codePage->checkedId() == 0 ? QStringLiteral("DOS") : QStringLiteral("WIN");
    s.HotelName = m_hotelName->text();
    s.PvsFileName = m_pvsFile->text();
    s.PrintMode = m_printMode->checkedId() == 0 ? QStringLiteral("Prosm") : QStringLiteral("Print");
    s.PvsAgentMode = m_agentMode->checkedId() == 1 ? QStringLiteral("Net") : QStringLiteral("Odna");
    s.PvsUserCode = m_pvsUser->text();
    // Works on the copy taken from the settings in use, so array elements without a row on the
    // screen survive the save.
    readItems(m_suggest, s.SuggestLists);
    // Checked before the sales tax and the parking places: with several wrong fields, the user is
    // told about the VAT first and about the next one at the following attempt.
    s.VatRate = percentOf(m_vat, QStringLiteral("НДС"));
    s.SalesTaxRate = percentOf(m_salesTax, QStringLiteral("НсП"));
    s.SalesTaxOnVat = m_taxOnVat->checkedId() == 0 ? 0 : 1;
    s.DayCountAdd = m_dayCount->checkedId() == 1 ? 1 : 0;
    readItems(m_visible, s.VisibleFields);
    s.SettleHour = m_settleHour->text();
    s.OfficeVersion = m_office->text();
    // A combo box with nothing selected gives -1, which is stored as 0, the rouble, matching the
    // fallback in showSettings.
    s.Valuta = m_valuta->currentIndex() < 0 ? 0 : m_valuta->currentIndex();
    s.HotelPhone = m_phone->text();
    s.HotelStreet = m_street->text();
    s.HotelHouse = m_house->text();
    s.HotelFlat = m_flat->text();
    // The current text and not the item, since the title may have been typed by hand.
    s.CashProgram = m_cashProgram->currentText();
    s.CashProgramPath = m_cashPath->text();
    s.KopeckSeparator = m_kopecks->checkedId() == 1 ? QStringLiteral(",") : QStringLiteral(".");
    s.HotelInn = m_inn->text();
    s.HotelKpp = m_kpp->text();
    s.HotelTown = m_town->text();
    // A path typed by hand goes through the same conversion as a chosen one, so a folder inside
    // the install folder is stored relative to it, such as "Backup".
    s.BackupFolder = Backup::StoredBackupFolder(m_session.folder, m_backup->text());
    s.ParkingPlaces = integerOf(m_parking, QStringLiteral("Мест на автостоянке"));
    return s;
}

// Collects and writes the settings, then closes the screen. fromScreen runs before Save is
// entered, so a wrong number stops the save before the file is touched. On failure carryOut
// returns false and the screen stays open with the typed values for correction.
void SettingsScreen::save()
{
    // A number that is not one is named under the same title as a disk that will not take the file.
    if (!m_prompter.carryOut([&](const Answers &) { return SettingsFile::Save(m_session.settingsPath(), fromScreen()); },
                             WriteTitle))
        return;
    // Shown because the session still holds the old settings: the new ones are in the file and are
    // taken up at the next start.
    m_prompter.message(QStringLiteral("Изменения вступят в силу"), QStringLiteral("После перезапуска программы!!!"));
    accept();
}

void SettingsScreen::chooseBackupFolder()
{
    // The folder now in the field is passed along with the title. No folder in return means
    // nothing is changed, neither the field nor the session.
    const auto folder = m_prompter.chooseFolder(QStringLiteral("Папка для резервных копий"), m_backup->text());
    if (!folder)
        return;
    // Stored inside the install folder as a relative path: a copied install folder keeps
    // its own archives.
    const QString stored = Backup::StoredBackupFolder(m_session.folder, *folder);
    // The field must be updated as well as the session, because fromScreen takes the folder from
    // the field: with the old text left there, a later save would write the old folder to the
    // file.
    m_backup->setText(stored);
    // The backup folder is the one setting used at once: the restore takes it from here on.
    m_session.settings.BackupFolder = stored;
}

// Puts the chosen file into the path field and leaves the session alone; the path reaches the
// settings file through save. The field can also be filled by typing.
void SettingsScreen::chooseCashProgram()
{
    const auto file = m_prompter.chooseFile(QStringLiteral("Укажите программу фискального регистратора"),
                                            QStringLiteral("/usr/bin"), QStringLiteral("Фискальный регистратор (*)"));
    if (file)
        m_cashPath->setText(*file);
}

void SettingsScreen::openUsersTable()
{
    // The users table works with the same session and prompter. exec() holds this function until
    // that screen closes, so the local object lives long enough, and it is destroyed here before
    // its parent.
    UsersTableScreen screen(m_session, m_prompter, this);
    screen.exec();
}
