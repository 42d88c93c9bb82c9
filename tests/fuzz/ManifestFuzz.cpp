// The start-up manifest and its commands: the input is the manifest of a data
// folder holding the application test data and small media files, and the
// application starts from it as far as the frame loop and releases everything
// again. The window is headless and the renderer makes its buffers without GL;
// no frame runs, and what the settings write is removed after each input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "framework/Application.h"
#include "window/GameWindowHeadless.h"
#include "graphics/RendererOpenGL.h"
#include "io/FileArchive.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

#include "FuzzSamples.h"
#include "FuzzSupport.h"

#ifndef QUARRIX_SOURCE_DIR
#error "QUARRIX_SOURCE_DIR names the source tree, whose test data the target copies"
#endif

namespace
{
class RendererWithoutGL : public TZ2::RendererOpenGL
{
public:
    RendererWithoutGL(TZ2::ImageManager* images, const std::shared_ptr<TZ2::GameWindow>& window)
        : RendererOpenGL(images, window)
    {
    }
    int Initialize() override
    {
        CreateSharedBuffers();
        return 0;
    }
};

class FuzzApp : public TZ2::Application
{
public:
    explicit FuzzApp(const std::string& executableFolder)
        : Application("properties/application.xml"), m_ExecutableFolder(executableFolder)
    {
    }
    void RunMainLoop() override {}
    void SaveData() override {}

protected:
    std::string GetExecutableFolder() const override { return m_ExecutableFolder; }
    std::shared_ptr<TZ2::GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                                    bool fullscreen) override
    {
        auto window = std::make_shared<TZ2::GameWindowHeadless>(m_MessageBus);
        window->SetSize(width, height);
        window->Create();
        window->SetFullscreenTo(fullscreen);
        window->SetTitle(title);
        return window;
    }
    std::shared_ptr<TZ2::Renderer> NewRenderer() override
    {
        return std::make_shared<RendererWithoutGL>(m_ImageManager.get(), m_GameWindow);
    }

private:
    std::string m_ExecutableFolder;
};

struct Setup
{
    Setup() : root(FuzzSupport::MakeScratchFolder("manifestfuzz")), manifest(root + "/data/properties/application.xml")
    {
        namespace fs = std::filesystem;
        FuzzSupport::InstallQuietPlatform();
        // A failed script's traceback goes to stdout.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
        fs::create_directories(root + "/bin");
        fs::copy(std::string(QUARRIX_SOURCE_DIR) + "/tests/app/data", root + "/data", fs::copy_options::recursive);
        fs::copy_file(std::string(QUARRIX_SOURCE_DIR) + "/data/engine/GameNode.lua", root + "/data/engine/GameNode.lua");
        FuzzSamples::WriteMediaFiles(root + "/data");
        // Settings, scores and profiles are read from here.
        setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        archiveType = TZ2::FileArchive::g_CurrentArchiveType;
    }

    std::string root;
    std::string manifest;
    TZ2::ArchiveFlags archiveType;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    FuzzSupport::WriteFile(setup.manifest, std::string(reinterpret_cast<const char*>(data), size));
    {
        // The application makes the data folder the current one.
        FuzzSupport::InFolder stay(setup.root);
        auto app = std::make_shared<FuzzApp>(setup.root + "/bin");
        TZ2::g_App = app;
        app->Run();
        TZ2::g_App.reset();
    }
    // A "filearchive" command sets how every later file is read; without an
    // application SetArchiveType changes nothing.
    TZ2::FileArchive::g_CurrentArchiveType = setup.archiveType;
    // The settings of each game id the inputs name would pile up.
    std::error_code ignored;
    std::filesystem::remove_all(setup.root + "/config", ignored);
    std::filesystem::remove_all(setup.root + "/share", ignored);
    return 0;
}
