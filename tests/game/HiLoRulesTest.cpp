// The hi-lo rules without a scene: values, judgement, payouts with their
// rounding, affordability, both shuffles and the return of the data's tables.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "io/BasicProperties.h"
#include "main/HiLoRules.h"
#include "support/TestSupport.h"

using namespace HiLoRules;

namespace
{
// A source that hands out a fixed sequence, then repeats it.
std::function<int()> Sequence(std::vector<int> values)
{
    // The position sits behind a shared pointer because std::function copies its target: a copy
    // made when the source is passed on continues the same sequence instead of starting over. The
    // list must not be empty, as its size is the divisor.
    auto at = std::make_shared<size_t>(0);
    return [values, at]() { return values[(*at)++ % values.size()]; };
}

// The game's hi-lo tuning, read from its string store.
Table DataTable()
{
    TZ2::BasicProperties properties;
    TiXmlDocument document;
    const std::string path = TestSupport::SourceDir() + "/data/properties/strings.xml";
    // This is an EXPECT because ASSERT only compiles in functions returning void. If the load
    // fails, the handle below carries null through, the loop runs zero times and the table is
    // loaded from empty properties.
    EXPECT_TRUE(document.LoadFile(path.c_str())) << path;
    TiXmlHandle root(document.RootElement());
    for (TiXmlElement* e = root.FirstChild("Node").FirstChildElement().ToElement(); e; e = e->NextSiblingElement())
    {
        const char* id = e->Attribute("id");
        const char* text = e->GetText();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The null checks come first because a string must not be built from a null id.
        if (!id || !text || std::string(id).rfind("HILO_", 0) != 0)
            continue;
        if (e->ValueStr() == "Integer")
            properties.m_IntProperties[id] = std::stoi(text);
        else if (e->ValueStr() == "Float")
            properties.m_FloatProperties[id] = std::stof(text);
    }
    Table table;
    table.Load(properties);
    return table;
}
} // namespace

TEST(HiLoRules, CardIdsGiveSuitAndValueWithAcesHigh)
{
    struct Case
    {
        int id, suit, value;
    };
    // The suit is the id divided by 13 and the remainder picks the value: 45 is 3 * 13 + 6, so
    // suit 3 and value 7. Remainder 0 is the ace, which counts 14 and not 1.
    const Case cases[] = {{0, 0, 14}, {1, 0, 2}, {9, 0, 10}, {12, 0, 13}, {13, 1, 14},
                          {26, 2, 14}, {38, 2, 13}, {39, 3, 14}, {45, 3, 7}, {51, 3, 13}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(SuitOf(c.id), c.suit) << c.id;
        EXPECT_EQ(ValueOf(c.id), c.value) << c.id;
    }
}

TEST(HiLoRules, JudgingAGuessAgainstThePreviousCard)
{
    struct Case
    {
        int choice, previous, next, result;
    };
    // Equal cards are not enough for a push: CHOICE_NONE loses on 7 then 7, while the choice 3
    // pushes on 5 then 5. A change to Judge has to keep the missing guess ahead of the equal
    // cards.
    const Case cases[] = {
        {CHOICE_HIGHER, 13, 14, WIN},  {CHOICE_LOWER, 13, 14, LOSE}, // king, then ace
        {CHOICE_LOWER, 14, 13, WIN},   {CHOICE_HIGHER, 14, 13, LOSE}, // ace, then king
        {CHOICE_HIGHER, 7, 7, PUSH},   {CHOICE_LOWER, 7, 7, PUSH},    // 7 of clubs, 7 of diamonds
        {CHOICE_NONE, 7, 7, LOSE},     {CHOICE_NONE, 2, 9, LOSE},     {CHOICE_NONE, 9, 2, LOSE},
        {CHOICE_HIGHER, 2, 3, WIN},    {CHOICE_LOWER, 3, 2, WIN},     {CHOICE_HIGHER, 3, 2, LOSE},
        {3, 2, 9, LOSE},               {-1, 9, 2, LOSE},              {3, 5, 5, PUSH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.choice, c.previous, c.next), c.result)
            << c.choice << ": " << c.previous << " then " << c.next;
    EXPECT_EQ(Judge(CHOICE_HIGHER, ValueOf(6), ValueOf(45)), PUSH) << "the suits never matter";
}

TEST(HiLoRules, PayoutsRoundAsTheirCodeSaysAndNeverPayLessThanOneCoin)
{
    struct Case
    {
        int bet;
        float multiplier;
        int rounding, pays;
    };
    // 5 x 1.5 is 7.5, which code 1 turns into 8 and the codes -1, 0 and 7 into 7. The 0.29 rows
    // depend on a float product: it comes to exactly 29, where a double product of the same float
    // would be about 28.9999992 and round down to 28.
    const Case cases[] = {
        {5, 1.5f, 1, 8},      {5, 1.5f, -1, 7},   {5, 1.5f, 0, 7},    {5, 1.5f, 7, 7},
        {1, 0.5f, -1, 1},     {1, 0.5f, 1, 1},    {0, 0.9f, 1, 1},    // the minimum
        {5, -2.0f, 1, 5},     {5, -2.0f, -1, 5},  {5, 0.0f, 0, 5},    // the bet unmultiplied
        {100, 0.29f, -1, 29}, {100, 0.29f, 0, 29}, {100, 0.29f, 1, 29}, // single precision: 29.0000
        {10, 0.25f, 1, 3},    {10, 0.25f, -1, 2}, {20, 0.55f, 0, 11}, {1000000, 2.0f, 0, 2000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Payout(c.bet, c.multiplier, c.rounding), c.pays)
            << c.bet << " x " << c.multiplier << " rounding " << c.rounding;
}

TEST(HiLoRules, ATableComputesAllEightStepsAndKnowsWhichCoinsAffordABet)
{
    Table table;
    const int bets[BETS] = {10, 20, 50, 100};
    for (int k = 0; k < BETS; ++k)
        table.bets[k] = bets[k];
    const float multipliers[STEPS] = {0.2f, 0.25f, 0.3f, 0.35f, 0.45f, 0.55f, 0.7f, 0.9f};
    const int rounding[STEPS] = {-1, -1, -1, -1, 0, 0, 1, 1};
    for (int k = 0; k < STEPS; ++k)
    {
        table.multipliers[k] = multipliers[k];
        table.rounding[k] = rounding[k];
    }
    int payouts[STEPS] = {};
    table.Payouts(10, payouts);
    // Steps 2 and 4 are 2.5 and 3.5, rounded down by code -1. Steps 5 and 6 are 4.5 and 5.5, which
    // code 0 also takes down, to 4 and 5.
    const int expected[STEPS] = {2, 2, 3, 3, 4, 5, 7, 9};
    for (int k = 0; k < STEPS; ++k)
        EXPECT_EQ(payouts[k], expected[k]) << "step " << k + 1;

    for (const auto& c : std::vector<std::pair<int, bool>>{{0, false}, {9, false}, {10, true}, {1000, true}})
        EXPECT_EQ(table.AnyAffordable(c.first), c.second) << c.first << " coins";
}

TEST(HiLoRules, MissingKeysReadAsZeroAndAreEntered)
{
    TZ2::BasicProperties properties;
    properties.m_IntProperties["HILO_BET_2"] = 7;
    Table table;
    table.Load(properties);
    EXPECT_EQ(table.bets[0], 0);
    EXPECT_EQ(table.bets[1], 7);
    EXPECT_EQ(table.multipliers[7], 0.0f);
    // The check uses count because operator[] would itself insert the key and so could not show
    // that Load had entered it.
    EXPECT_EQ(properties.m_FloatProperties.count("HILO_PAYOUT_MULTIPLIER_8"), 1u);
    EXPECT_EQ(properties.m_IntProperties.count("HILO_PAYOUT_ROUNDING_INFO_1"), 1u);
    int payouts[STEPS] = {};
    // A zero multiplier leaves the bet unmultiplied, which is 0 here, and the one-coin minimum
    // then lifts it to 1.
    table.Payouts(0, payouts);
    EXPECT_EQ(payouts[0], 1) << "a free hand still pays a coin a step";
    EXPECT_TRUE(table.AnyAffordable(0));
}

TEST(HiLoRules, TheDeckShuffleSwapsEachEntryWithOneAtOrBelowIt)
{
    // Worked by hand: i = 1 swaps with 0 % 2 = 0, i = 2 with 5 % 3 = 2 ... each
    // step in order on {0, 1, 2, 3, 4}.
    int entries[5] = {0, 1, 2, 3, 4};
    ShuffleDeck(entries, 5, Sequence({0, 5, 9, 2}));
    // i=1: j=0 -> {1,0,2,3,4}; i=2: j=5%3=2 -> same; i=3: j=9%4=1 -> {1,3,2,0,4}; i=4: j=2%5=2 -> {1,3,4,0,2}
    const int expected[5] = {1, 3, 4, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entries[i], expected[i]) << i;

    // Any source leaves a permutation of all 52 cards.
    std::vector<int> deck(CARDS);
    for (int i = 0; i < CARDS; ++i)
        deck[i] = i;
    ShuffleDeck(deck.data(), CARDS, Sequence({123456789, 7, 31, 2024, 0, 65535}));
    std::vector<bool> seen(CARDS, false);
    // The range is asserted before the card is used as an index. 52 entries in range without a
    // repeat can only be a permutation.
    for (int card : deck)
    {
        ASSERT_GE(card, 0);
        ASSERT_LT(card, CARDS);
        EXPECT_FALSE(seen[card]) << card;
        seen[card] = true;
    }
}

TEST(HiLoRules, TheSheenShuffleNeverMovesItsLastEntry)
{
    std::mt19937 engine(5);
    for (int run = 0; run < 200; ++run)
    {
        int order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        // Shuffle's upper bound is exclusive and the distribution's is inclusive, hence hi - 1.
        // For four entries hi is 3, as checked below, so the last index is not drawn.
        Shuffle(order, 9, [&engine](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi - 1)(engine);
        });
        EXPECT_EQ(order[8], 8);
    }
    // Scripted draws: draw k swaps entry r with entry k - 1.
    struct Case
    {
        std::vector<int> draws;
        int expected[4];
    };
    // The draw 3 lies outside the range Shuffle asks for, and here it does move the last entry. It
    // is the half-open range, not the swapping, that keeps that entry in place with a proper
    // source.
    const Case cases[] = {
        // i=1: swap(3,0) -> {3,1,2,0}; i=2: swap(0,1) -> {1,3,2,0}; i=3: swap(2,2) -> same
        {{3, 0, 2}, {1, 3, 2, 0}},
        // ... and the last swap moves: i=3: swap(1,2) -> {1,2,3,0}
        {{3, 0, 1}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases)
    {
        int order[4] = {0, 1, 2, 3};
        size_t at = 0;
        Shuffle(order, 4, [&](int lo, int hi) {
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, 3);
            return at < c.draws.size() ? c.draws[at++] : 0;
        });
        EXPECT_EQ(at, c.draws.size()) << "one draw a swap";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(order[i], c.expected[i]) << "draws ending " << c.draws.back() << ", entry " << i;
    }
}

// Hands played as well as the dealt cards allow (the guess goes toward the
// side with more of the remaining cards): each bet of the data must return
// less than 0.97 of what is staked.
TEST(HiLoRules, TheDataReturnsLessThanItTakesToAPlayerWhoGuessesAsWellAsPossible)
{
    const Table table = DataTable();
    for (int k = 1; k < BETS; ++k)
        EXPECT_LT(table.bets[k - 1], table.bets[k]) << "bets ascend";
    const int hands = 200000;
    for (int b = 0; b < BETS; ++b)
    {
        const int bet = table.bets[b];
        ASSERT_GT(bet, 0);
        int payouts[STEPS];
        table.Payouts(bet, payouts);
        std::mt19937 engine(1234 + b);
        long long paid = 0;
        long long correct = 0;
        std::vector<int> deck(CARDS);
        for (int hand = 0; hand < hands; ++hand)
        {
            for (int i = 0; i < CARDS; ++i)
                deck[i] = i;
            // Clearing the top bit keeps the cast to int non-negative. A negative draw would leave
            // a negative remainder and an index before the deck.
            ShuffleDeck(deck.data(), CARDS, [&engine]() { return static_cast<int>(engine() & 0x7fffffff); });
            int remaining[15] = {};
            for (int id : deck)
                ++remaining[ValueOf(id)];
            int position = CARDS - 1;
            int previous = ValueOf(deck[position--]);
            --remaining[previous];
            for (int step = 0; step < STEPS; ++step)
            {
                int higher = 0, lower = 0;
                // The conditional picks the sum to add to, and cards equal to the previous one add
                // 0 because they would push. For a first card of 8 both sums are 24, and the tie
                // goes to higher.
                for (int v = 2; v <= 14; ++v)
                    (v > previous ? higher : lower) += v == previous ? 0 : remaining[v];
                const int choice = higher >= lower ? CHOICE_HIGHER : CHOICE_LOWER;
                const int next = ValueOf(deck[position--]);
                --remaining[next];
                const int result = Judge(choice, previous, next);
                // A loss ends the hand, but what its earlier steps paid stays counted. A push pays
                // nothing and still uses up its step, so the next guess plays for the next payout.
                if (result == LOSE)
                    break;
                if (result == WIN)
                {
                    paid += payouts[step];
                    ++correct;
                }
                previous = next;
            }
        }
        // The bet is staked once a hand, not once a step, so the divisor is the bet times the
        // hands.
        const double ratio = static_cast<double>(paid) / (static_cast<double>(bet) * hands);
        std::printf("hi-lo bet %d: paid / staked %.4f, %.3f correct guesses a hand\n", bet, ratio,
                    static_cast<double>(correct) / hands);
        EXPECT_LT(ratio, 0.97) << "bet " << bet;
        EXPECT_GT(ratio, 0.5) << "bet " << bet << " returns too little to be worth playing";
    }
}
