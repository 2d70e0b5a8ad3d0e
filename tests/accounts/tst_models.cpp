/*
 * Checks four item models through their Qt interface: the lines of a guest's account, the entries
 * of his tape, the price list and the residents of a room. The helpers build the input and read a
 * whole row or header as text, so that a test compares what a view would show, while MoneyRole is
 * asked for the exact amounts behind those texts. Every test fills a model of its own and shares
 * nothing with the others. All but the test of exact amounts attach a QAbstractItemModelTester
 * before the data goes in, so that the signals of each change are checked too.
 */
#include "core/TestSupport.h"

#include "accounts/AccountLinesModel.h"
#include "accounts/PriceList.h"
#include "accounts/PriceListModel.h"
#include "accounts/ResidentsModel.h"
#include "accounts/TapeModel.h"
#include "core/Accounts.h"
#include "core/RecordFile.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTest>

using AccountRules::Line;

namespace {

// Takes a decimal comma, as in "1234,56". Latin-1 is enough, since the amounts are only digits,
// commas and minus signs.
Money money(const char *text)
{
    return Money::parse(QLatin1String(text));
}

// A guest's account as it stands after a stay with treatment and a discount; the sales tax
// of the treatment carries a tenth of a kopeck, as old account files do.
std::vector<Line> stayWithTreatment()
{
    // The tests' expected totals come from these numbers: 4500 + 1050 + 3086,4 - 500 = 8136,4
    // before taxes and 5400 + 1260 + 3734,544 - 600 = 9794,544 with them. A changed line here has
    // to be carried into those tests.
    const QDate d18(2026, 12, 18), d19(2026, 12, 19), d20(2026, 12, 20), d21(2026, 12, 21);
    return {
        {QStringLiteral("Проживание"), d18, d21, money("3"), money("1500"), money("4500"), money("900"), money("0"), money("5400")},
        {QStringLiteral("Завтрак"), d19, d21, money("3"), money("350"), money("1050"), money("210"), money("0"), money("1260")},
        {QStringLiteral("Лечение"), d19, d20, money("2,5"), money("1234,56"), money("3086,4"), money("617,28"), money("30,864"),
         money("3734,544")},
        {QStringLiteral("Скидка"), d21, d21, money("1"), money("-500"), money("-500"), money("-100"), money("0"), money("-600")},
    };
}

// Reads the display role, the default of data(), and keeps the padding spaces, so the expected
// rows also fix the width of the amounts.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.index(row, c).data().toString();
    return out;
}

// The header texts come in column order, so a comparison with them also fixes the number and order
// of the columns.
QStringList headers(const QAbstractItemModel &model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal).toString();
    return out;
}

// Ends the whole run if the cell holds no money, because a default Money equals zero and could
// pass for a real amount. QVERIFY will not do here: on failure it returns without a value.
Money moneyAt(const QAbstractItemModel &model, int row, int column)
{
    // The role is AccountLinesModel's own, so this helper serves that model only; the tape test
    // asks for TapeModel::MoneyRole itself.
    const QVariant v = model.index(row, column).data(AccountLinesModel::MoneyRole);
    if (!v.isValid())
        qFatal("no money in row %d column %d", row, column);
    return v.value<Money>();
}

// One moment gives both dates: DataWr keeps the time of day, DataDok only the day. The two kinds
// are read as UTF-8 because they are Cyrillic letters; the other texts must stay ASCII, as
// QLatin1String would make a separate character of each byte.
TKassaRec tapeEntry(const char *account, const char *kind, const char *amount, const QDateTime &written, const char *docNo,
                    const char *admin, const char *moneyKind = "Н")
{
    TKassaRec e;
    e.S4et = QLatin1String(account);
    e.TipOp = QString::fromUtf8(kind);
    e.SumOp = money(amount);
    e.DataWr = DayCount::fromDateTime(written);
    e.DataDok = DayCount::fromDate(written.date());
    e.NomDok = QLatin1String(docNo);
    e.TipDeneg = QString::fromUtf8(moneyKind);
    e.Admin = QLatin1String(admin);
    return e;
}

// The entry date and both percentages are the same for every service, and the expected rows rely
// on them. Only the name may hold Cyrillic letters.
PriceEntry service(const char *name, const char *price, const char *type, const char *from, const char *to)
{
    return PriceEntry{QString::fromUtf8(name), QLatin1String(price), QStringLiteral("01.12.2026"), QLatin1String(type),
                      QLatin1String(from), QLatin1String(to), QStringLiteral("20"), QStringLiteral("0")};
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data feeds the slot of the same name,
// which then runs once per data row.
class TestAccountModels : public QObject
{
    Q_OBJECT

private slots:
    // The treatment row fixes how texts are rounded: 30,864 reads 30,86 and 3734,544 reads
    // 3734,54, while the quantity 2,5 is neither padded nor filled up to two decimals.
    void accountTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("accommodation") << 0 << strings({"Проживание", "18.12.26", "21.12.26", "3", "   1500,00", "   4500,00",
                                                          "    900,00", "      0,00", "   5400,00"});
        QTest::newRow("breakfast") << 1 << strings({"Завтрак", "19.12.26", "21.12.26", "3", "    350,00", "   1050,00",
                                                      "    210,00", "      0,00", "   1260,00"});
        QTest::newRow("hundredths of a quantity") << 2 << strings({"Лечение", "19.12.26", "20.12.26", "2,5", "   1234,56",
                                                                     "   3086,40", "    617,28", "     30,86", "   3734,54"});
        QTest::newRow("negative") << 3 << strings({"Скидка", "21.12.26", "21.12.26", "1", "   -500,00", "   -500,00",
                                                     "   -100,00", "      0,00", "   -600,00"});
        // Dates, quantity and price have no total, so their cells are empty texts rather than
        // zeros.
        QTest::newRow("totals") << 4 << strings({"Всего", "", "", "", "", "   8136,40", "   1627,28", "     30,86", "   9794,54"});
    }

    // Builds the model afresh for each data row and checks that one table row. The four lines make
    // five rows, the last being the totals.
    void accountTable()
    {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        AccountLinesModel model;
        // Fatal ends the run at the first breach of the item model rules. The tester is made
        // before setLines, so that it sees the change announced, and after the model, so that it
        // is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setLines(stayWithTreatment());
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(rowTexts(model, row), cells);
        QCOMPARE(model.isTotalsRow(row), row == 4);
        // Relies on the order of the column enum: Quantity and everything after it is
        // right-aligned. For the columns before it, a model that gives no alignment at all passes
        // as well, since an invalid variant reads as 0.
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(model.index(row, c).data(Qt::TextAlignmentRole).toInt(),
                     c >= AccountLinesModel::Quantity ? int(Qt::AlignRight | Qt::AlignVCenter) : 0);
        QCOMPARE(headers(model), strings({"Услуга", "С", "по", "Шт.", "Цена", "Сумма", "НДС", "НСП", "Всего"}));
    }

    // Compares amounts instead of texts. Money counts in ten-thousandths, so 30,864 is raw 308640
    // and 2,5 is raw 25000.
    void accountAmountsAreExact()
    {
        AccountLinesModel model;
        model.setLines(stayWithTreatment());
        // The sales tax and the totals keep the tenth of a kopeck that their texts round away.
        QCOMPARE(moneyAt(model, 2, AccountLinesModel::SalesTax), Money::fromRaw(308640));
        QCOMPARE(moneyAt(model, 2, AccountLinesModel::Quantity), Money::fromRaw(25000));
        QCOMPARE(moneyAt(model, 3, AccountLinesModel::Price), Money::fromUnits(-500));
        QCOMPARE(moneyAt(model, 3, AccountLinesModel::Total), Money::fromUnits(-600));
        // 9794,544 is raw 97945440; adding up the rounded texts of the rows would give 97945400
        // and fail.
        QCOMPARE(moneyAt(model, 4, AccountLinesModel::Total), Money::fromRaw(97945440));
        QCOMPARE(moneyAt(model, 4, AccountLinesModel::Sum), money("8136,4"));
        QCOMPARE(model.totals().total, Money::fromRaw(97945440));
        // Columns without an amount must answer with an invalid variant, not zero, so that "no
        // amount" can be told from 0,00.
        for (int c : {AccountLinesModel::Name, AccountLinesModel::From, AccountLinesModel::To})
            QVERIFY(!model.index(0, c).data(AccountLinesModel::MoneyRole).isValid());
        // Quantity and Price hold money in the rows of the lines but not in the totals row.
        for (int c : {AccountLinesModel::From, AccountLinesModel::Quantity, AccountLinesModel::Price})
            QVERIFY(!model.index(4, c).data(AccountLinesModel::MoneyRole).isValid());
    }

    // Gives one model a longer, a shorter and an empty list in turn. The totals row is not among
    // the lines and has to move with their count: the table has 1 row, then 5, 6, 5 and 1 again.
    void accountRowsFollowTheLines()
    {
        AccountLinesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(model.rowCount(), 1); // an empty account still has its totals row
        QCOMPARE(rowTexts(model, 0), strings({"Всего", "", "", "", "", "      0,00", "      0,00", "      0,00", "      0,00"}));

        std::vector<Line> lines = stayWithTreatment();
        model.setLines(lines);
        // A selection model follows inserted rows but loses its selection when the model is reset,
        // so the check after the next setLines fails if an added line causes a reset.
        QItemSelectionModel selection(&model);
        selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

        // A line added at the end, as "Доб/Изм" does: the chosen row stays chosen.
        lines.push_back({QStringLiteral("Телефон"), QDate(2026, 12, 20), QDate(2026, 12, 20), money("1"), money("45,5"),
                         money("45,5"), money("0"), money("0"), money("45,5")});
        model.setLines(lines);
        QCOMPARE(model.rowCount(), 6);
        QVERIFY(selection.isRowSelected(1, QModelIndex()));
        QCOMPARE(model.line(4).name, QStringLiteral("Телефон"));
        // 9794,544 + 45,5 = 9840,044, shown as 9840,04; the totals have moved from row 4 to row 5.
        QCOMPARE(model.index(5, AccountLinesModel::Total).data().toString(), QStringLiteral("   9840,04"));

        // A line deleted in the middle: the rows after it move up.
        lines.erase(lines.begin() + 2);
        model.setLines(lines);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("Скидка"));
        QVERIFY(model.isTotalsRow(4));
        // 9840,044 less the 3734,544 of the deleted line is 6105,5, so the tenth of a kopeck
        // leaves the total together with its line.
        QCOMPARE(moneyAt(model, 4, AccountLinesModel::Total), money("6105,5"));

        model.setLines({});
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.isTotalsRow(0));
    }

    // Writes entries of two accounts to a real file and reads one account back. Its balance entry,
    // kind Б, comes out as state().incoming and not as a row.
    void tapeOfOneAccount()
    {
        // Declared before the tape, so that the directory is removed only after the RecordFile
        // object is gone.
        QTemporaryDir dir;
        RecordFile tape(dir.filePath(QStringLiteral("Kassa.dat")), TKassaRec::Size);
        tape.openOrCreate();
        const QDateTime d18(QDate(2026, 12, 18), QTime(15, 30)), d19(QDate(2026, 12, 19), QTime(10, 5));
        // The entries differ in account, kind, sign, clerk and kind of money, so that each column
        // has something to tell apart. encoded() returns a temporary, whose constData() is valid
        // only until the append statement ends.
        for (const TKassaRec &e : {tapeEntry("900000001", "Д", "3000", d18, "1", "01"),
                                   tapeEntry("900000002", "Д", "999", d18, "2", "01"),
                                   tapeEntry("900000001", "К", "2000", d18.addSecs(120), "7", "02"),
                                   tapeEntry("900000001", "А", "1200,5", d19, "1", "01"),
                                   tapeEntry("900000001", "К", "-1500", d19, "8", "01", "П"),
                                   tapeEntry("900000001", "Б", "-2500", d19, "", "01")})
            tape.append(RecordCodec::encoded(e).constData());
        UserTable users;
        // The clerk's code in an entry is looked up here for the last column. The first name ends
        // in a space that the expected cells lack, so the model has to trim it.
        users.users = {{QStringLiteral("01"), QStringLiteral("Петрова "), QString(), QStringLiteral("Z")},
                       {QStringLiteral("02"), QStringLiteral("Сидоров"), QString(), QStringLiteral("W")}};

        TapeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.reload(tape, QStringLiteral("900000001"), users);
        QCOMPARE(headers(model), strings({"Дата", "Оп", "Сумма", "НП", "Документ оформил"}));
        QCOMPARE(model.rowCount(), 4); // the other account and the balance are not listed
        QCOMPARE(rowTexts(model, 0), strings({"18.12 15:30", "Д", "   3000,00", "Н", "№ 1 от 18.12.26 Петрова"}));
        QCOMPARE(rowTexts(model, 1), strings({"18.12 15:32", "К", "   2000,00", "Н", "№ 7 от 18.12.26 Сидоров"}));
        QCOMPARE(rowTexts(model, 2), strings({"19.12 10:05", "А", "   1200,50", "Н", "№ 1 от 19.12.26 Петрова"}));
        QCOMPARE(rowTexts(model, 3), strings({"19.12 10:05", "К", "  -1500,00", "П", "№ 8 от 19.12.26 Петрова"}));
        QCOMPARE(model.index(3, TapeModel::Amount).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!model.index(3, TapeModel::Date).data(Qt::TextAlignmentRole).isValid());

        QCOMPARE(model.index(3, TapeModel::Amount).data(TapeModel::MoneyRole).value<Money>(), Money::fromUnits(-1500));
        QCOMPARE(model.index(2, TapeModel::Amount).data(TapeModel::MoneyRole).value<Money>(), money("1200,5"));
        QVERIFY(!model.index(2, TapeModel::Kind).data(TapeModel::MoneyRole).isValid());
        // What choosing and annulling an entry take from the row, not from its cells.
        QCOMPARE(model.row(0).amount, Money::fromUnits(3000));
        QCOMPARE(model.row(1).documentNo, QStringLiteral("7"));
        QCOMPARE(DayCount::toDate(model.row(3).documentDate), QDate(2026, 12, 19));
        // The credit nets the refund against the payment: 2000 - 1500 = 500. The А entry of 1200,5
        // is listed as a row but counts in neither sum.
        QCOMPARE(model.state().debit, Money::fromUnits(3000));
        QCOMPARE(model.state().credit, Money::fromUnits(500));
        QCOMPARE(model.state().incoming, Money::fromUnits(-2500));

        // Reloading the same model for another account must replace the rows, not add to them.
        model.reload(tape, QStringLiteral("900000002"), users);
        QCOMPARE(model.rowCount(), 1);
        // An empty state leaves no rows at all; unlike the account table, the tape has no totals
        // row.
        model.setState({});
        QCOMPARE(model.rowCount(), 0);
    }

    // A price is padded to ten characters for display but keeps its decimals as entered: 350,5
    // does not become 350,50. The edit role gives it without the padding.
    void priceListTexts()
    {
        PriceListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setEntries({service("Проживание", "1500", "2", "0", "0"), service("Завтрак", "350,5", "2", "1", "0")});
        // The middle letter of the last header is a Latin c between Cyrillic ones. A Cyrillic
        // letter would look the same and fail the comparison.
        QCOMPARE(headers(model), QStringList({QStringLiteral("Наименование"), QStringLiteral("Цена"), QStringLiteral("Дата ввода"),
                                              QStringLiteral("Тип"), QStringLiteral("С"), QStringLiteral("По"), QStringLiteral("НДС%"),
                                              QStringLiteral("Н") + QLatin1Char('c') + QStringLiteral("П%")}));
        QCOMPARE(rowTexts(model, 1), strings({"Завтрак", "     350,5", "01.12.2026", "2", "1", "0", "20", "0"}));
        QCOMPARE(model.index(1, PriceListModel::Price).data(Qt::EditRole).toString(), QStringLiteral("350,5"));
        QVERIFY(!model.index(1, PriceListModel::Name).data(Qt::TextAlignmentRole).isValid());
        QCOMPARE(model.index(1, PriceListModel::Type).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(model.flags(model.index(0, PriceListModel::Vat)) & Qt::ItemIsEditable);
    }

    // Follows an edit from the cell to the record: setData changes the text in the entry, and
    // recordsOf turns the texts into amounts and numbers.
    void priceListEditsSaveBack()
    {
        PriceListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setEntries({service("Проживание", "1500", "2", "0", "0"), service("Завтрак", "350", "2", "1", "0")});
        // The padding is dropped on the way in, so the entry holds "375,25" and not the ten
        // characters given here.
        QVERIFY(model.setData(model.index(1, PriceListModel::Price), QStringLiteral("    375,25")));
        QVERIFY(model.setData(model.index(1, PriceListModel::EndOffset), QStringLiteral("-1")));
        // setData writes for the edit role, its default. An attempt with the display role must be
        // refused, and the record below still has the old name.
        QVERIFY(!model.setData(model.index(1, PriceListModel::Name), QStringLiteral("Ужин"), Qt::DisplayRole));
        QCOMPARE(model.entries()[1].price, QStringLiteral("375,25"));
        const std::vector<TPraisRec> records = PriceList::recordsOf(model.entries());
        QCOMPARE(records[1].CenaPr, money("375,25"));
        QCOMPARE(records[1].SdwigPo, -1);
        QCOMPARE(records[1].NaimUsl, QStringLiteral("Завтрак"));
    }

    // With -1, no row is selected and the new entry goes to the top; otherwise it goes to selected
    // + 1, so below row 2 it becomes row 3, the end of the list.
    void priceListAddsBelowTheSelectedRow_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none selected") << -1 << 0 << strings({"Услуга?", "Проживание", "Завтрак", "Обед"});
        QTest::newRow("first") << 0 << 1 << strings({"Проживание", "Услуга?", "Завтрак", "Обед"});
        QTest::newRow("last") << 2 << 3 << strings({"Проживание", "Завтрак", "Обед", "Услуга?"});
    }

    void priceListAddsBelowTheSelectedRow()
    {
        QFETCH(int, selected);
        QFETCH(int, added);
        QFETCH(QStringList, names);
        PriceListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setEntries({service("Проживание", "1500", "2", "0", "0"), service("Завтрак", "350", "2", "1", "0"),
                          service("Обед", "500", "2", "0", "-1")});
        // This date is expected in the new row below, where the other fields hold their starting
        // values.
        model.setNewEntryDate(QDate(2026, 12, 18));
        QCOMPARE(model.addBelow(selected), added);
        QStringList got;
        for (const PriceEntry &e : model.entries())
            got << e.name;
        QCOMPARE(got, names);
        QCOMPARE(rowTexts(model, added), strings({"Услуга?", "     00,00", "18.12.2026", "0", "0", "0", "0", "0"}));

        // Taking the added row out leaves rows 0 to 2, so row 3 is one past the end: that removal
        // has to return false and leave the last entry in place.
        QVERIFY(model.removeRows(added, 1));
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.removeRows(3, 1));
        QCOMPARE(model.entries()[2].name, QStringLiteral("Обед"));
    }

    // The amount belongs to the resident whose key is passed along: row 1 ends in 1200,00, while
    // row 0 ends with its dates.
    void residentsOfTheRoom()
    {
        ResidentsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The record numbers 0 and 3 differ from the row numbers on purpose of the check below:
        // row 1 must give back record 3.
        std::vector<AccountDesk::Resident> residents{
            {0, TestCards::card({.kv = "1к2", .d1 = "18.12.2026", .d2 = "21.12.2026", .fam = "Иванов", .nam = "Пётр", .otec = "",
                                 .key = 900000001})},
            {3, TestCards::card({.kv = "1к2", .mesto = "2", .d1 = "19.12.2026", .d2 = "20.12.2026", .fam = "Петрова",
                                 .key = 900000002})}};
        model.setResidents(residents, 900000002, money("1200"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.resident(1).record, qint64(3));
        QVERIFY(model.index(0, 0).data().toString().startsWith(QStringLiteral("1. Иванов")));
        QVERIFY(model.index(0, 0).data().toString().endsWith(QStringLiteral("18.12-21.12")));
        QVERIFY(model.index(1, 0).data().toString().endsWith(QStringLiteral("19.12-20.12 1200,00")));
        model.setResidents({}, 0, Money());
        QCOMPARE(model.rowCount(), 0);
    }
};

// A class with Q_OBJECT defined in a .cpp needs its moc output included after the class, as is
// done below.
KV_TEST_CLASS(TestAccountModels)
#include "tst_models.moc"
