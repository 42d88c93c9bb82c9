/*
 * Runs chains of timed steps frame by frame and checks which step gets how much time and when.
 * Steps append to a shared trace, one line each with the update number, the name, the time given
 * and the result; a negative result means still running, otherwise it is the time left for the
 * followers. Steps in one list run side by side, while followers wait for the step they hang on.
 * The later tests edit these lists, cancel steps through their nodes, look up groups and check
 * descriptions and refused links.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "scene/AnimFixture.h"
#include "scene/TestNode.h"

using namespace TZ2;

namespace
{
class ModifierChainTest : public AnimFixture
{
};

TEST_F(ModifierChainTest, LeftoverOfADelayStartsItsFollowerInTheSameFrame)
{
    struct Case
    {
        int delay;
        int frames;
        const char* trace;
    };
    // The result is the time given minus the time still to wait. A delay of 20 returns -4 in the
    // first frame; in the second it needs 4 of the 16 and hands on 12. Zero and negative delays
    // use up nothing.
    const Case cases[] = {
        {10, 1, "1 d 16 6\n1 next 6 6\n"},
        {16, 1, "1 d 16 0\n1 next 0 0\n"},
        {0, 1, "1 d 16 16\n1 next 16 16\n"},
        {-5, 1, "1 d 16 16\n1 next 16 16\n"},
        {20, 2, "1 d 16 -4\n2 d 16 12\n2 next 12 12\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        // A fresh trace restarts the update numbers at 1, which the expected texts rely on.
        m_Trace = StepTrace();
        Container()->Then(Delay("d", c.delay))->Then(Probe("next"));
        Frames(c.frames, 16);
        EXPECT_EQ(m_Trace.Text(), c.trace);
    }
}

TEST_F(ModifierChainTest, ChainOfDelaysAndCallsKeepsItsTotalDuration)
{
    // The delays add up to 30 ms and two updates bring 32, so 2 ms must be left at the end. The
    // second delay starts with the 6 ms left by the first, giving -14; starting it on a full frame
    // would make the chain longer.
    m_AnimTree->Then(Delay("d10", 10))->Then(Probe("f"))->Then(Delay("d20", 20))->Then(Probe("g"));
    EXPECT_EQ(Update(16), -1);
    EXPECT_EQ(Update(16), 2);
    EXPECT_EQ(m_Trace.Text(), "1 d10 16 6\n1 f 6 6\n1 d20 6 -14\n2 d20 16 2\n2 g 2 2\n");
    // Ended steps hand the whole time on from then on.
    EXPECT_EQ(Update(16), 16);
}

TEST_F(ModifierChainTest, StepsThatEndAtOnceCompleteInOneUpdate)
{
    m_AnimTree->Then(Probe("a"))->Then(Delay("zero", 0))->Then(Probe("b"))->Then(Probe("c"));
    EXPECT_EQ(Update(16), 16);
    EXPECT_EQ(m_Trace.Text(), "1 a 16 16\n1 zero 16 16\n1 b 16 16\n1 c 16 16\n");
}

TEST_F(ModifierChainTest, ParallelEntriesRunAfterTheFollowersOfEarlierEntries)
{
    std::shared_ptr<ModifierGroup> container = Container();
    container->Then(Probe("a"))->Then(Probe("a2"));
    container->Then(Delay("b", 10))->Then(Probe("b2"));
    // The first branch leaves 16 ms and the second 6. The container reports 6, because it is
    // finished only when its slowest branch is.
    EXPECT_EQ(Update(16), 6);
    EXPECT_EQ(m_Trace.Text(), "1 a 16 16\n1 a2 16 16\n1 b 16 6\n1 b2 6 6\n");
}

TEST_F(ModifierChainTest, StepLinkedDuringAPassWaitsForTheNextPass)
{
    std::shared_ptr<ModifierGroup> second = Animate::Group("second");
    // The container named second comes later in the same pass, so the new step is already in its
    // list when the pass gets there. It still must not be ticked before the next pass.
    Container()->Then(Probe("linker", [&] { second->Then(Probe("late")); }));
    Container()->Then(second);
    second->Then(Delay("done", 0));
    // On a group, Then adds to the contents, while AtEnd adds a follower that waits until the
    // contents are done.
    second->AtEnd(Probe("after"));

    // The late step sits in a list the pass walks after linking it: that list
    // counts as running although everything else in it has ended.
    EXPECT_EQ(Update(16), -1);
    EXPECT_EQ(m_Trace.Text(), "1 linker 16 16\n1 done 16 16\n");
    EXPECT_EQ(Update(16), 16);
    EXPECT_EQ(m_Trace.Text(), "1 linker 16 16\n1 done 16 16\n2 late 16 16\n2 after 16 16\n");
}

TEST_F(ModifierChainTest, WaitingDelayEndsInTheFirstUpdateThatFindsItsStepEndedOrGone)
{
    {
        SCOPED_TRACE("ended");
        std::shared_ptr<ModifierGroup> container = Container();
        std::shared_ptr<TracedDelay> awaited = Delay("awaited", 20);
        container->Then(awaited);
        // This delay waits for another step instead of a time. When that step ends in frame 2 with
        // 12 ms left, the waiting delay passes on its own full 16 ms, not the 12.
        container->Then(std::make_shared<ModifierDelay>(awaited))->Then(Probe("after"));
        Frames(2, 16);
        EXPECT_EQ(m_Trace.Text(), "1 awaited 16 -4\n2 awaited 16 12\n2 after 16 16\n");
    }
    {
        SCOPED_TRACE("gone");
        m_Trace = StepTrace();
        std::shared_ptr<ModifierGroup> container = Container();
        std::shared_ptr<RunningStep> awaited = Running("awaited");
        container->Then(awaited);
        container->Then(std::make_shared<ModifierDelay>(awaited))->Then(Probe("after"));
        Frame(16);
        // The local pointer keeps the cancelled step alive through the next frame, so the waiting
        // delay has to go on waiting there.
        awaited->SetObsolete(true);
        // Cancelled but not yet purged: it still exists and has not ended.
        Frame(16);
        // Releases the step, and the following frame is the first in which the waiting delay finds
        // it gone.
        awaited.reset();
        Frame(16);
        EXPECT_EQ(m_Trace.Text(), "1 awaited 16 -1\n3 after 16 16\n");
    }
}

TEST_F(ModifierChainTest, PausedEntryHoldsUpItsListAndResumesWithTheTimeItHad)
{
    std::shared_ptr<TracedDelay> delay = Delay("d", 30);
    Container()->Then(delay)->Then(Probe("after"));
    Frame(16);
    delay->SetPaused(true);
    // A paused step is not ticked and leaves no trace line, but its list still counts as running,
    // so the follower cannot start.
    EXPECT_EQ(Update(16), -1);
    Frames(3, 16);
    delay->SetPaused(false);
    Frame(16);
    // After the first frame 14 ms remain. Updates 2 to 5 pass while paused and take nothing off,
    // so update 6 uses 14 of its 16 ms and leaves 2.
    EXPECT_EQ(m_Trace.Text(), "1 d 16 -14\n6 d 16 2\n6 after 2 2\n");
}

TEST_F(ModifierChainTest, ObsoleteEntryHoldsNothingUpAndItsFollowersRunAfterThePurge)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("g");
    Container()->Then(group);
    std::shared_ptr<RunningStep> running = Running("running");
    // This probe follows the running step inside the group, so it is not an entry of the group's
    // own list until the purge puts it there.
    group->Then(running)->Then(Probe("skipped"));
    group->AtEnd(Probe("after group"));
    std::shared_ptr<TracedDelay> cancelled = Delay("cancelled", 5);
    Container()->Then(cancelled)->Then(Probe("moved up"));

    // Both steps are cancelled before the first frame, so neither of them ever shows up in the
    // trace.
    running->SetObsolete(true);
    cancelled->SetObsolete(true);
    // The group's only content is obsolete: its follower runs at once. The
    // followers of a cancelled step wait until the purge moved them up.
    Frame(16);
    EXPECT_EQ(m_Trace.Text(), "1 after group 16 16\n");
    Frame(16);
    EXPECT_EQ(m_Trace.Text(), "1 after group 16 16\n2 skipped 16 16\n2 moved up 16 16\n");
}

TEST_F(ModifierChainTest, StepThatEndsWithoutLeftoverStartsItsFollowersNextUpdate)
{
    // Ended with a negative result: its followers get the next update's full time.
    class EndsLate : public Modifier
    {
        int Tick(int) override
        {
            EndModifier();
            return -1;
        }
    };
    // Not ended with a leftover: it still counts as running.
    class Unfinished : public Modifier
    {
        int Tick(int ms) override { return ms; }
    };
    Container()->Then(std::make_shared<EndsLate>())->Then(Probe("after late"));
    Container()->Then(std::make_shared<Unfinished>())->Then(Probe("never"));
    EXPECT_EQ(Update(16), -1);
    // A different frame time shows that the follower gets the whole of the new update and nothing
    // carried over from the 16 ms before.
    EXPECT_EQ(Update(20), -1);
    EXPECT_EQ(m_Trace.Text(), "2 after late 20 20\n");
}

TEST_F(ModifierChainTest, RemoveAndAlsoEditTheLists)
{
    std::shared_ptr<ProbeStep> a = Probe("a");
    std::shared_ptr<ProbeStep> b = Probe("b");
    std::shared_ptr<ProbeStep> c = Probe("c");
    a->Then(b)->Then(c);
    // Only direct followers can be removed this way; c hangs on b, so a refuses.
    EXPECT_FALSE(a->Remove(c.get()));
    // Removing b moves its follower c up to a and leaves b without followers, so the rest of the
    // chain is not lost.
    EXPECT_TRUE(a->Remove(b.get()));
    EXPECT_EQ(Names(a->GetFollowers()), "c");
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_TRUE(b->GetFollowers().empty());

    std::shared_ptr<ModifierGroup> container = Container();
    std::shared_ptr<ProbeStep> first = Probe("first");
    container->Then(first);
    container->Then(Probe("second"));
    container->Then(Probe("third"));
    // Inserts directly behind the first step, not at the end of the list.
    first->Also(Probe("new"));
    EXPECT_EQ(Names(container->GetContents()), "first new second third");

    // Beside a follower, in its parent's followers list.
    c->Also(Probe("beside c"));
    // The list holds two steps, "c" and "beside c"; the names are joined by blanks.
    EXPECT_EQ(Names(a->GetFollowers()), "c beside c");
}

TEST_F(ModifierChainTest, RemoveTakesTheStepOutOfItsParentAndKeepsTheChain)
{
    std::shared_ptr<ModifierGroup> container = Container();
    std::shared_ptr<ProbeStep> middle = Probe("middle");
    container->Then(Probe("first"));
    // Then returns the step it linked, so x becomes a follower of the middle step and not another
    // entry of the container.
    container->Then(middle)->Then(Probe("x"));
    middle->Then(Probe("y"));
    container->Then(Probe("last"));
    // Both followers take the place of the removed step in their own order, between first and
    // last, and the container becomes their parent.
    middle->Remove();
    EXPECT_EQ(Names(container->GetContents()), "first x y last");
    EXPECT_EQ(container->GetContents()[1]->GetParent(), container);
    EXPECT_FALSE(middle->GetParent());
    EXPECT_TRUE(middle->GetFollowers().empty());
}

TEST_F(ModifierChainTest, RelinkedStepTakesItsFollowersAlong)
{
    std::shared_ptr<ModifierGroup> one = Container("one");
    std::shared_ptr<ModifierGroup> two = Container("two");
    std::shared_ptr<TracedDelay> step = Delay("step", 0);
    std::shared_ptr<ProbeStep> head = Probe("head");
    std::shared_ptr<RunningStep> follower = Running("follower");
    one->Then(head)->Then(step)->Then(follower);

    // Linking a step that already has a parent moves it: it leaves the old list and brings its
    // followers into the new one.
    two->Then(step);
    EXPECT_TRUE(head->GetFollowers().empty());
    EXPECT_EQ(Names(two->GetContents()), "step");
    EXPECT_EQ(Names(step->GetFollowers()), "follower");
    Frames(3, 16);
    EXPECT_EQ(m_Trace.Text(), "1 head 16 16\n1 step 16 16\n1 follower 16 -1\n2 follower 16 -1\n3 follower 16 -1\n");

    // Also moves a linked step the same way.
    std::shared_ptr<ProbeStep> other = Probe("other");
    one->Then(other)->Then(Probe("tail"));
    // The ended steps have been purged by now, which moved the follower up into the second
    // container. The other step is therefore put beside it there, with its tail still attached.
    follower->Also(other);
    EXPECT_EQ(Names(one->GetContents()), "");
    EXPECT_EQ(Names(two->GetContents()), "follower other");
    EXPECT_EQ(Names(other->GetFollowers()), "tail");
}

TEST_F(ModifierChainTest, RemovedNodeCancelsItsStepsInEveryChain)
{
    struct Case
    {
        const char* name;
        std::function<void(TestNode*)> remove;
    };
    const Case cases[] = {
        {"destroyed", [](TestNode* node) { node->SetObsolete(true); }},
        {"cancelAnimations", [this](TestNode*) { Run("gameTree:child('A'):cancelAnimations()"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Trace = StepTrace();
        TestNode* a = new TestNode("A");
        TestNode* b = new TestNode("B");
        m_Root->AddChild(a);
        m_Root->AddChild(b);

        std::shared_ptr<Modifier> b1 = Delay("b1", 20);
        std::shared_ptr<Modifier> a1 = Running("a1");
        std::shared_ptr<Modifier> b2 = Probe("b2");
        b1->SetClient(b);
        a1->SetClient(a);
        b2->SetClient(b);
        // The step of node A sits between two steps of node B, so cancelling it must close the gap
        // without harming its neighbours.
        Container()->Then(b1)->Then(a1)->Then(b2);

        std::shared_ptr<ModifierGroup> group = Animate::Group("g");
        Container()->Then(group);
        std::shared_ptr<Modifier> a2 = Running("a2");
        a2->SetClient(a);
        group->Then(a2);
        group->AtEnd(Probe("b3"))->SetClient(b);

        Frame(16);
        c.remove(a);
        // Purged by hand so that the checks see the cancelled steps before another frame ticks
        // anything.
        m_Driver.Purge();
        EXPECT_TRUE(a1->IsObsolete());
        EXPECT_TRUE(a2->IsObsolete());
        EXPECT_FALSE(a1->GetClient());
        EXPECT_FALSE(b1->IsObsolete());
        EXPECT_FALSE(b2->IsObsolete());
        EXPECT_EQ(b2->GetClient().get(), b);
        Frame(16);
        // In frame 2 the step b2 gets the 12 ms left by b1, as if a1 had never stood between them.
        // The group is empty from the start of that frame, so b3 gets the full 16.
        EXPECT_EQ(m_Trace.Text(), "1 b1 16 -4\n1 a2 16 -1\n2 b1 16 12\n2 b2 12 12\n2 b3 16 16\n");
        // The script finds its node by name, so the nodes of this case must be gone before the
        // next one adds another A.
        for (GameNode* child = m_Root->GetFirstChild(); child; child = child->GetSibling())
            child->SetObsolete(true);
        Frame(16);
    }
}

TEST_F(ModifierChainTest, FindGroupSearchesTheFollowersDepthFirst)
{
    std::shared_ptr<ProbeStep> plain = Probe("x");
    Container()->Then(plain);
    // The step itself is called x, but it is no group, so its name does not count.
    EXPECT_FALSE(plain->FindGroup("x"));

    std::shared_ptr<ModifierGroup> outer = plain->ThenGroup("outer");
    std::shared_ptr<ModifierGroup> inner = Animate::Group("b");
    outer->Then(Probe("p"))->Then(inner);
    std::shared_ptr<ModifierGroup> later = plain->ThenGroup("b");
    std::shared_ptr<ModifierGroup> named = plain->ThenGroup("x");
    // Two groups are called b. The one nested inside the first follower is found before the one
    // that comes later beside it.
    EXPECT_EQ(plain->FindGroup("b"), inner);
    EXPECT_EQ(plain->FindGroup("x"), named);
    EXPECT_EQ(plain->FindGroup("outer"), outer);
    EXPECT_FALSE(plain->FindGroup("nothing"));
    EXPECT_EQ(m_AnimTree->FindGroup("b"), inner);
    EXPECT_EQ(m_AnimTree->FindGroup(AnimTree::Name), m_AnimTree);
}

TEST_F(ModifierChainTest, GroupsAndTreesFoundFromAStep)
{
    std::shared_ptr<ModifierGroup> container = Container();
    std::shared_ptr<ModifierGroup> group = Animate::Group("g");
    container->Then(group);
    std::shared_ptr<ProbeStep> step = Probe("step");
    group->Then(Probe("first"))->Then(step);
    // The search goes up through step and group alike and stops at the nearest group; a group is
    // its own answer.
    EXPECT_EQ(step->EndGroup(), group);
    EXPECT_EQ(group->EndGroup(), group);
    EXPECT_EQ(step->GetTopParent(), m_AnimTree);
    EXPECT_EQ(step->GetAnimTree(), m_AnimTree);

    std::shared_ptr<ProbeStep> loose = Probe("loose");
    EXPECT_FALSE(loose->EndGroup());
    EXPECT_EQ(loose->GetTopParent(), loose);
    // Without a tree of its own: the application's.
    EXPECT_EQ(loose->GetAnimTree(), m_AnimTree);
}

TEST_F(ModifierChainTest, ModifierDescribesItself)
{
    TestNode* node = new TestNode("N");
    m_Root->AddChild(node);
    std::shared_ptr<ProbeStep> step = Probe("walk");
    // The leading part comes from the base class and is taken from the object itself, so only the
    // text added by the step is fixed here.
    const std::string plain = step->ToStringable::ToString();
    EXPECT_EQ(step->ToString(), plain + "\"walk\"; ");
    step->SetClient(node);
    EXPECT_EQ(step->ToString(), plain + "\"walk\"; Client: <" + node->ToStringShort() + "> ");

    std::shared_ptr<ModifierDelay> delay = Animate::Delay(40);
    EXPECT_EQ(delay->ToString(), delay->ToStringable::ToString() + "for 40 ms to go; ");
    std::shared_ptr<ModifierDelay> waiting = std::make_shared<ModifierDelay>(step);
    EXPECT_EQ(waiting->ToString(), waiting->ToStringable::ToString() + "for <" + step->ToStringShort() + ">; ");
    // This was the last owner. The waiting delay does not keep its step alive and has to describe
    // a missing one.
    step.reset();
    EXPECT_EQ(waiting->ToString(), waiting->ToStringable::ToString() + "for <empty>; ");

    std::shared_ptr<ModifierGroup> group = Animate::Group("fade");
    EXPECT_EQ(group->ToString(), group->ToStringable::ToString() + "\"fade\"; Remove when empty");
}

TEST_F(ModifierChainTest, LinkingMisuseIsRefused)
{
    std::shared_ptr<ProbeStep> loose = Probe("loose");
    std::shared_ptr<ProbeStep> other = Probe("other");
    // In a debug build the statement has to abort, which happens in a child process. In a release
    // build it simply runs, so its effects can be checked below.
    EXPECT_DEBUG_DEATH(loose->Also(other), "");
    EXPECT_DEBUG_DEATH(Container()->Then(nullptr), "");
#ifdef NDEBUG
    // The refused call must leave the step unlinked and write a message.
    EXPECT_FALSE(other->GetParent());
    EXPECT_NE(AllDiagnostics().find("no parent"), std::string::npos);
    EXPECT_NE(AllDiagnostics().find("no modifier to link"), std::string::npos);
#endif
}
} // namespace
