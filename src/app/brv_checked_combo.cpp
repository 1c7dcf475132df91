/*
 * Implements a read-only combo box with a pop-up check list on top of a publish::SessionChoice,
 * which holds the items, their checks and the focus row. Clicks on the edit, keys and clicks in
 * the pop-up's viewport all pass through eventFilter and become SessionChoice calls. SessionChoice
 * then calls sync through onChange, which rebuilds or updates the list rows, sets the current row
 * and the edit text, and emits changed. The pop-up is its own Qt::Popup window, placed below the
 * widget or above it when it would run past the screen's bottom.
 */
#include "app/brv_checked_combo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>

namespace castellink::app {

QRect BrvPopupGrid::checkBoxRect(int row) const
{
    // A row with no item gets an empty rectangle, which contains no point.
    const QListWidgetItem *entry = item(row);
    if (!entry)
        return {};
    // Builds the style option the view would use for a checkable row, so the style reports the
    // indicator exactly where it is drawn.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(entry);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = entry->checkState();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

BrvCheckedCombo::BrvCheckedCombo(QWidget *parent, bool allowNone, bool sorted)
    : QWidget(parent), m_choice(allowNone, sorted)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setCursor(Qt::ArrowCursor);
    m_edit->setFixedHeight(21);
    m_edit->setText(QStringLiteral("None"));
    // The filter lets a left click on the edit open the list and lets keys typed there drive it.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);

    m_dropDown = new QToolButton(this);
    m_dropDown->setArrowType(Qt::DownArrow);
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_selectAll = new QToolButton(this);
    m_selectAll->setText(QStringLiteral("\u2611"));
    m_selectAll->setToolTip(QStringLiteral("Select All"));
    m_selectAll->setFocusPolicy(Qt::NoFocus);
    m_selectNone = new QToolButton(this);
    m_selectNone->setText(QStringLiteral("\u2610"));
    m_selectNone->setToolTip(QStringLiteral("Select None"));
    m_selectNone->setFocusPolicy(Qt::NoFocus);
    // "Select None" is shown only when an empty choice is allowed.
    m_selectNone->setVisible(allowNone);
    for (QToolButton *button : {m_dropDown, m_selectAll, m_selectNone}) {
        button->setFixedHeight(21);
        layout->addWidget(button);
    }
    connect(m_dropDown, &QToolButton::clicked, this, [this] {
        // Focus goes to the edit first, so keys pressed after opening reach handleKey through its
        // filter.
        m_edit->setFocus();
        togglePopup();
    });
    connect(m_selectAll, &QToolButton::clicked, this, [this] { m_choice.selectAll(); });
    connect(m_selectNone, &QToolButton::clicked, this, [this] { m_choice.selectNone(); });

    m_popup = new BrvPopupGrid(this);
    // As a Qt::Popup the list is a top-level window that closes on an outside click;
    // WA_ShowWithoutActivating keeps the combo's window active.
    m_popup->setWindowFlags(Qt::Popup);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setSelectionMode(QAbstractItemView::NoSelection);
    // Filtering the viewport takes mouse presses before QListWidget can toggle a check itself, so
    // every check change goes through SessionChoice's rules.
    m_popup->viewport()->installEventFilter(this);
    m_popup->installEventFilter(this);
    setFocusProxy(m_edit);

    // Set last, once m_popup exists, because sync uses it.
    m_choice.onChange = [this] { sync(); };
}

void BrvCheckedCombo::refreshItems(const QStringList &rows, bool selectAll)
{
    // SessionChoice reports whether the items or checks changed; sync runs only then.
    if (m_choice.refreshItems(rows, selectAll))
        sync();
}

QString BrvCheckedCombo::text() const
{
    return m_edit->text();
}

void BrvCheckedCombo::sync()
{
    const QStringList &items = m_choice.items();
    // Rows are rebuilt only when the count differs; at the same count, texts and checks are
    // updated on the existing items.
    if (m_popup->count() != items.size()) {
        m_popup->clear();
        for (const QString &item : items)
            new QListWidgetItem(item, m_popup);
    }
    for (int i = 0; i < items.size(); ++i) {
        QListWidgetItem *entry = m_popup->item(i);
        if (entry->text() != items.at(i))
            entry->setText(items.at(i));
        entry->setCheckState(m_choice.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // A negative focus index means no focus row, and the current row is left as it is.
    if (m_choice.focusIndex() >= 0)
        m_popup->setCurrentRow(m_choice.focusIndex());
    const QString shown = m_choice.displayText();
    if (m_edit->text() != shown)
        m_edit->setText(shown);
    // Emitted on every sync, including when nothing visible changed.
    emit changed();
}

bool BrvCheckedCombo::isPopupVisible() const
{
    return m_popup->isVisible();
}

void BrvCheckedCombo::showPopup()
{
    const int rowHeight = fontMetrics().height();
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Example: rows 16 px high on a 768 px screen fit (768 - 4) / 16 = 47; ten items give ten
    // rows, and with a frame of 1 the height is 160 + 2 + 2 = 164. An empty list still gets one
    // row.
    const int fitting = std::max(1, (area.height() - 4) / std::max(1, rowHeight));
    const int rows = std::max(1, std::min(static_cast<int>(m_choice.items().size()), fitting));
    const int height = rows * rowHeight + 2 * m_popup->frameWidth() + 2;
    QPoint below = mapToGlobal(QPoint(0, this->height()));
    // When the list would run past the screen's bottom, it opens above the widget instead.
    if (below.y() + height > area.bottom())
        below = mapToGlobal(QPoint(0, -height));
    m_popup->setGeometry(QRect(below, QSize(width(), height)));
    m_popup->show();
}

void BrvCheckedCombo::hidePopup()
{
    m_popup->hide();
    m_edit->setFocus();
}

void BrvCheckedCombo::togglePopup()
{
    if (isPopupVisible())
        hidePopup();
    else
        showPopup();
}

void BrvCheckedCombo::moveFocus(int row)
{
    const int count = static_cast<int>(m_choice.items().size());
    if (count == 0)
        return;
    // Clamping keeps focus on a real row: Up on row 0 stays at 0, and Down with no focus row (-1)
    // goes to row 0.
    m_choice.setFocusIndex(std::clamp(row, 0, count - 1));
    m_popup->setCurrentRow(m_choice.focusIndex());
}

bool BrvCheckedCombo::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    // With the list hidden, Up or Down only opens it and leaves the focus row where it was.
    if (!isPopupVisible() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        showPopup();
        return true;
    }
    const int focus = m_choice.focusIndex();
    // Home and End move the focus row even while the list is hidden.
    if (!m_choice.items().isEmpty()) {
        switch (key) {
        case Qt::Key_Home:
            moveFocus(0);
            return true;
        case Qt::Key_End:
            moveFocus(static_cast<int>(m_choice.items().size()) - 1);
            return true;
        case Qt::Key_Up:
            moveFocus(focus - 1);
            return true;
        case Qt::Key_Down:
            moveFocus(focus + 1);
            return true;
        default:
            break;
        }
    }
    if (isPopupVisible()) {
        // Space toggles the focus row only while the list is shown and a row has focus.
        if (key == Qt::Key_Space && focus >= 0) {
            m_choice.toggle(focus);
            return true;
        }
        if (key == Qt::Key_Escape) {
            hidePopup();
            return true;
        }
    }
    // Returning false lets every other key reach the edit or list as usual.
    return false;
}

bool BrvCheckedCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_edit->setFocus();
            togglePopup();
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        // The list is hidden only when focus has moved somewhere other than the list itself.
        if (event->type() == QEvent::FocusOut && isPopupVisible() && !m_popup->isActiveWindow()
            && QApplication::activePopupWidget() != m_popup)
            m_popup->hide();
    } else if (watched == m_popup) {
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        // However the list is closed, by Escape, by an outside click or by hidePopup, focus
        // returns to the edit.
        if (event->type() == QEvent::Hide)
            m_edit->setFocus();
    } else if (watched == m_popup->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Presses with other buttons, and presses outside any row, are swallowed, so the list
            // never acts on them.
            if (mouse->button() != Qt::LeftButton)
                return true;
            const QModelIndex index = m_popup->indexAt(mouse->position().toPoint());
            if (!index.isValid())
                return true;
            const int row = index.row();
            if (m_popup->checkBoxRect(row).contains(mouse->position().toPoint())) {
                const Qt::KeyboardModifiers mods = mouse->modifiers();
                // Shift takes precedence when both Shift and Ctrl are held.
                const auto click = mods & Qt::ShiftModifier     ? publish::SessionChoice::Click::Shift
                                   : mods & Qt::ControlModifier ? publish::SessionChoice::Click::Ctrl
                                                                : publish::SessionChoice::Click::Plain;
                m_choice.clickCheckBox(row, click);
            } else {
                // A click on a row's text moves the focus row and changes no check.
                moveFocus(row);
            }
            return true;
        }
        // Releases are swallowed too, so QListWidget never sees a complete click of its own.
        if (event->type() == QEvent::MouseButtonRelease)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace castellink::app
