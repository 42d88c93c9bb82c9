/*
 * Runs the application's start-up from small manifests written into a scratch folder and checks
 * what it leaves behind: the chosen data folder, the services made, the diagnostic lines, the
 * order of tasks and the idle loop. The usual path is to write the files, make a TestApp, create
 * the object factory, choose the working directory, parse the commands and compare. The
 * application is the process-wide g_App, so tests that loop over cases reset it at the end of each
 * one. Output() gathers the text of a whole test, so those loops note what was there before and
 * compare only what was added.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "node/GameTree.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "framework/SceneManager.h"
#include "core/TaskManagerTimed.h"
#include "framework/TaskPurge.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "graphics/ImageManager.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "io/GameSettings.h"
#include "math/Random.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "sound/SoundManager.h"

using namespace TZ2;
using AppTest::AppFixture;
using AppTest::Log;
using AppTest::RecordingTask;
using AppTest::TestApp;

namespace
{
// The line ParseCommands gives on its own. It lists no folders, unlike the line
// DetermineWorkingDirectory writes when its search finds nothing.
const char* const kNoManifest = "Error: Couldn't find or failed to parse application manifest file properties/application.xml\n";

std::string CurrentDir() { return std::filesystem::current_path().string(); }

// Uses a plain Application and no fixture, so nothing resets g_App for it: the test has to find
// the pointer empty and leave it empty.
TEST(Application, StartsWithNoServicesUntitledAndRunning)
{
    EXPECT_FALSE(g_App);
    g_App = std::make_shared<Application>("properties/application.xml");
    EXPECT_EQ(g_App->m_GameId, "<untitled>");
    EXPECT_EQ(g_App->m_ManifestPath, "properties/application.xml");
    EXPECT_TRUE(g_App->m_Running);
    EXPECT_TRUE(g_App->m_Fullscreen);
    EXPECT_FALSE(g_App->m_WideScreenContent);
    // The bus exists from construction, unlike the other services checked here, which wait for
    // their start-up commands.
    EXPECT_TRUE(g_App->m_MessageBus);
    EXPECT_FALSE(g_App->m_StartupCursor.IsUsed());
    EXPECT_EQ(g_App->m_StartupCursor.GetType(), 5);
    EXPECT_FALSE(g_App->m_GameWindow);
    EXPECT_FALSE(g_App->m_Lua);
    EXPECT_FALSE(g_App->m_ResourceManager);
    EXPECT_FALSE(g_App->m_FileArchive);
    g_App.reset();
}

// ---- The data folder ----

class DataFolder : public AppFixture
{
};

// Each case lays out manifests, runs the search alone and checks the folder chosen or the line
// written. With the executable in inst/bin the places are, in order, inst/bin, inst/bin/data,
// inst/data, data and last the installed folder, so a case with two good manifests shows which
// place wins.
TEST_F(DataFolder, IsSearchedFromTheExecutablesFolderOnly)
{
    // The executable lies in inst/bin; the search starts from there, never from the launch folder.
    const std::string good = "<root><Vector id=\"commands\"/></root>";
    struct Case
    {
        const char* what;
        // Path and text. With a text, the path is a data folder that gets the text as its
        // manifest; with an empty text, the path itself is made as a folder.
        std::vector<std::pair<std::string, std::string>> files;
        // Relative to the scratch folder; empty when none is found.
        std::string chosen;
        // When none is found: the manifest that is there and why it cannot
        // be used; empty: the places looked at are named.
        std::string trouble = std::string();
    };
    // A manifest that cannot be used is passed over in silence when a later place has a good one,
    // as in the third case. Its trouble is told only when no place has one, as in the ninth, and
    // then the list of places is left out.
    const Case cases[] = {
        {"only in ../data", {{"inst/data", good}}, "inst/data"},
        {"beside the executable and in its data", {{"inst/bin", good}, {"inst/bin/data", good}}, "inst/bin"},
        {"broken beside the executable, good in data",
         {{"inst/bin", "<root><Vector id=\"commands\">"}, {"inst/bin/data", good}},
         "inst/bin/data"},
        {"only in ../../data", {{"data", good}}, "data"},
        {"a folder named like the manifest", {{"inst/bin/properties/application.xml", ""}, {"data", good}}, "data"},
        {"only in the launch folder's data", {{"inst/launch/data", good}}, ""},
        {"only where it is installed", {{"inst/share/quarrix", good}}, "inst/share/quarrix"},
        {"in ../../data and where it is installed", {{"data", good}, {"inst/share/quarrix", good}}, "data"},
        {"broken where it is installed",
         {{"inst/share/quarrix", "<root><Vector id=\"commands\">"}},
         "",
         "inst/share/quarrix/properties/application.xml cannot be parsed: Error reading Element value"},
        {"only a folder named like the manifest",
         {{"inst/bin/data/properties/application.xml", ""}},
         "",
         "inst/bin/data/properties/application.xml cannot be read: Is a directory"},
    };
    // Every place looked at, in the order of the search.
    const std::string places = std::string("Error: Couldn't find or failed to parse application manifest file "
                                           "properties/application.xml; the data folder was looked for in ") +
                               PathWithTilde(m_Root + "/inst/bin") + ", " +
                               PathWithTilde(m_Root + "/inst/bin/data") + ", " + PathWithTilde(m_Root + "/inst/data") +
                               ", " + PathWithTilde(m_Root + "/data") + ", " +
                               PathWithTilde(m_Root + "/inst/share/quarrix") + "\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A manifest left by the case before would be found by this search, so both trees go
        // first. The current directory may still be a folder of the last case; it is set anew
        // below, before the search.
        for (const char* folder : {"inst", "data"})
            std::filesystem::remove_all(m_Root + "/" + folder);
        std::filesystem::create_directories(m_Root + "/inst/bin");
        std::filesystem::create_directories(m_Root + "/inst/launch");
        for (const auto& file : c.files)
        {
            if (file.second.empty())
                std::filesystem::create_directories(m_Root + "/" + file.first);
            else
                Write(file.first + "/properties/application.xml", file.second);
        }
        // The launch folder is kept apart from the executable's folder: a search that began at the
        // current directory would find inst/launch/data in the sixth case, where nothing may be
        // found.
        std::filesystem::current_path(m_Root + "/inst/launch");
        TestApp& app = MakeApp(m_Root + "/inst/bin");
        // Taken from the executable's folder: inst/bin/../share/quarrix comes to
        // inst/share/quarrix.
        app.m_InstalledDataFolder = "../share/quarrix";
        const std::string before = Output();

        app.DetermineWorkingDirectory();

        if (c.chosen.empty())
        {
            EXPECT_FALSE(app.m_Running);
            EXPECT_EQ(Output().substr(before.size()),
                      c.trouble.empty() ? places
                                        : "Error: the application manifest " + PathWithTilde(m_Root + "/" + c.trouble) +
                                              "; the game cannot start\n");
            EXPECT_EQ(CurrentDir(), m_Root + "/inst/launch") << "the current directory stays";
        }
        else
        {
            EXPECT_TRUE(app.m_Running);
            EXPECT_EQ(Output().substr(before.size()), "");
            EXPECT_EQ(app.m_WorkingDirectory, m_Root + "/" + c.chosen);
            // The choice also becomes the process's current directory, from which relative paths
            // are then opened.
            EXPECT_EQ(CurrentDir(), m_Root + "/" + c.chosen);
        }
        g_App.reset();
    }
}

// The five places follow from the executable's folder ~/nowhere/bin: the folder itself, its data,
// ~/nowhere/data one level up, ~/data two levels up and the installed folder. The test makes none
// of them, so the search is expected to fail and to name them all.
TEST_F(DataFolder, TheMessageShowsTheHomeFolderAsTilde)
{
    // HOME has to be set, for a string cannot be made from a null pointer.
    const std::string home = std::getenv("HOME");
    auto app = std::make_shared<AppTest::TestApp>(home + "/nowhere/bin", m_Log);
    app->m_ManifestPath = home + "/nowhere/application.xml";
    app->m_InstalledDataFolder = "../share/quarrix";
    g_App = app;
    app->DetermineWorkingDirectory();
    EXPECT_EQ(Output(), "Error: Couldn't find or failed to parse application manifest file ~/nowhere/application.xml; "
                        "the data folder was looked for in ~/nowhere/bin, ~/nowhere/bin/data, ~/nowhere/data, "
                        "~/data, ~/nowhere/share/quarrix\n");
}

// A manifest in a folder that cannot be read is named with the system's
// reason, not as missing. Root reads every folder: the search then runs in a
// child that has become nobody.
TEST_F(DataFolder, AManifestOutOfReachIsNamedWithTheSystemsReason)
{
    Write("data/properties/application.xml", "<root><Vector id=\"commands\"/></root>");
    const std::string folder = m_Root + "/data/properties";
    // With mode 0 an ordinary user cannot look inside the folder, so opening the manifest fails
    // for lack of permission although the file is there.
    ASSERT_EQ(chmod(folder.c_str(), 0), 0);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    // When root calls setuid the change cannot be taken back, so a child process bears it and the
    // test process keeps its rights for the tests that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(output[0]);
        // The order matters: groups and group id are changed first, because after setuid the
        // process no longer has the right to change them. A user other than root needs no change
        // at all.
        const bool dropped =
            geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        TestApp& app = MakeApp();
        if (dropped)
            app.DetermineWorkingDirectory();
        // If the rights could not be dropped the search is not run, the application still counts
        // as running and the status below is 1. The parent then shows this text in place of the
        // expected line.
        const std::string said = dropped ? Output() : "could not become nobody";
        // Leaves through _exit, so that neither the fixture's TearDown nor the exit handlers run a
        // second time in the child. Status 0 needs two things: the whole text went into the pipe,
        // and the search stopped the application.
        _exit(write(output[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) && !app.m_Running ? 0
                                                                                                                 : 1);
    }
    // The parent gives up its own copy of the write end; while that stayed open, the read loop
    // below would wait for ever instead of seeing the end of the pipe.
    close(output[1]);
    std::string said;
    char buffer[512];
    ssize_t got;
    // The text may arrive in pieces, so it is gathered until read returns 0. This comes before
    // waitpid, because a child blocked on a full pipe would never exit.
    while ((got = read(output[0], buffer, sizeof(buffer))) > 0)
        said.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Opens the folder again, so that the scratch folder can be entered and removed later.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start-up goes on";
    EXPECT_EQ(said, "Error: the application manifest " + PathWithTilde(folder + "/application.xml") +
                        " cannot be read: Permission denied; the game cannot start\n");
}

// ---- Start-up that ends early ----

class StartupFailure : public AppFixture
{
};

// Each case goes through the whole of Run, which has to come back by itself: without the loop,
// without a save, with no service held and with no window open.
TEST_F(StartupFailure, EndsBeforeTheLoopWithALineAndReleasesEverything)
{
    const std::string base = "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                             "<Node name=\"basicproperties\"/><Node name=\"random\"/>";
    const std::string tasks = "<Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>";
    const std::string window = "<Node name=\"gamewindow\" width=\"800\" height=\"600\"/>";
    struct Case
    {
        const char* what;
        // Empty: no manifest at all; "!" followed by text: that text as the manifest file.
        std::string manifest;
        std::string output;
        std::string box;
        // The last command that ran.
        std::string lastCommand;
    };
    // MakeApp puts the executable into bin below the scratch folder, so the place two levels up
    // lies beside the scratch folder, not in it. lexically_normal folds the ".." by text alone,
    // which gives the path as the message shows it. No installed folder is set here, so the
    // message names four places instead of five.
    const std::string above = (std::filesystem::path(m_Root) / ".." / "data").lexically_normal().string();
    const std::string notFound = std::string("Error: Couldn't find or failed to parse application manifest file "
                                             "properties/application.xml; the data folder was looked for in ") +
                                 PathWithTilde(m_Root + "/bin") + ", " + PathWithTilde(m_Root + "/bin/data") + ", " +
                                 PathWithTilde(m_Root + "/data") + ", " + PathWithTilde(above) + "\n";
    // Several cases put further commands behind the failing one, such as "createscenes" or
    // "soundmanager", so that lastCommand can show that these did not run. The case without a task
    // manager is different: its four commands all run, up to "random", and only the missing
    // service ends the start-up.
    const Case cases[] = {
        {"no manifest", "", notFound, "", ""},
        {"a manifest that does not parse", "!<root><Vector id=\"commands\">",
         "Error: the application manifest " + PathWithTilde(m_Root + "/data/properties/application.xml") +
             " cannot be parsed: Error reading Element value; the game cannot start\n",
         "", ""},
        {"no task manager", base, "Error: the start-up manifest created no task manager\n", "", "command random"},
        {"a game id missing", "<Node name=\"gameid\"/>" + tasks,
         "Error: the start-up command \"gameid\" lacks its parameter \"gameid\"\n", "", "command gameid"},
        {"a width missing", base + tasks + "<Node name=\"gamewindow\" height=\"600\"/><Node name=\"createscenes\"/>",
         "Error: the start-up command \"gamewindow\" lacks its parameter \"width\"\n", "", "command gamewindow"},
        {"a height missing", base + tasks + "<Node name=\"gamewindow\" width=\"800\"/>",
         "Error: the start-up command \"gamewindow\" lacks its parameter \"height\"\n", "", "command gamewindow"},
        {"the data manager's files missing", base + "<Node name=\"datamanager\"/>" + tasks,
         "Error: the start-up command \"datamanager\" lacks its parameter \"files\"\n", "", "command datamanager"},
        {"the resource manager's files missing", base + "<Node name=\"resourcemanager\"/>" + tasks,
         "Error: the start-up command \"resourcemanager\" lacks its parameter \"files\"\n", "",
         "command resourcemanager"},
        {"the renderer fails", base + tasks + window + "<Node name=\"renderer\"/><Node name=\"soundmanager\"/>", "",
         "Graphics initialization failed: No window handle. [3].", "command renderer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_Root + "/data");
        // rfind from position 0 can match only at the very start, so this asks whether the text
        // begins with "!".
        if (c.manifest.rfind("!", 0) == 0)
            Write("data/properties/application.xml", c.manifest.substr(1));
        else if (!c.manifest.empty())
            WriteManifest("data", c.manifest);
        // Writing this also makes the data folder when the case has no manifest, so there the
        // search meets a folder that exists but holds nothing usable.
        Write("data/engine/config.lua", "-- nothing to set\n");
        // The log belongs to the fixture and is shared by the cases; without this, the counts and
        // the search for the last command would see entries of earlier ones.
        m_Log.clear();
        const std::string before = Output();
        // The count runs from SetUp, so only the difference to this number belongs to the case.
        const int boxes = NewMessageBoxes();
        TestApp& app = MakeApp();
        // Matters only to the last case, the one that gets as far as the renderer command; the 3
        // comes back in the text of its message box.
        app.m_RendererCode = 3;

        app.Run();

        EXPECT_EQ(Output().substr(before.size()), c.output);
        EXPECT_EQ(NewMessageBoxes() - boxes, c.box.empty() ? 0 : 1);
        if (!c.box.empty())
        {
            EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), c.box);
        }
        EXPECT_FALSE(app.StartupCompleted());
        EXPECT_FALSE(app.m_Running);
        EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), 0);
        EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "before loop"), 0);
        EXPECT_EQ(app.Services(), std::vector<std::string>{}) << "every service is released";
        EXPECT_FALSE(app.m_Window && app.m_Window->IsCreated()) << "no window is left open";
        // Going from the back, the first entry that begins with "command " is the last command
        // that ran. TestApp logs a command after handing it to Application, so one that fails is
        // still logged: a "gamewindow" without its width gives "command gamewindow".
        const auto last = std::find_if(m_Log.rbegin(), m_Log.rend(),
                                       [](const std::string& entry) { return entry.rfind("command ", 0) == 0; });
        EXPECT_EQ(last == m_Log.rend() ? std::string() : *last, c.lastCommand) << "later commands do not run";
        g_App.reset();
    }
}

TEST_F(StartupFailure, AManifestThatCannotBeLoadedEndsStartUpLikeAMissingOne)
{
    // Found when the folder was chosen, unreadable when the commands are read.
    Write("data/properties/application.xml", "<root><Vector id=\"commands\">");
    // The directory is set by hand and ParseCommands is called alone, because
    // DetermineWorkingDirectory would already turn this manifest down and the commands would never
    // be read.
    std::filesystem::current_path(m_Root + "/data");
    TestApp& app = MakeApp();

    EXPECT_FALSE(app.ParseCommands());

    EXPECT_FALSE(app.m_Running);
    EXPECT_EQ(Output(), kNoManifest);
    EXPECT_EQ(NewMessageBoxes(), 1) << "the store reports the parse error itself";
    EXPECT_EQ(std::count_if(m_Log.begin(), m_Log.end(),
                            [](const std::string& entry) { return entry.rfind("command ", 0) == 0; }),
              0);
}

// ---- Commands ----

// Runs a manifest's commands in the scratch install's data folder.
class Commands : public AppFixture
{
protected:
    // Takes the start-up as far as the last command and hands back the application. g_App holds
    // it, so the reference is good only until the next reset or the next Parse. A test that needs
    // a hook or a factory maker in place before the commands run cannot use this and goes through
    // the steps itself.
    TestApp& Parse(const std::string& commands)
    {
        WriteManifest("data", commands);
        // An unset global is nil in Lua, so the first run gives 0 + 1 = 1 and a second would give
        // 2; a test reads the count back.
        Write("data/engine/config.lua", "configRan = (configRan or 0) + 1\n");
        TestApp& app = MakeApp();
        // The object factory comes first because commands register their own factories in it. The
        // folder comes next because the manifest and the configuration are found relative to it.
        app.CreateObjectFactory();
        app.DetermineWorkingDirectory();
        // An ASSERT cannot stand here: it returns without a value, and this function returns a
        // reference.
        EXPECT_TRUE(app.ParseCommands());
        return app;
    }
};

TEST_F(Commands, RunInManifestOrderCreatingTheirServices)
{
    // Each command's service exists once it has run, and before the next one runs.
    std::vector<std::vector<std::string>> after;
    WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                          "<Node name=\"basicproperties\"/><Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                          "<Node name=\"gametree\"/><Node name=\"animtree\"/><Node name=\"settingsmanager\"/>"
                          "<Node name=\"filearchive\"/><Node name=\"checkinstance\"/><Node name=\"nosuchcommand\"/>"
                          "<Node name=\"inputhandler\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    TestApp& app = MakeApp();
    // Called once for every command, even an unknown one, so the twelve elements of the manifest
    // give twelve snapshots.
    app.m_AfterCommand = [&](const std::string&) { after.push_back(App().Services()); };
    app.CreateObjectFactory();
    app.DetermineWorkingDirectory();
    ASSERT_TRUE(app.ParseCommands());

    // What each command adds, in manifest order. The empty entries stand for "application",
    // "checkinstance" and "nosuchcommand", which make no service.
    const std::vector<std::string> added[] = {{},           {"lua"},   {"properties"}, {"tasks"},
                                              {"images"},   {"tree"},  {"anim"},       {"settings"},
                                              {"archive"},  {},        {},             {"input"}};
    // Stops the test when the counts differ, for the loop uses one index for both lists.
    ASSERT_EQ(after.size(), std::size(added));
    // Both are there before the first command: the bus from construction, the factory from
    // CreateObjectFactory.
    std::vector<std::string> expected = {"factory", "bus"};
    for (size_t i = 0; i < after.size(); ++i)
    {
        expected.insert(expected.end(), added[i].begin(), added[i].end());
        // Services() has a fixed order of its own while expected grows in the order of creation,
        // so sorted copies are compared. After the second command both read bus, factory, lua.
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::string> held = after[i];
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, sorted) << "after command " << i + 1;
    }
    EXPECT_EQ(app.m_GameId, "quarrixtest");
    EXPECT_EQ(Output(), "Warning: the start-up command \"nosuchcommand\" is unknown and is skipped\n")
        << "an unknown command is named; retired ones are silent";
    EXPECT_FALSE(app.m_StartupCursor.IsUsed());
}

// The mark is tried at three depths: on a whole command, on an element inside a command and on an
// entry of a list. Only "true" skips. b.xml is listed twice and comes in through the entry marked
// "false", which makes two files and not three.
TEST_F(Commands, OnlyEditorEntriesAreSkipped)
{
    Write("data/properties/a.xml", "<root><Node id=\"properties\"><String id=\"A\">a</String></Node></root>");
    Write("data/properties/b.xml", "<root><Node id=\"properties\"><String id=\"B\">b</String></Node></root>");
    TestApp& app = Parse("<Node name=\"basicproperties\"/>"
                         "<Node name=\"application\" gameid=\"editor\" onlyeditor=\"true\"/>"
                         "<Node name=\"random\"><Node id=\"seed\" value=\"77\" onlyeditor=\"true\"/></Node>"
                         "<Node name=\"datamanager\"><Vector id=\"files\">"
                         "<Node file=\"properties/a.xml\"/><Node file=\"properties/b.xml\" onlyeditor=\"true\"/>"
                         "<Node file=\"properties/b.xml\" onlyeditor=\"false\"/></Vector></Node>");
    EXPECT_EQ(app.m_GameId, "<untitled>");
    EXPECT_EQ(app.m_DataManager->GetFiles().size(), 2);
    EXPECT_TRUE(app.m_BasicProperties->HasString("A"));
    EXPECT_TRUE(app.m_BasicProperties->HasString("B"));
    // A rejected seed leaves the clock to seed the generator.
    EXPECT_NE(Random::g_Random->NextLong(), Random(77).NextLong());
    EXPECT_EQ(Output(), "");
}

// Generators with equal seeds give equal sequences, so the seed that was used shows from outside:
// the first three numbers are compared with those of a fresh generator with the expected seed.
TEST_F(Commands, TheLastRandomCommandSeedsTheGenerator)
{
    struct Case
    {
        const char* what;
        std::string commands;
        int64_t seed;
        // When set, the seed of the case is not looked at and the clock's value is expected
        // instead.
        bool fromClock;
        bool line;
    };
    // A command without any seed takes the clock silently. The warning is for a seed that is given
    // but cannot be used: an attribute instead of a node, a node without a value, or a value such
    // as "x1".
    const Case cases[] = {
        {"one seed", "<Node name=\"random\"><Node id=\"seed\" value=\"42\"/></Node>", 42, false, false},
        {"a negative seed, sign-extended", "<Node name=\"random\"><Node id=\"seed\" value=\"-7\"/></Node>", -7, false,
         false},
        {"the second replaces the first",
         "<Node name=\"random\"><Node id=\"seed\" value=\"1\"/></Node>"
         "<Node name=\"random\"><Node id=\"seed\" value=\"2\"/></Node>",
         2, false, false},
        {"no seed", "<Node name=\"random\"/>", 0, true, false},
        {"a seed that is no node", "<Node name=\"random\" seed=\"5\"/>", 0, true, true},
        {"a seed without a value", "<Node name=\"random\"><Node id=\"seed\"/></Node>", 0, true, true},
        {"a seed whose value is no integer", "<Node name=\"random\"><Node id=\"seed\" value=\"x1\"/></Node>", 0,
         true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Holds the clock at a known time, so that a seed taken from it can be foretold. It has to
        // be in place before Parse runs the command.
        TestSupport::ScopedManualClock clock(123456);
        const std::string before = Output();
        Parse(c.commands);
        const int64_t seed = c.fromClock ? 123456 : c.seed;
        Random expected(seed);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Random::g_Random->NextLong(), expected.NextLong());
        const std::string lines = Output().substr(before.size());
        EXPECT_EQ(lines.empty(), !c.line) << lines;
        if (c.line)
        {
            EXPECT_EQ(lines, "Warning: the start-up command \"random\" has a \"seed\" without an integer \"value\"; "
                             "the clock seeds the generator\n");
        }
        g_App.reset();
    }
}

// The warnings count entries from 1. The first entry has a misspelt attribute, the second is an
// integer instead of a node, and the third is good, so the third ends up as the only file, at
// index 0.
TEST_F(Commands, ListEntriesWithoutTheirNameAreSkippedWithALine)
{
    Write("data/properties/a.xml", "<root/>");
    TestApp& app = Parse("<Node name=\"datamanager\"><Vector id=\"files\">"
                         "<Node fiel=\"properties/typo.xml\"/><Integer value=\"3\"/><Node file=\"properties/a.xml\"/>"
                         "</Vector></Node><Node name=\"application\" gameid=\"after\"/>");
    EXPECT_EQ(app.m_DataManager->GetFiles().size(), 1);
    EXPECT_EQ(app.m_DataManager->GetFiles()[0], "properties/a.xml");
    EXPECT_EQ(Output(), "Warning: entry 1 of the start-up list \"files\" has no \"file\"; skipped\n"
                        "Warning: entry 2 of the start-up list \"files\" has no \"file\"; skipped\n");
    EXPECT_EQ(app.m_GameId, "after") << "start-up goes on";
}

TEST_F(Commands, SettingsBeforeAnyInterpreterAreSkippedWithALine)
{
    // The settings are a script table; this manifest used to end the process.
    TestApp& app = Parse("<Node name=\"settingsmanager\"/><Node name=\"lua\"/><Node name=\"application\" gameid=\"after\"/>");
    // The skip is final: the "lua" command that follows makes the interpreter but does not bring
    // the settings back.
    EXPECT_FALSE(app.m_GameSettings);
    EXPECT_TRUE(app.m_Lua);
    EXPECT_EQ(Output(), "Warning: the start-up command \"settingsmanager\" comes before any \"lua\" command and is "
                        "skipped\n");
    EXPECT_EQ(app.m_GameId, "after") << "start-up goes on";
}

TEST_F(Commands, TheMinimumFrameTimeComesFromMaxFps)
{
    struct Case
    {
        const char* attribute;
        int64_t frameTime;
        const char* output;
    };
    // The expected time is 1000 divided by the rate, cut to whole milliseconds: 1000 / 50 = 20,
    // 1000 / 60 = 16 and 1000 / 1000 = 1. A rate that is missing, zero, negative or unreadable
    // gives 16, the same as 60. 5000 is taken as 1000 and so gives 1, where a plain division would
    // give 0.
    const Case cases[] = {
        {" max_fps=\"50\"", 20, ""},
        {" max_fps=\"60\"", 16, ""},
        {"", 16, ""},
        {" max_fps=\"0\"", 16, ""},
        {" max_fps=\"-5\"", 16, ""},
        {" max_fps=\"1000\"", 1, ""},
        // Absurd rates are refused or clamped, with a line.
        {" max_fps=\"1e300\"", 16, "Warning: max_fps \"1e300\" cannot be read as a frame rate and is ignored\n"},
        {" max_fps=\"99999999999\"", 16, "Warning: max_fps \"99999999999\" cannot be read as a frame rate and is ignored\n"},
        {" max_fps=\"5000\"", 1, "Warning: max_fps 5000 is more than 1000 and is taken as 1000\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        const size_t before = Output().size();
        TestApp& app = Parse(std::string("<Node name=\"taskmanager\"") + c.attribute + "/>");
        // The cast gives null for a missing manager as well as for one of another class, and the
        // ASSERT then ends the test before the pointer is used below.
        ASSERT_TRUE(std::dynamic_pointer_cast<TaskManagerTimed>(app.m_TaskManager));
        EXPECT_EQ(app.m_TaskManager->m_MinimumFrameTime, c.frameTime);
        EXPECT_EQ(Output().substr(before), c.output);
        g_App.reset();
    }
}

// The window asked for is 1024 by 768. A display that is no larger in one direction leads to full
// screen even when the settings say windowed, as 1024 by 1024 does. On a display larger both ways
// the settings decide; without settings the command's own "fullscreen" key does, and a missing key
// counts as true.
TEST_F(Commands, TheWindowFitsTheDisplayOrGoesFullScreen)
{
    struct Case
    {
        const char* what;
        int displayWidth;
        int displayHeight;
        std::string commands;
        bool fullscreen;
    };
    const std::string settings = "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                                 "<Node name=\"settingsmanager\"/>";
    const Case cases[] = {
        {"a display of exactly the size, settings windowed", 1024, 768, settings, true},
        {"a larger display, settings windowed", 1280, 1024, settings, false},
        {"a display too narrow", 1024, 1024, settings, true},
        {"a larger display, no settings, fullscreen false", 1280, 1024, "", false},
        {"a larger display, no settings, no fullscreen key", 1280, 1024, "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // TearDown puts the display back to 1280 by 1024, so the sizes set here do not reach other
        // tests.
        TestSupport::Headless().SetDisplay(c.displayWidth, c.displayHeight, 22);
        // The title of the case decides whether the key is written, so rewording a title can
        // change its manifest.
        const bool key = std::string(c.what).find("fullscreen false") != std::string::npos;
        WriteManifest("data", c.commands + "<Node name=\"gamewindow\" width=\"1024\" height=\"768\"" +
                                  (key ? " fullscreen=\"false\"" : "") + "/>");
        Write("data/engine/config.lua", "-- nothing to set\n");
        TestApp& app = MakeApp();
        // Runs straight after each command. After "settingsmanager" it turns full screen off in
        // time for the "gamewindow" command; after "gamewindow" it sees the start-up cursor still
        // in use, which the check after ParseCommands could not.
        app.m_AfterCommand = [&](const std::string& name) {
            if (name == "settingsmanager")
                App().m_GameSettings->SetFullscreen(false);
            if (name == "gamewindow")
            {
                EXPECT_TRUE(App().m_StartupCursor.IsUsed());
            }
        };
        app.CreateObjectFactory();
        app.DetermineWorkingDirectory();
        ASSERT_TRUE(app.ParseCommands());
        ASSERT_EQ(app.m_Windows.size(), 1u);
        EXPECT_EQ(app.m_Windows[0].fullscreen, c.fullscreen);
        EXPECT_EQ(app.m_Fullscreen, c.fullscreen);
        EXPECT_EQ(app.m_Windows[0].width, 1024);
        EXPECT_EQ(app.m_Windows[0].height, 768);
        EXPECT_EQ(app.m_GameWindow, app.m_Window);
        EXPECT_FALSE(app.m_StartupCursor.IsUsed()) << "released after the last command";
        g_App.reset();
    }
}

// Without a string table, and with a table that lacks GAME_TITLE, the window gets the default
// title. The files are listed ahead of "gamewindow" because the title is handed over when the
// window is opened.
TEST_F(Commands, TheWindowTitleComesFromTheStringTable)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "Quillmoor Application"},
        {"<Node name=\"basicproperties\"/>", "Quillmoor Application"},
        {"<Node name=\"basicproperties\"/><Node name=\"datamanager\"><Vector id=\"files\">"
         "<Node file=\"properties/strings.xml\"/></Vector></Node>",
         "Quarrix Test"},
    };
    // The file lies there in all three cases, but only the third lists it, so its text can turn up
    // in that one alone.
    Write("data/properties/strings.xml",
          "<root><Node id=\"properties\"><String id=\"GAME_TITLE\">Quarrix Test</String></Node></root>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        TestApp& app = Parse(c.first + "<Node name=\"gamewindow\" width=\"640\" height=\"480\"/>");
        ASSERT_EQ(app.m_Windows.size(), 1u);
        EXPECT_EQ(app.m_Windows[0].title, c.second);
        g_App.reset();
    }
}

// Stands for the tooltip code's factory: notes the root it was made over.
class RootBoundFactory : public SharedFactory
{
public:
    // Keeps a bare address for comparing, so that the factory does not hold the tree alive.
    explicit RootBoundFactory(const SmartPtr<GameNode>& root) : m_Root(root.get()) {}
    // Makes nothing, for the test asks only which factory is registered and over which root.
    std::shared_ptr<BaseObject> CreateObject(AbstractProperty*) override { return nullptr; }
    std::shared_ptr<BaseObject> CreateObject(const LuaVar&) override { return nullptr; }
    GameNode* m_Root;
};

TEST_F(Commands, EachGameTreeRegistersTheTooltipFactoryOverItsRoot)
{
    // The engine's names hold the maker: no "Tooltip" before a tree, one after.
    TestApp& bare = Parse("<Node name=\"lua\"/>");
    EXPECT_FALSE(bare.m_ObjectFactory->GetSharedFactories().count("Tooltip"));
    g_App.reset();
    TestApp& engine = Parse("<Node name=\"lua\"/><Node name=\"gametree\"/>");
    EXPECT_TRUE(engine.m_GameTree);
    EXPECT_TRUE(engine.m_ObjectFactory->GetSharedFactories().count("Tooltip"));
    EXPECT_EQ(Output(), "");
    g_App.reset();

    // The second half goes through the steps of Parse by hand, because the maker has to be set
    // between creating the object factory and running the commands.
    WriteManifest("data", "<Node name=\"lua\"/><Node name=\"gametree\"/><Node name=\"gametree\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    TestApp& app = MakeApp();
    // Only addresses, noted after each "gametree" command. The second tree replaces the first, so
    // these may be compared but not followed.
    std::vector<GameNode*> trees;
    app.m_AfterCommand = [&](const std::string& name) {
        if (name == "gametree")
            trees.push_back(App().m_GameTree.get());
    };
    app.CreateObjectFactory();
    int made = 0;
    // Takes the place of the engine's maker under the same name. The call counter tells whether
    // the maker runs once per tree or only once in all.
    app.m_ObjectFactory->SetRootFactoryMaker("Tooltip", [&made](const SmartPtr<GameNode>& root) {
        ++made;
        return std::make_shared<RootBoundFactory>(root);
    });
    app.DetermineWorkingDirectory();
    ASSERT_TRUE(app.ParseCommands());

    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(made, 2) << "the second tree replaces the first, with its own factory";
    auto factory = std::dynamic_pointer_cast<RootBoundFactory>(app.m_ObjectFactory->GetSharedFactories().at("Tooltip"));
    ASSERT_TRUE(factory);
    // A factory left from the first tree would hold the other address, which the count of two
    // alone would not show.
    EXPECT_EQ(factory->m_Root, trees[1]);
    EXPECT_EQ(app.m_GameTree.get(), trees[1]);
}

// The stub answers its default code 0 here, which counts as started; the code 3 in the failure
// test above ends the start-up instead. The image manager and the window come earlier in the
// manifest because the renderer is built over both.
TEST_F(Commands, AStartedRendererGetsTheImageAndFontFactories)
{
    TestApp& app = Parse("<Node name=\"application\" gameid=\"x\" widescreencontent=\"true\"/>"
                         "<Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                         "<Node name=\"gamewindow\" width=\"640\" height=\"480\"/>"
                         "<Node name=\"renderer\" vertices=\"1200\"/><Node name=\"particlemanager\"/>");
    ASSERT_TRUE(app.m_StubRenderer);
    EXPECT_EQ(app.m_Renderer, app.m_StubRenderer);
    EXPECT_EQ(app.m_Renderer->GetVertexCapacity(), 1200);
    // The value is given to the "application" command and has to reach the renderer, which is made
    // four commands later.
    EXPECT_TRUE(app.m_Renderer->IsWideScreenContent());
    EXPECT_EQ(app.m_Renderer->GetImageManager(), app.m_ImageManager.get());
    EXPECT_EQ(app.m_Renderer->GetWindow(), app.m_GameWindow);
    const auto& factories = app.m_ObjectFactory->GetSharedFactories();
    EXPECT_TRUE(factories.count("Image"));
    EXPECT_TRUE(factories.count("Font"));
    EXPECT_TRUE(app.m_ParticleManager);
    EXPECT_TRUE(app.m_Running);
}

TEST_F(Commands, LuaGetsTheFrameworkTableAndRunsTheConfigurationOnce)
{
    TestApp& app = Parse("<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                         "<Node name=\"settingsmanager\"/><Node name=\"basicproperties\"/>");
    ASSERT_TRUE(app.m_Lua);
    // A configuration run twice would leave 2 here.
    EXPECT_EQ(static_cast<int>(app.GetLua("configRan")), 1);
    EXPECT_TRUE(app.m_ObjectFactory->GetSharedFactories().count("Script"));
    // SetUp points XDG_DATA_HOME at the "share" folder of the scratch folder, so the saves land
    // there; the last part of the path is the game id from the manifest.
    const std::string saved = m_Root + "/share/Quillmoor/quarrixtest";
    EXPECT_EQ(static_cast<std::string>(app.m_Lua->RunFromString("return tzn.getSavedDataDir()",
                                                                  LuaState::NOT_RELOADABLE)),
              saved);
    EXPECT_EQ(static_cast<std::string>(app.m_Lua->RunFromString("return tzn.getTempDir()", LuaState::NOT_RELOADABLE)),
              saved + "/_temp");
    // The path alone is not enough: the folder has to be there on disk for scripts to write into
    // it.
    EXPECT_TRUE(std::filesystem::is_directory(saved + "/_temp"));
    // The settings' own table is tzn.settings.
    app.m_GameSettings->Set("probe", 7);
    EXPECT_EQ(app.m_Lua->RunFromString("return tzn.settings.probe", LuaState::NOT_RELOADABLE).AsNumber(), 7.0);

    // The string table reaches scripts once the application is set up.
    app.m_BasicProperties->m_StringProperties["GREETING"] = "hello";
    app.SetupApplication();
    EXPECT_EQ(static_cast<std::string>(app.m_Lua->RunFromString("return tzn.getString('GREETING')",
                                                                  LuaState::NOT_RELOADABLE)),
              "hello");
    EXPECT_TRUE(app.m_Lua->RunFromString("return tzn.hasString('GREETING') and not tzn.hasString('NONE')",
                                         LuaState::NOT_RELOADABLE)
                    .AsBoolean());
}

// The configuration is part of the game's data: one that is missing or
// empty is named, and start-up goes on.
TEST_F(Commands, AMissingOrEmptyConfigurationIsNamed)
{
    WriteManifest("data", "<Node name=\"lua\"/>");
    // An empty text writes a file of no length, while the null pointer writes none. Parse cannot
    // serve here, since it writes a configuration of its own.
    const std::pair<const char*, const char*> cases[] = {{"", "is empty"}, {nullptr, "is missing"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        // Without this the second case would find the empty file of the first and be told "is
        // empty" instead of "is missing".
        std::filesystem::remove(m_Root + "/data/engine/config.lua");
        if (c.first)
            Write("data/engine/config.lua", c.first);
        const size_t before = Output().size();
        TestApp& app = MakeApp();
        app.CreateObjectFactory();
        app.DetermineWorkingDirectory();
        EXPECT_TRUE(app.ParseCommands());
        EXPECT_EQ(Output().substr(before), std::string("Script not loaded: engine/config.lua ") + c.second + "\n");
        EXPECT_TRUE(app.m_Running);
        g_App.reset();
    }
}

// The word is matched exactly, so "ZIP" and unknown words count as plain files, just like a
// missing type. The values add up as bits: "zip" is 2, "encryptfile" is 4 and "encryptzip" is 2 +
// 4 = 6.
TEST_F(Commands, TheArchiveTypeWordSetsTheCurrentArchiveType)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {" type=\"file\"", 0}, {" type=\"zip\"", 2}, {" type=\"encryptfile\"", 4},
        {" type=\"encryptzip\"", 6}, {" type=\"ZIP\"", 0}, {" type=\"other\"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        TestApp& app = Parse(std::string("<Node name=\"filearchive\" file=\"game.zip\"") + c.first + "/>");
        ASSERT_TRUE(app.m_FileArchive);
        EXPECT_EQ(app.m_FileArchive->GetArchiveName(), "game.zip");
        EXPECT_EQ(static_cast<int>(app.m_FileArchive->GetArchiveType().GetMask()), c.second);
        EXPECT_EQ(static_cast<int>(FileArchive::g_CurrentArchiveType.GetMask()), c.second);
        // The current type is static and outlives the application, so the release has to put it
        // back; otherwise the next case would begin with the type of this one.
        app.RemoveInstances();
        EXPECT_EQ(static_cast<int>(FileArchive::g_CurrentArchiveType.GetMask()), 0) << "plain files again";
        g_App.reset();
    }
}

// ---- Set-up and the loop ----

class SetUpAndLoop : public AppFixture
{
};

// The order comes from SetupApplication and not from the manifest: "scenemanager" is the last
// command, yet its task comes first, and "imagemanager" is an early one, yet its task comes last.
TEST_F(SetUpAndLoop, TasksAndListenersAreAddedInFrameOrder)
{
    WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                          "<Node name=\"settingsmanager\"/><Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                          "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                          "<Node name=\"gamewindow\" width=\"640\" height=\"480\"/>"
                          "<Node name=\"inputhandler\"/><Node name=\"soundmanager\"/><Node name=\"renderer\"/>"
                          "<Node name=\"scenemanager\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    TestApp& app = MakeApp();
    app.CreateObjectFactory();
    app.DetermineWorkingDirectory();
    ASSERT_TRUE(app.ParseCommands());
    // Has to be set after the "settingsmanager" command made the settings and before
    // SetupApplication, for the check of the window's cursors at the end.
    app.m_GameSettings->Set("customcursors", false);
    app.SetupApplication();

    const auto& tasks = app.m_TaskManager->GetTasks();
    // Ends the test on any other count, since the indexes below could run past the end.
    ASSERT_EQ(tasks.size(), 7);
    EXPECT_EQ(tasks[0], std::static_pointer_cast<iTask>(app.m_SceneManager));
    EXPECT_EQ(tasks[1], std::static_pointer_cast<iTask>(app.m_InputHandler));
    EXPECT_EQ(tasks[2], std::static_pointer_cast<iTask>(app.m_TaskTickUpdate));
    EXPECT_EQ(tasks[3], std::static_pointer_cast<iTask>(app.m_TaskRender));
    EXPECT_EQ(tasks[4], std::static_pointer_cast<iTask>(app.m_SoundManager));
    EXPECT_TRUE(std::dynamic_pointer_cast<TaskPurge>(tasks[5]));
    EXPECT_EQ(tasks[6], std::static_pointer_cast<iTask>(app.m_ImageManager));

    // The bus does not keep these listeners alive; lock gives the object only while the
    // application still holds it.
    const auto& listeners = app.m_MessageBus->GetWeakListeners();
    const iMessageListener* expected[] = {app.m_SceneManager.get(), app.m_InputHandler.get(),
                                          app.m_SoundManager.get(), app.m_Renderer.get(), app.m_GameSettings.get()};
    ASSERT_EQ(listeners.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(listeners[i].lock().get(), expected[i]) << "listener " << i;
    EXPECT_FALSE(app.m_GameWindow->GetUseCustomCursors());
}

// Run would end a manifest without a task manager before this point, so the steps are called one
// by one. SetupApplication then still makes the update and render tasks, but has nothing to attach
// them to.
TEST_F(SetUpAndLoop, WithoutATaskManagerTheFrameTasksAreKeptButNothingIsAttached)
{
    WriteManifest("data", "<Node name=\"lua\"/><Node name=\"gametree\"/><Node name=\"animtree\"/>"
                          "<Node name=\"gamewindow\" width=\"640\" height=\"480\"/><Node name=\"renderer\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    TestApp& app = MakeApp();
    app.CreateObjectFactory();
    app.DetermineWorkingDirectory();
    ASSERT_TRUE(app.ParseCommands());
    app.SetupApplication();
    EXPECT_TRUE(app.m_TaskTickUpdate);
    EXPECT_TRUE(app.m_TaskRender);
    EXPECT_FALSE(app.m_TaskManager);
    EXPECT_FALSE(app.m_TaskTickUpdate->m_Attached);
    EXPECT_FALSE(app.m_TaskRender->m_Attached);
}

// Writes each sleep into the log; after the third, new events arrive, and
// after the fifth the window is restored.
class IdleClock : public Platform::ManualClock
{
public:
    // Keeps references to the log and the window, so both must outlive the clock.
    IdleClock(Log& log, GameWindow& window) : ManualClock(5000), m_Log(log), m_Window(window) {}

    bool Sleep(unsigned long ms) override
    {
        // Goes first so that GetSleeps already counts this sleep: the third call sees 3 and the
        // fifth sees 5. Each number comes up once, so the events arrive once and the window is
        // restored once.
        ManualClock::Sleep(ms);
        m_Log.push_back("sleep " + std::to_string(ms));
        const size_t count = GetSleeps().size();
        if (count == 3)
            PushEvents(2);
        if (count == 5)
            m_Window.SetMinimizedTo(false);
        return true;
    }

    static void PushEvents(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Starts zeroed with only the type set, because the test counts events and does not
            // look into them.
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            TestSupport::Headless().PushEvent(event);
        }
    }

private:
    Log& m_Log;
    GameWindow& m_Window;
};

TEST_F(SetUpAndLoop, AMinimisedWindowRunsNoFrameButStillTakesEvents)
{
    TestApp& app = MakeApp();
    // The window is made and set by hand, since no manifest runs here; it is minimised before the
    // loop begins, so that no frame can slip in first.
    auto window = std::make_shared<AppTest::TestWindow>(app.m_MessageBus, m_Log);
    window->SetMinimizedTo(true);
    app.m_GameWindow = window;
    auto clock = std::make_shared<IdleClock>(m_Log, *window);
    // Installed before the task manager is made, so that the manager does not meet the real clock
    // first.
    Platform::InstallClock(clock);
    clock->SetSleepsAdvance(true);
    app.m_TaskManager = std::make_shared<TaskManagerTimed>();
    auto frame = std::make_shared<RecordingTask>("frame", m_Log);
    // The first update asks to quit. Nothing else in this test would end the loop.
    frame->m_OnUpdate = [&](int) { App().QuitApp(); };
    app.m_TaskManager->Attach(frame);
    Platform::SetSystemEventHandler([this](const SDL_Event&) { m_Log.push_back("event"); });
    IdleClock::PushEvents(3);

    app.RunMainLoop();

    // The handler and the clock belong to the whole process but reach into this test, its log and
    // its window, so both are taken out before those go.
    Platform::SetSystemEventHandler(nullptr);
    Platform::InstallClock(nullptr);
    // The three waiting events are handled before the first sleep. The third sleep pushes two
    // more, which are handled before the fourth, so a minimised window still takes events. The
    // fifth restores the window, and only then does the frame task start. Its single update gets
    // 100 ms, although the five sleeps come to 5 * 40 = 200.
    EXPECT_EQ(m_Log, (Log{"event", "event", "event", "sleep 40", "sleep 40", "sleep 40", "event", "event", "sleep 40",
                          "sleep 40", "frame:init", "frame:update 100"}));
    EXPECT_EQ(TestSupport::Headless().GetPendingEventCount(), 0u);
}

} // namespace
