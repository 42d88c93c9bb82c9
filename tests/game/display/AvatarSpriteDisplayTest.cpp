// The avatar's plain figure as a player sees it: a head on a body in the
// avatar's colour, standing on its bottom centre, and its colour changes.
#include <gtest/gtest.h>

#include "game/display/GameDataBoardFixture.h"
#include "main/AvatarSprite.h"
#include "math/Color.h"

using namespace TZ2;

namespace
{
// The figure needs no resources of the game.
class AvatarDisplay : public DisplayFixture<GameDataBoardFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix avatar"); }
    void SetUpResources() override {}
};
} // namespace

TEST_F(AvatarDisplay, TheFigureStandsOnItsFeetInItsColour)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, false));
    avatar->SetAnchorPoint(ANCHOR_BOTTOM);
    avatar->SetPivotPoint(ANCHOR_BOTTOM);
    avatar->SetLocation(300, 400);
    avatar->ChangeColor(3);
    avatar->SetParentScene(m_Scene.get());
    m_Scene->AddChild(avatar.get());
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-avatar");

    // Body just above the feet and head near the top, in colour 3 (red).
    for (int y : {392, 290})
    {
        const Rgb c = shot.At(300, y);
        EXPECT_TRUE(c.r > c.g + 80 && c.r > c.b + 80) << y << ": " << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_EQ(shot.Lit(0, 401, 1023, 767), 0) << "nothing below its feet";
    EXPECT_EQ(shot.Lit(0, 0, 1023, 400 - 129), 0) << "nothing above its head";

    // Colours run 1 to 16 and wrap; values outside change nothing.
    const std::pair<int, int> changes[] = {{-1, 4}, {16, 16}, {-1, 1}, {0, 1}, {17, 1}};
    for (const auto& change : changes)
    {
        avatar->ChangeColor(change.first);
        EXPECT_EQ(avatar->GetColorIndex(), change.second) << change.first;
    }
    // The outfit keeps three names or none.
    avatar->SetOutfit({"OUTFIT_PIRATE_HAT", "OUTFIT_NAKED_FACE"});
    EXPECT_EQ(avatar->GetOutfit()[0], "OUTFIT_NAKED_HEAD");
    avatar->SetOutfit({"OUTFIT_PIRATE_HAT", "OUTFIT_NAKED_FACE", "OUTFIT_DIVING_SUIT"});
    EXPECT_EQ(avatar->GetOutfit()[2], "OUTFIT_DIVING_SUIT");
}
