#include "app/registered_servers_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace castellink::app {

RegisteredServersDialog::RegisteredServersDialog(data::ServerRegistry &registry, QWidget *parent)
    : QDialog(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("frmRegisteredServers"));
    setWindowTitle(QStringLiteral("Manage Servers"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Server Name"), QStringLiteral("IP Address"),
                                        QStringLiteral("Hostname"), QStringLiteral("Location")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    auto *add = new QPushButton(QStringLiteral("New Record"), this);
    auto *remove = new QPushButton(QStringLiteral("Delete Record"), this);
    connect(add, &QPushButton::clicked, this, [this] { m_table->insertRow(m_table->rowCount()); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
        saveServers();
    });
    layout->addWidget(add);
    layout->addWidget(remove);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Connect to Selected Server"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Ca&ncel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        saveServers();
        const int row = m_table->currentRow();
        if (row < 0 || !m_table->item(row, 0))
            return;
        m_selectedServer = m_table->item(row, 0)->text().trimmed();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    loadServers();
}

void RegisteredServersDialog::loadServers()
{
    const QList<data::RegisteredServer> servers = m_registry.servers();
    m_table->setRowCount(static_cast<int>(servers.size()));
    const QString current = m_registry.currentServerName();
    int row = 0;
    for (const data::RegisteredServer &server : servers) {
        m_table->setItem(row, 0, new QTableWidgetItem(server.name));
        m_table->setItem(row, 1, new QTableWidgetItem(server.ip));
        m_table->setItem(row, 2, new QTableWidgetItem(server.host));
        m_table->setItem(row, 3, new QTableWidgetItem(server.location));
        if (server.name.compare(current, Qt::CaseInsensitive) == 0)
            m_table->setCurrentCell(row, 0);
        ++row;
    }
    if (m_table->currentRow() < 0 && row > 0)
        m_table->setCurrentCell(0, 0);
}

void RegisteredServersDialog::saveServers()
{
    QList<data::RegisteredServer> servers;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto text = [this, row](int column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        if (!text(0).isEmpty())
            servers.append({text(0), text(1), text(2), text(3)});
    }
    m_registry.setServers(servers);
}

std::optional<QString> RegisteredServersDialog::choose(data::ServerRegistry &registry, QWidget *parent)
{
    RegisteredServersDialog dialog(registry, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedServer();
}

} // namespace castellink::app
