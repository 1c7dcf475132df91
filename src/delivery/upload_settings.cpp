/*
 * Builds the upload settings from saved program settings and supplies helpers that uploads share:
 * the normalised remote folder, the default known-hosts file and the protocol's display name.
 */
#include "delivery/upload_settings.h"

#include "data/program_settings.h"

#include <QStandardPaths>

namespace castellink::delivery {

UploadSettings UploadSettings::fromProgramSettings(const data::ProgramSettings &settings, const QString &password)
{
    UploadSettings upload;
    if (settings.useSftp)
        upload.protocol = UploadProtocol::Sftp;
    else if (settings.useFtp)
        upload.protocol = UploadProtocol::Ftp;
    else
        upload.protocol = UploadProtocol::None;
    upload.host = settings.host;
    upload.user = settings.username;
    upload.password = password;
    upload.folder = settings.folder;
    upload.passive = settings.passive;
    return upload;
}

// Example: " www/results " becomes "www/results/", and blank text becomes "./", the current
// folder.
QString RemoteFolderPath(const QString &folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("./");
    return trimmed.endsWith(u'/') ? trimmed : trimmed + u'/';
}

// GenericDataLocation, unlike AppDataLocation, holds no application name, so both programs reach
// the same file.
QString knownHostsDefaultPath()
{
    // The window and the CLI have different application names but must trust the same keys.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Brevantis/Castellink/known_hosts");
}

QString protocolName(UploadProtocol protocol)
{
    switch (protocol) {
    case UploadProtocol::Sftp:
        return QStringLiteral("SFTP");
    case UploadProtocol::Ftp:
        return QStringLiteral("FTP");
    case UploadProtocol::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace castellink::delivery
