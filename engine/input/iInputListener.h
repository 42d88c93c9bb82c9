#pragma once

namespace TZ2
{
class LuaVar;
class KeyboardMessageData;
class MouseMessageData;
class ScrollMessageData;
class ScaleMessageData;

// The interface of everything that takes input from the input handler: widgets
// and the board inside the tree, and custom listeners outside it. Each On
// handler answers whether it consumed the input; the base consumes nothing.
class iInputListener
{
public:
    iInputListener();
    iInputListener(const iInputListener&) = default;
    iInputListener& operator=(const iInputListener&) = default;
    // Leaves the input handler's custom list.
    virtual ~iInputListener();

    // Self and children active, not modal.
    virtual void Reset();
    // Reads "inputActive", "selfInputActive", "childrenInputActive" and "modal",
    // each only when it is a boolean.
    virtual void Setup(const LuaVar& table);
    // Writes the flags that differ from the defaults.
    virtual void Save(LuaVar& table) const;

    virtual bool OnKeyDown(const KeyboardMessageData& data);
    virtual bool OnKeyUp(const KeyboardMessageData& data);
    virtual bool OnKeyTyped(const KeyboardMessageData& data);
    virtual bool OnMouseMoved(const MouseMessageData& data);
    virtual bool OnMouseLeftDown(const MouseMessageData& data);
    virtual bool OnMouseLeftUp(const MouseMessageData& data);
    virtual bool OnMouseMiddleDown(const MouseMessageData& data);
    virtual bool OnMouseMiddleUp(const MouseMessageData& data);
    virtual bool OnMouseRightDown(const MouseMessageData& data);
    virtual bool OnMouseRightUp(const MouseMessageData& data);
    virtual bool OnMouseScroll(const ScrollMessageData& data);
    virtual bool OnMouseLeave();
    virtual bool OnScale(const ScaleMessageData& data);
    // Drops hover, pressed and drag states; each listener says what it holds.
    virtual void ResetInputState();

    // Switches the listener's own input; switching it off resets its state.
    void SetInputListenerActive(bool active);
    bool IsInputListenerActive() const { return m_SelfInputActive; }
    void SetChildrenInputActive(bool active) { m_ChildrenInputActive = active; }
    bool IsChildrenInputActive() const { return m_ChildrenInputActive; }
    // A modal listener hides every listener drawn before it.
    void SetModal(bool modal) { m_Modal = modal; }
    bool IsModal() const { return m_Modal; }

protected:
    bool m_SelfInputActive;
    bool m_ChildrenInputActive;
    bool m_Modal;
};
} // namespace TZ2
