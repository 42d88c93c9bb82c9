/*
 * Asks nodes of many kinds whether they tick or take input themselves, and compares the answers
 * with a table. Small structs each override one virtual, or inherit such an override, so that each
 * reason for a yes stands alone beside the real widgets. The exact answers are expected under GCC;
 * elsewhere the loop expects yes to both questions. The last part gives one sprite a per-frame
 * function from Lua and takes it away again, so the answer has to follow the instance and not just
 * its class.
 */
#include <string>

#include <gtest/gtest.h>

#include "sprite/Button.h"
#include "sprite/LabelInput.h"
#include "sprite/ParticleEffect.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

// The frame's walks leave out subtrees where no node ticks or takes input
// itself: a node must say so truthfully, whatever its kind.
class NodeOwnWorkTest : public SpriteFixture
{
};

namespace
{
struct OwnTick : GameNode
{
    OwnTick() : GameNode("ticker") {}
    // The empty body still counts as ticking: the override decides, not what it does.
    void Tick(int) override {}
};
// Declares no Tick of its own, so the expected yes has to come from the override one class up.
struct InheritedTick : OwnTick
{
};
// Resetting input state is enough to count as taking input, even with HandlesInput left as the
// base has it.
struct ResetOnly : GameNode
{
    ResetOnly() : GameNode("reset") {}
    void ResetInputState() override {}
};
struct HandlesOnly : GameNode
{
    HandlesOnly() : GameNode("handles") {}
    bool HandlesInput() const override { return true; }
};
} // namespace

TEST_F(NodeOwnWorkTest, ANodeSaysWhetherItTicksOrTakesInputItself)
{
    struct Case
    {
        const char* what;
        SmartPtr<GameNode> node;
        bool ticks;
        bool takesInput;
    };
    const Case cases[] = {
        {"a plain node", SmartPtr<GameNode>(new GameNode("plain")), false, false},
        {"a node with its own tick", SmartPtr<GameNode>(new OwnTick()), true, false},
        {"a node whose base ticks", SmartPtr<GameNode>(new InheritedTick()), true, false},
        {"a node with its own input reset", SmartPtr<GameNode>(new ResetOnly()), false, true},
        {"a node that handles input", SmartPtr<GameNode>(new HandlesOnly()), false, true},
        {"a sprite", MakeSprite(0, 0, 10, 10), false, false},
        {"a button", SmartPtr<GameNode>(new Button(0, 0, MakeImage(1, 10, 10))), false, true},
        {"a text field", SmartPtr<GameNode>(new LabelInput()), true, true},
        {"a particle effect", SmartPtr<GameNode>(new ParticleEffect()), true, false},
    };
    for (const Case& c : cases)
    {
#if defined(__GNUC__) && !defined(__clang__)
        EXPECT_EQ(c.node->TicksItself(), c.ticks) << c.what;
        EXPECT_EQ(c.node->TakesInputItself(), c.takesInput) << c.what;
#else
        // Without the compiler's help every node counts as doing both.
        EXPECT_TRUE(c.node->TicksItself()) << c.what;
        EXPECT_TRUE(c.node->TakesInputItself()) << c.what;
#endif
    }

    SmartPtr<Sprite> scripted = MakeSprite();
    Expose("scripted", scripted.get());
    ASSERT_TRUE(Run("scripted:doOften(function() end)"));
    EXPECT_TRUE(scripted->TicksItself()) << "a per-frame function ticks";
    ASSERT_TRUE(Run("scripted:doOften(nil)"));
    EXPECT_FALSE(scripted->TicksItself()) << "nor once it is taken away";
}
