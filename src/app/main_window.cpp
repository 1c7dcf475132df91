/*
 * Builds the operator window in code and ties its controls to the meet database, the stored
 * settings and the publishing core. The constructor installs the default hooks and lays out and
 * wires every control; startUp must then run before any timer or button does real work, because it
 * chooses and connects a server, fills the meet pickers and loads the settings. Each timer tick
 * and button asks context() for a PublishContext that is rebuilt whenever the database changes and
 * whose options are copied from the controls on every call. Entry points run through guarded, so
 * errors reach appException, which restarts the program when the server connection is lost.
 */
#include "app/main_window.h"

#include "app/brv_checked_combo.h"
#include "app/connection_prompter.h"
#include "app/deko_dialog.h"
#include "delivery/uploader.h"
#include "app/registered_servers_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace castellink::app {

namespace {

// Extra arguments, such as a caption, go to the constructor before the parent, and the object name
// is set to the member's name.
template <typename Widget, typename... Args>
Widget *named(QWidget *parent, const char *name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Weight for one meet as a whole percentage from 0 to 999, starting at 100.
QSpinBox *percentField(QWidget *parent, const char *name)
{
    auto *field = named<QSpinBox>(parent, name);
    field->setRange(0, 999);
    field->setValue(100);
    return field;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    resize(857, 705);
    // The default dialog hook seeds the modal Deko dialog with the caller's strings and writes the
    // edited values back only on OK, so a cancel leaves address and port untouched.
    m_dekoDialog = [this](QString &address, QString &port) {
        DekoDialog dialog(this);
        dialog.EditIP->setText(address);
        dialog.EditPort->setText(port);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        address = dialog.EditIP->text();
        port = dialog.EditPort->text();
        return true;
    };
    m_showMessage = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    // Starts a fresh copy of this executable with the same arguments, minus the program path at
    // index 0, then ends this event loop with status 0.
    m_restart = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        QCoreApplication::exit(0);
    };
    buildControls();
}

MainWindow::~MainWindow()
{
    // Only a run that finished startUp saves, so a run that ended during start-up never overwrites
    // the stored settings with the controls' defaults.
    if (m_started)
        writeSettingsBack();
    // From here on loadSessions returns at once, so an index change signalled while members and
    // child widgets are torn down never reaches the database.
    m_openingTables = true;
}

// Only std::exception is caught; anything else leaves the slot unhandled.
template <typename Fn> void MainWindow::guarded(Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &error) {
        appException(error);
    }
}

void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // Two columns: meets and options in row 0, Deko and upload in row 1, disciplines and buttons
    // in row 2, two status labels, then the log, which takes all spare height.
    auto *layout = new QGridLayout(central);

    // Meets and their weights in combined results.
    auto *meets = new QGroupBox(QStringLiteral("Meets"), central);
    auto *meetGrid = new QGridLayout(meets);
    dblcboMeets = named<QComboBox>(meets, "dblcboMeets");
    dblcboMeets->setMaxVisibleItems(20);
    EditPct1 = percentField(meets, "EditPct1");
    meetGrid->addWidget(new QLabel(QStringLiteral("Meet #1"), meets), 0, 0);
    meetGrid->addWidget(dblcboMeets, 0, 1);
    meetGrid->addWidget(EditPct1, 0, 2);
    chkMeet2 = named<QCheckBox>(meets, "chkMeet2", QStringLiteral("Meet #2"));
    chkMeet3 = named<QCheckBox>(meets, "chkMeet3", QStringLiteral("Meet #3"));
    chkMeet4 = named<QCheckBox>(meets, "chkMeet4", QStringLiteral("Meet #4"));
    dblcboMeet2 = named<QComboBox>(meets, "dblcboMeet2");
    dblcboMeet3 = named<QComboBox>(meets, "dblcboMeet3");
    dblcboMeet4 = named<QComboBox>(meets, "dblcboMeet4");
    EditPct2 = percentField(meets, "EditPct2");
    EditPct3 = percentField(meets, "EditPct3");
    EditPct4 = percentField(meets, "EditPct4");
    // Rows 1 to 3 each hold a box, a meet picker and a weight for one extra meet; picker and
    // weight stay disabled until their box is checked.
    const std::array<std::tuple<QCheckBox *, QComboBox *, QSpinBox *>, 3> further{
        {{chkMeet2, dblcboMeet2, EditPct2}, {chkMeet3, dblcboMeet3, EditPct3}, {chkMeet4, dblcboMeet4, EditPct4}}};
    int row = 1;
    for (const auto &[box, picker, percent] : further) {
        meetGrid->addWidget(box, row, 0);
        meetGrid->addWidget(picker, row, 1);
        meetGrid->addWidget(percent, row, 2);
        picker->setEnabled(false);
        percent->setEnabled(false);
        ++row;
    }
    // Only meet 2's box starts enabled; chainMeetBox enables each further box once the one before
    // it is checked.
    chkMeet3->setEnabled(false);
    chkMeet4->setEnabled(false);
    chainMeetBox(chkMeet2, dblcboMeet2, EditPct2, chkMeet3);
    chainMeetBox(chkMeet3, dblcboMeet3, EditPct3, chkMeet4);
    chainMeetBox(chkMeet4, dblcboMeet4, EditPct4, nullptr);
    chkcboSession = named<BrvCheckedCombo>(meets, "chkcboSession");
    meetGrid->addWidget(new QLabel(QStringLiteral("Session:"), meets), row, 0);
    meetGrid->addWidget(chkcboSession, row, 1, 1, 2);
    layout->addWidget(meets, 0, 0);
    // Choosing another first meet reloads its sessions; a database error from that query goes to
    // appException.
    connect(dblcboMeets, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { loadSessions(); }); });

    // Ranking options and output.
    auto *options = new QGroupBox(QStringLiteral("Options"), central);
    auto *optionForm = new QFormLayout(options);
    chkUseJSON = named<QCheckBox>(options, "chkUseJSON", QStringLiteral("Use JSON for NCAA?"));
    chkUseJSON->setChecked(true);
    chkIncExhib = named<QCheckBox>(options, "chkIncExhib", QStringLiteral("Include exhibition athletes?"));
    chkIncExhib->setChecked(true);
    chkFACannot = named<QCheckBox>(options, "chkFACannot", QStringLiteral("FA's can't take a place"));
    chk2Attempt = named<QCheckBox>(options, "chk2Attempt", QStringLiteral("Only rank gymnasts with 2 attempts"));
    for (QCheckBox *box : {chkUseJSON, chkIncExhib, chkFACannot, chk2Attempt})
        optionForm->addRow(box);
    EditSaveFolder = named<QLineEdit>(options, "EditSaveFolder");
    auto *browse = new QToolButton(options);
    browse->setText(QStringLiteral("..."));
    // An empty result means the dialog was cancelled, so the field keeps its text; a chosen folder
    // is shown with the platform's separators.
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), EditSaveFolder->text());
        if (!folder.isEmpty())
            EditSaveFolder->setText(QDir::toNativeSeparators(folder));
    });
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(EditSaveFolder);
    saveRow->addWidget(browse);
    optionForm->addRow(QStringLiteral("Save Folder:"), saveRow);
    EditSuffix = named<QLineEdit>(options, "EditSuffix", QStringLiteral("Day1"));
    optionForm->addRow(QStringLiteral("File Suffix:"), EditSuffix);
    EditResInt = named<QLineEdit>(options, "EditResInt", QStringLiteral("30"));
    optionForm->addRow(QStringLiteral("Results Interval (sec):"), EditResInt);
    layout->addWidget(options, 0, 1);

    // Deko units.
    auto *deko = new QGroupBox(QStringLiteral("Deko"), central);
    auto *dekoLayout = new QGridLayout(deko);
    chkEnableDeko = named<QCheckBox>(deko, "chkEnableDeko", QStringLiteral("Enable Deko"));
    EditURI = named<QLineEdit>(deko, "EditURI", QStringLiteral("/"));
    chklstDeko = named<QListWidget>(deko, "chklstDeko");
    btnAddDeko = named<QPushButton>(deko, "btnAddDeko", QStringLiteral("Add"));
    btnDeleteDeko = named<QPushButton>(deko, "btnDeleteDeko", QStringLiteral("Delete"));
    btnUp = named<QPushButton>(deko, "btnUp", QStringLiteral("\u2191"));
    btnDown = named<QPushButton>(deko, "btnDown", QStringLiteral("\u2193"));
    dekoLayout->addWidget(chkEnableDeko, 0, 0);
    dekoLayout->addWidget(new QLabel(QStringLiteral("URI:"), deko), 0, 1);
    dekoLayout->addWidget(EditURI, 0, 2, 1, 2);
    dekoLayout->addWidget(new QLabel(QStringLiteral("IP Addresses/Ports"), deko), 1, 0, 1, 4);
    dekoLayout->addWidget(chklstDeko, 2, 0, 1, 4);
    dekoLayout->addWidget(btnAddDeko, 3, 0);
    dekoLayout->addWidget(btnDeleteDeko, 3, 1);
    dekoLayout->addWidget(btnUp, 3, 2);
    dekoLayout->addWidget(btnDown, 3, 3);
    layout->addWidget(deko, 1, 0);

    // Upload.
    auto *upload = new QGroupBox(QStringLiteral("Upload"), central);
    auto *uploadForm = new QFormLayout(upload);
    chkEnableFTP = named<QCheckBox>(upload, "chkEnableFTP", QStringLiteral("Enable FTP"));
    rdoFTP = named<QRadioButton>(upload, "rdoFTP", QStringLiteral("FTP"));
    rdoSFTP = named<QRadioButton>(upload, "rdoSFTP", QStringLiteral("SFTP"));
    rdoSFTP->setChecked(true);
    chkPassive = named<QCheckBox>(upload, "chkPassive", QStringLiteral("Passive"));
    auto *protocolRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{chkEnableFTP, rdoFTP, rdoSFTP, chkPassive})
        protocolRow->addWidget(w);
    uploadForm->addRow(protocolRow);
    EditHost = named<QLineEdit>(upload, "EditHost");
    EditFolder = named<QLineEdit>(upload, "EditFolder", QStringLiteral("./"));
    EditUser = named<QLineEdit>(upload, "EditUser");
    EditPass = named<QLineEdit>(upload, "EditPass");
    EditPass->setEchoMode(QLineEdit::Password);
    uploadForm->addRow(QStringLiteral("FTP Host:"), EditHost);
    uploadForm->addRow(QStringLiteral("FTP Dest Folder:"), EditFolder);
    uploadForm->addRow(QStringLiteral("FTP Username:"), EditUser);
    uploadForm->addRow(QStringLiteral("FTP Password:"), EditPass);
    layout->addWidget(upload, 1, 1);

    // Disciplines and document kinds.
    auto *kinds = new QHBoxLayout;
    // Slot 0 of boxes is the discipline's own box; slots 1 to 4 get the captions in order, so the
    // AA box is captioned "Results".
    auto makeGroup = [&](const char *title, const char *main, std::array<QCheckBox **, 5> boxes,
                         std::array<const char *, 4> names) {
        auto *group = new QGroupBox(central);
        auto *groupLayout = new QVBoxLayout(group);
        *boxes[0] = named<QCheckBox>(group, main, QString::fromLatin1(title));
        (*boxes[0])->setChecked(true);
        groupLayout->addWidget(*boxes[0]);
        const std::array<QString, 4> captions{QStringLiteral("Results"), QStringLiteral("Team"), QStringLiteral("NCAA"),
                                              QStringLiteral("(no Team/AA)")};
        // The first three kind boxes start checked and "(no Team/AA)" starts unchecked.
        for (size_t i = 0; i < 4; ++i) {
            *boxes[i + 1] = named<QCheckBox>(group, names[i], captions[i]);
            (*boxes[i + 1])->setChecked(i < 3);
            groupLayout->addWidget(*boxes[i + 1]);
        }
        kinds->addWidget(group);
    };
    makeGroup("Women", "chkWomen", {&chkWomen, &chkWAA, &chkWTeam, &chkWNCAA, &chkWNoTeam},
              {"chkWAA", "chkWTeam", "chkWNCAA", "chkWNoTeam"});
    makeGroup("Men", "chkMen", {&chkMen, &chkMAA, &chkMTeam, &chkMNCAA, &chkMNoTeam},
              {"chkMAA", "chkMTeam", "chkMNCAA", "chkMNoTeam"});
    layout->addLayout(kinds, 2, 0);

    // Start, manual triggers and progress.
    auto *actions = new QGridLayout;
    btnStart = named<QPushButton>(central, "btnStart", QStringLiteral("Start"));
    btnCancelSend = named<QPushButton>(central, "btnCancelSend", QStringLiteral("Cancel Send"));
    btnCancelSend->setEnabled(false);
    Button1 = named<QPushButton>(central, "Button1", QStringLiteral("Athlete List"));
    Button2 = named<QPushButton>(central, "Button2", QStringLiteral("Start List"));
    Button5 = named<QPushButton>(central, "Button5", QStringLiteral("XML Results"));
    Button3 = named<QPushButton>(central, "Button3", QStringLiteral("HTM Results"));
    Button4 = named<QPushButton>(central, "Button4", QStringLiteral("Rotations"));
    Button6 = named<QPushButton>(central, "Button6", QStringLiteral("Team"));
    actions->addWidget(btnStart, 0, 0);
    actions->addWidget(btnCancelSend, 0, 1);
    // Buttons go three to a row below Start: index i lands in row 1 + i / 3, column i % 3, so the
    // fourth button (index 3) sits at row 2, column 0.
    int column = 0;
    for (QPushButton *button : {Button1, Button2, Button5, Button3, Button4, Button6})
        actions->addWidget(button, 1 + column / 3, column % 3), ++column;
    layout->addLayout(actions, 2, 1);
    lblUploading = named<QLabel>(central, "lblUploading");
    lblFTPStatus = named<QLabel>(central, "lblFTPStatus");
    layout->addWidget(lblUploading, 3, 0, 1, 2);
    layout->addWidget(lblFTPStatus, 4, 0, 1, 2);
    Memo1 = named<QPlainTextEdit>(central, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 5, 0, 1, 2);
    layout->setRowStretch(5, 1);

    // Timer1 ticks every second; Timer2's interval comes from the results interval in startUp.
    // Neither runs until Start is clicked.
    Timer1 = named<QTimer>(this, "Timer1");
    Timer1->setInterval(1000);
    Timer2 = named<QTimer>(this, "Timer2");
    // Wiring comes last because it connects to the timers and buttons created above.
    wirePublishing();
}

// Meet 3 can only be chosen with meet 2, and meet 4 only with meet 3; unchecking a box unchecks
// every box after it.
void MainWindow::chainMeetBox(QCheckBox *box, QComboBox *picker, QSpinBox *percent, QCheckBox *next)
{
    // Unchecking a box unchecks the next, whose own handler then unchecks the one after: clearing
    // meet 2 clears 3, which clears 4.
    connect(box, &QCheckBox::toggled, this, [picker, percent, next](bool checked) {
        picker->setEnabled(checked);
        percent->setEnabled(checked);
        // Checked pickers take the window colour as their base and unchecked ones the button
        // colour.
        QPalette palette = picker->palette();
        palette.setColor(QPalette::Base, checked ? palette.color(QPalette::Window) : palette.color(QPalette::Button));
        picker->setPalette(palette);
        if (next) {
            next->setEnabled(checked);
            if (!checked)
                next->setChecked(false);
        }
    });
}

bool MainWindow::manageServers()
{
    // The connection is dropped before the dialog opens, so after a cancel the window holds no
    // database and loadSessions does nothing.
    m_database.reset();
    const std::optional<QString> chosen = RegisteredServersDialog::choose(m_registry, this);
    if (!chosen)
        return false;
    m_serverName = *chosen;
    // The registry remembers the choice as the current server for later connections.
    m_registry.setCurrentServerName(m_serverName);
    updateTitle();
    return true;
}

bool MainWindow::connectToServer()
{
    // The prompter receives manageServers as a callback, so the operator's server choice can
    // change during this call.
    MessageBoxPrompter prompter(this, [this] { return manageServers(); });
    m_database = data::connectToServer(m_registry, prompter);
    // Re-read because the callback may have made another server current.
    m_serverName = m_registry.currentServerName();
    return m_database != nullptr;
}

bool MainWindow::startUp()
{
    // The results timer gets an interval from the field's default text before any settings exist.
    Timer2->setInterval(triggers::periodicIntervalMs(EditResInt->text()));
    updateTitle();
    try {
        // The default output folder is the executable's directory with a trailing slash; Start may
        // replace it.
        m_outputFolder = QCoreApplication::applicationDirPath() + u'/';
        m_serverName = m_registry.currentServerName();
        bool endRun = false;
        // With no server remembered the operator must pick one first; a cancel ends the run
        // without trying to connect.
        if (m_serverName.isEmpty())
            endRun = !manageServers();
        if (!endRun)
            endRun = !connectToServer();
        if (endRun)
            return false;
    } catch (const std::exception &error) {
        m_showMessage(QMessageBox::Critical, QStringLiteral("Application Error"), QString::fromStdString(error.what()));
        return false;
    }
    // Shown again so the title carries the server that was actually connected.
    updateTitle();
    // Safe to query here because connectToServer returned true only with a database.
    openTables();
    // The secret store must exist before the password can be read from it.
    m_secrets = data::systemSecretStore();
    applySettings(data::ProgramSettings::load(m_programStore));
    EditPass->setText(data::loadUploadPassword(m_programStore, *m_secrets));
    if (!m_secrets->persistent())
        EditPass->setToolTip(QStringLiteral("No keychain was found: the password is kept for this run only."));
    // The interval field is read again after applySettings, in seconds, e.g. "30" gives 30000 ms.
    Timer2->setInterval(data::resultsIntervalSeconds(EditResInt->text()) * 1000);
    // Weights are not part of the stored settings, so every meet starts at 100 per cent.
    for (QSpinBox *percent : {EditPct1, EditPct2, EditPct3, EditPct4})
        percent->setValue(100);
    // Enables the write-back in the destructor.
    m_started = true;
    return true;
}

void MainWindow::openTables()
{
    // Adding the first item to an empty picker and setCurrentIndex both signal an index change;
    // the flag stops loadSessions running for each of them.
    m_openingTables = true;
    // Meet #1 is listed by ID and the extra pickers by name; each item's data is the MeetID, which
    // findData and syncOptions read.
    const auto byId = m_database->records(QStringLiteral("select MeetID, Name from Meets order by MeetID"));
    const auto byName = m_database->records(QStringLiteral("select MeetID, Name from Meets order by Name"));
    for (const QSqlRecord &meet : byId)
        dblcboMeets->addItem(meet.value(1).toString(), meet.value(0));
    for (QComboBox *picker : {dblcboMeet2, dblcboMeet3, dblcboMeet4})
        for (const QSqlRecord &meet : byName)
            picker->addItem(meet.value(1).toString(), meet.value(0));
    const auto host = m_database->records(QStringLiteral("select LastMeet from Host"));
    // When the Host table names a last meet, every picker that lists it selects it; a picker
    // without it keeps its first item.
    if (!host.empty()) {
        const QVariant lastMeet = host.front().value(0);
        for (QComboBox *picker : {dblcboMeets, dblcboMeet2, dblcboMeet3, dblcboMeet4}) {
            const int index = picker->findData(lastMeet.toInt());
            if (index >= 0)
                picker->setCurrentIndex(index);
        }
    }
    m_openingTables = false;
    // One explicit load once the flag is cleared, for whichever meet #1 ended up selected.
    loadSessions();
}

void MainWindow::loadSessions()
{
    // Nothing is queried while the pickers are being filled or while no server is connected.
    if (m_openingTables || !m_database)
        return;
    // The selected MeetID fills the placeholder; with an empty picker the data is invalid and
    // converts to 0.
    const auto sessions = m_database->records(QStringLiteral("select Session from Sessions where MeetID = ? order by Session"),
                                              {dblcboMeets->currentData().toInt()});
    QStringList rows;
    for (const QSqlRecord &session : sessions)
        rows << session.value(0).toString();
    chkcboSession->refreshItems(rows, true);
}

void MainWindow::applySettings(const data::ProgramSettings &s)
{
    chklstDeko->clear();
    // Each stored unit becomes a checkable list line that keeps its checked state.
    for (const data::DekoUnit &unit : s.dekoUnits) {
        auto *item = new QListWidgetItem(unit.lineText(), chklstDeko);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(unit.checked ? Qt::Checked : Qt::Unchecked);
    }
    EditResInt->setText(s.interval);
    EditSuffix->setText(s.fileSuffix);
    EditUser->setText(s.username);
    EditFolder->setText(s.folder);
    EditHost->setText(s.host);
    EditURI->setText(s.uri);
    rdoFTP->setChecked(s.useFtp);
    rdoSFTP->setChecked(s.useSftp);
    chkPassive->setChecked(s.passive);
    EditSaveFolder->setText(s.saveFolder);
    // The maker address has no control; it is held here and passed on through syncOptions.
    m_makerAddress = s.makerAddress;
}

// Inverse of applySettings: Deko lines are parsed back from their text, and meets, weights and
// discipline boxes are not part of what is stored.
data::ProgramSettings MainWindow::collectSettings() const
{
    data::ProgramSettings s;
    for (int i = 0; i < chklstDeko->count(); ++i) {
        const QListWidgetItem *item = chklstDeko->item(i);
        s.dekoUnits.push_back(data::DekoUnit::fromLineText(item->text(), item->checkState() == Qt::Checked));
    }
    s.interval = EditResInt->text();
    s.fileSuffix = EditSuffix->text();
    s.username = EditUser->text();
    s.folder = EditFolder->text();
    s.host = EditHost->text();
    s.uri = EditURI->text();
    s.useFtp = rdoFTP->isChecked();
    s.useSftp = rdoSFTP->isChecked();
    s.passive = chkPassive->isChecked();
    s.saveFolder = EditSaveFolder->text();
    return s;
}

void MainWindow::writeSettingsBack()
{
    collectSettings().save(m_programStore);
    // The password goes to the secret store, not the settings store; m_secrets exists only once
    // startUp has created it.
    if (m_secrets)
        data::saveUploadPassword(*m_secrets, EditPass->text());
}

void MainWindow::updateTitle()
{
    // Before a server is chosen the title ends with "Server: " and no name.
    const QString title = QStringLiteral("Castellink v") + QStringLiteral(CASTELLINK_VERSION)
        + QStringLiteral(" - XML/HTML Generator") + QStringLiteral(", Server: ") + m_serverName;
    setWindowTitle(title);
    QGuiApplication::setApplicationDisplayName(title);
}

void MainWindow::appException(const std::exception &error)
{
    // Only a database error reporting a lost connection leads to the restart; any other error is
    // shown and the timers keep running.
    const auto *databaseError = dynamic_cast<const data::DatabaseError *>(&error);
    if (!databaseError || !databaseError->lostConnection()) {
        m_showMessage(QMessageBox::Critical, QStringLiteral("Castellink"), QString::fromStdString(error.what()));
        return;
    }
    // Stopped before the modal box, whose event loop would otherwise keep firing ticks against the
    // dead connection.
    Timer1->stop();
    Timer2->stop();
    m_showMessage(QMessageBox::Critical, QStringLiteral("Kestrove Server Connection"),
                  QStringLiteral("Castellink is no longer able to communicate with the server \"%1\".").arg(m_serverName)
                      + u'\r' + QStringLiteral("The connection to the server has been lost.") + QStringLiteral("\r\r")
                      + QStringLiteral("Castellink will now be restarted."));
    // Runs only after the operator dismisses the message.
    m_restart();
}

} // namespace castellink::app

namespace castellink::app {

void MainWindow::wirePublishing()
{
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    // Maps each manual button to the trigger it queues; Button5 and Button3 both send results,
    // with and without messages.
    const std::pair<QPushButton *, triggers::TriggerType> buttons[] = {
        {Button1, triggers::AthleteListWanted}, {Button2, triggers::StartListWanted},
        {Button5, triggers::ResultsWithMessages}, {Button3, triggers::ResultsPagesOnly},
        {Button4, triggers::RotationsWanted}, {Button6, triggers::TeamResultsWanted}};
    for (const auto &[button, type] : buttons)
        connect(button, &QPushButton::clicked, this, [this, type = type] { queueButton(type); });
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnCancelSend, &QPushButton::clicked, this, [this] { btnCancelSendClick(); });
    connect(&m_deko, &delivery::DekoSender::progress, this, [this](const QString &text) {
        lblUploading->setText(text);
        // repaint draws the label at once instead of waiting for the event loop.
        lblUploading->repaint();
    });
    // Cancel Send is enabled only while the Deko sender reports its send loop running.
    connect(&m_deko, &delivery::DekoSender::sendLoopChanged, btnCancelSend, &QPushButton::setEnabled);
    connect(btnAddDeko, &QPushButton::clicked, this, [this] { btnAddDekoClick(); });
    connect(btnDeleteDeko, &QPushButton::clicked, this, [this] { btnDeleteDekoClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(chklstDeko, &QListWidget::itemDoubleClicked, this, [this] { chklstDekoDblClick(); });
}

publish::PublishContext &MainWindow::context()
{
    // Every publishing entry point reaches this check, so it throws when no server is connected
    // instead of dereferencing a null database.
    if (!m_database)
        throw Error(QStringLiteral("Castellink is not connected to a meet database."));
    // Rebuilt when none exists or the database object changed after a reconnect, so the context
    // never keeps the old database.
    if (!m_context || m_contextDatabase != m_database.get()) {
        m_context = std::make_unique<publish::PublishContext>(*m_database, m_deko);
        m_contextDatabase = m_database.get();
        m_context->onShowMessage = [this](const QStringList &lines) { Memo1->setPlainText(lines.join(u'\n')); };
        m_context->uploader = [this](const QStringList &files) {
            delivery::UploadSettings settings;
            // SFTP takes precedence, then FTP; with neither checked the protocol is None.
            settings.protocol = rdoSFTP->isChecked() ? delivery::UploadProtocol::Sftp
                                : rdoFTP->isChecked() ? delivery::UploadProtocol::Ftp
                                                      : delivery::UploadProtocol::None;
            settings.host = EditHost->text();
            settings.user = EditUser->text();
            settings.password = EditPass->text();
            settings.folder = EditFolder->text();
            settings.passive = chkPassive->isChecked();
            delivery::uploadFiles(files, settings, [this](const QString &text) {
                lblFTPStatus->setText(text);
                lblFTPStatus->repaint();
            });
        };
    }
    // Options are copied on every call, so each pass sees the controls exactly as they are now.
    syncOptions();
    return *m_context;
}

void MainWindow::syncOptions()
{
    publish::PublishOptions &o = m_context->options();
    o.meetId = dblcboMeets->currentData().toInt();
    o.percent1 = EditPct1->value();
    // Rebuilt from checked rows only: with meet 2 checked at 80 and meet 3 unchecked, the list
    // holds one entry, meet 2's ID with 80.
    o.furtherMeets.clear();
    const std::array<std::tuple<QCheckBox *, QComboBox *, QSpinBox *>, 3> further{
        {{chkMeet2, dblcboMeet2, EditPct2}, {chkMeet3, dblcboMeet3, EditPct3}, {chkMeet4, dblcboMeet4, EditPct4}}};
    for (const auto &[box, picker, percent] : further)
        if (box->isChecked())
            o.furtherMeets.push_back({picker->currentData().toInt(), percent->value()});
    o.sessions = chkcboSession->choice().checkedItems();
    o.currentSession = chkcboSession->choice().currentItem();
    // Set at startUp and by each Start click, not read from the save-folder field directly.
    o.outputFolder = m_outputFolder;
    o.suffix = EditSuffix->text();
    o.makerAddress = m_makerAddress;
    const auto discipline = [](QCheckBox *on, QCheckBox *aa, QCheckBox *team, QCheckBox *ncaa, QCheckBox *noTeam) {
        return publish::DisciplineChoice{on->isChecked(), aa->isChecked(), team->isChecked(), ncaa->isChecked(),
                                         noTeam->isChecked()};
    };
    o.women = discipline(chkWomen, chkWAA, chkWTeam, chkWNCAA, chkWNoTeam);
    o.men = discipline(chkMen, chkMAA, chkMTeam, chkMNCAA, chkMNoTeam);
    o.useJson = chkUseJSON->isChecked();
    o.includeExhibition = chkIncExhib->isChecked();
    o.faCannotPlace = chkFACannot->isChecked();
    o.twoAttempts = chk2Attempt->isChecked();
    o.deko.enabled = chkEnableDeko->isChecked();
    o.deko.uri = EditURI->text();
    // Cleared first so removed or reordered Deko lines do not linger from the previous call.
    o.deko.lines.clear();
    for (int i = 0; i < chklstDeko->count(); ++i)
        o.deko.lines.push_back({chklstDeko->item(i)->text(), chklstDeko->item(i)->checkState() == Qt::Checked});
    o.uploadEnabled = chkEnableFTP->isChecked();
}

void MainWindow::Timer1Timer()
{
    // No second pass may start while this one runs, however long it takes.
    Timer1->stop();
    guarded([this] {
        struct Reenable {
            QTimer *timer;
            ~Reenable() { timer->start(); }
        } reenable{Timer1};
        triggers::runTriggerPass(context());
    });
}

void MainWindow::Timer2Timer()
{
    guarded([this] { triggers::periodicTick(context()); });
    // Re-read after every tick, so an edit to the interval field takes effect from the next tick
    // on.
    Timer2->setInterval(triggers::periodicIntervalMs(EditResInt->text()));
}

void MainWindow::queueButton(triggers::TriggerType type)
{
    // Only queues the trigger in the context; errors from context() or the queue go to
    // appException.
    guarded([this, type] { triggers::queueTrigger(context(), type); });
}

void MainWindow::btnStartClick()
{
    guarded([this] {
        // Bonus tables are refreshed on every click, both Start and Stop, before the folder is
        // checked.
        context().refreshBonusTables();
        const QString folder = EditSaveFolder->text().trimmed();
        // A folder that does not exist stops the click here, leaving both timers as they were.
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            m_showMessage(QMessageBox::Critical, QStringLiteral("Validation Error"), QStringLiteral("Save folder does not exist."));
            EditSaveFolder->setFocus();
            return;
        }
        // An empty field falls back to the executable's directory; otherwise a separator is
        // appended unless one ends the text, e.g. "/data/out" becomes "/data/out/".
        if (folder.isEmpty())
            m_outputFolder = QCoreApplication::applicationDirPath() + u'/';
        else
            m_outputFolder = folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
        // The button toggles: a running Timer1 means publishing is on, so both timers stop;
        // otherwise both start.
        if (Timer1->isActive()) {
            btnStart->setText(QStringLiteral("Start"));
            Timer1->stop();
            Timer2->stop();
        } else {
            btnStart->setText(QStringLiteral("Stop"));
            Timer1->start();
            Timer2->start();
        }
    });
}

void MainWindow::btnCancelSendClick()
{
    m_deko.cancel();
}

void MainWindow::setDekoLine(int row, const QString &text)
{
    // A row equal to the count appends a new item; a smaller row edits that line in place. Either
    // way the line ends up checked.
    QListWidgetItem *item = row < chklstDeko->count() ? chklstDeko->item(row) : new QListWidgetItem(chklstDeko);
    item->setText(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

void MainWindow::btnAddDekoClick()
{
    QString address, port;
    // The dialog opens with empty fields and the new line goes at the end of the list.
    if (m_dekoDialog(address, port))
        setDekoLine(chklstDeko->count(), delivery::dekoLineText(address, port));
}

void MainWindow::chklstDekoDblClick()
{
    // A double-click with no current row does nothing.
    const int row = chklstDeko->currentRow();
    if (row < 0)
        return;
    const QString text = chklstDeko->item(row)->text();
    QString address = delivery::dekoEndpoint(text).address;
    const qsizetype at = text.indexOf(QStringLiteral(" - "));
    // The port is the text after the first " - ", at most 99 characters: "A - 5000" gives "5000";
    // a line without " - " gives an empty port.
    QString port = at < 0 ? QString() : text.mid(at + 3, 99);
    if (m_dekoDialog(address, port))
        setDekoLine(row, delivery::dekoLineText(address, port));
}

void MainWindow::btnDeleteDekoClick()
{
    const int row = chklstDeko->currentRow();
    if (row >= 0)
        delete chklstDeko->takeItem(row);
}

void MainWindow::swapDekoLines(int row, int other)
{
    QListWidgetItem *a = chklstDeko->item(row);
    QListWidgetItem *b = chklstDeko->item(other);
    // Text and check state are swapped, not the items, and the selection follows the moved line to
    // `other`.
    const QString text = a->text();
    const Qt::CheckState check = a->checkState();
    a->setText(b->text());
    a->setCheckState(b->checkState());
    b->setText(text);
    b->setCheckState(check);
    chklstDeko->setCurrentRow(other);
}

void MainWindow::btnUpClick()
{
    const int row = chklstDeko->currentRow();
    // The first line, or no selection, cannot move up.
    if (row > 0)
        swapDekoLines(row, row - 1);
}

void MainWindow::btnDownClick()
{
    const int row = chklstDeko->currentRow();
    // The last line, or no selection, cannot move down.
    if (row >= 0 && row < chklstDeko->count() - 1)
        swapDekoLines(row, row + 1);
}

} // namespace castellink::app
