// Land 1 on the game's own data and art, scrolled as a player does: xdotool
// takes the mouse to the right edge, where the scroll button shows, and
// clicks it; the map glides one screen, then on to the land's partial last
// screen, where the right button no longer shows and the left one does.
// The pictures are kept in build/tests/artefacts/.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "io/DataManager.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
class LandMapScrollDisplay : public BossTest::BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix land scroll"); }

    void RegisterBattles(ObjectFactory&) override {}

    void SetUpResources() override
    {
        BattleDisplay::SetUpResources();
        g_App->m_DataManager->AddFile("properties/scenelandmap.xml");
        g_App->m_DataManager->Reload();
    }

    bool Shows(const char* name) const
    {
        GameNode* button = m_Map ? m_Map->GetChild(name, true) : nullptr;
        return button && button->IsVisible();
    }

    // The mouse over the edge shows the button there within some frames (or,
    // at the land's end, it does not show).
    bool HoverShows(int x, int y, const char* button)
    {
        EXPECT_TRUE(m_Input.MoveTo(512, 384));
        EXPECT_TRUE(FramesUntil([&] { return !Shows(button); }, 50)) << button << " hides off the edge";
        EXPECT_TRUE(m_Input.MoveTo(x, y));
        return FramesUntil([&] { return Shows(button); }, 50);
    }

    // The button clicked, the map moving, then the scroll's 1500 ms on the clock.
    bool ClickAndSettle(const char* name, float targetX)
    {
        auto* button = dynamic_cast<Button*>(m_Map->GetChild(name, true));
        if (!button)
            return false;
        EXPECT_TRUE(ClickOn(button));
        if (!FramesUntil([&] { return m_Map->IsMapBusy(); }, 50))
            return false;
        return FramesUntil([&] { return !m_Map->IsMapBusy(); }, 500) && m_Map->GetMapItemsContainer()->GetX() == targetX;
    }

    SceneLandMap* m_Map = nullptr;
};
} // namespace

TEST_F(LandMapScrollDisplay, TheRightEdgeShowsTheButtonAndAClickScrollsOneScreen)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    m_Profile->m_CurrentLand = 1;
    m_Profile->SetSeenLandIntro(1);
    m_Map = dynamic_cast<SceneLandMap*>(m_Manager->CreateScene("SCENE_LAND_1"));
    ASSERT_TRUE(m_Map);
    m_Map->SetMapNumber(1);
    m_Manager->GotoScene(m_Map);
    ASSERT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == m_Map; }, 50));
    Sprite* container = m_Map->GetMapItemsContainer();
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetX(), 0.0f);
    EXPECT_EQ(m_Map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(0, 0)));
    ASSERT_TRUE(UseWindowInput());

    // Near the right edge, in the middle band: the button shows; no left one at x 0.
    ASSERT_TRUE(HoverShows(1015, 384, "MAP_SCROLL_RIGHT")) << "the right scroll button never showed";
    EXPECT_FALSE(Shows("MAP_SCROLL_LEFT") || Shows("MAP_SCROLL_UP") || Shows("MAP_SCROLL_DOWN"));
    Keep(Shot(), "game-land-1-scroll-button");

    ASSERT_TRUE(ClickAndSettle("MAP_SCROLL_RIGHT", -1024.0f)) << "x " << container->GetX();
    EXPECT_EQ(container->GetY(), 0.0f);
    EXPECT_EQ(m_Map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(1, 0)));
    {
        const Shot shot;
        Keep(shot, "game-land-1-scrolled");
        // The second screen fills the view: the jungle's green, away from the plate and buttons.
        int greener = 0, samples = 0;
        for (int y = 120; y < 680; y += 40)
            for (int x = 80; x < 820; x += 40)
            {
                const Rgb c = shot.At(x, y);
                ++samples;
                greener += c.g > c.r && c.g > c.b;
            }
        EXPECT_GT(greener, samples / 2) << "the land's picture is drawn after the scroll";
    }

    // On to the partial third screen; there the right edge shows nothing.
    ASSERT_TRUE(HoverShows(1015, 300, "MAP_SCROLL_RIGHT"));
    ASSERT_TRUE(ClickAndSettle("MAP_SCROLL_RIGHT", -1724.0f)) << "x " << container->GetX();
    EXPECT_EQ(m_Map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(1, 0)));
    EXPECT_FALSE(HoverShows(1015, 384, "MAP_SCROLL_RIGHT")) << "the land ends at x -1724";
    ASSERT_TRUE(HoverShows(5, 384, "MAP_SCROLL_LEFT"));
    Keep(Shot(), "game-land-1-scrolled-to-the-end");
    ASSERT_TRUE(ClickAndSettle("MAP_SCROLL_LEFT", -1024.0f)) << "x " << container->GetX();
}
