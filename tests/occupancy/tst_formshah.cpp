#include "GridFixture.h"
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "core/Session.h"
#include "occupancy/Booking.h"
#include "cards/CardState.h"
#include "occupancy/GridState.h"
#include "occupancy/screens/FormShah.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QDir>
#include <QTest>

using namespace GridFixture;

class TestFormShah : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    std::unique_ptr<TestPrompter> m_prompter;
    CardState m_cardState;
    GridState m_gridState;
    std::unique_ptr<FormShah> m_form;

    Session &session() { return *m_hotel->session; }
    template <class W>
    W *get(const char *name)
    {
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
        const QModelIndex i = v->model()->index(row - 3, column - 3);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), button, {}, v->visualRect(i).center());
    }

private slots:
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(QDateTime(QDate(2008, 7, 15), QTime(10, 0)));
        m_prompter = std::make_unique<TestPrompter>();
        session().OperDay = QDate(2008, 7, 4);
        AppendCard(session().cards.main(), card({}));
        AppendCard(session().cards.main(), card({.kv = "1к2", .mesto = "2", .d1 = "01.07.2008", .d2 = "20.07.2008",
                                                 .fam = "бронь", .pol = "б", .oplat = ""}));
        m_cardState = CardState{};
        m_gridState = GridState{};
        m_form = std::make_unique<FormShah>(session(), m_cardState, m_gridState, *m_prompter);
        m_form->showGrid();
    }
    void cleanup()
    {
        m_form.reset();
        m_hotel.reset();
    }

    void showsTheMonthOfTheOperatingDay()
    {
        QTableView *v = get<QTableView>("StringGridShah");
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Портье Шахматка мест"));
        QCOMPARE(v->model()->rowCount(), 15);
        QCOMPARE(v->model()->columnCount(), 97);
        QCOMPARE(v->model()->index(0, 2).data().toString(), QStringLiteral("+И"));
        QCOMPARE(v->model()->index(4, 0).data().toString(), QStringLiteral("+?"));
        QCOMPARE(v->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("14\n<-\n1"));
        QCOMPARE(v->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("3-ст  1к1  1"));
        QCOMPARE(v->currentIndex().column(), 3); // 4 July
        QCOMPARE(m_gridState.GridMode, Grid::Shah);
        QCOMPARE(m_gridState.DayDate[3], QDate(2008, 7, 1));
        QCOMPARE(get<QLabel>("Zapisei")->text(), QStringLiteral("2"));
        QCOMPARE(get<QLabel>("Givet")->text(), QStringLiteral("1"));
        QCOMPARE(get<QComboBox>("CBFIO")->itemText(0), QStringLiteral("Иванова А.П. 1к1м1"));
        QCOMPARE(get<QComboBox>("CBKorNom")->count(), 5);
        QVERIFY(!m_form->action(QStringLiteral("Бронировать это место"))->isEnabled());
    }

    // A room with more places than a card can address is shown with nine and told once.
    void roomsBeyondWhatACardAddressesAreTold()
    {
        TNomerRec big = GridFixture::room("2", "10", 12);
        session().roomFile.append(RecordCodec::encoded(big).constData());
        m_prompter->asked.clear();
        m_form->showGrid();
        QCOMPARE(m_prompter->asked.size(), 1);
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Номерной фонд|Не все места")), qPrintable(m_prompter->last()));
        m_form->recompute();
        QCOMPARE(m_prompter->asked.size(), 1);
    }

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
        QCOMPARE(m_cardState.CurCardNo, 1);
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
    }

    void tabsBuildTheirViews()
    {
        auto *tabs = get<QTabWidget>("PageControl1");
        get<QDateEdit>("DateTimePicker1")->setDate(QDate(2008, 7, 4));
        tabs->setCurrentIndex(1);
        QCOMPARE(m_gridState.GridMode, Grid::Svob);
        QCOMPARE(combo("CBGilci"), QStringLiteral("В период с 04.07.2008 по 10.07.2008"));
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
        QCOMPARE(m_form->table(Grid::Svob).rowCount(), 3 + 9);
        m_form->chooseBuilding = [] { return QStringLiteral("7"); };
        m_form->action(QStringLiteral("Выбранный корпус показать"))->trigger();
        QCOMPARE(m_form->table(Grid::Svob).rowCount(), 3);
        m_form->action(QStringLiteral("Номера с бронью"))->trigger();
        QCOMPARE(Grid::RoomKeyRuns(m_form->table(Grid::Svob)), QStringList{QStringLiteral("1к2")});
    }

    void freeRoomsAnyWritesTheFreeRoomsList()
    {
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
        const auto marked = [rooms] {
            int n = 0;
            for (int r = 0; r < rooms->rowCount(); ++r)
                for (int c = 0; c < rooms->columnCount(); ++c)
                    n += rooms->index(r, c).data().toString().count(QChar(0x25E6));
            return n;
        };
        QCOMPARE(marked(), 0);
        m_form->action(QStringLiteral("Свободные места "))->trigger();
        QVERIFY(marked() > 0);
        // Only drawn: the cell texts stay as they were.
        QVERIFY(!m_form->table(Grid::Nomera).cell(10, 3).contains(QChar(0x25E6)));
    }

    void bookingATakenPlaceAsksFirst()
    {
        RecordFile &main = session().cards.main();
        const qint64 before = main.count();
        const Booking::Request r{QDate(2008, 7, 10), QDate(2008, 7, 12), QString(), QString(), QString()};
        m_prompter->answers.push_back(Prompter::Answer::No);
        m_form->bookPlaces(r, {{QStringLiteral("1к2"), QStringLiteral("2")}}, -1);
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Места заняты|1к2 м 2: бронь")));
        QCOMPARE(main.count(), before);
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        m_form->bookPlaces(r, {{QStringLiteral("1к2"), QStringLiteral("2")}}, -1);
        QCOMPARE(main.count(), before + 1);
    }

    void movingNeedsAGuestPressedFirst()
    {
        const int free = Grid::RowOfPlace(m_form->table(Grid::Shah), QStringLiteral("1к4"), QStringLiteral("1"));
        clickCell("StringGridShah", 7, free);
        QVERIFY(!m_form->action(QStringLiteral("Переселить"))->isEnabled());
        m_form->moveGuest();
        QCOMPARE(m_prompter->last(), QStringLiteral("Из пустого в порожнее не переселяю|Выберите переселяемого"));
        QCOMPARE(session().cards.main().count(), qint64(2));
    }

    void movingAGuest_data()
    {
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
        QVERIFY(shah.cell(2 + (split ? day : 3), newRow).startsWith(QLatin1Char('+')));
        QCOMPARE(shah.cell(2 + 4, 3).isEmpty(), !split);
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
        QCOMPARE(session().OperDay, QDate(2008, 7, 10));
        const TextTable &shah = m_form->table(Grid::Shah);
        const int row = Grid::RowOfPlace(shah, QStringLiteral("1к4"), QStringLiteral("1"));
        QVERIFY(row > 0);
        QVERIFY(shah.cell(Grid::ColumnOfDate(Grid::DayDatesFrom(QDate(2008, 7, 1)), QDate(2008, 7, 10)), row).startsWith(QLatin1Char('+')));
    }

    void typedRoomKeyJumpsToItsRow()
    {
        QComboBox *box = get<QComboBox>("CBKorNom");
        box->setFocus();
        box->lineEdit()->clear();
        QTest::keyClick(box->lineEdit(), Qt::Key_1);
        QTest::sendKeyEvent(QTest::Click, box->lineEdit(), Qt::Key_unknown, QStringLiteral("к"), {});
        QTest::keyClick(box->lineEdit(), Qt::Key_4);
        QCOMPARE(get<QTableView>("StringGridShah")->currentIndex().row(), 9);
    }

    void photoNeedsARoomPressedFirst()
    {
        m_form->action(QStringLiteral("Фото номера"))->trigger();
        QCOMPARE(m_prompter->last(), QStringLiteral("Номер не указан мышью|Щелкните левой кнопкой"));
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
        QCOMPARE(combo("CBFIO"), QStringLiteral("Иванова А.П. 03.07-06.07"));
        QCOMPARE(combo("CBKorNom"), QStringLiteral("1к1 1"));
        QCOMPARE(m_form->selection().CellCardRec, 0);
        get<QComboBox>("CBFIO")->setEditText(QStringLiteral("Никого"));
        get<QPushButton>("NaitiFIO")->click();
        QVERIFY(m_prompter->last().startsWith(QStringLiteral("Найти ФИО|")));
    }
};

KV_TEST_CLASS(TestFormShah)
#include "tst_formshah.moc"
