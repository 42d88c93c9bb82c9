/*
 * Writes a rotation angle to the node's drawing settings as time is ticked, worked out from the
 * step's own clock. In the finite form the clock runs up to the duration, EndModifier writes the
 * final angle and the time left over is returned; in the endless form the clock wraps each period
 * and Tick returns -1. A start from the current angle is read in OnInitialize, so that has to run
 * before the first tick.
 */
#include "modifier/ModifierRotation.h"

#include "core/Utils.h"
#include "math/Math.h"

namespace TZ2
{
namespace
{
const float FULL_TURN = 6.2831855f;
} // namespace

ModifierRotation::ModifierRotation(float target, int duration, bool relative, const Distributor& distributor)
    : m_Target(target), m_Duration(duration), m_Distributor(distributor)
{
    SetOptions(ModifierFraction::OPTION_START_FROM_CURRENT | (relative ? ModifierFraction::OPTION_RELATIVE : 0u));
    m_ObsoleteWithSettings = true;
}

ModifierRotation::ModifierRotation(float start, float target, int duration, const Distributor& distributor)
    : m_Start(start), m_Target(target), m_Duration(duration), m_Distributor(distributor)
{
    m_ObsoleteWithSettings = true;
}

ModifierRotation::ModifierRotation(int period, bool clockwise, float start, const Distributor& distributor)
    : m_Start(start), m_Target(clockwise ? 1.0f : -1.0f), m_Duration(period), m_Distributor(distributor),
      m_Continuous(true)
{
    m_ObsoleteWithSettings = true;
}

ModifierRotation::~ModifierRotation() = default;

float ModifierRotation::GetFinal() const
{
    // A relative target is an offset: start 1.0 and target 0.5 end at 1.5, while an absolute 0.5
    // ends at 0.5.
    return (GetOptions() & ModifierFraction::OPTION_RELATIVE) ? m_Start + m_Target : m_Target;
}

void ModifierRotation::OnInitialize()
{
    GraphicsSettingsStep::OnInitialize();
    GraphicsSettings* settings = GetSettings();
    if ((GetOptions() & ModifierFraction::OPTION_START_FROM_CURRENT) && settings)
        m_Start = settings->GetRotation();
}

int ModifierRotation::Tick(int ms)
{
    if (m_Continuous)
    {
        if (m_Duration <= 0)
        {
            // A turn in no time has no angle to show; the start angle stays.
            SetRotation(m_Start);
            return -1;
        }
        // Only the position within the turn counts; keeping the clock within
        // one period spares an endless spin from overflowing it.
        m_Elapsed = (m_Elapsed % m_Duration) + ms % m_Duration;
        // The sum can reach nearly two periods: 900 of 1000 ms plus a tick of 300 gives 1200, and
        // Mod brings 1.2 back to 0.2.
        const float x = Math::Mod(static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration), 1.0f);
        SetRotation(m_Start + m_Distributor(x) * m_Target * FULL_TURN);
        return -1;
    }
    m_Elapsed += ms;
    if (m_Elapsed >= m_Duration)
    {
        // Taken before EndModifier, which sets the clock back to the duration; 950 plus 100
        // against 1000 passes 50 on.
        const int left = m_Elapsed - m_Duration;
        EndModifier();
        return left;
    }
    const float x = static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration);
    // From 1.0 to 3.0, an eased fraction of 0.25 gives 1.5.
    SetRotation(m_Start + (GetFinal() - m_Start) * m_Distributor(x));
    return -1;
}

void ModifierRotation::EndModifier()
{
    // An early end also lands here, so the clock jumps to its end along with the angle.
    m_Elapsed = m_Duration;
    SetRotation(m_Continuous ? m_Start : GetFinal());
    GraphicsSettingsStep::EndModifier();
}

void ModifierRotation::SetRotation(float radians)
{
    if (GraphicsSettings* settings = GetSettings())
        settings->SetRotation(radians);
}

std::string ModifierRotation::ToString() const
{
    std::string text = GraphicsSettingsStep::ToString();
    if (m_Continuous)
        text += "Continuously rotating";
    else
        text += "[" + Utils::ToString(m_Start, 2, false) + " -> " + Utils::ToString(m_Target, 2, false) + "]";
    return text + " in " + std::to_string(m_Duration) + "ms; ";
}
} // namespace TZ2
