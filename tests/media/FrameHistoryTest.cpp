/*
 * Records small artificial frames in a FrameHistory and checks its verdict on the next one: SAME,
 * DAMAGED with the boxes to redraw, or WHOLE. A frame is recorded by Begin, Add for each draw and
 * SetCoveredByFirstDraw; Keep then makes it the frame that a later Compare measures against. Most
 * checks go through Second, which runs that cycle on a fresh history, while the tests of kept
 * state drive one history step by step.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/FrameHistory.h"

using namespace TZ2;

namespace
{
// A draw as the tests write it: a settings word, a data word and its box.
struct TestDraw
{
    // Both words are handed over as raw bytes with their size, so a different value in either one
    // makes it a different draw.
    uint32_t settings;
    uint32_t data;
    PixelBox box;
};

const PixelBox SCREEN{0, 0, 1000, 1000};

FrameSetup ScreenSetup()
{
    FrameSetup setup;
    setup.viewport[2] = 1000;
    setup.viewport[3] = 1000;
    setup.viewWidth = 1000;
    setup.viewHeight = 1000;
    return setup;
}

// Leaves the frame recorded but not kept, so the caller can still compare it with the previous one
// before calling Keep.
void Record(FrameHistory& history, const std::vector<TestDraw>& draws, bool covered = true,
            const FrameSetup& setup = ScreenSetup())
{
    history.Begin(setup);
    for (const TestDraw& draw : draws)
        history.Add(&draw.settings, sizeof(draw.settings), &draw.data, sizeof(draw.data), draw.box);
    history.SetCoveredByFirstDraw(covered);
}

// The verdict of the second frame after the first was kept.
FrameHistory::eVerdict Second(const std::vector<TestDraw>& first, const std::vector<TestDraw>& second,
                              std::vector<PixelBox>& damage, bool partial = true, bool covered = true)
{
    // The first frame is always recorded as covered; the covered argument applies to the second
    // frame alone.
    FrameHistory history;
    Record(history, first);
    history.Keep();
    Record(history, second, covered);
    return history.Compare(partial, damage);
}

// Whether every box of expected lies within some box of damage.
bool Covers(const std::vector<PixelBox>& damage, const std::vector<PixelBox>& expected)
{
    // Each expected box must fit inside a single damage box; two damage boxes that cover it only
    // jointly do not count. An empty expected list gives true.
    for (const PixelBox& e : expected)
    {
        bool inside = false;
        for (const PixelBox& d : damage)
            inside |= d.left <= e.left && d.bottom <= e.bottom && d.right >= e.right && d.top >= e.top;
        if (!inside)
            return false;
    }
    return true;
}

const PixelBox A{10, 10, 50, 50};
const PixelBox B{600, 600, 650, 640};
const PixelBox C{700, 100, 720, 130};
} // namespace

TEST(FrameHistory, VerdictsAndTheDamageThatCoversWhatChanged)
{
    // The first draw fills the screen and serves as the base of the frame. A, B and C lie apart on
    // top of it, so a change to one of them can be traced to its own place.
    const std::vector<TestDraw> base = {{1, 1, SCREEN}, {2, 2, A}, {3, 3, B}, {4, 4, C}};
    struct Case
    {
        const char* what;
        std::vector<TestDraw> second;
        FrameHistory::eVerdict verdict;
        // Every one of these lies inside the damage.
        std::vector<PixelBox> changed;
    };
    // The last column lists the least that must be redrawn, and the damage may be larger. A draw
    // that moves or vanishes still needs its old place redrawn, which is why the final case
    // expects C although the new box is a default one. SAME and WHOLE list nothing, so their
    // coverage check passes trivially.
    const std::vector<Case> cases = {
        {"the same frame", base, FrameHistory::SAME, {}},
        {"one draw's data", {{1, 1, SCREEN}, {2, 9, A}, {3, 3, B}, {4, 4, C}}, FrameHistory::DAMAGED, {A}},
        {"one draw's settings", {{1, 1, SCREEN}, {2, 2, A}, {7, 3, B}, {4, 4, C}}, FrameHistory::DAMAGED, {B}},
        {"a draw moved: old and new place",
         {{1, 1, SCREEN}, {2, 2, PixelBox{20, 20, 60, 60}}, {3, 3, B}, {4, 4, C}},
         FrameHistory::DAMAGED,
         {A, PixelBox{20, 20, 60, 60}}},
        {"two draws far apart", {{1, 1, SCREEN}, {2, 9, A}, {3, 3, B}, {4, 9, C}}, FrameHistory::DAMAGED, {A, C}},
        {"a draw left out", {{1, 1, SCREEN}, {2, 2, A}, {4, 4, C}}, FrameHistory::DAMAGED, {B}},
        {"a draw added", {{1, 1, SCREEN}, {2, 2, A}, {5, 5, C}, {3, 3, B}, {4, 4, C}}, FrameHistory::DAMAGED, {C}},
        {"the base changed", {{1, 9, SCREEN}, {2, 2, A}, {3, 3, B}, {4, 4, C}}, FrameHistory::WHOLE, {}},
        {"a change over most of the screen",
         {{1, 1, SCREEN}, {2, 9, PixelBox{0, 0, 900, 900}}, {3, 3, B}, {4, 4, C}},
         FrameHistory::WHOLE,
         {}},
        {"a changed draw that touches nothing", {{1, 1, SCREEN}, {2, 2, A}, {3, 3, B}, {4, 9, PixelBox()}, },
         FrameHistory::DAMAGED,
         {C}},
    };
    for (const Case& c : cases)
    {
        std::vector<PixelBox> damage;
        EXPECT_EQ(Second(base, c.second, damage), c.verdict) << c.what;
        EXPECT_TRUE(Covers(damage, c.changed)) << c.what;
        for (size_t i = 0; i < damage.size(); ++i)
            for (size_t j = i + 1; j < damage.size(); ++j)
                EXPECT_FALSE(damage[i].Overlaps(damage[j])) << c.what << ": no pixel is drawn twice";
        if (c.verdict == FrameHistory::DAMAGED)
        {
            // The limit is 100,000 of the screen's 1,000,000 pixels. The case with A and C needs
            // just 1,600 + 600.
            long long area = 0;
            for (const PixelBox& box : damage)
                area += box.Area();
            EXPECT_LT(area, SCREEN.Area() / 10) << c.what << ": far apart changes stay apart";
        }
    }
}

TEST(FrameHistory, AFrameIsDrawnWholeWhenItCannotBeDrawnInParts)
{
    const std::vector<TestDraw> first = {{1, 1, SCREEN}, {2, 2, A}};
    const std::vector<TestDraw> changed = {{1, 1, SCREEN}, {2, 3, A}};
    std::vector<PixelBox> damage;
    EXPECT_EQ(Second(first, changed, damage, false), FrameHistory::WHOLE) << "the window does not keep its frame";
    EXPECT_EQ(Second(first, changed, damage, true, false), FrameHistory::WHOLE)
        << "pixels depend on what the window held before";
    // Equality is decided ahead of the partial flag: the same false that forced WHOLE above still
    // yields SAME here.
    EXPECT_EQ(Second(first, first, damage, false), FrameHistory::SAME) << "an equal frame needs no window history";

    FrameHistory history;
    Record(history, first);
    EXPECT_EQ(history.Compare(true, damage), FrameHistory::WHOLE) << "nothing kept yet";
    history.Keep();
    history.Forget();
    Record(history, first);
    EXPECT_EQ(history.Compare(true, damage), FrameHistory::WHOLE) << "forgotten";
    // Keeping this frame gives the next comparison a valid partner with identical draws, so the
    // viewport alone can cause WHOLE.
    history.Keep();

    FrameSetup moved = ScreenSetup();
    moved.viewport[0] = 5;
    Record(history, first, true, moved);
    EXPECT_EQ(history.Compare(true, damage), FrameHistory::WHOLE) << "another viewport";
    history.Keep();

    // Draws and viewport now equal the kept frame, which leaves the mark as the sole reason for
    // WHOLE.
    Record(history, first, true, moved);
    history.MarkIncomparable();
    EXPECT_EQ(history.Compare(true, damage), FrameHistory::WHOLE) << "a draw read what was not recorded";
    // The marked frame becomes the kept one. The next frame is recorded without a mark and with
    // equal draws, so its WHOLE comes from the frame before it.
    history.Keep();
    Record(history, first, true, moved);
    EXPECT_EQ(history.Compare(true, damage), FrameHistory::WHOLE) << "nor is the frame after it compared with it";
}

TEST(FrameHistory, ManyScatteredChangesBecomeAFewBoxesHoldingThemAll)
{
    std::vector<TestDraw> first = {{1, 1, SCREEN}};
    std::vector<TestDraw> second = first;
    std::vector<PixelBox> changed;
    // Twelve boxes of 20 by 20 step 80 to the right and cycle through three rows at 0, 300 and
    // 600. The last spans 880 to 900, so all lie on the screen. They change 4,800 pixels in total,
    // yet have to be gathered into at most four damage boxes.
    for (int i = 0; i < 12; ++i)
    {
        const PixelBox box{i * 80, (i % 3) * 300, i * 80 + 20, (i % 3) * 300 + 20};
        first.push_back({2, 0, box});
        second.push_back({2, 1, box});
        changed.push_back(box);
    }
    std::vector<PixelBox> damage;
    ASSERT_EQ(Second(first, second, damage), FrameHistory::DAMAGED);
    EXPECT_LE(damage.size(), 4u);
    EXPECT_TRUE(Covers(damage, changed));
}
