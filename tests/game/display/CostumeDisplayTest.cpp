// Every costume as a player meets it, on the game's own data and art in the
// suite's window: sheets of every set on the small and the large figure over
// the sixteen body colours, where each piece must stand out from every
// colour; the wardrobe wearing each land's bonus set and the shop's
// mannequin in its shop set; locked picker icons showing their pieces under
// the lock; and the copy-costume dialog. The pictures are kept in
// build/tests/artefacts/costumes/.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCopyCostume.h"
#include "framework/SceneManager.h"
#include "game/display/KeptShot.h"
#include "game/display/WindowInputFixture.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/ExpandableButtonSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneShop.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const char* const FOLDER = "costumes";
const char* const SECTIONS[] = {"default", "avatarlarge", "avatarsmall", "scenecloset", "sceneshop"};
// The sets in the outfit scenes' order: per land its shop set, then its bonus set; then the rewards.
const char* const SETS[] = {"1_2", "1_1", "2_2", "2_1", "3_2", "3_1", "4_2", "4_1", "5_2", "5_1",
                            "6_2", "6_1", "7_2", "7_1", "8_2", "8_1", "SPN_1", "FBK_1", "MBL_1"};
const int SET_COUNT = 19;
const int COSTUMES = 3 * QuarrixPlayer::OUTFIT_COUNT;

// Screen changes that do not wait (every section is loaded first).
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP_NODELAY" wait="false" />
</Node></root>
)";

// A set's head, face and body piece.
std::vector<std::string> Names(const std::string& set) { return {set + "_1", set + "_2", set + "_3"}; }

std::vector<std::string> Worn(const AvatarSprite& avatar)
{
    const TZVector<UTF8String> names = avatar.GetCurrentOutfitNames();
    return std::vector<std::string>(names.begin(), names.end());
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class CostumeFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        // The string table reaches the basic properties as the data manager reads it, as in the game.
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            g_App->m_ObjectFactory->SetFactory(type, g_App->m_BasicProperties);
        const std::string scratch = TestSupport::MakeScratchDir("costume-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        for (const char* file : {"properties/avatar.xml", "properties/scenes.xml", "properties/dialogs.xml",
                                 "properties/sceneshop.xml", "properties/strings.xml"})
            g_App->m_DataManager->AddFile(file);
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = 1;
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }

    void TearDown() override
    {
        if (g_App)
            g_App->m_BasicProperties.reset();
        WindowInputFixture::TearDown();
    }
};

class CostumeDisplay : public DisplayFixture<CostumeFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix costumes"); }

    void TearDown() override
    {
        m_Figures.clear();
        DisplayFixture<CostumeFixture>::TearDown();
    }

    void Start()
    {
        UseDisplay();
        if (HasFatalFailure())
            return;
        for (const char* section : SECTIONS)
            Load(section);
    }

    // Frames of game time on the manual clock, each drawn.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            while (Platform::DispatchOneSystemEvent())
            {
            }
            m_Driver.Frame(20);
            m_Manager->OnUpdate(20);
            DrawTree(m_Driver, Color(0xFF000000u));
        }
    }

    void OwnEveryCostume()
    {
        for (int costume = 0; costume < COSTUMES; ++costume)
            m_Profile->SetHasCostume(costume);
    }

    // A new scene of that name made current; the previous one goes as the game lets it go.
    template <class T>
    T* Enter(const char* name)
    {
        for (const char* section : SECTIONS)
            Load(section);
        auto* scene = dynamic_cast<T*>(m_Manager->CreateScene(name));
        EXPECT_TRUE(scene) << name;
        if (scene)
            m_Manager->GotoScene(scene);
        return scene;
    }

    // A figure on a sheet, its feet's centre at (x, y).
    struct Figure
    {
        SmartPtr<AvatarSprite> avatar;
        std::string set;
        int left, top, right, bottom; // its place on the screen
    };

    // A figure dressed in the set, standing at (x, y) and scaled about its feet.
    void Stand(bool large, float x, float y, float scale, const std::string& set, int colour)
    {
        auto* avatar = new AvatarSprite(large, false, false);
        avatar->SetLocation(x - 0.5f * avatar->GetWidth(), y - avatar->GetHeight());
        avatar->SetScale(scale);
        avatar->SetParentScene(m_Scene.get());
        m_Scene->AddChild(avatar);
        const std::vector<std::string> names = Names(set);
        avatar->SetOutfit(std::vector<UTF8String>(names.begin(), names.end()));
        avatar->ChangeColor(colour);
        // The shirt reaches a little beyond the figure's sides.
        const float half = 0.5f * avatar->GetWidth() * scale + 2, height = avatar->GetHeight() * scale;
        m_Figures.push_back(Figure{avatar, set, static_cast<int>(x - half), static_cast<int>(y - height - 4),
                                   static_cast<int>(x + half), static_cast<int>(y + 2)});
    }

    // Each piece of every figure on the sheet must show over its body colour:
    // of the figure's pixels the piece covers solidly (drawn alone over black
    // and over white, the same), most must change when it is worn. See-through
    // glass is left out: it is meant to show the eyes. Keeps the dressed sheet.
    void ExpectEveryPieceShows(const std::string& sheet)
    {
        auto draw = [&](bool figure, int piece, const Color& background = Color(0xFF1A2330u)) {
            for (const Figure& f : m_Figures)
            {
                AvatarSprite* avatar = f.avatar.get();
                avatar->GetBaseBody()->SetVisible(figure);
                avatar->GetBaseHead()->SetVisible(figure);
                Sprite* pieces[] = {avatar->GetHeadPiece(), avatar->GetFacePiece(), avatar->GetBodyPiece()};
                for (int i = 0; i < 3; ++i)
                    if (pieces[i])
                        pieces[i]->SetVisible(piece < 0 ? piece == -1 : piece == i);
            }
            DrawTree(m_Driver, background);
            return Shot();
        };
        const Color black(0xFF000000u), white(0xFFFFFFFFu);
        const Shot bare = draw(true, -2), dressed = draw(true, -1);
        const Shot onBlack[3] = {draw(false, 0, black), draw(false, 1, black), draw(false, 2, black)};
        const Shot onWhite[3] = {draw(false, 0, white), draw(false, 1, white), draw(false, 2, white)};
        KeepShot(dressed, sheet, false, FOLDER);
        const Rgb clear = bare.At(0, 0);
        const char* const slots[] = {"hat", "face", "shirt"};
        for (const Figure& f : m_Figures)
        {
            for (int piece = 0; piece < 3; ++piece)
            {
                int covered = 0, shown = 0;
                for (int y = std::max(0, f.top); y < std::min(HEIGHT, f.bottom); ++y)
                    for (int x = std::max(0, f.left); x < std::min(WIDTH, f.right); ++x)
                    {
                        if (Distance(onBlack[piece].At(x, y), onWhite[piece].At(x, y)) > 80 ||
                            Distance(bare.At(x, y), clear) < 30)
                            continue;
                        ++covered;
                        shown += Distance(dressed.At(x, y), bare.At(x, y)) >= 60;
                    }
                EXPECT_GT(covered, 0) << sheet << ": " << f.set << "'s " << slots[piece] << " is not drawn";
                EXPECT_GE(shown, covered * 0.6)
                    << sheet << ": " << f.set << "'s " << slots[piece] << " hardly shows on colour "
                    << f.avatar->GetColorIndex() << " (" << shown << " of " << covered << " pixels)";
            }
        }
        for (const Figure& f : m_Figures)
            f.avatar->SetObsolete(true);
        m_Figures.clear();
        Frames(1);
    }

    std::vector<Figure> m_Figures;
};
} // namespace

TEST_F(CostumeDisplay, EverySetStandsOutOnEveryBodyColourAtBothSizes)
{
    Start();
    if (HasFatalFailure())
        return;
    // Small figures as on the maps: a set per row, the sixteen colours across.
    for (int first = 0; first < SET_COUNT; first += 8)
    {
        for (int row = 0; row < 8 && first + row < SET_COUNT; ++row)
            for (int colour = 1; colour <= AvatarSprite::COLOR_COUNT; ++colour)
                Stand(false, 36.0f + 61.0f * (colour - 1), 84.0f + 92.0f * row, 1.0f, SETS[first + row], colour);
        ExpectEveryPieceShows("small-sets-" + std::to_string(first / 8 + 1));
    }
    // Large figures, shrunk to fit a row: the same.
    for (int first = 0; first < SET_COUNT; first += 5)
    {
        for (int row = 0; row < 5 && first + row < SET_COUNT; ++row)
            for (int colour = 1; colour <= AvatarSprite::COLOR_COUNT; ++colour)
                Stand(true, 34.0f + 63.0f * (colour - 1), 146.0f + 152.0f * row, 0.38f, SETS[first + row], colour);
        ExpectEveryPieceShows("large-sets-" + std::to_string(first / 5 + 1));
    }
}

TEST_F(CostumeDisplay, TheWardrobeWearsEachLandsBonusSetAndTheShopsMannequinItsShopSet)
{
    Start();
    if (HasFatalFailure())
        return;
    OwnEveryCostume();
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE("land " + std::to_string(land));
        m_Profile->m_CurrentLand = land;
        auto* closet = Enter<SceneCloset>(SceneCloset::NAME);
        ASSERT_TRUE(closet);
        closet->m_ReturnSceneName = "SCENE_SHOP";
        Frames(60);
        AvatarSprite* avatar = closet->GetAvatar();
        ASSERT_TRUE(avatar);
        for (int slot = 0; slot < 3; ++slot)
            closet->ChangeOutfit(slot, 2 * land);
        Frames(5);
        EXPECT_EQ(Worn(*avatar), Names(std::to_string(land) + "_1"));
        KeepShot(Shot(), "wardrobe-land-" + std::to_string(land), false, FOLDER);

        auto* shop = Enter<SceneShop>(SceneShop::NAME);
        ASSERT_TRUE(shop);
        Frames(30);
        AvatarSprite* mannequin = shop->GetMannequin();
        ASSERT_TRUE(mannequin);
        const std::vector<std::string> offered = Names(std::to_string(land) + "_2");
        EXPECT_EQ(Worn(*mannequin), offered);
        Sprite* pieces[] = {mannequin->GetHeadPiece(), mannequin->GetFacePiece(), mannequin->GetBodyPiece()};
        for (int slot = 0; slot < 3; ++slot)
        {
            ASSERT_TRUE(pieces[slot]);
            EXPECT_EQ(pieces[slot]->GetImage(), m_Resources->GetImage("OUTFIT_" + offered[slot], "avatarlarge"))
                << "the mannequin wears the real " << offered[slot];
        }
        KeepShot(Shot(), "shop-land-" + std::to_string(land), false, FOLDER);
    }
}

TEST_F(CostumeDisplay, LockedIconsShowTheirPiecesUnderTheLockAndTheCodeDialogShowsTheFigure)
{
    Start();
    if (HasFatalFailure())
        return;
    // Only the jungle's two sets are owned; every other hat stays locked.
    for (int slot = 0; slot < 3; ++slot)
        for (int outfit = 1; outfit <= 2; ++outfit)
            m_Profile->SetHasCostume(slot * QuarrixPlayer::OUTFIT_COUNT + outfit - 1);
    auto* closet = Enter<SceneCloset>(SceneCloset::NAME);
    ASSERT_TRUE(closet);
    closet->m_ReturnSceneName = "SCENE_SHOP";
    Frames(60);
    ExpandableButtonSprite* head = closet->GetPicker(0);
    ASSERT_TRUE(head && head->IsExpanded());
    const Shot locked;
    KeepShot(locked, "wardrobe-locked-hats", false, FOLDER);
    // Under a locked icon's cover the hat itself shows: hiding it changes a
    // tenth of the cell at least. (Without promotions the last two stay hidden.)
    const TZVector<SmartPtr<Sprite>>& icons = head->GetOutfitIcons();
    ASSERT_EQ(icons.size(), QuarrixPlayer::OUTFIT_COUNT + 1);
    std::vector<int> hidden;
    for (int i = 3; i < icons.size(); ++i)
        if (icons[i]->IsVisible())
        {
            hidden.push_back(i);
            icons[i]->GetChild("PIECE", false)->SetVisible(false);
        }
    EXPECT_GE(hidden.size(), 15u);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot covers;
    for (int i : hidden)
    {
        const int x = static_cast<int>(icons[i]->GetScreenX()), y = static_cast<int>(icons[i]->GetScreenY());
        int changed = 0;
        for (int py = y; py < y + 64; ++py)
            for (int px = x; px < x + 64; ++px)
                changed += Distance(locked.At(px, py), covers.At(px, py)) > 30;
        EXPECT_GT(changed, 64 * 64 / 10) << "locked icon " << i << " hardly shows its hat";
        icons[i]->GetChild("PIECE", false)->SetVisible(true);
    }

    // The avatar code dialog over the wardrobe, the fan page's knight in colour 5.
    m_Profile->m_AvatarNames.clear();
    for (const std::string& name : Names("FBK_1"))
        m_Profile->m_AvatarNames.push_back(UTF8String(name));
    m_Profile->m_AvatarColorIndex = 5;
    auto* dialog = dynamic_cast<DialogCopyCostume*>(closet->ConstructDialog("DIALOG_COPY_COSTUME"));
    ASSERT_TRUE(dialog);
    closet->ActivateDialog(dialog);
    Frames(40);
    ASSERT_TRUE(dialog->GetAvatar());
    auto* code = dynamic_cast<Label*>(dialog->GetChild("AVATAR_CODE", true));
    ASSERT_TRUE(code);
    EXPECT_EQ(std::string(code->GetText()), "10_1_1:10_1_2:10_1_3:5");
    Sprite* hood = dialog->GetAvatar()->GetFacePiece();
    ASSERT_TRUE(hood);
    EXPECT_EQ(hood->GetImage(), m_Resources->GetImage("OUTFIT_FBK_1_2", "avatarlarge"));
    KeepShot(Shot(), "copy-costume", false, FOLDER);
}
