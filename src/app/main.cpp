#include "app/Application.h"
#include "cards/screens/MainWindow.h"
#include "core/InstallFolder.h"
#include "core/Startup.h"
#include "ui/DesktopPrompter.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Квартан"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Квартан — программа стойки размещения гостиницы"));
    parser.addHelpOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Папка установки (по умолчанию ~/Kvartan)."),
                            QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    DesktopPrompter prompter;
    Application kvartan(InstallFolder::chooseRoot(parser.value(home)), Startup::contentDir(), prompter);
    QObject::connect(&kvartan, &Application::finished, &app, [&app](int code) { app.exit(code); });
    const int early = kvartan.start();
    if (early >= 0)
        return early;
    prompter.setParent(kvartan.mainWindow());
    return app.exec();
}
