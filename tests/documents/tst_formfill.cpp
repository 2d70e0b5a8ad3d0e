#include "core/TestSupport.h"

#include "core/Cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

// The filler as the program starts it: a separate process in the report folder.
class FormfillTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_emptyPath;

    struct Run
    {
        int code;
        QString err;
    };
    // Without LibreOffice and a desktop on PATH unless asked: fast and opens nothing.
    Run run(const QStringList &args, bool withOffice = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVARTAN_NO_DESKTOP"), QStringLiteral("1"));
        if (!withOffice)
            env.insert(QStringLiteral("PATH"), m_emptyPath.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path() + QStringLiteral("/cache"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/formfill"), args);
        if (!p.waitForFinished(120000))
            return {-1, QString()};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    void init()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(file(name));
        Bytes::writeFile(file(QStringLiteral("KnigaDat.txt")),
                         Cp1251::encode(u"|1:r_n:1|1:fio:Иванов {И.} \\\r\nпустяк\r\n|1:r_n:2|1:fio:Петров\r\n"));
        Bytes::writeFile(file(QStringLiteral("KnigaPic.rtf")),
                         "{\\rtf1\\ansi\\ansicpg1251 \\trowd\\cellx900\\cellx5000\\pard\\intbl [[1:r_n]]\\cell [[1:fio]]\\cell\\row\r\n}");
    }

    void makeStartWritesTheResult()
    {
        const Run r = run({QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                           QStringLiteral("-"), QStringLiteral("/m")});
        QCOMPARE(r.code, 0);
        const QByteArray out = Bytes::readFile(file(QStringLiteral("KnigaRep.rtf")));
        QVERIFY(out.contains("\\intbl 1\\cell {\\uc1 \\u1048?\\u1074?\\u1072?\\u1085?\\u1086?\\u1074? \\{\\u1048?.\\} \\\\}\\cell\\row"));
        QVERIFY(out.contains("\\intbl 2\\cell"));
        QVERIFY(r.err.contains(QStringLiteral("пропущены строки 2")));
        QVERIFY(!r.err.contains(QStringLiteral("открыть")));
    }

    void argumentLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("told");
        QTest::newRow("view") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf")}
                              << QStringLiteral("открыть: %1/KnigaRep.rtf");
        QTest::newRow("printer") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                                                QStringLiteral("-"), QStringLiteral("/p")}
                                 << QStringLiteral("печать: %1/KnigaRep.rtf");
        QTest::newRow("edit template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf")}
                                       << QStringLiteral("открыть: %1/KnigaPic.rtf");
        QTest::newRow("names in another case") << QStringList{QStringLiteral("KNIGADAT.txt"), QStringLiteral("knigapic.RTF"), QStringLiteral("KnigaRep.rtf")}
                                               << QStringLiteral("открыть: %1/KnigaRep.rtf");
    }
    void argumentLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, told);
        const Run r = run(args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(told.arg(m_dir.path())), qPrintable(r.err));
        if (args.size() > 2)
            QVERIFY(QFileInfo::exists(file(QStringLiteral("KnigaRep.rtf"))));
    }

    void failuresNameTheFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("no template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("NetPic.rtf"), QStringLiteral("NetRep.rtf")}
                                     << QStringLiteral("NetPic.rtf");
        QTest::newRow("no template to edit") << QStringList{QStringLiteral("NetDat.txt"), QStringLiteral("NetPic.rtf")}
                                             << QStringLiteral("NetPic.rtf");
        QTest::newRow("no data file") << QStringList{QStringLiteral("NetDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("NetRep.rtf")}
                                      << QStringLiteral("NetDat.txt");
        QTest::newRow("not a template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaDat.txt"), QStringLiteral("NetRep.rtf")}
                                        << QStringLiteral("KnigaDat.txt");
        QTest::newRow("result not writable") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("nofolder/X.rtf")}
                                             << QStringLiteral("X.rtf");
        QTest::newRow("bad arguments") << QStringList{QStringLiteral("KnigaDat.txt")} << QStringLiteral("formfill ДАННЫЕ ШАБЛОН");
    }
    void failuresNameTheFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const Run r = run(args);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
    }

    void pdfBesideTheResult()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed");
        const Run r = run({QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                           QStringLiteral("-"), QStringLiteral("/m")}, true);
        QCOMPARE(r.code, 0);
        QVERIFY(Bytes::readFile(file(QStringLiteral("KnigaRep.pdf"))).startsWith("%PDF"));
    }
};

KV_TEST_CLASS(FormfillTest)
#include "tst_formfill.moc"
