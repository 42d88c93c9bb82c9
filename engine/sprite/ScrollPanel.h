#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "input/iInputListener.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Slider;

// Shows a larger area of content through the panel: the components live in
// one plain sprite, the scroll area, which is clipped to the visible part of
// the panel and moved by two optional scroll bars (sliders), the horizontal
// one along the bottom edge and the vertical one along the right edge. A
// wheel message presses a step button of a bar (the horizontal bar's first),
// unless the panel's Lua "onScroll" takes it.
//
// After every SetWidth and SetHeight the scroll area is at least as large as
// the visible part and its clip rectangle covers exactly the visible part.
class ScrollPanel : public Sprite, public iInputListener
{
public:
    ScrollPanel();
    ~ScrollPanel() override;

    static std::shared_ptr<TZ2::Factory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    bool HandlesInput() const override;
    bool OnMouseScroll(const ScrollMessageData& data) override;

    // Links the node into the scroll area, which grows to hold a sprite.
    virtual void AddComponent(GameNode* node);

    // The panel less the bars.
    float GetVisibleWidth() const;
    float GetVisibleHeight() const;
    void SetVisibleWidth(float width);
    void SetVisibleHeight(float height);
    // The clip rectangle is not updated.
    void SetScrollAreaWidth(float width);
    void SetScrollAreaHeight(float height);
    // 0 shows the start, 1 the end; content that fits does not move.
    void SetScrollProgressX(float progress);
    void SetScrollProgressY(float progress);
    void UpdateScrollAreaClipPolygon();

    // The bars' callbacks; the target is the panel, the sender the bar.
    static void OnScrollX(BaseObject* target, BaseObject* sender);
    static void OnScrollY(BaseObject* target, BaseObject* sender);

    Sprite* GetScrollArea() const { return m_ScrollArea.get(); }
    Slider* GetHorizontalBar() const { return m_HorizontalBar.get(); }
    Slider* GetVerticalBar() const { return m_VerticalBar.get(); }

private:
    // Replaces the bar of one side by what the description made; anything but
    // a slider is reported and left out.
    void TakeBar(SmartPtr<Slider>& slot, SmartPtr<GameNode> made, bool horizontal);
    // The automatic segments of bars without one, then the layout.
    void FinishBars();

    SmartPtr<Sprite> m_ScrollArea;
    SmartPtr<Slider> m_HorizontalBar;
    SmartPtr<Slider> m_VerticalBar;
};
} // namespace TZ2
