/*
 * Opens a non-modal help window showing the bundled help page, scrolled to the requested topic
 * anchor; the window deletes itself when closed.
 */
#include "app/help_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Resources of a static library are linked in only when something asks for them.
static void loadHelpResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, which is why this helper sits at
    // global scope.
    Q_INIT_RESOURCE(app);
}

namespace castellink::app {

void showHelp(QWidget *parent, const QString &topic)
{
    loadHelpResources();
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("HelpDialog"));
    // Nothing keeps a pointer to the dialog, so deleting it on close is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Castellink Help"));
    dialog->resize(560, 480);
    auto *layout = new QVBoxLayout(dialog);
    auto *browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Clicked links are not handed to an outside browser.
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl(QStringLiteral("qrc:/app/help.html")));
    // An empty topic leaves the page at its top.
    if (!topic.isEmpty())
        browser->scrollToAnchor(topic);
    layout->addWidget(browser);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so its rejected signal closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    // open() shows the dialog window-modal and returns at once, so showHelp does not wait for it.
    dialog->open();
}

} // namespace castellink::app
