/*
 * Runs animation steps that call Lua functions, send commands or create child nodes, and checks
 * when each one ends and what it has done by then. The fixture links a step into a group of the
 * animation tree, followed by a 16 ms delay and a step that notes the clock, then advances time in
 * 16 ms frames. The noted time shows how much of a frame was handed on: a step that ends in the
 * first frame without using it gives 16. Lua globals carry counts and arguments from the scripts
 * back to the C++ checks.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "platform/Platform.h"
#include "scene/TestFrameDriver.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
// Records the commands it is sent.
class CommandSprite : public Sprite
{
public:
    void HandleCommand(const std::string& command, BaseObject* sender) override
    {
        commands.push_back(command);
        senders.push_back(sender);
    }

    std::vector<std::string> commands;
    // Entry i belongs to commands[i]. The pointers are only compared, so a sender may be gone by
    // then.
    std::vector<BaseObject*> senders;
};

class LuaStepTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_Sprite = new Sprite(0, 0, 10, 10);
        m_Root->AddChild(m_Sprite);
        Expose("sprite", m_Sprite);
        // Adding 1 to nil is an error in Lua, so the counter must exist before a script raises it.
        Run("calls = 0");
    }

    // Links the step into a group of the tree and, after it, a 16 ms delay
    // and a step that notes the clock's time when the chain gets there.
    void Start(const std::shared_ptr<Modifier>& step)
    {
        // Kept in a member so that a test can complete everything linked into the group with one
        // Animate::Finish.
        m_Group = Animate::Group("lua steps");
        m_AnimTree->Then(m_Group);
        m_Group->Then(step);
        step->Then(Animate::Delay(16))->Then(
            std::make_shared<ModifierFunction>([this] { m_PassedAt = Platform::GetMilliseconds(); }));
    }

    void Frames(int count)
    {
        // A frame is as long as the delay in Start, so a step that hands on its whole frame lets
        // the delay run out in that frame too.
        for (int i = 0; i < count; ++i)
            m_Driver.Frame(16);
    }

    int Calls() { return static_cast<int>(Eval("calls").LuaToNumber()); }

    // How often the text was reported.
    static int Reports(const std::string& text)
    {
        int count = 0;
        // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (const std::string& line : Diagnostics())
            count += line.find(text) != std::string::npos;
        return count;
    }

    Sprite* m_Sprite = nullptr;
    std::shared_ptr<ModifierGroup> m_Group;
    TestFrameDriver m_Driver;
    // Stays -1 until the chain gets past the step and the delay.
    int m_PassedAt = -1;
};

TEST_F(LuaStepTest, AWaitEndsInTheUpdateItsFunctionTurnsFalseAndPassesTheWholeFrameOn)
{
    // The function raises calls before it reads the table, and Lua tables start at 1: the calls
    // read true, true and false, and the wait ends in frame 3, at 3 * 16 = 48 ms.
    Run("answers = {true, true, false}\n"
        "function wait() calls = calls + 1; return answers[calls] end");
    std::shared_ptr<ModifierLuaFunctionDelay> wait = Animate::LuaDelay(Eval("wait"));
    Start(wait);
    Frames(2);
    EXPECT_FALSE(wait->IsEnded());
    Frames(1);
    EXPECT_TRUE(wait->IsEnded());
    EXPECT_EQ(Calls(), 3);
    // The 16 ms delay after the wait ran out in the same update.
    EXPECT_EQ(m_PassedAt, 48);
    Frames(2);
    EXPECT_EQ(Calls(), 3);
}

TEST_F(LuaStepTest, AWaitGoesOnWhileItsResultCountsAsTrue)
{
    // Lua takes only nil and false as false, so 0 and the empty string keep the step waiting,
    // while a function that returns nothing ends it.
    const struct
    {
        const char* body;
        bool waits;
    } cases[] = {
        {"return false, 1", true}, // several values make a table
        {"return 0", true},
        {"return ''", true},
        {"return nil", false},
        {"", false},
        {"return false", false},
    };
    for (const auto& c : cases)
    {
        Run(std::string("function wait() calls = calls + 1; ") + c.body + " end");
        std::shared_ptr<ModifierLuaFunctionDelay> wait = Animate::LuaDelay(Eval("wait"));
        m_AnimTree->Then(wait);
        Frames(3);
        EXPECT_EQ(!wait->IsEnded(), c.waits) << c.body;
        // Marked obsolete so that a step still waiting does not run on through the frames of the
        // next case.
        wait->SetObsolete(true);
    }
}

TEST_F(LuaStepTest, AFailingFunctionEndsItsStepAndIsReportedOnce)
{
    Run("function wait() calls = calls + 1; error('wait broke') end\n"
        "function call() error('call broke') end");
    std::shared_ptr<ModifierLuaFunctionDelay> wait = Animate::LuaDelay(Eval("wait"));
    Start(wait);
    Frames(1);
    EXPECT_TRUE(wait->IsEnded());
    // The failing wait used no time: the delay got all 16 ms of the first frame.
    EXPECT_EQ(m_PassedAt, 16);
    EXPECT_EQ(Reports("wait broke"), 1);
    EXPECT_NE(AllDiagnostics().find("stack traceback"), std::string::npos);

    std::shared_ptr<ModifierLuaFunction> call = Animate::LuaCall(Eval("call"));
    m_AnimTree->Then(call);
    Frames(1);
    EXPECT_TRUE(call->IsEnded());
    EXPECT_EQ(Reports("call broke"), 1);
}

TEST_F(LuaStepTest, ACallReceivesItsClientsScriptTableAsItsOnlyArgument)
{
    // select('#', ...) counts nil arguments too, so a count of 0 below means no argument at all,
    // not a nil one.
    Run("function call(...) calls = calls + 1; count = select('#', ...); first = ... end");
    std::shared_ptr<ModifierLuaFunction> call = Animate::LuaCall(Eval("call"));
    EXPECT_FALSE(call->GetClient());
    call->SetClient(m_Sprite);
    Start(call);
    Frames(1);
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(Eval("count").LuaToNumber(), 1);
    EXPECT_TRUE(Eval("first == sprite").LuaToBoolean());
    EXPECT_EQ(m_PassedAt, 16);
    Frames(2);
    EXPECT_EQ(Calls(), 1);

    // Without a client the function gets no argument.
    m_AnimTree->Then(Animate::LuaCall(Eval("call")));
    Frames(1);
    EXPECT_EQ(Calls(), 2);
    EXPECT_EQ(Eval("count").LuaToNumber(), 0);
}

TEST_F(LuaStepTest, CompletingAGroupCallsPendingCallsOnceAndRunningWaitsOnceMore)
{
    Run("waits = 0; function wait() waits = waits + 1; return true end\n"
        "function call() calls = calls + 1 end");
    std::shared_ptr<ModifierLuaFunctionDelay> running = Animate::LuaDelay(Eval("wait"));
    std::shared_ptr<ModifierLuaFunctionDelay> pending = Animate::LuaDelay(Eval("wait"));
    std::shared_ptr<ModifierLuaFunction> call = Animate::LuaCall(Eval("call"));
    Start(running);
    // Two frames are 32 ms, far short of the 1000 ms delay, so call and pending have not been
    // reached when the group is finished.
    m_Group->Then(Animate::Delay(1000))->Then(call)->Then(pending);
    Frames(2);
    EXPECT_EQ(Eval("waits").LuaToNumber(), 2);
    EXPECT_EQ(Calls(), 0);

    // The wait function returns true every time. Completing the group must not loop until it turns
    // false, so each wait is asked once: 2 + 1 + 1 = 4.
    Animate::Finish(m_Group);
    EXPECT_EQ(Eval("waits").LuaToNumber(), 4) << "the running wait once more, the pending one once";
    EXPECT_EQ(Calls(), 1);
    Frames(3);
    EXPECT_EQ(Eval("waits").LuaToNumber(), 4);
    EXPECT_EQ(Calls(), 1);
}

TEST_F(LuaStepTest, ACancelledStepNeverCallsIntoLua)
{
    Run("function call() calls = calls + 1 end");
    std::shared_ptr<ModifierLuaFunction> call = Animate::LuaCall(Eval("call"));
    call->SetClient(m_Sprite);
    m_AnimTree->Then(Animate::Delay(100))->Then(call);
    m_Sprite->RemoveAllModifiers();
    // Ten frames are 160 ms, past the 100 ms delay, so the call would have been due by now.
    Frames(10);
    // Finishing makes pending calls as well, so it is the second way the cancelled step could
    // still reach Lua.
    m_AnimTree->FinishAllAnimations();
    EXPECT_EQ(Calls(), 0);
}

TEST_F(LuaStepTest, ACommandIsSentExactlyOnceAlsoWhenItsGroupIsCompletedFirst)
{
    SmartPtr<CommandSprite> receiver(new CommandSprite());
    m_Root->AddChild(receiver.get());

    std::shared_ptr<ModifierLuaSendCommand> reached = Animate::LuaCommand(receiver, "REACHED", m_Sprite);
    Start(reached);
    Frames(3);
    std::shared_ptr<ModifierLuaSendCommand> completed = Animate::LuaCommand(receiver, "COMPLETED", nullptr);
    // A second group, as the first one belongs to the command that is reached by playing.
    m_Group = Animate::Group("later");
    m_AnimTree->Then(m_Group);
    m_Group->Then(Animate::Delay(1000))->Then(completed);
    Animate::Finish(m_Group);
    Frames(3);

    EXPECT_EQ(receiver->commands, (std::vector<std::string>{"REACHED", "COMPLETED"}));
    EXPECT_EQ(receiver->senders[0], static_cast<BaseObject*>(static_cast<GameNode*>(m_Sprite)));
    EXPECT_EQ(receiver->senders[1], nullptr);
    EXPECT_FALSE(completed->GetClient()) << "the receiver is let go once sent";
    EXPECT_EQ(reached->ToString().find("cmd=REACHED; ") != std::string::npos, true);
}

TEST_F(LuaStepTest, ACommandWhoseSenderHasGoneNamesNone)
{
    SmartPtr<CommandSprite> receiver(new CommandSprite());
    std::shared_ptr<ModifierLuaSendCommand> step;
    {
        // The sender is let go at the end of this block, before the tick. The command must still
        // go out, with a null sender instead of a stale pointer.
        SmartPtr<Sprite> sender = MakeSprite();
        step = Animate::LuaCommand(receiver, "GONE", static_cast<GameNode*>(sender.get()));
    }
    step->Tick(16);
    // Stops the test here if nothing arrived, since the next line reads the first entry.
    ASSERT_EQ(receiver->commands.size(), 1u);
    EXPECT_EQ(receiver->senders[0], nullptr);
}

TEST_F(LuaStepTest, ANewChildWithoutAClassIsASpriteAddedAsTheLastChild)
{
    // With a child already there, the new one can be told to come last: it must be the sibling of
    // "first" and have none itself.
    m_Sprite->AddChild(new GameNode("first"));
    std::shared_ptr<ModifierLuaNewChild> step = Animate::LuaNewChild(m_Sprite, Eval("{x = 5, name = 'made'}"));
    Start(step);
    Frames(1);
    GameNode* last = m_Sprite->GetFirstChild()->GetSibling();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSibling(), nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(last), nullptr);
    EXPECT_EQ(last->GetName(), "made");
    EXPECT_FLOAT_EQ(last->GetX(), 5);
    EXPECT_EQ(m_PassedAt, 16);

    // A parent that has gone gets nothing, and nothing fails.
    std::shared_ptr<ModifierLuaNewChild> orphan;
    {
        SmartPtr<Sprite> parent = MakeSprite();
        orphan = Animate::LuaNewChild(parent, Eval("{}"));
    }
    orphan->EndModifier();
    EXPECT_TRUE(orphan->IsEnded());
}
} // namespace
