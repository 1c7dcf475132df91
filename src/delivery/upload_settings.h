#pragma once

#include <QString>
#include <chrono>

namespace castellink::data {
struct ProgramSettings;
}

namespace castellink::delivery {

enum class UploadProtocol { None, Sftp, Ftp };

// Everything one upload pass needs. The window fills it from its controls, the CLI from the saved
// settings and its options. Host, user and password are used trimmed.
struct UploadSettings {
    UploadProtocol protocol = UploadProtocol::Sftp;
    QString host;  // "name" or "name:port"; "[v6 address]:port" also works
    QString user;
    QString password;
    QString folder = QStringLiteral("./");
    bool passive = false;  // FTP only

    // A dead or silent server gives up after these, so it cannot hold the trigger loop.
    std::chrono::milliseconds connectTimeout{10000};
    // A transfer or a server reply that makes no progress for this long is abandoned.
    std::chrono::milliseconds stallTimeout{20000};
    // Where SFTP server keys are recorded; empty means knownHostsDefaultPath().
    QString knownHostsPath;

    // Protocol from the radio buttons: SFTP wins when both are set, as the window allows only one.
    static UploadSettings fromProgramSettings(const data::ProgramSettings &settings, const QString &password);
};

// `RemoteFolderPath`: the folder trimmed, "./" when empty, with a "/" at the end.
QString RemoteFolderPath(const QString &folder);

// The program's own known-hosts file in the user's data folder, shared by the window and the CLI.
QString knownHostsDefaultPath();

QString protocolName(UploadProtocol protocol);

} // namespace castellink::delivery
