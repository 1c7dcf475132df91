#pragma once

#include "delivery/upload_settings.h"
#include "text/error.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace castellink::delivery {

// Receives the texts of `lblFTPStatus` as the upload goes.
using StatusCallback = std::function<void(const QString &)>;

class UploadError : public Error {
public:
    using Error::Error;
};

struct UploadReport {
    int files = 0;     // transfers made (a path listed twice counts twice)
    qint64 bytes = 0;
    int skipped = 0;   // listed paths whose file no longer exists
};

// The upload step of a pass: every listed file that still exists goes, in order, to
// RemoteFolderPath(settings.folder) + its file name over one new connection, replacing a remote
// file of that name byte for byte. The connection is closed at the end, also after a failure,
// which is then thrown as UploadError. With UploadProtocol::None nothing happens.
UploadReport uploadFiles(const QStringList &paths, const UploadSettings &settings, const StatusCallback &status = {});

} // namespace castellink::delivery
