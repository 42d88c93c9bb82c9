/*
 * Runs the settings program several times as real processes on one config folder and looks at what
 * each run leaves in the preferences file. RunSettingsProgram starts a run and collects its exit
 * code and output; Stored reads a value back between runs. The order of the runs matters, as each
 * one finds what the one before it stored.
 */
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "io/PreferencesFile.h"
#include "support/TestSupport.h"

extern char** environ;

namespace
{
struct RunResult
{
    // Stays -1 when the pipe or the fork fails or a signal ends the program.
    int exitCode = -1;
    std::string output;
};

// Runs the settings program once with its own config folder, collecting its output.
RunResult RunSettingsProgram(const std::string& mode, const std::string& configHome)
{
    std::vector<std::string> environment;
    // Entries that set the config folder are dropped, so the one added below is the only one.
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(*entry);
    environment.push_back("XDG_CONFIG_HOME=" + configHome);
    std::vector<char*> envp;
    // The pointers lead into the strings, so they are taken once the vector has stopped growing.
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::string program = QUARRIX_SETTINGS_RUN;
    std::vector<char*> argv = {&program[0], const_cast<char*>(mode.c_str()), nullptr};

    RunResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and the stream buffers
        // inherited from the test process.
        _exit(127);
    }
    // While the parent held this write end, read would never report the end of the output.
    close(pipeFds[1]);
    char chunk[256];
    ssize_t got;
    // Reading to the end comes before waitpid: a child that filled the pipe would block while the
    // parent waited for it.
    while ((got = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
        result.output.append(chunk, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string Stored(const std::string& configHome, const std::string& key)
{
    TZ2::PreferencesFile file(configHome + "/Quarrix Run/preferences.xml");
    if (file.Load() != TZ2::PreferencesFile::PREFLOAD_LOADED || !file.Find(key))
        return "<missing>";
    return file.Find(key)->GetText();
}
} // namespace

TEST(SettingsAcrossRuns, CrashGuardSeesTheRunThatDidNotEndInOrder)
{
    const std::string config = TestSupport::MakeScratchDir("SettingsAcrossRuns");

    RunResult orderly = RunSettingsProgram("clean", config);
    ASSERT_EQ(orderly.exitCode, 0);
    EXPECT_EQ(Stored(config, "shutdowncorrect"), "#bool_true#");
    EXPECT_EQ(Stored(config, "fullscreen"), "#bool_true#");

    RunResult crashed = RunSettingsProgram("crash", config);
    ASSERT_EQ(crashed.exitCode, 3);
    EXPECT_EQ(Stored(config, "shutdowncorrect"), "#bool_false#") << "stored false while that run was going";

    // The report run uses fullscreen=0 although true is still stored, after a run that left the
    // shutdown mark false.
    RunResult next = RunSettingsProgram("report", config);
    ASSERT_EQ(next.exitCode, 0);
    EXPECT_EQ(next.output, "fullscreen=0 stored_fullscreen=#bool_true# stored_shutdowncorrect=#bool_false#\n");
}
