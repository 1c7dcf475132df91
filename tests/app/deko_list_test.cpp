/*
 * Drives the main window's Deko list through its button and double-click handlers, with the
 * address dialog replaced by a hook. The fixture's hook records the address and port the dialog
 * was shown and fills in `answer`, or cancels when `answer` is empty. texts() renders each line
 * with " +" appended when it is checked, so one comparison covers order, wording and check marks
 * together.
 */
#include "app/main_window.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace castellink::app {
namespace {

// The Deko list of the main window: add, edit by double-click, delete, up and down.
class DekoListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook gets the current address and port by reference: writing them back and returning
        // true stands for OK, and returning false stands for Cancel.
        window.setDekoDialogHook([this](QString &address, QString &port) {
            shownAddress = address;
            shownPort = port;
            if (!answer)
                return false;
            address = answer->first;
            port = answer->second;
            return true;
        });
        // The list is found by object name, so a renamed widget makes SetUp fail here rather than
        // in each test.
        list = window.findChild<QListWidget *>(QStringLiteral("chklstDeko"));
        ASSERT_NE(list, nullptr);
    }

    void add(const QString &address, const QString &port)
    {
        // `answer` is set before the click because the hook reads it while btnAddDekoClick is
        // still running.
        answer = std::make_pair(address, port);
        window.btnAddDekoClick();
    }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QString());
        return out;
    }

    MainWindow window;
    QListWidget *list = nullptr;
    // An empty `answer` means the next dialog is cancelled.
    std::optional<std::pair<QString, QString>> answer;
    QString shownAddress, shownPort;
};

TEST_F(DekoListTest, AddTakesThePortAsTypedAndChecksTheLine)
{
    add(QStringLiteral("192.168.1.20"), QStringLiteral("80"));
    // A port that is not a number is kept as typed, not rejected.
    add(QStringLiteral("deko2"), QStringLiteral("eighty"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("192.168.1.20 - 80 +"), QStringLiteral("deko2 - eighty +")}));
    answer.reset();
    window.btnAddDekoClick();  // Cancel changes nothing
    EXPECT_EQ(list->count(), 2);
}

TEST_F(DekoListTest, EditByDoubleClickShowsTheLineAndChecksIt)
{
    add(QStringLiteral("a"), QStringLiteral("1"));
    add(QStringLiteral("b"), QStringLiteral("2"));
    // The line is unchecked first, so the test can show that editing checks it again.
    list->item(1)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(1);
    answer = std::make_pair(QStringLiteral("b2"), QStringLiteral("9002"));
    window.chklstDekoDblClick();
    EXPECT_EQ(shownAddress, QStringLiteral("b"));
    EXPECT_EQ(shownPort, QStringLiteral("2"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a - 1 +"), QStringLiteral("b2 - 9002 +")}));
}

TEST_F(DekoListTest, UpDownAndDeleteKeepChecksWithTheirLines)
{
    add(QStringLiteral("a"), QStringLiteral("1"));
    add(QStringLiteral("b"), QStringLiteral("2"));
    add(QStringLiteral("c"), QStringLiteral("3"));
    // Row 2 is unchecked so the moves can show that a check travels with its text: "c - 3" stays
    // unchecked after moving up to row 1.
    list->item(2)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(2);
    window.btnUpClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a - 1 +"), QStringLiteral("c - 3"), QStringLiteral("b - 2 +")}));
    // The selection follows the line that moved.
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(0);
    window.btnUpClick();  // the first line stays
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(2);
    window.btnDownClick();  // the last line stays
    EXPECT_EQ(texts().last(), QStringLiteral("b - 2 +"));
    list->setCurrentRow(0);
    window.btnDownClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("c - 3"), QStringLiteral("a - 1 +"), QStringLiteral("b - 2 +")}));
    // Deletes the current row, which after the move down is row 1, "a - 1".
    window.btnDeleteDekoClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("c - 3"), QStringLiteral("b - 2 +")}));
}

} // namespace
} // namespace castellink::app
