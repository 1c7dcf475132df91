/*
 * Checks how places are numbered and written. PlaceCounter is fed entries in ranked order and
 * turns each final, place mark, tie state and citizenship into a place text under a tie-break
 * rule, with an option for foreign athletes. EventPlaceWriter looks up one gymnast in each ranked
 * event list, appends a Place line for each event where it finds the gymnast, and sets the place
 * text at index event - 1. The last test ranks a fixture snapshot and passes the real rank lists
 * through the writer under several rules.
 */
#include "scoring/places.h"

#include "support/meet_fixture.h"

#include <gtest/gtest.h>

using namespace castellink;
using namespace castellink::scoring;
using castellink::test::MeetFixture;

namespace {

struct Entry {
    double final;
    const char *mark;
    int state;
    bool citizen = true;
};

std::vector<QString> placeTexts(const QString &rule, bool faOption, const std::vector<Entry> &entries)
{
    // One counter is used for the whole list because each next() call depends on the entries fed
    // to it before.
    PlaceCounter counter(PlaceRules{rule, faOption});
    std::vector<QString> texts;
    for (const Entry &e : entries)
        texts.push_back(counter.next(e.final, QString::fromLatin1(e.mark), e.state, e.citizen).text());
    return texts;
}

using Texts = std::vector<QString>;

TEST(PlaceCounter, Rules)
{
    // The two lists differ only in the place mark: "*" ties stay tied, while "T" ties were broken
    // by the keys.
    const std::vector<Entry> unbroken{{9.5, "*", 2}, {9.5, "*", -2}, {9.3, " ", 0}};
    const std::vector<Entry> broken{{9.5, "T", 1}, {9.5, "T", -1}};
    struct Case {
        const char *rule;
        std::vector<Entry> entries;
        Texts texts;
    };
    // Rule "1" gives tied entries the same place and skips the next one (1, 1, 3). Rule "3"
    // numbers tied entries one after another but keeps the mark (1, 2, 3). Rule "4" shows an
    // unbroken tie as "=" and shows a broken tie as plain places 1 and 2. Rule "2" and the empty
    // rule number densely (1, 1, 2).
    const Case cases[] = {
        {"1", unbroken, {"1*", "1*", "3 "}},
        {"3", unbroken, {"1*", "2*", "3 "}},
        {"4", unbroken, {"1=", "1=", "3 "}},
        {"2", unbroken, {"1*", "1*", "2 "}},
        {"", unbroken, {"1*", "1*", "2 "}},
        {"1", broken, {"1T", "1T"}},
        {"4", broken, {"1 ", "2 "}},
        {"3", broken, {"1T", "2T"}},
        // a top score of 0 equals the starting previous score
        {"1", {{0.0, " ", 0}}, {"0 "}},
        {"2", {{0.0, " ", 0}}, {"0 "}},
        {"3", {{0.0, " ", 0}}, {"1 "}},
        // three-way: two on every key, then one by the keys
        {"4", {{9.5, "*", 2}, {9.5, "*", 3}, {9.5, "T", -3}}, {"1=", "1=", "3 "}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeTexts(QString::fromLatin1(c.rule), false, c.entries), c.texts) << "rule " << c.rule;
}

TEST(PlaceCounter, ForeignAthletes)
{
    const std::vector<Entry> list{{9.5, " ", 0}, {9.4, " ", 0, false}, {9.3, " ", 0}};
    // With the option on, the foreign athlete is marked "F" and does not use up a place, so the
    // next citizen is also 2. With it off, she counts like anyone else.
    EXPECT_EQ(placeTexts(QStringLiteral("1"), true, list), (Texts{"1 ", "2F", "2 "}));
    EXPECT_EQ(placeTexts(QStringLiteral("1"), false, list), (Texts{"1 ", "2 ", "3 "}));
    EXPECT_EQ(placeTexts(QStringLiteral("2"), true, list), (Texts{"1 ", "2F", "2 "}));
    // dense numbering: a tie holding a citizen moves the place on after a foreign athlete
    const std::vector<Entry> tie{{9.5, "*", 2, false}, {9.5, "*", -2}, {9.3, " ", 0}};
    EXPECT_EQ(placeTexts(QStringLiteral("2"), true, tie), (Texts{"1F", "1*", "2 "}));
    const std::vector<Entry> foreignTie{{9.5, "*", 2}, {9.5, "*", -2, false}, {9.3, " ", 0}};
    // The citizen who heads the tie takes the place. The foreign athlete behind her shares it with
    // "F", and the next citizen is 2 because numbering is dense.
    EXPECT_EQ(placeTexts(QStringLiteral("2"), true, foreignTie), (Texts{"1*", "1F", "2 "}));
}

TTieBreakRec rec(int num, double final, const char *mark, int state)
{
    TTieBreakRec r;
    r.Num = num;
    r.Final = final;
    r.PlaceMark = QString::fromLatin1(mark);
    r.TieState = state;
    return r;
}

TEST(WriteEventPlaces, OnePlacePerRankedEvent)
{
    // Gymnast 11 is foreign (see citizens). Vault has a tie between 10 and 11, bars has no entry
    // for 11, and beam has 11 first.
    const std::vector<TTieBreakRec> vault{rec(10, 9.5, "*", 2), rec(11, 9.5, "*", -2), rec(12, 9.3, " ", 0)};
    const std::vector<TTieBreakRec> bars{rec(12, 9.6, " ", 0), rec(10, 9.2, " ", 0)};   // 11 did not compete
    const std::vector<TTieBreakRec> beam{rec(11, 9.9, " ", 0), rec(12, 9.7, " ", 0), rec(10, 9.6, " ", 0)};
    Citizenship citizens;
    citizens.insert(10, true);
    citizens.insert(11, false);
    citizens.insert(12, true);
    const EventPlaceWriter writer({&vault, &bars, &beam}, PlaceRules{QStringLiteral("1"), true}, citizens);

    text::MessageLines lines;
    std::array<QString, 6> texts;
    texts[1] = QStringLiteral("earlier");
    // For 11, the vault line has order 2, its position in the list, and beam has order 1. Bars
    // writes no line.
    writer.writeEventPlaces(11, lines, texts);
    EXPECT_EQ(lines.lines(), (QStringList{QStringLiteral("            <Place event=\"1\" rank=\"1\" order=\"2\"/>"),
                                          QStringLiteral("            <Place event=\"3\" rank=\"1\" order=\"1\"/>")}));
    EXPECT_EQ(texts[0], QStringLiteral("1F"));
    EXPECT_EQ(texts[1], QStringLiteral("earlier"));   // not ranked on bars: the text stays
    EXPECT_EQ(texts[2], QStringLiteral("1F"));

    lines.clear();
    // On vault, 12 is third behind the tie of 10 and 11. Under rule "1" that would normally be
    // place 3, but it is 2 here.
    writer.writeEventPlaces(12, lines, texts);
    EXPECT_EQ(texts[0], QStringLiteral("2 "));   // the foreign athlete in the tie passes on no place
    EXPECT_EQ(texts[1], QStringLiteral("1 "));
    EXPECT_EQ(texts[2], QStringLiteral("1 "));   // the foreign athlete above takes no place
    EXPECT_EQ(lines.lines().size(), 3);
}

TEST(WriteEventPlaces, AGymnastMissingFromTheCopyEndsTheWalk)
{
    // Gymnast 99 is in vault but has no entry in citizens.
    const std::vector<TTieBreakRec> vault{rec(10, 9.5, " ", 0), rec(99, 9.4, " ", 0), rec(11, 9.3, " ", 0)};
    const std::vector<TTieBreakRec> bars{rec(11, 9.6, " ", 0), rec(10, 9.2, " ", 0)};
    Citizenship citizens;
    citizens.insert(10, true);
    citizens.insert(11, true);
    const EventPlaceWriter writer({&vault, &bars}, PlaceRules{QStringLiteral("1"), false}, citizens);
    text::MessageLines lines;
    std::array<QString, 6> texts;
    writer.writeEventPlaces(10, lines, texts);   // reached before the missing gymnast
    EXPECT_EQ(texts[0], QStringLiteral("1 "));
    EXPECT_EQ(texts[1], QStringLiteral("2 "));
    lines.clear();
    texts = {};
    writer.writeEventPlaces(11, lines, texts);   // behind it: nothing, on any event
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(texts[1].isEmpty());
}

TEST(WriteEventPlaces, RankedSnapshotEndToEnd)
{
    MeetFixture meet;
    meet.addGymnast(1, 101, {{QStringLiteral("E2Final"), 9.5}, {QStringLiteral("E2BScore"), 9.0}, {QStringLiteral("E2Start"), 5.0}});
    meet.addGymnast(1, 102, {{QStringLiteral("E2Final"), 9.5}, {QStringLiteral("E2BScore"), 9.0}, {QStringLiteral("E2Start"), 5.0}});
    meet.addGymnast(1, 103, {{QStringLiteral("E2Final"), 9.3}, {QStringLiteral("E2BScore"), 9.0}, {QStringLiteral("E2Start"), 5.0}});
    const auto snapshot = meet.snapshot(1);
    // The vector is sized once before pointers to its rank lists are taken, so no reallocation can
    // move the lists that lists points to.
    std::vector<TEventTieBreak> events(4);
    std::vector<const std::vector<TTieBreakRec> *> lists;
    for (int n = 1; n <= 4; ++n) {
        RankEventRequest r;
        r.meet = 1;
        r.methodOne = true;
        // Event 1 is the two-score event. All three gymnasts score only on event 2.
        r.twoScoreEvent = 1;
        r.event = n;
        events[size_t(n - 1)].RankEvent(snapshot.database(), r);
        lists.push_back(&events[size_t(n - 1)].rankList());
    }
    const Citizenship citizens(snapshot.database(), 1);
    struct Case {
        const char *rule;
        std::array<const char *, 3> bars;
    };
    // On bars, 101 and 102 tie unbroken at 9.5 and 103 follows at 9.3. Rule "0" numbers densely
    // like rule "2".
    const Case cases[] = {{"1", {"1*", "1*", "3 "}}, {"3", {"1*", "2*", "3 "}}, {"4", {"1=", "1=", "3 "}}, {"0", {"1*", "1*", "2 "}}};
    for (const Case &c : cases) {
        const EventPlaceWriter writer(lists, PlaceRules{QString::fromLatin1(c.rule), false}, citizens);
        for (int i = 0; i < 3; ++i) {
            // The gymnast number is taken from the bars ranking order, so index i matches the
            // expected text even though the two tied gymnasts may come out in either order.
            const int num = events[1].rankList()[size_t(i)].Num;
            text::MessageLines lines;
            std::array<QString, 6> texts;
            writer.writeEventPlaces(num, lines, texts);
            EXPECT_EQ(texts[1], QString::fromLatin1(c.bars[size_t(i)])) << "rule " << c.rule << " order " << i + 1;
            EXPECT_EQ(lines.lines().size(), 4);   // everyone is in every list (finals of 0 on the others)
        }
    }
}

} // namespace
