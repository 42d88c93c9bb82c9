/*
 * Loads a small particle library from a scratch file and checks that its particles show up at the
 * right pixels, in the right colour, and nowhere else. Effect makes a driver with one particle and
 * ticks it once, DrawFrame clears the back buffer and renders the drivers made so far, and Colour
 * reads single pixels back. Effects therefore have to be made and adjusted before DrawFrame. The
 * textured and the plain emitter go through the same checks.
 */
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "media/ParticleEffectDriver.h"
#include "media/display/RenderFixture.h"
#include "particles/ParticleDevice.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Opaque red squares of 12 px that stay where they are born: one textured
// (through an atlas), one drawn in plain colour.
const char* kDots = R"(<particles version="1">
  <texture name="square" shape="square" size="8"/>
  <emitter name="dot">
    <layer texture="square" max="1">
      <emission burst="1" duration="0"/>
      <life min="100" max="100"/>
      <size start="12"/>
      <color> <key at="0" value="#FF0000"/> </color>
    </layer>
  </emitter>
  <emitter name="plain">
    <layer max="1">
      <emission burst="1" duration="0"/>
      <life min="100" max="100"/>
      <size start="12"/>
      <spin angle="30"/>
      <color> <key at="0" value="#FF0000"/> </color>
    </layer>
  </emitter>
</particles>
)";

// The same colour that DrawFrame clears with; the two have to change together.
const Rgba BACKGROUND{0, 0, 64, 255};
const Rgba RED{255, 0, 0, 255};

class ParticleDisplay : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        manager = std::make_shared<ParticleManager>();
        ASSERT_TRUE(manager->Initialize(RendererPtr()));
        const std::string folder = TestSupport::MakeScratchDir("ParticleDisplay");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded.
        std::ofstream(folder + "/dots.xml") << kDots;
        library = std::make_shared<ParticleLibrary>(manager.get());
        ArchiveFlags flags;
        ASSERT_EQ(library->LoadLibrary(folder + "/dots.xml", flags), 0);
    }

    void TearDown() override
    {
        // Released in the reverse order of their making: the drivers refer to the manager and to
        // the library's emitters, and the library was given only a plain pointer to the manager.
        drivers.clear();
        library.reset();
        manager.reset();
    }

    // An effect of the emitter whose particle sits at (x, y) of the effect.
    ParticleEffectDriver& Effect(const std::string& emitter, float x, float y)
    {
        // Each driver is held by its own pointer, so the reference returned stays valid when the
        // vector grows.
        drivers.push_back(std::make_unique<ParticleEffectDriver>(*manager, library->CreateEmitter(emitter)));
        ParticleEffectDriver& driver = *drivers.back();
        // Placed before the tick, so that the particle is already at its position when it is born.
        driver.x = x;
        driver.y = y;
        driver.Tick(20);
        return driver;
    }

    // The colour of a pixel; the back buffer's alpha is not looked at.
    Rgba Colour(int x, int y)
    {
        Rgba p = ReadPixel(x, y);
        p.a = 255;
        return p;
    }

    void DrawFrame()
    {
        std::shared_ptr<Graphics> g = Renderer().GetBackBufferGraphics();
        g->BeginBatch();
        g->ResetSettings();
        // Alpha comes first in this constructor: opaque, no red, no green, blue 64.
        g->SetColorAndAlpha(Color(1, 0, 0, 64 / 255.0f));
        g->Clear();
        for (const auto& driver : drivers)
            driver->Render(g);
        g->EndBatch();
    }

    std::shared_ptr<ParticleManager> manager;
    std::shared_ptr<ParticleLibrary> library;
    std::vector<std::unique_ptr<ParticleEffectDriver>> drivers;
};

// Used both for positions in the window and for offsets from them.
struct Spot
{
    int x, y;
};
} // namespace

TEST_F(ParticleDisplay, ParticlesAreDrawnWhereTheyAreAndOnlyThere)
{
    std::vector<Spot> spots;
    for (int i = 0; i < 3; ++i)
    {
        Effect("dot", 100.0f + 100 * i, 100);
        Effect("plain", 100.0f + 100 * i, 200);
        spots.push_back({100 + 100 * i, 100});
        spots.push_back({100 + 100 * i, 200});
    }
    // An effect placed at (500, 300) with its emitter at its origin.
    Effect("dot", 0, 0).settings.MoveTo(500, 300);
    // The particle is expected where the effect was moved to, since its own offset is zero.
    spots.push_back({500, 300});
    DrawFrame();

    for (const Spot& s : spots)
    {
        SCOPED_TRACE(::testing::Message() << "particle at (" << s.x << ", " << s.y << ")");
        // A 12 px square reaches 6 px from its centre. The plain one is turned by 30 degrees,
        // where the corner offset (4, 4) lies at most 4 x 0.866 + 4 x 0.5 = 5.46 along its sides,
        // still inside. The offset of 10 lies at 8.66, outside.
        for (const Spot& d : {Spot{0, 0}, Spot{-4, -4}, Spot{4, -4}, Spot{4, 4}, Spot{-4, 4}})
            EXPECT_TRUE(Near(Colour(s.x + d.x, s.y + d.y), RED)) << "offset " << d.x << ", " << d.y;
        for (const Spot& d : {Spot{-10, 0}, Spot{10, 0}, Spot{0, -10}, Spot{0, 10}})
            EXPECT_TRUE(Near(Colour(s.x + d.x, s.y + d.y), BACKGROUND)) << "offset " << d.x << ", " << d.y;
    }
    // Points between and away from the particles, to catch anything drawn in the wrong place.
    for (const Spot& s : {Spot{150, 150}, Spot{20, 20}, Spot{700, 500}, Spot{0, 300}})
        EXPECT_TRUE(Near(Colour(s.x, s.y), BACKGROUND)) << s.x << ", " << s.y;
}

TEST_F(ParticleDisplay, HalfAlphaBlendsHalfway)
{
    // The first letter tells the emitters apart: "dot" goes to x = 100 and "plain" to x = 200.
    for (const char* emitter : {"dot", "plain"})
        Effect(emitter, emitter[0] == 'd' ? 100.0f : 200.0f, 100).settings.SetAlpha(0.5f);
    DrawFrame();

    // The tint scales the kit's bytes by the packed colour's: 255 x 255 >> 8 and 255 x 128 >> 8.
    const float alpha = static_cast<float>((255 * 128) >> 8) / 255.0f;
    // Alpha is 127 / 255 = 0.498, so red is 254 x 0.498, rounded to 127, and the blue background
    // keeps 64 x 0.502, rounded to 32.
    const Rgba half{static_cast<int>(std::lround(254 * alpha)), 0, static_cast<int>(std::lround(64 * (1 - alpha))),
                    255};
    for (int x : {100, 200})
    {
        EXPECT_TRUE(Near(Colour(x, 100), half)) << x;
        EXPECT_TRUE(Near(Colour(x + 3, 97), half)) << x;
        EXPECT_TRUE(Near(Colour(x, 115), BACKGROUND)) << x;
    }
}
