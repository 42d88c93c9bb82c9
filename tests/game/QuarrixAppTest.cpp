#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DialogSettings.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Scene.h"
#include "game/GameFixture.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneContainer.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "script/LuaVar.h"
#include "sound/SoundManager.h"
#include "utils/GameConstants.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
const char* const SCRIPT_NAMES[] = {"Quarrix", "Casino", "Ambients", "QuestCompleteSequence"};

class QuarrixAppTest : public GameFixture
{
protected:
    // Each start-up script notes its name in the global "ran".
    void WriteScripts()
    {
        for (const char* name : SCRIPT_NAMES)
            Write(std::string("data/script/") + name + ".lua",
                  std::string("ran = (ran or '') .. '") + name + " '\n");
    }

    std::string Global(const std::string& name)
    {
        LuaVar value = (*g_App->m_Lua)[name];
        return value.IsString() ? static_cast<std::string>(value) : "<" + name + " is no string>";
    }
};
} // namespace

TEST_F(QuarrixAppTest, LandSectionsAreTheEightInLandOrderAfterConstruction)
{
    g_vLandMapResourceSectionNames.push_back(UTF8String("left over"));
    QuarrixApp app;
    const char* const expected[] = {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                                    "scenelandgarden", "scenelanddesert",     "scenelandbomb", "scenelandalien"};
    ASSERT_EQ(g_vLandMapResourceSectionNames.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::string(g_vLandMapResourceSectionNames[i]), expected[i]) << i;
    EXPECT_EQ(app.GetQuitDeadline(), 0u);
}

TEST_F(QuarrixAppTest, FrameTimeIsTwentyMillisecondsWhateverTheManifestSays)
{
    for (const char* taskmanager : {"<Node name=\"taskmanager\" max_fps=\"60\"/>",
                                    "<Node name=\"taskmanager\" max_fps=\"30\"/>", "<Node name=\"taskmanager\"/>"})
    {
        SCOPED_TRACE(taskmanager);
        WriteScripts();
        TestQuarrixApp& app = StartGame(std::string("<Node name=\"lua\"/>") + taskmanager + "<Node name=\"soundmanager\"/>");
        EXPECT_EQ(app.m_TaskManager->m_MinimumFrameTime, 20);
        ASSERT_TRUE(app.m_SoundManager);
        EXPECT_FALSE(app.m_SoundManager->m_RestorePosition) << "a tune played again starts from the beginning";
        g_App.reset();
    }
}

TEST_F(QuarrixAppTest, StartupScriptsRunInOrderEachReloadableOnce)
{
    WriteScripts();
    Write("data/script/Casino.lua", "error('the casino script fails')");
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
    EXPECT_EQ(Global("ran"), "Quarrix Ambients QuestCompleteSequence ") << "a failing script does not stop the rest";

    app.InitializeBeforeMainLoop();
    int listed = 0;
    for (const auto& entry : app.m_Lua->GetReloadList())
        for (const char* name : SCRIPT_NAMES)
            if (entry.first == std::string("script/") + name + ".lua")
                ++listed;
    EXPECT_EQ(listed, 4) << "each path once, also after a second run";
}

// The start-up scripts are part of the game's data: a missing or empty one
// is named, and the others still run.
TEST_F(QuarrixAppTest, AStartupScriptThatIsMissingOrEmptyIsNamed)
{
    WriteScripts();
    std::remove((m_Root + "/data/script/QuestCompleteSequence.lua").c_str());
    Write("data/script/Ambients.lua", "");
    testing::internal::CaptureStderr();
    StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Script not loaded: script/QuestCompleteSequence.lua is missing\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Script not loaded: script/Ambients.lua is empty\n"), std::string::npos) << said;
    EXPECT_EQ(Global("ran"), "Quarrix Casino ");
}

TEST_F(QuarrixAppTest, OnlyDevCommandsAreSkipped)
{
    struct Case
    {
        const char* onlydev;
        const char* onlyeditor;
        bool allowed;
    } cases[] = {
        {"true", nullptr, false}, {"false", nullptr, true},  {nullptr, nullptr, true},
        {nullptr, "true", false}, {"false", "true", false}, {"true", "false", false},
    };
    QuarrixApp app;
    for (const Case& c : cases)
    {
        PropertyNode command("", "Node");
        command.InsertProperty(std::make_shared<PropertyValue>("name", "lua", true));
        if (c.onlydev)
            command.InsertProperty(std::make_shared<PropertyValue>("onlydev", c.onlydev, true));
        if (c.onlyeditor)
            command.InsertProperty(std::make_shared<PropertyValue>("onlyeditor", c.onlyeditor, true));
        EXPECT_EQ(app.CheckAllowedBoolean(&command), c.allowed)
            << (c.onlydev ? c.onlydev : "-") << " " << (c.onlyeditor ? c.onlyeditor : "-");
    }

    // In a manifest: the skipped command creates nothing.
    TestQuarrixApp& started = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>"
                                        "<Node name=\"animtree\" onlydev=\"true\"/><Node name=\"gametree\" onlydev=\"false\"/>");
    EXPECT_FALSE(started.m_AnimTree);
    EXPECT_TRUE(started.m_GameTree);
}

TEST_F(QuarrixAppTest, SettingsAreTheGamesAndScriptsSeeThem)
{
    Write("data/probe.lua", "shared = tostring(tzn.settings.shareonline)\ntzn.settings.shareonline = false\n");
    TestQuarrixApp& app =
        StartGame("<Node name=\"application\" gameid=\"quarrix\"/><Node name=\"lua\"/><Node name=\"taskmanager\"/>"
                  "<Node name=\"settingsmanager\"/>");
    auto settings = std::dynamic_pointer_cast<QuarrixGameSettings>(app.m_GameSettings);
    ASSERT_TRUE(settings);
    app.m_Lua->RunFile("probe.lua", LuaState::NOT_RELOADABLE);
    EXPECT_EQ(Global("shared"), "true");
    EXPECT_FALSE(settings->ShareOnline()) << "tzn.settings is the settings' own table";
}

TEST_F(QuarrixAppTest, TheFirstSceneIsTheSplashContainer)
{
    Write("data/scenes.xml", "<root><Node id=\"scenes\"><SceneContainer id=\"SCENE_SPLASH\"/></Node></root>");
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                                    "<Node file=\"scenes.xml\"/></Vector></Node><Node name=\"scenemanager\"/>"
                                    "<Node name=\"createscenes\"/>");
    Scene* splash = app.m_SceneManager->GetScene("SCENE_SPLASH");
    ASSERT_TRUE(dynamic_cast<SceneContainer*>(splash));

    // A plain scene: a close request quits without asking.
    app.m_SceneManager->GotoScene("SCENE_SPLASH");
    Frame();
    EXPECT_FALSE(RequestClose());
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(app.GetQuitDeadline(), 0u);
}

TEST_F(QuarrixAppTest, WithoutItsFirstSceneTheGameRefusesToStartAndSaysWhy)
{
    const std::string good = "<root><Node id=\"scenes\"><SceneContainer id=\"SCENE_SPLASH\"/></Node></root>";
    struct Case
    {
        const char* what;
        std::string scenes; // the store of scenes; its first half when cut
        bool cut;
        bool sceneManager;
        const char* said;
    } cases[] = {
        {"the scenes cut in half", good, true, true, "the game's data builds no first scene \"SCENE_SPLASH\""},
        {"no first scene described", "<root><Node id=\"scenes\"/></root>", false, true,
         "the game's data builds no first scene \"SCENE_SPLASH\""},
        {"no scene manager", good, false, false, "the start-up command \"createscenes\" comes before any scene manager"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("data/scenes.xml", c.cut ? c.scenes.substr(0, c.scenes.size() / 2) : c.scenes);
        WriteManifest("data", std::string("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                          "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                                          "<Node file=\"scenes.xml\"/></Vector></Node>") +
                                  (c.sceneManager ? "<Node name=\"scenemanager\"/>" : "") +
                                  "<Node name=\"createscenes\"/><Node name=\"activatescene\" scene=\"SCENE_SPLASH\"/>");
        TestQuarrixApp& app = MakeGameApp();
        bool looped = false;
        app.m_BeforeLoop = [&] {
            looped = true;
            app.QuitApp();
        };
        const std::string before = Output();
        app.Run();
        const std::string said = Output().substr(before.size());
        EXPECT_FALSE(looped) << "no frame loop for an empty window";
        EXPECT_FALSE(app.StartupCompleted()) << "the game ends with status 1";
        EXPECT_NE(said.find(std::string("Error: ") + c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("activatescene"), std::string::npos) << "start-up ends at the failing command: " << said;
        g_App.reset();
    }
}

TEST_F(QuarrixAppTest, ACloseRequestWithNoSceneToAskInEndsTheGame)
{
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"scenemanager\"/>");
    ASSERT_FALSE(app.m_SceneManager->GetCurrentMainScene());
    const std::string before = Output();
    app.ShowQuitMessage();
    EXPECT_FALSE(app.IsRunning());
    EXPECT_NE(Output().substr(before.size()).find("cannot be asked: there is no scene to ask in"), std::string::npos);
}

TEST_F(QuarrixAppTest, TheQuestionWaitsForItsSectionAtMostFiveSeconds)
{
    Write("data/quitscenes.xml", "<root><Node id=\"scenes\"><SceneContainer id=\"SCENE_ANY\"/></Node></root>");
    Write("data/resources/list.xml", "<root><Vector id=\"Sections\"><Section name=\"default\">"
                                     "<Sound id=\"tick\" file=\"sounds/none.wav\"/></Section></Vector></root>");
    for (bool sectionExists : {true, false})
    {
        SCOPED_TRACE(sectionExists);
        if (!sectionExists)
            Write("data/resources/list.xml", "<root><Vector id=\"Sections\"><Section name=\"other\"/></Vector></root>");
        TestQuarrixApp& app = StartGame(
            "<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
            "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
            "<Node file=\"properties/strings.xml\"/><Node file=\"properties/dialogs.xml\"/>"
            "<Node file=\"quitscenes.xml\"/></Vector></Node><Node name=\"scenemanager\"/>"
            "<Node name=\"resourcemanager\"><Vector id=\"files\"><Node file=\"resources/list.xml\"/></Vector></Node>");
        // Without its loader the section never loads. The loader ends on real time.
        m_Clock->SetSleepsAdvance(false);
        app.m_ResourceManager->Stop();
        m_Clock->SetSleepsAdvance(true);
        app.m_SceneManager->CreateScene("SCENE_ANY");
        app.m_SceneManager->GotoScene("SCENE_ANY");
        Frame();
        Scene* scene = app.m_SceneManager->GetCurrentMainScene();
        ASSERT_TRUE(scene);
        const std::string before = Output();
        m_Clock->Set(100000);
        app.ShowQuitMessage();
        const std::string said = Output().substr(before.size());
        const uint32_t waited = sectionExists ? 5000 : 0;
        EXPECT_EQ(Platform::GetMilliseconds(), 100000u + waited);
        EXPECT_EQ(said.find("did not load within 5000 ms") != std::string::npos, sectionExists) << said;
        // Without the section its "yes" has no picture to be clicked on.
        EXPECT_FALSE(scene->GetDialog("CTEXT_QUESTION_QUIT")) << "no question that cannot be answered";
        EXPECT_FALSE(app.IsRunning());
        EXPECT_NE(said.find("cannot be asked: its \"yes\" cannot be clicked"), std::string::npos) << said;
        g_App.reset();
    }
}
