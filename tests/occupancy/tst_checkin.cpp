/*
 * Exercises the check-in desk's saving of guest cards and the helpers behind its form: guest
 * lists, standard charges, account sums, default cards and the printed bill. The save tests run
 * against a temporary hotel with one guest and one car, and compare the bytes of both files before
 * and after a call to prove what was or wasn't written. The helper tests build small record files
 * by hand in a temporary folder, placing fields at fixed byte offsets. Disk failures are injected
 * through IoFaults, a state that outlives a single call, so it is armed after the files are set up
 * and cleared before anything is checked or retried.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "accounts/Bills.h"
#include "cards/CardRules.h"
#include "core/Accounts.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "occupancy/CheckIn.h"
#include "occupancy/CheckInDesk.h"
#include "occupancy/GuestListModel.h"
#include "core/IoFaults.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace GridFixture;

namespace {

// Builds an account line for the fixed period 05.07 to 12.07.2008, with the total derived from the
// sum and the VAT. For example, quantity 7, sum 2100 and VAT 378 give a price of 300 and a total
// of 2478.
TUslugaRec line(qint32 key, const char *name, qint64 kolvo, qint64 summa, qint64 nds = 0)
{
    TUslugaRec l;
    l.Klu4 = key;
    l.Naim = QString::fromUtf8(name);
    l.DataS = DayCount::fromDate(QDate(2008, 7, 5));
    l.DataPo = DayCount::fromDate(QDate(2008, 7, 12));
    l.Kolvo = Money::fromUnits(kolvo);
    // The division is on whole units, so a sum that is no multiple of the quantity loses its
    // remainder in the price. A quantity of 0 is caught here and gives a price of 0; the bill test
    // passes such a line.
    l.CenaUsl = Money::fromUnits(kolvo ? summa / kolvo : 0);
    l.Summa = Money::fromUnits(summa);
    l.Nds = Money::fromUnits(nds);
    l.Wsego = l.Summa + l.Nds;
    return l;
}

// Builds a price list entry. The expected rows of standardServices show what the rule does: 0 is
// not charged, 1 is charged once for the arrival day, 2 is charged over the stay. The from and to
// shifts move the ends of the charged period in days, so from = 1 starts breakfast on 06.07 for an
// arrival on 05.07.
TPraisRec service(const char *name, qint64 price, int rule, int from = 0, int to = 0, qint64 vat = 0, qint64 salesTax = 0)
{
    TPraisRec p;
    p.NaimUsl = QString::fromUtf8(name);
    p.CenaPr = Money::fromUnits(price);
    p.TipUsl = rule;
    p.SdwigS = from;
    p.SdwigPo = to;
    p.NdsProc = Money::fromUnits(vat);
    p.NspProc = Money::fromUnits(salesTax);
    return p;
}

} // namespace

// A hotel with a guest in 1к2 place 1 from 18.12 to 21.12 whose car stands in the car file,
// and the check-in form's save of a card as the form holds it.
struct SaveHotel
{
    TestHotel hotel{QDateTime(QDate(2026, 12, 19), QTime(10, 30))};
    // Bound to the session inside hotel, so hotel must stay declared above it: members are
    // initialised in the order of declaration.
    Session &s = *hotel.session;
    const LoggedUser clerk{QStringLiteral("02"), QStringLiteral("Портье 1"), QStringLiteral("W")};
    const QDateTime now{QDate(2026, 12, 19), QTime(11, 15)};
    // The key 5001 is what ties this card to the car record appended in the constructor.
    TAnketa guest = TestCards::card({.kv = "1к2", .mesto = "1", .d1 = "18.12.2026", .d2 = "21.12.2026", .fam = "Иванов",
                                     .pol = "М", .kart = 1, .key = 5001});

    // The card becomes record 0 of the main card file. The car record starts as zero bytes, then
    // gets the guest's key at offset 0 and the plate at offset 32; its stay, the doubles at 8 and
    // 16, is left at zero.
    SaveHotel()
    {
        AppendCard(s.cards.main(), guest);
        QByteArray car(s.carFile.recordSize(), '\0');
        Bytes::putInt32(car, 0, 5001);
        Bytes::putString(car, 32, QStringLiteral("А123ВС77"));
        s.carFile.append(car.constData());
    }
    // Joins the bytes of both files as read back by their paths, so a single comparison notices a
    // change in either the card or the car.
    QByteArray files() { return Bytes::readFile(s.cards.main().path()) + '|' + Bytes::readFile(s.carFile.path()); }
    // The guest's stay moved on a day: the card and the car follow.
    CheckInDesk::SaveRequest moved()
    {
        TAnketa c = guest;
        c.D2 = QStringLiteral("22.12.2026");
        // Record 0 is the card to rewrite, and the last value is the card as it was before the
        // change, still leaving on 21.12.
        return {c, QStringLiteral("1500"), 0, guest};
    }
    // A new guest on the same place from 20.12: days the first guest holds.
    CheckInDesk::SaveRequest newOverTaken()
    {
        TAnketa c = TestCards::card({.kv = "1к2", .mesto = "1", .d1 = "20.12.2026", .d2 = "23.12.2026", .fam = "Петров",
                                     .pol = "М", .kart = 2, .key = 5002});
        // With no record number the save enters a new card. There is no earlier version of it, so
        // the same card is passed twice.
        return {c, QString(), std::nullopt, c};
    }
    // Clerk and time are fixed, which lets the tests predict the stamps on the stored card and
    // compare files of separate hotels byte for byte. Without answers, a save that needs a
    // decision comes back as a question.
    Outcome<CheckInDesk::Saved> save(const CheckInDesk::SaveRequest &r, const Answers &a = {})
    {
        return CheckInDesk::Save(s.cards, s.carFile, clerk, now, r, a);
    }
};

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, once per row.
class TestCheckIn : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row. A test that stops between arming
    // a fault and clearing it would otherwise make the file writes of the next one fail.
    void cleanup() { IoFaults::clear(); }

    // Rewrites the shown card with a departure one day later, then reads both records back: the
    // card takes the clerk, the time of change and the typed price, and the car takes the new
    // departure.
    void aSaveWritesTheCardAndTheCarsStay()
    {
        SaveHotel h;
        const auto saved = h.save(h.moved());
        QVERIFY(saved);
        QVERIFY(!saved->entered);
        QVERIFY(saved->carMoved);
        QCOMPARE(saved->ref.record, qint64(0));
        const TAnketa stored = LoadCard(h.s.cards.main(), 0);
        QCOMPARE(stored.D2, QStringLiteral("22.12.2026"));
        QCOMPARE(stored.Admin, QStringLiteral("02"));
        QCOMPARE(stored.DWKorr, DayCount::fromDateTime(h.now));
        QCOMPARE(stored.CenaNomera, Money::fromUnits(1500));
        // Still one card: the save rewrote record 0 and appended nothing.
        QCOMPARE(h.s.cards.main().count(), qint64(1));
        const QByteArray car = h.s.carFile.read(0);
        // The car keeps its departure as a double at offset 16, date and time together. The
        // expected value takes the time from the stored card, so the two files must agree.
        QCOMPARE(Bytes::getDouble(car, 16), DayCount::fromDateAndTime(QDate(2026, 12, 22), *DateTexts::parseTime(stored.T2)));
        QCOMPARE(Bytes::getString(car, 32), QStringLiteral("А123ВС77"));
    }

    // Each answer to "Места заняты" (No by default): No writes nothing, Yes appends the card.
    void aStayOverTakenDaysIsAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("cards");
        QTest::newRow("yes") << int(Answer::Yes) << qint64(2);
        QTest::newRow("no") << int(Answer::No) << qint64(1);
    }
    // The new stay from 20.12 meets Иванов's, which lasts until 21.12. The first save carries no
    // answer and must return the question with the files untouched; the second sends the request
    // again with the answer attached.
    void aStayOverTakenDaysIsAsked()
    {
        QFETCH(int, answer);
        SaveHotel h;
        const QByteArray before = h.files();
        const auto asked = h.save(h.newOverTaken());
        QVERIFY(asked.asks());
        QCOMPARE(asked.question().title, QStringLiteral("Места заняты"));
        QVERIFY(asked.question().text.endsWith(QStringLiteral("\nПоселить всё равно?")));
        QVERIFY(asked.question().text.contains(QStringLiteral("Иванов")));
        QCOMPARE(asked.question().byDefault, DefaultAnswer::No);
        QCOMPARE(h.files(), before);
        const auto done = h.save(h.newOverTaken(), {{CheckInDesk::TakenQuestion, Answer(answer)}});
        // QTEST compares with the named column of the current row: 2 cards after Yes, 1 after No.
        QTEST(h.s.cards.main().count(), "cards");
        if (Answer(answer) == Answer::No) {
            // Answering No ends in a refusal marked silent, unlike the refusals with a title and
            // text that bad input gets.
            QVERIFY(done.refused() && done.refusal().silent());
            QCOMPARE(h.files(), before);
        } else {
            QVERIFY(done->entered);
            QCOMPARE(done->ref.record, qint64(1));
            QCOMPARE(LoadCard(h.s.cards.main(), 1).Fam, QStringLiteral("Петров"));
        }
    }

    // Three bad requests go to the same hotel one after another, and the files are compared once
    // at the end, so a write by any of them would show.
    void aSaveRefusedOrUnpricedWritesNothing()
    {
        SaveHotel h;
        const QByteArray before = h.files();
        CheckInDesk::SaveRequest r = h.moved();
        // One day before the arrival on 18.12.
        r.card.D2 = QStringLiteral("17.12.2026");
        const auto refused = h.save(r);
        QCOMPARE(refused.refusal().title, QStringLiteral("Уехал раньше чем приехал!"));
        QCOMPARE(refused.refusal().text, QStringLiteral("Запоминать не буду, пока не исправите"));
        r = h.moved();
        // A surname of blanks counts as missing.
        r.card.Fam = QStringLiteral("  ");
        QCOMPARE(h.save(r).refusal().title, QStringLiteral("Нет фамилии гостя!"));
        r = h.moved();
        r.roomPrice = QStringLiteral("полторы тысячи");
        // An unreadable price is thrown as a ConversionError, whereas the two cases above come
        // back as refusals in the outcome.
        QVERIFY_THROWS_EXCEPTION(ConversionError, h.save(r));
        QCOMPARE(h.files(), before);
    }

    // The room price is read as every amount field of the desk reads it: the point and the
    // Russian keys of the point and the comma, thousands grouped by blanks, kopecks rounded;
    // what is no amount is refused under the field's name, quoting what was typed.
    void theRoomPriceIsATypedAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("whole") << QStringLiteral("1500") << QStringLiteral("1500");
        QTest::newRow("point") << QStringLiteral("1500.5") << QStringLiteral("1500,5");
        QTest::newRow("б for the comma") << QStringLiteral("1500б25") << QStringLiteral("1500,25");
        QTest::newRow("grouped") << QStringLiteral("1 500,00") << QStringLiteral("1500");
        // The half kopeck goes down to 12 here, not up to 13.
        QTest::newRow("kopecks rounded") << QStringLiteral("1500,125") << QStringLiteral("1500,12");
        // A blank price is accepted and stored as 0. The expected text has to be "0", because an
        // empty one marks a refused row.
        QTest::newRow("none yet") << QStringLiteral("  ") << QStringLiteral("0");
        QTest::newRow("a letter о for the zero") << QStringLiteral("15о0") << QString();
        QTest::newRow("two separators") << QStringLiteral("1,500.00") << QString();
    }
    // The empty expected text splits the rows: refused prices must leave both files as they were,
    // accepted ones are read back from record 0.
    void theRoomPriceIsATypedAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        SaveHotel h;
        const QByteArray before = h.files();
        CheckInDesk::SaveRequest r = h.moved();
        r.roomPrice = typed;
        if (stored.isEmpty()) {
            // Caught by hand because the message matters too: it must name the field and quote the
            // typed text unchanged.
            try {
                h.save(r);
                QFAIL("saved");
            } catch (const ConversionError &e) {
                QCOMPARE(e.message(), QStringLiteral("Тариф: «%1» — это не денежная сумма").arg(typed));
            }
            QCOMPARE(h.files(), before);
            return;
        }
        QVERIFY(h.save(r));
        TAnketa c;
        ReadCard(h.s.cards.main(), 0, c);
        // Compared as money, not as text, so "1500" and "1 500,00" count as the same amount.
        QCOMPARE(c.CenaNomera, Money::parse(stored));
    }

    // A write failing at each write of the save (the card, the car's record): both files as
    // before; the retry writes once, as a save that never failed.
    void aFailedSaveLeavesEveryFileAsItWas_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::newRow("a shown card and its car") << false;
        QTest::newRow("a new guest") << true;
    }
    // Repeats the save in fresh hotels, letting the fault strike one write later each round, until
    // a round gets through without failing. Each failed round must restore both files and then
    // succeed on a retry in the same hotel.
    void aFailedSaveLeavesEveryFileAsItWas()
    {
        QFETCH(bool, entered);
        // Needed for the new guest, whose days are taken. The moved stay raises no question, as
        // the first test shows by saving it without answers.
        const Answers yes{{CheckInDesk::TakenQuestion, Answer::Yes}};
        QByteArray clean;
        {
            // The reference run without faults. Its bytes can serve for the later hotels because
            // every hotel starts from the same card, car, clerk and time.
            SaveHotel h;
            QVERIFY(h.save(entered ? h.newOverTaken() : h.moved(), yes));
            clean = h.files();
        }
        int failing = 0;
        for (;; ++failing) {
            SaveHotel h;
            const auto request = entered ? h.newOverTaken() : h.moved();
            const QByteArray before = h.files();
            // Armed after the hotel is built and its files are read: the constructor appends two
            // records itself, and those writes would use up the count.
            IoFaults::failAfter(failing);
            bool failed = false;
            try {
                h.save(request, yes);
            } catch (const KvError &) {
                failed = true;
            }
            // Cleared before the retry, which has to run on a working disk.
            IoFaults::clear();
            // The first round without a failure means the count has passed the last write of the
            // save, so there is nothing further to try.
            if (!failed) {
                QCOMPARE(h.files(), clean);
                break;
            }
            QCOMPARE(h.files(), before);
            QVERIFY(h.save(request, yes));
            QCOMPARE(h.files(), clean);
        }
        // Guards against a test that proves nothing. Were the faults never to strike, the loop
        // would end at 0 with everything equal; a shown card with its car must fail for at least
        // the counts 0 and 1.
        QVERIFY(failing >= (entered ? 1 : 2));
    }

    // The form's services list: the guest's lines and their sum, read again after a change,
    // kept when the file cannot be read.
    void theServicesListShowsTheGuestsLines()
    {
        QTemporaryDir dir;
        RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        GuestListModel model(GuestListModel::services());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (const TUslugaRec &l : {line(5, "Проживание", 2, 1000), line(6, "Ужин", 1, 300), line(5, "Завтрак", 3, 300)})
            AppendAccountLine(lines, l);
        model.show(lines, 5);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2 Проживание"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("3 Завтрак"));
        QCOMPARE(model.sum(), Money::fromUnits(1300));
        AppendAccountLine(lines, line(5, "Обед", 1, 200));
        model.show(lines, 5);
        QCOMPARE(model.rowCount(), 3);
        // A closed file makes the next read fail. The model must throw and still hold the three
        // rows it had, not an empty or half-filled list.
        lines.close();
        QVERIFY_THROWS_EXCEPTION(FileError, model.show(lines, 5));
        QCOMPARE(model.rowCount(), 3);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.sum(), Money());
    }

    // Orders are raw records of 368 bytes: the guest's key at offset 40, the text at 124 and the
    // price as a 64-bit number at 360.
    void theOrdersListShowsTheGuestsOrders()
    {
        QTemporaryDir dir;
        RecordFile orders(dir.filePath(QStringLiteral("Zakaz.dat")), 368);
        orders.createEmpty();
        QByteArray order(368, '\0');
        for (auto [key, text] : {std::pair{5, "Такси"}, std::pair{6, "Будильник"}}) {
            Bytes::putInt32(order, 40, key);
            Bytes::putString(order, 124, QString::fromUtf8(text));
            // The stored price counts ten-thousandths of a unit: 500000 is the 50 expected in the
            // sum below.
            Bytes::putInt64(order, 360, 500000);
            orders.append(order.constData());
        }
        GuestListModel model(GuestListModel::orders());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.show(orders, 6);
        QCOMPARE(model.rowCount(), 1);
        // The number in front is the order's record number in the file, not its row in the list:
        // this is the first row shown, but record 1.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("1. Будильник"));
        QCOMPARE(model.sum(), Money::fromUnits(50));
    }

    // "Стандарт" writes its lines together: a disk failure at any of them leaves none.
    void aFailedStandardChargeLeavesNoLine()
    {
        QTemporaryDir dir;
        RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        const std::vector<TPraisRec> prices = {service("Завтрак", 100, 2), service("Ужин", 300, 2)};
        const CheckIn::StandardCharge ch{77, QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"),
                                         QStringLiteral("12:00"), QStringLiteral("1500"), QString(), QStringLiteral("14"),
                                         QStringLiteral("М"), QStringLiteral("01"), QDateTime(QDate(2008, 7, 5), QTime(12, 30))};
        IoFaults::failAfter(1);
        QVERIFY_THROWS_EXCEPTION(FileError, CheckIn::ChargeStandardServices(lines, prices, ch, Settings()));
        IoFaults::clear();
        QCOMPARE(lines.count(), qint64(0));
        QCOMPARE(CheckIn::ChargeStandardServices(lines, prices, ch, Settings()).size(), size_t(2));
        QCOMPARE(lines.count(), qint64(2));
    }

    // A new card takes dates, times, room, place, card number and key from the placement, and
    // placeholder names and dates for the rest. The key also becomes the account number, as text.
    void aNewGuestStartsFromTheDefaults()
    {
        const CheckIn::Placement p{QDate(2008, 7, 5), QDate(2008, 7, 11), QStringLiteral("12:00"), QStringLiteral("12:00"),
                                   QStringLiteral("1к2"), QStringLiteral("2"), 40, 123456789};
        const TAnketa c = CheckIn::NewGuestCard(p);
        QCOMPARE(c.Kart, 40);
        QCOMPARE(c.Fam, QStringLiteral("Фамилия"));
        QCOMPARE(c.Nam, QStringLiteral("Имя"));
        QCOMPARE(c.Otec, QString());
        QCOMPARE(c.Pol, QStringLiteral("М"));
        QCOMPARE(c.Gragdan, QStringLiteral("Россия"));
        QCOMPARE(c.DRogd, QStringLiteral("01.01.1901"));
        QCOMPARE(c.Kogda, QStringLiteral("01.01.1901"));
        // Several fields are joined into one string to compare them at once, here arrival date and
        // time followed by departure date and time.
        QCOMPARE(c.D1 + c.T1 + c.D2 + c.T2, QStringLiteral("05.07.200812:0011.07.200812:00"));
        QCOMPARE(c.Kv + c.Mesto, QStringLiteral("1к22"));
        QCOMPARE(c.Klu4, 123456789);
        QCOMPARE(c.S4et, QStringLiteral("123456789"));
        QVERIFY(c.NomPut.isEmpty() && c.Firma.isEmpty() && c.Otmetka.isEmpty());
    }

    // The new stay follows on from the old departure: after 10.07 it starts on 11.07, and a length
    // of 7 counts that first day, so it ends on 17.07. Personal data, voucher and firm are carried
    // over; room, card number and key are new.
    void aFurtherStayBeginsTheDayAfterTheDeparture()
    {
        TAnketa guest = card({.d1 = "03.07.2008", .d2 = "10.07.2008", .firma = "7"});
        guest.NomPut = QStringLiteral("A-17");
        guest.Ser = QStringLiteral("4509");
        guest.Nom = QStringLiteral("123456");
        guest.Gragdan = QStringLiteral("Беларусь");
        guest.S4et = QStringLiteral("111");
        guest.Klu4 = 111;
        guest.Otmetka = QStringLiteral("уд");
        const TAnketa c = CheckIn::FurtherStayCard(guest, QStringLiteral("1к4"), QStringLiteral("1"), 9, 7, 222,
                                                   QStringLiteral("14:00"), QStringLiteral("12:00"));
        QCOMPARE(c.D1, QStringLiteral("11.07.2008"));
        QCOMPARE(c.D2, QStringLiteral("17.07.2008"));
        QCOMPARE(c.Kv + c.Mesto, QStringLiteral("1к41"));
        QCOMPARE(c.Kart, 9);
        // The final 7 is the firm, following the voucher A-17.
        QCOMPARE(c.Fam + c.Ser + c.Nom + c.NomPut + c.Firma, QStringLiteral("Иванова4509123456A-177"));
        QCOMPARE(c.Gragdan, QStringLiteral("Беларусь"));
        // The new stay has its own account and no mark of the old card.
        QCOMPARE(c.Klu4, 222);
        QCOMPARE(c.S4et, QStringLiteral("222"));
        QVERIFY(c.Otmetka.isEmpty());
    }

    // From 03.07 12:00 to 06.07 10:00 is 2 days and 22 hours, hence 2с22ч. The blank after the
    // surname is dropped, and an empty patronymic leaves its dot standing alone.
    void theOccupantLine()
    {
        TAnketa c = card({.d1 = "03.07.2008", .d2 = "06.07.2008", .fam = "Иванова ", .nam = "Анна", .otec = ""});
        c.T1 = QStringLiteral("12:00");
        c.T2 = QStringLiteral("10:00");
        QCOMPARE(CheckIn::OccupantLine(c, Settings()), QStringLiteral("Иванова А.. 03-06=2с22ч до 10:00"));
    }

    void regionAndCountryFromTheTown_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("found");
        QTest::newRow("town region country") << "Тверь" << "Тверская" << "Россия" << true;
        QTest::newRow("a rest of one word is the country") << "Минск" << "" << "Беларусь" << true;
        // "Твер" matches the start of the entry. Skipping its four letters and one more character
        // removes the "ь", just as it removes the blank after a fully typed "Тверь", so the region
        // comes out whole in both cases.
        QTest::newRow("the town and one more character are skipped") << "Твер" << "Тверская" << "Россия" << true;
        QTest::newRow("no entry") << "Омск" << "" << "" << false;
    }
    void regionAndCountryFromTheTown()
    {
        QFETCH(QString, town);
        const QStringList places = strings({"Тверь Тверская Россия", "Минск Беларусь"});
        // The last argument decides what a single remaining word means: for "Минск Беларусь" it is
        // taken as the country and the region stays empty.
        const auto rc = CardRules::homeAddressFromBirthplaces(places, town, CardRules::OneWord::Country);
        QFETCH(bool, found);
        QCOMPARE(rc.has_value(), found);
        if (rc) {
            QTEST(rc->region, "region");
            QTEST(rc->country, "country");
        }
    }

    void theRecordASaveWrites_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("a new card is appended") << true << qint64(1) << qint64(5);
        QTest::newRow("a shown card is rewritten") << false << qint64(1) << qint64(1);
        QTest::newRow("nothing selected: the first") << false << qint64(-1) << qint64(0);
    }
    // The 5 passed is the number of cards in the file, so a new card goes to record 5, just past
    // the last one. A selection of -1 falls back to record 0.
    void theRecordASaveWrites()
    {
        QFETCH(bool, isNew);
        QFETCH(qint64, selected);
        QTEST(CheckIn::RecordToWrite(isNew, selected, 5), "expected");
    }

    // Record 2 is the match although its names carry trailing blanks. Record 3 is later and shares
    // surname and first name, but its patronymic differs, so it must be passed over.
    void theReturningGuestIsTheLastCardOfTheName()
    {
        Cards cards;
        cards.add({.nam = "Анна"});
        cards.add({.fam = "Петров", .nam = "Пётр"});
        cards.add({.fam = "Иванова ", .nam = "Анна", .otec = "Петровна "});
        cards.add({.fam = "Иванова", .nam = "Анна", .otec = "Ивановна"});
        QCOMPARE(CheckIn::LastCardNamed(*cards.file, QStringLiteral("Иванова"), QStringLiteral("Анна"), QStringLiteral("Петровна")),
                 std::optional<qint64>(2));
        QCOMPARE(CheckIn::LastCardNamed(*cards.file, QStringLiteral("Сидоров"), QString(), QString()), std::nullopt);
        const auto earlier = CheckIn::ReturningGuest(*cards.file, QStringLiteral("Иванова"), QStringLiteral("Анна"),
                                                     QStringLiteral("Петровна"));
        QVERIFY(earlier);
        QCOMPARE(earlier->record, 2);
        QCOMPARE(earlier->card.Otec.trimmed(), QStringLiteral("Петровна"));
    }




    // Reads services, car, orders and visa for guest 5 from files that also hold records of guest
    // 6 or 4, so each lookup has to go by the key.
    void whatTheFormReadsAboutTheGuest()
    {
        QTemporaryDir dir;
        RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        AppendAccountLine(lines, line(5, "Проживание", 7, 7000));
        AppendAccountLine(lines, line(6, "Завтрак", 7, 700));
        AppendAccountLine(lines, line(5, "Ужин", 7, 2100, 378));
        const CheckIn::Services s = CheckIn::ServicesOf(lines, 5);
        QCOMPARE(s.lines, strings({"7 Проживание", "7 Ужин"}));
        // The sum is that of the totals with VAT: 7000 + 2100 + 378 = 9478. The 700 of account 6
        // stays out.
        QCOMPARE(s.sum, Money::fromUnits(7000 + 2100 + 378));
        QVERIFY(CheckIn::ServicesOf(lines, 0).lines.isEmpty());

        // The car and the orders of the guest, as their files hold them.
        RecordFile cars(dir.filePath(QStringLiteral("Avto.dat")), 128);
        cars.createEmpty();
        // A car record holds the key at offset 0, the arrival at 8, the departure at 16, the plate
        // at 32 and the make at 48. One buffer serves both records, so after the loop of puts it
        // holds the car of guest 5.
        QByteArray car(128, '\0');
        Bytes::putInt32(car, 0, 4);
        Bytes::putString(car, 32, QStringLiteral("В777ОР"));
        cars.append(car.constData());
        Bytes::putInt32(car, 0, 5);
        Bytes::putString(car, 32, QStringLiteral("А123ВС77"));
        Bytes::putString(car, 48, QStringLiteral("Лада"));
        car[120] = 'R'; // reserved bytes stay as they are
        cars.append(car.constData());
        QCOMPARE(CheckIn::CarOf(cars, 5)->plate, QStringLiteral("А123ВС77"));
        QCOMPARE(CheckIn::CarOf(cars, 5)->make, QStringLiteral("Лада"));
        QCOMPARE(CheckIn::CarOf(cars, 9), std::nullopt);
        CheckIn::UpdateCarStay(cars, 5, 39634.5, 39641.25);
        const QByteArray after = cars.read(1);
        QCOMPARE(Bytes::getDouble(after, 8), 39634.5);
        QCOMPARE(Bytes::getDouble(after, 16), 39641.25);
        // From offset 24 on the record must equal the buffer it was appended from: the plate, the
        // make and the reserved byte survive the change of stay.
        QCOMPARE(after.mid(24), QByteArray(car).mid(24));

        RecordFile orders(dir.filePath(QStringLiteral("Zakaz.dat")), 368);
        orders.createEmpty();
        QByteArray order(368, '\0');
        for (auto [key, text, price] : {std::tuple{5, "Такси на вокзал ", 50000}, std::tuple{6, "Будильник", 0},
                                        std::tuple{5, "Экскурсия", 120000}}) {
            Bytes::putInt32(order, 40, key);
            Bytes::putString(order, 124, QString::fromUtf8(text));
            // The prices in the list are in hundredths, and the file wants ten-thousandths: 50000
            // becomes 5000000, which is 500 units. With 1200 for the excursion that makes the 1700
            // below.
            Bytes::putInt64(order, 360, price * 100);
            orders.append(order.constData());
        }
        const CheckIn::Orders o = CheckIn::OrdersOf(orders, 5);
        // The numbers are record numbers, so they skip 1, the order of guest 6. The blank after
        // the first text is trimmed.
        QCOMPARE(o.lines, strings({"0. Такси на вокзал", "2. Экскурсия"}));
        QCOMPARE(o.sum, Money::fromUnits(1700));

        RecordFile visas(dir.filePath(QStringLiteral("Viza.dat")), 920);
        visas.createEmpty();
        QByteArray visa(920, '\0');
        Bytes::putInt32(visa, 0, 6);
        visas.append(visa.constData());
        QVERIFY(CheckIn::HasVisa(visas, 6));
        QVERIFY(!CheckIn::HasVisa(visas, 5));
    }

    // Entries of account 77 are summed by kind over the tape, with one of account 78 in between
    // that must not count. On an empty tape the account is reported as not found.
    void theAccountBoxesSumTheWholeTape()
    {
        QTemporaryDir dir;
        RecordFile tape(dir.filePath(QStringLiteral("Kassa.dat")), TKassaRec::Size);
        tape.createEmpty();
        const auto entry = [&](const char *account, const QString &kind, qint64 amount) {
            TKassaRec e;
            e.S4et = QString::fromUtf8(account);
            e.TipOp = kind;
            e.SumOp = Money::fromUnits(amount);
            tape.append(RecordCodec::encoded(e).constData());
        };
        QVERIFY(!CheckIn::AccountStateOf(tape, QStringLiteral("77")).found);
        // The balance entry comes first and is kept up to date in its place.
        entry("77", TapeKind::Balance, -300);
        entry("77", TapeKind::Charge, 1000);
        entry("78", TapeKind::Payment, 5000);
        // An account number with a trailing blank still belongs to account 77; without this entry
        // the paid sum would be wrong.
        entry("77 ", TapeKind::Payment, 800);
        entry("77", TapeKind::Refund, 100);
        const CheckIn::AccountState s = CheckIn::AccountStateOf(tape, QStringLiteral("77"));
        QVERIFY(s.found);
        QCOMPARE(s.charged, Money::fromUnits(1000));
        // A refund is taken off the payments: 800 - 100 = 700.
        QCOMPARE(s.paid, Money::fromUnits(700));
        QCOMPARE(s.balance, Money::fromUnits(-300));
    }

    void standardServices_data()
    {
        QTest::addColumn<QString>("departureTime");
        QTest::addColumn<int>("dayCountAdd");
        QTest::addColumn<QStringList>("expected"); // name, quantity, from, to, sum, VAT, sales tax, total
        // From 05.07 12:00 to 08.07 10:00 is 2 days 22 hours, or 2,92 after rounding, and 2,92 ×
        // 1500 = 4380: the sum uses the rounded quantity. Breakfast is 3 × 100 with 54 VAT, and
        // its sales tax is 5% of 354, or 17,7.
        QTest::newRow("a stay with hours, VAT and sales tax")
            << "10:00" << 0
            << strings({"Проживание|2,92|05.07.2008|08.07.2008|4380|0|0|4380",
                        "Завтрак|3|06.07.2008|08.07.2008|300|54|17,7|371,7",
                        "Страховка|1|05.07.2008|05.07.2008|15,5|0|0|15,5"});
        // Three whole days plus the one added by the setting make 4 days, 6000 for the room.
        // Breakfast also counts 4, though its dates still run from 06.07 to 08.07; the insurance
        // stays at one.
        QTest::newRow("whole days, one more counted")
            << "12:00" << 1
            << strings({"Проживание|4|05.07.2008|08.07.2008|6000|0|0|6000",
                        "Завтрак|4|06.07.2008|08.07.2008|400|72|23,6|495,6",
                        "Страховка|1|05.07.2008|05.07.2008|15,5|0|0|15,5"});
    }
    // Charges a stay from a price list of four entries and reads the lines back from the file by
    // account key 77, so the stored records are checked and not just the returned ones.
    void standardServices()
    {
        QFETCH(QString, departureTime);
        QFETCH(int, dayCountAdd);
        QTemporaryDir dir;
        RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        Settings settings;
        settings.DayCountAdd = dayCountAdd;
        // With this setting the sales tax is taken on the sum plus VAT; on the bare 300 of
        // breakfast it would be 15 and not 17,7.
        settings.SalesTaxOnVat = 1;
        TPraisRec insurance = service("Страховка", 0, 1);
        insurance.CenaPr = Money::parse(QStringLiteral("15,5"));
        // The 999 of the accommodation must not show up in the lines: the room price typed in the
        // form, 1500, replaces it. The lunch has rule 0 and gives no line, which leaves three.
        const std::vector<TPraisRec> prices = {service("Проживание", 999, 2), service("Обед", 300, 0),
                                               service("Завтрак", 100, 2, 1, 0, 18, 5), insurance};
        CheckIn::StandardCharge ch{77, QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"), departureTime,
                                   QStringLiteral("1500"), QStringLiteral("7"), QStringLiteral("2к14"), QStringLiteral("Ж"),
                                   QStringLiteral("01"), QDateTime(QDate(2008, 7, 5), QTime(12, 30))};
        const std::vector<TUslugaRec> written = CheckIn::ChargeStandardServices(lines, prices, ch, settings);
        QStringList got;
        for (const AccountLine &l : LoadAccountLines(lines, 77)) {
            const TUslugaRec &u = l.line;
            got << QStringList{u.Naim, u.Kolvo.toText(), DateText(u.DataS), DateText(u.DataPo), u.Summa.toText(), u.Nds.toText(),
                               u.Nsp.toText(), u.Wsego.toText()}.join(QLatin1Char('|'));
            // Firm 7, building 2 taken from the part of "2к14" before the "к", sex Ж and clerk 01.
            QCOMPARE(u.Firma + u.Kor + u.Pol + u.Admin, QStringLiteral("72Ж01"));
        }
        QTEST(got, "expected");
        QCOMPARE(written.size(), size_t(3));
        // The quantity is cut from the second column of the expected text, so the form's line
        // reads "2,92 Проживание" in the first row.
        QCOMPARE(CheckIn::ServiceLine(written.front()), got.front().section(QLatin1Char('|'), 1, 1) + QStringLiteral(" Проживание"));
    }

    // The bad price sits between two good services. Breakfast, which comes before it, stays
    // written, and dinner after it is not reached. This differs from a disk failure, which leaves
    // no line of the charge.
    void aRoomPriceThatIsNotMoneyStopsAtTheAccommodation()
    {
        QTemporaryDir dir;
        RecordFile lines(dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        const std::vector<TPraisRec> prices = {service("Завтрак", 100, 2), service("Проживание", 999, 2), service("Ужин", 300, 2)};
        CheckIn::StandardCharge ch{77, QDate(2008, 7, 5), QDate(2008, 7, 8), QStringLiteral("12:00"), QStringLiteral("12:00"),
                                   QStringLiteral("полторы тысячи"), QString(), QStringLiteral("14"), QStringLiteral("М"),
                                   QStringLiteral("01"), QDateTime(QDate(2008, 7, 5), QTime(12, 30))};
        QVERIFY_THROWS_EXCEPTION(ConversionError, CheckIn::ChargeStandardServices(lines, prices, ch, Settings()));
        QCOMPARE(lines.count(), qint64(1));
        TUslugaRec first = RecordCodec::decoded<TUslugaRec>(lines.read(0).constData());
        QCOMPARE(first.Naim, QStringLiteral("Завтрак"));
        QCOMPARE(first.Kor, QString()); // a room text without "к" has no building
    }

    void theBillOfTheForm_data()
    {
        QTest::addColumn<bool>("withLines");
        QTest::newRow("no account lines") << false;
        QTest::newRow("a service with VAT") << true;
    }
    // Writes the form's bill for account 5 and compares the whole data file as text. Without lines
    // the bill must still come out, with a total of zero in figures and words.
    void theBillOfTheForm()
    {
        QFETCH(bool, withLines);
        TestHotel hotel(QDateTime(QDate(2008, 7, 15), QTime(10, 0)));
        Session &s = *hotel.session;
        s.settings.HotelName = QStringLiteral("Гостиница Волга");
        s.settings.HotelTown = QStringLiteral("Тверь");
        s.settings.VatRate = Money::fromUnits(18);
        if (withLines) {
            AppendAccountLine(s.accounts.lines(), line(5, "Проживание", 2, 1000, 180));
            // A line with no quantity and no sum: it must get no row on the bill, as must the line
            // of account 6 below.
            AppendAccountLine(s.accounts.lines(), line(5, "Завтрак", 0, 0));
            AppendAccountLine(s.accounts.lines(), line(6, "Ужин", 1, 300));
        }
        // The callable accepts its arguments and reports success without doing anything, so the
        // test depends on nothing but the data file.
        ReportDataFile report(InstallFolder(hotel.root), QStringLiteral("Prosm"), [](const QString &, const QStringList &, const QString &) { return true; });
        const Bills::FormBill form{QStringLiteral("12"), QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("Сергеевич"),
                                   QStringLiteral("2к14"), QStringLiteral("3"), QDate(2008, 7, 5), QDate(2008, 7, 12),
                                   QStringLiteral("14:00"), QStringLiteral("12:00"), QStringLiteral("2-местный ст")};
        Bills::writeFormBill(report, s, form, s.accounts.lines(), 5, QDate(2008, 7, 15));
        // The data file is in code page 1251 and has to be decoded before it can be compared with
        // the Unicode text.
        const QString text = Cp1251::decode(Bytes::readFile(report.dataPath(QStringLiteral("SChek"))));
        const QString head = QStringLiteral("|0:wladelec:Гостиница Волга\r\n|0:nscheta:12\r\n|0:nadata:05.07.2008\r\n|0:dataza:15.07.2008\r\n"
                                            "|0:fioinic:Иванов П.С.\r\n|0:gr:Иванов П.С.\r\n|0:kor:2\r\n|0:etag:3\r\n|0:nomer:14\r\n|0:tipnom:2-местный ст\r\n"
                                            "|0:d1:05.07.2008\r\n|0:d2:12.07.2008\r\n|0:gorod:Тверь\r\n|0:zaezd:05.07.2008 14:00\r\n|0:wyezd:12.07.2008 12:00\r\n");
        // Amounts are written with "=" between roubles and kopecks. The price is 1000 / 2 = 500,
        // the VAT gets a numbered row of its own, and the total is 1000 + 180 = 1180, repeated in
        // words.
        const QString rows = withLines ? QStringLiteral("|1:np:1|1:naimen:Проживание с 05.07 по 12.07|1:ei:к/с|1:kolto:2|1:tarif:500=00|1:stoim:1000=00\r\n"
                                                        "|1:np:2|1:naimen:НДС 18%|1:stoim:180=00\r\n"
                                                        "|1:naimen:Итого|1:stoim:1180=00\r\n"
                                                        "|0:wsegopropis:Одна тысяча сто восемьдесят рублей 00 копеек\r\n\r\n")
                                       : QStringLiteral("|1:naimen:Итого|1:stoim:0=00\r\n|0:wsegopropis:Ноль рублей 00 копеек\r\n\r\n");
        // The file holds the bill twice in a row, header and rows each time.
        QCOMPARE(text, head + rows + head + rows);
    }
};

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included here,
// after its definition.
KV_TEST_CLASS(TestCheckIn)
#include "tst_checkin.moc"
