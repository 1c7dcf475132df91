#pragma once

#include "data/server_registry.h"
#include "data/server_table.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace castellink::app {

// "Manage Servers" (`TfrmRegisteredServers`): keeps the list of registered database servers,
// shared with the scoring product, and picks the one to connect to.
class RegisteredServersDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegisteredServersDialog(data::ServerRegistry &registry, QWidget *parent = nullptr);

    // Shows the dialog modally; the chosen name, or nothing on Cancel.
    static std::optional<QString> choose(data::ServerRegistry &registry, QWidget *parent);

    // `SelectedServer`: the name chosen when the dialog closed with OK.
    QString selectedServer() const { return m_selectedServer; }
    // `CurrentServer`: the server in use when the list was loaded.
    QString currentServer() const { return m_currentServer; }
    const data::ServerTable &serverTable() const { return *m_table; }

    // Message boxes go through this, so that tests can answer them.
    using MessageHook = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon, const QString &title, const QString &text, QMessageBox::StandardButtons,
        QMessageBox::StandardButton defaultButton)>;
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    // The Locate Server dialog: the address chosen, empty on Cancel.
    void setLocateHook(std::function<QString()> hook) { m_locate = std::move(hook); }

    // The tool buttons, keys and buttons; each does nothing while disabled.
    void newRecord();
    void deleteRecord();
    void saveChanges();
    void cancelChanges();
    void locateNewServers();
    void connectToSelectedServer();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadServers();
    void refresh();
    void showRefusal(const data::PostResult &result);
    void gridRowChosen(int row);
    void updateIPError();
    bool handleKey(const QKeyEvent *key);

    data::ServerRegistry &m_registry;
    data::ServerTable *m_table = nullptr;
    QString m_currentServer;
    QString m_selectedServer;
    MessageHook m_message;
    std::function<QString()> m_locate;
    bool m_loadQueued = false;
    bool m_refreshing = false;

    QToolButton *btnNew = nullptr, *btnDelete = nullptr, *btnSave = nullptr, *btnCancelChanges = nullptr,
                *btnHelp = nullptr;
    QTableView *grdServers = nullptr;
    QLineEdit *edtName = nullptr, *edtIP = nullptr, *edtHost = nullptr;
    QToolButton *btnBrowseHost = nullptr;
    QLabel *lblIPError = nullptr;
    QComboBox *cboLocation = nullptr;
    QPushButton *btnLocate = nullptr, *btnConnect = nullptr, *btnCancel = nullptr;
};

} // namespace castellink::app
