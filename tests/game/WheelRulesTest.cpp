// The prize wheel's rules without a scene: the draw, the spin's offset and
// turns, the pointer, coin values and their pictures, what each section pays
// into the profile, the mystery, the prize dialog's choice, the no-token
// state, and what the data's tuning pays over many spins.
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "io/BasicProperties.h"
#include "main/BlockTypes.h"
#include "main/QuarrixPlayer.h"
#include "main/WheelRules.h"
#include "math/Rand.h"
#include "support/TestSupport.h"

// The quick-play mode the wheel unlocks.
const int QUICK_PLAY_DOUBLE_CONTINUOUS = 7;

using namespace WheelRules;

namespace
{
// The game's wheel tuning, read from its string store.
TZ2::BasicProperties DataProperties()
{
    TZ2::BasicProperties properties;
    TiXmlDocument document;
    // The path starts at the source folder, so the tuning checked here is the data file the game
    // ships with, whatever folder the tests run in.
    const std::string path = TestSupport::SourceDir() + "/data/properties/strings.xml";
    // A failed load is reported but does not stop the function, because the fatal gtest checks
    // cannot be used where a value is returned. The handle below tolerates a null root, so the
    // loop then finds nothing and the properties stay empty.
    EXPECT_TRUE(document.LoadFile(path.c_str())) << path;
    TiXmlHandle root(document.RootElement());
    for (TiXmlElement* e = root.FirstChild("Node").FirstChildElement().ToElement(); e; e = e->NextSiblingElement())
    {
        const char* id = e->Attribute("id");
        const char* text = e->GetText();
        // The two pointers are tested before they are used, since an element may lack an id or a
        // text. The rfind call with position 0 is a "starts with" test. Text that is no number
        // would make stoi throw.
        if (id && text && e->ValueStr() == "Integer" && std::string(id).rfind("WHEELOFFORTUNE_", 0) == 0)
            properties.m_IntProperties[id] = std::stoi(text);
    }
    return properties;
}

Model WithWeights(std::map<int, int> weights)
{
    // Sections count from 1 and the array from 0, so the weight of section 7 goes to all[6].
    // Sections the map leaves out keep weight 0. A key outside 1 to SECTIONS would write past the
    // array.
    int all[SECTIONS] = {};
    for (const auto& entry : weights)
        all[entry.first - 1] = entry.second;
    Model model;
    model.SetWeights(all);
    // One base value per land, land 1 first: land 3 pays 25 and land 8 pays 100. The coin amounts
    // expected in the tests below are worked out from this row, so changing it changes them too.
    const int bases[LANDS] = {10, 20, 25, 40, 50, 60, 75, 100};
    model.SetBaseCoins(bases);
    return model;
}

// Wins per kind over many draws.
std::map<int, int> Tally(Model& model, int draws, int64_t seed)
{
    // One generator serves the whole run, so a given seed gives the same tally each time and the
    // tolerances below cannot fail by chance from run to run.
    TZ2::Rand random(seed);
    std::map<int, int> wins;
    for (int i = 0; i < draws; ++i)
        ++wins[model.Draw(random)];
    return wins;
}
} // namespace

TEST(WheelRules, CoinValuesFollowTheLandAndEveryAmountHasItsPicture)
{
    // The weights play no part in coin values; any model with the base row would do.
    Model model = WithWeights({{1, 1}});
    struct Case
    {
        int kind, land, coins, frame;
    };
    // The amount is the land's base times the kind's factor, as in 25 x 5 = 125 for KIND_COINS_X5
    // at land 3. The mode section is worth the plain base. Jackpots do not follow one factor: 100
    // at land 1 (base 10) but 800 at land 4 (base 40). Lands above 8 count as land 8, so x10 at
    // land 12 gives 100 x 10 = 1000. Kinds that pay no coins, and numbers outside 1 to 18, give 0
    // and picture 0.
    const Case cases[] = {
        {KIND_COINS, 1, 10, 1},      {KIND_MODE, 1, 10, 1},       {KIND_COINS_X2, 1, 20, 2},
        {KIND_COINS_X5, 3, 125, 11}, {KIND_COINS_X10, 3, 250, 13}, {KIND_COINS, 3, 25, 3},
        {KIND_COINS_X2, 3, 50, 5},   {KIND_JACKPOT, 1, 100, 9},   {KIND_JACKPOT, 4, 800, 23},
        {KIND_JACKPOT, 8, 2000, 21}, {KIND_JACKPOT, 9, 2000, 21}, {KIND_JACKPOT, 40, 2000, 21}, // capped at land 8
        {KIND_COINS_X10, 12, 1000, 20}, {KIND_RAINBOW, 5, 0, 0},  {KIND_HEAD, 5, 0, 0},
        {KIND_MYSTERY, 5, 0, 0},     {0, 5, 0, 0},                {19, 5, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(model.CoinValue(c.kind, c.land), c.coins) << "kind " << c.kind << " land " << c.land;
        EXPECT_EQ(CoinValueFrame(model.CoinValue(c.kind, c.land)), c.frame) << "kind " << c.kind;
    }
    for (int land = 1; land <= LANDS; ++land)
        EXPECT_GT(CoinValueFrame(JackpotValue(land)), 0) << "jackpot of land " << land;
    // The data may pick a base only from these choices, so checking them with the four factors
    // covers the coin sections for whatever tuning is loaded.
    for (int base : BASE_COIN_CHOICES)
        for (int factor : {1, 2, 5, 10})
            EXPECT_GT(CoinValueFrame(base * factor), 0) << base << " x " << factor;
    // An amount without a picture of its own gives 0 and is not rounded to a neighbour: 99 does
    // not borrow the picture of 100.
    for (int amount : {0, 5, 30, 99, 2500, -10})
        EXPECT_EQ(CoinValueFrame(amount), 0) << amount;
    // Unlike CoinValue, which caps the land at 8, JackpotValue takes the land as it is and answers
    // 0 outside 1 to 8. A caller with a higher land has to cap it first.
    EXPECT_EQ(JackpotValue(0), 0);
    EXPECT_EQ(JackpotValue(9), 0);
}

TEST(WheelRules, TheDrawFollowsTheWeightsAndNeverPicksWeightZero)
{
    Model equal = WithWeights({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
                               {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}});
    // Each of the 18 sections should win about 90000 / 18 = 5000 times. The tolerance of 500 is
    // roughly seven standard deviations, so only a real bias trips it.
    const int draws = 90000;
    std::map<int, int> wins = Tally(equal, draws, 11);
    for (int n = 1; n <= SECTIONS; ++n)
        EXPECT_NEAR(wins[n], draws / 18, draws / 18 / 10) << "section " << n;

    // The list repeats a section once per unit of weight, so 2 with weight 3 and 7 with weight 1
    // give four entries, and one even pick among them gives the odds. The negative weight must
    // neither add entries nor disturb the others.
    Model weighted = WithWeights({{2, 3}, {7, 1}, {18, -4}});
    EXPECT_EQ(weighted.GetDrawList(), (std::vector<int>{2, 2, 2, 7})) << "section order, a weight of 0 or less absent";
    wins = Tally(weighted, 40000, 5);
    // The size is read before wins[2] and wins[7] are used, because operator[] on a map inserts a
    // missing key and would hide a section that never won.
    EXPECT_EQ(wins.size(), 2u) << "only the two weighted sections win";
    EXPECT_NEAR(static_cast<double>(wins[2]) / wins[7], 3.0, 0.15);
    TZ2::Rand random(9);
    const int winner = weighted.Draw(random);
    EXPECT_EQ(weighted.GetWinningSection(), winner) << "the winner is kept";
}

TEST(WheelRules, AnEmptyDrawListDrawsNothingAndSpendsNoRandomNumber)
{
    Model empty = WithWeights({});
    EXPECT_FALSE(empty.CanDraw());
    // Two generators with the same seed stay in step only while both are asked equally often. One
    // goes through the empty model and the other is left alone, so equal numbers further down
    // prove that neither Draw nor PlanSpin took one.
    TZ2::Rand random(3), reference(3);
    EXPECT_EQ(empty.Draw(random), 0);
    const Spin spin = empty.PlanSpin(random);
    EXPECT_EQ(spin.winner, 0);
    EXPECT_EQ(spin.turnDegrees, 0.0f);
    EXPECT_EQ(random.GetInt(0, 1000000), reference.GetInt(0, 1000000));
    EXPECT_EQ(empty.GetWinningSection(), 0);
}

TEST(WheelRules, ASpinTurnsWholeTurnsPlusTheWayFromTheTopSectionToTheWinner)
{
    struct Case
    {
        int top, winner;
        float offset;
    };
    // Sections are 20 degrees apart and the wheel turns one way, so the offset is -20 times the
    // steps forward from top to winner, wrapped at 18. From 10 to 3 that is 3 - 10 + 18 = 11
    // steps, or -220. From 5 back to 4 it is 17 steps, or -340, not +20.
    const Case cases[] = {{1, 1, 0.0f},   {7, 7, 0.0f},     {1, 2, -20.0f}, {18, 1, -20.0f},
                          {1, 18, -340.0f}, {5, 4, -340.0f}, {10, 3, -220.0f}};
    for (const Case& c : cases)
    {
        // A single weighted section makes the winner certain, so the seed can only affect the
        // number of turns.
        Model model = WithWeights({{c.winner, 1}});
        model.SetTopSection(c.top);
        TZ2::Rand random(c.top * 31 + c.winner);
        const Spin spin = model.PlanSpin(random);
        EXPECT_EQ(spin.winner, c.winner);
        EXPECT_EQ(spin.offsetDegrees, c.offset) << c.top << " to " << c.winner;
        EXPECT_EQ(model.GetSpinOffset(), c.offset);
        EXPECT_GE(spin.turns, 4);
        EXPECT_LE(spin.turns, 7);
        // The offset is negative and so shortens the whole turns: 4 turns from 10 to 3 make 1440 -
        // 220 = 1220 degrees. The values are whole numbers that a float holds exactly, which
        // allows the exact comparison.
        EXPECT_EQ(spin.turnDegrees, spin.turns * 360.0f + c.offset);
        // The time depends on the whole turns alone, one second each; the offset does not change
        // it.
        EXPECT_EQ(spin.durationMs, spin.turns * 1000);
        // Until Settle is called the old section still counts as the top one. The next spin
        // measures its offset from the section set here.
        model.Settle();
        EXPECT_EQ(model.GetTopSection(), c.winner);
    }
    // Every number of turns comes up.
    Model model = WithWeights({{4, 1}});
    TZ2::Rand random(8);
    std::map<int, int> turns;
    for (int i = 0; i < 400; ++i)
        ++turns[model.PlanSpin(random).turns];
    // A map is sorted by key, so four different keys with 4 as the lowest and 7 as the highest can
    // only be 4, 5, 6 and 7.
    EXPECT_EQ(turns.size(), 4u);
    EXPECT_EQ(turns.begin()->first, 4);
    EXPECT_EQ(turns.rbegin()->first, 7);
}

TEST(WheelRules, ThePointerIsDeflectedOnAndJustBeforeEveryTwentiethDegree)
{
    for (int degrees = -725; degrees <= 725; ++degrees)
    {
        // The remainder takes the sign of the dividend in C++, so it is shifted to 0..19 first.
        // For -3 degrees this gives (-3 + 20) % 20 = 17, which counts as deflected, just as 17
        // itself does.
        const int mod = ((degrees % 20) + 20) % 20;
        EXPECT_EQ(FlapperDeflected(degrees), mod >= 17 || mod == 0) << degrees;
    }
    struct Case
    {
        float radians;
        int degrees;
    };
    // The conversion cuts towards zero and does not round: 0.3490 radians is 19.996 degrees and
    // gives 19, while 0.3491 is 20.002 and gives 20. On the negative side -19.996 becomes -19, not
    // -20.
    const Case cases[] = {{0.0f, 0}, {0.3490f, 19}, {0.3491f, 20}, {-0.3490f, -19}, {-6.2832f, -360}, {25.1f, 1438}};
    for (const Case& c : cases)
        EXPECT_EQ(TruncatedDegrees(c.radians), c.degrees) << c.radians;
    EXPECT_NEAR(FLAPPER_ANGLE, -25.0f * 3.14159265f / 180.0f, 1e-6f);
}

TEST(WheelRules, EachSectionPaysIntoTheProfile)
{
    struct Case
    {
        const char* what;
        int kind;
        bool ownsOutfit, modeUnlocked;
        int land, coins, tokens, dialog;
    };
    // The coins and tokens columns are gains, not totals. An outfit piece already owned turns into
    // 1 token, and a mode already unlocked turns into the land's base coins, 25 at land 3. In both
    // cases no dialog is due.
    const Case cases[] = {
        {"coins at land 2", KIND_COINS, false, false, 2, 20, 0, DIALOG_NONE},
        {"coins x10 at land 8", KIND_COINS_X10, false, false, 8, 1000, 0, DIALOG_NONE},
        {"coins x2", KIND_COINS_X2, false, false, 4, 80, 0, DIALOG_NONE},
        {"coins x5", KIND_COINS_X5, false, false, 1, 50, 0, DIALOG_NONE},
        {"jackpot at land 9", KIND_JACKPOT, false, false, 9, 2000, 0, DIALOG_NONE},
        {"head, new", KIND_HEAD, false, false, 1, 0, 0, DIALOG_HEAD},
        {"face, new", KIND_FACE, false, false, 1, 0, 0, DIALOG_FACE},
        {"body, new", KIND_BODY, false, false, 1, 0, 0, DIALOG_BODY},
        {"head, owned", KIND_HEAD, true, false, 1, 0, 1, DIALOG_NONE},
        {"face, owned", KIND_FACE, true, false, 1, 0, 1, DIALOG_NONE},
        {"body, owned", KIND_BODY, true, false, 1, 0, 1, DIALOG_NONE},
        {"two spins", KIND_TWO_SPINS, false, false, 1, 0, 2, DIALOG_NONE},
        {"mode, locked", KIND_MODE, false, false, 3, 0, 0, DIALOG_MODE},
        {"mode, unlocked", KIND_MODE, false, true, 3, 25, 0, DIALOG_NONE},
        {"nothing", 0, false, false, 1, 0, 0, DIALOG_NONE},
        {"nothing", 19, false, false, 1, 0, 0, DIALOG_NONE},
    };
    for (const Case& c : cases)
    {
        Model model = WithWeights({{1, 1}});
        QuarrixPlayer player;
        // Starting amounts other than 0 show that a prize is added to what the player has and does
        // not replace it.
        player.m_Coins = 7;
        player.m_Tokens = 3;
        player.m_MaxUnlockedLand = c.land;
        if (c.ownsOutfit)
            for (int costume : {COSTUME_HEAD, COSTUME_FACE, COSTUME_BODY})
                player.SetHasCostume(costume);
        if (c.modeUnlocked)
            player.SetQuickPlayModeUnlockStatus(QUICK_PLAY_DOUBLE_CONTINUOUS, true);
        // GrantPrize has to run before GrantLasting. It looks at what the player owns at that
        // moment, so with the order swapped a newly won head would already count as owned and pay
        // a token as well.
        const Grant grant = model.GrantPrize(c.kind, player);
        EXPECT_EQ(grant.coins, c.coins) << c.what;
        EXPECT_EQ(grant.tokens, c.tokens) << c.what;
        EXPECT_EQ(grant.powerup, 0) << c.what;
        EXPECT_EQ(player.m_Coins, 7 + c.coins) << c.what;
        EXPECT_EQ(player.m_Tokens, 3 + c.tokens) << c.what;
        // GrantLasting is what records the costume or the mode in the profile, and its result
        // tells which dialog to show.
        EXPECT_EQ(model.GrantLasting(c.kind, player), c.dialog) << c.what;
        if (c.dialog == DIALOG_MODE)
        {
            EXPECT_TRUE(player.IsQuickPlayModeUnlocked(QUICK_PLAY_DOUBLE_CONTINUOUS));
        }
        // This leans on the numeric order of the dialog constants: the outfit dialogs have to stay
        // at or above DIALOG_HEAD, or their costume check is skipped without a failure.
        if (c.dialog >= DIALOG_HEAD)
        {
            EXPECT_TRUE(player.HasCostume(CostumeOf(c.kind))) << c.what;
        }
        // Granted once: the same win again pays what an owned prize pays.
        EXPECT_EQ(model.GrantLasting(c.kind, player), DIALOG_NONE) << c.what;
        EXPECT_EQ(player.m_Coins, 7 + c.coins) << c.what;
    }
    const int wonCostumes[] = {COSTUME_HEAD, COSTUME_FACE, COSTUME_BODY};
    for (int costume : wonCostumes)
    {
        QuarrixPlayer player;
        EXPECT_FALSE(player.HasCostume(costume)) << "a new profile lacks the wheel's outfit";
    }
}

TEST(WheelRules, PowerUpSectionsFillTheirStockAndNameIt)
{
    struct Case
    {
        int kind;
        int stock; // the block type of its stock
        const char* name;
    };
    const Case cases[] = {
        {KIND_RAINBOW, BLOCK_RAINBOW_BOMB, "TEXT_SHOP_POWERUP_RAINBOW_NAME"},
        {KIND_SUPER, BLOCK_SUPER_BOMB, "TEXT_SHOP_POWERUP_SUPERBOMB_NAME"},
        {KIND_ROW_COLUMN, BLOCK_ROW_COLUMN_BOMB, "TEXT_SHOP_POWERUP_ROW_COLUMN_NAME"},
        {KIND_HOURGLASS, BLOCK_HOURGLASS, "TEXT_SHOP_POWERUP_HOURGLASS_NAME"},
        {KIND_WARP, BLOCK_WARP_BOMB, "TEXT_SHOP_POWERUP_WARP_NAME"},
        {KIND_ROW, BLOCK_ROW_BOMB, "TEXT_SHOP_POWERUP_ROW_NAME"},
        {KIND_SCRAMBLER, BLOCK_SCRAMBLE_BOMB, "TEXT_SHOP_POWERUP_SCRAMBLER_NAME"},
    };
    const int stocks[] = {BLOCK_RAINBOW_BOMB, BLOCK_SUPER_BOMB,
                                          BLOCK_ROW_COLUMN_BOMB, BLOCK_HOURGLASS,
                                          BLOCK_WARP_BOMB,     BLOCK_ROW_BOMB,
                                          BLOCK_SCRAMBLE_BOMB};
    for (const Case& c : cases)
    {
        Model model = WithWeights({{1, 1}});
        QuarrixPlayer player;
        // All seven stocks start at 2, so a prize that fills the wrong stock, or more than one,
        // shows up as clearly as one that fills none.
        for (const int stock : stocks)
            player.Stock(stock) = 2;
        const Grant grant = model.GrantPrize(c.kind, player);
        EXPECT_EQ(grant.powerup, c.kind);
        ASSERT_NE(grant.itemName, nullptr);
        EXPECT_STREQ(grant.itemName, c.name);
        for (const int stock : stocks)
            EXPECT_EQ(player.Stock(stock), stock == c.stock ? 3 : 2) << c.name;
        EXPECT_EQ(model.GrantLasting(c.kind, player), DIALOG_NONE);
    }
}

TEST(WheelRules, TheMysteryPaysOneOfSixPowerUpsAndNothingElse)
{
    // Only section 5 has a weight, yet six different prizes come out below: the mystery draw does
    // not use the section weights.
    Model model = WithWeights({{5, 1}});
    TZ2::Rand random(21);
    std::map<int, int> drawn;
    for (int i = 0; i < 600; ++i)
    {
        // The drawn prize is kept in the model, and GrantPrize pays that kept prize for
        // KIND_MYSTERY. The draw therefore has to come before the grant.
        const int prize = model.DrawMystery(random);
        ++drawn[prize];
        EXPECT_EQ(model.GetMysteryPrize(), prize);
        QuarrixPlayer player;
        player.m_Coins = 0;
        player.m_Tokens = 1;
        const Grant grant = model.GrantPrize(KIND_MYSTERY, player);
        EXPECT_EQ(grant.powerup, prize);
        EXPECT_EQ(player.m_Coins, 0);
        EXPECT_EQ(player.m_Tokens, 1);
        EXPECT_EQ(model.GrantLasting(KIND_MYSTERY, player), DIALOG_NONE);
    }
    // As above, the size is taken before operator[] can add keys. With 600 draws over six kinds
    // about 100 are expected for each, so more than 60 leaves ample room.
    EXPECT_EQ(drawn.size(), 6u);
    for (int kind : MYSTERY_KINDS)
        EXPECT_GT(drawn[kind], 60) << kind;
    EXPECT_EQ(drawn.count(KIND_SCRAMBLER), 0u) << "the scrambler is never a mystery prize";
}

TEST(WheelRules, AskingForTheReadyStateWithoutTokensGivesTheNoTokenState)
{
    struct Case
    {
        int requested, tokens, state;
    };
    // Only state 1 depends on the tokens: with 0 or fewer it becomes 0. The other states come back
    // unchanged, so 3 tokens do not lift a request for 0, and 2, 3 and 4 need none.
    const Case cases[] = {{1, 0, 0}, {1, -2, 0}, {1, 1, 1}, {1, 5, 1}, {0, 3, 0}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ResolveState(c.requested, c.tokens), c.state) << c.requested << " with " << c.tokens;
}

TEST(WheelRules, TheDataTuningReturnsFewerTokensThanItTakes)
{
    TZ2::BasicProperties properties = DataProperties();
    Model model;
    model.Load(properties);
    // This has to be fatal: with an empty draw list each spin would return winner 0, and the
    // averages below would say nothing about the tuning.
    ASSERT_TRUE(model.CanDraw()) << "the data gives at least one positive weight";
    for (int land = 1; land <= LANDS; ++land)
    {
        // A base outside the choices could lead to an amount without a picture, since pictures are
        // only checked for the listed values.
        const int base = model.GetBaseCoins(land);
        bool listed = false;
        for (int choice : BASE_COIN_CHOICES)
            listed = listed || choice == base;
        EXPECT_TRUE(listed) << "land " << land << " base " << base;
    }

    const int spins = 100000;
    for (int land : {1, 8})
    {
        TZ2::Rand random(land);
        QuarrixPlayer player;
        player.m_MaxUnlockedLand = land;
        player.m_Coins = 0;
        player.m_Tokens = 0;
        // With the outfit owned and the mode unlocked, these sections pay tokens and coins on each
        // win instead of once. That is the steady state of a long-time player and the highest
        // token return the wheel can reach.
        for (int costume : {COSTUME_HEAD, COSTUME_FACE, COSTUME_BODY})
            player.SetHasCostume(costume);
        player.SetQuickPlayModeUnlockStatus(QUICK_PLAY_DOUBLE_CONTINUOUS, true);
        for (int i = 0; i < spins; ++i)
        {
            const Spin spin = model.PlanSpin(random);
            // The winning section's number is also its prize kind. Without a new draw here, a
            // mystery win would pay the prize left from an earlier one.
            if (spin.winner == KIND_MYSTERY)
                model.DrawMystery(random);
            model.GrantPrize(spin.winner, player);
            EXPECT_EQ(model.GrantLasting(spin.winner, player), DIALOG_NONE);
            model.Settle();
        }
        const double coins = static_cast<double>(player.m_Coins) / spins;
        const double tokens = static_cast<double>(player.m_Tokens) / spins;
        std::printf("Prize wheel, land %d: %.2f coins and %.3f tokens back per spin\n", land, coins, tokens);
        EXPECT_GT(coins, 0.0);
        // The first bound is the rule that must hold, fewer than one token back per spin. The
        // second, 0.2 to 0.4, pins the present tuning, so a deliberate change of the weights may
        // need a new target there.
        EXPECT_LT(tokens, 1.0) << "a spin must cost more than it returns";
        EXPECT_NEAR(tokens, 0.3, 0.1);
    }
}

TEST(WheelRules, OnlyTheSliceOfAWedgePictureCountsAsTheWedge)
{
    // A 90 by 250 frame: the tip at (45, 250), the arc 250 away.
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The slice is 20 degrees wide, 10 to each side of the middle. At y = 150, 100 above the tip,
    // half its width is 100 x tan(10) = 17.6, so x = 30 (15 off the middle) is inside, while 20
    // and 70 (25 off) are outside. The point (45, -1) lies 251 from the tip, beyond the arc.
    const Case cases[] = {
        {45, 249, true},  {45, 1, true},    {45, 0.5f, true},   {45, 251, false}, // up the middle
        {45, -1, false},  {4, 12, true},    {86, 12, true},     {0.5f, 240, false}, // the arc's ends; a bottom corner
        {89, 240, false}, {30, 150, true},  {20, 150, false},   {70, 150, false},   // edges cut at 10 degrees
    };
    for (const Case& c : cases)
        EXPECT_EQ(InWedge(c.x, c.y, 90, 250), c.inside) << c.x << "," << c.y;
}
