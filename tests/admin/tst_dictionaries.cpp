#include "core/TestSupport.h"

#include "core/AtomicFile.h"
#include "core/Dictionaries.h"

#include <QTemporaryDir>
#include <QTest>

// The one table of the dictionary files: what start-up loads, what the exit writes, what the
// card editor's menu opens and loads again.
class TestDictionaryFiles : public QObject
{
    Q_OBJECT

    static QStringList names(const std::vector<Dictionaries::Entry> &entries)
    {
        QStringList out;
        for (const Dictionaries::Entry &e : entries)
            out << QString::fromLatin1(e.file).section(QLatin1Char('\\'), 1);
        return out;
    }

private slots:
    void theStagesOfTheTable()
    {
        QCOMPARE(names(Dictionaries::cardEditorFiles()),
                 strings({"mestorog.txt", "familiy.txt", "imena.txt", "otchest.txt", "document.txt", "gosudar.txt", "goroda.txt",
                          "oblasti.txt", "KurUlicW.txt", "Ulici.txt", "KurNPW.txt", "StatusKl.txt"}));
        QCOMPARE(names(Dictionaries::stayTypeFiles()), strings({"TipPitan.txt", "TipRazm.txt"}));
        QCOMPARE(Dictionaries::exitFiles().size(), size_t(11));
        QVERIFY(!names(Dictionaries::exitFiles()).contains(QStringLiteral("StatusKl.txt")));
        QCOMPARE(QString::fromLatin1(Dictionaries::menuFile(QStringLiteral("Город/Поселок"))->path), QStringLiteral("Baza\\KurNPW.txt"));
        QVERIFY(Dictionaries::menuFile(QStringLiteral("Адреса ФМС"))->reloads.empty());
        QVERIFY(!Dictionaries::menuFile(QStringLiteral("Нет такого")));
    }

    // The streets of the home address are replaced; the streets of stay keep theirs and take
    // the new ones in order.
    void aReloadedStreetFile()
    {
        QTemporaryDir dir;
        makeDataFolders(dir.path());
        const InstallFolder folder(dir.path());
        writeTextLines(folder.path(QStringLiteral("Baza\\Ulici.txt")), strings({"Ленина", "", "Арбат"}));
        Dictionaries d;
        d.ulici = strings({"Старая"});
        d.kurUlicW = strings({"Бульвар", "Мира"});
        d.reload(folder, *Dictionaries::menuFile(QStringLiteral("Улица")));
        QCOMPARE(d.ulici, strings({"Ленина", "Арбат"}));
        QCOMPARE(d.kurUlicW, strings({"Арбат", "Бульвар", "Ленина", "Мира"}));
        QVERIFY(d.changed);
    }
};

KV_TEST_CLASS(TestDictionaryFiles)
#include "tst_dictionaries.moc"
