#pragma once

#include <QStringList>
#include <QTextStream>

namespace castellink::cli {

// Runs castellink-cli with its arguments (without the program name); returns the exit code.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace castellink::cli
