#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace castellink::publish {

// The checked-list model behind the session picker (TBrvCheckedCombo): items, checks, the
// display text, the checked text for SQL and XML, and where the bound Sessions cursor stands.
class SessionChoice {
public:
    enum class Click { Plain, Ctrl, Shift };

    explicit SessionChoice(bool allowNone = false, bool sorted = false) : m_allowNone(allowNone), m_sorted(sorted) {}

    // RefreshItems: reloads the items from the data set's rows. When the list changed, every check
    // is cleared and, with selectAll, every item is checked. True when the list changed.
    bool refreshItems(const QStringList &rows, bool selectAll);

    const QStringList &items() const { return m_items; }
    bool isChecked(int index) const;
    int checkedCount() const { return m_checkedCount; }
    QStringList checkedItems() const;

    void selectAll();
    void selectNone();
    // A click on an item's check box: plain makes it the only checked item, Ctrl toggles it, Shift
    // checks everything from the anchor to it.
    void clickCheckBox(int index, Click click);
    // Space on the focused item.
    void toggle(int index);
    void setFocusIndex(int index) { m_focus = index; }
    int focusIndex() const { return m_focus; }

    // "None", the one checked item, "Multiple" or "All".
    QString displayText() const;
    // CheckedItemsText: the checked items joined by ",", each in the quote of the style
    // (0 none, 1 SQL-quoted, 2 double quote). Moves the cursor to the last checked item.
    QString checkedItemsText(int quoteStyle);
    // Index of the Sessions row the bound cursor stands on (-1 without items).
    int currentRow() const { return m_currentRow; }
    QString currentItem() const { return m_items.value(m_currentRow); }

    // Raised by every display update, as OnChange.
    std::function<void()> onChange;

private:
    void setAll(bool checked);
    void updateDisplay();

    bool m_allowNone;
    bool m_sorted;
    QStringList m_items;
    std::vector<bool> m_checks;
    int m_checkedCount = 0;
    int m_focus = -1;
    int m_anchor = -1;
    int m_currentRow = -1;
    bool m_refreshing = false;
};

// CheckedItemsText over a plain list of checked sessions, for callers without a picker.
QString checkedItemsText(const QStringList &checked, int quoteStyle);

} // namespace castellink::publish
