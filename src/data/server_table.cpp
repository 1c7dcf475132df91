/*
 * Presents the registered servers as a Qt table model with a data-set-like buffer. While the state
 * is Edit or Insert, changes go to m_buffer. post() validates the buffer, puts the trimmed record
 * at its sorted place and writes the whole list through the registry. A record being inserted is a
 * virtual row at index recordCount(), which exists only in rowCount(), data() and headerData().
 * setCurrentRow and append post an open buffer first, so at most one record is edited at a time.
 * The table starts Closed, and setField and append do nothing until loadServers() has run.
 */
#include "data/server_table.h"

#include <algorithm>

namespace castellink::data {

bool isValidIPAddress(const QString &text)
{
    if (text.size() > 15 || text.startsWith(u'.'))
        return false;
    if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); }))
        return false;
    // Rejects a trailing dot or two dots in a row, so no group is empty: "1..2.3" fails here.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'.' && (i + 1 == text.size() || text.at(i + 1) == u'.'))
            return false;
    }
    const QStringList groups = text.split(u'.');
    for (const QString &group : groups) {
        // Groups are digits only by now, so toInt reads them fully. "256" fails, and "007" passes
        // as 7.
        if (group.size() > 3 || group.toInt() > 255)
            return false;
    }
    // The editor's mask has four groups; a fifth would never connect.
    return groups.size() == 4;
}

bool serverNameExists(const ServerRegistry &registry, const QString &name)
{
    // Both sides are trimmed and upper-cased, so " main " matches "MAIN". The registry is read
    // fresh, so unsaved rows of a ServerTable are not seen.
    const QString wanted = name.trimmed().toUpper();
    const QList<RegisteredServer> stored = registry.servers();
    return std::any_of(stored.cbegin(), stored.cend(),
                       [&wanted](const RegisteredServer &server) { return server.name.trimmed().toUpper() == wanted; });
}

const QStringList &serverLocations()
{
    static const QStringList locations{QStringLiteral("LAN / WAN"), QStringLiteral("Local PC"), QStringLiteral("Remote")};
    return locations;
}

namespace {

// Orders names ignoring case, with an exact comparison as the tie-break so that "Alpha" and
// "alpha" keep a fixed order ("Alpha" first, since 'A' < 'a').
bool nameLess(const RegisteredServer &a, const RegisteredServer &b)
{
    const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.name < b.name;
}

} // namespace

ServerTable::ServerTable(ServerRegistry &registry, QObject *parent) : QAbstractTableModel(parent), m_registry(registry) {}

void ServerTable::loadServers(const QString &currentServer)
{
    // post() neither validates nor saves while m_loading is set.
    m_loading = true;
    beginResetModel();
    m_records.clear();
    // Records with an empty name are dropped here, so the next save also drops them from the
    // store.
    for (const RegisteredServer &server : m_registry.servers()) {
        if (!server.name.isEmpty())
            m_records.append(server);
    }
    std::stable_sort(m_records.begin(), m_records.end(), nameLess);
    m_state = State::Browse;
    m_buffer = {};
    m_nameBeforeEdit.clear();
    const auto found = std::find_if(m_records.cbegin(), m_records.cend(), [&currentServer](const RegisteredServer &s) {
        return s.name.compare(currentServer, Qt::CaseInsensitive) == 0;
    });
    // An unknown or empty currentServer selects row 0, and an empty table gives -1.
    m_current = found != m_records.cend() ? static_cast<int>(found - m_records.cbegin()) : (m_records.isEmpty() ? -1 : 0);
    endResetModel();
    m_loading = false;
    emit recordChanged();
}

void ServerTable::saveServers()
{
    m_registry.setServers(m_records);
}

RegisteredServer ServerTable::current() const
{
    if (isEditing())
        return m_buffer;
    return m_current >= 0 && m_current < recordCount() ? m_records.at(m_current) : RegisteredServer{};
}

PostResult ServerTable::setCurrentRow(int row)
{
    if (row == m_current)
        return {};
    if (isEditing()) {
        // Posting re-sorts the records: remember the target by name.
        const bool target = row >= 0 && row < recordCount() && !(m_state == State::Edit && row == m_current);
        const QString targetName = target ? m_records.at(row).name : QString();
        PostResult result = post();
        if (!result.ok() || !target)
            return result;
        const auto found = std::find_if(m_records.cbegin(), m_records.cend(),
                                        [&targetName](const RegisteredServer &s) { return s.name == targetName; });
        row = static_cast<int>(found - m_records.cbegin());
    }
    // A name not found after posting gives row == recordCount(), and the move stops here.
    if (row < 0 || row >= recordCount() || row == m_current)
        return {};
    const int old = m_current;
    m_current = row;
    emitRowChanged(old);
    emitRowChanged(m_current);
    emit recordChanged();
    return {};
}

void ServerTable::setField(Field field, const QString &value)
{
    if (!isOpen())
        return;
    // The first change to a browsed record copies it into the buffer and remembers its name, which
    // validate() uses to tell a rename. On an empty table the change starts an insert instead.
    if (m_state == State::Browse) {
        if (m_records.isEmpty()) {
            append();
        } else {
            m_buffer = m_records.at(m_current);
            m_nameBeforeEdit = m_buffer.name;
            setState(State::Edit);
        }
    }
    switch (field) {
    case Field::Name: m_buffer.name = value; break;
    case Field::IP: m_buffer.ip = value; break;
    case Field::Host: m_buffer.host = value; break;
    case Field::Location: m_buffer.location = value; break;
    }
    emitRowChanged(m_current);
    emit recordChanged();
}

PostResult ServerTable::append()
{
    return append(RegisteredServer{});
}

PostResult ServerTable::append(const RegisteredServer &values)
{
    if (!isOpen())
        return {};
    // A failed post of the open record is returned, and no row is added.
    if (isEditing()) {
        PostResult result = post();
        if (!result.ok())
            return result;
    }
    const int row = recordCount();
    // The row is only virtual: m_records is unchanged and rowCount() grows because the state
    // becomes Insert. That is why beginInsertRows must come before the state change.
    beginInsertRows({}, row, row);
    m_buffer = values;
    m_nameBeforeEdit.clear();
    m_state = State::Insert;
    const int old = m_current;
    m_current = row;
    endInsertRows();
    // Refreshes the previous row so its indicator is cleared.
    emitRowChanged(old);
    emit recordChanged();
    return {};
}

PostResult ServerTable::validate() const
{
    PostResult result;
    const QString name = m_buffer.name.trimmed();
    const QString ip = m_buffer.ip.trimmed();
    // A malformed IP is reported on its own, before missing fields. An empty IP is accepted when a
    // Host is given.
    if (!ip.isEmpty() && !isValidIPAddress(ip))
        return {QStringLiteral("Validation Error"), QStringLiteral("Invalid IP Address"), PostResult::Field::IP};
    QStringList problems;
    if (name.isEmpty())
        problems << QStringLiteral("You must enter a name for this server.");
    if (ip.isEmpty() && m_buffer.host.trimmed().isEmpty())
        problems << QStringLiteral("You must enter an IP Address or Hostname for this server.");
    if (!problems.isEmpty()) {
        // Both missing-field messages are joined by a carriage return. Focus goes to Name if it is
        // empty, otherwise to IP.
        return {QStringLiteral("Validation Error"), problems.join(u'\r'),
                name.isEmpty() ? PostResult::Field::Name : PostResult::Field::IP};
    }
    // A new record's name always counts as changed.
    const bool renamed = m_state == State::Insert || name.compare(m_nameBeforeEdit.trimmed(), Qt::CaseInsensitive) != 0;
    // An edited record that keeps its name (ignoring case and blanks) skips the check, since the
    // stored list still holds it. "main" changed to "Main" is not a rename.
    if (renamed && serverNameExists(m_registry, name)) {
        return {QStringLiteral("Duplicate Warning"),
                QStringLiteral("A server with that name has already been entered.  Please choose a different name."),
                PostResult::Field::Name};
    }
    return result;
}

PostResult ServerTable::post()
{
    if (!isEditing())
        return {};
    if (!m_loading) {
        PostResult result = validate();
        if (!result.ok())
            return result;
    }
    // Stored trimmed: the product and the connection compare names exactly after trimming.
    RegisteredServer record{m_buffer.name.trimmed(), m_buffer.ip.trimmed(), m_buffer.host.trimmed(),
                            m_buffer.location.trimmed()};
    beginResetModel();
    // The edited record is taken out and reinserted at its sorted place, so a rename can move it.
    // Other rows shift too, which is why the model is reset.
    if (m_state == State::Edit)
        m_records.removeAt(m_current);
    const int position = sortedPosition(record);
    m_records.insert(position, record);
    m_current = position;
    m_state = State::Browse;
    m_buffer = {};
    m_nameBeforeEdit.clear();
    endResetModel();
    if (!m_loading)
        saveServers();
    emit recordChanged();
    return {};
}

void ServerTable::cancel()
{
    if (m_state == State::Insert) {
        // The virtual row sits at recordCount(). Its removal is announced before the state change
        // drops it from rowCount(). The current row becomes the last record, or -1 when there is
        // none.
        const int row = recordCount();
        beginRemoveRows({}, row, row);
        m_state = State::Browse;
        m_current = m_records.isEmpty() ? -1 : recordCount() - 1;
        endRemoveRows();
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        emitRowChanged(m_current);
    } else {
        return;
    }
    m_buffer = {};
    m_nameBeforeEdit.clear();
    emitRowChanged(m_current);
    emit recordChanged();
}

void ServerTable::remove()
{
    // A record being inserted is not in m_records, so deleting it is a cancel and writes nothing.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (!isOpen() || m_current < 0 || m_current >= recordCount())
        return;
    beginRemoveRows({}, m_current, m_current);
    m_records.removeAt(m_current);
    m_state = State::Browse;
    m_buffer = {};
    m_nameBeforeEdit.clear();
    // The index stays, so the next record becomes current. Removing the last row selects the new
    // last one, and emptying the table gives min(0, -1) = -1.
    m_current = std::min(m_current, recordCount() - 1);
    endRemoveRows();
    saveServers();
    emitRowChanged(m_current);
    emit recordChanged();
}

int ServerTable::sortedPosition(const RegisteredServer &server) const
{
    // upper_bound puts a record after any that nameLess treats as equal, such as an exact-name
    // twin.
    return static_cast<int>(std::upper_bound(m_records.cbegin(), m_records.cend(), server, nameLess) - m_records.cbegin());
}

void ServerTable::setState(State state)
{
    m_state = state;
    emitRowChanged(m_current);
}

void ServerTable::emitRowChanged(int row)
{
    // Rows outside the model, such as -1, are ignored. The virtual insert row counts as inside.
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

int ServerTable::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return recordCount() + (m_state == State::Insert ? 1 : 0);
}

int ServerTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServerTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const int row = index.row();
    // The current row shows the buffer while editing. Any row past the records can only be the
    // virtual insert row, so it also shows the buffer.
    const RegisteredServer &server =
        (isEditing() && row == m_current) ? m_buffer : (row < recordCount() ? m_records.at(row) : m_buffer);
    // Any column other than NameColumn shows the location.
    return index.column() == NameColumn ? server.name : server.location;
}

QVariant ServerTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section == NameColumn)
            return QStringLiteral("Server Name");
        if (section == LocationColumn)
            return QStringLiteral("Location");
        return {};
    }
    // The row indicator: the current record, and whether it is being edited or inserted.
    if (section != m_current)
        return QString();
    // Closed and Browse share the browse mark.
    switch (m_state) {
    case State::Edit: return QStringLiteral("\u270E");
    case State::Insert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

} // namespace castellink::data
