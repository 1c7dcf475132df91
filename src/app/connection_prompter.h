#pragma once

#include "data/server_connection.h"

#include <QWidget>
#include <functional>

namespace castellink::app {

// Asks the connection questions in message boxes owned by the main window.
class MessageBoxPrompter final : public data::ConnectionPrompter {
public:
    MessageBoxPrompter(QWidget *owner, std::function<bool()> manageServers)
        : m_owner(owner), m_manageServers(std::move(manageServers)) {}

    bool askSelectDifferentServer(const data::ConnectionQuestion &question) override;
    bool manageServers() override { return m_manageServers(); }

private:
    QWidget *m_owner;
    std::function<bool()> m_manageServers;
};

} // namespace castellink::app
