// The avatar walking on land 1, drawn in the suite's window: half-way from
// the start to its neighbour, with its shadow under it, and then standing on
// the neighbour. The mid-walk picture is kept with the test pictures.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/SceneManager.h"
#include "game/display/LandMapDisplayFixture.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/PolygonF.h"
#include "modifier/Animate.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
// gtest builds a fixture without arguments, so this default constructor is where the avatar's
// description file joins the land data.
class AvatarLandFixture : public LandDataFixture
{
protected:
    AvatarLandFixture() : LandDataFixture({"properties/avatar.xml"}) {}
};

class AvatarWalkDisplay : public LandMapDisplayFixture<AvatarLandFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix avatar walk"); }
};
} // namespace

TEST_F(AvatarWalkDisplay, TheAvatarWalksFromTheStartToItsNeighbourWithItsShadowAndSettles)
{
    UseDisplay();
    // A fatal assertion inside a helper only leaves that helper, so the test has to look for it
    // and return itself.
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->m_CurrentLand = 1;
    profile->SetSeenLandIntro(1);
    profile->SetMapNodeState(1, 0, 3, true);
    profile->SetMapNodeState(1, 1, 1, true);
    profile->SetCurrentNode(0);
    g_App->m_PlayerManager->AddPlayer(profile);

    SceneLandMap* map = EnterLand(1, 5);
    ASSERT_TRUE(map);
    AvatarSprite* avatar = map->GetAvatar();
    Sprite* shadow = map->GetAvatarShadow();
    ASSERT_TRUE(avatar && shadow);
    avatar->PlaceAtNode(0, false);
    Frame();
    const float startX = avatar->GetX();
    // Path points are locations of the figure, directly comparable with GetX; the second point is
    // taken as the walk's end.
    const float endX = avatar->GetPath(0, 1)->GetPoints()[1].x;

    const int duration = avatar->Move(0, 1);
    ASSERT_GT(duration, 600);
    // Move returns milliseconds and each frame is counted as 20, so a walk of 1000 would get 25
    // frames here.
    for (int t = 0; t < duration / 2; t += 20)
        Frame();
    EXPECT_GT(avatar->GetX(), startX + 20.0f);
    EXPECT_LT(avatar->GetX(), endX - 20.0f);
    // The box the figure fills half-way, compared below with the same box once it has gone.
    const int left = static_cast<int>(avatar->GetScreenX()), top = static_cast<int>(avatar->GetScreenY());
    const int right = left + static_cast<int>(avatar->GetWidth()), bottom = top + static_cast<int>(avatar->GetHeight());
    const Shot walking;
    KeepShot(walking, "game-avatar-mid-walk");
    // The shadow's location lies below the figure's feet, so this pixel can show shadow rather
    // than figure.
    const int shadowX = static_cast<int>(shadow->GetScreenX()), shadowY = static_cast<int>(shadow->GetScreenY());
    const Rgb under = walking.At(shadowX, shadowY);

    // Subtracting the first half loses nothing on an odd duration: 1001 leaves 501. The extra 500
    // ms let the wobble settle and the breathing start.
    for (int t = 0; t < duration - duration / 2 + 500; t += 20)
        Frame();
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetCurrentNode(), 1);
    EXPECT_FLOAT_EQ(avatar->GetX(), endX);
    EXPECT_FLOAT_EQ(avatar->GetRotation(), 0.0f);
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateIdle")) << "it settles into breathing";

    const Shot arrived;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const Rgb a = walking.At(x, y), b = arrived.At(x, y);
            // The three differences are summed before the comparison, so each pixel adds 0 or 1:
            // 30, 20 and 15 give 65 and count, while 20, 20 and 20 give 60 and do not.
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
    EXPECT_GT(changed, (right - left) * (bottom - top) / 4) << "the figure was drawn half-way and has left";
    // The same screen point once the shadow has left, so the map's own colours there cancel out of
    // the comparison.
    const Rgb ground = arrived.At(shadowX, shadowY);
    EXPECT_LT(under.r + under.g + under.b, ground.r + ground.g + ground.b) << "a shadow under the walking figure";
}
