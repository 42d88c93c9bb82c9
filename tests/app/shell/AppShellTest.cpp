// The application as a process: started through the engine's main, driven
// under Xvfb by xdotool and through its standard input, read from its one
// line per bus message. Every wait is bounded.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "window/GameWindowSDL.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

extern char** environ;

namespace
{
typedef std::vector<std::string> Lines;

const int WAIT_MS = 15000;

class ShellProcess
{
public:
    explicit ShellProcess(const std::vector<std::string>& options, const std::string& home)
    {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::vector<std::string> args = {QUARRIX_APP_SHELL};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        // Its preferences go to the test's folder.
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
        if (posix_spawn(&m_Pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_Input = input[1];
        m_Output = output[0];
    }

    ~ShellProcess()
    {
        if (m_Pid > 0 && !m_Exited)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Input >= 0)
            close(m_Input);
        if (m_Output >= 0)
            close(m_Output);
    }

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }

    void Send(const std::string& command)
    {
        const std::string line = command + "\n";
        ASSERT_EQ(write(m_Input, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // Waits for the next line that begins with the text; the lines read up to
    // and with it are returned through seen. False when none came in time.
    bool WaitFor(const std::string& start, Lines* seen = nullptr, int timeoutMs = WAIT_MS)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            for (size_t i = m_Read; i < m_Lines.size(); ++i)
            {
                if (m_Lines[i].compare(0, start.size(), start) == 0)
                {
                    if (seen)
                        seen->assign(m_Lines.begin() + m_Read, m_Lines.begin() + i + 1);
                    m_Read = i + 1;
                    return true;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadMore(static_cast<int>(left.count())))
            {
                if (seen)
                    seen->assign(m_Lines.begin() + m_Read, m_Lines.end());
                return false;
            }
        }
    }

    // The messages up to the answer of a "state" command: every message the
    // commands and events before it caused, since both run in frame order.
    Lines Sync(std::string* state = nullptr)
    {
        Send("state");
        Lines seen;
        EXPECT_TRUE(WaitFor("state ", &seen));
        if (!seen.empty() && state)
            *state = seen.back();
        Lines messages;
        for (const std::string& line : seen)
            if (line.compare(0, 4, "msg ") == 0)
                messages.push_back(line.substr(4));
        return messages;
    }

    // The exit status, or -1 when the process did not end in time.
    int WaitForExit(int timeoutMs = WAIT_MS)
    {
        int status = 0;
        m_Exited = TestSupport::WaitForMs([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; },
                                          [this] { ReadMore(10); }, timeoutMs);
        if (!m_Exited)
            return -1;
        while (ReadMore(10))
        {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Every message line after the read position, the position left alone.
    Lines PendingMessages() const
    {
        Lines messages;
        for (size_t i = m_Read; i < m_Lines.size(); ++i)
            if (m_Lines[i].compare(0, 4, "msg ") == 0)
                messages.push_back(m_Lines[i].substr(4));
        return messages;
    }

private:
    bool ReadMore(int timeoutMs)
    {
        pollfd fd{m_Output, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = read(m_Output, buffer, sizeof(buffer));
        if (count <= 0)
            return false;
        m_Partial.append(buffer, static_cast<size_t>(count));
        size_t end;
        while ((end = m_Partial.find('\n')) != std::string::npos)
        {
            m_Lines.push_back(m_Partial.substr(0, end));
            m_Partial.erase(0, end + 1);
        }
        return true;
    }

    pid_t m_Pid = -1;
    bool m_Exited = false;
    int m_Input = -1;
    int m_Output = -1;
    std::string m_Partial;
    Lines m_Lines;
    size_t m_Read = 0;
};

// The messages of the ids given, in order, without the "msg " of the program's lines.
Lines Only(const Lines& lines, const std::vector<std::string>& ids)
{
    Lines kept;
    for (std::string message : lines)
    {
        if (message.compare(0, 4, "msg ") == 0)
            message = message.substr(4);
        const std::string id = message.substr(0, message.find(' '));
        for (const std::string& wanted : ids)
            if (id == wanted)
                kept.push_back(message);
    }
    return kept;
}

class AppShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Home = TestSupport::MakeScratchDir(std::string("shell-") + test->name());
    }

    // Starts the program and waits until its loop runs.
    std::unique_ptr<ShellProcess> Start(const std::vector<std::string>& options = {})
    {
        auto shell = std::make_unique<ShellProcess>(options, m_Home);
        EXPECT_TRUE(shell->Started());
        Lines seen;
        EXPECT_TRUE(shell->WaitFor("ready ", &seen)) << ::testing::PrintToString(seen);
        m_Title = seen.empty() ? std::string() : seen.back().substr(6);
        return shell;
    }

    // xdotool on the program's window, focused and on top first. The test
    // main lets SDL take a press right after the focus (the program inherits
    // its environment).
    void Xdo(const std::string& commands)
    {
        const std::string line = "timeout 20 xdotool search --sync --limit 1 --name '^" + m_Title +
                                 "$' windowraise %1 windowfocus --sync %1 " + commands;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    std::string m_Home;
    std::string m_Title;
};

TEST_F(AppShell, ClicksArriveInGameCoordinatesWithDoubleClicks)
{
    auto shell = Start();
    Xdo("mousemove --window %1 0 0 click 1 click 1");
    Lines seen;
    ASSERT_TRUE(shell->WaitFor("msg 3 mouse 0 0 0 1", &seen)) << ::testing::PrintToString(seen);
    EXPECT_EQ(Only(seen, {"2", "3"}),
              (Lines{"2 mouse 0 0 1 0", "3 mouse 0 0 0 0", "2 mouse 0 0 1 1", "3 mouse 0 0 0 1"}));
    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, KeysTextAndThePauseShortcut)
{
    auto shell = Start();
    Xdo("key ctrl+p key ctrl+shift+p type ab");
    Lines seen;
    ASSERT_TRUE(shell->WaitFor("msg 260 key 98 ", &seen)) << ::testing::PrintToString(seen);
    // Control and shift come as key messages too; the presses of p and the text count here.
    Lines kept;
    for (const std::string& line : seen)
        if (line == "msg 258 key 112 0" || line == "msg 258 key 80 0" || line == "msg 1537" ||
            line.compare(0, 8, "msg 261 ") == 0)
            kept.push_back(line.substr(4));
    EXPECT_EQ(kept, (Lines{"258 key 112 0", "1537", "258 key 80 0", "261 key 97 0", "261 key 98 0"}));
    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, FullScreenIsLetterBoxedAndEscapeReturnsToTheCentredWindow)
{
    auto shell = Start();
    std::string state;
    shell->Sync(&state);
    EXPECT_EQ(state, "state fullscreen=0 drawable=1024x768 window=128,117,1024x768 viewport=0,0,1024x768 settings=1 "
                     "cursor=arrow");

    shell->Send("fullscreen on");
    shell->Send("fullscreen on");
    EXPECT_EQ(Only(shell->Sync(&state), {"514"}), Lines{"514 true"});
    // Without a window manager the window may keep its size: the box follows what SDL reports.
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(state.c_str(), "state fullscreen=1 drawable=%dx%d", &width, &height), 2) << state;
    const auto box = TZ2::GameWindowSDL::ComputeLetterBox(width, height, 1024, 768);
    EXPECT_NE(state.find("viewport=" + std::to_string(box.viewport.x) + "," + std::to_string(box.viewport.y) + "," +
                         std::to_string(box.viewport.width) + "x" + std::to_string(box.viewport.height)),
              std::string::npos)
        << state;
    EXPECT_NE(state.find("settings=1"), std::string::npos);

    Xdo("key Escape");
    Lines seen;
    ASSERT_TRUE(shell->WaitFor("msg 514", &seen)) << ::testing::PrintToString(seen);
    EXPECT_EQ(Only(seen, {"258", "514"}), (Lines{"258 key 27 16", "514 false"}));
    shell->Sync();
    shell->Send("fullscreen off");
    EXPECT_EQ(Only(shell->Sync(&state), {"514"}), Lines{}) << "windowed while windowed";
    EXPECT_EQ(state, "state fullscreen=0 drawable=1024x768 window=128,117,1024x768 viewport=0,0,1024x768 settings=0 "
                     "cursor=arrow");

    // A switch the system refuses changes nothing, and the settings stay windowed.
    shell->Send("failswitch");
    shell->Send("fullscreen on");
    EXPECT_EQ(Only(shell->Sync(&state), {"514"}), Lines{});
    EXPECT_NE(state.find("fullscreen=0 "), std::string::npos) << state;
    EXPECT_NE(state.find("settings=0 "), std::string::npos) << state;

    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, WindowEventsAnXServerCannotMake)
{
    auto shell = Start({"--veto"});
    shell->Send("fullscreen on");
    shell->Sync();
    shell->Send("focuslost");
    EXPECT_EQ(Only(shell->Sync(), {"514", "518"}), (Lines{"514 false", "518 false"}));
    // A minimised window runs no frames, so no command could restore it: both come at once.
    shell->Send("minimize-restore");
    EXPECT_EQ(Only(shell->Sync(), {"517"}), (Lines{"517 true", "517 false"}));
    // The close button, vetoed: the program answers on.
    shell->Send("close");
    EXPECT_EQ(Only(shell->Sync(), {"1026"}), Lines{"1026 cancel"});
    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, TheCloseButtonEndsTheProgramWhenNothingVetoes)
{
    auto shell = Start();
    shell->Send("close");
    EXPECT_EQ(shell->WaitForExit(), 0);
    EXPECT_EQ(Only(shell->PendingMessages(), {"1026"}), Lines{"1026 cancel"});
}

// A request to end the program from outside (kill, or Control-C in its
// terminal) is a close request, which a game answers with its quit question.
TEST_F(AppShell, SigtermAndSigintAreOneCloseRequestEach)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(strsignal(signal));
        {
            auto shell = Start({"--veto"});
            ASSERT_EQ(kill(shell->Pid(), signal), 0);
            Lines seen;
            ASSERT_TRUE(shell->WaitFor("msg 1026", &seen));
            // Still running: it answers, and no second request came.
            EXPECT_EQ(Only(shell->Sync(), {"1026"}), Lines{});
            shell->Send("quit");
            EXPECT_EQ(shell->WaitForExit(), 0);
        }
        auto shell = Start();
        ASSERT_EQ(kill(shell->Pid(), signal), 0);
        EXPECT_EQ(shell->WaitForExit(), 0);
        EXPECT_EQ(Only(shell->PendingMessages(), {"1026"}), Lines{"1026 cancel"});
    }
}

// The terminal the program was started from is gone: it ends at once as its
// own quit does, saving on the way out, with status 0. No one is there to
// answer a question, so no close request is made and no veto holds it. Under
// nohup, which starts it with hangups ignored, a hangup changes nothing.
TEST_F(AppShell, AHangupSavesAndEndsWithoutACloseRequestUnlessIgnored)
{
    const std::string preferences = m_Home + "/config/quarrixshell/preferences.xml";
    const std::string shutdownCorrect = "<string id=\"shutdowncorrect\" value=\"#bool_true#\" />";
    {
        auto shell = Start({"--veto"});
        shell->Sync();
        EXPECT_EQ(TestSupport::ReadBytes(preferences).find(shutdownCorrect), std::string::npos)
            << "marked as running while it runs";
        ASSERT_EQ(kill(shell->Pid(), SIGHUP), 0);
        EXPECT_EQ(shell->WaitForExit(), 0);
        EXPECT_EQ(Only(shell->PendingMessages(), {"1026"}), Lines{});
        EXPECT_NE(TestSupport::ReadBytes(preferences).find(shutdownCorrect), std::string::npos)
            << TestSupport::ReadBytes(preferences);
    }
    std::signal(SIGHUP, SIG_IGN);
    auto shell = Start({"--veto"});
    std::signal(SIGHUP, SIG_DFL);
    ASSERT_EQ(kill(shell->Pid(), SIGHUP), 0);
    std::string state;
    shell->Sync(&state);
    EXPECT_NE(state, "") << "still running";
    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, CursorTypesShowTheirShapesAndAnnounceEachChange)
{
    auto shell = Start();
    shell->Sync();
    const struct
    {
        const char* type;
        const char* shown;
        size_t announcements;
    } cases[] = {
        {"2", "hand", 1}, {"2", "hand", 0}, {"8", "hidden", 1}, {"9", "arrow", 1},
        {"1", "sizeall", 1}, {"3", "ibeam", 1}, {"5", "wait", 1}, {"7", "no", 1}, {"0", "arrow", 1},
    };
    for (const auto& c : cases)
    {
        shell->Send(std::string("cursor ") + c.type);
        // The input handler applies the cursor in the next frame.
        Lines messages = shell->Sync();
        std::string state;
        const Lines more = shell->Sync(&state);
        messages.insert(messages.end(), more.begin(), more.end());
        EXPECT_NE(state.find(std::string("cursor=") + c.shown), std::string::npos) << c.type << ": " << state;
        EXPECT_EQ(Only(messages, {"524"}).size(), c.announcements) << c.type;
    }
    shell->Send("quit");
    EXPECT_EQ(shell->WaitForExit(), 0);
}

TEST_F(AppShell, MainAnswersOneWhenStartUpFails)
{
    ShellProcess shell({"--manifest", "properties/missing.xml"}, m_Home);
    ASSERT_TRUE(shell.Started());
    EXPECT_EQ(shell.WaitForExit(), 1);
    EXPECT_FALSE(shell.WaitFor("ready", nullptr, 0));
}
} // namespace
