#include <algorithm>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "io/GameSettings.h"
#include "io/HighScoreManager.h"
#include "io/PlayerManager.h"
#include "io/PreferencesFile.h"
#include "math/Random.h"
#include "media/ResourceTestKinds.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"

using namespace TZ2;
using AppTest::AppFixture;
using AppTest::Log;
using AppTest::RecordingTask;
using AppTest::TestApp;

namespace
{
// The files the save step replaces, in order, by their final names.
std::mutex g_WritesMutex;
std::vector<std::string> g_Writes;

void RecordWrite(const std::string& temporary)
{
    std::lock_guard<std::mutex> lock(g_WritesMutex);
    const std::string path = temporary.substr(0, temporary.rfind(".tmp"));
    // The preferences may be written key by key: one entry per file in a row.
    if (g_Writes.empty() || g_Writes.back() != path)
        g_Writes.push_back(path);
}

// A gated resource the test can reach without the manager, whose mutex the
// loader holds while the gate is shut.
class LaterResource : public ResourceTestKinds::GatedResource
{
public:
    LaterResource() { s_Last = this; }
    static LaterResource* s_Last;
};
LaterResource* LaterResource::s_Last = nullptr;

// The application with the resource kinds of the test lists.
class ResourceApp : public TestApp
{
public:
    using TestApp::TestApp;

    void RegisterObjectFactories() override
    {
        m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        m_ObjectFactory->SetSharedFactory(
            "Counting", std::make_shared<ObjectSharedFactory<ResourceTestKinds::CountingResource>>());
        m_ObjectFactory->SetSharedFactory("Gated", std::make_shared<ObjectSharedFactory<LaterResource>>());
    }
};

class ApplicationRun : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        std::filesystem::copy(TestSupport::SourceDir() + "/tests/app/data", m_Root + "/data",
                              std::filesystem::copy_options::recursive);
    }

    void TearDown() override
    {
        FileTestHooks::SetBeforeRenameHook(nullptr);
        AppFixture::TearDown();
    }

    // The gate of the section "later" opens once the manifest has queued it,
    // unless a test looks first: a shut gate would hold the loader for good.
    ResourceApp& MakeResourceApp()
    {
        LaterResource::s_Last = nullptr;
        auto app = std::make_shared<ResourceApp>(m_Root + "/bin", m_Log);
        app->m_AfterCommand = [](const std::string& name) {
            if (name == "resourcemanager" && LaterResource::s_Last)
                LaterResource::s_Last->Open();
        };
        g_App = app;
        return *app;
    }

    std::shared_ptr<ResourceObject> Resource(const std::string& section, const std::string& name)
    {
        std::shared_ptr<ResourceSection> found = App().m_ResourceManager->GetSection(section);
        return found ? found->GetResource(name) : nullptr;
    }
};

const PreferenceValue* FindKey(const PreferenceValue::Entries& entries, const std::string& key)
{
    for (const auto& entry : entries)
    {
        if (entry.first == key)
            return &entry.second;
        if (entry.second.IsDictionary())
            if (const PreferenceValue* found = FindKey(entry.second.GetEntries(), key))
                return found;
    }
    return nullptr;
}

// The whole life of an application without window or renderer: the services
// in manifest order, a loop that a task ends in its third frame, one save.
TEST_F(ApplicationRun, StartsRunsThreeFramesSavesOnceAndReleasesEverything)
{
    TestSupport::ScopedManualClock clock(10000);
    ResourceApp& app = MakeResourceApp();
    std::vector<std::vector<std::string>> services;
    bool bootLoaded = false;
    bool laterLoaded = true;
    app.m_AfterCommand = [&](const std::string& name) {
        services.push_back(App().Services());
        if (name != "resourcemanager")
            return;
        // Preloaded sections are in before the next command; the others are only queued.
        LaterResource* gate = LaterResource::s_Last;
        ASSERT_TRUE(gate);
        laterLoaded = gate->m_Ended;
        EXPECT_TRUE(gate->WaitUntilEntered()) << "the loader takes the queued section";
        gate->Open();
        bootLoaded = App().m_ResourceManager->GetSection("boot")->IsLoaded();
        EXPECT_EQ(Resource("later", "gate").get(), gate);
    };

    auto quitter = std::make_shared<RecordingTask>("quitter", m_Log);
    auto next = std::make_shared<RecordingTask>("next", m_Log);
    std::vector<std::string> expectedWrites;
    quitter->m_OnUpdate = [&](int) {
        if (quitter->m_Elapsed.size() != 3)
            return;
        expectedWrites = {App().m_HighScoreManager->GetScoresFileName() + ".!",
                          App().m_PlayerManager->GetPlayerListFileName() + ".!", PreferencesFile::GetDefaultPath()};
        FileTestHooks::SetBeforeRenameHook(&RecordWrite);
        App().QuitApp();
        // Real sleeps again: stopping the loader waits for it by the clock.
        clock->SetSleepsAdvance(false);
    };
    app.m_BeforeLoop = [&] {
        clock->SetSleepsAdvance(true);
        App().m_TaskManager->Attach(quitter);
        App().m_TaskManager->Attach(next);
    };

    app.Run();

    EXPECT_TRUE(app.StartupCompleted());
    EXPECT_EQ(NewMessageBoxes(), 0) << "the editor's store is never read";
    // Every command's service appears when it runs.
    const std::vector<std::vector<std::string>> added = {
        {},          {"lua"},      {"properties"}, {"archive"}, {"data"},   {},       {"tasks"},
        {"images"},  {"tree"},     {"anim"},       {"settings"}, {"scores"}, {"players"}, {"input"},
        {"resources"}, {"sound"}, {},           {},            {}};
    ASSERT_EQ(services.size(), added.size());
    std::vector<std::string> expected = {"factory", "bus"};
    for (size_t i = 0; i < added.size(); ++i)
    {
        expected.insert(expected.end(), added[i].begin(), added[i].end());
        std::vector<std::string> a = expected;
        std::vector<std::string> b = services[i];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(b, a) << "after command " << i + 1;
    }
    EXPECT_TRUE(bootLoaded);
    EXPECT_FALSE(laterLoaded);

    // The frames: paced at 20 ms; the quitting frame runs to its end.
    EXPECT_EQ(quitter->m_Elapsed, (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(next->m_Elapsed, (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), 1);
    ASSERT_GE(m_Log.size(), 5u);
    EXPECT_EQ(Log(m_Log.end() - 5, m_Log.end()),
              (Log{"next:update 20", "save", "remove", "quitter:kill", "next:kill"}));

    // Scores, then players, then the settings, with the orderly shutdown noted.
    {
        std::lock_guard<std::mutex> lock(g_WritesMutex);
        EXPECT_EQ(g_Writes, expectedWrites);
    }
    PreferencesFile preferences(expectedWrites.back());
    ASSERT_EQ(preferences.Load(), PreferencesFile::PREFLOAD_LOADED);
    const PreferenceValue* correct = FindKey(preferences.GetEntries(), "shutdowncorrect");
    ASSERT_TRUE(correct);
    EXPECT_EQ(correct->GetText(), "#bool_true#");

    EXPECT_EQ(app.Services(), std::vector<std::string>{});
    EXPECT_EQ(app.m_GameId, "quarrixtest");
}

TEST_F(ApplicationRun, ManagersTakeTheirNamesAndVersionsFromTheStringTable)
{
    ResourceApp& app = MakeResourceApp();
    std::string online;
    std::string scores;
    std::string players;
    app.m_BeforeLoop = [&] {
        online = App().m_HighScoreManager->GetGameId();
        scores = App().m_HighScoreManager->GetVersion();
        players = App().m_PlayerManager->GetVersion();
        App().QuitApp();
    };
    app.Run();
    EXPECT_EQ(online, "quarrix-online");
    EXPECT_EQ(scores, "3");
    EXPECT_EQ(players, "4");
}

// Teardown: the loader stops, the renderer's resources and the textures go
// while the window still exists, then the window goes.
TEST_F(ApplicationRun, RemoveInstancesFreesGraphicsBeforeTheWindowGoes)
{
    WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                          "<Node name=\"random\"/><Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                          "<Node name=\"gamewindow\" width=\"640\" height=\"480\"/><Node name=\"renderer\"/>"
                          "<Node name=\"resourcemanager\"><Vector id=\"files\"/></Node>");
    ResourceApp& app = MakeResourceApp();
    app.CreateObjectFactory();
    app.DetermineWorkingDirectory();
    ASSERT_TRUE(app.ParseCommands());
    std::weak_ptr<ResourceManager> resources = app.m_ResourceManager;
    std::weak_ptr<Random> manifestRandom = Random::g_Random;
    m_Log.clear();

    app.RemoveInstances();

    EXPECT_EQ(m_Log, (Log{"remove", "renderer cleanup, window open, resources released", "window removed"}));
    EXPECT_TRUE(resources.expired());
    EXPECT_EQ(app.Services(), std::vector<std::string>{});
    EXPECT_TRUE(manifestRandom.expired()) << "the manifest's generator is released";
    EXPECT_TRUE(Random::g_Random) << "callers still find a generator";

    // Nothing is left to save or remove; doing both again changes nothing.
    app.SaveData();
    app.RemoveInstances();
    EXPECT_EQ(m_Log, (Log{"remove", "renderer cleanup, window open, resources released", "window removed", "save",
                          "remove"}));
}
} // namespace
