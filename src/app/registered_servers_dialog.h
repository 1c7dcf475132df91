#pragma once

#include "data/server_registry.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace castellink::app {

// "Manage Servers": edits the registered servers and picks the one to connect to.
class RegisteredServersDialog : public QDialog {
    Q_OBJECT
public:
    RegisteredServersDialog(data::ServerRegistry &registry, QWidget *parent = nullptr);

    QString selectedServer() const { return m_selectedServer; }

    // Shows the dialog modally; the chosen name, or nothing on Cancel.
    static std::optional<QString> choose(data::ServerRegistry &registry, QWidget *parent);

private:
    void loadServers();
    void saveServers();

    data::ServerRegistry &m_registry;
    QTableWidget *m_table = nullptr;
    QString m_selectedServer;
};

} // namespace castellink::app
