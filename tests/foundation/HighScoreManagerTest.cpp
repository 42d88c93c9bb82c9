/*
 * Checks how high scores are saved, loaded, rescued from damaged files and queued for online use.
 * Most tests write a score file, let a HighScoreManager load it, then compare its tables, the
 * bytes on disk and the messages on stderr. Files are stored scrambled, and Scrambled works in
 * both directions, so a plain XML fixture serves as input and as expected output. The score folder
 * has to exist before a test writes into it, which is why a throwaway manager is often asked for
 * its file name first. A file that is not fully used is copied to a .bak name before it is
 * replaced.
 */
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DamagedSaveCheck.h"
#include "foundation/PlayerStandIn.h"
#include "foundation/ScoreFixture.h"
#include "io/FileUtils.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"
#include "io/OnlineHighscoreSubmit.h"
#include "io/PlayerManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"

using namespace TZ2;

using HighScoreManagerTest = ScoreFixture;

namespace
{
// Must equal the uid in the fixture file, as the loading tests expect to get it back from there.
const int STORED_UID = 1234567;

std::string GoldenPath() { return TestSupport::SourceDir() + "/tests/foundation/fixtures/ScoresFile.xml"; }

// The manager's version and uid as a stored node would give them.
void GiveIdentity(HighScoreManager& manager, const std::string& version, int uid)
{
    PropertyNode node("highscoretables", "HighScoreTables");
    node.InsertProperty(std::make_shared<PropertyValue>("version", version, true));
    node.InsertProperty(std::make_shared<PropertyValue>("uid", uid, true));
    manager.Load(&node);
}

// Keeps the order of the table, so a comparison also checks the ranking.
std::vector<std::string> Names(const HighScoreTable& table)
{
    std::vector<std::string> names;
    for (const auto& entry : table.GetEntries())
        names.push_back(entry->GetName());
    return names;
}
} // namespace

TEST_F(HighScoreManagerTest, SavedFileHasTheTableLayoutScrambled)
{
    HighScoreManager manager("quarrix", true, "1.0");
    GiveIdentity(manager, "1.0", STORED_UID);
    auto classic = std::make_shared<HighScoreTable>(manager.GetUid(), 50);
    classic->AddScore(std::make_shared<StandIn::QuarrixScoreEntry>(manager.GetUid(), "Zoë", 1200, 4));
    // This form of AddScore makes a prefilled entry, which the loading test relies on for the
    // third place.
    classic->AddScore("Quarrix", 100, false);
    // Places count from 0: 300 ranks below 1200 and above 100. The angle brackets and ampersand
    // check that names are escaped in the XML, and this place becomes the lastscore of 1 in the
    // fixture.
    EXPECT_EQ(classic->AddScore(std::make_shared<HighScoreEntry>(manager.GetUid(), "Bob <&>", 300, false)), 1);
    // Tables are written in name order, whatever order they were added in.
    manager.AddHighScoreTable("puzzle", std::make_shared<HighScoreTable>(manager.GetUid(), 10));
    manager.AddHighScoreTable("classic", classic);
    manager.SaveToDisk();

    std::string stored = ReadBytes(ScoresPath());
    ASSERT_FALSE(stored.empty());
    // Compares every byte, so a changed attribute order or indentation fails as well.
    EXPECT_EQ(Scrambled(stored), ReadBytes(GoldenPath()));
    EXPECT_FALSE(PathExists(m_Data + "/Quillmoor/quarrix/players/scores.xml")) << "only the scrambled form";
}

TEST_F(HighScoreManagerTest, LoadingKeepsEntriesButNotTheirPlacesAndRewritesTheFile)
{
    std::string golden = ReadBytes(GoldenPath());
    HighScoreManager first("quarrix", true, "1.0");
    first.GetScoresFileName(); // makes the folder
    WriteBytes(ScoresPath(), Scrambled(golden));

    HighScoreManager manager("quarrix", true, "1.0");
    // Loading also writes the file again, so the fixture bytes are gone from disk after this line.
    manager.LoadFromDisk();
    EXPECT_EQ(manager.GetUid(), STORED_UID);
    ASSERT_EQ(manager.GetTables().size(), 2u);
    auto classic = manager.GetHighScoreTable("classic");
    ASSERT_TRUE(classic);
    EXPECT_EQ(classic->GetMaximum(), 50);
    EXPECT_EQ(classic->GetUid(), STORED_UID);
    // The stored place is 1, but it belongs to an earlier session and is reset.
    EXPECT_EQ(classic->GetLastPlace(), -1);
    EXPECT_EQ(Names(*classic), (std::vector<std::string>{"Zoë", "Bob <&>", "Quarrix"}));
    // The cast succeeds only if the entry was rebuilt as its own type; a plain HighScoreEntry
    // would have no level to restore.
    auto zoe = std::dynamic_pointer_cast<StandIn::QuarrixScoreEntry>(classic->GetEntries()[0]);
    ASSERT_TRUE(zoe) << "built by the factory of its stored type";
    EXPECT_EQ(zoe->GetScore(), 1200);
    EXPECT_EQ(zoe->m_Level, 4);
    for (const auto& entry : classic->GetEntries())
    {
        EXPECT_EQ(entry->GetUid(), 0);
        EXPECT_EQ(entry->GetPlace(), -1);
    }
    EXPECT_FALSE(classic->GetEntries()[1]->IsPrefilled());
    EXPECT_TRUE(classic->GetEntries()[2]->IsPrefilled());
    EXPECT_TRUE(manager.GetHighScoreTable("puzzle")->GetEntries().empty());

    // Written back at once; only the reset last place differs.
    std::string expected = golden;
    // 13 is the length of the text being replaced. The search stops at the first match, which is
    // in "classic", the table written first. If the fixture lacked that text, replace would throw.
    expected.replace(expected.find("lastscore=\"1\""), 13, "lastscore=\"-1\"");
    EXPECT_EQ(Scrambled(ReadBytes(ScoresPath())), expected);
    // Nothing was lost in loading, so no copy is made.
    EXPECT_FALSE(PathExists(ScoresPath() + ".bak"));
}

TEST_F(HighScoreManagerTest, FileOfAnotherVersionIsReplacedAndKept)
{
    // The fixture is of version 1.0 and the manager below of 2.0, so the file is well formed but
    // not usable.
    std::string stored = Scrambled(ReadBytes(GoldenPath()));
    HighScoreManager("quarrix", true, "2.0").GetScoresFileName();
    WriteBytes(ScoresPath(), stored);

    HighScoreManager manager("quarrix", true, "2.0");
    manager.LoadFromDisk();
    EXPECT_TRUE(manager.GetTables().empty());
    // The old uid is dropped together with the tables, and the rewritten file holds the new one.
    EXPECT_NE(manager.GetUid(), STORED_UID);
    EXPECT_EQ(ReadBytes(ScoresPath() + ".bak"), stored);

    PropertyStore rewritten;
    ASSERT_TRUE(rewritten.ParseFromBuffer(Scrambled(ReadBytes(ScoresPath())).c_str()));
    auto node = rewritten.GetNode("highscoretables");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetPropString("version"), "2.0");
    EXPECT_EQ(node->GetPropString("uid"), std::to_string(manager.GetUid()));
    // The table list is written even when it is empty, so the node can be read the same way either
    // way.
    EXPECT_EQ(node->GetVector("scoretables")->GetCount(), 0);
}

TEST_F(HighScoreManagerTest, UnreadableOrMissingFileIsLeftUntilTheNextSave)
{
    HighScoreManager("quarrix", true, "1.0").GetScoresFileName();
    {
        HighScoreManager manager("quarrix", true, "1.0");
        manager.LoadFromDisk();
        EXPECT_FALSE(PathExists(ScoresPath())) << "a missing file is not created at start-up";
    }

    WriteBytes(ScoresPath(), "not a store");
    HighScoreManager manager("quarrix", true, "1.0");
    manager.LoadFromDisk();
    // Loading alone does not touch a file it could not read. The copy is made by the save below,
    // just before the file is replaced.
    EXPECT_EQ(ReadBytes(ScoresPath()), "not a store");
    manager.AddHighScoreTable("classic", std::make_shared<HighScoreTable>(manager.GetUid(), 50));
    manager.SaveToDisk();
    EXPECT_EQ(ReadBytes(ScoresPath() + ".bak"), "not a store");
    EXPECT_NE(Scrambled(ReadBytes(ScoresPath())).find("id=\"classic\""), std::string::npos);
}

TEST_F(HighScoreManagerTest, LoadTakesVersionUidAndTablesFromTheNode)
{
    HighScoreManager manager("quarrix", true, "1.0");
    // Has the same name as a table in the node, to show that loading replaces a table rather than
    // merging the two.
    auto stale = std::make_shared<HighScoreTable>(1, 5);
    stale->AddScore("Old", 1, false);
    manager.AddHighScoreTable("classic", stale);

    PropertyNode node("highscoretables", "HighScoreTables");
    auto tables = node.InsertVector("scoretables");
    auto classic = tables->InsertNode("classic", "ScoreTable");
    // Stores a place of 0, a valid one, so the -1 expected below can only come from the reset.
    classic->InsertProperty(std::make_shared<PropertyValue>("lastscore", 0, true));
    classic->InsertProperty(std::make_shared<PropertyValue>("maxentries", 3, true));
    const int uid = manager.GetUid();
    manager.Load(&node);

    // The node has no version, which reads as "0.0" and not as the version given to the
    // constructor.
    EXPECT_EQ(manager.GetVersion(), "0.0");
    EXPECT_EQ(manager.GetUid(), uid) << "kept without a stored uid";
    auto loaded = manager.GetHighScoreTable("classic");
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded, stale);
    EXPECT_TRUE(loaded->GetEntries().empty());
    EXPECT_EQ(loaded->GetMaximum(), 3);
    EXPECT_EQ(loaded->GetLastPlace(), -1);
    // Without a stored uid the table ends up with 0, although the manager keeps its own.
    EXPECT_EQ(loaded->GetUid(), 0);

    manager.ClearAllTables();
    EXPECT_FALSE(PathExists(ScoresPath())) << "clearing writes nothing";
}

TEST_F(HighScoreManagerTest, RequestsAreQueuedWithoutStarting)
{
    HighScoreManager manager("quarrix", true, "1.0");
    HighScoreEntry entry(manager.GetUid(), "Anna", 500, false);
    auto factory = StandIn::QuarrixScoreEntry::Factory();
    // Nothing is sent in this test, since a request only waits in the queue until something starts
    // it.
    auto submit = manager.SubmitScore("http://127.0.0.1:9/submit.php", 0, 7, entry, 0, true, 1000);
    auto range = manager.UpdateRange("http://127.0.0.1:9/range.php", 0, 0, 10, factory, 1000);
    auto info = manager.UpdateInfo("http://127.0.0.1:9/info.php", 0, "Anna", manager.GetUid(), 1000);

    ASSERT_EQ(manager.GetQueue().size(), 3);
    // The queue holds the very object that was returned, so a caller can follow its request there.
    EXPECT_EQ(manager.GetQueue()[0], submit);
    EXPECT_EQ(manager.GetQueue()[1], range);
    EXPECT_EQ(manager.GetQueue()[2], info);
    for (const auto& request : manager.GetQueue())
    {
        EXPECT_FALSE(request->IsRunning());
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->GetGameId(), "quarrix");
    }
}

TEST_F(HighScoreManagerTest, NameIsNotSentUnlessSettingsAllowOnlineScores)
{
    // The "off" round runs first, while the settings object still exists; the second round removes
    // it. Missing settings count as no permission.
    for (bool withSettings : {true, false})
    {
        SCOPED_TRACE(withSettings ? "online scores off" : "no settings");
        if (withSettings)
            AllowOnlineScores(false);
        else
            g_App->m_GameSettings.reset();
        HighScoreManager manager("quarrix", true, "1.0");
        HighScoreEntry entry(manager.GetUid(), "Anna", 500, false);
        auto submit = manager.SubmitScore("http://127.0.0.1:9/submit.php", 0, 7, entry, 0, true, 1000);
        auto info = manager.UpdateInfo("http://127.0.0.1:9/info.php", 0, "Anna", 1, 1000);
        auto range = manager.UpdateRange("http://127.0.0.1:9/range.php", 0, 0, 10,
                                         StandIn::QuarrixScoreEntry::Factory(), 1000);
        // Requests that carry a name are finished as failed at once, so they can never be started
        // with it. They still join the queue, and the caller sees an ordinary failure.
        EXPECT_TRUE(submit->IsDone() && submit->IsFailed());
        EXPECT_TRUE(info->IsDone() && info->IsFailed());
        EXPECT_FALSE(range->IsDone()) << "a range request sends no name";
        EXPECT_EQ(manager.GetQueue().size(), 3);
    }
}

TEST_F(HighScoreManagerTest, CurrentPlayerScoreNeedsNameAndInstallation)
{
    auto manager = std::make_shared<HighScoreManager>("quarrix", true, "1.0");
    // An entry holds just a name and a uid, so the check finds the manager and the current player
    // through g_App.
    g_App->m_HighScoreManager = manager;
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
    const int uid = manager->GetUid();
    EXPECT_FALSE(HighScoreEntry(uid, "Anna", 1, false).IsCurrentPlayerScore()) << "no players";

    g_App->m_PlayerManager->AddPlayer(StandIn::MakePlayer("Anna"));
    struct Case
    {
        const char* name;
        int uid;
        bool expected;
    } cases[] = {{"Anna", uid, true}, {"anna", uid, false}, {"Anna ", uid, false}, {"Anna", uid + 1, false}};
    // The name must match exactly, including case and trailing spaces, and the uid must be that of
    // this installation. The same name with uid + 1 is somebody else's score.
    for (const Case& c : cases)
        EXPECT_EQ(HighScoreEntry(c.uid, c.name, 1, false).IsCurrentPlayerScore(), c.expected) << c.name;
}

// A score file that cannot be used says so once at load, naming the file, the
// reason and the copy it is kept as.
TEST_F(HighScoreManagerTest, ADamagedFileIsNamedOnceWithItsReasonAndItsKeptCopy)
{
    const std::string stored = Scrambled(ReadBytes(GoldenPath()));
    const std::string plain = ReadBytes(GoldenPath());
    enum Place
    {
        BYTES,
        FOLDER,      // a folder where the file should be
        UNREADABLE,  // the bytes, without read permission
    };
    // A row without a place gets BYTES, meaning an ordinary file with the given content. The other
    // two places cannot be copied, and that decides which checks follow the save.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
        Place place = BYTES;
    } cases[] = {
        {"cut short", stored.substr(0, stored.size() / 2), "cannot be read"},
        {"empty", "", "is empty"},
        {"another version", stored, "version \"1.0\", not \"2.0\""},
        {"no score tables", Scrambled("<?xml version=\"1.0\" ?>\n<properties></properties>\n"),
         "holds no score tables"},
        {"a folder in its place", "", "is a folder, not a file", FOLDER},
        {"no permission to read", stored, "cannot be opened: Permission denied", UNREADABLE},
    };
    // The version row only works if the fixture really differs from the 2.0 used below, so this
    // stops the test if the fixture is changed.
    ASSERT_NE(plain.find("\"1.0\""), std::string::npos) << "the fixture is of version 1.0";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string version = "2.0";
        HighScoreManager("quarrix", true, version).GetScoresFileName();
        const std::string file = ScoresPath();
        WriteBytes(file, c.bytes);
        if (c.place == FOLDER)
        {
            std::remove(file.c_str());
            // The inner folder shows later whether the content survived, and it keeps a plain
            // remove from deleting the outer one.
            CreatePath(file + "/inside");
        }
        // Leaves write permission only, so opening the file for reading is what fails. It has to
        // follow WriteBytes, which fills the file.
        if (c.place == UNREADABLE)
            chmod(file.c_str(), 0200);
        HighScoreManager manager("quarrix", true, version);
        testing::internal::CaptureStderr();
        {
            FilePermissionsHold hold;
            manager.LoadFromDisk();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // The last argument tells whether the message must also name a kept copy, which exists
        // only for ordinary files.
        EXPECT_TRUE(NamesTheDamagedFileOnce(said, file, c.reason, c.place == BYTES));
        EXPECT_TRUE(manager.GetTables().empty()) << "nothing of it is used";
        testing::internal::CaptureStderr();
        manager.SaveToDisk();
        const std::string saving = testing::internal::GetCapturedStderr();
        if (c.place == BYTES)
        {
            EXPECT_EQ(ReadBytes(file + ".bak"), c.bytes) << "the damaged file is kept";
            // With the copy removed, the next row can again expect the plain .bak name and not a
            // numbered one.
            std::remove((file + ".bak").c_str());
            continue;
        }
        // What cannot be copied is never replaced, and was named once already.
        EXPECT_FALSE(PathExists(file + ".bak"));
        // The closing quote ties the search to the score file itself, so a longer path that begins
        // the same does not match.
        EXPECT_EQ(saving.find(file + "'"), std::string::npos) << saving;
        if (c.place == FOLDER)
            EXPECT_TRUE(PathExists(file + "/inside"));
        else
            EXPECT_EQ(ReadBytes(file), c.bytes);
        // Clears the path, since the next round could not write a file where a folder stands.
        RemoveDir(file);
    }
}

// A score that does not read (a damaged byte, a sign, a number too large)
// costs its own entry only: every other entry and table is used, and the
// file is kept before it is rewritten without it.
TEST_F(HighScoreManagerTest, AScoreThatCannotBeReadCostsOnlyItsEntry)
{
    const std::string plain = ReadBytes(GoldenPath());
    // Works on a fresh copy of the fixture each time. The quotes are part of the search, so a
    // score matches only as a whole value and not as part of a longer number.
    auto with = [&](const char* score, const char* instead) {
        std::string text = plain;
        const std::string value = std::string("scorevalue=\"") + score + "\"";
        text.replace(text.find(value), value.size(), std::string("scorevalue=\"") + instead + "\"");
        return text;
    };
    // Split literals such as "1\xC3" "00" are needed because a hex escape takes in every hex digit
    // that follows it. 0xC3 must be followed by a continuation byte, which '0' is not, so the
    // message shows U+FFFD (EF BF BD) instead. In the last row an offset found in the unchanged
    // text is used on the changed one; that holds because "100" and "1e3" are equally long. The
    // entry of 300 comes earlier in the file, so it is the first one reported.
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
        // The names left in "classic", in ranking order. Each damaged score removes just the entry
        // it belongs to.
        std::vector<std::string> classic;
    } cases[] = {
        {"a byte that starts no UTF-8 sequence", with("1200", "1\xC3" "00"),
         "holds a score that cannot be read: \"1\xEF\xBF\xBD" "00\" in the table \"classic\"; that entry is not "
         "used",
         {"Bob <&>", "Quarrix"}},
        {"a sign", with("300", "-5"), "holds a score that cannot be read: \"-5\" in the table \"classic\"",
         {"Zoë", "Quarrix"}},
        {"too large for a score", with("100", "99999999999"), "\"99999999999\" in the table \"classic\"",
         {"Zoë", "Bob <&>"}},
        {"two of them", with("100", "1e3").replace(plain.find("\"300\""), 5, "\"3 0\""),
         "holds 2 scores that cannot be read, the first \"3 0\" in the table \"classic\"; those entries are not used",
         {"Zoë"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HighScoreManager("quarrix", true, "1.0").GetScoresFileName();
        const std::string file = ScoresPath();
        WriteBytes(file, Scrambled(c.text));
        HighScoreManager manager("quarrix", true, "1.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        // One message covers the whole file, even when two entries are dropped.
        EXPECT_TRUE(NamesTheDamagedFileOnce(said, file, c.reason));
        EXPECT_NE(said.find("the file is kept as '" + file + ".bak'"), std::string::npos) << said;
        ASSERT_TRUE(manager.GetHighScoreTable("classic"));
        EXPECT_EQ(Names(*manager.GetHighScoreTable("classic")), c.classic);
        // Damage in one table leaves the other in place, and the stored uid is kept too.
        EXPECT_TRUE(manager.GetHighScoreTable("puzzle"));
        EXPECT_EQ(manager.GetUid(), STORED_UID);

        // The load wrote the rest back, after keeping the file as it was.
        EXPECT_EQ(ReadBytes(file + ".bak"), Scrambled(c.text));
        // A second start reads the rewritten file. It must be silent, or the player would hear of
        // the same damage at each start.
        HighScoreManager again("quarrix", true, "1.0");
        testing::internal::CaptureStderr();
        again.LoadFromDisk();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(again.GetHighScoreTable("classic"));
        EXPECT_EQ(Names(*again.GetHighScoreTable("classic")), c.classic);
        // Without this the next row's copy would get a numbered name.
        std::remove((file + ".bak").c_str());
    }
}

// A second unused score file is kept beside the first copy, never over it.
TEST_F(HighScoreManagerTest, ALaterUnusedFileIsKeptBesideTheEarlierCopy)
{
    const std::string stored = Scrambled(ReadBytes(GoldenPath()));
    std::string plain = ReadBytes(GoldenPath());
    // One changed digit makes the two files differ, so each copy can be matched to its source.
    // replace alters plain itself, which is harmless as stored came from a separate read.
    const std::string other = Scrambled(plain.replace(plain.find("1200"), 4, "1300"));
    HighScoreManager("quarrix", true, "2.0").GetScoresFileName();
    // Each load replaces the 1.0 file with an empty 2.0 one, so the old bytes are written again
    // before the next load.
    for (const std::string* bytes : {&stored, &other})
    {
        WriteBytes(ScoresPath(), *bytes);
        HighScoreManager manager("quarrix", true, "2.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        // Ends the capture and drops the text; the messages are checked in other tests.
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(ReadBytes(ScoresPath() + ".bak"), stored);
    EXPECT_EQ(ReadBytes(ScoresPath() + ".bak.2"), other);
}

// Starts that each find another damaged score file keep five copies of it:
// the first and the four newest, the one each load named holding its bytes.
TEST_F(HighScoreManagerTest, ManyDamagedStartsKeepTheFirstCopyAndTheFourNewest)
{
    HighScoreManager("quarrix", true, "1.0").GetScoresFileName();
    const std::string file = ScoresPath();
    // After start 5 there are five copies: .bak and .bak.2 to .bak.5. Start 6 adds .bak.6 and
    // drops .bak.2, and start 8 drops .bak.4.
    for (int start = 1; start <= 8; ++start)
    {
        SCOPED_TRACE(start);
        // The start number is the version, so every file has different bytes and none matches the
        // 1.0 of the manager.
        const std::string damaged = Scrambled("<root><HighScoreTables id=\"highscoretables\" version=\"" +
                                              std::to_string(start) + "\" /></root>");
        WriteBytes(file, damaged);
        HighScoreManager manager("quarrix", true, "1.0");
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        // Saving right after the load must not make a second copy, or the numbers would run ahead
        // of the start count.
        manager.SaveToDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        // Numbers keep rising and those of dropped copies are not used again, so start 8 writes
        // .bak.8 although .bak.2 is free.
        const std::string copy = file + (start == 1 ? ".bak" : ".bak." + std::to_string(start));
        EXPECT_NE(said.find("kept as '" + copy + "'"), std::string::npos) << said;
        EXPECT_EQ(ReadBytes(copy), damaged);
    }
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(PathExists(file + ".bak." + std::to_string(n)), n >= 5) << n;
    EXPECT_TRUE(PathExists(file + ".bak"));
}
