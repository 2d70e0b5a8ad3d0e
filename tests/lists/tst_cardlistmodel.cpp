/*
 * Checks a table model that shows the cards of a record file, one row a card, and reads them in
 * blocks as cells are asked for. A new temporary folder and an empty card file are set up before
 * each test, so record numbers start at 0. Tests write cards through a file handle, give that
 * handle to a model with setFile and compare cell texts. Later changes reach the model through
 * refresh(), through recordChanged() for one record, or through Change::run, which needs no call
 * on the model.
 */
#include "core/TestSupport.h"

#include "lists/CardListModel.h"
#include "core/CardFiles.h"
#include "core/Change.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <functional>

namespace {

// The card of a guest from Moscow staying three nights, booked through an agent.
TAnketa moscowGuest()
{
    // Several fields are stored in another form than the list shows: ИВАНОВ appears as Иванов, and
    // the room loses its outer spaces. A value changed here changes the texts expected in
    // columns_data().
    TAnketa c;
    c.Kart = 17;
    c.NomPut = QStringLiteral("АБ123");
    c.Fam = QStringLiteral("ИВАНОВ");
    c.Nam = QStringLiteral("Пётр");
    c.Otec = QStringLiteral("Сергеевич");
    c.DRogd = QStringLiteral("05.07.1980");
    c.D1 = QStringLiteral("18.12.2026");
    c.T1 = QStringLiteral("14:00");
    c.D2 = QStringLiteral("21.12.2026");
    c.T2 = QStringLiteral("12:00");
    c.OtkNP = QStringLiteral("МОСКВА");
    c.OtkUl = QStringLiteral("ТВЕРСКАЯ");
    c.OtkDKK = QStringLiteral("12-3-45");
    c.Kv = QStringLiteral(" 1к12 ");
    c.Firma = QStringLiteral("2");
    c.Otmetka = QStringLiteral("уд");
    c.Klu4 = 900000017;
    return c;
}

TAnketa numbered(int kart, const QString &surname = QStringLiteral("Петров"))
{
    // Otec stays empty, so the name column ends in a bare second dot, as in "Петров И..".
    TAnketa c;
    c.Kart = kart;
    c.Fam = surname;
    c.Nam = QStringLiteral("Иван");
    c.D1 = QStringLiteral("01.06.2025");
    c.D2 = QStringLiteral("03.06.2025");
    c.T1 = c.T2 = QStringLiteral("12:00");
    return c;
}

void writeCards(RecordFile &file, int count, const std::function<TAnketa(int)> &card)
{
    // card is called with the record's position, counted from 0. The flush has to come before a
    // model reads the file.
    RecordFile::Appender out(file);
    for (int i = 0; i < count; ++i)
        out.append(RecordCodec::encoded(card(i)).constData());
    out.flush();
}

QString cell(const QAbstractItemModel &model, int row, int column)
{
    return model.index(row, column).data().toString();
}

} // namespace

class TestCardListModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so the handle is destroyed before the folder is removed.
    std::unique_ptr<RecordFile> m_file;
    AgentTable m_agents;
    Settings m_settings;

    QString path() const { return m_dir->filePath(QStringLiteral("Anketi.dat")); }

private slots:
    // Qt Test calls this before each test function and each of its data rows, so no cards carry
    // over from one row to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = std::make_unique<RecordFile>(path(), TAnketa::Size);
        m_file->openOrCreate();
        // names and codes run in parallel: a card with Firma 2 finds the second code and so the
        // second name, shown without its trailing space.
        m_agents.names = {QStringLiteral(" Нет данных"), QStringLiteral("Турбюро Восход ")};
        m_agents.codes = {QStringLiteral("1"), QStringLiteral("2")};
    }

    void columns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("text");
        const auto row = [](int column, const char *header, const char *text) {
            QTest::newRow(header) << column << QString::fromUtf8(header) << QString::fromUtf8(text);
        };
        row(CardListModel::Number, "№ п/п", "17");
        row(CardListModel::Voucher, "Путевка", "АБ123");
        row(CardListModel::Name, "Фамилия И.О.", "Иванов П.С.");
        row(CardListModel::Born, "Дата р.", "05.07.80");
        row(CardListModel::From, "C", "18.12");
        row(CardListModel::To, "по", "21.12");
        // From 18.12 14:00 to 21.12 12:00 is 70 hours, and 70 / 24 = 2.9167, shown as 2,92 with a
        // decimal comma.
        row(CardListModel::Days, "к/д", "2,92");
        row(CardListModel::Town, "Н/П", "Москва");
        row(CardListModel::Street, "улица", "Тверская");
        row(CardListModel::House, "д/к", "12-3");
        row(CardListModel::Flat, "кв", "45");
        row(CardListModel::Room, "Номер", "1к12");
        row(CardListModel::Agent, "Фирма", "Турбюро Восход");
        row(CardListModel::Mark, "От", "уд");
    }

    void columns()
    {
        QFETCH(int, column);
        QFETCH(QString, header);
        QFETCH(QString, text);
        // The guest goes second, so its cells come from record 1 and a wrong record offset would
        // show the plain card's text instead.
        AppendCard(*m_file, numbered(1));
        AppendCard(*m_file, moscowGuest());
        CardListModel model(m_agents, m_settings);
        // The tester is attached while the model is still empty, so it also watches the change
        // setFile makes. In Fatal mode a breach of the model rules aborts the run.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setFile(m_file.get());
        QCOMPARE(model.columnCount(), int(CardListModel::ColumnCount));
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), header);
        QCOMPARE(cell(model, 1, column), text);
    }

    void houseAndFlat_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("flat");
        // The cut is at the last dash: 12-3-45 gives house 12-3 and flat 45. Without a dash the
        // whole text is the house.
        QTest::newRow("house, building, flat") << QStringLiteral("12-3-45") << QStringLiteral("12-3") << QStringLiteral("45");
        QTest::newRow("house alone") << QStringLiteral("7") << QStringLiteral("7") << QString();
        QTest::newRow("no flat after the dash") << QStringLiteral("15-") << QStringLiteral("15") << QString();
        QTest::newRow("flat cut to ten") << QStringLiteral("1-123456789012") << QStringLiteral("1") << QStringLiteral("1234567890");
    }

    void houseAndFlat()
    {
        QFETCH(QString, address);
        QFETCH(QString, house);
        QFETCH(QString, flat);
        TAnketa c = moscowGuest();
        c.OtkDKK = address;
        AppendCard(*m_file, c);
        CardListModel model(m_agents, m_settings);
        model.setFile(m_file.get());
        QCOMPARE(cell(model, 0, CardListModel::House), house);
        QCOMPARE(cell(model, 0, CardListModel::Flat), flat);
    }

    void readsOnlyTheBlocksAsked()
    {
        writeCards(*m_file, 3000, [](int i) { return numbered(i + 1); });
        CardListModel model(m_agents, m_settings);
        model.setFile(m_file.get());
        QCOMPARE(model.rowCount(), 3000);
        QCOMPARE(model.blocksRead(), 0);

        QCOMPARE(cell(model, 0, CardListModel::Number), QStringLiteral("1"));
        QCOMPARE(cell(model, 2999, CardListModel::Number), QStringLiteral("3000"));
        QCOMPARE(model.blocksRead(), 2);
        // A screen of rows around either end costs nothing more.
        for (int row : {1, 39, 2960, 2998})
            for (int c = 0; c < CardListModel::ColumnCount; ++c)
                model.index(row, c).data();
        QCOMPARE(model.blocksRead(), 2);

        // Only a few blocks stay: after reading further blocks the first one is read again.
        for (int b = 1; b <= CardListModel::KeptBlocks; ++b)
            model.index(b * CardListModel::BlockRecords, 0).data();
        // Taken after the loop, so the check below holds however many of the loop's blocks were
        // already kept. Row 0 then costs exactly one more read.
        const qint64 before = model.blocksRead();
        QCOMPARE(cell(model, 0, CardListModel::Number), QStringLiteral("1"));
        QCOMPARE(model.blocksRead(), before + 1);
        QCOMPARE(model.card(2999)->Kart, 3000);
    }

    void showsChangesAfterRefresh()
    {
        writeCards(*m_file, 600, [](int i) { return numbered(i + 1); });
        CardListModel model(m_agents, m_settings);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setFile(m_file.get());
        QCOMPARE(cell(model, 5, CardListModel::Name), QStringLiteral("Петров И.."));

        // Another program's handle rewrites a card in place.
        {
            RecordFile other(path(), TAnketa::Size);
            other.openOrCreate();
            WriteCardAt(other, 5, numbered(6, QStringLiteral("СМИРНОВА")));
        }
        model.refresh();
        QCOMPARE(cell(model, 5, CardListModel::Name), QStringLiteral("Смирнова И.."));

        // The program rewrites one card: only its row is read again and a chosen row stays.
        const QPersistentModelIndex chosen = model.index(7, 0);
        TAnketa marked = numbered(8);
        marked.Otmetka = QStringLiteral("уд");
        WriteCardAt(*m_file, 7, marked);
        // WriteCardAt writes straight to the file, without Change, so the model has to be told
        // here. The argument is the record's position, 7, not its Kart, 8.
        model.recordChanged(7);
        QCOMPARE(cell(model, 7, CardListModel::Mark), QStringLiteral("уд"));
        // A model reset would have made the persistent index invalid, with row -1, so this tells a
        // one-row update from a full reload.
        QCOMPARE(chosen.row(), 7);

        AppendCard(*m_file, numbered(601, QStringLiteral("Новиков")));
        model.refresh();
        QCOMPARE(model.rowCount(), 601);
        QCOMPARE(cell(model, 600, CardListModel::Name), QStringLiteral("Новиков И.."));
    }

    // An operation elsewhere writes the file shown: the list follows without being told.
    void followsTheChangesOfItsFile()
    {
        writeCards(*m_file, 10, [](int i) { return numbered(i + 1); });
        CardListModel model(m_agents, m_settings);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setFile(m_file.get());
        const QPersistentModelIndex chosen = model.index(3, 0);
        Change::run([&](Change &c) { c.write(*m_file, 3, numbered(4, QStringLiteral("СМИРНОВА"))); });
        QCOMPARE(cell(model, 3, CardListModel::Name), QStringLiteral("Смирнова И.."));
        QCOMPARE(chosen.row(), 3);
        Change::run([&](Change &c) { c.append(*m_file, numbered(11, QStringLiteral("Новиков"))); });
        QCOMPARE(model.rowCount(), 11);
        QCOMPARE(cell(model, 10, CardListModel::Name), QStringLiteral("Новиков И.."));
        // Another file's change leaves the list alone.
        RecordFile other(m_dir->filePath(QStringLiteral("ArhAnket.dat")), TAnketa::Size);
        other.openOrCreate();
        Change::run([&](Change &c) { c.append(other, numbered(1)); });
        QCOMPARE(model.rowCount(), 11);
    }

    void survivesDamagedRecords()
    {
        writeCards(*m_file, 10, [](int i) { return numbered(i + 1); });
        // Closed while the bytes are rewritten behind it and opened again afterwards, so that the
        // handle works from the file's new length.
        m_file->close();
        {
            QByteArray bytes = Bytes::readFile(path());
            QByteArray garbage(TAnketa::Size, char(0xFF));
            // Every seventh byte gets i * 31 cut to eight bits, for example 217 at i = 7 and 434 -
            // 256 = 178 at i = 14; the rest stay 0xFF.
            for (int i = 0; i < garbage.size(); i += 7)
                garbage[i] = char(i * 31);
            bytes += garbage;
            bytes += QByteArray(300, char(0xFF)); // a record cut short by a failed write
            Bytes::writeFile(path(), bytes);
        }
        m_file->openOrCreate();
        CardListModel model(m_agents, m_settings);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setFile(m_file.get());
        // Ten sound cards and the one full-size damaged record make 11; the 300 bytes at the end
        // are shorter than a record and get no row.
        QCOMPARE(model.rowCount(), 11);
        for (int c = 0; c < CardListModel::ColumnCount; ++c)
            QVERIFY(model.index(10, c).data().canConvert<QString>());
        QCOMPARE(cell(model, 10, CardListModel::Days), QString());
        QCOMPARE(cell(model, 9, CardListModel::Number), QStringLiteral("10"));
        QVERIFY(model.card(10).has_value());

        // The file cut down behind the list's back: rows no longer in it show empty cells.
        CardListModel unrefreshed(m_agents, m_settings);
        // This model has read no block yet, so its cells must come from the shortened file.
        // truncate(2) leaves records 0 and 1: row 3 has nothing behind it, while row 1 still reads
        // Kart 2.
        unrefreshed.setFile(m_file.get());
        m_file->truncate(2);
        QCOMPARE(cell(unrefreshed, 3, CardListModel::Number), QString());
        QVERIFY(!unrefreshed.card(3).has_value());
        QCOMPARE(cell(unrefreshed, 1, CardListModel::Number), QStringLiteral("2"));
    }

    void sortsByTheColumnsTexts()
    {
        const QStringList names = {QStringLiteral("Яковлев"), QStringLiteral("андреев"), QStringLiteral("Борисов"),
                                   QStringLiteral("Андреев")};
        writeCards(*m_file, int(names.size()), [&](int i) { return numbered(i + 1, names[i]); });
        CardListModel model(m_agents, m_settings);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setFile(m_file.get());
        const QPersistentModelIndex chosen = model.index(2, 0); // Борисов
        model.sort(CardListModel::Name);
        QStringList sorted;
        for (int r = 0; r < model.rowCount(); ++r)
            sorted << cell(model, r, CardListModel::Name);
        // The order follows character codes, where capital Cyrillic letters come before small
        // ones, so андреев ends up after Яковлев.
        QCOMPARE(sorted, strings({"Андреев И..", "Борисов И..", "Яковлев И..", "андреев И.."}));
        // Row 0 now shows record 3, whose Kart is 4. recordOf() and card() both take the row, not
        // the record.
        QCOMPARE(model.recordOf(0), 3);
        QCOMPARE(model.card(0)->Kart, 4);
        QCOMPARE(chosen.row(), 1);

        // A card rewritten while sorted keeps its row.
        WriteCardAt(*m_file, 0, numbered(1, QStringLiteral("Юдин")));
        // recordChanged() takes the record number even while the list is sorted: record 0 is shown
        // in row 2.
        model.recordChanged(0);
        QCOMPARE(cell(model, 2, CardListModel::Name), QStringLiteral("Юдин И.."));

        // refresh() drops the sort and returns to file order, so row 0 is record 0 again.
        model.refresh();
        QCOMPARE(model.recordOf(0), 0);
        QCOMPARE(cell(model, 0, CardListModel::Name), QStringLiteral("Юдин И.."));
    }
};

KV_TEST_CLASS(TestCardListModel)
#include "tst_cardlistmodel.moc"
