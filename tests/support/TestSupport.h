#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ManualClock.h"

namespace TestSupport
{
// Folders of the checkout and the build tree.
std::string SourceDir();
std::string BinaryDir();
// This test process's own folder below test-home: HOME and the XDG folders
// point into it, and the scratch folders lie in it.
std::string RunDir();
// A fresh, empty folder of this process for one test's files.
std::string MakeScratchDir(const std::string& name);
// Writes a file through write(<a temporary name beside it>), then renames it
// into place: processes side by side that keep a file under the same name
// never leave a torn one. False when the write or the rename failed.
bool WriteInPlace(const std::string& path, const std::function<bool(const std::string& temporary)>& write);

// A whole file's bytes, and writing them back.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Every file below the folders, by path, with its modification time and its
// bytes: two readings are equal when nothing was written there in between.
std::map<std::string, std::string> FilesAsWritten(const std::vector<std::string>& folders);
// The engine's scrambling of saved files; it is its own inverse.
std::string Scrambled(std::string bytes);

// What a shell command prints, or "" when it fails.
std::string CommandOutput(const std::string& command);

// The headless back end installed by the test main.
TZ2::Platform::HeadlessPlatform& Headless();

// Installs a manual clock for the lifetime of the object; the back end's clock returns afterwards.
class ScopedManualClock
{
public:
    explicit ScopedManualClock(uint32_t start = 0);
    ~ScopedManualClock();

    TZ2::Platform::ManualClock& operator*() { return *m_Clock; }
    TZ2::Platform::ManualClock* operator->() { return m_Clock.get(); }

private:
    std::shared_ptr<TZ2::Platform::ManualClock> m_Clock;
};
} // namespace TestSupport
