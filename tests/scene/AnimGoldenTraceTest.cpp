#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "scene/AnimFixture.h"

using namespace TZ2;

namespace
{
class AnimGoldenTraceTest : public AnimFixture
{
protected:
    void Script(const std::string& code)
    {
        m_Trace.lines.push_back(std::to_string(m_Trace.frame) + " script " + code);
        EXPECT_TRUE(Run(code));
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Two groups and a timer chain side by side in a scene's container, at 16 ms
// a frame, with a group paused and resumed, one cancelled and one completed
// by scripts between frames. Each line of the trace is a step's tick (frame,
// step, milliseconds given, value returned), a call, or a script call.
TEST_F(AnimGoldenTraceTest, ChainWithGroupsPauseCancellationAndCompletion)
{
    std::shared_ptr<ModifierGroup> scene = Container("Scene golden");
    std::shared_ptr<ModifierGroup> walk = Animate::Group("walk");
    scene->Then(walk);
    walk->Then(Delay("w1", 30))->Then(Call("w2"))->Then(Delay("w3", 50));
    walk->AtEnd(Call("walkDone", [&] { scene->Then(Delay("w5", 20)); }));

    std::shared_ptr<ModifierGroup> blink = Animate::Group("blink");
    scene->Then(blink);
    blink->Then(Delay("b1", 100))->Then(Call("b2"));
    blink->Then(Delay("b3", 40));
    blink->AtEnd(Call("blinkDone"));

    scene->Then(Delay("t1", 20))->Then(Call("t2"))->Then(Delay("t3", 20))->Then(Call("t4"));

    for (int frame = 1; frame <= 9; ++frame)
    {
        Frame(16);
        if (frame == 1)
            Script("tzn.pauseAnimation('walk')");
        if (frame == 3)
            Script("tzn.pauseAnimation('walk', false)");
        if (frame == 4)
            Script("tzn.cancelAnimation('blink')");
        if (frame == 6)
            Script("tzn.completeAnimation('walk')");
    }

    const std::string expected = ReadFile(TestDataDir() + "/anim/golden-chain.trace");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(m_Trace.Text(), expected);
    // Everything ended and was purged; the container stays.
    EXPECT_FALSE(scene->HasContents());
    EXPECT_EQ(Names(m_AnimTree->GetContents()), "Scene golden");
}
} // namespace
