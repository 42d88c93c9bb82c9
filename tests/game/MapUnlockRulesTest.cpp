// Which steps open a land's nodes, from the land's links, node types,
// stored and shown states and the introductions the profile has seen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/MapUnlockRules.h"

using namespace MapUnlock;

namespace
{
// 0 start - 1 - 3 - 6 shop - 7 boss; 0 - 2 - 4 casino - 5.
Land Sample(int landNumber, std::vector<int> stored)
{
    Land land;
    land.land = landNumber;
    // The position in each list is the node number: type 11 is the start, 10 the casino at node 4,
    // 9 the shop at node 6 and 8 the boss at node 7. Links are entered at both ends.
    land.types = {11, 0, 1, 2, 10, 3, 9, 8};
    land.neighbours = {{1, 2}, {0, 3}, {0, 4}, {1, 6}, {2, 5}, {4}, {3, 7}, {6}};
    // A case names only the states of its first nodes; the rest become 0, locked. In the cases 1
    // is open and 3 completed. Shown starts equal to stored, as when no animation is running.
    stored.resize(land.types.size(), 0);
    land.stored = stored;
    land.shown = stored;
    return land;
}

// Fields a step does not use hold fixed fillers (-1, empty text, 0), and Describe prints them too,
// so a rule must leave the same fillers for a step to match.
Step Unlock(int k) { return Step{STEP_UNLOCK, k, "", 0, -1}; }
Step Animated(int k) { return Step{STEP_UNLOCK_ANIMATED, k, "", 0, -1}; }
Step Complete(int k) { return Step{STEP_COMPLETE, k, "", 0, -1}; }
Step Open(const char* dialog, int land = 0) { return Step{STEP_OPEN_DIALOG, -1, dialog, land, -1}; }
Step Flag(eSeen flag) { return Step{STEP_SET_FLAG, -1, "", 0, flag}; }

// One text for the whole list lets a single comparison cover count, order and fields, and a
// failure prints both lists.
std::string Describe(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps)
        text += std::to_string(step.kind) + ":" + std::to_string(step.node) + ":" + step.dialog + ":" +
                std::to_string(step.land) + ":" + std::to_string(step.flag) + " ";
    return text;
}
} // namespace

TEST(MapUnlockRules, StepsOfALandShown)
{
    struct Case
    {
        const char* what;
        int land;
        std::vector<int> stored;
        // Indexed by eSeen. A shorter list leaves the remaining flags as Land initialises them.
        std::vector<bool> seen;
        // Node the avatar stands on, -1 for none.
        int current;
        std::vector<Step> expected;
        // On screen, when it differs from the stored states (an animation running).
        std::vector<int> shown = {};
    };
    const std::vector<Case> cases = {
        {"first visit: the start completes, its neighbours animate", 1, {}, {}, 0,
         {Complete(0), Animated(1), Animated(2)}},
        {"return after completing 1: only its locked neighbour opens", 1, {3, 3, 1}, {}, 1,
         {Complete(0), Animated(3)}},
        {"avatar on an unlocked, not completed node: nothing opens", 1, {3, 1, 1}, {}, 1, {Complete(0)}},
        {"no current node: only the start", 1, {3, 1, 1}, {}, -1, {Complete(0)}},
        {"casino first met: its introduction, flag set, casino stays locked", 1, {3, 1, 3}, {}, 2,
         {Complete(0), Open("DIALOG_ARCADE_OPEN"), Flag(SEEN_ARCADE_OPEN)}},
        {"casino in land 2 after that: the new-game introduction told land 2", 2, {3, 1, 3},
         {false, true, false, false}, 2, {Complete(0), Open("DIALOG_NEW_ARCADE", 2), Flag(SEEN_ARCADE_LAND2)}},
        {"casino in land 3: told land 3", 3, {3, 1, 3}, {false, true, true, false}, 2,
         {Complete(0), Open("DIALOG_NEW_ARCADE", 3), Flag(SEEN_ARCADE_LAND3)}},
        {"casino in land 4, all seen: passed through, what lies behind opens", 4, {3, 1, 3},
         {false, true, false, false}, 2, {Complete(0), Complete(4), Animated(5)}},
        {"shop first met: its introduction", 1, {3, 3, 1, 3}, {}, 3,
         {Complete(0), Open("DIALOG_SHOP_OPEN"), Flag(SEEN_SHOP_OPEN)}},
        {"shop seen before: completed at once and the boss behind it opens", 1, {3, 3, 1, 3},
         {true, false, false, false}, 3, {Complete(0), Complete(6), Animated(7)}},
        {"stored open but still locked on screen: opens at once, no second animation", 1, {3, 1, 1}, {}, 0,
         {Complete(0), Unlock(2)}, {3, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // Shown states and flags are laid over the sample before OnShow runs. In the shop-seen
        // case the avatar is on node 3: its neighbour 6 completes, and from there the locked boss
        // 7 animates, while the completed node 3 gives no step.
        Land land = Sample(c.land, c.stored);
        for (size_t k = 0; k < c.shown.size(); ++k)
            land.shown[k] = c.shown[k];
        for (size_t f = 0; f < c.seen.size(); ++f)
            land.seen[f] = c.seen[f];
        const std::vector<Step> steps = OnShow(land, c.current);
        EXPECT_EQ(Describe(steps), Describe(c.expected)) << c.what;
    }
}

TEST(MapUnlockRules, ALandWithoutStartNodeOpensNothing)
{
    Land land = Sample(1, {});
    // Node 0 was the only one of type 11. Without it not even the completing step of the start
    // appears, although a current node is given.
    land.types[0] = 0;
    EXPECT_TRUE(OnShow(land, 0).empty());
}

TEST(MapUnlockRules, TheLastStartNodeCountsAndTheFirstShopAndCasino)
{
    // Types 11, 9 and 10 each occur twice, so taking the wrong end would show: the last 11 is at
    // 3, not 0, and the first 9 at 1, not 4. An absent type or an empty list gives -1.
    const std::vector<int> types = {11, 9, 10, 11, 9, 10};
    EXPECT_EQ(LastOfType(types, 11), 3);
    EXPECT_EQ(FirstOfType(types, 9), 1);
    EXPECT_EQ(FirstOfType(types, 10), 2);
    EXPECT_EQ(FirstOfType(types, 8), -1);
    EXPECT_EQ(LastOfType({}, 11), -1);
}

TEST(MapUnlockRules, MissingStoredStatesReadAsLockedAndStrayNeighboursAreSkipped)
{
    Land land = Sample(1, {});
    land.stored.resize(1);  // the profile knows only the start node
    // Node 1 has no stored entry any more and still animates as a locked node; 42 and -3 lie
    // outside the eight nodes and must give no step.
    land.neighbours[0] = {1, 42, -3};
    EXPECT_EQ(Describe(UnlockAdjacent(land, 0)), Describe({Animated(1)}));
    // A node without a connection line has no neighbours.
    land.neighbours.resize(1);
    // Node 5 is now past the end of the neighbour list, which has one entry left.
    EXPECT_TRUE(UnlockAdjacent(land, 5).empty());
}

TEST(MapUnlockRules, PassingThroughDoesNotLoopBack)
{
    // Shop and casino joined to each other and both seen: each completes once.
    Land land = Sample(4, {3});
    land.types = {11, 9, 10, 0};
    land.neighbours = {{1}, {0, 2}, {1, 3}, {2}};
    land.stored.resize(4, 0);
    land.shown = land.stored;
    land.seen[SEEN_SHOP_OPEN] = land.seen[SEEN_ARCADE_OPEN] = true;
    // From the start, shop 1 completes and leads on to casino 2, which completes and leads to the
    // plain node 3. The links back from 2 to 1 and from 1 to 0 add nothing, otherwise the walk
    // would not end.
    EXPECT_EQ(Describe(UnlockAdjacent(land, 0)), Describe({Complete(1), Complete(2), Animated(3)}));
}
