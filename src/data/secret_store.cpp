/*
 * Keeps secrets in the system keychain through QtKeychain, or in a per-run hash when no keychain
 * answers. It also reads and saves the upload password under one fixed key. Each keychain call
 * blocks in a local event loop until its job finishes. The upload password is moved out of
 * clear-text settings only when the secret store reports that it persists.
 */
#include "data/secret_store.h"

#include <QEventLoop>
#include <QHash>
#include <qt6keychain/keychain.h>

namespace castellink::data {

namespace {

const QString kService = QStringLiteral("Castellink");
const QString kUploadPasswordKey = QStringLiteral("UploadPassword");

// Runs a keychain job to its end; the jobs report through the event loop.
void runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The jobs live on the caller's stack, so auto-deletion would free them before error() and
    // textData() are read.
    job.setAutoDelete(false);
    job.start();
    loop.exec();
}

class KeychainSecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString &key) override
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(key);
        // Any job error, including a missing entry, reads as no value.
        runJob(job);
        if (job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }

    bool write(const QString &key, const QString &value) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(key);
        job.setTextData(value);
        runJob(job);
        return job.error() == QKeychain::NoError;
    }

    void remove(const QString &key) override
    {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        runJob(job);
    }

    bool persistent() const override { return true; }

    // A keychain that cannot be reached fails with something other than "no such entry".
    static bool answers()
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QStringLiteral("probe"));
        runJob(job);
        // "Entry not found" still proves the keychain is reachable. Only other errors send
        // systemSecretStore to the memory fallback.
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
};

} // namespace

std::optional<QString> MemorySecretStore::read(const QString &key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return it.value();
}

bool MemorySecretStore::write(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    return true;
}

void MemorySecretStore::remove(const QString &key)
{
    m_values.remove(key);
}

std::unique_ptr<SecretStore> systemSecretStore()
{
    if (KeychainSecretStore::answers())
        return std::make_unique<KeychainSecretStore>();
    return std::make_unique<MemorySecretStore>();
}

QString loadUploadPassword(SettingsStore &programStore, SecretStore &secrets)
{
    const QString legacyKey = QStringLiteral("Password");
    if (programStore.contains(legacyKey)) {
        const QString legacy = programStore.text(legacyKey);
        // The clear-text value stays in the settings when the write fails or the store is
        // memory-only, so the next run can migrate it again. The legacy value is returned either
        // way.
        if (secrets.write(kUploadPasswordKey, legacy) && secrets.persistent()) {
            programStore.remove(legacyKey);
            programStore.sync();
        }
        return legacy;
    }
    // An absent or unreadable secret gives an empty password.
    return secrets.read(kUploadPasswordKey).value_or(QString());
}

void saveUploadPassword(SecretStore &secrets, const QString &password)
{
    // An empty password deletes the stored entry instead of storing an empty string.
    if (password.isEmpty())
        secrets.remove(kUploadPasswordKey);
    else
        secrets.write(kUploadPasswordKey, password);
}

} // namespace castellink::data
