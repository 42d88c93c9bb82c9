// The alien and moon battles as a developer starts them, on the game's own
// data and art in the suite's window (the profile stands on the boss's land):
// a click made by xdotool on the launch screen starts each and confirms the
// boss intro, and the first attack is kept as a picture (a slimed block; the
// darkness with its hole under a pointer xdotool moved, read back from the
// window); a seeded player clicking the biggest group wins through the
// victory to the level complete dialog; a player who only pushes rows with
// the space bar reaches the score table and the retry dialog. Pictures are
// kept in build/tests/artefacts/.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "main/BlockTypes.h"
#include "main/GameBoardAlienBoss.h"
#include "scenes/SceneGameAlienBoss.h"
#include "scenes/SceneGameMoonBoss.h"

using namespace TZ2;
using namespace BossTest;

namespace
{
typedef Counting<SceneGameAlienBoss> CountingAlien;
typedef Counting<SceneGameMoonBoss> CountingMoon;

const Battle ALIEN = {"alien", "SCENE_GAME_ALIEN_BOSS", "BUTTON_PLAY_ALIEN_BOSS", 8, "scenegamealienboss",
                      "scenelandalien"};
const Battle MOON = {"moon", "SCENE_GAME_MOON_BOSS", "BUTTON_PLAY_MOON_BOSS", 6, "scenegamemoonboss",
                     "scenelanddesert"};

class AlienMoonDisplay : public BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix alien and moon battles"); }

    void RegisterBattles(ObjectFactory& factory) override
    {
        factory.SetFactory("SceneGameAlienBoss", std::make_shared<NodeFactory<CountingAlien>>());
        factory.SetFactory("SceneGameMoonBoss", std::make_shared<NodeFactory<CountingMoon>>());
    }

    static int SlimedBlocks(GameBoardBase* board)
    {
        return CountCells(board, [&](int row, int column) { return board->GetGridValue(row, column) == BLOCK_SLIMED; });
    }

    static std::string Cursor()
    {
        int x = 0, y = 0;
        Platform::GetCursorPos(g_App->m_GameWindow.get(), x, y);
        return std::to_string(x) + "," + std::to_string(y);
    }

    // The darkness's alpha in memory at a screen pixel.
    static int DarknessAlpha(SceneGameMoonBoss* moon, int x, int y)
    {
        const std::shared_ptr<ImageFrame> frame = moon->GetDarkOverlayDest()->GetFrame(0);
        ImageData* data = frame->GetImageData().get();
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(
                                                                data->GetPixelData()) +
                                                            static_cast<size_t>(y + frame->GetY()) * data->GetPitch());
        return static_cast<int>(row[x + frame->GetX()] >> 24);
    }
};
} // namespace

TEST_F(AlienMoonDisplay, TheAlienStartsFromTheLaunchScreenAndSlimesABlockOfThePlayersBoardOnly)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingAlien* boss = LaunchByClicks<CountingAlien>(ALIEN);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    EXPECT_FALSE(boss->GetBoards()[0]->IsAI());
    EXPECT_TRUE(boss->GetBoards()[1]->IsAI());
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 1500));
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GE(SlimedBlocks(boss->GetBoards()[0].get()), 1) << "a block slimed";
    EXPECT_EQ(SlimedBlocks(boss->GetBoards()[1].get()), 0) << "never the opponent's";
    Keep(Shot(), "boss-alien-attack");
}

TEST_F(AlienMoonDisplay, TheMoonStartsFromTheLaunchScreenAndItsDarknessHasAHoleUnderThePointer)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingMoon* boss = LaunchByClicks<CountingMoon>(MOON);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 4u);
    for (const auto& board : boss->GetBoards())
    {
        EXPECT_EQ(board->GetRows(), 14);
        EXPECT_EQ(board->GetColumns(), 12);
    }
    ASSERT_TRUE(boss->GetDarkOverlayDest());
    ASSERT_TRUE(FramesUntil([&] { return boss->IsDark(); }, 1500)) << "the moon attacks";
    // The pointer over the first board's middle, moved by xdotool.
    const Point_t<float> middle = boss->GetBoards()[0]->GetScreenCoordinatesFromRowColumn(7, 6, true);
    const int px = static_cast<int>(middle.x), py = static_cast<int>(middle.y);
    ASSERT_TRUE(m_Input.MoveTo(px, py));
    // The hole follows the pointer within frames, well inside the darkness's five seconds.
    ASSERT_TRUE(FramesUntil([&] { return DarknessAlpha(boss, px, py) == 0; }, 50, false))
        << "the hole follows the pointer; dark " << boss->IsDark() << ", dialogs " << boss->GetDialogs().size()
        << ", state " << static_cast<int>(boss->GetState()) << ", input " << boss->IsInputListenerActive() << boss->HandlesInput()
        << boss->IsVisible() << ", the game's pointer " << Cursor() << ", focused "
        << g_App->m_GameWindow->IsFocused();
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_EQ(DarknessAlpha(boss, px, py), 0) << "the frames drawn with the hole under the pointer";
    ASSERT_TRUE(boss->IsDark());
    // In memory: the mask's clear middle under the pointer, the whole darkness far away.
    const int far = DarknessAlpha(boss, 900, 700);
    EXPECT_GT(far, 200);
    EXPECT_EQ(DarknessAlpha(boss, px, py), 0);
    // On screen: lit blocks under the pointer, near black far from it on the fourth board.
    const Shot shot;
    Keep(shot, "boss-moon-darkness");
    const Point_t<float> away = boss->GetBoards()[3]->GetScreenCoordinatesFromRowColumn(3, 6, true);
    const Rgb under = shot.At(px, py);
    const Rgb dark = shot.At(static_cast<int>(away.x), static_cast<int>(away.y));
    // At alpha 0.92 a bright block still lends the darkness a little colour.
    EXPECT_GT(under.r + under.g + under.b, 120) << "a block shows through the hole";
    EXPECT_LT(dark.r + dark.g + dark.b, 100) << "the darkness elsewhere";
    EXPECT_GT(under.r + under.g + under.b, 3 * (dark.r + dark.g + dark.b));
    // The boss stays over the darkness.
    Sprite* sprite = boss->GetBossSprite(boss->GetCurrentBossAnimationState());
    ASSERT_TRUE(sprite && sprite->IsVisible());
    int lit = shot.Lit(static_cast<int>(sprite->GetScreenX()) + 64, static_cast<int>(sprite->GetScreenY()) + 64,
                       static_cast<int>(sprite->GetScreenX()) + 192, static_cast<int>(sprite->GetScreenY()) + 192);
    EXPECT_GT(lit, 2000) << "the moon drawn above its darkness";
}

TEST_F(AlienMoonDisplay, APlayerClickingTheBiggestGroupBeatsTheAlien)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingAlien* boss = EnterBattle<CountingAlien>(ALIEN);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss, 1);
    ExpectTheVictory(boss, ALIEN, false);
    EXPECT_GT(boss->m_Attacks, 0) << "the alien attacked meanwhile";
}

TEST_F(AlienMoonDisplay, APlayerClickingTheBiggestGroupsBeatsTheMoon)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingMoon* boss = EnterBattle<CountingMoon>(MOON);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss, 4);
    ExpectTheVictory(boss, MOON, false);
    EXPECT_GT(boss->m_Attacks, 0) << "the moon attacked meanwhile";
    EXPECT_FALSE(boss->IsDark());
}

TEST_F(AlienMoonDisplay, APlayerWhoOnlyPushesRowsLosesToTheAlienAndToTheMoon)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingAlien* alien = EnterBattle<CountingAlien>(ALIEN);
    ASSERT_TRUE(alien);
    LoseByPushingRows(alien, ALIEN);
    if (HasFatalFailure())
        return;
    CountingMoon* moon = EnterBattle<CountingMoon>(MOON);
    ASSERT_TRUE(moon);
    LoseByPushingRows(moon, MOON);
}
