// The tiny mode from the game's own descriptions: its board is the classic
// board on 24 rows by 18 columns whatever the scene's look, placed as mode 20
// places it, drawn with the small block strips so that it fits the screen.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "main/BlockSprite.h"
#include "main/GameBoardTiny.h"
#include "resources/ResourceManager.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

class TinyBoardTest : public PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
        AddProfile();
    }

    // Mode 20 as the developer launch screen starts it: level 15.
    TestPlayScene* EnterTiny(int aesthetic = 0)
    {
        return Enter("SCENE_GAME_TINY", [=](TestPlayScene& scene) {
            scene.SetAestheticMode(aesthetic);
            scene.SetMode(eGameMode::TINY);
            scene.m_Level = 15;
        });
    }

    static std::shared_ptr<Image> Strip(const std::string& name)
    {
        return g_App->m_ResourceManager->GetImage(name, "scenegamebase");
    }
};

TEST_F(TinyBoardTest, ModeTwentyPlacesOneTinyBoardWithoutCovers)
{
    TestPlayScene* scene = EnterTiny();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetBoards().size(), 1u);
    auto* board = dynamic_cast<GameBoardTiny*>(scene->GetBoards()[0].get());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->GetParentScene(), scene);
    EXPECT_TRUE(Near(board->GetScale(), 1.0f));
    EXPECT_TRUE(Near(board->GetX(), 340) && Near(board->GetY(), 23));
    EXPECT_EQ(scene->GetChild("GAMEBOARD_Z_PLACEHOLDER", true)->GetSibling(), board);
    EXPECT_EQ(board->GetBlockCover(false), nullptr);
    EXPECT_EQ(board->GetBlockCover(true), nullptr);
    EXPECT_EQ(board->GetLevel(), 15);
    EXPECT_EQ(scene->Count("StartGame 15"), 1) << "the level starts as any quick-play level";
}

TEST_F(TinyBoardTest, TheGridIsTwentyFourByEighteenWhateverTheLook)
{
    for (int aesthetic : {0, 1, 2})
    {
        SCOPED_TRACE("aesthetic mode " + std::to_string(aesthetic));
        TestPlayScene* scene = EnterTiny(aesthetic);
        ASSERT_TRUE(scene);
        GameBoardBase* board = scene->GetBoards().at(0).get();
        EXPECT_EQ(board->GetRows(), 24);
        EXPECT_EQ(board->GetColumns(), 18);
        // Every cell has its block, drawn from the small strip.
        BlockSprite* corner = board->GetBlockSprite(23, 17);
        ASSERT_TRUE(corner);
        ASSERT_TRUE(corner->GetBlockImage());
        EXPECT_EQ(corner->GetBlockImage()->GetImage(), Strip("GAME_BLOCK_0_SMALL"));
        // The whole grid stands on the 1024 by 768 screen.
        const Rectangle_t<float> rect = board->GetGameBoardRect();
        EXPECT_GT(rect.height, 0);
        EXPECT_LE(rect.y + rect.height, 768.0f) << rect.y << " + " << rect.height;
        EXPECT_LE(rect.x + rect.width, 1024.0f);
    }
}

TEST_F(TinyBoardTest, EachPaletteNamesItsSmallStrip)
{
    GameBoardTiny board;
    const std::pair<int, const char*> names[] = {{0, "GAME_BLOCK_0_SMALL"}, {3, "GAME_BLOCK_3_SMALL"},
                                                 {8, "GAME_BLOCK_8_SMALL"}, {12, "GAME_BLOCK_12_SMALL"}};
    for (const auto& name : names)
        EXPECT_EQ(board.GetBlockResourceName(name.first), name.second);

    // A palette change keeps the blocks on the small strips.
    TestPlayScene* scene = EnterTiny();
    ASSERT_TRUE(scene);
    scene->SetPaletteNumber(3);
    BlockSprite* block = scene->GetBoards().at(0)->GetBlockSprite(0, 0);
    ASSERT_TRUE(block && block->GetBlockImage());
    EXPECT_EQ(block->GetBlockImage()->GetImage(), Strip("GAME_BLOCK_3_SMALL"));
}
} // namespace
