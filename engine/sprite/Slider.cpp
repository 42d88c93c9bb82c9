/*
 * Turns presses, drags and step clicks into a value, and a value into the place of the thumb. The
 * holder's location and m_Value express the same fraction of the segment: SetValue goes from value
 * to place, UpdateButtonPosAndValue from place to value, and both report last. A drag begins in
 * OnMouseLeftDown, which fixes m_DragOrigin and sets the thumb's pressed bit; OnMouseMoved relies
 * on both until OnMouseLeftUp clears the bit. The automatic segment is computed from the thumb's
 * size, so a thumb must be in place before ResetButtonPosToImageSize has an effect.
 */
#include "sprite/Slider.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "math/Math.h"
#include "sprite/Button.h"

namespace TZ2
{
namespace
{
float Distance(const Point_t<float>& a, const Point_t<float>& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Null when there is no description, application or factory; the install methods take null as
// having no such part.
SmartPtr<GameNode> Create(AbstractProperty* description)
{
    if (!description || !g_App || !g_App->m_ObjectFactory)
        return SmartPtr<GameNode>();
    return g_App->m_ObjectFactory->CreateObject(description);
}
} // namespace

std::shared_ptr<Factory> Slider::Factory()
{
    return std::make_shared<NodeFactory<Slider>>();
}

Slider::Slider()
    : Sprite(0, 0), iInputListener(), iGuiMethod(), m_Enabled(true), m_Value(0), m_MinValue(0), m_MaxValue(1),
      m_Vertical(false), m_MinPoint(0, 0), m_MaxPoint(0, 0), m_DragOrigin(0, 0), m_ThumbHolder(new GameNode())
{
}

Slider::Slider(float x, float y, std::shared_ptr<Image> track, std::shared_ptr<Image> thumb, BaseObject* target,
               Function callback)
    : Slider()
{
    SetX(x);
    SetY(y);
    AttachHolder();
    SetTargetObject(target);
    SetFunction(callback);
    if (track)
        SetImage(std::move(track));
    if (thumb)
    {
        m_Thumb.reset(new Button(0, 0, std::move(thumb), target, callback));
        m_ThumbHolder->AddChild(m_Thumb.get());
        // Setting the value it already has places the holder without reporting a change.
        SetValue(m_Value);
    }
    // Last, because it needs the thumb and reads the sizes of both thumb and track.
    ResetButtonPosToImageSize();
}

Slider::~Slider() = default;

// The constructor with images and both loaders come through here; the parent test keeps a repeated
// load from adding the holder twice.
void Slider::AttachHolder()
{
    if (!m_ThumbHolder->GetParent())
        AddChild(m_ThumbHolder.get());
}

bool Slider::HandlesInput() const
{
    return true;
}

// ---- Value and thumb ----

void Slider::ReportChange()
{
    TryExecuteMethod(GetLuaTable().QueryVar(PROP_VALUE_CHANGED), this);
}

void Slider::SetValue(float value)
{
    // The old value is kept because the report has to wait until the value and the holder are up
    // to date, so that a handler reads the new state. A handler that sets the same value again
    // causes no further report, which ends the exchange between a bar and its ScrollPanel.
    const float previous = m_Value;
    m_Value = value;
    UpdateButtonPosByValue();
    if (value != previous)
        ReportChange();
}

// Moves the thumb but leaves m_Value alone, even outside the new range, and reports nothing.
void Slider::SetMinValue(float value)
{
    m_MinValue = value;
    UpdateButtonPosByValue();
}

void Slider::SetMaxValue(float value)
{
    m_MaxValue = value;
    UpdateButtonPosByValue();
}

void Slider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    for (Button* part : {m_Thumb.get(), m_IncreaseButton.get(), m_DecreaseButton.get()})
        if (part)
            part->SetEnabled(enabled);
}

void Slider::UpdateButtonPosByValue()
{
    // Value 4 in the range 0 to 10 gives 0.4, so on a segment from x 10 to x 110 the holder goes
    // to x 50. With the range reversed, 10 to 0, the same value gives 0.6 and x 70.
    const float range = m_MaxValue - m_MinValue;
    // An empty range has no fraction: the thumb sits at the minimum point.
    const float t = range != 0 ? std::fabs((m_Value - m_MinValue) / range) : 0.0f;
    m_ThumbHolder->SetLocation(m_MinPoint.x + (m_MaxPoint.x - m_MinPoint.x) * t,
                               m_MinPoint.y + (m_MaxPoint.y - m_MinPoint.y) * t);
}

// Needs the m_DragOrigin set by OnMouseLeftDown, which turns the pointer's position into the
// slider's own frame.
void Slider::UpdateButtonPosAndValue(float x, float y)
{
    const Point_t<float> local(x - m_DragOrigin.x, y - m_DragOrigin.y);
    Point_t<float> nearest = m_MinPoint;
    Math::FindNearestPoint(local, m_MinPoint, m_MaxPoint, &nearest);
    m_ThumbHolder->SetLocation(nearest.x, nearest.y);
    const float length = Distance(m_MinPoint, m_MaxPoint);
    // A segment without length has no fraction: the value is the minimum.
    const float fraction = length > 0 ? Distance(m_MinPoint, nearest) / length : 0.0f;
    // On a segment from x 10 to x 110, a nearest point at x 60 gives the fraction 0.5, and the
    // range 0 to 20 makes that 10. The value comes from the point on the segment, not from the
    // pointer, so a pointer beyond an end yields that end's value.
    m_Value = m_MinValue + fraction * (m_MaxValue - m_MinValue);
    ReportChange();
}

// Insets both ends by half the thumb, so a thumb centred on the holder stays within the track. A
// horizontal track of 200 by 20 with a thumb 30 wide gets the segment (15, 10) to (185, 10).
void Slider::ResetButtonPosToImageSize()
{
    if (!m_Thumb)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    const float tw = m_Thumb->GetWidth();
    const float th = m_Thumb->GetHeight();
    if (m_Vertical)
    {
        m_MinPoint = Point_t<float>(w / 2, th / 2);
        m_MaxPoint = Point_t<float>(w / 2, h - th / 2);
    }
    else
    {
        m_MinPoint = Point_t<float>(tw / 2, h / 2);
        m_MaxPoint = Point_t<float>(w - tw / 2, h / 2);
    }
    UpdateButtonPosByValue();
}

void Slider::PositionScrollBarButtons()
{
    const float w = GetWidth();
    const float h = GetHeight();
    if (m_Vertical)
    {
        // Anchored by its bottom edge at y 0, a button 16 high covers y -16 to 0. This is the
        // overhang for which ScrollPanel::TakeBar shifts a bar.
        if (m_DecreaseButton)
        {
            m_DecreaseButton->SetAnchorPoint(ANCHOR_BOTTOM);
            m_DecreaseButton->SetLocation(w / 2, 0);
        }
        if (m_IncreaseButton)
        {
            m_IncreaseButton->SetAnchorPoint(ANCHOR_TOP);
            m_IncreaseButton->SetLocation(w / 2, h);
        }
    }
    else
    {
        if (m_DecreaseButton)
        {
            m_DecreaseButton->SetAnchorPoint(ANCHOR_RIGHT);
            m_DecreaseButton->SetLocation(0, h / 2);
        }
        if (m_IncreaseButton)
        {
            m_IncreaseButton->SetAnchorPoint(ANCHOR_LEFT);
            m_IncreaseButton->SetLocation(w, h / 2);
        }
    }
}

// Only a horizontal slider has its buttons counted: a track of 200 with two buttons of 16 gives
// 232. ScrollPanel uses this as its minimum width.
float Slider::GetTotalWidth() const
{
    float width = GetWidth();
    if (!m_Vertical)
        for (const Button* part : {m_DecreaseButton.get(), m_IncreaseButton.get()})
            if (part)
                width += part->GetWidth();
    return width;
}

float Slider::GetTotalHeight() const
{
    float height = GetHeight();
    if (m_Vertical)
        for (const Button* part : {m_DecreaseButton.get(), m_IncreaseButton.get()})
            if (part)
                height += part->GetHeight();
    return height;
}

void Slider::OnIncreaseButtonClick(BaseObject* target, BaseObject*)
{
    if (Slider* slider = dynamic_cast<Slider*>(target))
    {
        // In the range 0 to 1 the step is 0.1; from 0.95 the sum 1.05 is cut to 1. SetValue does
        // not clamp, so the limit has to be applied here, and a click at the end changes and
        // reports nothing.
        const float step = (slider->m_MaxValue - slider->m_MinValue) / 10;
        slider->SetValue(std::min(slider->m_Value + step, slider->m_MaxValue));
    }
}

void Slider::OnDecreaseButtonClick(BaseObject* target, BaseObject*)
{
    if (Slider* slider = dynamic_cast<Slider*>(target))
    {
        const float step = (slider->m_MaxValue - slider->m_MinValue) / 10;
        slider->SetValue(std::max(slider->m_Value - step, slider->m_MinValue));
    }
}

// ---- Mouse ----

bool Slider::OnMouseLeftDown(const MouseMessageData& data)
{
    if (!m_Enabled || !m_Thumb)
        return false;
    // The thumb is tested apart from the track because it may reach beyond the track's edges.
    const bool onThumb = m_Thumb->IsInside(data.x, data.y);
    if (!onThumb && !IsInside(data.x, data.y))
        return false;
    m_DragOrigin = GetScreenLocation();
    if (onThumb)
    {
        // Keeps the grip: the thumb does not jump under the pointer.
        const Point_t<float> holder = m_ThumbHolder->GetScreenLocation();
        // With the slider at x 100, the holder at 150 and the pointer at 156, the origin becomes
        // 106. The pointer then maps to 156 - 106 = 50, just where the holder is. A press on the
        // bare track keeps the origin 100 and maps to 56.
        m_DragOrigin.x += data.x - holder.x;
        m_DragOrigin.y += data.y - holder.y;
    }
    UpdateButtonPosAndValue(data.x, data.y);
    // The pressed bit doubles as the drag flag for OnMouseMoved and OnMouseLeftUp.
    m_Thumb->SetState(BUTTON_PRESSED, true);
    m_Thumb->SetState(BUTTON_HOVER, true);
    return true;
}

bool Slider::OnMouseMoved(const MouseMessageData& data)
{
    if (!m_Enabled || !m_Thumb)
        return false;
    // The bit decides, not the pointer's place, so a drag goes on when the pointer leaves the
    // thumb. The move is never consumed, even during a drag.
    if (m_Thumb->HasState(BUTTON_PRESSED))
        UpdateButtonPosAndValue(data.x, data.y);
    else
        m_Thumb->SetState(BUTTON_HOVER, m_Thumb->IsInside(data.x, data.y));
    return false;
}

bool Slider::OnMouseLeftUp(const MouseMessageData& data)
{
    if (!m_Thumb)
        return false;
    const bool onThumb = m_Thumb->IsInside(data.x, data.y);
    // Must be read before the pressed bit is cleared below. The bit is cleared for a disabled
    // slider too, so one disabled during a drag does not stay pressed.
    const bool consumed = m_Enabled && (onThumb || IsInside(data.x, data.y)) && m_Thumb->HasState(BUTTON_PRESSED);
    m_Thumb->SetState(BUTTON_HOVER, onThumb);
    m_Thumb->SetState(BUTTON_PRESSED, false);
    return consumed;
}

// ---- Parts ----

void Slider::InstallThumb(SmartPtr<Button> thumb)
{
    // Setup may pass in the button that is already installed; the comparison keeps it from being
    // marked obsolete.
    if (m_Thumb && m_Thumb != thumb)
        m_Thumb->SetObsolete(true);
    m_Thumb = thumb;
    if (!m_Thumb)
        return;
    m_Thumb->SetInputListenerActive(false);
    m_ThumbHolder->AddChild(m_Thumb.get());
    SetValue(m_Value);
}

// Unlike the thumb, a step button keeps its own input, since its click callback is what changes
// the value. If the new node is no button, the slot stays empty and the old button is gone all the
// same.
void Slider::InstallStepButton(SmartPtr<Button>& slot, SmartPtr<GameNode> made, Function callback)
{
    if (slot)
        slot->SetObsolete(true);
    slot = safe_dynamic_cast<Button>(made);
    if (!slot)
        return;
    slot->SetTargetObject(this);
    slot->SetFunction(callback);
    AddChild(slot.get());
}

// The fields are assigned directly and not through the setters, so going back to the defaults
// reports no change.
void Slider::Reset()
{
    Sprite::Reset();
    iInputListener::Reset();
    m_Enabled = true;
    m_Value = 0;
    m_MinValue = 0;
    m_MaxValue = 1;
    m_Vertical = false;
    m_MinPoint = m_MaxPoint = m_DragOrigin = Point_t<float>(0, 0);
    for (SmartPtr<Button>* part : {&m_Thumb, &m_IncreaseButton, &m_DecreaseButton})
    {
        if (*part)
            (*part)->SetObsolete(true);
        part->reset();
    }
}

void Slider::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);
    AttachHolder();
    auto number = [node](const char* key) { return AbstractProperty::AsFloat(node->GetProp(key)); };
    if (node->HasProperty(PROP_ENABLED))
        SetEnabled(AbstractProperty::AsBool(node->GetProp(PROP_ENABLED)));
    if (node->HasProperty(PROP_MINVALUE))
        SetMinValue(number(PROP_MINVALUE));
    if (node->HasProperty(PROP_MAXVALUE))
        SetMaxValue(number(PROP_MAXVALUE));
    if (node->HasProperty(PROP_VERTICAL))
        SetVertical(AbstractProperty::AsBool(node->GetProp(PROP_VERTICAL)));
    // One given coordinate is enough to turn the automatic segment off; the others keep their
    // current values.
    bool segmentGiven = false;
    // Both arrays are matched by index, so their orders must stay the same.
    float* const coordinates[] = {&m_MinPoint.x, &m_MinPoint.y, &m_MaxPoint.x, &m_MaxPoint.y};
    const char* const keys[] = {PROP_MINX, PROP_MINY, PROP_MAXX, PROP_MAXY};
    for (int i = 0; i < 4; ++i)
    {
        if (node->HasProperty(keys[i]))
        {
            *coordinates[i] = number(keys[i]);
            segmentGiven = true;
        }
    }
    if (node->HasProperty(PROP_NODE_BUTTON))
        InstallThumb(safe_dynamic_cast<Button>(Create(node->GetProp(PROP_NODE_BUTTON))));
    if (node->HasProperty(PROP_NODE_INCREASEBUTTON))
        InstallStepButton(m_IncreaseButton, Create(node->GetProp(PROP_NODE_INCREASEBUTTON)), &OnIncreaseButtonClick);
    if (node->HasProperty(PROP_NODE_DECREASEBUTTON))
        InstallStepButton(m_DecreaseButton, Create(node->GetProp(PROP_NODE_DECREASEBUTTON)), &OnDecreaseButtonClick);
    // Comes after the thumb and the vertical flag, which decide the inset and the axis.
    if (!segmentGiven)
        ResetButtonPosToImageSize();
}

void Slider::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    iInputListener::Setup(table);
    AttachHolder();

    // The thumb is made first and installed after the other keys.
    SmartPtr<Button> thumb;
    bool thumbGiven = false;
    const LuaVar description = table.QueryVar(PROP_NODE_BUTTON);
    if (description.IsTable() || description.IsLightUserData())
    {
        thumbGiven = true;
        Button* existing = nullptr;
        // An existing button is looked for first and used as it is; only a table that holds none
        // is handed to the factory as a description.
        if (description.Query(existing) && existing)
            thumb.reset(existing);
        else if (description.IsTable() && g_App && g_App->m_ObjectFactory)
            thumb = safe_dynamic_cast<Button>(g_App->m_ObjectFactory->CreateObject(description));
    }

    bool flag = false;
    if (table.QueryKey(PROP_ENABLED, flag))
        SetEnabled(flag);
    if (table.QueryKey(PROP_VERTICAL, flag))
        SetVertical(flag);
    float number = 0;
    if (table.QueryKey(PROP_LUA_MINX, number))
        m_MinPoint.x = number;
    if (table.QueryKey(PROP_LUA_MINY, number))
        m_MinPoint.y = number;
    if (table.QueryKey(PROP_LUA_MAXX, number))
        m_MaxPoint.x = number;
    if (table.QueryKey(PROP_LUA_MAXY, number))
        m_MaxPoint.y = number;
    if (table.QueryKey(PROP_LUA_MINVALUE, number))
        SetMinValue(number);
    if (table.QueryKey(PROP_LUA_MAXVALUE, number))
        SetMaxValue(number);
    // Follows the segment and the range, so a handler told of the new value finds both loaded.
    if (table.QueryKey(PROP_VALUE, number))
        SetValue(number);

    // A description that produced no button leaves the current thumb in place.
    if (thumbGiven && thumb)
        InstallThumb(thumb);
    PositionScrollBarButtons();
    // The coordinates above were written directly, so the holder has to be placed again. No
    // automatic segment is made here; for its bars ScrollPanel::FinishBars does that.
    UpdateButtonPosByValue();
}

// A key left out stands for the constructor's default, so these comparisons must change together
// with the constructor and Reset.
void Slider::Save(LuaVar& target) const
{
    Sprite::Save(target);
    iInputListener::Save(target);
    if (!m_Enabled)
        target[PROP_ENABLED] = false;
    if (m_Vertical)
        target[PROP_VERTICAL] = true;
    const float coordinates[] = {m_MinPoint.x, m_MinPoint.y, m_MaxPoint.x, m_MaxPoint.y};
    const char* const keys[] = {PROP_SAVE_MINX, PROP_SAVE_MINY, PROP_SAVE_MAXX, PROP_SAVE_MAXY};
    for (int i = 0; i < 4; ++i)
        if (coordinates[i] != 0)
            target[keys[i]] = coordinates[i];
    if (m_MinValue != 0)
        target[PROP_SAVE_MINVALUE] = m_MinValue;
    if (m_MaxValue != 1)
        target[PROP_SAVE_MAXVALUE] = m_MaxValue;
    if (m_Value != 0)
        target[PROP_VALUE] = m_Value;
}
} // namespace TZ2
