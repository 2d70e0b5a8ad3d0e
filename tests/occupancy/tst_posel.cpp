/*
 * Drives the check-in form, mostly through the grid that opens it, and checks the results in the
 * card file, the grid's table and the account files. init() lays down one guest and one booking
 * for every test. An action that opens the form for a guest goes through runPosel, which shows the
 * form, runs m_clerk at once and hands back the form's result, so a test sets m_clerk and queues
 * the prompter's answers before it fires the action. Other tests prepare the form themselves and
 * send key events to it, which needs an active window. Both state objects are shared by the grid
 * and its forms.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "core/Accounts.h"
#include "core/Session.h"
#include "cards/CardState.h"
#include "occupancy/GridState.h"
#include "accounts/screens/UslugiScreen.h"
#include "occupancy/screens/FormShah.h"
#include "occupancy/screens/Posel.h"
#include "cards/screens/CardEditor.h"
#include "ui/CardForm.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace GridFixture;

// The check-in form as the grid opens it: a new guest in a free place, a booking turned into
// a guest, a shown card changed, and what each leaves in the card file and the grid.
class TestPosel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    // Answers are queued in advance in answers. What was asked is kept in asked, so an empty asked
    // proves that no question came up.
    std::unique_ptr<TestPrompter> m_prompter;
    // Handed to the grid and to the card screens alike, so a mode left behind by one screen is
    // seen by the next. init() resets both states in place.
    CardState m_cardState;
    GridState m_gridState;
    // Built on the session, the two states and the prompter, so it is created after them and
    // dropped before the hotel.
    std::unique_ptr<FormShah> m_grid;
    // What the clerk does in the form while the grid waits for it.
    std::function<void(TPosel &)> m_clerk;

    // Valid only between init() and cleanup(), while m_hotel exists.
    Session &session() { return *m_hotel->session; }
    RecordFile &cards() { return session().cards.main(); }
    template <class W>
    W *in(QObject *parent, const char *name)
    {
        W *w = parent->findChild<W *>(QLatin1String(name));
        // A misspelt name or a wrong control type stops the whole run with the name, instead of a
        // crash on a null pointer later.
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Looks in the grid's own check-in form only. A screen that a test builds for itself has to be
    // searched with in() or findChild.
    template <class W>
    W *field(const char *name) { return in<W>(&m_grid->posel(), name); }
    // Sets the text directly, with no key events and no editingFinished. Tests that depend on
    // Enter, Tab or focus send keys instead.
    void type(const char *name, const QString &text)
    {
        if (auto *box = m_grid->posel().findChild<QComboBox *>(QLatin1String(name)))
            box->setEditText(text);
        else
            field<QLineEdit>(name)->setText(text);
    }
    // Takes the table's coordinates, which count three heading rows and columns that the view's
    // model lacks: cell (7, 3) is model row 0, column 4. In these tests column 7 is 5 July, so 4
    // July is column 6 and 11 July is column 13.
    void clickCell(int column, int row)
    {
        QTableView *v = in<QTableView>(m_grid.get(), "StringGridShah");
        const QModelIndex i = v->model()->index(row - 3, column - 3);
        // Without scrolling, the cell's rectangle may lie outside the viewport and the click would
        // miss it.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }
    int rowOf(const char *room, const char *place)
    {
        return Grid::RowOfPlace(m_grid->table(Grid::Shah), QString::fromUtf8(room), QString::fromUtf8(place));
    }
    // Reads the table behind the grid, not the view, in the same coordinates as clickCell(). Row 0
    // holds the day's count of free places.
    QString shah(int column, int row) { return m_grid->table(Grid::Shah).cell(column, row); }
    // Reads the card from the file each time, so the checks see what was written and not what the
    // form still holds. Records count from 0, so the third card is record 2.
    TAnketa cardAt(qint64 n)
    {
        TAnketa c;
        ReadCard(cards(), n, c);
        return c;
    }
    // A full Russian passport, as the clerk types it.
    void typePassport()
    {
        type("ComboBoxFam", QStringLiteral("Смирнов"));
        type("ComboBoxNam", QStringLiteral("Алексей"));
        type("ComboBoxOtec", QStringLiteral("Викторович"));
        type("EditPol", QStringLiteral("М"));
        field<QDateEdit>("DRogdK")->setDate(QDate(1975, 3, 14));
        type("ComboBoxRogd", QStringLiteral("Тверь Тверская Россия"));
        type("ComboBoxTD", QStringLiteral("Паспорт"));
        type("EditSer", QStringLiteral("2803"));
        type("EditNom", QStringLiteral("456123"));
        field<QDateEdit>("DWDok")->setDate(QDate(2003, 5, 20));
        type("EditKem", QStringLiteral("ОВД Заволжского р-на г.Твери"));
        type("ComboBoxNP", QStringLiteral("Тверь"));
        type("ComboBoxObl", QStringLiteral("Тверская"));
        type("ComboBoxGos", QStringLiteral("Россия"));
        type("ComboBoxWseUl", QStringLiteral("Советская"));
        type("EditDKK", QStringLiteral("12-1-45"));
        type("Telef", QStringLiteral("+7 4822 345678"));
    }

private slots:
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(QDateTime(QDate(2008, 7, 15), QTime(10, 0)));
        m_prompter = std::make_unique<TestPrompter>();
        // The hotel's operational day is 4 July, apart from the 15 July the hotel is created with.
        // The stays in the tests lie around the former.
        session().OperDay = QDate(2008, 7, 4);
        session().user.code = QStringLiteral("01");
        session().user.name = QStringLiteral("Портье");
        // Record 0: the guest of room 1к1, 3 to 6 July, on table row 3. The tests rely on this
        // order and on there being just two cards, so a new card becomes record 2.
        AppendCard(cards(), card({}));
        // Record 1: a booking for room 1к2, place 2, from 10 to 12 July.
        AppendCard(cards(), card({.kv = "1к2", .mesto = "2", .d1 = "10.07.2008", .d2 = "12.07.2008", .fam = "бронь",
                                  .nam = "", .otec = "", .pol = "б", .oplat = ""}));
        m_cardState = CardState{};
        m_gridState = GridState{};
        m_grid = std::make_unique<FormShah>(session(), m_cardState, m_gridState, *m_prompter);
        m_grid->showGrid();
        m_clerk = {};
        // Shows the form without an event loop of its own: the clerk's steps run here and the
        // result is returned straight after. With no clerk set, the form simply stays open.
        m_grid->runPosel = [this](TPosel &form) {
            form.show();
            if (m_clerk)
                m_clerk(form);
            return form.result();
        };
    }
    void cleanup()
    {
        // The grid works on the hotel's session, so it has to go first.
        m_grid.reset();
        m_hotel.reset();
    }

    // Both card screens build the guest's fields from the one card form, each control with
    // the name, hint and limit that screen has always had.
    void bothCardScreensShowTheGuestFieldsOfTheCardForm_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("limit"); // 0: a date
        // Control names are plain ASCII and the hints are Russian, hence the two conversions. The
        // row's name carries the screen, because both screens may use one control name, as with
        // ComboBoxFam.
        const auto row = [](bool editor, const char *name, const char *hint, int limit) {
            QTest::addRow("%s %s", editor ? "editor" : "check-in", name)
                << editor << QString::fromLatin1(name) << QString::fromUtf8(hint) << limit;
        };
        row(true, "ComboBoxFam", "Обязательно заполнить", 20);
        row(false, "ComboBoxFam", "Фамилия", 20);
        // One guest field may have a different control name on each screen: Gragdan in the editor,
        // Gragdanin at check-in.
        row(true, "Gragdan", "Гражданство", 11);
        row(false, "Gragdanin", "Гражданство", 11);
        row(true, "DatWDok", "Дата выдачи", 0);
        row(false, "DWDok", "Выдан", 0);
        row(true, "EditSer", "Цифры только арабские 0123456789", 8);
        row(false, "EditKem", "Кем выдан (F3 - как в предыдущей)", 40);
        row(true, "MailD", "e-mail", 20);
        row(false, "Email", "Электронная почта", 20);
        row(true, "ComboBoxKurNP", "Город/Поселок", 20);
        row(false, "ComboBoxUlG", "улица (F3 - как в предыдущей)", 25);
    }
    void bothCardScreensShowTheGuestFieldsOfTheCardForm()
    {
        QFETCH(bool, editor);
        QFETCH(QString, name);
        // Only the screen under test is built, apart from the form inside the grid, so no control
        // of the other screen can be found by mistake.
        std::unique_ptr<QWidget> screen;
        if (editor)
            screen = std::make_unique<CardEditor>(session(), m_cardState, m_gridState, *m_prompter);
        else
            screen = std::make_unique<TPosel>(session(), m_cardState, m_gridState, *m_prompter);
        // Each field of the card form must appear exactly once under the name it has on this
        // screen. A plain findChild would quietly take the first of two.
        for (const GuestField &f : GuestFields()) {
            const char *own = f.on(editor ? CardScreen::Editor : CardScreen::CheckIn).name;
            QVERIFY2(screen->findChildren<QWidget *>(QLatin1String(own)).size() == 1, own);
        }
        auto *w = screen->findChild<QWidget *>(name);
        QTEST(w->toolTip(), "hint");
        // A combo box keeps its length limit in its line edit. For a date the 0 in the table is
        // not compared; only the type of the control is checked.
        if (auto *box = qobject_cast<QComboBox *>(w))
            QTEST(box->lineEdit()->maxLength(), "limit");
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QTEST(e->maxLength(), "limit");
        else
            QVERIFY(qobject_cast<QDateEdit *>(w));
    }

    // The longest path: press a free cell, look at what the form proposes, save twice, leave, then
    // compare the card, the shared state and the drawn bar.
    void settlingANewGuestWritesTheCardAndDrawsTheBar()
    {
        const int row = rowOf("1к4", "1");
        clickCell(7, row); // 5 July
        // A free cell offers settling and nothing to show. A cell with a guest or a booking
        // enables showing the card.
        QVERIFY(m_grid->action(QStringLiteral("Разместить на это место"))->isEnabled());
        QVERIFY(!m_grid->action(QStringLiteral("Показать эту Анкету"))->isEnabled());
        // A check that fails in here returns from the lambda only. The test then goes on after
        // trigger(), so later failures may be mere consequences.
        m_clerk = [this](TPosel &form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Карточка клиента"));
            QVERIFY(form.entering());
            QCOMPARE(field<QLineEdit>("EditKart")->text(), QStringLiteral("3"));
            QCOMPARE(field<QComboBox>("ComboBoxFam")->currentText(), QStringLiteral("Фамилия"));
            QCOMPARE(field<QComboBox>("Gragdanin")->currentText(), QStringLiteral("Россия"));
            QCOMPARE(field<QComboBox>("ComboBoxKv")->currentText(), QStringLiteral("1к4"));
            QCOMPARE(field<QLineEdit>("EMesto")->text(), QStringLiteral("1"));
            QCOMPARE(field<QDateEdit>("DTPD1")->date(), QDate(2008, 7, 5));
            // The proposal for a press on 5 July leaves on the 11th. That is six nights, the
            // number KoiDni shows below.
            QCOMPARE(field<QDateEdit>("DTPD2")->date(), QDate(2008, 7, 11));
            QCOMPARE(field<QTimeEdit>("Time1")->time(), QTime(12, 0));
            // The account number is proposed as the guest's key in text form, and the saved card
            // keeps the two equal.
            QCOMPARE(field<QLineEdit>("S4etPosel")->text(), field<QLineEdit>("Klu4Posel")->text());
            QVERIFY(field<QLineEdit>("Klu4Posel")->text().toInt() > 0);
            QCOMPARE(field<QLabel>("KoiDni")->text(), QStringLiteral("6"));
            QVERIFY(field<QLineEdit>("EtagT")->text() != QStringLiteral("?"));
            // None of these is open before the card is written. After the save SpisUsl and
            // Standart become available.
            for (const char *name : {"SpisUsl", "Standart", "ChekPosel", "Poru4", "VizWKL", "Avto"})
                QVERIFY2(!field<QPushButton>(name)->isEnabled(), name);
            typePassport();
            QVERIFY(form.save());
            // A second save rewrites the same card.
            type("Telef", QStringLiteral("+7 4822 111111"));
            QVERIFY(form.save());
            QVERIFY(field<QPushButton>("SpisUsl")->isEnabled());
            QVERIFY(field<QPushButton>("Standart")->isEnabled());
            // Everything is saved by now, so leaving must not ask; the empty asked list below
            // confirms it.
            form.leave();
        };
        // Returns only after the clerk's steps are done, so the file can be checked right below.
        m_grid->action(QStringLiteral("Разместить на это место"))->trigger();
        QVERIFY(m_prompter->asked.isEmpty());
        // Two cards from init() and one new one. A second save that appended instead of rewriting
        // would give 4.
        QCOMPARE(cards().count(), qint64(3));
        const TAnketa c = cardAt(2);
        QCOMPARE(c.Kart, 3);
        // Several fields are joined so that one comparison covers them all, and a value that
        // landed in the wrong field shows up as well.
        QCOMPARE(c.Fam + c.Nam + c.Otec + c.Pol, QStringLiteral("СмирновАлексейВикторовичМ"));
        QCOMPARE(c.DRogd + c.Kogda, QStringLiteral("14.03.197520.05.2003"));
        QCOMPARE(c.Ser + c.Nom + c.TipDoc, QStringLiteral("2803456123Паспорт"));
        QCOMPARE(c.OtkNP + c.OtkObl + c.OtkGos + c.OtkUl + c.OtkDKK, QStringLiteral("ТверьТверскаяРоссияСоветская12-1-45"));
        QCOMPARE(c.Telefon, QStringLiteral("+7 4822 111111"));
        // Reads as room 1к4, place 1, 05.07.2008, 11.07.2008.
        QCOMPARE(c.Kv + c.Mesto + c.D1 + c.D2, QStringLiteral("1к4105.07.200811.07.2008"));
        QCOMPARE(c.Admin, QStringLiteral("01"));
        QCOMPARE(QString::number(c.Klu4), c.S4et);
        QCOMPARE(m_gridState.PoselMark, PoselOutcome::Posel);
        // The first save ends the entering of a new guest; from then on the form holds a stored
        // card.
        QVERIFY(!m_grid->posel().entering());
        QCOMPARE(m_cardState.CardEditMode, EditMode::Star); // the card editor's mode is not the form's
        // The selection follows the new card, although the cell was pressed while it was still
        // free.
        QCOMPARE(m_grid->selection().SelCardRec, qint64(2));
        // The bar as the grid would draw it, and the grid's side boxes.
        QCOMPARE(shah(7, row), QStringLiteral("+$"));
        QCOMPARE(shah(8, row), QStringLiteral("См"));
        // Column 13 is 11 July, the day of departure, and the star closes the bar there.
        QVERIFY(shah(13, row).endsWith(QLatin1Char('*')));
        // Surname and initials, then the days of arrival and departure, the nights between them
        // (11 - 5 = 6) and the hour of leaving.
        QCOMPARE(in<QComboBox>(m_grid.get(), "CBGilci")->currentText(), QStringLiteral("Смирнов А.В. 05-11=6 до 12:00"));
        QCOMPARE(in<QLabel>(m_grid.get(), "Zapisei")->text(), QStringLiteral("3"));
        // The next recompute draws the same bar.
        const QStringList drawn = GridFixture::cells(m_grid->table(Grid::Shah), row, 7, 7);
        m_grid->refreshScreen();
        QCOMPARE(GridFixture::cells(m_grid->table(Grid::Shah), row, 7, 7), drawn);
    }

    void leavingANewCard_data()
    {
        // The answer is stored as an int and turned back into the enum in the test. The mark is
        // text, so a failure prints a readable word.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("departureBeforeArrival");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<qint64>("cards");
        QTest::addColumn<QString>("mark");
        QTest::newRow("No: declined, nothing written") << int(Prompter::Answer::No) << false << true << qint64(2) << "Otkaz";
        QTest::newRow("Cancel: the form stays open") << int(Prompter::Answer::Cancel) << false << false << qint64(2) << "";
        QTest::newRow("Yes: saved and closed") << int(Prompter::Answer::Yes) << false << true << qint64(3) << "Posel";
        // Yes does not force a bad card into the file: the form closes, the count stays at 2 and
        // no mark is set, neither Posel nor Otkaz.
        QTest::newRow("Yes with the dates wrong: closed, not saved")
            << int(Prompter::Answer::Yes) << true << true << qint64(2) << "";
    }
    void leavingANewCard()
    {
        QFETCH(int, answer);
        QFETCH(bool, departureBeforeArrival);
        QFETCH(bool, closed);
        clickCell(7, rowOf("1к4", "1"));
        // Capturing the locals by reference is fine here, because the lambda runs inside trigger()
        // while they still exist.
        m_clerk = [&](TPosel &form) {
            // 4 July is one day before the proposed arrival on the 5th.
            if (departureBeforeArrival)
                field<QDateEdit>("DTPD2")->setDate(QDate(2008, 7, 4));
            // Has to be queued before leave(), which asks its question at once.
            m_prompter->answers.push_back(Prompter::Answer(answer));
            form.leave();
            QCOMPARE(form.isVisible(), !closed);
        };
        m_grid->action(QStringLiteral("Разместить на это место"))->trigger();
        // The first question, not the last: with the dates wrong a second message follows it.
        QCOMPARE(m_prompter->asked.first(), QStringLiteral("Вы ввели нового клиента|Сохранить этого клиента?"));
        if (departureBeforeArrival)
            QCOMPARE(m_prompter->last(), QStringLiteral("Уехал раньше чем приехал!|Запоминать не буду, пока не исправите"));
        QTEST(cards().count(), "cards");
        // Indexed by the numeric value of PoselOutcome: 0 is no mark, 1 is Posel, 2 is Otkaz.
        // Changing the order of the enum or adding a value means changing this list.
        const QString marks[] = {QString(), QStringLiteral("Posel"), QStringLiteral("Otkaz")};
        QTEST(marks[int(m_gridState.PoselMark)], "mark");
    }

    // A booking is a card already, so settling it rewrites record 1 and the number of cards stays
    // at 2.
    void settlingABookingTurnsItIntoTheGuestsCard()
    {
        const int row = rowOf("1к2", "2");
        clickCell(13, row); // 11 July, inside the booking
        QVERIFY(m_grid->action(QStringLiteral("Показать эту Анкету"))->isEnabled());
        QVERIFY(in<QPushButton>(m_grid.get(), "AnkWkl")->isEnabled());
        // Column 12 is 10 July, the first day of the booking. The question mark sits where a paid
        // guest's bar has the first letter.
        QCOMPARE(shah(12, row), QStringLiteral("+?"));
        m_clerk = [this](TPosel &form) {
            // The form was opened on a stored card, so it is not in the state of entering a new
            // guest, and the service buttons are open from the start.
            QVERIFY(!form.entering());
            QCOMPARE(field<QComboBox>("ComboBoxFam")->currentText(), QStringLiteral("бронь"));
            QVERIFY(field<QPushButton>("SpisUsl")->isEnabled());
            QVERIFY(field<QPushButton>("Standart")->isEnabled());
            QVERIFY(!field<QPushButton>("ChekPosel")->isEnabled());
            typePassport();
            type("SostKli", QStringLiteral("Проживает"));
            type("pOplatOtm", QStringLiteral("Оплачено"));
            // Moves the departure from 12 to 14 July, so the new bar must reach beyond the old
            // one.
            field<QDateEdit>("DTPD2")->setDate(QDate(2008, 7, 14));
            QVERIFY(form.save());
            form.leave();
        };
        in<QPushButton>(m_grid.get(), "AnkWkl")->click();
        QVERIFY(m_prompter->asked.isEmpty());
        QCOMPARE(cards().count(), qint64(2));
        const TAnketa c = cardAt(1);
        QCOMPARE(c.Fam + c.Pol + c.SostKli, QStringLiteral("СмирновМПроживает"));
        QCOMPARE(c.D1 + c.D2, QStringLiteral("10.07.200814.07.2008"));
        // The booking's bar is replaced by the guest's, one day longer.
        QCOMPARE(GridFixture::cells(m_grid->table(Grid::Shah), row, 12, 6),
                 strings({"+С", "ми", "рн", "ов", " А*", ""}));
    }

    // The guest is pressed first, then a free cell. The person and the dates come from the first
    // press, the room and place from the second.
    void aFurtherStayIsProposedFromTheDayAfter()
    {
        clickCell(6, 3); // the guest, 3 to 6 July
        // Column 10 is 8 July, yet the proposal starts on the 7th, the day after the guest leaves:
        // the pressed day does not set the arrival.
        clickCell(10, rowOf("1к4", "1"));
        QAction *sell = m_grid->action(QStringLiteral("Ему же продать путевку"));
        QVERIFY(sell->isEnabled());
        sell->trigger();
        TPosel &form = m_grid->posel();
        QVERIFY(form.isVisible());
        // Not modal, so the grid stays usable beside the form. The second half of this test
        // depends on that.
        QVERIFY(!form.isModal());
        QCOMPARE(field<QDateEdit>("DTPD1")->date(), QDate(2008, 7, 7));
        QCOMPARE(field<QDateEdit>("DTPD2")->date(), QDate(2008, 7, 13));
        QCOMPARE(field<QComboBox>("ComboBoxFam")->currentText(), QStringLiteral("Иванова"));
        QCOMPARE(field<QComboBox>("ComboBoxKv")->currentText(), QStringLiteral("1к4"));
        QCOMPARE(field<QLineEdit>("EditKart")->text(), QStringLiteral("3"));
        // The further stay gets a key of its own and with it a separate account.
        QVERIFY(field<QLineEdit>("Klu4Posel")->text() != QString::number(cardAt(0).Klu4));
        QVERIFY(form.save());
        QCOMPARE(cards().count(), qint64(3));
        QCOMPARE(cardAt(2).Kv + cardAt(2).D1, QStringLiteral("1к407.07.2008"));
        // The earlier stay must not be stretched or rewritten by the new one.
        QCOMPARE(cardAt(0).D2, QStringLiteral("06.07.2008"));

        // The form stays beside the grid; the clerk presses another guest meanwhile. The next
        // save still rewrites the card of the form, and the grid opens no second form.
        clickCell(6, 3);
        // The grid's selection now points at record 0 while the form still holds record 2. A save
        // that followed the selection would overwrite the wrong guest.
        QCOMPARE(m_grid->selection().SelCardRec, qint64(0));
        // Twelve cells from column 3, 1 to 12 July, which include the guest's whole bar on row 3.
        const QStringList guestRow = GridFixture::cells(m_grid->table(Grid::Shah), 3, 3, 12);
        type("EditNom", QStringLiteral("999999"));
        QVERIFY(form.save());
        // The bar is the form's card's, on its own row; the guest pressed keeps hers.
        QCOMPARE(GridFixture::cells(m_grid->table(Grid::Shah), 3, 3, 12), guestRow);
        // Column 9 is 7 July, the arrival day of the further stay.
        QVERIFY(shah(9, rowOf("1к4", "1")).startsWith(QLatin1Char('+')));
        QCOMPARE(cards().count(), qint64(3));
        QCOMPARE(cardAt(2).Nom, QStringLiteral("999999"));
        QCOMPARE(cardAt(0).Fam, QStringLiteral("Иванова"));
        // The document number typed into the form must not reach the pressed guest's card.
        QVERIFY(cardAt(0).Nom.isEmpty());
        m_grid->action(QStringLiteral("Показать эту Анкету"))->trigger();
        QCOMPARE(m_prompter->last(), QStringLiteral("Карточка клиента|Сначала закончите с открытой карточкой клиента"));
        // The refusal leaves the open form and its contents as they were.
        QCOMPARE(field<QLineEdit>("EditNom")->text(), QStringLiteral("999999"));
    }

    // Settling into free days whose later days hold a booking would hide the booking: the
    // clerk is asked, No by default, and a stay leaving on the booking's first day is free.
    void settlingOverALaterBookingAsks()
    {
        const int row = rowOf("1к2", "2");
        clickCell(7, row); // 5 July; the booking holds 10 to 12 July
        QVERIFY(m_grid->action(QStringLiteral("Разместить на это место"))->isEnabled());
        // Row 0 of the day's column: the free places on 5 July before anybody is settled.
        const int freeBefore = shah(7, 0).toInt();
        m_clerk = [this](TPosel &form) {
            typePassport();
            // No answer given means that the default button is taken, and here that is No, so
            // save() has to fail.
            m_prompter->answers.push_back(std::nullopt); // Enter
            QVERIFY(!form.save());
            QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Места заняты|1к2 м 2: бронь 10.07-12.07")),
                     qPrintable(m_prompter->last()));
            QCOMPARE(m_prompter->defaults.back(), Prompter::Default::No);
            QCOMPARE(cards().count(), qint64(2));
            // 10 July is the day the booking begins. A stay that ends on that day shares only the
            // changeover day and does not count as a clash.
            field<QDateEdit>("DTPD2")->setDate(QDate(2008, 7, 10));
            // Cleared so that the check after the second save sees new questions only.
            m_prompter->asked.clear();
            QVERIFY(form.save());
            QVERIFY(m_prompter->asked.isEmpty());
            form.leave();
        };
        m_grid->action(QStringLiteral("Разместить на это место"))->trigger();
        QCOMPARE(cards().count(), qint64(3));
        QCOMPARE(cardAt(2).D2, QStringLiteral("10.07.2008"));
        // The booking's record is untouched; the guest went into a new one.
        QCOMPARE(cardAt(1).Fam, QStringLiteral("бронь"));
        // The free count of the day follows the new bar at once.
        QCOMPARE(shah(7, 0).toInt(), freeBefore - 1);
    }

    // "Анкета" shows the card under the cell pressed last, in every view: after a guest and
    // then a free cell (or a keyboard move) there is none, and nothing is written.
    void showTheCardFollowsTheCellPressedLast_data()
    {
        // The index of the tab in PageControl1, also used to pick the table from the list of names
        // in the test.
        QTest::addColumn<int>("view");
        QTest::newRow("places, arrow key") << 0;
        QTest::newRow("occupied places") << 2;
        QTest::newRow("rooms") << 3;
    }
    void showTheCardFollowsTheCellPressedLast()
    {
        QFETCH(int, view);
        // The whole file is compared byte for byte, so even a save that changes a single field
        // would be noticed.
        const QByteArray before = Bytes::readFile(cards().path());
        auto *tabs = in<QTabWidget>(m_grid.get(), "PageControl1");
        tabs->setCurrentIndex(view);
        // In the order of the tabs. StringGridSvob is listed although no row uses it, to keep the
        // later indices right.
        const char *names[] = {"StringGridShah", "StringGridSvob", "StringGridZan", "SGNomera"};
        QTableView *v = in<QTableView>(m_grid.get(), names[view]);
        // Takes the view's model indices directly, without the shift of three that clickCell()
        // makes: column 3 here is its column 6.
        const auto press = [&](int row, int column) {
            const QModelIndex i = v->model()->index(row, column);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
        };
        press(0, 3); // the guest of room 1к1 on 4 July
        QVERIFY(in<QPushButton>(m_grid.get(), "AnkWkl")->isEnabled());
        // In the first view the selection is moved with the keyboard, which sends no mouse press.
        // The card offered has to follow that too.
        if (view == 0) {
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Down);
        } else {
            press(v->model()->rowCount() - 1, 3); // a free room or place
        }
        QVERIFY(!in<QPushButton>(m_grid.get(), "AnkWkl")->isEnabled());
        // If the form did open, the clerk would save it. Then both this flag and the comparison of
        // the file would give it away.
        bool opened = false;
        m_clerk = [&](TPosel &form) {
            opened = true;
            form.save();
            form.leave();
        };
        // Called directly because the button is disabled and a click on it would do nothing. The
        // method itself has to refuse.
        m_grid->showGuestCard();
        QVERIFY(!opened);
        QCOMPARE(Bytes::readFile(cards().path()), before);
    }

    // A new guest not taken leaves no mode behind: another guest's account opens on its
    // stored lines.
    void aDeclinedNewGuestLeavesTheNextAccountAlone()
    {
        // The guest needs a key and the matching account number, otherwise no stored line could
        // belong to this account.
        TAnketa guest = cardAt(0);
        guest.Klu4 = 900000001;
        guest.S4et = QStringLiteral("900000001");
        WriteCardAt(cards(), 0, guest);
        TUslugaRec sauna;
        sauna.Klu4 = guest.Klu4;
        sauna.Naim = QStringLiteral("Сауна");
        // One sauna at 700 makes a sum and a total of 700.
        sauna.Kolvo = Money::fromUnits(1);
        sauna.CenaUsl = sauna.Summa = sauna.Wsego = Money::fromUnits(700);
        AppendAccountLine(session().accounts.lines(), sauna);
        const QByteArray lines = Bytes::readFile(session().accounts.lines().path());

        // First a new guest is begun and declined, which is the step that could leave a mode
        // behind in the shared state.
        clickCell(7, rowOf("1к4", "1"));
        m_clerk = [this](TPosel &form) {
            m_prompter->answers.push_back(Prompter::Answer::No);
            form.leave();
        };
        m_grid->action(QStringLiteral("Разместить на это место"))->trigger();
        QCOMPARE(m_gridState.PoselMark, PoselOutcome::Otkaz);

        clickCell(6, 3);
        QStringList shown;
        // Starts as true, so the last checks fail if the account dialog is never run.
        bool changed = true;
        // Stands in for running the account dialog: it reads the screen as it was opened and
        // closes it again. The cast holds because the grid opens UslugiScreen for this action.
        m_grid->runAccount = [&](QDialog &d) {
            auto &screen = static_cast<UslugiScreen &>(d);
            changed = screen.tableChanged();
            const QAbstractItemModel *t = screen.findChild<QTableView *>(QStringLiteral("UslTab"))->model();
            // The first column holds the names of the services. The table ends with a total line,
            // so one stored line gives two rows.
            for (int r = 0; r < t->rowCount(); ++r)
                shown << t->index(r, 0).data().toString().trimmed();
            // Queued for the question that rejecting the dialog may raise; the table is not to be
            // stored.
            m_prompter->answers.push_back(Prompter::Answer::No);
            d.reject();
            return int(QDialog::Rejected);
        };
        m_grid->action(QStringLiteral("Услуги Ордер Счет Фактура"))->trigger();
        QCOMPARE(shown, strings({"Сауна", "Всего"}));
        QVERIFY(!changed);
        QCOMPARE(Bytes::readFile(session().accounts.lines().path()), lines);
    }

    // The payment taken in the account screen is the form's too: its next save keeps the mark.
    void aPaymentInTheAccountSurvivesTheFormsSave()
    {
        TAnketa guest = cardAt(0);
        // The stored card starts without a payment mark, so the mark checked at the end can only
        // come from the account.
        guest.OplatOtm.clear();
        guest.Klu4 = 900000001;
        guest.S4et = QStringLiteral("900000001");
        WriteCardAt(cards(), 0, guest);
        clickCell(6, 3);
        m_clerk = [this](TPosel &form) {
            // Stands in for running the account dialog from inside the form.
            form.runDialog = [](QDialog &d) {
                auto *charge = d.findChild<QLineEdit *>(QStringLiteral("KOplate"));
                auto *payment = d.findChild<QLineEdit *>(QStringLiteral("Plateg"));
                charge->setText(QStringLiteral("3300"));
                // setText() does not emit editingFinished, so it is sent by hand. The charge is
                // entered before the payment, each one announced separately.
                emit charge->editingFinished();
                payment->setText(QStringLiteral("3300"));
                emit payment->editingFinished();
                // This button records the payment. The dialog is then rejected, and the payment
                // has to count all the same.
                d.findChild<QPushButton *>(QStringLiteral("ZapBalans"))->click();
                return int(QDialog::Rejected);
            };
            form.openAccount();
            // The form must have taken over the mark before it saves. If it still held the old
            // empty value, the save would wipe the mark from the card.
            QCOMPARE(field<QComboBox>("pOplatOtm")->currentText(), QStringLiteral("Оплачено"));
            QVERIFY(form.save());
            form.leave();
        };
        m_prompter->answers.push_back(Prompter::Answer::No); // the account's table is not stored
        m_grid->action(QStringLiteral("Показать эту Анкету"))->trigger();
        QCOMPARE(cardAt(0).OplatOtm, QStringLiteral("Оплачено"));
        // A charge of 3300 and a payment of 3300 leave nothing open, so the last tape entry
        // carries a zero sum.
        QCOMPARE(ReadTape(session().accounts.tape(), guest.S4et).back().entry.SumOp, Money());
    }

    // Goes from the price in the form to the stored account lines, then to the tape figures shown
    // in the form, and last to the printed bill.
    void standardServicesAndTheAccountState()
    {
        clickCell(7, rowOf("1к4", "1"));
        m_clerk = [this](TPosel &form) {
            typePassport();
            // The price typed here has to come back as the price of the first account line below.
            type("CenaNomera", QStringLiteral("1500"));
            QVERIFY(form.save());
            form.chargeStandard();
            const QAbstractItemModel *list = field<QListView>("SpUsl")->model();
            QVERIFY(list->rowCount() > 0);
            QVERIFY(list->index(0, 0).data().toString().endsWith(QStringLiteral("Проживание")));
            // Standard services are charged once: the button closes as soon as they are there, and
            // the bill button opens.
            QVERIFY(!field<QPushButton>("Standart")->isEnabled());
            QVERIFY(field<QPushButton>("ChekPosel")->isEnabled());
            QVERIFY(field<QLineEdit>("SumUsl")->text().endsWith(QStringLiteral(",00")));
            form.leave();
        };
        m_grid->action(QStringLiteral("Разместить на это место"))->trigger();
        // The form has chosen the key itself, so it is read from the stored card.
        const qint32 key = cardAt(2).Klu4;
        const std::vector<AccountLine> lines = LoadAccountLines(session().accounts.lines(), key);
        QVERIFY(!lines.empty());
        QCOMPARE(lines.front().line.CenaUsl, Money::fromUnits(1500));
        QCOMPARE(lines.front().line.Kor, QStringLiteral("1"));

        // Shown again, the form finds the services and the tape of the guest.
        TapeOperation op;
        // The guest pays 9500 against a charge of 9000, so 500 remains in the guest's favour. The
        // form's tooltip calls it the hotel's debt.
        op.account = cardAt(2).S4et;
        op.charge = Money::fromUnits(9000);
        op.payment = Money::fromUnits(9500);
        op.balance = Money::fromUnits(500);
        op.now = QDateTime(QDate(2008, 7, 5), QTime(13, 0));
        WriteTapeOperation(session().accounts.tape(), op);
        // Opens record 2 without the grid, so the values below come from the files and not from
        // what the form held before.
        QVERIFY(m_grid->posel().prepareShow({CardFileCode::Gla, 2}));
        QVERIFY(field<QPushButton>("ChekPosel")->isEnabled());
        QVERIFY(!field<QPushButton>("Standart")->isEnabled());
        // Amounts are padded on the left to ten characters: three spaces before 9000,00 and four
        // before 500,00.
        QCOMPARE(field<QLineEdit>("pIDeb")->text(), QStringLiteral("   9000,00"));
        QCOMPARE(field<QLineEdit>("pIKred")->text(), QStringLiteral("   9500,00"));
        QCOMPARE(field<QLineEdit>("pWhSaldo")->text(), QStringLiteral("    500,00"));
        QCOMPARE(field<QLineEdit>("pWhSaldo")->toolTip(), QStringLiteral("Долг отеля"));
        m_grid->posel().printBill();
        const QByteArray bill = Bytes::readFile(m_hotel->root + QStringLiteral("/report/SChekDat.txt"));
        // The bill data is written in Windows-1251, so the expected text is encoded the same way
        // before the bytes are compared.
        QVERIFY(bill.contains(Cp1251::encode(QStringLiteral("|1:naimen:Итого"))));
        QVERIFY(bill.contains(Cp1251::encode(QStringLiteral("|0:fioinic:Смирнов А.В."))));
        // «(Ф.И.О., страна)»: the guest's citizenship as the form shows it.
        const QString country = cardAt(2).Gragdan.trimmed();
        QVERIFY(!country.isEmpty());
        // The line end is part of the search, so nothing may follow the country on that line.
        QVERIFY(bill.contains(Cp1251::encode(QStringLiteral("|0:gr:Смирнов А.В., ") + country + QStringLiteral("\r\n"))));
    }

    // A card with key 0 has no account to open. Opening the account has to give it a key and store
    // it, even though the clerk does not save.
    void anOldCardGetsAKeyBeforeItsAccount()
    {
        QCOMPARE(cardAt(0).Klu4, 0);
        clickCell(6, 3);
        QString opened;
        m_clerk = [&](TPosel &form) {
            form.runDialog = [&](QDialog &d) {
                // Only notes which dialog came up. A name that stays empty would mean that none
                // was opened.
                opened = d.objectName();
                return int(QDialog::Rejected);
            };
            form.openAccount();
            form.leave();
        };
        m_grid->action(QStringLiteral("Показать эту Анкету"))->trigger();
        QVERIFY(!opened.isEmpty());
        const TAnketa c = cardAt(0);
        QVERIFY(c.Klu4 != 0);
        QCOMPARE(c.S4et, QString::number(c.Klu4));
        // The key goes into the existing record; no card is added.
        QCOMPARE(cards().count(), qint64(2));
    }

    void theTariffPreviewGivesThePrice()
    {
        clickCell(7, rowOf("1к4", "1"));
        TPosel &form = m_grid->posel();
        // Prepared directly and never shown: neither the clerk's steps nor the window are needed
        // to take over a price.
        form.prepareNew({QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"), QStringLiteral("12:00"),
                         QStringLiteral("1к4"), QStringLiteral("1"), 3, 77});
        // Types a tariff and accepts. The accepted result is what lets the price pass into the
        // form.
        form.runDialog = [](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("WihTarif"))->setText(QStringLiteral("1234,50"));
            return int(QDialog::Accepted);
        };
        form.tariffPreview();
        QCOMPARE(field<QLineEdit>("CenaNomera")->text(), QStringLiteral("1234,50"));
    }

    // The form writes what it shows: an agent code no agent has stays, a letter the files
    // cannot keep is named before anything is written.
    void theFormWritesWhatItShows()
    {
        // A code that is in no list of agents, put straight into the file, as a card may already
        // carry it.
        TAnketa guest = cardAt(0);
        guest.Firma = QStringLiteral("XYZ");
        WriteCardAt(cards(), 0, guest);
        clickCell(6, 3);
        TPosel &form = m_grid->posel();
        QVERIFY(form.prepareShow({CardFileCode::Gla, 0}));
        form.show();
        // Keyboard focus goes only to an active window. Without this wait focusWidget() could be
        // null or belong to another window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(field<QComboBox>("ComboBoxFirma")->currentText(), QStringLiteral("XYZ"));
        QVERIFY(form.save());
        QCOMPARE(cardAt(0).Firma, QStringLiteral("XYZ"));

        auto *nam = field<QComboBox>("ComboBoxNam");
        nam->setFocus();
        nam->setEditText(QStringLiteral("José"));
        const QByteArray before = Bytes::readFile(cards().path());
        // No to the question about the letter: the save must then stop with the file untouched.
        m_prompter->answers.push_back(Prompter::Answer::No);
        // Sent to the focused field and not to the form, to prove that F2 is also caught while a
        // name is being edited.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QVERIFY2(m_prompter->last().contains(QStringLiteral("«é»")), qPrintable(m_prompter->last()));
        QCOMPARE(Bytes::readFile(cards().path()), before);
        // Hidden instead of left, so that no question about the unsaved name comes up.
        form.hide();
    }

    // A time typed over the whole selection replaces it; an agent no agent has and an empty
    // surname are said, and nothing is written.
    void theFormTakesWhatIsTypedOrSaysWhyNot()
    {
        clickCell(6, 3);
        TPosel &form = m_grid->posel();
        QVERIFY(form.prepareShow({CardFileCode::Gla, 0}));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *arrival = field<QTimeEdit>("Time1");
        arrival->setFocus(Qt::TabFocusReason);
        // Selects the whole time, hours and minutes. The typed text must then replace all of it
        // and not just one section.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10:00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The focus has moved on, so the field accepted the typed time.
        QVERIFY(QApplication::focusWidget() != arrival);
        QVERIFY(form.save());
        QCOMPARE(cardAt(0).T1, QStringLiteral("10:00"));
        QVERIFY(m_prompter->asked.isEmpty());

        const QByteArray before = Bytes::readFile(cards().path());
        auto *firma = field<QComboBox>("ComboBoxFirma");
        firma->setFocus(Qt::TabFocusReason);
        // Selected so that the typed code replaces the old text instead of being added to it.
        firma->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Такого турагента нет|«XYZ»")), qPrintable(m_prompter->last()));
        // On Tab the field drops the unknown code and keeps the focus, so the clerk can type again
        // at once.
        QVERIFY(firma->currentText() != QStringLiteral("XYZ"));
        QCOMPARE(QApplication::focusWidget(), firma);
        // Typed again but not left this time: save() must run the same check itself, without
        // waiting for the field to lose focus.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
        QVERIFY(!form.save());
        // One message from Tab and one from save(). A third would mean that the same mistake is
        // reported twice.
        QCOMPARE(m_prompter->asked.size(), 2);
        QCOMPARE(Bytes::readFile(cards().path()), before);

        // Emptied first, so that the surname is the only thing left to refuse.
        firma->setEditText(QString());
        // A single space counts as no surname.
        type("ComboBoxFam", QStringLiteral(" "));
        QVERIFY(!form.save());
        QCOMPARE(m_prompter->last(), QStringLiteral("Нет фамилии гостя!|Запоминать не буду, пока не исправите"));
        QCOMPARE(Bytes::readFile(cards().path()), before);
        form.hide();
    }

    // One pass through the form by keyboard: a new surname, a suggestion, a date, Escape and F2.
    // Each step relies on the focus the step before has left.
    void theClerkNeverNeedsTheMouse()
    {
        clickCell(7, rowOf("1к4", "1"));
        TPosel &form = m_grid->posel();
        form.prepareNew({QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"), QStringLiteral("12:00"),
                         QStringLiteral("1к4"), QStringLiteral("1"), 3, 77});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *fam = field<QComboBox>("ComboBoxFam");
        fam->setFocus();
        fam->setEditText(QStringLiteral("Ябедников"));
        QTest::keyClick(fam->lineEdit(), Qt::Key_Return);
        // Enter adds the name to the list of surnames and moves on to the first name.
        QVERIFY(session().dictionaries.familiy.contains(QStringLiteral("Ябедников")));
        QVERIFY(session().dictionaries.changed);
        // The focus may be reported on the combo box or on the line edit inside it, and either is
        // right.
        QVERIFY(field<QComboBox>("ComboBoxNam")->hasFocus() || field<QComboBox>("ComboBoxNam")->lineEdit()->hasFocus());
        // A suggestion list shown while typing takes Enter as the field does: the suggestion
        // chosen, and on to the next field.
        auto *otec = field<QComboBox>("ComboBoxOtec");
        otec->setFocus();
        otec->lineEdit()->clear();
        for (QChar ch : QStringLiteral("Серге"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QAbstractItemView *suggestions = otec->completer()->popup();
        QVERIFY(suggestions->isVisible());
        suggestions->setCurrentIndex(suggestions->model()->index(0, 0));
        QTest::keyClick(suggestions, Qt::Key_Return);
        // The typed part has five letters, so anything longer shows that the suggestion was taken
        // over.
        QVERIFY(otec->currentText().startsWith(QStringLiteral("Серге")) && otec->currentText().size() > 5);
        QVERIFY(!suggestions->isVisible());
        QVERIFY(field<QLineEdit>("EditPol")->hasFocus());
        // A date of the passport is typed as digits, the day first, also over "not known".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *born = field<QDateEdit>("DRogdK");
        QVERIFY(born->hasFocus());
        // 1 January 1901 is how an unknown date appears in the field.
        QCOMPARE(born->date(), QDate(1901, 1, 1));
        // Eight digits without dots, 14 03 1975, fill day, month and year in turn.
        QTest::keyClicks(born, QStringLiteral("14031975"));
        QTest::keyClick(born, Qt::Key_Return);
        QCOMPARE(born->date(), QDate(1975, 3, 14));
        // Escape is leaving: a new card is not lost without a question.
        m_prompter->answers.push_back(Prompter::Answer::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(m_prompter->last(), QStringLiteral("Вы ввели нового клиента|Сохранить этого клиента?"));
        // F2 saves from the field the clerk is in, as in the card editor.
        const qint64 before = cards().count();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // The new card is appended, so its record number equals the count taken before.
        QCOMPARE(cards().count(), before + 1);
        QCOMPARE(cardAt(before).Fam, QStringLiteral("Ябедников"));
        QVERIFY(!form.entering());
    }

    void aReturningGuestIsOfferedACopy()
    {
        // The same surname, first name and patronymic as typed below, with a document and a date
        // of birth that the new form does not have yet.
        TAnketa earlier = card({.fam = "Смирнов", .nam = "Алексей", .otec = "Викторович", .pol = "М"});
        earlier.Ser = QStringLiteral("2803");
        earlier.Nom = QStringLiteral("456123");
        earlier.DRogd = QStringLiteral("14.03.1975");
        AppendCard(cards(), earlier);
        clickCell(7, rowOf("1к4", "1"));
        TPosel &form = m_grid->posel();
        // The fourth card: the earlier stay was appended to the two from init().
        form.prepareNew({QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"), QStringLiteral("12:00"),
                         QStringLiteral("1к4"), QStringLiteral("1"), 4, 77});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        type("ComboBoxFam", QStringLiteral("Смирнов"));
        type("ComboBoxNam", QStringLiteral("Алексей"));
        type("ComboBoxOtec", QStringLiteral("Викторович"));
        // The patronymic gets the focus first, because it is leaving this field that starts the
        // search for an earlier stay.
        field<QComboBox>("ComboBoxOtec")->setFocus();
        // Queued before the focus moves: the question is asked during the next setFocus().
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        field<QLineEdit>("EditPol")->setFocus();
        QCOMPARE(m_prompter->last(), QStringLiteral("Не первый раз навещает нас эта персона|Сделать копию?"));
        QCOMPARE(field<QDateEdit>("DRogdK")->date(), QDate(1975, 3, 14));
        QCOMPARE(field<QLineEdit>("EditSer")->text() + field<QLineEdit>("EditNom")->text(), QStringLiteral("2803456123"));
        // With the personal data copied there is nothing left to type there, so the form moves on
        // to the arrival date, although the focus was sent to EditPol.
        QVERIFY(field<QDateEdit>("DTPD1")->hasFocus());
    }
};

KV_TEST_CLASS(TestPosel)
#include "tst_posel.moc"
