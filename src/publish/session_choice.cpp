/*
 * Models a multi-check list. Items come from refreshItems, and clicks or select-all change the
 * check vector. Every change passes through updateDisplay, which keeps at least one item checked
 * unless none is allowed, moves the anchor to the focus and raises onChange. The free
 * checkedItemsText joins a plain list in one of three quote styles; the member version also moves
 * the current row.
 */
#include "publish/session_choice.h"

#include "data/sql.h"

#include <algorithm>

namespace castellink::publish {

QString checkedItemsText(const QStringList &checked, int quoteStyle)
{
    QStringList parts;
    for (const QString &item : checked) {
        switch (quoteStyle) {
        case 1:
            parts << data::sqlQuoted(item);
            break;
        case 2:
            parts << u'"' + item + u'"';
            break;
        // Style 0 and any unknown style leave items unquoted.
        default:
            parts << item;
            break;
        }
    }
    return parts.join(u',');
}

bool SessionChoice::refreshItems(const QStringList &rows, bool selectAll)
{
    // A call made while a refresh is running, for example from an onChange handler it raises,
    // returns false and does nothing.
    if (m_refreshing)
        return false;
    m_refreshing = true;
    QStringList scratch = rows;
    if (m_sorted)
        scratch.sort();
    // Compared after sorting, so for a sorted picker the same rows in another order are no change.
    // An unchanged list keeps its checks.
    const bool changed = scratch != m_items;
    if (changed) {
        m_items = scratch;
        m_checks.assign(static_cast<size_t>(m_items.size()), false);
        m_checkedCount = 0;
        m_focus = m_items.isEmpty() ? -1 : 0;
        updateDisplay();
        if (selectAll)
            setAll(true);
    }
    m_refreshing = false;
    // The data set is left on its first row.
    m_currentRow = m_items.isEmpty() ? -1 : 0;
    return changed;
}

bool SessionChoice::isChecked(int index) const
{
    return index >= 0 && index < m_items.size() && m_checks[static_cast<size_t>(index)];
}

QStringList SessionChoice::checkedItems() const
{
    QStringList checked;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_checks[static_cast<size_t>(i)])
            checked << m_items.at(i);
    return checked;
}

void SessionChoice::setAll(bool checked)
{
    m_checks.assign(static_cast<size_t>(m_items.size()), checked);
    m_checkedCount = checked ? static_cast<int>(m_items.size()) : 0;
    updateDisplay();
}

void SessionChoice::selectAll()
{
    setAll(true);
}

void SessionChoice::selectNone()
{
    setAll(false);
}

void SessionChoice::clickCheckBox(int index, Click click)
{
    if (index < 0 || index >= m_items.size())
        return;
    switch (click) {
    case Click::Plain:
        m_checks.assign(static_cast<size_t>(m_items.size()), false);
        m_checks[static_cast<size_t>(index)] = true;
        break;
    case Click::Ctrl:
        // The last checked item cannot be unchecked unless the picker allows none.
        if (!m_allowNone && m_checkedCount == 1 && m_checks[static_cast<size_t>(index)])
            break;
        m_checks[static_cast<size_t>(index)] = !m_checks[static_cast<size_t>(index)];
        break;
    case Click::Shift: {
        // With no anchor yet, the range is the clicked item alone. With anchor 2 and index 5,
        // items 2 to 5 are checked and none are cleared.
        const int from = m_anchor < 0 ? index : m_anchor;
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            m_checks[static_cast<size_t>(i)] = true;
        break;
    }
    }
    m_focus = index;
    // Recounted from scratch because Shift may check items that were already checked.
    m_checkedCount = static_cast<int>(std::count(m_checks.begin(), m_checks.end(), true));
    updateDisplay();
}

void SessionChoice::toggle(int index)
{
    clickCheckBox(index, Click::Ctrl);
}

void SessionChoice::updateDisplay()
{
    // The last checked item cannot be unchecked unless the picker allows none.
    if (!m_allowNone && m_checkedCount == 0 && !m_items.isEmpty()) {
        m_checks[0] = true;
        m_checkedCount = 1;
    }
    if (m_checkedCount == 1 && !m_refreshing) {
        const auto it = std::find(m_checks.begin(), m_checks.end(), true);
        m_currentRow = static_cast<int>(it - m_checks.begin());
    }
    // The anchor follows the focus at every update, so a Shift click ranges from the item clicked
    // last.
    m_anchor = m_focus;
    if (onChange)
        onChange();
}

QString SessionChoice::displayText() const
{
    if (m_checkedCount == 0)
        return QStringLiteral("None");
    // When a one-item list has its item checked, the item's name is shown rather than "All",
    // because this test comes first.
    if (m_checkedCount == 1)
        return checkedItems().value(0);
    if (m_checkedCount == m_items.size())
        return QStringLiteral("All");
    return QStringLiteral("Multiple");
}

QString SessionChoice::checkedItemsText(int quoteStyle)
{
    const QStringList checked = checkedItems();
    // Leaves m_currentRow on the last checked index; e.g. checks at 1 and 3 give 3. With nothing
    // checked it stays where it was.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_checks[static_cast<size_t>(i)])
            m_currentRow = i;
    return publish::checkedItemsText(checked, quoteStyle);
}

} // namespace castellink::publish
