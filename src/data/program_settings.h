#pragma once

#include "data/settings_store.h"

#include <QString>
#include <vector>

namespace castellink::data {

// One Deko unit of the list, shown and saved as "address - port".
struct DekoUnit {
    QString ip;
    int port = 0;
    bool checked = false;

    QString lineText() const;
    // Splits at the first " - "; a port that is not a number reads as 0.
    static DekoUnit fromLineText(const QString &text, bool checked);
    bool operator==(const DekoUnit &) const = default;
};

// The program's own settings, with their defaults when absent. The upload password is not here:
// it lives in the keychain (see secret_store.h).
// The address of the maker's web site that every page footer links to, unless set otherwise.
inline const QString DefaultMakerAddress = QStringLiteral("https://www.brevantis.com/");

struct ProgramSettings {
    QString interval = QStringLiteral("300");
    QString fileSuffix;
    QString username;
    QString folder = QStringLiteral("./");
    QString host;
    QString uri = QStringLiteral("/");
    bool useFtp = false;
    bool useSftp = true;
    bool passive = false;
    QString saveFolder;
    // "MakerAddress": read only (no control edits it), so saving never overwrites a value set by hand.
    QString makerAddress = DefaultMakerAddress;
    std::vector<DekoUnit> dekoUnits;

    // Entries with an empty address are dropped.
    static ProgramSettings load(const SettingsStore &store);
    // Rewrites the Deko list from scratch, in list order.
    void save(SettingsStore &store) const;
};

// The results interval in seconds; `fallback` when the text is not a number (300 as read at start,
// 30 where the results timer re-reads the edit).
int resultsIntervalSeconds(const QString &interval, int fallback = 300);

} // namespace castellink::data
