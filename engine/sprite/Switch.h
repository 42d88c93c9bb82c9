#pragma once

#include <memory>

#include "core/TZVector.h"
#include "core/WeakPtr.h"
#include "sprite/Button.h"

namespace TZ2
{
// The check box and radio button: a button whose click toggles a checked
// state (the button's state bit 8), shown by a second set of frames, with
// its own "on" and "off" sounds. Switches of one group id form a radio group
// across the whole program: checking one unchecks every other, and a checked
// member cannot be unchecked by a click.
//
// Frame layouts: 8 frames (normal, hover, pressed, disabled; then the same
// checked) or 6 frames (normal, hover, pressed; then the same checked).
// Every change of the checked state is reported to the node's Lua
// "checkedChanged"; a click goes to the native callback and then to the Lua
// "onClick". An extra click area (typically the caption beside the box)
// counts as part of the switch.
class Switch : public Button
{
public:
    explicit Switch(float x = 0, float y = 0, std::shared_ptr<Image> image = nullptr, BaseObject* target = nullptr,
                    Function callback = nullptr);
    ~Switch() override;

    static std::shared_ptr<TZ2::Factory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // The button's (unchecked, silently), and no group.
    void Reset() override;
    void Save(LuaVar& target) const override;
    void UpdateVisualState() override;
    // 6, or 8 and more.
    bool IsValidFrameCount(int count) const override;
    // Also inside the visible extra click area.
    bool IsInside(float x, float y) override;
    bool OnMouseLeftUp(const MouseMessageData& data) override;

    // Nothing when unchanged; checking unchecks the group's others first.
    virtual void SetChecked(bool checked);
    bool IsChecked() const { return HasState(BUTTON_CHECKED); }
    // Does not reconcile the checked states of the group.
    void SetGroupId(int id) { m_GroupId = id; }
    int GetGroupId() const { return m_GroupId; }
    // Held weakly; null removes it.
    void SetExtraClickArea(Sprite* area) { m_ExtraClickArea = area; }
    Sprite* GetExtraClickArea() const { return m_ExtraClickArea.lock().get(); }

    // Every switch alive, in order of construction. Owns nothing.
    static TZVector<Switch*> g_GlobalSwitches;

private:
    int m_GroupId;
    WeakPtr<Sprite> m_ExtraClickArea;
};
} // namespace TZ2
