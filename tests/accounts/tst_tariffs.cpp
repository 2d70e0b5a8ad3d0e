/*
 * Checks tariff tables from their cells up to what is shown and exported: pricing a stay by dated
 * price columns, the text file, the edits of the table's shape and the two table models. Most
 * tests build a small table with the helper below, price a stay from its row 2 and compare sums
 * that can be worked out by hand. A computation returns a refusal or, when it succeeds, nothing,
 * and fills the result passed to it; a price cell that is not a number throws instead. Table cells
 * are addressed by column and then row, model indexes by row and then column.
 */
#include "core/TestSupport.h"

#include "accounts/TariffCalculationModel.h"
#include "accounts/TariffTableModel.h"
#include "accounts/Tariffs.h"
#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One tariff row "2ст1" whose price changes on the dates given.
TariffTable table(const std::vector<std::pair<const char *, int>> &columns)
{
    // Columns 0 and 1 come before the dates, so the first date is column 2. With {"01.12.26", 100}
    // the table is 3 by 3 and the price 100 stands in cell (2, 2); row 0 holds the headings.
    TariffTable t(int(columns.size()) + 2, 3);
    t.setCell(0, 0, QStringLiteral("Код"));
    t.setCell(0, 1, QStringLiteral("1Л1"));
    t.setCell(0, 2, QStringLiteral("2ст1"));
    for (size_t i = 0; i < columns.size(); ++i) {
        t.setCell(int(i) + 2, 0, QString::fromLatin1(columns[i].first));
        t.setCell(int(i) + 2, 1, QStringLiteral("1"));
        t.setCell(int(i) + 2, 2, QString::number(columns[i].second));
    }
    return t;
}

} // namespace

class TestTariffs : public QObject
{
    Q_OBJECT

private slots:
    void priceChangesInsideTheStay_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("dayCountAdd");
        QTest::addColumn<QList<int>>("prices");
        // The nights of 30 and 31 December fall under the December column and 1 January under the
        // next; 2 January, the day of leaving, is not charged. The next row adds one to the day
        // count, and that day is charged too, at 200.
        QTest::newRow("two old days, one new") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << 0 << QList<int>{100, 100, 200};
        QTest::newRow("two and two when both days count") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << 1 << QList<int>{100, 100, 200, 200};
        QTest::newRow("a stay starting on a column's date") << QDate(2027, 1, 1) << QDate(2027, 1, 3) << 0 << QList<int>{200, 200};
        // A column's price holds until the next column's date, and the last one has no end: March
        // is still charged at the February price.
        QTest::newRow("after the last column") << QDate(2027, 3, 1) << QDate(2027, 3, 3) << 0 << QList<int>{300, 300};
    }
    void priceChangesInsideTheStay()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, dayCountAdd);
        QFETCH(QList<int>, prices);
        const TariffTable t = table({{"01.12.26", 100}, {"01.01.27", 200}, {"01.02.27", 300}});
        TariffResult r;
        QVERIFY(!computeTariff(t, 2, first, last, Money::fromUnits(first.daysTo(last)), 2, dayCountAdd, r));
        QList<int> got;
        for (Money m : r.dayPrices)
            got << int(m.wholePart());
        QCOMPARE(got, prices);
        // The list of days is one longer than the list of prices, as it also holds a closing day
        // without a price: for the first row 3 + 0 + 1 = 4 days against 3 prices.
        QCOMPARE(int(r.days.size()), int(first.daysTo(last)) + dayCountAdd + 1);
    }

    void figuresOfTheStay()
    {
        const TariffTable t = table({{"01.12.26", 1500}});
        TariffResult r;
        // Two nights at 1500 make 3000 for the room, halved for its 2 places. The other figures
        // come from the day's 1500: 62,50 is a 24th of it, and 375,00 is half of one place's 750.
        QVERIFY(!computeTariff(t, 2, QDate(2026, 12, 10), QDate(2026, 12, 12), Money::fromUnits(2), 2, 0, r));
        QCOMPARE(r.periodRoom.toFixed2(), QStringLiteral("3000,00"));
        QCOMPARE(r.perDayRoom.toFixed2(), QStringLiteral("1500,00"));
        QCOMPARE(r.perDayPlace.toFixed2(), QStringLiteral("750,00"));
        QCOMPARE(r.hourRoom.toFixed2(), QStringLiteral("62,50"));
        QCOMPARE(r.halfDayPlace.toFixed2(), QStringLiteral("375,00"));
        QCOMPARE(r.periodPlace.toFixed2(), QStringLiteral("1500,00"));
        QCOMPARE(r.tariff, r.perDayPlace);
        // A stay of 0 days divides by 1.
        QVERIFY(!computeTariff(t, 2, QDate(2026, 12, 10), QDate(2026, 12, 11), Money(), 2, 0, r));
        QCOMPARE(r.perDayRoom.toFixed2(), QStringLiteral("1500,00"));
        // Halves to even: 1000 over 3 days.
        const TariffTable odd = table({{"01.12.26", 1000}});
        // The divisor is the number of days passed in, not the distance between the dates: one
        // charged night of 1000 is spread over 3 days.
        QVERIFY(!computeTariff(odd, 2, QDate(2026, 12, 10), QDate(2026, 12, 11), Money::fromUnits(3), 1, 0, r));
        QCOMPARE(r.perDayRoom.toFixed2(), QStringLiteral("333,33"));
    }

    // Cells of three decimals count as the table shows them, in kopecks, halves to even:
    // 100,005 is 100,00 a day and three days 300,00; 100,015 is 100,02 and 300,06.
    void threeDecimalCellsCountAsShown_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("period");
        QTest::newRow("half down to even") << "100,005" << "100,00" << "300,00";
        QTest::newRow("half up to even") << "100,015" << "100,02" << "300,06";
    }
    void threeDecimalCellsCountAsShown()
    {
        QFETCH(QString, cell);
        QFETCH(QString, day);
        QFETCH(QString, period);
        TariffTable t = table({{"01.12.26", 0}});
        // The helper takes whole prices, so the cell with three decimals is put in afterwards.
        t.setCell(2, 2, cell);
        TariffResult r;
        QVERIFY(!computeTariff(t, 2, QDate(2026, 12, 10), QDate(2026, 12, 13), Money::fromUnits(3), 1, 0, r));
        QCOMPARE(r.dayPrices.size(), size_t(3));
        for (Money price : r.dayPrices)
            QCOMPARE(price.toFixed2(), day);
        // The period adds up days already rounded. Three times the raw 100,015 would be 300,045
        // and round to 300,04, not 300,06.
        QCOMPARE(r.periodRoom.toFixed2(), period);
        QCOMPARE(r.perDayRoom.toFixed2(), day);
    }

    void refusals()
    {
        const TariffTable t = table({{"01.12.26", 100}});
        TariffResult r;
        // Arrival one day before the first column has no price to go by, so the whole stay is
        // refused even though its later days have one.
        auto refusal = computeTariff(t, 2, QDate(2026, 11, 30), QDate(2026, 12, 2), Money::fromUnits(2), 2, 0, r);
        QVERIFY(refusal);
        QCOMPARE(refusal->title + QLatin1Char('|') + refusal->text, QStringLiteral("Не проходит фокус|Поселение раньше, чем дата первого тарифа!"));
        // Row 0 holds the headings and so counts as no tariff chosen.
        refusal = computeTariff(t, 0, QDate(2026, 12, 3), QDate(2026, 12, 5), Money::fromUnits(2), 2, 0, r);
        QCOMPARE(refusal->text, QStringLiteral("Строка тарифа не выбрана!"));
    }

    void fileRoundTripAndDamage()
    {
        const TariffTable s = TariffTable::sample(QDate(2026, 12, 20));
        QCOMPARE(s.columns(), 13);
        QCOMPARE(s.rows(), 9);
        QCOMPARE(s.cell(2, 0), QStringLiteral("18.10.26")); // 124 days back, then two months on
        QCOMPARE(s.cell(5, 3), QStringLiteral("410"));
        QCOMPARE(s.rowForRoom(2, QStringLiteral("ПЛ")), 7);
        QCOMPARE(s.rowForRoom(3, QStringLiteral("ст")), 1);
        const QStringList lines = s.toLines();
        // Two lines with the counts come first, then one line for each cell: 2 + 117 = 119.
        QCOMPARE(lines.size(), 2 + 13 * 9);
        QCOMPARE(lines[2], QStringLiteral("Код"));
        QCOMPARE(TariffTable::fromLines(lines).toLines(), lines);
        QStringList bad = lines;
        // Index 1 is the second line of the file, one of the two counts; the message has to name
        // it counting from one.
        bad[1] = QStringLiteral("девять");
        try {
            TariffTable::fromLines(bad);
            QFAIL("a damaged count must be reported");
        } catch (const ConversionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("строка 2")));
        }
        // The counts still promise 117 cells but 48 are left, so a file cut short is an error and
        // not a smaller table.
        QVERIFY_THROWS_EXCEPTION(ConversionError, TariffTable::fromLines(lines.mid(0, 50)));
        // A price that is not a number stops the computation with the conversion's message.
        TariffTable t = table({{"01.12.26", 100}});
        t.setCell(2, 2, QStringLiteral("сто"));
        TariffResult r;
        QVERIFY_THROWS_EXCEPTION(ConversionError, computeTariff(t, 2, QDate(2026, 12, 3), QDate(2026, 12, 5), Money::fromUnits(2), 2, 0, r));
    }

    // The shape edits of the screen's buttons, on the table itself.
    void reshapingTheTable()
    {
        TariffTable t = table({{"01.12.26", 100}, {"01.01.27", 200}});
        // The new row takes index 2, filled with zeros even in its name cell, and the old row 2
        // moves down to 3.
        QVERIFY(t.insertRowAfter(1));
        QCOMPARE(t.rows(), 4);
        QCOMPARE(t.cell(0, 2), QStringLiteral("0"));
        QCOMPARE(t.cell(0, 3), QStringLiteral("2ст1"));
        QVERIFY(t.removeRow(2));
        QCOMPARE(t.cell(0, 2), QStringLiteral("2ст1"));
        QVERIFY(!t.removeRow(0)); // the headings stay
        // The new column takes index 3 with zero prices, and the column of 200 moves on to 4.
        QVERIFY(t.insertColumnAfter(2));
        QCOMPARE(t.columns(), 5);
        QCOMPARE(t.cell(3, 0), QStringLiteral("01.12.26")); // the new column takes its date
        QCOMPARE(t.cell(3, 2), QStringLiteral("0"));
        QCOMPARE(t.cell(4, 2), QStringLiteral("200"));
        QVERIFY(!t.removeColumn(1)); // the names stay
        QVERIFY(t.removeColumn(3));
        // Undoing both insertions must give back the starting table cell for cell.
        QCOMPARE(t.toLines(), table({{"01.12.26", 100}, {"01.01.27", 200}}).toLines());
        TariffTable smallest = table({{"01.12.26", 100}});
        // This is the table's one date column; without it there would be no price left to charge.
        QVERIFY(!smallest.removeColumn(2));
    }

    // The file written is the file read; no file, or one without columns, gives the sample; a
    // failed write leaves the old file whole and the retry writes the table.
    void savingAndLoadingTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarif.txt"));
        const QDate today(2026, 12, 20);
        QCOMPARE(Tariffs::Load(path, today).toLines(), TariffTable::sample(today).toLines());
        // Two zero counts make a readable file that describes a table without columns.
        writeTextLines(path, {QStringLiteral("0"), QStringLiteral("0")});
        QCOMPARE(Tariffs::Load(path, today).columns(), 13);
        const QByteArray before = Bytes::readFile(path);
        const TariffTable t = table({{"01.12.26", 100}});
        // Zero lets no write through, so the save fails at its first step.
        IoFaults::failAfter(0);
        QVERIFY_THROWS_EXCEPTION(KvError, Tariffs::Save(path, t));
        IoFaults::clear();
        QCOMPARE(Bytes::readFile(path), before);
        QVERIFY(Tariffs::Save(path, t));
        // The bytes are compared too, since a round trip alone would not notice a change of
        // encoding or line ends made in both directions.
        QCOMPARE(Bytes::readFile(path), textLinesBytes(t.toLines()));
        QCOMPARE(Tariffs::Load(path, today).toLines(), t.toLines());
    }

    void recalculationRefusesAsTheScreenShowsIt()
    {
        // The same refusal as from the computation itself, here wrapped in a result that holds
        // either the figures or the refusal.
        const auto r = Tariffs::Recalculate(table({{"01.12.26", 100}}), 0, QDate(2026, 12, 3), QDate(2026, 12, 5),
                                            Money::fromUnits(2), 2, 0);
        QVERIFY(r.refused());
        QCOMPARE(r.refusal().title + QLatin1Char('|') + r.refusal().text, QStringLiteral("Не проходит фокус|Строка тарифа не выбрана!"));
        // 333,33 times 1,5 is 499,995, which rounds to 500,00.
        QCOMPARE(PriceForDays(Money::parse(QStringLiteral("333,33")), Money::parse(QStringLiteral("1,5"))).toFixed2(),
                 QStringLiteral("500,00"));
    }

    void tableModel()
    {
        TariffTableModel model;
        // Attached before the table is set, so the tester also watches that change; in this mode a
        // broken model rule aborts the run.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setTable(table({{"01.12.26", 100}}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(2, 2).data().toString(), QStringLiteral("100"));
        // Row 0 and the first two columns are headings, so (0, 2) and (2, 1) count as such while
        // (2, 2) is a price.
        QVERIFY(model.index(0, 2).data(TariffTableModel::HeadingRole).toBool());
        QVERIFY(model.index(2, 1).data(TariffTableModel::HeadingRole).toBool());
        QVERIFY(!model.index(2, 2).data(TariffTableModel::HeadingRole).toBool());
        QCOMPARE(model.index(2, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Typed over only once editing is asked for.
        QVERIFY(!(model.flags(model.index(2, 2)) & Qt::ItemIsEditable));
        // The write itself is refused as well, so code that skips the flags cannot change a table
        // that is not being edited.
        QVERIFY(!model.setData(model.index(2, 2), QStringLiteral("150")));
        model.setEditable(true);
        QVERIFY(model.setData(model.index(2, 2), QStringLiteral("150")));
        QCOMPARE(model.table().cell(2, 2), QStringLiteral("150"));
    }

    void calculationModel()
    {
        TariffCalculationModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        TariffResult r;
        // The second column starts on the middle day, so the stay has one night at 100 and one at
        // 200.
        QVERIFY(!computeTariff(table({{"01.12.26", 100}, {"11.12.26", 200}}), 2, QDate(2026, 12, 10), QDate(2026, 12, 12),
                               Money::fromUnits(2), 2, 0, r));
        model.setResult(r);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(TariffCalculationModel::PriceRow, Qt::Vertical).toString(), QStringLiteral("Тариф"));
        QStringList sums;
        for (int c = 0; c < model.columnCount(); ++c)
            sums << model.index(TariffCalculationModel::DateRow, c).data().toString() + QLatin1Char(' ')
                    + model.index(TariffCalculationModel::PriceRow, c).data().toString() + QLatin1Char(' ')
                    + model.index(TariffCalculationModel::SumRow, c).data().toString();
        // The last part of each text is a running total: 100, then 100 + 200 = 300. The day of
        // leaving has its column but no price or sum.
        QCOMPARE(sums, strings({"10.12.26 100,00 100,00", "11.12.26 200,00 300,00", "12.12.26  "}));
        // The closing lines come from the price per day passed in: 300 over 2 days is 150,00, and
        // a 24th of that is 6,25, written with four decimals.
        QCOMPARE(Tariffs::CalculationExportLines(r, r.perDayRoom),
                 strings({"0 ;10.12.26 ;100,00 ;100,00 ;", "1 ;11.12.26 ;200,00 ;300,00 ;", "2 ;12.12.26 ; ; ;", " ;Средний;150,00;",
                          " ;В час;6,2500;"}));
    }
};

KV_TEST_CLASS(TestTariffs)
#include "tst_tariffs.moc"
