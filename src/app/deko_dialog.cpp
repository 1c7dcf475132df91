/*
 * Builds the fixed-size "Add/Edit IP" dialog: a form with an address field, a port field and OK
 * and Cancel buttons. Callers read the two public line edits after the dialog closes; nothing here
 * checks what was typed.
 */
#include "app/deko_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace castellink::app {

DekoDialog::DekoDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDeko"));
    setWindowTitle(QStringLiteral("Add/Edit IP"));
    auto *form = new QFormLayout(this);
    EditIP = new QLineEdit(this);
    EditIP->setObjectName(QStringLiteral("EditIP"));
    EditPort = new QLineEdit(this);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    form->addRow(QStringLiteral("IP Address:"), EditIP);
    form->addRow(QStringLiteral("Port:"), EditPort);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // As the default button, OK is triggered by Enter from either field.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace castellink::app
