#pragma once

#include "data/settings_store.h"

#include <QList>
#include <QString>
#include <optional>

namespace castellink::data {

// A database server registered in the scoring product's key. Host may also be the path of a
// meet file.
struct RegisteredServer {
    QString name;
    QString ip;
    QString host;
    QString location;
    bool operator==(const RegisteredServer &) const = default;
};

// The list of registered servers, shared with the scoring product and kept in its format.
class ServerRegistry {
public:
    explicit ServerRegistry(SettingsStore &productStore) : m_store(productStore) {}

    QString currentServerName() const;
    void setCurrentServerName(const QString &name);

    QList<RegisteredServer> servers() const;
    void setServers(const QList<RegisteredServer> &servers);
    // Exact, case-sensitive match on the name.
    std::optional<RegisteredServer> find(const QString &name) const;

private:
    SettingsStore &m_store;
};

} // namespace castellink::data
