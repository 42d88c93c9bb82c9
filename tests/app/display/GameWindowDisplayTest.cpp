/*
 * Checks the SDL game window against a real X server: its letter box, full screen without a window
 * manager, cursors and icon. Each test installs the SDL back end, creates a window through
 * GameWindow::Create and compares its answers with what OpenGL, SDL or the X server reports.
 * Windows and renderers live in an inner scope or loop body, so they are released before the
 * headless back end returns at the end. A failed assertion leaves a test early and skips that last
 * step.
 */
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <GL/gl.h>
#include <SDL_video.h>
#include <gtest/gtest.h>

#include "window/CustomCursor.h"
#include "window/GameWindowSDL.h"
#include "window/IconPicture.h"
#include "window/X11Window.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "message/iMessageListener.h"
#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/RendererOpenGL.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

// Last: Xlib's macros (None, Bool) would clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace TZ2;

namespace
{
// Counts the full-screen messages on the bus, which tells a real change from a repeated request
// that changes nothing.
class FullscreenCount : public iMessageListener
{
public:
    void ProcessMessage(const Message& message) override
    {
        if (message.GetId() == MSG_FULLSCREEN_CHANGED)
            ++m_Count;
    }
    int m_Count = 0;
};

// A real window and renderer: the renderer draws where the window's letter box says.
TEST(GameWindowDisplay, TheRendererDrawsIntoTheLetterBoxOfAFullScreenWindow)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    {
        auto bus = std::make_shared<MessageSender>();
        auto count = std::make_shared<FullscreenCount>();
        bus->AddMessageListener(count);
        std::shared_ptr<GameWindow> window = GameWindow::Create(bus, "Quarrix letter box", 1024, 768, false, nullptr);
        // The SDL handle is needed for the direct queries below; the cast gives null for another
        // kind of window, which the assertion catches.
        auto native = std::dynamic_pointer_cast<GameWindowSDL>(window);
        ASSERT_TRUE(native && native->GetNativeWindow());
        auto renderer = std::make_shared<RendererOpenGL>(nullptr, window);
        ASSERT_EQ(renderer->Initialize(), 0);

        // Read between BeginScene and EndScene, so it is the viewport that drawing in the scene
        // would use. In a window of the game's own size, it fills the whole window.
        GLint viewport[4] = {};
        renderer->BeginScene();
        glGetIntegerv(GL_VIEWPORT, viewport);
        renderer->EndScene();
        EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, 1024, 768}));

        // The second call asks for the state the window already has and must send no message, so
        // the count is 1 and not 2.
        window->SetFullscreenTo(true);
        window->SetFullscreenTo(true);
        EXPECT_EQ(count->m_Count, 1);
        int width = 0;
        int height = 0;
        // The real drawable size in pixels is asked for, so the expected box holds on a display of
        // any size.
        SDL_GL_GetDrawableSize(native->GetNativeWindow(), &width, &height);
        const GameWindowSDL::LetterBox box = GameWindowSDL::ComputeLetterBox(width, height, 1024, 768);
        renderer->BeginScene();
        glGetIntegerv(GL_VIEWPORT, viewport);
        renderer->EndScene();
        EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)),
                  (std::vector<GLint>{box.viewport.x, box.viewport.y, box.viewport.width, box.viewport.height}));

        // Again one message for two calls, which brings the count from 1 to 2.
        window->SetFullscreenTo(false);
        window->SetFullscreenTo(false);
        EXPECT_EQ(count->m_Count, 2);
        EXPECT_EQ(window->GetViewport(), Rectangle_t<int>(0, 0, 1024, 768));

        // The renderer cleans up while the window, and the OpenGL context that goes with it, still
        // exists.
        renderer->Cleanup();
        window->RemoveWindow();
    }
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}

// The test servers run no window manager, which SDL's own full screen needs:
// the window covers the display itself, and the picture and the mouse follow
// the size the X server gives it, not the size SDL was asked for.
TEST(GameWindowDisplay, WithoutAWindowManagerFullScreenCoversTheDisplayAndTheMouseFollowsThePicture)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    {
        auto bus = std::make_shared<MessageSender>();
        std::shared_ptr<GameWindow> window = GameWindow::Create(bus, "Quarrix cover", 1024, 768, true, nullptr);
        auto native = std::dynamic_pointer_cast<GameWindowSDL>(window);
        ASSERT_TRUE(native && native->GetNativeWindow());
        // With a window manager, full screen would take another path and this test would prove
        // nothing about covering the display.
        ASSERT_FALSE(X11Window::HasWindowManager(native->GetNativeWindow())) << "this test needs a bare X server";
        SDL_Rect bounds;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
        // Larger in both directions, so the covered and the windowed size differ and a switch that
        // did nothing would show.
        ASSERT_TRUE(bounds.w > 1024 && bounds.h > 768) << "this test needs a display larger than the game";

        // The order counts, as each case starts from the state the one before left. The first asks
        // for the full screen that the window was created with.
        struct Case
        {
            const char* what;
            bool fullscreen;
            int width, height;
        } cases[] = {
            {"started full screen", true, bounds.w, bounds.h},
            {"back to windowed", false, 1024, 768},
            {"full screen again", true, bounds.w, bounds.h},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            window->SetFullscreenTo(c.fullscreen);
            EXPECT_EQ(window->IsFullscreen(), c.fullscreen);
            int width = 0;
            int height = 0;
            // Asks the X server itself, so a size that SDL merely believes in does not pass.
            ASSERT_TRUE(X11Window::GetSize(native->GetNativeWindow(), width, height));
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            const GameWindowSDL::LetterBox box = GameWindowSDL::ComputeLetterBox(c.width, c.height, 1024, 768);
            EXPECT_EQ(window->GetViewport(), box.viewport);
            // The middle of the picture and its bottom-right corner, as the mouse finds them.
            for (const Point_t<float>& game : {Point_t<float>(512, 384), Point_t<float>(1020, 764)})
            {
                // The game point is scaled and moved by the left margin. With a scale of 1.25 and
                // no margin, x 512 lands at 640.
                const float windowX = box.viewport.x + game.x * box.scale;
                // The viewport's y counts from the bottom as in OpenGL, the mouse from the top, so
                // the margin above is what remains of the height. With a height of 1024, a
                // viewport at 32 that is 960 high and a scale of 1.25, the margin is 1024 - 32 -
                // 960 = 32, and y 384 lands at 32 + 480 = 512.
                const float windowY = (c.height - box.viewport.y - box.viewport.height) + game.y * box.scale;
                float x = windowX;
                float y = windowY;
                // Converts in place: x and y go in as window coordinates and come back as game
                // coordinates, which must undo the sums above up to float rounding.
                window->ConvertMousePosToInternalCoordinates(x, y);
                EXPECT_NEAR(x, game.x, 0.01f) << "at window " << windowX << "," << windowY;
                EXPECT_NEAR(y, game.y, 0.01f) << "at window " << windowX << "," << windowY;
            }
        }
        window->RemoveWindow();
    }
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}

// A custom cursor is made from its frame's pixels; the hidden and arrow types replace it.
TEST(GameWindowDisplay, CustomCursorsShowTheirCurrentFrame)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    {
        auto bus = std::make_shared<MessageSender>();
        std::shared_ptr<GameWindow> window = GameWindow::Create(bus, "Quarrix cursor", 640, 480, false, nullptr);
        auto native = std::dynamic_pointer_cast<GameWindowSDL>(window);
        ASSERT_TRUE(native && native->GetNativeWindow());
        // Two 16x16 frames side by side, opaque red.
        auto pixels = std::make_shared<ImageDataOpenGL>(nullptr, "cursor", 32, 16, 32, 16, false, false);
        // Both frames are cut from this one block of 32 * 16 = 512 pixels, at x 0 and x 16.
        for (int i = 0; i < 32 * 16; ++i)
            pixels->GetPixelData()[i] = 0xFFFF0000u;
        Image::Frames frames;
        for (int x : {0, 16})
            frames.push_back(std::make_shared<ImageFrame>(pixels, Rectangle_t<int>(x, 0, 16, 16), Point_t<float>()));
        window->SetCustomCursor(1000, std::make_shared<Image>(frames), Point_t<int>(3, 4), 100);
        // Only its address matters, as the mark of who asks for a cursor; the same address has to
        // be given again to take the request back.
        int user = 0;
        window->AddCursorUser(1000, &user);
        // The test applies the choice with this call after each change of users, before it asks
        // which cursor is applied.
        window->ResetCursorToSelectedType();
        EXPECT_EQ(native->GetAppliedCursor(), "custom");
        EXPECT_EQ(window->GetCustomCursor()->GetFrameIndex(), 0);

        // The custom cursor's user leaves before type 8 gets one, so only one type has a user at a
        // time and the result does not depend on which would win.
        window->RemoveCursorUser(1000, &user);
        window->AddCursorUser(8, &user);
        window->ResetCursorToSelectedType();
        EXPECT_EQ(native->GetAppliedCursor(), "hidden");
        // With no user left for either type, the window falls back to the arrow.
        window->RemoveCursorUser(8, &user);
        window->ResetCursorToSelectedType();
        EXPECT_EQ(native->GetAppliedCursor(), "arrow");
        window->RemoveWindow();
    }
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}

// The icon the X server holds for the window (_NET_WM_ICON, which desktops
// show): its size and 0xAARRGGBB pixels; false when the window has none.
bool IconOnTheServer(SDL_Window* window, int& width, int& height, std::vector<uint32_t>& pixels)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it has to be set
    // before the call.
    SDL_VERSION(&info.version);
    // The x11 members below are valid only when SDL runs on X11.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The length is given in units of 32 bits and is large enough to fetch the property in one
    // read. A missing property still returns Success, but with type None, so the type check is
    // what turns it down. At least two values are needed, the width and the height.
    const bool read = XGetWindowProperty(display, info.info.x11.window, icon, 0, LONG_MAX / 4, False, XA_CARDINAL,
                                         &type, &format, &count, &left, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count >= 2;
    if (read)
    {
        // Format 32 comes as longs, whatever their width.
        const long* values = reinterpret_cast<const long*>(data);
        width = static_cast<int>(values[0]);
        height = static_cast<int>(values[1]);
        pixels.clear();
        // Takes everything after the two sizes. One 64x64 icon has 2 + 4096 values and gives 4096
        // pixels; a second icon behind it would be added too and make the comparison with the
        // picture fail.
        for (unsigned long i = 2; i < count; ++i)
            pixels.push_back(static_cast<uint32_t>(values[i]));
    }
    // Xlib can hand out memory even when the type or format is not the one wanted, so it is freed
    // whatever the result.
    if (data)
        XFree(data);
    return read;
}

// Global because the debug output callback is set as a plain function, which has no object to keep
// lines in. Each case has to clear it first.
std::vector<std::string> g_Lines;
void Keep(const std::string& text) { g_Lines.push_back(text); }

// The game's manifest names the window's icon; the window shows that picture
// from its first showing. A picture that cannot be used is said once, and the
// window keeps the system's icon.
TEST(GameWindowDisplay, TheWindowShowsTheIconItIsMadeWith)
{
    const std::string data = TestSupport::BinaryDir() + "/data/";
    std::ifstream manifestFile(data + "properties/application.xml");
    std::stringstream manifest;
    manifest << manifestFile.rdbuf();
    // The icon attribute of the window command's element.
    const std::string text = manifest.str();
    // The attribute is looked for after the name, so it has to follow it in the element. If the
    // command is not found, the later searches start from npos and find nothing either, and the
    // assertion stops the test.
    const size_t command = text.find("name=\"gamewindow\"");
    const size_t end = text.find('>', command);
    const size_t icon = text.find(" icon=\"", command);
    // An icon found behind the closing bracket would belong to another element, hence the
    // comparison with the end.
    ASSERT_TRUE(command != std::string::npos && icon < end) << "the game's manifest names no icon for its window";
    // Seven characters are skipped: the space, the four letters, the equals sign and the opening
    // quote. The value runs from there to the next quote.
    const size_t first = icon + 7;
    const std::string gameIcon = text.substr(first, text.find('"', first) - first);

    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    // Set before the first window is created, as the warnings looked for come from creating one.
    Platform::SetOutputDebugStringCallback(&Keep);
    // One usable picture and three that fail for different reasons. The reason is part of the
    // exact warning expected below, so a change of wording there has to be made here too.
    struct Case
    {
        const char* what;
        std::string file;
        // Empty when the icon shows.
        std::string reason;
    } cases[] = {
        {"the game's icon", data + gameIcon, ""},
        {"no such file", data + "images/appicon/none.png", "cannot be opened"},
        {"not a picture", data + "properties/application.xml", "not a PNG or JPEG picture"},
        {"too large", data + "splash/splash1.png", "1024 x 768 pixels, more than an icon's 512 a side"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Lines.clear();
        auto bus = std::make_shared<MessageSender>();
        std::shared_ptr<GameWindow> window =
            GameWindow::Create(bus, "Quarrix icon", 320, 240, false, nullptr, c.file);
        auto native = std::dynamic_pointer_cast<GameWindowSDL>(window);
        ASSERT_TRUE(native && native->GetNativeWindow());
        int width = 0, height = 0;
        std::vector<uint32_t> shown;
        // Asked while the window still exists, since the property goes with it.
        const bool hasIcon = IconOnTheServer(native->GetNativeWindow(), width, height, shown);
        if (c.reason.empty())
        {
            EXPECT_EQ(g_Lines, std::vector<std::string>{});
            // The same file is loaded separately as the reference for the size and pixels that the
            // server holds.
            IconPicture picture;
            std::string error;
            ASSERT_TRUE(picture.Load(c.file, error)) << error;
            EXPECT_EQ(picture.width, 64) << "the window takes the 64 pixel icon";
            ASSERT_TRUE(hasIcon) << "the window has no icon";
            EXPECT_EQ(width, picture.width);
            EXPECT_EQ(height, picture.height);
            // Compared as a plain truth value, so a mismatch prints the file's name and not
            // thousands of pixels.
            EXPECT_TRUE(shown == picture.pixels) << "the window's icon differs from " << c.file;
        }
        else
        {
            EXPECT_FALSE(hasIcon) << "the window keeps the system's icon";
            // The whole list is compared, so a warning given twice fails as surely as a missing
            // one.
            EXPECT_EQ(g_Lines, std::vector<std::string>{"Warning: the window's icon " + c.file +
                                                        " cannot be read (" + c.reason +
                                                        "); the window keeps its default icon\n"});
        }
        // Removed in each pass, so the next case's window starts without this one beside it.
        window->RemoveWindow();
    }
    // Taken out before the test ends, so later output no longer lands in g_Lines.
    Platform::SetOutputDebugStringCallback(nullptr);
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}
} // namespace
