#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "framework/GameWindow.h"
#include "framework/MessageSender.h"
#include "graphics/Graphics.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "io/DataManager.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "scene/TestFrameDriver.h"
#include "sprite/SpriteFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const int WIDTH = 1024;
const int HEIGHT = 768;

struct Rgb
{
    int r, g, b;
};

const Rgb BLACK{0, 0, 0};
const Rgb RED{255, 0, 0};
const Rgb GREEN{0, 255, 0};
const Rgb BLUE{0, 0, 255};
const Rgb YELLOW{255, 255, 0};

// The back buffer, rows from the top.
class Shot
{
public:
    Shot() : m_Pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4)
    {
        glFinish();
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    }

    Rgb At(int x, int y) const
    {
        const unsigned char* p = &m_Pixels[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    // Into the build tree, to look at after a mismatch.
    std::string Save(const std::string& name) const
    {
        const std::string dir = TestSupport::BinaryDir() + "/test-output";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = WIDTH;
        image.height = HEIGHT;
        image.format = PNG_FORMAT_RGBA;
        // GL reads rows from the bottom up.
        const size_t row = static_cast<size_t>(WIDTH) * 4;
        std::vector<unsigned char> topDown(m_Pixels.size());
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(&topDown[y * row], &m_Pixels[(HEIGHT - 1 - y) * row], row);
        png_image_write_to_file(&image, path.c_str(), 0, topDown.data(), 0, nullptr);
        return path;
    }

private:
    std::vector<unsigned char> m_Pixels;
};

// Expected colours at points, within a tolerance per channel.
class Golden
{
public:
    Golden(const Shot& shot, std::string name) : m_Shot(shot), m_Name(std::move(name)) {}
    ~Golden()
    {
        if (m_Failures > 0)
            ADD_FAILURE() << m_Failures << " pixels differ; the frame is in " << m_Shot.Save(m_Name);
    }

    void Expect(const char* what, int x, int y, const Rgb& expected)
    {
        const Rgb actual = m_Shot.At(x, y);
        if (std::abs(actual.r - expected.r) <= 3 && std::abs(actual.g - expected.g) <= 3 &&
            std::abs(actual.b - expected.b) <= 3)
            return;
        ++m_Failures;
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): got (" << actual.r << "," << actual.g << ","
                      << actual.b << "), expected (" << expected.r << "," << expected.g << "," << expected.b << ")";
    }

private:
    const Shot& m_Shot;
    std::string m_Name;
    int m_Failures = 0;
};

// One window and renderer for the suite; the tree comes from the store
// "sprites.xml" and its images from the generated strip.
class SpriteDisplayTest : public SpriteFixture
{
protected:
    static void SetUpTestSuite()
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        if (!backend->IsVideoAvailable())
            return;
        Platform::InstallBackend(std::move(backend));
        s_Bus = std::make_shared<MessageSender>();
        s_Window = GameWindow::Create(s_Bus, "Quarrix sprites", WIDTH, HEIGHT, false, nullptr);
        if (!s_Window)
            return;
        s_Renderer = std::make_shared<RendererOpenGL>(nullptr, s_Window);
        s_Ready = s_Renderer->Initialize() == 0;
    }

    static void TearDownTestSuite()
    {
        if (s_Renderer)
            s_Renderer->Cleanup();
        s_Renderer.reset();
        if (s_Window)
            s_Window->RemoveWindow();
        s_Window.reset();
        s_Bus.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
    }

    void SetUp() override
    {
        SpriteFixture::SetUp();
        ASSERT_TRUE(s_Ready) << "these tests need a display (xvfb-run or SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(s_Window->GLMakeCurrent());
        g_App->m_Renderer = s_Renderer;
        UseStripResources(s_Renderer);
        g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/sprites.xml");
        g_App->m_DataManager->Reload();
        m_Scene = g_App->m_DataManager->ConstructScene("SCENE_SPRITES");
        ASSERT_TRUE(m_Scene);
        m_Root->AddChild(m_Scene.get());
    }

    void TearDown() override
    {
        m_Scene.reset();
        if (g_App)
            g_App->m_Renderer.reset();
        SpriteFixture::TearDown();
    }

    Sprite* Named(const std::string& name) { return dynamic_cast<Sprite*>(m_Scene->GetChild(name, true)); }

    // Black, then the tree as the render task draws it.
    void Draw()
    {
        Graphics& g = *s_Renderer->GetBackBufferGraphics();
        ASSERT_TRUE(g.BeginBatch());
        g.ResetSettings();
        g.SetColorAndAlpha(Color::Black);
        g.Clear();
        m_Driver.Render(g);
        EXPECT_TRUE(g.GetTransformationStack().size() <= 1 && g.GetColorStack().size() <= 1)
            << "the traversal pops what it pushes";
        ASSERT_TRUE(g.EndBatch());
    }

    static std::shared_ptr<MessageSender> s_Bus;
    static std::shared_ptr<GameWindow> s_Window;
    static std::shared_ptr<RendererOpenGL> s_Renderer;
    static bool s_Ready;

    SmartPtr<GameNode> m_Scene;
    TestFrameDriver m_Driver;
};

std::shared_ptr<MessageSender> SpriteDisplayTest::s_Bus;
std::shared_ptr<GameWindow> SpriteDisplayTest::s_Window;
std::shared_ptr<RendererOpenGL> SpriteDisplayTest::s_Renderer;
bool SpriteDisplayTest::s_Ready = false;
} // namespace

TEST_F(SpriteDisplayTest, ATreeFromAStoreIsDrawnWhereItsSpritesAre)
{
    // The clip rectangle is given in the parent's coordinates (the scene's).
    Sprite* clipper = Named("clipper");
    ASSERT_NE(clipper, nullptr);
    clipper->SetClipRect(Rectangle_t<float>(700, 200, 64, 64));
    Draw();

    const Shot shot;
    Golden golden(shot, "SpriteTree");
    // Screen = scene + (10, 20).
    golden.Expect("plain", 76, 86, RED);
    golden.Expect("right of plain", 95, 86, BLACK);
    golden.Expect("scaled, far corner", 220, 130, BLUE);
    golden.Expect("right of scaled", 228, 80, BLACK);
    golden.Expect("centred on its position", 310, 120, GREEN);
    golden.Expect("centred, upper left", 297, 107, GREEN);
    golden.Expect("left of centred", 290, 120, BLACK);
    golden.Expect("turned, centre", 426, 86, YELLOW);
    golden.Expect("turned, above the square's top", 426, 66, YELLOW);
    golden.Expect("turned, the square's old corner", 411, 71, BLACK);
    golden.Expect("skewed, sheared right", 542, 100, RED);
    golden.Expect("skewed, where the square was", 512, 100, BLACK);
    golden.Expect("faded", 626, 86, Rgb{0, 128, 0});
    golden.Expect("unflipped, left", 170, 236, RED);
    golden.Expect("unflipped, right", 214, 236, GREEN);
    golden.Expect("flipped, left", 70, 336, GREEN);
    golden.Expect("flipped, right", 114, 336, RED);
    golden.Expect("flipped both, left", 170, 336, GREEN);
    golden.Expect("flipped both, right", 214, 336, RED);
    golden.Expect("child of a doubled, half-transparent parent", 388, 398, Rgb{128, 0, 0});
    golden.Expect("outside that child", 326, 398, BLACK);
    golden.Expect("clipped, inside", 740, 250, BLUE);
    golden.Expect("clipped on the right", 800, 250, BLACK);
    golden.Expect("clipped below", 740, 310, BLACK);
}

TEST_F(SpriteDisplayTest, AClipRectangleStaysOnScreenWhenItsSpriteMoves)
{
    Sprite* clipper = Named("clipper");
    ASSERT_NE(clipper, nullptr);
    clipper->SetClipRect(Rectangle_t<float>(700, 200, 64, 64));
    clipper->SetLocation(750, 200);
    Draw();

    const Shot shot;
    Golden golden(shot, "MovedClip");
    golden.Expect("left of the moved child", 740, 250, BLACK);
    golden.Expect("the child, inside the clip", 768, 250, BLUE);
    golden.Expect("the child, outside the clip", 790, 250, BLACK);

    // Without the clip the whole child shows.
    clipper->ClearClip();
    Draw();
    const Shot unclipped;
    Golden all(unclipped, "NoClip");
    all.Expect("the child, no longer clipped", 790, 250, BLUE);
    all.Expect("the child, far corner", 885, 345, BLUE);
}

TEST_F(SpriteDisplayTest, FramesChangeWhatIsDrawn)
{
    Sprite* plain = Named("plain");
    ASSERT_NE(plain, nullptr);
    const Rgb colours[] = {RED, GREEN, BLUE, YELLOW};
    for (int frame = 0; frame < 4; ++frame)
    {
        plain->SetCurrentFrame(frame);
        Draw();
        const Shot shot;
        Golden golden(shot, "Frame" + std::to_string(frame));
        golden.Expect("plain", 76, 86, colours[frame]);
    }
    // Hidden nodes are skipped with their subtree.
    Named("holder")->SetVisible(false);
    plain->SetVisible(false);
    Draw();
    const Shot hidden;
    Golden golden(hidden, "Hidden");
    golden.Expect("hidden sprite", 76, 86, BLACK);
    golden.Expect("child of a hidden sprite", 388, 398, BLACK);
}
