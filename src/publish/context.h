#pragma once

#include "data/database.h"
#include "data/program_settings.h"
#include "delivery/deko.h"
#include "scoring/lookups.h"
#include "scoring/meet_settings.h"
#include "text/xml_builder.h"

#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace castellink::publish {

// Which documents of one discipline are made (the Women / Men group boxes).
struct DisciplineChoice {
    bool enabled = true;   // chkWomen / chkMen
    bool results = true;   // chkWAA / chkMAA
    bool team = true;      // chkWTeam / chkMTeam
    bool ncaa = true;      // chkWNCAA / chkMNCAA
    bool noTeam = false;   // chkWNoTeam / chkMNoTeam
};

struct FurtherMeet {
    int meetId = 0;
    int percent = 100;
};

// Everything the operator chose, as the window's controls or the command line give it.
struct PublishOptions {
    int meetId = 0;                          // the current meet (dblcboMeets)
    int percent1 = 100;                      // EditPct1
    std::vector<FurtherMeet> furtherMeets;   // Meet #2..#4 while ticked, in order
    QStringList sessions;                    // checked sessions, in picker order
    QString currentSession;                  // the Sessions row the picker leaves current
    QString outputFolder;                    // ends with a separator
    QString suffix;                          // EditSuffix
    DisciplineChoice women;
    DisciplineChoice men;
    bool useJson = true;                     // chkUseJSON
    bool includeExhibition = true;           // chkIncExhib
    bool faCannotPlace = false;              // chkFACannot
    bool twoAttempts = false;                // chk2Attempt
    delivery::DekoSettings deko;             // chkEnableDeko, EditURI, chklstDeko
    bool uploadEnabled = false;              // chkEnableFTP
    QString makerAddress = data::DefaultMakerAddress;   // the page footers' link (setting "MakerAddress")

    bool combined() const { return !furtherMeets.empty(); }
    const DisciplineChoice &discipline(int eventId) const { return eventId == 1 ? women : men; }
};

// The publishing context: the database, the operator's options, the message being built, the
// files written in the current pass and the Deko sender. The window and the command line each
// own one; every generator is a function that takes it.
class PublishContext {
public:
    PublishContext(const data::Database &database, delivery::DekoSender &deko) : m_database(database), m_deko(deko) {}

    const data::Database &database() const { return m_database; }
    PublishOptions &options() { return m_options; }
    const PublishOptions &options() const { return m_options; }
    int meetId() const { return m_options.meetId; }

    // The current meet's Meets row (empty record when the meet does not exist).
    QSqlRecord meet() const;
    QString meetCode() const;
    bool sanctionOrgIsSO() const;

    scoring::MeetSettings meetSettings() const { return scoring::MeetSettings::fromRecord(meet()); }
    // Levels, DBonus and JNBonus, read once and kept (the lasting tables).
    const scoring::LevelRules &levelRules();
    const scoring::BonusLookup &bonuses();
    // Start re-reads the bonus tables, so edits made in the scoring product since are used.
    void refreshBonusTables();

    // CheckedItemsText("Session", 1): the SQL in-list of the checked sessions.
    QString sessionsSql() const;
    // CheckedItemsText("Session", 0): the "Session" attribute of messages.
    QString sessionsAttribute() const;
    bool hasSessions() const { return !m_options.sessions.isEmpty(); }

    // MessageLines and UploadFiles.
    text::MessageLines &message() { return m_message; }
    const text::MessageLines &message() const { return m_message; }
    QStringList &uploadFiles() { return m_uploadFiles; }
    const QStringList &uploadFiles() const { return m_uploadFiles; }

    // OutputFolder + MeetCode + name part + suffix + extension; database and operator texts made
    // safe as file-name parts.
    QString documentPath(const QString &namePart, const QString &extension) const;
    // Saves MessageLines to the path as a whole and appends the path to UploadFiles.
    void saveMessage(const QString &path);
    // Shows MessageLines (Memo1).
    void showMessage();
    // SendToDeko / SendJsonToDeko.
    void sendToDeko();
    void sendJsonToDeko(const nlohmann::ordered_json &document);
    delivery::DekoSender &deko() { return m_deko; }

    // Where shown messages and reports go: the window's memo, the command line's output.
    std::function<void(const QStringList &lines)> onShowMessage;
    std::function<void(const QString &line)> onReport;
    // The upload step of a pass; unset means uploading is not available.
    std::function<void(const QStringList &files)> uploader;

private:
    void report(const QString &line) const;

    const data::Database &m_database;
    delivery::DekoSender &m_deko;
    PublishOptions m_options;
    std::optional<scoring::LevelRules> m_levelRules;
    std::optional<scoring::BonusLookup> m_bonuses;
    text::MessageLines m_message;
    QStringList m_uploadFiles;
};

} // namespace castellink::publish
