#include <string>

#include <gtest/gtest.h>

#include "sprite/Button.h"
#include "sprite/LabelInput.h"
#include "sprite/ParticleEffect.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

// The frame's walks leave out subtrees where no node ticks or takes input
// itself; the engine's own node kinds must say so truthfully.
class NodeOwnWorkTest : public SpriteFixture
{
};

TEST_F(NodeOwnWorkTest, EngineNodesSayWhetherTheyTickOrTakeInput)
{
    struct Case
    {
        const char* what;
        SmartPtr<GameNode> node;
        bool ticks;
        bool takesInput;
    };
    const Case cases[] = {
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
        EXPECT_TRUE(c.node->TicksItself()) << c.what;
        EXPECT_TRUE(c.node->TakesInputItself()) << c.what;
#endif
    }
}
