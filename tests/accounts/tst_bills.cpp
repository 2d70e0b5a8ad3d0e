/*
 * Checks the hotel's billing papers: the bill, invoice, act, account statement, refund receipt and
 * extra-service receipt. The shared builders supply one guest, one agent and one account. A test
 * passes them to a Bills function through a ReportDataFile, which leaves a text file in the report
 * folder of a temporary hotel. The test then reads that file back and compares its lines or looks
 * for particular ones. init() sets up the hotel, user, rates and reference lists before every
 * test, so a change to the builders or to init() shifts the expected text of many tests. The last
 * tests carry the data on to the RTF templates and to the program starts that printing makes.
 */
#include "core/TestSupport.h"
#include "documents/DocTestSupport.h"

#include "accounts/Bills.h"
#include "core/Cp1251.h"
#include "core/Session.h"
#include "documents/ReportData.h"
#include "documents/RtfFill.h"

#include <QRegularExpression>

#include <QTest>

namespace {

// Amounts are written as text with a decimal comma, so 525,6 or 2,92 goes through the same parser
// everywhere and no binary fraction creeps into the expected kopecks.
Money money(const char *text) { return Money::parse(QString::fromUtf8(text)); }

// The argument order is the member order of AccountRules::Line, since the braces fill it by
// position: quantity, price, sum, VAT, sales tax, total. The amounts are taken as given and
// nothing here checks that they add up, so a new row must be worked out by hand.
AccountRules::Line line(const char *name, QDate from, QDate to, const char *quantity, const char *price, const char *sum,
                        const char *vat, const char *salesTax, const char *total)
{
    return {QString::fromUtf8(name), from, to, money(quantity), money(price), money(sum), money(vat), money(salesTax), money(total)};
}

// Two nights and most of a third in room 1к12, with breakfasts, VAT 18 %, no sales tax.
std::vector<AccountRules::Line> account()
{
    // The rows add up to 3371,50 before tax, 606,87 of VAT (525,60 + 81,27) and 3978,37 in all;
    // these totals recur in the expected texts below. The booking row costs nothing and must leave
    // no row on the bill, invoice or act, so three lines here give two printed services.
    return {
        line("Проживание", QDate(2026, 7, 1), QDate(2026, 7, 4), "2,92", "1000", "2920", "525,6", "0", "3445,6"),
        line("Бронь", QDate(2026, 7, 1), QDate(2026, 7, 1), "1", "0", "0", "0", "0", "0"),
        line("Завтрак", QDate(2026, 7, 2), QDate(2026, 7, 4), "3", "150,5", "451,5", "81,27", "0", "532,77"),
    };
}

// The guest's codes have to match what init() puts in the session: Firma «7» is the agent's code
// and Admin «02» is a user in the list. Kart and S4et differ on purpose of the tests: the bill,
// invoice and act print 4711 as nscheta, the statement and refund receipt print 900004711.
TAnketa guest()
{
    TAnketa c;
    c.Kart = 4711;
    c.Fam = QStringLiteral("Иванов");
    c.Nam = QStringLiteral("Пётр");
    c.Otec = QStringLiteral("Сергеевич");
    c.Kor = QStringLiteral("1");
    c.Kv = QStringLiteral("1к12");
    c.D1 = QStringLiteral("01.07.2026");
    c.D2 = QStringLiteral("04.07.2026");
    c.T1 = QStringLiteral("14:00");
    c.T2 = QStringLiteral("12:00");
    c.S4et = QStringLiteral("900004711");
    c.Firma = QStringLiteral("7");
    c.Admin = QStringLiteral("02");
    c.Gragdan = QStringLiteral("Россия");
    c.OtkGos = QStringLiteral("Россия");
    c.OtkNP = QStringLiteral("Самара");
    c.OtkUl = QStringLiteral("Ленина");
    c.OtkDKK = QStringLiteral("7-2");
    return c;
}

// The surname ends in a space, yet the papers are expected to show «Петрова Анна Ивановна» with a
// single space. The full name in Poln1 is what the invoice and act print as the customer, while
// the short Naim is the one init() lists among the agents.
TFirmaRec agent()
{
    TFirmaRec a;
    a.Naim = QStringLiteral("Волна-Тур");
    a.Poln1 = QStringLiteral("ООО «Волна-Тур»");
    a.FamOL = QStringLiteral("Петрова ");
    a.NameOtecOl = QStringLiteral("Анна Ивановна");
    a.GorodF = QStringLiteral("Самара");
    a.Ulica = QStringLiteral("Садовая");
    a.Dom = QStringLiteral("5");
    a.Korpus = QStringLiteral("2");
    a.Kvartira = QStringLiteral("14");
    a.Telefonf = QStringLiteral("333-22-11");
    a.INN = QStringLiteral("6311000000");
    return a;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data feeds rows to the slot
// of the same name without that ending. The helpers above the slots are not run as tests.
class TestBills : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHotel> m_hotel;
    // The expected texts contain this date as 04.07.2026 and as «4 июля 2026», so it can't be
    // changed alone. The write functions receive it as an argument, and init() gives the hotel the
    // same day.
    const QDate m_today{2026, 7, 4};
    // Valid only after init() has created the hotel, because it dereferences m_hotel.
    Session &session() { return *m_hotel->session; }

    // The file is decoded from code page 1251 and split at CRLF. The CRLF that ends the last line
    // yields one empty element, which is dropped; a blank line written on purpose stays. So a text
    // ending in two CRLFs returns one "" at the end, which is why several expected lists close
    // with "".
    QStringList dataLines(const QString &code) const
    {
        const QString text = Cp1251::decode(Bytes::readFile(m_hotel->root + QStringLiteral("/report/") + code + QStringLiteral("Dat.txt")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Returned by value, since the account it is taken from is a temporary that is gone after the
    // call. The window holds the stay row, so its first day gives the bill the date 01.07.2026.
    Bills::EditWindow window() const { return account().front(); }

    // These 15 lines open each copy of a bill. billWithoutTaxesNumbersOnlyServices() counts on
    // their number and billOfOneService() replaces the ones at index 2 and 10, so adding or moving
    // a line means adjusting both. Note that nadata is the first day of the service window, while
    // dataza is the day of writing.
    QStringList billHead() const
    {
        return strings({"|0:wladelec:Гостиница «Квартан»", "|0:nscheta:4711", "|0:nadata:01.07.2026", "|0:dataza:04.07.2026",
                        "|0:fioinic:Иванов П.С.", "|0:gr:Иванов П.С., Россия", "|0:kor:1", "|0:etag:2", "|0:nomer:12", "|0:tipnom:2-местный Люкс",
                        "|0:d1:01.07.2026", "|0:d2:04.07.2026", "|0:gorod:Тверь", "|0:zaezd:01.07.2026 14:00",
                        "|0:wyezd:04.07.2026 12:00"});
    }
    // Agrees with the etag and tipnom lines of billHead(): the places and the class are joined
    // there into «2-местный Люкс».
    static Bills::RoomInfo room() { return {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Люкс")}; }

private slots:
    // Qt Test calls this before every test function and again before every data row, so a setting
    // changed by one test, such as the sales tax rate, does not reach the next.
    void init()
    {
        m_hotel = std::make_unique<TestHotel>(QDateTime(m_today, QTime(11, 0)));
        Settings &s = session().settings;
        s.HotelName = QStringLiteral("Гостиница «Квартан»");
        // The trailing space is deliberate input: the papers must print «Тверь» trimmed, both
        // alone in gorod and in front of the street in the address.
        s.HotelTown = QStringLiteral("Тверь ");
        s.HotelStreet = QStringLiteral("Заречная");
        s.HotelHouse = QStringLiteral("3");
        s.HotelFlat = QStringLiteral("1");
        s.HotelPhone = QStringLiteral("55-12-34");
        s.HotelInn = QStringLiteral("6901000000");
        s.HotelKpp = QStringLiteral("690101001");
        // The account's VAT was worked out at this 18 %. With the sales tax rate at zero no sales
        // tax row is expected, and tests that need one set the rate themselves.
        s.VatRate = Money::fromUnits(18);
        s.SalesTaxRate = Money();
        // Two people are kept apart here. The session's user, Смирнова, signs the act, the refund
        // receipt and the statement's total row; the guest's administrator, code 02, is looked up
        // in the user list and appears in the statement's AdminFIO.
        session().user = {QStringLiteral("01"), QStringLiteral("Смирнова"), QStringLiteral("W")};
        session().users.users = {{QStringLiteral("02"), QStringLiteral("Кузнецова О.В. "), QString(), QStringLiteral("W")}};
        // Names and codes are parallel lists: the agent at a given position has the code at the
        // same position. That is how the guest's Firma «7» becomes «Волна-Тур» in the statement.
        session().agents.names = {QStringLiteral("Волна-Тур")};
        session().agents.codes = {QStringLiteral("7")};
    }

    // The kopecks always take two digits, so 1234,5 becomes 1234=50 and not 1234=5. A minus stands
    // once, before the rubles.
    void moneyIsWrittenRublesEqualsKopecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QStringLiteral("1500") << QStringLiteral("1500=00");
        QTest::newRow("tenths") << QStringLiteral("1234,5") << QStringLiteral("1234=50");
        QTest::newRow("negative") << QStringLiteral("-1500") << QStringLiteral("-1500=00");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0=00");
    }
    void moneyIsWrittenRublesEqualsKopecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(Bills::moneyEquals(Money::parse(amount)), text);
    }

    // The fund's texts come padded with spaces and must be trimmed: floor « 2 », 2 places and
    // class «Люкс » join to «22Люкс». A room that is not found is passed as an empty optional and
    // gives three empty texts rather than a zero.
    void roomOutsideTheFundHasNoFloorOrType()
    {
        TNomerRec fund;
        fund.Etag = QStringLiteral(" 2 ");
        fund.PlanMest = 2;
        fund.Klas = QStringLiteral("Люкс ");
        const Bills::RoomInfo known = Bills::roomInfoOf(std::optional(fund));
        QCOMPARE(known.floor + known.plannedPlaces + known.roomClass, QStringLiteral("22Люкс"));
        const Bills::RoomInfo none = Bills::roomInfoOf(std::optional<TNomerRec>());
        QVERIFY(none.floor.isEmpty() && none.plannedPlaces.isEmpty() && none.roomClass.isEmpty());
    }

    // One call writes the same bill twice into one file, so the expected list is the copy added to
    // itself. The stay's quantity is shown as days and hours: 2,92 is 2 days and 0,92 × 24 = 22,08
    // hours, hence «2с22ч». Only the stay row carries the arrival and departure times, and the
    // closing total row has no number.
    void billOfTheWholeAccountIsWrittenTwice()
    {
        ReportDataFile r(session(), {});
        Bills::writeBill(r, session(), guest(), room(), account(), window(), m_today);
        const QStringList copy = billHead()
            + strings({"|1:np:1|1:naimen:Проживание с 01.07.2026 14:00 по 04.07.2026 12:00|1:ei:к/с|1:kolto:2с22ч|1:tarif:1000=00|1:stoim:2920=00",
                       "|1:np:2|1:naimen:Завтрак с 02.07.2026 по 04.07.2026|1:ei:шт.|1:kolto:3|1:tarif:150=50|1:stoim:451=50",
                       "|1:np:3|1:naimen:НДС 18%|1:stoim:606=87",
                       "|1:naimen:Всего|1:stoim:3978=37",
                       "|0:wsegopropis:Три тысячи девятьсот семьдесят восемь рублей 37 копеек",
                       ""});
        QCOMPARE(dataLines(QStringLiteral("SChek")), copy + copy);
    }

    // With no VAT the tax row disappears altogether instead of showing zero, and the total follows
    // the services directly.
    void billWithoutTaxesNumbersOnlyServices()
    {
        auto lines = account();
        // The total has to be lowered together with the VAT, or the rows would still carry the tax
        // in their totals.
        for (auto &l : lines) {
            l.vat = Money();
            l.total = l.sum;
        }
        ReportDataFile r(session(), {});
        Bills::writeBill(r, session(), guest(), room(), lines, window(), m_today);
        const QStringList got = dataLines(QStringLiteral("SChek"));
        // Each of the two copies has 15 head lines, 2 services, 1 total row, then the amount in
        // words and a blank line: 20 lines, 40 in all. Index 17 is therefore the first line after
        // the services, the total of 2920 + 451,50.
        QCOMPARE(got.size(), 2 * (15 + 2 + 1 + 2));
        QCOMPARE(got.at(17), QStringLiteral("|1:naimen:Всего|1:stoim:3371=50"));
    }

    // A 20 % service beside the 18 % ones: the bill has a VAT row per rate, the invoice names
    // each row's own rate.
    void eachRateIsNamedAsApplied()
    {
        // VAT of 100 on 500 is exactly 20 %, while the 18 % of the settings would give 90. The
        // rate must therefore be found from the row's own amounts.
        auto lines = account();
        AccountRules::Line sauna;
        sauna.name = QStringLiteral("Сауна");
        sauna.from = sauna.to = lines.front().from;
        sauna.quantity = Money::fromUnits(1);
        sauna.price = sauna.sum = Money::fromUnits(500);
        sauna.vat = Money::fromUnits(100);
        sauna.total = Money::fromUnits(600);
        lines.push_back(sauna);
        ReportDataFile bill(session(), {});
        Bills::writeBill(bill, session(), guest(), room(), lines, window(), m_today);
        const QString written = dataLines(QStringLiteral("SChek")).join(QLatin1Char('\n'));
        QVERIFY2(written.contains(QStringLiteral("naimen:НДС 18%")), qPrintable(written));
        QVERIFY2(written.contains(QStringLiteral("naimen:НДС 20%|1:stoim:100=00")), qPrintable(written));
        ReportDataFile invoice(session(), {});
        Bills::writeInvoice(invoice, session(), guest(), agent(), lines, m_today);
        const QStringList rows = dataLines(QStringLiteral("SFakt"));
        const auto saunaRow = std::find_if(rows.begin(), rows.end(), [](const QString &l) { return l.contains(QStringLiteral("Сауна")); });
        // QVERIFY leaves the test when it fails, so the iterator is not dereferenced below if the
        // row is absent.
        QVERIFY(saunaRow != rows.end());
        // The invoice names the rate twice in a row, bare in nds and with a percent sign in ndsst,
        // and both must follow the row.
        QVERIFY2(saunaRow->contains(QStringLiteral("|1:nds:20|")) && saunaRow->contains(QStringLiteral("ndsst:20%")), qPrintable(*saunaRow));
    }

    // The record keeps no rate: a row's rate is the first of the rates in use that gives its
    // VAT to the kopeck — the service's own in the price list, the list's others, the settings'.
    void rowRateIsTheFirstRateInUseThatFits_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("settingsRate");
        QTest::addColumn<QString>("printed");
        // The price list: Сауна 20 %, Обед 7,5 %, Бар without VAT.
        QTest::newRow("a small sum two rates fit: the service's own") << QStringLiteral("Сауна") << QStringLiteral("0,10") << QStringLiteral("0,02") << QStringLiteral("18") << QStringLiteral("20%");
        // 20 % of 0,10 is 0,02, and 18 % is 0,018, which also rounds to 0,02, so the amounts alone
        // can't decide. Такси has no rate of its own; going down the list, 0 % gives nothing and
        // 20 % fits before the settings are reached.
        QTest::newRow("a small sum, a service the list lacks: the list's first") << QStringLiteral("Такси") << QStringLiteral("0,10") << QStringLiteral("0,02") << QStringLiteral("18") << QStringLiteral("20%");
        // The list's rates would give 0, 100 and 37,50 on a sum of 500. Only the settings' 18 %
        // gives 90.
        QTest::newRow("the own rate does not fit: the settings'") << QStringLiteral("Сауна") << QStringLiteral("500") << QStringLiteral("90") << QStringLiteral("18") << QStringLiteral("18%");
        QTest::newRow("a fractional rate as it is") << QStringLiteral("Обед") << QStringLiteral("1000") << QStringLiteral("75") << QStringLiteral("18") << QStringLiteral("7,5%");
        // Ужин is not in the list, but 7,5 % of 200 is 15, so the rate of Обед is taken. It must
        // be kept as a fraction: neither 7 % nor 8 % would give 15.
        QTest::newRow("a fractional rate of another service") << QStringLiteral("Ужин") << QStringLiteral("200") << QStringLiteral("15") << QStringLiteral("18") << QStringLiteral("7,5%");
        // On 100 the known rates give 0, 20, 7,50 and 18, none of them 12, so the search falls
        // back to whole percents.
        QTest::newRow("no rate in use fits: the whole percent that does") << QStringLiteral("Сауна") << QStringLiteral("100") << QStringLiteral("12") << QStringLiteral("18") << QStringLiteral("12%");
        QTest::newRow("no VAT") << QStringLiteral("Бар") << QStringLiteral("100") << QStringLiteral("0") << QStringLiteral("18") << QStringLiteral("0%");
    }
    void rowRateIsTheFirstRateInUseThatFits()
    {
        QFETCH(QString, service);
        QFETCH(QString, sum);
        QFETCH(QString, vat);
        QFETCH(QString, settingsRate);
        QFETCH(QString, printed);
        // Rates in a price entry are text with a decimal comma, as the list stores them, not
        // Money.
        const auto entry = [](const char *name, const char *vatRate) {
            PriceEntry e;
            e.name = QString::fromUtf8(name);
            e.vat = QString::fromUtf8(vatRate);
            e.salesTax = QStringLiteral("0");
            return e;
        };
        PriceTable prices;
        // The order matters: rates of other services are tried in list order, so moving an entry
        // may change which rate wins where two fit the same small sum.
        prices.entries = {entry("Бар", "0"), entry("Сауна", "20"), entry("Обед", "7,5")};
        Settings settings;
        settings.VatRate = Money::parse(settingsRate);
        AccountRules::Line row;
        row.name = service;
        row.sum = Money::parse(sum);
        row.vat = Money::parse(vat);
        // Three steps are checked as one chain: the rates to try are gathered for the service, the
        // first one that fits the row's VAT is chosen, and its text is printed without needless
        // decimals, 20% but 7,5%.
        QCOMPARE(Bills::percentText(Bills::vatRateOf(row, Bills::vatRatesInUse(prices, settings, service))), printed);
    }

    // A bill, its act and its invoice give the same rows per rate; the sales tax names the rate
    // the rows were charged at, not the setting's.
    void taxRowsPerRateAgreeOnEveryPaper()
    {
        // The setting is made different from the price entry's 3 % so that the test can tell them
        // apart. At 5 % the tax on 1075 would be 53,75, not the 32,25 the row holds, and the
        // papers must say 3 %.
        session().settings.SalesTaxRate = Money::fromUnits(5);
        PriceEntry lunch;
        lunch.name = QStringLiteral("Обед");
        lunch.vat = QStringLiteral("7,5");
        lunch.salesTax = QStringLiteral("3");
        session().prices.entries = {lunch};
        auto lines = account();
        // 1000 at 7,5 % VAT, and 3 % sales tax on the sum and VAT: 32,25.
        lines.push_back(line("Обед", QDate(2026, 7, 2), QDate(2026, 7, 2), "1", "1000", "1000", "75", "32,25", "1107,25"));
        ReportDataFile bill(session(), {});
        Bills::writeBill(bill, session(), guest(), room(), lines, window(), m_today);
        const QStringList rows = dataLines(QStringLiteral("SChek"));
        // Numbers run on from the three printed services, so the taxes take 4, 5 and 6. The 18 %
        // row gathers the VAT of the stay and the breakfasts, 525,60 + 81,27, and the lunch's 75
        // stays apart.
        QVERIFY(rows.contains(QStringLiteral("|1:np:4|1:naimen:НДС 18%|1:stoim:606=87")));
        QVERIFY(rows.contains(QStringLiteral("|1:np:5|1:naimen:НДС 7,5%|1:stoim:75=00")));
        QVERIFY(rows.contains(QStringLiteral("|1:np:6|1:naimen:НсП 3%|1:stoim:32=25")));
        ReportDataFile act(session(), {});
        Bills::writeAct(act, session(), guest(), std::nullopt, lines, m_today);
        // The act puts into one line what the bill spreads over rows: the same rates, amounts and
        // order.
        QVERIFY(dataLines(QStringLiteral("AktRU"))
                    .contains(QStringLiteral("|0:nalog:В том числе НДС 18%: 606=87, НДС 7,5%: 75=00, НсП 3%: 32=25")));
        ReportDataFile invoice(session(), {});
        Bills::writeInvoice(invoice, session(), guest(), std::nullopt, lines, m_today);
        const QStringList invoiceRows = dataLines(QStringLiteral("SFakt"));
        // Only the start of the row and its two rate fields are looked at, so the other fields of
        // the lunch row are left to the full comparison in invoice().
        QVERIFY(std::any_of(invoiceRows.begin(), invoiceRows.end(), [](const QString &l) {
            return l.startsWith(QStringLiteral("|1:naimen:Обед")) && l.contains(QStringLiteral("|1:nds:7,5|"))
                && l.contains(QStringLiteral("|1:ndsst:7,5%|"));
        }));
    }

    // A bill for a single service takes its dates from that service, not from the stay, and writes
    // them in the row with two-digit years, unlike the bill of the whole account. It too is
    // written twice.
    void billOfOneService()
    {
        Bills::EditWindow w = account().back();
        // The breakfasts come to 451,50 + 81,27 = 532,77; 5 % of that is 26,6385, rounded to
        // 26,64, and the total becomes 559,41. The three amounts must be changed together.
        w.salesTax = money("26,64"); // 5 % of the sum and VAT
        w.total = money("559,41");
        session().settings.SalesTaxRate = Money::fromUnits(5);
        ReportDataFile r(session(), {});
        Bills::writeServiceBill(r, session(), guest(), room(), w, m_today);
        QStringList head = billHead();
        // Index 2 is nadata and index 10 is d1 in billHead(): both move to the service's first
        // day. The arrival line keeps 01.07.2026, as it belongs to the guest.
        head[2] = QStringLiteral("|0:nadata:02.07.2026");
        head[10] = QStringLiteral("|0:d1:02.07.2026");
        const QStringList copy = head
            + strings({"|1:np:1|1:naimen:Завтрак с 02.07.26 по 04.07.26|1:ei:шт.|1:kolto:3|1:tarif:150=50|1:stoim:451=50",
                       "|1:np:2|1:naimen:НДС 18%|1:stoim:81=27", "|1:np:3|1:naimen:НсП 5%|1:stoim:26=64",
                       "|1:naimen:Всего|1:stoim:559=41",
                       "|0:wsegopropis:Пятьсот пятьдесят девять рублей 41 копейка", ""});
        QCOMPARE(dataLines(QStringLiteral("SChek")), copy + copy);
    }

    void invoice_data()
    {
        QTest::addColumn<bool>("withAgent");
        QTest::newRow("agent") << true;
        QTest::newRow("no agent") << false;
    }
    // Compares the whole file, so the order of lines and of fields within a row is fixed as well.
    // The expected list is put together in that order, with only the buyer's lines depending on
    // the agent.
    void invoice()
    {
        QFETCH(bool, withAgent);
        ReportDataFile r(session(), {});
        Bills::writeInvoice(r, session(), guest(), withAgent ? std::optional(agent()) : std::nullopt, account(), m_today);
        QStringList want = strings({"|0:wladelec:Гостиница «Квартан»",
                                    "|0:adreswl:Тверь ул.Заречная д/к.3 кв.1 тел.55-12-34", "|0:innwlad:6901000000",
                                    "|0:nscheta:4711", "|0:nadata:4 июля 2026 г.", "|0:dataza:04.07.2026"});
        // With an agent fioinic is the firm's contact person, while pokupatel further down is the
        // firm itself. For a guest both hold his full name, and the missing tax number is shown as
        // a dash.
        if (withAgent)
            want += strings({"|0:fioinic:Петрова Анна Ивановна", "|0:adress:Самара ул.Садовая д.5-2-14, т.333-22-11",
                             "|0:inn:6311000000"});
        else // the guest buys for himself
            want += strings({"|0:fioinic:Иванов Пётр Сергеевич", "|0:adress:Россия, Самара, ул.Ленина д.7-2", "|0:inn:—"});
        want += strings({"|0:d1:01.07.2026", "|0:d2:04.07.2026", "|0:nprod:0%", "|0:kppwlad:690101001"});
        want += withAgent ? strings({"|0:pokupatel:ООО «Волна-Тур»"}) : strings({"|0:pokupatel:Иванов Пётр Сергеевич"});
        // Money as the form reads it, with a no-break space (·) between the thousands.
        want += strings({"|0:npp:1-2",
                         "|1:naimen:Проживание с 01.07.2026 по 04.07.2026|1:ei:шт.|1:kolto:2,92|1:tarif:1·000,00|1:stoim:2·920,00"
                         "|1:nds:18|1:snds:525,60|1:snprod:0,00|1:stonds:3·445,60|1:np:1|1:akciz:без акциза|1:ndsst:18%"
                         "|1:eikod:796|1:pr:—",
                         "|1:naimen:Завтрак с 02.07.2026 по 04.07.2026|1:ei:шт.|1:kolto:3|1:tarif:150,50|1:stoim:451,50"
                         "|1:nds:18|1:snds:81,27|1:snprod:0,00|1:stonds:532,77|1:np:2|1:akciz:без акциза|1:ndsst:18%"
                         "|1:eikod:796|1:pr:—",
                         "|1:naimen:Всего к оплате (9)|1:stoim:3·371,50|1:akciz:Х|1:ndsst:Х|1:snds:606,87|1:snprod:0,00"
                         "|1:stonds:3·978,37"});
        // The no-break space looks like an ordinary one in source text, so the lists are typed
        // with a visible dot and converted here. Without this «2·920,00» would not match the file.
        for (QString &w : want)
            w.replace(QChar(u'·'), QChar(0x00A0));
        QCOMPARE(dataLines(QStringLiteral("SFakt")), want);
    }

    // With an agent the firm is the customer; without one the guest is, by name and address,
    // and signs as himself. Both parties carry their details, the signatories their positions.
    void act_data()
    {
        QTest::addColumn<bool>("withAgent");
        // Holds the lines that end the act. They differ in number too: without an agent the
        // fioinic and inn lines are left out, not written empty. kolusl is 2 because the free
        // booking row is not counted.
        QTest::addColumn<QStringList>("customer");
        QTest::newRow("agent") << true
                               << strings({"|0:fioinic:Петрова Анна Ивановна", "|0:inn:6311000000", "|0:d1:01.07.2026",
                                           "|0:d2:04.07.2026", "|0:nprod:0%", "|0:nalog:В том числе НДС 18%: 606=87",
                                           "|0:kolusl:2", "|0:wsego:3978=37", "|0:zakazchik:ООО «Волна-Тур»",
                                           "|0:ispolnitel:Гостиница «Квартан», ИНН 6901000000, КПП 690101001, "
                                           "Тверь ул.Заречная д/к.3 кв.1 тел.55-12-34",
                                           "|0:zakazrekv:ООО «Волна-Тур», ИНН 6311000000, Самара ул.Садовая д.5-2-14, т.333-22-11",
                                           "|0:dolgisp:Дежурный администратор", "|0:fioisp:Смирнова",
                                           "|0:dolgzak:Представитель", "|0:fiozak:Петрова Анна Ивановна"});
        QTest::newRow("guest") << false
                               << strings({"|0:d1:01.07.2026", "|0:d2:04.07.2026", "|0:nprod:0%",
                                           "|0:nalog:В том числе НДС 18%: 606=87", "|0:kolusl:2", "|0:wsego:3978=37",
                                           "|0:zakazchik:Иванов Пётр Сергеевич",
                                           "|0:ispolnitel:Гостиница «Квартан», ИНН 6901000000, КПП 690101001, "
                                           "Тверь ул.Заречная д/к.3 кв.1 тел.55-12-34",
                                           "|0:zakazrekv:Иванов Пётр Сергеевич, Россия, Самара, ул.Ленина д.7-2",
                                           "|0:dolgisp:Дежурный администратор", "|0:fioisp:Смирнова", "|0:dolgzak:Гость",
                                           "|0:fiozak:Иванов П.С."});
    }
    // The lines up to innwlad are the same for both kinds of customer, and the data row supplies
    // the rest. Unlike the invoice, the act writes its date without «г.» and its amounts in the
    // 2920=00 form.
    void act()
    {
        QFETCH(bool, withAgent);
        QFETCH(QStringList, customer);
        ReportDataFile r(session(), {});
        Bills::writeAct(r, session(), guest(), withAgent ? std::optional(agent()) : std::nullopt, account(), m_today);
        QCOMPARE(dataLines(QStringLiteral("AktRU")),
                 strings({"|0:nscheta:4711", "|0:nadata:4 июля 2026",
                          "|1:naimen:Проживание с 01.07.2026 по 04.07.2026|1:tarif:1000=00|1:kolto:2,92|1:ei:шт.|1:stonds:3445=60"
                          "|1:np:1|1:stoim:2920=00|1:snds:525=60",
                          "|1:naimen:Завтрак с 02.07.2026 по 04.07.2026|1:tarif:150=50|1:kolto:3|1:ei:шт.|1:stonds:532=77"
                          "|1:np:2|1:stoim:451=50|1:snds:81=27",
                          "|1:naimen:Всего к оплате|1:stonds:3978=37|1:stoim:3371=50|1:snds:606=87",
                          "|0:wsegopropis:Три тысячи девятьсот семьдесят восемь рублей 37 копеек",
                          "|0:wladelec:Гостиница «Квартан»", "|0:innwlad:6901000000"})
                     + customer);
    }

    // The hotel's street often names its kind already (the example requisites hold
    // «ул. Приморская»): the address gets no second «ул.», and a part the data lacks leaves
    // no label behind.
    void invoiceAddressNamesTheStreetOnce_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("flat");
        QTest::addColumn<QString>("address");
        QTest::newRow("kind before") << QStringLiteral("ул. Приморская") << QStringLiteral("3")
                                     << QStringLiteral("Тверь ул. Приморская д/к.3 кв.3 тел.55-12-34");
        QTest::newRow("kind after") << QStringLiteral("Береговая ул.") << QStringLiteral("3")
                                    << QStringLiteral("Тверь Береговая ул. д/к.3 кв.3 тел.55-12-34");
        QTest::newRow("avenue") << QStringLiteral("пр. Мира") << QStringLiteral("3") << QStringLiteral("Тверь пр. Мира д/к.3 кв.3 тел.55-12-34");
        // The name begins with the same letters as the «пр.» of the row above but is no street
        // kind, so «ул.» must still be added. The empty flat makes «кв.» disappear from the
        // hotel's address.
        QTest::newRow("a word that only starts like a kind") << QStringLiteral("Пролетарская") << QString()
                                                             << QStringLiteral("Тверь ул.Пролетарская д/к.3 тел.55-12-34");
    }
    void invoiceAddressNamesTheStreetOnce()
    {
        QFETCH(QString, street);
        QFETCH(QString, flat);
        QFETCH(QString, address);
        session().settings.HotelStreet = street;
        session().settings.HotelFlat = flat;
        TFirmaRec a = agent();
        // The same street and flat go to the hotel and to the agent, so one data row checks both
        // addresses, which are laid out differently.
        a.Ulica = street;
        a.Kvartira = flat;
        ReportDataFile r(session(), {});
        Bills::writeInvoice(r, session(), guest(), a, account(), m_today);
        const QStringList lines = dataLines(QStringLiteral("SFakt"));
        QVERIFY(lines.contains(QStringLiteral("|0:adreswl:") + address));
        // Builds the agent's address from the hotel's. «Тверь» has 5 letters, so the slice from 5
        // up to « д/к.» is the street with its leading space: « ул. Приморская» gives «Самара ул.
        // Приморская д.5-2-3, т.333-22-11». With no flat the number ends at 5-2. Another town in
        // the expected addresses would need another offset.
        QString agentAddress = QStringLiteral("Самара") + address.mid(5, address.indexOf(QStringLiteral(" д/к.")) - 5)
            + QStringLiteral(" д.5-2") + (flat.isEmpty() ? QString() : QStringLiteral("-") + flat) + QStringLiteral(", т.333-22-11");
        QVERIFY2(lines.contains(QStringLiteral("|0:adress:") + agentAddress), qPrintable(lines.join(u'\n')));
    }

    // An act without VAT states this in words in nalog, while its total row still shows the VAT as
    // 0=00. The bill differs here, dropping the tax row entirely.
    void actWithoutVatSaysSo()
    {
        auto lines = account();
        for (auto &l : lines) {
            l.vat = Money();
            l.total = l.sum;
        }
        ReportDataFile r(session(), {});
        Bills::writeAct(r, session(), guest(), std::nullopt, lines, m_today);
        const QStringList got = dataLines(QStringLiteral("AktRU"));
        QVERIFY(got.contains(QStringLiteral("|0:nalog:Без налога (НДС)")));
        QVERIFY(got.contains(QStringLiteral("|1:naimen:Всего к оплате|1:stonds:3371=50|1:stoim:3371=50|1:snds:0=00")));
        QVERIFY(got.contains(QStringLiteral("|0:zakazchik:Иванов Пётр Сергеевич")));
    }

    // Covers the forms a tape row can take: a plain debit, a plain credit, a negative credit
    // printed with «В» before the amount, and an «А» row that lands in the debit column as
    // «А:10=00». The last has no document, and its number, date and name fields are omitted rather
    // than left empty.
    void statement()
    {
        Payments::TapeState tape;
        tape.rows = {
            {QStringLiteral("01.07 14:05"), QStringLiteral("Д"), money("3978,37"), QStringLiteral("Н"),
             QStringLiteral("№ 1 от 01.07.26 Смирнова"), 0, QStringLiteral("1")},
            {QStringLiteral("01.07 14:10"), QStringLiteral("К"), money("5478,37"), QStringLiteral("Н"),
             QStringLiteral("№ 15 от 01.07.26 Смирнова"), 0, QStringLiteral("15")},
            {QStringLiteral("04.07 11:40"), QStringLiteral("К"), money("-1500"), QStringLiteral("Н"),
             QStringLiteral("№ 16 от 04.07.26 Кузнецова"), 0, QStringLiteral("16")},
            {QStringLiteral("04.07 11:41"), QStringLiteral("А"), money("10"), QStringLiteral("П"), QString(), 0, QString()},
        };
        // The totals are set by hand and must agree with the rows: debit 3978,37 + 10, credit
        // 5478,37 − 1500. Their difference of 10,00 is the closing balance, and as the debit is
        // larger it is explained as the client's debt.
        tape.debit = money("3988,37");
        tape.credit = money("3978,37");
        ReportDataFile r(session(), {});
        QVERIFY(Bills::writeStatement(r, session(), guest(), tape, m_today));
        QCOMPARE(dataLines(QStringLiteral("Wipis")),
                 strings({"|0:wladelec:Гостиница «Квартан»", "|0:nscheta:900004711", "|0:nadata:04.07.2026",
                          "|0:fioinic:Иванов П.С.  с 01.07.26 14:00  по 04.07.26 12:00", "|0:firma:Волна-Тур", "|0:korpus:1к12",
                          "|1:np:1|1:dawr:01.07 14:05|1:debet:3978=37|1:td:Н|1:ndok:1|1:ddok:01.07.26|1:prime4: Смирнова",
                          "|1:np:2|1:dawr:01.07 14:10|1:kredit:5478=37|1:td:Н|1:ndok:15|1:ddok:01.07.26|1:prime4: Смирнова",
                          "|1:np:3|1:dawr:04.07 11:40|1:kredit:В-1500=00|1:td:Н|1:ndok:16|1:ddok:04.07.26|1:prime4: Кузнецова",
                          "|1:np:4|1:dawr:04.07 11:41|1:debet:А:10=00|1:td:П",
                          "|1:dawr:Итого|1:debet:3988=37|1:kredit:3978=37|1:prime4:Смирнова",
                          "|0:isos:10=00", "", "|0:Poyasn:Долг клиента", "", "|0:AdminFIO:Кузнецова О.В.", ""}));
    }

    // With one entry printing a statement does nothing at all: no program is started and no data
    // file is left behind.
    void statementNeedsTwoEntries()
    {
        Payments::TapeState tape;
        tape.rows = {{QStringLiteral("01.07 14:05"), QStringLiteral("Д"), money("100"), QStringLiteral("Н"), QString(), 0, QString()}};
        StartLog log;
        ReportDataFile r(session(), log.starter());
        Bills::printStatement(r, session(), guest(), tape);
        QVERIFY(log.starts.isEmpty());
        QVERIFY(!QFile::exists(m_hotel->root + QStringLiteral("/report/WipisDat.txt")));
    }

    // The amount appears in figures and in words, and the kopecks are written out as «00 копеек»
    // even when there are none. Here the dates carry the times of arrival and departure.
    void refundReceipt()
    {
        ReportDataFile r(session(), {});
        Bills::writeRefundReceipt(r, session(), guest(), money("1500"), m_today);
        QCOMPARE(dataLines(QStringLiteral("8GWD")),
                 strings({"|0:wladelec:Гостиница «Квартан»", "|0:g_kv:1к12", "|0:nscheta:900004711", "|0:nadata:04.07.2026",
                          "|0:fam:Иванов", "|0:nam:Пётр", "|0:otec:Сергеевич", "|0:d1:01.07.2026 14:00",
                          "|0:d2:04.07.2026 12:00", "|0:sumcif:1500=00", "|0:subuk:Одна тысяча пятьсот рублей 00 копеек",
                          "|0:widal:Смирнова", ""}));
    }

    // The codes of the order are turned into words: state 3 is «Готов», kind 0 is «Отъезд» and
    // transport 0 is «Такси». The record number counts from zero, so record 4 is printed as 5, and
    // the spaces around the content are cut off. The price is written 350,00 here, not 350=00.
    void extraServiceReceipt()
    {
        Bills::ClientOrder o;
        o.recordNo = 4;
        o.accepted = QStringLiteral("03.07.26 09:15");
        o.client = QStringLiteral("Иванов Пётр Сергеевич");
        o.stay = QStringLiteral("01.07.26-04.07.26");
        o.room = QStringLiteral("1к12");
        o.content = QStringLiteral("  Такси на вокзал  ");
        o.due = QStringLiteral("04.07.26 12:30");
        o.executor = QStringLiteral("Смирнова");
        o.state = 3;
        o.kind = 0;
        o.transport = 0;
        o.trip = QStringLiteral("—");
        o.price = money("350");
        ReportDataFile r(session(), {});
        Bills::writeExtraServiceReceipt(r, session(), o, m_today);
        QCOMPARE(dataLines(QStringLiteral("12GDU")),
                 strings({"|0:wladelec:Гостиница «Квартан»", "|0:nadata:04.07.2026", "|0:np:5", "|0:dw:03.07.26 09:15",
                          "|0:fio:Иванов Пётр Сергеевич", "|0:spo:01.07.26-04.07.26", "|0:nk:1к12", "|0:soder:Такси на вокзал",
                          "|0:ksrok:04.07.26 12:30", "|0:isp:Смирнова", "|0:sost:Готов", "|0:wo:Отъезд", "|0:tr:Такси",
                          "|0:reis:—", "|0:stoim:350,00", "", "|0:Poyasn:Заказ клиента", "",
                          "|0:stoimpropis:Триста пятьдесят рублей 00 копеек"}));
    }

    // Every field of the delivered template is a key the document writes, so nothing on the
    // paper stays empty by a misspelt name, and the filled paper keeps no field marks.
    void templatesUseTheWrittenKeys_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *code : {"SChek", "SFakt", "AktRU", "Wipis", "8GWD", "12GDU"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void templatesUseTheWrittenKeys()
    {
        QFETCH(QString, code);
        ReportDataFile r(session(), {});
        Payments::TapeState tape;
        // Two rows, because a statement with a single entry is not printed.
        tape.rows.resize(2, {QStringLiteral("01.07 14:05"), QStringLiteral("К"), money("100"), QStringLiteral("Н"),
                             QStringLiteral("№ 1 от 01.07.26 Смирнова"), 0, QStringLiteral("1")});
        // Left at its defaults on purpose of the check: the keys must be written even when the
        // order has nothing to put in them.
        Bills::ClientOrder order;
        if (code == u"SChek")
            Bills::writeBill(r, session(), guest(), room(), account(), window(), m_today);
        else if (code == u"SFakt")
            Bills::writeInvoice(r, session(), guest(), agent(), account(), m_today);
        else if (code == u"AktRU")
            Bills::writeAct(r, session(), guest(), agent(), account(), m_today);
        else if (code == u"Wipis")
            QVERIFY(Bills::writeStatement(r, session(), guest(), tape, m_today));
        else if (code == u"8GWD")
            Bills::writeRefundReceipt(r, session(), guest(), money("1500"), m_today);
        else
            Bills::writeExtraServiceReceipt(r, session(), order, m_today);
        const ReportData data = parseReportData(
            Bytes::readFile(m_hotel->root + QStringLiteral("/report/") + code + QStringLiteral("Dat.txt")));
        // The path is joined by the compiler from adjacent literals, so KVARTAN_INSTALL_CONTENT
        // has to be defined as a quoted string. The template comes from the delivered content, not
        // from the temporary hotel.
        const QByteArray tpl = Bytes::readFile(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/") + code + QStringLiteral("Pic.rtf"));
        QVERIFY(tpl.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        // A field mark is [[key]] or, for a table, [[1:key]]. The first group takes the optional
        // number and the second the key; only the key is compared, so a mark with the wrong table
        // number would still be found.
        const QRegularExpression field(QStringLiteral("\\[\\[(?:(\\d+):)?(\\w+)\\]\\]"));
        int fields = 0;
        // Latin-1 turns every byte into one character, so the search can't fail on the template's
        // encoding; the keys themselves are plain ASCII.
        for (const auto &m : field.globalMatch(QString::fromLatin1(tpl))) {
            ++fields;
            const QString key = m.captured(2);
            bool found = data.single(key) != nullptr;
            // A key may be a single value or an item of a table row, and one row that has it is
            // enough, since rows leave out fields they don't need.
            for (const ReportRow &row : data.tables.front())
                for (const ReportItem &item : row)
                    found = found || item.key == key;
            QVERIFY2(found, qPrintable(key));
        }
        // Without this a template in which the expression matches nothing would pass the loop
        // unchecked.
        QVERIFY(fields > 5);
        const FillOutcome filled = fillTemplate(tpl, data);
        // The filler must meet as many marks as were counted here, repeats included, and leave no
        // opening brackets behind.
        QCOMPARE(filled.fields, fields);
        QVERIFY(!filled.rtf.contains("[["));
    }

    void printStartsTheFillerWithTheCode_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *code : {"SChek", "8GWD"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    // Printing makes two starts in a fixed order, both with the data file, template and result
    // named after the paper's code. The first has «- /m» after the names and the second has the
    // names alone.
    void printStartsTheFillerWithTheCode()
    {
        QFETCH(QString, code);
        StartLog log;
        ReportDataFile r(session(), log.starter());
        if (code == u"SChek")
            Bills::printBill(r, session(), guest(), room(), account(), window());
        else
            Bills::printRefundReceipt(r, session(), guest(), money("1500"));
        QCOMPARE(log.lines(), QStringList({code + QStringLiteral("Dat.txt ") + code + QStringLiteral("Pic.rtf ") + code
                                               + QStringLiteral("Rep.rtf - /m"),
                                           code + QStringLiteral("Dat.txt ") + code + QStringLiteral("Pic.rtf ") + code
                                               + QStringLiteral("Rep.rtf")}));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc file must be included below, after the
// class is complete; without it the test's meta-object code would be missing at link time.
KV_TEST_CLASS(TestBills)
#include "tst_bills.moc"
