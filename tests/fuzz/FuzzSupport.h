#pragma once

// What the fuzz targets that read files by name share: a scratch folder of
// their own, files written into it, a stay in it for one input, and a platform
// that keeps the engine's diagnostics to itself (a broken input makes a line
// each time; a run would write millions).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"

namespace FuzzSupport
{
class QuietPlatform : public TZ2::Platform::HeadlessPlatform
{
public:
    void WriteDiagnostic(const std::string&) override {}
    int ShowMessageBox(const TZ2::Platform::MessageBoxRequest& request) override { return request.DefaultResult(); }
};

inline void InstallQuietPlatform() { TZ2::Platform::InstallBackend(std::make_unique<QuietPlatform>()); }

// A new folder below /tmp, removed when the fuzzer ends normally; the name
// says which target made it.
inline std::string MakeScratchFolder(const std::string& target)
{
    static std::vector<std::string> made;
    std::string pattern = "/tmp/" + target + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        std::abort();
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : made)
                std::filesystem::remove_all(folder, ignored);
        });
    made.push_back(pattern);
    return pattern;
}

// Writes the bytes, making the file's folders.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

// The engine reads data files relative to the current folder; the fuzzer
// writes its findings relative to its own, so the stay lasts one input.
class InFolder
{
public:
    explicit InFolder(const std::string& folder)
    {
        if (!getcwd(m_Previous, sizeof(m_Previous)) || chdir(folder.c_str()) != 0)
            std::abort();
    }
    ~InFolder()
    {
        if (chdir(m_Previous) != 0)
            std::abort();
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    char m_Previous[4096];
};
} // namespace FuzzSupport
