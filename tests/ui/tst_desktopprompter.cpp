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
        // Once the question is up, the clerk presses Enter.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(prompter.ask(QStringLiteral("Места заняты"), QStringLiteral("Бронировать всё равно?"), buttons, byDefault), answer);
        QCOMPARE(asked, QStringLiteral("Места заняты"));
    }
};

KV_TEST_CLASS(TestDesktopPrompter)
#include "tst_desktopprompter.moc"
