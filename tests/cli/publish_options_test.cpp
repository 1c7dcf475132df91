/*
 * Checks how a comma-separated kinds string becomes a discipline choice: spaces around items are
 * ignored, none switches the discipline off, an empty string leaves it on with no kind ticked, and
 * an unknown kind throws Error.
 */
#include "cli/publish_options.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace castellink::cli {
namespace {

TEST(DisciplineChoice, FromTheKindsList)
{
    const struct {
        const char *kinds;
        // Expected flags, in the order the loop compares them.
        bool enabled, results, team, ncaa, noTeam;
    } cases[] = {
        {"results,team,ncaa", true, true, true, true, false},
        {"results", true, true, false, false, false},
        {" team , no-team ", true, false, true, false, true},
        {"none", false, false, false, false, false},
        {"", true, false, false, false, false},  // the discipline on, no document kind ticked
    };
    for (const auto &c : cases) {
        const publish::DisciplineChoice choice = disciplineChoice(QString::fromLatin1(c.kinds));
        EXPECT_EQ(choice.enabled, c.enabled) << c.kinds;
        EXPECT_EQ(choice.results, c.results) << c.kinds;
        EXPECT_EQ(choice.team, c.team) << c.kinds;
        EXPECT_EQ(choice.ncaa, c.ncaa) << c.kinds;
        EXPECT_EQ(choice.noTeam, c.noTeam) << c.kinds;
    }
    // One unknown item fails the whole list, even after a valid one.
    EXPECT_THROW(disciplineChoice(QStringLiteral("results,medals")), Error);
}

} // namespace
} // namespace castellink::cli
