/*
 * Wraps one per-user QSettings in the platform's native format and stores every value as a string.
 * Integers and booleans are written as text and parsed back, falling back when absent or
 * unparsable.
 */
#include "data/settings_store.h"

namespace castellink::data {

SettingsStore::SettingsStore(const QString &application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Brevantis"), application))
{
}

QString SettingsStore::text(const QString &key, const QString &fallback) const
{
    const QVariant value = m_settings->value(key);
    // An absent key gives the fallback. A stored empty value gives an empty string, not the
    // fallback.
    return value.isValid() ? value.toString() : fallback;
}

int SettingsStore::integer(const QString &key, int fallback) const
{
    bool ok = false;
    // The value is trimmed first, so " 12 " reads as 12. "12abc" or an empty value gives the
    // fallback.
    const int value = text(key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool SettingsStore::boolean(const QString &key, bool fallback) const
{
    // Accepts "true" or "false" in any case, then any integer, with non-zero meaning true: "2" is
    // true, "0" is false, and "yes" gives the fallback.
    const QString value = text(key).trimmed();
    if (value.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number != 0 : fallback;
}

bool SettingsStore::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void SettingsStore::setText(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
}

void SettingsStore::setInteger(const QString &key, int value)
{
    m_settings->setValue(key, QString::number(value));
}

void SettingsStore::setBoolean(const QString &key, bool value)
{
    // Written as "1" or "0", which boolean() and integer() both read back.
    m_settings->setValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::remove(const QString &keyOrGroup)
{
    m_settings->remove(keyOrGroup);
}

void SettingsStore::sync()
{
    m_settings->sync();
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

} // namespace castellink::data
