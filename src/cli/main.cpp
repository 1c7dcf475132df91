/*
 * Sets up a Qt core application with its organization, name and version, then runs the command
 * line without the program name and returns its exit code.
 */
#include "cli/cli.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantis"));
    QCoreApplication::setApplicationName(QStringLiteral("castellink-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CASTELLINK_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return castellink::cli::run(QCoreApplication::arguments().mid(1), out, err);
}
