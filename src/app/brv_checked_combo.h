#pragma once

#include "publish/session_choice.h"

#include <QListWidget>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace castellink::app {

// The drop-down list of TBrvCheckedCombo: a check list shown as a pop-up below the edit.
class BrvPopupGrid : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    // Where the check box of a row is drawn, in viewport coordinates.
    QRect checkBoxRect(int row) const;
};

// TBrvCheckedCombo: a read-only edit showing "None", one item, "Multiple" or "All", with a
// drop-down button, "Select All" and (when none is allowed) "Select None" buttons, and a pop-up
// check list. The check rules live in publish::SessionChoice.
class BrvCheckedCombo : public QWidget {
    Q_OBJECT
public:
    explicit BrvCheckedCombo(QWidget *parent = nullptr, bool allowNone = false, bool sorted = false);

    // RefreshItems from the bound data set's values.
    void refreshItems(const QStringList &rows, bool selectAll);
    QString checkedItemsText(int quoteStyle) { return m_choice.checkedItemsText(quoteStyle); }
    const publish::SessionChoice &choice() const { return m_choice; }
    void selectAll() { m_choice.selectAll(); }
    void selectNone() { m_choice.selectNone(); }

    QString text() const;
    bool isPopupVisible() const;
    void showPopup();
    void hidePopup();

    QLineEdit *edit() const { return m_edit; }
    QToolButton *dropDownButton() const { return m_dropDown; }
    QToolButton *selectAllButton() const { return m_selectAll; }
    QToolButton *selectNoneButton() const { return m_selectNone; }
    BrvPopupGrid *popup() const { return m_popup; }

signals:
    // OnChange: after every display update.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void togglePopup();
    bool handleKey(QKeyEvent *event);
    void moveFocus(int row);

    publish::SessionChoice m_choice;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_dropDown = nullptr;
    QToolButton *m_selectAll = nullptr;
    QToolButton *m_selectNone = nullptr;
    BrvPopupGrid *m_popup = nullptr;
};

} // namespace castellink::app
