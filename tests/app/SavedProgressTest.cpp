#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "io/AbstractPlayer.h"
#include "io/HighScoreEntry.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/SaveFolderLock.h"
#include "foundation/DamagedSaveCheck.h"

using namespace TZ2;
using AppTest::AppFixture;
using AppTest::TestApp;

namespace
{
// A profile with a record in the list and a data file of its own.
class ProfilePlayer : public AbstractPlayer
{
public:
    void Save(AbstractProperty* node) override
    {
        AbstractPlayer::Save(node);
        if (auto* record = dynamic_cast<PropertyNode*>(node))
            record->SetType("ProfilePlayer");
    }
    void SaveData(AbstractProperty* node) override
    {
        if (auto* record = dynamic_cast<PropertyNode*>(node))
            record->InsertProperty(std::make_shared<PropertyValue>("stars", m_Stars, true));
    }
    void LoadData(AbstractProperty* node) override
    {
        if (auto* record = dynamic_cast<PropertyNode*>(node))
            if (std::shared_ptr<PropertyValue> stars = record->GetValue("stars"))
                m_Stars = stars->ToInt();
    }

    int m_Stars = 0;
};

class ProgressApp : public TestApp
{
public:
    using TestApp::TestApp;

    void RegisterObjectFactories() override
    {
        TestApp::RegisterObjectFactories();
        m_ObjectFactory->SetSharedFactory("ProfilePlayer", std::make_shared<ObjectSharedFactory<ProfilePlayer>>());
        m_ObjectFactory->SetSharedFactory("HighScoreEntry", std::make_shared<HighScoreEntry::_Factory>());
    }
};

const char* const STRINGS = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n<Node id=\"properties\">\n"
                            "<String id=\"HIGHSCORES_VERSION\">3</String>\n"
                            "<String id=\"PLAYERS_VERSION\">4</String>\n</Node>\n</root>\n";

// A game with a player and a score table in the scratch install; each start
// plays what the test gives it and quits before the first frame.
class SavedProgress : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                              "<Node name=\"basicproperties\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                              "<Node file=\"properties/strings.xml\"/></Vector></Node><Node name=\"random\"/>"
                              "<Node name=\"taskmanager\"/><Node name=\"highscoremanager\"/>"
                              "<Node name=\"playermanager\"/>");
        Write("data/engine/config.lua", "-- nothing to set\n");
    }

    // Whether the start got as far as its first frame, which plays and quits.
    bool Start(const std::function<void(ProgressApp&)>& play)
    {
        TestSupport::ScopedManualClock clock(10000);
        clock->SetSleepsAdvance(true);
        auto app = std::make_shared<ProgressApp>(m_Root + "/bin", m_Log);
        g_App = app;
        auto player = std::make_shared<AppTest::RecordingTask>("player", m_Log);
        bool played = false;
        player->m_OnUpdate = [&](int) {
            if (!played)
                play(*app);
            played = true;
            app->QuitApp();
        };
        app->m_BeforeLoop = [&] { app->m_TaskManager->Attach(player); };
        app->Run();
        m_Status = app->GetExitStatus();
        g_App.reset();
        return played;
    }

    std::string Saved() const { return m_Root + "/share/Quillmoor/quarrixtest"; }
    std::string Players() const { return Saved() + "/players"; }

    // The game of SetUp with its settings too, and Anna saved by a first start.
    void StartWithAnnaAndSettings()
    {
        WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                              "<Node name=\"basicproperties\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                              "<Node file=\"properties/strings.xml\"/></Vector></Node><Node name=\"random\"/>"
                              "<Node name=\"taskmanager\"/><Node name=\"settingsmanager\"/>"
                              "<Node name=\"highscoremanager\"/><Node name=\"playermanager\"/>");
        Write("data/properties/strings.xml", STRINGS);
        ASSERT_TRUE(Start([](ProgressApp& app) {
            auto anna = std::make_shared<ProfilePlayer>();
            anna->SetName("Anna");
            app.m_PlayerManager->AddPlayer(anna);
        }));
        ASSERT_TRUE(std::filesystem::exists(Players() + "/players.plrs.!"));
    }

    std::map<std::string, std::string> SavedFiles() const
    {
        return TestSupport::FilesAsWritten({m_Root + "/share", m_Root + "/config"});
    }

    int m_Status = -1;
};

// A string table that does not give the saved files' versions would set the
// good files aside as another version's; the start is refused instead, and
// the next start with good data finds everything as it was.
TEST_F(SavedProgress, ABrokenStringTableNeverCostsTheSavedProgress)
{
    Write("data/properties/strings.xml", STRINGS);
    ASSERT_TRUE(Start([](ProgressApp& app) {
        auto anna = std::make_shared<ProfilePlayer>();
        anna->SetName("Anna");
        anna->m_Stars = 7;
        app.m_PlayerManager->AddPlayer(anna);
        auto table = std::make_shared<HighScoreTable>(app.m_HighScoreManager->GetUid(), 10);
        table->AddScore(std::make_shared<HighScoreEntry>(0, "Anna", 100000, false));
        app.m_HighScoreManager->AddHighScoreTable("classic", table);
    }));
    const std::string files[] = {"players.plrs.!", "Anna.plr.!", "scores.xml.!"};
    std::map<std::string, std::string> saved;
    for (const std::string& file : files)
    {
        saved[file] = TestSupport::ReadBytes(Players() + "/" + file);
        ASSERT_FALSE(saved[file].empty()) << file;
    }

    const std::string text = STRINGS;
    struct Case
    {
        const char* what;
        std::string strings;
        bool folder;
        const char* said;
    } cases[] = {
        {"cut in half", text.substr(0, text.size() / 2), false,
         "Error: properties/strings.xml could not be read, and the game's data give no version of the score file "
         "(the string \"HIGHSCORES_VERSION\"); the game does not start"},
        {"a folder in its place", "", true, "Error: properties/strings.xml could not be read"},
        {"without the versions", "<root><Node id=\"properties\"></Node></root>", false,
         "Error: the game's data give no version of the score file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_Root + "/data/properties/strings.xml");
        if (c.folder)
            std::filesystem::create_directories(m_Root + "/data/properties/strings.xml");
        else
            Write("data/properties/strings.xml", c.strings);
        const size_t before = Output().size();
        EXPECT_FALSE(Start([](ProgressApp&) {}));
        EXPECT_NE(Output().find(c.said, before), std::string::npos) << Output().substr(before);
        for (const std::string& file : files)
            EXPECT_TRUE(TestSupport::ReadBytes(Players() + "/" + file) == saved[file]) << file << " was changed";
    }

    std::filesystem::remove_all(m_Root + "/data/properties/strings.xml");
    Write("data/properties/strings.xml", STRINGS);
    int stars = -1;
    int topScore = -1;
    ASSERT_TRUE(Start([&](ProgressApp& app) {
        auto anna = std::dynamic_pointer_cast<ProfilePlayer>(app.m_PlayerManager->GetPlayer("Anna"));
        stars = anna ? anna->m_Stars : -1;
        auto table = app.m_HighScoreManager->GetHighScoreTable("classic");
        topScore = table && !table->GetEntries().empty() ? table->GetEntries()[0]->GetScore() : -1;
    }));
    EXPECT_EQ(stars, 7);
    EXPECT_EQ(topScore, 100000);
    for (const auto& entry : std::filesystem::directory_iterator(Players()))
        EXPECT_EQ(entry.path().string().find(".bak"), std::string::npos) << entry.path() << " set aside";
}

// A copy of the game started while another runs on the same saves finds them
// in use before it loads or writes anything, the settings included: one line
// and a box say so, it ends with status 1, and every file stays as the other
// copy left it. Once the other copy has gone, the game starts again.
TEST_F(SavedProgress, ASecondCopyOnTheSavesWritesNothingAndSaysSoOnce)
{
    StartWithAnnaAndSettings();
    ASSERT_TRUE(std::filesystem::exists(m_Root + "/config/quarrixtest/preferences.xml"));
    const std::map<std::string, std::string> before = SavedFiles();

    SaveFolderLock running;
    ASSERT_EQ(running.Take(Saved()), SaveFolderLock::LOCK_TAKEN);
    const size_t said = Output().size();
    const int boxes = NewMessageBoxes();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start([](ProgressApp&) {}));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_Status, 1);
    const std::string notice = "Another copy of the game is running on the saves in '" + PathWithTilde(Saved()) +
                               "'; this one ends without saving anything.";
    EXPECT_EQ(Output().substr(said), notice + "\n");
    EXPECT_EQ(stderrText, notice + "\n") << "the box adds no line of its own";
    EXPECT_EQ(NewMessageBoxes(), boxes + 1);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(),
              "The game is already running: Another copy of the game is running on the saves in\n'" +
                  PathWithTilde(Saved()) + "';\nthis one ends without saving anything.");
    EXPECT_TRUE(SavedFiles() == before) << "a file was written";

    running.Release();
    EXPECT_TRUE(Start([](ProgressApp& app) { EXPECT_TRUE(app.m_PlayerManager->GetPlayer("Anna")); }));
    EXPECT_EQ(m_Status, 0);
}

// A save that fails is said as it fails, once for each file and reason
// however often the game saves again. The exit status follows the saves at
// the end: 1, with a box, when they failed; 0 when only a save during play did.
TEST_F(SavedProgress, AFailedSaveIsSaidOnceAndAQuitWhoseSavesFailEndsWithStatusOne)
{
    StartWithAnnaAndSettings();
    const std::string denied = "' failed: Permission denied\n";
    const std::string files[] = {Players() + "/scores.xml.!", Players() + "/players.plrs.!", Players() + "/Anna.plr.!"};
    auto times = [](const std::string& text, const std::string& line) {
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    };

    const size_t said = Output().size();
    const int boxes = NewMessageBoxes();
    std::string afterFirstSave;
    {
        FilePermissionsHold hold;
        chmod(Players().c_str(), 0555);
        EXPECT_TRUE(Start([&](ProgressApp& app) {
            app.SaveData();
            afterFirstSave = Output().substr(said);
            app.SaveData();
        }));
        chmod(Players().c_str(), 0755);
    }
    const std::string run = Output().substr(said);
    for (const std::string& file : files)
    {
        EXPECT_EQ(times(afterFirstSave, "Saving '" + file + denied), 1u) << "said at the first save: " << file;
        EXPECT_EQ(times(run, "Saving '" + file + denied), 1u) << "not said again: " << file;
    }
    EXPECT_EQ(m_Status, 1);
    EXPECT_EQ(NewMessageBoxes(), boxes + 1);
    // The box names every file that the saves at the end could not write.
    std::string box = "Not everything was saved: Not everything could be saved as the game ended:";
    for (const std::string& file : files)
        box += "\nSaving '" + file + "' failed: Permission denied";
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), box);

    // Saves that fail during play only, and not at the end.
    {
        FilePermissionsHold hold;
        EXPECT_TRUE(Start([&](ProgressApp& app) {
            chmod(Players().c_str(), 0555);
            app.SaveData();
            chmod(Players().c_str(), 0755);
        }));
    }
    EXPECT_EQ(m_Status, 0);
    EXPECT_EQ(NewMessageBoxes(), boxes + 1) << "no box for saves that failed during play only";
}
} // namespace
