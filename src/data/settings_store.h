#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace castellink::data {

// One per-user key "Software\Brevantis\<application>" with the registry's rules: every value is
// stored as a string, a subkey is a group ("Servers/Server1"), and a value that is absent or not a
// number reads as its default.
class SettingsStore {
public:
    explicit SettingsStore(const QString &application);
    static SettingsStore program() { return SettingsStore(QStringLiteral("Castellink")); }
    static SettingsStore product() { return SettingsStore(QStringLiteral("Kestrove")); }

    QString text(const QString &key, const QString &fallback = {}) const;
    int integer(const QString &key, int fallback) const;
    bool boolean(const QString &key, bool fallback) const;
    bool contains(const QString &key) const;

    void setText(const QString &key, const QString &value);
    void setInteger(const QString &key, int value);
    void setBoolean(const QString &key, bool value);
    void remove(const QString &keyOrGroup);
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace castellink::data
