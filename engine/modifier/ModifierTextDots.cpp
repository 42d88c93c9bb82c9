/*
 * Rewrites a label's text at the end of each period as the base text followed by a changing number
 * of dots. The base class keeps the time and calls OnDurationEnded, while the setters keep the
 * label and client references pointing at the same node.
 */
#include "modifier/ModifierTextDots.h"

#include <algorithm>

#include "sprite/Label.h"

namespace TZ2
{
ModifierTextDots::ModifierTextDots(const std::string& baseText, int period, int maximumDots)
    : ModifierFraction(period, -1, Distributor()), m_BaseText(baseText), m_Dot("."),
      m_MaximumDots(std::max(maximumDots, 0))
{
}

ModifierTextDots::~ModifierTextDots() = default;

void ModifierTextDots::SetClient(SmartPtr<GameNode> client)
{
    // A node that is not a label casts to null, which clears the binding.
    SetLabel(dynamic_cast<Label*>(client.get()));
}

void ModifierTextDots::SetClientNULL()
{
    ModifierFraction::SetClientNULL();
    m_Label.reset();
    m_LabelObject = nullptr;
}

void ModifierTextDots::SetLabel(SmartPtr<Label> label)
{
    SetLabel(label.get());
}

void ModifierTextDots::SetLabel(Label* label)
{
    if (!label)
    {
        SetClientNULL();
        return;
    }
    m_Label.reset(label);
    m_LabelObject = label;
    // No count is taken, as with every binding of a node that may not be owned yet.
    m_Client.reset(static_cast<GameNode*>(label));
    m_ClientObject = static_cast<const GameNode*>(label);
}

void ModifierTextDots::ShowText(const UTF8String& text)
{
    if (m_LabelObject && !m_Label.expired())
        m_LabelObject->SetText(text);
}

void ModifierTextDots::EndModifier()
{
    ModifierFraction::EndModifier();
    ShowText(m_BaseText);
}

void ModifierTextDots::OnDurationEnded(bool last)
{
    if (last)
        return;
    // With a maximum of 3 the count runs 1, 2, 3, 0; the added one gives the empty row its turn
    // and keeps a maximum of 0 from dividing by zero.
    m_DotsShown = (m_DotsShown + 1) % (m_MaximumDots + 1);
    UTF8String text = m_BaseText;
    for (int i = 0; i < m_DotsShown; ++i)
        text = text + m_Dot;
    ShowText(text);
}
} // namespace TZ2
