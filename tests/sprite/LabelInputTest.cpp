/*
 * Drives the one-line text field as a user and as a loader would. Mouse and key messages enter
 * through the input handler, the headless platform supplies modifier keys and clipboard, and a
 * frame is run before the results are read. Effects are seen in several places: the field's own
 * state, a global log of native callbacks, a listener on the message bus, and a recorder node
 * behind the field that logs what the field did not consume. Other tests build fields from XML or
 * Lua, or inside a dialog, and check reset, the blinking caret and a field without a label.
 */
#include <SDL_keycode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/PropertyStore.h"
#include "modifier/ModifierBlink.h"
#include "media/RecordingListener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/ResourceManager.h"
#include "scene/InputRecorderNode.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/DialogFixture.h"

using namespace TZ2;

namespace
{
// Native callbacks: which fired, in order.
std::vector<std::string> g_Calls;
// Plain functions, because the callbacks are stored as function pointers and one test compares the
// pointer. They cannot capture anything, so they write to the global log.
void TextChanged(BaseObject*, BaseObject*) { g_Calls.push_back("textChanged"); }
void Returned(BaseObject*, BaseObject*) { g_Calls.push_back("return"); }
void Escaped(BaseObject*, BaseObject*) { g_Calls.push_back("escape"); }
void Tabbed(BaseObject*, BaseObject*) { g_Calls.push_back("tab"); }

// The number of times one callback has fired since the log was last cleared.
int Count(const std::string& name) { return static_cast<int>(std::count(g_Calls.begin(), g_Calls.end(), name)); }

// Box-font widths (8 by 8 glyphs, padding 2) of the first n characters: the
// caret and click kind is 8n + 4, the selection kind 8n + 2, the limit kind 8n + 4.
float CaretX(int n) { return n == 0 ? 0.0f : 8.0f * n + 4; }

// Supplies a field with known geometry and helpers that send one user action and then run a frame.
// The box font has equal glyph widths, so the expected positions can be worked out by hand.
class LabelInputTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: the resources, application, bus and root used below come from it.
        DialogFixture::SetUp();
        m_Box = m_Resources->GetFont("box", "widgets");
        ASSERT_TRUE(m_Box);
        // CreateObject finds the class by this name, both from XML and from Lua tables, so it must
        // be registered before a test builds a field that way.
        g_App->m_ObjectFactory->SetFactory("LabelInput", LabelInput::Factory());
        // The log is global and would otherwise carry calls over from the test before.
        g_Calls.clear();
        m_Messages = std::make_shared<RecordingListener>();
        // Registered before any field exists, so that the message sent on a field's creation is
        // counted too.
        m_Bus->AddMessageListener(m_Messages);
        // Modifier state and clipboard live in the platform backend rather than in this fixture,
        // so each test sets them to a known start.
        Headless().SetModifierState(0);
        Headless().SetClipboardText("");
        // Behind the field: what it lets through reaches the recorder.
        m_Behind.reset(new InputRecorderNode(m_Log, "behind"));
        m_Root->AddChild(m_Behind.get());
    }

    void TearDown() override
    {
        Headless().SetModifierState(0);
        // The references are released before the base tears down the scene, so the fixture does
        // not keep the nodes alive beyond it.
        m_Field = nullptr;
        m_Behind = nullptr;
        // The bus may be missing, and the base teardown must still run then.
        if (m_Bus)
            m_Bus->RemoveMessageListener(m_Messages.get());
        DialogFixture::TearDown();
    }

    static Platform::HeadlessPlatform& Headless() { return *Platform::GetHeadlessBackend(); }

    // A field at (100, 100), 200 by 20, with a box-font label at (4, 2) and
    // the native text callback; in front of the recorder, exposed as "field".
    LabelInput& AddField(const std::string& text = "")
    {
        Label* label = new Label(m_Box, 4, 2, 0, 0);
        m_Field = new LabelInput(label, 100, 100, 200, 20);
        m_Field->SetFunction(&TextChanged);
        m_Field->ReturnCallback().SetFunction(&Returned);
        m_Field->EscapeCallback().SetFunction(&Escaped);
        m_Field->TabCallback().SetFunction(&Tabbed);
        m_Root->AddChild(m_Field.get());
        Expose("field", m_Field.get());
        // Setting a text fires the text callback, so the log is cleared and tests start from an
        // empty one.
        if (!text.empty())
        {
            m_Field->ChangeInputText(text, true);
            g_Calls.clear();
        }
        return *m_Field;
    }

    // The screen point at a local x of the field's label.
    Point_t<float> At(float localX) const
    {
        // A y of 4 is the middle of the 8 pixel glyphs, so only x matters to the tests.
        return m_Field->GetLabel()->ToGlobal(localX, 4);
    }

    void ClickAt(float localX, int flags = 0)
    {
        const Point_t<float> p = At(localX);
        m_Input->Click(p.x, p.y, flags);
        Frame();
    }

    void DoubleClickAt(float localX)
    {
        // Taken before the messages are sent, so that press and release hit the same point.
        const Point_t<float> p = At(localX);
        m_Input->LeftDown(p.x, p.y, 0, true);
        m_Input->LeftUp(p.x, p.y, 0, true);
        Frame();
    }

    // A key press with Control held, as SDL reports letters: lower case.
    void Control(char letter)
    {
        // Modifiers are asked from the platform and are not part of the key message. The state
        // therefore stays set until the frame has run, and is cleared so that later keys are plain
        // again.
        Headless().SetModifierState(KMOD_LCTRL);
        m_Input->KeyDown(static_cast<unsigned long>(letter));
        m_Input->KeyUp(static_cast<unsigned long>(letter));
        Frame();
        Headless().SetModifierState(0);
    }

    // Sends both press and release because the keys differ: Delete acts on the press, Backspace on
    // the release.
    void Press(eSysKey key)
    {
        m_Input->KeyDown(0, key);
        m_Input->KeyUp(0, key);
        Frame();
    }

    // Text is what the field stores, Shown is what its label draws. The two differ in password
    // mode.
    std::string Text() const { return m_Field->GetInputText(); }
    std::string Shown() const { return m_Field->GetLabel()->GetText(); }
    // The end is exclusive: (0, 2) covers the first two characters.
    std::pair<int, int> Selection() const { return {m_Field->GetSelectionStart(), m_Field->GetSelectionEnd()}; }

    std::shared_ptr<BitmapFont> m_Box;
    std::shared_ptr<RecordingListener> m_Messages;
    // The field added last. AddField replaces it, so a test that adds several must remove the old
    // one from the scene itself.
    SmartPtr<LabelInput> m_Field;
    SmartPtr<InputRecorderNode> m_Behind;
    // Filled by the recorder with entries such as "behind:keyup", the recorder's name followed by
    // the event.
    InputRecorderNode::Log m_Log;
};
} // namespace

TEST_F(LabelInputTest, ClickTypeAndEditThroughTheInputHandler)
{
    LabelInput& field = AddField();
    ClickAt(50);
    EXPECT_TRUE(field.HasFocus());
    EXPECT_EQ(field.GetCursorPosition(), 0) << "an empty field puts the cursor at 0";

    m_Input->Type("Hello");
    Frame();
    EXPECT_EQ(Text(), "Hello");
    EXPECT_EQ(Shown(), "Hello");
    EXPECT_EQ(field.GetCursorPosition(), 5);
    // The callback fires per character, not once per call of Type.
    EXPECT_EQ(Count("textChanged"), 5);
    EXPECT_EQ(std::find(m_Log.begin(), m_Log.end(), "behind:typed"), m_Log.end())
        << "typed characters are consumed while focused";

    // Backspace acts on release and lets the release through; Delete acts on press.
    m_Log.clear();
    // Without a selection it removes the character before the cursor, the last one here.
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Text(), "Hell");
    EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "behind:keyup"), m_Log.end());
    Press(KEY_HOME);
    Press(KEY_DELETE);
    EXPECT_EQ(Text(), "ell");
    EXPECT_EQ(field.GetCursorPosition(), 0);

    // Shift extends with the arrows; typing replaces the selection.
    Headless().SetModifierState(KMOD_LSHIFT);
    // Home and Delete left the cursor at 0, so two steps with Shift select "el" of "ell".
    Press(KEY_RIGHT);
    Press(KEY_RIGHT);
    Headless().SetModifierState(0);
    EXPECT_EQ(Selection(), std::make_pair(0, 2));
    // Two characters at 8 plus the constant 2 of the selection kind. The caret kind would give 20.
    EXPECT_FLOAT_EQ(field.GetSelectionEndX(), 18.0f) << "selection ends use the advance width";
    m_Input->Type("Y");
    Frame();
    // "Y" replaces the selected "el", and the cursor lands behind the new character.
    EXPECT_EQ(Text(), "Yl");
    EXPECT_EQ(field.GetCursorPosition(), 1);
    EXPECT_FALSE(field.HasSelection());

    // Mouse messages are never consumed.
    m_Log.clear();
    ClickAt(1);
    EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "behind:leftdown"), m_Log.end());
    EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "behind:leftup"), m_Log.end());
}

TEST_F(LabelInputTest, NothingToRemoveFiresNothing)
{
    LabelInput& field = AddField();
    field.SetFocus(true);
    Press(KEY_BACKSPACE);
    Press(KEY_DELETE);
    EXPECT_EQ(g_Calls.size(), 0u) << "empty field";

    // Fires the text callback, which is why the log is cleared before the keys are tried at both
    // ends.
    field.ChangeInputText("abc", false);
    g_Calls.clear();
    field.SetCursorPosition(0, false, true);
    Press(KEY_BACKSPACE);
    field.SetCursorPosition(3, false, true);
    Press(KEY_DELETE);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(g_Calls.size(), 0u) << "Backspace at 0 and Delete at the end";
}

TEST_F(LabelInputTest, ClickMapsToTheNearestBoundary)
{
    AddField("abcd");
    // A label position and the character boundary that it must map to.
    struct Case
    {
        float localX;
        int index;
    };
    // Boundaries of the caret kind: 0, 12, 20, 28, 36.
    const Case cases[] = {
        {-5, 0}, {0, 0}, {5, 0}, {7, 1}, {13, 1}, {16, 2}, {17, 2}, {35, 4}, {300, 4},
    };
    // The switch lies midway between boundaries. Between 0 and 12 that is 6, so 5 gives 0 and 7
    // gives 1. 16 is equally far from 12 and 20 and goes to the right one, 2. Values beyond either
    // end clamp to 0 and 4.
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Field->CalcCursorPosFromCoord(At(c.localX)), c.index) << "x " << c.localX;
        // Points outside the field only drop the focus.
        if (c.localX < -4 || c.localX > 190)
            continue;
        ClickAt(c.localX);
        EXPECT_EQ(m_Field->GetCursorPosition(), c.index) << "click at x " << c.localX;
    }
}

TEST_F(LabelInputTest, LimitsRefuseWholeInsertions)
{
    LabelInput& field = AddField();
    field.SetMaxLength(5);
    field.SetFocus(true);
    field.ChangeInputText("abcd", true);
    // Four characters and two more would make six, over the limit of five. The paste is not cut to
    // the one character that would fit.
    Headless().SetClipboardText("xy");
    Control('v');
    EXPECT_EQ(Text(), "abcd") << "a paste past the max length is refused entirely";
    m_Input->Type("e");
    Frame();
    EXPECT_EQ(Text(), "abcde") << "typing up to the max length is accepted";

    // Typing over a selection when the result would still be too long.
    field.SetMaxLength(-1);
    // The width of five characters in the limit kind, 44. The length limit is lifted first, so
    // that the width alone decides.
    field.SetMaxStringWidth(8 * 5 + 4);
    // The first call places the cursor and drops any selection, the second extends the selection
    // from there, so "b" is selected.
    field.SetCursorPosition(1, false, true);
    field.SetCursorPosition(2, true, false);
    // Replacing one character by three would give seven, a width of 60 against the limit of 44.
    Headless().SetClipboardText("XYZ");
    Control('v');
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(Selection(), std::make_pair(1, 2)) << "the selection stays as it was";
    // One for one keeps the length at five, which is exactly the limit.
    m_Input->Type("Q");
    Frame();
    EXPECT_EQ(Text(), "aQcde") << "a replacement that fits";

    // Replacing the text cuts to the widest prefix that fits; max length does not apply.
    field.SetMaxStringWidth(8 * 3 + 4);
    // 28 pixels hold three characters, so "123" stays. Unlike a paste, a new text is cut and not
    // refused.
    field.ChangeInputText("123456", false);
    EXPECT_EQ(Text(), "123");
    EXPECT_EQ(Shown(), "123");
    field.SetMaxStringWidth(-1);
    field.SetMaxLength(2);
    // Six characters are kept with a limit of two: the length limit guards typing and pasting, not
    // a text set by code.
    field.ChangeInputText("123456", false);
    EXPECT_EQ(Text(), "123456");
}

TEST_F(LabelInputTest, FilterAndFontDecideWhatIsTyped)
{
    LabelInput& field = AddField();
    field.SetFocus(true);
    field.SetFilter("0123456789");
    // Characters are judged one by one, so the refused letters do not stop the digits between
    // them.
    m_Input->Type("a1b2");
    Frame();
    EXPECT_EQ(Text(), "12");
    EXPECT_FALSE(field.IsValidCharacter(0x4E2D)) << "the box font has no such glyph";
    EXPECT_EQ(std::string(field.FilterInvalidCharacters("9x8")), "98");
}

TEST_F(LabelInputTest, ClipboardShortcuts)
{
    LabelInput& field = AddField("Ada Lovelace");
    field.SetFocus(true);

    // Control+A, then a typed character replaces the whole text.
    Control('a');
    // The selection covers the full twelve characters, and the cursor moves to its end.
    EXPECT_EQ(Selection(), std::make_pair(0, 12));
    EXPECT_EQ(field.GetCursorPosition(), 12);
    m_Input->Type("Z");
    Frame();
    EXPECT_EQ(Text(), "Z");

    // Copy of a selection, paste at the cursor; upper-case codes work as well.
    field.ChangeInputText("Ada Lovelace", true);
    field.SetCursorPosition(0, false, true);
    // Extends from 0 to 3, which selects "Ada".
    field.SetCursorPosition(3, true, false);
    Control('c');
    EXPECT_EQ(Headless().GetClipboardText(), "Ada");
    field.SetCursorPosition(12, false, true);
    // Here the right Control key and an upper-case code are used, so that the shortcut depends
    // neither on the side nor on the case.
    Headless().SetModifierState(KMOD_RCTRL);
    m_Input->KeyDown('V');
    Frame();
    Headless().SetModifierState(0);
    EXPECT_EQ(Text(), "Ada LovelaceAda");

    // Control+X without a selection cuts everything.
    Control('x');
    // With no selection a cut takes the whole text, and the clipboard gets it before the field is
    // emptied.
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Headless().GetClipboardText(), "Ada LovelaceAda");

    // Without Control the letters are plain keys.
    field.ChangeInputText("abc", true);
    // The same code selected the whole text above, with Control held.
    m_Input->KeyDown('a');
    Frame();
    EXPECT_FALSE(field.HasSelection());
}

TEST_F(LabelInputTest, PasswordModeMasksAndNeverCopies)
{
    LabelInput& field = AddField("secret");
    field.SetFocus(true);
    field.SetPasswordMask("*");
    field.SetPasswordMode(true);
    EXPECT_EQ(Shown(), "******") << "switching on masks at once";
    // The mask has the box font's glyph width too, so the caret after two characters is at 8 * 2 +
    // 4 = 20.
    EXPECT_FLOAT_EQ(field.CalcCharacterX(2, FONT_WIDTH_PADDED), CaretX(2));

    // A marker in the clipboard: if the copy or the cut wrote anything, it would be gone.
    Headless().SetClipboardText("before");
    Control('a');
    Control('c');
    EXPECT_EQ(Headless().GetClipboardText(), "before");
    Control('x');
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Headless().GetClipboardText(), "before") << "a cut deletes without copying";

    m_Input->Type("pw");
    Frame();
    EXPECT_EQ(Shown(), "**");
    // A new mask redraws the label at once, without waiting for the next edit.
    field.SetPasswordMask("#");
    EXPECT_EQ(Shown(), "##");
    field.SetPasswordMode(false);
    // The stored text was kept beside the mask, so it comes back when the mode is switched off.
    EXPECT_EQ(Shown(), "pw");

    // "text" comes before "password" in one table; the text is never shown.
    SmartPtr<LabelInput> lua = safe_dynamic_cast<LabelInput>(g_App->m_ObjectFactory->CreateObject(
        "LabelInput", Eval("{label = {class = 'Label', font = 'box', section = 'widgets'},"
                           " text = 'hunter2', password = true}")));
    ASSERT_TRUE(lua && lua->GetLabel());
    EXPECT_EQ(std::string(lua->GetInputText()), "hunter2");
    std::string bullets;
    // No mask is given in the table, so the default bullet is used, three bytes in UTF-8, one for
    // each of the seven characters of the text.
    for (int i = 0; i < 7; ++i)
        bullets += "\xE2\x80\xA2";
    EXPECT_EQ(std::string(lua->GetLabel()->GetText()), bullets);
}

TEST_F(LabelInputTest, ArrowsHeldAtOnceLeftWins)
{
    LabelInput& field = AddField("abcd");
    field.SetFocus(true);
    field.SetCursorPosition(2, false, true);
    // The cursor goes from 2 to 3 with Right and back to 2 with Left. Neither key has been
    // released by then.
    m_Input->KeyDown(0, KEY_RIGHT);
    m_Input->KeyDown(0, KEY_LEFT);
    Frame();
    // Right moved once, then both held: Left wins.
    EXPECT_EQ(field.GetCursorPosition(), 2);
    // A second press without a release, as key repeat sends it. Right still counts as held, yet
    // the cursor moves left, from 2 to 1.
    m_Input->KeyDown(0, KEY_LEFT);
    Frame();
    EXPECT_EQ(field.GetCursorPosition(), 1);
    m_Input->KeyUp(0, KEY_LEFT);
    // With Left up, the press of Right is no longer overruled and moves the cursor from 1 to 2.
    m_Input->KeyDown(0, KEY_RIGHT);
    Frame();
    EXPECT_EQ(field.GetCursorPosition(), 2) << "Left released, Right acts";
}

TEST_F(LabelInputTest, DoubleClickSelectsAWord)
{
    // A text, the place of the double click on it, and the selection expected.
    struct Case
    {
        const char* text;
        float localX;
        std::pair<int, int> selection;
    };
    const Case cases[] = {
        {"Ada Lovelace", 13, {0, 4}},  // inside the first word: the word and its space
        {"Ada,Lovelace", 13, {0, 3}},  // followed by a comma: the word alone
        {"Ada Lovelace", 60, {4, 12}}, // the last word runs to the end
        {"Ada Lovelace", 150, {0, 12}}, // past the end: the whole text
    };
    // x 13 is nearest to boundary 12, so it falls at index 1, inside the first word. x 60 is index
    // 7, inside the second. The text ends at 8 * 12 + 4 = 100, so 150 lies behind it.
    for (const Case& c : cases)
    {
        AddField(c.text);
        DoubleClickAt(c.localX);
        EXPECT_EQ(Selection(), c.selection) << c.text << " at " << c.localX;
        EXPECT_EQ(m_Field->GetCursorPosition(), c.selection.second);
        // The fields share one place on the screen, so the old one is marked and removed by the
        // frame before the next row clicks there.
        m_Field->SetObsolete(true);
        Frame();
    }
}

TEST_F(LabelInputTest, DragSelectsAndTheTextCursorFollowsTheMouse)
{
    LabelInput& field = AddField("abcdef");
    // 13 is nearest to boundary 12, index 1, and 37 to boundary 36, index 4.
    const Point_t<float> from = At(13);
    const Point_t<float> to = At(37);
    m_Input->MouseMove(from.x, from.y);
    Frame();
    EXPECT_EQ(CursorType(), 3) << "over the field";
    m_Input->LeftDown(from.x, from.y);
    // The flag tells that the left button is held, as it would be during a real drag.
    m_Input->MouseMove(to.x, to.y, MOUSE_FLAG_LEFT);
    m_Input->LeftUp(to.x, to.y);
    Frame();
    EXPECT_EQ(Selection(), std::make_pair(1, 4));
    EXPECT_EQ(field.GetCursorPosition(), 4);

    // A click outside drops the focus and, without a press inside, the cursor.
    m_Input->MouseMove(600, 600);
    m_Input->LeftDown(600, 600);
    m_Input->LeftUp(600, 600);
    Frame();
    EXPECT_FALSE(field.HasFocus());
    EXPECT_EQ(CursorType(), 0);
    EXPECT_EQ(Selection(), std::make_pair(1, 4)) << "without a caret, losing focus keeps the selection";
}

TEST_F(LabelInputTest, FocusMessagesAndTheCaret)
{
    LabelInput& field = AddField("abc");
    // Sent by AddField, when the field came into being.
    EXPECT_EQ(m_Messages->Count(MSG_TEXT_INPUT_CREATED), 1);
    field.SetCursorPosition(1, false, true);
    field.SetFocus(true);
    EXPECT_EQ(m_Messages->Count(MSG_TEXT_INPUT_FOCUSED), 0) << "no caret, no message";
    field.SetFocus(false);
    EXPECT_EQ(field.GetCursorPosition(), 1);

    field.SetCursorOffset(1, -2);
    // Creates the caret sprite as a child of the field. The field is not focused, so the caret
    // starts hidden.
    field.SetCursorImage(MakeImage(1, 2, 16));
    Sprite* caret = field.GetCaretSprite();
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->GetParent(), &field);
    EXPECT_FALSE(caret->IsVisible());
    EXPECT_EQ(field.GetCursorPosition(), 3) << "the caret's start drops the focus again: cursor to the end";
    field.SetFocus(true);
    // The earlier focus sent nothing, so this count comes from the focus with a caret alone.
    EXPECT_EQ(m_Messages->Count(MSG_TEXT_INPUT_FOCUSED), 1);
    EXPECT_TRUE(caret->IsVisible());
    field.SetCursorPosition(1, false, true);
    const Label* label = field.GetLabel();
    // The label's x, 12 for one character, and the cursor offset of 1. The caret is a child of the
    // field, like the label, so both use the same coordinates.
    EXPECT_FLOAT_EQ(caret->GetX(), label->GetX() + CaretX(1) + 1);
    EXPECT_FLOAT_EQ(caret->GetY(), label->GetY() - 2);
    // Children later in the sibling chain are drawn later, so the caret must be the last one to
    // appear on top of the text.
    GameNode* last = field.GetFirstChild();
    while (last && last->GetSibling())
        last = last->GetSibling();
    EXPECT_EQ(last, caret) << "drawn over the label";

    field.SetCursorPosition(0, false, true);
    field.SetCursorPosition(2, true, false);
    field.SetFocus(false);
    EXPECT_FALSE(caret->IsVisible());
    EXPECT_EQ(field.GetCursorPosition(), 3) << "with a caret, losing focus goes to the end";
    EXPECT_FALSE(field.HasSelection());

    field.SetCursorImage(nullptr);
    EXPECT_EQ(field.GetCaretSprite(), nullptr);
    // The plain pointer still works here: the sprite is only marked, and is destroyed by a later
    // frame.
    EXPECT_TRUE(caret->IsObsolete());

    field.SetObsolete(true);
    // The fixture's reference has to go as well, or the field would outlive the frame and no
    // destroyed message would come. The reference taken at the top is dead after that frame.
    m_Field = nullptr;
    Frame();
    EXPECT_EQ(m_Messages->Count(MSG_TEXT_INPUT_DESTROYED), 1);
}

TEST_F(LabelInputTest, KeyCallbacksLuaBeforeNative)
{
    // A key with its two handlers: the name of the Lua entry and what the native callback logs.
    struct Case
    {
        eSysKey key;
        const char* entry;
        const char* native;
    };
    const Case cases[] = {
        {KEY_RETURN, "onReturn", "return"},
        {KEY_ESCAPE, "onEscape", "escape"},
        {KEY_TAB, "onTab", "tab"},
    };
    LabelInput& field = AddField("abc");
    for (const Case& c : cases)
    {
        g_Calls.clear();
        // Each key drops the focus, so it has to be given again before every press that should
        // act.
        field.SetFocus(true);
        m_Log.clear();
        Press(c.key);
        EXPECT_FALSE(field.HasFocus()) << c.entry;
        EXPECT_EQ(Count(c.native), 1) << c.entry;
        EXPECT_TRUE(std::find(m_Log.begin(), m_Log.end(), "behind:keyup") == m_Log.end()) << "consumed";

        // Counts the call only if the sender is this very field, so a wrong sender shows as 0.
        ASSERT_TRUE(Run(std::string("calls = 0; field.") + c.entry +
                        " = function(sender) if sender == field then calls = calls + 1 end end"));
        field.SetFocus(true);
        Press(c.key);
        EXPECT_EQ(Show("calls"), "1") << c.entry;
        // Still 1 from the first press, when no Lua entry was set. The second press reached Lua
        // alone.
        EXPECT_EQ(Count(c.native), 1) << "a Lua handler wins";
        Press(c.key);
        EXPECT_EQ(Show("calls"), "1") << "not focused: nothing";
    }

    // The text callback: Lua wins as well, and fires only on a real change.
    ASSERT_TRUE(Run("changes = {}; field.textChanged = function(sender) changes[#changes + 1] = "
                    "sender:isVisible() end"));
    g_Calls.clear();
    // The field already holds "abc", so this is no change. The next call adds a letter and gives
    // the single entry.
    field.ChangeInputText("abc", false);
    field.ChangeInputText("abcd", false);
    EXPECT_EQ(Show("#changes"), "1");
    EXPECT_EQ(g_Calls.size(), 0u);
}

TEST_F(LabelInputTest, AFieldWithoutALabelIsInertButSafe)
{
    // Emptied first, so that the count below covers this object alone.
    Diagnostics().clear();
    SmartPtr<LabelInput> field = safe_dynamic_cast<LabelInput>(g_App->m_ObjectFactory->CreateObject(
        "LabelInput", Eval("{x = 100, y = 100, width = 200, height = 20, text = 'abc', focused = true}")));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetLabel(), nullptr);
    EXPECT_EQ(std::count_if(Diagnostics().begin(), Diagnostics().end(),
                            [](const std::string& d) { return d.find("no label") != std::string::npos; }),
              1);
    m_Root->AddChild(field.get());
    field->SetCursorImage(MakeImage(1, 2, 16));
    // Inside the field, which spans 100 to 300 by 100 to 120, so input does reach it.
    m_Input->Click(150, 110);
    m_Input->Type("xyz");
    Headless().SetClipboardText("pasted");
    Control('v');
    m_Input->LeftDown(150, 110, 0, true);
    Press(KEY_BACKSPACE);
    Press(KEY_LEFT);
    Frame();
    // The text from the table, the typed characters and the paste are all dropped, because there
    // is no label whose font could accept them.
    EXPECT_EQ(std::string(field->GetInputText()), "");
    EXPECT_EQ(field->CalcCharacterX(2, FONT_WIDTH_PADDED), 0.0f);
    // The focus does not depend on a label: the field still has it after the clicks and keys.
    EXPECT_TRUE(field->HasFocus());
    EXPECT_FLOAT_EQ(field->GetCaretSprite()->GetX(), 0.0f) << "the caret is not placed";
    field->SetObsolete(true);
}

TEST_F(LabelInputTest, PropertyKeys)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer(
        "<root><LabelInput id=\"f\" x=\"10\" y=\"20\" width=\"150\" height=\"24\" maxlength=\"12\" text=\"raw\xC3\xA9\" "
        "cursorx=\"1.5\" cursory=\"-2\" maxwidth=\"90\" selcolor=\"0x102030\" selbordercolor=\"0x405060\" "
        "selalpha=\"0.25\" selborderalpha=\"0.75\" leftoffset=\"1\" rightoffset=\"2\" topoffset=\"3\" "
        "bottomoffset=\"4\" cursorimage=\"single\" section=\"other\" durationon=\"300\">"
        "<Label id=\"label\" font=\"box\" section=\"widgets\" x=\"2\" />"
        "<Label id=\"caption\" font=\"box\" section=\"widgets\" text=\"Name\" y=\"-20\" />"
        "</LabelInput></root>"));
    SmartPtr<LabelInput> field =
        safe_dynamic_cast<LabelInput>(g_App->m_ObjectFactory->CreateObject(store.GetNode("f").get()));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetWidth(), 150);
    EXPECT_EQ(field->GetMaxLength(), 12);
    EXPECT_EQ(std::string(field->GetInputText()), "raw\xC3\xA9") << "data is taken unfiltered";
    EXPECT_EQ(field->GetMaxStringWidth(), 90);
    // The colour key sets red, green and blue, and the alpha comes from its own key, so the top
    // byte is masked out.
    EXPECT_EQ(field->GetSelectionColor().packed & 0xFFFFFFu, 0x102030u);
    EXPECT_FLOAT_EQ(field->GetSelectionColor().a, 0.25f);
    EXPECT_EQ(field->GetSelectionBorderColor().packed & 0xFFFFFFu, 0x405060u);
    EXPECT_FLOAT_EQ(field->GetSelectionBorderColor().a, 0.75f);
    const Region_t<int>& offsets = field->GetOffsets();
    // Packs the offsets into one number with a digit per side: 1 + 20 + 300 + 4000. Two swapped
    // sides would change it.
    EXPECT_EQ(offsets.left + 10 * offsets.right + 100 * offsets.top + 1000 * offsets.bottom, 4321);
    EXPECT_EQ(field->GetBlinkOn(), 300);
    EXPECT_EQ(field->GetBlinkOff(), 300) << "off defaults to on";
    ASSERT_TRUE(field->GetLabel() && field->GetCaption());
    // The child elements are told apart by their id, "label" and "caption", not by their order.
    EXPECT_EQ(field->GetLabel()->GetParent(), field.get());
    EXPECT_EQ(std::string(field->GetLabel()->GetText()), "raw\xC3\xA9");
    EXPECT_EQ(std::string(field->GetCaption()->GetText()), "Name");
    ASSERT_TRUE(field->GetCaretSprite());
    // Four characters although the text takes five bytes, as the last one needs two in UTF-8.
    EXPECT_EQ(field->GetCursorPosition(), 4) << "the unfocused caret puts the cursor at the end";
    // The label's x of 2, the width up to the cursor, and the cursorx of 1.5.
    EXPECT_FLOAT_EQ(field->GetCaretSprite()->GetX(), 2 + field->CalcCharacterX(4, FONT_WIDTH_PADDED) + 1.5f);
    EXPECT_FLOAT_EQ(field->GetCaretSprite()->GetY(), -2);

    // Lua keys, with both spellings.
    SmartPtr<LabelInput> lua = safe_dynamic_cast<LabelInput>(g_App->m_ObjectFactory->CreateObject(
        "LabelInput", Eval("{label = {class = 'Label', font = 'box', section = 'widgets'}, filter = 'abc',"
                           " maxWidth = 60, maxlength = 4, leftOffset = 1, rightoffset = 2, topOffset = 3,"
                           " bottomoffset = 4, selectionColor = 0x102030, bordercolor = {r = 1, g = 0, b = 0},"
                           " passwordmask = '*', password = true, focused = true}")));
    ASSERT_TRUE(lua);
    EXPECT_EQ(std::string(lua->GetFilter()), "abc");
    EXPECT_EQ(lua->GetMaxStringWidth(), 60);
    EXPECT_EQ(lua->GetMaxLength(), 4);
    EXPECT_EQ(lua->GetOffsets().bottom, 4);
    EXPECT_EQ(lua->GetSelectionColor().packed & 0xFFFFFFu, 0x102030u);
    EXPECT_FLOAT_EQ(lua->GetSelectionColor().a, 0.5f) << "the alpha is kept";
    // The table has no alpha, so the border colour comes out opaque. Alpha is the top byte of the
    // packed value.
    EXPECT_EQ(lua->GetSelectionBorderColor().packed, 0xFFFF0000u);
    EXPECT_TRUE(lua->IsPasswordMode());
    EXPECT_EQ(std::string(lua->GetPasswordMask()), "*");
    EXPECT_TRUE(lua->HasFocus());
    EXPECT_EQ(lua->GetLabel()->GetParent(), lua.get());
}

TEST_F(LabelInputTest, ResetReturnsToAFreshField)
{
    LabelInput& field = AddField("abc");
    field.SetCursorImage(MakeImage(1, 2, 16));
    // Both pointers are taken before the reset, because the field forgets the two sprites in it.
    // They can be read afterwards since no frame runs in between.
    Label* label = field.GetLabel();
    Sprite* caret = field.GetCaretSprite();
    field.SetFocus(true);
    field.SetPasswordMode(true);
    field.SetMaxLength(3);
    field.Reset();
    EXPECT_EQ(std::string(field.GetInputText()), "");
    EXPECT_FALSE(field.HasFocus());
    EXPECT_FALSE(field.IsPasswordMode());
    EXPECT_EQ(field.GetMaxLength(), -1);
    EXPECT_EQ(field.GetLabel(), nullptr);
    EXPECT_EQ(field.GetCaretSprite(), nullptr);
    EXPECT_TRUE(label->IsObsolete());
    EXPECT_TRUE(caret->IsObsolete());
    // Both durations are 0 after a reset, not the default of a new field. Another test shows that
    // a caret then stays on.
    EXPECT_EQ(field.GetBlinkOn() + field.GetBlinkOff(), 0);
    EXPECT_EQ(field.ReturnCallback().GetFunction(), nullptr);
    EXPECT_EQ(field.GetFunction(), &TextChanged) << "the text callback is the field's own, not a key callback";
}

TEST_F(LabelInputTest, RemoveSubStringClamps)
{
    // A range in characters, its end exclusive, and what is left of the text.
    struct Case
    {
        int from;
        int to;
        const char* result;
    };
    const Case cases[] = {
        {1, 3, "a\xC3\xA9"}, {-2, 1, "\xC3\xA9z\xC3\xA9"}, {2, 99, "a\xC3\xA9"}, {3, 3, "a\xC3\xA9z\xC3\xA9"},
        {3, 1, "a\xC3\xA9z\xC3\xA9"}, {4, 9, "a\xC3\xA9z\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        // Four characters in six bytes. Cutting at byte positions would split the accented
        // letters. A start of -2 counts as 0 and an end of 99 as 4, while an empty or reversed
        // range and a start at the end leave the text alone.
        UTF8String text("a\xC3\xA9z\xC3\xA9");
        LabelInput::RemoveSubString(text, c.from, c.to);
        EXPECT_EQ(std::string(text), c.result) << c.from << ".." << c.to;
    }
}

TEST_F(LabelInputTest, TheCaretBlinks)
{
    LabelInput& field = AddField("abc");
    field.SetCursorImage(MakeImage(1, 2, 16));
    field.SetFocus(true);
    Sprite* caret = field.GetCaretSprite();
    // Held here so that the old step can still be questioned after the field has dropped it.
    const std::shared_ptr<ModifierBlink> blink = field.GetBlinkStep();
    ASSERT_TRUE(blink);
    std::string seen;
    // Samples at 250, 500 and so on up to 1500 ms. A sample that falls on a switch sees the new
    // state: at 500 the caret is already off, at 1000 on again.
    for (int i = 0; i < 6; ++i)
    {
        m_Driver.Frame(250);
        seen += caret->GetColor().a > 0.5f ? '1' : '0';
    }
    EXPECT_EQ(seen, "100110") << "on 500 ms from the start, then off 500, on 500";

    // New times reach the running blink; a new image replaces the blink.
    field.SetBlinkDuration(100, 300);
    // The end of the blink is the visible state, so its hold is the on time of 100, and the hold
    // at the start is the off time of 300.
    EXPECT_EQ(blink->GetHoldAtEnd(), 100);
    EXPECT_EQ(blink->GetHoldAtStart(), 300);
    field.SetCursorImage(MakeImage(1, 2, 16));
    EXPECT_TRUE(blink->IsObsolete());
    EXPECT_EQ(field.GetCaretSprite(), caret) << "the caret sprite stays";
    const std::shared_ptr<ModifierBlink> second = field.GetBlinkStep();
    field.SetCursorImage(nullptr);
    EXPECT_TRUE(second->IsObsolete());
    EXPECT_EQ(field.GetBlinkStep(), nullptr);
}

TEST_F(LabelInputTest, ACaretAfterResetIsShownSteadily)
{
    LabelInput& field = AddField("abc");
    field.Reset();
    field.SetCursorImage(MakeImage(1, 2, 16));
    field.SetFocus(true);
    Sprite* caret = field.GetCaretSprite();
    // A blink step exists even with both durations at 0, so the steady caret is the work of the
    // step and not of its absence.
    ASSERT_TRUE(caret && field.GetBlinkStep());
    for (int i = 0; i < 8; ++i)
    {
        // Eight frames cover 2000 ms, two full cycles of the usual 500 on and 500 off.
        m_Driver.Frame(250);
        ASSERT_EQ(caret->GetColor().a, 1.0f) << "frame " << i;
    }
}

TEST_F(LabelInputTest, ADialogBindsTheTextCallbackToItsCommands)
{
    SmartPtr<Dialog> dialog = BuildDialog(
        "<Dialog id=\"d\" width=\"400\" height=\"200\"><Vector id=\"components\">"
        "<LabelInput name=\"name\" x=\"20\" y=\"20\" width=\"200\" height=\"20\">"
        "<Label id=\"label\" font=\"box\" section=\"widgets\" /></LabelInput>"
        "<LabelInput name=\"code\" command=\"CODE_CHANGED\" x=\"20\" y=\"60\" width=\"200\" height=\"20\">"
        "<Label id=\"label\" font=\"box\" section=\"widgets\" /></LabelInput>"
        "</Vector></Dialog>");
    ASSERT_TRUE(dialog);
    // The dialog has to be active and its Lua handler set before the texts change, so that the
    // commands are recorded from the first one on.
    m_Scene->ActivateDialog(dialog.get());
    Expose("dialog", dialog.get());
    ASSERT_TRUE(Run("commands = {}; dialog.handleCommand = function(self, command, sender)"
                    " commands[#commands + 1] = command end"));
    // The cast gives null for a missing child or one of another class, which the assertion below
    // catches.
    LabelInput* name = dynamic_cast<LabelInput*>(dialog->GetChild("name", true));
    LabelInput* code = dynamic_cast<LabelInput*>(dialog->GetChild("code", true));
    ASSERT_TRUE(name && code);
    EXPECT_EQ(name->GetTargetObject(), dialog.get());
    name->ChangeInputText("Ada", true);
    code->ChangeInputText("X1", true);
    // The same text again must send no command.
    code->ChangeInputText("X1", true);
    // The first field has no command attribute and sends its name, the second sends the command it
    // was given.
    EXPECT_EQ(Show("table.concat(commands, ',')"), "name,CODE_CHANGED") << "one command per real change";
    dialog->SetObsolete(true);
}
