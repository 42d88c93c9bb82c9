// The shop built from the game's own description on the real scene manager,
// and its confirm dialog: the price text, OK and Cancel; the new badges of a
// land's first visit; the refusal without coins and the free offer; a
// confirmation for an item no longer buyable, and OK once the pointer left the
// bucket; the steering to the wardrobe.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogShopConfirm.h"
#include "core/ObjectFactory.h"
#include "input/MouseMessageData.h"
#include "io/PlayerManager.h"
#include "main/BlockTypes.h"
#include "game/OptionsFixture.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneShop.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Returns what lies between the first open and the nearest close after it, without the markers
// themselves, or an empty string if either is missing. A nested element with the same closing tag
// would cut the result short.
std::string Between(const std::string& all, const std::string& open, const std::string& close)
{
    const size_t begin = all.find(open);
    const size_t end = all.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin + open.size(), end - begin - open.size());
}

// The wardrobe's class with nothing of its own built or played: the shop
// only tells it where to come back to.
class StandInCloset : public SceneCloset
{
public:
    // These overrides call SceneQuarrix directly and so skip SceneCloset's own steps, while a cast
    // to SceneCloset still succeeds.
    void OnInitialize() override { SceneQuarrix::OnInitialize(); }
    void OnShow() override { SceneQuarrix::OnShow(); }
    void OnDeactivate() override { SceneQuarrix::OnDeactivate(); }
};

// A land map that only takes its number.
class StandInLand : public SceneQuarrix, public iLandMapLaunch
{
public:
    // Keeps the number so that a test can see which land the shop asked for.
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int) override {}
    int m_Land = 0;
};

// A test calls Start first, then Enter for the shop scene. Confirm looks up the open dialog
// whenever it is needed.
class ShopSceneTest : public OptionsFixture
{
protected:
    QuarrixPlayer& Start(int land, int coins)
    {
        std::ifstream in(TestSupport::SourceDir() + "/data/properties/sceneshop.xml");
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const std::string scenes = Between(all, "<Node id=\"scenes\">", "</Node>");
        const std::string dialogs = Between(all, "<Node id=\"dialogs\">", "</Node>");
        const std::string strings = Between(all, "<Node id=\"properties\">", "</Node>");
        // An unreadable file also ends up here, as three empty strings.
        EXPECT_FALSE(scenes.empty() || dialogs.empty() || strings.empty()) << "the game's data describes the shop";
        // The rest of the test's scenes node, then the shop's dialog and texts.
        StartDialogs(scenes +
                     "<StandInCloset id=\"SCENE_CLOSET\" width=\"1024\" height=\"768\" />"
                     "<StandInLand id=\"SCENE_LAND_3\" width=\"1024\" height=\"768\" />"
                     "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" wait=\"false\" time=\"100\"/>"
                     "</Node><Node id=\"dialogs\">" +
                     dialogs + "</Node><Node id=\"properties\">" + strings);
        // The names must match the elements in the description above, and they have to be
        // registered before the shop asks for these scenes.
        g_App->m_ObjectFactory->SetFactory("StandInCloset", std::make_shared<NodeFactory<StandInCloset>>());
        g_App->m_ObjectFactory->SetFactory("StandInLand", std::make_shared<NodeFactory<StandInLand>>());
        AddPlayer("Ann");
        QuarrixPlayer& player = *QuarrixPlayer::GetCurrent();
        player.m_CurrentLand = land;
        player.m_Coins = coins;
        return player;
    }

    // Creates a new shop scene, asks the manager to go to it and runs ten frames of 20 so that the
    // switch can finish. Gives null if the scene could not be made, so callers assert on the
    // result.
    SceneShop* Enter()
    {
        auto* shop = dynamic_cast<SceneShop*>(Manager().CreateScene(SceneShop::NAME));
        EXPECT_TRUE(shop);
        if (!shop)
            return nullptr;
        Manager().GotoScene(shop);
        for (int t = 0; t < 200; t += 20)
            Frame(20);
        return shop;
    }

    // Null means that no confirm dialog is open, which is how the tests recognise a refusal.
    DialogShopConfirm* Confirm(Scene& scene)
    {
        return dynamic_cast<DialogShopConfirm*>(scene.GetDialog(DialogShopConfirm::NAME));
    }
};
} // namespace

TEST_F(ShopSceneTest, TheConfirmTextPutsThePriceAtEveryMark)
{
    struct Row
    {
        const char* text;
        int price;
        const char* shown;
    };
    // All marks are replaced, not just the first. A text without a mark stays as it is, and a
    // price of 0 is written as a digit.
    const Row rows[] = {{"Buy it for # coins?", 45, "Buy it for 45 coins?"},
                        {"# now, # later", 200, "200 now, 200 later"},
                        {"No mark here", 15, "No mark here"},
                        {"Free: # coins", 0, "Free: 0 coins"}};
    for (const Row& row : rows)
        EXPECT_EQ(DialogShopConfirm::FormatPrice(row.text, row.price), row.shown);
}

TEST_F(ShopSceneTest, TheDialogNamesThePriceOrTheFreeOfferAndOkOrCancelReport)
{
    Start(1, 0);
    // Fixed texts keep the checks below independent of the game's wording, and the two marks show
    // that the label goes through FormatPrice.
    g_App->m_BasicProperties->m_StringProperties["TEXT_SHOP_PURCHASE_ITEM"] = "Pay #, really #?";
    g_App->m_BasicProperties->m_StringProperties["TEXT_SHOP_PURCHASE_FREE_ITEM"] = "Free!";
    // Either button closes the dialog, so each round builds its own.
    for (const char* button : {"BUTTON_OK", "BUTTON_CANCEL"})
    {
        SCOPED_TRACE(button);
        // Drops what an earlier round sent, so that Cancel can be checked against an empty list.
        m_Scene->m_Commands.clear();
        auto* dialog = dynamic_cast<DialogShopConfirm*>(m_Scene->ConstructDialog(DialogShopConfirm::NAME));
        ASSERT_TRUE(dialog);
        m_Scene->ActivateDialog(dialog);
        auto* message = dynamic_cast<Label*>(dialog->GetChild("MESSAGE", true));
        ASSERT_TRUE(message);
        dialog->SetPrice(30);
        EXPECT_EQ(std::string(message->GetText()), "Pay 30, really 30?");
        // Price 0 switches to the text of the free offer instead of showing a 0 in the usual one.
        dialog->SetPrice(0);
        EXPECT_EQ(std::string(message->GetText()), "Free!");
        dialog->HandleCommand(button, nullptr);
        // OK reports to the scene and leaves the buying to it; Cancel sends nothing.
        EXPECT_EQ(m_Scene->m_Commands, std::string(button) == "BUTTON_OK"
                                           ? std::vector<std::string>{"PURCHASE_CONFIRMED"}
                                           : std::vector<std::string>{});
        EXPECT_FALSE(m_Scene->GetDialog(DialogShopConfirm::NAME));
    }
}

TEST_F(ShopSceneTest, LandTwosNewPowerupsCarryTheBadgeOnTheFirstVisitOnly)
{
    QuarrixPlayer& player = Start(2, 0);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->GetItems().size(), 12u);
    // Starts at 3, leaving out the spin token and the backpack.
    for (int kind = 3; kind <= 12; ++kind)
    {
        SceneShop::ItemInfo* item = shop->GetItem(kind);
        ASSERT_TRUE(item && item->m_NewBadge) << kind;
        // Kinds 3 and 10 are the two that unlock in land 2. Those from land 1 are no longer new
        // there, and the rest are still locked.
        EXPECT_EQ(item->m_NewBadge->IsVisible(), kind == 3 || kind == 10) << kind;
    }
    // Locked power-ups show nothing and cannot be clicked.
    SceneShop::ItemInfo* row = shop->GetItem(5);
    EXPECT_FALSE(row->m_Item->IsVisible());
    EXPECT_FALSE(row->m_PriceLabel->IsVisible());
    EXPECT_FALSE(row->m_Bucket->IsEnabled());
    // Index 1 belongs to land 2. The visit sets this flag, and it is what keeps the badges away
    // the second time.
    EXPECT_TRUE(player.GetSeenShopNewPowerups(1));
    // No free offer outside land 1.
    EXPECT_FALSE(shop->GetItem(8)->m_FreeBadge->IsVisible());
    EXPECT_EQ(shop->GetItem(8)->m_Price, 15);

    shop->HandleCommand("EXIT_SHOP", nullptr);
    // A player who has not been to the wardrobe is steered there on leaving, so the flag is set
    // before the second visit.
    player.SetBeenToWardrobe(true);
    // The land is still 2, so only the earlier visit can explain the missing badges.
    SceneShop* again = Enter();
    ASSERT_TRUE(again);
    for (int kind : {3, 10})
        EXPECT_FALSE(again->GetItem(kind)->m_NewBadge->IsVisible()) << kind;
}

TEST_F(ShopSceneTest, WithoutCoinsOnlyTheFreeOfferOpensTheDialogAndAStaleConfirmationChargesNothing)
{
    QuarrixPlayer& player = Start(1, 0);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    // The command acts on the selected item, so the selection has to come first.
    shop->SetSelectedItem(shop->GetItem(1));
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    EXPECT_FALSE(Confirm(*shop)) << "a token for 100 coins with none";

    SceneShop::ItemInfo* rainbow = shop->GetItem(4);
    ASSERT_TRUE(rainbow->m_FreeBadge->IsVisible());
    // A free item shows its badge in place of a price.
    EXPECT_EQ(std::string(rainbow->m_PriceLabel->GetText()), "");
    shop->SetSelectedItem(rainbow);
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    ASSERT_TRUE(Confirm(*shop));
    Confirm(*shop)->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_EQ(player.Stock(BLOCK_RAINBOW_BOMB), 1);
    EXPECT_TRUE(player.GetBoughtFreeShopItem(1));
    // Taking the offer brings the normal price back at once, without entering the shop again.
    EXPECT_EQ(rainbow->m_Price, 45);
    EXPECT_TRUE(rainbow->m_Availability->IsVisible()) << "one rainbow bomb is the limit without a backpack";

    // A confirmation that arrives after the item stopped being buyable; and
    // one without an open question.
    player.m_Coins = 100;
    const int tokens = player.m_Tokens;
    // The dialog outlives its OK by some frames. Without the wait, the next Confirm could find the
    // old one.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !Confirm(*shop); }, [&] { Frame(20); }, 50)) << "the dialog closes";
    shop->SetSelectedItem(shop->GetItem(1));
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    ASSERT_TRUE(Confirm(*shop)) << "a token for 100 coins";
    // The question was opened with 100 coins. At 60 the token's 100 can no longer be paid, so the
    // shop must check again when OK arrives.
    player.m_Coins = 60;
    Confirm(*shop)->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_EQ(player.m_Tokens, tokens);
    EXPECT_EQ(player.m_Coins, 60);
    // No question is open now, so this must not buy the item of an earlier one.
    shop->HandleCommand("PURCHASE_CONFIRMED", nullptr);
    EXPECT_EQ(player.Stock(BLOCK_RAINBOW_BOMB), 1);
    EXPECT_EQ(player.m_Coins, 60);
}

// On a busy machine the pointer's next move can come in the frame of the
// bucket's click, before the dialog takes the input: the shop then sees it
// leave the bucket. OK still buys what the dialog asked about.
TEST_F(ShopSceneTest, OkBuysTheItemTheDialogAskedAboutWhereverThePointerWentMeanwhile)
{
    QuarrixPlayer& player = Start(3, 500);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    SceneShop::ItemInfo* backpack = shop->GetItem(2);
    ASSERT_TRUE(backpack && backpack->m_Bucket);
    // Read before buying, since the price goes up with the number of backpacks owned.
    const int price = backpack->m_Price;
    shop->SetSelectedItem(backpack);
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    ASSERT_TRUE(Confirm(*shop));
    // Off every bucket: nothing is selected any more.
    shop->OnMouseMoved(MouseMessageData(1000.0f, 10.0f));
    // Proves that the selection is really gone, so the purchase below has to rest on the item kept
    // from when the question was opened.
    EXPECT_EQ(shop->GetSelectedItem(), nullptr);
    Confirm(*shop)->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_TRUE(player.HasBackpack(0));
    EXPECT_EQ(player.m_Coins, 500 - price);
}

// A bucket's click checks it (its pressed look) and then sends the shop its
// command; once the shop refused the item or sold it, the bucket is let go.
TEST_F(ShopSceneTest, ABucketIsLetGoOnceItsItemIsRefusedOrBought)
{
    // The cases share one player and depend on their order: 150 - 100 leaves 50, then 50 - 15
    // leaves 35, which is too little for the 200 and the 100 that follow.
    QuarrixPlayer& player = Start(3, 150);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    struct Case
    {
        const char* what;
        int kind;
        bool bought;
    } cases[] = {
        {"the first backpack, for 100 of 150 coins", 2, true},
        {"a scrambler, one of the two the backpack allows", 8, true},
        {"the second backpack, 200 with 35 coins left", 2, false},
        {"a spin token, 100 with 35 coins left", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SceneShop::ItemInfo* item = shop->GetItem(c.kind);
        ASSERT_TRUE(item && item->m_Bucket);
        const int coins = player.m_Coins;
        // As the switch's click does it.
        shop->SetSelectedItem(item);
        item->m_Bucket->SetChecked(true);
        // The bucket goes along with the command, as it would after a real click.
        shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", item->m_Bucket.get());
        if (c.bought)
        {
            ASSERT_TRUE(Confirm(*shop)) << "the question opened";
            Confirm(*shop)->HandleCommand("BUTTON_OK", nullptr);
            EXPECT_LT(player.m_Coins, coins);
            // The next case needs the dialog gone, or its check for a refusal would find this one.
            ASSERT_TRUE(TestSupport::WaitFor([&] { return !Confirm(*shop); }, [&] { Frame(20); }, 50));
        }
        else
        {
            EXPECT_FALSE(Confirm(*shop)) << "refused";
            EXPECT_EQ(player.m_Coins, coins);
        }
        // The bucket is released after a sale and after a refusal alike, and it stays usable for
        // another try.
        EXPECT_FALSE(item->m_Bucket->IsChecked());
        EXPECT_TRUE(item->m_Bucket->IsEnabled());
    }
    EXPECT_TRUE(player.HasBackpack(0));
    EXPECT_FALSE(player.HasBackpack(1));
}

TEST_F(ShopSceneTest, ANewPlayerIsSteeredToTheWardrobeWhichClaimsTheLandsCostumeOnce)
{
    QuarrixPlayer& player = Start(3, 500);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    shop->HandleCommand("EXIT_SHOP", nullptr);
    // The player has not been to the wardrobe, so leaving is turned into steering: the shop stays
    // the current scene and its buckets are disabled.
    EXPECT_TRUE(shop->IsForcedToWardrobe());
    EXPECT_EQ(Manager().GetCurrentScene(), shop);
    for (int kind = 1; kind <= 12; ++kind)
        EXPECT_FALSE(shop->GetItem(kind)->m_Bucket->IsEnabled()) << kind;
    shop->SetSelectedItem(shop->GetItem(1));
    // Sent directly, past the disabled bucket. The shop itself must refuse, although 500 coins
    // would pay for the token.
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    EXPECT_FALSE(Confirm(*shop));

    shop->HandleCommand("BUTTON_WARDROBE", nullptr);
    EXPECT_TRUE(player.GetClaimedShopCostume(3));
    for (int costume = 0; costume < QuarrixPlayer::COSTUME_COUNT; ++costume)
        EXPECT_EQ(player.HasCostume(costume), costume == 4 || costume == 23 || costume == 42) << costume;
    auto* closet = dynamic_cast<SceneCloset*>(Manager().GetScene("SCENE_CLOSET"));
    ASSERT_TRUE(closet);
    // The wardrobe has to know its way back before it is shown.
    EXPECT_EQ(closet->m_ReturnSceneName, "SCENE_SHOP");
}

TEST_F(ShopSceneTest, APurchaseIsOnDiskBeforeTheShopLeadsBackToTheLand)
{
    QuarrixPlayer& player = Start(3, 500);
    // Without this, EXIT_SHOP would steer to the wardrobe and not ask for the land.
    player.SetBeenToWardrobe(true);
    SceneShop* shop = Enter();
    ASSERT_TRUE(shop);
    const int tokens = player.m_Tokens;
    shop->SetSelectedItem(shop->GetItem(1));
    shop->HandleCommand("SHOW_SHOP_CONFIRM_DIALOG", nullptr);
    ASSERT_TRUE(Confirm(*shop));
    Confirm(*shop)->HandleCommand("BUTTON_OK", nullptr);
    ASSERT_EQ(player.m_Tokens, tokens + 1);
    // Taken after the purchase, so the saved profile is compared with what the player has left.
    const int coins = player.m_Coins;

    shop->HandleCommand("EXIT_SHOP", nullptr);
    // No frame has run since the command, so the land is still the next scene and not the current
    // one.
    auto* land = dynamic_cast<StandInLand*>(Manager().GetNextScene());
    ASSERT_TRUE(land) << "the switch to the land is asked for";
    EXPECT_EQ(land->m_Land, 3);
    EXPECT_EQ(Manager().GetCurrentScene(), shop) << "the shop is still the screen";

    // A second manager reads the profile from disk, so the values below cannot come from the
    // player in memory. That the shop is still on screen shows that the save did not wait for the
    // switch.
    PlayerManager reloaded(true, g_App->m_PlayerManager->GetVersion());
    reloaded.LoadFromDisk();
    auto* saved = dynamic_cast<QuarrixPlayer*>(reloaded.GetPlayer(UTF8String("Ann")).get());
    ASSERT_TRUE(saved) << "the profile is on disk";
    EXPECT_EQ(saved->m_Tokens, tokens + 1);
    EXPECT_EQ(saved->m_Coins, coins);
}
