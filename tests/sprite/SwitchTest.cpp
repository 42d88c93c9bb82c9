/*
 * Drives switches with simulated mouse and key input and checks their state, their sounds and the
 * order in which handlers run. The fixture creates each switch from XML, hangs it in the tree and
 * connects a native callback and a Lua handler that write into one shared log. A test then clicks,
 * runs a frame and takes the log and the played sounds, which empties both for the next step. A
 * recording node placed behind the switches shows which input they let through.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "scene/InputRecorderNode.h"
#include "script/LuaTableRef.h"
#include "sprite/Switch.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
typedef std::vector<std::string> Names;

// Native callbacks and Lua handlers write into one log, so their order shows.
std::vector<std::string> g_Log;
// The sender arrives as a base object, so it is cast back; anything other than a switch is logged
// as "?" and does not crash the test.
void NativeClick(BaseObject*, BaseObject* sender)
{
    Switch* s = dynamic_cast<Switch*>(sender);
    g_Log.push_back("native " + (s ? s->GetName() : std::string("?")));
}
// Lua's note(text). luaL_checkstring raises a Lua error when the argument is not a string, and
// returning 0 means that Lua gets no results.
int Note(lua_State* L)
{
    g_Log.push_back(luaL_checkstring(L, 1));
    return 0;
}

class SwitchTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the Lua state and the root used below belong
        // to it.
        WidgetFixture::SetUp();
        UseWidgetResources();
        // The log is a global and outlives a test, so entries of the previous one must go.
        g_Log.clear();
        lua_register(L, "note", &Note);
        // Added before the switches, so it lies behind them and records only what they do not
        // consume.
        m_Behind.reset(new InputRecorderNode(m_Recorded, "behind"));
        m_Root->AddChild(m_Behind.get());
    }

    // A switch of the 8-frame strip (32 by 32) with the widget sounds and the
    // logging callback and handlers, under parent (the root when null).
    SmartPtr<Switch> AddSwitch(const std::string& name, float x, float y, const std::string& attributes = "",
                               GameNode* parent = nullptr)
    {
        PropertyStore store;
        // The extra attributes come last in the tag, and the text must stay valid XML.
        const std::string text = "<root><Switch id=\"s\" name=\"" + name + "\" x=\"" + std::to_string(x) +
                                 "\" y=\"" + std::to_string(y) +
                                 "\" image=\"switch8\" section=\"widgets\" soundsection=\"widgets\" "
                                 "clicksound=\"click\" disabledsound=\"denied\" onsound=\"on\" offsound=\"off\" " +
                                 attributes + " /></root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<Switch> made =
            safe_dynamic_cast<Switch>(g_App->m_ObjectFactory->CreateObject(store.GetNode("s").get()));
        EXPECT_TRUE(made);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed creation is reported
        // above and the null is returned here.
        if (!made)
            return made;
        // Callback and handler are attached after creation, so checked="true" in the attributes
        // leaves no entry of this switch in the log.
        made->SetFunction(&NativeClick);
        (parent ? parent : m_Root.get())->AddChild(made.get());
        // Makes the switch a Lua global under its name, which the script below relies on. The name
        // must therefore be a valid Lua identifier.
        Expose(name, made.get());
        EXPECT_TRUE(Run(name + ".checkedChanged = function(self) note('changed " + name +
                        " ' .. tostring(self:frame())) end"));
        // Drops sounds played so far, so a test sees only those of its own clicks.
        TakePlays();
        return made;
    }

    void Click(float x, float y)
    {
        m_Input->Click(x, y);
        Frame();
    }

    // Hands out the log and empties it in one step, so consecutive checks do not see each other's
    // entries.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(g_Log);
        return log;
    }

    // Filled by m_Behind, which was given this object at construction. It is declared first and so
    // is destroyed after that handle.
    InputRecorderNode::Log m_Recorded;
    SmartPtr<InputRecorderNode> m_Behind;
};
} // namespace

TEST_F(SwitchTest, FramesOfBothLayouts)
{
    struct Case
    {
        const char* what;
        bool checked;
        unsigned bits;
        // Expected frame of the eight-frame strip: normal, hovered, pressed, disabled, then the
        // same four for checked. Checked and hovered is 4 + 1 = 5.
        int eight;
        // The six-frame strip has no disabled pictures, so a disabled switch shows the normal one
        // of its half: 0 or 3.
        int six;
    };
    const Case cases[] = {
        {"normal", false, 0, 0, 0},
        {"hovered", false, BUTTON_HOVER, 1, 1},
        {"pressed and hovered", false, BUTTON_HOVER | BUTTON_PRESSED, 2, 2},
        {"pressed outside", false, BUTTON_PRESSED, 1, 1},
        {"disabled", false, BUTTON_DISABLED | BUTTON_HOVER, 3, 0},
        {"checked", true, 0, 4, 3},
        {"checked, hovered", true, BUTTON_HOVER, 5, 4},
        {"checked, pressed and hovered", true, BUTTON_HOVER | BUTTON_PRESSED, 6, 5},
        {"checked, disabled", true, BUTTON_DISABLED, 7, 3},
    };
    for (const Case& c : cases)
    {
        for (int frames : {8, 6})
        {
            SmartPtr<Switch> s(new Switch(0, 0, MakeImage(frames, 10, 10)));
            s->SetChecked(c.checked);
            // Goes through the three bits and sets or clears each, so the state is exactly c.bits.
            for (eButtonState bit : {BUTTON_DISABLED, BUTTON_HOVER, BUTTON_PRESSED})
                s->SetState(bit, (c.bits & bit) != 0);
            EXPECT_EQ(s->GetCurrentFrame(), frames == 8 ? c.eight : c.six) << frames << " frames, " << c.what;
        }
    }

    SmartPtr<Switch> s(new Switch());
    for (int count : {5, 7})
        EXPECT_FALSE(s->IsValidFrameCount(count)) << count;
    for (int count : {6, 8, 12})
        EXPECT_TRUE(s->IsValidFrameCount(count)) << count;
}

TEST_F(SwitchTest, ARadioGroupSpansDialogs)
{
    // Two "dialogs": separate subtrees of the tree.
    SmartPtr<GameNode> first(new GameNode("first"));
    SmartPtr<GameNode> second(new GameNode("second"));
    m_Root->AddChild(first.get());
    m_Root->AddChild(second.get());
    // The strip is 32 by 32, so a covers 100 to 132 on both axes and b, at x = 200, contains the
    // click at (210, 110).
    SmartPtr<Switch> a = AddSwitch("a", 100, 100, "groupid=\"3\" checked=\"true\"", first.get());
    SmartPtr<Switch> b = AddSwitch("b", 200, 100, "groupid=\"3\"", second.get());
    SmartPtr<Switch> other = AddSwitch("other", 300, 100, "groupid=\"4\" checked=\"true\"");
    ASSERT_TRUE(a->IsChecked());
    TakeLog();

    Click(210, 110);
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(other->IsChecked()) << "another group";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed a 0", "changed b 6", "native b"}))
        << "the partner reports first, each with its new frame (still pressed while the click runs)";
    EXPECT_EQ(TakePlayedNames(), (Names{"click", "on"}));
    EXPECT_EQ(b->GetCurrentFrame(), 4) << "checked; hover is off after the click";

    // The checked member: no change, no native callback, no on/off sound; Lua "onClick" still runs.
    ASSERT_TRUE(Run("b.onClick = function() note('lua b') end"));
    Click(210, 110);
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"lua b"});
    EXPECT_EQ(TakePlayedNames(), Names{"click"});

    // Checking by code unchecks the partner too; the current value reports nothing.
    a->SetChecked(true);
    EXPECT_FALSE(b->IsChecked());
    // Set by code there is no press and no click: the frames are the plain 0 and 4, and the native
    // callback stays silent.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed b 0", "changed a 4"}));
    a->SetChecked(true);
    EXPECT_TRUE(TakeLog().empty());
    // The list holds switches regardless of group and parent. The count of 3 also requires that
    // switches of earlier tests are gone from it.
    EXPECT_EQ(Switch::g_GlobalSwitches.size(), 3);
}

TEST_F(SwitchTest, AnUngroupedSwitchToggles)
{
    SmartPtr<Switch> s = AddSwitch("s", 100, 100);
    ASSERT_TRUE(Run("s.onClick = function() note('lua') end"));
    Click(110, 110);
    EXPECT_TRUE(s->IsChecked());
    // Frame 6 is checked (4) plus pressed (2), as the handler runs during the click. With a mouse
    // click both the native callback and Lua's onClick run, in this order.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed s 6", "native s", "lua"}));
    EXPECT_EQ(TakePlayedNames(), (Names{"click", "on"}));
    Click(110, 110);
    EXPECT_FALSE(s->IsChecked());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed s 2", "native s", "lua"}));
    EXPECT_EQ(TakePlayedNames(), (Names{"click", "off"}));

    // A fire key clicks as a plain button: reported, not toggled.
    s->SetFireKeys("x");
    m_Input->PressKey('x');
    Frame();
    EXPECT_FALSE(s->IsChecked());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lua"})) << "the button's click: Lua wins over native";
    // Without the Lua handler the same key reaches the native callback.
    ASSERT_TRUE(Run("s.onClick = nil"));
    m_Input->PressKey('x');
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"native s"}));
    EXPECT_FALSE(s->IsChecked());
}

TEST_F(SwitchTest, ReleasesThatDoNotClick)
{
    SmartPtr<Switch> s = AddSwitch("s", 100, 100);
    // Pressed here, released outside: nothing, not consumed.
    m_Input->MouseMove(110, 110);
    m_Input->LeftDown(110, 110);
    m_Input->LeftUp(10, 10);
    Frame();
    EXPECT_FALSE(s->IsChecked());
    // The release outside must still clear the pressed state, or the next release over the switch
    // could count as a click.
    EXPECT_FALSE(s->HasState(BUTTON_PRESSED));
    EXPECT_FALSE(s->HasState(BUTTON_HOVER));
    // Pressed elsewhere, released here: lit, not consumed.
    m_Input->LeftDown(10, 10);
    m_Input->LeftUp(110, 110);
    Frame();
    EXPECT_TRUE(s->HasState(BUTTON_HOVER));
    EXPECT_FALSE(s->IsChecked());
    TakePlays();

    // Disabled: "denied" on the press and on the release, both fall through.
    s->SetEnabled(false);
    // The earlier presses outside the switch were recorded too and have to be dropped before the
    // exact comparison below.
    m_Recorded.clear();
    m_Input->LeftDown(110, 110);
    m_Input->LeftUp(110, 110);
    Frame();
    EXPECT_FALSE(s->IsChecked());
    EXPECT_EQ(TakePlayedNames(), (Names{"denied", "denied"}));
    EXPECT_EQ(m_Recorded, (InputRecorderNode::Log{"behind:leftdown", "behind:leftup", "behind:tick"}));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SwitchTest, DataFormsResetAndSave)
{
    SmartPtr<Switch> grouped = AddSwitch("g", 0, 0, "groupid=\"0\" checked=\"true\"");
    LuaVar saved(m_Lua);
    grouped->Save(saved);
    // Group 0 is a real group and must be saved; "no group" is -1, as the check after Reset shows.
    EXPECT_EQ(static_cast<double>(saved.QueryVar("group")), 0);
    EXPECT_TRUE(static_cast<bool>(saved.QueryVar("checked")));
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("onSound")), "on");
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("offSound")), "off");

    // Reset unchecks silently and leaves the group.
    TakeLog();
    grouped->Reset();
    EXPECT_FALSE(grouped->IsChecked());
    EXPECT_EQ(grouped->GetGroupId(), -1);
    EXPECT_TRUE(TakeLog().empty());
    // A fresh table, because saved is still needed to build the switch again below.
    LuaVar plain(m_Lua);
    grouped->Save(plain);
    // Values at their default are left out of the saved form, so the keys are absent, not false or
    // empty. That includes the sounds, which Reset drops too.
    for (const char* key : {"group", "checked", "onSound", "offSound"})
        EXPECT_TRUE(plain.QueryVar(key).IsNil()) << key;

    // The saved form builds the same switch again.
    saved["class"] = "Switch";
    SmartPtr<Switch> again = safe_dynamic_cast<Switch>(g_App->m_ObjectFactory->CreateObject(saved));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetGroupId(), 0);
    EXPECT_TRUE(again->IsChecked());
    EXPECT_EQ(again->GetSounds().at("on"), "on");
    // Lua data names the group "group" where the XML says "groupid", and the sound keys are
    // accepted in either spelling, onsound or offSound.
    ASSERT_TRUE(Run("made = { class = 'Switch', group = 2, checked = true, onsound = 'a', offSound = 'b' }"));
    SmartPtr<Switch> made = safe_dynamic_cast<Switch>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetGroupId(), 2);
    EXPECT_TRUE(made->IsChecked());
    EXPECT_EQ(made->GetSounds().at("on"), "a");
    EXPECT_EQ(made->GetSounds().at("off"), "b");

    // Destroyed switches leave the list.
    const int count = Switch::g_GlobalSwitches.size();
    // The switch was never added to the tree, so this is its last owner and the reset destroys it
    // at once.
    made.reset();
    EXPECT_EQ(Switch::g_GlobalSwitches.size(), count - 1);
}

TEST_F(SwitchTest, AnExtraClickAreaCountsAsTheSwitchWhileItIsShownAndAlive)
{
    SmartPtr<Switch> s = AddSwitch("s", 100, 100);
    // Not in the tree: only its own place counts.
    SmartPtr<Sprite> caption(new Sprite(140, 100, nullptr));
    caption->SetWidth(120);
    caption->SetHeight(32);
    s->SetExtraClickArea(caption.get());
    EXPECT_EQ(s->GetExtraClickArea(), caption.get());

    Click(200, 110);
    EXPECT_TRUE(s->IsChecked()) << "a click on the caption";
    // Frame 6 again: while the caption is clicked, the switch itself counts as pressed and
    // hovered.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed s 6", "native s"}));
    Click(110, 110);
    EXPECT_FALSE(s->IsChecked()) << "the box itself still works";
    TakeLog();

    caption->SetVisible(false);
    Click(200, 110);
    EXPECT_FALSE(s->IsChecked()) << "a hidden caption does not count";
    caption->SetVisible(true);

    // The test holds the only strong reference, so this destroys the caption, and the switch must
    // then ignore its old area.
    caption.reset();
    EXPECT_EQ(s->GetExtraClickArea(), nullptr) << "held weakly";
    Click(200, 110);
    EXPECT_FALSE(s->IsChecked());
    EXPECT_TRUE(TakeLog().empty());
}
