#pragma once

#include "data/server_registry.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace castellink::data {

// `IsValidIPAddress`: four dotted groups of at most three digits, each 0..255.
bool isValidIPAddress(const QString &text);

// `ServerNameExists`: looks in the stored list (not in a table being edited), ignoring case and
// outer blanks.
bool serverNameExists(const ServerRegistry &registry, const QString &name);

// The fixed choices of a server's Location.
const QStringList &serverLocations();

// Why a record could not be posted; `ok()` when it was.
struct PostResult {
    enum class Field { None, Name, IP, Host };
    QString title;
    QString text;
    Field focus = Field::None;
    bool ok() const { return text.isEmpty(); }
};

// The registered servers being edited (`memServers`): sorted by Name, one current record, and a
// record buffer that is in browse, edit or insert state like a data set. Every post made by the
// operator and every delete writes the whole list back to the registry at once.
class ServerTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };
    enum class Field { Name, IP, Host, Location };
    enum Column { NameColumn, LocationColumn, ColumnCount };

    explicit ServerTable(ServerRegistry &registry, QObject *parent = nullptr);

    // `LoadServers`: fills the table from the registry and selects `currentServer` (ignoring
    // case) or the first record.
    void loadServers(const QString &currentServer);
    // `SaveServers`: the whole list, in Name order, replaces the stored one.
    void saveServers();

    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Closed; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // A record being inserted counts, so a first server can be chosen before it was saved.
    bool isEmpty() const { return m_records.isEmpty() && m_state != State::Insert; }
    bool isLoading() const { return m_loading; }
    int recordCount() const { return static_cast<int>(m_records.size()); }
    const QList<RegisteredServer> &records() const { return m_records; }

    int currentRow() const { return m_current; }
    // The current record as the editors show it (the buffer while editing).
    RegisteredServer current() const;
    QString nameBeforeEdit() const { return m_nameBeforeEdit; }

    // Moving away from a record being edited posts it first; refused, the move does not happen.
    PostResult setCurrentRow(int row);
    // An editor changed a field: the record goes into edit state (insert on an empty table).
    void setField(Field field, const QString &value);

    PostResult append();
    PostResult append(const RegisteredServer &values);
    PostResult post();
    void cancel();
    // Deletes the current record (a record being inserted is simply dropped).
    void remove();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The state, the current record or its buffer changed: editors and buttons refresh.
    void recordChanged();

private:
    PostResult validate() const;
    int sortedPosition(const RegisteredServer &server) const;
    void setState(State state);
    void emitRowChanged(int row);

    ServerRegistry &m_registry;
    QList<RegisteredServer> m_records;
    RegisteredServer m_buffer;
    State m_state = State::Closed;
    int m_current = -1;
    QString m_nameBeforeEdit;
    bool m_loading = false;
};

} // namespace castellink::data
