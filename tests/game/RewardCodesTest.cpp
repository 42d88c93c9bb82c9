// The extras dialog and the reward code dialogs on the game's descriptions,
// texts and accepted code words, in a scene that records their commands.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogExtras.h"
#include "dialogs/DialogRedeemCodes.h"
#include "dialogs/DialogViewCodes.h"
#include "dialogs/DialogWinCode.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "scenes/SceneCloset.h"
#include "game/OptionsFixture.h"
#include "input/MouseMessageData.h"
#include "io/PropertyStore.h"
#include "main/AvatarSprite.h"
#include "resources/ResourceSection.h"
#include "script/LuaVar.h"
#include "sprite/ButtonURL.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "support/TestSupport.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Drives the reward code dialogs through a scene, with real data files for the accepted words,
// font and click sound. SetUp builds the scene, copies the words into the app's basic properties
// and makes one profile current. Tests then open a dialog, type or press through the helpers, and
// check three places: the dialog's visible children, the profile's flags and the scene's recorded
// commands. Settings and properties must be set before a dialog is opened, and m_Player must be
// reassigned whenever the current profile changes.
class RewardCodesTest : public OptionsFixture
{
protected:
    // The description passed to StartDialogs closes a Node it did not open and leaves its last one
    // open, so it only parses when placed inside an enclosing Node. Keep that balance when adding
    // scenes or dialogs.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // The costume copy comes later; a stand-in here.
        TestQuarrixApp& app = StartDialogs(
            "<SceneCloset id=\"SCENE_CLOSET\" width=\"1024\" height=\"768\"/>"
            "<SceneTransitionTip id=\"TRANSITION_TIP_NODELAY\" time=\"0\"/></Node>"
            "<Node id=\"dialogs\"><Dialog id=\"DIALOG_COPY_COSTUME\"/></Node><Node id=\"unused\">");
        // The accepted words come from their own store, as in the game.
        PropertyStore rewards;
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on missing words.
        ASSERT_TRUE(rewards.Load(std::string(QUARRIX_DATA_DIR) + "/properties/rewards.xml"));
        for (const char* key : DialogRedeemCodes::CODE_KEYS)
        {
            // The words end up in the same map that GetPromoCodeIndex is tested against, which
            // lets a test replace a word by writing to its key.
            auto value = rewards.GetNode("properties")->GetPropString(key);
            app.m_BasicProperties->m_StringProperties[key] = value;
        }
        LoadFonts();
        // Links are off by default; a test that wants them turns the setting on before it opens
        // its dialog.
        Settings().Set("showmoregames", false);
        // The profile has to exist before ChangePlayer can select it by name, so both lines must
        // use the same name.
        m_Player = &AddPlayer("Ada");
        g_App->m_PlayerManager->ChangePlayer(UTF8String("Ada"));
    }

    // Builds a one-section resource list by hand, puts the files it names under the test's own
    // data folder, then registers and loads the section. The copies must come before LoadSection,
    // which needs the files in place. A failed assert in here leaves only this helper; SetUp runs
    // on to its end.
    void LoadFonts()
    {
        PropertyStore list;
        ASSERT_TRUE(list.ParseFromBuffer("<root><Section id=\"default\" name=\"default\">"
                                         "<Font id=\"ui\" file=\"fonts/ui/font.xml\"/>"
                                         "<Sound id=\"SOUND_BUTTON\" file=\"sounds/click.wav\"/></Section></root>"));
        // copy_file does not create missing folders, so the target folder is made first.
        std::filesystem::create_directories(m_Root + "/data/sounds");
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/sounds/click.wav",
                                   m_Root + "/data/sounds/click.wav");
        // Only the parent folder is made here, because the recursive copy creates "ui" itself and
        // brings along whatever the font description has beside it.
        std::filesystem::create_directories(m_Root + "/data/fonts");
        std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/fonts/ui", m_Root + "/data/fonts/ui",
                              std::filesystem::copy_options::recursive);
        auto section = std::make_shared<ResourceSection>();
        section->SetProperties(list.GetNode("default").get());
        // The section is added to the manager before it is loaded by its id.
        g_App->m_ResourceManager->AddSection(section);
        LoadSection("default");
        m_Clock->SetSleepsAdvance(false);
    }

    // Types the code and clicks OK as a player does: the button's command.
    void Redeem(DialogRedeemCodes* dialog, const std::string& code)
    {
        // The text goes in first for two reasons: OK is disabled on a freshly opened dialog, and
        // it does nothing while an earlier result shows. Changing the text hides that result, so
        // calls can follow one another.
        dialog->GetInput()->ChangeInputText(UTF8String(code), true);
        Press(dynamic_cast<Button*>(dialog->GetChild("BUTTON_OK_PROMOCODE", true)));
    }

    // Runs the script stored under the button's "onClick" directly. No mouse message is sent, so
    // the button's position and whatever lies over it play no part.
    static void Press(Button* button)
    {
        // Callers pass the result of a dynamic_cast, so null means the child is missing or of
        // another type. The assert returns from this helper only; the calling test goes on.
        ASSERT_TRUE(button);
        button->TryExecuteMethod(button->GetLuaTable().QueryVar("onClick"), button);
    }

    // Which result text shows: "accepted", "incorrect", "already" or "none".
    static std::string Result(DialogRedeemCodes* dialog)
    {
        // The texts are asked in a fixed order, so if two were visible at once the earlier one
        // would be reported.
        if (dialog->GetAccepted()->IsVisible())
            return "accepted";
        if (dialog->GetIncorrect()->IsVisible())
            return "incorrect";
        if (dialog->GetAlreadyEntered()->IsVisible())
            return "already";
        return "none";
    }

    // Lists the costume flags of m_Player in ascending order, so expected lists must be sorted
    // too.
    std::vector<int> Costumes() const
    {
        std::vector<int> flags;
        for (int i = 0; i < QuarrixPlayer::COSTUME_COUNT; ++i)
            if (m_Player->HasCostume(i))
                flags.push_back(i);
        return flags;
    }

    // A null dialog or a missing mannequin gives an empty list, which makes the comparison fail
    // instead of crashing the test.
    static std::vector<std::string> Outfit(DialogWinRedeemedCostume* dialog)
    {
        std::vector<std::string> names;
        if (dialog && dialog->GetMannequin())
            for (const UTF8String& name : dialog->GetMannequin()->GetCurrentOutfitNames())
                names.push_back(name);
        return names;
    }

    // Removes every open dialog without pressing its buttons. Raw dialog pointers taken earlier
    // must not be used afterwards; open the dialog again.
    void CloseAll()
    {
        // The list is copied because RemoveDialog changes the scene's own list during the loop,
        // and the smart pointers keep each dialog alive until the loop ends.
        const std::vector<SmartPtr<TZ2::Dialog>> open(m_Scene->GetDialogs().begin(), m_Scene->GetDialogs().end());
        for (const SmartPtr<TZ2::Dialog>& dialog : open)
            m_Scene->RemoveDialog(dialog.get());
        Frame();
    }

    // Not owned. It does not follow ChangePlayer by itself, so a test that switches profiles sets
    // it again or it would check the previous one.
    QuarrixPlayer* m_Player = nullptr;
};
} // namespace

TEST_F(RewardCodesTest, CodesAreMatchedWithoutCaseOrBlanksAndRedeemedOncePerProfile)
{
    auto* redeem = Open<DialogRedeemCodes>("DIALOG_REDEEM_CODES");
    ASSERT_TRUE(redeem && redeem->GetInput() && redeem->GetAccepted());
    auto* ok = dynamic_cast<Button*>(redeem->GetChild("BUTTON_OK_PROMOCODE", true));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(Result(redeem), "none");
    EXPECT_FALSE(redeem->GetChild("MOBILE_CHECK_ICON", true)->IsVisible());
    EXPECT_FALSE(redeem->GetChild("GET_MOBILE", true)->IsVisible()) << "no links without \"showmoregames\"";
    // Without its link or its mark a code's caption would name nothing.
    EXPECT_FALSE(redeem->GetChild("LABEL_MOBILE", true)->IsVisible());
    EXPECT_FALSE(redeem->GetChild("LABEL_FACEBOOK", true)->IsVisible());

    // Blanks are dropped at the ends only: the one inside the word makes it a different word.
    Redeem(redeem, "marlo wick");
    EXPECT_EQ(Result(redeem), "incorrect");
    EXPECT_FALSE(m_Player->GetHasPromoCode(0));
    // While a result shows, OK does nothing; typing hides the result.
    redeem->HandleCommand("OnOkPromoCodeClick", ok);
    EXPECT_EQ(Result(redeem), "incorrect");
    redeem->GetInput()->ChangeInputText(UTF8String("marlo"), true);
    EXPECT_EQ(Result(redeem), "none");

    // Two leading blanks, a trailing tab and mixed case still match word 0.
    Redeem(redeem, "  MarLoWick\t");
    EXPECT_EQ(Result(redeem), "accepted");
    EXPECT_TRUE(m_Player->GetHasPromoCode(0));
    EXPECT_FALSE(m_Player->GetHasPromoCode(1));
    // One costume sets three flags, 19 apart: 18, 18 + 19 = 37 and 18 + 38 = 56.
    EXPECT_EQ(Costumes(), (std::vector<int>{18, 37, 56}));
    // Acceptance empties the input, which puts OK back into the disabled state it had on opening.
    EXPECT_EQ(std::string(redeem->GetInput()->GetInputText()), "");
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(redeem->GetChild("MOBILE_CHECK_ICON", true)->IsVisible());
    EXPECT_TRUE(redeem->GetChild("LABEL_MOBILE", true)->IsVisible()) << "the caption of the mark";
    EXPECT_FALSE(redeem->GetChild("LABEL_FACEBOOK", true)->IsVisible());
    auto* costume = dynamic_cast<DialogWinRedeemedCostume*>(m_Scene->GetDialog("DIALOG_WIN_REDEEMED_COSTUME"));
    ASSERT_TRUE(costume);
    EXPECT_EQ(costume->GetCostumeIndex(), 18);
    EXPECT_EQ(Outfit(costume), (std::vector<std::string>{"MBL_1_1", "MBL_1_2", "MBL_1_3"}));
    EXPECT_TRUE(costume->GetMannequin()->IsMannequin());

    // A click in the dialog hides the result; the same code again is refused.
    redeem->OnMouseLeftUp(MouseMessageData(redeem->GetX() + 10, redeem->GetY() + 10));
    EXPECT_EQ(Result(redeem), "none");
    // The answer is "already" and not "incorrect", so a redeemed word is still recognised as a
    // valid one.
    Redeem(redeem, "MARLOWICK");
    EXPECT_EQ(Result(redeem), "already");

    // Another profile may redeem the same code.
    CloseAll();
    // The new profile starts without promo codes, so the word refused a moment ago is accepted
    // again.
    m_Player = &AddPlayer("Bob");
    g_App->m_PlayerManager->ChangePlayer(UTF8String("Bob"));
    redeem = Open<DialogRedeemCodes>("DIALOG_REDEEM_CODES");
    ASSERT_TRUE(redeem);
    Redeem(redeem, "marlowick");
    EXPECT_EQ(Result(redeem), "accepted");
    auto* first = dynamic_cast<DialogWinRedeemedCostume*>(m_Scene->GetDialog("DIALOG_WIN_REDEEMED_COSTUME"));
    ASSERT_TRUE(first);
    // The first costume dialog is closed before the second code, so that the later lookup by the
    // same name can only find the new one.
    first->HandleCommand("BUTTON_OK", nullptr);
    redeem->OnMouseLeftUp(MouseMessageData(redeem->GetX() + 10, redeem->GetY() + 10));

    // The fan-page code.
    Redeem(redeem, "Vexlo");
    EXPECT_EQ(Result(redeem), "accepted");
    EXPECT_TRUE(m_Player->GetHasPromoCode(1));
    // The second code adds 17, 36 and 55 to the three flags already held; the list is their sorted
    // union.
    EXPECT_EQ(Costumes(), (std::vector<int>{17, 18, 36, 37, 55, 56}));
    EXPECT_TRUE(redeem->GetChild("FACEBOOK_CHECK_ICON", true)->IsVisible());
    costume = dynamic_cast<DialogWinRedeemedCostume*>(m_Scene->GetDialog("DIALOG_WIN_REDEEMED_COSTUME"));
    ASSERT_TRUE(costume);
    EXPECT_EQ(Outfit(costume), (std::vector<std::string>{"FBK_1_1", "FBK_1_2", "FBK_1_3"}));

    // OK reports to the scene and removes the costume dialog at once.
    costume->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_FALSE(m_Scene->GetDialog("DIALOG_WIN_REDEEMED_COSTUME"));
    // One entry comes from each of the two OK commands. The costume dialog of the first profile
    // was removed by CloseAll and left no entry.
    EXPECT_EQ(m_Scene->m_Commands,
              (std::vector<std::string>{"OUTFIT_EARNED_DIALOG_CLOSE", "OUTFIT_EARNED_DIALOG_CLOSE"}));
}

TEST_F(RewardCodesTest, TheAcceptedWordsAreData)
{
    struct Case
    {
        std::string word0, word1, typed;
        int index;
    };
    // An index of -1 means no match. The second row shows that replacing word 0 retires the old
    // word, and the fourth that case is also ignored for letters outside ASCII.
    const Case cases[] = {
        {"marlowick", "vexlo", "marlowick", 0},
        {"Quartz", "vexlo", "marlowick", -1},
        {"Quartz", "vexlo", " QUARTZ ", 0},
        {"marlowick", "Ünïcode", "üNÏCODE", 1},
        {"", "", "", -1},
        {"", "vexlo", "marlowick", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word0 + "/" + c.word1 + ": " + c.typed);
        g_App->m_BasicProperties->m_StringProperties[DialogRedeemCodes::CODE_KEYS[0]] = c.word0;
        g_App->m_BasicProperties->m_StringProperties[DialogRedeemCodes::CODE_KEYS[1]] = c.word1;
        UTF8String typed(c.typed);
        // The trimming is done here, at both ends, so the row with blanks around QUARTZ tests the
        // matching and not whether GetPromoCodeIndex trims.
        typed.Trim(UTF8String(" \t"), true, true);
        EXPECT_EQ(DialogRedeemCodes::GetPromoCodeIndex(typed), c.index);
    }
    // The key is removed altogether, which is a different case from a key with an empty value.
    g_App->m_BasicProperties->m_StringProperties.erase(DialogRedeemCodes::CODE_KEYS[0]);
    EXPECT_EQ(DialogRedeemCodes::GetPromoCodeIndex(UTF8String("marlowick")), -1) << "a missing word accepts nothing";
}

TEST_F(RewardCodesTest, ALandCostumeFollowsTheCurrentLand)
{
    struct Case
    {
        int index;
        int land;
        std::vector<int> flags;
        std::string set;
    };
    // Each expected list is a first flag plus 19 and plus 38, as in 5, 24, 43 for land 3. The flag
    // is not the land number: land 1 starts at 1 but land 3 at 5. The last two rows keep their own
    // costume although the current land is 5.
    const Case cases[] = {
        {3, 3, {5, 24, 43}, "3"},
        {1, 1, {1, 20, 39}, "1"},
        {18, 5, {18, 37, 56}, "MBL"},
        {17, 5, {17, 36, 55}, "FBK"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // A fresh profile for each row, since flags add up and an earlier row's costumes would
        // spoil the comparison.
        m_Player = &AddPlayer("P" + std::to_string(c.index));
        g_App->m_PlayerManager->ChangePlayer(UTF8String("P" + std::to_string(c.index)));
        m_Player->m_CurrentLand = c.land;
        // ConstructDialog is used instead of Open so that the costume index can be set before the
        // dialog is activated.
        auto* costume = dynamic_cast<DialogWinRedeemedCostume*>(m_Scene->ConstructDialog("DIALOG_WIN_REDEEMED_COSTUME"));
        ASSERT_TRUE(costume);
        costume->SetCostumeIndex(c.index);
        m_Scene->ActivateDialog(costume);
        EXPECT_EQ(Costumes(), c.flags);
        EXPECT_EQ(Outfit(costume),
                  (std::vector<std::string>{c.set + "_1_1", c.set + "_1_2", c.set + "_1_3"}));
        CloseAll();
    }
}

TEST_F(RewardCodesTest, ExtrasOpenTheirDialogsOverItselfAndLinksFollowTheSetting)
{
    g_App->m_BasicProperties->m_StringProperties["URL_PLAY_PLINX"] = "https://example.org/play";
    // The second address has a scheme other than http or https, to show that such a link is
    // refused even with links on.
    g_App->m_BasicProperties->m_StringProperties["URL_FACEBOOK_FAN"] = "file:///etc/passwd";
    for (bool links : {false, true})
    {
        SCOPED_TRACE(links ? "links on" : "links off");
        Settings().Set("showmoregames", links);
        auto* extras = Open<DialogExtras>("DIALOG_EXTRAS");
        ASSERT_TRUE(extras);
        auto* play = dynamic_cast<ButtonURL*>(extras->GetChild("BUTTON_PLAYPLINX", true));
        auto* fan = dynamic_cast<ButtonURL*>(extras->GetChild("BUTTON_FACEBOOKFAN", true));
        ASSERT_TRUE(play && fan);
        EXPECT_EQ(play->GetURL(), links ? "https://example.org/play" : "");
        // The list of opened addresses keeps growing across passes, so the check compares against
        // its size before the clicks.
        const size_t before = TestSupport::Headless().GetOpenedAddresses().size();
        play->TryExecuteMethod(play->GetLuaTable().QueryVar("onClick"), play);
        fan->TryExecuteMethod(fan->GetLuaTable().QueryVar("onClick"), fan);
        const std::vector<std::string> opened = TestSupport::Headless().GetOpenedAddresses();
        if (links)
        {
            // Two buttons were clicked but the count may rise by one only, for the first button.
            ASSERT_EQ(opened.size(), before + 1) << "only http or https opens";
            EXPECT_EQ(opened.back(), "https://example.org/play");
        }
        else
            EXPECT_EQ(opened.size(), before);

        const std::pair<const char*, const char*> opens[] = {{"BUTTON_REDEEM_CODES", "DIALOG_REDEEM_CODES"},
                                                             {"BUTTON_VIEW_CODES", "DIALOG_VIEW_CODES"},
                                                             {"BUTTON_CREDITS", "DIALOG_CREDITS"}};
        for (const auto& open : opens)
        {
            Press(dynamic_cast<Button*>(extras->GetChild(open.first, true)));
            EXPECT_TRUE(m_Scene->GetDialog(open.second)) << open.first;
            EXPECT_TRUE(m_Scene->GetDialog("DIALOG_EXTRAS")) << "the extras stay open under " << open.second;
            if (std::string(open.second) == "DIALOG_REDEEM_CODES")
            {
                // This profile has redeemed nothing, so no mark is shown and the caption depends
                // on the link alone.
                EXPECT_EQ(m_Scene->GetDialog(open.second)->GetChild("LABEL_MOBILE", true)->IsVisible(), links)
                    << "a code's caption shows with its link";
            }
        }
        // The next pass needs newly built dialogs, opened under the changed setting.
        CloseAll();
    }
}

TEST_F(RewardCodesTest, CodeMessagesShowWhatTheProfileHasWon)
{
    // A missing label gives a text that matches no expected string, so the test fails with a
    // readable message.
    auto text = [](TZ2::Dialog* dialog, const char* child) {
        auto* label = dynamic_cast<Label*>(dialog->GetChild(child, true));
        return label ? std::string(label->GetText()) : std::string("(no label)");
    };
    // Expected texts are looked up by key, so rewording the data does not break the test.
    auto string = [](const char* key) { return g_App->m_BasicProperties->GetString(key); };

    // Redeeming does not unlock the view: only codes the game handed out show.
    m_Player->SetHasPromoCode(0);
    // The two codes are set up in opposite ways, code 0 redeemed and code 1 won, so a view that
    // read the wrong flag would swap the locked message.
    m_Player->SetWonInGamePromoCode(1);
    for (bool links : {false, true})
    {
        Settings().Set("showmoregames", links);
        auto* view = Open<DialogViewCodes>("DIALOG_VIEW_CODES");
        ASSERT_TRUE(view);
        EXPECT_EQ(text(view, "HEADER"), string("TEXT_VIEW_CODES_HEADER"));
        EXPECT_EQ(text(view, "MESSAGE_MOBILE"), string("TEXT_VIEW_CODE_MOBILE_LOCKED_MESSAGE"));
        EXPECT_EQ(text(view, "MESSAGE_FACEBOOK"),
                  string(links ? "TEXT_CODE_FACEBOOK_MESSAGE" : "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE"));
        view->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_FALSE(m_Scene->GetDialog("DIALOG_VIEW_CODES"));
    }

    Settings().Set("showmoregames", false);
    // Here -1 is only the loop's mark for leaving SetType uncalled; the dialog then shows the
    // Facebook message. Type 0 selects the mobile one.
    for (int type : {-1, 0})
    {
        auto* win = dynamic_cast<DialogWinCode*>(m_Scene->ConstructDialog("DIALOG_WIN_CODE"));
        ASSERT_TRUE(win);
        if (type >= 0)
            win->SetType(type);
        m_Scene->ActivateDialog(win);
        EXPECT_EQ(win->GetChild("MESSAGE", true)->IsVisible(), type == 0);
        EXPECT_EQ(win->GetChild("MESSAGE_FACEBOOK", true)->IsVisible(), type != 0);
        EXPECT_EQ(text(win, type == 0 ? "MESSAGE" : "MESSAGE_FACEBOOK"),
                  string(type == 0 ? "TEXT_CODE_MOBILE_NOLINK_MESSAGE" : "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE"));
        win->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_FALSE(m_Scene->GetDialog("DIALOG_WIN_CODE"));
    }
    // Two entries come from the passes over the link setting and two from the passes over the
    // type, in that order.
    EXPECT_EQ(m_Scene->m_Commands, (std::vector<std::string>{"DIALOG_VIEW_CODES_CLOSED", "DIALOG_VIEW_CODES_CLOSED",
                                                            "DIALOG_WIN_CODE_CLOSED", "DIALOG_WIN_CODE_CLOSED"}));
}

TEST_F(RewardCodesTest, TheCostumeCopyAndTheWardrobeOpenFromTheirButtons)
{
    auto* extras = Open<DialogExtras>("DIALOG_EXTRAS");
    ASSERT_TRUE(extras);
    extras->HandleCommand("BUTTON_COSTUME_COPY", nullptr);
    EXPECT_TRUE(m_Scene->GetDialog("DIALOG_COPY_COSTUME"));
    EXPECT_TRUE(m_Scene->GetDialog("DIALOG_EXTRAS"));

    auto* costume = Open<DialogWinRedeemedCostume>("DIALOG_WIN_REDEEMED_COSTUME");
    ASSERT_TRUE(costume);
    EXPECT_TRUE(costume->GetChild("BUTTON_WARDROBE", true)->IsVisible());
    costume->HandleCommand("BUTTON_WARDROBE", nullptr);
    // No frame has run since the command, so the closet is looked for as the next scene, not the
    // current one.
    auto* closet = dynamic_cast<SceneCloset*>(g_App->m_SceneManager->GetNextScene());
    ASSERT_TRUE(closet);
    EXPECT_EQ(closet->GetName(), "SCENE_CLOSET");
    EXPECT_EQ(closet->m_ReturnSceneName, m_Scene->GetName()) << "the wardrobe learns the way back";
}
