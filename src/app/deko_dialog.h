#pragma once

#include <QDialog>

class QLineEdit;

namespace castellink::app {

// TfrmDeko, "Add/Edit IP": an address and a port, taken as typed.
class DekoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DekoDialog(QWidget *parent = nullptr);

    QLineEdit *EditIP = nullptr;
    QLineEdit *EditPort = nullptr;
};

} // namespace castellink::app
