/*
 * Runs the command named by the first argument with the remaining arguments and the standard
 * streams, and returns its status as the exit code; without a command, or with an unknown one, it
 * prints the usage text and returns 2.
 */
#include "tool/GridCommand.h"
#include "tool/ToolCommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Qt puts the program's own name first in the list.
    args.removeFirst();
    if (args.isEmpty())
        return ToolCommands::usage(stderr);
    const QString command = args.takeFirst();
    if (command == QLatin1String("dump"))
        return ToolCommands::dump(args, stdout, stderr);
    // load takes stdin where the others take stdout: its result goes into the file.
    if (command == QLatin1String("load"))
        return ToolCommands::load(args, stdin, stderr);
    if (command == QLatin1String("init"))
        return ToolCommands::init(args, stdout, stderr);
    if (command == QLatin1String("summary"))
        return ToolCommands::summary(args, stdout, stderr);
    if (command == QLatin1String("check"))
        return ToolCommands::check(args, stdout, stderr);
    if (command == QLatin1String("backup"))
        return ToolCommands::backup(args, stdout, stderr);
    if (command == QLatin1String("restore"))
        return ToolCommands::restore(args, stdout, stderr);
    if (command == QLatin1String("reset-users"))
        return ToolCommands::resetUsers(args, stdout, stderr);
    if (command == QLatin1String("grid"))
        return ToolCommands::grid(args, stdout, stderr);
    return ToolCommands::usage(stderr);
}
