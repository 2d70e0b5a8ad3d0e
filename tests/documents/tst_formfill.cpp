/*
 * Runs the built filler as a child process in a temporary folder and judges it from outside: by
 * its exit code, its messages on standard error and the files it leaves behind. init() puts a
 * small data file and template into that folder before each test, and the tests start the program
 * through run(), which sets its environment and working folder. The longer tests also drive
 * LibreOffice and pdftotext, to save templates again as the staff would and to read the results
 * back as text. The tests share one folder, and only its top-level files are cleared between them,
 * so subfolders and the office profile carry over.
 */
#include "core/TestSupport.h"

#include "DocTestSupport.h"
#include "core/Cp1251.h"

#include <QRegularExpression>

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
    // Nothing is ever written here, so a PATH made of this folder alone offers no program to find.
    QTemporaryDir m_emptyPath;

    // Holds the outcome after the process has ended, so a test can look at the code and the
    // messages in any order.
    struct Run
    {
        // The value -1 also stands for a run that did not start or did not end in time. Its err is
        // then empty, so a test that looks for a message fails as well and does not take the
        // timeout for a reported error.
        int code;
        QString err;
    };
    // Without LibreOffice and a desktop on PATH unless asked: fast and opens nothing.
    Run run(const QStringList &args, bool withOffice = false)
    {
        QProcess p;
        // Starts from the environment of the test itself, so only the variables set below differ
        // from a normal start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVARTAN_NO_DESKTOP"), QStringLiteral("1"));
        // PATH is replaced, not extended. The program itself still starts, because it is given
        // below by its path and not by a bare name.
        if (!withOffice)
            env.insert(QStringLiteral("PATH"), m_emptyPath.path());
        // Keeps cached files out of the user's home. The folder survives init(), which removes
        // only files, so a later test finds the cache of an earlier one.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path() + QStringLiteral("/cache"));
        p.setProcessEnvironment(env);
        // The working folder is what lets the tests pass bare names such as KnigaDat.txt, as the
        // program receives them in the report folder.
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/formfill"), args);
        // Two minutes at most. On a timeout the QProcess goes out of scope and kills the child, so
        // no filler keeps writing into the folder during the next test.
        if (!p.waitForFinished(120000))
            return {-1, QString()};
        // Messages are read as UTF-8, although the data files are in Windows-1251.
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    // Gives a full path, since the test process itself does not run in m_dir; only its children
    // may use bare names.
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Looks on the PATH of the test process, the same one that run() leaves in place when asked
    // for the office.
    static bool haveOffice()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    }
    // LibreOffice as the staff use it: open the files and save them in another format.
    bool officeConvert(const QStringList &files, const QString &filter, const QString &outdir)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The profile of its own under m_dir keeps this start apart from a LibreOffice already
        // open on the desktop, which would otherwise take over the command. All files go into one
        // start, because starting the office is the slow part.
        p.start(QStringLiteral("soffice"),
                QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("-env:UserInstallation=file://") + m_dir.path() + QStringLiteral("/staff-profile"),
                            QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outdir}
                    + files);
        // Success here means only that soffice ended with code 0 within five minutes. The callers
        // read the converted files afterwards, and that shows whether they were written.
        return p.waitForFinished(300000) && p.exitCode() == 0;
    }
    // The text of each page of a PDF.
    static QStringList pdfPages(const QString &pdf)
    {
        QProcess p;
        // The lone dash sends the text to standard output, and -layout keeps the columns of a
        // table row side by side on one line.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The result is not checked: a failed start gives no output, the list ends up empty, and
        // the caller's check of the page count catches it.
        p.waitForFinished(60000);
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        // pdftotext ends every page with a form feed, so two pages split into three pieces, the
        // last one empty. Blank pages at the end of the document are dropped the same way.
        while (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

private slots:
    // Qt calls this before each test and before each data row, so a row cannot pass on a
    // KnigaRep.rtf left by the row before it.
    void init()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(file(name));
        // The first value carries braces and a backslash, which have a meaning in RTF and must
        // come out escaped. The second line has no field mark and serves as the line to be
        // skipped; the third shows that reading goes on after it.
        Bytes::writeFile(file(QStringLiteral("KnigaDat.txt")),
                         Cp1251::encode(u"|1:r_n:1|1:fio:Иванов {И.} \\\r\nпустяк\r\n|1:r_n:2|1:fio:Петров\r\n"));
        // One table row with two fields marked for block 1: the filler has to repeat the whole row
        // for each data row.
        Bytes::writeFile(file(QStringLiteral("KnigaPic.rtf")),
                         "{\\rtf1\\ansi\\ansicpg1251 \\trowd\\cellx900\\cellx5000\\pard\\intbl [[1:r_n]]\\cell [[1:fio]]\\cell\\row\r\n}");
    }

    void makeStartWritesTheResult()
    {
        // With /m the result is written and nothing is shown, hence the check below that the
        // messages hold no request to open a file.
        const Run r = run({QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                           QStringLiteral("-"), QStringLiteral("/m")});
        QCOMPARE(r.code, 0);
        const QByteArray out = Bytes::readFile(file(QStringLiteral("KnigaRep.rtf")));
        QVERIFY(out.contains("\\intbl 1\\cell {\\uc1 \\u1048?\\u1074?\\u1072?\\u1085?\\u1086?\\u1074? \\{\\u1048?.\\} \\\\}\\cell\\row"));
        QVERIFY(out.contains("\\intbl 2\\cell"));
        // Lines are counted from 1, so the line without a field mark is number 2. Skipping it is
        // reported but does not turn the exit code into a failure.
        QVERIFY(r.err.contains(QStringLiteral("пропущены строки 2")));
        QVERIFY(!r.err.contains(QStringLiteral("открыть")));
    }

    // The number of arguments and the fifth one choose the action: three names open the result, /p
    // prints it, and two names open the template for editing.
    void argumentLines_data()
    {
        QTest::addColumn<QStringList>("args");
        // The text holds %1 for the test folder, which the test body fills in, so the message must
        // name the full path.
        QTest::addColumn<QString>("told");
        QTest::newRow("view") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf")}
                              << QStringLiteral("открыть: %1/KnigaRep.rtf");
        QTest::newRow("printer") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                                                QStringLiteral("-"), QStringLiteral("/p")}
                                 << QStringLiteral("печать: %1/KnigaRep.rtf");
        QTest::newRow("edit template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf")}
                                       << QStringLiteral("открыть: %1/KnigaPic.rtf");
        // The names differ in case from the files init() wrote, so on a file system that tells
        // case apart the filler has to search the folder for them.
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
        // With only two arguments no result name is given, so there is no result file to look for.
        if (args.size() > 2)
            QVERIFY(QFileInfo::exists(file(QStringLiteral("KnigaRep.rtf"))));
    }

    void failuresNameTheFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("no template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("NetPic.rtf"), QStringLiteral("NetRep.rtf")}
                                     << QStringLiteral("NetPic.rtf");
        // Both files are missing in this row, and the message has to name the template, the one to
        // be edited.
        QTest::newRow("no template to edit") << QStringList{QStringLiteral("NetDat.txt"), QStringLiteral("NetPic.rtf")}
                                             << QStringLiteral("NetPic.rtf");
        QTest::newRow("no data file") << QStringList{QStringLiteral("NetDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("NetRep.rtf")}
                                      << QStringLiteral("NetDat.txt");
        // The data file exists but is no RTF, so the failure comes from its content and not from a
        // missing file.
        QTest::newRow("not a template") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaDat.txt"), QStringLiteral("NetRep.rtf")}
                                        << QStringLiteral("KnigaDat.txt");
        // The folder nofolder is never created, so reading both inputs works and only writing the
        // result fails.
        QTest::newRow("result not writable") << QStringList{QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("nofolder/X.rtf")}
                                             << QStringLiteral("X.rtf");
        // A single argument fits none of the forms, and the message must show how the program is
        // called.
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

    // Sixty guests run the register book onto a second page. LibreOffice keeps no heading-row
    // mark of RTF, yet the heading stands on every page of the PDF, whether the template is
    // the delivered one or one the staff opened and saved again in LibreOffice. Its pages
    // are numbered after the first, and the first holds the 39 cards of a sheet.
    void longRegisterBookRepeatsItsHeading_data()
    {
        QTest::addColumn<bool>("resaved");
        QTest::newRow("delivered template") << false;
        QTest::newRow("template saved again in LibreOffice") << true;
    }
    void longRegisterBookRepeatsItsHeading()
    {
        QFETCH(bool, resaved);
        // Fails instead of skipping, so a machine without these tools cannot pass for one where
        // the PDF was checked.
        if (!haveOffice())
            QFAIL("LibreOffice or pdftotext is missing: scripts/setup-debian.sh installs libreoffice-writer-nogui and poppler-utils");
        // The issuing authority typed in capitals to the 45 characters of the column, wide
        // letters and all: the column must not wrap it so far that 39 cards leave the sheet.
        QByteArray data;
        // Sixty is more than the 39 cards of one sheet, so a second page is certain. The first
        // arg() fills every %1 with the number and the second fills %2, cut to 45 characters: the
        // text then ends in «ПО ЧЕЛЯ».
        for (int i = 1; i <= 60; ++i)
            data += Cp1251::encode(QStringLiteral("|1:r_n:%1|1:k_n:1-%1|1:n_p:АБ%1|1:s_p:  .  -  .  |1:pd:  |1:d1:05.07|1:w1:14:00"
                                                  "|1:d2:12.07|1:w2:12:00|1:fd:6с22ч|1:fio:Гость%1 Константинопольский Александр 1970"
                                                  "|1:pas_wid:%2\r\n")
                                       .arg(i)
                                       .arg(QStringLiteral("4509 123456 01 ОТДЕЛЕНИЕМ УФМС РОССИИ ПО ЧЕЛЯБИНСКОЙ ОБЛ").left(45)));
        Bytes::writeFile(file(QStringLiteral("KnigaDat.txt")), data);
        const QString delivered = QStringLiteral(KVARTAN_INSTALL_CONTENT "/report/KnigaPic.rtf");
        // QFile::copy() does not overwrite, so the small template from init() has to go before the
        // delivered one can take its name.
        QFile::remove(file(QStringLiteral("KnigaPic.rtf")));
        if (resaved) {
            QVERIFY(officeConvert({delivered}, QStringLiteral("rtf"), m_dir.path()));
            // Confirms the premise of this case: the saved file has lost the heading-row mark. If
            // LibreOffice kept it, the case would repeat the first one and prove nothing more.
            QVERIFY(!Bytes::readFile(file(QStringLiteral("KnigaPic.rtf"))).contains("\\trhdr"));
        } else {
            QVERIFY(QFile::copy(delivered, file(QStringLiteral("KnigaPic.rtf"))));
        }
        // The office stays on PATH here, because the PDF read below comes from this run.
        const Run r = run({QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                           QStringLiteral("-"), QStringLiteral("/m")}, true);
        QCOMPARE(r.code, 0);
        const QStringList pages = pdfPages(file(QStringLiteral("KnigaRep.pdf")));
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        // Counts the surname over all pages; exactly 60 means that no guest was lost or printed
        // twice.
        int guests = 0;
        for (const QString &page : pages) {
            QVERIFY2(page.contains(QStringLiteral("Фамилия, имя, отчество")), qPrintable(page));
            guests += int(page.count(QStringLiteral("Константинопольский")));
        }
        QCOMPARE(guests, 60);
        // «На 1 лист войдет 39 анкет»: the first sheet holds them.
        QVERIFY2(pages.front().count(QStringLiteral("Константинопольский")) >= 39, qPrintable(pages.front()));
        // Every page after the first carries its number above the heading; the first none.
        const auto firstLine = [](const QString &page) {
            for (const QString &l : page.split(QLatin1Char('\n')))
                if (!l.trimmed().isEmpty())
                    return l.trimmed();
            return QString();
        };
        QCOMPARE(firstLine(pages.front()), QStringLiteral("КНИГА РЕГИСТРАЦИИ ПРОЖИВАЮЩИХ"));
        for (int i = 1; i < pages.size(); ++i)
            QCOMPARE(firstLine(pages.at(i)), QString::number(i + 1));
        // The last guest of a page is whole on it: no row is split across two pages.
        for (int i = 1; i <= 60; ++i) {
            // The blank after the number matters: without it, guest 1 would also be found in the
            // names of guests 10 to 19.
            const QString guest = QStringLiteral("Гость%1 ").arg(i);
            // Counts the pages that hold the name, not the names: a result of 1 means the guest
            // stands on a single page.
            const auto on = std::count_if(pages.begin(), pages.end(), [&](const QString &p) { return p.contains(guest); });
            QCOMPARE(int(on), 1);
        }
    }

    // Every field of every delivered template, after the staff saved the template again in
    // LibreOffice, prints its value in Russian letters (the saved file declares no Cyrillic
    // code page).
    void everyTemplateSavedInLibreOfficePrintsRussian()
    {
        if (!haveOffice())
            QFAIL("LibreOffice or pdftotext is missing: scripts/setup-debian.sh installs libreoffice-writer-nogui and poppler-utils");
        const QDir delivered(QStringLiteral(KVARTAN_INSTALL_CONTENT "/report"));
        QStringList templates;
        for (const QString &name : delivered.entryList({QStringLiteral("*Pic.rtf")}, QDir::Files))
            templates << delivered.filePath(name);
        // A lower bound, so new templates may be added, while an empty or wrong folder still fails
        // instead of passing with nothing checked.
        QVERIFY(templates.size() >= 9);
        QVERIFY(QDir().mkpath(file(QStringLiteral("resaved"))));
        QVERIFY(officeConvert(templates, QStringLiteral("rtf"), file(QStringLiteral("resaved"))));
        QStringList results;
        // Collects for each template code the values that must be found in its printed text at the
        // end.
        QMap<QString, QStringList> wanted;
        // The block number is optional: [[1:fio]] captures 1 and fio, while a mark without a
        // number leaves the first capture empty.
        const QRegularExpression field(QStringLiteral("\\[\\[(?:(\\d+):)?(\\w+)\\]\\]"));
        for (const QString &path : templates) {
            // Cuts the seven characters of Pic.rtf: KnigaPic.rtf gives Kniga, from which the names
            // of the data, template and result files are built.
            const QString code = QFileInfo(path).fileName().chopped(7);
            const QString saved = file(QStringLiteral("resaved/") + code + QStringLiteral("Pic.rtf"));
            const QByteArray rtf = Bytes::readFile(saved);
            // Makes sure the saved template really lacks the Cyrillic code page; otherwise the
            // test would pass without meeting the hard case.
            QVERIFY2(!rtf.contains("\\ansicpg1251"), qPrintable(code));
            QString singles;
            // Keyed by block number. QMap goes through its keys in ascending order, so the blocks
            // are written in the order of their numbers.
            QMap<int, QString> rows;
            for (auto it = field.globalMatch(shownText(rtf)); it.hasNext();) {
                const auto m = it.next();
                // The value is made of Russian letters plus the field name, for example Щукаfio,
                // so a value that goes missing points to its own field.
                const QString value = QStringLiteral("Щука") + m.captured(2);
                wanted[code] << value;
                if (m.captured(1).isEmpty())
                    singles += QStringLiteral("|0:%1:%2\r\n").arg(m.captured(2), value);
                else
                    rows[m.captured(1).toInt()] += QStringLiteral("|1:%1:%2").arg(m.captured(2), value);
            }
            QVERIFY2(!wanted[code].isEmpty(), qPrintable(code));
            QString text = singles;
            // Rows of every block carry the mark 1, so the number from the template is not in the
            // data. A Delimiter line before each block above 1 moves the filler on: blocks 1 and 2
            // give row, Delimiter, row.
            for (auto r = rows.begin(); r != rows.end(); ++r)
                text += (r.key() > 1 ? QStringLiteral("|0:Delimiter:\r\n") : QString()) + r.value() + QStringLiteral("\r\n");
            Bytes::writeFile(file(code + QStringLiteral("Dat.txt")), Cp1251::encode(text));
            // The template is read from the subfolder while data and result stay in the working
            // folder, so the result cannot overwrite the template.
            const Run r = run({code + QStringLiteral("Dat.txt"), QStringLiteral("resaved/") + code + QStringLiteral("Pic.rtf"),
                               code + QStringLiteral("Rep.rtf"), QStringLiteral("-"), QStringLiteral("/m")});
            QCOMPARE(r.code, 0);
            results << file(code + QStringLiteral("Rep.rtf"));
        }
        QVERIFY(QDir().mkpath(file(QStringLiteral("text"))));
        // Converts all results in one start, after the loop. Each text keeps the base name of its
        // result, so KnigaRep.rtf becomes KnigaRep.txt.
        QVERIFY(officeConvert(results, QStringLiteral("txt:Text (encoded):UTF8"), file(QStringLiteral("text"))));
        for (auto w = wanted.begin(); w != wanted.end(); ++w) {
            const QString text = QString::fromUtf8(Bytes::readFile(file(QStringLiteral("text/") + w.key() + QStringLiteral("Rep.txt"))));
            for (const QString &value : w.value())
                QVERIFY2(text.contains(value), qPrintable(w.key() + QStringLiteral(": ") + value + QStringLiteral("\n") + text));
        }
    }

    void pdfBesideTheResult()
    {
        // Only soffice is needed here, since the test checks the first bytes of the PDF and does
        // not read its text.
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QFAIL("LibreOffice is missing: scripts/setup-debian.sh installs libreoffice-writer-nogui");
        const Run r = run({QStringLiteral("KnigaDat.txt"), QStringLiteral("KnigaPic.rtf"), QStringLiteral("KnigaRep.rtf"),
                           QStringLiteral("-"), QStringLiteral("/m")}, true);
        QCOMPARE(r.code, 0);
        QVERIFY(Bytes::readFile(file(QStringLiteral("KnigaRep.pdf"))).startsWith("%PDF"));
    }
};

KV_TEST_CLASS(FormfillTest)
#include "tst_formfill.moc"
