#pragma once

#include "delivery/upload_settings.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

namespace castellink::cli {

// --upload sftp|ftp, --upload-host, --upload-user, --upload-folder and --passive, for any command
// that uploads.
void addUploadOptions(QCommandLineParser &parser);

// True when --upload was given: commands that publish upload only then, like "Enable FTP".
bool uploadRequested(const QCommandLineParser &parser);

// The window's saved upload settings with the options on top. The password comes from
// CASTELLINK_UPLOAD_PASSWORD when set, else from the keychain; it is never an option, so it
// cannot end up in a shell history or a process list.
delivery::UploadSettings uploadSettingsFromOptions(const QCommandLineParser &parser);

// "upload FILE...": sends the files as one pass would; the status texts go to `out`.
int uploadCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace castellink::cli
