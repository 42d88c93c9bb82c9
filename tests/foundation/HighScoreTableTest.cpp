/*
 * Checks how a high score table orders, limits and searches its entries, and how one entry is read
 * from property nodes or Lua tables and written to a URL. The helpers build entries and flatten a
 * table into plain numbers, so that an expected ranking can be written as a list. The table tests
 * share no state, while the reading test also runs chunks in the fixture's interpreter.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ScoreFixture.h"
#include "io/HighScoreTable.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/URL.h"
#include "script/LuaState.h"

using namespace TZ2;

using HighScoreTableTest = ScoreFixture;

namespace
{
typedef std::shared_ptr<HighScoreEntry> EntryPtr;

// The final false marks the entry as not prefilled, which matters to ContainsPlayer: it skips
// prefilled entries.
EntryPtr Score(int score, const std::string& name = "p")
{
    return std::make_shared<HighScoreEntry>(9, name, score, false);
}

// Keeps the table's own order, so comparing the result checks the ranking as well as the values.
std::vector<int> Scores(const HighScoreTable& table)
{
    std::vector<int> scores;
    for (const auto& entry : table.GetEntries())
        scores.push_back(entry->GetScore());
    return scores;
}
} // namespace

TEST_F(HighScoreTableTest, AddScoreRanksAndKeepsTheMaximum)
{
    // Places count from 0, and -1 means the score was not kept. Adding 300 to a full 500, 300, 100
    // puts it at place 1, moves the old 300 to place 2 and drops the 100. A maximum of 0 or -1
    // sets no limit, so with -1 the fourth score stays at place 3.
    struct Case
    {
        int maximum;
        std::vector<int> before;
        int added;
        int place;
        std::vector<int> after;
    } cases[] = {
        {3, {500, 300, 100}, 300, 1, {500, 300, 300}},
        {3, {500, 300, 100}, 50, -1, {500, 300, 100}},
        {3, {500, 300, 100}, 900, 0, {900, 500, 300}},
        {3, {500, 300}, 50, 2, {500, 300, 50}},
        {3, {500, 100}, 300, 1, {500, 300, 100}},
        {0, {}, 10, 0, {10}},
        {-1, {500, 300, 100}, 50, 3, {500, 300, 100, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("maximum " + std::to_string(c.maximum) + ", adding " + std::to_string(c.added));
        HighScoreTable table(9, c.maximum);
        for (int score : c.before)
            table.AddScore(Score(score));
        EntryPtr added = Score(c.added, "new");
        EXPECT_EQ(table.AddScore(added), c.place);
        EXPECT_EQ(table.GetLastPlace(), c.place);
        EXPECT_EQ(Scores(table), c.after);
        // A rejected score has place -1, which must not be used as an index.
        if (c.place >= 0)
        {
            EXPECT_EQ(table.GetEntries()[c.place], added) << "the newest of equal scores ranks first";
        }
    }
}

TEST_F(HighScoreTableTest, IsHighScoreAndContainsPlayer)
{
    HighScoreTable empty(9, 0);
    EXPECT_FALSE(empty.IsHighScore(1000000));

    HighScoreTable table(9, 3);
    table.AddScore(Score(500, "Anna"));
    // This overload builds the entry itself, taking the uid from the table and marking it
    // prefilled even though false is passed.
    EXPECT_EQ(table.AddScore("Quarrix", 300, false), 1);
    EXPECT_TRUE(table.GetEntries()[1]->IsPrefilled()) << "whatever the flag says";
    EXPECT_EQ(table.GetEntries()[1]->GetUid(), 9);
    // The lowest entry is the bar, and equalling it is enough. The free third slot does not lower
    // it: 299 is refused while the table holds two of three entries.
    EXPECT_TRUE(table.IsHighScore(300));
    EXPECT_FALSE(table.IsHighScore(299));
    EXPECT_TRUE(table.ContainsPlayer("Anna"));
    EXPECT_FALSE(table.ContainsPlayer("anna"));
    EXPECT_FALSE(table.ContainsPlayer("Quarrix")) << "prefilled scores belong to nobody";
}

TEST_F(HighScoreTableTest, EntriesWithPlacesRankByPlace)
{
    // Place beats score here: 10 points with place 0 rank ahead of 900 points with place 3. A
    // negative Compare means the left entry ranks behind.
    HighScoreTable table(9, 0);
    EntryPtr third = Score(900, "third");
    third->SetPlace(3);
    EntryPtr first = Score(10, "first");
    first->SetPlace(0);
    table.AddScore(third);
    EXPECT_EQ(table.AddScore(first), 0);
    EXPECT_EQ(table.GetEntries()[0], first);
    EXPECT_LT(third->Compare(first.get()), 0);
}

TEST_F(HighScoreTableTest, EntryReadsLocalAndOnlineForms)
{
    // Both nodes carry a decoy key from the other form, "name" here and "playername" in the online
    // one, so mixing up the two key sets would show as the name "ignored".
    PropertyNode local("", "HighScoreEntry");
    local.InsertProperty(std::make_shared<PropertyValue>("playername", "Anna", true));
    local.InsertProperty(std::make_shared<PropertyValue>("scorevalue", 1200, true));
    local.InsertBoolean("isprefilledscore", true, true);
    local.InsertProperty(std::make_shared<PropertyValue>("name", "ignored", true));
    PropertyNode online("", "Entry");
    online.InsertProperty(std::make_shared<PropertyValue>("uid", 42, true));
    online.InsertProperty(std::make_shared<PropertyValue>("name", "Bob", true));
    online.InsertProperty(std::make_shared<PropertyValue>("score", 700, true));
    online.InsertProperty(std::make_shared<PropertyValue>("playername", "ignored", true));

    HighScoreEntry fromLocal;
    fromLocal.SetProperties(&local);
    EXPECT_EQ(std::string(fromLocal.GetName()), "Anna");
    EXPECT_EQ(fromLocal.GetScore(), 1200);
    EXPECT_TRUE(fromLocal.IsPrefilled());
    EXPECT_EQ(fromLocal.GetUid(), 0);
    HighScoreEntry fromOnline;
    fromOnline.SetProperties(&online);
    EXPECT_EQ(std::string(fromOnline.GetName()), "Bob");
    EXPECT_EQ(fromOnline.GetScore(), 700);
    EXPECT_EQ(fromOnline.GetUid(), 42);
    // The node gave no place, so the entry stays without one.
    EXPECT_EQ(fromOnline.GetPlace(), -1);

    LuaVar localTable = m_Lua->RunFromString("return {playername='Cy', scorevalue=12, isprefilledscore=true}",
                                             LuaState::NOT_RELOADABLE);
    // The fractional uid shows the conversion to an integer: 7.9 is cut to 7, not rounded to 8.
    LuaVar onlineTable = m_Lua->RunFromString("return {uid=7.9, name='Di', score=33, playername='x'}",
                                              LuaState::NOT_RELOADABLE);
    HighScoreEntry fromLua;
    fromLua.Setup(localTable);
    EXPECT_EQ(std::string(fromLua.GetName()), "Cy");
    EXPECT_EQ(fromLua.GetScore(), 12);
    EXPECT_TRUE(fromLua.IsPrefilled());
    StandIn::QuarrixScoreEntry fromOnlineLua;
    fromOnlineLua.Setup(onlineTable);
    EXPECT_EQ(std::string(fromOnlineLua.GetName()), "Di");
    EXPECT_EQ(fromOnlineLua.GetScore(), 33);
    EXPECT_EQ(fromOnlineLua.GetUid(), 7);
}

TEST_F(HighScoreTableTest, EntrySendsNameUidAndScoreInOrder)
{
    StandIn::QuarrixScoreEntry entry(42, "Zoë K", 1234, 7);
    URL url("http://example.invalid/s.php");
    entry.FillOnlineParameters(url);
    // The two UTF-8 bytes of ë are escaped one by one as %C3%AB, and the space becomes %20 rather
    // than a plus sign. Comparing the whole string also fixes the parameter order.
    EXPECT_EQ(url.ComposeEncodedParameters(), "name=Zo%C3%AB%20K&uid=42&s=1234&level=7");
}
