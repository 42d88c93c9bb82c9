/*
 * Checks how a GUI callback picks between a Lua handler and a native function, and how it holds
 * its target. The fixture builds a target and a button, gives both a Lua table and publishes them
 * as the globals "target" and "button". Tests then assign handlers from script and click; native
 * calls land in g_Calls, while Lua handlers leave their findings in globals that Eval reads back.
 * The target is held weakly, so its owner decides how long it lives.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "core/iGuiMethod.h"
#include "foundation/LuaFixture.h"
#include "foundation/ScriptNode.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
// The pointers are only compared, not followed, since the objects may be gone by then.
struct NativeCall
{
    BaseObject* target;
    BaseObject* sender;
};
// RecordCall is a free function without access to the fixture, so its log is global and SetUp
// empties it for each test.
std::vector<NativeCall> g_Calls;

void RecordCall(BaseObject* target, BaseObject* sender)
{
    g_Calls.push_back({target, sender});
}

// Clicks the way widgets do: its own "onClick" first, else the native function.
class TestButton : public ScriptNode, public iGuiMethod
{
public:
    TestButton(BaseObject* target, Function function)
        : iGuiMethod(target, function)
    {
    }

    // Looks the handler up at every click, so one assigned after construction still takes effect.
    void Click() { TryExecuteMethod(GetLuaTable().QueryVar("onClick"), this); }
};

class PlainObject : public BaseObject
{
};

class GuiMethodTest : public LuaFixture
{
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        g_Calls.clear();
        m_Target = new ScriptNode;
        m_Target->MakeTable(m_Lua);
        // The callback takes its target here, so m_Target has to exist first.
        m_Button = new TestButton(m_Target.get(), &RecordCall);
        m_Button->MakeTable(m_Lua);
        (*m_Lua)["button"] = m_Button->GetLuaTable();
        (*m_Lua)["target"] = m_Target->GetLuaTable();
    }

    void Run(const std::string& code) { m_Lua->RunFromString(code, LuaState::NOT_RELOADABLE); }

    SmartPtr<ScriptNode> m_Target;
    SmartPtr<TestButton> m_Button;
};
} // namespace

TEST_F(GuiMethodTest, ALuaHandlerWinsAndGetsSenderThenTarget)
{
    // The parameter named target hides the global of that name, so the global is also stored as
    // target_ for the comparison.
    Run("function button.onClick(sender, target) clicked = (sender == button and target == target_) end "
        "target_ = target");

    m_Button->Click();

    EXPECT_TRUE(Eval("clicked").LuaToBoolean());
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(GuiMethodTest, AHandlerThatIsNoFunctionRunsTheNativeFunction)
{
    for (const char* handler : {"nil", "5", "{}", "'text'"})
    {
        // SetUp runs once per test, not per round, so the log is emptied here to keep the count at
        // one.
        g_Calls.clear();
        Run(std::string("button.onClick = ") + handler);
        m_Button->Click();
        ASSERT_EQ(g_Calls.size(), 1u) << handler;
        EXPECT_EQ(g_Calls[0].target, static_cast<BaseObject*>(m_Target.get()));
        EXPECT_EQ(g_Calls[0].sender, static_cast<BaseObject*>(m_Button.get()));
    }
}

TEST_F(GuiMethodTest, AGoneTargetIsNull)
{
    EXPECT_EQ(m_Button->GetTargetObject(), static_cast<BaseObject*>(m_Target.get()));
    // The Lua global still refers to the target's table, but that does not keep the object alive.
    m_Target.reset();

    EXPECT_EQ(m_Button->GetTargetObject(), nullptr);
    // HasTarget tells that a target was set, not that it still exists. The native function runs
    // anyway, so it must cope with a null target.
    EXPECT_TRUE(m_Button->HasTarget());
    m_Button->Click();
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].target, nullptr);

    Run("function button.onClick(sender, target) gotNil = (target == nil) end");
    m_Button->Click();
    EXPECT_TRUE(Eval("gotNil").LuaToBoolean());
}

TEST_F(GuiMethodTest, OtherTargetsAreHeldThroughTheirSharedOwner)
{
    auto object = std::make_shared<PlainObject>();
    iGuiMethod callback(object.get(), &RecordCall);
    EXPECT_EQ(callback.GetTargetObject(), object.get());

    // A copy keeps the target and the function.
    iGuiMethod copy = callback;
    copy.TryExecuteMethod(nullptr);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].target, object.get());

    // Scripts see it by its address.
    Run("function handler(sender, target) seen = target end");
    callback.TryExecuteMethod(LuaVar((*m_Lua)["handler"]), m_Button.get());
    EXPECT_EQ(static_cast<PlainObject*>(Eval("seen")), object.get());

    // Neither the callback, its copy nor the script variable owns the object, so this reset
    // destroys it.
    object.reset();
    EXPECT_EQ(callback.GetTargetObject(), nullptr);
    EXPECT_EQ(copy.GetTargetObject(), nullptr);

    // Without a shared owner there is nothing to hold.
    PlainObject unowned;
    callback.SetTargetObject(&unowned);
    // The object is alive, yet it cannot be reached through the callback. Only setting null clears
    // HasTarget.
    EXPECT_TRUE(callback.HasTarget());
    EXPECT_EQ(callback.GetTargetObject(), nullptr);
    callback.SetTargetObject(nullptr);
    EXPECT_FALSE(callback.HasTarget());
}

TEST_F(GuiMethodTest, WithoutAFunctionNothingRuns)
{
    iGuiMethod callback(m_Target.get());
    callback.TryExecuteMethod(m_Button.get());
    // A 5 cannot be called, and without a native function there is nothing to fall back on.
    callback.TryExecuteMethod(LuaVar::Var(m_Lua, 5), m_Button.get());
    callback.TryExecuteLuaFunc(LuaVar::Var(m_Lua, 5), m_Button.get());
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(GuiMethodTest, AFailingHandlerEndsQuietly)
{
    Run("function button.onClick() error('broken') end");
    Neutral([&] { m_Button->Click(); });
    // A handler that fails has still been chosen, so the native function does not run in its
    // place.
    EXPECT_TRUE(g_Calls.empty());
}
