#pragma once

#include <QString>

class QWidget;

namespace castellink::app {

// Opens the program's own help page at a topic ("manage-servers", "locate-server"), in a window
// owned by `parent` that does not block it.
void showHelp(QWidget *parent, const QString &topic);

} // namespace castellink::app
