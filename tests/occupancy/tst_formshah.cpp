/*
 * Drives the occupancy form with simulated mouse, keyboard and menu input and checks its views,
 * its selection, its messages and the records written to the card file. The init slot builds a
 * hotel with two cards and then the form on top of it; the tests press or drag cells, trigger an
 * action and read the results back. Questions go to a prompter with queued answers, and dialogs go
 * to hooks of the form, set before the action that opens them. Positions are mostly in table
 * coordinates, where the first place and the first day sit at 3, so day d of July is column d + 2.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "core/Change.h"
#include "core/Session.h"
#include "occupancy/Booking.h"
#include "cards/CardState.h"
#include "occupancy/GridState.h"
#include "occupancy/screens/FormShah.h"
#include "occupancy/screens/GridTable.h"
#include "occupancy/screens/Posel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QDir>
#include <QTest>

using namespace GridFixture;

// One object serves the whole run, so what a test changes in the members has to be rebuilt in
// init. Record 0 of the fixture is the guest Иванова in 1к1 place 1 from 3 to 6 July 2008, record
// 1 the booking of 1к2 place 2 from 1 to 20 July. The row and record numbers written in the tests
// follow from that.
class TestFormShah : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    // Answers pushed before an action are given to the questions it raises, with std::nullopt
    // standing for Enter. What was asked, and with which default, is kept for the checks.
    std::unique_ptr<TestPrompter> m_prompter;
    CardState m_cardState;
    // The form writes its mode, dates and selection here while it lives, so a test can read them
    // after an action.
    GridState m_gridState;
    // Declared last so that it is destroyed first: it works on the session, both states and the
    // prompter above.
    std::unique_ptr<FormShah> m_form;

    Session &session() { return *m_hotel->session; }
    template <class W>
    W *get(const char *name)
    {
        // The object name has to match exactly and the type has to fit. A missing control stops
        // the run through qFatal, so callers use the result without a null check.
        W *w = m_form->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString combo(const char *name) { return get<QComboBox>(name)->currentText(); }
    // A click of the clerk on the cell of the table (table coordinates).
    void clickCell(const char *viewName, int column, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTableView *v = get<QTableView>(viewName);
        // Table coordinates count three leading rows and columns that the model leaves out. Column
        // 6, row 3 becomes model row 0, column 3, which is 4 July in the first place.
        const QModelIndex i = v->model()->index(row - 3, column - 3);
        // visualRect depends on the scroll position, so the cell is brought into view first;
        // otherwise the click could land outside the viewport.
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), button, {}, v->visualRect(i).center());
    }

    QPoint centreOf(QTableView *v, int column, int row)
    {
        // The same mapping as in clickCell, but through the functions of the model. The point
        // returned holds until the view scrolls again.
        const QModelIndex i = v->model()->index(GridTableModel::modelRow(row), GridTableModel::modelColumn(column));
        v->scrollTo(i);
        return v->visualRect(i).center();
    }
    // The clerk drags with the left button from one cell to another.
    void drag(int fromColumn, int fromRow, int toColumn, int toRow, const char *viewName = "StringGridShah")
    {
        QTableView *v = get<QTableView>(viewName);
        const QPoint from = centreOf(v, fromColumn, fromRow);
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, from);
        // The target is looked up after the press because centreOf may scroll the view, and the
        // starting point would then no longer lie over its cell.
        const QPoint to = centreOf(v, toColumn, toRow);
        QTest::mouseMove(v->viewport(), to);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, to);
    }
    // The right press that opens the cell menu; its release goes to the menu.
    void rightPress(int column, int row)
    {
        QTableView *v = get<QTableView>("StringGridShah");
        QTest::mousePress(v->viewport(), Qt::RightButton, {}, centreOf(v, column, row));
    }
    // The menu left without a command; the right button comes up again.
    void closeMenu()
    {
        get<QMenu>("BronPacet")->close();
        QTableView *v = get<QTableView>("StringGridShah");
        QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, QPoint(1, 1));
    }
    // Returns the table row, or -1 when a rooms view does not list the room. An empty place means
    // a search by the room key in column 1 alone; with a place the lookup is left to
    // Grid::RowOfPlace. Rows that were found start at 3, which is what callers test for.
    int rowOf(const TextTable &t, const QString &room, const QString &place)
    {
        if (place.isEmpty()) { // the rooms view: one row a room
            for (int r = 3; r < t.rowCount(); ++r)
                if (t.cell(1, r).trimmed() == room)
                    return r;
            return -1;
        }
        return Grid::RowOfPlace(t, room, place);
    }
    // The rooms view has its own menu, and its captions repeat those of actions of the form. The
    // action therefore has to be taken from NomeraPosel and not from m_form->action.
    QAction *roomMenuAction(const QString &caption)
    {
        for (QAction *a : get<QMenu>("NomeraPosel")->actions())
            if (a->text() == caption)
                return a;
        qFatal("no room menu action");
    }
    // What the group dialog offers: count, first and last place, the two dates.
    struct Offered
    {
        // offered() fills this struct by position, so the order of count, first, last, from and to
        // has to match the list there.
        int count = 0;
        QString first, last;
        QDate from, to;
    };
    // "Выполнить бронирование" pressed in the dialog: what the dialog then says of itself.
    static int book(QDialog &d)
    {
        // click() runs the connected slots before it returns, so result() already tells the
        // outcome. A dialog that has not been accepted reports Rejected, which is also the value
        // it starts with.
        d.findChild<QPushButton *>(QStringLiteral("Bronir"))->click();
        return d.result();
    }
    // Which cells of a view show the range marked, as "column:row" in table coordinates.
    QStringList marked(const char *viewName)
    {
        // The mark is read from the model and not from pixels. Both indexes are shifted by 3, so a
        // marked cell at model row 9, column 7 is listed as "10:12". The list runs row by row.
        QAbstractItemModel *m = get<QTableView>(viewName)->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data(GridTableModel::MarkedRole).toBool())
                    out << QStringLiteral("%1:%2").arg(c + 3).arg(r + 3);
        return out;
    }
    void showFreeOn(const QDate &day)
    {
        // The date is set first, then the tab is left and entered again. setCurrentIndex on the
        // tab already shown changes nothing and sends no signal, so without the detour the free
        // view would not be rebuilt for the new day.
        get<QDateEdit>("DateTimePicker1")->setDate(day);
        get<QTabWidget>("PageControl1")->setCurrentIndex(0);
        get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    }
    Offered offered(QDialog &d)
    {
        return {d.findChild<QSpinBox *>(QStringLiteral("MestGr"))->value(), d.findChild<QLabel *>(QStringLiteral("NaNom"))->text(),
                d.findChild<QLabel *>(QStringLiteral("KoNom"))->text(), d.findChild<QDateEdit *>(QStringLiteral("DTPd1"))->date(),
                d.findChild<QDateEdit *>(QStringLiteral("DTPd2"))->date()};
    }

private slots:
    // QtTest calls this before each test function and before each data row. The order matters: the
    // cards and the operating day must be in place before showGrid reads them, and the form needs
    // an existing session and prompter.
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(QDateTime(QDate(2008, 7, 15), QTime(10, 0)));
        m_prompter = std::make_unique<TestPrompter>();
        // 4 July makes July the month shown and falls inside both stays of the fixture.
        session().OperDay = QDate(2008, 7, 4);
        AppendCard(session().cards.main(), card({}));
        // The value "б" in pol together with an empty oplat is what the grid draws as an unpaid
        // booking.
        AppendCard(session().cards.main(), card({.kv = "1к2", .mesto = "2", .d1 = "01.07.2008", .d2 = "20.07.2008",
                                                 .fam = "бронь", .pol = "б", .oplat = ""}));
        // These are plain members that outlast a test, so they are reset by hand. Otherwise the
        // selection or the mode of the preceding test would reach the new form.
        m_cardState = CardState{};
        m_gridState = GridState{};
        m_form = std::make_unique<FormShah>(session(), m_cardState, m_gridState, *m_prompter);
        m_form->showGrid();
    }
    void cleanup()
    {
        // The form goes before the hotel, since it works on the session that the hotel owns. The
        // prompter stays and is replaced by the next init.
        m_form.reset();
        m_hotel.reset();
    }

    // Checks the form as it stands straight after showGrid, with nothing pressed yet.
    void showsTheMonthOfTheOperatingDay()
    {
        QTableView *v = get<QTableView>("StringGridShah");
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Портье Шахматка мест"));
        QCOMPARE(v->model()->rowCount(), 15);
        QCOMPARE(v->model()->columnCount(), 97);
        // Model column 2 is 3 July, the arrival of the guest: the bar opens with a plus and the
        // first letter of the name. Row 4 below is 1к2 place 2, whose unpaid booking opens on 1
        // July, column 0, with a question mark in place of the letter.
        QCOMPARE(v->model()->index(0, 2).data().toString(), QStringLiteral("+И"));
        QCOMPARE(v->model()->index(4, 0).data().toString(), QStringLiteral("+?"));
        QCOMPARE(v->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("14\n<-\n1"));
        QCOMPARE(v->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("3-ст  1к1  1"));
        QCOMPARE(v->currentIndex().column(), 3); // 4 July
        QCOMPARE(m_gridState.GridMode, Grid::Shah);
        // DayDate is indexed in table coordinates, so its entry 3 is 1 July, whereas column 3 of
        // the model, checked above, is 4 July.
        QCOMPARE(m_gridState.DayDate[3], QDate(2008, 7, 1));
        QCOMPARE(get<QLabel>("Zapisei")->text(), QStringLiteral("2"));
        // Both cards on file cover 4 July, yet this label is expected to show 1 and not 2.
        QCOMPARE(get<QLabel>("Givet")->text(), QStringLiteral("1"));
        QCOMPARE(get<QComboBox>("CBFIO")->itemText(0), QStringLiteral("Иванова А.П. 1к1м1"));
        QCOMPARE(get<QComboBox>("CBKorNom")->count(), 5);
        // No cell has been pressed, so there is no place to book yet.
        QVERIFY(!m_form->action(QStringLiteral("Бронировать это место"))->isEnabled());
    }

    // A room with more places than a card can address is shown with nine and told once.
    void roomsBeyondWhatACardAddressesAreTold()
    {
        // Building 2 and room 10 give the key 2к10; the last argument is the number of places.
        TNomerRec big = GridFixture::room("2", "10", 12);
        session().roomFile.append(RecordCodec::encoded(big).constData());
        m_prompter->asked.clear();
        m_form->showGrid();
        QCOMPARE(m_prompter->asked.size(), 1);
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Номерной фонд|Не все места")), qPrintable(m_prompter->last()));
        // Recomputing goes through the same rooms again but must not repeat the message, so the
        // total stays at one.
        m_form->recompute();
        QCOMPARE(m_prompter->asked.size(), 1);
    }

    // The form keeps two records apart. CellCardRec follows the cell just pressed, while
    // SelCardRec holds on to a guest pressed earlier. That is what allows a move to be done as
    // guest first, target second.
    void pressOnAGuestShowsWhoItIs()
    {
        clickCell("StringGridShah", 6, 3);
        QVERIFY2(combo("CBGilci").startsWith(QStringLiteral("Иванова А.П. 03-06=")), qPrintable(combo("CBGilci")));
        QCOMPARE(get<QLineEdit>("Oplat")->text(), QStringLiteral("Оплачено"));
        QCOMPARE(get<QLineEdit>("pPol")->text(), QStringLiteral("Ж"));
        QCOMPARE(get<QPushButton>("Okazano")->text(), QStringLiteral("Только проживание"));
        QCOMPARE(combo("CBKorNom"), QStringLiteral("1к1 1"));
        QCOMPARE(session().OperDay, QDate(2008, 7, 4));
        QCOMPARE(m_form->selection().CellCardRec, 0);
        QVERIFY(m_form->action(QStringLiteral("В Картотеке показать эту Анкету"))->isEnabled());
        QCOMPARE(m_form->selection().SelCardRec, 0);

        // Column 8 is 6 July. A stay does not hold its place on the day of departure, so the cell
        // offers a check-in although the guest is still named in NFirma.
        clickCell("StringGridShah", 8, 3); // the departure day
        QCOMPARE(combo("CBGilci"), QStringLiteral("Сюда можно поселить/переселить"));
        QVERIFY(get<QLineEdit>("NFirma")->text().startsWith(QStringLiteral("Иванова")));
        QVERIFY(!m_form->action(QStringLiteral("В Картотеке показать эту Анкету"))->isEnabled());
        QCOMPARE(m_form->selection().SelCardRec, 0); // the guest pressed before stays for a move
        QCOMPARE(m_form->selection().CellCardRec, -1); // but nobody is under this cell
        QCOMPARE(m_form->selection().CellRoom, QStringLiteral("1к1"));
    }

    void showInTheCardIndexClosesOnTheCard()
    {
        clickCell("StringGridShah", 6, 3);
        m_form->action(QStringLiteral("В Картотеке показать эту Анкету"))->trigger();
        // CurCardNo counts from 1 while records count from 0, so record 0 is expected as card 1.
        QCOMPARE(m_cardState.CurCardNo, 1);
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
    }

    void tabsBuildTheirViews()
    {
        auto *tabs = get<QTabWidget>("PageControl1");
        // The picker gives the first day of the free view, and 4 July yields the seven days up to
        // 10 July. It is set before the tab changes because that change builds the view.
        get<QDateEdit>("DateTimePicker1")->setDate(QDate(2008, 7, 4));
        tabs->setCurrentIndex(1);
        QCOMPARE(m_gridState.GridMode, Grid::Svob);
        QCOMPARE(combo("CBGilci"), QStringLiteral("В период с 04.07.2008 по 10.07.2008"));
        // Fifteen places less the two taken in the window leave 13. The occupied view below lists
        // those two, and the rooms view has one row for each of the five rooms.
        QCOMPARE(get<QTableView>("StringGridSvob")->model()->rowCount(), 13);
        tabs->setCurrentIndex(2);
        QCOMPARE(m_gridState.GridMode, Grid::Zan);
        QCOMPARE(get<QTableView>("StringGridZan")->model()->rowCount(), 2);
        QCOMPARE(m_form->table(Grid::Zan).cell(0, 0), QStringLiteral("Занято"));
        tabs->setCurrentIndex(3);
        QCOMPARE(m_gridState.GridMode, Grid::Nomera);
        QCOMPARE(get<QTableView>("SGNomera")->model()->rowCount(), 5);
        QCOMPARE(get<QTableView>("SGNomera")->model()->index(0, 3).data().toString(), QStringLiteral("1"));
    }

    void filtersFillTheFreeView()
    {
        get<QTabWidget>("PageControl1")->setCurrentIndex(1);
        m_form->action(QStringLiteral("Свободные номера 3 местные"))->trigger();
        QCOMPARE(combo("CBGilci"), QStringLiteral("Свободные номера 3 местные"));
        // The table counts its three leading rows too, hence 3 + 9 for nine places.
        QCOMPARE(m_form->table(Grid::Svob).rowCount(), 3 + 9);
        m_form->chooseBuilding = [] { return QStringLiteral("7"); };
        m_form->action(QStringLiteral("Выбранный корпус показать"))->trigger();
        // The hotel has no building 7, so the three leading rows are what remains.
        QCOMPARE(m_form->table(Grid::Svob).rowCount(), 3);
        // This filter is not narrowed by the building chosen a moment ago: 1к2, the room of the
        // booking, is listed again.
        m_form->action(QStringLiteral("Номера с бронью"))->trigger();
        QCOMPARE(Grid::RoomKeyRuns(m_form->table(Grid::Svob)), QStringList{QStringLiteral("1к2")});
    }

    void freeRoomsAnyWritesTheFreeRoomsList()
    {
        // The hook answers the choice of a building; the reply here means any building. The action
        // then writes its list to a file under the root of the test hotel, which is read back
        // below.
        m_form->chooseBuilding = [] { return QStringLiteral("Любой"); };
        m_form->action(QStringLiteral("Свободные номера любые"))->trigger();
        const QByteArray data = Bytes::readFile(m_hotel->root + QStringLiteral("/report/NoFonDat.txt"));
        QVERIFY(!data.isEmpty());
        // Rooms 1к1 and 1к2 hold cards in the window; the three others are free.
        QVERIFY(data.contains("|1:Nom:3"));
        QVERIFY(!data.contains("|1:Nom:2|"));
        QVERIFY(data.contains("Delimiter"));
    }

    void freePlacesAreMarkedInTheRoomsView()
    {
        get<QTabWidget>("PageControl1")->setCurrentIndex(3);
        QAbstractItemModel *rooms = m_form->view(Grid::Nomera)->model();
        // This lambda hides the member function marked(). It counts mark characters in the
        // displayed text and not cells, so a cell with two marks adds 2.
        const auto marked = [rooms] {
            int n = 0;
            for (int r = 0; r < rooms->rowCount(); ++r)
                for (int c = 0; c < rooms->columnCount(); ++c)
                    n += rooms->index(r, c).data().toString().count(QChar(0x25E6));
            return n;
        };
        // The zero proves that the marks come from the action and are not there from opening the
        // view.
        QCOMPARE(marked(), 0);
        m_form->action(QStringLiteral("Свободные места "))->trigger();
        QVERIFY(marked() > 0);
        // Only drawn: the cell texts stay as they were.
        QVERIFY(!m_form->table(Grid::Nomera).cell(10, 3).contains(QChar(0x25E6)));
    }

    // Three bookings in a row: refused by the default answer, free without a question, and
    // confirmed with Yes. The file goes from 2 records to 2, then 3, then 4. The first and the
    // third use the same request, 10 to 12 July, which falls inside the booking of 1к2 place 2.
    void bookingATakenPlaceAsksFirst()
    {
        RecordFile &main = session().cards.main();
        qint64 before = main.count();
        const Booking::Request r{QDate(2008, 7, 10), QDate(2008, 7, 12), QString(), QString(), QString()};
        m_prompter->answers.push_back(std::nullopt); // Enter: the default
        m_form->bookPlaces(r, {{QStringLiteral("1к2"), QStringLiteral("2")}}, -1);
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Места заняты|1к2 м 2: бронь")));
        QCOMPARE(m_prompter->defaults.back(), Prompter::Default::No);
        QCOMPARE(main.count(), before);
        // A stay leaving on the first day of the booking takes nothing from it.
        m_prompter->asked.clear();
        m_form->bookPlaces({QDate(2008, 7, 6), QDate(2008, 7, 8), QString(), QString(), QString()},
                           {{QStringLiteral("1к1"), QStringLiteral("1")}}, -1);
        QVERIFY(m_prompter->asked.isEmpty());
        // The expected count is raised inside the comparison, so the last check of this test
        // counts from 3.
        QCOMPARE(main.count(), ++before);
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        m_form->bookPlaces(r, {{QStringLiteral("1к2"), QStringLiteral("2")}}, -1);
        QCOMPARE(main.count(), before + 1);
    }


    // The right press opens the menu and never ends in a release on the grid: the group
    // commands take the range dragged last, not the one before it.
    void groupCommandsTakeTheRangeDraggedLast_data()
    {
        QTest::addColumn<bool>("dragBefore");
        QTest::newRow("the first drag after opening") << false;
        QTest::newRow("a second drag") << true;
    }
    void groupCommandsTakeTheRangeDraggedLast()
    {
        QFETCH(bool, dragBefore);
        const TextTable &shah = m_form->table(Grid::Shah);
        const int m1 = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("1"));
        const int m2 = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("2"));
        if (dragBefore) // 1к3 м3 to 1к4 м1, 20 to 22 July
            drag(22, m1 - 1, 24, m1);
        drag(12, m1, 14, m2); // 10 to 12 July
        // The press falls inside the dragged block, on 11 July, and must leave the range as it is.
        rightPress(13, m2);
        QMenu *menu = get<QMenu>("BronPacet");
        QVERIFY(menu->isVisible());
        Offered seen;
        // The hook stands where the dialog would be run. QCOMPARE contains a plain return and does
        // not fit a lambda that returns int, so the values are copied out and compared afterwards.
        m_form->runBookingDialog = [&](QDialog &d) {
            seen = offered(d);
            return int(QDialog::Rejected);
        };
        m_form->action(QStringLiteral("Группу мест Бронировать"))->trigger();
        closeMenu();
        QCOMPARE(seen.count, 2);
        QCOMPARE(seen.first, QStringLiteral("1к4m1"));
        QCOMPARE(seen.last, QStringLiteral("1к4m2"));
        QCOMPARE(seen.from, QDate(2008, 7, 10));
        QCOMPARE(seen.to, QDate(2008, 7, 12));

        // Booked as offered; the count of places is the clerk's to change.
        m_form->runBookingDialog = [&](QDialog &d) {
            // Three places out of a drag over two: the booking goes on with the next one, 1к4
            // place 3. The range has survived the rejected dialog, so the second round needs no
            // new drag.
            d.findChild<QSpinBox *>(QStringLiteral("MestGr"))->setValue(3);
            return book(d);
        };
        rightPress(13, m2);
        m_form->action(QStringLiteral("Группу мест Бронировать"))->trigger();
        closeMenu();
        RecordFile &main = session().cards.main();
        // Two cards of the fixture and three new ones. The new records are 2, 3 and 4, in the
        // order of the places.
        QCOMPARE(main.count(), qint64(5));
        QStringList booked;
        for (qint64 n = 2; n < 5; ++n) {
            TAnketa c;
            ReadCard(main, n, c);
            booked << c.Kv + QLatin1Char('m') + c.Mesto + QLatin1Char(' ') + c.D1 + QLatin1Char('-') + c.D2;
        }
        QCOMPARE(booked, strings({"1к4m1 10.07.2008-12.07.2008", "1к4m2 10.07.2008-12.07.2008", "1к4m3 10.07.2008-12.07.2008"}));
    }

    // The range is the places and days dragged: a free view rebuilt for another day, whose rows
    // now show other places, still offers what was dragged, marked where it stands now; a range
    // whose places the view no longer shows is refused, with no dialog.
    void theDragIsKeptAcrossARebuiltView_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("the places still shown") << false;
        QTest::newRow("a place no longer free") << true;
    }
    // The data rows run the same steps in opposite directions. In the first the drag is made in
    // the view of 4 July and the view is rebuilt for the 21st. In the second it is made on the
    // 21st and rebuilt for the 4th, where 1к2 place 2 is taken.
    void theDragIsKeptAcrossARebuiltView()
    {
        QFETCH(bool, gone);
        // A reference into the form, not a copy: it is read again after the rebuild and then gives
        // the new rows. The comparison of first and now relies on that.
        const TextTable &svob = m_form->table(Grid::Svob);
        // 1к2 м2 is booked up to the 20th: free in the view of the 21st, not of the 4th.
        showFreeOn(gone ? QDate(2008, 7, 21) : QDate(2008, 7, 4));
        const int first = rowOf(svob, QStringLiteral("1к3"), QStringLiteral("1"));
        if (gone)
            drag(24, rowOf(svob, QStringLiteral("1к2"), QStringLiteral("2")), 25, first, "StringGridSvob"); // 22-23 July
        else
            drag(12, first, 14, first + 1, "StringGridSvob"); // 10-12 July
        // Six cells either way: two rows by three days, or three rows by two days when the drag
        // starts at 1к2 place 2.
        QCOMPARE(marked("StringGridSvob").size(), 6);
        // The mark belongs to the view that was dragged in; the grid of places next to it shows
        // none.
        QVERIFY(marked("StringGridShah").isEmpty());

        showFreeOn(gone ? QDate(2008, 7, 4) : QDate(2008, 7, 21));
        const int now = rowOf(svob, QStringLiteral("1к3"), QStringLiteral("1"));
        // The view of 4 July has no rows for 1к1 place 1 and 1к2 place 2, and both stand above
        // 1к3. Its row number is therefore smaller by two there than in the view of the 21st.
        QVERIFY(gone ? now < first : now > first); // the rows show other places now
        Offered seen;
        m_form->runBookingDialog = [&](QDialog &d) {
            if (gone)
                qFatal("no dialog for a range the view no longer shows");
            seen = offered(d);
            return int(QDialog::Rejected);
        };
        m_form->action(QStringLiteral("Группу мест Бронировать"))->trigger();
        if (gone) {
            // The other end, 1к3 place 1, is still on the screen, but one missing place is enough
            // to refuse the whole range. The message names both the range and the missing place.
            QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Группы мест нет на экране|Протянутые места 1к2m2–1к3m1 с 22.07 по 23.07 ")),
                     qPrintable(m_prompter->last()));
            QVERIFY(m_prompter->last().contains(QStringLiteral("(нет 1к2m2)")));
            QVERIFY(marked("StringGridSvob").isEmpty()); // no half of a range is shown as the range
            return;
        }
        QCOMPARE(seen.count, 2);
        QCOMPARE(seen.first, QStringLiteral("1к3m1"));
        QCOMPARE(seen.last, QStringLiteral("1к3m2"));
        QCOMPARE(seen.from, QDate(2008, 7, 10));
        QCOMPARE(seen.to, QDate(2008, 7, 12));
        QStringList cells;
        // Expected are the new rows of 1к3 places 1 and 2 with columns 12 to 14, which are still
        // 10 to 12 July.
        for (int r : {now, now + 1})
            for (int c : {12, 13, 14})
                cells << QStringLiteral("%1:%2").arg(c).arg(r);
        // Both lists are sorted as text, because the order in which marked() walks the model
        // carries no meaning here.
        std::sort(cells.begin(), cells.end());
        QStringList shown = marked("StringGridSvob");
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, cells);
    }

    // A "Нет" to "Места заняты" or a refusal leaves the booking dialog open with what was
    // typed; the next press books it as typed.
    void aBookingDialogStaysOpenOnNo_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("one place") << false;
        QTest::newRow("a block of places") << true;
    }
    // Presses the booking button three times in one dialog: with a departure before the arrival,
    // with No to the question about taken places, and with Yes. The last press must write exactly
    // what was typed before the first.
    void aBookingDialogStaysOpenOnNo()
    {
        QFETCH(bool, group);
        RecordFile &main = session().cards.main();
        // This guest holds 1к4 from the 10th to the 12th, so the booking of 7 to 11 July made
        // below runs into the stay. Without the overlap there would be no question to answer with
        // No.
        Change::run([&](Change &c) { c.append(main, card({.kv = "1к4", .d1 = "10.07.2008", .d2 = "12.07.2008", .fam = "Орлов", .pol = "М"})); });
        const TextTable &shah = m_form->table(Grid::Shah);
        const int row = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("1"));
        const qint64 before = main.count();
        int firstResult = -1;
        bool openAfterRefusal = false;
        m_form->runBookingDialog = [&](QDialog &d) {
            auto *phone = d.findChild<QLineEdit *>(QStringLiteral("TelAg"));
            auto *mail = d.findChild<QLineEdit *>(QStringLiteral("MailAg"));
            // The two dialogs use the same names for the contact fields but different ones for the
            // departure date.
            auto *to = d.findChild<QDateEdit *>(group ? QStringLiteral("DTPd2") : QStringLiteral("D2DTP"));
            phone->setText(QStringLiteral("+7 4822 111111"));
            mail->setText(QStringLiteral("a@b.ru"));
            // Leaving before arriving: refused, nothing lost.
            const QDate wanted = to->date();
            to->setDate(QDate(2008, 7, 1));
            openAfterRefusal = book(d) != QDialog::Accepted && phone->text() == QStringLiteral("+7 4822 111111");
            to->setDate(wanted);
            // Queued after the refusal, so that it meets the question raised by the next press.
            m_prompter->answers.push_back(Prompter::Answer::No);
            firstResult = book(d);
            // Returning -1 skips the last booking. The record count checked below then falls
            // short, which is how a lost field fails the test.
            if (phone->text() != QStringLiteral("+7 4822 111111") || mail->text() != QStringLiteral("a@b.ru") || to->date() != wanted)
                return -1;
            m_prompter->answers.push_back(Prompter::Answer::Yes);
            return book(d);
        };
        if (group) {
            drag(9, row, 13, row + 1); // 7 to 11 July, 1к4 м1 and м2
            m_form->action(QStringLiteral("Группу мест Бронировать"))->trigger();
        } else {
            // The dialog for one place opens from a single cell, so the departure is set to 11
            // July to match the stay of the drag. The hook defined above is copied into the
            // capture before the new one replaces it; captured by reference it would end up
            // calling itself.
            m_form->runBookingDialog = [f = m_form->runBookingDialog](QDialog &d) {
                d.findChild<QDateEdit *>(QStringLiteral("D2DTP"))->setDate(QDate(2008, 7, 11));
                return f(d);
            };
            clickCell("StringGridShah", 9, row); // 7 July
            m_form->action(QStringLiteral("Бронировать это место"))->trigger();
        }
        QVERIFY(openAfterRefusal);
        QCOMPARE(firstResult, int(QDialog::Rejected));
        QVERIFY(m_prompter->asked.contains(QStringLiteral("Уехал раньше чем приехал!|Запоминать не буду, пока не исправите")));
        QCOMPARE(main.count(), before + (group ? 2 : 1));
        TAnketa c;
        // Records count from 0, so the count taken before the booking is the index of the first
        // record it appended.
        ReadCard(main, before, c);
        QCOMPARE(c.Telefon, QStringLiteral("+7 4822 111111"));
        QCOMPARE(c.Email, QStringLiteral("a@b.ru"));
        QCOMPARE(c.D2, QStringLiteral("11.07.2008"));
    }

    // A dragged place whose key a card cannot hold is refused before the dialog is filled.
    void aGroupACardCannotHoldIsRefusedAtOpening()
    {
        // Building 10 and room 1001 give 10к1001, seven characters where a card holds six.
        session().roomFile.append(RecordCodec::encoded(GridFixture::room("10", "1001", 1)).constData());
        m_form->showGrid();
        const int row = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("10к1001"), QStringLiteral("1"));
        // The grid does show this place; it is the booking that has to refuse it.
        QVERIFY(row >= 3);
        drag(8, row, 9, row);
        m_form->runBookingDialog = [](QDialog &) -> int { qFatal("the dialog is not opened for a place a card cannot hold"); };
        m_prompter->asked.clear();
        m_form->action(QStringLiteral("Группу мест Бронировать"))->trigger();
        QCOMPARE(m_prompter->asked.size(), qsizetype(1));
        QVERIFY2(m_prompter->last().contains(QStringLiteral("длиннее 6 знаков")), qPrintable(m_prompter->last()));
    }

    // A check-in saved while a free, occupied or rooms view is shown: the view is counted
    // again from the file, as a grid opened afresh counts it.
    void everyViewCountsAgainAfterACheckIn_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Фильтр Свободные") << 1;
        QTest::newRow("Места Занятые") << 2;
        QTest::newRow("the rooms") << 3;
    }
    void everyViewCountsAgainAfterACheckIn()
    {
        QFETCH(int, tab);
        // Indexed by tab number, so the order has to match the tabs of PageControl1.
        const std::array<Grid::View, 4> views = {Grid::Shah, Grid::Svob, Grid::Zan, Grid::Nomera};
        const Grid::View view = views[size_t(tab)];
        QTabWidget *tabs = get<QTabWidget>("PageControl1");
        // The occupied view has no row for 1к3 place 1, which is still free. For that case the
        // cell is pressed in the free view and the tab changed afterwards, so the selection has to
        // survive the change.
        tabs->setCurrentIndex(tab == 3 ? 3 : 1);
        if (tab == 3) {
            QTableView *v = get<QTableView>("SGNomera");
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centreOf(v, 7, rowOf(m_form->table(Grid::Nomera), QStringLiteral("1к3"), QString())));
        } else {
            clickCell("StringGridSvob", 7, rowOf(m_form->table(Grid::Svob), QStringLiteral("1к3"), QStringLiteral("1")));
        }
        tabs->setCurrentIndex(tab); // the occupied places are looked at while the form is open
        const QStringList before = GridFixture::cells(m_form->table(view), 0, 3, 97);
        bool saved = false;
        m_form->runPosel = [&](TPosel &form) {
            // A field is looked up as a combo box first and taken for a line edit if there is none
            // of that name, so one helper serves both kinds.
            const auto type = [&](const char *name, const QString &text) {
                if (auto *box = form.findChild<QComboBox *>(QLatin1String(name)))
                    box->setEditText(text);
                else
                    form.findChild<QLineEdit *>(QLatin1String(name))->setText(text);
            };
            type("ComboBoxFam", QStringLiteral("Смирнов"));
            type("ComboBoxNam", QStringLiteral("Алексей"));
            type("ComboBoxOtec", QStringLiteral("Викторович"));
            type("EditPol", QStringLiteral("М"));
            form.findChild<QDateEdit *>(QStringLiteral("DRogdK"))->setDate(QDate(1975, 3, 14));
            type("ComboBoxRogd", QStringLiteral("Тверь Тверская Россия"));
            type("ComboBoxTD", QStringLiteral("Паспорт"));
            type("EditSer", QStringLiteral("2803"));
            type("EditNom", QStringLiteral("456123"));
            form.findChild<QDateEdit *>(QStringLiteral("DWDok"))->setDate(QDate(2003, 5, 20));
            type("EditKem", QStringLiteral("ОВД Заволжского р-на г.Твери"));
            type("ComboBoxNP", QStringLiteral("Тверь"));
            type("ComboBoxObl", QStringLiteral("Тверская"));
            type("ComboBoxGos", QStringLiteral("Россия"));
            type("ComboBoxWseUl", QStringLiteral("Советская"));
            type("EditDKK", QStringLiteral("12-1-45"));
            // The outcome is kept outside the hook and checked after the action has returned,
            // together with the messages that would explain a failure.
            saved = form.save();
            form.leave();
            return int(QDialog::Accepted);
        };
        (tab == 3 ? roomMenuAction(QStringLiteral("Разместить на это место")) : m_form->action(QStringLiteral("Разместить на это место")))
            ->trigger();
        QVERIFY2(saved, qPrintable(m_prompter->asked.join(QLatin1Char('\n'))));
        QCOMPARE(m_gridState.GridMode, view);
        // Separate states keep the second form from writing into those of the form under test.
        // Both forms read the same session, so they have to arrive at the same cells.
        CardState cardState;
        GridState gridState;
        FormShah fresh(session(), cardState, gridState, *m_prompter);
        fresh.showGrid();
        fresh.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
        const QStringList after = GridFixture::cells(m_form->table(view), 0, 3, 97);
        // Guards against an empty success: without it the test would also pass if neither form
        // showed the new guest.
        QVERIFY(after != before);
        QCOMPARE(after, GridFixture::cells(fresh.table(view), 0, 3, 97));
        QCOMPARE(m_form->table(view).rowCount(), fresh.table(view).rowCount());
    }

    // The card opened moves the operating day to its arrival: the picker, the day marked and
    // whoever listens follow.
    void openingACardShowsItsArrivalAsTheDay()
    {
        QDate told;
        connect(m_form.get(), &FormShah::operDayChanged, this, [&](const QDate &d) { told = d; });
        // Column 12 is 10 July, well inside the booking, so the day pressed and the arrival on the
        // 1st cannot be confused.
        clickCell("StringGridShah", 12, Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к2"), QStringLiteral("2")));
        // The form is left without saving: opening the card is already enough to move the
        // operating day.
        m_form->runPosel = [](TPosel &) { return int(QDialog::Rejected); };
        m_form->action(QStringLiteral("Показать эту Анкету"))->trigger();
        QCOMPARE(session().OperDay, QDate(2008, 7, 1));
        QCOMPARE(told, QDate(2008, 7, 1));
        QCOMPARE(get<QDateEdit>("DateTimePicker1")->date(), QDate(2008, 7, 1));
        QAbstractItemModel *m = get<QTableView>("StringGridShah")->model();
        QVERIFY(m->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid()); // 1 July
        // Model column 9 is 10 July, the day pressed; the mark must not be there.
        QVERIFY(!m->headerData(9, Qt::Horizontal, Qt::BackgroundRole).isValid());
    }

    void noDragNoGroup()
    {
        // 1к4 place 1 on 11 July, pressed without a drag before it.
        rightPress(13, 12);
        m_form->runBookingDialog = [](QDialog &) -> int { qFatal("no dialog without a range"); };
        m_form->action(QStringLiteral("Группу Карточек пометить \"уд\""))->trigger();
        closeMenu();
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Группа мест не выбрана|")));
    }

    // In every view: a guest pressed, then a free place; what the guest commands and the
    // settling are enabled for, and what they open.
    void commandsFollowTheCellPressed_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<QString>("guestRoom");
        QTest::addColumn<QString>("guestPlace");
        QTest::addColumn<QDate>("guestDay");
        QTest::addColumn<qint64>("guestRecord");
        QTest::addColumn<bool>("settleOnGuest");
        QTest::addColumn<QString>("freeRoom");
        QTest::addColumn<QString>("freePlace");
        QTest::addColumn<QDate>("freeDay");
        QTest::addColumn<QString>("settles"); // room and place of the new guest
        // The numbers are cast because QtTest requires the type streamed in to be that of the
        // column. Here and below the record is the one expected to open for the guest pressed.
        QTest::newRow("all places") << 0 << "StringGridShah" << "1к1" << "1" << QDate(2008, 7, 4) << qint64(0) << false << "1к4" << "1"
                                    << QDate(2008, 7, 5) << "1к4 1";
        // Record 2 is the guest Петров, appended by the test itself. His place is listed as free
        // because he arrives on the 20th, after the window of 4 to 10 July, yet a press on the
        // 21st is on his card.
        QTest::newRow("free places") << 1 << "StringGridSvob" << "1к3" << "1" << QDate(2008, 7, 21) << qint64(2) << false << "1к4"
                                     << "2" << QDate(2008, 7, 5) << "1к4 2";
        // The occupied view lists no place that is free throughout, so the free cell is a later
        // day in the same row, two days after the departure on the 6th.
        QTest::newRow("occupied places") << 2 << "StringGridZan" << "1к1" << "1" << QDate(2008, 7, 4) << qint64(0) << false << "1к1"
                                         << "1" << QDate(2008, 7, 8) << "1к1 1";
        // The rooms view: a room with a guest still has free places; the first one is taken.
        QTest::newRow("rooms") << 3 << "SGNomera" << "1к1" << "" << QDate(2008, 7, 4) << qint64(0) << true << "1к4" << ""
                               << QDate(2008, 7, 5) << "1к4 1";
    }
    void commandsFollowTheCellPressed()
    {
        QFETCH(int, tab);
        QFETCH(QString, viewName);
        QFETCH(QString, guestRoom);
        QFETCH(QString, guestPlace);
        QFETCH(QDate, guestDay);
        QFETCH(qint64, guestRecord);
        QFETCH(bool, settleOnGuest);
        QFETCH(QString, freeRoom);
        QFETCH(QString, freePlace);
        QFETCH(QDate, freeDay);
        QFETCH(QString, settles);
        // A guest later in the month, on a place that is free in the window of the free view.
        AppendCard(session().cards.main(), card({.kv = "1к3", .mesto = "1", .d1 = "20.07.2008", .d2 = "23.07.2008", .fam = "Петров"}));
        m_form->showGrid();
        get<QTabWidget>("PageControl1")->setCurrentIndex(tab);
        const Grid::View view = m_gridState.GridMode;
        const TextTable &t = m_form->table(view);
        QTableView *v = m_form->findChild<QTableView *>(viewName);
        const auto press = [&](const QString &room, const QString &place, const QDate &day) {
            const int row = rowOf(t, room, place);
            QVERIFY2(row >= 3, qPrintable(room + place));
            // The column is looked up from the dates the form holds at the time of the press, not
            // computed from the day of the month.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centreOf(v, Grid::ColumnOfDate(m_gridState.DayDate, day), row));
        };
        QAction *show = m_form->action(QStringLiteral("Показать эту Анкету"));
        QAction *settle = view == Grid::Nomera ? roomMenuAction(QStringLiteral("Разместить на это место"))
                                               : m_form->action(QStringLiteral("Разместить на это место"));
        QPushButton *ankWkl = get<QPushButton>("AnkWkl");
        qint64 shown = -1;
        QString placed;
        // One hook serves both commands. entering() tells a check-in, where the room and place
        // offered are noted, from an existing card, where its record is noted. Both are left
        // without saving.
        m_form->runPosel = [&](TPosel &form) {
            if (form.entering())
                placed = form.findChild<QComboBox *>(QStringLiteral("ComboBoxKv"))->currentText() + QLatin1Char(' ')
                         + form.findChild<QLineEdit *>(QStringLiteral("EMesto"))->text();
            else
                shown = form.record().value_or(-1);
            return int(QDialog::Rejected);
        };

        press(guestRoom, guestPlace, guestDay);
        QVERIFY(ankWkl->isEnabled());
        QVERIFY(show->isEnabled());
        QCOMPARE(settle->isEnabled(), settleOnGuest);
        ankWkl->click();
        QCOMPARE(shown, guestRecord);

        press(freeRoom, freePlace, freeDay);
        QVERIFY(!ankWkl->isEnabled());
        QVERIFY(!show->isEnabled());
        QVERIFY(settle->isEnabled());
        // Cleared because the record of the guest is still in it and would fail the check below. A
        // disabled action ignores trigger(), so the value has to stay at -1.
        shown = -1;
        show->trigger();
        QCOMPARE(shown, qint64(-1)); // nobody is shown for a free place
        settle->trigger();
        QCOMPARE(placed, settles);
        QCOMPARE(session().cards.main().count(), qint64(3)); // nothing written by opening the form
    }

    // A blank time or "8:00" is no time: the press still finds the guest, as the grid draws it.
    void aGuestWithATimeThatIsNoTimeIsFound_data()
    {
        QTest::addColumn<QString>("time");
        QTest::newRow("blank") << "";
        QTest::newRow("one-digit hour") << "8:00";
    }
    void aGuestWithATimeThatIsNoTimeIsFound()
    {
        QFETCH(QString, time);
        // A named buffer, because the card takes raw pointers; it has to live until the card has
        // been appended.
        const QByteArray t = time.toUtf8();
        AppendCard(session().cards.main(), card({.kv = "1к4", .mesto = "1", .d1 = "03.07.2008", .t1 = t.constData(), .d2 = "06.07.2008",
                                                 .t2 = t.constData(), .fam = "Сидоров"}));
        m_form->showGrid();
        const int row = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к4"), QStringLiteral("1"));
        // Column 8 is 6 July, the day of departure, which counts as free. Pressing it first makes
        // sure that the selection checked below comes from the press on the guest.
        clickCell("StringGridShah", 8, row); // a free day first
        clickCell("StringGridShah", 6, row); // the guest
        QVERIFY(m_prompter->asked.isEmpty());
        QCOMPARE(m_form->selection().CellCardRec, 2);
        QVERIFY2(combo("CBGilci").startsWith(QStringLiteral("Сидоров")), qPrintable(combo("CBGilci")));
        QVERIFY(!m_form->action(QStringLiteral("Разместить на это место"))->isEnabled());
        QVERIFY(m_form->action(QStringLiteral("Показать эту Анкету"))->isEnabled());
    }

    // Rows a card cannot address are refused, naming the limit; a departure before the arrival
    // as the check-in form refuses it. Nothing is written.
    void bookingsACardCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("place 12") << "place 12" << "1–9";
        QTest::newRow("a seven-character key") << "long key" << "длиннее 6 знаков";
        QTest::newRow("departure before arrival") << "dates" << "Уехал раньше чем приехал!|Запоминать не буду, пока не исправите";
    }
    void bookingsACardCannotHoldAreRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        RecordFile &main = session().cards.main();
        session().roomFile.append(RecordCodec::encoded(GridFixture::room("2", "10", 12)).constData());
        session().roomFile.append(RecordCodec::encoded(GridFixture::room("10", "1001", 1)).constData());
        // Places 1 to 9 of 2к10 are held on the 5th: the next one is 10.
        for (int p = 1; p <= 9; ++p) {
            const QByteArray place = QByteArray::number(p);
            AppendCard(main, card({.kv = "2к10", .mesto = place.constData(), .d1 = "04.07.2008", .d2 = "07.07.2008"}));
        }
        m_form->showGrid();
        m_prompter->asked.clear();
        // Counted after the nine stays were added, so the final comparison sees what the refused
        // commands wrote and nothing else.
        const qint64 before = main.count();
        m_form->runBookingDialog = [&](QDialog &d) {
            if (how == u"dates")
                d.findChild<QDateEdit *>(QStringLiteral("D2DTP"))->setDate(QDate(2008, 7, 4));
            // In the dates case the arrival is the day pressed, 5 July, and the departure was just
            // set to the 4th, so the button has to refuse.
            return book(d);
        };
        m_form->runPosel = [](TPosel &) -> int { qFatal("the form is not opened for a place a card cannot hold"); };
        if (how == u"place 12") {
            get<QTabWidget>("PageControl1")->setCurrentIndex(3);
            const int row = rowOf(m_form->table(Grid::Nomera), QStringLiteral("2к10"), QString());
            QTableView *v = get<QTableView>("SGNomera");
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centreOf(v, 7, row));
            // In the rooms view the form picks the free place itself. With places 1 to 9 held on
            // the 5th that is 10, which a card cannot address, so both the check-in and the
            // booking are refused.
            QCOMPARE(m_form->selection().CellPlace, QStringLiteral("10"));
            roomMenuAction(QStringLiteral("Разместить на это место"))->trigger();
            QVERIFY2(m_prompter->last().contains(message), qPrintable(m_prompter->last()));
            m_prompter->asked.clear();
            roomMenuAction(QStringLiteral("Бронировать это место"))->trigger();
        } else {
            const int row = how == u"dates" ? Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к4"), QStringLiteral("1"))
                                            : Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("10к1001"), QStringLiteral("1"));
            QVERIFY(row >= 3);
            clickCell("StringGridShah", 7, row);
            // The dates case skips the check-in: its place is a valid one, so the form would open
            // and run into the qFatal above.
            if (how != u"dates") {
                m_form->action(QStringLiteral("Разместить на это место"))->trigger();
                QVERIFY2(m_prompter->last().contains(message), qPrintable(m_prompter->last()));
                m_prompter->asked.clear();
            }
            m_form->action(QStringLiteral("Бронировать это место"))->trigger();
        }
        // The messages were cleared after the check-in was refused, so exactly one may come from
        // the booking.
        QCOMPARE(m_prompter->asked.size(), qsizetype(1));
        QVERIFY2(m_prompter->last().contains(message), qPrintable(m_prompter->last()));
        QCOMPARE(main.count(), before);
    }

    void servicesPriceListAndTariffsOpen()
    {
        QStringList opened;
        // This hook receives the price list and the tariffs, while the guest account goes to
        // runAccount below. The text noted is the object name, a bar and the window title.
        m_form->runScreen = [&](QDialog &d) {
            opened << d.objectName() + QLatin1Char('|') + d.windowTitle();
            return int(QDialog::Rejected);
        };
        clickCell("StringGridShah", 6, 3);
        QVERIFY(m_form->action(QStringLiteral("Услуги Прайс"))->isEnabled());
        m_form->action(QStringLiteral("Услуги Прайс"))->trigger();
        m_form->action(QStringLiteral("Тариф"))->trigger();
        QCOMPARE(opened.size(), 2);
        QVERIFY2(opened[1].endsWith(QStringLiteral("Настройка системы тарифов проживания")), qPrintable(opened[1]));
        // The services of the guest pressed open the guest account.
        QPushButton *okazano = get<QPushButton>("Okazano");
        QVERIFY(okazano->isEnabled());
        int accounts = 0;
        m_form->runAccount = [&](QDialog &) {
            ++accounts;
            return int(QDialog::Rejected);
        };
        okazano->click();
        QCOMPARE(accounts, 1);
        // The guest left on the 6th, so there is nobody on 7 July whose services could be shown.
        clickCell("StringGridShah", 9, 3); // a free day
        QVERIFY(!okazano->isEnabled());
    }

    void movingOverALaterBookingAsks()
    {
        RecordFile &main = session().cards.main();
        const int booked = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к2"), QStringLiteral("2"));
        clickCell("StringGridShah", 6, 3);  // the guest, 3 to 6 July
        // The cell pressed is free, but the stay of 3 to 6 July keeps its dates and lies inside
        // the booking of 1 to 20 July. That is why a press on a free day still leads to the
        // question.
        clickCell("StringGridShah", 24, booked); // 22 July, after the booking of 1 to 20 July
        QVERIFY(m_form->action(QStringLiteral("Переселить"))->isEnabled());
        m_prompter->answers.push_back(std::nullopt); // Enter
        m_form->moveGuest();
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Места заняты|1к2 м 2: бронь 01.07-20.07")), qPrintable(m_prompter->last()));
        QCOMPARE(m_prompter->defaults.back(), Prompter::Default::No);
        TAnketa guest;
        ReadCard(main, 0, guest);
        // Enter took the default No, so the guest is still in the old room and no record was
        // added.
        QCOMPARE(guest.Kv, QStringLiteral("1к1"));
        QCOMPARE(main.count(), qint64(2));
    }

    void movingNeedsAGuestPressedFirst()
    {
        const int free = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к4"), QStringLiteral("1"));
        clickCell("StringGridShah", 7, free);
        QVERIFY(!m_form->action(QStringLiteral("Переселить"))->isEnabled());
        // Called directly, past the disabled action, to check that moveGuest itself refuses when
        // no guest has been selected.
        m_form->moveGuest();
        QCOMPARE(m_prompter->last(), QStringLiteral("Из пустого в порожнее не переселяю|Выберите переселяемого"));
        QCOMPARE(session().cards.main().count(), qint64(2));
    }

    void movingAGuest_data()
    {
        // The July day pressed on the new place: 5 lies within the stay of 3 to 6 July, 2 lies
        // before it. A split ends the old card on the 5th and adds one for the rest, which makes 3
        // cards. A whole move changes the room in the card itself and leaves 2.
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("oldD2");
        QTest::newRow("the rest of the stay") << 5 << true << 3 << "05.07.2008";
        QTest::newRow("the whole stay, asked") << 5 << false << 2 << "06.07.2008";
        QTest::newRow("a stay still to come, not asked") << 2 << false << 2 << "06.07.2008";
    }
    void movingAGuest()
    {
        QFETCH(int, day);
        QFETCH(bool, split);
        QFETCH(int, cards);
        QFETCH(QString, oldD2);
        RecordFile &main = session().cards.main();
        const int free = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к4"), QStringLiteral("1"));
        clickCell("StringGridShah", 6, 3); // the guest, 3 to 6 July
        clickCell("StringGridShah", 2 + day, free);
        QVERIFY(m_form->action(QStringLiteral("Переселить"))->isEnabled());
        m_form->askMoveTime = [] { return QStringLiteral("14:30"); };
        // The question is expected for day 5, when the guest has already arrived, and not for day
        // 2. An answer is queued just for the first case, so that none is left over.
        const bool asked = day >= 3;
        if (asked)
            m_prompter->answers.push_back(split ? Prompter::Answer::Yes : Prompter::Answer::No);
        m_form->moveGuest();
        QCOMPARE(m_prompter->asked.size(), qsizetype(asked ? 1 : 0));
        QCOMPARE(main.count(), qint64(cards));
        TAnketa first;
        ReadCard(main, 0, first);
        QCOMPARE(first.D2, oldD2);
        QCOMPARE(first.Kv, split ? QStringLiteral("1к1") : QStringLiteral("1к4"));
        const TextTable &shah = m_form->table(Grid::Shah);
        const int newRow = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("1"));
        // After a split the new bar opens on the day pressed, column 7. After a whole move it
        // opens on the arrival, 3 July, which is column 5 even when another day was pressed.
        QVERIFY(shah.cell(2 + (split ? day : 3), newRow).startsWith(QLatin1Char('+')));
        // Column 6, row 3 is 4 July in the old place: still occupied after a split, empty after a
        // whole move.
        QCOMPARE(shah.cell(2 + 4, 3).isEmpty(), !split);
    }

    // The unpaid booking of the fixture is drawn as unpaid in every cell, and a press on any
    // of them is on its card.
    void anUnpaidBookingIsDrawnAndPressedAsItsCard()
    {
        const TextTable &shah = m_form->table(Grid::Shah);
        const int row = Grid::RowOfPlace(shah, QStringLiteral("1к2"), QStringLiteral("2"));
        QTableView *v = get<QTableView>("StringGridShah");
        for (int day : {1, 2, 10}) {
            // Two ways of counting meet here: day 10 is column 9 for the model and column 12 for
            // clickCell.
            const QModelIndex i = v->model()->index(GridTableModel::modelRow(row), day - 1);
            QCOMPARE(i.data(GridTableModel::BarRole).toInt(), int(GridTableModel::Bar::BookingUnpaid));
            QCOMPARE(i.data(GridTableModel::CardRole).toLongLong(), 1);
            clickCell("StringGridShah", day + 2, row);
            QCOMPARE(m_gridState.GridSelection.CellCardRec, 1);
        }
    }

    // A card written elsewhere (the card editor, a tool) is drawn without a rebuild asked for.
    void aChangeElsewhereRedrawsTheGrid()
    {
        RecordFile &main = session().cards.main();
        // The card is written through Change and not by the form, and no showGrid follows. The
        // redraw has to come from the form noticing the change.
        Change::run([&](Change &c) { c.append(main, card({.kv = "1к3", .d1 = "08.07.2008", .d2 = "10.07.2008", .fam = "Орлов", .pol = "М"})); });
        const TextTable &shah = m_form->table(Grid::Shah);
        const int row = Grid::RowOfPlace(shah, QStringLiteral("1к3"), QStringLiteral("1"));
        // Column 10 is 8 July, the arrival, where the bar opens with a plus and the first letter
        // of the name.
        QCOMPARE(shah.cell(10, row), QStringLiteral("+О"));
        QCOMPARE(get<QLabel>("Zapisei")->text(), QStringLiteral("3"));
        clickCell("StringGridShah", 11, row);
        QCOMPARE(m_gridState.GridSelection.CellCardRec, 2);
        QVERIFY(combo("CBGilci").startsWith(QStringLiteral("Орлов А.П. 08-10=")));
    }

    void bookingAFreePlaceDrawsItsBar()
    {
        RecordFile &main = session().cards.main();
        const qint64 before = main.count();
        const Booking::Request r{QDate(2008, 7, 10), QDate(2008, 7, 12), QString(), QString(), QString()};
        m_form->bookPlaces(r, {{QStringLiteral("1к4"), QStringLiteral("1")}}, int(before) + 1);
        QVERIFY(m_prompter->asked.isEmpty());
        QCOMPARE(main.count(), before + 1);
        TAnketa c;
        ReadCard(main, before, c);
        QCOMPARE(c.Pol, QStringLiteral("б"));
        QCOMPARE(c.SostKli, QStringLiteral("Неоплачена Бронь"));
        // Booking moves the operating day from the 4th to the first day booked, and the picker
        // follows it.
        QCOMPARE(session().OperDay, QDate(2008, 7, 10));
        QCOMPARE(get<QDateEdit>("DateTimePicker1")->date(), QDate(2008, 7, 10)); // the grid's day, rebuilt
        const TextTable &shah = m_form->table(Grid::Shah);
        const int row = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("1"));
        QVERIFY(row > 0);
        // The window still begins on 1 July, so the 10th is column 12, the first cell of the new
        // bar.
        QVERIFY(shah.cell(Grid::ColumnOfDate(Grid::DayDatesFrom(QDate(2008, 7, 1)), QDate(2008, 7, 10)), row).startsWith(QLatin1Char('+')));
    }

    void typedRoomKeyJumpsToItsRow()
    {
        QComboBox *box = get<QComboBox>("CBKorNom");
        box->setFocus();
        box->lineEdit()->clear();
        QTest::keyClick(box->lineEdit(), Qt::Key_1);
        // The Cyrillic letter has no Qt key code that keyClick could turn into text, so the event
        // is sent with the text given.
        QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QStringLiteral("к"), {});
        QTest::keyClick(box->lineEdit(), Qt::Key_4);
        // Model row 9 is table row 12, the first place of 1к4.
        QCOMPARE(get<QTableView>("StringGridShah")->currentIndex().row(), 9);
    }

    void photoNeedsARoomPressedFirst()
    {
        m_form->action(QStringLiteral("Фото номера"))->trigger();
        QCOMPARE(m_prompter->last(), QStringLiteral("Номер не указан мышью|Щелкните левой кнопкой"));
        // Once a room has been pressed, the refusal changes from a missing room to a missing photo
        // file.
        clickCell("StringGridShah", 6, 3);
        clickCell("StringGridShah", 6, 4);
        m_form->action(QStringLiteral("Фото номера"))->trigger();
        // The message names the hotel's own photo folder.
        QCOMPARE(m_prompter->last(), QStringLiteral("Нет файла с фото в ") + QDir::toNativeSeparators(session().folder.path(QStringLiteral("Foto")))
                                         + QStringLiteral("|Поместите его туда"));
    }

    void findByNameShowsTheCard()
    {
        get<QComboBox>("CBFIO")->setEditText(QStringLiteral("Иван"));
        get<QPushButton>("NaitiFIO")->click();
        // The beginning of a surname is enough: the box is filled with the full entry and the
        // dates, and the room and the selected card follow. A name that is not on file gives a
        // message instead.
        QCOMPARE(combo("CBFIO"), QStringLiteral("Иванова А.П. 03.07-06.07"));
        QCOMPARE(combo("CBKorNom"), QStringLiteral("1к1 1"));
        QCOMPARE(m_form->selection().CellCardRec, 0);
        get<QComboBox>("CBFIO")->setEditText(QStringLiteral("Никого"));
        get<QPushButton>("NaitiFIO")->click();
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Найти ФИО|")));
    }
};

// The class has Q_OBJECT and is declared in a source file, so its moc output has to be included
// here, after the class is complete.
KV_TEST_CLASS(TestFormShah)
#include "tst_formshah.moc"
