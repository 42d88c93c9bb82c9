/*
 * Checks both directions of the online score exchange: replies parsed into entries or into a count
 * and a place, and scores encoded for sending. Replies come from fixture files or short literals
 * and are handed straight to the parsers, so no connection is made. Encoding draws from the global
 * random generator, so the expected texts hold only for the seed set just before.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/EncodedScoreFormat.h"
#include "foundation/ScoreEntryStandIn.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"
#include "math/Random.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// A file that cannot be opened gives an empty string, which the parsers refuse, so the test fails
// at its first assertion.
std::string Fixture(const std::string& name)
{
    std::ifstream in(TestSupport::SourceDir() + "/tests/foundation/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Encode(int seed, const std::string& game, const std::string& name, int value, int score)
{
    // Seeding on each call makes the result depend on the arguments alone and not on draws made by
    // earlier tests.
    Random::CreateInstance(seed);
    OnlineHighscoreInfo request(game, 0, "", "unused", 0, 1000);
    return request.EncodeScore(name, value, score, ScoreEncodingKey());
}
} // namespace

TEST(ScoreReplyTest, RangeReplyBuildsEntriesByPlace)
{
    auto factory = StandIn::QuarrixScoreEntry::Factory();
    OnlineHighscoreRange::EntryMap entries;
    // The second argument is the place of the first entry: from 20, the three entries get the keys
    // 20, 21 and 22.
    ASSERT_TRUE(OnlineHighscoreRange::ParseReply(Fixture("RangeReply.xml"), 20, *factory, entries));
    ASSERT_EQ(entries.size(), 3u);
    auto first = std::dynamic_pointer_cast<StandIn::QuarrixScoreEntry>(entries[20]);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->GetName()), "Zoë");
    EXPECT_EQ(first->GetScore(), 1200);
    EXPECT_EQ(first->GetUid(), 42);
    EXPECT_EQ(first->m_Level, 4);
    EXPECT_EQ(first->GetPlace(), 20);
    EXPECT_EQ(std::string(entries[21]->GetName()), "Bob & Co");
    EXPECT_EQ(entries[22]->GetUid(), 3) << "values may come as child elements";
    EXPECT_EQ(entries[22]->GetPlace(), 22);
}

TEST(ScoreReplyTest, MalformedRangeRepliesFail)
{
    auto factory = StandIn::QuarrixScoreEntry::Factory();
    // A bad reply fails as a whole: in the third row the first entry is complete, yet the empty
    // one after it leaves the map with no entries. A reply with no entries at all is still a good
    // one.
    struct Case
    {
        const char* reply;
        bool ok;
        size_t count;
    } cases[] = {
        {"<highscores></highscores>", true, 0},
        {"<highscores>\n</highscores>", true, 0},
        {"<highscores><Entry uid=\"1\" name=\"a\" score=\"2\"/><Entry/></highscores>", false, 0},
        {"<highscores><Entry uid=\"1\" name=\"a\" score=\"2\"/>", false, 0},
        {"<highscores count=\"1\"><Entry uid=\"1\"/></highscores>", false, 0},
        {"<root><Integer id=\"scores\" value=\"1\"/></root>", false, 0},
        {"", false, 0},
        {"not xml", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        OnlineHighscoreRange::EntryMap entries;
        EXPECT_EQ(OnlineHighscoreRange::ParseReply(c.reply, 0, *factory, entries), c.ok);
        EXPECT_EQ(entries.size(), c.count);
    }
}

TEST(ScoreReplyTest, InfoReplyNeedsCount)
{
    int count = -1;
    int place = -1;
    ASSERT_TRUE(OnlineHighscoreInfo::ParseReply(Fixture("InfoReply.xml"), count, place));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(place, 3);

    // Starting from -1 again shows which of the two values the parser writes.
    count = place = -1;
    EXPECT_TRUE(OnlineHighscoreInfo::ParseReply("<r><Integer id=\"count\" value=\"5\"/></r>", count, place));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(place, -1) << "a reply without a place leaves it";
    EXPECT_FALSE(OnlineHighscoreInfo::ParseReply("<r><Integer id=\"place\" value=\"5\"/></r>", count, place));
    // The count has to be a property element; an attribute of the root does not serve.
    EXPECT_FALSE(OnlineHighscoreInfo::ParseReply("<r count=\"5\"/>", count, place));
    EXPECT_FALSE(OnlineHighscoreInfo::ParseReply("", count, place));
}

TEST(ScoreReplyTest, ReplyTextEndsAtTheFirstZeroByteWithinTheData)
{
    // Seven bytes with the zero at index 4: the whole length gives the four characters before it,
    // and "xy" is dropped.
    const char data[] = {'<', 'a', '/', '>', '\0', 'x', 'y'};
    EXPECT_EQ(OnlineHighscoreTask::ReplyText(data, sizeof(data)), "<a/>");
    // Without a zero byte nothing past the given length is read.
    EXPECT_EQ(OnlineHighscoreTask::ReplyText(data, 3), "<a/");
    EXPECT_EQ(OnlineHighscoreTask::ReplyText(nullptr, 0), "");
}

TEST(ScoreReplyTest, EncodedScoreMatchesTheServiceFormula)
{
    // Compared with the valid texts below, the first has two digits before its first A where they
    // have three, the second ends without a digit and the third doubles the minus sign.
    EXPECT_FALSE(IsEncodedScore("27A1A2"));
    EXPECT_FALSE(IsEncodedScore("278A1A"));
    EXPECT_FALSE(IsEncodedScore("278A--1A2"));
    // Worked out apart from the engine's code, with the default key.
    struct Case
    {
        int seed;
        const char* game;
        const char* name;
        int value;
        int score;
        const char* expected;
    } cases[] = {
        {99, "quarrix", "abc", 7, 1234, "278A-7184A-300125408"},
        {99, "quarrix", "Zo\xC3\xAB", 0, -5, "278A-8920A-279152391"},
        // A game id byte above 127 counts as a negative char.
        {99, "g\xC3\xA9", "abc", 100, 2147483647, "278A-371A2145282166"},
        // r drawn below 100 keeps three digits.
        {74, "quarrix", "abc", 7, 1234, "001A-7449A-297939779"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        std::string encoded = Encode(c.seed, c.game, c.name, c.value, c.score);
        EXPECT_EQ(encoded, c.expected);
        EXPECT_TRUE(IsEncodedScore(encoded));
        // Encode seeds the generator anew, so this second call repeats the same draws.
        EXPECT_EQ(Encode(c.seed, c.game, c.name, c.value, c.score), encoded) << "the same seed, the same text";
    }
    // Sweeps many draws for the shape alone; the scores run from 0 to 299 * 37 = 11063.
    for (int seed = 0; seed < 300; ++seed)
        ASSERT_TRUE(IsEncodedScore(Encode(seed, "quarrix", "Anna", seed, seed * 37))) << seed;

    // A hostile modulus from data must not crash.
    Random::CreateInstance(1);
    OnlineHighscoreInfo request("quarrix", 0, "", "unused", 0, 1000);
    ScoreEncodingKey odd;
    // In C++ a remainder by zero is undefined, and a 32-bit value may not be shifted by 40 places.
    // The result needs only the right shape here, not a certain value.
    odd.m_Modulus = 0;
    odd.m_Rotation = 40;
    EXPECT_TRUE(IsEncodedScore(request.EncodeScore("abc", 1, 2, odd)));
    // INT32_MIN divided by -1 does not fit an int, so its remainder is undefined as well.
    odd.m_Modulus = -1;
    EXPECT_TRUE(IsEncodedScore(request.EncodeScore("abc", INT32_MIN, INT32_MIN, odd)));
}
