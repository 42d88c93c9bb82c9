/*
 * Opens and closes the window and renderer that a suite shares through static members, and writes
 * test pictures as PNG files. Open stops at the first step that fails and leaves
 * s_InitializeResult at -1, so Ready stays false; Close copes with any such partial state.
 */
#include "media/display/SuiteWindow.h"

#include <png.h>

#include <cstring>
#include <filesystem>

#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestSupport.h"

using namespace TZ2;

std::shared_ptr<MessageSender> SuiteWindow::s_Bus;
std::shared_ptr<GameWindow> SuiteWindow::s_Window;
std::shared_ptr<RendererOpenGL> SuiteWindow::s_Renderer;
// Stays -1 until a renderer's Initialize has run.
int SuiteWindow::s_InitializeResult = -1;

void SuiteWindow::Open(const std::string& title, const MakeRenderer& make,
                       std::unique_ptr<Platform::SdlPlatform> backend)
{
    if (!backend)
        backend = std::make_unique<Platform::SdlPlatform>();
    // Asked before installing, so without video the back end in place is kept.
    if (!backend->IsVideoAvailable())
        return;
    Platform::InstallBackend(std::move(backend));
    s_Bus = std::make_shared<MessageSender>();
    s_Window = GameWindow::Create(s_Bus, title, WIDTH, HEIGHT, false, nullptr);
    if (!s_Window)
        return;
    s_Renderer = make ? make(s_Window) : std::make_shared<RendererOpenGL>(nullptr, s_Window);
    s_InitializeResult = s_Renderer->Initialize();
}

void SuiteWindow::Close()
{
    // The renderer cleans up while its window still exists.
    if (s_Renderer)
        s_Renderer->Cleanup();
    s_Renderer.reset();
    if (s_Window)
        s_Window->RemoveWindow();
    s_Window.reset();
    s_Bus.reset();
    s_InitializeResult = -1;
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}

std::string SaveTestPicture(const std::string& name, int width, int height, const void* rgba, int stride)
{
    const std::string dir = TestSupport::BinaryDir() + "/test-output";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name + ".png";
    png_image image;
    // libpng's simplified interface requires a zeroed structure with the version set.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    TestSupport::WriteInPlace(path, [&](const std::string& temporary) {
        // The stride counts components, four per RGBA pixel: 400 for a packed row of 100.
        return png_image_write_to_file(&image, temporary.c_str(), 0, rgba, stride, nullptr) != 0;
    });
    return path;
}
