#include "app/Application.h"
#include "cards/screens/MainWindow.h"
#include "core/Errors.h"
#include "core/InstallFolder.h"
#include "core/Startup.h"
#include "ui/DesktopPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace {

// The last resort: a failure that no screen caught (a file that could not be read as a
// window opened) is shown with its message and the program goes on, instead of ending in
// an uncaught exception with every open window lost.
class KvartanApplication : public QApplication
{
public:
    using QApplication::QApplication;
    Prompter *prompter = nullptr;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const KvError &e) {
            show(e.message());
        } catch (const std::exception &e) {
            show(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }

private:
    void show(const QString &text)
    {
        if (prompter)
            prompter->message(QStringLiteral("Операция не выполнена"), text, Prompter::Icon::Critical);
    }
};

// Qt's file dialog gives sizes and dates in the system's locale, read from the environment
// once, when the application starts; the kinds of file and the words follow the default
// locale and the translation. So that all of them are Russian on any desktop, the system's
// dates (LC_TIME) and words (LC_MESSAGES, which also names the sizes' units) are Russian
// from the start. Numbers keep the desktop's own locale: nothing here reads a number
// through it, and the C library's decimal point must stay what every library expects.
void speakRussianInQtDialogs()
{
    // LC_ALL would override the two; what it said stays for every other category.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ru_RU.UTF-8");
    qputenv("LC_MESSAGES", "ru_RU.UTF-8");
    qunsetenv("LANGUAGE");
}

} // namespace

int main(int argc, char **argv)
{
    speakRussianInQtDialogs();
    KvartanApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Квартан"));

    // Qt's own buttons and dialogs in Russian, like the rest of the program: the translation
    // gives their words, the locale their dates, sizes and kinds of file.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Квартан — программа стойки размещения гостиницы"));
    parser.addHelpOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Папка установки (по умолчанию ~/Kvartan)."),
                            QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    DesktopPrompter prompter;
    app.prompter = &prompter;
    Application kvartan(InstallFolder::chooseRoot(parser.value(home)), Startup::contentDir(), prompter);
    QObject::connect(&kvartan, &Application::finished, &app, [&app](int code) { app.exit(code); });
    int early = -1;
    try {
        early = kvartan.start();
    } catch (const std::exception &e) {
        const auto *kv = dynamic_cast<const KvError *>(&e);
        prompter.message(QStringLiteral("Квартан не запущен"), kv ? kv->message() : QString::fromLocal8Bit(e.what()),
                         Prompter::Icon::Critical);
        return 1;
    }
    if (early >= 0)
        return early;
    prompter.setParent(kvartan.mainWindow());
    return app.exec();
}
