/*
 * Edits one line of text from key, mouse and clipboard input and keeps the label, caret and
 * highlight in step with it. The listener methods turn an event into a cursor move, a selection or
 * an edit. InsertString and RemoveText build the new text in a copy and hand it to
 * ChangeInputText, which filters it, shows it, stores it and fires the change callback. Cursor and
 * selection are character indices into m_Text, so they are set again after an edit. Render draws
 * the highlight from the pixel positions that UpdateSelectionPositions last stored.
 */
#include "sprite/LabelInput.h"

#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "input/KeyboardMessageData.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "input/MouseMessageData.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/Platform.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "modifier/ModifierBlink.h"
#include "sprite/Label.h"

namespace TZ2
{
namespace
{
const int CURSOR_TEXT = 3;

// Where a double click stops a word: tab, period, comma, space.
const UTF8String& WordBoundaries()
{
    static const UTF8String wordBoundaries("\t., ");
    return wordBoundaries;
}

void SendTextInputMessage(int id)
{
    // A field may be built or destroyed while there is no application or message bus; the message
    // is then dropped.
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->SendMessage(Message(id));
}

// Letters compared whatever their case: the platform reports letter keys in
// lower case, with or without Shift.
unsigned long UpperCase(unsigned long character)
{
    // Only a to z change, so 'v' becomes 'V' and matches the Control shortcuts; digits and other
    // characters pass through.
    return (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
}
} // namespace

std::shared_ptr<Factory> LabelInput::Factory()
{
    return std::make_shared<NodeFactory<LabelInput>>();
}

LabelInput::LabelInput(Label* label, float x, float y, float width, float height)
    : Sprite(x, y, width, height), iInputListener(), iGuiMethod(), m_Focused(false), m_PasswordMode(false),
      m_PasswordMask(BULLET), m_RepeatDelay(REPEAT_DELAY), m_RepeatTime(0), m_RepeatCount(0), m_LeftHeld(false),
      m_RightHeld(false), m_DeleteHeld(false), m_MouseSelecting(false), m_WordSelected(false), m_SelectionStart(0),
      m_SelectionEnd(0), m_SelectionStartX(0), m_SelectionEndX(0), m_SelectionColor(0.5f, 1.0f, 0.0f, 1.0f),
      m_SelectionBorderColor(Color::Black), m_MaxLength(-1), m_CursorPosition(0), m_CursorOffsetX(0),
      m_CursorOffsetY(0), m_BlinkOn(DEFAULT_BLINK_TIME), m_BlinkOff(DEFAULT_BLINK_TIME), m_MaxStringWidth(-1),
      m_Label(label), m_TextCursor(CURSOR_TEXT)
{
    m_TextCursor.SetUser(this);
    if (m_Label)
    {
        m_Label->SetAutoFitHeight(false);
        // The label starts with the field's empty text, whatever it showed before. One that
        // already has a parent stays where it is.
        m_Label->SetText(m_Text);
        if (!m_Label->GetParent())
            GameTree::LinkNodeUnder(this, m_Label.get());
    }
    SetBlinkDuration(DEFAULT_BLINK_TIME, DEFAULT_BLINK_TIME);
    UpdateCursorSpritePosition();
    SendTextInputMessage(MSG_TEXT_INPUT_CREATED);
}

LabelInput::~LabelInput()
{
    SendTextInputMessage(MSG_TEXT_INPUT_DESTROYED);
    m_TextCursor.Reset();
    // The blink runs without end and without a client of its own: it would
    // stay in the animation tree after its caret has gone.
    if (m_BlinkStep)
        m_BlinkStep->SetObsolete(true);
}

void LabelInput::Reset()
{
    Sprite::Reset();
    iInputListener::Reset();
    m_Text.clear();
    m_Filter.clear();
    m_Focused = false;
    m_PasswordMode = false;
    m_PasswordMask = UTF8String(BULLET);
    m_MaxLength = -1;
    m_CursorPosition = 0;
    m_CursorOffsetX = 0;
    m_CursorOffsetY = 0;
    // The mark has to come before the pointer is cleared, since the field cannot reach the node
    // afterwards. The caption, caret and blink below follow the same order.
    if (m_Label)
        m_Label->SetObsolete(true);
    m_Label = nullptr;
    if (m_Caption)
        m_Caption->SetObsolete(true);
    m_Caption = nullptr;
    if (m_CaretSprite)
        m_CaretSprite->SetObsolete(true);
    m_CaretSprite = nullptr;
    if (m_BlinkStep)
        m_BlinkStep->SetObsolete(true);
    m_BlinkStep.reset();
    // Zero, not the constructor's default: a caret made after a reset stays shown until
    // SetBlinkDuration gives other times.
    m_BlinkOn = 0;
    m_BlinkOff = 0;
    m_RepeatDelay = REPEAT_DELAY;
    m_RepeatCount = 0;
    m_RepeatTime = 0;
    m_MouseSelecting = false;
    m_WordSelected = false;
    m_SelectionStart = 0;
    m_SelectionEnd = 0;
    m_Offsets = Region_t<int>();
    m_SelectionStartX = 0;
    m_SelectionEndX = 0;
    m_SelectionColor = Color(0.5f, 1.0f, 0.0f, 1.0f);
    m_SelectionBorderColor = Color::Black;
    m_MaxStringWidth = -1;
    m_TextCursor.Reset();
    ReleaseCallbacks();
    m_LeftHeld = false;
    m_RightHeld = false;
    m_DeleteHeld = false;
}

void LabelInput::Unbind(iGuiMethod& callback)
{
    callback.SetTargetObject(nullptr);
    callback.SetFunction(nullptr);
}

void LabelInput::ReleaseCallbacks()
{
    Unbind(m_ReturnCallback);
    Unbind(m_EscapeCallback);
    Unbind(m_TabCallback);
}

bool LabelInput::HandlesInput() const
{
    return true;
}

void LabelInput::ResetInputState()
{
    m_TextCursor.Reset();
}

bool LabelInput::IsInside(float x, float y)
{
    // A field from the factory is 0 by 0 until it is given a size, so the label's area is what
    // lets it take clicks.
    return Sprite::IsInside(x, y) || (m_Label && m_Label->IsInside(x, y));
}

// The repeat timer stays dormant: nothing raises the count above 0, so held
// keys repeat through the platform's repeated key-down messages.
void LabelInput::Tick(int ms)
{
    Sprite::Tick(ms);
    if (m_RepeatCount <= 0)
        return;
    m_RepeatTime += ms;
    if (m_RepeatTime > m_RepeatDelay)
    {
        m_RepeatTime = 0;
        m_RepeatDelay = REPEAT_INTERVAL;
        ++m_RepeatCount;
        HandleRepeatKeys();
    }
}

// ---- Label ----

bool LabelInput::HasUsableLabel() const
{
    return m_Label && m_Label->GetFont();
}

void LabelInput::ReportMissingLabel() const
{
    if (HasUsableLabel())
        return;
    Platform::OutputDebugString(std::string("LabelInput \"") + GetName() +
                                    (m_Label ? "\": its label has no font; no text can be entered\n"
                                             : "\": no label; no text can be entered\n"),
                                "LabelInput");
}

void LabelInput::TakeLabel(SmartPtr<Label>& slot, SmartPtr<Label> label, bool linkAlways)
{
    // Giving the same label again must not retire it, hence the comparison. A label that already
    // has a parent is moved under the field only when linkAlways is set.
    if (slot && slot != label)
        slot->SetObsolete(true);
    slot = label;
    if (slot && (linkAlways || !slot->GetParent()))
        GameTree::LinkNodeUnder(this, slot.get());
}

UTF8String LabelInput::DisplayString(const UTF8String& text) const
{
    if (!m_PasswordMode)
        return text;
    // The mask is appended whole, so a mask of two characters shows a three-character text as six.
    // ChangeInputText relies on that ratio when it cuts both strings.
    UTF8String masked;
    const int count = text.Length();
    for (int i = 0; i < count; ++i)
        masked.Append(static_cast<const std::string&>(m_PasswordMask));
    return masked;
}

void LabelInput::ShowText()
{
    if (m_Label)
        m_Label->SetText(DisplayString(m_Text));
}

void LabelInput::SetPasswordMode(bool on)
{
    m_PasswordMode = on;
    ShowText();
    UpdateSelectionPositions();
    UpdateCursorSpritePosition();
}

void LabelInput::SetPasswordMask(const UTF8String& mask)
{
    m_PasswordMask = mask;
    ShowText();
    UpdateSelectionPositions();
    UpdateCursorSpritePosition();
}

// ---- Text ----

bool LabelInput::IsValidCharacter(unsigned int character) const
{
    // The font is asked first, so a character the filter allows but the font lacks is still
    // refused. An empty filter allows whatever the font has.
    if (!HasUsableLabel() || !m_Label->GetFont()->HasCharacter(character))
        return false;
    return m_Filter.empty() || m_Filter.Find(static_cast<unsigned long>(character), 0) >= 0;
}

UTF8String LabelInput::FilterInvalidCharacters(const UTF8String& text) const
{
    UTF8String result;
    const int count = text.Length();
    for (int i = 0; i < count; ++i)
    {
        const unsigned long character = text.GetCharacter(i);
        if (IsValidCharacter(static_cast<unsigned int>(character)))
            result.Append(character);
    }
    return result;
}

void LabelInput::ChangeInputText(const UTF8String& text, bool cursorToEnd)
{
    UTF8String newText = FilterInvalidCharacters(text);
    UTF8String display = DisplayString(newText);
    // Text and shown form are shortened together until the line fits. With a two-character mask
    // the shown form drops two characters and the text one, so both keep describing the same
    // input. A limit of 0 or less, or a missing label, skips the cut.
    if (m_MaxStringWidth > 0 && m_Label)
    {
        while (!display.empty() && m_Label->GetStringWidth(display, FONT_WIDTH_RIGHT) > m_MaxStringWidth)
        {
            display.Truncate(display.Length() - (m_PasswordMode ? m_PasswordMask.Length() : 1));
            newText.Truncate(newText.Length() - 1);
        }
    }
    if (m_Label)
        m_Label->SetText(display);
    // The text is stored before the callback runs, so a handler that reads it gets the new one.
    // Text that comes out equal after filtering and cutting fires nothing.
    if (static_cast<const std::string&>(newText) != static_cast<const std::string&>(m_Text))
    {
        m_Text = newText;
        Fire(PROP_TEXT_CHANGED, *this);
    }
    if (cursorToEnd)
    {
        SetCursorPosition(m_Text.Length(), false, false);
        ResetSelection();
    }
    else
    {
        // Same index, but clamped again, as the text may now end before the cursor's old place.
        SetCursorPosition(m_CursorPosition, false, false);
    }
}

void LabelInput::RemoveSubString(UTF8String& text, int from, int to)
{
    const int length = text.Length();
    // The clamps let RemoveText pass a range that runs off either end. Backspace at the start asks
    // for -1 to 0, which becomes 0 to 0 and erases nothing; Delete at the end of five characters
    // asks for 5 to 6, which becomes 5 to 5.
    if (to > length)
        to = length;
    if (from < 0)
        from = 0;
    if (from < to && from < length)
        text.Erase(from, to - from);
}

void LabelInput::InsertString(const UTF8String& text)
{
    // The edit is made in a copy so that a refusal below leaves text, cursor and selection
    // untouched. With "hello", selection 1 to 3 and "X" given, the copy becomes "hlo", then
    // "hXlo", and the cursor ends at 2. An empty string just deletes the selection.
    UTF8String copy = m_Text;
    const UTF8String inserted = FilterInvalidCharacters(text);
    int at = m_CursorPosition;
    if (HasSelection())
    {
        RemoveSubString(copy, m_SelectionStart, m_SelectionEnd);
        at = m_SelectionStart;
    }
    if (at < copy.Length())
        copy.Insert(at < 0 ? 0 : at, inserted);
    else
        copy.Append(static_cast<const std::string&>(inserted));

    // A maximum below 1 means no limit. The count is taken with the selection already removed, so
    // characters in a full field can still be replaced.
    if (m_MaxLength >= 1 && copy.Length() > m_MaxLength)
        return;
    if (m_MaxStringWidth > 0 && m_Label && m_Label->GetStringWidth(copy, FONT_WIDTH_RIGHT) > m_MaxStringWidth)
        return;

    // The cursor passes the new characters only after the change, because SetCursorPosition clamps
    // to the current text: typing at the end of three characters needs index 4, which exists only
    // once the text has grown.
    SetCursorPosition(at, false, false);
    ChangeInputText(copy, false);
    SetCursorPosition(at + inserted.Length(), false, false);
    ResetSelection();
}

void LabelInput::InsertCharacter(unsigned int character)
{
    // Tested here although InsertString filters too: there a refused character would turn into an
    // empty string, and inserting that would delete the selection.
    if (!IsValidCharacter(character))
        return;
    InsertString(UTF8String(static_cast<unsigned long>(character)));
}

void LabelInput::RemoveText(bool backwards)
{
    if (m_Text.empty())
        return;
    // Without a selection a one-character range stands in for it. It may start at -1 or end past
    // the text, since the calls below clamp it.
    if (!HasSelection())
    {
        m_SelectionStart = backwards ? m_CursorPosition - 1 : m_CursorPosition;
        m_SelectionEnd = backwards ? m_CursorPosition : m_CursorPosition + 1;
    }
    UTF8String copy = m_Text;
    RemoveSubString(copy, m_SelectionStart, m_SelectionEnd);
    SetCursorPosition(m_SelectionStart, false, false);
    ChangeInputText(copy, false);
    ResetSelection();
}

// ---- Cursor and selection ----

void LabelInput::SetCursorPosition(int index, bool extend, bool clear)
{
    // The old index is kept because extending has to know which end of the selection the cursor
    // stood at.
    const int old = m_CursorPosition;
    const int length = m_Text.Length();
    if (index < 0)
        index = 0;
    if (index > length)
        index = length;
    m_CursorPosition = index;
    if (extend)
    {
        // Moves the end the cursor was at. With nothing selected both ends equal the old index, so
        // a step from 4 to 3 gives 3 to 4, and a step to 5 gives 4 to 5. With 2 to 5 selected and
        // the cursor at 5, a jump to 0 sets the end to 0, and UpdateSelectionPositions swaps the
        // ends into 0 to 2.
        if (old == m_SelectionStart && index < m_SelectionStart)
            m_SelectionStart = index;
        else if (old == m_SelectionEnd && old < index)
            m_SelectionEnd = index;
        else if (old == m_SelectionStart)
            m_SelectionStart = index;
        else
            m_SelectionEnd = index;
        UpdateSelectionPositions();
    }
    else if (clear)
    {
        ResetSelection();
    }
    UpdateCursorSpritePosition();
}

void LabelInput::ResetSelection()
{
    // Both ends meet at the cursor, so the cursor has to be moved first. This also ends a mouse
    // drag. The pixel positions stay as they were, because Render stops early when nothing is
    // selected.
    m_SelectionStart = m_CursorPosition;
    m_SelectionEnd = m_CursorPosition;
    m_MouseSelecting = false;
}

void LabelInput::UpdateSelectionPositions()
{
    if (m_SelectionStart > m_SelectionEnd)
        std::swap(m_SelectionStart, m_SelectionEnd);
    m_SelectionStartX = CalcCharacterX(m_SelectionStart, FONT_WIDTH_ADVANCE);
    m_SelectionEndX = CalcCharacterX(m_SelectionEnd, FONT_WIDTH_ADVANCE);
}

float LabelInput::CalcCharacterX(int index, eFontWidth kind) const
{
    if (!HasUsableLabel() || index <= 0)
        return 0;
    // The prefix goes through DisplayString, so in password mode positions follow the widths of
    // the mask and not of the hidden text.
    return m_Label->GetStringWidth(DisplayString(m_Text.SubString(0, index)), kind);
}

int LabelInput::CalcCursorPosFromCoord(const Point_t<float>& point)
{
    if (m_Text.empty() || !m_Label)
        return 0;
    const float x = m_Label->ToLocal(point.x, point.y).x;
    if (x <= 0)
        return 0;
    const int length = m_Text.Length();
    float previous = 0;
    // Finds the first boundary beyond x and takes it or the one before, whichever is nearer. With
    // boundaries at 0, 10 and 20, an x of 14 gives index 1 and an x of 15 gives 2, since a tie
    // goes to the right. A point past the last boundary gives the end of the text.
    for (int i = 0; i <= length; ++i)
    {
        const float a = CalcCharacterX(i, FONT_WIDTH_PADDED);
        if (a > x)
        {
            if (i == 0)
                return 0;
            return (x - previous < a - x) ? i - 1 : i;
        }
        previous = a;
    }
    return length;
}

void LabelInput::UpdateCursorSpritePosition()
{
    if (!m_CaretSprite || !HasUsableLabel())
        return;
    // The label's position is that of its anchor, so the anchor is taken off to reach the left
    // edge: a label at 10 with anchor 5 and 30 of text before the cursor puts the caret at 35,
    // plus the cursor offset.
    const float x = m_Label->GetX() + CalcCharacterX(m_CursorPosition, FONT_WIDTH_PADDED) -
                    m_Label->GetAnchorPoint().point.x + m_CursorOffsetX;
    const float y = m_Label->GetY() + m_CursorOffsetY;
    m_CaretSprite->SetLocation(x, y);
    GameTree::LinkNodeUnder(this, m_CaretSprite.get());
}

void LabelInput::SetCursorOffset(float x, float y)
{
    m_CursorOffsetX = x;
    m_CursorOffsetY = y;
    UpdateCursorSpritePosition();
}

// ---- Focus and caret ----

void LabelInput::SetFocus(bool focused)
{
    m_Focused = focused;
    // Without a caret sprite only the flag changes: no message is sent and the cursor stays. With
    // one, losing focus also puts the cursor at the end of the text and drops the selection.
    if (!m_CaretSprite)
        return;
    m_CaretSprite->SetVisible(focused);
    if (focused)
        SendTextInputMessage(MSG_TEXT_INPUT_FOCUSED);
    else
        SetCursorPosition(m_Text.Length(), false, true);
}

void LabelInput::SetCursorImage(std::shared_ptr<Image> image)
{
    if (image)
    {
        if (!m_CaretSprite)
            m_CaretSprite = new Sprite(0, 0);
        m_CaretSprite->SetImage(std::move(image));
        GameTree::LinkNodeUnder(this, m_CaretSprite.get());
        AddCursorModifier();
        UpdateCursorSpritePosition();
        return;
    }
    if (!m_CaretSprite)
        return;
    if (m_BlinkStep)
        m_BlinkStep->SetObsolete(true);
    m_BlinkStep.reset();
    m_CaretSprite->SetObsolete(true);
    m_CaretSprite = nullptr;
}

void LabelInput::SetBlinkDuration(int on, int off)
{
    // The times are kept as well as passed on, because AddCursorModifier builds later blinks from
    // them.
    m_BlinkOn = on;
    m_BlinkOff = off;
    if (m_BlinkStep)
        m_BlinkStep->SetHoldTimes(on, off);
}

// Shown for the on time, hidden for the off time, switching without fades and
// starting shown. With both times 0 the blink holds the caret shown.
void LabelInput::AddCursorModifier()
{
    if (!m_CaretSprite)
        return;
    // The running blink is retired first, or two of them would work on the same caret.
    if (m_BlinkStep)
        m_BlinkStep->SetObsolete(true);
    m_BlinkStep = Animate::Blink(m_CaretSprite.get(), 0.0f, 1.0f, 0, 0, m_BlinkOn, m_BlinkOff, -1);
    if (g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->Then(m_BlinkStep);
    // Matches the caret's visibility to the focus again. Without focus this also moves the cursor
    // to the end and clears the selection.
    SetFocus(m_Focused);
}

// ---- Callbacks ----

void LabelInput::Fire(const char* entry, iGuiMethod& callback)
{
    // The table is looked up at the call: a handler may replace itself.
    callback.TryExecuteMethod(GetLuaTable().QueryVar(entry), this);
}

void LabelInput::UseTextCursor(bool used)
{
    m_TextCursor.SetUsed(used);
}

// ---- Keys ----

bool LabelInput::ControlDown() const
{
    return Platform::IsKeyDown(KEY_CONTROL);
}

bool LabelInput::ShiftDown() const
{
    return Platform::IsKeyDown(KEY_SHIFT);
}

void LabelInput::CopyToClipboard(const UTF8String& text) const
{
    Platform::SetTextOnClipboard(g_App ? g_App->m_GameWindow.get() : nullptr, text);
}

void LabelInput::HandleRepeatKeys()
{
    // One action per call: when several keys are held, Left wins over Right and Right over Delete.
    if (m_LeftHeld)
        SetCursorPosition(m_CursorPosition - 1, ShiftDown(), true);
    else if (m_RightHeld)
        SetCursorPosition(m_CursorPosition + 1, ShiftDown(), true);
    else if (m_DeleteHeld)
        RemoveText(false);
}

bool LabelInput::OnKeyDown(const KeyboardMessageData& data)
{
    m_RepeatTime = 0;
    if (m_Focused)
    {
        // These cases only set a flag. HandleRepeatKeys at the end does the move or removal, so
        // the first key-down message and the platform's repeats take the same path.
        switch (data.GetKey())
        {
        case KEY_LEFT: m_LeftHeld = true; break;
        case KEY_RIGHT: m_RightHeld = true; break;
        case KEY_DELETE: m_DeleteHeld = true; break;
        default: break;
        }
        if (ControlDown())
        {
            switch (UpperCase(data.GetCharacter()))
            {
            case 'A':
                m_SelectionStart = 0;
                m_SelectionEnd = m_Text.Length();
                UpdateSelectionPositions();
                // Clear is false here, since clearing would collapse the selection just made.
                SetCursorPosition(m_Text.Length(), false, false);
                break;
            case 'C':
                // In password mode nothing is copied. Otherwise the selection is taken, or the
                // whole text when nothing is selected.
                if (!m_PasswordMode)
                    CopyToClipboard(HasSelection() ? m_Text.SubString(m_SelectionStart,
                                                                      m_SelectionEnd - m_SelectionStart)
                                                   : m_Text);
                break;
            case 'V':
                InsertString(Platform::GetTextFromClipboard(g_App ? g_App->m_GameWindow.get() : nullptr));
                break;
            case 'X':
                // With nothing selected the whole text is cut. In password mode it is removed
                // without being copied; the empty insert at the end does the removing.
                if (!HasSelection())
                {
                    m_SelectionStart = 0;
                    m_SelectionEnd = m_Text.Length();
                    UpdateSelectionPositions();
                }
                if (!m_PasswordMode)
                    CopyToClipboard(m_Text.SubString(m_SelectionStart, m_SelectionEnd - m_SelectionStart));
                InsertString(UTF8String());
                break;
            default: break;
            }
        }
    }
    HandleRepeatKeys();
    return m_Focused;
}

bool LabelInput::OnKeyUp(const KeyboardMessageData& data)
{
    m_RepeatDelay = REPEAT_DELAY;
    m_RepeatCount = 0;
    if (!m_Focused)
        return false;
    switch (data.GetKey())
    {
    // Backspace has no held flag and removes once, on release. Delete has already acted on key
    // down, so its case below only drops the flag.
    case KEY_BACKSPACE:
        RemoveText(true);
        return false;
    case KEY_TAB:
        // Focus is given up before the callback, so a handler that focuses this field again is not
        // overruled. Return and Escape keep the same order.
        SetFocus(false);
        Fire(PROP_ON_TAB, m_TabCallback);
        return true;
    case KEY_DELETE:
        m_DeleteHeld = false;
        return true;
    case KEY_RETURN:
        SetFocus(false);
        Fire(PROP_ON_RETURN, m_ReturnCallback);
        return true;
    case KEY_ESCAPE:
        SetFocus(false);
        UseTextCursor(false);
        Fire(PROP_ON_ESCAPE, m_EscapeCallback);
        return true;
    case KEY_END:
        SetCursorPosition(m_Text.Length(), ShiftDown(), true);
        return true;
    case KEY_HOME:
        SetCursorPosition(0, ShiftDown(), true);
        return true;
    case KEY_LEFT:
        m_LeftHeld = false;
        return true;
    case KEY_RIGHT:
        m_RightHeld = false;
        return true;
    default: return false;
    }
}

bool LabelInput::OnKeyTyped(const KeyboardMessageData& data)
{
    if (!m_Focused)
        return false;
    // The result is true even when InsertCharacter refuses the character.
    InsertCharacter(static_cast<unsigned int>(data.GetCharacter()));
    return true;
}

// ---- Mouse ----

void LabelInput::SelectWordAt(const Point_t<float>& point)
{
    const int p = CalcCursorPosFromCoord(point);
    m_SelectionStart = p;
    m_SelectionEnd = p;
    // The word starts after the last separator before the point, or at 0 when the search gives -1.
    // In "one two, six" a click at index 5 finds the space at 3 and the comma at 7, and selects 4
    // to 7, "two".
    m_SelectionStart = 1 + m_Text.FindLastOfSet(WordBoundaries(), p);
    const int f = m_Text.FindFirstOfSet(WordBoundaries(), p);
    // A space or tab after the word is selected with it, a period or comma is not: a click at
    // index 1 of "one two" selects 0 to 4. With no separator ahead f is -1 and end is 0, which the
    // check below turns into the end of the text.
    int end = f + 1;
    if (end > 0)
    {
        const unsigned long separator = m_Text.GetCharacter(f);
        if (separator == '.' || separator == ',')
            end = f;
    }
    if (end > m_Text.Length() || end == 0)
        end = m_Text.Length();
    m_SelectionEnd = end;
    UpdateSelectionPositions();
    SetCursorPosition(end, false, false);
    // Keeps the coming button release from stretching the selection to the mouse position.
    m_WordSelected = true;
}

bool LabelInput::OnMouseLeftDown(const MouseMessageData& data)
{
    m_WordSelected = false;
    if (!IsInside(data.x, data.y))
    {
        SetFocus(false);
    }
    else
    {
        SetFocus(true);
        if (data.m_DoubleClick)
        {
            SelectWordAt(data);
        }
        else
        {
            // The drag flag is set after the cursor moves, because a plain click clears the
            // selection and ResetSelection switches the flag off. With Shift held the click
            // extends the selection instead.
            SetCursorPosition(CalcCursorPosFromCoord(data), ShiftDown(), true);
            m_MouseSelecting = true;
        }
    }
    UseTextCursor(!IsObsolete() && m_Focused);
    return false;
}

bool LabelInput::OnMouseMoved(const MouseMessageData& data)
{
    if (m_Focused && m_MouseSelecting)
        SetCursorPosition(CalcCursorPosFromCoord(data), true, false);
    // The text cursor stays in use while a drag runs outside the field, and is given up once the
    // field is obsolete.
    UseTextCursor(!IsObsolete() && ((m_Focused && m_MouseSelecting) || IsInside(data.x, data.y)));
    return false;
}

bool LabelInput::OnMouseLeftUp(const MouseMessageData& data)
{
    if (m_Focused)
    {
        // A drag takes its last position from the release point and keeps the focus even when it
        // ends outside. Without a drag, a release outside drops the focus.
        if (m_MouseSelecting && !m_WordSelected)
            SetCursorPosition(CalcCursorPosFromCoord(data), true, false);
        else if (!m_MouseSelecting && !IsInside(data.x, data.y))
            SetFocus(false);
    }
    m_MouseSelecting = false;
    return false;
}

// ---- Drawing ----

void LabelInput::Render(Graphics& graphics)
{
    Sprite::Render(graphics);
    if (!HasSelection() || !HasUsableLabel())
        return;
    graphics.ResetSettings();
    const Point_t<float>& anchor = m_Label->GetAnchorPoint().point;
    // The rectangle is laid out in the label's own space, where the anchor is the origin, so the
    // anchor is taken off both coordinates.
    float x = m_SelectionStartX - anchor.x;
    const float y = static_cast<float>(m_Offsets.top) - anchor.y;
    float w = m_SelectionEndX - m_SelectionStartX;
    const float h = m_Label->GetTextBounds().height - static_cast<float>(m_Offsets.top) -
                    static_cast<float>(m_Offsets.bottom);
    // The side offsets apply only where the selection touches an end of the text. With offsets of
    // 4 left and 2 right, a full selection 100 wide starts 4 further right and is 94 wide; one in
    // the middle keeps its measured width.
    if (m_SelectionStart == 0)
    {
        x += static_cast<float>(m_Offsets.left);
        w -= static_cast<float>(m_Offsets.left);
    }
    if (m_SelectionEnd == m_Text.Length())
        w -= static_cast<float>(m_Offsets.right);

    // Both transformations are brought up to date before they are multiplied, or the highlight
    // could be drawn at an earlier position of the field or label.
    m_Label->UpdateTransformations();
    UpdateTransformations();
    graphics.PushTransformation(GetTransformation() * m_Label->GetTransformation());
    graphics.SetDrawMode(DRAW_LINES);
    graphics.SetColorAndAlpha(m_SelectionBorderColor);
    // The border lies one unit outside the fill on each side: an x of 10 and a width of 50 give 9
    // and 52.
    graphics.SetShape(Rectangle_t<float>(x - 1, y - 1, w + 2, h + 2));
    graphics.DrawOutline(true);
    graphics.SetDrawMode(DRAW_COLOR);
    graphics.SetColorAndAlpha(m_SelectionColor);
    graphics.SetShape(Rectangle_t<float>(x, y, w, h));
    graphics.Draw();
    // Balances the push above; the settings are then reset so that the highlight's colour and draw
    // mode do not carry over to what is drawn next.
    graphics.PopTransformation();
    graphics.ResetSettings();
}
} // namespace TZ2
