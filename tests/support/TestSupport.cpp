#include "support/TestSupport.h"

#include <filesystem>
#include <stdexcept>

namespace TestSupport
{
std::string SourceDir() { return QUARRIX_SOURCE_DIR; }

std::string BinaryDir() { return QUARRIX_BINARY_DIR; }

std::string MakeScratchDir(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(QUARRIX_TEST_HOME) / "scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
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
