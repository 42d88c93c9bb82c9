#include "core/TaskManagerTimed.h"

#include "platform/Platform.h"

namespace TZ2
{
void TaskManagerTimed::UpdateTasks()
{
    int64_t delta = GetElapsed();
    if (delta < m_MinimumFrameTime)
    {
        // The delta is never negative, so the sleep never exceeds the minimum frame time.
        int64_t rest = m_MinimumFrameTime - delta;
        Platform::Sleep(static_cast<uint32_t>(rest < 0 ? 0 : rest));
        SetCurrentTime();
        delta = GetElapsed();
    }
    if (delta > m_LongestDelta)
        m_LongestDelta = delta;
    if (delta < m_ShortestDelta)
        m_ShortestDelta = delta;
    if (delta > MAX_DELTA)
        delta = MAX_DELTA;
    UpdateAllTasks(static_cast<int>(delta));
}
} // namespace TZ2
