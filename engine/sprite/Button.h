#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/TZVector.h"
#include "core/iGuiMethod.h"
#include "input/KeyStroke.h"
#include "framework/MouseCursorCounter.h"
#include "input/iInputListener.h"
#include "sprite/HitMask.h"
#include "sprite/Sprite.h"

namespace TZ2
{
// Bits of a button's state.
enum eButtonState
{
    BUTTON_HOVER = 1,    // the pointer is over the button
    BUTTON_PRESSED = 2,  // pressed by the mouse or a fire key, not yet released
    BUTTON_DISABLED = 4, // shown disabled; clicks and fire keys do nothing
    BUTTON_CHECKED = 8,  // a switch that is on
};

// The clickable sprite. Its frames show the state (normal, hover, pressed,
// disabled; fewer frames are shared), it plays its sounds on hover, press and
// a blocked press, shows the pointing hand (cursor type 2) while hovered or
// pressed, and reports a click to the node's Lua "onClick" function when the
// node's table holds one, else to its native callback.
//
// A click needs the press and the release inside (dragging out and back in
// still clicks). A fire key clicks once per press of the key: the typed
// character clicks, and so does the key-up of a key that went down on this
// button, unless the typed character already did.
class Button : public Sprite, public iInputListener, public iGuiMethod, public iHitMask
{
public:
    // Keeps the frame it starts with until the first state change.
    explicit Button(float x = 0, float y = 0, std::shared_ptr<Image> image = nullptr, BaseObject* target = nullptr,
                    Function callback = nullptr);
    ~Button() override;

    static std::shared_ptr<TZ2::Factory> Factory();

    // ---- Node, sprite, listener and hit mask ----
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // Back to a freshly made button, keeping image, target and callback.
    void Reset() override;
    void Save(LuaVar& target) const override;
    // Inside the shape and, when there is a mask, on a solid pixel of it.
    bool IsInside(float x, float y) override;
    bool HandlesInput() const override;
    // Drops hover and pressed and gives up the cursor.
    void ResetInputState() override;
    // Nothing for the current image; a new one shows the state's frame at once.
    void SetImage(std::shared_ptr<Image> image) override;
    bool OnMouseMoved(const MouseMessageData& data) override;
    bool OnMouseLeftDown(const MouseMessageData& data) override;
    bool OnMouseLeftUp(const MouseMessageData& data) override;
    bool OnKeyDown(const KeyboardMessageData& data) override;
    bool OnKeyUp(const KeyboardMessageData& data) override;
    bool OnKeyTyped(const KeyboardMessageData& data) override;
    // Frame 0 of the image, whatever frame is shown.
    std::shared_ptr<ImageFrame> GetHitMaskFrame() const override;

    // ---- Button ----
    // Chooses the cursor use and the frame for the state.
    virtual void UpdateVisualState();
    virtual bool IsValidFrameCount(int count) const;
    virtual void SetEnabled(bool enabled);
    // The sprite's actions, then "enabled": a call that sets the state (by
    // Lua truth) when the animation reaches it, which becomes the result.
    std::shared_ptr<Modifier> AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration) override;
    // Nothing when the bit already has that value.
    virtual void SetState(eButtonState bit, bool on);
    // The sound of that id from the section of the entry "section", once.
    virtual void PlaySound(const std::string& id) const;

    bool IsEnabled() const { return !HasState(BUTTON_DISABLED); }
    bool HasState(eButtonState bit) const { return (m_State & static_cast<unsigned>(bit)) != 0; }
    unsigned GetState() const { return m_State; }

    // An empty name removes the entry.
    void SetSoundId(const std::string& id, const std::string& name);
    void SetSoundSection(const std::string& section);
    const std::map<std::string, std::string>& GetSounds() const { return m_Sounds; }

    void AddFireKeyCode(unsigned long code);
    // A piece of fire-key text: "#" and hexadecimal digits for a code, else its first character.
    void AddFireKey(const UTF8String& piece);
    // Replaces the fire keys by the comma-separated pieces of the text.
    void SetFireKeys(const std::string& text);
    const TZVector<KeyStroke>& GetFireKeys() const { return m_FireKeys; }
    const MouseCursorCounter& GetCursorCounter() const { return m_CursorCounter; }

protected:
    // Calls the node's Lua "onClick", else the native callback.
    void Click();
    bool IsFireKey(const KeyboardMessageData& data) const;

    MouseCursorCounter m_CursorCounter;
    unsigned m_State;
    std::map<std::string, std::string> m_Sounds;
    TZVector<KeyStroke> m_FireKeys;
    // The pressed bit came from a fire key going down here and no click has
    // followed yet; only then does the key's release click.
    bool m_PressedByKey;

private:
    void InitializeButtonLua();
};
} // namespace TZ2
