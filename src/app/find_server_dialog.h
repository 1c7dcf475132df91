#pragma once

#include "data/server_discovery.h"

#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;

namespace castellink::app {

// "Locate Server" (`TfrmFindNXServer`): searches by itself once shown, lists the database servers
// that answered, and hands back the address of the one chosen.
class FindServerDialog : public QDialog {
    Q_OBJECT
public:
    // Without a discovery, this computer and its own networks are searched.
    explicit FindServerDialog(std::unique_ptr<data::ServerDiscovery> discovery = {}, QWidget *parent = nullptr);
    ~FindServerDialog() override;

    // `SelectedAddress`: the text after the first "@" of the selected entry; empty when none.
    QString selectedAddress() const;
    // "Scan": clears the list and searches anew.
    void scan();

signals:
    // A search is over and the list shows what it found.
    void scanned();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<data::ServerDiscovery> m_discovery;
    QListWidget *lstServers = nullptr;
    QPushButton *btnScan = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    bool m_scanQueued = false;
};

} // namespace castellink::app
