/*
 * Feeds pseudo-random input to the record decoders, the JSON loader, the grid builder, the report
 * filler and the settings parser. Slots that call throwing code treat a refusal by exception as a
 * valid outcome and otherwise check a property of the result, such as its size or a stable round
 * trip. Slots share no state: each seeds its own generator, so they can run in any order, but
 * adding or removing a draw changes all later input in that slot.
 */
#include "TestSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/Errors.h"
#include "core/RecordTypes.h"
#include "core/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

// Every reader of outside bytes takes anything without crashing: random records, random
// settings lines, random JSON. Seeded, so a failure repeats.
class TestFuzz : public QObject
{
    Q_OBJECT

    static QByteArray randomBytes(QRandomGenerator &rng, int size)
    {
        // The buffer starts with indeterminate content, so the loop must write each byte; size 0
        // gives an empty array.
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            b[i] = char(rng.bounded(256));
        return b;
    }

private slots:
    void recordDecodersTakeAnyBytes()
    {
        QRandomGenerator rng(20081205);
        for (const RecordType &type : RecordTypes::all()) {
            for (int round = 0; round < 3000; ++round) {
                QByteArray bytes = randomBytes(rng, type.size);
                // Rounds 0, 3, 6 and so on set bytes 0, 7, 14 and onward to 0..11, leaving the
                // rest random.
                if (round % 3 == 0) // mostly sane lengths, the common damage
                    for (int i = 0; i < type.size; i += 7)
                        bytes[i] = char(rng.bounded(12));
                const QString json = type.toJson(bytes.constData());
                QVERIFY(json.startsWith(QLatin1Char('{')));
                // The result is dropped: the call only has to return, and being outside the try,
                // an exception here fails the test.
                type.problems(bytes.constData());
                // What a dump prints loads back to the same dump.
                const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
                QVERIFY2(doc.isObject(), qPrintable(json));
                try {
                    // Texts are compared rather than bytes, so a byte that the JSON does not show
                    // may differ unnoticed.
                    const QByteArray again = type.fromJson(doc.object(), bytes.constData());
                    QCOMPARE(type.toJson(again.constData()), json);
                } catch (const KvError &) {
                    // A damaged length byte gives a text longer than its field: refused.
                }
            }
        }
    }

    void jsonLoaderRefusesGarbageCleanly()
    {
        QRandomGenerator rng(1901);
        const RecordType *type = RecordTypes::byName(QStringLiteral("TAnketa"));
        const QStringList keys = {QStringLiteral("Kart"), QStringLiteral("Fam"), QStringLiteral("DWKorr"),
                                  QStringLiteral("CenaNomera"), QStringLiteral("Nope")};
        for (int round = 0; round < 2000; ++round) {
            QJsonObject o;
            // Keys are drawn with repetition and a repeat overwrites, so the object ends up with
            // one to three entries.
            for (int k = 0; k < 3; ++k) {
                const QString key = keys[rng.bounded(keys.size())];
                switch (rng.bounded(5)) {
                case 0: o[key] = rng.generateDouble() * 1e12 - 5e11; break;
                case 1: o[key] = QString::fromLatin1(randomBytes(rng, rng.bounded(30))); break;
                case 2: o[key] = QJsonValue(); break;
                case 3: o[key] = bool(rng.bounded(2)); break;
                default: o[key] = QStringLiteral("%1.%2").arg(rng.bounded(100000)).arg(rng.bounded(10000)); break;
                }
            }
            try {
                // Without a base record, the loader must still return a full-size record or throw.
                QCOMPARE(type->fromJson(o, nullptr).size(), type->size);
            } catch (const KvError &) {
            }
        }
    }

    void gridFromAnyRoomsAndCards()
    {
        QRandomGenerator rng(19);
        // bounded() excludes its limit, so sizes run from 1 to 1920 + 4176 = 6096 and the input is
        // never empty.
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = randomBytes(rng, 1 + rng.bounded(16 * 120 + 6 * 696));
            // Mostly sane lengths and small place counts, with now and then a huge one.
            if (round % 2 == 0)
                for (int i = 1; i < bytes.size(); i += 5)
                    bytes[i] = char(rng.bounded(10));
            // Taken after the edits above, since changing the array could move its storage.
            const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
            int rows = 0;
            try {
                rows = FuzzTargets::gridFromBytes(data, size_t(bytes.size()));
            } catch (const KvError &) {
                continue;
            }
            // At most nine places a room, sixteen rooms, and the headings of both tables.
            QVERIFY2(rows <= 2 * Grid::HeadingRows + 16 * 10, qPrintable(QString::number(rows)));
        }
    }

    void reportFillerTakesAnyDataAndTemplate()
    {
        QRandomGenerator rng(8);
        const QByteArray fields = "{\\rtf1 [[fam]] \\trowd [[1:a]]\\cell\\row [[ \\b ]] [[2:";
        for (int round = 0; round < 1000; ++round) {
            QByteArray bytes = randomBytes(rng, 1 + rng.bounded(600));
            // The cut may fall inside a tag: 11 characters give "{\rtf1 [[fa". Insertion goes
            // before an existing byte, so random data always follows the fragment.
            if (round % 2 == 0)
                bytes.insert(rng.bounded(bytes.size()), fields.left(rng.bounded(fields.size())));
            FuzzTargets::reportFromBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        }
    }

    void settingsLinesOfAnyKind()
    {
        QRandomGenerator rng(50);
        const Settings defaults;
        for (int round = 0; round < 2000; ++round) {
            QStringList lines = defaults.toLines();
            // Keeps the first 0 to 59 lines, to cover lists that are cut short or empty.
            const int n = rng.bounded(60);
            lines = lines.mid(0, n);
            for (int i = 0; i < lines.size(); ++i)
                if (rng.bounded(10) == 0)
                    lines[i] = QString::fromLatin1(randomBytes(rng, rng.bounded(8)));
            try {
                const Settings s = Settings::fromLines(lines, defaults);
                // Even a shortened list must produce settings that write out the full number of
                // lines.
                QCOMPARE(s.toLines().size(), Settings::LineCount);
            } catch (const ConversionError &e) {
                // A refusal must carry the Russian word for "line" in its message.
                QVERIFY(e.message().contains(QStringLiteral("строка")));
            }
        }
    }
};

KV_TEST_CLASS(TestFuzz)
#include "tst_fuzz.moc"
