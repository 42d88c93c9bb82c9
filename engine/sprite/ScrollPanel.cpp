/*
 * Builds a scrolling panel from property nodes or Lua tables and keeps its content, clip and bars
 * in step. Both loaders run the same sequence of size, components and bars, and end with
 * FinishBars, because the layout depends on the sizes of the bars. Later a wheel message or a drag
 * changes a bar's value, and the bar's native callback, OnScrollX or OnScrollY, turns that value
 * into an offset of the scroll area. The progress setters can also be called directly; they then
 * push the value into the bar so that both agree.
 */
#include "sprite/ScrollPanel.h"

#include <algorithm>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/ScrollMessageData.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"
#include "script/LuaIterator.h"
#include "sprite/Button.h"
#include "sprite/Slider.h"

namespace TZ2
{
namespace
{
const char* const SCROLL_AREA_NAME = "Scroll Area";
const char* const DIAGNOSTIC = "ScrollPanel";

// A template because descriptions come both as property values and as Lua tables. The result is
// null without an application or factory; AddComponent and TakeBar report such a null and carry
// on.
template <class D>
SmartPtr<GameNode> Make(const D& description)
{
    if (!g_App || !g_App->m_ObjectFactory)
        return SmartPtr<GameNode>();
    return g_App->m_ObjectFactory->CreateObject(description);
}
} // namespace

std::shared_ptr<Factory> ScrollPanel::Factory()
{
    return std::make_shared<NodeFactory<ScrollPanel>>();
}

ScrollPanel::ScrollPanel() : Sprite(0, 0), iInputListener(), m_ScrollArea(new Sprite(0, 0))
{
    m_ScrollArea->SetName(SCROLL_AREA_NAME);
    AddChild(m_ScrollArea.get());
}

ScrollPanel::~ScrollPanel() = default;

bool ScrollPanel::HandlesInput() const
{
    return true;
}

// The scroll area only grows here, so the order in which components are added does not matter. A
// node that is no sprite is linked too but has no size to count.
void ScrollPanel::AddComponent(GameNode* node)
{
    if (!node)
    {
        Platform::OutputDebugString("a missing component is left out\n", DIAGNOSTIC);
        return;
    }
    m_ScrollArea->AddChild(node);
    if (Sprite* sprite = dynamic_cast<Sprite*>(node))
    {
        // Measured from the component's top-left corner, whatever its anchor.
        const Point_t<float>& anchor = sprite->GetAnchorPoint().point;
        // A sprite at x 100 with its anchor 20 from the left and a width of 50 spans 80 to 130, so
        // the area must be at least 130 wide.
        const float right = sprite->GetX() - anchor.x + sprite->GetWidth();
        const float bottom = sprite->GetY() - anchor.y + sprite->GetHeight();
        if (right > m_ScrollArea->GetWidth())
            m_ScrollArea->SetWidth(right);
        if (bottom > m_ScrollArea->GetHeight())
            m_ScrollArea->SetHeight(bottom);
    }
}

// ---- Sizes ----

float ScrollPanel::GetVisibleWidth() const
{
    return GetWidth() - (m_VerticalBar ? m_VerticalBar->GetWidth() : 0.0f);
}

float ScrollPanel::GetVisibleHeight() const
{
    return GetHeight() - (m_HorizontalBar ? m_HorizontalBar->GetHeight() : 0.0f);
}

// The inverse of GetVisibleWidth: 300 visible with a vertical bar 20 wide asks for a panel of 320.
// SetWidth may still enlarge that to fit the horizontal bar.
void ScrollPanel::SetVisibleWidth(float width)
{
    SetWidth(width + (m_VerticalBar ? m_VerticalBar->GetWidth() : 0.0f));
}

void ScrollPanel::SetVisibleHeight(float height)
{
    SetHeight(height + (m_HorizontalBar ? m_HorizontalBar->GetHeight() : 0.0f));
}

// Sets the size as given, even below the visible part; the next SetWidth raises it again.
void ScrollPanel::SetScrollAreaWidth(float width)
{
    if (m_ScrollArea)
        m_ScrollArea->SetWidth(width);
}

void ScrollPanel::SetScrollAreaHeight(float height)
{
    if (m_ScrollArea)
        m_ScrollArea->SetHeight(height);
}

// A width too small for the bars is raised, not refused. With a vertical bar 20 wide and a
// horizontal bar of 150 in total, a request for 100 gives a panel of 150, puts the vertical bar at
// x 130 and leaves 130 visible.
void ScrollPanel::SetWidth(float width)
{
    if (m_HorizontalBar)
        width = std::max(width, m_HorizontalBar->GetTotalWidth());
    if (m_VerticalBar)
    {
        width = std::max(width, m_VerticalBar->GetWidth());
        m_VerticalBar->SetX(width - m_VerticalBar->GetWidth());
    }
    // The base must store the width first: GetVisibleWidth below and the clip rectangle are both
    // computed from GetWidth.
    Sprite::SetWidth(width);
    if (m_ScrollArea && m_ScrollArea->GetWidth() < GetVisibleWidth())
        m_ScrollArea->SetWidth(GetVisibleWidth());
    UpdateScrollAreaClipPolygon();
}

void ScrollPanel::SetHeight(float height)
{
    if (m_VerticalBar)
        height = std::max(height, m_VerticalBar->GetTotalHeight());
    if (m_HorizontalBar)
    {
        height = std::max(height, m_HorizontalBar->GetHeight());
        m_HorizontalBar->SetY(height - m_HorizontalBar->GetHeight());
    }
    Sprite::SetHeight(height);
    if (m_ScrollArea && m_ScrollArea->GetHeight() < GetVisibleHeight())
        m_ScrollArea->SetHeight(GetVisibleHeight());
    UpdateScrollAreaClipPolygon();
}

void ScrollPanel::UpdateScrollAreaClipPolygon()
{
    // In the panel's frame: the clip stays put while the scroll area moves.
    if (m_ScrollArea)
        m_ScrollArea->SetClipRect(Rectangle_t<float>(0, 0, GetVisibleWidth(), GetVisibleHeight()));
}

// ---- Scrolling ----

void ScrollPanel::SetScrollProgressX(float progress)
{
    // The overhang is the part of the content that does not fit. An area of 500 behind 300 visible
    // has 200, so progress 0.25 moves the area to x -50 and progress 1 to x -200, where its right
    // edge meets that of the visible part.
    const float overhang = m_ScrollArea->GetWidth() - GetVisibleWidth();
    m_ScrollArea->SetX(overhang > 0 ? -(progress * overhang) : 0.0f);
    // The bar reports only a changed value, so this does not come back for ever.
    if (m_HorizontalBar)
        m_HorizontalBar->SetValue(progress);
}

void ScrollPanel::SetScrollProgressY(float progress)
{
    const float overhang = m_ScrollArea->GetHeight() - GetVisibleHeight();
    m_ScrollArea->SetY(overhang > 0 ? -(progress * overhang) : 0.0f);
    if (m_VerticalBar)
        m_VerticalBar->SetValue(progress);
}

// The bar's value is passed on as the progress without rescaling, so the bar needs the range 0 to
// 1, the slider's default, for its ends to match those of the content.
void ScrollPanel::OnScrollX(BaseObject* target, BaseObject* sender)
{
    ScrollPanel* panel = dynamic_cast<ScrollPanel*>(target);
    Slider* bar = dynamic_cast<Slider*>(sender);
    if (panel && bar)
        panel->SetScrollProgressX(bar->GetValue());
}

void ScrollPanel::OnScrollY(BaseObject* target, BaseObject* sender)
{
    ScrollPanel* panel = dynamic_cast<ScrollPanel*>(target);
    Slider* bar = dynamic_cast<Slider*>(sender);
    if (panel && bar)
        panel->SetScrollProgressY(bar->GetValue());
}

bool ScrollPanel::OnMouseScroll(const ScrollMessageData& data)
{
    // Toward the start presses a decrease button, toward the end an increase button.
    auto pick = [&data](const SmartPtr<Slider>& bar) -> Button* {
        if (!bar)
            return nullptr;
        return data.up ? bar->GetDecreaseButton() : bar->GetIncreaseButton();
    };
    // The vertical bar gets its turn when the horizontal bar is missing or lacks the button for
    // this direction. With no button at all the message is not consumed and "onScroll" is not run.
    Button* button = pick(m_HorizontalBar);
    if (!button)
        button = pick(m_VerticalBar);
    if (!button)
        return false;
    // A Lua "onScroll" takes the place of the button's own step.
    button->TryExecuteMethod(GetLuaTable().QueryVar(PROP_ON_SCROLL), this);
    return true;
}

// ---- Data ----

void ScrollPanel::TakeBar(SmartPtr<Slider>& slot, SmartPtr<GameNode> made, bool horizontal)
{
    // The old bar goes before the new one is checked, so a description that makes no slider leaves
    // this side without a bar.
    if (slot)
    {
        slot->SetObsolete(true);
        slot.reset();
    }
    slot = safe_dynamic_cast<Slider>(made);
    if (!slot)
    {
        Platform::OutputDebugString(std::string(horizontal ? "the horizontal" : "the vertical") +
                                        " scroll bar is no slider and is left out\n",
                                    DIAGNOSTIC);
        return;
    }
    AddChild(slot.get());
    slot->SetTargetObject(this);
    slot->SetFunction(horizontal ? &OnScrollX : &OnScrollY);
    // The decrease button hangs before the slider's origin.
    if (Button* decrease = slot->GetDecreaseButton())
    {
        // A bar at x 0 with a decrease button 16 wide moves to x 16, so that the button starts at
        // 0. Only the place along the bar is set here; SetWidth and SetHeight set the other
        // coordinate.
        if (horizontal)
            slot->SetX(slot->GetX() + decrease->GetWidth());
        else
            slot->SetY(slot->GetY() + decrease->GetHeight());
    }
}

void ScrollPanel::FinishBars()
{
    // A maximum point still at 0 along the bar's direction is taken to mean that the description
    // gave no segment.
    if (m_VerticalBar && m_VerticalBar->GetMaxPoint().y == 0)
        m_VerticalBar->ResetButtonPosToImageSize();
    if (m_HorizontalBar && m_HorizontalBar->GetMaxPoint().x == 0)
        m_HorizontalBar->ResetButtonPosToImageSize();
    // Setting the unchanged size is not idle: it applies the minimum sizes, edge positions and
    // clip that follow from the bars, which were unknown when the size was first set.
    SetWidth(GetWidth());
    SetHeight(GetHeight());
}

void ScrollPanel::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    if (node->HasProperty(PROP_WIDTH))
        SetWidth(AbstractProperty::AsFloat(node->GetProp(PROP_WIDTH)));
    if (node->HasProperty(PROP_HEIGHT))
        SetHeight(AbstractProperty::AsFloat(node->GetProp(PROP_HEIGHT)));
    if (std::shared_ptr<PropertyVector> components = node->GetVector(PROP_VEC_COMPONENTS))
    {
        for (int i = 0; i < components->GetCount(); ++i)
        {
            SmartPtr<GameNode> component = Make(components->GetProp(i));
            AddComponent(component.get());
        }
    }
    if (node->HasProperty(PROP_SCROLLBAR_HORIZONTAL))
        TakeBar(m_HorizontalBar,
                Make(node->GetProp(PROP_SCROLLBAR_HORIZONTAL)), true);
    if (node->HasProperty(PROP_SCROLLBAR_VERTICAL))
        TakeBar(m_VerticalBar, Make(node->GetProp(PROP_SCROLLBAR_VERTICAL)),
                false);
    FinishBars();
}

void ScrollPanel::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    iInputListener::Setup(table);
    float size = 0;
    if (table.QueryKey(PROP_WIDTH, size))
        SetWidth(size);
    if (table.QueryKey(PROP_HEIGHT, size))
        SetHeight(size);
    LuaVar components;
    if (table.QueryKey(PROP_VEC_COMPONENTS, components) && components.IsTable())
    {
        for (LuaIterator<LuaVar> it(components); !it.IsEnded(); ++it)
        {
            if (!it.m_Value.IsTable())
            {
                Platform::OutputDebugString("a component that is no table is left out\n", DIAGNOSTIC);
                continue;
            }
            SmartPtr<GameNode> component = Make(it.m_Value);
            AddComponent(component.get());
        }
    }
    // Without a table under its key, a side keeps the bar it already has.
    const LuaVar horizontal = table.QueryVar(PROP_LUA_SCROLLBAR_HORIZONTAL);
    if (horizontal.IsTable())
        TakeBar(m_HorizontalBar, Make(horizontal), true);
    const LuaVar vertical = table.QueryVar(PROP_LUA_SCROLLBAR_VERTICAL);
    if (vertical.IsTable())
        TakeBar(m_VerticalBar, Make(vertical), false);
    FinishBars();
}
} // namespace TZ2
