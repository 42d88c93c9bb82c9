#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modifier/ModifierRepeat.h"
#include "scene/AnimFixture.h"
#include "scene/TestNode.h"

using namespace TZ2;

namespace
{
class ModifierRepeatTest : public AnimFixture
{
protected:
    // A repeat that records the time of each call, as the frames have ticked
    // it, and asks for `calls` calls in all.
    std::shared_ptr<ModifierRepeat> Recording(int period, int calls)
    {
        return std::make_shared<ModifierRepeat>(period, [this, calls]() {
            m_Calls.push_back(m_Now);
            return static_cast<int>(m_Calls.size()) < calls;
        });
    }
    void Run(int frames, int ms)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_Now += ms;
            Frame(ms);
        }
    }

    int m_Now = 0;
    std::vector<int> m_Calls;
};

TEST_F(ModifierRepeatTest, CallsKeepOnePeriodApartWhateverTheFrameLength)
{
    // The call for period k falls in the frame that reaches k * period: no
    // frame's overshoot is lost, however the periods and frames line up.
    struct Case
    {
        int period;
        int frame;
    };
    const Case cases[] = {{50, 20}, {50, 16}, {36, 20}, {36, 36}, {36, 7}, {50, 120}, {1, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.period) + " ms every " + std::to_string(c.frame) + " ms");
        m_Now = 0;
        m_Calls.clear();
        std::shared_ptr<ModifierGroup> group = Container();
        group->Then(Recording(c.period, 1000000));
        Run(3000 / c.frame, c.frame);
        const int total = (3000 / c.frame) * c.frame;
        ASSERT_EQ(static_cast<int>(m_Calls.size()), total / c.period);
        for (size_t k = 0; k < m_Calls.size(); ++k)
        {
            const int due = static_cast<int>(k + 1) * c.period;
            // The frame in which the period ends.
            EXPECT_EQ(m_Calls[k], ((due + c.frame - 1) / c.frame) * c.frame) << "call " << k + 1;
        }
        Animate::Stop(group);
        Frame(1);
    }
}

TEST_F(ModifierRepeatTest, WhenTheStepStopsItsFollowersGetTheTimeLeftOver)
{
    // Three calls of 50 ms at 20 ms frames: the last at 150 ms, in the frame
    // that ends at 160; the 30 ms delay after it then ends at 180, not 200.
    Container()->Then(Recording(50, 3))->Then(Delay("after", 30))->Then(Probe("done"));
    Run(9, 20);
    EXPECT_EQ(m_Calls, (std::vector<int>{60, 100, 160}));
    EXPECT_EQ(m_Trace.Text(), "8 after 10 -20\n9 after 20 0\n9 done 0 0\n");
}

TEST_F(ModifierRepeatTest, NoCallAfterItsClientGoesOrItsGroupIsStopped)
{
    {
        SCOPED_TRACE("client gone");
        TestNode* node = new TestNode("client", nullptr);
        m_Root->AddChild(node);
        int calls = 0;
        Container()->Then(Animate::Repeat(node, 10, [&calls]() { return ++calls > 0; }));
        Frame(25);
        EXPECT_EQ(calls, 2);
        node->SetObsolete(true);
        m_Driver.Purge();
        Frame(25);
        Frame(25);
        EXPECT_EQ(calls, 2);
    }
    {
        SCOPED_TRACE("stopped by its own call, in a frame that spans many periods");
        std::shared_ptr<ModifierGroup> group = Container("beats");
        int calls = 0;
        group->Then(std::make_shared<ModifierRepeat>(10, [&]() {
            if (++calls == 3)
                Animate::Stop(group);
            return true;
        }));
        Frame(100);
        EXPECT_EQ(calls, 3);
        Frame(100);
        EXPECT_EQ(calls, 3);
    }
    {
        SCOPED_TRACE("a period of 0 counts as 1 ms");
        auto repeat = std::make_shared<ModifierRepeat>(0, [] { return true; });
        EXPECT_EQ(repeat->GetPeriod(), 1);
        int calls = 0;
        Container()->Then(std::make_shared<ModifierRepeat>(-5, [&calls]() { return ++calls < 1000; }));
        Frame(16);
        EXPECT_EQ(calls, 16);
    }
}
} // namespace
