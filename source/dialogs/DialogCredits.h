#pragma once

#include <memory>
#include <vector>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"

namespace TZ2
{
class Label;
class ModifierGroup;
} // namespace TZ2

// The credits: the lines of the data's "CREDITS_INFO" (blocks of a title and
// names) stacked inside a clipping band, waiting, scrolling up together once,
// waiting again, and then the dialog closes itself. OK or any press in the
// dialog closes it at once.
class DialogCredits : public DialogQuarrix
{
public:
    static const char* const CREDITS_INFO;
    // The automatic close, a group of the scene's animation.
    static const char* const GROUP_HIDE_WHEN_DONE;
    // How far above the band's lower edge the last line comes to rest.
    static constexpr int SCROLL_MARGIN = 140;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogCredits();
    // Stops the automatic close.
    ~DialogCredits() override;

    // The version, the lines and their layout inside the band.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // Fade-in, the automatic close and the scroll.
    void OnShow() override;
    // A press closes the credits early.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;

    static void OnOkClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // How far the lines move up: the last line's lower edge to SCROLL_MARGIN
    // above the band's lower edge (negative: they move down).
    float GetScrollDistance() const;
    const std::vector<TZ2::SmartPtr<TZ2::Label>>& GetLines() const { return m_Lines; }
    float GetClipTop() const { return m_ClipTop; }
    float GetClipHeight() const { return m_ClipHeight; }
    int GetScrollDuration() const { return m_ScrollDuration; }
    int GetDelay() const { return m_Delay; }

private:
    void CreateLines();
    // Reads an optional number of the description; says so when it is missing or negative.
    float ReadNumber(TZ2::PropertyNode* node, const char* key, float fallback) const;
    void CloseEarly();

    float m_ClipTop;
    float m_ClipHeight;
    int m_ScrollDuration;
    int m_Delay;
    std::vector<TZ2::SmartPtr<TZ2::Label>> m_Lines;
    std::weak_ptr<TZ2::ModifierGroup> m_HideWhenDone;
};
