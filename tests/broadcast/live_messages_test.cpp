/*
 * Checks the live current-athlete and last-score messages. Each is built for a competitor of meet
 * 1, shown, and posted whole to the receivers the fixture points at, but no file is written for
 * it. Tests send for a competitor number, event and rotation, then compare the built text, the
 * shown lines and each receiver's requests. An unknown competitor leaves the previous message in
 * place and sends nothing. Turning deko off keeps the build and display but stops the post.
 */
#include "broadcast/live_messages.h"
#include "support/http_receiver.h"
#include "support/live_fixture.h"

#include <gtest/gtest.h>

namespace castellink::broadcast {
namespace {

using test::crlf;

class LiveMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.meet.addMeet(1, {{QStringLiteral("MeetCode"), QStringLiteral("ABC123")}});
        f.meet.addHost(QStringLiteral("1"));
        f.meet.addDisciplines();
    }

    test::LiveFixture f;
};

TEST_F(LiveMessagesTest, CurrentAthleteIsFourLinesPostedWhole)
{
    f.meet.addGymnast(1, 101, {{QStringLiteral("Session"), QStringLiteral("2")}});
    test::HttpReceiver receiver;
    f.dekoTo({receiver.port()});

    // The arguments are competitor, event and rotation, as Event="2" rotation="1" shows; Session
    // comes from the gymnast's row.
    sendCurrentAthlete(f.context, 101, 2, 1);

    const std::string expected = crlf({R"(<?xml version="1.0" encoding="ISO-8859-1"?>)",
                                       R"(<CurrentAthleteMsg EventID="ABC123" Session="2" >)",
                                       R"(   <Athlete Type="ARTW4" CompNum="101" Event="2" rotation="1" />)",
                                       "</CurrentAthleteMsg>"});
    EXPECT_EQ(f.message(), expected);
    // The shown lines equal the built message.
    EXPECT_EQ(f.shown, f.context.message().lines());
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().first().body.toStdString(), expected);
    EXPECT_TRUE(f.context.uploadFiles().isEmpty());  // live messages are not files
}

TEST_F(LiveMessagesTest, AScratchedGymnastIsStillAnnounced)
{
    // Level 10 with Events 2 gives ARTM10; the scratched flag does not stop the announcement.
    f.meet.addGymnast(1, 5001, {{QStringLiteral("Events"), 2}, {QStringLiteral("Level"), QStringLiteral("10")},
                                {QStringLiteral("Scratched"), true}});
    sendCurrentAthlete(f.context, 5001, 6, 3);
    EXPECT_EQ(f.context.message().lines().value(2),
              QStringLiteral(R"(   <Athlete Type="ARTM10" CompNum="5001" Event="6" rotation="3" />)"));
}

TEST_F(LiveMessagesTest, AnUnknownCompetitorChangesNothing)
{
    f.meet.addGymnast(1, 101);
    f.meet.addGymnast(2, 102);  // another meet's number
    // This first send sets the message compared below; the receiver is attached afterwards so the
    // send is not counted.
    sendCurrentAthlete(f.context, 101, 1, 1);
    const QStringList before = f.context.message().lines();
    f.shown.clear();
    test::HttpReceiver receiver;
    f.dekoTo({receiver.port()});
    // 102 belongs to meet 2 and 999 has no row, so neither call changes the message, shows
    // anything or posts.
    sendCurrentAthlete(f.context, 102, 1, 1);
    sendLastScore(f.context, 999, 1, 1);
    EXPECT_EQ(f.context.message().lines(), before);
    EXPECT_TRUE(f.shown.isEmpty());
    EXPECT_TRUE(receiver.requests().isEmpty());
}

TEST_F(LiveMessagesTest, LastScoreCarriesTheEventsScores)
{
    f.meet.insert(QStringLiteral("Levels"), {{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("4")},
                                             {QStringLiteral("TAMethod"), QStringLiteral("H")},
                                             {QStringLiteral("UseDBonus"), false}, {QStringLiteral("UseJNBonus"), false}});
    f.meet.addGymnast(1, 101, {{QStringLiteral("Session"), QStringLiteral("2")}, {QStringLiteral("AA"), 36.5},
                               {QStringLiteral("E2S1"), 0.8}, {QStringLiteral("E2S2"), 0.9}, {QStringLiteral("E2Start"), 10.0},
                               {QStringLiteral("E2Final"), 9.15}, {QStringLiteral("E3S1"), 0.5}, {QStringLiteral("E3Final"), 9.5}});
    test::HttpReceiver first, second;
    f.dekoTo({first.port(), second.port()});

    // Judge scores are the start value minus each deduction: 10.0 - 0.8 = 9.200 and 10.0 - 0.9 =
    // 9.100. avgscore is E2Final, 9.150, and values carry three decimals. The E3 fields are left
    // out because only event 2 is sent, while the AA total follows as its own Score.
    sendLastScore(f.context, 101, 2, 3);

    const std::string expected = crlf({R"(<?xml version="1.0" encoding="ISO-8859-1"?>)",
                                       R"(<LastScoreMsg EventID="ABC123" Session="2" >)",
                                       R"(      <Athlete Type="ARTW4" CompNum="101" Event="2" rotation="3" >)",
                                       "         <Scores>",
                                       R"(            <Score event="2" avgscore="9.150" startval="10.000">)",
                                       R"(               <JudgeScore id="1" score="9.200"/>)",
                                       R"(               <JudgeScore id="2" score="9.100"/>)",
                                       "            </Score>",
                                       R"(            <Score event="AA" avgscore="36.500"/>)",
                                       "         </Scores>",
                                       "      </Athlete>",
                                       "</LastScoreMsg>"});
    EXPECT_EQ(f.message(), expected);
    // Each of the two ports gets one identical post.
    for (const test::HttpReceiver *receiver : {&first, &second}) {
        ASSERT_EQ(receiver->requests().size(), 1);
        EXPECT_EQ(receiver->requests().first().body.toStdString(), expected);
    }
}

TEST_F(LiveMessagesTest, WithDekoOffTheMessageIsBuiltAndShownButNotPosted)
{
    f.meet.addGymnast(1, 101);
    test::HttpReceiver receiver;
    f.dekoTo({receiver.port()});
    // deko.enabled is switched off after the receiver is set, so only posting is disabled.
    f.context.options().deko.enabled = false;
    sendLastScore(f.context, 101, 1, 1);
    EXPECT_FALSE(f.shown.isEmpty());
    EXPECT_TRUE(receiver.requests().isEmpty());
}

} // namespace
} // namespace castellink::broadcast
