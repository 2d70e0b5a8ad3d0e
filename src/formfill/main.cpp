/*
 * Hands the command line, less the program's own name, to runFiller.
 */
#include "formfill/FillerRun.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("formfill"));
    return runFiller(app.arguments().mid(1));
}
