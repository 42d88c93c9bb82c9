// The profile-fixture tool run as the end-to-end runs run it: the advanced
// fixture written into a fresh data home and read back by the game's own
// player manager and by the tool's dump; fixtures whose node lists do not fit
// the lands' map files refused with one line each and nothing written.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "io/PlayerManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "main/MapFile.h"
#include "scenes/SceneGameBase.h"
#include "main/ShopRules.h"

namespace
{
// Runs the fixture tool as a process of its own and checks its exit status, its output and the
// files it writes. RunTool puts a shell command together and returns what came back as a ToolRun.
// A profile the tool wrote is loaded by a PlayerManager, set up with the version and game id from
// the game's data, and compared with the lands' map files. The other tests read the tool's dump
// and feed it changed copies of the fixture that it must refuse.
const std::string FIXTURE = std::string(QUARRIX_SOURCE_DIR) + "/tests/e2e/fixtures/advanced.xml";

// The land-3 nodes and paths the fixture's comment names for the run's clicks.
const int AVATAR_NODE = 1;
const int SHOP_NODE = 4;
const int CASINO_NODE = 10;
const int BOSS_NODE = 18;
// Nodes are counted from 0, and each path starts where the one before ended: 1 to 4, 4 to 10, 10
// to 18. Every step must join two neighbours, so a change to land 3's connections may call for new
// paths.
const std::vector<std::vector<int>> PATHS = {
    {1, 2, 3, 4},
    {4, 3, 5, 6, 7, 8, 9, 10},
    {10, 9, 11, 12, 14, 15, 16, 17, 18},
};

// Node types as the map data files number them.
const int TYPE_CLASSIC = 0;
const int TYPE_BOSS = 8;
const int TYPE_SHOP = 9;
const int TYPE_CASINO = 10;

// A status of -1 means that the command did not end by itself with an exit code.
struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Makes a text one word for the shell. A single quote cannot stand inside single quotes, so it
// closes them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Waits for the tool to end. Both streams go to fixed files in the scratch folder that the next
// run overwrites, so they are read into the result before returning.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& scratch)
{
    std::string command = Quote(QUARRIX_PROFILE_FIXTURE);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    const std::string out = scratch + "/tool.out";
    const std::string err = scratch + "/tool.err";
    // The redirection signs stay outside Quote, because the shell has to act on them. Only the
    // paths are quoted.
    command += " >" + Quote(out) + " 2>" + Quote(err);
    ToolRun run;
    const int status = std::system(command.c_str());
    // The exit status is defined only for a process that ended normally, so the raw value is
    // tested first.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = TestSupport::ReadBytes(out);
    run.err = TestSupport::ReadBytes(err);
    return run;
}

// A newline at the end adds no empty line: "a\n" gives one line and an empty text gives none. The
// tests rely on this when they count messages.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The version the game's data gives its player list.
std::string PlayersVersion()
{
    TZ2::PropertyStore strings;
    strings.SetArchiveType(TZ2::ArchiveFlags());
    // An empty string is the sign of failure, here and when the entry is missing. The test stops
    // on it before a manager is made.
    if (!strings.Load(std::string(QUARRIX_DATA_DIR) + "/properties/strings.xml"))
        return std::string();
    std::shared_ptr<TZ2::PropertyNode> table = strings.GetNode("properties");
    std::shared_ptr<TZ2::PropertyValue> version = table ? table->GetValue("PLAYERS_VERSION") : nullptr;
    return version ? version->GetValueText() : std::string();
}

// The game id of the data's manifest, which names the saved folder.
std::string ManifestGameId()
{
    TZ2::PropertyStore manifest;
    manifest.SetArchiveType(TZ2::ArchiveFlags());
    if (!manifest.Load(std::string(QUARRIX_DATA_DIR) + "/properties/application.xml"))
        return std::string();
    std::shared_ptr<TZ2::PropertyVector> commands = manifest.GetVector("commands");
    // The null check stands in the loop condition, so a manifest without commands falls through to
    // the empty result.
    for (int i = 0; commands && i < commands->GetCount(); ++i)
    {
        std::shared_ptr<TZ2::PropertyNode> command = commands->GetNode(i);
        std::shared_ptr<TZ2::PropertyValue> name = command ? command->GetValue("name") : nullptr;
        std::shared_ptr<TZ2::PropertyValue> id = command ? command->GetValue("gameid") : nullptr;
        // Commands without both values are passed over. The first one named "application" decides.
        if (name && id && name->GetValueText() == "application")
            return id->GetValueText();
    }
    return std::string();
}

std::vector<MapFile::Tokens> ReadMapFile(const std::string& folder, const std::string& name, bool connections)
{
    std::string bytes;
    const std::string path = folder + "/" + name;
    // A file that cannot be loaded is reported, but the helper goes on with the bytes it has,
    // since it has to return a list. Callers then see a node count that does not fit.
    EXPECT_TRUE(MapFile::Load(path, bytes)) << path;
    return connections ? MapFile::ParseConnections(bytes.data(), bytes.size(), path)
                       : MapFile::ParseMapData(bytes.data(), bytes.size(), path);
}

class ProfileFixtureTest : public SaveFixture
{
protected:
    void SetUp() override
    {
        SaveFixture::SetUp();
        // The folder is named after the running test, so tests do not share the tool's output
        // files or the written fixtures.
        m_Scratch = TestSupport::MakeScratchDir(
            std::string("profile-fixture-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::string Fixture() const { return TestSupport::ReadBytes(FIXTURE); }

    std::string WriteFixture(const std::string& name, const std::string& text) const
    {
        const std::string path = m_Scratch + "/" + name;
        TestSupport::WriteBytes(path, text);
        return path;
    }

    std::string m_Scratch;
};
} // namespace

TEST_F(ProfileFixtureTest, TheAdvancedPlayerLoadsInTheGamesPlayerManager)
{
    const ToolRun run = RunTool({FIXTURE, m_Data}, m_Scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // On success the tool prints the path of the list it wrote and nothing else.
    EXPECT_EQ(run.out, ListPath() + "\n");
    EXPECT_EQ(run.err, "");
    // 0644 lets the owner read and write and all others read. The mask with perms::all drops
    // special bits, which do not matter here.
    EXPECT_EQ(std::filesystem::status(ListPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));

    // The player manager as the game makes it from its data.
    const std::string version = PlayersVersion();
    ASSERT_FALSE(version.empty());
    // Set before the manager is made and loads, because the game id is part of where it looks for
    // the list.
    TZ2::g_App->m_GameId = ManifestGameId();
    ASSERT_FALSE(TZ2::g_App->m_GameId.empty());
    // The first argument says that the list is encrypted. Together with the version it has to
    // match what the tool wrote.
    TZ2::PlayerManager manager(true, version);
    manager.LoadFromDisk();
    ASSERT_EQ(manager.GetPlayers().size(), 1);
    auto* player = dynamic_cast<QuarrixPlayer*>(manager.GetCurrentPlayer().get());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), "Tester");
    EXPECT_EQ(player->m_CurrentLand, 3);
    EXPECT_EQ(player->m_MaxUnlockedLand, 3);
    EXPECT_EQ(player->m_Coins, 5000);
    EXPECT_EQ(player->m_Tokens, 3);
    EXPECT_EQ(ShopRules::GetNumBackpacksOwned(*player), 0);
    for (int mode = 0; mode < QuarrixPlayer::QUICKPLAY_MODE_COUNT; ++mode)
        EXPECT_TRUE(player->IsQuickPlayModeUnlocked(mode)) << "quick-play mode " << mode;
    for (int intro = 0; intro < QuarrixPlayer::MODE_INTRO_COUNT; ++intro)
        EXPECT_TRUE(player->GetHideModeIntroDialog(intro)) << "mode intro " << intro;
    for (int land = 1; land <= 3; ++land)
        EXPECT_TRUE(player->GetSeenLandIntro(land)) << "land " << land;
    EXPECT_TRUE(player->GetSeenOpeningStory() && player->GetSeenShopOpen() && player->GetSeenArcadeOpen() &&
                player->GetSeenArcadeIntroLand2() && player->GetSeenArcadeIntroLand3());
    for (int game = 0; game < QuarrixPlayer::CASINO_GAME_COUNT; ++game)
        EXPECT_FALSE(player->GetSeenCasinoGameIntro(game)) << "casino game " << game;
    EXPECT_FALSE(player->GetOfferedCasinoComp(3));

    // Lands 1 and 2: complete, their costumes owned and claimed as the shop's rules give them.
    for (int land = 1; land <= 2; ++land)
    {
        EXPECT_TRUE(player->GetSeenBossDefeatDialog(land)) << "land " << land;
        // A copy, so that moving to another land and trying to unlock a costume leave the loaded
        // player as the later checks need it.
        QuarrixPlayer visit(*player);
        visit.m_CurrentLand = land;
        // False is the good result: there is nothing left to unlock, because the costume was
        // already claimed.
        EXPECT_FALSE(ShopRules::UnlockLandCostume(visit)) << "land " << land << "'s costume is not claimed";
        for (int slot = 0; slot < QuarrixPlayer::AVATAR_SLOT_COUNT; ++slot)
            EXPECT_TRUE(player->HasCostume(slot * QuarrixPlayer::OUTFIT_COUNT + 2 * land - 2))
                << "land " << land << ", slot " << slot;
        const auto& states = player->m_MapNodeStates[land - 1];
        const size_t nodeCount = ReadMapFile(QUARRIX_DATA_DIR, MapFile::DataFileName(land), false).size();
        // One state per node in the map file, so a node added to the map fails here until the
        // fixture gets its state.
        EXPECT_EQ(static_cast<size_t>(states.size()), nodeCount);
        EXPECT_TRUE(std::all_of(states.begin(), states.end(), [](int state) { return state == 3; })) << "land " << land;
    }
    EXPECT_FALSE(player->GetClaimedShopCostume(3));

    // Land 3: the avatar on an open classic level; the shop, casino and boss open and
    // reached from it one neighbour at a time over completed nodes.
    const std::vector<MapFile::Tokens> nodes = ReadMapFile(QUARRIX_DATA_DIR, MapFile::DataFileName(3), false);
    // One line per node, in the order of the node lines, so a node's number is the index into both
    // lists.
    const std::vector<MapFile::Tokens> links = ReadMapFile(QUARRIX_DATA_DIR, MapFile::ConnectionFileName(3), true);
    const auto& states = player->m_MapNodeStates[2];
    // An assertion that stops the test, because the states are read by node number from here on.
    ASSERT_EQ(states.size(), static_cast<int>(nodes.size()));
    ASSERT_EQ(player->m_MapNodeSecondaryStates[2].size(), static_cast<int>(nodes.size()));
    // Types come from the map file and not from the profile, which shows that the node numbers at
    // the top still point at a shop, a casino and a boss.
    std::vector<int> types;
    for (const MapFile::Tokens& line : nodes)
    {
        MapNodeData record;
        MapFile::Fill(line, record);
        types.push_back(record.m_Type);
    }
    EXPECT_EQ(player->GetCurrentNode(), AVATAR_NODE);
    EXPECT_EQ(types[AVATAR_NODE], TYPE_CLASSIC);
    EXPECT_EQ(states[AVATAR_NODE], NODE_UNLOCKED);
    EXPECT_EQ(types[SHOP_NODE], TYPE_SHOP);
    EXPECT_EQ(types[CASINO_NODE], TYPE_CASINO);
    EXPECT_EQ(types[BOSS_NODE], TYPE_BOSS);
    for (const std::vector<int>& path : PATHS)
        for (size_t step = 1; step < path.size(); ++step)
        {
            const int from = path[step - 1];
            const int to = path[step];
            ASSERT_LT(static_cast<size_t>(from), links.size());
            const std::vector<int> next = MapFile::Neighbours(links[from], static_cast<int>(nodes.size()));
            // Neighbours gives node numbers counted from 1 while the paths count from 0, hence the
            // added 1: for the step from 1 to 2 it looks for 3.
            EXPECT_NE(std::find(next.begin(), next.end(), to + 1), next.end()) << to << " is no neighbour of " << from;
            // A node on the way must be completed. The last node of a path only has to be open, as
            // the boss at 18 is: it is unlocked but not yet completed.
            if (step + 1 < path.size())
                EXPECT_EQ(states[to], NODE_COMPLETED) << "inner node " << to;
            else
                EXPECT_NE(states[to], NODE_LOCKED) << "end node " << to;
        }
}

TEST_F(ProfileFixtureTest, TheDumpPrintsTheSavedKeys)
{
    // The dump needs a saved profile, so the tool writes one first into the same data folder.
    ASSERT_EQ(RunTool({FIXTURE, m_Data}, m_Scratch).status, 0);
    const ToolRun run = RunTool({"--dump", m_Data}, m_Scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "current=Tester");
    // The lists count lands from 0, so MapNodeStates2 is land 3, but LandCurrentNode3 counts from
    // 1. In MapNodeStates2 the nodes 1, 13 and 18 hold 1 and the rest hold 3. An empty list still
    // gets its line, as MapNodeStates3 shows.
    for (const char* expected : {"player=Tester", "Tester.name=Tester", "Tester.CurrentLand=3",
                                 "Tester.MaxUnlockedLand=3", "Tester.Coins=5000", "Tester.Tokens=3",
                                 "Tester.MapNodeStates0=3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3",
                                 "Tester.MapNodeStates2=3,1,3,3,3,3,3,3,3,3,3,3,3,1,3,3,3,3,1,3",
                                 "Tester.MapNodeSecondaryStates2=0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0",
                                 "Tester.MapNodeStates3=", "Tester.LandCurrentNode3=1", "Tester.Backpack1=0",
                                 "Tester.OfferedCasinoComp3=0", "Tester.ClaimedShopCostume2=1"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // One line per key: a grep for a key finds one line.
    std::vector<std::string> keys;
    for (const std::string& line : lines)
    {
        // Checked before the key is cut off, since without "=" the whole line would be taken as
        // the key.
        ASSERT_NE(line.find('='), std::string::npos) << line;
        keys.push_back(line.substr(0, line.find('=')));
    }
    // adjacent_find sees only equal neighbours, so the keys are sorted first. The first two lines
    // are left out of the check.
    std::sort(keys.begin() + 2, keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin() + 2, keys.end()), keys.end());

    // Nothing saved: a line, and no list is taken for one.
    const std::string empty = TestSupport::MakeScratchDir("profile-fixture-empty-home");
    const ToolRun none = RunTool({"--dump", empty}, m_Scratch);
    // A folder without a profile is a failure with one message and no output, so a script cannot
    // take it for an empty dump.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(LinesOf(none.err).size(), 1) << none.err;
    EXPECT_NE(none.err.find("no player list"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");
}

TEST_F(ProfileFixtureTest, ListsThatDoNotFitTheMapsAreRefusedAndNothingIsWritten)
{
    const std::string fixture = Fixture();
    // A copy of the data's map files whose land 3 has one node more, for --data.
    const std::string data = m_Scratch + "/data";
    std::filesystem::create_directories(data + "/mapdata");
    // Only the files with the node lists are copied, because those are what the list lengths are
    // checked against.
    for (int land = 1; land <= 3; ++land)
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land),
                                   data + "/" + MapFile::DataFileName(land));
    const std::string land3 = TestSupport::ReadBytes(data + "/" + MapFile::DataFileName(3));
    const std::string lastLine = LinesOf(land3).back();
    // The added line is the last one with its number replaced by 21: everything from its first
    // space on is kept, so it is still a valid node line.
    TestSupport::WriteBytes(data + "/" + MapFile::DataFileName(3),
                            land3 + "21" + lastLine.substr(lastLine.find(' ')) + "\n");

    // The comment behind the entry is part of the search text, because the entry alone occurs many
    // times. Should the fixture change so that a text is not found, find gives npos and replace
    // throws std::out_of_range.
    const std::string land3Entry = "<String id=\"int\">1</String> <!--  1 Neon";
    // The case below puts one more entry right behind this opening tag, which makes 23 states for
    // the 22 nodes of land 1.
    const std::string land1Secondary = "<Vector id=\"MapNodeSecondaryStates0\">";
    // Each row breaks one thing. Land 3 has nodes 0 to 19, so an avatar at 20 is the first value
    // past the end. "5O00" has a letter O in place of a zero. The last row leaves the fixture
    // alone and makes the map longer, so both of land 3's lists no longer fit and two lines are
    // expected. The numbers 20 and 12 are the lengths of the replaced texts.
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> dataOption;
        // One stderr line per fault, in this order.
        std::vector<std::string> lines;
    } cases[] = {
        {"land 3's states one short",
         std::string(fixture).replace(fixture.find(land3Entry), land3Entry.size(), "<!--  1 Neon"),
         {},
         {"profile-fixture: player \"Tester\", land 3, list MapNodeStates2: expected 20 entries (the nodes of " +
          std::string(QUARRIX_DATA_DIR) + "/mapdata/mapdata3-guide.dat), found 19"}},
        {"land 1's secondary states one long",
         std::string(fixture).replace(fixture.find(land1Secondary), land1Secondary.size(),
                                      land1Secondary + "<String id=\"int\">0</String>"),
         {},
         {"land 1, list MapNodeSecondaryStates0: expected 22 entries"}},
        {"the avatar past land 3's last node",
         std::string(fixture).replace(fixture.find("LandCurrentNode3=\"1\""), 20, "LandCurrentNode3=\"20\""),
         {},
         {"land 3, LandCurrentNodes LandCurrentNode3: expected -1 to 19"}},
        {"coins that are no number",
         std::string(fixture).replace(fixture.find("Coins=\"5000\""), 12, "Coins=\"5O00\""),
         {},
         {"player \"Tester\": Coins=\"5O00\" is not a number (0 is used)"}},
        {"the data folder's land 3 one node longer",
         fixture,
         {"--data", data},
         {"land 3, list MapNodeStates2: expected 21 entries (the nodes of " + data +
              "/mapdata/mapdata3-guide.dat), found 20",
          "land 3, list MapNodeSecondaryStates2: expected 21 entries"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The option goes before the two paths. It is empty except in the last row, where the tool
        // uses its usual data folder no longer.
        std::vector<std::string> args = c.dataOption;
        args.push_back(WriteFixture("fixture.xml", c.text));
        args.push_back(m_Data);
        const ToolRun run = RunTool(args, m_Scratch);
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> lines = LinesOf(run.err);
        // Stops the test on a wrong number of lines, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.err;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        EXPECT_EQ(run.out, "");
        // The rows share this folder, so it must be empty after each one for the next check to
        // mean anything.
        EXPECT_TRUE(std::filesystem::is_empty(m_Data)) << "something was written below " << m_Data;
    }
}
