// Particle effects drawn by the GL renderer, read back from the back buffer.
#include <cstdlib>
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
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "scene/TestFrameDriver.h"
#include "sprite/ParticleEffectFixture.h"

using namespace TZ2;

namespace
{
const int WIDTH = 1024;
const int HEIGHT = 768;

// One window and GL renderer for the suite; the effects draw on black.
class ParticleEffectDisplayTest : public ParticleEffectFixture
{
protected:
    static void SetUpTestSuite()
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        if (!backend->IsVideoAvailable())
            return;
        Platform::InstallBackend(std::move(backend));
        s_Bus = std::make_shared<MessageSender>();
        s_Window = GameWindow::Create(s_Bus, "Quarrix particle effects", WIDTH, HEIGHT, false, nullptr);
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
        ParticleEffectFixture::SetUp();
        ASSERT_TRUE(s_Ready) << "these tests need a display (xvfb-run or SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(s_Window->GLMakeCurrent());
        g_App->m_Renderer = s_Renderer;
        UseParticleResources(s_Renderer, true);
        m_Scene = m_Root->AddChild(new GameNode("scene"));
    }

    void TearDown() override
    {
        // The renderer is the suite's: the application's teardown must not clean it up.
        if (g_App)
            g_App->m_Renderer.reset();
        ParticleEffectFixture::TearDown();
    }

    // An effect of the emitter at (x, y) of the scene, showing the red strip frame as its image.
    ParticleEffect* AddEffect(const std::string& emitter, float x, float y, GameNode* parent = nullptr)
    {
        auto* effect = new ParticleEffect(m_Library, emitter);
        effect->SetImage(m_Resources->GetImage("strip", "images"));
        effect->SetLocation(x, y);
        (parent ? parent : m_Scene)->AddChild(effect);
        return effect;
    }

    // Draws the tree on black and reads the back buffer.
    void Draw()
    {
        Graphics& g = *s_Renderer->GetBackBufferGraphics();
        ASSERT_TRUE(g.BeginBatch());
        g.ResetSettings();
        g.SetColorAndAlpha(Color::Black);
        g.Clear();
        m_Driver.Render(g);
        ASSERT_TRUE(g.EndBatch());
        glFinish();
        m_Pixels.assign(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    }

    // Pixels that are not black within the square of the given radius around (x, y).
    int LitAround(int x, int y, int radius) const
    {
        int lit = 0;
        for (int py = y - radius; py <= y + radius; ++py)
            for (int px = x - radius; px <= x + radius; ++px)
            {
                const unsigned char* p = &m_Pixels[(static_cast<size_t>(HEIGHT - 1 - py) * WIDTH + px) * 4];
                if (p[0] > 8 || p[1] > 8 || p[2] > 8)
                    ++lit;
            }
        return lit;
    }

    static std::shared_ptr<MessageSender> s_Bus;
    static std::shared_ptr<GameWindow> s_Window;
    static std::shared_ptr<RendererOpenGL> s_Renderer;
    static bool s_Ready;

    GameNode* m_Scene = nullptr;
    TestFrameDriver m_Driver;
    std::vector<unsigned char> m_Pixels;
};

std::shared_ptr<MessageSender> ParticleEffectDisplayTest::s_Bus;
std::shared_ptr<GameWindow> ParticleEffectDisplayTest::s_Window;
std::shared_ptr<RendererOpenGL> ParticleEffectDisplayTest::s_Renderer;
bool ParticleEffectDisplayTest::s_Ready = false;
} // namespace

TEST_F(ParticleEffectDisplayTest, LiveParticlesAreDrawnAroundTheirEmitter)
{
    ParticleEffect* burst = AddEffect("burst", 200, 200);
    ParticleEffect* fountain = AddEffect("fountain", 500, 400);
    // Placed through a moved parent and simulated in the scene's frame.
    GameNode* holder = m_Scene->AddChild(new GameNode("holder"));
    holder->SetLocation(700, 100);
    ParticleEffect* relative = AddEffect("burst", 50, 100, holder);
    relative->m_RelativeNode = SmartPtr<GameNode>(m_Scene);
    for (ParticleEffect* effect : {burst, fountain, relative})
        effect->Play();
    for (int i = 0; i < 3; ++i)
        m_Driver.Frame(16);
    Draw();

    EXPECT_GT(LitAround(200, 200, 20), 100) << "the burst";
    EXPECT_GT(LitAround(500, 390, 15), 20) << "the fountain, rising";
    EXPECT_GT(LitAround(750, 200, 20), 100) << "the burst in the scene's frame";
    EXPECT_EQ(LitAround(400, 600, 40), 0) << "away from every emitter";
    EXPECT_EQ(LitAround(227, 227, 3), 0) << "the effect's own image is not drawn";
}

TEST_F(ParticleEffectDisplayTest, NothingIsDrawnWithoutAnEmitterOrAfterTheEnd)
{
    AddEffect("burst", 200, 200);
    ParticleEffect* ended = AddEffect("burst", 500, 200);
    ended->m_RemoveWhenFinished = false;
    ended->Play();
    m_Driver.Frame(16);
    Draw();
    ASSERT_GT(LitAround(500, 200, 20), 0);

    while (ended->m_Playing)
        m_Driver.Frame(16);
    Draw();
    // The red strip frame would cover 32 by 32 pixels from each effect's position.
    EXPECT_EQ(LitAround(216, 216, 15), 0) << "never played";
    EXPECT_EQ(LitAround(516, 216, 15), 0) << "ended";
    EXPECT_EQ(LitAround(500, 200, 30), 0) << "no particle left";
}
