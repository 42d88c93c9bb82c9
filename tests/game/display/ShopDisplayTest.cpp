// The shop on the game's own data and art, reached from the developer launch
// screen and driven as a player drives it: xdotool moves and clicks on the
// window and the platform's events carry them to the scene. A new player in
// land 1 takes the free scrambler (the confirm dialog shows the free text),
// buys a backpack, is refused the exit and steered to the wardrobe, and the
// profile holds what was bought. Screenshots stay in the artefacts folder.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/StandInScenes.h"
#include "dialogs/DialogShopConfirm.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "main/BlockTypes.h"
#include "game/display/KeptShot.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "message/iMessageListener.h"
#include "platform/Platform.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneShop.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

using namespace TZ2;

namespace
{
const char* const TITLE = "Quarrix shop";

// Screen changes that do not wait (the test loads every section first), and
// a wardrobe stand-in until its own scene lands.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
  <FadeBlackTransition id="TRANSITION_TIP_NODELAY" wait="false" />
  <StandInCloset id="SCENE_CLOSET" width="1024" height="768" />
</Node></root>
)";

const char* const SECTIONS[] = {"default", "scenemap", "sceneshop", "avatarlarge"};

class ShopFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        GameTest::RegisterStandIns(*g_App->m_ObjectFactory);
        const std::string scratch = TestSupport::MakeScratchDir("shop-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        for (const char* file : {"properties/scenes.xml", "properties/dialogs.xml", "properties/avatar.xml",
                                 "properties/sceneshop.xml"})
            g_App->m_DataManager->AddFile(file);
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();

        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        const std::pair<const char*, const char*> strings[] = {
            {"CTEXT_OK", "OK"},
            {"CTEXT_CANCEL", "Cancel"},
            {"CTEXT_DIGIT_GROUPING_SYMBOL", ","},
            {"TEXT_LAND_1", "The Jungle"},
            {"TEXT_OUTFIT", "Outfit"},
            {"TEXT_SHOP_PURCHASE_ITEM", "Buy it for # coins?"},
            {"TEXT_SHOP_PURCHASE_FREE_ITEM", "Take it for free?"},
            {"TEXT_SHOP_POWERUP_SCRAMBLER_NAME", "Scrambler"},
            {"TEXT_SHOP_BACKPACK_NAME_1", "Small Backpack"},
            {"TEXT_SHOP_BACKPACK_1", "Carry 2 of each power-up."}};
        for (const auto& text : strings)
            g_App->m_BasicProperties->m_StringProperties[text.first] = text.second;
    }

    void TearDown() override
    {
        if (g_App)
            g_App->m_BasicProperties.reset();
        WindowInputFixture::TearDown();
    }
};

class ShopDisplay : public DisplayFixture<ShopFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    void Frame()
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        DrawTree(m_Driver, Color(0xFF000000u));
    }

    // Frames until the condition holds, at most the frames given; true when it did.
    bool Until(const std::function<bool()>& condition, int frames = 150)
    {
        return TestSupport::WaitFor(condition, [this] { Frame(); }, frames);
    }

    // A move onto the node first (the shop selects on movement), then the click.
    ::testing::AssertionResult Pick(GameNode* node)
    {
        const Point_t<int> at = Centre(node);
        if (::testing::AssertionResult moved = m_Input.MoveTo(at.x - 3, at.y); !moved)
            return moved;
        return ClickOn(node);
    }

    // A dialog that fades in takes clicks once the fade is over.
    bool TakesInput(Dialog* dialog)
    {
        return dialog && Until([dialog] { return dialog->IsInputListenerActive(); });
    }

    QuarrixPlayer& NewPlayer(int coins)
    {
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        auto profile = std::make_shared<QuarrixPlayer>("Ann");
        profile->m_CurrentLand = 1;
        profile->m_Coins = coins;
        g_App->m_PlayerManager->AddPlayer(profile);
        return *profile;
    }

    SceneShop* EnterShopFromLaunchScreen()
    {
        for (const char* section : SECTIONS)
            Load(section);
        auto* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        m_Manager->GotoScene(map);
        EXPECT_TRUE(Until([&] { return map->IsActive(); }));
        EXPECT_TRUE(UseWindowInput());
        EXPECT_TRUE(ClickOn(map->GetChild("BUTTON_PLAY_SHOP", true)));
        SceneShop* shop = nullptr;
        // Through the tip transition's fade.
        EXPECT_TRUE(Until([&] {
            shop = dynamic_cast<SceneShop*>(m_Manager->GetCurrentScene());
            return shop != nullptr;
        })) << "the launch screen's shop button did not open the shop";
        for (int i = 0; i < 10; ++i)
            Frame();
        return shop;
    }

    DialogShopConfirm* Confirm(SceneShop& shop)
    {
        return dynamic_cast<DialogShopConfirm*>(shop.GetDialog(DialogShopConfirm::NAME));
    }
};
} // namespace

TEST_F(ShopDisplay, ANewPlayerTakesTheFreeScramblerBuysABackpackAndIsSteeredToTheWardrobe)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    QuarrixPlayer& player = NewPlayer(150);
    SceneShop* shop = EnterShopFromLaunchScreen();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->m_ReturnToDevMap, 1);
    ASSERT_TRUE(shop->GetMannequin());
    KeepShot(Shot(), "shop-land-1");

    // The free scrambler: the badge, an empty price, the free text.
    SceneShop::ItemInfo* scrambler = shop->GetItem(8);
    ASSERT_TRUE(scrambler && scrambler->m_FreeBadge);
    EXPECT_TRUE(scrambler->m_FreeBadge->IsVisible());
    EXPECT_EQ(scrambler->m_Price, 0);
    ASSERT_TRUE(Pick(scrambler->m_Bucket.get()));
    ASSERT_TRUE(Until([&] { return Confirm(*shop) != nullptr; }))
        << "the scrambler's bucket did not open the confirm dialog";
    DialogShopConfirm* dialog = Confirm(*shop);
    Label* message = dynamic_cast<Label*>(dialog->GetChild("MESSAGE", true));
    ASSERT_TRUE(message);
    EXPECT_EQ(std::string(message->GetText()), "Take it for free?");
    ASSERT_TRUE(TakesInput(dialog)) << "the confirm dialog fades in";
    KeepShot(Shot(), "shop-confirm-free");
    ASSERT_TRUE(Pick(dialog->GetChild("BUTTON_OK", true)));
    ASSERT_TRUE(Until([&] { return player.Stock(BLOCK_SCRAMBLE_BOMB) == 1; })) << "OK took the scrambler";
    EXPECT_TRUE(player.GetBoughtFreeShopItem(0));
    EXPECT_EQ(player.m_Coins, 150);
    EXPECT_FALSE(scrambler->m_FreeBadge->IsVisible());
    EXPECT_EQ(scrambler->m_Price, 15);

    // A backpack for 100 coins.
    SceneShop::ItemInfo* backpack = shop->GetItem(2);
    ASSERT_TRUE(backpack && backpack->m_Bucket);
    const int resting = backpack->m_Bucket->GetCurrentFrame();
    ASSERT_TRUE(Until([&] { return Confirm(*shop) == nullptr; })) << "the first confirm dialog went";
    ASSERT_TRUE(Pick(backpack->m_Bucket.get()));
    ASSERT_TRUE(Until([&] { return Confirm(*shop) != nullptr; })) << "the backpack's bucket opened no confirm dialog";
    message = dynamic_cast<Label*>(Confirm(*shop)->GetChild("MESSAGE", true));
    ASSERT_TRUE(message);
    EXPECT_EQ(std::string(message->GetText()), "Buy it for 100 coins?");
    ASSERT_TRUE(TakesInput(Confirm(*shop))) << "the confirm dialog fades in";
    ASSERT_TRUE(Pick(Confirm(*shop)->GetChild("BUTTON_OK", true)));
    ASSERT_TRUE(Until([&] { return player.HasBackpack(0); })) << "OK bought the backpack";
    EXPECT_EQ(player.m_Coins, 50);
    EXPECT_EQ(backpack->m_Price, 200);
    // The scrambler, at its limit of one, is buyable again with the backpack.
    EXPECT_FALSE(scrambler->m_Availability->IsVisible());
    ASSERT_TRUE(Until([&] { return Confirm(*shop) == nullptr; }, 50));
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(std::string(shop->GetTrayCountLabel(1)->GetText()), "1");
    EXPECT_EQ(shop->GetTraySprite(1)->GetCurrentFrame(), 88);
    // The next backpack's bucket, the pointer away on the dialog's OK: not pressed.
    EXPECT_EQ(backpack->m_Bucket->GetCurrentFrame(), resting) << "the backpack's bucket stays pressed";
    KeepShot(Shot(), "shop-bought");

    // The exit is refused until the wardrobe was visited.
    ASSERT_TRUE(Pick(shop->GetChild("BUTTON_EXIT_SHOP", true)));
    ASSERT_TRUE(Until([&] { return shop->IsForcedToWardrobe(); })) << "the exit steers to the wardrobe";
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(shop->GetChild("FORCE_PLAYER_TO_WARDROBE_OVERLAY", true)->IsVisible());
    EXPECT_FALSE(backpack->m_Bucket->IsEnabled());
    KeepShot(Shot(), "shop-steered-to-wardrobe");
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    EXPECT_EQ(Confirm(*shop), nullptr) << "the buckets are closed while steering";

    // The mannequin's area leads to the wardrobe and claims land 1's costume.
    ASSERT_TRUE(Pick(shop->GetChild("WARDROBE_AREA_BUTTON", true)));
    ASSERT_TRUE(Until([&] {
        Scene* current = m_Manager->GetCurrentScene();
        return current && current->GetName() == "SCENE_CLOSET";
    })) << "the mannequin's area did not lead to the wardrobe";
    EXPECT_TRUE(player.GetClaimedShopCostume(1));
    for (int costume : {0, 19, 38})
        EXPECT_TRUE(player.HasCostume(costume)) << costume;
}
