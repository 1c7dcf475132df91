/*
 * Drives a BrvCheckedCombo with mouse and key events in a shown window and checks its summary
 * text, check states, focus index and change signal. Each test starts from three items, "1", "2"
 * and "3", refreshed with true, after which the text reads "All". The helpers open the popup and
 * click either a row's check box or the far end of its row. The window must be exposed before any
 * click, since QTest sends its events to widget positions.
 */
#include "app/brv_checked_combo.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace castellink::app {
namespace {

class CheckedComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        combo = new BrvCheckedCombo(&window);
        combo->setGeometry(10, 10, 200, 21);
        window.show();
        // ASSERT in SetUp stops the test when the window never appears, so no clicks go to an
        // unexposed widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        combo->refreshItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, true);
    }

    void clickCheckBox(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The popup is opened only when it is closed, so successive clicks land in the same open
        // list. clickText instead expects the popup to be open already.
        if (!combo->isPopupVisible())
            combo->showPopup();
        // The click goes to the centre of the rectangle the popup reports for the check box, so it
        // toggles the box instead of only moving the focus.
        const QPoint at = combo->popup()->checkBoxRect(row).center();
        QTest::mouseClick(combo->popup()->viewport(), Qt::LeftButton, modifiers, at);
    }

    void clickText(int row)
    {
        const QRect item = combo->popup()->visualItemRect(combo->popup()->item(row));
        // The click lands five pixels in from the row's right edge, away from the check box
        // rectangle that clickCheckBox targets.
        QTest::mouseClick(combo->popup()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(item.right() - 5, item.center().y()));
    }

    QWidget window;
    BrvCheckedCombo *combo = nullptr;
};

TEST_F(CheckedComboTest, ShowsAllAfterRefreshAndHasNoSelectNoneButton)
{
    EXPECT_EQ(combo->text(), QStringLiteral("All"));
    EXPECT_TRUE(combo->edit()->isReadOnly());
    EXPECT_FALSE(combo->selectNoneButton()->isVisibleTo(combo));
    EXPECT_EQ(combo->selectAllButton()->toolTip(), QStringLiteral("Select All"));
}

TEST_F(CheckedComboTest, AClickOnTheEditOpensAndClosesTheList)
{
    QTest::mouseClick(combo->edit(), Qt::LeftButton);
    EXPECT_TRUE(combo->isPopupVisible());
    EXPECT_EQ(combo->popup()->count(), 3);
    combo->hidePopup();
    EXPECT_FALSE(combo->isPopupVisible());
    QTest::mouseClick(combo->dropDownButton(), Qt::LeftButton);
    EXPECT_TRUE(combo->isPopupVisible());
}

TEST_F(CheckedComboTest, PlainCtrlAndShiftClicksOnCheckBoxes)
{
    QSignalSpy changed(combo, &BrvCheckedCombo::changed);
    // A plain click leaves only row 1 checked ("2"). Ctrl adds row 2 ("Multiple"). Shift then
    // checks everything from the anchor, row 2, down to row 0 ("All").
    clickCheckBox(1);
    EXPECT_EQ(combo->text(), QStringLiteral("2"));
    EXPECT_EQ(combo->popup()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(combo->popup()->item(1)->checkState(), Qt::Checked);
    clickCheckBox(2, Qt::ControlModifier);
    EXPECT_EQ(combo->text(), QStringLiteral("Multiple"));
    clickCheckBox(0, Qt::ShiftModifier);  // from the anchor (2) down to 0
    EXPECT_EQ(combo->text(), QStringLiteral("All"));
    // The check is at least three, one per click, and more emissions are allowed.
    EXPECT_GE(changed.size(), 3);
}

TEST_F(CheckedComboTest, CtrlClickOnTheOnlyCheckedSessionKeepsIt)
{
    clickCheckBox(1);
    // Ctrl would toggle row 1 off, but it is the only checked row, so the toggle is refused and
    // the text stays "2".
    clickCheckBox(1, Qt::ControlModifier);
    EXPECT_EQ(combo->text(), QStringLiteral("2"));
    EXPECT_EQ(combo->popup()->item(1)->checkState(), Qt::Checked);
}

TEST_F(CheckedComboTest, AClickOnTheTextOnlyMovesTheFocus)
{
    combo->showPopup();
    // The fixture leaves all three rows checked, so the text staying "All" shows that nothing was
    // toggled.
    clickText(2);
    EXPECT_EQ(combo->text(), QStringLiteral("All"));
    EXPECT_EQ(combo->choice().focusIndex(), 2);
}

TEST_F(CheckedComboTest, Keyboard)
{
    combo->edit()->setFocus();
    QTest::keyClick(combo->edit(), Qt::Key_Down);  // closed: opens
    ASSERT_TRUE(combo->isPopupVisible());
    QTest::keyClick(combo->popup(), Qt::Key_End);
    EXPECT_EQ(combo->choice().focusIndex(), 2);
    // Down at the last row does nothing, so focus stays on row 2.
    QTest::keyClick(combo->popup(), Qt::Key_Down);  // not past the end
    EXPECT_EQ(combo->choice().focusIndex(), 2);
    // Space toggles the focused row. Starting from all three checked, it unchecks row 2 and leaves
    // "Multiple".
    QTest::keyClick(combo->popup(), Qt::Key_Space);
    EXPECT_EQ(combo->text(), QStringLiteral("Multiple"));
    QTest::keyClick(combo->popup(), Qt::Key_Home);
    EXPECT_EQ(combo->choice().focusIndex(), 0);
    QTest::keyClick(combo->popup(), Qt::Key_Escape);
    EXPECT_FALSE(combo->isPopupVisible());
}

TEST_F(CheckedComboTest, SelectButtons)
{
    // A plain click leaves only row 2 checked, so Select All has something to change.
    clickCheckBox(2);
    combo->hidePopup();
    QTest::mouseClick(combo->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(combo->text(), QStringLiteral("All"));
    // The checked items come back as a quoted comma list, the form RankEventRequest takes for
    // levels and sessions.
    EXPECT_EQ(combo->checkedItemsText(1), QStringLiteral("'1','2','3'"));
}

} // namespace
} // namespace castellink::app
