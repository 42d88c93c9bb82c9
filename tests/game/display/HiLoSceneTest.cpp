// Hi-lo built from the game's own description, resources and card scripts on
// the real scene and resource managers, its deck fixed through a scripted
// shuffle and its time on the manual clock: a run won to the ninth pile, a
// push, a loss, the fold with its reshuffle, and the out-of-coins state.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCasinoWarning.h"
#include "game/OptionsFixture.h"
#include "graphics/Image.h"
#include "input/MouseMessageData.h"
#include "main/HiLoRules.h"
#include "math/Random.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneHiLo.h"
#include "resources/ResourceManager.h"
#include "script/LuaState.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
std::string Cut(const std::string& all, const std::string& open, const std::string& close)
{
    const size_t begin = all.find(open);
    const size_t end = all.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin, end + close.size() - begin);
}

std::string ReadSource(const std::string& file)
{
    std::ifstream in(TestSupport::SourceDir() + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The draws of the deck's shuffles, in order; zeros once they run out.
struct Draws
{
    std::vector<int> values;
    size_t next = 0;
    int operator()() { return next < values.size() ? values[next++] : 0; }
};

class HiLoSceneTest : public OptionsFixture
{
protected:
    void TearDown() override
    {
        SceneHiLo::SetDeckSource(nullptr);
        OptionsFixture::TearDown();
    }

    // The game's hi-lo and lobby descriptions, resources and card scripts,
    // a profile with the coins, and the deck's draws. The mirror follows the
    // same shuffles on card ids so the test knows every pile's card.
    SceneHiLo* Start(int coins, std::vector<int> draws = {})
    {
        const std::string scenes = ReadSource("data/properties/scenes.xml");
        const std::string hilo = Cut(scenes, "<SceneHiLo id=\"SCENE_HILO\"", "</SceneHiLo>");
        EXPECT_FALSE(hilo.empty()) << "the game's data describes hi-lo";
        StartDialogs(hilo + Cut(scenes, "<SceneCasino id=\"SCENE_CASINO\"", "</SceneCasino>") +
                     "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
                     "wait=\"false\" time=\"100\"/>");
        UseGameResources();
        for (const char* section : {"default", SceneHiLo::SECTION, CasinoGameFrame::SECTION_CASINO_GENERIC})
            LoadSection(section);
        g_App->m_Lua->RunFromString(ReadSource("data/script/Casino.lua"), LuaState::NOT_RELOADABLE);
        Random::CreateInstance(11);
        QuarrixPlayer& player = AddPlayer("Ann");
        player.m_CurrentLand = 3;
        player.m_MaxUnlockedLand = 3;
        player.m_Coins = coins;
        // The intro stays out of the way.
        player.SetSeenCasinoGameIntro(CasinoGameFrame::HILO.introIndex);

        m_Draws = std::make_shared<Draws>();
        m_Draws->values = std::move(draws);
        std::shared_ptr<Draws> shared = m_Draws;
        SceneHiLo::SetDeckSource([shared]() { return (*shared)(); });
        m_Mirror.resize(HiLoRules::CARDS);
        for (int i = 0; i < HiLoRules::CARDS; ++i)
            m_Mirror[i] = i;
        MirrorShuffle();

        auto* game = dynamic_cast<SceneHiLo*>(Manager().CreateScene(SceneHiLo::NAME));
        EXPECT_TRUE(game);
        if (!game)
            return nullptr;
        Manager().GotoScene(game);
        Frames(200);
        return game;
    }

    // The same draws the scene takes, on the mirror.
    void MirrorShuffle()
    {
        Draws copy = *m_Draws;
        copy.next = m_MirrorNext;
        HiLoRules::ShuffleDeck(m_Mirror.data(), HiLoRules::CARDS, std::function<int()>(std::ref(copy)));
        m_MirrorNext = copy.next;
    }
    int MirrorPile(int pile) const { return m_Mirror[HiLoRules::CARDS - pile]; }

    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    void Frames(int ms, int step = 20)
    {
        for (int t = 0; t < ms; t += step)
            Frame(step);
    }

    // Frames until the state is reached; the milliseconds it took, or -1.
    int RunUntil(SceneHiLo& game, int state, int limit = 10000)
    {
        for (int t = 0; t <= limit; t += 20)
        {
            if (game.GetGameState() == state)
                return t;
            Frame(20);
        }
        return -1;
    }

    void Command(SceneHiLo& game, const std::string& command) { game.HandleCommand(command, nullptr); }

    // A guess played to the end of its outcome: the state it lands in.
    int Guess(SceneHiLo& game, const char* command)
    {
        EXPECT_EQ(game.GetGameState(), SceneHiLo::STATE_AWAIT_GUESS);
        Command(game, command);
        EXPECT_EQ(game.GetGameState(), SceneHiLo::STATE_DEAL_GUESSED);
        Frames(1000);
        EXPECT_EQ(game.GetGameState(), SceneHiLo::STATE_JUDGING);
        for (int t = 0; t < 8000 && game.GetGameState() == SceneHiLo::STATE_JUDGING; t += 20)
            Frame(20);
        return game.GetGameState();
    }

    void Deal(SceneHiLo& game)
    {
        Command(game, "BUTTON_PLAY");
        EXPECT_EQ(game.GetGameState(), SceneHiLo::STATE_OPENING_DEAL);
        EXPECT_GE(RunUntil(game, SceneHiLo::STATE_AWAIT_GUESS, 1100), 0);
    }

    template <class T>
    T* Child(Scene& scene, const std::string& name)
    {
        T* child = dynamic_cast<T*>(scene.GetChild(name, true));
        EXPECT_TRUE(child) << name;
        return child;
    }

    bool Shown(Scene& scene, const std::string& name)
    {
        GameNode* node = scene.GetChild(name, true);
        return node && node->IsVisible();
    }

    std::shared_ptr<Draws> m_Draws;
    std::vector<int> m_Mirror;
    size_t m_MirrorNext = 0;
};

// The draws of the first shuffle that put the queen of hearts (37) on pile 1
// and the queen of diamonds (50) on pile 2: zeros to i = 49 rotate the deck
// (entry i holds card i - 1), i = 50 keeps card 50, i = 51 takes card 37 from entry 38.
std::vector<int> PushDraws()
{
    std::vector<int> draws(49, 0);
    draws.push_back(50);
    draws.push_back(38);
    return draws;
}
} // namespace

TEST_F(HiLoSceneTest, TheScriptedShuffleGivesTheLoopsPermutationAndTheFirstBetIsPlaced)
{
    SceneHiLo* game = Start(500, PushDraws());
    ASSERT_TRUE(game);
    for (int position = 0; position < HiLoRules::CARDS; ++position)
        EXPECT_EQ(game->GetCardIdAt(position), m_Mirror[position]) << position;
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_BETTING);
    EXPECT_EQ(game->GetTotalBet(), game->GetBet(0));
    EXPECT_TRUE(game->GetBetButtons()[0]->IsChecked());
    for (int k = 0; k < SceneHiLo::BETS; ++k)
        EXPECT_TRUE(game->GetBetButtons()[k]->IsEnabled()) << k;
    ASSERT_EQ(game->GetPayoutLabels().size(), SceneHiLo::STEPS);
    for (int step = 1; step <= SceneHiLo::STEPS; ++step)
        EXPECT_EQ(std::string(game->GetPayoutLabels()[step - 1]->GetText()), std::to_string(game->GetPayout(step)));
    EXPECT_EQ(Child<NumberLabel>(*game, "FONT_TTL_WINNINGS")->GetNumber(), 500);
}

// The deck and the nine piles lie on the felt, inside the table's gold rim.
TEST_F(HiLoSceneTest, TheDeckAndThePilesLieInsideTheTablesRim)
{
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    auto* table = Child<Sprite>(*game, "TABLE");
    ASSERT_TRUE(table && table->GetImage());
    // The plate's shadow margin and rim, and some felt beside them.
    const float rim = 4.0f + 4.0f + 4.0f;
    const Point_t<float> corner = table->ToGlobal(0, 0);
    const float left = corner.x + rim, right = corner.x + table->GetWidth() - rim;
    std::vector<std::string> cards = {"DECK", "DECK_OUTLINE"};
    for (int pile = 1; pile <= 9; ++pile)
        for (const char* prefix : {"PLAYER_PILE_", "PILE_OUTLINE_"})
            cards.push_back(prefix + std::to_string(pile));
    for (const std::string& name : cards)
    {
        auto* card = Child<Sprite>(*game, name);
        ASSERT_TRUE(card);
        const float x0 = card->ToGlobal(0, 0).x, x1 = card->ToGlobal(card->GetWidth(), 0).x;
        EXPECT_TRUE(x0 >= left && x1 <= right) << name << " from " << x0 << " to " << x1 << " leaves the felt from "
                                               << left << " to " << right;
    }
}

// Each pile's figure, the coins its guess pays, comes after a coin (which goes
// as the figure fades once paid) rather than standing alone like a multiplier.
TEST_F(HiLoSceneTest, EachPilesFigureFollowsACoin)
{
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    const std::shared_ptr<Image> coinImage = g_App->m_ResourceManager->GetImage("hilo_coin", SceneHiLo::SECTION);
    ASSERT_TRUE(coinImage);
    for (int pile = 2; pile <= 9; ++pile)
    {
        SCOPED_TRACE(pile);
        auto* figure = Child<Label>(*game, "FONT_PLAYER_PILE_" + std::to_string(pile));
        auto* coin = Child<Sprite>(*game, "COIN_PILE_" + std::to_string(pile));
        ASSERT_TRUE(figure && coin);
        EXPECT_EQ(coin->GetImage(), coinImage);
        EXPECT_TRUE(coin->IsVisible());
        EXPECT_EQ(coin->GetParent(), figure) << "it fades and pops with its figure";
        const float coinRight = coin->ToGlobal(coin->GetWidth(), 0).x;
        const float figureLeft = figure->ToGlobal(0, 0).x;
        EXPECT_LE(coinRight, figureLeft) << "the coin comes first";
        EXPECT_LE(figureLeft - coinRight, 8.0f) << "right before its figure";
        const float coinMiddle = coin->ToGlobal(0, coin->GetHeight() / 2).y;
        EXPECT_NEAR(coinMiddle, figure->ToGlobal(0, figure->GetHeight() / 2).y, 4.0f) << "on its line";
    }
}

TEST_F(HiLoSceneTest, AHandWonOnEveryStepPaysEachStepAndFoldsFourSecondsAfterTheShowerStarts)
{
    // Zeros rotate the deck: pile n gets card 51 - n, the queen of diamonds
    // first, then ever lower cards of diamonds down to the 4 on pile 9.
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    Command(*game, "BET_2");
    Frames(700);
    const int bet = game->GetBet(1);
    ASSERT_EQ(game->GetTotalBet(), bet);
    int coins = 500 - bet;
    Deal(*game);
    EXPECT_EQ(Player().m_Coins, coins);
    EXPECT_EQ(game->GetPileCardId(1), MirrorPile(1));
    EXPECT_FALSE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled()) << "no leaving before the first judged card";

    for (int pile = 2; pile <= 8; ++pile)
    {
        SCOPED_TRACE(pile);
        EXPECT_EQ(Guess(*game, "BUTTON_LOWER"), SceneHiLo::STATE_AWAIT_GUESS);
        coins += game->GetPayout(pile - 1);
        EXPECT_EQ(Player().m_Coins, coins);
        EXPECT_EQ(game->GetPileCardId(pile), MirrorPile(pile));
        EXPECT_TRUE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled());
        // The guess buttons wait on the next pile.
        GameNode* next = game->GetChild("PLAYER_PILE_" + std::to_string(pile + 1), true);
        EXPECT_FLOAT_EQ(Child<Button>(*game, "BUTTON_HIGHER")->GetX(), next->GetX() + 13);
        EXPECT_FLOAT_EQ(Child<Button>(*game, "BUTTON_LOWER")->GetY(), next->GetY() + 82);
    }

    // Pile 9: step 8 is paid at once, the celebration follows the reveal.
    Command(*game, "BUTTON_LOWER");
    Frames(1000);
    ASSERT_EQ(game->GetGameState(), SceneHiLo::STATE_JUDGING);
    Frame(20);
    coins += game->GetPayout(8);
    EXPECT_EQ(Player().m_Coins, coins);
    EXPECT_EQ(game->GetCurrentPile(), 10);
    // The reveal (5 frames of 40 ms), 300 ms, the shower's 300 ms: the coins start.
    Frames(900);
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_JUDGING);
    Frames(3800);
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_JUDGING) << "the fold waits 4000 ms after the coins start";
    const int folded = RunUntil(*game, SceneHiLo::STATE_BETTING, 2000);
    EXPECT_GE(folded, 1000);
    EXPECT_EQ(game->GetCurrentPile(), 1);
    EXPECT_EQ(game->GetDeckPosition(), 51);
    for (int pile = 1; pile <= 9; ++pile)
        EXPECT_EQ(game->GetPileCardId(pile), -1) << pile;
    EXPECT_EQ(Player().m_Coins, coins);
    EXPECT_EQ(game->GetTotalBet(), bet) << "the bet stays selected";
}

TEST_F(HiLoSceneTest, TheCardScriptsPutADealtCardFaceUpOnItsPileAndAFoldedOneFaceDownOnTheDeck)
{
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    GameNode* deck = game->GetChild("DECK", true);
    ASSERT_TRUE(deck);
    Deal(*game);
    const std::string id = std::to_string(MirrorPile(1));
    GameNode* pile = game->GetChild("PLAYER_PILE_1", true);
    for (const char* part : {"CARD_BASE_", "CARD_FACE_", "CARD_BACK_"})
    {
        GameNode* sprite = game->GetChild(part + id, true);
        ASSERT_TRUE(sprite) << part;
        EXPECT_FLOAT_EQ(sprite->GetX(), pile->GetX()) << part;
        EXPECT_FLOAT_EQ(sprite->GetY(), pile->GetY()) << part;
    }
    EXPECT_TRUE(Shown(*game, "CARD_FACE_" + id));
    EXPECT_FALSE(Shown(*game, "CARD_BACK_" + id)) << "face up";
    EXPECT_EQ(Child<Sprite>(*game, "CARD_FACE_" + id)->GetCurrentFrame(), MirrorPile(1));
    // An undealt card still lies on the deck, face down.
    const std::string undealt = std::to_string(MirrorPile(2));
    EXPECT_FLOAT_EQ(game->GetChild("CARD_BACK_" + undealt, true)->GetX(), deck->GetX());
    EXPECT_TRUE(Shown(*game, "CARD_BACK_" + undealt));

    // The queen of diamonds, then the jack: higher loses and folds both cards.
    EXPECT_EQ(Guess(*game, "BUTTON_HIGHER"), SceneHiLo::STATE_FOLD);
    ASSERT_GE(RunUntil(*game, SceneHiLo::STATE_BETTING, 4000), 0);
    Frames(400);
    for (int card : {MirrorPile(1), MirrorPile(2)})
        for (const char* part : {"CARD_BASE_", "CARD_FACE_", "CARD_BACK_"})
        {
            GameNode* sprite = game->GetChild(part + std::to_string(card), true);
            EXPECT_FLOAT_EQ(sprite->GetX(), deck->GetX()) << part << card;
            EXPECT_FLOAT_EQ(sprite->GetY(), deck->GetY()) << part << card;
        }
    EXPECT_TRUE(Shown(*game, "CARD_BACK_" + id)) << "face down again";
}

TEST_F(HiLoSceneTest, ALossPaysNothingFoldsWithTheShuffleSoundAndReshufflesTheWholeDeck)
{
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    const int bet = game->GetTotalBet();
    Deal(*game);
    Command(*game, "BUTTON_HIGHER");
    Frames(1000);
    ASSERT_EQ(game->GetGameState(), SceneHiLo::STATE_JUDGING);
    Frames(400);
    EXPECT_EQ(Player().m_Coins, 500 - bet);
    EXPECT_TRUE(Shown(*game, "TEXT_LOSE_2"));
    EXPECT_TRUE(Shown(*game, "REVEAL_LOSE_2"));
    EXPECT_FALSE(Shown(*game, "TEXT_WIN_2"));
    SoundNode* shuffle = game->GetSoundNode("SOUND_HILO_SHUFFLE");
    ASSERT_TRUE(shuffle);
    // The reveal and 1000 ms: the fold; the shuffle sound 300 ms after it.
    const int fold = RunUntil(*game, SceneHiLo::STATE_FOLD, 2000);
    EXPECT_GE(fold, 600);
    EXPECT_LT(shuffle->GetChannel(), 0);
    Frames(320);
    EXPECT_GE(shuffle->GetChannel(), 0);
    EXPECT_GE(RunUntil(*game, SceneHiLo::STATE_BETTING, 1200), 0);
    EXPECT_FALSE(Shown(*game, "TEXT_LOSE_2"));

    MirrorShuffle();
    for (int position = 0; position < HiLoRules::CARDS; ++position)
        EXPECT_EQ(game->GetCardIdAt(position), m_Mirror[position]) << position;
    EXPECT_EQ(Player().m_Coins, 500 - bet);

    // The next hand deals from the new order; no card repeats within it.
    Deal(*game);
    EXPECT_EQ(game->GetPileCardId(1), MirrorPile(1));
}

TEST_F(HiLoSceneTest, APushUsesUpItsStepAndTheNextCorrectGuessPaysItsOwnPile)
{
    SceneHiLo* game = Start(500, PushDraws());
    ASSERT_TRUE(game);
    ASSERT_EQ(MirrorPile(1), 37);
    ASSERT_EQ(MirrorPile(2), 50);
    Command(*game, "BET_2");
    Frames(700);
    const int bet = game->GetTotalBet();
    Deal(*game);
    EXPECT_EQ(Guess(*game, "BUTTON_HIGHER"), SceneHiLo::STATE_AWAIT_GUESS) << "a push goes on";
    EXPECT_EQ(Player().m_Coins, 500 - bet);
    EXPECT_TRUE(Shown(*game, "TEXT_PUSH_2"));
    EXPECT_EQ(game->GetCurrentPile(), 3);
    // The ten of diamonds after the queen.
    ASSERT_EQ(HiLoRules::ValueOf(MirrorPile(3)), 10);
    EXPECT_EQ(Guess(*game, "BUTTON_LOWER"), SceneHiLo::STATE_AWAIT_GUESS);
    EXPECT_EQ(Player().m_Coins, 500 - bet + game->GetPayout(2));
    EXPECT_NE(game->GetPayout(1), game->GetPayout(2)) << "the data tells the two steps apart";
}

// No coins, or coins below the smallest bet: no hand can start.
class HiLoOutOfCoinsTest : public HiLoSceneTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(HiLoOutOfCoinsTest, CoinsThatCoverNoBetOpenTheOutOfCoinsStateAndPlayDoesNothing)
{
    const int coins = GetParam();
    SceneHiLo* game = Start(coins);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_OUT_OF_COINS);
    EXPECT_TRUE(game->GetDialog(DialogCasinoWarning::NAME));
    EXPECT_FALSE(Child<Button>(*game, "BUTTON_PLAY")->IsEnabled());
    EXPECT_TRUE(Child<Button>(*game, "BUTTON_CASINO")->IsEnabled());
    EXPECT_TRUE(game->GetPayoutLabels().empty());
    for (int k = 0; k < SceneHiLo::BETS; ++k)
        EXPECT_FALSE(game->GetBetButtons()[k]->IsEnabled()) << k;
    Command(*game, "BUTTON_PLAY");
    Frames(1200);
    EXPECT_EQ(Player().m_Coins, coins);
    EXPECT_EQ(game->GetCurrentPile(), 1);
}

INSTANTIATE_TEST_SUITE_P(NoneAndBelowTheSmallestBet, HiLoOutOfCoinsTest, ::testing::Values(0, 9));

TEST_F(HiLoSceneTest, ALossThatLeavesTooFewCoinsFoldsIntoTheOutOfCoinsState)
{
    SceneHiLo* game = Start(10);
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetTotalBet(), 10);
    Deal(*game);
    EXPECT_EQ(Player().m_Coins, 0);
    EXPECT_EQ(Guess(*game, "BUTTON_HIGHER"), SceneHiLo::STATE_FOLD);
    EXPECT_GE(RunUntil(*game, SceneHiLo::STATE_OUT_OF_COINS, 3000), 0);
    EXPECT_TRUE(game->GetDialog(DialogCasinoWarning::NAME));
    EXPECT_FALSE(Child<Button>(*game, "BUTTON_PLAY")->IsEnabled());
}

TEST_F(HiLoSceneTest, PlayWithCoinsBelowTheBetStartsNothingAndTheDeckClickOnlyWhilePlayIsOpen)
{
    SceneHiLo* game = Start(60);
    ASSERT_TRUE(game);
    Command(*game, "BET_3");
    Frames(700);
    ASSERT_EQ(game->GetTotalBet(), 50);
    Player().m_Coins = 40;
    Command(*game, "BUTTON_PLAY");
    Frames(1100);
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_BETTING);
    EXPECT_EQ(Player().m_Coins, 40);
    EXPECT_EQ(game->GetCurrentPile(), 1);

    // A click on the deck deals when the coins cover the bet.
    Player().m_Coins = 60;
    GameNode* deck = game->GetChild("DECK", true);
    ASSERT_TRUE(deck);
    const float x = deck->GetX() + 10, y = deck->GetY() + 10;
    EXPECT_TRUE(game->OnMouseLeftUp(MouseMessageData(x, y)));
    EXPECT_EQ(game->GetGameState(), SceneHiLo::STATE_OPENING_DEAL);
    EXPECT_EQ(Player().m_Coins, 10);
    // During the hand the deck is an ordinary click.
    ASSERT_GE(RunUntil(*game, SceneHiLo::STATE_AWAIT_GUESS, 1100), 0);
    EXPECT_FALSE(game->OnMouseLeftUp(MouseMessageData(x, y)));
    EXPECT_EQ(game->GetCurrentPile(), 2);
}

TEST_F(HiLoSceneTest, TheCasinoButtonReturnsToANewLobbyWithTheFlag)
{
    SceneHiLo* game = Start(500);
    ASSERT_TRUE(game);
    game->GetCasinoFrame().m_FromSceneMap = 1;
    Command(*game, "BUTTON_CASINO");
    Frames(600);
    auto* lobby = dynamic_cast<SceneCasino*>(Manager().GetCurrentScene());
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->m_FromSceneMap, 1);
}
