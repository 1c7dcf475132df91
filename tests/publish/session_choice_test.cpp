/*
 * Exercises SessionChoice, a checkable list of sessions. refreshItems loads a list and reports
 * whether it differs from the previous one. Clicks marked Plain, Ctrl or Shift change which items
 * are checked, and displayText, checkedItems, checkedItemsText and currentRow read the result
 * back. A new list checks every item, while an equal list keeps the existing checks. One item
 * stays checked unless the first constructor argument is true, and a true second argument sorts
 * the items.
 */
#include "publish/session_choice.h"

#include <gtest/gtest.h>

namespace castellink::publish {
namespace {

// Builds a QStringList from Latin-1 literals so that expected lists can be written as brace lists.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromLatin1(item);
    return out;
}

TEST(SessionChoice, RefreshChecksEverySessionOfANewList)
{
    SessionChoice choice;
    // The list is kept in the given order, so "10" stays ahead of "2". All three items are
    // checked, which gives the "All" text.
    EXPECT_TRUE(choice.refreshItems(list({"1", "10", "2"}), true));
    EXPECT_EQ(choice.checkedCount(), 3);
    EXPECT_EQ(choice.displayText(), QStringLiteral("All"));
    EXPECT_EQ(choice.currentRow(), 0);  // the data set is left on its first row
}

TEST(SessionChoice, TheSameListKeepsTheOperatorsChecks)
{
    SessionChoice choice;
    choice.refreshItems(list({"1", "2", "3"}), true);
    // A Plain click leaves only row 1 ("2") checked, and the repeated refresh below must not undo
    // that.
    choice.clickCheckBox(1, SessionChoice::Click::Plain);
    EXPECT_FALSE(choice.refreshItems(list({"1", "2", "3"}), true));  // another meet, same sessions
    EXPECT_EQ(choice.checkedItems(), list({"2"}));
    EXPECT_TRUE(choice.refreshItems(list({"1", "2"}), true));        // a different list: all again
    EXPECT_EQ(choice.checkedItems(), list({"1", "2"}));
}

TEST(SessionChoice, DisplayTexts)
{
    SessionChoice choice;
    choice.refreshItems(list({"1", "2", "3"}), true);
    EXPECT_EQ(choice.displayText(), QStringLiteral("All"));
    // Ctrl toggles row 2 alone, so two of three are checked and the text is "Multiple". The Plain
    // click on row 1 then leaves a single item, and its own text is shown.
    choice.clickCheckBox(2, SessionChoice::Click::Ctrl);
    EXPECT_EQ(choice.displayText(), QStringLiteral("Multiple"));
    choice.clickCheckBox(1, SessionChoice::Click::Plain);
    EXPECT_EQ(choice.displayText(), QStringLiteral("2"));
    EXPECT_EQ(choice.currentRow(), 1);  // one checked item moves the cursor to its row
}

TEST(SessionChoice, AMeetWithoutSessionsShowsNoneAndAnEmptyText)
{
    SessionChoice choice;
    choice.refreshItems({}, true);
    EXPECT_EQ(choice.displayText(), QStringLiteral("None"));
    // Both the bare style and the single-quoted style give an empty string when the list is empty.
    EXPECT_EQ(choice.checkedItemsText(0), QString());
    EXPECT_EQ(choice.checkedItemsText(1), QString());
}

TEST(SessionChoice, TheLastCheckedSessionCannotBeUnchecked)
{
    SessionChoice choice;
    choice.refreshItems(list({"1", "2", "3"}), true);
    // The Plain click on row 2 leaves only "3" checked, and the Ctrl click that would clear it is
    // refused.
    choice.clickCheckBox(2, SessionChoice::Click::Plain);
    choice.clickCheckBox(2, SessionChoice::Click::Ctrl);
    EXPECT_EQ(choice.checkedItems(), list({"3"}));
    EXPECT_EQ(choice.displayText(), QStringLiteral("3"));
    choice.selectNone();  // without AllowNone the first item stays checked
    EXPECT_EQ(choice.checkedItems(), list({"1"}));
}

TEST(SessionChoice, AllowNoneLetsEveryCheckGo)
{
    SessionChoice choice(true);
    choice.refreshItems(list({"1", "2"}), true);
    choice.selectNone();
    EXPECT_EQ(choice.checkedCount(), 0);
    EXPECT_EQ(choice.displayText(), QStringLiteral("None"));
}

TEST(SessionChoice, ShiftChecksFromTheAnchorToTheClickedItem)
{
    SessionChoice choice;
    choice.refreshItems(list({"1", "2", "3", "4", "5"}), true);
    choice.clickCheckBox(1, SessionChoice::Click::Plain);   // anchor on 1
    // From the anchor at row 1, Shift checks rows 1 through 3, which gives "2", "3" and "4".
    choice.clickCheckBox(3, SessionChoice::Click::Shift);
    EXPECT_EQ(choice.checkedItems(), list({"2", "3", "4"}));
    choice.clickCheckBox(0, SessionChoice::Click::Shift);   // anchor moved to 3; others stay
    EXPECT_EQ(choice.checkedItems(), list({"1", "2", "3", "4"}));
}

TEST(SessionChoice, CheckedItemsTextInItemOrderForSqlAndXml)
{
    SessionChoice choice;
    // Style 0 joins bare items, style 1 wraps each in single quotes and style 2 in double quotes.
    // The order follows the list, not numeric value, so "10" comes before "3".
    choice.refreshItems(list({"1", "10", "2", "3"}), true);
    choice.clickCheckBox(0, SessionChoice::Click::Plain);
    choice.clickCheckBox(1, SessionChoice::Click::Ctrl);
    choice.clickCheckBox(3, SessionChoice::Click::Ctrl);
    EXPECT_EQ(choice.checkedItemsText(0), QStringLiteral("1,10,3"));
    EXPECT_EQ(choice.checkedItemsText(1), QStringLiteral("'1','10','3'"));
    EXPECT_EQ(choice.checkedItemsText(2), QStringLiteral("\"1\",\"10\",\"3\""));
    EXPECT_EQ(choice.currentRow(), 3);  // left on the last checked item's row
}

TEST(SessionChoice, SqlStyleQuotesWithTheOneHelper)
{
    // The free function doubles an embedded single quote, so "A'1" becomes 'A''1'.
    EXPECT_EQ(checkedItemsText(list({"A'1", "2"}), 1), QStringLiteral("'A''1','2'"));
}

TEST(SessionChoice, SortedItems)
{
    // The second constructor argument sorts the items, so "2","1" comes back as "1","2".
    SessionChoice choice(false, true);
    choice.refreshItems(list({"2", "1"}), true);
    EXPECT_EQ(choice.items(), list({"1", "2"}));
}

} // namespace
} // namespace castellink::publish
