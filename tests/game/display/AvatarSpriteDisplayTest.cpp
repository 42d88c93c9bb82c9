// The avatar as a player sees it, on the game's own outfit scenes and
// generated pictures: large and small figures, the shop's mannequin, the
// sixteen colours and figures dressed by name and by index.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/display/GameDataBoardFixture.h"
#include "graphics/Image.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"

using namespace TZ2;

namespace
{
// The large figure's size; the small one is about a quarter of it.
const float LARGE_WIDTH = 150.0f;
const float LARGE_HEIGHT = 270.0f;

class AvatarDisplay : public DisplayFixture<GameDataBoardFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix avatar"); }

    void SetUpResources() override
    {
        UseGameClassesAndResources();
        g_App->m_DataManager->AddFile("properties/avatar.xml");
        g_App->m_DataManager->Reload();
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }

    void TearDown() override
    {
        m_Figures.clear();
        if (g_App)
            g_App->m_PlayerManager.reset();
        m_Profile.reset();
        DisplayFixture<GameDataBoardFixture>::TearDown();
    }

    void Load()
    {
        for (const char* section : {"avatarlarge", "avatarsmall", "sceneshop"})
            m_Resources->WaitingFor(section, true);
        m_Resources->WaitForLoadingComplete(10);
    }

    // A figure standing with its feet's centre at (x, y); it scales about its feet.
    AvatarSprite* Stand(AvatarSprite* avatar, float x, float y, float scale = 1.0f)
    {
        avatar->SetLocation(x - 0.5f * avatar->GetWidth(), y - avatar->GetHeight());
        if (scale != 1.0f)
            avatar->SetScale(scale);
        avatar->SetParentScene(m_Scene.get());
        m_Scene->AddChild(avatar);
        m_Figures.push_back(avatar);
        return avatar;
    }

    // The screen point of a point in a large figure standing at (x, y).
    static std::pair<int, int> At(float x, float y, float ax, float ay)
    {
        return {static_cast<int>(x - LARGE_WIDTH / 2 + ax), static_cast<int>(y - LARGE_HEIGHT + ay)};
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
    std::vector<SmartPtr<AvatarSprite>> m_Figures;
};

// The strongest channel, clearly ahead of the others: 0 red, 1 green, 2 blue, -1 none.
int Leading(const Rgb& c)
{
    if (c.r > c.g + 60 && c.r > c.b + 60)
        return 0;
    if (c.g > c.r + 60 && c.g > c.b + 30)
        return 1;
    if (c.b > c.r + 60 && c.b > c.g + 30)
        return 2;
    return -1;
}
} // namespace

TEST_F(AvatarDisplay, FiguresInColoursAndOutfitsByNameAndByIndex)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    Load();

    // Top row, large: bare in red (colour 3); an orange swimming cap, the prize
    // wheel's mask and a blue uniform shirt by name; the fan page's knight, its
    // coif (a hood) under the helm; the wardrobe's figure dressed by index; the
    // shop's mannequin in the prize wheel's set.
    const float top = 300.0f;
    AvatarSprite* bare = Stand(new AvatarSprite(true, false, false), 100, top);
    bare->ChangeColor(3);
    bare->SetOutfit(std::vector<UTF8String>{"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"});
    AvatarSprite* named = Stand(new AvatarSprite(true, false, false), 290, top);
    named->SetOutfit(std::vector<UTF8String>{"2_2_1", "SPN_1_2", "3_1_3"});
    named->ChangeColor(12);
    AvatarSprite* hooded = Stand(new AvatarSprite(true, false, false), 480, top);
    hooded->SetOutfit(std::vector<UTF8String>{"FBK_1_1", "FBK_1_2", "FBK_1_3"});
    hooded->ChangeColor(10);
    AvatarSprite* wardrobe = Stand(new AvatarSprite(true, false, true), 670, top);
    wardrobe->ChangeColor(5);
    wardrobe->ChangeBodyOutfit(10);
    wardrobe->ChangeHeadOutfit(16);
    wardrobe->ChangeFaceOutfit(0);
    AvatarSprite* mannequin = Stand(new AvatarSprite(true, true, false), 860, top);
    mannequin->SetOutfit(std::vector<UTF8String>{"SPN_1_1", "SPN_1_2", "SPN_1_3"});

    // Middle row, small: the sixteen colours, every other one dressed.
    for (int color = 1; color <= AvatarSprite::COLOR_COUNT; ++color)
    {
        AvatarSprite* small = Stand(new AvatarSprite(false, false, false), 52.0f + 58.0f * (color - 1), 420);
        const int land = (color + 1) / 2;
        if (color % 2 == 0)
            small->SetOutfit(std::vector<UTF8String>{UTF8String(std::to_string(land) + "_1_1"), "OUTFIT_NAKED_FACE",
                                                     UTF8String(std::to_string(land) + "_2_3")});
        else
            small->SetOutfit(std::vector<UTF8String>{"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"});
        small->ChangeColor(color);
    }
    // Bottom rows, large at 0.4: the sixteen colours bare.
    for (int color = 1; color <= AvatarSprite::COLOR_COUNT; ++color)
    {
        AvatarSprite* large = Stand(new AvatarSprite(true, false, false), 70.0f + 120.0f * ((color - 1) % 8),
                                    color <= 8 ? 590.0f : 730.0f, 0.4f);
        large->SetOutfit(std::vector<UTF8String>{"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"});
        large->ChangeColor(color);
    }
    DrawTree(m_Driver, Color(0xFF101820u));
    const Shot shot;
    shot.Save("game-avatar");

    // The images are the colour's, written in two digits.
    ResourceManager& resources = *m_Resources;
    EXPECT_EQ(wardrobe->GetBaseBody()->GetImage(), resources.GetImage("AVATAR_BASE_BODY_05", "avatarlarge"));
    EXPECT_EQ(wardrobe->GetBaseHead()->GetImage(), resources.GetImage("AVATAR_BASE_HEAD_05", "avatarlarge"));
    EXPECT_EQ(wardrobe->GetOutfitList(0)[0]->GetImage(), resources.GetImage("AVATAR_BASE_FUSE_05", "avatarlarge"));
    EXPECT_EQ(bare->GetHeadPiece()->GetImage(), resources.GetImage("AVATAR_BASE_FUSE_03", "avatarlarge"));
    EXPECT_FALSE(mannequin->GetImage() == nullptr) << "the mannequin stands on its own picture";
    EXPECT_FLOAT_EQ(bare->GetWidth(), LARGE_WIDTH);
    EXPECT_FLOAT_EQ(bare->GetHeight(), LARGE_HEIGHT);

    struct Probe
    {
        const char* what;
        float x, ax, ay;
        int channel; // as Leading gives it; -2 for a light grey
    };
    const Probe probes[] = {
        {"the red head below the eyes", 100, 75, 175, 0},
        {"the red body", 100, 75, 230, 0},
        {"nothing but the fuse above the head", 100, 30, 40, -1},
        {"the orange cap", 290, 90, 72, 0},
        {"the blue shirt", 290, 42, 232, 2},
        {"the grey mail of the hood beside the head", 480, 141, 130, -2},
        {"the blue face in the hood's opening", 480, 75, 165, 2},
    };
    for (const Probe& p : probes)
    {
        const auto point = At(p.x, top, p.ax, p.ay);
        const Rgb c = shot.At(point.first, point.second);
        const bool lightGrey = Leading(c) == -1 && std::min({c.r, c.g, c.b}) > 80;
        EXPECT_TRUE(p.channel == -2 ? lightGrey : Leading(c) == p.channel)
            << p.what << " at " << point.first << "," << point.second << ": " << c.r << "," << c.g << "," << c.b;
    }
    // Nothing between the large figures' feet and the small figures' heads.
    const Rgb background = shot.At(5, 5);
    int drawn = 0;
    for (int y = static_cast<int>(top) + 2; y < 350; y += 3)
        for (int x = 0; x < WIDTH; x += 2)
            drawn += !Near(shot.At(x, y), background);
    EXPECT_EQ(drawn, 0) << "below the large figures' feet";
    // The small red figure (colour 3) stands in its colour.
    const Rgb smallRed = shot.At(52 + 58 * 2, 420 - 26);
    EXPECT_EQ(Leading(smallRed), 0) << smallRed.r << "," << smallRed.g << "," << smallRed.b;
}
