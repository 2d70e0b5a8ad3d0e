/*
 * Drives the card editor through the running application as a clerk would: by keys, focus changes,
 * buttons and menus, with TestPrompter standing at the other end of the questions. Each test
 * writes its cards into a new hotel folder, logs in through start, acts on controls found by
 * object name, and then checks the screen, the messages asked and the card file. Answers are
 * queued before the action that asks, since the question comes up inside that action. Records are
 * counted from 0 in the file and from 1 in the position line and the slider, and the editor opens
 * on the last card.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "admin/screens/StartWindow.h"
#include "app/Application.h"
#include "cards/CardRules.h"
#include "cards/screens/CardEditor.h"
#include "cards/screens/MainWindow.h"
#include "core/AtomicFile.h"
#include "core/Conversions.h"
#include "core/Session.h"
#include "core/Startup.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCompleter>
#include <QComboBox>
#include <QMenu>
#include <QDateEdit>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

namespace {

// A man settled in 1к2, not yet paid, with his own number and key.
TAnketa guest(int kart, const char *fam, const char *nam = "Иван", const char *otec = "Петрович")
{
    return TestCards::card({.kv = "1к2", .d1 = "18.12.2026", .t1 = "12:00", .d2 = "22.12.2026", .fam = fam, .nam = nam,
                            .otec = otec, .pol = "М", .dRogd = "01.02.1980", .kogda = "01.01.1901", .oplat = "",
                            .kart = kart, .key = 900000000 + kart});
}

} // namespace

class TestCardEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The application holds a reference to the prompter and works in the folder, so both are
    // declared before it: members are destroyed in reverse order, the application first.
    std::unique_ptr<TestPrompter> m_prompter;
    std::unique_ptr<Application> m_app;

    QString root() const { return m_dir->filePath(QStringLiteral("hotel")); }

    // A hotel with these cards, logged in with the password.
    void start(const std::vector<TAnketa> &cards, const QString &password = QStringLiteral("847215"))
    {
        // Creates the folders first, since the card file below is written into Baza.
        Startup::prepareInstallFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT));
        {
            RecordFile main(root() + QStringLiteral("/Baza/Anketi.dat"), TAnketa::Size);
            main.createEmpty();
            for (const TAnketa &c : cards)
                AppendCard(main, c);
        }
        m_app = std::make_unique<Application>(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), *m_prompter);
        QCOMPARE(m_app->start(), -1);
        m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("Parol"))->setText(password);
        m_app->login(false);
        // A password of the installation is replaced by the user's own before going on.
        if (m_app->startWindow()->asksNewPassword()) {
            m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol"))->setText(QStringLiteral("4u7k2m"));
            m_app->startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol2"))->setText(QStringLiteral("4u7k2m"));
            m_app->login(false);
        }
        QVERIFY(m_app->mainWindow()->isEnabled());
    }

    template <class W>
    W *get(const char *name)
    {
        W *w = m_app->mainWindow()->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Tries a combo box first and falls back to a line edit, so tests can name either kind of
    // field. A name that is neither ends the run in get.
    QString text(const char *name)
    {
        if (auto *c = m_app->mainWindow()->findChild<QComboBox *>(QLatin1String(name)))
            return c->currentText();
        return get<QLineEdit>(name)->text();
    }
    // Changes the text without keys and without moving the focus, so whatever the editor does when
    // a field is left does not happen here. Tests of that behaviour use typeText or leaveForReal
    // instead.
    void setCombo(const char *name, const QString &t) { get<QComboBox>(name)->setEditText(t); }
    void click(const char *name) { get<QPushButton>(name)->click(); }
    RecordFile &main() { return m_app->session().cards.main(); }
    // Reads the record from the file at each call, so the result is what was saved and not what
    // the screen shows.
    TAnketa stored(qint64 n)
    {
        TAnketa c;
        ReadCard(main(), n, c);
        return c;
    }
    QString position() { return get<QGroupBox>("NavGroup")->title(); }
    // Letters typed into the focused widget as the keyboard sends them (any alphabet).
    static void typeText(const QString &text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }
    // The clerk leaves a field (Tab or a click elsewhere).
    // The focus moves as the clerk moves it, from a field to the next one.
    static void leaveForReal(QWidget *field, QWidget *next)
    {
        field->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        next->setFocus();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prompter = std::make_unique<TestPrompter>();
    }
    // Ends the application before init replaces the folder and the prompter it uses.
    void cleanup() { m_app.reset(); }

    void emptyIndexStartsANewCardAndSavesCardOne()
    {
        start({});
        // With no card to show, the editor prepares a new one by itself: the captions stand in for
        // the names, 01.01.1901 for unknown dates, and Cancel is off because there is no card to
        // go back to.
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::Star);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Фамилия"));
        QCOMPARE(text("ComboBoxNam"), QStringLiteral("Имя"));
        QCOMPARE(text("EditPol"), QStringLiteral("М"));
        QCOMPARE(text("Gragdan"), QStringLiteral("Россия"));
        QCOMPARE(get<QDateEdit>("DRogdK")->date(), QDate(1901, 1, 1));
        QCOMPARE(get<QDateEdit>("DatWDok")->date(), QDate(1901, 1, 1));
        QCOMPARE(text("EditKart"), QStringLiteral("1"));
        QVERIFY(!get<QPushButton>("Otmena")->isEnabled());
        QCOMPARE(position(), QStringLiteral("Запись 0-я из 0"));
        setCombo("ComboBoxFam", QStringLiteral("Сидоров"));
        click("Save");
        QCOMPARE(CardCount(main()), 1);
        const TAnketa c = stored(0);
        QCOMPARE(c.Kart, 1);
        QCOMPARE(c.Fam, QStringLiteral("Сидоров"));
        QCOMPARE(c.DRogd, QStringLiteral("01.01.1901"));
        QCOMPARE(c.Admin, QStringLiteral("01"));
        // The account number is the client key written out in digits, the same rule the desk
        // applies to a card without a number.
        QCOMPARE(c.S4et, QString::number(c.Klu4));
        QVERIFY(c.DWKorr > 46000);
        QCOMPARE(position(), QStringLiteral("Запись 1-я из 1"));
    }

    // The clerk types a date into the field that has the focus and leaves it with Tab, as
    // at the desk: the card stores the date typed, or keeps its date when there is no such day.
    void typedDatesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("said"); // the message of a refused date
        QTest::newRow("points over 01.01.1901") << "DatWDok" << "12.03.1990" << "12.03.1990" << "";
        QTest::newRow("one-digit day and month") << "DRogdK" << "5.7.1985" << "05.07.1985" << "";
        QTest::newRow("two-digit year") << "DatWDok" << "5.7.15" << "05.07.2015" << "";
        QTest::newRow("digits only") << "DatWDok" << "12032015" << "12.03.2015" << "";
        // Digits alone are split by position: 120315 is day 12, month 03 and year 15, and 12032015
        // above is the same day with a full year.
        QTest::newRow("six digits") << "DatWDok" << "120315" << "12.03.2015" << "";
        QTest::newRow("comma of the number pad") << "DRogdK" << "1,2,1979" << "01.02.1979" << "";
        // A birth and an issue lie behind: their two-digit years take the century before today
        // when 20yy would be ahead; a stay's dates keep 20yy.
        QTest::newRow("birth, six digits") << "DRogdK" << "120390" << "12.03.1990" << "";
        QTest::newRow("birth, points") << "DRogdK" << "5.7.85" << "05.07.1985" << "";
        QTest::newRow("issue, two-digit year") << "DatWDok" << "1.2.99" << "01.02.1999" << "";
        // The contrast to the birth row above: the same typing, 5.7.85, gives 1985 for a birth,
        // since 2085 would lie ahead, and 2085 for a departure.
        QTest::newRow("departure, two-digit year") << "DTPd2" << "5.7.85" << "05.07.2085" << "";
        QTest::newRow("departure") << "DTPd2" << "12.03.2027" << "12.03.2027" << "";
        // The backspace takes back the 1 just typed, so the field receives 23. and then 12.2026.
        QTest::newRow("typo mended") << "DTPd2" << "23.1\b12.2026" << "23.12.2026" << "";
        QTest::newRow("no such day") << "DTPd2" << "31.02.2025" << "22.12.2026"
                                     << "Дата не принята|«31.02.2025» — это не дата";
        // A year of three digits is neither a short nor a full one, so it is refused rather than
        // completed, and the stored birth date stays.
        QTest::newRow("three-digit year") << "DRogdK" << "5.7.198" << "01.02.1980" << "Дата не принята|«5.7.198» — это не дата";
        QTest::newRow("before the unknown day") << "DRogdK" << "31.12.1900" << "01.02.1980"
                                                << "Дата не принята|«31.12.1900»: дата должна быть от 01.01.1901";
    }
    void typedDatesAreStoredAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, said);
        start({guest(1, "Иванов")});
        QWidget *w = get<QDateEdit>(field.toLatin1().constData());
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        // The focus widget is looked up for each character, because typing must reach whatever
        // part of the date field holds the focus at that moment.
        for (QChar c : typed) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (said.isEmpty()) {
            QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->asked.join(QLatin1Char('\n'))));
            QVERIFY(QApplication::focusWidget() != w); // one Tab leaves the date
        } else {
            QVERIFY2(m_prompter->last().startsWith(said), qPrintable(m_prompter->last()));
            QCOMPARE(QApplication::focusWidget(), w); // back to be typed again
        }
        // Pressing the button from code does not move the focus, so after a refusal the save meets
        // the field as the refusal left it, with the earlier date back in place.
        click("Save");
        const TAnketa c = stored(0);
        // Maps the control to the field of the card it is saved in. Any name besides the first two
        // is read as the departure, so a row for another date field needs its own branch.
        const QString got = field == QLatin1String("DRogdK") ? c.DRogd : field == QLatin1String("DatWDok") ? c.Kogda : c.D2;
        QCOMPARE(got, kept);
    }

    // F3 in a list copies from the previous card: the key goes to the list, which has the
    // focus, not to its text field.
    void f3CopiesThePreviousCardIntoTheFocusedList_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("copied");
        QTest::newRow("place of birth") << "ComboBoxRogd" << "г.Омск";
        QTest::newRow("home town") << "ComboBoxNP" << "Омск";
        QTest::newRow("region") << "ComboBoxObl" << "Омская";
        QTest::newRow("street") << "ComboBoxWseUl" << "Ленина";
        QTest::newRow("issued by") << "EditKem" << "ОВД Омска";
    }
    void f3CopiesThePreviousCardIntoTheFocusedList()
    {
        QFETCH(QString, field);
        QFETCH(QString, copied);
        start({guest(1, "Иванов")});
        // A reference into the live state of the editor, filled before New is pressed; the values
        // have to survive that press to be copied by F3.
        TAnketa &prev = m_app->cardState().PrevCard;
        prev.MesRog = QStringLiteral("г.Омск");
        prev.OtkNP = QStringLiteral("Омск");
        prev.OtkObl = QStringLiteral("Омская");
        prev.OtkUl = QStringLiteral("Ленина");
        // Differs from the street above on purpose: a mix-up of the two would show Морская where
        // Ленина is expected.
        prev.PrebUl = QStringLiteral("Морская");
        prev.Kem = QStringLiteral("ОВД Омска");
        click("New");
        QWidget *w = m_app->mainWindow()->findChild<QWidget *>(field);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(text(field.toLatin1().constData()), copied);
    }

    // A time is typed whole, as a date is: over the whole text, after Tab, saved by its key
    // without leaving the field; the arrows step it; what is no time is refused and kept out.
    void typedTimesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("keys"); // ^A selects all, ^ up, v down, T Tab, F F2, S Shift alone, E Escape
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("said");
        QTest::newRow("over the whole selection") << "^A10:00T" << "10:00" << "";
        QTest::newRow("after Tab") << "1430T" << "14:30" << "";
        // Typing a colon takes Shift on many keyboards, and the key events of Shift alone must not
        // break off the time being typed: 10, then Shift, then :00 still makes 10:00.
        QTest::newRow("the Shift of the colon") << "^A10S:00T" << "10:00" << "";
        QTest::newRow("a point for the colon") << "9.05T" << "09:05" << "";
        QTest::newRow("the digits alone, saved by F2") << "930F" << "09:30" << "";
        // The steps start from the card's own 12:00, so one step up gives 13:00; in the next row
        // they start from the hour just typed, 16, and one step down gives 15:00.
        QTest::newRow("the arrow up") << "^T" << "13:00" << "";
        QTest::newRow("typed, then the arrow down") << "16v" << "15:00" << "";
        QTest::newRow("given up by Escape") << "16E" << "12:00" << "";
        QTest::newRow("no such hour") << "25:00T" << "12:00" << "Время не принято|«25:00» — это не время";
    }
    void typedTimesAreStoredAsTyped()
    {
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        QFETCH(QString, said);
        start({guest(1, "Иванов")});
        QWidget *w = m_app->mainWindow()->findChild<QWidget *>(QStringLiteral("Time1"));
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        bool saved = false;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QChar c = keys.at(i);
            QWidget *focus = QApplication::focusWidget();
            // Tested before the single ^, which would otherwise be taken as the arrow up and leave
            // the A to be typed. The extra ++i passes over that A.
            if (keys.mid(i, 2) == u"^A") {
                QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                ++i;
            } else if (c == u'^') {
                QTest::keyClick(focus, Qt::Key_Up);
            } else if (c == u'v') {
                QTest::keyClick(focus, Qt::Key_Down);
            } else if (c == u'S') {
                QTest::keyPress(focus, Qt::Key_Shift);
                QTest::keyRelease(focus, Qt::Key_Shift, Qt::ShiftModifier);
            } else if (c == u'T') {
                QTest::keyClick(focus, Qt::Key_Tab);
            } else if (c == u'E') {
                QTest::keyClick(focus, Qt::Key_Escape);
            } else if (c == u'F') {
                QTest::keyClick(QApplication::focusWindow(), Qt::Key_F2); // through the window, as shortcuts go
                saved = true;
            } else {
                QTest::keyClicks(focus, QString(c));
            }
        }
        if (said.isEmpty()) {
            QVERIFY2(m_prompter->asked.isEmpty(), qPrintable(m_prompter->asked.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(m_prompter->last(), said);
            QCOMPARE(QApplication::focusWidget(), w); // back to be typed again
        }
        // F2 has already saved in that row; pressing Save as well would hide a key that did
        // nothing.
        if (!saved)
            click("Save");
        QCOMPARE(stored(0).T1, kept);
        // A refused time has to leave the display too: 25:00 on screen over a stored 12:00 would
        // fail here.
        QCOMPARE(qobject_cast<QAbstractSpinBox *>(w)->text(), kept); // what is shown is what is stored
    }

    // An agent no agent has is said on leaving the list and not kept on screen; a save by its
    // key says it too and writes nothing.
    void agentTypedThatNoAgentHasIsRefused()
    {
        start({guest(1, "Иванов")});
        auto *firma = get<QComboBox>("ComboBoxFirma");
        QCOMPARE(firma->toolTip(), QStringLiteral("Только из справочника заполнять"));
        firma->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(firma->window()));
        firma->setFocus(Qt::TabFocusReason);
        firma->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Такого турагента нет|«XYZ» нет в справочнике турагентов")),
                 qPrintable(m_prompter->last()));
        // The refused text is cleared and the focus comes back, so the second attempt below types
        // into an empty field.
        QCOMPARE(firma->currentText(), QString());
        QCOMPARE(QApplication::focusWidget(), firma);

        const QByteArray before = Bytes::readFile(main().path());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XYZ"));
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_F2);
        // Two messages in all: one from leaving the field and one from F2. The count is checked
        // again after a valid agent to prove that it raised no third.
        QCOMPARE(m_prompter->asked.size(), 2);
        QCOMPARE(Bytes::readFile(main().path()), before);
        QCOMPARE(firma->currentText(), QString());

        // An agent of the list goes through.
        firma->lineEdit()->selectAll();
        typeText(QStringLiteral("Наличный расчет"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_prompter->asked.size(), 2);
        click("Save");
        // The file holds the agent's code, not the name typed. The check below it keeps the
        // comparison from passing on two empty strings.
        QCOMPARE(stored(0).Firma, AgentCodeOf(m_app->session().agents, QStringLiteral("Наличный расчет")));
        QVERIFY(!stored(0).Firma.isEmpty());
    }

    void cardWithoutASurnameIsRefused()
    {
        start({guest(1, "Иванов")});
        const QByteArray before = Bytes::readFile(main().path());
        // A single space counts as no surname, so the check has to look past blanks.
        setCombo("ComboBoxFam", QStringLiteral(" "));
        click("Save");
        QCOMPARE(m_prompter->last(), QStringLiteral("Нет фамилии гостя!|Запоминать не буду, пока не исправите"));
        QCOMPARE(Bytes::readFile(main().path()), before);
    }

    // Escape with a suggestion list open closes the list and nothing else; the next Escape
    // asks about the card typed, as leaving the editor does.
    void escapeClosesAnOpenListFirst()
    {
        start({guest(1, "Иванов")});
        m_app->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        auto *fam = get<QComboBox>("ComboBoxFam");
        // The two entries share the beginning typed below, which gives the completer something to
        // open its list with.
        fam->addItems({QStringLiteral("Сидоренко"), QStringLiteral("Сидоров")});
        click("New");
        fam->setFocus(Qt::TabFocusReason);
        fam->lineEdit()->selectAll();
        typeText(QStringLiteral("Сид"));
        QAbstractItemView *list = fam->completer()->popup();
        QVERIFY(list->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(m_prompter->asked.isEmpty());
        // The first Escape must reach neither the question nor the card: the editor is still
        // entering a new card and the letters typed are still there.
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::New);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Сид"));

        m_prompter->answers.push_back(std::nullopt); // Enter: the default
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(m_prompter->last(), QStringLiteral("Новая анкета не записана|Запомнить её?"));
        QCOMPARE(m_prompter->defaults.back(), Prompter::Default::Yes); // kept, not thrown away
        QCOMPARE(CardCount(main()), 2);
        QCOMPARE(stored(1).Fam, QStringLiteral("Сид"));

        // Given up when the clerk says so.
        click("New");
        setCombo("ComboBoxFam", QStringLiteral("Петров"));
        m_prompter->answers.push_back(Prompter::Answer::No);
        // Sent to the window because the text was set from code here, with no list open to catch
        // the key. With the answer No the editor returns to the last stored card, which is the one
        // saved a moment ago.
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_Escape);
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::Star);
        QCOMPARE(CardCount(main()), 2);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Сид"));
    }

    // Browsing away from a search ends it: the card shown can be corrected and saved.
    void browsingEndsTheSearch()
    {
        start({guest(1, "Иванов"), guest(2, "Петров"), guest(3, "Кузнецов")});
        m_app->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        click("ButtonFIOPoisk");
        // The editor opened on card 3, so one step back shows Петров, record 1. The F2 below must
        // replace that record, which proves that the search no longer holds the Save button or its
        // key back.
        click("SpeedButPred");
        QCOMPARE(get<QGroupBox>("GroupFIO")->title(), QStringLiteral("Фамилия имя отчество"));
        QVERIFY(!get<QPushButton>("Iskat")->isVisibleTo(m_app->mainWindow()));
        QVERIFY(get<QPushButton>("Save")->isEnabled());
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Петров"));
        setCombo("ComboBoxFam", QStringLiteral("Петренко"));
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_F2);
        QCOMPARE(stored(1).Fam, QStringLiteral("Петренко"));
    }

    // Escape during a search gives it up: the card shown before comes back, nothing searched.
    void escapeCancelsTheSearch()
    {
        start({guest(1, "Иванов"), guest(2, "Петров"), guest(3, "Кузнецов")});
        m_app->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        // Moves off the last card first, so that coming back to Петров differs from simply showing
        // the card of the start.
        click("SpeedButPred");
        click("ButtonFIOPoisk");
        setCombo("ComboBoxFam", QStringLiteral("Иван"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(get<QGroupBox>("GroupFIO")->title(), QStringLiteral("Фамилия имя отчество"));
        QVERIFY(!get<QPushButton>("Iskat")->isVisibleTo(m_app->mainWindow()));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Петров"));
        QCOMPARE(position(), QStringLiteral("Запись 2-я из 3"));
        QVERIFY(m_prompter->asked.isEmpty());
    }

    // Back from another screen (the settings, the price list) the editor shows the card the
    // clerk was on, not the one of the start-up.
    void comingBackShowsTheCardShown()
    {
        start({guest(1, "Иванов"), guest(2, "Петров"), guest(3, "Кузнецов")});
        click("SpeedButBeg");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Иванов"));
        QVERIFY(m_app->mainWindow()->editor()->mayLeave());
        // Leaving and coming back are two separate calls here: mayLeave clears the way, and
        // activateEditor shows a card again.
        m_app->mainWindow()->editor()->activateEditor(); // as every other screen closes
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Иванов"));
        QCOMPARE(position(), QStringLiteral("Запись 1-я из 3"));
        QCOMPARE(get<QSlider>("TrackBar1")->value(), 1);

        // A deletion in another screen moved the card: it is found where it went.
        click("SpeedButEnd");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Кузнецов"));
        Session &s = m_app->session();
        // Deletes card 1 behind the editor's back. Кузнецов slides from record 2 to record 1 of a
        // file that now ends there, so the old record number alone would no longer find the card.
        CardRules::deleteCards(s.cards, s.accounts, 1, 900000001, true);
        m_app->mainWindow()->editor()->activateEditor();
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Кузнецов"));
        QCOMPARE(position(), QStringLiteral("Запись 2-я из 2"));
    }

    // A code that names no agent is shown as it stands and saved back, not erased.
    void agentCodeWithoutAnAgentIsKept()
    {
        // The code comes from the file and is not typed, which is the difference from the test
        // above where a typed XYZ is refused. The field is not touched before the save.
        TAnketa c = TestCards::card({.fam = "Иванов", .firma = "XYZ", .kart = 1, .key = 900000001});
        start({c});
        QCOMPARE(text("ComboBoxFirma"), QStringLiteral("XYZ"));
        click("Save");
        QCOMPARE(stored(0).Firma, QStringLiteral("XYZ"));
    }

    // What the screen shows is what the file holds: a letter Windows-1251 lacks is named when
    // the field is left and its Latin letter offered; a save by its key asks the same.
    void lettersTheFilesLackAreNamed()
    {
        start({guest(1, "Иванов")});
        QWidget *fam = get<QComboBox>("ComboBoxFam");
        fam->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(fam->window()));
        fam->setFocus(Qt::TabFocusReason);
        get<QComboBox>("ComboBoxFam")->lineEdit()->selectAll();
        typeText(QStringLiteral("Müller"));
        // Queued before Tab, as the question is asked while the focus is leaving the field. Yes
        // accepts the spelling offered, so ü becomes u.
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(m_prompter->last().contains(QStringLiteral("«ü»")), qPrintable(m_prompter->last()));
        QVERIFY2(m_prompter->last().contains(QStringLiteral("«Muller»")), qPrintable(m_prompter->last()));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Muller"));

        // Typed and saved by F2 without leaving the field: asked before anything is written.
        QWidget *nam = get<QComboBox>("ComboBoxNam");
        nam->setFocus(Qt::TabFocusReason);
        get<QComboBox>("ComboBoxNam")->lineEdit()->selectAll();
        typeText(QStringLiteral("José"));
        const QByteArray before = Bytes::readFile(main().path());
        m_prompter->answers.push_back(Prompter::Answer::No);
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_F2); // through the window, as shortcuts go
        QVERIFY2(m_prompter->last().contains(QStringLiteral("«é»")), qPrintable(m_prompter->last()));
        // No keeps the text as typed, and with it the save is off: the file stays as it was and
        // the cursor is back in the name for the clerk to change it.
        QCOMPARE(Bytes::readFile(main().path()), before);
        QCOMPARE(QApplication::focusWidget(), nam);
        QCOMPARE(text("ComboBoxNam"), QStringLiteral("José"));
    }

    // After the question the clerk goes on typing into the next field, over its text, as Tab
    // would have it; an emoji is one character, named whole.
    void afterTheLetterQuestionTheNextFieldIsTypedOver()
    {
        start({guest(1, "Иванов")});
        QWidget *fam = get<QComboBox>("ComboBoxFam");
        fam->window()->show();
        QVERIFY(QTest::qWaitForWindowActive(fam->window()));
        fam->setFocus(Qt::TabFocusReason);
        get<QComboBox>("ComboBoxFam")->lineEdit()->selectAll();
        typeText(QStringLiteral("Müller"));
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), get<QComboBox>("ComboBoxNam"));
        // Nothing is selected by the test here. The three letters replace Иван only if the editor
        // has selected the text of the next field, as an ordinary Tab does.
        typeText(QStringLiteral("Ali"));
        QCOMPARE(text("ComboBoxNam"), QStringLiteral("Ali"));

        get<QComboBox>("ComboBoxNam")->setEditText(QStringLiteral("Ali") + QString::fromUcs4(U"\U0001F600"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString said = m_prompter->last();
        QVERIFY2(said.contains(QStringLiteral("«") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("»")), qPrintable(said));
        // In UTF-16 this emoji takes two units, 0xD83D and 0xDE00. A message built unit by unit
        // would quote the first half alone, which this check rules out.
        QVERIFY2(!said.contains(QStringLiteral("«") + QChar(0xD83D) + QStringLiteral("»")), qPrintable(said));
        QCOMPARE(QApplication::focusWidget(), get<QComboBox>("ComboBoxNam"));
    }

    // A new card: the cursor on the surname, Tab along the passport, each date one stop;
    // the keys of the buttons are named in their hints and work from a field.
    void tabFollowsThePassportAndKeysWork()
    {
        start({guest(1, "Иванов")});
        m_app->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowActive(m_app->mainWindow()));
        click("New");
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        // The voucher number may hold the focus first; one Tab then leads on to the surname, so
        // the list of stops starts at the same field either way.
        if (first->objectName() == QLatin1String("ENomPut"))
            QTest::keyClick(first, Qt::Key_Tab);
        QStringList stops{QApplication::focusWidget()->objectName()};
        // Eleven more stops make twelve names with the surname. DRogdK and DatWDok appear once
        // each, so a date whose day, month and year were separate stops would shift the list.
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(stops, strings({"ComboBoxFam", "ComboBoxNam", "ComboBoxOtec", "DRogdK", "EditPol", "ComboBoxRogd",
                                 "Gragdan", "ComboBoxTD", "EditSer", "EditNom", "DatWDok", "EditKem"}));
        for (const char *b : {"Save", "New", "Copiy", "Otmena", "ADelete", "ButtonFIOPoisk"})
            QVERIFY2(get<QPushButton>(b)->toolTip().endsWith(QLatin1Char(')')), b);
        QVERIFY(get<QPushButton>("Save")->toolTip().endsWith(QStringLiteral("(F2)")));
        get<QComboBox>("ComboBoxFam")->setFocus(Qt::TabFocusReason);
        get<QComboBox>("ComboBoxFam")->lineEdit()->selectAll();
        typeText(QStringLiteral("Сидоров"));
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_F2); // through the window, as shortcuts go
        QCOMPARE(CardCount(main()), 2);
        QCOMPARE(stored(1).Fam, QStringLiteral("Сидоров"));
        // Enter on a focused button presses it.
        get<QPushButton>("New")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::New);
    }

    void deleteQuestionDefaultsToTheArchive()
    {
        start({guest(1, "Иванов"), guest(2, "Петров")});
        m_prompter->answers.push_back(Prompter::Answer::Cancel);
        click("ADelete");
        QCOMPARE(m_prompter->last(), QStringLiteral("Удаление Анкеты из Главной картотеки|Да-Удалить окончательно. Нет-В Архив"));
        // The default matters because Enter chooses it: a hasty Enter archives the card instead of
        // destroying it.
        QCOMPARE(m_prompter->defaults.back(), Prompter::Default::No); // No: into the archive
        QCOMPARE(CardCount(main()), 2);
    }

    // Leaving the editor (the exit, another screen) with a new card typed asks first.
    void leavingAnUnsavedNewCardAsks()
    {
        start({guest(1, "Иванов")});
        click("New");
        QVERIFY(m_app->mainWindow()->editor()->mayLeave()); // nothing typed: nothing to ask
        QVERIFY(m_prompter->asked.isEmpty());
        setCombo("ComboBoxFam", QStringLiteral("Сидоров"));
        m_prompter->answers.push_back(Prompter::Answer::Cancel);
        // close() returns false when the window refuses to go. Cancel keeps both the entering mode
        // and the text, so the question can be asked again below.
        QVERIFY(!m_app->mainWindow()->close());
        QCOMPARE(m_prompter->last(), QStringLiteral("Новая анкета не записана|Запомнить её?"));
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::New);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Сидоров"));
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        // With Yes, mayLeave itself stores the card before it allows the leaving; no button is
        // pressed in between.
        QVERIFY(m_app->mainWindow()->editor()->mayLeave());
        QCOMPARE(CardCount(main()), 2);
        QCOMPARE(stored(1).Fam, QStringLiteral("Сидоров"));
    }

    void departureBeforeArrivalIsRefused()
    {
        start({guest(1, "Иванов")});
        const QByteArray before = Bytes::readFile(main().path());
        // One day before the arrival on the 18th is refused. The second half moves the date onto
        // the 18th itself, the earliest departure that is accepted.
        get<QDateEdit>("DTPd2")->setDate(QDate(2026, 12, 17));
        click("Save");
        QCOMPARE(m_prompter->last(), QStringLiteral("Уехал раньше чем приехал!|Запоминать не буду, пока не исправите"));
        QCOMPARE(Bytes::readFile(main().path()), before);
        get<QDateEdit>("DTPd2")->setDate(QDate(2026, 12, 18)); // the same day is a stay too
        click("Save");
        QCOMPARE(stored(0).D2, QStringLiteral("18.12.2026"));
        QCOMPARE(CardCount(main()), 1);
    }

    void newCardCarriesTheStateOfTheCardShown()
    {
        TAnketa settled = guest(1, "Иванов");
        // These three values are set so that the new card can be seen to take them over from the
        // card shown. The number, the key and the names are not carried along.
        settled.SostKli = QStringLiteral("Проживает");
        settled.KodTarif = QStringLiteral("2Л1");
        settled.CenaNomera = Money::fromUnits(1500);
        start({settled});
        click("New");
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::New);
        QCOMPARE(text("EditKart"), QStringLiteral("2"));
        // The stay proposed is that of the card shown before.
        QCOMPARE(get<QDateEdit>("DTPd1")->date(), QDate(2026, 12, 18));
        setCombo("ComboBoxFam", QStringLiteral("Петров"));
        click("Save");
        // A save turns the new card into one being corrected. Without this change of mode the
        // second save below would append a third card.
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::Korr);
        const TAnketa c = stored(1);
        QCOMPARE(c.Kart, 2);
        QCOMPARE(c.SostKli, QStringLiteral("Проживает"));
        QCOMPARE(c.KodTarif, QStringLiteral("2Л1"));
        QCOMPARE(c.CenaNomera, Money::fromUnits(1500));
        QVERIFY(c.Klu4 != settled.Klu4);
        // A second save in "Korr" replaces the same card.
        setCombo("ComboBoxNam", QStringLiteral("Пётр"));
        click("Save");
        QCOMPARE(CardCount(main()), 2);
        QCOMPARE(stored(1).Nam, QStringLiteral("Пётр"));
    }

    // A card being entered is not in the file: its account cannot open, and the card that was
    // on screen before keeps its record and its account lines.
    void theAccountOfACardBeingEnteredWaitsForItsSave()
    {
        start({guest(1, "Иванов"), guest(2, "Петров")});
        TUslugaRec line;
        // The line belongs to card 1 through its key, so lines saved under the wrong card or
        // dropped would change the file compared at the end.
        line.Klu4 = 900000001;
        line.Naim = QStringLiteral("Сауна");
        AppendAccountLine(m_app->session().accounts.lines(), line);
        const QByteArray before = Bytes::readFile(main().path());
        const QByteArray linesBefore = Bytes::readFile(m_app->session().accounts.lines().path());
        click("New");
        setCombo("ComboBoxFam", QStringLiteral("Сидоров"));
        m_app->mainWindow()->editor()->openAccount();
        QCOMPARE(m_prompter->last(), QStringLiteral("Анкета не записана|Запомните новую анкету, затем открывайте её услуги"));
        QCOMPARE(Bytes::readFile(main().path()), before);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Сидоров")); // nothing typed is lost
        click("Save");
        QCOMPARE(CardCount(main()), 3);
        // Only the first two records are compared, since the save has rightly added a third behind
        // them.
        QCOMPARE(Bytes::readFile(main().path()).left(2 * TAnketa::Size), before);
        QCOMPARE(stored(2).Fam, QStringLiteral("Сидоров"));
        QCOMPARE(Bytes::readFile(m_app->session().accounts.lines().path()), linesBefore);
    }

    // Showing a card ends the entering of a new one: the next save replaces the card shown.
    void navigatingAwayFromANewCardSavesTheCardShown()
    {
        start({guest(1, "Иванов"), guest(2, "Петров"), guest(3, "Сидоров")});
        click("New");
        // After New, one step forward lands on the second card, record 1, although the third was
        // on screen before. shownRecord names the record the next save will replace.
        click("SpeedButNext");
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::Star);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Петров"));
        QCOMPARE(m_app->mainWindow()->editor()->shownRecord(), std::optional<qint64>(1));
        setCombo("ComboBoxNam", QStringLiteral("Павел"));
        click("Save");
        QCOMPARE(CardCount(main()), 3);
        QCOMPARE(stored(1).Nam, QStringLiteral("Павел"));
        QCOMPARE(stored(1).Kart, 2);
        QCOMPARE(stored(2).Fam, QStringLiteral("Сидоров"));
    }

    void copyForARelative()
    {
        TAnketa a = guest(1, "Иванов");
        a.OtkNP = QStringLiteral("Уфа");
        a.Ser = QStringLiteral("8001");
        start({a});
        // Yes makes the copy for a relative: surname and home address stay, while the given name
        // and the document are emptied. The client key must differ, because account lines are
        // found by it.
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        click("Copiy");
        QCOMPARE(m_prompter->last(), QStringLiteral("Тип копии|Да-Родственник. Нет-Полная Копия"));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Иванов"));
        QCOMPARE(text("ComboBoxNam"), QString());
        QCOMPARE(text("EditSer"), QString());
        QCOMPARE(text("ComboBoxNP"), QStringLiteral("Уфа"));
        QVERIFY(text("Klu4Form1") != QString::number(a.Klu4));
        // Cancel goes back to the last card.
        click("Otmena");
        // Cancel drops the copy and brings the stored card back, first name included, with nothing
        // added to the file.
        QCOMPARE(m_app->cardState().CardEditMode, EditMode::Star);
        QCOMPARE(text("ComboBoxNam"), QStringLiteral("Иван"));
        QCOMPARE(CardCount(main()), 1);
    }

    void deletingCardThreeOfFiveIntoTheArchive()
    {
        start({guest(1, "А"), guest(2, "Б"), guest(3, "В"), guest(4, "Г"), guest(5, "Д")});
        TUslugaRec line;
        line.Klu4 = 900000003;
        AppendAccountLine(m_app->session().accounts.lines(), line);
        // Goes to the first card and then two steps on, since the editor opens on card 5.
        click("SpeedButBeg");
        click("SpeedButNext");
        click("SpeedButNext");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("В"));
        m_prompter->answers.push_back(Prompter::Answer::No);
        click("ADelete");
        QCOMPARE(m_prompter->last(), QStringLiteral("Удаление Анкеты из Главной картотеки|Да-Удалить окончательно. Нет-В Архив"));
        QCOMPARE(CardCount(main()), 4);
        QCOMPARE(stored(2).Fam, QStringLiteral("Г"));
        // Numbers close up behind a deleted card: Д was 5 and becomes 4, while the archived card
        // below keeps its number 3.
        QCOMPARE(stored(3).Kart, 4);
        TAnketa archived;
        ReadCard(m_app->session().cards.archive(), 0, archived);
        QCOMPARE(archived.Fam, QStringLiteral("В"));
        QCOMPARE(archived.Kart, 3);
        QCOMPARE(LoadAccountLines(m_app->session().accounts.lines(), 900000003).size(), size_t(0));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Д")); // the last card is shown
        QCOMPARE(position(), QStringLiteral("Запись 4-я из 4"));
    }

    void cancelledDeletionChangesNothing()
    {
        start({guest(1, "А"), guest(2, "Б")});
        const QByteArray before = Bytes::readFile(main().path());
        m_prompter->answers.push_back(Prompter::Answer::Cancel);
        click("ADelete");
        QCOMPARE(Bytes::readFile(main().path()), before);
    }

    void deletingTheLastCardStartsANewOne()
    {
        start({guest(1, "А")});
        // Yes removes the card for good, so the archive stays empty as well. With no card left,
        // the editor falls back to the same empty start as in a new hotel.
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        click("ADelete");
        QCOMPARE(CardCount(main()), 0);
        QCOMPARE(position(), QStringLiteral("Запись 0-я из 0"));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Фамилия"));
        QCOMPARE(CardCount(m_app->session().cards.archive()), 0);
    }

    void deskClerkCannotDelete()
    {
        // Logs in as another user, without the right to delete. No answer is queued, as the
        // message expected is the refusal and not the question about the archive.
        start({guest(1, "А")}, QStringLiteral("302918"));
        click("ADelete");
        QCOMPARE(m_prompter->last(), QStringLiteral("Операция не выполнена|Это может сделать только главный администратор"));
        QCOMPARE(CardCount(main()), 1);
    }

    void searchByAFragmentOfTheSurname()
    {
        start({guest(1, "Иванов"), guest(2, "Петрова", "Анна", "Ильинична"), guest(3, "Кузнецов")});
        click("ButtonFIOPoisk");
        QCOMPARE(get<QGroupBox>("GroupFIO")->title(), QStringLiteral("Введите известную информацию"));
        QVERIFY(get<QPushButton>("Iskat")->isVisibleTo(m_app->mainWindow()));
        QVERIFY(!get<QPushButton>("Save")->isEnabled()); // a half-typed search is never saved over a card
        // The fragment lies inside Петрова, not at its start, so a comparison by beginning would
        // miss it. The name is emptied so that the surname alone decides.
        setCombo("ComboBoxFam", QStringLiteral("етро"));
        setCombo("ComboBoxNam", QString());
        click("Iskat");
        QCOMPARE(get<QGroupBox>("GroupFIO")->title(), QStringLiteral("Фамилия имя отчество"));
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Петрова"));
        // The match lies before card 3, where the editor opened, so the search cannot run forward
        // from the card shown alone.
        QCOMPARE(position(), QStringLiteral("Запись 2-я из 3"));
        QCOMPARE(get<QSlider>("TrackBar1")->value(), 2);
    }

    void searchByVoucherNumber()
    {
        TAnketa b = guest(2, "Б");
        b.NomPut = QStringLiteral("А-17");
        start({guest(1, "А"), b, guest(3, "В")});
        // The spaces around the number must not spoil the match with А-17. The double click on the
        // field is what starts this search.
        get<QLineEdit>("ENomPut")->setText(QStringLiteral(" А-17 "));
        QTest::mouseDClick(get<QLineEdit>("ENomPut"), Qt::LeftButton);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Б"));
    }

    void navigationStaysAtBothEnds()
    {
        start({guest(1, "А"), guest(2, "Б"), guest(3, "В")});
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("В")); // the last card first
        // A step past either end leaves the card where it is; it neither wraps round nor shows an
        // empty card.
        click("SpeedButNext");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("В"));
        click("SpeedButPred");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Б"));
        click("SpeedButBeg");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("А"));
        click("SpeedButPred");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("А"));
        QCOMPARE(position(), QStringLiteral("Запись 1-я из 3"));
        click("SpeedButEnd");
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("В"));
        // Moving the slider is a way of browsing too. Its values count from 1, so 2 shows record
        // 1.
        get<QSlider>("TrackBar1")->setValue(2);
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("Б"));
    }

    void deletionMarkToggles()
    {
        TAnketa a = guest(1, "А");
        // An unusual mark on purpose: the first press clears whatever stands there, and only from
        // an empty field does the button set уд.
        a.Otmetka = QStringLiteral("ab");
        start({a});
        click("UdNeud");
        QCOMPARE(text("Otmetka"), QString());
        click("UdNeud");
        QCOMPARE(text("Otmetka"), QStringLiteral("уд"));
        click("Save");
        QCOMPARE(stored(0).Otmetka, QStringLiteral("уд"));
    }

    void returningGuestOffersTheEarlierCard()
    {
        TAnketa earlier = guest(1, "Смирнов", "Олег", "Ильич");
        earlier.Ser = QStringLiteral("8010");
        earlier.OtkNP = QStringLiteral("Казань");
        // The second card keeps the earlier one from being the last, so the match must come from a
        // search through the file and not from the card just shown.
        start({earlier, guest(2, "Другой")});
        click("New");
        setCombo("ComboBoxFam", QStringLiteral("Смирнов"));
        setCombo("ComboBoxNam", QStringLiteral("Олег"));
        setCombo("ComboBoxOtec", QStringLiteral("Ильич"));
        m_prompter->answers.push_back(Prompter::Answer::Yes);
        // The clerk leaves the patronymic for the next field.
        leaveForReal(get<QComboBox>("ComboBoxOtec"), get<QLineEdit>("EditPol"));
        QCOMPARE(m_prompter->last(), QStringLiteral("Не первый раз навещает нас эта персона|Сделать копию?"));
        QCOMPARE(text("EditSer"), QStringLiteral("8010"));
        QCOMPARE(text("ComboBoxNP"), QStringLiteral("Казань"));
        QCOMPARE(text("S4etForm1"), earlier.S4et);
        QCOMPARE(get<QDateEdit>("DRogdK")->date(), QDate(1980, 2, 1));
        click("Save");
        QCOMPARE(CardCount(main()), 3);
        // The new stay runs under the guest's earlier account number, though it is a card of its
        // own, the third in the file.
        QCOMPARE(stored(2).S4et, earlier.S4et);
    }

    void kindCodeWarning()
    {
        start({guest(1, "А")});
        get<QLineEdit>("EditPol")->setText(QStringLiteral("б"));
        // Emitted by hand, because setText does not raise editingFinished. The letter stays in the
        // field afterwards: this is a warning and not a refusal.
        emit get<QLineEdit>("EditPol")->editingFinished();
        QCOMPARE(m_prompter->last(), QStringLiteral("Анкета с такой буквой в ПВО файл не пойдет|Предупреждение"));
        QCOMPARE(text("EditPol"), QStringLiteral("б"));
    }

    void stayFieldsFollowTheSettings()
    {
        start({guest(1, "А")});
        QWidget *w = m_app->mainWindow();
        // isVisibleTo tells whether a field would be seen if the window were shown, so the test
        // needs no window on screen.
        QVERIFY(!get<QComboBox>("ComboBoxKurNP")->isVisibleTo(w));
        QVERIFY(!get<QLineEdit>("LabeledEditDom")->isVisibleTo(w));
        QVERIFY(get<QLineEdit>("LabeledEditMesto")->isVisibleTo(w));
        QVERIFY(get<QLineEdit>("TelefD")->isVisibleTo(w));
        QCOMPARE(get<QGroupBox>("GroupPutevka")->title(), QStringLiteral("Путевка"));
        // Counts nights: from 18 to 22 December is 4.
        QCOMPARE(get<QLabel>("KoiDni")->text(), QStringLiteral("4"));
    }

    void formNumberModeRequiresBothNumbers()
    {
        // Prepared once here, ahead of start, because the settings file must be in place when the
        // application reads it. The preparation repeated in start has to leave that file alone.
        Startup::prepareInstallFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT));
        Settings s = Settings::defaults({}, QString());
        s.PvsAgentMode = QStringLiteral("Net");
        // The number is switched off among the visible fields and yet must be shown further down:
        // in this mode the form number takes the same field over.
        s.VisibleFields[Settings::VisibleNomPut] = false;
        writeTextLines(root() + QStringLiteral("/NoKor.tvn"), s.toLines());
        start({guest(1, "А")});
        QWidget *w = m_app->mainWindow();
        QCOMPARE(get<QGroupBox>("GroupPutevka")->title(), QStringLiteral("Анкета №"));
        QCOMPARE(get<QGroupBox>("GroupStatus")->title(), QStringLiteral("Квитанция №"));
        QVERIFY(get<QLineEdit>("ENomPut")->isVisibleTo(w));
        QVERIFY(!get<QLineEdit>("TelefD")->isVisibleTo(w));
        click("Save");
        QCOMPARE(m_prompter->last(), QStringLiteral("Нет № Анкеты или Квитанции!|Запоминать не буду, пока не исправите"));
    }

    void enterAddsToTheDictionaryAndTheExitWritesIt()
    {
        start({guest(1, "А")});
        QComboBox *fam = get<QComboBox>("ComboBoxFam");
        fam->setEditText(QStringLiteral("Ёжиков"));
        // The Enter signal is emitted directly, with the text already set. It has to reach both
        // the list on screen and the dictionary in the session, as the exit writes the file from
        // the latter.
        emit fam->lineEdit()->returnPressed();
        QVERIFY(fam->findText(QStringLiteral("Ёжиков")) >= 0);
        QVERIFY(m_app->session().dictionaries.familiy.contains(QStringLiteral("Ёжиков")));
        m_prompter->answers.push_back(Prompter::Answer::No); // no backup
        m_app->mainWindow()->close();
        const QStringList written = readTextLines(root() + QStringLiteral("/Baza/familiy.txt"));
        QVERIFY(written.contains(QStringLiteral("Ёжиков")));
        // In alphabetical order and in Windows-1251.
        QVERIFY(written.indexOf(QStringLiteral("Ёжиков")) > written.indexOf(QStringLiteral("Егоров")));
        QVERIFY(Bytes::readFile(root() + QStringLiteral("/Baza/familiy.txt")).contains("\xA8\xE6\xE8\xEA\xEE\xE2\r\n"));
    }

    void homeAddressFromThePlaceOfBirthList()
    {
        start({guest(1, "А")});
        QComboBox *np = get<QComboBox>("ComboBoxNP");
        np->setEditText(QStringLiteral("Уфа"));
        // The region and the country are filled in as the town is left, so the focus has to move
        // for real.
        leaveForReal(np, get<QComboBox>("ComboBoxObl"));
        QCOMPARE(text("ComboBoxObl"), QStringLiteral("Башкортостан"));
        QCOMPARE(text("ComboBoxGos"), QStringLiteral("Россия"));
    }

    void dictionaryEditedOutsideIsReloaded()
    {
        start({guest(1, "А")});
        const QString statuses = root() + QStringLiteral("/Baza/StatusKl.txt");
        writeTextLines(statuses, readTextLines(statuses) << QStringLiteral("Спонсор"));
        writeTextLines(root() + QStringLiteral("/Baza/Ulici.txt"), {QStringLiteral("Новая ул.")});
        MainWindow *mw = m_app->mainWindow();
        // Starts a menu entry by its exact text. A text that matches none does nothing, so the
        // checks after each call are what notice a misspelt entry.
        const auto trigger = [&](const QString &item) {
            for (QAction *a : mw->menuNamed(QStringLiteral("Словари"))->actions())
                if (a->text() == item)
                    a->trigger();
        };
        m_prompter->answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
        trigger(QStringLiteral("Статус клиента"));
        QCOMPARE(m_prompter->last(), QStringLiteral("Операция со словарем|Загрузить измененный словарь?"));
        QVERIFY(get<QComboBox>("StatusKl")->findText(QStringLiteral("Спонсор")) >= 0);
        const int stayStreets = int(m_app->session().dictionaries.kurUlicW.size());
        trigger(QStringLiteral("Улица"));
        QCOMPARE(m_app->session().dictionaries.ulici, QStringList{QStringLiteral("Новая ул.")});
        // The streets of stay take the new street and keep their own.
        QCOMPARE(int(m_app->session().dictionaries.kurUlicW.size()), stayStreets + 1);
        QVERIFY(get<QComboBox>("ComboBoxUlG")->findText(QStringLiteral("Новая ул.")) >= 0);
        // A list that nothing here reloads asks nothing.
        const int asked = int(m_prompter->asked.size());
        trigger(QStringLiteral("Адреса ФМС"));
        QCOMPARE(int(m_prompter->asked.size()), asked);
    }

    // Every file of the dictionary menu, as the one table of dictionary files gives it, is
    // opened and loaded again into the lists that table names.
    void everyDictionaryOfTheMenuReloadsItsLists_data()
    {
        QTest::addColumn<QString>("item");
        // Rows come from the table itself, so a dictionary added there is covered without a change
        // here. Entries without a menu text or without lists to reload are passed over.
        for (const Dictionaries::File &f : Dictionaries::files())
            if (f.menuItem && !f.reloads.empty())
                QTest::newRow(qPrintable(QString::fromUtf16(f.menuItem))) << QString::fromUtf16(f.menuItem);
    }
    void everyDictionaryOfTheMenuReloadsItsLists()
    {
        QFETCH(QString, item);
        start({guest(1, "А")});
        const Dictionaries::File *file = Dictionaries::menuFile(item);
        QVERIFY(file);
        const QString path = m_app->session().folder.path(QString::fromLatin1(file->path));
        // A word appended to each file as a marker; finding it afterwards in a list proves that
        // the list was read again from disk.
        const QString entry = QStringLiteral("Яснополянская");
        writeTextLines(path, readTextLines(path) << entry);
        m_prompter->answers = {Prompter::Answer::Yes};
        bool found = false;
        for (QAction *a : m_app->mainWindow()->menuNamed(QStringLiteral("Словари"))->actions())
            if (a->text() == item) {
                found = true;
                a->trigger();
            }
        // Without this check a file missing from the menu would show up only as a message that
        // never came.
        QVERIFY(found);
        QCOMPARE(m_prompter->last(), QStringLiteral("Операция со словарем|Загрузить измененный словарь?"));
        // The table names its lists as pointers to members of Dictionaries, and one file may feed
        // several, so the marker is looked for in each of them.
        for (QStringList Dictionaries::*list : file->reloads)
            QVERIFY((m_app->session().dictionaries.*list).contains(entry));
        QVERIFY(m_app->session().dictionaries.changed);
    }

    void operatingDayPicker()
    {
        start({guest(1, "А")});
        get<QDateEdit>("DateTimePickerOD")->setDate(QDate(2008, 12, 31));
        QCOMPARE(m_app->session().OperDay, QDate(2008, 12, 31));
        // The picker sets the day of the session only; the arrival date carried over to a new card
        // must not follow it.
        QVERIFY(m_app->cardState().PrevCard.D1 != QStringLiteral("31.12.2008"));
    }

    void registerBookPageKeepsTheCardOnScreen()
    {
        TAnketa booking = guest(2, "Бронь");
        // The letter б marks a booking, which the register leaves out although number 2 lies
        // within the printed range of 1 to 3.
        booking.Pol = QStringLiteral("б");
        start({guest(1, "А"), booking, guest(3, "В"), guest(4, "Г")});
        click("SpeedButPred"); // card 3 on screen
        QCOMPARE(text("ComboBoxFam"), QStringLiteral("В"));
        m_app->mainWindow()->editor()->printRegisterBook(1, 3);
        const QByteArray data = Bytes::readFile(root() + QStringLiteral("/report/KnigaDat.txt"));
        QVERIFY(data.contains("|1:r_n:1"));
        QVERIFY(data.contains("|1:r_n:3"));
        QVERIFY(!data.contains("|1:r_n:2")); // a booking is no registered guest
        QVERIFY(!data.contains("|1:r_n:4")); // outside the range
        // A save after the print still replaces the card on screen, not the first card.
        setCombo("ComboBoxNam", QStringLiteral("Вера"));
        // Printing reads through other cards, and the record to be saved must not move with it:
        // Вера goes to record 2, and record 0 keeps its name.
        click("Save");
        QCOMPARE(stored(2).Nam, QStringLiteral("Вера"));
        QCOMPARE(stored(0).Fam, QStringLiteral("А"));
        QCOMPARE(stored(0).Nam, QStringLiteral("Иван"));
    }

    void f3CopiesFromThePreviousCard()
    {
        TAnketa a = guest(1, "А");
        a.Kem = QStringLiteral("ОВД Центральный");
        a.OtkUl = QStringLiteral("Ленина ул.");
        a.OtkDKK = QStringLiteral("5-1-7");
        start({a});
        click("New");
        QTest::keyClick(get<QLineEdit>("EditKem"), Qt::Key_F3);
        QCOMPARE(text("EditKem"), QStringLiteral("ОВД Центральный"));
        // In a list the key can also arrive at the inner text field, which is the way tried here.
        // Copying the street brings the house numbers of the same address along.
        QTest::keyClick(get<QComboBox>("ComboBoxWseUl")->lineEdit(), Qt::Key_F3);
        QCOMPARE(text("ComboBoxWseUl"), QStringLiteral("Ленина ул."));
        QCOMPARE(text("EditDKK"), QStringLiteral("5-1-7"));
    }
};

// As in the desk tests, the moc include must come after the class that carries Q_OBJECT.
KV_TEST_CLASS(TestCardEditor)
#include "tst_cardeditor.moc"
