#include "data/program_settings.h"

namespace castellink::data {

namespace {

const QString kSeparator = QStringLiteral(" - ");

QString unitKey(int n, const QString &name)
{
    return QStringLiteral("Servers/Server%1/%2").arg(n).arg(name);
}

} // namespace

QString DekoUnit::lineText() const
{
    return ip + kSeparator + QString::number(port);
}

DekoUnit DekoUnit::fromLineText(const QString &text, bool checked)
{
    DekoUnit unit;
    unit.checked = checked;
    const qsizetype at = text.indexOf(kSeparator);
    if (at < 0) {
        unit.ip = text;
        return unit;
    }
    unit.ip = text.left(at);
    bool ok = false;
    const int port = text.mid(at + kSeparator.size(), 99).trimmed().toInt(&ok);
    unit.port = ok ? port : 0;
    return unit;
}

ProgramSettings ProgramSettings::load(const SettingsStore &store)
{
    ProgramSettings s;
    const int count = store.integer(QStringLiteral("Servers/NumServers"), 0);
    for (int n = 1; n <= count; ++n) {
        DekoUnit unit;
        unit.ip = store.text(unitKey(n, QStringLiteral("IP"))).trimmed();
        if (unit.ip.isEmpty())
            continue;
        unit.port = store.integer(unitKey(n, QStringLiteral("Port")), 0);
        unit.checked = store.boolean(unitKey(n, QStringLiteral("Checked")), false);
        s.dekoUnits.push_back(unit);
    }
    s.interval = store.text(QStringLiteral("Interval"), QStringLiteral("300"));
    s.fileSuffix = store.text(QStringLiteral("FileSuffix"));
    s.username = store.text(QStringLiteral("Username"));
    s.folder = store.text(QStringLiteral("Folder"), QStringLiteral("./"));
    s.host = store.text(QStringLiteral("Host"));
    s.uri = store.text(QStringLiteral("URI"), QStringLiteral("/"));
    s.useFtp = store.boolean(QStringLiteral("UseFTP"), false);
    s.useSftp = store.boolean(QStringLiteral("UseSFTP"), true);
    s.passive = store.boolean(QStringLiteral("Passive"), false);
    s.saveFolder = store.text(QStringLiteral("SaveFolder"));
    s.makerAddress = store.text(QStringLiteral("MakerAddress")).trimmed();
    if (s.makerAddress.isEmpty())
        s.makerAddress = DefaultMakerAddress;
    return s;
}

void ProgramSettings::save(SettingsStore &store) const
{
    store.remove(QStringLiteral("Servers"));
    store.setInteger(QStringLiteral("Servers/NumServers"), static_cast<int>(dekoUnits.size()));
    int n = 0;
    for (const DekoUnit &unit : dekoUnits) {
        ++n;
        store.setText(unitKey(n, QStringLiteral("IP")), unit.ip);
        store.setInteger(unitKey(n, QStringLiteral("Port")), unit.port);
        store.setBoolean(unitKey(n, QStringLiteral("Checked")), unit.checked);
    }
    store.setText(QStringLiteral("Interval"), interval);
    store.setText(QStringLiteral("FileSuffix"), fileSuffix);
    store.setText(QStringLiteral("Username"), username);
    store.setText(QStringLiteral("Folder"), folder);
    store.setText(QStringLiteral("Host"), host);
    store.setText(QStringLiteral("URI"), uri);
    store.setBoolean(QStringLiteral("UseFTP"), useFtp);
    store.setBoolean(QStringLiteral("UseSFTP"), useSftp);
    store.setBoolean(QStringLiteral("Passive"), passive);
    store.setText(QStringLiteral("SaveFolder"), saveFolder);
    store.sync();
}

int resultsIntervalSeconds(const QString &interval, int fallback)
{
    bool ok = false;
    const int seconds = interval.trimmed().toInt(&ok);
    return ok ? seconds : fallback;
}

} // namespace castellink::data
