#pragma once

#include "data/settings_store.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace castellink::data {

// Where secrets are kept: the system keychain when there is one, otherwise memory for the run.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> read(const QString &key) = 0;
    // False when the secret could not be kept.
    virtual bool write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    // False when secrets last only as long as this run.
    virtual bool persistent() const = 0;
};

class MemorySecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    bool persistent() const override { return false; }

private:
    QHash<QString, QString> m_values;
};

// The system keychain (Secret Service, Keychain, Credential Manager), falling back to memory
// when none answers.
std::unique_ptr<SecretStore> systemSecretStore();

// The upload password: from the keychain, moving an old clear-text "Password" value there and
// removing it from the settings.
QString loadUploadPassword(SettingsStore &programStore, SecretStore &secrets);
void saveUploadPassword(SecretStore &secrets, const QString &password);

} // namespace castellink::data
