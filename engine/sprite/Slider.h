#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/iGuiMethod.h"
#include "input/iInputListener.h"
#include "math/Point.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Button;

// The slider and scroll bar: the sprite's image is the track; a thumb button
// moves along the straight segment from the minimum point to the maximum
// point, and the value maps linearly onto that segment. Pressing the track
// makes the thumb jump to the nearest point of the segment; dragging moves it.
// Two optional step buttons move the value by a tenth of its range.
//
// The thumb sits inside a plain holder node, which is what moves; its own
// anchor decides where it sits over the holder's point. The slider drives
// the thumb's look through its state bits: the thumb's own input is off.
//
// Changes are reported to the node's Lua "valueChanged", else to the native
// callback: every change made by the pointer (even to the same value) and
// every SetValue that changes the value.
class Slider : public Sprite, public iInputListener, public iGuiMethod
{
public:
    // The holder is attached by SetProperties or Setup.
    Slider();
    // A track and a thumb image; an empty thumb image makes no thumb.
    Slider(float x, float y, std::shared_ptr<Image> track, std::shared_ptr<Image> thumb, BaseObject* target = nullptr,
           Function callback = nullptr);
    ~Slider() override;

    static std::shared_ptr<TZ2::Factory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // Defaults again; the thumb and the step buttons go, the holder stays.
    void Reset() override;
    // Only what differs from the defaults; the parts are not saved.
    void Save(LuaVar& target) const override;
    bool HandlesInput() const override;
    bool OnMouseMoved(const MouseMessageData& data) override;
    bool OnMouseLeftDown(const MouseMessageData& data) override;
    bool OnMouseLeftUp(const MouseMessageData& data) override;

    // Not clamped; reported when it differs.
    void SetValue(float value);
    float GetValue() const { return m_Value; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }
    void SetVertical(bool vertical) { m_Vertical = vertical; }
    bool IsVertical() const { return m_Vertical; }
    void SetMinPoint(const Point_t<float>& point) { m_MinPoint = point; }
    void SetMaxPoint(const Point_t<float>& point) { m_MaxPoint = point; }
    const Point_t<float>& GetMinPoint() const { return m_MinPoint; }
    const Point_t<float>& GetMaxPoint() const { return m_MaxPoint; }

    // Places the holder by the value.
    void UpdateButtonPosByValue();
    // Places the holder at the segment's point nearest to the pointer position
    // (game coordinates) and takes the value from there; always reported.
    void UpdateButtonPosAndValue(float x, float y);
    // The segment from the track's and the thumb's sizes, then the holder.
    void ResetButtonPosToImageSize();
    // The step buttons just outside the track's ends.
    void PositionScrollBarButtons();
    // The track's size with the step buttons along the slider's direction.
    float GetTotalWidth() const;
    float GetTotalHeight() const;

    // The step buttons' callbacks; the target is the slider.
    static void OnIncreaseButtonClick(BaseObject* target, BaseObject* sender);
    static void OnDecreaseButtonClick(BaseObject* target, BaseObject* sender);

    GameNode* GetThumbHolder() const { return m_ThumbHolder.get(); }
    Button* GetThumb() const { return m_Thumb.get(); }
    Button* GetIncreaseButton() const { return m_IncreaseButton.get(); }
    Button* GetDecreaseButton() const { return m_DecreaseButton.get(); }

private:
    void AttachHolder();
    void ReportChange();
    // Drops the old thumb, switches the new one's input off and places it.
    void InstallThumb(SmartPtr<Button> thumb);
    // Drops the old step button and binds the new one to the slider.
    void InstallStepButton(SmartPtr<Button>& slot, SmartPtr<GameNode> made, Function callback);

    bool m_Enabled;
    float m_Value;
    float m_MinValue;
    float m_MaxValue;
    bool m_Vertical;
    Point_t<float> m_MinPoint;
    Point_t<float> m_MaxPoint;
    Point_t<float> m_DragOrigin;
    SmartPtr<GameNode> m_ThumbHolder;
    SmartPtr<Button> m_Thumb;
    SmartPtr<Button> m_IncreaseButton;
    SmartPtr<Button> m_DecreaseButton;
};
} // namespace TZ2
