/*
 * Turns mouse and key messages into state bits, frames, sounds, cursor use and clicks for a
 * clickable sprite. The input handlers test the pointer with IsInside or the key with IsFireKey,
 * then change hover and pressed through SetState, which ends in the virtual UpdateVisualState to
 * pick frame and cursor. Click runs on a release inside or for a fire key, before the pressed bit
 * is cleared. The handlers share m_State, while m_PressedByKey keeps the typed and up messages of
 * one key press from clicking twice.
 */
#include "sprite/Button.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "core/Utils.h"
#include "framework/Application.h"
#include "input/KeyboardMessageData.h"
#include "input/MouseMessageData.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"

namespace TZ2
{
namespace
{
const int CURSOR_POINTING_HAND = 2;
} // namespace

std::shared_ptr<Factory> Button::Factory()
{
    return std::make_shared<NodeFactory<Button>>();
}

Button::Button(float x, float y, std::shared_ptr<Image> image, BaseObject* target, Function callback)
    : Sprite(x, y, std::move(image)), iInputListener(), iGuiMethod(target, callback), iHitMask(-1),
      m_CursorCounter(CURSOR_POINTING_HAND), m_State(0), m_PressedByKey(false)
{
    m_CursorCounter.SetUser(this);
    InitializeButtonLua();
}

Button::~Button()
{
    m_CursorCounter.Reset();
}

// Writes m_State directly instead of through SetState, so no test event is sent and
// UpdateVisualState is not called here. The cursor use therefore has to be dropped explicitly.
void Button::Reset()
{
    Sprite::Reset();
    iHitMask::Reset();
    iInputListener::Reset();
    m_State = 0;
    m_PressedByKey = false;
    m_CursorCounter.Reset();
    m_Sounds.clear();
    m_FireKeys.clear();
}

bool Button::HandlesInput() const
{
    return true;
}

// The disabled and checked bits survive, so a disabled button stays disabled.
void Button::ResetInputState()
{
    SetState(BUTTON_HOVER, false);
    SetState(BUTTON_PRESSED, false);
    m_PressedByKey = false;
    m_CursorCounter.Reset();
}

void Button::SetImage(std::shared_ptr<Image> image)
{
    if (image == m_Image)
        return;
    Sprite::SetImage(std::move(image));
    UpdateVisualState();
}

// Taking the mask from one fixed frame keeps the clickable area the same while hover and press
// change the picture.
std::shared_ptr<ImageFrame> Button::GetHitMaskFrame() const
{
    if (!m_Image || m_Image->GetFrameCount() == 0)
        return nullptr;
    return m_Image->GetFrame(0);
}

bool Button::IsInside(float x, float y)
{
    const Rectangle_t<float>& bounds = m_Shape->GetBoundingRect();
    if (bounds.width <= 0 || bounds.height <= 0)
        return false;
    const Point_t<float> local = ToLocal(x, y);
    if (!m_Shape->Contains(local))
        return false;
    // "No mask" counts as a hit: the shape decides alone.
    return CheckHitMask(local) != HITMASK_MISS;
}

// ---- State ----

void Button::UpdateVisualState()
{
    const bool disabled = HasState(BUTTON_DISABLED);
    const bool hovered = HasState(BUTTON_HOVER);
    const bool pressed = HasState(BUTTON_PRESSED);
    // Disabling a hovered button gives up the pointing hand at once, because SetState ends here.
    m_CursorCounter.SetUsed(!IsObsolete() && !disabled && (hovered || pressed));

    // The sum belongs to the else branch, so disabled gives 3 whatever the other bits say. Hover
    // and press together give 2, either alone gives 1. With a two-frame image both 2 and 3 are
    // lowered to 1.
    int frame = disabled ? 3 : (hovered ? 1 : 0) + (pressed ? 1 : 0);
    // Images with fewer frames share their last one; no frames give -1, no frame.
    if (m_Image && frame >= m_Image->GetFrameCount())
        frame = m_Image->GetFrameCount() - 1;
    SetCurrentFrame(frame);
}

// Any count will do, because UpdateVisualState lowers the frame to what the image has.
bool Button::IsValidFrameCount(int) const
{
    return true;
}

void Button::SetEnabled(bool enabled)
{
    SetState(BUTTON_DISABLED, !enabled);
}

void Button::SetState(eButtonState bit, bool on)
{
    if (HasState(bit) == on)
        return;
    // From hover plus disabled (5), clearing BUTTON_DISABLED gives 5 & ~4 = 1, so the hover frame
    // returns without a mouse move.
    if (on)
        m_State |= static_cast<unsigned>(bit);
    else
        m_State &= ~static_cast<unsigned>(bit);
    if (bit == BUTTON_DISABLED && TestEventsOn())
        TestEvent((on ? "disabled " : "enabled ") + GetName());
    if (bit == BUTTON_CHECKED && TestEventsOn())
        TestEvent((on ? "checked " : "unchecked ") + GetName());
    UpdateVisualState();
}

// ---- Sounds ----

void Button::SetSoundId(const std::string& id, const std::string& name)
{
    if (name.empty())
        m_Sounds.erase(id);
    else
        m_Sounds[id] = name;
}

// The section sits in the same map as the sound names. An empty section erases the entry, and
// PlaySound then stays silent for every id.
void Button::SetSoundSection(const std::string& section)
{
    SetSoundId(SOUND_ID_SECTION, section);
}

void Button::PlaySound(const std::string& id) const
{
    const auto sound = m_Sounds.find(id);
    const auto section = m_Sounds.find(SOUND_ID_SECTION);
    if (sound == m_Sounds.end() || section == m_Sounds.end())
        return;
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    if (!resources)
        return;
    if (std::shared_ptr<Sound> sample = resources->GetSound(sound->second, section->second))
        sample->PlaySample(1.0f, 0.0f, 1.0f, false);
}

// ---- Fire keys ----

void Button::AddFireKeyCode(unsigned long code)
{
    m_FireKeys.push_back(KeyStroke(code));
}

void Button::AddFireKey(const UTF8String& piece)
{
    if (piece.empty())
        return;
    // Going through unsigned int keeps a negative result from sign-extending where unsigned long
    // has 64 bits: -1 becomes 0xffffffff.
    if (piece[0] == '#')
        AddFireKeyCode(static_cast<unsigned long>(static_cast<unsigned int>(Utils::ParseInt(piece))));
    else
        AddFireKeyCode(piece.GetCharacter(0));
}

// Spaces are dropped before splitting, so "a, #20" gives the character a and the code 0x20. A
// space or comma as a fire key must therefore be written as a code, and a longer piece such as
// "enter" counts only as its first character.
void Button::SetFireKeys(const std::string& text)
{
    std::string compact;
    for (char c : text)
        if (c != ' ')
            compact += c;
    TZVector<std::string> pieces;
    Utils::SplitString(compact, pieces, ",", false);
    m_FireKeys.clear();
    for (const std::string& piece : pieces)
        AddFireKey(piece);
}

bool Button::IsFireKey(const KeyboardMessageData& data) const
{
    return m_FireKeys.contains(static_cast<const KeyStroke&>(data), &KeyStroke::Equals);
}

// ---- Input ----

void Button::Click()
{
    if (TestEventsOn())
        TestEvent("click " + GetName());
    TryExecuteMethod(GetLuaTable().QueryVar(PROP_ON_CLICK), this);
}

bool Button::OnMouseMoved(const MouseMessageData& data)
{
    const bool leftHeld = (data.m_Flags & MOUSE_FLAG_LEFT) != 0;
    if (HasState(BUTTON_PRESSED) || !leftHeld)
    {
        const bool hit = IsInside(data.x, data.y);
        // Tested before SetState, while the old bit still tells whether the pointer has just
        // entered; the sound plays once per entry, not on each move.
        if (hit && !HasState(BUTTON_HOVER) && !HasState(BUTTON_DISABLED))
            PlaySound(SOUND_ID_OVER);
        SetState(BUTTON_HOVER, hit);
    }
    else
    {
        // A press that began elsewhere does not light the button.
        SetState(BUTTON_HOVER, false);
    }
    return false;
}

bool Button::OnMouseLeftDown(const MouseMessageData& data)
{
    const bool hit = IsInside(data.x, data.y);
    bool consumed = false;
    if (hit && HasState(BUTTON_DISABLED))
    {
        PlaySound(SOUND_ID_DISABLED);
    }
    else if (hit)
    {
        PlaySound(SOUND_ID_CLICK);
        // The press now belongs to the mouse, so releasing a fire key that was already held will
        // not click.
        m_PressedByKey = false;
        SetState(BUTTON_PRESSED, true);
        consumed = true;
    }
    SetState(BUTTON_HOVER, hit);
    return consumed;
}

// The handler run by Click still sees the pressed bit set. A release outside clicks nothing, but
// still ends the press.
bool Button::OnMouseLeftUp(const MouseMessageData& data)
{
    const bool hit = IsInside(data.x, data.y);
    bool consumed = false;
    if (hit && !HasState(BUTTON_DISABLED) && HasState(BUTTON_PRESSED))
    {
        Click();
        // Off until the next move, which plays "over" again.
        SetState(BUTTON_HOVER, false);
        consumed = true;
    }
    else
    {
        SetState(BUTTON_HOVER, hit);
    }
    m_PressedByKey = false;
    SetState(BUTTON_PRESSED, false);
    return consumed;
}

bool Button::OnKeyDown(const KeyboardMessageData& data)
{
    if (HasState(BUTTON_DISABLED) || !IsFireKey(data))
        return false;
    m_PressedByKey = true;
    SetState(BUTTON_PRESSED, true);
    return true;
}

// After key down, typed, key up, the click happens here and the cleared flag stops OnKeyUp from
// clicking again. After key down, key up with no typed message, OnKeyUp clicks instead.
bool Button::OnKeyTyped(const KeyboardMessageData& data)
{
    if (HasState(BUTTON_DISABLED) || !IsFireKey(data))
        return false;
    m_PressedByKey = false;
    Click();
    SetState(BUTTON_PRESSED, false);
    return true;
}

bool Button::OnKeyUp(const KeyboardMessageData& data)
{
    if (HasState(BUTTON_DISABLED) || !IsFireKey(data))
        return false;
    // Only the release of a key that pressed this button, and only when its
    // typed character has not clicked already: one click per key press.
    const bool click = m_PressedByKey && HasState(BUTTON_PRESSED);
    m_PressedByKey = false;
    if (click)
        Click();
    SetState(BUTTON_PRESSED, false);
    return true;
}
} // namespace TZ2
