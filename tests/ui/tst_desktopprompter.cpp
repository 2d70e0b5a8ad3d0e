#include "core/TestSupport.h"
#include "ui/DesktopPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The desktop's questions as a clerk answers them with Enter.
class TestDesktopPrompter : public QObject
{
    Q_OBJECT

private slots:
    void enterGivesTheQuestionsDefault_data()
    {
        QTest::addColumn<Prompter::Buttons>("buttons");
        QTest::addColumn<Prompter::Default>("byDefault");
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::newRow("yes/no, No") << Prompter::Buttons::YesNo << Prompter::Default::No << Prompter::Answer::No;
        QTest::newRow("yes/no/cancel, No") << Prompter::Buttons::YesNoCancel << Prompter::Default::No << Prompter::Answer::No;
        QTest::newRow("yes/no, Yes") << Prompter::Buttons::YesNo << Prompter::Default::Yes << Prompter::Answer::Yes;
    }
    void enterGivesTheQuestionsDefault()
    {
        QFETCH(Prompter::Buttons, buttons);
        QFETCH(Prompter::Default, byDefault);
        QFETCH(Prompter::Answer, answer);
        DesktopPrompter prompter(nullptr);
        QString asked;
        // Looked for at every turn of the box's event loop, so it cannot be missed; whatever
        // modal window comes instead is closed, so that the test fails rather than hangs. A
        // box that never comes leaves ask() with nothing to wait for.
        QTimer watcher;
        watcher.setInterval(0);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            watcher.stop();
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box) {
                asked = QStringLiteral("not a message box: ") + QLatin1String(modal->metaObject()->className());
                modal->close();
                return;
            }
            asked = box->windowTitle();
            // Once the question is up, the clerk presses Enter.
            QTest::keyClick(box, Qt::Key_Return);
        });
        watcher.start();
        const Prompter::Answer given = prompter.ask(QStringLiteral("Места заняты"), QStringLiteral("Бронировать всё равно?"), buttons, byDefault);
        watcher.stop();
        QCOMPARE(asked, QStringLiteral("Места заняты"));
        QCOMPARE(given, answer);
    }
};

KV_TEST_CLASS(TestDesktopPrompter)
#include "tst_desktopprompter.moc"
