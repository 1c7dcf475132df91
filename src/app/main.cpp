/*
 * Sets the application's identity, then runs the event loop only if the main window's start-up
 * succeeds; a failed start-up exits with status 0.
 */
#include "app/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevantis"));
    QApplication::setApplicationName(QStringLiteral("Castellink"));
    QApplication::setApplicationDisplayName(QStringLiteral("Castellink"));
    castellink::app::MainWindow window;
    if (!window.startUp())
        return 0;
    window.show();
    return QApplication::exec();
}
