#pragma once

#include <memory>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ManualClock.h"

namespace TestSupport
{
// Folders of the checkout and the build tree.
std::string SourceDir();
std::string BinaryDir();
// A fresh, empty folder below the build tree for one test's files.
std::string MakeScratchDir(const std::string& name);

// A whole file's bytes, and writing them back.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The engine's scrambling of saved files; it is its own inverse.
std::string Scrambled(std::string bytes);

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
