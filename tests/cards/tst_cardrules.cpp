/*
 * Checks the card rules against real card and account files in a temporary folder made anew for
 * each test run. A test fills the main card file in list order, calls one rule, then reads the
 * files back by record position, so an expected index is the place of a card in the list, counted
 * from 0, while card numbers count from 1. Cards and account lines are tied by the key, not by the
 * number, which is why the deletion tests watch both. Rules on moves, marks and texts are called
 * without files, with plain values.
 */
#include "core/TestSupport.h"

#include "cards/CardRules.h"
#include "core/Startup.h"

#include <QDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// A card that only its number, name and key tell apart from the others.
TAnketa person(int kart, const char *fam, const char *nam = "", const char *otec = "", qint32 key = 0)
{
    // A key of 0 means "not given" and becomes 1000 + number, so card 3 has key 1003. The empty
    // name and patronymic are passed on purpose: left out, the builder would put in its own usual
    // ones, and the name searches would see them.
    return TestCards::card({.fam = fam, .nam = nam, .otec = otec, .kart = kart, .key = key ? key : 1000 + kart});
}

} // namespace

class TestCardRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder is declared before the files in it. Members are destroyed in reverse order, so
    // when the test object goes, the file objects go before their folder.
    std::unique_ptr<CardFiles> m_cards;
    std::unique_ptr<AccountFiles> m_accounts;

    // Appends in list order to an empty file, so the first card becomes record 0.
    void fill(std::initializer_list<TAnketa> cards)
    {
        for (const TAnketa &c : cards)
            AppendCard(m_cards->main(), c);
    }
    // Gives the stored numbers in file order. Together with surnames() it shows both which cards
    // were left and how they were renumbered.
    QList<int> numbers(RecordFile &f)
    {
        QList<int> out;
        TAnketa c;
        for (qint64 i = 0; i < f.count(); ++i) {
            ReadCard(f, i, c);
            out << c.Kart;
        }
        return out;
    }
    QStringList surnames(RecordFile &f)
    {
        QStringList out;
        TAnketa c;
        for (qint64 i = 0; i < f.count(); ++i) {
            ReadCard(f, i, c);
            out << c.Fam;
        }
        return out;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeDataFolders(m_dir->path());
        const InstallFolder folder(m_dir->path());
        m_cards = std::make_unique<CardFiles>(folder);
        m_cards->openAll();
        m_accounts = std::make_unique<AccountFiles>(folder);
        m_accounts->openAll();
    }

    void deletingCardThreeOfFiveIntoTheArchive()
    {
        // Card 3 has key 1003 and two account lines. The line of 1002 between them must outlive
        // the deletion.
        fill({person(1, "А"), person(2, "Б"), person(3, "В"), person(4, "Г"), person(5, "Д")});
        for (qint32 key : {1003, 1002, 1003}) {
            TUslugaRec l;
            l.Klu4 = key;
            AppendAccountLine(m_accounts->lines(), l);
        }
        qint64 lastSeen = 0;
        // The check inside the lambda returns only from the lambda when it fails. lastSeen then
        // keeps its old value, so the check of the last progress report fails too.
        CardRules::deleteCards(*m_cards, *m_accounts, 3, 1003, true, [&](qint64 read, qint64 total) {
            QCOMPARE(total, 5);
            lastSeen = read;
        });
        QCOMPARE(lastSeen, 5);
        // The numbers close up after the deletion: "Г" goes from 4 to 3 and "Д" from 5 to 4. The
        // archived copy keeps its number 3.
        QCOMPARE(numbers(m_cards->main()), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(surnames(m_cards->main()), strings({"А", "Б", "Г", "Д"}));
        QCOMPARE(numbers(m_cards->archive()), QList<int>{3});
        QCOMPARE(surnames(m_cards->archive()), strings({"В"}));
        QCOMPARE(LoadAccountLines(m_accounts->lines(), 1003).size(), size_t(0));
        QCOMPARE(LoadAccountLines(m_accounts->lines(), 1002).size(), size_t(1));
        // The work file must be left with no cards once the deletion is over.
        QCOMPARE(CardCount(m_cards->work()), 0);
    }

    void deletingForGoodDropsBothCardsOfOneNumber()
    {
        // Two cards share number 2 but have keys 1002 and 1005. The deletion is asked for with key
        // 1002 only, yet it goes by the number and takes both.
        fill({person(1, "А"), person(2, "Б"), person(2, "Б2", "", "", 1005), person(3, "В")});
        for (qint32 key : {1002, 1005, 1003}) {
            TUslugaRec l;
            l.Klu4 = key;
            AppendAccountLine(m_accounts->lines(), l);
        }
        CardRules::deleteCards(*m_cards, *m_accounts, 2, 1002, false);
        QCOMPARE(surnames(m_cards->main()), strings({"А", "В"}));
        // The lines of both cards removed are freed, not only those of the card shown.
        QCOMPARE(LoadAccountLines(m_accounts->lines(), 1005).size(), size_t(0));
        QCOMPARE(LoadAccountLines(m_accounts->lines(), 1002).size(), size_t(0));
        // "В" is renumbered from 3 to 2, but its key stays 1003, so its account line is still
        // found.
        QCOMPARE(LoadAccountLines(m_accounts->lines(), 1003).size(), size_t(1));
        QCOMPARE(numbers(m_cards->main()), (QList<int>{1, 2}));
        QCOMPARE(CardCount(m_cards->archive()), 0);
    }

    void deletingTheOnlyCardLeavesAnEmptyIndex()
    {
        fill({person(1, "А")});
        CardRules::deleteCards(*m_cards, *m_accounts, 1, 1001, true);
        QCOMPARE(CardCount(m_cards->main()), 0);
        // An emptied card file stays on disk with no records; it is not removed.
        QVERIFY(QFile::exists(m_cards->main().path()));
    }

    void searchByName_data()
    {
        QTest::addColumn<QString>("fam");
        QTest::addColumn<QString>("nam");
        QTest::addColumn<QString>("otec");
        QTest::addColumn<qint64>("found");
        // "етро" is inside both "Петрова" (record 1) and "Петров" (record 2); the first in the
        // file wins.
        QTest::newRow("fragment of a surname") << QStringLiteral("етро") << QString() << QString() << qint64(1);
        // Record 1 also contains "Петров", but its first name is "Анна". Each part given has to
        // match, so the search goes on to record 2.
        QTest::newRow("surname and first name") << QStringLiteral("Петров") << QStringLiteral("Иван") << QString() << qint64(2);
        // The small first letter matches no card, so the answer 3 is the last record, the same as
        // for a surname nobody has.
        QTest::newRow("case counts") << QStringLiteral("петров") << QString() << QString() << qint64(3);
        QTest::newRow("patronymic alone") << QString() << QString() << QStringLiteral("Ильич") << qint64(2);
        QTest::newRow("no match shows the last card") << QStringLiteral("Сидоров") << QString() << QString() << qint64(3);
    }
    void searchByName()
    {
        QFETCH(QString, fam);
        QFETCH(QString, nam);
        QFETCH(QString, otec);
        QFETCH(qint64, found);
        // Four cards give records 0 to 3, so 3 means either a hit on "Кузнецов" or no hit.
        fill({person(1, "Иванов", "Пётр"), person(2, "Петрова", "Анна"), person(3, "Петров", "Иван", "Ильич"),
              person(4, "Кузнецов")});
        QCOMPARE(CardRules::findByName(m_cards->main(), fam, nam, otec), found);
    }

    void searchByVoucherAndRepeatedGuest()
    {
        TAnketa a = person(1, "Иванов", "Пётр", "Ильич");
        // The spaces are stored on purpose: the search for "77" must skip them and stop at record
        // 0, before the exact "77" at record 1.
        a.NomPut = QStringLiteral(" 77 ");
        TAnketa b = person(2, "Петров");
        b.NomPut = QStringLiteral("77");
        fill({a, b, person(3, "Иванов", "Пётр", "Ильич")});
        QCOMPARE(CardRules::findByVoucher(m_cards->main(), QStringLiteral("77")), 0);
        // No card has voucher 78, so the last of the three records, 2, is the answer, as in the
        // search by name.
        QCOMPARE(CardRules::findByVoucher(m_cards->main(), QStringLiteral("78")), 2);
        // Records 0 and 2 hold the same guest. The earlier one is returned, and the leading space
        // in the surname typed is ignored.
        QCOMPARE(CardRules::findRepeatedGuest(m_cards->main(), QStringLiteral(" Иванов"), QStringLiteral("Пётр"), QStringLiteral("Ильич")),
                 std::optional<qint64>(0));
        // A match with only the last card of the file asks nothing.
        QCOMPARE(CardRules::findRepeatedGuest(m_cards->main(), QStringLiteral("Петров"), QString(), QString()),
                 std::optional<qint64>(1));
        // The new card becomes record 3, the last one. The card being filled in must not be
        // reported as its own earlier visit.
        AppendCard(m_cards->main(), person(4, "Новиков"));
        QCOMPARE(CardRules::findRepeatedGuest(m_cards->main(), QStringLiteral("Новиков"), QString(), QString()), std::nullopt);
        // Nothing in this test creates this file, so there is no last card to fall back on, and
        // the answer is -1 instead of an index.
        QCOMPARE(CardRules::findByName(*std::make_unique<RecordFile>(m_dir->filePath(QStringLiteral("none.dat")), 696).get(),
                                       QString(), QString(), QString()) , -1);
    }

    void navigationAtBothEnds()
    {
        using namespace CardRules;
        // Next on the last card stays; Previous on the first card stays.
        QCOMPARE(next(5, 4, 4).curIndex, 4);
        // The first argument is the count of cards and indexes start at 0, so with 5 cards the
        // ends are 0 and 4.
        QCOMPARE(previous(5, 0, 0).curIndex, 0);
        QCOMPARE(next(5, 2, 2).curIndex, 3);
        QCOMPARE(previous(5, 3, 3).curIndex, 2);
        QCOMPARE(previous(5, 4, 4).curIndex, 3);
        // While a new card is entered the file stands after its last card.
        QCOMPARE(previous(5, 5, 5).curIndex, 4);
        // From the place after the last card, index 5, Next leads to index 1, not to the first
        // card.
        QCOMPARE(next(5, 5, 5).curIndex, 1);
        QCOMPARE(first(5, 3).curIndex, 0);
        QCOMPARE(last(5, 0).curIndex, 4);
        // With one card or none there is nowhere to move, and show is false, so a caller has to
        // look at it before using curIndex.
        QVERIFY(!last(1, 0).show);
        QVERIFY(!first(0, 0).show);
        QVERIFY(!next(0, 0, 0).show);
        // The text counts from 1: index 2 of 5 reads as 3. An empty file reads as 0 of 0, not 1 of
        // 0.
        QCOMPARE(positionText(0, 0), QStringLiteral("Запись 0-я из 0"));
        QCOMPARE(positionText(2, 5), QStringLiteral("Запись 3-я из 5"));
    }

    void stepsByMoveAndCardOnReturn()
    {
        using namespace CardRules;
        // step() must give the same answers as the separate functions for each move, here from
        // index 3 of 5.
        QCOMPARE(step(Move::First, 5, 3, 3).curIndex, 0);
        QCOMPARE(step(Move::Previous, 5, 3, 3).curIndex, 2);
        QCOMPARE(step(Move::Next, 5, 3, 3).curIndex, 4);
        QCOMPARE(step(Move::Last, 5, 0, 0).curIndex, 4);
        TAnketa a = person(1, "Иванов"), b = person(2, "Петров", "Пётр"), c = person(3, "Петров", "Пётр");
        // The keys are set by hand, so that 22 belongs to "Петров" at record 1 and 99 to nobody.
        a.Klu4 = 11;
        b.Klu4 = 22;
        b.DRogd = QStringLiteral("14.03.1975");
        fill({a, b, c});
        // The card shown as number 1 stands at record 1 now: found again by its key.
        QCOMPARE(numberOnReturn(m_cards->main(), 1, 1, 22), 2);
        // Another screen asked for another card: that one.
        QCOMPARE(numberOnReturn(m_cards->main(), 3, 1, 22), 3);
        // Key 99 is in no card, so the number asked for is kept.
        QCOMPARE(numberOnReturn(m_cards->main(), 1, 1, 99), 1);
        // Records 1 and 2 both fit and record 1 is taken. Only that card has a date of birth,
        // which shows that the card returned belongs to the record returned.
        const auto earlier = repeatedGuest(m_cards->main(), QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
        QVERIFY(earlier);
        QCOMPARE(earlier->record, 1);
        QCOMPARE(earlier->card.DRogd, QStringLiteral("14.03.1975"));
        // The card has been written to the file and read back, and must still count as the same
        // record as the one in memory.
        QVERIFY(sameRecord(b, earlier->card));
        QVERIFY(!sameRecord(a, earlier->card));
    }

    void agentsOnlyFromTheTable_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("an agent's name") << "Альфа Тур" << "" << false;
        QTest::newRow("no agent") << " " << "" << false;
        QTest::newRow("a name no agent has") << "XYZ" << "" << true;
        // A code the table lacks is accepted when it is what this card already holds, so an old
        // card can be saved again unchanged. The stored code has a trailing space to show that
        // padding does not matter.
        QTest::newRow("the card's own unknown code") << "Q7" << "Q7 " << false;
        QTest::newRow("another card's unknown code") << "Q7" << "A01" << true;
    }
    void agentsOnlyFromTheTable()
    {
        QFETCH(QString, shown);
        QFETCH(QString, storedCode);
        QFETCH(bool, refused);
        // The table is two lists side by side, names and codes: "Альфа Тур" goes with "A01".
        const AgentTable agents{{QStringLiteral("Альфа Тур")}, {QStringLiteral("A01")}};
        const auto r = CardRules::agentRefusal(agents, shown, storedCode);
        QCOMPARE(r.has_value(), refused);
        // When refused, the message must quote what was typed.
        if (r)
            QVERIFY2(r->text.contains(shown.trimmed()), qPrintable(r->text));
    }

    void smallRules()
    {
        using namespace CardRules;
        // Whatever mark is there is cleared, not only the standard one; only an empty field
        // receives "уд".
        QCOMPARE(toggledMark(QStringLiteral("ab")), QString());
        QCOMPARE(toggledMark(QString()), QStringLiteral("уд"));
        QCOMPARE(toggledMark(QStringLiteral("уд")), QString());
        QVERIFY(!kindCodeNeedsWarning(QStringLiteral(" ж ")));
        QVERIFY(kindCodeNeedsWarning(QStringLiteral("б")));
        QVERIFY(kindCodeNeedsWarning(QStringLiteral("X")));
        // The range holds 39 numbers and ends at the one given: 100 - 38 = 62 and 40 - 38 = 2. At
        // 39 it starts exactly at 1.
        QCOMPARE(registerBookRange(100), (std::pair<int, int>{62, 100}));
        QCOMPARE(registerBookRange(39), (std::pair<int, int>{1, 39}));
        QCOMPARE(registerBookRange(40), (std::pair<int, int>{2, 40}));
        // Each known birthplace reads as town, region, country. The second entry matches once the
        // space before the town is dropped, and its other two words become the address.
        const auto rc = homeAddressFromBirthplaces(strings({"Москва Москва Россия", "Уфа Башкортостан Россия"}), QStringLiteral(" Уфа"));
        QVERIFY(rc);
        QCOMPARE(rc->region, QStringLiteral("Башкортостан"));
        QCOMPARE(rc->country, QStringLiteral("Россия"));
        QVERIFY(!homeAddressFromBirthplaces(strings({"Москва Москва Россия"}), QStringLiteral("Тверь")));
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("nomPut");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("fam");
        // An empty refusal means the card is accepted. The surname column comes last, after the
        // refusal, so new rows must keep that order. A row breaks one rule at most, so the title
        // tells which check spoke.
        QTest::newRow("same day accepted") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("Odna") << QString() << QString() << QString::fromUtf8("Иванов");
        QTest::newRow("a day earlier refused") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("04.07.2008") << QString::fromUtf8("Odna") << QString() << QString::fromUtf8("Уехал раньше чем приехал!") << QString::fromUtf8("Иванов");
        // A single space counts as no number. The same dates with "12" in the next row are
        // accepted.
        QTest::newRow("form numbers required") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("06.07.2008") << QString::fromUtf8("Net") << QString::fromUtf8(" ") << QString::fromUtf8("Нет № Анкеты или Квитанции!") << QString::fromUtf8("Иванов");
        QTest::newRow("form numbers given") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("06.07.2008") << QString::fromUtf8("Net") << QString::fromUtf8("12") << QString() << QString::fromUtf8("Иванов");
        QTest::newRow("no surname refused") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("06.07.2008") << QString::fromUtf8("Odna") << QString() << QString::fromUtf8("Нет фамилии гостя!") << QString::fromUtf8("  ");
        QTest::newRow("a booking keeps its name") << QString::fromUtf8("05.07.2008") << QString::fromUtf8("06.07.2008") << QString::fromUtf8("Odna") << QString() << QString() << QString::fromUtf8("бронь");
    }
    void saveChecks()
    {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QString, mode);
        QFETCH(QString, nomPut);
        QFETCH(QString, refusal);
        QFETCH(QString, fam);
        TAnketa f;
        f.Fam = fam;
        f.D1 = d1;
        f.D2 = d2;
        f.NomPut = nomPut;
        f.StatusKl = QStringLiteral("5");
        Settings s;
        s.PvsAgentMode = mode;
        const auto r = CardRules::saveRefusal(f, s);
        // The title names the fault found, while the text below it is the same for each refusal.
        QCOMPARE(r ? r->title : QString(), refusal);
        if (r)
            QCOMPARE(r->text, QStringLiteral("Запоминать не буду, пока не исправите"));
    }

    void mailtoIsEncoded()
    {
        TAnketa c = person(1, "Иванов", "Пётр", "Ильич");
        c.Email = QStringLiteral(" guest@example.ru ");
        c.D1 = QStringLiteral("05.07.2008");
        c.D2 = QStringLiteral("07.07.2008");
        // The hotel name holds an "&", which would split the query in two if it were left as it
        // is. It must arrive as %26, with the bare "&" only before Body.
        const QUrl url = CardRules::guestMailto(c, QStringLiteral("Отель «Море» & Co"));
        const QString text = url.toString(QUrl::FullyEncoded);
        QVERIFY2(text.startsWith(QStringLiteral("mailto:guest@example.ru?Subject=")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QVERIFY(text.contains(QStringLiteral("%26%20Co&Body=")));
        const QUrlQuery q(url);
        // Decoding the query again proves that nothing was lost in the encoding, Cyrillic and
        // quotes included.
        QCOMPARE(q.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded),
                 QStringLiteral("Уважаемый(ая) Иванов Пётр Ильич c 05.07.2008 по 07.07.2008"));
        QCOMPARE(q.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), QStringLiteral("Отель «Море» & Co"));
    }

    void newCardDefaults()
    {
        Session s{InstallFolder(m_dir->path())};
        // The working day is the 20th while the previous card starts on the 19th, so the check of
        // D1 shows that the dates come from the previous card.
        s.OperDay = QDate(2026, 12, 20);
        s.settings.SettleHour = QStringLiteral("12:00");
        TAnketa prev;
        prev.D1 = QStringLiteral("19.12.2026");
        prev.D2 = QStringLiteral("25.12.2026");
        prev.PrebNP = QStringLiteral("Анапа");
        // The card starts with another guest's data: name and room must be replaced or cleared,
        // while status and telephone stay.
        TAnketa f = person(9, "Старый", "Гость", "Отчество");
        f.StatusKl = QStringLiteral("VIP");
        f.Telefon = QStringLiteral("123");
        f.Kv = QStringLiteral("1к2");
        CardRules::applyNewDefaults(f, s, prev, 7);
        QCOMPARE(f.Fam, QStringLiteral("Фамилия"));
        QCOMPARE(f.Nam, QStringLiteral("Имя"));
        QCOMPARE(f.Otec, QString());
        QCOMPARE(f.Pol, QStringLiteral("М"));
        QCOMPARE(f.Gragdan, QStringLiteral("Россия"));
        QCOMPARE(f.DRogd, QStringLiteral("01.01.1901"));
        QCOMPARE(f.D1, QStringLiteral("19.12.2026"));
        QCOMPARE(f.D2, QStringLiteral("25.12.2026"));
        QCOMPARE(f.T1, QStringLiteral("12:00"));
        QCOMPARE(f.PrebNP, QStringLiteral("Анапа"));
        QCOMPARE(f.Kv, QString());
        QCOMPARE(f.StatusKl, QStringLiteral("VIP"));
        QCOMPARE(f.Telefon, QStringLiteral("123"));
    }
};

// Registers the class before main starts. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
KV_TEST_CLASS(TestCardRules)
#include "tst_cardrules.moc"
