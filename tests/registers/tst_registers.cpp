/*
 * Builds small record files in a temporary folder and checks what the register lookups, the one
 * update and the type tables make of them. The helpers visa(), car() and order() fill a record
 * with fixed values, append() encodes it, and the tests then ask for a guest by key. Records are
 * told apart by key and by their place in the file, so the order of the append() calls decides the
 * expected results. The last two tests need no file: they compare the registers' names, types and
 * sizes with RecordTypes and send encoded records through JSON and back.
 */
#include "core/TestSupport.h"

#include "core/RecordFile.h"
#include "core/RecordTypes.h"
#include "core/RegisterFiles.h"
#include "registers/Cars.h"
#include "registers/Orders.h"
#include "registers/Visas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only the key and number vary. The other values are constants that the lookup test expects back,
// so a change here must be repeated there.
TVizaRec visa(qint32 key, const char *number)
{
    TVizaRec v;
    v.Klu4 = key;
    v.NomViz = QString::fromUtf8(number);
    v.FamLat = QStringLiteral("IVANOVA");
    v.PoMK = 39641.0;
    return v;
}

// The Cyrillic texts make the lookup show that they survive encoding to the file and decoding
// again. The two stay dates are left at their defaults.
TAvtoRec car(qint32 key, const char *plate)
{
    TAvtoRec c;
    c.Klu4 = key;
    c.GosNom = QString::fromUtf8(plate);
    c.Marka = QStringLiteral("Лада");
    c.CvetAvto = QStringLiteral("белый");
    c.Boks = QStringLiteral("12");
    c.Prime4 = QStringLiteral("до обеда");
    return c;
}

// The amount is given in whole units: 500 here compares equal to Money::fromUnits(500), not to a
// raw money value.
TZakazRec order(qint32 key, const char *content, qint64 units)
{
    TZakazRec o;
    o.Klu4 = key;
    o.SodZak = QString::fromUtf8(content);
    o.StoimZak = Money::fromUnits(units);
    return o;
}

template <class R>
void append(RecordFile &file, const R &record)
{
    // The encoded bytes are a temporary that lives until the end of this statement, so the pointer
    // is valid for the call and no longer.
    file.append(RecordCodec::encoded(record).constData());
}

} // namespace

class TestRegisters : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The register's file by its own name and record size, in the test's folder.
    template <class R>
    std::unique_ptr<RecordFile> emptyFile(const RegisterFile<R> &file)
    {
        // Register paths use backslashes, so the part after the last one is the bare file name.
        // Without this cut the folders of the register's path would end up in the name of the test
        // file.
        const QString name = file.path().section(QLatin1Char('\\'), -1);
        auto f = std::make_unique<RecordFile>(m_dir->filePath(name), file.recordSize);
        f->createEmpty();
        return f;
    }

private slots:
    // Runs before each test function and each data row. Replacing the pointer deletes the former
    // folder with its files, so no test sees the records of another.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void theVisaOfACardIsTheFirstWithItsKey()
    {
        auto visas = emptyFile(RegisterFiles::Visas);
        append(*visas, visa(6, "111"));
        append(*visas, visa(5, "555"));
        append(*visas, visa(6, "222"));
        // Key 6 stands in records 0 and 2. The answer must be "111" from record 0, and "222" would
        // mean that the last match won.
        const auto found = Registers::VisaOf(*visas, 6);
        QVERIFY(found);
        QCOMPARE(found->NomViz, QStringLiteral("111"));
        QCOMPARE(found->FamLat, QStringLiteral("IVANOVA"));
        QCOMPARE(found->PoMK, 39641.0);
        QVERIFY(Registers::HasVisa(*visas, 5));
        // A key without a record gives an empty optional, not a record with blank fields.
        QCOMPARE(Registers::VisaOf(*visas, 7), std::nullopt);
        QVERIFY(!Registers::HasVisa(*visas, 7));
    }

    void theCarOfAGuestShowsItsFields()
    {
        auto cars = emptyFile(RegisterFiles::Cars);
        append(*cars, car(4, "В777ОР"));
        append(*cars, car(5, "А123ВС77"));
        append(*cars, car(5, "Е001КХ"));
        const auto found = Registers::CarOf(*cars, 5);
        QVERIFY(found);
        // Record numbers count from zero over the whole file: the car of key 4 is 0, so the first
        // car of key 5 is 1. The second car of key 5, at 2, is passed over.
        QCOMPARE(found->recordNo, 1);
        QCOMPARE(QStringList({found->plate, found->make, found->colour, found->box, found->note}),
                 strings({"А123ВС77", "Лада", "белый", "12", "до обеда"}));
        QCOMPARE(Registers::CarOf(*cars, 9), std::nullopt);
    }

    void theCarsStayChangesOnlyItsTwoDates()
    {
        auto cars = emptyFile(RegisterFiles::Cars);
        QByteArray other = RecordCodec::encoded(car(4, "В777ОР"));
        QByteArray mine = RecordCodec::encoded(car(5, "А123ВС77"));
        // These marks lie outside the fields, so an update that rebuilt the record from its
        // decoded fields could lose them. They are set before the append so that mine holds what
        // the file holds.
        for (int i : {4, 5, 24, 31, 117, 127}) // alignment and reserved bytes written by someone else
            mine[i] = 'R';
        cars->append(other.constData());
        cars->append(mine.constData());

        Registers::UpdateCarStay(*cars, 5, 39634.5, 39641.25);
        const QByteArray after = cars->read(1);
        const TAvtoRec updated = RecordCodec::decoded<TAvtoRec>(after.constData());
        QCOMPARE(updated.DataPrib, 39634.5);
        QCOMPARE(updated.DataUbit, 39641.25);
        // The two dates take bytes 8 to 23, eight bytes each. Comparing the first 8 bytes and
        // those from 24 on therefore covers the rest of the record, marks included.
        QCOMPARE(after.left(8), mine.left(8));
        QCOMPARE(after.mid(24), mine.mid(24));
        QCOMPARE(cars->read(0), other);

        // A guest without a car changes nothing.
        Registers::UpdateCarStay(*cars, 9, 1.0, 2.0);
        QCOMPARE(cars->read(0), other);
        QCOMPARE(cars->read(1), after);
    }

    void theOrdersOfAGuestWithTheirSum()
    {
        auto orders = emptyFile(RegisterFiles::Orders);
        append(*orders, order(5, "  Такси на вокзал ", 500));
        append(*orders, order(6, "Будильник", 30));
        append(*orders, order(5, "Экскурсия", 1200));
        const Registers::Orders o = Registers::OrdersOf(*orders, 5);
        // The number before the text is the record number in the file, not a running count:
        // records 0 and 2 belong to guest 5 and record 1 to guest 6. Blanks around the text are
        // trimmed.
        QCOMPARE(o.lines, strings({"0. Такси на вокзал", "2. Экскурсия"}));
        // 500 + 1200 = 1700; the 30 units of guest 6 stay out.
        QCOMPARE(o.sum, Money::fromUnits(1700));
        QVERIFY(Registers::OrdersOf(*orders, 7).lines.isEmpty());
    }

    // The tools and the start-up know the registers' files by the same names and types.
    void registerFilesAreKnownWithTheirTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("Viza") << RegisterFiles::Visas.path() << QStringLiteral("TVizaRec") << 920;
        QTest::newRow("RabViza") << RegisterFiles::VisaWork.path() << QStringLiteral("TVizaRec") << 920;
        QTest::newRow("Avto") << RegisterFiles::Cars.path() << QStringLiteral("TAvtoRec") << 128;
        QTest::newRow("Temp Avto") << RegisterFiles::CarWork.path() << QStringLiteral("TAvtoRec") << 128;
        QTest::newRow("Zakaz") << RegisterFiles::Orders.path() << QStringLiteral("TZakazRec") << 368;
    }

    void registerFilesAreKnownWithTheirTypes()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(int, size);
        // The lookup takes a bare file name, so the folders are cut off first. The same path is
        // then searched for in full among the data files.
        const RecordType *byFileName = RecordTypes::forFileName(path.section(QLatin1Char('\\'), -1));
        QVERIFY(byFileName);
        QCOMPARE(byFileName->name, type);
        QCOMPARE(byFileName->size, size);
        int opened = 0;
        for (const DataFileInfo &info : RecordTypes::dataFiles())
            if (info.path == path) {
                ++opened;
                // Compares pointers: both tables must lead to the same RecordType object, not to
                // two that merely look alike.
                QVERIFY(info.type == byFileName);
                QCOMPARE(info.recordSize, size);
            }
        // Zero would mean that the file is not listed, two that it is listed twice.
        QCOMPARE(opened, 1);
    }

    // A dump line of each new type loads back to the same bytes.
    void dumpLineLoadsBackToTheSameBytes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("start");
        // The start column pins the order and spelling of the first keys. DataWida4i is 367
        // although visa() does not set it, so that value is the record's own default.
        QTest::newRow("TVizaRec") << QStringLiteral("TVizaRec") << RecordCodec::encoded(visa(6, "111"))
                                  << QStringLiteral("{\"Klu4\":6,\"Kratnost\":\"\",\"DataWida4i\":367,");
        QTest::newRow("TAvtoRec") << QStringLiteral("TAvtoRec") << RecordCodec::encoded(car(5, "А123ВС77"))
                                  << QStringLiteral("{\"Klu4\":5,\"DataPrib\":0,\"DataUbit\":0,\"GosNom\":\"А123ВС77\",");
        QTest::newRow("TZakazRec") << QStringLiteral("TZakazRec") << RecordCodec::encoded(order(5, "Такси", 500))
                                   << QStringLiteral("{\"FioZak\":\"\",\"PeriodZak\":\"\",\"NomerZak\":\"\",\"Klu4\":5,");
    }

    void dumpLineLoadsBackToTheSameBytes()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, start);
        const RecordType *t = RecordTypes::byName(type);
        QVERIFY(t);
        const QString line = t->toJson(bytes.constData());
        QVERIFY2(line.startsWith(start), qPrintable(line));
        // The line goes through real JSON text, so quoting and number formatting are tested
        // together with the field conversion.
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        QCOMPARE(t->fromJson(object, nullptr), bytes);
        QCOMPARE(t->problems(bytes.constData()), QStringList());
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
KV_TEST_CLASS(TestRegisters)
#include "tst_registers.moc"
