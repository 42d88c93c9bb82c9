#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/GameTree.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "platform/Platform.h"
#include "scene/TestFrameDriver.h"
#include "sprite/Label.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
class SmallStepTest : public SpriteFixture
{
protected:
    // A sprite held by the tree only.
    Sprite* AddSprite(float x = 0, float y = 0, GameNode* parent = nullptr)
    {
        Sprite* sprite = new Sprite(x, y, 10, 10);
        (parent ? parent : m_Root.get())->AddChild(sprite);
        return sprite;
    }

    // Links the step into the tree and, after it, a step that notes the
    // clock's time when the chain gets past the first step.
    void Start(const std::shared_ptr<Modifier>& step)
    {
        m_AnimTree->Then(step);
        step->Then(std::make_shared<ModifierFunction>([this] { m_PassedAt = Platform::GetMilliseconds(); }));
    }

    void Frames(int count, int ms)
    {
        for (int i = 0; i < count; ++i)
            m_Driver.Frame(ms);
    }

    int Now() const { return static_cast<int>(Platform::GetMilliseconds()); }

    TestFrameDriver m_Driver;
    int m_PassedAt = -1;
};

// Alphas after each 10 ms frame of a blink from 1 to 0: fade in 100, hold at
// the end 50, fade out 100, hold at the start 50, two blinks.
TEST_F(SmallStepTest, BlinkFollowsItsPhasesAndEndsAfterItsBlinksWithTheStartAlpha)
{
    Sprite* sprite = AddSprite();
    std::shared_ptr<ModifierBlink> blink = Animate::Blink(sprite, 1.0f, 0.0f, 100, 100, 50, 50, 2);
    Start(blink);

    const struct
    {
        int at;
        float alpha;
    } expected[] = {{50, 0.5f}, {100, 0.0f}, {150, 0.0f}, {200, 0.5f}, {250, 1.0f}, {300, 1.0f},
                    {350, 0.5f}, {400, 0.0f}, {450, 0.0f}, {500, 0.5f}, {540, 0.9f}};
    int now = 0;
    for (const auto& point : expected)
    {
        Frames((point.at - now) / 10, 10);
        now = point.at;
        EXPECT_NEAR(sprite->GetColor().a, point.alpha, 1e-4f) << "at " << point.at << " ms";
        EXPECT_FALSE(blink->IsEnded()) << "at " << point.at << " ms";
    }
    Frames(1, 10);
    EXPECT_TRUE(blink->IsEnded());
    EXPECT_EQ(m_PassedAt, 550);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
    EXPECT_EQ(blink->GetBlinksDone(), 2);
}

TEST_F(SmallStepTest, BlinkEndingInsideATickLeavesTheRestToItsFollowers)
{
    Sprite* sprite = AddSprite();
    std::shared_ptr<ModifierBlink> blink = Animate::Blink(sprite, 1.0f, 0.0f, 100, 100, 50, 50, 1);
    // Ends at 250 ms: one update of 10000 ms leaves 9750, not what remains
    // of a phase after the last blink.
    EXPECT_EQ(blink->Tick(10000), 9750);
    EXPECT_TRUE(blink->IsEnded());
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
}

TEST_F(SmallStepTest, BlinkListsEachSpriteOnceAndDropsSpritesThatGo)
{
    Sprite* first = AddSprite();
    Sprite* second = AddSprite();
    std::shared_ptr<ModifierBlink> blink = Animate::Blink(first, 1.0f, 0.0f, 100, 100, 0, 0, 0);
    blink->AddClient(first);
    blink->SetClient(first);
    blink->AddClient(second);
    EXPECT_EQ(blink->GetClientCount(), 2);
    // The step's own client stays unset: losing a sprite never cancels it.
    EXPECT_FALSE(blink->GetClient());
    Start(blink);

    Frames(5, 10);
    EXPECT_NEAR(first->GetColor().a, 0.5f, 1e-4f);
    EXPECT_NEAR(second->GetColor().a, 0.5f, 1e-4f);
    second->SetObsolete(true);
    Frames(1, 10);
    EXPECT_EQ(blink->GetClientCount(), 1);
    EXPECT_FALSE(blink->IsObsolete());
    Frames(1, 10);
    EXPECT_NEAR(first->GetColor().a, 0.3f, 1e-4f);

    blink->RemoveClient(first);
    EXPECT_EQ(blink->GetClientCount(), 0);
}

// Four times of 0 would never let the phase loop end.
TEST_F(SmallStepTest, BlinkWithoutAnyTimeDoesNotCycle)
{
    Sprite* counted = AddSprite();
    Start(Animate::Blink(counted, 0.8f, 0.2f, 0, 0, 0, 0, 3));
    Frames(1, 16);
    EXPECT_EQ(m_PassedAt, 16) << "ends on its first tick and passes the whole tick on";
    EXPECT_FLOAT_EQ(counted->GetColor().a, 0.8f);

    Sprite* endless = AddSprite();
    std::shared_ptr<ModifierBlink> steady = Animate::Blink(endless, 0.8f, 0.2f, 0, 0, 0, 0, 0);
    m_PassedAt = -1;
    Start(steady);
    Frames(3, 16);
    EXPECT_EQ(m_PassedAt, -1);
    EXPECT_FLOAT_EQ(endless->GetColor().a, 0.2f) << "held at the end alpha";
    m_AnimTree->FinishAllAnimations();
    EXPECT_FLOAT_EQ(endless->GetColor().a, 0.8f) << "ending it from outside restores the start alpha";
}
} // namespace
