#pragma once

#include "data/database.h"
#include "publish/context.h"

#include <QCommandLineParser>

namespace castellink::cli {

// The options every publishing command shares, each defaulting to the window's designed state or
// to the saved settings.
void addPublishOptions(QCommandLineParser &parser);
publish::PublishOptions publishOptions(const QCommandLineParser &parser, const data::Database &database);

// "results,team,ncaa,no-team" or "none" for one discipline.
publish::DisciplineChoice disciplineChoice(const QString &kinds);

} // namespace castellink::cli
