/*
 * Works out upload settings and implements the upload command. Settings start from the saved
 * program settings and password, and each upload option that is given then overrides one value.
 * addUploadOptions and uploadSettingsFromOptions are also used by the trigger commands. The
 * password comes from CASTELLINK_UPLOAD_PASSWORD when that variable is set, and otherwise from the
 * system secret store.
 */
#include "cli/upload_command.h"

#include "data/program_settings.h"
#include "data/secret_store.h"
#include "data/settings_store.h"
#include "delivery/uploader.h"
#include "text/error.h"

#include <QElapsedTimer>

namespace castellink::cli {

namespace {

const QString kUpload = QStringLiteral("upload");
const QString kHost = QStringLiteral("upload-host");
const QString kUser = QStringLiteral("upload-user");
const QString kFolder = QStringLiteral("upload-folder");
const QString kPassive = QStringLiteral("passive");

QString uploadPassword(data::SettingsStore &program)
{
    // The environment variable takes precedence over the stored password.
    if (qEnvironmentVariableIsSet("CASTELLINK_UPLOAD_PASSWORD"))
        return qEnvironmentVariable("CASTELLINK_UPLOAD_PASSWORD");
    const auto secrets = data::systemSecretStore();
    return data::loadUploadPassword(program, *secrets);
}

} // namespace

void addUploadOptions(QCommandLineParser &parser)
{
    parser.addOption({kUpload, QStringLiteral("Upload the files by sftp or ftp (default: the saved choice)."), QStringLiteral("sftp|ftp")});
    parser.addOption({kHost, QStringLiteral("Upload server, host or host:port (default: the saved one)."), QStringLiteral("HOST")});
    parser.addOption({kUser, QStringLiteral("Upload user name (default: the saved one)."), QStringLiteral("USER")});
    parser.addOption({kFolder, QStringLiteral("Remote folder, relative to the login folder unless it starts with / (default: the saved one)."),
                      QStringLiteral("FOLDER")});
    parser.addOption({kPassive, QStringLiteral("Passive mode for FTP.")});
}

bool uploadRequested(const QCommandLineParser &parser)
{
    // Only the presence of --upload counts here. Its value is checked in
    // uploadSettingsFromOptions.
    return parser.isSet(kUpload);
}

delivery::UploadSettings uploadSettingsFromOptions(const QCommandLineParser &parser)
{
    data::SettingsStore program = data::SettingsStore::program();
    delivery::UploadSettings settings =
        delivery::UploadSettings::fromProgramSettings(data::ProgramSettings::load(program), uploadPassword(program));
    if (parser.isSet(kUpload)) {
        // Trimmed and lowercased, so " SFTP " selects Sftp. Any other word throws.
        const QString protocol = parser.value(kUpload).trimmed().toLower();
        if (protocol == QStringLiteral("sftp"))
            settings.protocol = delivery::UploadProtocol::Sftp;
        else if (protocol == QStringLiteral("ftp"))
            settings.protocol = delivery::UploadProtocol::Ftp;
        else
            throw Error(QStringLiteral("--upload takes sftp or ftp, not \"%1\".").arg(parser.value(kUpload)));
    }
    if (parser.isSet(kHost))
        settings.host = parser.value(kHost);
    if (parser.isSet(kUser))
        settings.user = parser.value(kUser);
    if (parser.isSet(kFolder))
        settings.folder = parser.value(kFolder);
    // This can only turn passive mode on; a saved passive setting cannot be turned off from the
    // command line.
    if (parser.isSet(kPassive))
        settings.passive = true;
    return settings;
}

int uploadCommand(const QStringList &arguments, QTextStream &out, QTextStream &)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Uploads files to the web server as a trigger pass does."));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The files, in order."), QStringLiteral("FILE..."));
    addUploadOptions(parser);
    // The command name is put first because parse skips that entry.
    if (!parser.parse(QStringList{kUpload} + arguments))
        throw Error(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw Error(QStringLiteral("upload needs at least one file."));
    const delivery::UploadSettings settings = uploadSettingsFromOptions(parser);
    // None remains when --upload is absent and no protocol is saved.
    if (settings.protocol == delivery::UploadProtocol::None)
        throw Error(QStringLiteral("No upload protocol is chosen: pass --upload sftp or --upload ftp."));

    QElapsedTimer clock;
    clock.start();
    const delivery::UploadReport report =
        delivery::uploadFiles(files, settings, [&out](const QString &text) { out << text << Qt::endl; });
    // The time is printed in seconds with three decimals, so 1534 ms shows as "1.534 s". Missing
    // files are counted as skipped, and they are mentioned only when there are any.
    out << "uploaded " << report.files << " files, " << report.bytes << " bytes in "
        << QString::number(clock.elapsed() / 1000.0, 'f', 3) << " s by " << delivery::protocolName(settings.protocol);
    if (report.skipped > 0)
        out << " (" << report.skipped << " missing, skipped)";
    out << Qt::endl;
    return 0;
}

} // namespace castellink::cli
