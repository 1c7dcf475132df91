/*
 * Builds a modal editor over a ServerTable model that wraps the server registry, with a grid of
 * servers, fields for the current record, and buttons to add, delete, save, cancel, locate and
 * connect. Edits go from the fields into the table through setField. The table's recordChanged
 * signal drives refresh, which copies the current record back into the fields, moves the grid
 * selection and enables controls from the table's open, empty and editing state. The list loads
 * only after the first show. Every action method checks its own button's enabled state first, so
 * keys and clicks pass the same guard.
 */
#include "app/registered_servers_dialog.h"

#include "app/find_server_dialog.h"
#include "app/help_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace castellink::app {

namespace {

// Lets only four dotted groups of up to three digits be typed; a complete address is acceptable.
class IPAddressMask final : public QValidator {
public:
    using QValidator::QValidator;
    // Empty text is acceptable so the field can be cleared. The shape pattern lets a partial
    // address such as "192.168." through as Intermediate, while "1234" or "1.2.3.4.5" is Invalid
    // and refused at the keystroke.
    State validate(QString &input, int &) const override
    {
        // Up to three groups, each but the last followed by a point, or four complete groups.
        static const QRegularExpression shape(
            QStringLiteral("^(\\d{1,3}(\\.\\d{1,3}){0,2}\\.?|\\d{1,3}(\\.\\d{1,3}){3})$"));
        if (input.isEmpty() || data::isValidIPAddress(input))
            return Acceptable;
        return shape.match(input).hasMatch() ? Intermediate : Invalid;
    }
};

// Makes a flat header button with a standard style icon. The hint is used both as the text under
// the icon and as the tooltip.
QToolButton *toolButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(hint);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

void setTextIfChanged(QLineEdit *editor, const QString &text)
{
    // Skipping an equal text keeps refresh from moving the cursor and clearing the undo history of
    // the field being typed in.
    if (editor->text() != text)
        editor->setText(text);
}

} // namespace

// The table is parented to the dialog, so it is destroyed with it.
RegisteredServersDialog::RegisteredServersDialog(data::ServerRegistry &registry, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_table(new data::ServerTable(registry, this))
{
    setObjectName(QStringLiteral("frmRegisteredServers"));
    setWindowTitle(QStringLiteral("Manage Servers"));
    // The default hook turns each \r into a line break, because question texts below use "\r\r" to
    // separate paragraphs. It returns the button the box closed with.
    m_message = [this](QMessageBox::Icon icon, const QString &title, const QString &text,
                       QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
        QMessageBox box(icon, title, QString(text).replace(u'\r', u'\n'), buttons, this);
        box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    // Yields the address only when the locate dialog is accepted. Otherwise it yields an empty
    // string, which locateNewServers treats as a cancel.
    m_locate = [this] {
        FindServerDialog locate(nullptr, this);
        return locate.exec() == QDialog::Accepted ? locate.selectedAddress() : QString();
    };
    // The controls must exist before the connection and the first refresh, since refresh writes
    // into them. The first refresh sets the enabled state before any data is loaded.
    buildControls();
    connect(m_table, &data::ServerTable::recordChanged, this, &RegisteredServersDialog::refresh);
    refresh();
}

void RegisteredServersDialog::buildControls()
{
    resize(600, 520);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto *headerLayout = new QHBoxLayout(header);
    auto *title = new QLabel(QStringLiteral("Manage Servers"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerLayout->addWidget(title, 1);
    btnNew = toolButton(header, "btnNew", QStyle::SP_FileIcon, QStringLiteral("New Record"));
    btnDelete = toolButton(header, "btnDelete", QStyle::SP_TrashIcon, QStringLiteral("Delete Record"));
    btnSave = toolButton(header, "btnSave", QStyle::SP_DialogSaveButton, QStringLiteral("Save Changes"));
    btnCancelChanges = toolButton(header, "btnCancelChanges", QStyle::SP_DialogDiscardButton, QStringLiteral("Cancel Changes"));
    btnHelp = toolButton(header, "btnHelp", QStyle::SP_DialogHelpButton, QStringLiteral("Help"));
    for (QToolButton *button : {btnNew, btnDelete, btnSave, btnCancelChanges, btnHelp})
        headerLayout->addWidget(button);
    connect(btnNew, &QToolButton::clicked, this, &RegisteredServersDialog::newRecord);
    connect(btnDelete, &QToolButton::clicked, this, &RegisteredServersDialog::deleteRecord);
    connect(btnSave, &QToolButton::clicked, this, &RegisteredServersDialog::saveChanges);
    connect(btnCancelChanges, &QToolButton::clicked, this, &RegisteredServersDialog::cancelChanges);
    connect(btnHelp, &QToolButton::clicked, this, [this] { showHelp(this, QStringLiteral("manage-servers")); });
    layout->addWidget(header);

    layout->addWidget(new QLabel(QStringLiteral("Registered Servers:"), this));
    grdServers = new QTableView(this);
    grdServers->setObjectName(QStringLiteral("grdServers"));
    grdServers->setModel(m_table);
    grdServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdServers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; a record changes only through the fields below the grid.
    grdServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // refresh uses the table's current row directly as the view row, so the view must keep the
    // model's order.
    grdServers->setSortingEnabled(false);
    grdServers->setTabKeyNavigation(false);
    grdServers->horizontalHeader()->setSectionResizeMode(data::ServerTable::NameColumn, QHeaderView::Stretch);
    grdServers->horizontalHeader()->setSectionResizeMode(data::ServerTable::LocationColumn, QHeaderView::ResizeToContents);
    grdServers->horizontalHeader()->setSectionsClickable(false);
    grdServers->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdServers->verticalHeader()->setMinimumWidth(22);
    grdServers->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdServers->verticalHeader()->setSectionsClickable(false);
    connect(grdServers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                // refresh itself sets the current index. This guard keeps that move from being
                // taken for the operator's choice.
                if (m_refreshing)
                    return;
                // Posting re-sorts the model: leave the view's signal first, then follow the row the
                // view shows by then (a refresh in between may have put it back).
                QTimer::singleShot(0, this, [this] {
                    const int row = grdServers->currentIndex().row();
                    if (row >= 0)
                        gridRowChosen(row);
                });
            });
    // Moves to the clicked row, then connects. connectToSelectedServer posts any pending edit
    // first.
    connect(grdServers, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        gridRowChosen(index.row());
        connectToSelectedServer();
    });
    layout->addWidget(grdServers, 1);

    auto *form = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(80);
    form->addRow(QStringLiteral("Server Name:"), edtName);
    edtIP = new QLineEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    edtIP->setMaxLength(15);
    edtIP->setValidator(new IPAddressMask(edtIP));
    edtIP->setPlaceholderText(QStringLiteral("0.0.0.0"));
    lblIPError = new QLabel(this);
    lblIPError->setObjectName(QStringLiteral("lblIPError"));
    QPalette errorPalette = lblIPError->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    lblIPError->setPalette(errorPalette);
    auto *ipRow = new QHBoxLayout;
    ipRow->addWidget(edtIP, 1);
    ipRow->addWidget(lblIPError, 1);
    form->addRow(QStringLiteral("IP Address:"), ipRow);
    edtHost = new QLineEdit(this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtHost->setPlaceholderText(QStringLiteral("host name[:port] or meet file"));
    btnBrowseHost = new QToolButton(this);
    btnBrowseHost->setObjectName(QStringLiteral("btnBrowseHost"));
    btnBrowseHost->setText(QStringLiteral("..."));
    btnBrowseHost->setToolTip(QStringLiteral("Choose a meet file"));
    auto *hostRow = new QHBoxLayout;
    hostRow->addWidget(edtHost, 1);
    hostRow->addWidget(btnBrowseHost);
    form->addRow(QStringLiteral("Hostname:"), hostRow);
    cboLocation = new QComboBox(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->addItems(data::serverLocations());
    // Index -1 leaves the box blank until refresh finds the record's location in the list.
    cboLocation->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Location:"), cboLocation);
    layout->addLayout(form);

    // textEdited fires only on the operator's edits, not on setText in refresh, so a refresh never
    // writes back into the table.
    connect(edtName, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_table->setField(data::ServerTable::Field::Name, text); });
    connect(edtIP, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_table->setField(data::ServerTable::Field::IP, text);
        updateIPError();
    });
    connect(edtHost, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_table->setField(data::ServerTable::Field::Host, text); });
    // A chosen location is posted at once, like the Save button.
    connect(cboLocation, &QComboBox::activated, this, [this](int index) {
        // The item text is stored, and refresh maps it back through serverLocations().indexOf.
        m_table->setField(data::ServerTable::Field::Location, cboLocation->itemText(index));
        saveChanges();
    });
    connect(btnBrowseHost, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Meet File"), edtHost->text(),
                                                          QStringLiteral("Meet files (*.sqlite *.db);;All files (*)"));
        if (file.isEmpty())
            return;
        // setText does not emit textEdited, so the new host is passed to the table explicitly on
        // the next line.
        edtHost->setText(QDir::toNativeSeparators(file));
        m_table->setField(data::ServerTable::Field::Host, edtHost->text());
    });

    auto *buttons = new QHBoxLayout;
    btnLocate = new QPushButton(QStringLiteral("&Locate New Server(s)"), this);
    btnLocate->setObjectName(QStringLiteral("btnLocate"));
    // Only Connect is the default button, so a plain Enter connects. Ctrl+Enter is taken earlier
    // by the event filter as Save.
    btnLocate->setAutoDefault(false);
    btnConnect = new QPushButton(QStringLiteral("&Connect to Selected Server"), this);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    btnConnect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnLocate);
    buttons->addStretch(1);
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnLocate, &QPushButton::clicked, this, &RegisteredServersDialog::locateNewServers);
    connect(btnConnect, &QPushButton::clicked, this, &RegisteredServersDialog::connectToSelectedServer);
    // Goes to the overridden reject, which discards pending edits.
    connect(btnCancel, &QPushButton::clicked, this, &RegisteredServersDialog::reject);

    // The keys work wherever the focus is, ahead of the editors' own use of them.
    installEventFilter(this);
    // The filter reaches only widgets that exist now, so every control must be built above this
    // point.
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

void RegisteredServersDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes the load happen once, even if the dialog is hidden and shown again.
    if (m_loadQueued)
        return;
    m_loadQueued = true;
    // The list is filled once the window is on screen.
    QTimer::singleShot(0, this, &RegisteredServersDialog::loadServers);
}

void RegisteredServersDialog::loadServers()
{
    // Records the server in use before the load. connectToSelectedServer compares the chosen name
    // against it.
    m_currentServer = m_registry.currentServerName();
    m_table->loadServers(m_currentServer);
}

void RegisteredServersDialog::refresh()
{
    // The guard stays set for the whole body, covering the selection change made below.
    m_refreshing = true;
    const data::RegisteredServer record = m_table->current();
    setTextIfChanged(edtName, record.name);
    setTextIfChanged(edtIP, record.ip);
    setTextIfChanged(edtHost, record.host);
    // A location not in the list gives -1, which blanks the box.
    cboLocation->setCurrentIndex(data::serverLocations().indexOf(record.location));
    updateIPError();

    const int row = m_table->currentRow();
    // A row of -1 or past the end, as with an empty table, clears the grid selection instead.
    if (row >= 0 && row < m_table->rowCount()) {
        grdServers->selectionModel()->setCurrentIndex(m_table->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        grdServers->selectionModel()->clearSelection();
    }

    const bool open = m_table->isOpen();
    // Example: an open table with no rows enables New and Locate but disables Delete and Connect.
    const bool hasRecord = open && !m_table->isEmpty();
    const bool editing = m_table->isEditing();
    btnNew->setEnabled(open);
    btnLocate->setEnabled(open);
    btnDelete->setEnabled(hasRecord);
    btnConnect->setEnabled(hasRecord);
    btnSave->setEnabled(editing);
    btnCancelChanges->setEnabled(editing);
    for (QWidget *editor : std::initializer_list<QWidget *>{edtName, edtIP, edtHost, btnBrowseHost, cboLocation})
        editor->setEnabled(open);
    m_refreshing = false;
}

void RegisteredServersDialog::updateIPError()
{
    // Empty text is no error, so a new record shows no message until something is typed. The
    // tooltip mirrors the label and is empty when the address is valid.
    const QString ip = edtIP->text().trimmed();
    const bool invalid = !ip.isEmpty() && !data::isValidIPAddress(ip);
    lblIPError->setText(invalid ? QStringLiteral("Invalid IP Address") : QString());
    edtIP->setToolTip(lblIPError->text());
}

void RegisteredServersDialog::gridRowChosen(int row)
{
    // Choosing the row that is already current does nothing, so clicking it again does not ask the
    // table to move.
    if (row == m_table->currentRow())
        return;
    const data::PostResult result = m_table->setCurrentRow(row);
    // When the table refuses the move, refresh first puts the grid selection back on the table's
    // row, then the warning is shown.
    if (!result.ok()) {
        refresh();
        showRefusal(result);
    }
}

void RegisteredServersDialog::showRefusal(const data::PostResult &result)
{
    m_message(QMessageBox::Warning, result.title, result.text, QMessageBox::Ok, QMessageBox::Ok);
    // Focus moves to the field the result names only after the box is closed.
    switch (result.focus) {
    case data::PostResult::Field::Name: edtName->setFocus(); break;
    case data::PostResult::Field::IP: edtIP->setFocus(); break;
    case data::PostResult::Field::Host: edtHost->setFocus(); break;
    case data::PostResult::Field::None: break;
    }
}

void RegisteredServersDialog::newRecord()
{
    if (!btnNew->isEnabled())
        return;
    // The table may refuse the append; then the refusal is shown and focus stays where it was.
    const data::PostResult result = m_table->append();
    if (!result.ok()) {
        showRefusal(result);
        return;
    }
    edtName->setFocus();
}

void RegisteredServersDialog::deleteRecord()
{
    if (!btnDelete->isEnabled())
        return;
    // No is the default, so a stray Enter does not delete.
    const auto answer = m_message(QMessageBox::Question, QStringLiteral("Delete Warning"),
                                  QStringLiteral("Are you sure you want to delete this server?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        m_table->remove();
}

void RegisteredServersDialog::saveChanges()
{
    if (!btnSave->isEnabled())
        return;
    const data::PostResult result = m_table->post();
    if (!result.ok())
        showRefusal(result);
}

void RegisteredServersDialog::cancelChanges()
{
    if (btnCancelChanges->isEnabled())
        m_table->cancel();
}

void RegisteredServersDialog::locateNewServers()
{
    if (!btnLocate->isEnabled())
        return;
    const QString address = m_locate();
    if (address.isEmpty())
        return;
    const bool isIP = data::isValidIPAddress(address);
    // Left in insert state for the operator to name and save.
    const data::PostResult result =
        m_table->append({address, isIP ? address : QString(), isIP ? QString() : address, QStringLiteral("LAN / WAN")});
    if (!result.ok()) {
        showRefusal(result);
        return;
    }
    edtName->setFocus();
    // The address stands in as the name, so it is selected to be replaced by typing.
    edtName->selectAll();
}

void RegisteredServersDialog::connectToSelectedServer()
{
    if (!btnConnect->isEnabled())
        return;
    // Pending edits are posted first, so the name taken below is the saved one. A refusal keeps
    // the dialog open.
    if (m_table->isEditing()) {
        const data::PostResult result = m_table->post();
        if (!result.ok()) {
            showRefusal(result);
            return;
        }
    }
    m_selectedServer = m_table->current().name;
    // With no server in use, or the same one chosen, the dialog closes without asking.
    if (m_currentServer.isEmpty() || m_currentServer == m_selectedServer) {
        accept();
        return;
    }
    // The "\r\r" becomes a blank line through the message hook.
    const QString question = QStringLiteral("You are currently set to use the Kestrove Database located on server \"")
        + m_currentServer + QStringLiteral("\" and you have chosen to change to the Kestrove Database located on server \"")
        + m_selectedServer + QStringLiteral("\".") + QStringLiteral("\r\r") + QStringLiteral("Are you sure you want to change servers?");
    // Only Yes accepts. Any other answer leaves the dialog open, though m_selectedServer already
    // holds the new name.
    if (m_message(QMessageBox::Question, QStringLiteral("Change Database Warning"), question,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes)
        accept();
}

void RegisteredServersDialog::reject()
{
    // Pending edits are dropped before closing. This also runs for Escape, which QDialog routes to
    // reject.
    m_table->cancel();
    QDialog::reject();
}

bool RegisteredServersDialog::handleKey(const QKeyEvent *key)
{
    // The keypad flag is removed, so Ctrl with the keypad Enter still counts as Ctrl plus Enter.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int code = key->key();
    // Insert works only without modifiers. Delete, Enter or Return, and Backspace act only with
    // Ctrl alone; any other combination goes on to the widget.
    if (code == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        newRecord();
        return true;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (code) {
    case Qt::Key_Delete: deleteRecord(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: saveChanges(); return true;
    case Qt::Key_Backspace: cancelChanges(); return true;
    default: return false;
    }
}

bool RegisteredServersDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed whether or not the action is enabled, so an editor never sees these keys.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> RegisteredServersDialog::choose(data::ServerRegistry &registry, QWidget *parent)
{
    // The dialog lives on the stack for the modal run. The name is read before it is destroyed.
    RegisteredServersDialog dialog(registry, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedServer();
}

} // namespace castellink::app
