#pragma once

#include "data/database.h"
#include "delivery/deko.h"
#include "publish/context.h"
#include "triggers/trigger_pass.h"
#include "data/program_settings.h"
#include "data/secret_store.h"
#include "data/server_registry.h"
#include "data/settings_store.h"

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace castellink::app {

class BrvCheckedCombo;

// The operator's window: binds its controls to the meet database and the settings. Work runs in
// the core; this class only turns controls into calls and shows what comes back.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up: settings, connection and tables. False when the run must end.
    bool startUp();
    void updateTitle();
    // The one handler every entry point hands its error to.
    void appException(const std::exception &error);

    QString serverName() const { return m_serverName; }
    const data::Database *database() const { return m_database.get(); }

    // Message boxes and the restart go through these, so that tests can watch them.
    using MessageHook = std::function<void(QMessageBox::Icon, const QString &title, const QString &text)>;
    void setMessageHook(MessageHook hook) { m_showMessage = std::move(hook); }
    void setRestartHook(std::function<void()> hook) { m_restart = std::move(hook); }
    // The "Add/Edit IP" dialog goes through this: address and port in, OK or not out.
    using DekoDialogHook = std::function<bool(QString &address, QString &port)>;
    void setDekoDialogHook(DekoDialogHook hook) { m_dekoDialog = std::move(hook); }

    // The publishing context, with the options as the controls show them now.
    publish::PublishContext &context();
    QString outputFolder() const { return m_outputFolder; }

    // Event handlers, as the operator's documentation names them.
    void Timer1Timer();
    void Timer2Timer();
    void btnStartClick();
    void btnCancelSendClick();
    void btnAddDekoClick();
    void btnDeleteDekoClick();
    void chklstDekoDblClick();
    void btnUpClick();
    void btnDownClick();

private:
    void buildControls();
    void chainMeetBox(QCheckBox *box, QComboBox *picker, QSpinBox *percent, QCheckBox *next);
    void openTables();
    void loadSessions();
    void applySettings(const data::ProgramSettings &settings);
    data::ProgramSettings collectSettings() const;
    void writeSettingsBack();
    bool manageServers();
    bool connectToServer();

    void wirePublishing();
    void syncOptions();
    void queueButton(triggers::TriggerType type);
    void setDekoLine(int row, const QString &text);
    void swapDekoLines(int row, int other);

    // Runs an entry point and hands any error to appException.
    template <typename Fn> void guarded(Fn &&fn);

    data::SettingsStore m_programStore = data::SettingsStore::program();
    data::SettingsStore m_productStore = data::SettingsStore::product();
    data::ServerRegistry m_registry{m_productStore};
    std::unique_ptr<data::SecretStore> m_secrets;
    std::unique_ptr<data::Database> m_database;
    QString m_serverName;
    QString m_outputFolder;
    QString m_makerAddress = data::DefaultMakerAddress;   // the page footers' link, from the settings
    bool m_started = false;
    bool m_openingTables = false;
    MessageHook m_showMessage;
    DekoDialogHook m_dekoDialog;
    delivery::DekoSender m_deko;
    std::unique_ptr<publish::PublishContext> m_context;
    const data::Database *m_contextDatabase = nullptr;
    std::function<void()> m_restart;

    // Controls, named as the operator's documentation names them.
    QComboBox *dblcboMeets = nullptr;
    QSpinBox *EditPct1 = nullptr;
    QCheckBox *chkMeet2 = nullptr, *chkMeet3 = nullptr, *chkMeet4 = nullptr;
    QComboBox *dblcboMeet2 = nullptr, *dblcboMeet3 = nullptr, *dblcboMeet4 = nullptr;
    QSpinBox *EditPct2 = nullptr, *EditPct3 = nullptr, *EditPct4 = nullptr;
    BrvCheckedCombo *chkcboSession = nullptr;
    QCheckBox *chkUseJSON = nullptr, *chkIncExhib = nullptr, *chkFACannot = nullptr, *chk2Attempt = nullptr;
    QLineEdit *EditSaveFolder = nullptr, *EditSuffix = nullptr, *EditResInt = nullptr;
    QCheckBox *chkEnableDeko = nullptr;
    QLineEdit *EditURI = nullptr;
    QListWidget *chklstDeko = nullptr;
    QPushButton *btnAddDeko = nullptr, *btnDeleteDeko = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QCheckBox *chkEnableFTP = nullptr;
    QRadioButton *rdoFTP = nullptr, *rdoSFTP = nullptr;
    QCheckBox *chkPassive = nullptr;
    QLineEdit *EditHost = nullptr, *EditFolder = nullptr, *EditUser = nullptr, *EditPass = nullptr;
    QCheckBox *chkWomen = nullptr, *chkWAA = nullptr, *chkWTeam = nullptr, *chkWNCAA = nullptr, *chkWNoTeam = nullptr;
    QCheckBox *chkMen = nullptr, *chkMAA = nullptr, *chkMTeam = nullptr, *chkMNCAA = nullptr, *chkMNoTeam = nullptr;
    QPushButton *btnStart = nullptr, *btnCancelSend = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button5 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button6 = nullptr;
    QLabel *lblUploading = nullptr, *lblFTPStatus = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;
};

} // namespace castellink::app
