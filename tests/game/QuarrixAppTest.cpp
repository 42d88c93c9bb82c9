/*
 * Drives the app's start-up, its first frame and its quit handling from small manifests that each
 * test writes into a data folder of its own. A test either calls StartGame and inspects the
 * managers the manifest's commands created, or builds the app with MakeGameApp and lets
 * RunToTheFirstFrame call Run, which shows whether start-up got as far as the loop. Either way the
 * app sits in the global g_App, so a test that loops over cases ends the app before the next case
 * builds another. Files and app flags have to be in place before start-up, because that is when
 * they are read.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogSettings.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "io/FileUtils.h"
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
// The order matters: it is the order in which the scripts are expected to run, and the tests
// compare the global "ran" against it. The same names are matched against the reload list.
const char* const SCRIPT_NAMES[] = {"Quarrix", "Casino", "Ambients", "QuestCompleteSequence"};

class QuarrixAppTest : public FrontEndFixture
{
protected:
    // Each start-up script notes its name in the global "ran".
    void WriteScripts()
    {
        // The "ran or ''" lets whichever script runs first begin with an unset global. Each name
        // is followed by a space, so a full run leaves "Quarrix Casino Ambients
        // QuestCompleteSequence " with a trailing space, which the expected strings must keep.
        for (const char* name : SCRIPT_NAMES)
            Write(std::string("data/script/") + name + ".lua",
                  std::string("ran = (ran or '') .. '") + name + " '\n");
    }

    // Reads a Lua global as text. A value that is no string comes back as a marker naming the
    // variable, so a comparison fails with a readable message instead of failing in the
    // conversion. Scripts therefore have to store strings, as the settings probe does with
    // tostring.
    std::string Global(const std::string& name)
    {
        LuaVar value = (*g_App->m_Lua)[name];
        return value.IsString() ? static_cast<std::string>(value) : "<" + name + " is no string>";
    }

    // Runs the app, which quits at its first frame, if it gets there; what
    // it said on the way.
    std::string RunToTheFirstFrame(TestQuarrixApp& app, bool& looped)
    {
        // Cleared first, so that it stays false when start-up ends before the hook is reached.
        looped = false;
        // The hook holds app and looped by reference, which works because Run is called and
        // returns while both are still alive. Quitting from inside it keeps Run from staying in
        // the frame loop.
        app.m_BeforeLoop = [&] {
            looped = true;
            app.QuitApp();
        };
        // Output holds everything said so far, so the length before the run marks where this run's
        // own text begins.
        const std::string before = Output();
        app.Run();
        return Output().substr(before.size());
    }
};
} // namespace

TEST_F(QuarrixAppTest, LandSectionsAreTheEightInLandOrderAfterConstruction)
{
    // An entry is placed in the global list before the app exists. The size of exactly eight below
    // then shows that construction replaces the contents: appending would give nine.
    g_vLandMapResourceSectionNames.push_back(UTF8String("left over"));
    QuarrixApp app;
    const char* const expected[] = {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                                    "scenelandgarden", "scenelanddesert",     "scenelandbomb", "scenelandalien"};
    // Fatal on a wrong size, because the loop below indexes all eight entries.
    ASSERT_EQ(g_vLandMapResourceSectionNames.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::string(g_vLandMapResourceSectionNames[i]), expected[i]) << i;
    // Zero stands for no quit question being open; the tests of the close request expect the same
    // value.
    EXPECT_EQ(app.GetQuitDeadline(), 0u);
}

TEST_F(QuarrixAppTest, FrameTimeIsTwentyMillisecondsWhateverTheManifestSays)
{
    // Taken at their word, 60 frames a second would give about 16 ms and 30 about 33 ms, so
    // neither can pass as 20 by accident. The third manifest covers the attribute being absent.
    for (const char* taskmanager : {"<Node name=\"taskmanager\" max_fps=\"60\"/>",
                                    "<Node name=\"taskmanager\" max_fps=\"30\"/>", "<Node name=\"taskmanager\"/>"})
    {
        SCOPED_TRACE(taskmanager);
        WriteScripts();
        TestQuarrixApp& app = StartGame(std::string("<Node name=\"lua\"/>") + taskmanager + "<Node name=\"soundmanager\"/>");
        EXPECT_EQ(app.m_TaskManager->m_MinimumFrameTime, 20);
        ASSERT_TRUE(app.m_SoundManager);
        EXPECT_FALSE(app.m_SoundManager->m_RestorePosition) << "a tune played again starts from the beginning";
        // Ends this pass's app, after which the reference app must not be used; the next pass gets
        // a new one from StartGame.
        g_App.reset();
    }
}

TEST_F(QuarrixAppTest, StartupScriptsRunInOrderEachReloadableOnce)
{
    WriteScripts();
    // Has to come after WriteScripts, which would otherwise overwrite it. The script raises its
    // error without touching "ran", so its name is the one absent from the string expected below.
    Write("data/script/Casino.lua", "error('the casino script fails')");
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
    EXPECT_EQ(Global("ran"), "Quarrix Ambients QuestCompleteSequence ") << "a failing script does not stop the rest";

    // StartGame has already run the scripts once. This second run would list paths again if they
    // were added without a check.
    app.InitializeBeforeMainLoop();
    int listed = 0;
    // Counts every matching entry, so a path listed a second time raises the total. Casino is
    // among the four although its script failed: being reloadable does not depend on having run to
    // the end.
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
    // Two different failures are set up here: this file does not exist, while Ambients exists with
    // no content. Each has its own wording in the messages checked below.
    std::remove((m_Root + "/data/script/QuestCompleteSequence.lua").c_str());
    Write("data/script/Ambients.lua", "");
    // Capture has to begin before StartGame, since the messages are written during start-up, and
    // it is ended before the checks so that their own output is not swallowed.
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
    // A null attribute is left off the node altogether, which is a different case from "false". A
    // command is allowed unless one of the two attributes is "true"; the last two rows show that a
    // "false" on one does not cancel a "true" on the other.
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
        // A new node for every case, so that no attribute carries over from the row before.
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
    // The probe reads the setting before it overwrites it, so one run tests both directions:
    // "shared" keeps the value the script saw, and the write must then show up on the C++ side.
    Write("data/probe.lua", "shared = tostring(tzn.settings.shareonline)\ntzn.settings.shareonline = false\n");
    TestQuarrixApp& app =
        StartGame("<Node name=\"application\" gameid=\"quarrix\"/><Node name=\"lua\"/><Node name=\"taskmanager\"/>"
                  "<Node name=\"settingsmanager\"/>");
    // The cast gives null both when there are no settings and when they are of another class, so
    // the one assertion covers both.
    auto settings = std::dynamic_pointer_cast<QuarrixGameSettings>(app.m_GameSettings);
    ASSERT_TRUE(settings);
    app.m_Lua->RunFile("probe.lua", LuaState::NOT_RELOADABLE);
    EXPECT_EQ(Global("shared"), "true");
    EXPECT_FALSE(settings->ShareOnline()) << "tzn.settings is the settings' own table";
}

// A data folder without its fonts or its pictures would run with every label
// and picture failing on its own line: the start-up ends with one line naming
// what is missing, before anything is read or written.
TEST_F(QuarrixAppTest, ADataFolderWithoutItsFontsOrPicturesEndsTheStartUpWithOneLine)
{
    struct Case
    {
        std::vector<const char*> folders;
        const char* missing; // null: it starts
    } cases[] = {
        {{"fonts", "images"}, nullptr},
        {{"images"}, "fonts/"},
        {{"fonts"}, "images/"},
        {{}, "fonts/ and images/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.missing ? c.missing : "both there");
        // Both folders go first, whatever the fixture or the previous case left there, and then
        // the ones listed for the case are made again. Removing a folder that does not exist is no
        // error for remove_all.
        for (const char* folder : {"fonts", "images"})
            std::filesystem::remove_all(m_Root + "/data/" + folder);
        for (const char* folder : c.folders)
            std::filesystem::create_directories(m_Root + "/data/" + folder);
        WriteManifest("data", "<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
        TestQuarrixApp& app = MakeGameApp();
        // Set between building the app and running it, because the folders are checked during
        // start-up.
        app.m_CheckDataFolders = true;
        bool looped = false;
        const std::string said = RunToTheFirstFrame(app, looped);
        EXPECT_EQ(looped, !c.missing);
        if (c.missing)
        {
            // Compared for equality and not searched for, so any further line said on the way
            // would fail the test.
            EXPECT_EQ(said, "Error: the data folder " + PathWithTilde(m_Root + "/data") + " has no " + c.missing +
                                "; the game cannot show its text and pictures and does not start\n");
            EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), 0) << "nothing is written";
        }
        else
        {
            // A start that succeeds may print other lines, so just the absence of the complaint is
            // checked.
            EXPECT_EQ(said.find("has no fonts"), std::string::npos) << said;
        }
        // The log belongs to the fixture and outlives the app. Without clearing it, a "save" noted
        // in one case would be counted in the next.
        m_Log.clear();
        g_App.reset();
    }
}

TEST_F(QuarrixAppTest, TheFirstSceneIsTheSplashContainer)
{
    Write("data/scenes.xml", "<root><Node id=\"scenes\"><SceneContainer id=\"SCENE_SPLASH\"/></Node></root>");
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                                    "<Node file=\"scenes.xml\"/></Vector></Node><Node name=\"scenemanager\"/>"
                                    "<Node name=\"createscenes\"/>");
    Scene* splash = app.m_SceneManager->GetScene("SCENE_SPLASH");
    // The cast gives null for a missing scene as well as for one of another type, so this checks
    // both.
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
    // Used whole and cut. The text has 73 characters, so its first half is 36 and ends in
    // "<SceneContai", inside the tag and before the id has been read.
    const std::string good = "<root><Node id=\"scenes\"><SceneContainer id=\"SCENE_SPLASH\"/></Node></root>";
    struct Case
    {
        const char* what;
        std::string scenes; // the store of scenes; its first half when cut
        bool cut;
        bool sceneManager;
        const char* said;
    } cases[] = {
        {"the scenes cut in half", good, true, true,
         "the first scene cannot be shown: the game's data has no description 'SCENE_SPLASH' (scenes.xml could not "
         "be read); the game cannot start\n"},
        {"no first scene described", "<root><Node id=\"scenes\"/></root>", false, true,
         "the first scene cannot be shown: the game's data has no description 'SCENE_SPLASH'; the game cannot start\n"},
        {"no scene manager", good, false, false, "the start-up command \"createscenes\" comes before any scene manager"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("data/scenes.xml", c.cut ? c.scenes.substr(0, c.scenes.size() / 2) : c.scenes);
        // The activatescene command comes last on purpose: if start-up went on after createscenes
        // had failed, its name would turn up in the output, which is checked below.
        WriteManifest("data", std::string("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                          "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                                          "<Node file=\"scenes.xml\"/></Vector></Node>") +
                                  (c.sceneManager ? "<Node name=\"scenemanager\"/>" : "") +
                                  "<Node name=\"createscenes\"/><Node name=\"activatescene\" scene=\"SCENE_SPLASH\"/>");
        TestQuarrixApp& app = MakeGameApp();
        bool looped = false;
        const std::string said = RunToTheFirstFrame(app, looped);
        EXPECT_FALSE(looped) << "no frame loop for an empty window";
        EXPECT_FALSE(app.StartupCompleted()) << "the game ends with status 1";
        EXPECT_NE(said.find(std::string("Error: ") + c.said), std::string::npos) << said;
        // The case without a scene manager has a message that does not name the scene, so the
        // position check does not apply to it.
        if (std::string(c.said).find("SCENE_SPLASH") != std::string::npos)
        {
            // Compares two positions: the first mention of the scene in the whole output, and the
            // mention inside the expected message. An earlier line naming the scene would make the
            // first one smaller and fail the test.
            EXPECT_EQ(said.find("SCENE_SPLASH"), said.find(c.said) + std::string(c.said).find("SCENE_SPLASH"))
                << "one line names it: " << said;
        }
        EXPECT_EQ(said.find("activatescene"), std::string::npos) << "start-up ends at the failing command: " << said;
        g_App.reset();
    }
}

TEST_F(QuarrixAppTest, ACloseRequestWithNoSceneToAskInEndsTheGame)
{
    // The manifest creates a scene manager but no scenes, so the request finds a manager with no
    // current scene.
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"scenemanager\"/>");
    ASSERT_FALSE(app.m_SceneManager->GetCurrentMainScene());
    const std::string before = Output();
    app.ShowQuitMessage();
    EXPECT_FALSE(app.IsRunning());
    EXPECT_NE(Output().substr(before.size()).find("cannot be asked: there is no scene to ask in"), std::string::npos);
}

// The question waits for the section it is drawn with, at most five seconds
// on the millisecond clock, and its three seconds of grace count from when it
// opens, after the wait. Where it cannot do without the section, one line says
// so. A wait that overran its bound is ended from the clock by taking the
// section away, so that it fails here at once.
TEST_F(QuarrixAppTest, TheQuestionWaitsForItsSectionAtMostFiveSeconds)
{
    struct Case
    {
        const char* what;
        bool section;     // whether the data has the section
        bool pictures;    // whether it holds the question's pictures, which load on demand
        int arrives;      // ms into the wait at which it has loaded; -1: never
        uint32_t waited;
        bool opens;
        const char* said;
    } cases[] = {
        {"it comes during the wait", true, true, 1200, 1200, true, ""},
        {"it never comes, and the question does without it", true, true, -1, 5000, true,
         "The resource section \"default\" did not load within 5000 ms; the quit question opens without it\n"},
        {"it never comes, and the question needs it", true, false, -1, 5000, false,
         "The quit question cannot be asked: its resource section \"default\" did not load within 5000 ms, and its "
         "\"yes\" cannot be clicked; the game ends and saves\n"},
        {"the data has none", false, false, -1, 0, false,
         "There is no resource section 'default'; it is not waited for.\n"
         "The quit question cannot be asked: its \"yes\" cannot be clicked; the game ends and saves\n"},
    };
    // Every expected time is an offset from this. In the first case the wait ends at 101200 and
    // the deadline is 104200; in the second they are 105000 and 108000.
    const uint32_t start = 100000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestQuarrixApp& app = StartFrontEnd("<Node id=\"scenes\"><SceneContainer id=\"SCENE_ANY\"/></Node>");
        ResourceManager& resources = *app.m_ResourceManager;
        // What it holds is held back by a latch until the clock comes to the time.
        auto latch = std::make_shared<AppTest::LatchResource>();
        // Pictures imply a section, so the two branches cover the three kinds of data: a section
        // with the dialog's resources, a bare section, and none at all. In the last one no latch
        // is inserted either.
        if (c.pictures)
            AddDialogSounds();
        else if (c.section)
            resources.AddSection(std::make_shared<ResourceSection>("default", false));
        if (c.section)
            resources.GetSection("default")->InsertResource("latch", latch);
        if (c.arrives < 0)
        {
            // Without its loader the section never loads. The loader ends on real time.
            m_Clock->SetSleepsAdvance(false);
            resources.Stop();
            m_Clock->SetSleepsAdvance(true);
        }
        Scene* scene = Enter("SCENE_ANY");
        ASSERT_TRUE(scene);

        bool overran = false;
        // Runs on each sleep of the waiting code with the clock's new time, and so acts in the
        // middle of ShowQuitMessage, which does not return until the wait is over.
        m_Clock->SetSleepHook([&](uint32_t now) {
            if (c.arrives >= 0 && now == start + c.arrives)
            {
                latch->m_Open.store(true);
                // Opening the latch lets the loader's thread go on, but it finishes in real time
                // while the test clock stands still. Polling here, for 5000 tries of a millisecond
                // at most, has the section loaded before the wait looks again, so the wait ends at
                // exactly 1200.
                for (int i = 0; i < 5000 && resources.WaitingFor("default", true); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The signed difference keeps the comparison right even if the unsigned millisecond
            // count wraps. The limit lies a second past the permitted 5000 ms, and the flag makes
            // the removal happen once.
            if (!overran && static_cast<int32_t>(now - (start + 6000)) >= 0)
            {
                overran = true;
                resources.RemoveSection("default", false);
            }
        });
        // Set last, after all the preparation, so that the measured wait starts at exactly this
        // time.
        m_Clock->Set(start);
        const std::string before = Output();
        app.ShowQuitMessage();
        // The hook refers to locals of this pass, so it is taken off before they go out of scope.
        m_Clock->SetSleepHook(nullptr);
        // The fixture's section holds no fonts: the question's labels say so,
        // which is not what this test reads.
        std::string said;
        std::istringstream lines(Output().substr(before.size()));
        for (std::string line; std::getline(lines, line);)
            if (line.find("the label draws no text") == std::string::npos)
                said += line + "\n";

        EXPECT_FALSE(overran) << "the wait went on past its five seconds";
        // Exact, not approximate: the clock must stand where the wait ended, and with no section
        // it must not have moved.
        EXPECT_EQ(Platform::GetMilliseconds(), start + c.waited);
        EXPECT_EQ(said, c.said) << "one true line, or none";
        EXPECT_EQ(app.IsRunning(), c.opens);
        // Also null when the scene has no such dialog, which is what the cases that end the game
        // expect.
        auto* question = dynamic_cast<DialogYesNo*>(scene->GetDialog("CTEXT_QUESTION_QUIT"));
        EXPECT_EQ(question != nullptr, c.opens) << "a question opens only where it can be answered";
        EXPECT_EQ(app.GetQuitDeadline(), c.opens ? start + c.waited + 3000u : 0u) << "three seconds from its opening";
        EndApp();
    }
}
