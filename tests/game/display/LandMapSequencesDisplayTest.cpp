// The land map's big moments drawn on the game's own data and art: the
// avatar falling onto land 1's start node on the first visit, the finale
// with its fireworks and the congratulations picture, the grown avatar on
// its way out, and each land's boss figure on its map. The pictures are
// kept in build/tests/artefacts/.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/SceneManager.h"
#include "game/display/LandMapDisplayFixture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "main/MapFile.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Dialog.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
class SequencesData : public LandDataFixture
{
protected:
    SequencesData() : LandDataFixture({"properties/dialogs.xml", "properties/avatar.xml"}) {}
};

class LandMapSequencesDisplay : public LandMapDisplayFixture<SequencesData>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix land sequences"); }

    // The sections of the land map, the avatars and the fireworks, and a
    // profile on the land with its states.
    void Prepare(int land, bool seenIntro, int state, int current)
    {
        for (const char* section :
             {"default", "scenelandmap", "avatarsmall", "avatarlarge", "fireworks", LAND_SECTIONS[land - 1]})
            Load(section);
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = land;
        m_Profile->m_AvatarColorIndex = 4;
        if (seenIntro)
            m_Profile->SetSeenLandIntro(land);
        std::string bytes;
        const int nodes = MapFile::Load(MapFile::DataFileName(land), bytes)
                              ? static_cast<int>(MapFile::ParseMapData(bytes.data(), bytes.size(), "").size())
                              : 0;
        for (int k = 0; k < nodes && state >= 0; ++k)
            m_Profile->SetMapNodeState(land, k, state, true);
        m_Profile->SetCurrentNode(current);
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }

    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame();
    }

    // Pixels that differ clearly between two pictures of the same view.
    static int Changed(const Shot& a, const Shot& b, int left, int top, int right, int bottom)
    {
        int changed = 0;
        for (int y = std::max(0, top); y < std::min(HEIGHT, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(WIDTH, right); ++x)
            {
                const Rgb p = a.At(x, y), q = b.At(x, y);
                changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        return changed;
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace

// Land 1 on the first visit: the intro closed, the avatar drops towards the
// start node, its shadow growing on the ground below it.
TEST_F(LandMapSequencesDisplay, TheAvatarFallsOntoTheStartNode)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    Prepare(1, false, -1, -1);
    SceneLandMap* map = EnterLand(1, 10);
    ASSERT_TRUE(map);
    if (Dialog* intro = map->GetDialog("DIALOG_LAND_INTRO"))
    {
        // Closed with its button, as the player closes it.
        Frames(1000);
        intro->HandleCommand("BUTTON_OK", nullptr);
    }
    else
        map->HandleCommand("LAND_INTRO_DIALOG_CLOSE", nullptr);
    Frame();
    Frames(300);
    const Shot before;
    AvatarSprite* avatar = map->GetAvatar();
    const Point_t<float> p = avatar->GetNodeAvatarLocation(map->GetMapNodeSpriteIndex(map->GetStartNode()));
    Frames(1440);
    ASSERT_TRUE(map->IsMapBusy());
    ASSERT_LT(avatar->GetY(), p.y - 100.0f) << "still in the air";
    ASSERT_GT(avatar->GetY(), 0.0f) << "and on the screen";
    const Shot shot;
    KeepShot(shot, "game-land-1-fall-in");
    const int left = static_cast<int>(avatar->GetScreenX()), top = static_cast<int>(avatar->GetScreenY());
    const int width = static_cast<int>(avatar->GetWidth()), height = static_cast<int>(avatar->GetHeight());
    EXPECT_GT(Changed(before, shot, left, top, left + width, top + height), width * height / 4) << "the avatar";
    Sprite* shadow = map->GetAvatarShadow();
    const int sx = static_cast<int>(shadow->GetScreenX()), sy = static_cast<int>(shadow->GetScreenY());
    EXPECT_GT(Changed(before, shot, sx - 30, sy - 12, sx + 30, sy + 12), 100) << "its shadow darkens the ground";
    Frames(1400);
    EXPECT_FALSE(map->IsMapBusy());
    KeepShot(Shot(), "game-land-1-fallen-in");
}

// Land 1 won: the fireworks burst, the congratulations picture fades in as
// the map scrolls to the boss; later the large avatar grows towards the top
// of the screen.
TEST_F(LandMapSequencesDisplay, TheFinaleShowsFireworksAndTheCongratulations)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    Prepare(1, true, 3, 21);
    SceneLandMap* map = EnterLand(1, 10);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetMapNodeSpriteIndex(map->GetBossMapNode()), 21);
    map->GetMapItemsContainer()->SetLocation(-1724.0f + 100.9f, 0.0f);
    Frame();
    const Shot before;
    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    std::vector<ParticleEffect*> bursts;
    for (GameNode* child = map->GetFirstChild(); child; child = child->GetSibling())
        if (auto* effect = dynamic_cast<ParticleEffect*>(child))
            bursts.push_back(effect);
    ASSERT_EQ(bursts.size(), 1u) << "the first burst at once";
    const int bx = static_cast<int>(bursts[0]->GetX()), by = static_cast<int>(bursts[0]->GetY());
    Frames(600);
    const Shot shot;
    KeepShot(shot, "game-land-1-complete-fireworks");
    Sprite* picture = dynamic_cast<Sprite*>(map->GetChild("LAND_COMPLETE", true));
    ASSERT_TRUE(picture && picture->IsVisible());
    EXPECT_FLOAT_EQ(picture->GetColor().a, 1.0f);
    // The picture's orange plate, over the centre of the screen.
    const int px = static_cast<int>(picture->GetScreenX()), py = static_cast<int>(picture->GetScreenY());
    int orange = 0;
    for (int y = py + 10; y < py + 110; y += 2)
        for (int x = px + 10; x < px + 510; x += 2)
        {
            const Rgb c = shot.At(x, y);
            orange += c.r > 200 && c.g > 100 && c.g < 190 && c.b < 90;
        }
    EXPECT_GT(orange, 4000) << "LAND_COMPLETE shows";
    // The burst's sparks around where it went off, away from the picture.
    int sparks = 0;
    for (int y = std::max(0, by - 120); y < std::min(HEIGHT, by + 120); ++y)
        for (int x = std::max(0, bx - 120); x < std::min(WIDTH, bx + 120); ++x)
        {
            const bool onPicture = x >= px && x < px + 520 && y >= py && y < py + 120;
            const Rgb p = shot.At(x, y), q = before.At(x, y);
            sparks += !onPicture && p.r + p.g + p.b > q.r + q.g + q.b + 120;
        }
    EXPECT_GT(sparks, 150) << "the firework at (" << bx << ", " << by << ")";

    Frames(4700);
    EXPECT_FALSE(picture->IsVisible());
    AvatarSprite* avatar = map->GetAvatar();
    EXPECT_GT(avatar->GetScaleX(), 0.4f) << "growing";
    KeepShot(Shot(), "game-land-1-complete-avatar");
}

// Each land's boss figure at its place on the map, grey while its node is
// locked and in its colours once it is open.
TEST_F(LandMapSequencesDisplay, EveryLandShowsItsBossFigure)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE("land " + std::to_string(land));
        Prepare(land, true, 1, -1);
        SceneLandMap* map = EnterLand(land, 10);
        ASSERT_TRUE(map);
        MapNodeSprite* boss = map->GetBossMapNode();
        ASSERT_TRUE(boss);
        const std::vector<Point_t<float>> view =
            map->GetNewSceneLocation(boss->GetLocation(), map->GetMapNodeSpriteIndex(boss));
        map->GetMapItemsContainer()->SetLocation(view.back().x, view.back().y);
        Sprite* idle = dynamic_cast<Sprite*>(map->GetChild("Boss_Idle", true));
        Sprite* angry = dynamic_cast<Sprite*>(map->GetChild("Boss_Angry", true));
        ASSERT_TRUE(idle && angry);
        Frames(100);
        const Shot shot;
        KeepShot(shot, "game-land-" + std::to_string(land) + "-boss");
        idle->SetVisible(false);
        angry->SetVisible(false);
        Frame();
        const Shot without;
        const int left = static_cast<int>(idle->GetScreenX()), top = static_cast<int>(idle->GetScreenY());
        const int size = static_cast<int>(idle->GetWidth());
        EXPECT_GT(Changed(shot, without, left, top, left + size, top + size), size * size / 8) << "the figure shows";
    }
}
