/*
 * Checks that a GymnastSnapshot copy keeps column types: scores added through MeetFixture as reals
 * and names as text must come out of the copy's XMLGymnasts table with those storage classes, so
 * sorting by E1Final is numeric.
 */
#include "data/snapshot.h"

#include "support/meet_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using castellink::test::MeetFixture;

namespace {

TEST(GymnastSnapshot, NumbersStayNumbers)
{
    MeetFixture meet;
    meet.addGymnast(1, 1, {{QStringLiteral("E1Final"), 9.5}, {QStringLiteral("First_Name"), QStringLiteral("Ann")}});
    meet.addGymnast(1, 2, {{QStringLiteral("E1Final"), 10.0}, {QStringLiteral("First_Name"), QStringLiteral("Bea")}});
    meet.addGymnast(1, 3, {{QStringLiteral("E1Final"), 9.75}, {QStringLiteral("First_Name"), QStringLiteral("Cy")}});
    const auto snapshot = meet.snapshot(1);
    // SQLite's typeof reports each stored value's own class, so the check is on the copied values
    // rather than on the declared column types.
    QSqlQuery q = snapshot.database().exec(
        QStringLiteral("select Num, typeof(E1Final), typeof(First_Name) from XMLGymnasts order by E1Final DESC"));
    std::vector<int> order;
    while (q.next()) {
        order.push_back(q.value(0).toInt());
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("real"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("text"));
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));   // 10.0 first: sorted as numbers, not as text
}

} // namespace
