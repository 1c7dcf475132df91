/*
 * Implements "Locate Server": a header with a help button, a list of found servers and Scan, OK
 * and Cancel buttons. The first show queues a scan; scan asks the owned ServerDiscovery for local
 * servers, then network servers, fills the list, makes the first row current and enables OK only
 * when something was found. selectedAddress turns the chosen entry into an address through
 * data::addressOfEntry.
 */
#include "app/find_server_dialog.h"

#include "app/help_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace castellink::app {

namespace {

// Shows the hourglass for as long as it lives, also when the search throws.
class WaitCursor {
public:
    // The override cursor is set on construction and restored in the destructor; copying is
    // deleted so each set gets exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

FindServerDialog::FindServerDialog(std::unique_ptr<data::ServerDiscovery> discovery, QWidget *parent)
    : QDialog(parent), m_discovery(std::move(discovery))
{
    // A null discovery is replaced by a TcpServerDiscovery, so m_discovery is never null
    // afterwards.
    if (!m_discovery)
        m_discovery = std::make_unique<data::TcpServerDiscovery>();
    setObjectName(QStringLiteral("frmFindNXServer"));
    setWindowTitle(QStringLiteral("Locate Server"));
    resize(420, 380);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto *headerLayout = new QHBoxLayout(header);
    auto *image = new QLabel(header);
    image->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    headerLayout->addWidget(image);
    auto *title = new QLabel(QStringLiteral("Locate Server"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerLayout->addWidget(title, 1);
    auto *help = new QToolButton(header);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setText(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("Help"));
    help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    help->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Help opens scrolled to the "locate-server" topic.
    connect(help, &QToolButton::clicked, this, [this] { showHelp(this, QStringLiteral("locate-server")); });
    headerLayout->addWidget(help);
    layout->addWidget(header);

    auto *intro = new QLabel(QStringLiteral("Click Scan to begin searching for any available servers.  Once located, "
                                            "select the server on the list and click OK."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(QStringLiteral("Available Servers"), this));
    lstServers = new QListWidget(this);
    lstServers->setObjectName(QStringLiteral("lstServers"));
    layout->addWidget(lstServers, 1);

    auto *buttons = new QHBoxLayout;
    btnScan = new QPushButton(QStringLiteral("Scan"), this);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    // Without auto-default, Enter in the dialog goes to OK rather than to Scan or Cancel.
    btnScan->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // OK stays disabled until a scan finds at least one entry.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnScan);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnScan, &QPushButton::clicked, this, &FindServerDialog::scan);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

FindServerDialog::~FindServerDialog() = default;

void FindServerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show queues a scan; showing the dialog again keeps the last list.
    if (m_scanQueued)
        return;
    m_scanQueued = true;
    // The search starts once the window has been drawn.
    QTimer::singleShot(0, this, [this] {
        // The zero-delay timer runs after showEvent returns, and processing events here lets the
        // window paint before the search blocks.
        QApplication::processEvents();
        // Clicking the button runs scan through its clicked connection.
        btnScan->click();
    });
}

void FindServerDialog::scan()
{
    // The cursor is restored when scan returns or throws.
    const WaitCursor wait;
    lstServers->clear();
    btnOK->setEnabled(false);
    for (const QString &entry : m_discovery->localServers()) {
        lstServers->addItem(entry);
        lstServers->setCurrentRow(lstServers->count() - 1);
    }
    // Network servers are listed after the local ones.
    lstServers->addItems(m_discovery->networkServers());
    if (lstServers->count() > 0) {
        lstServers->setCurrentRow(0);
        btnOK->setEnabled(true);
    }
    // Emitted after every search, including one that found nothing.
    emit scanned();
}

QString FindServerDialog::selectedAddress() const
{
    const QListWidgetItem *item = lstServers->currentItem();
    // The current item counts only while it is also selected; otherwise the address is empty.
    if (!item || !item->isSelected())
        return {};
    return data::addressOfEntry(item->text());
}

} // namespace castellink::app
