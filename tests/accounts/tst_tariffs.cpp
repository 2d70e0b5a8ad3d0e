#include "core/TestSupport.h"

#include "accounts/Tariffs.h"
#include "core/Errors.h"

#include <QTest>

namespace {

// One tariff row "2ст1" whose price changes on the dates given.
TariffTable table(const std::vector<std::pair<const char *, int>> &columns)
{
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
        QTest::newRow("two old days, one new") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << 0 << QList<int>{100, 100, 200};
        QTest::newRow("two and two when both days count") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << 1 << QList<int>{100, 100, 200, 200};
        QTest::newRow("a stay starting on a column's date") << QDate(2027, 1, 1) << QDate(2027, 1, 3) << 0 << QList<int>{200, 200};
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
        QCOMPARE(int(r.days.size()), int(first.daysTo(last)) + dayCountAdd + 1);
    }

    void figuresOfTheStay()
    {
        const TariffTable t = table({{"01.12.26", 1500}});
        TariffResult r;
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
        QVERIFY(!computeTariff(odd, 2, QDate(2026, 12, 10), QDate(2026, 12, 11), Money::fromUnits(3), 1, 0, r));
        QCOMPARE(r.perDayRoom.toFixed2(), QStringLiteral("333,33"));
    }

    void refusals()
    {
        const TariffTable t = table({{"01.12.26", 100}});
        TariffResult r;
        auto refusal = computeTariff(t, 2, QDate(2026, 11, 30), QDate(2026, 12, 2), Money::fromUnits(2), 2, 0, r);
        QVERIFY(refusal);
        QCOMPARE(refusal->title + QLatin1Char('|') + refusal->text, QStringLiteral("Не проходит фокус|Поселение раньше, чем дата первого тарифа!"));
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
        QCOMPARE(lines.size(), 2 + 13 * 9);
        QCOMPARE(lines[2], QStringLiteral("Код"));
        QCOMPARE(TariffTable::fromLines(lines).toLines(), lines);
        QStringList bad = lines;
        bad[1] = QStringLiteral("девять");
        try {
            TariffTable::fromLines(bad);
            QFAIL("a damaged count must be reported");
        } catch (const ConversionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("строка 2")));
        }
        QVERIFY_THROWS_EXCEPTION(ConversionError, TariffTable::fromLines(lines.mid(0, 50)));
        // A price that is not a number stops the computation with the conversion's message.
        TariffTable t = table({{"01.12.26", 100}});
        t.setCell(2, 2, QStringLiteral("сто"));
        TariffResult r;
        QVERIFY_THROWS_EXCEPTION(ConversionError, computeTariff(t, 2, QDate(2026, 12, 3), QDate(2026, 12, 5), Money::fromUnits(2), 2, 0, r));
    }
};

KV_TEST_CLASS(TestTariffs)
#include "tst_tariffs.moc"
