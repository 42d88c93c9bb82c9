#pragma once

#include <memory>

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "core/iTask.h"
#include "input/iInputListener.h"
#include "math/Point.h"
#include "sprite/Label.h"

namespace TZ2
{
class GameNode;
class PropertyNode;
class SharedFactory;
class Sprite;

// Shows the tooltip text of the sprite under the mouse. As a frame task it
// finds, each frame, the front-most visible sprite with a tooltip under the
// mouse (nothing drawn before the last dialog counts), waits the show delay
// while the mouse stays on it, then shows the renderer sprite with that text
// near the mouse for the remove delay. As a custom input listener it only
// watches the mouse.
//
// Its creator attaches it to the task manager and adds it to the input
// handler's custom listeners.
class Tooltip : public iTask, public BaseObject, public iInputListener
{
public:
    Tooltip(GameNode* root, int showDelay, int removeDelay, Sprite* renderer);
    // No renderer; delays 1000 and 10000.
    explicit Tooltip(SmartPtr<GameNode> root);
    ~Tooltip() override;

    // Builds tooltips on that root, then SetProperties or Setup.
    static std::shared_ptr<SharedFactory> Factory(SmartPtr<GameNode> root);

    virtual void SetProperties(PropertyNode* node);
    void Setup(const LuaVar& table) override;
    void OnInitialize() override;
    void OnUpdate(int elapsed) override;
    // Remembers the position; never consumed.
    bool OnMouseMoved(const MouseMessageData& data) override;

    // Nothing for the current renderer; the old one is marked obsolete.
    void SetRenderer(Sprite* renderer);
    void RemoveRenderer();
    // Hidden, as the root's last child, so that it draws over everything.
    void LinkRenderer();
    // The search for the candidate below node.
    void VisitAllChildren(GameNode* node);

    Sprite* GetRenderer() const { return m_Renderer.get(); }
    SmartPtr<Sprite> GetCurrentSprite() const { return m_CurrentSprite.lock(); }
    int GetShowDelay() const { return m_ShowDelay; }
    int GetRemoveDelay() const { return m_RemoveDelay; }
    void SetShowDelay(int ms) { m_ShowDelay = ms; }
    void SetRemoveDelay(int ms) { m_RemoveDelay = ms; }

    // Distance of the tooltip below the mouse, and beside it when it does not fit below.
    static const int OFFSET_BELOW = 24;
    static const int OFFSET_BESIDE = 16;

private:
    // Below the mouse, else beside it, kept inside the game window.
    void Place();

    SmartPtr<Sprite> m_Renderer;
    WeakPtr<GameNode> m_Root;
    WeakPtr<Sprite> m_CurrentSprite;
    WeakPtr<Sprite> m_Candidate;
    Point_t<float> m_MousePosition;
    int m_ShowCountdown;
    int m_ShowDelay;
    int m_TimeLeft;
    int m_RemoveDelay;
};

// The tooltip renderer: a label in a bordered, pale yellow box. A max width
// above 0 wraps the text to it and shrinks the box to the text.
class ToolTipLabel : public Label
{
public:
    ToolTipLabel();

    static std::shared_ptr<TZ2::Factory> Factory();

    // The text shown, fitted to the max width.
    void SetToolTipText(const std::string& text) override;
    void Render(Graphics& graphics) override;
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;

    const Color& GetBoxColor() const { return m_BackgroundColor; }
    const Color& GetBorderColor() const { return m_BorderColor; }
    float GetPadding() const { return m_Padding; }
    float GetTipMaxWidth() const { return m_TipMaxWidth; }

private:
    // Word wrap when both widths are set.
    void ChooseWrapStyle();

    Color m_BackgroundColor;
    Color m_BorderColor;
    float m_Padding;
    float m_TipMaxWidth;
};
} // namespace TZ2
