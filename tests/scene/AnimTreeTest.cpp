/*
 * Checks how the animation tree ticks, purges, pauses, cancels and completes chains of steps, both
 * through C++ calls and through the tzn script functions. Many tests link traced steps into a
 * container, run frames of fixed length and compare the whole trace text, which pins down order,
 * time given and time returned at once. A negative result means the step still runs; zero or more
 * is the time that goes on to its followers. The purge at the end of a frame is watched through
 * list contents, parents and steps that act in their destructors.
 */
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "platform/Platform.h"
#include "scene/AnimFixture.h"
#include "scene/TestNode.h"

using namespace TZ2;

namespace
{
class AnimTreeTest : public AnimFixture
{
};

TEST_F(AnimTreeTest, GroupStartsItsFollowersWhenItsLastContentChainHasEnded)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("g");
    Container()->Then(group);
    group->Then(Delay("a", 30));
    group->Then(Delay("b", 50));
    group->AtEnd(Probe("after"));
    Frames(3, 20);
    // "a" has 10 ms over in frame 2, but "b" still needs 10, so the group is not done. In frame 3
    // "b" ends with 60 - 50 = 10 ms over, and "after" gets just those 10 in the same frame.
    EXPECT_EQ(m_Trace.Text(), "1 a 20 -10\n1 b 20 -30\n2 a 20 10\n2 b 20 -10\n3 b 20 10\n3 after 10 10\n");
}

TEST_F(AnimTreeTest, PurgeRemovesWhatHasEndedAndMovesFollowersUp)
{
    std::shared_ptr<ModifierGroup> container = Container("kept");
    // Ended during the frame: gone after it, its follower in its place.
    std::shared_ptr<TracedDelay> done = Delay("done", 5);
    container->Then(done)->Then(Running("next"));
    // Never received contents: purged at the end of its first frame.
    std::shared_ptr<ModifierGroup> empty = Animate::Group("empty");
    container->Then(empty);
    empty->AtEnd(Running("after empty"));
    // Loses its last content in this frame's purge.
    std::shared_ptr<ModifierGroup> emptied = Animate::Group("emptied");
    container->Then(emptied);
    emptied->Then(Probe("only"));
    emptied->AtEnd(Running("after emptied"));
    // Still running: stays.
    std::shared_ptr<ModifierGroup> busy = Animate::Group("busy");
    container->Then(busy);
    busy->Then(Running("work"));
    // A container stays when empty.
    container->AddContainer("idle");

    Frame(16);
    // Some names hold blanks themselves: these are the five entries "next", "after empty", "after
    // emptied", "busy" and "idle". Each follower stands where the entry it followed stood.
    EXPECT_EQ(Names(container->GetContents()), "next after empty after emptied busy idle");
    EXPECT_EQ(container->GetContents()[0]->GetParent(), container);
    // The test's own pointer keeps the step alive, so its cleared parent link can be checked after
    // the purge.
    EXPECT_FALSE(done->GetParent());
    EXPECT_EQ(container->GetParent(), m_AnimTree);
    Frame(16);
    // "next" first gets the 16 - 5 = 11 ms that "done" left over. The followers of the two groups
    // get the full 16, as an empty group and a probe use up no time. From frame 2 on, what has
    // moved up gets whole frames.
    EXPECT_EQ(m_Trace.Text(),
              "1 done 16 11\n1 next 11 -1\n1 after empty 16 -1\n1 only 16 16\n1 after emptied 16 -1\n1 work 16 -1\n"
              "2 next 16 -1\n2 after empty 16 -1\n2 after emptied 16 -1\n2 work 16 -1\n");
}

// Ends at once; its destruction links a step into another group, as the
// teardown of what a step holds may start an animation.
class LinksWhenDestroyed : public Modifier
{
public:
    LinksWhenDestroyed(std::weak_ptr<Modifier> target, Modifier::Ptr linked)
        : m_Target(std::move(target)), m_Linked(std::move(linked))
    {
    }
    // Runs when the last owner lets go, which the tests arrange to be the purge itself, so the
    // link is made while lists are being changed.
    ~LinksWhenDestroyed() override
    {
        if (Modifier::Ptr target = m_Target.lock())
            target->Then(m_Linked);
    }
    int Tick(int ms) override
    {
        // Returning all of ms tells the caller that the step took no time.
        SetEnded();
        return ms;
    }

private:
    // Weak, because the target may be the container that owns this step through its contents; a
    // strong pointer would then close a cycle.
    std::weak_ptr<Modifier> m_Target;
    Modifier::Ptr m_Linked;
};

TEST_F(AnimTreeTest, PurgeKeepsAStepLinkedWhileItRuns)
{
    std::shared_ptr<ModifierGroup> container = Container("outer");
    std::shared_ptr<ModifierGroup> inner = Animate::Group("inner");
    container->Then(inner);
    // The test keeps no pointer to this step. If it did, the purge would not destroy it and
    // "linked" would not be added during the frame.
    inner->Then(std::make_shared<LinksWhenDestroyed>(container, Running("linked")));
    container->Then(Delay("short", 5))->Then(Running("next"));
    container->Then(Running("busy"));

    Frame(16);
    // "inner" is gone with its only step and "next" has replaced "short". "linked" was appended to
    // the container in mid-purge and must be neither lost nor put ahead of the others.
    EXPECT_EQ(Names(container->GetContents()), "next busy linked");
    for (const Modifier::Ptr& entry : container->GetContents())
        EXPECT_EQ(entry->GetParent(), container);
}

TEST_F(AnimTreeTest, PurgeMovesUpAFollowerLinkedToARemovedStepWhileTheListWasPurged)
{
    // "first" and "second" end in the frame; the group after them loses its
    // only step, whose destruction links a follower to "second", which had
    // none when it was judged.
    std::shared_ptr<ModifierGroup> container = Container("outer");
    std::shared_ptr<TracedDelay> first = Delay("first", 5);
    std::shared_ptr<TracedDelay> second = Delay("second", 5);
    container->Then(first);
    container->Then(second);
    std::shared_ptr<ModifierGroup> inner = Animate::Group("inner");
    container->Then(inner);
    Modifier::Ptr late = Running("late");
    inner->Then(std::make_shared<LinksWhenDestroyed>(second, late));

    Frame(16);
    EXPECT_EQ(Names(container->GetContents()), "late");
    EXPECT_EQ(late->GetParent(), container);
    EXPECT_FALSE(first->GetParent());
    EXPECT_FALSE(second->GetParent());
    // The late follower must have been moved out of the removed step, not merely listed a second
    // time in the container.
    EXPECT_TRUE(second->GetFollowers().empty());
    EXPECT_FALSE(inner->GetParent());
}

// Ends at once; when destroyed it notes its name and what the list it was
// purged from holds at that moment.
class NotesWhenDestroyed : public Modifier
{
public:
    NotesWhenDestroyed(const std::string& name, std::weak_ptr<ModifierGroup> list, std::string* log)
        : m_List(std::move(list)), m_Log(log)
    {
        SetName(name);
    }
    ~NotesWhenDestroyed() override
    {
        // Once the list itself is gone, as in a teardown, nothing is noted and the log is not
        // touched.
        std::shared_ptr<ModifierGroup> list = m_List.lock();
        if (!list)
            return;
        *m_Log += GetName() + ":";
        for (const Modifier::Ptr& entry : list->GetContents())
            *m_Log += " " + entry->GetName();
        *m_Log += "\n";
    }
    int Tick(int ms) override
    {
        SetEnded();
        return ms;
    }

private:
    std::weak_ptr<ModifierGroup> m_List;
    std::string* m_Log;
};

TEST_F(AnimTreeTest, PurgeOfStepsWithoutFollowersClosesUpAndReleasesInListOrder)
{
    // More steps than one pass looks ahead, ended and running in turn.
    std::shared_ptr<ModifierGroup> container = Container("steps");
    std::string log;
    std::string expectedKept;
    std::string expectedLog;
    for (int i = 0; i < 24; ++i)
    {
        const std::string name = std::to_string(i);
        // Multiples of 3 keep running, 0 to 21, which makes 8 kept steps; the other 16 end in the
        // first frame, in runs of two.
        if (i % 3 == 0)
        {
            container->Then(Running(name));
            expectedKept += expectedKept.empty() ? name : " " + name;
        }
        else
        {
            container->Then(std::make_shared<NotesWhenDestroyed>(name, container, &log));
        }
    }
    // A loop of its own, since each expected line needs the complete list of kept names. The first
    // one is "1: 0 3 6 9 12 15 18 21", so no removed step may see another ended one still listed.
    for (int i = 0; i < 24; ++i)
    {
        if (i % 3 != 0)
            expectedLog += std::to_string(i) + ": " + expectedKept + "\n";
    }

    Frame(16);
    EXPECT_EQ(Names(container->GetContents()), expectedKept);
    for (const Modifier::Ptr& entry : container->GetContents())
        EXPECT_EQ(entry->GetParent(), container);
    // Each removed step goes once the list is whole again, first to last.
    EXPECT_EQ(log, expectedLog);
}

TEST_F(AnimTreeTest, CancelledGroupGoesWithItsContentsAndItsFollowersRunInItsPlace)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("timer");
    Container()->Then(group);
    group->Then(Running("content"))->Then(Probe("content follower"));
    group->AtEnd(Probe("after"));
    Frame(16);
    EXPECT_TRUE(Run("tzn.cancelAnimation('timer')"));
    EXPECT_TRUE(group->IsObsolete());
    // This frame ticks nothing of the group: it only removes it and moves "after" up, which is why
    // "after" first runs in frame 3. "content follower" goes with the contents and never runs.
    Frame(16);
    Frame(16);
    EXPECT_EQ(m_Trace.Text(), "1 content 16 -1\n3 after 16 16\n");
    EXPECT_FALSE(group->GetParent());
    EXPECT_FALSE(m_AnimTree->FindGroup("timer"));
}

TEST_F(AnimTreeTest, ScriptPausesAndResumesAGroup)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("walk");
    Container()->Then(group);
    group->Then(Delay("d", 40));
    Frame(16);
    struct Case
    {
        const char* code;
        bool paused;
    };
    // Leaving out the second argument pauses, while an explicit nil resumes, so the two must not
    // be treated alike. The last case leaves the group paused for the frames that follow.
    const Case cases[] = {
        {"tzn.pauseAnimation('walk')", true},   {"tzn.pauseAnimation('walk', false)", false},
        {"tzn.pauseAnimation('walk', 1)", true}, {"tzn.pauseAnimation('walk', nil)", false},
        {"tzn.pauseAnimation('walk', true)", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Run(c.code));
        EXPECT_EQ(group->IsPaused(), c.paused) << c.code;
    }
    Frames(3, 16);
    EXPECT_TRUE(Run("tzn.pauseAnimation('walk', false)"));
    Frame(16);
    // Frames 2 to 4 pass without a tick and cost the delay no time: 40 - 16 = 24 ms are left after
    // frame 1, and 24 - 16 = 8 after frame 5.
    EXPECT_EQ(m_Trace.Text(), "1 d 16 -24\n5 d 16 -8\n");
}

TEST_F(AnimTreeTest, PausingTheTreeStopsEveryAnimation)
{
    Container()->Then(Delay("a", 20));
    m_AnimTree->Then(Delay("b", 20));
    // The tree is found under its own name, like a group inside it.
    EXPECT_TRUE(Run("tzn.pauseAnimation('Animation Tree')"));
    EXPECT_TRUE(m_AnimTree->IsPaused());
    Frames(2, 16);
    EXPECT_EQ(m_Trace.Text(), "");
    EXPECT_TRUE(Run("tzn.pauseAnimation('Animation Tree', false)"));
    Frame(16);
    // Both delays start only in frame 3, with 20 - 16 = 4 ms left after it: the one in the
    // container and the one linked to the tree directly.
    EXPECT_EQ(m_Trace.Text(), "3 a 16 -4\n3 b 16 -4\n");
}

TEST_F(AnimTreeTest, ScriptFunctionsActOnTheFirstGroupOfANameThenTheNext)
{
    std::shared_ptr<ModifierGroup> outer = Animate::Group("outer");
    Container()->Then(outer);
    std::shared_ptr<ModifierGroup> first = Animate::Group("twin");
    // This twin waits behind a step that never ends, so it has not started. It must still be
    // found, and before the one in the next container.
    outer->Then(Running("x"))->Then(first);
    std::shared_ptr<ModifierGroup> second = Animate::Group("twin");
    Container()->Then(second);

    EXPECT_TRUE(Run("tzn.pauseAnimation('twin')"));
    EXPECT_TRUE(first->IsPaused());
    EXPECT_FALSE(second->IsPaused());
    EXPECT_TRUE(Run("tzn.cancelAnimation('twin')"));
    EXPECT_TRUE(first->IsObsolete());
    // The first twin is now obsolete and no longer found by name, so the same call reaches the
    // second.
    EXPECT_TRUE(Run("tzn.cancelAnimation('twin')"));
    EXPECT_TRUE(second->IsObsolete());
    EXPECT_FALSE(m_AnimTree->FindGroup("twin"));
}

TEST_F(AnimTreeTest, ScriptFunctionsCheckTheirName)
{
    // Named with a digit so that the numeric argument at the end of the test can match it.
    std::shared_ptr<ModifierGroup> named = Animate::Group("7");
    Container()->Then(named);
    named->Then(Delay("d", 100));
    for (const char* function : {"pauseAnimation", "cancelAnimation", "completeAnimation"})
    {
        SCOPED_TRACE(function);
        const std::string call = std::string("tzn.") + function;
        // The message must name the function that was called, so the expected text is built from
        // the loop's name.
        EXPECT_NE(ErrorOf(call + "()").find("bad argument #1 to '" + std::string(function) + "' (string expected, got no value)"),
                  std::string::npos);
        EXPECT_NE(ErrorOf(call + "({})").find("string expected, got table"), std::string::npos);
        EXPECT_NE(ErrorOf(call + "(nil)").find("string expected, got nil"), std::string::npos);
        // Unknown names change nothing.
        EXPECT_TRUE(Run(call + "('unknown')"));
        // The group and its step must be untouched after both the rejected calls and the unknown
        // name, for each of the three functions.
        EXPECT_FALSE(named->IsPaused());
        EXPECT_FALSE(named->IsObsolete());
        EXPECT_EQ(named->GetContents().size(), 1);
        EXPECT_FALSE(named->GetContents()[0]->IsEnded());
    }
    // A number stands for its text.
    EXPECT_TRUE(Run("tzn.pauseAnimation(7)"));
    EXPECT_TRUE(named->IsPaused());
}

TEST_F(AnimTreeTest, ScriptFunctionsAreRegisteredOnlyWithALuaState)
{
    EXPECT_EQ(Show("type(tzn.completeAnimations)"), "function");
    std::shared_ptr<LuaState> other = LuaState::Create();
    // Building a tree on a second state is what puts the tzn table there; the checks below run in
    // that state, not in the fixture's.
    AnimTree tree(other);
    EXPECT_EQ(static_cast<std::string>(other->RunFromString("return type(tzn)", LuaState::NOT_RELOADABLE)), "table");
    EXPECT_EQ(static_cast<std::string>(
                  other->RunFromString("return type(tzn.pauseAnimation)", LuaState::NOT_RELOADABLE)),
              "function");
    // A tree without a state can be built and used, and is not done although it holds nothing.
    AnimTree without(nullptr);
    EXPECT_EQ(without.GetName(), "Animation Tree");
    EXPECT_FALSE(without.IsDone());
    // The state is closed while "tree" still exists, so the tree's destructor runs after its state
    // was destroyed.
    other->DestroyState();
}

TEST_F(AnimTreeTest, CompletingAGroupEndsItsStepsAndThoseQueuedAfterIt)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("fade");
    Container()->Then(group);
    std::shared_ptr<TracedDelay> inside = Delay("inside", 100);
    std::shared_ptr<TracedDelay> paused = Delay("paused", 100);
    std::shared_ptr<TracedDelay> chained = Delay("chained", 100);
    std::shared_ptr<TracedDelay> queued = Delay("queued", 100);
    group->Then(inside)->Then(chained);
    group->Then(paused);
    paused->SetPaused(true);
    group->AtEnd(queued);
    std::shared_ptr<TracedDelay> elsewhere = Delay("elsewhere", 100);
    Container()->Then(elsewhere);
    // One frame leaves "inside" with 84 ms to go, so "chained" and "queued" have not started when
    // the group is completed.
    Frame(16);

    EXPECT_TRUE(Run("tzn.completeAnimation('fade')"));
    // Checked with no frame in between: the script call itself ends the steps, including the
    // paused one and those still waiting.
    for (const std::shared_ptr<TracedDelay>& step : {inside, paused, chained, queued})
        EXPECT_TRUE(step->IsEnded()) << step->GetName();
    EXPECT_FALSE(elsewhere->IsEnded());
    // Completing a step ends it but leaves its pause flag set.
    EXPECT_TRUE(paused->IsPaused());

    // Without a name the call covers the whole tree and so reaches the step in the other
    // container.
    EXPECT_TRUE(Run("tzn.completeAnimations()"));
    EXPECT_TRUE(elsewhere->IsEnded());
}

TEST_F(AnimTreeTest, BuilderBlockLastsItsLongestDeclaredStep)
{
    TestNode* node = new TestNode("sprite");
    m_Root->AddChild(node);
    std::shared_ptr<ModifierGroup> scene = Container("Scene test");
    m_AnimTree->BeginLuaAnimation(scene, "script");
    std::shared_ptr<Modifier> first = m_AnimTree->AddLuaModifier(node, Probe("first"), 0);
    // Stops the test here on failure, since the lines below use the pointer.
    ASSERT_TRUE(first);
    // Makes "first" the step that the block hangs on.
    m_AnimTree->SetCurrentSequence(first);
    m_AnimTree->BeginSimultaneousLuaAnimation();
    EXPECT_TRUE(m_AnimTree->IsInSimultaneousBlock());
    // The last argument declares the step's length to the builder. Setting the current sequence
    // inside the block does not chain the steps: "long" still starts beside "short".
    m_AnimTree->SetCurrentSequence(m_AnimTree->AddLuaModifier(node, Delay("short", 300), 300));
    m_AnimTree->SetCurrentSequence(m_AnimTree->AddLuaModifier(node, Delay("long", 500), 500));
    // Closes the block with a wait step as long as the longest declared length, 500 ms here, and
    // makes it the current sequence, so what is added next follows the whole block.
    EXPECT_TRUE(m_AnimTree->EndSimultaneousLuaAnimation(node));
    EXPECT_FALSE(m_AnimTree->IsInSimultaneousBlock());
    const std::shared_ptr<Modifier> wait = m_AnimTree->GetCurrentSequence();
    EXPECT_EQ(wait->GetName(), "endSimultaneousAnimation");
    EXPECT_EQ(wait->GetClient().get(), node);
    m_AnimTree->AddLuaModifier(node, Probe("after"), 0);

    std::shared_ptr<ModifierGroup> group = m_AnimTree->FindGroup("script");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetParent(), scene);
    EXPECT_EQ(Names(first->GetFollowers()), "short long endSimultaneousAnimation");
    EXPECT_EQ(first->GetClient().get(), node);

    Frames(6, 100);
    // "first" passes its 100 ms on, so the block starts in frame 1 and its 500 ms are used up
    // exactly in frame 5. "after" therefore gets 0 ms in that same frame, and frame 6 adds no
    // line. The wait step is not a traced one and does not show.
    EXPECT_EQ(m_Trace.Text(),
              "1 first 100 100\n1 short 100 -200\n1 long 100 -400\n2 short 100 -100\n2 long 100 -300\n"
              "3 short 100 0\n3 long 100 -200\n4 long 100 -100\n5 long 100 0\n5 after 0 0\n");
}

TEST_F(AnimTreeTest, BuilderMisuseLeavesTheTreeAsItWas)
{
    // Nothing has been begun yet, so there is no group to take the step and no block to end.
    EXPECT_FALSE(m_AnimTree->AddLuaModifier(nullptr, Probe("early"), 0));
    EXPECT_FALSE(m_AnimTree->EndSimultaneousLuaAnimation(nullptr));
    std::shared_ptr<ModifierGroup> scene = Container("Scene test");
    m_AnimTree->BeginLuaAnimation(scene, "script");
    m_AnimTree->BeginSimultaneousLuaAnimation();
    // An empty block is refused and stays open, so a step could still be added to it.
    EXPECT_FALSE(m_AnimTree->EndSimultaneousLuaAnimation(nullptr));
    EXPECT_TRUE(m_AnimTree->IsInSimultaneousBlock());
    EXPECT_FALSE(m_AnimTree->AddLuaModifier(nullptr, nullptr, 0));
    // Beginning without a parent also drops the "script" group as the current one; otherwise
    // "lost" would be added there.
    m_AnimTree->BeginLuaAnimation(nullptr, "nowhere");
    EXPECT_FALSE(m_AnimTree->AddLuaModifier(nullptr, Probe("lost"), 0));

    EXPECT_EQ(Names(m_AnimTree->GetContents()), "Scene test");
    EXPECT_EQ(Names(scene->GetContents()), "script");
    // The one successful begin leaves its group behind, still empty after all the refused calls.
    EXPECT_FALSE(scene->GetContents()[0]->HasContents());
    const std::string diagnostics = AllDiagnostics();
    EXPECT_NE(diagnostics.find("added before an animation was begun"), std::string::npos);
    EXPECT_NE(diagnostics.find("ended without a step in it"), std::string::npos);
    EXPECT_NE(diagnostics.find("without a group"), std::string::npos);
}

TEST_F(AnimTreeTest, FrameDriverMovesTheClock)
{
    const uint32_t start = Platform::GetMilliseconds();
    Frames(3, 20);
    // Measured from the start value, so the test does not depend on where the clock stood: 3
    // frames of 20 ms make 60.
    EXPECT_EQ(Platform::GetMilliseconds() - start, 60u);
}
} // namespace
