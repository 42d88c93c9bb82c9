#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/iGuiMethod.h"
#include "input/iInputListener.h"
#include "math/Color.h"
#include "math/Point.h"
#include "script/NodeMethod.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class AbstractPainter;
class Button;
class PropertyNode;
class PropertyVector;
class SceneManager;

// What a dialog's drag is doing.
enum eDialogDragState
{
    DIALOG_DRAG_IDLE = 0,
    DIALOG_DRAG_PRESSED = 1, // pressed, not yet moved far enough
    DIALOG_DRAG_DRAGGING = 2,
};

// A window of the game: a sprite holding its widgets (the components) under a
// content node of its own. Widgets without a callback of their own report to
// the dialog, which turns the click into a command string for the script's
// "handleCommand" and then for HandleCommand. The dialog can paint its frame
// into its own image through a painter, darken the whole window behind
// itself, centre itself in the window and be dragged. As a modal listener it
// keeps input from everything drawn before it.
class Dialog : public Sprite, public iInputListener
{
public:
    typedef iGuiMethod::Function Callback;

    explicit Dialog(std::shared_ptr<SceneManager> sceneManager = std::shared_ptr<SceneManager>());
    ~Dialog() override;

    // Builds dialogs for this scene manager, held weakly, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory(std::shared_ptr<SceneManager> sceneManager);

    // ---- Node, sprite and listener ----
    // Also keeps the node for the background keys Show reads.
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // Back to the defaults; the content node and the stored property node stay.
    void Reset() override;
    // Writes only the dialog's keys that differ from their defaults.
    void Save(LuaVar& target) const override;
    // Updates the painted image, lays the cover over the window, then draws.
    void Render(Graphics& graphics) override;
    // The painter's preferred size when enlarging; a repeated request does nothing.
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    bool HandlesInput() const override;
    void ResetInputState() override;
    bool OnMouseMoved(const MouseMessageData& data) override;
    bool OnMouseLeftDown(const MouseMessageData& data) override;
    bool OnMouseLeftUp(const MouseMessageData& data) override;

    // ---- Dialog ----
    // Background image, centring, children's input on, then the show hooks.
    virtual void Show();
    // Children's input off, then the hide hooks.
    virtual void Hide();
    // Keeps the painted background in step with the size and the painter.
    virtual void Update();
    // Links the node under the content node; with bind, every widget of its
    // subtree that has no callback yet reports to this dialog.
    virtual void AddComponent(GameNode* node, bool bind);
    // The descendant of that name; when it is a widget, its callback becomes
    // fn (the target stays, or becomes target). Null when there is none.
    virtual GameNode* BindComponent(const std::string& name, Callback fn);
    virtual GameNode* BindComponent(const std::string& name, BaseObject* target, Callback fn);
    // Hooks of derived dialogs, after the script's "onShow" and "onHide".
    virtual void OnShow();
    virtual void OnHide();

    // The same on a given node; null gives null.
    static GameNode* BindComponent(GameNode* node, Callback fn);
    static GameNode* BindComponent(GameNode* node, BaseObject* target, Callback fn);

    // A click on the named button runs the member function of this dialog,
    // through the button's script "onClick". Null when there is no such node.
    template <class T>
    Button* BindButton(const std::string& name, void (T::*method)())
    {
        return BindButton(name, std::function<void()>(BindToNode(static_cast<T*>(this), method)));
    }
    Button* BindButton(const std::string& name, std::function<void()> call);

    // One object per entry, built by the application's object factory, added in order.
    void AddComponents(const std::shared_ptr<PropertyVector>& list, bool bind);

    // The node name of a game node, else an empty text.
    static const std::string& GetComponentName(BaseObject* object);
    // The callback bound widgets report to: target is the dialog, sender the widget.
    static void HandleCommand_Callback(BaseObject* target, BaseObject* sender);
    // For close buttons: closes the target dialog.
    static void CloseDialog_Callback(BaseObject* target, BaseObject* sender);

    // Leaves the scene that holds the dialog.
    void CloseDialog();
    // With autocenter on: the middle of the game window, on whole pixels.
    void DoAutoCenter();

    // Takes effect at the next size request that changes.
    void SetAutoEnlarge(bool autoEnlarge);
    bool GetAutoEnlarge() const { return m_AutoEnlarge; }
    // A new painter is marked for repainting; the size stays.
    void SetPainter(std::shared_ptr<AbstractPainter> painter);
    const std::shared_ptr<AbstractPainter>& GetPainter() const { return m_Painter; }

    // Dialogs that its scene opens later go beneath this one: a question that
    // must stay in sight and in reach until it is answered.
    void SetStaysOnTop(bool staysOnTop) { m_StaysOnTop = staysOnTop; }
    bool StaysOnTop() const { return m_StaysOnTop; }
    // While it is open in its scene (in the scene's list, linked and not
    // obsolete), that scene stays in front: a switch to another scene waits
    // until the dialog has gone. For a question whose answer decides whether
    // there is to be a next scene at all.
    void SetHoldsScene(bool holdsScene) { m_HoldsScene = holdsScene; }
    bool HoldsScene() const { return m_HoldsScene; }
    void SetMovable(bool movable) { m_Movable = movable; }
    bool IsMovable() const { return m_Movable; }
    void SetAutoCenter(bool autoCenter) { m_AutoCenter = autoCenter; }
    bool GetAutoCenter() const { return m_AutoCenter; }
    void SetSoftware(bool software) { m_Software = software; }
    bool IsSoftware() const { return m_Software; }
    // Alpha 0: no cover.
    void SetCoverColor(const Color& color) { m_CoverColor = color; }
    const Color& GetCoverColor() const { return m_CoverColor; }
    float GetRequestedWidth() const { return m_RequestedWidth; }
    float GetRequestedHeight() const { return m_RequestedHeight; }
    int GetDragState() const { return m_DragState; }
    GameNode* GetContentNode() const { return m_ContentNode.get(); }
    const std::shared_ptr<PropertyNode>& GetPropertyNode() const { return m_PropertyNode; }

protected:
    // Links the content node as the last child, once.
    void LinkContentNode();
    // Moves the dialog by the mouse's way since the last step.
    void DragTo(const MouseMessageData& data);
    // The painter a data form describes: a node, or a blueprint by its name.
    void SetPainterFromNode(PropertyNode* node);
    // Calls the script function of that name with the dialog's table, when there is one.
    void CallScriptHook(const char* name);

    std::weak_ptr<SceneManager> m_SceneManager;
    Point_t<float> m_LastMousePosition;
    Point_t<float> m_PressPosition;
    int m_DragState;
    Color m_CoverColor;
    float m_RequestedWidth;
    float m_RequestedHeight;
    bool m_AutoEnlarge;
    bool m_AutoCenter;
    bool m_Movable;
    bool m_Software;
    bool m_StaysOnTop = false;
    bool m_HoldsScene = false;
    std::shared_ptr<AbstractPainter> m_Painter;
    std::shared_ptr<PropertyNode> m_PropertyNode;
    SmartPtr<GameNode> m_ContentNode;

private:
    void InitializeDialogLua();
};
} // namespace TZ2
