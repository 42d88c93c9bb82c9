/*
 * Tests small animation steps: blinking, visibility, relinking, text dots and particle starts. A
 * test either calls Tick() directly, whose result is the time left over for the following steps,
 * or links the step into the animation tree and advances the clock with m_Driver. In the second
 * form a follower step notes the clock's time, which shows when the chain moved on. The expected
 * times are absolute, so they count on the clock standing at 0 when a test begins.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node/GameTree.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "platform/Platform.h"
#include "scene/TestFrameDriver.h"
#include "media/ParticleTestSupport.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffectFixture.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
// Pairs a sprite scene with a frame driver. Start() and m_PassedAt work together: the first links
// a step with a follower, the second tells whether and when that follower ran.
class SmallStepTest : public SpriteFixture
{
protected:
    // A sprite held by the tree only.
    Sprite* AddSprite(float x = 0, float y = 0, GameNode* parent = nullptr)
    {
        // The raw pointer stays usable while the sprite is linked, since the parent holds it.
        // Tests must not delete it.
        Sprite* sprite = new Sprite(x, y, 10, 10);
        (parent ? parent : m_Root.get())->AddChild(sprite);
        return sprite;
    }

    // Links the step into the tree and, after it, a step that notes the
    // clock's time when the chain gets past the first step.
    void Start(const std::shared_ptr<Modifier>& step)
    {
        // The follower captures this and writes m_PassedAt, so it must not run after the fixture
        // is gone.
        m_AnimTree->Then(step);
        step->Then(std::make_shared<ModifierFunction>([this] { m_PassedAt = Platform::GetMilliseconds(); }));
    }

    void Frames(int count, int ms)
    {
        for (int i = 0; i < count; ++i)
            m_Driver.Frame(ms);
    }

    // Lets a test work out how many frames are left until an absolute time, without counting
    // frames itself.
    int Now() const { return static_cast<int>(Platform::GetMilliseconds()); }

    TestFrameDriver m_Driver;
    // -1 means the follower has not run; no clock time can be mistaken for it.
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
    // Tracks the time reached so far, so a row gives an absolute time and the loop runs just the
    // missing frames: from 500 to 540 that is 4 frames of 10 ms. Rows must therefore be in rising
    // order and multiples of 10.
    int now = 0;
    for (const auto& point : expected)
    {
        Frames((point.at - now) / 10, 10);
        now = point.at;
        EXPECT_NEAR(sprite->GetColor().a, point.alpha, 1e-4f) << "at " << point.at << " ms";
        EXPECT_FALSE(blink->IsEnded()) << "at " << point.at << " ms";
    }
    // A full cycle takes 100 + 50 + 100 + 50 = 300 ms, but the last blink ends with its fade out
    // and skips the final hold. Two blinks thus end at 300 + 250 = 550 ms.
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
    // The factory has already listed this sprite, so adding or setting it again must not create a
    // second entry. With the other sprite the count is 2.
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
    // The sprite is marked obsolete 50 ms into the fade, and the count is read after one more
    // frame. The remaining sprite carries on undisturbed: 70 ms into a 100 ms fade from 1 to 0
    // leaves 0.3.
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
    // With a blink count of 3 and no durations, the step ends at once at its start alpha 0.8.
    Start(Animate::Blink(counted, 0.8f, 0.2f, 0, 0, 0, 0, 3));
    Frames(1, 16);
    EXPECT_EQ(m_PassedAt, 16) << "ends on its first tick and passes the whole tick on";
    EXPECT_FLOAT_EQ(counted->GetColor().a, 0.8f);

    Sprite* endless = AddSprite();
    // A count of 0 means blinking without end, so this step has no last blink to stop at. It must
    // hold the end alpha and still return from each tick.
    std::shared_ptr<ModifierBlink> steady = Animate::Blink(endless, 0.8f, 0.2f, 0, 0, 0, 0, 0);
    // The first step's follower has already written 16 here, so the marker is reset before it is
    // used again.
    m_PassedAt = -1;
    Start(steady);
    Frames(3, 16);
    EXPECT_EQ(m_PassedAt, -1);
    EXPECT_FLOAT_EQ(endless->GetColor().a, 0.2f) << "held at the end alpha";
    m_AnimTree->FinishAllAnimations();
    EXPECT_FLOAT_EQ(endless->GetColor().a, 0.8f) << "ending it from outside restores the start alpha";
}
TEST_F(SmallStepTest, VisibilityStepsHideShowOrFlipAndPassTheWholeTickOn)
{
    // The last row casts 7, which is none of the modes used here, and expects the visible sprite
    // to end up hidden.
    const struct
    {
        bool visibleBefore;
        ModifierVisible::eVisible mode;
        bool visibleAfter;
    } cases[] = {
        {true, ModifierVisible::HIDE, false},  {false, ModifierVisible::SHOW, true},
        {true, ModifierVisible::FLIP, false},  {false, ModifierVisible::FLIP, true},
        {true, static_cast<ModifierVisible::eVisible>(7), false},
    };
    for (const auto& c : cases)
    {
        Sprite* sprite = AddSprite();
        sprite->SetVisible(c.visibleBefore);
        std::shared_ptr<ModifierVisible> step = Animate::Visible(sprite, c.mode);
        EXPECT_EQ(step->Tick(16), 16);
        EXPECT_EQ(sprite->IsVisible(), c.visibleAfter) << step->ToString();
        // This matters most for FLIP: the tick has already turned true into false, and flipping
        // again on the explicit end would turn it back.
        step->EndModifier();
        EXPECT_EQ(sprite->IsVisible(), c.visibleAfter) << "a second end changes nothing";
    }
    EXPECT_EQ(Animate::Visible(nullptr, true)->GetMode(), ModifierVisible::SHOW);
    EXPECT_EQ(Animate::Visible(nullptr, false)->GetMode(), ModifierVisible::HIDE);
}

TEST_F(SmallStepTest, RelinkKeepingThePositionWritesTheOffsetFromTheTarget)
{
    // The parent's offset makes local and screen positions differ: 250 + 50 = 300 and 150 + 50 =
    // 200. Without it, a relink that mixed up the two would go unnoticed.
    GameNode* frame = m_Root->AddChild(new GameNode("frame"));
    frame->SetLocation(250, 150);
    Sprite* node = AddSprite(50, 50, frame);
    Sprite* target = AddSprite(100, 50);
    Sprite* other = AddSprite();
    ASSERT_FLOAT_EQ(node->GetScreenX(), 300);
    ASSERT_FLOAT_EQ(node->GetScreenY(), 200);

    // Keeping the screen position (300, 200) under a target at (100, 50) requires the new local
    // position (200, 150).
    std::shared_ptr<ModifierRelinkNode> step = Animate::Relink(node, LINK_UNDER, target, true);
    EXPECT_EQ(step->Tick(16), 16);
    EXPECT_EQ(node->GetParent(), target);
    EXPECT_FLOAT_EQ(node->GetX(), 200);
    EXPECT_FLOAT_EQ(node->GetY(), 150);
    EXPECT_NE(step->ToString().find("under <"), std::string::npos);

    // The other kinds, without keeping the position.
    Sprite* first = AddSprite(0, 0, target);
    // The target already has two children, node and first, so landing in front is distinguishable
    // from being appended. A tick of 0 ms is enough, since relinking takes no time.
    Animate::Relink(other, LINK_UNDER_AT_FRONT, target, false)->Tick(0);
    EXPECT_EQ(target->GetFirstChild(), other);
    Animate::Relink(other, LINK_AFTER, first, false)->Tick(0);
    EXPECT_EQ(first->GetSibling(), other);
    Animate::Relink(other, LINK_BEFORE, node, false)->Tick(0);
    EXPECT_EQ(other->GetSibling(), node);
    EXPECT_FLOAT_EQ(other->GetX(), 0);
}

TEST_F(SmallStepTest, RelinkWhoseTargetHasGoneMovesNothingAndEnds)
{
    Sprite* node = AddSprite(30, 40);
    std::shared_ptr<ModifierRelinkNode> step;
    {
        // The target is never linked into the tree, so the SmartPtr in this block is what holds
        // it. It goes away at the closing brace, before the step gets its first tick.
        SmartPtr<Sprite> target = MakeSprite(100, 50);
        step = Animate::Relink(node, LINK_UNDER, target.get(), true);
    }
    Start(step);
    Frames(1, 16);
    EXPECT_TRUE(step->IsEnded());
    EXPECT_EQ(m_PassedAt, 16);
    EXPECT_EQ(node->GetParent(), m_Root.get());
    EXPECT_FLOAT_EQ(node->GetX(), 30);
    EXPECT_FLOAT_EQ(node->GetY(), 40);
}

TEST_F(SmallStepTest, TextDotsGrowEveryPeriodAndTheEndRestoresTheBaseText)
{
    Label* label = new Label(nullptr, 0, 0, 0, 0);
    m_Root->AddChild(label);
    label->SetText("Before");
    std::shared_ptr<ModifierTextDots> dots = Animate::TextDots(label, "Loading", 500, 3);
    EXPECT_EQ(dots->GetClient().get(), label);
    Start(dots);

    // The label keeps its old text until the first period of 500 ms is over. After three dots the
    // next period goes back to none, so the pattern repeats every 4 * 500 = 2000 ms.
    const struct
    {
        int at;
        const char* text;
    } expected[] = {{490, "Before"}, {500, "Loading."},    {1000, "Loading.."}, {1500, "Loading..."},
                    {2000, "Loading"}, {2500, "Loading."}};
    for (const auto& point : expected)
    {
        Frames((point.at - Now()) / 10, 10);
        EXPECT_EQ(std::string(label->GetText()), point.text) << "at " << point.at << " ms";
    }
    EXPECT_EQ(m_PassedAt, -1) << "runs until ended";
    // The text stands at "Loading." here, so the check below shows that ending removes the dot and
    // leaves the base text, not the earlier "Before".
    m_AnimTree->FinishAllAnimations();
    EXPECT_EQ(std::string(label->GetText()), "Loading");

    // A negative maximum counts as none: the text never grows.
    std::shared_ptr<ModifierTextDots> none = Animate::TextDots(label, "Wait", 100, -2);
    m_AnimTree->Then(none);
    // 300 ms cover three periods of 100 ms, enough for dots to appear if the negative maximum were
    // not treated as 0.
    Frames(30, 10);
    EXPECT_EQ(none->GetMaximumDots(), 0);
    EXPECT_EQ(std::string(label->GetText()), "Wait");
}

// Runs the particle steps against a recording renderer and finds the effects they start by walking
// the node's children.
class ParticleStepTest : public ParticleEffectFixture
{
protected:
    void SetUp() override
    {
        ParticleEffectFixture::SetUp();
        m_Recorder = RecordingRenderer::Create<ParticleRenderer>();
        UseParticleResources(m_Recorder);
    }

    // The base fixture is torn down first, so the recorder is still intact while the fixture
    // releases what was set up with it.
    void TearDown() override
    {
        ParticleEffectFixture::TearDown();
        m_Recorder->Cleanup();
    }

    // Looks at direct children only and keeps sibling order. Children of other types are skipped,
    // so tests may mix plain nodes with effects.
    static std::vector<ParticleEffect*> Effects(GameNode* node)
    {
        std::vector<ParticleEffect*> effects;
        for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        {
            if (ParticleEffect* effect = dynamic_cast<ParticleEffect*>(child))
                effects.push_back(effect);
        }
        return effects;
    }

    std::shared_ptr<ParticleRenderer> m_Recorder;
    TestFrameDriver m_Driver;
};

TEST_F(ParticleStepTest, WithoutDurationOneEffectStartsOnTheFirstTickAsTheLastChild)
{
    GameNode* node = m_Root->AddChild(new Sprite(10, 10, 50, 50));
    // An existing child is needed to show that the effect is appended behind it; the null sibling
    // checked below confirms the position.
    node->AddChild(new GameNode("first"));
    std::shared_ptr<ModifierParticles> step = Animate::Particles(node, m_Library, 12, 34, 0, 1);
    m_AnimTree->Then(step);
    m_Driver.Frame(16);
    EXPECT_TRUE(step->IsEnded());
    const std::vector<ParticleEffect*> effects = Effects(node);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetSibling(), nullptr);
    EXPECT_FLOAT_EQ(effects[0]->GetX(), 12);
    EXPECT_FLOAT_EQ(effects[0]->GetY(), 34);
    EXPECT_TRUE(effects[0]->m_Playing);
    // No emitter name was passed, so the effect must use the library's first one, index 0.
    EXPECT_EQ(effects[0]->GetEmitterName(), m_Library->GetEmitterName(0));
    EXPECT_NE(step->ToString().find("Emitter: " + m_Library->GetEmitterName(0)), std::string::npos);
}

TEST_F(ParticleStepTest, EachRunStartsAnEffectAtItsEnd)
{
    GameNode* node = m_Root->AddChild(new Sprite(0, 0, 50, 50));
    std::shared_ptr<ModifierParticles> step =
        std::make_shared<ModifierParticles>(m_Library, "fountain", 0.0f, 0.0f, 100, 3);
    // The constructor takes no node, so the client that receives the effects must be set before
    // the step runs.
    step->SetClient(node);
    m_AnimTree->Then(step);
    // Three runs of 100 ms are driven in 50 ms frames, so the count rises on every second frame:
    // at 100, 200 and 300 ms. The step ends together with the third effect.
    const int expected[] = {0, 1, 1, 2, 2};
    for (int count : expected)
    {
        m_Driver.Frame(50);
        EXPECT_EQ(static_cast<int>(Effects(node).size()), count);
    }
    m_Driver.Frame(50);
    EXPECT_EQ(Effects(node).size(), 3u);
    EXPECT_TRUE(step->IsEnded());
    EXPECT_EQ(Effects(node)[0]->GetEmitterName(), "fountain");
}
} // namespace
