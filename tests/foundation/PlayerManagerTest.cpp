/*
 * Exercises the player manager on real files: the list of profiles, each player's data file, the
 * save-game slots and the copies kept of unusable files. A typical test adds players and saves,
 * then loads through a second manager on the same folder and compares bytes, players and stderr
 * text. The constructor's flag selects scrambled files, and its version string has to equal the
 * one stored in a file for that file to be loaded. RecordingPlayer writes its hook calls to a log
 * owned by the test, which makes the order of saving, unloading and loading visible.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DamagedSaveCheck.h"
#include "foundation/PlayerFixture.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"

using namespace TZ2;

using PlayerManagerTest = PlayerFixture;

namespace
{
// Logs its hooks and keeps one value apart from the list, so that it gets a data file.
class RecordingPlayer : public AbstractPlayer
{
public:
    // The log is held by reference and has to outlive the player. Several players can share one
    // log, which is what shows the order of calls between them.
    RecordingPlayer(const std::string& name, std::vector<std::string>& log) : m_Log(log) { SetName(name); }

    // The call is logged whatever the node is, but the value is written only into a PropertyNode.
    // Having a value of its own is what gives this player a data file beside the list.
    void SaveData(AbstractProperty* node) override
    {
        m_Log.push_back(GetName() + ":SaveData");
        if (auto* record = dynamic_cast<PropertyNode*>(node))
            record->InsertProperty(std::make_shared<PropertyValue>("stars", m_Stars, true));
    }
    // Counts on the "stars" value that SaveData writes, so it suits only records made by this
    // class.
    void LoadData(AbstractProperty* node) override
    {
        m_Log.push_back(GetName() + ":LoadData");
        if (auto* record = dynamic_cast<PropertyNode*>(node))
            m_Stars = record->GetValue("stars")->ToInt();
    }
    void UnLoadData() override { m_Log.push_back(GetName() + ":UnLoadData"); }

    int m_Stars = 0;
    std::vector<std::string>& m_Log;
};
} // namespace

TEST_F(PlayerManagerTest, FirstStartHasNoPlayersUntilOneIsAdded)
{
    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    EXPECT_TRUE(manager.GetPlayers().empty());
    EXPECT_FALSE(manager.GetCurrentPlayer());
    // An empty name stands for the current player, and as there is none yet it matches nobody.
    EXPECT_FALSE(manager.HasPlayer(""));

    auto anna = StandIn::MakePlayer("Anna");
    manager.AddPlayer(anna);
    manager.AddPlayer(StandIn::MakePlayer("Bob"));
    // The first player added becomes the current one, and adding a second does not change that.
    EXPECT_EQ(manager.GetCurrentPlayer(), anna);
    EXPECT_EQ(manager.GetPlayer(""), anna);
    EXPECT_FALSE(PathExists(ListPath())) << "adding writes nothing";

    struct stat info;
    // The folder is there already although no list has been written, so its permissions can be
    // checked now.
    ASSERT_EQ(stat((SavedPath() + "/players").c_str(), &info), 0);
    // The mask can be read only by setting it, so it is set to 0 for a moment and put back at
    // once.
    mode_t mask = umask(0);
    umask(mask);
    // The folder asks for 0750 and the process mask may take bits away: 022 leaves 0750 as it is,
    // 077 leaves 0700.
    EXPECT_EQ(info.st_mode & 0777, 0750u & ~mask);
}

// Names that differ only in letter case are different players, and no looser match is tried:
// "ANNA" finds neither of the two.
TEST_F(PlayerManagerTest, NamesMatchByTheirFileSafeFormsOnly)
{
    PlayerManager manager(true, "1.0");
    auto upper = StandIn::MakePlayer("Anna");
    auto lower = StandIn::MakePlayer("anna");
    auto odd = StandIn::MakePlayer("a?b:c");
    manager.AddPlayer(upper);
    manager.AddPlayer(lower);
    manager.AddPlayer(odd);
    EXPECT_EQ(manager.GetPlayer("Anna"), upper);
    EXPECT_EQ(manager.GetPlayer("anna"), lower);
    EXPECT_EQ(manager.GetPlayer("a?b:c"), odd);
    EXPECT_FALSE(manager.GetPlayer("ANNA"));
    EXPECT_FALSE(manager.GetPlayer("nobody"));

    // A character unfit for a file name becomes "#" and its code in hexadecimal: "?" is 3F and ":"
    // is 3A. The data file name comes back without ".!", whereas the save-game name below includes
    // it.
    EXPECT_EQ(manager.GetPlayerDataFileName(odd), SavedPath() + "/players/a#3Fb#3Ac.plr");
    EXPECT_EQ(manager.GetSaveGameFileName(2, odd), SavedPath() + "/savegames/a#3Fb#3Ac/2.sav.!");
    // Without a player the call means the current one, here the first added. This name also lacks
    // ".!", although the manager scrambles its files.
    EXPECT_EQ(manager.GetSaveGameOriginalFileName(2), SavedPath() + "/savegames/Anna/2.sav");
}

// "\xC3\xA9" + "A" and U+0E9A once both became "#E9A": one profile, one folder.
TEST_F(PlayerManagerTest, NamesThatEscapeAlikeStayTwoPlayers)
{
    // The literal is split in two because A is a hexadecimal digit: written in one piece, the
    // escape \xA9 would swallow it.
    const std::string accentA = "\xC3\xA9" "A";
    const std::string lao = "\xE0\xBA\x9A";
    PlayerManager manager(false, "1.0");
    auto first = StandIn::MakePlayer(accentA);
    auto second = StandIn::MakePlayer(lao);
    manager.AddPlayer(first);
    manager.AddPlayer(second);
    EXPECT_EQ(manager.GetPlayer(accentA), first);
    EXPECT_EQ(manager.GetPlayer(lao), second);
    EXPECT_NE(manager.GetPlayerDataFileName(first), manager.GetPlayerDataFileName(second));
    // An escape followed by a digit or a capital A to F is padded with zeros, so E9 followed by
    // "A" becomes "#0000E9A" and cannot be taken for the single code E9A. Lower-case letters need
    // no padding, as "a#3Fb#3Ac" shows above.
    EXPECT_EQ(manager.GetSaveGameFileName(1, first), SavedPath() + "/savegames/#0000E9A/1.sav");
    EXPECT_EQ(manager.GetSaveGameFileName(1, second), SavedPath() + "/savegames/#E9A/1.sav");

    // Removing one of the pair must leave the other, which it would not do if both still shared a
    // form.
    manager.RemovePlayer(lao);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{accentA}));
}

// Files saved under the earlier form move to the new one on loading, unless
// two profiles shared that form and the files cannot tell whose they are.
TEST_F(PlayerManagerTest, FilesSavedUnderTheEarlierNameFormAreAdopted)
{
    const std::string accentOne = "\xC3\xA9" "1";  // earlier "#E91", now "#0000E91"
    const std::string accentA = "\xC3\xA9" "A";
    const std::string lao = "\xE0\xBA\x9A";       // both earlier "#E9A"
    CreatePath(SavedPath() + "/players");
    // The form "#E91" fits one of the three names, "#E9A" fits two; the first is to be moved, the
    // second left alone.
    for (const char* legacy : {"#E91", "#E9A"})
    {
        // The contents are arbitrary, since the test follows the files by name and only checks
        // that the slot's bytes arrive unchanged.
        WriteBytes(SavedPath() + "/players/" + legacy + ".plr.!", "data");
        CreatePath(SavedPath() + "/savegames/" + legacy);
        WriteBytes(SavedPath() + "/savegames/" + legacy + "/1.sav.!", "slot");
    }
    {
        PlayerManager manager(true, "1.0");
        manager.AddPlayer(StandIn::MakePlayer(accentOne));
        manager.AddPlayer(StandIn::MakePlayer(accentA));
        manager.AddPlayer(StandIn::MakePlayer(lao));
        // The saved list tells the next manager which names exist, and only from those names can
        // it work out the earlier forms to look for.
        manager.SaveToDisk();
    }
    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    ASSERT_EQ(manager.GetPlayers().size(), 3);
    EXPECT_EQ(ReadBytes(SavedPath() + "/savegames/#0000E91/1.sav.!"), "slot");
    EXPECT_FALSE(PathExists(SavedPath() + "/savegames/#E91"));
    EXPECT_TRUE(PathExists(SavedPath() + "/players/#0000E91.plr.!"));
    // The slot has to be found through the manager as well, which shows that lookup and move use
    // the same new name.
    EXPECT_TRUE(manager.IsSaveGameAvailable(1, manager.GetPlayer(accentOne)));

    // Shared earlier form: left where it is for the player to sort out.
    EXPECT_TRUE(PathExists(SavedPath() + "/savegames/#E9A/1.sav.!"));
    // No empty folder may appear under the new form either, as it would look like a profile
    // without saved games.
    EXPECT_FALSE(PathExists(SavedPath() + "/savegames/#0000E9A"));
}

TEST_F(PlayerManagerTest, ListFileMatchesItsLayout)
{
    PlayerManager manager(true, "1.2");
    manager.AddPlayer(StandIn::MakePlayer("Anna", 3, 250));
    // This name needs two kinds of escaping: "?" and ":" matter in file names, "&", "<" and ">" in
    // the markup of the list.
    manager.AddPlayer(StandIn::MakePlayer("a?b:c <&>"));
    manager.SaveToDisk();

    // The whole text is compared with a stored file, so a change in order, spacing or attributes
    // shows up here and means that the layout of saved lists has changed.
    const std::string golden =
        PlayerFixture::ReadBytes(TestSupport::SourceDir() + "/tests/foundation/fixtures/PlayerList.xml");
    EXPECT_EQ(Unscrambled(ReadBytes(ListPath())), golden);
    EXPECT_FALSE(PathExists(SavedPath() + "/players/Anna.plr.!")) << "the record lives in the list only";

    struct stat info;
    ASSERT_EQ(stat(ListPath().c_str(), &info), 0);
    mode_t mask = umask(0);
    umask(mask);
    // The list asks for 0644, less the bits in the process mask, read in the same set-and-restore
    // way as for the folder.
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

// The old player has to be saved before it is unloaded, or its progress would be gone before it
// reached the disk, and both must happen before the new player's data comes in.
TEST_F(PlayerManagerTest, ChangePlayerSavesTheOldPlayerBeforeTheNewOneLoads)
{
    std::vector<std::string> log;
    auto anna = std::make_shared<RecordingPlayer>("Anna", log);
    auto bob = std::make_shared<RecordingPlayer>("Bob", log);
    PlayerManager manager(true, "1.0");
    manager.AddPlayer(anna);
    manager.AddPlayer(bob);
    bob->m_Stars = 7;
    // Stores 7 and then clears the value in memory, so the 7 found after the switch can only have
    // come from the file.
    manager.SavePlayerData(bob);
    bob->m_Stars = 0;
    // Saving has logged a SaveData call of its own, which must not count as part of the switch.
    log.clear();

    manager.ChangePlayer("Bob");
    EXPECT_EQ(log, (std::vector<std::string>{"Anna:SaveData", "Anna:UnLoadData", "Bob:LoadData"}));
    EXPECT_EQ(manager.GetCurrentPlayer(), bob);
    EXPECT_EQ(bob->m_Stars, 7);
    EXPECT_TRUE(PathExists(SavedPath() + "/players/Anna.plr.!"));
    EXPECT_FALSE(PathExists(ListPath())) << "switching does not write the list";

    log.clear();
    // An unknown name changes nothing: no hook runs, and the current player is neither saved nor
    // unloaded.
    manager.ChangePlayer("Nobody");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.GetCurrentPlayer(), bob);
}

TEST_F(PlayerManagerTest, RemovingTheOnlyPlayerLeavesNoCurrentPlayer)
{
    std::vector<std::string> log;
    auto anna = std::make_shared<RecordingPlayer>("Anna", log);
    auto bob = std::make_shared<RecordingPlayer>("Bob", log);
    PlayerManager manager(true, "1.0");
    manager.AddPlayer(anna);
    manager.AddPlayer(bob);
    manager.SavePlayerData(anna);
    manager.SavePlayerData(bob);
    // Both players get a data file and a slot, so the checks after the first removal can tell
    // whether only one player's files went.
    PropertyStore slot;
    slot.InsertValue(new PropertyValue("turn", "Integer", "4"));
    manager.SaveSaveGameToDisk(slot, 1, anna);
    manager.SaveSaveGameToDisk(slot, 1, bob);
    ASSERT_TRUE(manager.IsSaveGameAvailable(1, anna));

    // Makes the other player current first, so the next line removes one that is not current.
    // Removing the current player is the second half of the test.
    manager.ChangePlayer("Bob");
    manager.RemovePlayer("Anna");
    EXPECT_EQ(Names(manager), std::vector<std::string>{"Bob"});
    EXPECT_FALSE(PathExists(SavedPath() + "/players/Anna.plr.!"));
    EXPECT_FALSE(PathExists(SavedPath() + "/savegames/Anna"));
    EXPECT_TRUE(PathExists(SavedPath() + "/players/Bob.plr.!"));
    EXPECT_TRUE(manager.IsSaveGameAvailable(1, bob));

    log.clear();
    manager.RemovePlayer("");
    // The empty name removes the current player. It is unloaded but not saved, as its files are
    // deleted with it.
    EXPECT_EQ(log, std::vector<std::string>{"Bob:UnLoadData"});
    EXPECT_TRUE(manager.GetPlayers().empty());
    EXPECT_FALSE(manager.GetCurrentPlayer());
    EXPECT_FALSE(PathExists(SavedPath() + "/savegames/Bob"));
    EXPECT_TRUE(PathExists(SavedPath() + "/savegames")) << "only the player's own folder goes";

    // No SaveToDisk is called in this test, so the list read here was written by RemovePlayer
    // itself.
    std::string list = Unscrambled(ReadBytes(ListPath()));
    EXPECT_NE(list.find("<Players id=\"players\" version=\"1.0\">"), std::string::npos) << list;
    // Without a current player the attribute is left out altogether and not written as an empty
    // value.
    EXPECT_EQ(list.find("currentplayer"), std::string::npos) << list;
}

TEST_F(PlayerManagerTest, ListOfAnotherVersionIsIgnoredAndKeptAsBackup)
{
    {
        PlayerManager old(true, "0.9");
        old.AddPlayer(StandIn::MakePlayer("Old"));
        old.SaveToDisk();
    }
    // Taken in scrambled form, so the backup can be compared byte for byte later.
    const std::string oldBytes = ReadBytes(ListPath());

    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    // A list with another version counts as no list: its players are not taken over and none
    // becomes current.
    EXPECT_TRUE(manager.GetPlayers().empty());
    EXPECT_FALSE(manager.GetCurrentPlayer());
    manager.AddPlayer(StandIn::MakePlayer("New"));
    manager.SaveToDisk();

    // The copy appears with the first save that replaces the old file, and it holds the bytes
    // exactly as they were.
    EXPECT_EQ(ReadBytes(ListPath() + ".bak"), oldBytes);
    std::string list = Unscrambled(ReadBytes(ListPath()));
    EXPECT_NE(list.find("version=\"1.0\""), std::string::npos);
    EXPECT_NE(list.find("name=\"New\""), std::string::npos);
    EXPECT_EQ(list.find("Old"), std::string::npos);

    // Later saves replace the file as usual and leave the backup alone.
    WriteBytes(ListPath() + ".bak", "kept");
    // The file on disk is now this manager's own, so replacing it needs no copy. Had one been
    // made, the marker text would have been overwritten.
    manager.SaveToDisk();
    EXPECT_EQ(ReadBytes(ListPath() + ".bak"), "kept");
}

TEST_F(PlayerManagerTest, UnreadableListIsKeptAsBackup)
{
    CreatePath(SavedPath() + "/players");
    // These bytes are neither scrambled nor a complete store, so the load fails at reading and
    // does not get as far as a version.
    WriteBytes(ListPath(), "not a store at all <");

    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    EXPECT_TRUE(manager.GetPlayers().empty());
    // The list needs a player before it is saved, because an empty list does not replace an
    // unusable one; a test further down covers that rule.
    manager.AddPlayer(StandIn::MakePlayer("New"));
    manager.SaveToDisk();
    EXPECT_EQ(ReadBytes(ListPath() + ".bak"), "not a store at all <");
    EXPECT_NE(Unscrambled(ReadBytes(ListPath())).find("name=\"New\""), std::string::npos);
}

TEST_F(PlayerManagerTest, SaveGamesStayInsideTheSavedDataFolder)
{
    PlayerManager manager(false, "1.0");
    CreatePath(SavedPath() + "/savegames/other");
    WriteBytes(SavedPath() + "/savegames/other/1.sav", "x");

    // No player, so no name: nothing may be removed.
    manager.RemoveAllSaveGames();
    // With no current player the empty name leads to no folder. If it were joined to the path
    // regardless, the result would be the savegames folder itself, with everyone's slots in it.
    manager.RemovePlayer("");
    EXPECT_TRUE(PathExists(SavedPath() + "/savegames/other/1.sav"));

    // Folder names that climb out are refused.
    CreatePath(m_Data + "/outside/Anna");
    WriteBytes(m_Data + "/outside/Anna/1.sav", "x");
    auto anna = StandIn::MakePlayer("Anna");
    manager.AddPlayer(anna);
    manager.SetSaveGameDirectory("../../../outside");
    manager.RemoveAllSaveGames(anna);
    EXPECT_TRUE(PathExists(m_Data + "/outside/Anna/1.sav"));

    // A plain manager writes its slots unscrambled.
    manager.SetSaveGameDirectory("savegames");
    PropertyStore slot;
    slot.InsertValue(new PropertyValue("turn", "Integer", "4"));
    // No player is given, so the slot goes to the current one, and the file name checked next has
    // no ".!".
    manager.SaveSaveGameToDisk(slot, 3);
    EXPECT_EQ(manager.GetSaveGameFileName(3), SavedPath() + "/savegames/Anna/3.sav");
    ASSERT_TRUE(manager.IsSaveGameAvailable(3));
    // A second store receives the slot, so the value read from it cannot be left over from the one
    // that was saved.
    PropertyStore back;
    ASSERT_TRUE(manager.LoadSaveGameFromDisk(back, 3));
    EXPECT_EQ(back.GetValue("turn")->ToInt(), 4);
    manager.RemoveSaveGame(3);
    EXPECT_FALSE(manager.IsSaveGameAvailable(3));
}

TEST_F(PlayerManagerTest, ProfilesComeBackAsTheirOwnClass)
{
    {
        PlayerManager manager(true, "1.0");
        manager.AddPlayer(StandIn::MakePlayer("Anna", 3, 250));
        manager.AddPlayer(StandIn::MakePlayer("Bob", 5, 10));
        manager.AddPlayer(StandIn::MakePlayer("a?b:c"));
        // Switches away from the first player, so that the load has to honour the stored choice
        // and cannot pass by falling back to the first in the list.
        manager.ChangePlayer("Bob");
        manager.SaveToDisk();
    }
    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    // The order of adding survives the trip to disk, as does the name that needs escaping.
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Anna", "Bob", "a?b:c"}));
    // The cast succeeds only if loading built the game's own player class through the object
    // factory; a plain base player would give null here.
    auto bob = std::dynamic_pointer_cast<StandIn::QuarrixPlayer>(manager.GetCurrentPlayer());
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->GetName(), "Bob");
    EXPECT_EQ(bob->m_Level, 5);
    EXPECT_EQ(bob->m_Coins, 10);
    // A list that loads normally leaves no copy behind.
    EXPECT_FALSE(PathExists(ListPath() + ".bak"));
}

// The stored name is matched exactly, letter case included, and if it fits nobody the first player
// in the list takes over.
TEST_F(PlayerManagerTest, StoredCurrentPlayerThatNamesNobodyFallsBackToTheFirst)
{
    struct Case
    {
        const char* attributes;
        const char* current;
    };
    // Only the first row names a player in the list. "Zed" is unknown, "bob" differs in letter
    // case and the last row has no attribute, so these three end at the first player.
    const Case cases[] = {
        {" currentplayer=\"Bob\"", "Bob"},
        {" currentplayer=\"Zed\"", "Anna"},
        {" currentplayer=\"bob\"", "Anna"},
        {"", "Anna"},
    };
    CreatePath(SavedPath() + "/players");
    for (const Case& c : cases)
    {
        // The list is written by hand, because a manager stores the name of a player it has and
        // could not produce these rows.
        std::string text = std::string("<root><Players id=\"players\" version=\"1.0\"") + c.attributes +
                           "><Vector id=\"playernames\"><QuarrixPlayer name=\"Anna\" />"
                           "<QuarrixPlayer name=\"Bob\" /></Vector></Players></root>";
        // Scrambles the plain text here; the same helper works in both directions.
        WriteBytes(ListPath(), Unscrambled(text));
        PlayerManager manager(true, "1.0");
        manager.LoadFromDisk();
        ASSERT_EQ(manager.GetPlayers().size(), 2) << c.attributes;
        ASSERT_TRUE(manager.GetCurrentPlayer());
        EXPECT_EQ(manager.GetCurrentPlayer()->GetName(), c.current) << c.attributes;
    }
}

TEST_F(PlayerManagerTest, PlayerDataOfAnotherVersionIsNotLoadedAndKeptAsBackup)
{
    std::vector<std::string> log;
    auto anna = std::make_shared<RecordingPlayer>("Anna", log);
    {
        PlayerManager old(true, "0.9");
        old.AddPlayer(anna);
        anna->m_Stars = 3;
        // Without an argument the current player is saved, here the only one added.
        old.SavePlayerData();
    }
    const std::string dataPath = SavedPath() + "/players/Anna.plr.!";
    const std::string oldBytes = ReadBytes(dataPath);
    anna->m_Stars = 0;
    log.clear();

    PlayerManager manager(true, "1.0");
    manager.AddPlayer(anna);
    manager.LoadPlayerData();
    // The version is checked before the player is involved, so LoadData does not run on a record
    // of another version.
    EXPECT_TRUE(log.empty());
    manager.SavePlayerData();
    EXPECT_EQ(ReadBytes(dataPath + ".bak"), oldBytes);
    // The save went ahead and put a new file in place of the old one, whose bytes now live in the
    // copy.
    EXPECT_NE(ReadBytes(dataPath), oldBytes);
}

// A players file or a player's data file that cannot be used is kept as
// ".bak" at the next save; the load says so once, naming the file, the reason
// and the copy.
TEST_F(PlayerManagerTest, ADamagedFileIsNamedOnceWithItsReasonAndItsKeptCopy)
{
    std::vector<std::string> log;
    auto anna = std::make_shared<RecordingPlayer>("Anna", log);
    {
        PlayerManager saved(true, "1.0");
        // The list and the data file are both written by one save, as this player has data of its
        // own. Their good bytes are the starting point for the damaged ones.
        saved.AddPlayer(anna);
        saved.SaveToDisk();
    }
    const std::string dataPath = SavedPath() + "/players/Anna.plr.!";
    const std::string list = ReadBytes(ListPath());
    const std::string data = ReadBytes(dataPath);
    ASSERT_FALSE(list.empty());
    ASSERT_FALSE(data.empty());
    // One byte flipped where it breaks the markup: the first quote becomes an x.
    auto flipped = [](const std::string& bytes) {
        std::string plain = Unscrambled(bytes);
        const size_t quote = plain.find('"');
        plain[quote] = static_cast<char>(plain[quote] ^ 0x5A);
        return Unscrambled(plain);
    };
    std::string otherVersion;
    {
        PlayerManager old(true, "0.9");
        old.AddPlayer(StandIn::MakePlayer("Old"));
        old.SaveToDisk();
        otherVersion = ReadBytes(ListPath());
    }
    // Says what stands at the file's path. Only BYTES leaves something that can be copied, so the
    // other two take a different set of checks after the save.
    enum Place
    {
        BYTES,
        FOLDER,      // a folder where the file should be
        UNREADABLE,  // the bytes, without read permission
    };
    struct Case
    {
        const char* what;
        bool listFile;
        std::string bytes;
        const char* reason;
        Place place = BYTES;
    };
    // Each row pairs one kind of damage with the words its message must contain. Cutting a file
    // loses the closing tags, so it cannot be read at all. The flipped ones get further and fail
    // for want of a players record or a version, which gives a different reason.
    const Case cases[] = {
        {"a flipped byte", true, flipped(list), "holds no players record"},
        {"cut short", true, list.substr(0, list.size() / 2), "cannot be read"},
        {"empty", true, "", "is empty"},
        {"another version", true, otherVersion, "version \"0.9\""},
        {"a player's data flipped", false, flipped(data), "has no version"},
        {"a player's data cut short", false, data.substr(0, data.size() / 3), "cannot be read"},
        {"a folder in its place", true, "", "is a folder, not a file", FOLDER},
        {"no permission to read", true, list, "cannot be opened: Permission denied", UNREADABLE},
        {"a player's data without permission", false, data, "cannot be opened: Permission denied", UNREADABLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both files get their good bytes back first, since an earlier row may have replaced
        // either; then just one of them is damaged.
        WriteBytes(ListPath(), list);
        WriteBytes(dataPath, data);
        WriteBytes(c.listFile ? ListPath() : dataPath, c.bytes);
        const std::string file = c.listFile ? ListPath() : dataPath;
        if (c.place == FOLDER)
        {
            std::remove(file.c_str());
            // The inner folder keeps the path from being an empty directory, and it is checked
            // after the save to show that nothing was cleared away.
            CreatePath(file + "/inside");
        }
        // Mode 0200 takes reading away but leaves writing to the owner, so the load is refused
        // although a write to the file could still succeed.
        if (c.place == UNREADABLE)
            chmod(file.c_str(), 0200);
        PlayerManager manager(true, "1.0");
        // Player data is loaded for the current player, so one has to be added by hand. In the
        // other rows the list itself would have to supply the players.
        if (!c.listFile)
            manager.AddPlayer(anna);
        testing::internal::CaptureStderr();
        {
            FilePermissionsHold hold;
            if (c.listFile)
                manager.LoadFromDisk();
            else
                manager.LoadPlayerData();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // The last argument is true only for rows whose bytes can be copied; the others have no
        // copy to name.
        EXPECT_TRUE(NamesTheDamagedFileOnce(said, file, c.reason, c.place == BYTES));
        if (c.listFile)
        {
            EXPECT_TRUE(manager.GetPlayers().empty());
            manager.AddPlayer(StandIn::MakePlayer("New"));
        }
        testing::internal::CaptureStderr();
        manager.SaveToDisk();
        const std::string saving = testing::internal::GetCapturedStderr();
        if (c.place == BYTES)
        {
            EXPECT_EQ(ReadBytes(file + ".bak"), c.bytes) << "the damaged file is kept";
            // Removed so that the next row's copy gets the plain ".bak" again and not a numbered
            // name.
            std::remove((file + ".bak").c_str());
            continue;
        }
        // What cannot be copied is never replaced, and was named once already.
        EXPECT_FALSE(PathExists(file + ".bak"));
        // The load has already reported the file, so the save must stay silent about it.
        EXPECT_EQ(saving.find(file + "'"), std::string::npos) << saving;
        if (c.place == FOLDER)
            EXPECT_TRUE(PathExists(file + "/inside"));
        else
            EXPECT_EQ(ReadBytes(file), c.bytes);
        // Clears the path, because the next row starts by writing a regular file there.
        RemoveDir(file);
    }
}

// Each unused file gets a copy of its own: one kept earlier is never
// replaced, and the same bytes are not kept twice.
TEST_F(PlayerManagerTest, ALaterUnusedFileIsKeptBesideTheEarlierCopies)
{
    std::string lists[2];
    // Makes two lists with different bytes, both of a version that the later managers will not
    // load.
    for (int i = 0; i < 2; ++i)
    {
        PlayerManager old(true, "0.9");
        old.AddPlayer(StandIn::MakePlayer(i == 0 ? "First" : "Second"));
        old.SaveToDisk();
        lists[i] = ReadBytes(ListPath());
    }
    struct Case
    {
        const char* what;
        int list;
        const char* keptAs;
    } cases[] = {
        {"the first", 0, ".bak"},
        {"another", 1, ".bak.2"},
        {"the first again", 0, ".bak"},
        {"another again", 1, ".bak.2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(ListPath(), lists[c.list]);
        PlayerManager manager(true, "1.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        // The load names the copy before the save has made it, so both have to pick the same name
        // by the same rule.
        EXPECT_NE(said.find("kept as '" + ListPath() + c.keptAs + "'"), std::string::npos) << said;
        manager.AddPlayer(StandIn::MakePlayer("New"));
        manager.SaveToDisk();
        // Also holds for the repeated rows, where the copy from the earlier save is still in
        // place.
        EXPECT_EQ(ReadBytes(ListPath() + c.keptAs), lists[c.list]);
    }
    EXPECT_EQ(ReadBytes(ListPath() + ".bak"), lists[0]);
    EXPECT_FALSE(PathExists(ListPath() + ".bak.3"));
}

// However many starts find a damaged players file, five copies stay: the
// first, which most likely holds the progress, and the four newest. Each
// load names the copy that its save then holds; bytes kept already are not
// kept again.
TEST_F(PlayerManagerTest, ManyDamagedStartsKeepTheFirstCopyAndTheFourNewest)
{
    // Needed because the first list is written straight to disk before any manager exists.
    CreatePath(SavedPath() + "/players");
    // Builds a well-formed list that is unusable only through its version: the plain number never
    // equals "1.0". The number also makes the bytes of each start differ from the others.
    auto damaged = [](int start) {
        return Unscrambled("<root><Players id=\"players\" version=\"" + std::to_string(start) + "\" /></root>");
    };
    // A start with the damaged bytes of the given earlier start; the copy its load named.
    auto start = [&](int bytesOf) {
        WriteBytes(ListPath(), damaged(bytesOf));
        PlayerManager manager(true, "1.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        manager.AddPlayer(StandIn::MakePlayer("New"));
        manager.SaveToDisk();
        const std::string marker = "kept as '";
        const size_t at = said.find(marker);
        // If the marker is missing, the missing position is carried along and the copy's name ends
        // up empty, so the check below fails and prints what was said.
        const size_t end = at == std::string::npos ? at : said.find('\'', at + marker.size());
        const std::string copy =
            end == std::string::npos ? std::string() : said.substr(at + marker.size(), end - at - marker.size());
        // An EXPECT is needed here: GoogleTest's ASSERT macros return without a value, which a
        // lambda returning a string does not allow.
        EXPECT_EQ(ReadBytes(copy), damaged(bytesOf)) << "the named copy holds the file: " << said;
        return copy;
    };
    auto copies = [&] {
        std::vector<std::string> names;
        TZVector<std::string> all;
        GetFilenamesInDirectory(SavedPath() + "/players", all);
        // Keeps only names that begin with the list's name and ".bak", and cuts them down to the
        // ending.
        for (const std::string& name : all)
            if (name.find("players.plrs.!.bak") == 0)
                names.push_back(name.substr(std::string("players.plrs.!").size()));
        // Sorted as text and not by number, so ".bak.10" comes before ".bak.9"; the expected lists
        // below follow that order.
        std::sort(names.begin(), names.end());
        return names;
    };
    for (int n = 1; n <= 12; ++n)
    {
        // The first copy has no number and the second is ".bak.2". Numbers go on rising after
        // older copies are dropped, so start 12 gives ".bak.12" though only five files exist.
        EXPECT_EQ(start(n), ListPath() + (n == 1 ? ".bak" : ".bak." + std::to_string(n)));
        EXPECT_LE(copies().size(), 5u) << "after start " << n;
    }
    // Of twelve copies, numbers 2 to 8 have gone; the first and 9 to 12 remain.
    const std::vector<std::string> newest = {".bak", ".bak.10", ".bak.11", ".bak.12", ".bak.9"};
    EXPECT_EQ(copies(), newest);
    EXPECT_EQ(ReadBytes(ListPath() + ".bak"), damaged(1)) << "the first copy stays";

    // Bytes still kept are named where they are; bytes whose copy is gone are kept anew.
    EXPECT_EQ(start(10), ListPath() + ".bak.10");
    EXPECT_EQ(start(1), ListPath() + ".bak");
    EXPECT_EQ(copies(), newest);
    // The copy of start 3 was dropped long ago, so its bytes count as new. They get 13, one above
    // the highest number in use, and ".bak.9" makes way.
    EXPECT_EQ(start(3), ListPath() + ".bak.13");
    EXPECT_EQ(copies(), (std::vector<std::string>{".bak", ".bak.10", ".bak.11", ".bak.12", ".bak.13"}));

    // Copies left by earlier versions, one per start, go at the next save.
    for (int n = 14; n <= 199; ++n)
        WriteBytes(ListPath() + ".bak." + std::to_string(n), damaged(n));
    // One save brings the whole backlog down to five files, not just one file fewer. The new
    // number again follows the highest one present.
    EXPECT_EQ(start(200), ListPath() + ".bak.200");
    EXPECT_EQ(copies(), (std::vector<std::string>{".bak", ".bak.197", ".bak.198", ".bak.199", ".bak.200"}));
    // Of more than four left so, only the four newest are compared: bytes
    // that only an older one holds are kept anew, not named where they go.
    for (int n = 201; n <= 206; ++n)
        WriteBytes(ListPath() + ".bak." + std::to_string(n), damaged(n));
    // After the loop the numbered copies run from 197 to 206. Only 203 to 206 are compared, so the
    // bytes in ".bak.202" go unnoticed and are kept again as 207. The trim then leaves 204 to 207
    // and the first.
    EXPECT_EQ(start(202), ListPath() + ".bak.207");
    EXPECT_EQ(copies(), (std::vector<std::string>{".bak", ".bak.204", ".bak.205", ".bak.206", ".bak.207"}));
}

// A list none of whose players can be used stays as it is while the list is
// empty; once a player is removed by choice the empty list is written, the
// damaged one kept as its copy.
TEST_F(PlayerManagerTest, AnEmptyListReplacesADamagedOneOnlyByARemoval)
{
    CreatePath(SavedPath() + "/players");
    // The version is the right one, so the list itself is accepted and only its records decide how
    // many players there are.
    auto list = [](const std::string& records) {
        return Unscrambled("<root><Players id=\"players\" version=\"1.0\" currentplayer=\"Anna\">"
                           "<Vector id=\"playernames\">" +
                           records + "</Vector></Players></root>");
    };
    // The fixture registers only QuarrixPlayer with the factory, so no player can be built from a
    // record of this type.
    const std::string ghost = "<Ghost name=\"Bob\" level=\"3\" />";
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t players;
    } cases[] = {
        {"no usable player", list(ghost), 0},
        {"one usable player, removed", list("<QuarrixPlayer name=\"Anna\" />" + ghost), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts without a copy, so one found later was made in that row.
        std::remove((ListPath() + ".bak").c_str());
        WriteBytes(ListPath(), c.bytes);
        PlayerManager manager(true, "1.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(NamesTheDamagedFileOnce(said, ListPath(), "\"Ghost\"")) << said;
        // The factory's own complaint about the unknown type would report the same trouble a
        // second time.
        EXPECT_EQ(said.find("Type not found"), std::string::npos) << said;
        ASSERT_EQ(manager.GetPlayers().size(), c.players);
        if (c.players == 0)
        {
            // Saving is a deliberate no-op here: the list in memory is empty only because its
            // records could not be used, and writing it would wipe out the stored profiles.
            manager.SaveToDisk();
            EXPECT_EQ(ReadBytes(ListPath()), c.bytes);
            EXPECT_FALSE(PathExists(ListPath() + ".bak"));
            continue;
        }
        // Writes the list by itself, with no SaveToDisk. The unusable record cannot be carried
        // over, so the old bytes go into the copy first.
        manager.RemovePlayer("Anna");
        EXPECT_EQ(ReadBytes(ListPath() + ".bak"), c.bytes);
        // The stored list was replaced, so neither the record nor the currentplayer attribute
        // still holds the name.
        EXPECT_EQ(Unscrambled(ReadBytes(ListPath())).find("Anna"), std::string::npos);
    }
}
