/*
 * Gives tests folders of their own, file helpers, and access to the headless platform and its
 * clock. RunDir is the root: its path carries the process id, and MakeScratchDir builds below it.
 * ReadBytes and CommandOutput answer failure with an empty string and WriteInPlace with false,
 * while MakeScratchDir and Headless throw.
 */
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/Cipher.h"

namespace TestSupport
{
std::string SourceDir() { return QUARRIX_SOURCE_DIR; }

std::string BinaryDir() { return QUARRIX_BINARY_DIR; }

std::string RunDir()
{
    // Worked out on the first call and kept, so each later call in the process gets the same path,
    // such as runs/name-4242 for process 4242.
    static const std::string dir = std::string(QUARRIX_TEST_HOME) + "/runs/" + program_invocation_short_name + "-" +
                                   std::to_string(getpid());
    return dir;
}

std::string MakeScratchDir(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(RunDir()) / "scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

bool WriteInPlace(const std::string& path, const std::function<bool(const std::string& temporary)>& write)
{
    namespace fs = std::filesystem;
    // For process 42, "a.png" is first written as "a.png.42.part". Being in the target's own
    // folder keeps the rename on one file system, where it replaces the old file in one step.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".part";
    std::error_code error;
    if (write(temporary))
    {
        fs::rename(temporary, path, error);
        if (!error)
            return true;
    }
    // The error_code overload does not throw, even when write failed before making the file.
    fs::remove(temporary, error);
    return false;
}

TZ2::Platform::HeadlessPlatform& Headless()
{
    TZ2::Platform::HeadlessPlatform* headless = TZ2::Platform::GetHeadlessBackend();
    if (!headless)
        throw std::runtime_error("the headless platform back end is not installed");
    return *headless;
}

ScopedManualClock::ScopedManualClock(uint32_t start) : m_Clock(std::make_shared<TZ2::Platform::ManualClock>(start))
{
    TZ2::Platform::InstallClock(m_Clock);
}

ScopedManualClock::~ScopedManualClock() { TZ2::Platform::InstallClock(nullptr); }
} // namespace TestSupport

namespace TestSupport
{
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> FilesAsWritten(const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders)
    {
        // A running program's temporary file may go while the folder is read.
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
        {
            struct stat info = {};
            if (stat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            // The time is part of the value so that rewriting a file with the same bytes still
            // shows as a change.
            files[it->path().string()] = std::to_string(info.st_mtim.tv_sec) + "." +
                                         std::to_string(info.st_mtim.tv_nsec) + " " + ReadBytes(it->path().string());
        }
    }
    return files;
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 256> buffer;
    // A line over 255 characters comes in several pieces, which the appending joins again.
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    return pclose(pipe) == 0 ? output : std::string();
}

std::string Scrambled(std::string bytes)
{
    // Works on the by-value copy, so the caller's string stays as it was.
    TZ2::Cipher(reinterpret_cast<unsigned char*>(bytes.data()), 0, static_cast<long long>(bytes.size()));
    return bytes;
}
} // namespace TestSupport
