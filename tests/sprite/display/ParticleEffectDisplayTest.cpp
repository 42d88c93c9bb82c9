// Particle effects drawn by the GL renderer, read back from the back buffer.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "scene/TestFrameDriver.h"
#include "sprite/ParticleEffectFixture.h"
#include "sprite/display/DisplayFixture.h"

using namespace TZ2;

namespace
{
// One window and GL renderer for the suite; the effects draw on black.
class ParticleEffectDisplayTest : public DisplayFixture<ParticleEffectFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix particle effects"); }

    void SetUp() override
    {
        ParticleEffectFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseDisplay());
        UseParticleResources(SuiteWindow::s_Renderer, true);
        m_Scene = m_Root->AddChild(new GameNode("scene"));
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
        DrawTree(m_Driver, Color::Black);
        m_Shot.emplace();
    }

    // Pixels that are not black within the square of the given radius around (x, y).
    int LitAround(int x, int y, int radius) const
    {
        int lit = 0;
        for (int py = y - radius; py <= y + radius; ++py)
            for (int px = x - radius; px <= x + radius; ++px)
            {
                const Rgb p = m_Shot->At(px, py);
                if (p.r > 8 || p.g > 8 || p.b > 8)
                    ++lit;
            }
        return lit;
    }

    GameNode* m_Scene = nullptr;
    TestFrameDriver m_Driver;
    std::optional<Shot> m_Shot;
};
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
