#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window/GameWindow.h"
#include "message/MessageSender.h"
#include "graphics/RendererOpenGL.h"
#include "platform/sdl/SdlPlatform.h"

// One real window, 1024x768, and an initialised OpenGL renderer, opened on the
// SDL back end once for a test suite and shared by its tests.
class SuiteWindow
{
public:
    static const int WIDTH = 1024;
    static const int HEIGHT = 768;

    typedef std::function<std::shared_ptr<TZ2::RendererOpenGL>(const std::shared_ptr<TZ2::GameWindow>&)> MakeRenderer;

    // Installs the back end (plain SDL without one) and opens the window with
    // the renderer make returns (a plain one without make). Leaves the window
    // empty when there is no video.
    static void Open(const std::string& title, const MakeRenderer& make = nullptr,
                     std::unique_ptr<TZ2::Platform::SdlPlatform> backend = nullptr);
    // Cleans up and puts the headless back end back.
    static void Close();

    static bool Ready() { return s_InitializeResult == 0; }

    static std::shared_ptr<TZ2::MessageSender> s_Bus;
    static std::shared_ptr<TZ2::GameWindow> s_Window;
    static std::shared_ptr<TZ2::RendererOpenGL> s_Renderer;
    static int s_InitializeResult;
};

// Writes RGBA pixels into the build tree's test output as <name>.png and
// returns its path. A negative stride takes the rows bottom up, as GL reads them.
std::string SaveTestPicture(const std::string& name, int width, int height, const void* rgba, int stride);
