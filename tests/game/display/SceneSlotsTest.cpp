// The slot machine built from the game's own scene description, on the real
// scene and resource managers with the game's generated pictures and sounds,
// a manual clock, a seeded generator and a player in the fixture's folders.
// The presentation paths use boards handed to the scene, so each outcome is
// exact; the reels still spin to them as in play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogRules.h"
#include "game/OptionsFixture.h"
#include "graphics/Image.h"
#include "main/SlotMachineOutcome.h"
#include "main/SlotWheelSprite.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "media/AudioTestSupport.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneSlots.h"
#include "sound/SoundNode.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Indexed by reel, then by row from the top: LOSS[0] is {2, 3, 4}, so reel 0 shows icon 2 above 3
// above 4. The middle row of a line-1 win is therefore element 1 of each column.
typedef SlotMachineOutcome::Board Board;

// Columns top row first. Reel 0 holds only bombs and reel 1 only blocks,
// so no line pays and no scatter shows.
const Board LOSS = {{2, 3, 4}, {5, 6, 7}, {2, 3, 4}, {5, 6, 7}, {2, 3, 4}};
// Three bombs (icon 3) on line 1, the middle row; nothing else.
const Board LINE_1 = {{2, 3, 4}, {5, 3, 7}, {6, 3, 5}, {7, 6, 2}, {5, 4, 6}};
// Three bombs on line 1 and three blocks (icon 5) on line 2, the top row.
const Board LINES_1_AND_2 = {{5, 3, 4}, {5, 3, 7}, {5, 3, 2}, {6, 7, 2}, {4, 6, 7}};
// Five bombs (icon 2) on line 1.
const Board FIVE_ON_LINE_1 = {{5, 2, 6}, {6, 2, 7}, {7, 2, 5}, {5, 2, 6}, {6, 2, 7}};
// Three scatters on reels 0, 2 and 4 of the losing board.
const Board SCATTER = {{0, 3, 4}, {5, 6, 7}, {2, 0, 4}, {5, 6, 7}, {2, 3, 0}};

// Returns the text from the first open up to and including the first close after it, or an empty
// string if either is missing. Cut("ab<x>c</x>d", "<x", "</x>") finds 2 and 6 and returns the 6 +
// 4 - 2 = 8 characters "<x>c</x>". An element nested in one of the same name would end the cut
// early.
std::string Cut(const std::string& all, const std::string& open, const std::string& close)
{
    const size_t begin = all.find(open);
    // With open missing, begin is npos and this search simply finds nothing, so both failures can
    // be checked together below.
    const size_t end = all.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin, end + close.size() - begin);
}

// The game's lobby and slot machine, and plain fades for the casino's transitions.
std::string Scenes()
{
    // If the file cannot be read, the text stays empty, both cuts give nothing and only the two
    // fades remain. The failure then shows up in EnterSlots, when the scene cannot be created.
    std::ifstream file(TestSupport::SourceDir() + "/data/properties/scenes.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // The search text includes the closing quote of the id, so a scene whose id merely starts the
    // same way is not picked up.
    return Cut(all, "<SceneCasino id=\"SCENE_CASINO\"", "</SceneCasino>") +
           Cut(all, "<SceneSlots id=\"SCENE_SLOTS\"", "</SceneSlots>") +
           "<FadeBlackTransition id=\"TRANSITION_TIP\" name=\"TRANSITION_TIP\" wait=\"false\" time=\"100\"/>"
           "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
           "wait=\"false\" time=\"100\"/>";
}

// A test calls Start for the app and the player, then EnterSlots for the scene, and then drives it
// with commands and frames of 20 ms. Tests that need several fresh scenes call EndApp before the
// next Start.
class SceneSlotsTest : public OptionsFixture
{
protected:
    // The game's stores and casino resources, a seeded generator and a
    // player in land 2 whose gift and slot introduction are behind her.
    QuarrixPlayer& Start(int coins)
    {
        // The app has to exist before resources, sections and a player can be added to it, and the
        // sections are loaded before EnterSlots creates the scene that uses them.
        StartDialogs(Scenes());
        UseGameResources();
        for (const char* section : {"default", SceneCasino::SECTION, CasinoGameFrame::SECTION_CASINO_GENERIC,
                                    SceneSlots::SECTION})
            LoadSection(section);
        // A fixed seed makes the random choices the same in each run.
        Random::CreateInstance(7);
        QuarrixPlayer& player = AddPlayer("Ann");
        player.m_CurrentLand = 2;
        player.m_MaxUnlockedLand = 2;
        // The coins are set before the scene is entered, since on entering it works out which
        // lines and bets they can pay.
        player.m_Coins = coins;
        player.SetOfferedCasinoComp(2);
        player.SetSeenCasinoGameIntro(1);
        return player;
    }

    // There must be a current player, so Start has to come first.
    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    // Returns null after recording a failure, because gtest's ASSERT macros cannot be used in a
    // function that returns a value. Callers assert the pointer before using it.
    SceneSlots* EnterSlots()
    {
        auto* slots = dynamic_cast<SceneSlots*>(Manager().CreateScene(SceneSlots::NAME));
        EXPECT_TRUE(slots);
        if (!slots)
            return nullptr;
        Manager().GotoScene(slots);
        // Five frames let the manager switch to the scene before the test looks at it.
        Frames(100);
        return slots;
    }

    // Runs whole steps of 20 ms and rounds up: 100 gives 5 frames, 50 gives 3, and 0 gives none.
    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    // Frames until the condition holds; false at the limit.
    bool Until(const std::function<bool()>& done, int limitMs = 15000)
    {
        // The limit is turned into a number of frames: 15000 ms becomes 751. The extra one keeps a
        // limit below 20 ms from becoming zero.
        return TestSupport::WaitFor(done, [this] { Frame(20); }, limitMs / 20 + 1);
    }

    // A missing child and a child of another type both give null, and the failure is recorded
    // under the child's name. The test runs on after that, so a pointer that is used further is
    // asserted by the caller.
    template <class T>
    T* Child(GameNode* scene, const char* name)
    {
        T* child = dynamic_cast<T*>(scene->GetChild(name, true));
        EXPECT_TRUE(child) << name;
        return child;
    }

    // Prices come from the loaded game data, so the tests hold when the data is repriced. It reads
    // g_App, so it works only between Start and EndApp.
    static int Payout(const char* key) { return g_App->m_BasicProperties->m_IntProperties[key]; }

    static bool Idle(SceneSlots* slots)
    {
        return !slots->IsPresenting() && slots->GetNumWheelsSpinning() == 0 &&
               slots->GetChild("BTN_SLOTS_SPIN", true) &&
               static_cast<Button*>(slots->GetChild("BTN_SLOTS_SPIN", true))->IsEnabled();
    }

    // The board spun and presented to the end.
    void SpinTo(SceneSlots* slots, const Board board)
    {
        slots->SetNextBoard(board);
        slots->HandleCommand("SPIN", nullptr);
        ASSERT_EQ(slots->GetNumWheelsSpinning(), 5) << "the spin started";
        ASSERT_TRUE(Until([&] { return !slots->IsPresenting() && slots->GetNumWheelsSpinning() == 0; }));
        Frames(100);
    }

    // Plays of a sound of the slot machine (its section or the shared one).
    static int PlaysOf(const char* key, const char* section = SceneSlots::SECTION)
    {
        // Plays are matched by the identity of the sound object. A sound that is not found counts
        // 0, instead of matching plays that carry no sound. Tests clear Plays() first to count a
        // single spin.
        const Sound* sound = g_App->m_ResourceManager->GetSound(key, section).get();
        int count = 0;
        for (const GameTest::Play& play : Plays())
            count += sound && play.sound == sound ? 1 : 0;
        return count;
    }

    // Checked and enabled of the five line switches and the four bet switches.
    static std::string States(const TZVector<SmartPtr<Switch>>& buttons)
    {
        // Each button gives two characters and a space: C or - for checked, e or d for enabled.
        // "Ce -d " is a checked, enabled button followed by an unchecked, disabled one. The
        // trailing space belongs to the expected strings.
        std::string states;
        for (const SmartPtr<Switch>& button : buttons)
            states += std::string(button->IsChecked() ? "C" : "-") + (button->IsEnabled() ? "e" : "d") + " ";
        return states;
    }
};
} // namespace

TEST_F(SceneSlotsTest, TheSceneHasEveryChildTheReelsInPlaceAndStartsWithOneLineAtBetOne)
{
    Start(50);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    ASSERT_EQ(slots->GetReels().size(), 5);
    GameNode* frame = Child<GameNode>(slots, "BACKGROUND_FRAME_LEFT");
    ASSERT_TRUE(frame);
    for (int j = 0; j < 5; ++j)
    {
        SCOPED_TRACE(j);
        SlotWheelSprite* reel = slots->GetReels()[j].get();
        // Reels are 148 apart from 151 on, so reel 4 stands at 151 + 4 * 148 = 743.
        EXPECT_FLOAT_EQ(reel->GetX(), 151.0f + 148.0f * j);
        EXPECT_FLOAT_EQ(reel->GetY(), 97.0f);
        // Sharing the frame's parent is what lets the frame be drawn over the reels. A reel hung
        // elsewhere in the tree could cover it.
        EXPECT_EQ(reel->GetParent(), frame->GetParent()) << "among the frame's siblings, drawn under it";
        EXPECT_FLOAT_EQ(reel->GetHeight(), 3 * reel->GetIconHeight());
    }
    EXPECT_EQ(States(slots->GetLineButtons()), "Ce -e -e -e -e ");
    EXPECT_EQ(States(slots->GetBetButtons()), "Ce -e -e -e ");
    EXPECT_EQ(slots->GetTotalBet(), 1);
    EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_COINS")->GetNumber(), 50);
    EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_BET")->GetNumber(), 1);
    EXPECT_FALSE(Child<GameNode>(slots, "FONT_WINNINGS")->IsVisible());
    EXPECT_TRUE(Child<Button>(slots, "BTN_SLOTS_SPIN")->IsEnabled());
    for (const char* line : {"LINE1_WINLINE", "LINE2_WINLINE", "LINE3_WINLINE", "LINE4_WINLINE", "LINE5_WINLINE"})
        EXPECT_FALSE(Child<GameNode>(slots, line)->IsVisible()) << line;
    for (const char* key : {"SOUND_SLOTS_WHEEL_SPINNING_LOOP", "SOUND_SLOTS_PAYOUT", "SOUND_SLOTS_LINE_WIN",
                            "SOUND_SLOTS_LINE_WIN_JACKPOT", "SOUND_SLOTS_LOSE"})
        EXPECT_TRUE(slots->GetSoundNode(key)) << key;

    // The rules of the slot machine.
    slots->HandleCommand("BUTTON_RULES", nullptr);
    auto* rules = dynamic_cast<DialogRules*>(slots->GetDialog(DialogRules::NAME_SLOTS));
    EXPECT_TRUE(rules);
}

// The rules say which icons pay as bombs and which as blocks: each row shows
// the reels' own icons of its kind beside the figures the payout keys hold.
TEST_F(SceneSlotsTest, TheRulesShowTheIconsOfEachWinBesideItsPayouts)
{
    Start(50);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    slots->HandleCommand("BUTTON_RULES", nullptr);
    auto* rules = dynamic_cast<DialogRules*>(slots->GetDialog(DialogRules::NAME_SLOTS));
    ASSERT_TRUE(rules);
    // The reels' picture identifies the icons in the dialog: a sprite counts as a reel icon only
    // if it uses this same image object.
    const std::shared_ptr<Image> reelIcons = slots->GetReels()[0]->GetIconSprite(0)->GetImage();
    ASSERT_TRUE(reelIcons);
    // Builds a figure as the label writes it, a multiplication sign and the payout, so a payout of
    // 5 becomes "×5".
    const auto times = [](const char* key) { return "\u00d7" + std::to_string(Payout(key)); };
    // The icons are listed in ascending order because the ones found are sorted before the
    // comparison. The wild has no figure of its own to look for.
    const struct
    {
        const char* row;
        std::vector<int> icons;
        std::vector<std::string> figures;
    } rows[] = {
        {"BOMBS", {2, 3, 4}, {times("3_BOMB_PAYOUT"), times("4_BOMB_PAYOUT"), times("5_BOMB_PAYOUT")}},
        {"BLOCKS", {5, 6, 7}, {times("3_BLOCK_PAYOUT"), times("4_BLOCK_PAYOUT"), times("5_BLOCK_PAYOUT")}},
        {"WILD", {SlotMachineOutcome::WILD}, {}},
        {"SCATTER", {SlotMachineOutcome::SCATTER}, {times("SCATTER_PAYOUT")}},
    };
    std::vector<int> shown;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.row);
        auto* label = Child<Label>(rules, row.row);
        ASSERT_TRUE(label);
        const std::string text = label->GetText();
        // Each search starts after the figure found before it, so the payouts must stand in the
        // order three, four, five. After a miss the position stays, and the remaining figures are
        // still looked for.
        size_t from = 0;
        for (const std::string& figure : row.figures)
        {
            const size_t at = text.find(figure, from);
            EXPECT_NE(at, std::string::npos) << "\"" << text << "\" has no " << figure << " after the one before";
            from = at == std::string::npos ? from : at + figure.size();
        }
        // Global coordinates are needed because label and icons may have different parents in the
        // dialog.
        const float top = label->ToGlobal(0, 0).y, bottom = label->ToGlobal(0, label->GetHeight()).y;
        // The icons of the row: the reels' pictures on the label's line, left of it.
        std::vector<int> icons;
        GameTree::Traverse(rules, [&](GameNode* node) {
            auto* icon = dynamic_cast<Sprite*>(node);
            // Labels are left out even where they are sprites, and so are sprites with any other
            // picture.
            if (!icon || dynamic_cast<Label*>(node) || icon->GetImage() != reelIcons)
                return false;
            // An icon may be taller than the text, so its middle decides the row. With a label
            // from 100 to 130, an icon from 90 to 140 has its middle at 115 and belongs to it. Its
            // right edge must also not pass the label's left edge.
            const float middle = icon->ToGlobal(0, icon->GetHeight() / 2).y;
            if (middle > top && middle < bottom && icon->ToGlobal(icon->GetWidth(), 0).x <= label->ToGlobal(0, 0).x)
                icons.push_back(icon->GetCurrentFrame());
            return false;
        });
        // The order of the walk through the tree does not matter after this. Duplicates are kept,
        // so an icon shown twice in a row fails.
        std::sort(icons.begin(), icons.end());
        EXPECT_EQ(icons, row.icons);
        for (int icon : icons)
        {
            // One side is a std::string so that the characters are compared and not the two
            // pointers.
            EXPECT_EQ(SlotMachineOutcome::IsABombIcon(icon), row.row == std::string("BOMBS")) << icon;
            EXPECT_EQ(SlotMachineOutcome::IsABlockIcon(icon), row.row == std::string("BLOCKS")) << icon;
        }
        shown.insert(shown.end(), icons.begin(), icons.end());
    }
    std::sort(shown.begin(), shown.end());
    // The four rows hold 3 + 3 + 1 + 1 = 8 icons. An icon added to the reels' picture without a
    // row in the rules makes the frame count differ and fails here.
    EXPECT_EQ(shown.size(), static_cast<size_t>(reelIcons->GetFrameCount())) << "every icon of the reels is told";
}

TEST_F(SceneSlotsTest, ASwitchAndItsCommandChooseLinesAndBetsWithinTheCoins)
{
    Start(40);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    auto* bling = Child<NumberLabel>(slots, "FONT_TTL_BET_BLING");
    ASSERT_TRUE(bling);

    // Bet 20 on one line, then three lines: 60 is beyond 40, so bet 10.
    Click(slots->GetBetButtons()[3].get());
    EXPECT_EQ(slots->GetBetPerLine(), 20);
    EXPECT_EQ(slots->GetTotalBet(), 20);
    // The first bling has to be gone before the next change, or the later check could not tell a
    // new pop from the old one.
    Frames(1200);
    EXPECT_FALSE(bling->IsVisible()) << "the bling has popped and gone";
    Click(slots->GetLineButtons()[2].get());
    EXPECT_EQ(slots->GetNumLines(), 3);
    // All five line switches stay enabled because lines are limited by the lowest bet, and 5 * 1
    // is within 40. Bets are limited by the chosen lines: 3 * 10 = 30 fits, 3 * 20 = 60 does not.
    EXPECT_EQ(States(slots->GetLineButtons()), "-e -e Ce -e -e ");
    EXPECT_EQ(States(slots->GetBetButtons()), "-e -e Ce -d ");
    EXPECT_EQ(slots->GetBetPerLine(), 10);
    EXPECT_EQ(slots->GetTotalBet(), 30);
    EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_BET")->GetNumber(), 30);
    // The pop starts with the next frame and not within the click itself.
    Frame(20);
    EXPECT_TRUE(bling->IsVisible()) << "a new total pops";
    EXPECT_EQ(bling->GetNumber(), 30);
    // The three played lines show for a moment, the others not.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Child<GameNode>(slots, ("LINE" + std::to_string(i + 1) + "_WINLINE").c_str())->IsVisible(), i < 3)
            << i;
    Frames(2200);
    EXPECT_FALSE(Child<GameNode>(slots, "LINE1_WINLINE")->IsVisible());
    EXPECT_FALSE(bling->IsVisible());

    // The same total again does not pop.
    slots->HandleCommand("BET_10", nullptr);
    Frame(20);
    EXPECT_FALSE(bling->IsVisible());
    // A disabled bet changes nothing.
    slots->HandleCommand("BET_20", nullptr);
    EXPECT_EQ(slots->GetBetPerLine(), 10);
    EXPECT_EQ(slots->GetTotalBet(), 30);
}

TEST_F(SceneSlotsTest, ALosingSpinLeavesEightCoinsAtThreeAndNarrowsTheLinesToThree)
{
    Start(8);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    slots->HandleCommand("LINES_5", nullptr);
    EXPECT_EQ(slots->GetTotalBet(), 5);
    // Sounds played while entering and choosing lines must not enter the counts below.
    Plays().clear();
    // The board has to be handed over before "SPIN", which starts the reels towards it.
    slots->SetNextBoard(LOSS);
    slots->HandleCommand("SPIN", nullptr);
    // No frame has run since the command, so the bet is taken within it: 8 - 5 = 3.
    EXPECT_EQ(Player().m_Coins, 3) << "the bet leaves at once";
    EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_COINS")->GetNumber(), 3);
    EXPECT_FALSE(Child<Button>(slots, "BTN_CASINO")->IsEnabled());
    // While the reels turn all line switches are locked, but the choice of five stays checked.
    EXPECT_EQ(States(slots->GetLineButtons()), "-d -d -d -d Cd ");
    ASSERT_TRUE(Until([&] { return slots->GetNumWheelsSpinning() == 0; }));
    EXPECT_EQ(PlaysOf("SOUND_SLOTS_LOSE"), 1);
    EXPECT_EQ(PlaysOf("SOUND_SLOTS_PAYOUT"), 0);
    EXPECT_EQ(Player().m_Coins, 3);
    // With 3 coins left, five lines at bet 1 cost too much, so the choice falls to the largest
    // number that can be paid, three. Every bet above 1 is then off, as 3 * 5 = 15 exceeds 3.
    EXPECT_EQ(States(slots->GetLineButtons()), "-e -e Ce -d -d ");
    EXPECT_EQ(States(slots->GetBetButtons()), "Ce -d -d -d ");
    EXPECT_EQ(slots->GetNumLines(), 3);
    EXPECT_EQ(slots->GetTotalBet(), 3);
    EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_BET")->GetNumber(), 3);
    EXPECT_TRUE(Child<Button>(slots, "BTN_SLOTS_SPIN")->IsEnabled());
    EXPECT_TRUE(Child<Button>(slots, "BTN_CASINO")->IsEnabled());
    EXPECT_FALSE(Child<GameNode>(slots, "FONT_WINNINGS")->IsVisible());
    // Each reel stopped on its column of the board.
    for (int reel = 0; reel < 5; ++reel)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(slots->GetReels()[reel]->GetIconSprite(row + 1)->GetCurrentFrame(), LOSS[reel][row])
                << reel << "," << row;
}

// Each case runs a fresh scene with 500 coins, spins to its board and follows the presentation
// frame by frame. It compares the coins, labels, lines and sounds with what the table expects.
TEST_F(SceneSlotsTest, EachPresentationPathPaysWhatTheBoardShowsAtTheSpinsBet)
{
    struct Case
    {
        const char* name;
        const Board* board;
        int lines;
        int bet;
        int win;           // in multiples of the bet per line
        const char* sound; // the win's sound, in its section
        const char* section;
        int payouts; // plays of the payout sound
        std::vector<int> shownLines;
    };
    // This first start only serves to read the payouts from the data; the app is closed again
    // before the cases start their own.
    Start(500);
    const int bomb3 = Payout("3_BOMB_PAYOUT");
    const int block3 = Payout("3_BLOCK_PAYOUT");
    const int bomb5 = Payout("5_BOMB_PAYOUT");
    const int scatter = Payout("SCATTER_PAYOUT");
    EndApp();
    // One payout of 0 would make the product 0. Such a win could not be told from a loss by the
    // coins.
    ASSERT_GT(bomb3 * block3 * bomb5 * scatter, 0) << "the data prices every win used here";
    // The board with two winning lines is used twice: with two lines played it pays bombs and
    // blocks, with one line only the bombs. The scatter pays without any line being shown.
    const Case cases[] = {
        {"loss", &LOSS, 5, 1, 0, "SOUND_SLOTS_LOSE", SceneSlots::SECTION, 0, {}},
        {"one line", &LINE_1, 1, 5, bomb3, "SOUND_SLOTS_LINE_WIN", SceneSlots::SECTION, 1, {0}},
        {"two lines", &LINES_1_AND_2, 2, 1, bomb3 + block3, "SOUND_SLOTS_LINE_WIN", SceneSlots::SECTION, 2, {0, 1}},
        {"five in a row", &FIVE_ON_LINE_1, 1, 1, bomb5, "SOUND_SLOTS_LINE_WIN_JACKPOT",
         CasinoGameFrame::SECTION_CASINO_GENERIC, 1, {0}},
        {"scatter", &SCATTER, 1, 10, scatter, "SOUND_SLOTS_LINE_WIN_JACKPOT",
         CasinoGameFrame::SECTION_CASINO_GENERIC, 1, {}},
        {"win on an unplayed line", &LINES_1_AND_2, 1, 1, bomb3, "SOUND_SLOTS_LINE_WIN", SceneSlots::SECTION, 1, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(500);
        SceneSlots* slots = EnterSlots();
        ASSERT_TRUE(slots);
        slots->HandleCommand("LINES_" + std::to_string(c.lines), nullptr);
        // The commands must stand in the order of BET_VALUES, since the index of the matching
        // value picks the command.
        const char* bets[] = {"BET_01", "BET_05", "BET_10", "BET_20"};
        for (int b = 0; b < 4; ++b)
            if (SceneSlots::BET_VALUES[b] == c.bet)
                slots->HandleCommand(bets[b], nullptr);
        // Confirms that both choices were accepted; otherwise the amounts worked out below would
        // rest on another bet.
        ASSERT_EQ(slots->GetTotalBet(), c.lines * c.bet);
        auto* winnings = Child<NumberLabel>(slots, "FONT_WINNINGS");
        auto* coins = Child<NumberLabel>(slots, "FONT_TTL_COINS");
        // For the scatter at bet 10 on one line, before is 500 - 10 = 490 and expected is 490 plus
        // ten times the scatter payout.
        const int before = 500 - c.lines * c.bet;
        const int expected = before + c.win * c.bet;
        Plays().clear();

        slots->SetNextBoard(*c.board);
        slots->HandleCommand("SPIN", nullptr);
        ASSERT_TRUE(Until([&] { return slots->GetNumWheelsSpinning() == 0; }));
        EXPECT_EQ(Player().m_Coins, expected) << "the whole win is credited as the last reel settles";
        // The player's coins and the label differ at this moment of a win: the label still shows
        // the amount left after the bet. For a loss, before and expected are the same number.
        EXPECT_EQ(coins->GetNumber(), c.win ? before : expected) << "the label counts up with the presentation";
        EXPECT_TRUE(Child<Button>(slots, "BTN_CASINO")->IsEnabled());

        // Which win lines the presentation shows.
        std::vector<bool> shown(5, false);
        int highestWinnings = 0;
        // The condition also collects, as it is asked again between frames. A line seen once stays
        // marked although it is hidden later, and the highest winnings are kept while the label
        // counts up.
        ASSERT_TRUE(Until([&] {
            for (int i = 0; i < 5; ++i)
                shown[i] = shown[i] ||
                           Child<GameNode>(slots, ("LINE" + std::to_string(i + 1) + "_WINLINE").c_str())->IsVisible();
            if (winnings->IsVisible())
                highestWinnings = std::max(highestWinnings, winnings->GetNumber());
            return !slots->IsPresenting();
        }));
        for (int i = 0; i < 5; ++i)
        {
            // Lines are counted from 0 here, so 0 stands for LINE1_WINLINE.
            const bool wanted = std::find(c.shownLines.begin(), c.shownLines.end(), i) != c.shownLines.end();
            EXPECT_EQ(shown[i], wanted) << "line " << i + 1;
        }
        EXPECT_EQ(highestWinnings, c.win * c.bet);
        EXPECT_EQ(winnings->IsVisible(), c.win > 0);
        EXPECT_EQ(coins->GetNumber(), expected);
        EXPECT_EQ(Player().m_Coins, expected);
        // A loss has no payouts, yet its own sound plays once, hence the minimum of 1. Two winning
        // lines play the win sound twice.
        EXPECT_EQ(PlaysOf(c.sound, c.section), std::max(1, c.payouts)) << "the loss, or one per presented win";
        EXPECT_EQ(PlaysOf("SOUND_SLOTS_PAYOUT"), c.payouts);
        EXPECT_TRUE(Child<Button>(slots, "BTN_SLOTS_SPIN")->IsEnabled());
        EndApp();
    }
}

// Everything here depends on watching each frame, since the end state alone would not show an
// early or repeated enabling.
TEST_F(SceneSlotsTest, TwoLinesArePresentedInTurnAndTheControlsComeBackOnceAtTheEnd)
{
    Start(100);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    slots->HandleCommand("LINES_2", nullptr);
    auto* spin = Child<Button>(slots, "BTN_SLOTS_SPIN");
    auto* winnings = Child<NumberLabel>(slots, "FONT_WINNINGS");
    auto* line1 = Child<GameNode>(slots, "LINE1_WINLINE");
    auto* line2 = Child<GameNode>(slots, "LINE2_WINLINE");
    const int first = Payout("3_BOMB_PAYOUT");
    const int both = first + Payout("3_BLOCK_PAYOUT");

    slots->SetNextBoard(LINES_1_AND_2);
    slots->HandleCommand("SPIN", nullptr);
    ASSERT_TRUE(Until([&] { return slots->GetNumWheelsSpinning() == 0; }));
    // Frame by frame: line 1 alone first, then line 2 alone; the spin switch
    // comes back once, after both are paid, and the line and bet switches
    // not before it.
    int enablings = 0;
    // Starting from the present state keeps a button that is already enabled from being counted as
    // a change.
    bool wasEnabled = spin->IsEnabled();
    bool line2BeforeLine1Ended = false;
    bool line1Seen = false;
    bool switchesEarly = false;
    int winningsAtEnabling = -1;
    ASSERT_TRUE(Until([&] {
        line1Seen = line1Seen || line1->IsVisible();
        // Set by any frame in which both win lines are visible together.
        line2BeforeLine1Ended = line2BeforeLine1Ended || (line2->IsVisible() && line1->IsVisible());
        if (!spin->IsEnabled())
            for (auto* list : {&slots->GetLineButtons(), &slots->GetBetButtons()})
                for (const SmartPtr<Switch>& button : *list)
                    switchesEarly = switchesEarly || button->IsEnabled();
        // Counts only the change from disabled to enabled and notes the winnings at that moment.
        // If the button came back after the first line, the amount would be short of both.
        if (spin->IsEnabled() && !wasEnabled)
        {
            ++enablings;
            winningsAtEnabling = winnings->GetNumber();
        }
        // Updated last, so the comparison above still sees the state of the previous frame.
        wasEnabled = spin->IsEnabled();
        return !slots->IsPresenting();
    }));
    // Two further seconds give a late payout the chance to show itself in the winnings and coins
    // checked below.
    Frames(2000);
    EXPECT_TRUE(line1Seen);
    EXPECT_FALSE(line2BeforeLine1Ended) << "one line after the other";
    EXPECT_FALSE(switchesEarly);
    EXPECT_EQ(enablings, 1);
    EXPECT_EQ(winningsAtEnabling, both);
    EXPECT_EQ(winnings->GetNumber(), both);
    // Two lines at bet 1 leave 100 - 2 = 98 before the win is added.
    EXPECT_EQ(Player().m_Coins, 98 + both);
}

// The whole win is credited when the last reel settles, so nothing done during the presentation
// may change the amount. One pass sends a bet that is refused, the other leaves the scene.
TEST_F(SceneSlotsTest, LeavingOrChangingTheBetDuringThePresentationKeepsTheWholeWin)
{
    Start(100);
    const int first = Payout("3_BOMB_PAYOUT");
    const int both = first + Payout("3_BLOCK_PAYOUT");
    EndApp();
    for (const char* during : {"BET_20", "BACK_TO_CASINO"})
    {
        SCOPED_TRACE(during);
        Start(100);
        SceneSlots* slots = EnterSlots();
        ASSERT_TRUE(slots);
        slots->HandleCommand("LINES_2", nullptr);
        auto* winnings = Child<NumberLabel>(slots, "FONT_WINNINGS");
        slots->SetNextBoard(LINES_1_AND_2);
        slots->HandleCommand("SPIN", nullptr);
        // After the first line's payout, before the second's.
        ASSERT_TRUE(Until([&] { return winnings->IsVisible() && winnings->GetNumber() == first; }));
        slots->HandleCommand(during, nullptr);
        if (std::string(during) == "BET_20")
        {
            EXPECT_EQ(slots->GetBetPerLine(), 1) << "the bet switches are disabled";
            ASSERT_TRUE(Until([&] { return !slots->IsPresenting(); }));
            EXPECT_EQ(winnings->GetNumber(), both);
            EXPECT_EQ(Child<NumberLabel>(slots, "FONT_TTL_COINS")->GetNumber(), 98 + both);
        }
        else
        {
            // The cast gives null while the slot machine or a transition is the current scene, so
            // the wait ends only with the lobby.
            ASSERT_TRUE(Until([&] { return dynamic_cast<SceneCasino*>(Manager().GetCurrentScene()) != nullptr; }));
            Frames(200);
            auto* lobby = dynamic_cast<SceneCasino*>(Manager().GetCurrentScene());
            ASSERT_TRUE(lobby);
            // The lobby shows the second line's win too, although the player left before that line
            // was paid out on the screen.
            EXPECT_EQ(Child<NumberLabel>(lobby, "FONT_TTL_COINS")->GetNumber(), 98 + both);
        }
        EXPECT_EQ(Player().m_Coins, 98 + both);
        EndApp();
    }
}

TEST_F(SceneSlotsTest, WithoutCoinsNoLineIsChosenSpinIsOffAndTheWarningShows)
{
    Start(0);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    // Even one line at bet 1 costs a coin, so the choice falls to no line at all and the total to
    // 0.
    EXPECT_EQ(slots->GetNumLines(), 0);
    EXPECT_EQ(slots->GetTotalBet(), 0);
    EXPECT_EQ(States(slots->GetLineButtons()), "-d -d -d -d -d ");
    EXPECT_EQ(States(slots->GetBetButtons()), "-d -d -d -d ");
    EXPECT_FALSE(Child<Button>(slots, "BTN_SLOTS_SPIN")->IsEnabled());
    // Entering the scene is enough to bring up the warning; no command was sent.
    auto* warning = dynamic_cast<DialogCasinoWarning*>(slots->GetDialog(DialogCasinoWarning::NAME));
    ASSERT_TRUE(warning);
    const std::string text = g_App->m_BasicProperties->GetString("TEXT_CASINO_WARNING_NEED_COINS");
    // An empty text would also match an empty label, and the comparison below would prove nothing.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(std::string(Child<Label>(warning, "MESSAGE_1")->GetText()), text);
    // "SPIN" alone does nothing.
    slots->HandleCommand("SPIN", nullptr);
    EXPECT_EQ(slots->GetNumWheelsSpinning(), 0);
    EXPECT_EQ(Player().m_Coins, 0);
}

TEST_F(SceneSlotsTest, ThreeCoinsAtBetOneOnFiveLinesCannotSpinBeyondTheCoins)
{
    Start(3);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    // At bet 1 each line costs one coin, so three coins enable the first three switches.
    EXPECT_EQ(States(slots->GetLineButtons()), "Ce -e -e -d -d ");
    slots->HandleCommand("LINES_5", nullptr);
    EXPECT_EQ(slots->GetNumLines(), 1) << "a disabled line switch changes nothing";
    // The coins shrink behind the scene's back: "SPIN" checks them itself.
    slots->HandleCommand("LINES_3", nullptr);
    // Three lines were chosen at a total of 3, one more than the 2 coins now left. The switches
    // still show the old state.
    Player().m_Coins = 2;
    slots->HandleCommand("SPIN", nullptr);
    EXPECT_EQ(slots->GetNumWheelsSpinning(), 0);
    // A refused spin takes no part of the bet.
    EXPECT_EQ(Player().m_Coins, 2);
}

TEST_F(SceneSlotsTest, TheSpinLoopSoundsWhileTheReelsTurnAndStopsAsTheLastBeginsItsBounce)
{
    Start(50);
    // The sound manager has to be in place before the section is loaded again and the scene is
    // entered, so that the loop gets a sample it can play.
    g_App->m_SoundManager = std::make_shared<SoundManager>(g_App->m_Lua, 44100, 32);
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    // Sounds loaded without audio hold no sample: the slot machine's section again, now with it.
    g_App->m_ResourceManager->UnloadSection(SceneSlots::SECTION);
    LoadSection(SceneSlots::SECTION);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    SoundNode* loop = slots->GetSoundNode("SOUND_SLOTS_WHEEL_SPINNING_LOOP");
    ASSERT_TRUE(loop);
    AudioMixer& mixer = GetAudioMixer();
    // The channel is checked first because a sound node without one reports a negative number,
    // which must not be passed to the mixer.
    const auto playing = [&] { return loop->GetChannel() >= 0 && mixer.IsPlaying(loop->GetChannel()); };
    const auto frame = [&] {
        // At 44100 samples a second, 882 are exactly 20 ms (44100 * 0.02). Mixer, sound manager
        // and scene thus move on by the same time; unequal steps would make the loop appear to
        // stop early or late.
        AudioTest::MixFrames(mixer, 882);
        g_App->m_SoundManager->OnUpdate(20);
        Frame(20);
    };

    slots->SetNextBoard(LOSS);
    slots->HandleCommand("SPIN", nullptr);
    EXPECT_FALSE(playing()) << "not before a reel moves";
    SlotWheelSprite* last = slots->GetReels()[4].get();
    // Counted on through both loops below, so the 15000 ms limit includes the wait for the start.
    int t = 0;
    for (; t < 3000 && !slots->IsSpinLoopPlaying(); t += 20)
        frame();
    ASSERT_TRUE(slots->IsSpinLoopPlaying());
    // The scene's own flag is set first; one more frame carries the start through to the mixer,
    // which playing() asks.
    frame();
    EXPECT_TRUE(playing());
    // Through the spin, past its length of 0.4 s many times: it loops until
    // the last reel has made its last move.
    int playingFrames = 0, frames = 0;
    for (; t < 15000 && last->GetStepsLeft() > 0; t += 20)
    {
        // Each frame is checked before time moves on, so equal counts at the end mean that the
        // loop had no gap.
        ++frames;
        playingFrames += playing() ? 1 : 0;
        frame();
    }
    // Shows that the loop above ended with the reel's last step and not at its time limit.
    ASSERT_EQ(last->GetStepsLeft(), 0);
    // More than 50 frames are over a second, longer than two rounds of the 0.4 s sound, so it must
    // really have repeated.
    EXPECT_GT(frames, 50);
    EXPECT_EQ(playingFrames, frames);
    // Its last move takes 75 ms; then it bounces, and the loop stops.
    for (int k = 0; k < 5 && slots->IsSpinLoopPlaying(); ++k)
        frame();
    // Up to five frames, 100 ms, were allowed for the stop, enough for the last move of 75 ms.
    EXPECT_FALSE(slots->IsSpinLoopPlaying());
    frame();
    EXPECT_FALSE(playing()) << "stopped as the last reel bounces";
    // The reel still counts as spinning during its bounce, which shows that the sound stopped
    // before the reel settled.
    EXPECT_EQ(slots->GetNumWheelsSpinning(), 1) << "before the last reel has settled";
}

TEST_F(SceneSlotsTest, OneRandomSheenRunsAtATimeNeverRepeatingAndOneAgainAfterAScatter)
{
    Start(50);
    SceneSlots* slots = EnterSlots();
    ASSERT_TRUE(slots);
    std::vector<GameNode*> highlights;
    for (int i = 1; i <= 11; ++i)
        highlights.push_back(Child<GameNode>(slots, ("HIGHLIGHT_COLOR_BLOCK_" + std::to_string(i)).c_str()));
    // The highlights drawn over some seconds: how many at once at most, and the order they came in.
    const auto watch = [&](int ms, std::vector<int>& order) {
        // The largest number of highlights visible in any one frame; two cycles running side by
        // side would raise it to 2.
        int most = 0;
        for (int t = 0; t < ms; t += 20)
        {
            Frame(20);
            int shown = 0;
            for (GameNode* highlight : highlights)
                shown += highlight->IsVisible() ? 1 : 0;
            most = std::max(most, shown);
            // Only a change of the last sheen is added, so a highlight that lasts 20 frames
            // appears once. The order starts empty, and its first entry is the sheen seen in the
            // first frame.
            if (order.empty() || order.back() != slots->GetLastSheen())
                order.push_back(slots->GetLastSheen());
        }
        return most;
    };
    std::vector<int> order;
    EXPECT_EQ(watch(4000, order), 1);
    // Sheens are counted from 0, so 0 is HIGHLIGHT_COLOR_BLOCK_1.
    EXPECT_NE(order.front(), 0) << "the first is never highlight 1";
    // 4000 ms at 400 ms each make about 10 changes; one more or less is allowed for where in a
    // cycle the watch begins.
    EXPECT_GE(order.size(), 9u) << "a new one every 400 ms";
    EXPECT_LE(order.size(), 11u);

    slots->SetNextBoard(SCATTER);
    slots->HandleCommand("SPIN", nullptr);
    // The watch must not begin until the scatter's presentation is over, because it is the random
    // cycle after it that is counted.
    ASSERT_TRUE(Until([&] { return !slots->IsPresenting() && slots->GetNumWheelsSpinning() == 0; }));
    std::vector<int> after;
    EXPECT_EQ(watch(4000, after), 1) << "one cycle, not one per scatter";
    // A second cycle beside the first would bring about 20 changes in the same time, well over
    // this limit.
    EXPECT_LE(after.size(), 11u);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_NE(after[i], after[i - 1]);
}
