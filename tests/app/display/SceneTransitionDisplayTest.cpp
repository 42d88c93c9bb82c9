/*
 * Runs scene transitions in an application with a real window and checks the pixels they leave in
 * the back buffer. A test opens the window with StartDisplay, registers plain coloured scenes,
 * creates a transition and then calls GotoScene, and steps time with Frame. Frame alone is not
 * relied on for the picture: Draw renders the game tree afresh and returns its pixels, which At
 * and Near compare with the expected colours. StartDisplay has to come first, because the scenes,
 * Draw and At all use the size it stores.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/TransitionFixture.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "framework/TaskRender.h"
#include "math/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/OpenGL.h"
#include "graphics/Renderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using AppTest::TestApp;
using AppTest::TransitionFixture;

namespace
{
// Packed as 0xRRGGBB without alpha, the same layout that Draw returns.
const uint32_t RED = 0xE02020;
const uint32_t GREEN = 0x20C040;
const uint32_t BLUE = 0x2040E0;
const uint32_t WHITE = 0xFFFFFF;

// The test application with a real SDL window and OpenGL renderer.
class RealWindowApp : public TestApp
{
public:
    using TestApp::TestApp;

protected:
    // Both overrides name Application directly, so whatever TestApp does in these two places is
    // passed over.
    std::shared_ptr<GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                               bool fullscreen) override
    {
        return Application::OpenGameWindow(title, width, height, fullscreen);
    }
    std::shared_ptr<Renderer> NewRenderer() override { return Application::NewRenderer(); }
};

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance)
{
    // Each channel is compared by itself: at tolerance 8, 0x787878 is near 0x808080, but 0x777777
    // is not, being 9 away. Bits above the lowest 24 are ignored.
    for (int shift = 0; shift < 24; shift += 8)
    {
        // Signed, so that a channel darker than expected gives a negative difference for abs
        // instead of wrapping round as unsigned.
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

class TransitionDisplay : public TransitionFixture
{
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        auto backend = std::make_unique<Platform::SdlPlatform>();
        ASSERT_TRUE(backend->IsVideoAvailable()) << "these tests need a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
    }

    void TearDown() override
    {
        // The application is let go while the SDL backend that its window was made with is still
        // installed; only then does the headless one replace it.
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        TransitionFixture::TearDown();
    }

    TestApp& NewApp() override
    {
        // g_App shares ownership, which keeps the returned reference valid after this local
        // pointer is gone.
        auto app = std::make_shared<RealWindowApp>(m_Root + "/bin", m_Log);
        g_App = app;
        return *app;
    }

    // The application with a window of that size; with resources, the
    // fixture's resource manager also holds the section "fonts".
    void StartDisplay(int width, int height, bool withResources = false)
    {
        m_Width = width;
        m_Height = height;
        if (withResources)
        {
            // The font files are copied under the fixture's root before the application starts,
            // and fonts.xml is added to the resource list and parsed once the resource manager
            // exists.
            const std::string data = TestSupport::BinaryDir() + "/data/fonts/ui";
            std::filesystem::create_directories(m_Root + "/data/fonts");
            std::filesystem::copy(data, m_Root + "/data/fonts/ui", std::filesystem::copy_options::recursive);
            std::filesystem::copy_file(TestSupport::SourceDir() + "/tests/app/data/resources/fonts.xml",
                                       m_Root + "/data/fonts.xml");
        }
        StartTransitions(withResources, "<Node name=\"imagemanager\"/>" + WindowCommand(width, height) +
                                            "<Node name=\"renderer\"/>");
        if (withResources)
        {
            App().m_ResourceManager->GetListFiles().push_back("fonts.xml");
            App().m_ResourceManager->ParseResourceFiles();
        }
        ASSERT_TRUE(App().m_Renderer && App().m_Renderer->IsInitialized());
        ASSERT_EQ(App().m_GameWindow->GetWidth(), width);
    }

    static Sprite* Fill(GameNode* parent, float x, float y, float width, float height, uint32_t rgb)
    {
        SmartPtr<Sprite> fill(new Sprite(x, y, width, height));
        fill->SetDrawMode(DRAW_COLOR);
        // The top byte makes the colour opaque: RED, 0xE02020, becomes 0xFFE02020.
        fill->SetColor(Color(0xFF000000u | rgb));
        GameTree::LinkNodeUnder(parent, fill.get());
        // The caller gets a borrowed pointer and no reference of its own.
        return fill.get();
    }

    // A registered scene filled with one colour.
    Scene* ColourScene(const std::string& name, uint32_t rgb)
    {
        SmartPtr<Scene> scene(new AppTest::TestScene(App().m_SceneManager));
        // Covers the whole window, so a sample taken anywhere in the scene gives its colour.
        Fill(scene.get(), 0, 0, static_cast<float>(m_Width), static_cast<float>(m_Height), rgb);
        Manager().AddScene(name, scene);
        return scene.get();
    }

    // The game tree into the back buffer, over magenta; read back as 0xRRGGBB rows from the top.
    std::vector<uint32_t> Draw()
    {
        EXPECT_TRUE(App().m_GameWindow->GLMakeCurrent());
        const std::shared_ptr<Graphics> graphics = App().m_Renderer->GetBackBufferGraphics();
        EXPECT_TRUE(graphics && graphics->BeginBatch());
        graphics->ResetSettings();
        // A pixel that nothing draws over stays 0xFF00FF, which is near none of the colours
        // expected in these tests, so a gap cannot pass for a scene or for black.
        graphics->SetColorAndAlpha(Color(0xFFFF00FFu));
        graphics->Clear();
        TaskRender::Render(nullptr, App().m_GameTree.get(), *graphics);
        EXPECT_TRUE(graphics->EndBatch());
        std::vector<unsigned char> rgba(static_cast<size_t>(m_Width) * m_Height * 4);
        glFinish();
        glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> pixels(static_cast<size_t>(m_Width) * m_Height);
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                // OpenGL's first row is the bottom one: with a height of 768, y = 0 is read from
                // row 767 and y = 762 from row 5.
                const unsigned char* p = &rgba[(static_cast<size_t>(m_Height - 1 - y) * m_Width + x) * 4];
                pixels[static_cast<size_t>(y) * m_Width + x] = static_cast<uint32_t>(p[0]) << 16 |
                                                              static_cast<uint32_t>(p[1]) << 8 | p[2];
            }
        return pixels;
    }

    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        // Both coordinates must lie inside the window; an x equal to m_Width would give the first
        // pixel of the next row.
        return pixels[static_cast<size_t>(y) * m_Width + x];
    }

    int m_Width = 0;
    int m_Height = 0;
};
} // namespace

TEST_F(TransitionDisplay, FadeHalfwayOverAWhiteSceneIsHalfGrey)
{
    StartDisplay(1024, 768);
    Scene* a = ColourScene("A", WHITE);
    Manager().GotoScene(a);
    Frame(16);
    // Both scenes are white, so the grey comes from the fade, whichever of them is beneath it.
    ColourScene("B", WHITE);
    Manager().CreateSceneTransition("TRANSITION_FADE");
    Manager().GotoScene("B");
    // Ten steps of 50 ms are half of the one-second fade, where white, 255, is down to about 128
    // or 0x80. The second ten bring it to black.
    for (int i = 0; i < 10; ++i)
        Frame(50);
    std::vector<uint32_t> pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 512, 384), 0x808080, 8));
    EXPECT_TRUE(Near(At(pixels, 5, 5), 0x808080, 8));
    EXPECT_TRUE(Near(At(pixels, 1018, 762), 0x808080, 8));
    for (int i = 0; i < 10; ++i)
        Frame(50);
    pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 512, 384), 0x000000, 2)) << "black at the end of the fade";
}

TEST_F(TransitionDisplay, LoadingLabelIsDrawnOverTheBlackWhileLoading)
{
    StartDisplay(1024, 768, true);
    Manager().GotoScene(ColourScene("A", RED));
    Frame(16);
    ColourScene("B", BLUE);
    // Leaves the resource manager with something still to wait for, which holds the transition in
    // its waiting phase until FinishLoading below.
    App().m_ResourceManager->ClearLoadProgress();
    ASSERT_TRUE(App().m_ResourceManager->WaitingFor("next", true));
    Manager().CreateSceneTransition("TRANSITION_FADE_FONT");
    Manager().GotoScene("B");
    // Black after a second, the label faded in from the second after.
    for (int t = 0; t < 2500; t += 50)
        Frame(50);
    // The cast gives null for any other kind of transition, so the assertion checks the type as
    // well as the label.
    auto* fade = dynamic_cast<SceneTransitionFadeBlack*>(Manager().GetSceneTransition());
    ASSERT_TRUE(fade && fade->GetLoadingLabel());
    ASSERT_EQ(fade->GetPhase(), FADE_BLACK_WAITING);
    const std::vector<uint32_t> pixels = Draw();
    int lit = 0;
    int stray = 0;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const uint32_t p = At(pixels, x, y);
            const bool black = Near(p, 0x000000, 2);
            // Inside the label's box a pixel counts as lit only when green and blue are both above
            // 0x80. Neither scene's colour does that, RED having blue 0x20 and BLUE having green
            // 0x40, nor does the magenta clear colour with green 0.
            if (x >= 390 && x < 620 && y >= 340 && y < 410)
                lit += (p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80;
            else if (!black)
            {
                // Every stray pixel is counted but only the first five are reported, as a wrong
                // background could fail at hundreds of thousands of them.
                if (stray++ < 5)
                    ADD_FAILURE() << std::hex << p << " at " << std::dec << x << "," << y;
            }
        }
    EXPECT_GT(lit, 20) << "the label's text shows over the black";
    EXPECT_EQ(stray, 0) << "everything else is black";
    FinishLoading();
    // The limit of 60 frames, 3 seconds, makes a transition that never ends fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 60 && Manager().GetCurrentScene() != Manager().GetScene("B"); ++i)
        Frame(50);
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("B"));
}

TEST_F(TransitionDisplay, SlideHalfwayShowsTheNextSceneLeftAndThePreviousRight)
{
    StartDisplay(1024, 768);
    Manager().GotoScene(ColourScene("A", RED));
    Frame(16);
    ColourScene("B", BLUE);
    Manager().CreateSceneTransition("TRANSITION_SLIDE_LEFT");
    Manager().GotoScene("B");
    // Nothing to load: the slide starts in its first frame.
    for (int i = 0; i < 10; ++i)
        Frame(50);
    const std::vector<uint32_t> pixels = Draw();
    for (int y : {5, 384, 762})
    {
        EXPECT_TRUE(Near(At(pixels, 5, y), BLUE, 2));
        // Half of the 1024 pixels puts the seam about x = 512; 505 and 519 lie 7 pixels to either
        // side of it.
        EXPECT_TRUE(Near(At(pixels, 505, y), BLUE, 2));
        EXPECT_TRUE(Near(At(pixels, 519, y), RED, 2));
        EXPECT_TRUE(Near(At(pixels, 1018, y), RED, 2));
    }
}

TEST_F(TransitionDisplay, SnapshotTilesMatchTheSceneAndKeepItsVisibleFlag)
{
    struct Case
    {
        int width, height;
        // Sizes in child order, left to right and the top row first. 800x600 splits into 512 + 288
        // across and 512 + 88 down.
        std::vector<std::pair<int, int>> tiles;
    };
    const Case cases[] = {
        {1024, 768, {{512, 512}, {512, 512}, {512, 256}, {512, 256}}},
        {800, 600, {{512, 512}, {288, 512}, {512, 88}, {288, 88}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        {
            // The tiles go before the application does.
            StartDisplay(c.width, c.height);
            // Red left half, green right half, a blue strip along the bottom.
            Scene* scene = ColourScene("S", RED);
            Fill(scene, c.width / 2.0f, 0, c.width / 2.0f, static_cast<float>(c.height), GREEN);
            Fill(scene, 0, c.height - 40.0f, static_cast<float>(c.width), 40, BLUE);
            // The scene was registered but never gone to, so the snapshot has to draw a hidden
            // scene and leave its flag alone.
            ASSERT_FALSE(scene->IsVisible());

            SmartPtr<SceneTransition> transition(new SceneTransition(App().m_SceneManager));
            SmartPtr<GameNode> parent(new GameNode("tiles"));
            transition->AddBufferedSceneSprites(scene, parent.get());
            EXPECT_FALSE(scene->IsVisible()) << "the flag is as it was";

            std::vector<std::pair<int, int>> sizes;
            std::vector<std::pair<float, float>> places;
            for (GameNode* tile = parent->GetFirstChild(); tile; tile = tile->GetSibling())
            {
                auto* sprite = dynamic_cast<Sprite*>(tile);
                ASSERT_TRUE(sprite && sprite->GetImage());
                sizes.emplace_back(static_cast<int>(sprite->GetWidth()), static_cast<int>(sprite->GetHeight()));
                places.emplace_back(sprite->GetX(), sprite->GetY());
            }
            EXPECT_EQ(sizes, c.tiles);
            // The places are the same for both cases, since each window is more than 512 and at
            // most 1024 pixels in both directions.
            EXPECT_EQ(places, (std::vector<std::pair<float, float>>{{0, 0}, {512, 0}, {0, 512}, {512, 512}}));

            // The tiles alone, where the scene would be.
            GameTree::LinkNodeUnder(App().m_GameTree.get(), parent.get());
            const std::vector<uint32_t> pixels = Draw();
            const int w = c.width;
            const int h = c.height;
            // The strip is tested first because it was linked last and covers both halves. At
            // 800x600 blue starts at y = 560 and green at x = 400.
            auto expected = [w, h](int x, int y) { return y >= h - 40 ? BLUE : x < w / 2 ? RED : GREEN; };
            // Corners, the colour edges and both sides of every tile edge.
            const int xs[] = {1, w / 2 - 2, w / 2 + 1, 510, 511, 512, 513, w - 2};
            const int ys[] = {1, 200, 510, 511, 512, 513, h - 42, h - 38, h - 2};
            for (int x : xs)
                for (int y : ys)
                    EXPECT_TRUE(Near(At(pixels, x, y), expected(x, y), 2)) << x << "," << y;
        }
        // Gives the next size a fresh application. It also runs after the last case, so the
        // fixture's own TearDown finds everything set up.
        TearDown();
        SetUp();
    }
}

// A to B through the fade, B to C through a slide that moves B out; B leaves
// the registry when it is hidden, as the game's scenes do, so that only the
// manager's previous-scene reference holds it while the slide draws it.
TEST_F(TransitionDisplay, WalkThroughAFadeAndASlideDrawsAScenePastItsRegistry)
{
    StartDisplay(1024, 768);
    Manager().GotoScene(ColourScene("A", RED));
    Frame(16);
    ColourScene("B", GREEN);
    Manager().CreateSceneTransition("TRANSITION_FADE");
    Manager().GotoScene("B");
    // A weak pointer lets the test watch B's lifetime without prolonging it; each lock() below
    // holds B only for its own statement.
    WeakPtr<Scene> b(Manager().GetScene("B"));
    for (int i = 0; i < 200 && Manager().GetCurrentScene() != b.lock().get(); ++i)
    {
        Frame(50);
        Draw();
    }
    ASSERT_EQ(Manager().GetCurrentScene(), b.lock().get());
    Manager().RemoveScene("A");

    ColourScene("C", BLUE);
    Manager().CreateSceneTransition("TRANSITION_SLIDE_LEFT");
    Manager().GotoScene("C");
    Frame(50);
    ASSERT_TRUE(b.lock());
    EXPECT_EQ(b.lock()->GetState(), SCENE_STATE_HIDDEN);
    Manager().RemoveScene(b.lock().get());
    Frame(50);
    ASSERT_TRUE(b.lock()) << "the previous-scene reference keeps it";
    EXPECT_FALSE(b.lock()->GetParent()) << "purged from the tree";
    // With the two frames above these make ten, 500 ms, so the slide is halfway: C fills the left
    // half and B the right.
    for (int i = 0; i < 8; ++i)
    {
        Frame(50);
        Draw();
    }
    const std::vector<uint32_t> pixels = Draw();
    EXPECT_TRUE(Near(At(pixels, 5, 384), BLUE, 2));
    EXPECT_TRUE(Near(At(pixels, 1018, 384), GREEN, 2)) << "B is still drawn, leaving to the right";
    for (int i = 0; i < 40 && Manager().GetCurrentScene() != Manager().GetScene("C"); ++i)
    {
        Frame(50);
        Draw();
    }
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("C"));
    // The right edge, green a moment ago, now shows C.
    EXPECT_TRUE(Near(At(Draw(), 1018, 384), BLUE, 2));
}
