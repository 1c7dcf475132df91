#pragma once

#include "data/database.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace castellink::cli {

// What a publishing command gets from the command table: its own arguments, the output streams
// and the way to the meet database chosen by --database / --server.
struct CommandIo {
    QStringList arguments;  // after the command name
    QTextStream &out;
    QTextStream &err;
    std::function<std::unique_ptr<data::Database>()> openDatabase;
};

int triggerCommand(const CommandIo &io);
int passCommand(const CommandIo &io);
int watchCommand(const CommandIo &io);
int makeCommand(const CommandIo &io);

} // namespace castellink::cli
