/*
 * Checks the arithmetic of account lines on values alone, without files: taxes, quantities from
 * dates, filling a new account from a price list, joining two residents' lines, merging and
 * deleting. Lines are made by hand or from price list records, passed to the functions and
 * compared with figures written out in the tests. Those figures depend on where rounding happens,
 * so a change in the order of rounding and multiplying shows here. Amounts beyond the largest must
 * end in ConversionError, and where a line or account is being changed it must stay as it was.
 */
#include "core/TestSupport.h"

#include "accounts/AccountRules.h"
#include "core/Errors.h"

#include <QTest>

using namespace AccountRules;

namespace {

// `type` decides how a new account takes the service: 2 is charged by the day, 1 once, and 0 is
// left out. `from` and `to` shift the first and last day, so a `to` of −1 ends the line the day
// before departure. `vat` and `tax` are percentages.
TPraisRec service(const char *name, int type, int from, int to, const char *price, const char *vat = "0", const char *tax = "0")
{
    TPraisRec p;
    p.NaimUsl = QString::fromUtf8(name);
    p.TipUsl = type;
    p.SdwigS = from;
    p.SdwigPo = to;
    p.CenaPr = Money::parse(QString::fromUtf8(price));
    p.NdsProc = Money::parse(QString::fromUtf8(vat));
    p.NspProc = Money::parse(QString::fromUtf8(tax));
    return p;
}

Money m(const char *text) { return Money::parse(QString::fromUtf8(text)); }

// The sum is set, not computed: quantity 1 at that price, with taxes and dates left unset for the
// tests that need them to fill in.
Line line(const char *name, const char *sum)
{
    Line l;
    l.name = QString::fromUtf8(name);
    l.quantity = Money::fromUnits(1);
    l.price = l.sum = l.total = m(sum);
    return l;
}

// Keeps the order of the lines, so a comparison also checks where each one stands.
QStringList names(const std::vector<Line> &lines)
{
    QStringList out;
    for (const Line &l : lines)
        out << l.name;
    return out;
}

} // namespace

class TestAccountRules : public QObject
{
    Q_OBJECT

private slots:
    void taxes_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<int>("onVat");
        QTest::addColumn<QString>("expected"); // VAT; sales tax; total
        QTest::newRow("no taxes") << QStringLiteral("300") << QStringLiteral("0") << QStringLiteral("0") << 1 << QStringLiteral("0,00;0,00;300,00");
        // The sales tax is taken on the sum with VAT: 300 × 18 % = 54, then 354 × 5 % = 17,70. In
        // the next row onVat is 0 and the base is 300 alone, which gives 15.
        QTest::newRow("VAT 18, sales tax 5 on sum plus VAT") << QStringLiteral("300") << QStringLiteral("18") << QStringLiteral("5") << 1 << QStringLiteral("54,00;17,70;371,70");
        QTest::newRow("VAT 18, sales tax 5 on the sum") << QStringLiteral("300") << QStringLiteral("18") << QStringLiteral("5") << 0 << QStringLiteral("54,00;15,00;369,00");
        QTest::newRow("VAT 20") << QStringLiteral("123,45") << QStringLiteral("20") << QStringLiteral("0") << 1 << QStringLiteral("24,69;0,00;148,14");
        // 10 % of 0,25 is 0,025, halfway between two kopecks, and the even 0,02 is taken. In the
        // next row 0,035 goes up to the even 0,04.
        QTest::newRow("half a kopeck rounds to even, down") << QStringLiteral("0,25") << QStringLiteral("10") << QStringLiteral("0") << 1 << QStringLiteral("0,02;0,00;0,27");
        QTest::newRow("half a kopeck rounds to even, up") << QStringLiteral("0,35") << QStringLiteral("10") << QStringLiteral("0") << 1 << QStringLiteral("0,04;0,00;0,39");
        QTest::newRow("fraction of a percent") << QStringLiteral("1000") << QStringLiteral("0") << QStringLiteral("2,5") << 0 << QStringLiteral("0,00;25,00;1025,00");
    }
    void taxes()
    {
        QFETCH(QString, sum);
        QFETCH(QString, vat);
        QFETCH(QString, tax);
        QFETCH(int, onVat);
        QFETCH(QString, expected);
        const Taxes t = taxesOf(Money::parse(sum), Money::parse(vat), Money::parse(tax), onVat);
        QCOMPARE(t.vat.toFixed2() + QLatin1Char(';') + t.salesTax.toFixed2() + QLatin1Char(';') + t.total.toFixed2(), expected);
    }

    // The edit window's fields left: the tax typed as "1" is computed at the settings' rate, any
    // other stays as typed; the total follows either way.
    void editWindowTaxes_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<bool>("compute");
        QTest::addColumn<QString>("expected"); // VAT; sales tax; total
        // 20 % of 300 replaces the typed 1. The sales tax stays at its typed 1, although it is set
        // to be taken on sum plus VAT: 300 + 60 + 1 = 361.
        QTest::newRow("VAT asked for") << true << true << QStringLiteral("60,00;1,00;361,00");
        QTest::newRow("VAT as typed") << true << false << QStringLiteral("1,00;1,00;302,00");
        // The base holds the VAT as typed, not at the rate: 5 % of 301 is 15,05, and 300 + 1 +
        // 15,05 = 316,05.
        QTest::newRow("sales tax asked for on sum plus VAT") << false << true << QStringLiteral("1,00;15,05;316,05");
        QTest::newRow("sales tax as typed") << false << false << QStringLiteral("1,00;1,00;302,00");
    }
    void editWindowTaxes()
    {
        QFETCH(bool, vat);
        QFETCH(bool, compute);
        QFETCH(QString, expected);
        Settings s;
        s.VatRate = m("20");
        s.SalesTaxRate = m("5");
        s.SalesTaxOnVat = 1;
        Line l = line("Проживание", "300");
        // Both taxes start at 1, so the one computed can be told from the one left alone.
        l.vat = l.salesTax = m("1");
        if (vat)
            recomputeVat(l, compute, s);
        else
            recomputeSalesTax(l, compute, s);
        QCOMPARE(l.vat.toFixed2() + QLatin1Char(';') + l.salesTax.toFixed2() + QLatin1Char(';') + l.total.toFixed2(), expected);
    }

    void editWindowDatesAndTheExactStay()
    {
        Settings s;
        Line l = line("Проживание", "300");
        l.from = QDate(2026, 12, 18);
        l.to = QDate(2026, 12, 21);
        l.vat = m("10");
        // 18 to 21 December is three nights. The VAT of 10 is not computed again either, so the
        // total is 300 + 10.
        recomputeAfterDates(l, s);
        QCOMPARE(l.quantity, Money::fromUnits(3));
        QCOMPARE(l.total, m("310")); // the sum stays until the quantity is left
        s.VatRate = m("20");
        // The quantity is handed in with its fraction: 300 × 2,5 = 750, VAT at 20 % is 150, total
        // 900.
        const Line exact = exactStayLine(line("Проживание", "300"), m("2,5"), s);
        QCOMPARE(exact.sum.toFixed2(), QStringLiteral("750,00"));
        QCOMPARE(exact.vat.toFixed2(), QStringLiteral("150,00"));
        QCOMPARE(exact.total.toFixed2(), QStringLiteral("900,00"));
        s.VatRate = Money();
        QCOMPARE(exactStayLine(line("Проживание", "300"), m("2"), s).vat, Money());
    }

    void quantitiesWithHundredths()
    {
        Line l;
        l.quantity = m("1,92");
        l.price = m("1500");
        recomputeAfterQuantity(l);
        QCOMPARE(l.sum.toFixed2(), QStringLiteral("2880,00"));
        l.quantity = m("0,33");
        l.price = m("0,15");
        recomputeAfterQuantity(l); // 0,0495 → 0,05
        QCOMPARE(l.sum.toFixed2(), QStringLiteral("0,05"));
        // Padded on the left to ten characters: six blanks before 5,50.
        QCOMPARE(moneyCell(m("5,5")), QStringLiteral("      5,50"));
    }

    void newAccountFromThePriceList()
    {
        // One service for each case: daily, daily from the next day, daily until the day before
        // departure, type 0, which must not appear in the account, and one charged once.
        const std::vector<TPraisRec> prices = {service("Проживание", 2, 0, 0, "1000"), service("Завтрак", 2, 1, 0, "200"),
                                               service("Обед", 2, 0, -1, "300"), service("Бронь", 0, 0, 0, "50"),
                                               service("Страховка", 1, 0, 0, "10")};
        Settings s;
        const QDate a(2026, 12, 1), d(2026, 12, 4);
        std::vector<Line> lines = fillNewAccount(prices, a, d, std::nullopt, s);
        QCOMPARE(names(lines), strings({"Проживание", "Завтрак", "Обед", "Страховка"}));
        QCOMPARE(lines[0].quantity, Money::fromUnits(3));
        QCOMPARE(lines[0].total.toFixed2(), QStringLiteral("3000,00"));
        QCOMPARE(lines[1].from, QDate(2026, 12, 2)); // breakfast from the next morning
        QCOMPARE(lines[2].to, QDate(2026, 12, 3));   // lunch until the day before departure
        // A service charged once counts 1 however long the stay, and it ends on the day it begins.
        QCOMPARE(lines[3].quantity, Money::fromUnits(1));
        QCOMPARE(lines[3].to, lines[3].from);
        // The room's own price wins for accommodation, and two counting days give one more.
        s.DayCountAdd = 1;
        // 1 to 3 December is two nights, DayCountAdd makes it 3, and 1500 stands in place of the
        // list's 1000.
        lines = fillNewAccount(prices, a, QDate(2026, 12, 3), Money::fromUnits(1500), s);
        QCOMPARE(lines[0].quantity, Money::fromUnits(3));
        QCOMPARE(lines[0].price, Money::fromUnits(1500));
        // Arrival on the departure day: every daily service once, no offsets.
        lines = fillNewAccount(prices, a, a, std::nullopt, Settings());
        // With the offsets kept, breakfast would begin after the departure and lunch would end
        // before the arrival.
        QCOMPARE(lines[1].quantity, Money::fromUnits(1));
        QCOMPARE(lines[1].from, a);
        QCOMPARE(lines[2].to, a);
    }

    void lineFromTheEditWindow()
    {
        const std::vector<TPraisRec> prices = {service("Проживание", 2, 0, 0, "100", "18", "5"), service("Обед", 2, 0, -1, "300")};
        Settings s;
        // The blank before the name must not keep it from being found. Default settings take the
        // sales tax on the sum with VAT: 300 + 54 + 17,70 = 371,70.
        Line l = lineFromPriceList(prices, QStringLiteral(" Проживание"), QDate(2026, 12, 1), QDate(2026, 12, 4), s);
        QCOMPARE(l.quantity, Money::fromUnits(3));
        QCOMPARE(l.total.toFixed2(), QStringLiteral("371,70"));
        l = lineFromPriceList(prices, QStringLiteral("Обед"), QDate(2026, 12, 1), QDate(2026, 12, 4), s);
        QCOMPARE(l.to, QDate(2026, 12, 3));
        // An unknown name takes the first item.
        l = lineFromPriceList(prices, QStringLiteral("Сауна"), QDate(2026, 12, 1), QDate(2026, 12, 4), s);
        QCOMPARE(l.name, QStringLiteral("Проживание"));
    }

    // Worked by hand: VAT 18 %, sales tax 5 % on the sum with VAT, the sauna at 20 %. Each guest
    // owes 3300 + 594 + 194,70 for three nights and 500 + 100 + 30 for the sauna.
    void jointAccountSumsTheRowsMerged()
    {
        const auto guest = [] {
            Line stay{QStringLiteral("Проживание"), QDate(2026, 12, 1), QDate(2026, 12, 4), Money::fromUnits(3), m("1100"),
                      m("3300"), m("594"), m("194,70"), m("4088,70")};
            Line sauna{QStringLiteral("Сауна"), QDate(2026, 12, 2), QDate(2026, 12, 2), Money::fromUnits(1), m("500"),
                       m("500"), m("100"), m("30"), m("630")};
            return std::vector<Line>{stay, sauna};
        };
        std::vector<Line> room = guest();
        joinResidentLines(room, guest());
        QCOMPARE(room.size(), size_t(2));
        // Prices add up as the sums do: a night at 1100 for each guest becomes 2200 for the room.
        QCOMPARE(room[0].price.toFixed2(), QStringLiteral("2200,00"));
        QCOMPARE(room[0].vat.toFixed2(), QStringLiteral("1188,00"));
        QCOMPARE(room[0].salesTax.toFixed2(), QStringLiteral("389,40"));
        QCOMPARE(room[0].total.toFixed2(), QStringLiteral("8177,40"));
        QCOMPARE(room[1].vat.toFixed2(), QStringLiteral("200,00")); // its own 20 %, not the setting's 18 %
        QCOMPARE(totalsOf(room).total.toFixed2(), QStringLiteral("9437,40")); // twice 4718,70
        // A line the other guest has alone joins as it is.
        std::vector<Line> other = {line("Завтрак", "150")};
        joinResidentLines(room, other);
        QCOMPARE(names(room), (QStringList{QStringLiteral("Проживание"), QStringLiteral("Сауна"), QStringLiteral("Завтрак")}));
    }

    // The same service charged at 18 % for one resident and at 20 % for the other stays two
    // rows: a merged row would fit no rate, and the paper would print «НДС 19%».
    void jointAccountKeepsRowsOfDifferentRatesApart()
    {
        const Line at18{QStringLiteral("Сауна"), QDate(2026, 12, 2), QDate(2026, 12, 2), Money::fromUnits(1), m("500"),
                        m("500"), m("90"), m("0"), m("590")};
        // Service, days, quantity and price are the same; only the VAT differs, 100 against 90 on
        // 500, and the total with it.
        Line at20 = at18;
        at20.vat = m("100");
        at20.total = m("600");
        std::vector<Line> room = {at18};
        joinResidentLines(room, {at20});
        QCOMPARE(room.size(), size_t(2));
        QCOMPARE(room[0].vat.toFixed2(), QStringLiteral("90,00"));
        QCOMPARE(room[1].vat.toFixed2(), QStringLiteral("100,00"));
        // At one rate they merge, whatever the sums.
        Line more = at18;
        // 126 on 700 is 18 %, so this joins the first row although its price differs: 90 + 126 =
        // 216. The 20 % row stays by itself.
        more.price = more.sum = m("700");
        more.vat = m("126");
        more.total = m("826");
        joinResidentLines(room, {more});
        QCOMPARE(room.size(), size_t(2));
        QCOMPARE(room[0].vat.toFixed2(), QStringLiteral("216,00"));
    }

    // A price list price of four decimals is taken in kopecks: rows, taxes and totals agree.
    void priceListPricesAreKopecks()
    {
        const std::vector<TPraisRec> prices = {service("Стирка", 2, 0, 0, "33,665", "18", "0")};
        Settings s;
        // The price is rounded before it is multiplied: 33,665 goes to the even 33,66, and three
        // times that is 100,98. Multiplying first would give 100,995, and the row would no longer
        // be its price times its quantity.
        const Line l = lineFromPriceList(prices, QStringLiteral("Стирка"), QDate(2026, 12, 1), QDate(2026, 12, 4), s);
        QCOMPARE(l.price.toText(), QStringLiteral("33,66"));
        QCOMPARE(l.sum.toText(), QStringLiteral("100,98"));
        QCOMPARE(l.total, l.sum + l.vat + l.salesTax);
        const std::vector<Line> filled = fillNewAccount(prices, QDate(2026, 12, 1), QDate(2026, 12, 4), std::nullopt, s);
        QCOMPARE(filled.front().price.toText(), QStringLiteral("33,66"));
        // Rounding again changes nothing, so no fraction of a kopeck is carried behind the figure
        // shown.
        QCOMPARE(filled.front().sum, filled.front().sum.roundedToKopecks());
    }

    // The automaton refuses a line beyond the largest amount rather than put it into the account:
    // two nights at 999 999 999 990,00 would be 1 999 999 999 980,00.
    void theAutomatonRefusesSumsBeyondTheLargest_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("a line") << "999999999990"
                                << QStringLiteral("«Проживание»: количество 2 × цена 999999999990,00 — сумма больше допустимой (999 999 999 999,99)");
        // Either line alone fits the limit; only their total of 1 200 000 000 000 goes over, so
        // the message names the account and not a service.
        QTest::newRow("the account") << "300000000000" << QStringLiteral("Итог счета больше допустимой суммы (999 999 999 999,99)");
    }
    void theAutomatonRefusesSumsBeyondTheLargest()
    {
        QFETCH(QString, price);
        QFETCH(QString, message);
        const QByteArray p = price.toLatin1();
        // The second row: two lines of 600 000 000 000,00 each.
        const std::vector<TPraisRec> prices = {service("Проживание", 2, 0, 0, p.constData()), service("Завтрак", 2, 0, 0, p.constData())};
        try {
            fillNewAccount(prices, QDate(2026, 12, 1), QDate(2026, 12, 3), std::nullopt, Settings());
            QFAIL("filled");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), message);
        }
        // Nothing wraps in the edit window either: 1000 × 999 999 999 999,99.
        Line l = line("Бар", "0");
        l.quantity = Money::fromUnits(1000);
        l.price = m("999999999999,99");
        QVERIFY_THROWS_EXCEPTION(ConversionError, recomputeAfterQuantity(l));
        // Still the zero the line began with: the check comes before the new sum is stored.
        QCOMPARE(l.sum, Money());
    }

    // The joint account beyond the largest amount is refused naming the row, the account as it was.
    void aJointAccountBeyondTheLargestIsRefused()
    {
        // Either resident's 600 000 000 000 fits, the two together do not.
        std::vector<Line> room = {line("Проживание", "600000000000")};
        try {
            joinResidentLines(room, {line("Проживание", "600000000000")});
            QFAIL("joined");
        } catch (const ConversionError &e) {
            // The quantity and price quoted are those of the row before joining, not the doubled
            // price.
            QCOMPARE(e.message(), QStringLiteral("«Проживание»: количество 1 × цена 600000000000,00 — общий счет больше допустимой "
                                                 "суммы (999 999 999 999,99)"));
        }
        QCOMPARE(room.size(), size_t(1));
        QCOMPARE(room.front().total, m("600000000000"));
    }

    // A price handed over reprices the line at the service's rates (worked by hand): 3 nights
    // at 1333,34 are 4000,02; VAT 18 % 720,0036 → 720,00; sales tax 5 % on 4720,02 is
    // 236,001 → 236,00; total 4956,02. A service the list lacks takes the settings' rates:
    // 2 × 750,50 = 1501,00, VAT 20 % 300,20, no sales tax, 1801,20.
    void aPriceHandedOverRepricesTheLine()
    {
        const std::vector<TPraisRec> prices = {service("Проживание", 2, 0, 0, "1000", "18", "5")};
        Settings s;
        // The settings' 20 % differs from the list's 18 %, so the VAT below shows which rate was
        // taken: the list's for the accommodation, the settings' for the sauna.
        s.VatRate = Money::fromUnits(20);
        s.SalesTaxOnVat = 1;
        Line stay = lineFromPriceList(prices, QStringLiteral("Проживание"), QDate(2026, 12, 1), QDate(2026, 12, 4), s);
        QCOMPARE(stay.sum.toFixed2(), QStringLiteral("3000,00"));
        // The quantity of 3 is kept from the dates; sum, taxes and total are worked out again from
        // the new price.
        reprice(stay, m("1333,34"), prices, s);
        QCOMPARE(stay.price.toFixed2() + QLatin1Char(' ') + stay.sum.toFixed2() + QLatin1Char(' ') + stay.vat.toFixed2()
                     + QLatin1Char(' ') + stay.salesTax.toFixed2() + QLatin1Char(' ') + stay.total.toFixed2(),
                 QStringLiteral("1333,34 4000,02 720,00 236,00 4956,02"));
        Line sauna = line("Сауна", "0");
        sauna.quantity = Money::fromUnits(2);
        reprice(sauna, m("750,5"), prices, s);
        QCOMPARE(sauna.sum.toFixed2() + QLatin1Char(' ') + sauna.vat.toFixed2() + QLatin1Char(' ') + sauna.salesTax.toFixed2()
                     + QLatin1Char(' ') + sauna.total.toFixed2(),
                 QStringLiteral("1501,00 300,20 0,00 1801,20"));
    }

    void tableOperations()
    {
        // Two accommodation lines, so that accommodationOnly has something to bring together: 3000
        // + 500 = 3500.
        std::vector<Line> lines = {line("Проживание", "3000"), line("Завтрак", "600"), line("Проживание", "500"), line("Бар", "100")};
        // Matched by name, the bar line is replaced where it stands and the count stays at 4. A
        // name the table lacks, like the sauna below, goes to the end.
        addOrChange(lines, line("Бар", "150"));
        QCOMPARE(lines.size(), size_t(4));
        QCOMPARE(lines[3].total.toFixed2(), QStringLiteral("150,00"));
        addOrChange(lines, line("Сауна", "700"));
        QCOMPARE(names(lines).last(), QStringLiteral("Сауна"));
        QVERIFY(!deleteLine(lines, 0)); // accommodation stays
        // An index beyond the end returns false, as the accommodation line does, and is no error.
        QVERIFY(!deleteLine(lines, 99));
        QVERIFY(deleteLine(lines, 4));
        // With the sauna gone again: 3000 + 600 + 500 + 150 = 4250.
        QCOMPARE(totalsOf(lines).total.toFixed2(), QStringLiteral("4250,00"));
        // A copy, because the operation alters the vector it is given and `lines` is needed again
        // below.
        std::vector<Line> only = lines;
        accommodationOnly(only);
        QCOMPARE(only.size(), size_t(1));
        QCOMPARE(only[0].total.toFixed2(), QStringLiteral("3500,00"));
        QCOMPARE(only[0].price.toFixed2(), QStringLiteral("3500,00"));
        std::vector<Line> zero = lines;
        zeroPrices(zero);
        QCOMPARE(totalsOf(zero).total, Money());
    }

    void merging()
    {
        std::vector<Line> lines = {line("Проживание", "3000"), line("Завтрак", "600"), line("Ужин", "900")};
        // Only the accommodation has quantity 3, the meals have 1. The merged meals take the 3
        // over, so 600 + 900 = 1500 becomes 3 at 500.
        lines[0].quantity = Money::fromUnits(3);
        std::vector<Line> board = lines;
        mergeLines(board, {1, 2}, QStringLiteral("Питание"));
        QCOMPARE(names(board), strings({"Проживание", "Питание"}));
        QCOMPARE(board[1].total.toFixed2(), QStringLiteral("1500,00"));
        QCOMPARE(board[1].quantity, Money::fromUnits(3));
        QCOMPARE(board[1].price.toFixed2(), QStringLiteral("500,00"));
        // All inclusive: everything into the accommodation line.
        mergeLines(lines, {0, 1, 2}, QString());
        // With the accommodation among the merged rows its name is the one that stays, and the
        // price follows from its quantity: 3000 + 600 + 900 = 4500, over 3 nights 1500.
        QCOMPARE(names(lines), strings({"Проживание"}));
        QCOMPARE(lines[0].total.toFixed2(), QStringLiteral("4500,00"));
        QCOMPARE(lines[0].price.toFixed2(), QStringLiteral("1500,00"));
        // One line alone is not merged.
        mergeLines(lines, {0}, QStringLiteral("x"));
        QCOMPARE(lines.size(), size_t(1));
    }
};

KV_TEST_CLASS(TestAccountRules)
#include "tst_accountrules.moc"
