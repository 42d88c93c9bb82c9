// The game as a player starts it: build/quarrix as a process under Xvfb,
// watched through its window and its standard error. Every wait is bounded.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "io/FileUtils.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{
const int WAIT_MS = 20000;

// The game started with its own XDG folders and its standard error in a file.
class GameProcess
{
public:
    // With leakCheck, a sanitizer build's leak check runs at the game's exit.
    // The program may be started through a launcher given before it ("setpriv ...").
    GameProcess(const std::string& executable, const std::string& home, bool leakCheck = false,
                const std::vector<std::string>& launcher = {}, const std::string& stderrName = "stderr.txt")
        : m_Stderr(home + "/" + stderrName)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_Stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The test's own leak check is off (it opens GL): the game's is set here.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/share",
                                        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                                            "detect_leaks=" + (leakCheck ? "1" : "0")};
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text = *entry;
            if (text.rfind("XDG_CONFIG_HOME=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0 &&
                text.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        std::vector<std::string> args = launcher;
        args.push_back(executable);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        if (posix_spawnp(&m_Pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~GameProcess()
    {
        if (m_Pid > 0 && !m_Exited)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }

    // The exit status, or -1 when the process did not end in time.
    int WaitForExit(int timeoutMs = WAIT_MS)
    {
        int status = 0;
        m_Exited = TestSupport::WaitForMs([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; },
                                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, timeoutMs);
        if (!m_Exited)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string Stderr() const
    {
        std::ifstream in(m_Stderr);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_Pid = -1;
    bool m_Exited = false;
    std::string m_Stderr;
};

class GameShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Home = TestSupport::MakeScratchDir(std::string("game-shell-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // The game's window once it has one, as xdotool names it; "" when none came in time.
    static std::string WindowOf(const GameProcess& game)
    {
        std::string window = TestSupport::CommandOutput("timeout 30 xdotool search --sync --limit 1 --pid " +
                                                        std::to_string(game.Pid()) + " --name '^Quarrix$'");
        while (!window.empty() && window.back() == '\n')
            window.pop_back();
        return window;
    }

    std::string Saved() const { return m_Home + "/share/Quillmoor/quarrix"; }
    std::string Preferences() const { return m_Home + "/config/quarrix/preferences.xml"; }

    std::map<std::string, std::string> SavedFiles() const
    {
        return TestSupport::FilesAsWritten({m_Home + "/share", m_Home + "/config"});
    }

    std::string m_Home;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

const char* const SHUTDOWN_CORRECT = "<string id=\"shutdowncorrect\" value=\"#bool_true#\" />";
} // namespace

// In a sanitizer build the leak check runs at the exit: a clean end leaves nothing.
TEST_F(GameShell, AWindowOpensAndTerminationSavesAndEndsCleanly)
{
    GameProcess game(QUARRIX_GAME, m_Home, true);
    ASSERT_TRUE(game.Started());
    const std::string geometry =
        TestSupport::CommandOutput("timeout 20 xdotool search --sync --limit 1 --name '^Quarrix$' getwindowgeometry --shell %1");
    // Full screen is the first start's setting: the window covers the display.
    std::istringstream display(TestSupport::CommandOutput("xdotool getdisplaygeometry"));
    int displayWidth = 0;
    int displayHeight = 0;
    display >> displayWidth >> displayHeight;
    EXPECT_NE(geometry.find("X=0\nY=0\nWIDTH=" + std::to_string(displayWidth) +
                            "\nHEIGHT=" + std::to_string(displayHeight)),
              std::string::npos)
        << geometry << game.Stderr();

    ASSERT_EQ(kill(game.Pid(), SIGTERM), 0);
    EXPECT_EQ(game.WaitForExit(), 0);
    const std::string said = game.Stderr();
    EXPECT_EQ(said.find("traceback"), std::string::npos) << said;
    EXPECT_EQ(said.find("Type not found"), std::string::npos) << said;

    // Saved on the way out: scores, profiles, then the settings.
    const std::string preferences = m_Home + "/config/quarrix/preferences.xml";
    std::ifstream in(preferences);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("id=\"shareonline\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<string id=\"shutdowncorrect\" value=\"#bool_true#\" />"), std::string::npos)
        << text.str();
    EXPECT_TRUE(fs::exists(m_Home + "/share/Quillmoor/quarrix/players/scores.xml.!"));
    EXPECT_TRUE(fs::exists(m_Home + "/share/Quillmoor/quarrix/players/players.plrs.!"));
}

TEST_F(GameShell, WithoutItsDataTheGameSaysSoAndFails)
{
    // A copy of the program with no data folder anywhere near it.
    const std::string lonely = m_Home + "/bin/sub/quarrix";
    fs::create_directories(fs::path(lonely).parent_path());
    fs::copy_file(QUARRIX_GAME, lonely);
    GameProcess game(lonely, m_Home);
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.WaitForExit(), 1) << "a start-up that did not complete is no success";
    EXPECT_NE(game.Stderr().find("Couldn't find or failed to parse application manifest file"), std::string::npos)
        << game.Stderr();
    // The places looked at end with the one an installed game keeps its data in.
    EXPECT_NE(game.Stderr().find(", " + TZ2::PathWithTilde(m_Home + "/bin/share/quarrix") + "\n"), std::string::npos)
        << game.Stderr();
}

// Closing the terminal the game was started from: it saves and ends as after
// "yes" to its quit question, with status 0, instead of dying with nothing saved.
TEST_F(GameShell, AHangupSavesAndEndsCleanly)
{
    GameProcess game(QUARRIX_GAME, m_Home);
    ASSERT_TRUE(game.Started());
    ASSERT_NE(WindowOf(game), "") << game.Stderr();
    ASSERT_EQ(kill(game.Pid(), SIGHUP), 0);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
    EXPECT_NE(TestSupport::ReadBytes(Preferences()).find(SHUTDOWN_CORRECT), std::string::npos);
    EXPECT_TRUE(fs::exists(Saved() + "/players/scores.xml.!"));
    EXPECT_TRUE(fs::exists(Saved() + "/players/players.plrs.!"));
}

// A second start on the same account while the game runs (a second click on
// its menu entry) ends at once with one line and status 1, having written
// nothing; the running game plays on and its saves at the end are its own. A
// game killed outright leaves no lock behind: the next start runs.
TEST_F(GameShell, ASecondCopyOnTheSameSavesWritesNothingAndAKilledOneBlocksNoStart)
{
    GameProcess first(QUARRIX_GAME, m_Home);
    ASSERT_TRUE(first.Started());
    ASSERT_NE(WindowOf(first), "") << first.Stderr();
    // Held still, the first copy writes nothing while the second runs.
    ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
    const std::map<std::string, std::string> before = SavedFiles();

    GameProcess second(QUARRIX_GAME, m_Home, false, {}, "second.txt");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(), 1);
    EXPECT_EQ(second.Stderr(), "Another copy of the game is running on the saves in '" + TZ2::PathWithTilde(Saved()) +
                                   "'; this one ends without saving anything.\n");
    EXPECT_TRUE(SavedFiles() == before) << "the second copy wrote";

    ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);
    ASSERT_EQ(kill(first.Pid(), SIGHUP), 0);
    EXPECT_EQ(first.WaitForExit(), 0) << first.Stderr();
    EXPECT_NE(TestSupport::ReadBytes(Preferences()).find(SHUTDOWN_CORRECT), std::string::npos);
    EXPECT_TRUE(fs::exists(Saved() + "/players/players.plrs.!"));

    GameProcess killed(QUARRIX_GAME, m_Home, false, {}, "killed.txt");
    ASSERT_TRUE(killed.Started());
    ASSERT_NE(WindowOf(killed), "") << killed.Stderr();
    ASSERT_EQ(kill(killed.Pid(), SIGKILL), 0);
    EXPECT_EQ(killed.WaitForExit(), 128 + SIGKILL);
    GameProcess next(QUARRIX_GAME, m_Home, false, {}, "next.txt");
    ASSERT_TRUE(next.Started());
    ASSERT_NE(WindowOf(next), "") << next.Stderr();
    ASSERT_EQ(kill(next.Pid(), SIGHUP), 0);
    EXPECT_EQ(next.WaitForExit(), 0);
    EXPECT_EQ(next.Stderr().find("Another copy"), std::string::npos) << next.Stderr();
}

// With saves that cannot be written (a read-only home, a full disk) the first
// failed save is said as it fails, at the start here, and not again at the
// saves after it; the game plays on, and its end, whose saves fail, gives
// status 1. Run as root, the game is started without the right to override
// file permissions.
TEST_F(GameShell, AReadOnlySaveFolderIsSaidAtItsFirstFailedSaveAndTheEndFails)
{
    {
        GameProcess game(QUARRIX_GAME, m_Home, false, {}, "first.txt");
        ASSERT_NE(WindowOf(game), "") << game.Stderr();
        ASSERT_EQ(kill(game.Pid(), SIGHUP), 0);
        ASSERT_EQ(game.WaitForExit(), 0) << game.Stderr();
    }
    const std::string players = Saved() + "/players";
    for (const std::string& folder : {m_Home + "/config/quarrix", players, Saved()})
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0) << folder;
    const std::vector<std::string> launcher =
        geteuid() == 0 ? std::vector<std::string>{"setpriv", "--bounding-set=-dac_override,-dac_read_search"}
                       : std::vector<std::string>{};
    GameProcess game(QUARRIX_GAME, m_Home, false, launcher);
    ASSERT_TRUE(game.Started());
    const std::string window = WindowOf(game);
    ASSERT_NE(window, "") << game.Stderr();
    const std::string denied = "' failed: Permission denied\n";
    // As it starts the settings mark the game as running and the score tables are saved as read.
    EXPECT_EQ(game.Stderr(), "Saving '" + Preferences() + denied + "Saving '" + players + "/scores.xml.!" + denied);

    // Leaving full screen saves the settings again.
    std::istringstream display(TestSupport::CommandOutput("xdotool getdisplaygeometry"));
    std::string displayWidth;
    display >> displayWidth;
    ASSERT_EQ(std::system(("timeout 20 xdotool windowfocus --sync " + window + " key Escape").c_str()), 0);
    EXPECT_TRUE(TestSupport::WaitForMs(
        [&] {
            return TestSupport::CommandOutput("xdotool getwindowgeometry --shell " + window)
                       .find("WIDTH=" + displayWidth + "\n") == std::string::npos;
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, WAIT_MS))
        << "still in full screen";

    ASSERT_EQ(kill(game.Pid(), SIGHUP), 0);
    EXPECT_EQ(game.WaitForExit(), 1);
    const std::string said = game.Stderr();
    EXPECT_EQ(Count(said, "Saving '" + Preferences() + denied), 1u) << said;
    EXPECT_EQ(Count(said, "Saving '" + players + "/scores.xml.!" + denied), 1u) << said;
    EXPECT_EQ(Count(said, "Saving '" + players + "/players.plrs.!" + denied), 1u) << said;
    EXPECT_EQ(Count(said, "Saving '"), 3u) << said;
    for (const std::string& folder : {m_Home + "/config/quarrix", players, Saved()})
        chmod(folder.c_str(), 0755);
}
