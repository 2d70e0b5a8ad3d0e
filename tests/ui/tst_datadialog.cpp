#include "core/TestSupport.h"
#include "ui/DataDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

// The small dialog an operation opens for one time («Уточните время переселения»): the time
// the clerk types replaces the one proposed, over its whole text, and Enter goes on with it.
class TestDataDialog : public QObject
{
    Q_OBJECT

private slots:
    void theTimeTypedReplacesTheOneProposed_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("taken");
        QTest::addColumn<bool>("closed");
        QTest::newRow("typed at once") << false << "14:00" << QTime(14, 0) << true;
        QTest::newRow("over Ctrl+A") << true << "14:00" << QTime(14, 0) << true;
        QTest::newRow("no time: the dialog stays") << false << "99" << QTime(6, 0) << false;
    }
    void theTimeTypedReplacesTheOneProposed()
    {
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QTime, taken);
        QFETCH(bool, closed);
        DataDialog dialog;
        dialog.askTime(QTime(6, 0, 30), QStringLiteral("Уточните время переселения."));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *field = dialog.findChild<QTimeEdit *>(QStringLiteral("TimeSreza"));
        QCOMPARE(QApplication::focusWidget(), field);
        if (selectAll)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (!closed) {
            // The refusal's message box is the desktop's own: answered as the clerk would.
            QTimer::singleShot(0, this, [] {
                if (QWidget *box = QApplication::activeModalWidget())
                    QTest::keyClick(box, Qt::Key_Return);
            });
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.time(), taken);
        QCOMPARE(dialog.isVisible(), !closed);
    }
};

KV_TEST_CLASS(TestDataDialog)
#include "tst_datadialog.moc"
