#pragma once

#include <string>

#include "core/UTF8String.h"
#include "core/WeakPtr.h"
#include "modifier/ModifierFraction.h"

namespace TZ2
{
class Label;

// A row of dots growing after a label's text, one more at the end of every
// period up to the maximum and then none again. It runs until it is ended
// from outside, which restores the base text. During the first period the
// label keeps what it showed before.
class ModifierTextDots : public ModifierFraction
{
public:
    // A negative maximum counts as 0.
    ModifierTextDots(const std::string& baseText, int period, int maximumDots);
    ~ModifierTextDots() override;

    // Sets the label when the node is one.
    void SetClient(SmartPtr<GameNode> client) override;
    void SetClientNULL() override;
    // Restores the base text.
    void EndModifier() override;
    void OnDurationEnded(bool last) override;
    // The label becomes both the animated label and the client.
    virtual void SetLabel(SmartPtr<Label> label);
    // The same without taking a count, for labels not yet owned by anyone.
    void SetLabel(Label* label);

    int GetDotsShown() const { return m_DotsShown; }
    int GetMaximumDots() const { return m_MaximumDots; }

private:
    void ShowText(const UTF8String& text);

    WeakPtr<Label> m_Label;
    Label* m_LabelObject = nullptr;
    UTF8String m_BaseText;
    UTF8String m_Dot;
    int m_MaximumDots;
    int m_DotsShown = 0;
};
} // namespace TZ2
