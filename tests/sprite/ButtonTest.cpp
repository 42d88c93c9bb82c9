/*
 * Tests the Button widget from outside: synthetic mouse and key events go in, and the tests read
 * back its frame, state, cursor, sounds and clicks. Events are sent through m_Input and take
 * effect when Frame runs. A recorder node behind the buttons shows which events they let through.
 * Behind empties its log as it is read, so each check covers only what came since the previous
 * one. Further tests cover the XML, Lua and save forms of a button and its script methods.
 */
#include <functional>
#include <map>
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
#include "sprite/Button.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
typedef std::vector<std::string> Names;

// The native callback's clicks, with the sender they came from.
std::vector<BaseObject*> g_Clicks;
// Stores the sender only for comparison and counting; the list is shared by all the tests and does
// not own the objects.
void CountClick(BaseObject*, BaseObject* sender) { g_Clicks.push_back(sender); }

// Frame indexes in the order a button picks them from its image strip; the hover frame also stands
// for pressed with the pointer outside.
const int NORMAL = 0;
const int HOVER = 1;
const int PRESSED = 2;
const int DISABLED = 3;

class ButtonTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        // The fixture comes first, then the widget resources, since AddButton names images and
        // sounds from them.
        WidgetFixture::SetUp();
        UseWidgetResources();
        // The list is global and outlives a test, so clicks of an earlier test would otherwise be
        // counted here.
        g_Clicks.clear();
        // Behind the buttons: whatever they do not consume reaches it.
        m_Behind.reset(new InputRecorderNode(m_Log, "behind"));
        // Linked before any button, so buttons added later lie in front of it and get the input
        // first.
        m_Root->AddChild(m_Behind.get());
    }

    // A button of the generated strip at (100, 100), 96 by 40, with the
    // widget sounds, counting its clicks natively; linked in front of the recorder.
    SmartPtr<Button> AddButton(const std::string& attributes = "", bool withSounds = true)
    {
        // The button is built from XML text through the object factory, so the attributes pass
        // through the same parsing as data files do.
        PropertyStore store;
        const std::string sounds = withSounds ? "soundsection=\"widgets\" clicksound=\"click\" oversound=\"over\" "
                                                "disabledsound=\"denied\" "
                                              : "";
        const std::string text = "<root><Button id=\"b\" x=\"100\" y=\"100\" image=\"button\" section=\"widgets\" " +
                                 sounds + attributes + " /></root>";
        // Not fatal, since gtest's ASSERT macros need a function returning void; the null check
        // below does the early return instead.
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        SmartPtr<Button> button =
            safe_dynamic_cast<Button>(g_App->m_ObjectFactory->CreateObject(store.GetNode("b").get()));
        EXPECT_TRUE(button);
        if (!button)
            return button;
        button->SetFunction(&CountClick);
        m_Root->AddChild(button.get());
        // Throws away sounds played so far, so a test counts only its own.
        TakePlays();
        return button;
    }

    // What reached the recorder since the last call.
    InputRecorderNode::Log Behind()
    {
        // Ticks are left out because they come with the frames and say nothing about input. The
        // log is cleared whole, ticks included.
        InputRecorderNode::Log log;
        for (const std::string& entry : m_Log)
            if (entry != "behind:tick")
                log.push_back(entry);
        m_Log.clear();
        return log;
    }

    // The recorder behind the buttons is given this log at construction and adds its entries to
    // it.
    InputRecorderNode::Log m_Log;
    SmartPtr<InputRecorderNode> m_Behind;
};

// A point on a button covering 100 to 196 in x and 100 to 140 in y. OUTSIDE serves as both
// coordinates of a point off the button.
const float INSIDE_X = 120;
const float INSIDE_Y = 110;
const float OUTSIDE = 10;
} // namespace

TEST_F(ButtonTest, TheFrameFollowsTheState)
{
    struct State
    {
        const char* what;
        unsigned bits;
    };
    const State states[] = {
        {"normal", 0},
        {"hovered", BUTTON_HOVER},
        {"pressed, pointer outside", BUTTON_PRESSED},
        {"pressed and hovered", BUTTON_HOVER | BUTTON_PRESSED},
        {"disabled", BUTTON_DISABLED},
        {"disabled, hovered and pressed", BUTTON_DISABLED | BUTTON_HOVER | BUTTON_PRESSED},
    };
    struct Column
    {
        int frames;
        // One entry per row of states, in the same order; adding a state means extending each
        // column and the loop bound of 6.
        int expected[6];
    };
    // The wanted frame is limited to the last one the image has: with three frames a disabled
    // button wants 3 and gets 2. With five it stays at 3, not the last. With no frames the result
    // is -1.
    const Column columns[] = {
        {1, {0, 0, 0, 0, 0, 0}}, {2, {0, 1, 1, 1, 1, 1}}, {3, {0, 1, 1, 2, 2, 2}},
        {4, {0, 1, 1, 2, 3, 3}}, {5, {0, 1, 1, 2, 3, 3}}, {0, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Column& column : columns)
    {
        for (int s = 0; s < 6; ++s)
        {
            SmartPtr<Button> button(new Button(0, 0, MakeImage(column.frames, 10, 10)));
            // The disabled bit goes first, so that every state is a change.
            for (eButtonState bit : {BUTTON_DISABLED, BUTTON_HOVER, BUTTON_PRESSED})
                if (states[s].bits & bit)
                    button->SetState(bit, true);
            // A new button has no bits to set, so hover is switched on and off to make it work out
            // its frame from a change.
            if (states[s].bits == 0)
            {
                button->SetState(BUTTON_HOVER, true);
                button->SetState(BUTTON_HOVER, false);
            }
            EXPECT_EQ(button->GetCurrentFrame(), column.expected[s]) << column.frames << " frames, " << states[s].what;
        }
    }

    // Without an image the wanted frame is taken as it is.
    SmartPtr<Button> bare(new Button());
    // With no image there is no frame count to limit by, so the disabled frame 3 stays as it is.
    bare->SetEnabled(false);
    EXPECT_EQ(bare->GetCurrentFrame(), 3);
}

TEST_F(ButtonTest, AClickNeedsThePressAndTheReleaseInside)
{
    SmartPtr<Button> button = AddButton();
    EXPECT_EQ(button->GetWidth(), 96);
    EXPECT_EQ(button->GetHeight(), 40);

    m_Input->MouseMove(INSIDE_X, INSIDE_Y);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), HOVER);
    EXPECT_EQ(TakePlayedNames(), Names{"over"});
    // Cursor type 2 is what the tests see while the button is hovered or pressed, and 0 when it is
    // neither.
    EXPECT_EQ(CursorType(), 2);

    m_Input->LeftDown(INSIDE_X, INSIDE_Y);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), PRESSED);
    // The click sound belongs to the press; the click itself is reported only on the release
    // further down.
    EXPECT_EQ(TakePlayedNames(), Names{"click"});

    // Dragged out: pressed without hover shows the hover frame; back in, the pressed one.
    m_Input->MouseMove(OUTSIDE, OUTSIDE, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), HOVER);
    EXPECT_EQ(CursorType(), 2) << "still pressed";
    m_Input->MouseMove(INSIDE_X, INSIDE_Y, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), PRESSED);
    // Coming back in while still pressed plays the hover sound again, but not the press sound.
    EXPECT_EQ(TakePlayedNames(), Names{"over"});

    m_Input->LeftUp(INSIDE_X, INSIDE_Y);
    Frame();
    ASSERT_EQ(g_Clicks.size(), 1);
    EXPECT_EQ(g_Clicks[0], static_cast<BaseObject*>(button.get()));
    EXPECT_EQ(button->GetCurrentFrame(), NORMAL) << "hover is off after a click";
    EXPECT_EQ(CursorType(), 0);
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:move", "behind:move", "behind:move"}))
        << "moves are never consumed; the press and the release are";

    // The next move lights it again and plays "over" again.
    m_Input->MouseMove(INSIDE_X + 1, INSIDE_Y);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), HOVER);
    EXPECT_EQ(TakePlayedNames(), Names{"over"});
    EXPECT_EQ(TakePlays().size(), 0);
}

TEST_F(ButtonTest, AReleaseOutsideCancels)
{
    SmartPtr<Button> button = AddButton();
    // A complete click first, so the counter stands at 1; the cancelled press below must leave it
    // there.
    m_Input->Click(INSIDE_X, INSIDE_Y);
    m_Input->MouseMove(OUTSIDE, OUTSIDE, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_EQ(g_Clicks.size(), 1);
    Behind();

    m_Input->MouseMove(INSIDE_X, INSIDE_Y);
    m_Input->LeftDown(INSIDE_X, INSIDE_Y);
    m_Input->MouseMove(OUTSIDE, OUTSIDE, MOUSE_FLAG_LEFT);
    // All four events are handled within one frame, so the result may not depend on a frame
    // between press and release.
    m_Input->LeftUp(OUTSIDE, OUTSIDE);
    Frame();
    EXPECT_EQ(g_Clicks.size(), 1);
    EXPECT_FALSE(button->HasState(BUTTON_PRESSED));
    EXPECT_EQ(button->GetCurrentFrame(), NORMAL);
    EXPECT_EQ(CursorType(), 0);
    // The press is missing from the log because the button consumed it. The release outside is not
    // consumed, although the button was pressed until then.
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:move", "behind:move", "behind:leftup"}));

    // A release on a button pressed elsewhere lights it and is not consumed.
    m_Input->LeftDown(OUTSIDE, OUTSIDE);
    m_Input->LeftUp(INSIDE_X, INSIDE_Y);
    Frame();
    EXPECT_EQ(g_Clicks.size(), 1);
    EXPECT_TRUE(button->HasState(BUTTON_HOVER));
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:leftdown", "behind:leftup"}));
}

TEST_F(ButtonTest, ADisabledButtonLetsThePressThrough)
{
    // Even disabled, the button follows the pointer and keeps its hover bit, which the end of this
    // test relies on.
    SmartPtr<Button> button = AddButton();
    button->SetEnabled(false);
    EXPECT_EQ(button->GetCurrentFrame(), DISABLED);

    m_Input->MouseMove(INSIDE_X, INSIDE_Y);
    m_Input->LeftDown(INSIDE_X, INSIDE_Y);
    m_Input->LeftUp(INSIDE_X, INSIDE_Y);
    Frame();
    EXPECT_EQ(g_Clicks.size(), 0);
    EXPECT_EQ(TakePlayedNames(), Names{"denied"}) << "no \"over\", no \"click\"";
    // The press passes through although the button answers it with the denied sound.
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:move", "behind:leftdown", "behind:leftup"}));
    EXPECT_EQ(button->GetCurrentFrame(), DISABLED);
    EXPECT_EQ(CursorType(), 0);

    // Enabled again under the pointer: the hover it kept shows at once.
    button->SetEnabled(true);
    // Checked without another frame or move: enabling works out the frame and the cursor itself.
    EXPECT_EQ(button->GetCurrentFrame(), HOVER);
    EXPECT_EQ(CursorType(), 2);
}

TEST_F(ButtonTest, APressThatBeganElsewhereDoesNotLightTheButton)
{
    SmartPtr<Button> button = AddButton();
    m_Input->MouseMove(OUTSIDE, OUTSIDE);
    m_Input->LeftDown(OUTSIDE, OUTSIDE);
    // The flag says the left button is held during the move. As the press was not on this button,
    // it gets no hover, no sound and no cursor.
    m_Input->MouseMove(INSIDE_X, INSIDE_Y, MOUSE_FLAG_LEFT);
    Frame();
    EXPECT_EQ(button->GetCurrentFrame(), NORMAL);
    EXPECT_FALSE(button->HasState(BUTTON_HOVER));
    EXPECT_TRUE(TakePlays().empty());
    EXPECT_EQ(CursorType(), 0);
}

TEST_F(ButtonTest, HiddenButtonsLoseTheirState)
{
    SmartPtr<Button> button = AddButton();
    m_Input->MouseMove(INSIDE_X, INSIDE_Y);
    m_Input->LeftDown(INSIDE_X, INSIDE_Y);
    Frame();
    ASSERT_EQ(CursorType(), 2);
    button->SetVisible(false);
    // The input walk resets the state of nodes it finds hidden, so a frame is needed after hiding
    // before the state is checked.
    Frame();
    EXPECT_EQ(button->GetState(), 0u);
    EXPECT_EQ(button->GetCurrentFrame(), NORMAL);
    EXPECT_EQ(CursorType(), 0);
}

TEST_F(ButtonTest, TheHitMaskLimitsTheShape)
{
    SmartPtr<Button> button = AddButton("hitmaskthreshold=\"0.5\"");
    button->SetImage(m_Resources->GetImage("halfalpha", "masks"));
    button->SetLocation(200, 200);
    ASSERT_EQ(button->GetWidth(), 16);
    // The image is 16 wide and placed at 200. Point 203 is 3 pixels in, on the opaque half; 212 is
    // 12 in, on the transparent half; 220 lies past the right edge at 216.
    EXPECT_TRUE(button->IsInside(203, 208));
    EXPECT_FALSE(button->IsInside(212, 208)) << "transparent half";
    EXPECT_FALSE(button->IsInside(220, 208)) << "outside the shape";

    m_Input->MouseMove(212, 208);
    m_Input->LeftDown(212, 208);
    m_Input->LeftUp(212, 208);
    m_Input->Click(203, 208);
    Frame();
    EXPECT_EQ(g_Clicks.size(), 1);
    // The first three events hit the transparent half and pass through. Of the click at 203 only
    // its move arrives, since the press and release are consumed.
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:move", "behind:leftdown", "behind:leftup", "behind:move"}));

    // Without a threshold the whole shape counts.
    SmartPtr<Button> plain = AddButton();
    plain->SetImage(m_Resources->GetImage("halfalpha", "masks"));
    // This button stays at 100, so 112 is again 12 pixels in, the same transparent half, and now
    // it counts as inside.
    EXPECT_TRUE(plain->IsInside(112, 108));
}

TEST_F(ButtonTest, FireKeysClickOncePerKeyPress)
{
    // Blanks around an entry are trimmed and the empty entry is skipped, leaving three keys. An
    // entry starting with # is a hexadecimal code: #0d is 13.
    SmartPtr<Button> button = AddButton("firekey=\" a , #0d , , b \"");
    ASSERT_EQ(button->GetFireKeys().size(), 3);
    EXPECT_EQ(button->GetFireKeys()[0].GetCharacter(), static_cast<unsigned long>('a'));
    EXPECT_EQ(button->GetFireKeys()[1].GetCharacter(), 13ul);
    EXPECT_EQ(button->GetFireKeys()[2].GetCharacter(), static_cast<unsigned long>('b'));

    struct Case
    {
        const char* what;
        std::function<void(SyntheticInput&)> send;
        size_t clicks;
        // The events expected to get past the button; an empty list means it consumed them all.
        InputRecorderNode::Log behind;
    };
    // A full key press sends down, typed and up but must click once. A down with its up, or a
    // typed character alone, is enough for a click; an up with nothing before it is not.
    const Case cases[] = {
        {"down, typed, up", [](SyntheticInput& in) { in.PressKey('a'); }, 1, {}},
        {"capital A", [](SyntheticInput& in) { in.PressKey('A'); }, 1, {}},
        {"code 13", [](SyntheticInput& in) { in.PressKey(13); }, 1, {}},
        {"down and up, no typed character",
         [](SyntheticInput& in) {
             in.KeyDown('b');
             in.KeyUp('b');
         },
         1,
         {}},
        {"a typed character alone", [](SyntheticInput& in) { in.KeyTyped('a'); }, 1, {}},
        {"a key-up alone", [](SyntheticInput& in) { in.KeyUp('a'); }, 0, {}},
        {"two presses", [](SyntheticInput& in) {
             in.PressKey('a');
             in.PressKey('b');
         },
         2, {}},
        {"another key", [](SyntheticInput& in) { in.PressKey('c'); }, 0,
         {"behind:keydown", "behind:typed", "behind:keyup"}},
        {"a key-up after a mouse press",
         [](SyntheticInput& in) {
             in.MouseMove(INSIDE_X, INSIDE_Y);
             in.LeftDown(INSIDE_X, INSIDE_Y);
             // The mouse has set the pressed state, so this key-up finds a pressed button, but no
             // key began that press and it must not click. The release outside then cancels the
             // press.
             in.KeyUp('a');
             in.LeftUp(OUTSIDE, OUTSIDE);
         },
         0,
         {"behind:move", "behind:leftup"}},
    };
    for (const Case& c : cases)
    {
        // The cases share one button, so the count starts over each time; the check that it is not
        // pressed keeps one case from leaking into the next.
        g_Clicks.clear();
        c.send(*m_Input);
        Frame();
        EXPECT_EQ(g_Clicks.size(), c.clicks) << c.what;
        EXPECT_EQ(Behind(), c.behind) << c.what;
        EXPECT_FALSE(button->HasState(BUTTON_PRESSED)) << c.what;
    }

    // A key-down shows the pressed state until the click.
    m_Input->KeyDown('a');
    Frame();
    EXPECT_TRUE(button->HasState(BUTTON_PRESSED));

    // A disabled button takes no keys.
    button->ResetInputState();
    // The state was reset just above because the key-down left the button pressed, which could
    // otherwise mix into this part.
    button->SetEnabled(false);
    g_Clicks.clear();
    m_Input->PressKey('a');
    Frame();
    EXPECT_EQ(g_Clicks.size(), 0);
    EXPECT_EQ(Behind(), (InputRecorderNode::Log{"behind:keydown", "behind:typed", "behind:keyup"}));
}

TEST_F(ButtonTest, ALuaOnClickWinsOverTheNativeCallback)
{
    SmartPtr<Button> button = AddButton();
    button->Setup(Eval("{ onClick = function(sender, target) clicks = (clicks or 0) + 1; who = sender end }"));
    Expose("b", button.get());
    m_Input->Click(INSIDE_X, INSIDE_Y);
    // The space is no fire key of this button, so it adds nothing and the count below stays at 1.
    m_Input->PressKey(' ');
    Frame();
    EXPECT_EQ(Show("clicks"), "1");
    EXPECT_EQ(Show("who == b"), "true");
    EXPECT_TRUE(g_Clicks.empty());

    // A string is the body of a function of self, run once at setup; it returns the handler.
    SmartPtr<Button> other = AddButton();
    Expose("o", other.get());
    other->Setup(
        Eval("{ onClick = 'setupSelf = self; return function() stringClicks = (stringClicks or 0) + 1 end' }"));
    EXPECT_EQ(Show("setupSelf == o"), "true");
    // After setup the field holds the function that the text returned, not the text.
    EXPECT_EQ(Show("type(o.onClick)"), "function");
    // The second button has the same place and was added later, so it lies in front and takes the
    // click.
    m_Input->Click(INSIDE_X, INSIDE_Y);
    Frame();
    EXPECT_EQ(Show("stringClicks"), "1");
    EXPECT_EQ(Show("clicks"), "1") << "the button behind is covered";
    EXPECT_TRUE(g_Clicks.empty());
}

// A script error in a handler or a per-frame function says its message with
// the chunk and line where it was raised, once, on the diagnostic output; the
// click's native callback does not run in its place.
TEST_F(ButtonTest, AScriptErrorInAHandlerSaysItsMessageAndPlaceOnce)
{
    // Counts how often part occurs in said. The search resumes one character after each hit, so
    // overlapping hits count as well.
    auto count = [](const std::string& said, const std::string& part) {
        int n = 0;
        for (size_t at = said.find(part); at != std::string::npos; at = said.find(part, at + 1))
            ++n;
        return n;
    };
    // A button described by a table, as a script builds one.
    SmartPtr<Button> button = AddButton();
    // The line break puts the error call on the second line of its chunk, which is why the message
    // must contain ]:2: below.
    button->Setup(Eval("{ onClick = function() local x = 1\n error('x from the click') end }"));
    // Both streams are captured to show that the message goes to the error stream and nothing to
    // standard output. Reading a capture ends it, so each later step starts a new one.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    m_Input->Click(INSIDE_X, INSIDE_Y);
    Frame();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(count(said, "x from the click"), 1) << said;
    EXPECT_EQ(count(said, "]:2: x from the click"), 1) << "the chunk and line: " << said;
    EXPECT_TRUE(g_Clicks.empty()) << "the script's handler is the click's";

    // A handler given as text runs as it is set up; its error says so too.
    SmartPtr<Button> other = AddButton();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The text calls error instead of returning a handler, so the failure comes during Setup, with
    // no click sent.
    other->Setup(Eval("{ onClick = 'error(\"x from the set-up\")' }"));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(count(said, "x from the set-up"), 1) << said;

    // A per-frame function that raises every frame says so once.
    Expose("b", button.get());
    ASSERT_TRUE(Run("b:doOften(function(self, ms) error('x from every frame') end)"));
    testing::internal::CaptureStderr();
    // The function raises in each of the five frames, yet the message may appear only once.
    for (int i = 0; i < 5; ++i)
        Frame();
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(said, "x from every frame"), 1) << said;
    ASSERT_TRUE(Run("b:doOften(nil)"));
}

TEST_F(ButtonTest, SoundsPlayOnceFromTheirSection)
{
    SmartPtr<Button> button = AddButton();
    button->PlaySound("click");
    const std::vector<Play> plays = TakePlays();
    ASSERT_EQ(plays.size(), 1);
    // The id picks a sound name, which is then looked up in the button's section; here both the id
    // and the name are click.
    EXPECT_EQ(plays[0].sound, m_Resources->GetSound("click", "widgets").get());
    EXPECT_EQ(plays[0].volume, 1);
    EXPECT_EQ(plays[0].panning, 0);
    EXPECT_EQ(plays[0].pitch, 1);
    EXPECT_FALSE(plays[0].loop);

    // No such id, no such sound, no section: silence.
    button->PlaySound("on");
    button->SetSoundId("click", "nothing");
    button->PlaySound("click");
    // The valid name is put back, so the silence that follows can come only from the missing
    // section.
    button->SetSoundId("click", "click");
    button->SetSoundSection("");
    button->PlaySound("click");
    EXPECT_TRUE(TakePlays().empty());
    // An empty section removes the entry from the map instead of storing an empty string.
    EXPECT_EQ(button->GetSounds().count("section"), 0u);
}

TEST_F(ButtonTest, SetImageRefreshesOnlyForANewImage)
{
    SmartPtr<Button> button = AddButton();
    button->SetState(BUTTON_HOVER, true);
    // Frame 3 is set by hand as a marker: a refresh would replace it with the hover frame 1.
    // Setting the same image keeps the 3, and a new image brings the refresh.
    button->SetCurrentFrame(3);
    button->SetImage(button->GetImage());
    EXPECT_EQ(button->GetCurrentFrame(), 3);
    button->SetImage(MakeImage(4, 10, 10));
    EXPECT_EQ(button->GetCurrentFrame(), HOVER);
    EXPECT_EQ(button->GetWidth(), 10);
}

TEST_F(ButtonTest, DataForms)
{
    // The helper's own sounds are switched off, since these attributes would otherwise appear
    // twice in the element.
    SmartPtr<Button> button = AddButton("enabled=\"false\" firekey=\"a,#0d\" soundsection=\"widgets\" "
                                        "clicksound=\"click\" oversound=\"\" disabledsound=\"denied\"",
                                        false);
    EXPECT_FALSE(button->IsEnabled());
    // The empty oversound leaves no entry behind, so only three remain.
    EXPECT_EQ(button->GetSounds(), (std::map<std::string, std::string>{
                                       {"click", "click"}, {"disabled", "denied"}, {"section", "widgets"}}));

    // Lua appends fire keys; the sound keys take either form.
    button->Setup(Eval("{ enabled = true, fireKey = { 'x', '#7A' }, overSound = 'over', disabledsound = 'click', "
                       "soundSection = 'other' }"));
    EXPECT_TRUE(button->IsEnabled());
    // The two keys from the XML stay in front and the two from the table follow. The check is
    // fatal because the lines below index the list.
    ASSERT_EQ(button->GetFireKeys().size(), 4);
    EXPECT_EQ(button->GetFireKeys()[2].GetCharacter(), static_cast<unsigned long>('x'));
    EXPECT_EQ(button->GetFireKeys()[3].GetCharacter(), 0x7Aul);
    EXPECT_EQ(button->GetSounds(), (std::map<std::string, std::string>{{"click", "click"},
                                                                       {"over", "over"},
                                                                       {"disabled", "click"},
                                                                       {"section", "other"}}));

    // Save writes what differs from a new button; Setup on a fresh one reads it back.
    button->SetEnabled(false);
    LuaVar saved = Eval("{}");
    button->Save(saved);
    (*m_Lua)["saved"] = saved;
    EXPECT_EQ(Show("saved.enabled"), "false");
    // Keys are saved as hexadecimal codes in lower case without leading zeros: a is #61, 13 is #d,
    // x is #78. The notation they were given in is not kept.
    EXPECT_EQ(Show("table.concat(saved.fireKey, ' ')"), "#61 #d #78 #7a");
    EXPECT_EQ(Show("saved.clickSound .. saved.overSound .. saved.disabledSound .. saved.soundSection"),
              "clickoverclickother");

    // The copy starts as a new button and gets only the saved table, so anything missing from the
    // save would show as a difference.
    SmartPtr<Button> copy(new Button());
    copy->Setup(saved);
    EXPECT_FALSE(copy->IsEnabled());
    ASSERT_EQ(copy->GetFireKeys().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy->GetFireKeys()[i].GetCharacter(), button->GetFireKeys()[i].GetCharacter()) << i;
    EXPECT_EQ(copy->GetSounds(), button->GetSounds());

    // An untouched button must leave these fields out of the table.
    LuaVar fresh = Eval("{}");
    SmartPtr<Button>(new Button())->Save(fresh);
    (*m_Lua)["fresh"] = fresh;
    EXPECT_EQ(Show("fresh.enabled == nil and fresh.fireKey == nil and fresh.clickSound == nil"), "true");
}

TEST_F(ButtonTest, ResetReturnsToANewButton)
{
    SmartPtr<Button> button = AddButton("firekey=\"a\" hitmaskthreshold=\"0.5\"");
    const std::shared_ptr<Image> image = button->GetImage();
    m_Input->MouseMove(INSIDE_X, INSIDE_Y);
    Frame();
    ASSERT_EQ(CursorType(), 2);
    button->Reset();
    EXPECT_EQ(button->GetState(), 0u);
    EXPECT_TRUE(button->GetSounds().empty());
    EXPECT_TRUE(button->GetFireKeys().empty());
    // Reset goes back to a negative threshold, not to zero.
    EXPECT_LT(button->GetHitMaskThreshold(), 0);
    EXPECT_FALSE(button->GetCursorCounter().IsUsed());
    // No frame runs after the reset, so the window is told to set its cursor again before the type
    // is read.
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(CursorType(), 0);
}

TEST_F(ButtonTest, ScriptMethods)
{
    SmartPtr<Button> button = AddButton();
    Expose("b", button.get());
    EXPECT_EQ(Show("b:enabled()"), "true");
    EXPECT_EQ(Show("b:setEnabled(false)"), "false") << "its last argument";
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(Show("b:isEnabled()"), "false");
    // Lua has no conversion to do here: the number 1 counts as true.
    EXPECT_TRUE(Run("b:setEnabled(1)"));
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(Show("b:setEnabled() == b"), "true") << "a missing flag is false";
    EXPECT_FALSE(button->IsEnabled());

    // A real node but not a button, used below to show that a valid object of the wrong class is
    // refused as well.
    SmartPtr<Sprite> sprite = MakeSprite();
    Expose("s", sprite.get());
    struct Case
    {
        const char* code;
        const char* error;
    };
    // Called with a dot instead of a colon, so the first argument is the object itself and can be
    // given a wrong value: a number, a plain table or the sprite.
    const Case cases[] = {
        {"b.enabled(5)", "bad argument #1 to 'enabled' (table expected, got number)"},
        {"b.setEnabled({}, true)", "bad argument #1 to 'setEnabled' (not a C++ object)"},
        {"b.isEnabled(s)", "bad argument #1 to 'isEnabled' (not a C++ object)"},
    };
    for (const Case& c : cases)
    {
        const std::string error = ErrorOf(c.code);
        // Looks for the text within the message, so anything the script engine puts around it does
        // not matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
}
