/*
 * Tests chain steps that act at one moment instead of lasting: bound method calls, GUI callbacks
 * and node removal, and also the Anim cursor that links steps into chains. The tests put steps
 * into a container, tick frames by hand, and compare what the targets recorded and what the trace
 * holds. A timed trace line gives the frame, the step, the ms it received and the ms left over,
 * negative while the step still needs time. Nodes belong to the tree, so a raw node pointer in a
 * test is good only until the node has been made obsolete and purged.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "math/Point.h"
#include "modifier/Anim.h"
#include "scene/AnimFixture.h"
#include "scene/TestNode.h"

using namespace TZ2;

namespace
{
class ModifierStepTest : public AnimFixture
{
protected:
    // The tree owns the node. Its destructor writes "~name" to m_Log, which is how tests see the
    // moment of destruction.
    TestNode* AddNode(const std::string& name)
    {
        TestNode* node = new TestNode(name, &m_Log);
        m_Root->AddChild(node);
        return node;
    }

    // Outlives the tree, which is released in TearDown.
    std::vector<std::string> m_Log;
};

// A base class's method, reached through a derived object.
class CallBase : public TestNode
{
public:
    using TestNode::TestNode;
    // Writes to the same list as the derived class, so one comparison covers the order of base and
    // derived calls.
    void BaseStep() { m_Calls.push_back("base"); }
    std::vector<std::string> m_Calls;
};

// Methods with each kind of bound argument the engine and the game use.
class CallTarget : public CallBase
{
public:
    using CallBase::CallBase;
    void None() { Add("none"); }
    void Int(int a) { Add("int " + std::to_string(a)); }
    void Bool(bool a) { Add(std::string("bool ") + (a ? "1" : "0")); }
    void IntBool(int a, bool b) { Add("int bool " + std::to_string(a) + (b ? " 1" : " 0")); }
    void BoolBool(bool a, bool b) { Add(std::string("bool bool") + (a ? " 1" : " 0") + (b ? " 1" : " 0")); }
    void IntInt(int a, int b) { Add("int int " + std::to_string(a) + " " + std::to_string(b)); }
    void IntIntInt(int a, int b, int c)
    {
        Add("int int int " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    // std::to_string gives floats six decimals, so 0.5f is recorded as "0.500000".
    void IntFloatFloat(int a, float b, float c)
    {
        Add("int float float " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void Float(float a) { Add("float " + std::to_string(a)); }
    void Unsigned(unsigned a) { Add("unsigned " + std::to_string(a)); }
    void BoolPointer(bool a, CallTarget* b) { Add(std::string("bool pointer") + (a ? " 1 " : " 0 ") + b->GetName()); }
    void NodePointer(TestNode* a) { Add("node " + a->GetName()); }
    void PointF(Point_t<float> p) { Add("point " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    void PointI(Point_t<int> p) { Add("cell " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    void TextBool(UTF8String text, bool a) { Add("text " + std::string(text) + (a ? " 1" : " 0")); }
    void StringValue(std::string text) { Add("string " + text); }
    // Takes a reference, so the step has to own a string for it to refer to: the caller's variable
    // may have changed by the time of the call.
    void StringReference(const std::string& text) { Add("string ref " + text); }
    // The parameter shares ownership of the node, as does the copy bound in the step.
    void Counted(SmartPtr<TestNode> node) { Add("counted " + node->GetName()); }

    void Add(const std::string& call) { m_Calls.push_back(call); }
};

TEST_F(ModifierStepTest, CallBindsCopiesOfItsArgumentsWhenMade)
{
    CallTarget* target = new CallTarget("target");
    m_Root->AddChild(target);
    TestNode* other = AddNode("other");
    std::string text = "made";
    UTF8String utf8("grün");
    Point_t<float> point(1.5f, 2.5f);
    std::shared_ptr<ModifierGroup> container = Container();
    // One step per signature, made while the variables still hold their first values. The last
    // entry calls a CallBase method on a CallTarget.
    const std::shared_ptr<ModifierFunction> steps[] = {
        Animate::Call(target, &CallTarget::None),
        Animate::Call(target, &CallTarget::Int, 7),
        Animate::Call(target, &CallTarget::Bool, true),
        Animate::Call(target, &CallTarget::IntBool, 3, false),
        Animate::Call(target, &CallTarget::BoolBool, true, false),
        Animate::Call(target, &CallTarget::IntInt, 4, 5),
        Animate::Call(target, &CallTarget::IntIntInt, 1, 2, 3),
        Animate::Call(target, &CallTarget::IntFloatFloat, 9, 0.5f, 0.25f),
        Animate::Call(target, &CallTarget::Float, 1.25f),
        Animate::Call(target, &CallTarget::Unsigned, 0xFF00FF00u),
        Animate::Call(target, &CallTarget::BoolPointer, true, target),
        Animate::Call(target, &CallTarget::NodePointer, other),
        Animate::Call(target, &CallTarget::PointF, point),
        Animate::Call(target, &CallTarget::PointI, Point_t<int>(4, 11)),
        Animate::Call(target, &CallTarget::TextBool, utf8, true),
        Animate::Call(target, &CallTarget::StringValue, text),
        Animate::Call(target, &CallTarget::StringReference, text),
        Animate::Call(target, &CallTarget::Counted, SmartPtr<TestNode>(other)),
        Animate::Call(target, &CallBase::BaseStep),
    };
    // Changed after the steps were made: the steps keep what they were given.
    text = "changed";
    utf8 = UTF8String("changed");
    point = Point_t<float>(0.0f, 0.0f);
    // The cursor moves on with each Then: the first step goes into the container, and each later
    // one follows the step before it.
    Anim chain(container);
    for (const std::shared_ptr<ModifierFunction>& step : steps)
    {
        EXPECT_EQ(step->GetClient().get(), target);
        chain.Then(step);
    }
    // Making and linking the steps must not call anything; calls wait for a tick.
    EXPECT_TRUE(target->m_Calls.empty());
    // One frame is enough for the whole chain, since a call uses no time and hands its 16 ms on.
    Frame(16);
    // In the order of linking. The unsigned value checks that no signed conversion creeps in:
    // 0xFF00FF00 is 4278255360, but would read -16711936 as a 32-bit int.
    const std::vector<std::string> expected = {
        "none",
        "int 7",
        "bool 1",
        "int bool 3 0",
        "bool bool 1 0",
        "int int 4 5",
        "int int int 1 2 3",
        "int float float 9 0.500000 0.250000",
        "float 1.250000",
        "unsigned 4278255360",
        "bool pointer 1 target",
        "node other",
        "point 1.500000 2.500000",
        "cell 4 11",
        "text grün 1",
        "string made",
        "string ref made",
        "counted other",
        "base",
    };
    EXPECT_EQ(target->m_Calls, expected);

    // A function without object has no client.
    int calls = 0;
    // The node type is spelled out because nullptr gives the template nothing to deduce it from.
    std::shared_ptr<ModifierFunction> plain = Animate::Call<GameNode>(nullptr, [&] { ++calls; });
    EXPECT_FALSE(plain->GetClient());
    container->Then(plain);
    // A step with no function at all must also end and pass its time on, as the probe behind it
    // shows.
    container->Then(std::make_shared<ModifierFunction>(nullptr))->Then(Probe("after empty"));
    Frame(16);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Trace.Text(), "2 after empty 16 16\n");
}

TEST_F(ModifierStepTest, CallOfADestroyedNodeNeverRunsAndTheChainGoesOn)
{
    CallTarget* target = new CallTarget("target");
    m_Root->AddChild(target);
    // Counted in the test itself, because the target's own list is destroyed with the target.
    int calls = 0;
    Container()
        ->Then(Delay("wait", 20))
        ->Then(Animate::Call(target, &CallTarget::None))
        ->Then(Animate::Call(target, [&] { ++calls; }))
        ->Then(Probe("after"));
    Frame(16);
    // Destroys the target between the frames, while the delay still needs 4 ms and both calls are
    // pending.
    target->SetObsolete(true);
    m_Driver.Purge();
    Frame(16);
    // The lambda does not touch the target, yet it is dropped too: being bound to a client that is
    // gone is enough.
    EXPECT_EQ(calls, 0);
    // The dropped calls use no time: the 12 ms left from the delay (32 - 20) reach the probe
    // untouched.
    EXPECT_EQ(m_Trace.Text(), "1 wait 16 -4\n2 wait 16 12\n2 after 12 12\n");
}

TEST_F(ModifierStepTest, CountedNodeInACallLivesUntilTheStepIsPurged)
{
    CallTarget* target = new CallTarget("target");
    m_Root->AddChild(target);
    TestNode* kept = AddNode("kept");
    Container()->Then(Delay("wait", 20))->Then(Animate::Call(target, &CallTarget::Counted, SmartPtr<TestNode>(kept)));
    kept->SetObsolete(true);
    Frame(16);
    // Unlinked from the tree, held by the step.
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_TRUE(m_Log.empty());
    // In this frame the delay ends, the call runs and the finished step is purged. That releases
    // the last reference, so "~kept" is logged in the same frame.
    Frame(16);
    EXPECT_EQ(target->m_Calls, std::vector<std::string>{"counted kept"});
    EXPECT_EQ(m_Log, std::vector<std::string>{"~kept"});
}

TEST_F(ModifierStepTest, CompletingAGroupMakesEachPendingCallOnce)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("sequence");
    Container()->Then(group);
    // Lies outside "sequence", so a step linked here while that group completes is not completed
    // along with it.
    std::shared_ptr<ModifierGroup> container = Container("other");
    group->Then(Delay("d", 100))->Then(Call("pending"))->Then(Call("restart", [&] {
        container->Then(Delay("restarted", 30))->Then(Call("restarted call"));
    }));
    std::shared_ptr<TracedCall> paused = Call("paused");
    group->Then(Delay("p", 10))->Then(paused);
    // Its delay of 10 ms ends in the first frame with 6 ms over, so without the pause the call
    // would already be made there. Completion makes it in spite of the pause.
    paused->SetPaused(true);
    group->AtEnd(Call("queued"));
    // This call completes its own group: it is not called a second time.
    group->AtEnd(Call("completes", [&] { Run("tzn.completeAnimation('sequence')"); }));
    // Leaves the first chain 84 ms short and the second at its paused call; nothing has been
    // called yet.
    Frame(16);
    EXPECT_TRUE(Run("tzn.completeAnimation('sequence')"));
    // Completion goes through the group's chains in order and then through the steps queued behind
    // the group. These calls leave no line with times, as they are made without a tick.
    EXPECT_EQ(m_Trace.Text(),
              "1 d 16 -84\n1 p 16 6\n"
              "1 pending called\n1 restart called\n1 paused called\n1 queued called\n1 completes called\n");
    // The step linked by a call during completion keeps running.
    m_Trace = StepTrace();
    // Carries on the frame count, so that the next frame is number 2.
    m_Trace.frame = 1;
    Frames(3, 16);
    // Of 30 ms, frame 2 leaves 14 to go and frame 3 ends 2 over. This call is ticked, so it adds a
    // line with its times after "called".
    EXPECT_EQ(m_Trace.Text(), "2 restarted 16 -14\n3 restarted 16 2\n3 restarted call called\n3 restarted call 2 2\n");
    EXPECT_FALSE(m_AnimTree->FindGroup("sequence"));
}

TEST_F(ModifierStepTest, CompletionLeavesTheCallsOfACancelledGroupUnmade)
{
    std::shared_ptr<ModifierGroup> container = Container();
    std::shared_ptr<ModifierGroup> group = Animate::Group("cancelled");
    container->Then(group);
    group->Then(Delay("d", 100))->Then(Call("never"));
    group->AtEnd(Call("after"));
    // Cancels what the group contains. A step added with AtEnd stands behind the group, not in it,
    // and still gets its turn.
    group->SetObsolete(true);
    m_AnimTree->FinishAllAnimations();
    // Frame 0, because the call is made by completion before any frame has run.
    EXPECT_EQ(m_Trace.Text(), "0 after called\n");
}

TEST_F(ModifierStepTest, GuiEventCallsItsTargetWithItselfAsSender)
{
    // Statics, because the callback captures nothing and can still reach them. They are reset by
    // hand below, as they keep their values if the test runs more than once in a process.
    static BaseObject* s_Target;
    static BaseObject* s_Sender;
    static int s_Calls;
    s_Target = nullptr;
    s_Sender = nullptr;
    s_Calls = 0;
    auto callback = [](BaseObject* target, BaseObject* sender) {
        s_Target = target;
        s_Sender = sender;
        ++s_Calls;
    };
    TestNode* dialog = AddNode("dialog");
    std::shared_ptr<ModifierGuiEvent> event = Animate::CallGuiEvent(dialog, callback);
    // Unlike a bound call, the event does not take its target as client. That is why it still runs
    // further down after the dialog has gone.
    EXPECT_FALSE(event->GetClient());
    Container()->Then(event)->Then(Probe("after"));
    Frame(16);
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_Target, dialog);
    EXPECT_EQ(s_Sender, event.get());
    EXPECT_EQ(m_Trace.Text(), "1 after 16 16\n");
    // Ending an event that has already run must not call the target again.
    event->EndModifier();
    EXPECT_EQ(s_Calls, 1);

    // The target has gone: the callback gets no target.
    std::shared_ptr<ModifierGuiEvent> late = Animate::CallGuiEvent(dialog, callback);
    Container()->Then(Delay("wait", 20))->Then(late);
    dialog->SetObsolete(true);
    // The dialog goes while the delay is running; the delay ends in the second frame (32 of 20 ms)
    // and the event then runs with a null target.
    Frames(2, 16);
    EXPECT_EQ(s_Calls, 2);
    EXPECT_EQ(s_Target, nullptr);
    EXPECT_EQ(s_Sender, late.get());

    // Without a callback nothing is called; its sender going away cancels it.
    std::shared_ptr<ModifierGuiEvent> silent = Animate::CallGuiEvent(nullptr, nullptr);
    Container()->Then(silent)->Then(Probe("after silent"));
    Frame(16);
    EXPECT_EQ(s_Calls, 2);
    std::shared_ptr<ModifierGuiEvent> dropped = Animate::CallGuiEvent(nullptr, callback);
    Container()->Then(dropped);
    // The event is its own sender, so announcing its removal to the tree clears the sender and
    // cancels the step before it has run.
    m_AnimTree->OnRemoveObject(dropped.get());
    EXPECT_TRUE(dropped->IsObsolete());
    EXPECT_EQ(dropped->GetSender(), nullptr);
    Frame(16);
    EXPECT_EQ(s_Calls, 2);
}

TEST_F(ModifierStepTest, ObsoleteStepRemovesItsNode)
{
    TestNode* node = AddNode("doomed");
    Container()->Then(Delay("wait", 20))->Then(Animate::Obsolete(node))->Then(Probe("after"));
    Frame(16);
    EXPECT_FALSE(node->IsObsolete());
    Frame(16);
    // The node is destroyed within the very frame in which the step ran, not one frame later.
    EXPECT_EQ(m_Log.back(), "~doomed");
    EXPECT_EQ(m_Trace.Text(), "1 wait 16 -4\n2 wait 16 12\n2 after 12 12\n");

    // Its node already gone: nothing to do, the chain goes on.
    std::shared_ptr<ModifierObsolete> orphan = Animate::Obsolete(nullptr);
    Container()->Then(orphan)->Then(Probe("after orphan"));
    Frame(16);
    EXPECT_TRUE(orphan->IsEnded());
    // The first node is gone as well, so the root is empty again.
    EXPECT_EQ(m_Root->GetFirstChild(), nullptr);
}

TEST_F(ModifierStepTest, AnimCursorBuildsChainsOnAGroup)
{
    std::shared_ptr<ModifierGroup> container = Container();
    std::shared_ptr<TracedDelay> first = Delay("first", 10);
    std::shared_ptr<ProbeStep> second = Probe("second");
    // On a group, the first Then adds to the contents; the second links behind the step just
    // added, so "second" is a follower and not part of the contents.
    Anim(container).Then(first).Then(second);
    EXPECT_EQ(Names(container->GetContents()), "first");
    EXPECT_EQ(Names(first->GetFollowers()), "second");

    // The group also waits for a step placed with WaitOnLastGroup.
    std::shared_ptr<ModifierGroup> group = Animate::Group("g");
    container->Then(group);
    group->AtEnd(Probe("after group"));
    Anim cursor(group);
    // "b" goes into the group beside "a" instead of behind it, and the cursor moves to "b", so
    // "after b" follows that step.
    cursor.Then(Delay("a", 10)).WaitOnLastGroup(Delay("b", 30)).Then(Probe("after b"));
    EXPECT_EQ(Names(group->GetContents()), "a b");
    // This cursor starts from a step that is in no container. Neither probe is ever ticked, so the
    // trace below has no line for them.
    Anim(Probe("loose")).WaitOnLastGroup(Probe("plain then"));
    Frames(2, 16);
    // "a" ends in frame 1, but the group lasts until "b" does: 32 - 30 leaves 2 ms, which go first
    // to the follower of "b" and then to the step behind the group.
    EXPECT_EQ(m_Trace.Text(),
              "1 first 16 6\n1 second 6 6\n1 a 16 6\n1 b 16 -14\n2 b 16 2\n2 after b 2 2\n2 after group 2 2\n");
}
} // namespace
