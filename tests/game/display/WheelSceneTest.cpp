// The prize wheel built from the game's own description and resources on the
// real scene and resource managers, its draws from the seeded global
// generator and its time on the manual clock: the wedge under the pointer at
// every stop, full cycles of a coin, a power-up, the mystery, the first and a
// later outfit win, the mode, the last token, a wheel with nothing to draw,
// and the prize dialog's mannequin.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogPrize.h"
#include "main/BlockTypes.h"
#include "game/OptionsFixture.h"
#include "main/AvatarSprite.h"
#include "main/WheelRules.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneWheelOfFortune.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

// The quick-play mode the wheel unlocks.
const int QUICK_PLAY_DOUBLE_CONTINUOUS = 7;

using namespace TZ2;
using namespace GameTest;
using namespace WheelRules;

namespace
{
// The names the figure wears, head, face and body.
std::vector<TZ2::UTF8String> Worn(const AvatarSprite& avatar)
{
    // Copied into a standard vector so that tests can compare it whole with another list or index
    // it: 0 is the head, 1 the face and 2 the body.
    std::vector<TZ2::UTF8String> names;
    const TZ2::TZVector<TZ2::UTF8String> worn = avatar.GetCurrentOutfitNames();
    for (int i = 0; i < static_cast<int>(worn.size()); ++i)
        names.push_back(worn[i]);
    return names;
}

// Returns the text from the first open mark through the first close mark after it, both included,
// or an empty string if either is missing. Cutting "a<x>b</x>c" by "<x>" and "</x>" finds 1 and 5
// and returns 8 characters, "<x>b</x>".
std::string Cut(const std::string& all, const std::string& open, const std::string& close)
{
    const size_t begin = all.find(open);
    const size_t end = all.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin, end + close.size() - begin);
}

// A file that can't be opened gives an empty string; Cut then finds nothing, and the check in
// Start reports it.
std::string ReadSource(const std::string& file)
{
    std::ifstream in(TestSupport::SourceDir() + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Radians in one degree: multiply to set a rotation given in degrees, divide to read one back in
// degrees.
const float DEGREE = 3.14159265358979f / 180.0f;

// Tests call Start once, drive the scene with commands and move time only by Frame, so the
// milliseconds they check are exact to a frame of 20 ms. Start may return null, which each test
// checks before going on.
class WheelSceneTest : public OptionsFixture
{
protected:
    // The game's wheel with only the weighted sections drawn (all of the
    // data's when empty), a profile with the tokens, and the intro seen.
    SceneWheelOfFortune* Start(int tokens, std::map<int, int> weights = {}, int land = 2)
    {
        const std::string scenes = ReadSource("data/properties/scenes.xml");
        const std::string wheel =
            Cut(scenes, "<SceneWheelOfFortune id=\"SCENE_WHEEL_OF_FORTUNE\"", "</SceneWheelOfFortune>");
        EXPECT_FALSE(wheel.empty()) << "the game's data describes the wheel";
        // The casino scene comes along with the wheel, and the transition is written here with a
        // short time of its own instead of being cut from the data.
        StartDialogs(wheel + Cut(scenes, "<SceneCasino id=\"SCENE_CASINO\"", "</SceneCasino>") +
                     "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
                     "wait=\"false\" time=\"100\"/>");
        UseGameResources();
        for (const char* section : {"default", SceneWheelOfFortune::SECTION, CasinoGameFrame::SECTION_CASINO_GENERIC})
            LoadSection(section);
        // Sections not named in the map are set to 0, so {{1, 1}} makes section 1 the only
        // possible win. {{1, 0}} is not empty and therefore sets all of them to 0. This has to
        // happen before the scene is created below.
        if (!weights.empty())
            for (int n = 1; n <= SECTIONS; ++n)
                g_App->m_BasicProperties->m_IntProperties["WHEELOFFORTUNE_PROBABILITY_" + std::to_string(n)] =
                    weights.count(n) ? weights[n] : 0;
        // A fixed seed makes the number of turns and the mystery's prize the same on every run.
        Random::CreateInstance(11);
        QuarrixPlayer& player = AddPlayer("Ann");
        player.m_CurrentLand = land;
        player.m_MaxUnlockedLand = land;
        player.m_Coins = 100;
        player.m_Tokens = tokens;
        player.SetSeenCasinoGameIntro(CasinoGameFrame::WHEEL.introIndex);

        auto* game = dynamic_cast<SceneWheelOfFortune*>(Manager().CreateScene(SceneWheelOfFortune::NAME));
        // Fatal assertions need a void function, so a wrong type is recorded here and handed on as
        // null for the caller to assert.
        EXPECT_TRUE(game);
        if (!game)
            return nullptr;
        Manager().GotoScene(game);
        Frames(200);
        return game;
    }

    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    // Runs whole steps until ms is covered, so a time between steps is rounded up: 1710 ms at 20
    // ms a step is 86 frames, or 1720 ms.
    void Frames(int ms, int step = 20)
    {
        for (int t = 0; t < ms; t += step)
            Frame(step);
    }

    // Frames of 20 ms until the state is reached; the milliseconds it took, or -1.
    int RunUntil(SceneWheelOfFortune& game, int state, int limit = 12000)
    {
        // The state is looked at before a frame is run, so a state already reached returns 0. The
        // limit itself is still checked, and results are multiples of 20.
        for (int t = 0; t <= limit; t += 20)
        {
            if (game.GetGameState() == state)
                return t;
            Frame(20);
        }
        return -1;
    }

    // Spins and runs the frames until the presentation starts.
    void SpinToPresentation(SceneWheelOfFortune& game)
    {
        ASSERT_EQ(game.GetGameState(), SceneWheelOfFortune::STATE_READY);
        // The command goes straight to the scene, without passing through the spin button.
        game.HandleCommand("SPIN", nullptr);
        EXPECT_EQ(game.GetGameState(), SceneWheelOfFortune::STATE_SPINNING);
        ASSERT_GE(RunUntil(game, SceneWheelOfFortune::STATE_PRESENTING), 0);
    }

    // A missing child or one of another type is a non-fatal failure that names it, and the result
    // is null.
    template <class T>
    T* Child(Scene& scene, const std::string& name)
    {
        T* child = dynamic_cast<T*>(scene.GetChild(name, true));
        EXPECT_TRUE(child) << name;
        return child;
    }

    // Kinds count from 1 and the list from 0. The record is returned by reference, so a wedge or
    // icon that the scene swaps is seen at the next call.
    SceneWheelOfFortune::SectionInfo& Record(SceneWheelOfFortune& game, int kind)
    {
        return *game.GetSections()[kind - 1];
    }

    // Null when no such dialog is open, which is how the tests tell that it has not come up yet or
    // has closed.
    DialogPrize* PrizeDialog(SceneWheelOfFortune& game)
    {
        return dynamic_cast<DialogPrize*>(game.GetDialog(DialogPrize::NAME));
    }
};
} // namespace

TEST_F(WheelSceneTest, EveryStopOfTheWheelLightsExactlyTheWedgeUnderThePointer)
{
    SceneWheelOfFortune* game = Start(3);
    ASSERT_TRUE(game);
    Sprite* wheel = Child<Sprite>(*game, "WHEEL_BACK");
    ASSERT_TRUE(wheel);
    // Stops lie 20 degrees apart, so a wedge reaches 10 degrees either way and a wobble of 8 must
    // not change the winner. Stop 3 is at -40 degrees; with +8 it is at -32, still between -50 and
    // -30.
    for (int k = 1; k <= SECTIONS; ++k)
        for (float wobble : {0.0f, -8.0f, 8.0f})
        {
            wheel->SetRotation((-20.0f * (k - 1) + wobble) * DEGREE);
            // Whole turns either way change nothing.
            for (float turns : {0.0f, 3.0f, -2.0f})
            {
                // For stop 3, a wobble of -8 and 3 turns this is -40 - 8 + 1080 = 1032 degrees,
                // which must light the same wedge as -48.
                wheel->SetRotation((-20.0f * (k - 1) + wobble + 360.0f * turns) * DEGREE);
                game->HilightTopSection();
                for (int n = 1; n <= SECTIONS; ++n)
                {
                    Sprite* wedge = Record(*game, n).m_Wedge.get();
                    ASSERT_TRUE(wedge) << n;
                    // Frame 1 is the lit wedge and frame 2 the unlit one. All wedges are checked,
                    // so a second lit one or one left lit from the stop before fails too.
                    EXPECT_EQ(wedge->GetCurrentFrame(), n == k ? 1 : 2)
                        << "stop " << k << " by " << wobble << " and " << turns << " turns, wedge " << n;
                }
            }
        }
}

TEST_F(WheelSceneTest, ACoinWinIsPresentedOnTimeAndPaysTheLandsCoins)
{
    // With section 1 the only one that can win, the prize is known in advance while the number of
    // turns is still drawn.
    SceneWheelOfFortune* game = Start(3, {{1, 1}});
    ASSERT_TRUE(game);
    Sprite* wheel = Child<Sprite>(*game, "WHEEL_BACK");
    NumberLabel* spins = Child<NumberLabel>(*game, "SPINS_LEFT");
    EXPECT_EQ(spins->GetNumber(), 3);
    game->HandleCommand("SPIN", nullptr);
    EXPECT_EQ(Player().m_Tokens, 2) << "the spin takes its token at once";
    EXPECT_EQ(spins->GetNumber(), 2);
    EXPECT_FALSE(game->GetSpinButton()->IsEnabled());
    EXPECT_FALSE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled()) << "no leaving while the wheel turns";
    const float start = wheel->GetRotation();
    const int took = RunUntil(*game, SceneWheelOfFortune::STATE_PRESENTING);
    ASSERT_GE(took, 0);
    // The winner was already on top: a whole number of turns, 4 to 7, after 800 ms.
    const float turned = (wheel->GetRotation() - start) / DEGREE;
    // Adding a half before the cut rounds to the nearest whole turn. The check below then holds
    // the real angle to within 0.01 degrees of it.
    const int turns = static_cast<int>(turned / 360.0f + 0.5f);
    EXPECT_GE(turns, 4);
    EXPECT_LE(turns, 7);
    EXPECT_NEAR(turned, turns * 360.0f, 0.01f);
    // One second for each turn after the 800 ms wait: 4 turns take 4800 ms and 7 take 7800. The
    // margin of 40 ms is two frames.
    EXPECT_NEAR(took, 800 + turns * 1000, 40);
    EXPECT_EQ(game->GetTopSection(), 1);

    // From the presentation's start: the icon by 300 ms, the prize at 500,
    // the celebration at 700, the ready wheel at 3700.
    Sprite* icon = Record(*game, 1).m_WinIcon.get();
    ASSERT_TRUE(icon);
    Frames(320);
    EXPECT_FLOAT_EQ(icon->GetColor().a, 1.0f);
    EXPECT_TRUE(icon->IsVisible());
    // The frames add up from the presentation's start: 320, 480, 520, 680, 720, 3680 and 3720 ms.
    // Each pair stands on either side of a moment when something must happen.
    Frames(160);
    EXPECT_EQ(Player().m_Coins, 100) << "not yet at 480 ms";
    Frames(40);
    EXPECT_EQ(Player().m_Coins, 120) << "land 2 pays its base of 20";
    EXPECT_EQ(Child<NumberLabel>(*game, "FONT_TTL_COINS")->GetNumber(), 120);
    EXPECT_TRUE(Child<Sprite>(*game, "PRIZE_FRAME_HighlightAnim")->IsVisible());
    EXPECT_FALSE(Animate::GetGroup(CasinoGameFrame::GROUP_SHOWER)) << "no shower before 700 ms";
    Frames(160);
    EXPECT_FALSE(Animate::GetGroup(CasinoGameFrame::GROUP_SHOWER)) << "no shower before 700 ms";
    Frames(40);
    EXPECT_TRUE(Animate::GetGroup(CasinoGameFrame::GROUP_SHOWER)) << "a coin win showers coins";
    Frames(2960);
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_PRESENTING) << "still presenting at 3680 ms";
    Frames(40);
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_READY);
    EXPECT_TRUE(game->GetSpinButton()->IsEnabled());
    EXPECT_TRUE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled());
    EXPECT_FALSE(game->GetDialog(DialogPrize::NAME));

    // The next spin fades the last prize's icon out, and the wheel turns on from where it stood.
    const float stood = wheel->GetRotation();
    game->HandleCommand("SPIN", nullptr);
    Frames(1120);
    EXPECT_FLOAT_EQ(icon->GetColor().a, 0.0f) << "faded out while the wheel waits its 800 ms";
    // The wheel set out from a winning stop and section 1 wins again, so the second spin too must
    // come to whole turns.
    ASSERT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_PRESENTING), 0);
    const float again = (wheel->GetRotation() - stood) / DEGREE;
    EXPECT_GE(again, 4 * 360.0f - 0.01f) << "the rotation is never wrapped";
    EXPECT_NEAR(std::fmod(again, 360.0f), 0.0f, 0.01f);
}

TEST_F(WheelSceneTest, APowerUpWinFillsTheStockAndShowsItsName)
{
    SceneWheelOfFortune* game = Start(2, {{8, 1}});
    ASSERT_TRUE(game);
    // Read before the spin, so the check holds whatever stock a new profile starts with.
    const int stock = Player().Stock(BLOCK_SUPER_BOMB);
    SpinToPresentation(*game);
    // Just past the 500 ms mark at which a prize is paid.
    Frames(520);
    EXPECT_EQ(Player().Stock(BLOCK_SUPER_BOMB), stock + 1);
    Label* name = Child<Label>(*game, "WIN_ITEM_NAME");
    EXPECT_EQ(std::string(name->GetText()), "Super Bomb");
    EXPECT_TRUE(name->IsVisible());
    Frames(300);
    EXPECT_FLOAT_EQ(name->GetColor().a, 1.0f);
    EXPECT_EQ(Player().m_Coins, 100);
    EXPECT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_READY, 3500), 0);
    // A second spin is possible because one of the two tokens is left.
    game->HandleCommand("SPIN", nullptr);
    Frames(320);
    EXPECT_FLOAT_EQ(name->GetColor().a, 0.0f) << "the name fades out with the icon";
}

TEST_F(WheelSceneTest, TheMysteryShowsAndPaysTheDrawnPowerUp)
{
    SceneWheelOfFortune* game = Start(2, {{5, 1}});
    ASSERT_TRUE(game);
    SpinToPresentation(*game);
    // The power-up behind the mystery is already settled when the presentation starts, so its own
    // icon can be shown from the first frame.
    const int prize = game->GetMysteryPrize();
    bool listed = false;
    for (int kind : MYSTERY_KINDS)
        listed = listed || kind == prize;
    ASSERT_TRUE(listed) << prize;
    EXPECT_EQ(game->GetShownWinIcon(), prize);
    Frames(320);
    EXPECT_FLOAT_EQ(Record(*game, prize).m_WinIcon->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(Record(*game, KIND_MYSTERY).m_WinIcon->GetColor().a, 0.0f) << "no mystery icon";
    Frames(200);
    // The expected name is looked up by the drawn prize, because the test accepts whichever of the
    // listed kinds came out.
    EXPECT_EQ(std::string(Child<Label>(*game, "WIN_ITEM_NAME")->GetText()),
              g_App->m_BasicProperties->GetString(ItemNameKey(prize)));
    EXPECT_EQ(Player().m_Coins, 100);
    EXPECT_EQ(Player().m_Tokens, 1);
}

TEST_F(WheelSceneTest, TheFirstOutfitWinOpensThePrizeDialogAndALaterOnePaysASpin)
{
    SceneWheelOfFortune* game = Start(2, {{3, 1}});
    ASSERT_TRUE(game);
    EXPECT_FALSE(Child<Sprite>(*game, "BonusSpinHat")->IsVisible());
    SpinToPresentation(*game);
    // 680 ms and then 720 ms, on either side of the celebration at 700.
    Frames(680);
    EXPECT_FALSE(Player().HasCostume(COSTUME_HEAD)) << "not before the celebration";
    Frames(40);
    EXPECT_TRUE(Player().HasCostume(COSTUME_HEAD)) << "granted at the celebration";
    EXPECT_EQ(Player().m_Tokens, 1) << "no bonus spin for a new piece";
    // 1680 ms and then 1720 ms: the dialog opens in between, about a second after the celebration.
    Frames(960);
    EXPECT_FALSE(PrizeDialog(*game)) << "not yet at 1680 ms";
    Frames(40);
    DialogPrize* dialog = PrizeDialog(*game);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetPrize(), DIALOG_HEAD);
    ASSERT_TRUE(dialog->GetMannequin());
    EXPECT_EQ(Worn(*dialog->GetMannequin()), DialogPrize::OutfitNames(1));
    EXPECT_EQ(std::string(Worn(*dialog->GetMannequin())[0]), "SPN_1_1");
    // The wheel waits for the dialog.
    Frames(4000);
    // Without an outfit the wheel would have been ready at about 3700 ms; here 5720 ms have passed
    // and it is still held by the open dialog.
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_PRESENTING);

    dialog->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_FALSE(PrizeDialog(*game));
    Sprite* bonus = Child<Sprite>(*game, "BonusSpinHat");
    EXPECT_EQ(Record(*game, KIND_HEAD).m_Wedge.get(), bonus) << "the wedge switches at once";
    EXPECT_TRUE(bonus->IsVisible());
    // Counted from the closing of the dialog, not from the presentation's start.
    const int after = RunUntil(*game, SceneWheelOfFortune::STATE_READY, 3000);
    EXPECT_NEAR(after, 2500, 40);

    // The same piece again: one spin back, the spins label pops, no dialog.
    SpinToPresentation(*game);
    // One token was left after the first spin, so this spin takes the last; the bonus at 500 ms
    // brings it back to 1.
    EXPECT_EQ(Player().m_Tokens, 0);
    Frames(520);
    EXPECT_EQ(Player().m_Tokens, 1);
    EXPECT_EQ(Child<NumberLabel>(*game, "SPINS_LEFT")->GetNumber(), 1);
    EXPECT_EQ(Record(*game, KIND_HEAD).m_WinIcon.get(), Child<Sprite>(*game, "WinIconBonusSpinHat"));
    Frames(160);
    EXPECT_GT(Child<NumberLabel>(*game, "SPINS_LEFT")->GetScaleX(), 1.0f) << "the label pops";
    // 2680 ms into the presentation, well past the 1700 at which the first win opened its dialog.
    Frames(2000);
    EXPECT_FALSE(PrizeDialog(*game));
    EXPECT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_READY, 2000), 0);
}

TEST_F(WheelSceneTest, TheModeUnlocksOnceAndThenItsSectionPaysCoins)
{
    // Land 3 makes the base 25 coins, so this payment can't be mistaken for land 2's 20.
    SceneWheelOfFortune* game = Start(2, {{10, 1}}, 3);
    ASSERT_TRUE(game);
    EXPECT_EQ(Record(*game, KIND_MODE).m_Wedge.get(), Child<Sprite>(*game, "DUAL_CONTINUOUS_MODE"));
    EXPECT_FALSE(Child<Sprite>(*game, "WEDGE_COIN_VALUE_10")->IsVisible());
    EXPECT_EQ(Child<Sprite>(*game, "WEDGE_COIN_VALUE_10")->GetCurrentFrame(), CoinValueFrame(25))
        << "the hidden amount carries the base";
    SpinToPresentation(*game);
    // Rounded up to 1720 ms, just after the dialog opens.
    Frames(1710);
    EXPECT_TRUE(Player().IsQuickPlayModeUnlocked(QUICK_PLAY_DOUBLE_CONTINUOUS));
    EXPECT_EQ(Player().m_Coins, 100);
    DialogPrize* dialog = PrizeDialog(*game);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetPrize(), DialogPrize::DISPLAY_MODE);
    EXPECT_FALSE(dialog->GetMannequin()) << "the mode needs no mannequin";
    EXPECT_TRUE(dialog->GetChild("DOUBLE_CONTINOUS", true)->IsVisible());
    EXPECT_FALSE(dialog->GetChild("AVATAR_PANEL", true)->IsVisible());
    dialog->HandleCommand("BUTTON_OK", nullptr);
    // One frame is run after the closing before the swapped wedge is checked, while the outfit
    // test looks at its wedge without one.
    Frame(10);
    EXPECT_EQ(Record(*game, KIND_MODE).m_Wedge.get(), Child<Sprite>(*game, "WEDGE_10_COINS"));
    EXPECT_TRUE(Child<Sprite>(*game, "WEDGE_COIN_VALUE_10")->IsVisible());
    EXPECT_FALSE(Child<Sprite>(*game, "DUAL_CONTINUOUS_MODE")->IsVisible());
    ASSERT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_READY, 3000), 0);

    SpinToPresentation(*game);
    Frames(520);
    // 100 + 25: the first win unlocked the mode and paid nothing, so only this spin adds coins.
    EXPECT_EQ(Player().m_Coins, 125) << "land 3's base";
    EXPECT_EQ(Record(*game, KIND_MODE).m_WinIcon.get(), Child<Sprite>(*game, "ICON_COIN_VALUE_10"));
    Frames(2000);
    EXPECT_FALSE(PrizeDialog(*game));
}

TEST_F(WheelSceneTest, TheLastTokenEndsInTheWarning)
{
    SceneWheelOfFortune* game = Start(1, {{1, 1}});
    ASSERT_TRUE(game);
    game->HandleCommand("SPIN", nullptr);
    EXPECT_EQ(Child<NumberLabel>(*game, "SPINS_LEFT")->GetNumber(), 0);
    ASSERT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_PRESENTING), 0);
    // The end is due at about 3700 ms. The lower bound catches a warning that comes too early, and
    // also the -1 of a state that is not reached.
    EXPECT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_NO_TOKENS, 3800), 3600);
    EXPECT_TRUE(game->GetDialog(DialogCasinoWarning::NAME)) << "the warning shows";
    EXPECT_FALSE(game->GetSpinButton()->IsEnabled());
    EXPECT_TRUE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled());
    // A spin without tokens must be ignored: the state stays and the count doesn't fall below 0.
    game->HandleCommand("SPIN", nullptr);
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_NO_TOKENS);
    EXPECT_EQ(Player().m_Tokens, 0);
}

TEST_F(WheelSceneTest, TwoSpinsWonOnTheLastTokenKeepTheWheelReady)
{
    SceneWheelOfFortune* game = Start(1, {{6, 1}});
    ASSERT_TRUE(game);
    SpinToPresentation(*game);
    EXPECT_GE(RunUntil(*game, SceneWheelOfFortune::STATE_READY, 3800), 3600);
    // 1 - 1 + 2: the count passes through 0 during the spin, so the choice between ready and
    // warning must come after the prize is paid.
    EXPECT_EQ(Player().m_Tokens, 2);
    EXPECT_FALSE(game->GetDialog(DialogCasinoWarning::NAME));
}

TEST_F(WheelSceneTest, AWheelWithNothingToDrawNeverTakesAToken)
{
    // The map has an entry, so the weights are overridden, and they all end up 0.
    SceneWheelOfFortune* game = Start(2, {{1, 0}});
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_READY);
    EXPECT_FALSE(game->GetSpinButton()->IsEnabled());
    // Sent past the disabled button, to show that the scene itself refuses the spin and keeps both
    // tokens.
    game->HandleCommand("SPIN", nullptr);
    Frames(1000);
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_READY);
    EXPECT_EQ(Player().m_Tokens, 2);
}

TEST_F(WheelSceneTest, ThePrizeDialogDressesTheMannequinInTheWonPieceOnly)
{
    SceneWheelOfFortune* game = Start(2);
    ASSERT_TRUE(game);
    // A number given to ShowPrizeDialog and the three names the mannequin must then wear.
    struct Case
    {
        int display;
        const char* head;
        const char* face;
        const char* body;
    };
    // 1, 2 and 3 each dress one part and leave the other two bare. 7 and -1 name no piece, so the
    // mannequin is there but stays bare.
    const Case cases[] = {{1, "SPN_1_1", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"},
                          {2, "OUTFIT_NAKED_HEAD", "SPN_1_2", "OUTFIT_NAKED_BODY"},
                          {3, "OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "SPN_1_3"},
                          {7, "OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"},
                          {-1, "OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"}};
    for (const Case& c : cases)
    {
        // Opened directly, without a spin, so the wheel stays in its ready state throughout and no
        // token is used.
        game->ShowPrizeDialog(c.display);
        DialogPrize* dialog = PrizeDialog(*game);
        ASSERT_TRUE(dialog);
        AvatarSprite* mannequin = dialog->GetMannequin();
        ASSERT_TRUE(mannequin) << c.display;
        EXPECT_TRUE(mannequin->IsMannequin());
        EXPECT_TRUE(mannequin->IsLarge());
        // Fatal on purpose, as the lines below index all three names.
        ASSERT_EQ(Worn(*mannequin).size(), 3u);
        EXPECT_EQ(std::string(Worn(*mannequin)[0]), c.head) << c.display;
        EXPECT_EQ(std::string(Worn(*mannequin)[1]), c.face) << c.display;
        EXPECT_EQ(std::string(Worn(*mannequin)[2]), c.body) << c.display;
        EXPECT_TRUE(dialog->GetChild("AVATAR_PANEL", true)->IsVisible());
        EXPECT_FALSE(dialog->GetChild("AVATAR_GUIDE", true)->IsVisible());
        EXPECT_FALSE(dialog->GetChild("UNLOCK_MODE", true)->IsVisible());
        // Drawn right over the header.
        GameNode* header = dialog->GetChild("HEADER", true);
        // The header's next sibling must be the mannequin itself; any node between the two would
        // break the drawing order.
        EXPECT_EQ(header->GetSibling(), mannequin);
        // Closed and run for a frame before the next case, so that each round looks at a newly
        // opened dialog.
        dialog->HandleCommand("BUTTON_OK", nullptr);
        Frame(10);
        EXPECT_FALSE(PrizeDialog(*game));
    }
    EXPECT_EQ(game->GetGameState(), SceneWheelOfFortune::STATE_READY) << "a close after another win changes nothing";
}
