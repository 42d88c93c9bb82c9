/*
 * Checks a score entry that carries a level besides the name, score and prefilled flag. Entries go
 * through a table and a manager to disk, and come back through the object factory under the tag
 * "QuarrixScore". Entries are also filled directly from a local node, an online reply and a Lua
 * table; of these, the Lua table cannot set the level.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "main/QuarrixPlayer.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

using namespace TZ2;

using ScoreEntryTest = SaveFixture;

TEST_F(ScoreEntryTest, TablesSaveAndReloadEntriesWithTheirLevels)
{
    {
        // The block ends this manager before a second one loads, so the entries read later can
        // only come from the disk.
        HighScoreManager manager("quarrix", true, "1.0");
        auto classic = std::make_shared<HighScoreTable>(manager.GetUid(), 10);
        classic->AddScore(std::make_shared<QuarrixScoreEntry>(manager.GetUid(), "Zoë", 1200, 7, false));
        classic->AddScore(std::make_shared<QuarrixScoreEntry>(manager.GetUid(), "Bob", 300, 2, true));
        manager.AddHighScoreTable("classic", classic);
        manager.SaveToDisk();
    }
    PropertyStore stored;
    // The file is stored scrambled; running Scrambled over its bytes gives back text that parses.
    ASSERT_TRUE(stored.ParseFromBuffer(Scrambled(ReadBytes(ScoresPath())).c_str()));
    const std::string text = stored.ToXMLText();
    EXPECT_NE(text.find("<QuarrixScore scorevalue=\"1200\" playername=\"Zoë\" isprefilledscore=\"false\" level=\"7\""),
              std::string::npos)
        << "the base's keys, then the level\n"
        << text;

    HighScoreManager manager("quarrix", true, "1.0");
    manager.LoadFromDisk();
    auto classic = manager.GetHighScoreTable("classic");
    ASSERT_TRUE(classic);
    ASSERT_EQ(classic->GetEntries().size(), 2);
    // The table hands out entries by their base type. The cast gives null if the factory built a
    // plain entry, whose level would be lost.
    auto zoe = std::dynamic_pointer_cast<QuarrixScoreEntry>(classic->GetEntries()[0]);
    auto bob = std::dynamic_pointer_cast<QuarrixScoreEntry>(classic->GetEntries()[1]);
    ASSERT_TRUE(zoe && bob) << "rebuilt through \"QuarrixScore\"";
    EXPECT_EQ(std::string(zoe->GetName()), "Zoë");
    EXPECT_EQ(zoe->GetScore(), 1200);
    EXPECT_EQ(zoe->GetLevel(), 7);
    EXPECT_EQ(bob->GetLevel(), 2);
    EXPECT_TRUE(bob->IsPrefilled());
}

TEST_F(ScoreEntryTest, LevelComesOnlyFromItsKey)
{
    // Built through the factory by its tag, as when loading from disk, but without a level, which
    // then stays 0.
    PropertyNode local("", "QuarrixScore");
    local.InsertProperty(std::make_shared<PropertyValue>("scorevalue", 500, true));
    local.InsertProperty(std::make_shared<PropertyValue>("playername", "Anna", true));
    auto entry = std::dynamic_pointer_cast<QuarrixScoreEntry>(g_App->m_ObjectFactory->CreateSharedObject(&local));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetLevel(), 0) << "no level key";
    EXPECT_EQ(entry->GetScore(), 500);

    // An online reply's form carries the level as well.
    PropertyNode online("", "Entry");
    online.InsertProperty(std::make_shared<PropertyValue>("uid", 42, true));
    online.InsertProperty(std::make_shared<PropertyValue>("name", "Zoë", true));
    online.InsertProperty(std::make_shared<PropertyValue>("score", 900, true));
    online.InsertProperty(std::make_shared<PropertyValue>("level", 4, true));
    QuarrixScoreEntry received;
    received.SetProperties(&online);
    EXPECT_EQ(received.GetUid(), 42);
    EXPECT_EQ(received.GetLevel(), 4);

    // A script cannot set it.
    LuaVar table = m_Lua->CreateTable();
    table["playername"] = "Lua";
    table["scorevalue"] = 10;
    // Passed along with valid keys: the score of 10 arrives, so the table was read, while the
    // level stays 0.
    table["level"] = 9;
    QuarrixScoreEntry scripted;
    scripted.Setup(table);
    EXPECT_EQ(scripted.GetScore(), 10);
    EXPECT_EQ(scripted.GetLevel(), 0);
}
