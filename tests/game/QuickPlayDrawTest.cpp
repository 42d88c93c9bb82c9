// Long seeded runs of quick play's power-up draws, over every level band,
// both board counts and grids that hold none, one or several of a type: the
// types drawn, the counters and every number asked must come out as they
// always have, whatever shape the draws' code takes.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/HashingRandomSource.h"
#include "game/PowerupLevels.h"
#include "main/BlockTypes.h"
#include "main/LevelRules.h"
#include "main/ModeRules.h"
#include "main/QuickPlayDraws.h"

namespace
{
// Seeded loops of 20000 draws feed the quick play draws with levels, speeds and gaps derived from
// the loop index, so a run repeats exactly. The random source keeps a running hash, and the loops
// fold the drawn types and counters into it, so one pinned number stands for a whole run. The
// counter lambdas read the index through a reference, which ties the grid counts to the current
// run. Seeds, fold order, case order and this number are part of the pinned results: changing one
// means new expected hashes.
const int DRAWS = 20000;

// A grid count that changes with the draw, so that each limit is met both ways.
LevelRules::BlockCounter Counts(const int& draw)
{
    // The lambda holds a reference, not a copy, so the caller's variable must outlive the counter
    // and its later changes show up here. With draw 5 and type 2 the count is 7 % 4 = 3; one draw
    // later it is 0.
    return [&draw](int type) { return (draw + type) % 4; };
}

// The eight values are all different, so a draw that looked up the wrong type would get another
// number. The super bomb has no entry, though the continuous draw is expected to deal it.
Powerups::ByRow Keys()
{
    Powerups::ByRow k;
    k.Set(BLOCK_SCRAMBLE_BOMB, 20);
    k.Set(BLOCK_COLOR_BOMB, 10);
    k.Set(BLOCK_COLOR_SWAP, 30);
    k.Set(BLOCK_WARP_BOMB, 40);
    k.Set(BLOCK_ROW_BOMB, 50);
    k.Set(BLOCK_ROW_COLUMN_BOMB, 60);
    k.Set(BLOCK_HOURGLASS, 70);
    k.Set(BLOCK_TOUGH, 80);
    return k;
}

// Every level and speed a draw meets, each with several gaps since the last power-up.
template <class Draw>
uint32_t RunDraws(uint32_t seed, Draw draw)
{
    HashingRandomSource random(seed);
    for (int n = 0; n < DRAWS; ++n)
    {
        // The level runs through 1 to 120 and the speed moves up once per 120 draws, from 1 to 12,
        // so a full cycle takes 1440 draws. For n = 250 the level is 1 + 10 = 11 and the speed is
        // 1 + 2 = 3.
        const int level = 1 + n % 120;
        const int speed = 1 + n / 120 % 12;
        random.Fold(draw(random, n, level, speed));
    }
    return random.m_Hash;
}
} // namespace

TEST(QuickPlayDrawTest, EachModesDrawIsPinned)
{
    int blocksSince = 0;
    int drawn = 0;
    std::set<int> seen;
    const LevelRules::BlockCounter count = Counts(drawn);
    // The draw is an argument of this call, so it has run before the body sets drawn: draw n sees
    // the counts of draw n - 1. The gap is folded as the draw left it, before it grows by 1 to 7
    // on an answer of -1. After a drawn power-up nothing is changed here, so whatever the draw
    // left stands.
    const auto track = [&](HashingRandomSource& random, int n, int type) {
        drawn = n;
        seen.insert(type);
        random.Fold(blocksSince);
        blocksSince = type == -1 ? blocksSince + 1 + n % 7 : blocksSince;
        return type;
    };

    struct Case
    {
        const char* name;
        uint32_t expected;
        // These are the exact answers expected over the run, with -1 for no power-up. Comparing
        // sets catches both a type that has vanished and one that should not come up, and names it
        // where the hash cannot.
        std::set<int> kinds;
        std::function<int(HashingRandomSource&, int, int, int)> draw;
    };
    const std::vector<Case> cases = {
        {"base", 2842219999u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_TOUGH},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Base(r, level, speed, blocksSince, count));
         }},
        {"classic, one board", 3144684295u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_HOURGLASS, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_TOUGH},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Classic(r, level, speed, false, DataFirstLevels(), blocksSince, count));
         }},
        {"classic, two boards", 508230662u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_HOURGLASS, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_TOUGH, BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Classic(r, level, speed, true, DataFirstLevels(), blocksSince, count));
         }},
        {"relapse, one board", 2595981650u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_HOURGLASS, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_GRAVITY_BOMB, BLOCK_TOUGH},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Relapse(r, level, speed, false, DataFirstLevels(), blocksSince, count));
         }},
        {"relapse, two boards", 3992597942u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_HOURGLASS, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_GRAVITY_BOMB, BLOCK_TOUGH, BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Relapse(r, level, speed, true, DataFirstLevels(), blocksSince, count));
         }},
        {"strategy, one board", 3740215626u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_TOUGH},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Strategy(r, level, speed, false, DataStrategyLevels(), blocksSince, count));
         }},
        {"strategy, two boards", 4036418975u, {-1, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB, BLOCK_ROW_COLUMN_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_TOUGH, BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB},
         [&](HashingRandomSource& r, int n, int level, int speed) {
             return track(r, n, QuickPlayDraws::Strategy(r, level, speed, true, DataStrategyLevels(), blocksSince, count));
         }},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    {
        // Each case starts with no gap and an empty set. The variable drawn is not reset, so the
        // first draw of a later case sees the count for 19999, the last index of the case before
        // it.
        blocksSince = 0;
        seen.clear();
        // The seed is the case's position plus one, so a case put in the middle shifts the seeds
        // of those after it, and their hashes with them.
        const uint32_t hash = RunDraws(static_cast<uint32_t>(k + 1), cases[k].draw);
        EXPECT_EQ(hash, cases[k].expected) << cases[k].name;
        EXPECT_EQ(seen, cases[k].kinds) << cases[k].name;
    }
}

TEST(QuickPlayDrawTest, ContinuousAndCountdownDrawsArePinned)
{
    int drawn = 0;
    const LevelRules::BlockCounter count = Counts(drawn);
    for (const bool twoBoards : {false, true})
    {
        HashingRandomSource random(twoBoards ? 12u : 11u);
        ModeRules::DrawState state;
        std::set<int> seen;
        for (int n = 0; n < DRAWS; ++n)
        {
            // Set before the draw here, so the counter answers for the current index and not for
            // the one before.
            drawn = n;
            const int lines = n / 40;
            // Over the run the first number goes from 1 to 50, the second from 1 to 9, and the
            // lines from 0 to 499. At n = 850 they are 3, 5 and 21.
            const int type = QuickPlayDraws::Continuous(random, 1 + n / 400, 1 + n % 9, lines, twoBoards, Keys(),
                                                          state, count);
            seen.insert(type);
            state.blocksSincePowerup += type == -1 ? 1 + n % 5 : 0;
            // The condition adds 1 or 0: only a power-up at an index divisible by three counts as
            // fed, so this counter rises more slowly than the power-ups are drawn.
            state.powerupsFed += type != -1 && n % 3 == 0;
            state.blocksFed += 1;
            for (const int value : {type, state.blocksSincePowerup, state.powerupsFed})
                random.Fold(value);
        }
        EXPECT_EQ(random.m_Hash, twoBoards ? 330791549u : 3390366102u) << "two boards " << twoBoards;
        std::set<int> kinds = {-1,
                               BLOCK_COLOR_BOMB,
                               BLOCK_SUPER_BOMB,
                               BLOCK_HOURGLASS,
                               BLOCK_ROW_BOMB,
                               BLOCK_ROW_COLUMN_BOMB,
                               BLOCK_SCRAMBLE_BOMB,
                               BLOCK_TOUGH};
        if (twoBoards)
            kinds.insert({BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB});
        EXPECT_EQ(seen, kinds) << "two boards " << twoBoards;
    }

    HashingRandomSource random(13u);
    // A fresh state, so nothing from the continuous runs reaches the countdown draws. This draw
    // takes no grid counter, and here each drawn power-up raises powerupsFed.
    ModeRules::DrawState state;
    for (int n = 0; n < DRAWS; ++n)
    {
        const int type = QuickPlayDraws::Countdown(random, n / 100, state);
        state.blocksSincePowerup += type == -1 ? 1 + n % 5 : 0;
        state.powerupsFed += type != -1;
        state.blocksFed += 1;
        for (const int value : {type, state.blocksSincePowerup, state.powerupsFed})
            random.Fold(value);
    }
    EXPECT_EQ(random.m_Hash, 2189028271u);
}

TEST(QuickPlayDrawTest, TheFedBlockOfEachAnswerIsPinned)
{
    // Every answer a draw gives, with colours unlike the last drawn.
    const std::vector<int> answers = {-1,
                                      BLOCK_COLOR_BOMB,
                                      BLOCK_COLOR_SWAP,
                                      BLOCK_SUPER_BOMB,
                                      BLOCK_ROW_BOMB,
                                      BLOCK_ROW_COLUMN_BOMB,
                                      BLOCK_WARP_BOMB,
                                      BLOCK_TOUGH,
                                      BLOCK_HOURGLASS,
                                      BLOCK_SCRAMBLE_BOMB,
                                      BLOCK_GRAVITY_BOMB,
                                      BLOCK_RAINBOW_BOMB};
    HashingRandomSource random(21u);
    // One set of counters lives through the whole loop, so each block is chosen with the last
    // colours and counts left by the blocks before it.
    LevelRules::DrawCounters c;
    for (int n = 0; n < DRAWS; ++n)
    {
        // The colours go from 3 to 6. As there are twelve answers and twelve is a multiple of
        // four, an answer keeps meeting the same number of colours: the colour bomb, at index 1,
        // comes with 4. Adding or removing an answer changes these pairs and the hash.
        const int colours = 3 + n % 4;
        const int colour = LevelRules::DrawColour(random, colours);
        const int block = LevelRules::QuickPlayBlock(random, colours, colour, answers[n % answers.size()], c);
        for (const int value :
             {block, c.blocksSincePowerup, c.missCounter, c.powerupsFed, c.lastColourBomb, c.lastColourSwap})
            random.Fold(value);
    }
    EXPECT_EQ(random.m_Hash, 2431609436u);
}

TEST(QuickPlayDrawTest, LimitsThatHoldTogetherKeepTheirOrder)
{
    // The counts above move the limited types in pairs, so that some limits
    // never hold at once; here each type's count moves on its own, so that
    // the order in which a draw tries its limited types is pinned too.
    int drawn = 0;
    // The shift binds tighter than the mask, so each type reads two bits of the index, at shift 0,
    // 2, 4 or 6. For drawn = 200, type 6 shifts by 6 and gets 3, while type 5 shifts by 4 and gets
    // 12 & 3 = 0. In 256 draws the four bit pairs meet in every combination. Types with the same
    // type / 2 % 4 share a count.
    const LevelRules::BlockCounter count = [&drawn](int type) { return drawn >> (type / 2 % 4 * 2) & 3; };
    // The gap goes to the draw by reference, so a case can hand back a changed value, and it is
    // folded before this loop adds to it.
    const auto run = [&](uint32_t seed, const std::function<int(HashingRandomSource&, int, int, int&)>& draw) {
        HashingRandomSource random(seed);
        int blocksSince = 0;
        for (int n = 0; n < DRAWS; ++n)
        {
            drawn = n;
            const int type = draw(random, 1 + n % 120, 1 + n / 120 % 12, blocksSince);
            random.Fold(type);
            random.Fold(blocksSince);
            blocksSince += type == -1 ? 1 + n % 7 : 0;
        }
        return random.m_Hash;
    };
    struct Case
    {
        const char* name;
        uint32_t expected;
        std::function<int(HashingRandomSource&, int, int, int&)> draw;
    };
    const std::vector<Case> cases = {
        {"base", 1149049205u,
         [&](HashingRandomSource& r, int level, int speed, int& b) {
             return QuickPlayDraws::Base(r, level, speed, b, count);
         }},
        {"classic, two boards", 1542978253u,
         [&](HashingRandomSource& r, int level, int speed, int& b) {
             return QuickPlayDraws::Classic(r, level, speed, true, DataFirstLevels(), b, count);
         }},
        {"relapse, two boards", 498653578u,
         [&](HashingRandomSource& r, int level, int speed, int& b) {
             return QuickPlayDraws::Relapse(r, level, speed, true, DataFirstLevels(), b, count);
         }},
        {"continuous, two boards", 1561566316u,
         [&](HashingRandomSource& r, int level, int speed, int& b) {
             // The state is built anew for each draw, so only the gap carries over, through b;
             // blocksFed is simply the draw's index. The gap is copied back afterwards so that a
             // change the draw makes reaches the hash.
             ModeRules::DrawState state;
             state.blocksSincePowerup = b;
             state.blocksFed = drawn;
             const int type =
                 QuickPlayDraws::Continuous(r, 1 + level / 20, speed, drawn / 40, true, Keys(), state, count);
             b = state.blocksSincePowerup;
             return type;
         }},
        {"strategy, two boards", 964608562u,
         [&](HashingRandomSource& r, int level, int speed, int& b) {
             return QuickPlayDraws::Strategy(r, level, speed, true, DataStrategyLevels(), b, count);
         }},
    };
    // Seeds 31 to 35, apart from those of the other tests in this file.
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(run(static_cast<uint32_t>(k + 31), cases[k].draw), cases[k].expected) << cases[k].name;
}
