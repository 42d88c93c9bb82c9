/*
 * Steps the attached tasks once per frame and averages the frame time. Update first takes a new
 * clock reading, then passes the milliseconds since the previous one to each active task. Tasks
 * may attach or detach others while a pass runs: the list holds such changes back, and the
 * m_Attached flag takes effect at once.
 */
#include "core/TaskManager.h"

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// Lowers the list's walk counter again however the pass is left.
class IterationScope
{
public:
    explicit IterationScope(TransactionVector<TaskManager::TaskPtr>& tasks) : m_Tasks(tasks)
    {
        m_Tasks.BeginIteration();
    }
    ~IterationScope()
    {
        // The walk has to end before the purge, which applies what was held back.
        m_Tasks.EndIteration();
        m_Tasks.PurgeActions();
    }
    IterationScope(const IterationScope&) = delete;
    IterationScope& operator=(const IterationScope&) = delete;

private:
    TransactionVector<TaskManager::TaskPtr>& m_Tasks;
};

// Clock readings are 32-bit counts; their difference is taken modulo 2^32.
uint32_t Since(uint64_t later, uint64_t earlier)
{
    // A clock that wraps still gives a short step: from 4294967290 to 5 is 11.
    return static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier);
}
} // namespace

// An average of -1 means none has been measured yet. The clock is read here so that the first
// Update measures its step from construction, not from 0.
TaskManager::TaskManager()
    : m_FrameCounter(0), m_ShortestDelta(2147483647), m_LongestDelta(-1), m_AverageFrameTime(-1.0f),
      m_MinimumFrameTime(DEFAULT_MINIMUM_FRAME_TIME), m_StatisticsPeriod(1000), m_PeriodStart(0),
      m_FramesAtPeriodStart(0), m_CurrentTime(Platform::GetMilliseconds()), m_PreviousTime(0)
{
}

TaskManager::~TaskManager() { DetachAll(); }

void TaskManager::ResetStatistics()
{
    m_AverageFrameTime = -1.0f;
    m_PeriodStart = GetCurrentTime();
    m_FramesAtPeriodStart = m_FrameCounter;
}

void TaskManager::UpdateTasks() { UpdateAllTasks(static_cast<int>(GetElapsed())); }

void TaskManager::Update()
{
    // Must come first: UpdateTasks alone would hand out the previous elapsed time again.
    UpdateCurrentTime();
    UpdateTasks();
}

void TaskManager::SetCurrentTime()
{
    Platform::BeginHighTimeGranularity();
    m_CurrentTime.store(Platform::GetMilliseconds(), std::memory_order_relaxed);
    Platform::EndHighTimeGranularity();
}

void TaskManager::UpdateCurrentTime()
{
    // Saved before the new reading overwrites it, as GetElapsed needs both.
    m_PreviousTime = GetCurrentTime();
    SetCurrentTime();
}

int64_t TaskManager::GetElapsed() const { return Since(GetCurrentTime(), m_PreviousTime); }

void TaskManager::UpdateAllTasks(int ms)
{
    {
        // The pass sees the list as it is now; changes made meanwhile wait for its end.
        IterationScope scope(m_Tasks);
        for (int i = 0; i < m_Tasks.size(); ++i)
        {
            TaskPtr task = m_Tasks[i];
            if (!task)
                continue;
            if (task->m_Kill)
            {
                m_Tasks.remove(task);
                continue;
            }
            // A task detached earlier in this pass may still be in the list; its cleared flag
            // keeps it from running.
            if (!task->m_Active || !task->m_Attached)
                continue;
            // Initialization waits for the first pass in which the task is active, and comes right
            // before its first OnUpdate.
            if (!task->m_Initialized)
            {
                task->OnInitialize();
                task->m_Initialized = true;
            }
            task->OnUpdate(ms);
        }
    }

    if (m_StatisticsPeriod > 0)
    {
        const uint64_t now = GetCurrentTime();
        const uint32_t length = Since(now, m_PeriodStart);
        if (length >= m_StatisticsPeriod)
        {
            // A period in which no frame completed has no average.
            const uint64_t frames = m_FrameCounter - m_FramesAtPeriodStart;
            // For example, 50 frames in 1000 ms average 20 ms.
            if (frames > 0)
                m_AverageFrameTime = static_cast<float>(length) / static_cast<float>(frames);
            m_PeriodStart = now;
            m_FramesAtPeriodStart = m_FrameCounter;
            m_ShortestDelta = 2147483647;
            m_LongestDelta = -1;
        }
    }
    // Raised last, so the statistics above count only finished passes.
    ++m_FrameCounter;
}

void TaskManager::Attach(const TaskPtr& task)
{
    if (!task)
        return;
    // Attaching a task twice keeps one entry, so it is not stepped twice per frame.
    m_Tasks.push_back_if_unique(task);
    task->m_Attached = true;
}

void TaskManager::Detach(const TaskPtr& task)
{
    if (!task)
        return;
    // Cleared before OnKill, so the task already counts as detached while its handler runs.
    task->m_Attached = false;
    task->OnKill();
    m_Tasks.remove(task);
}

void TaskManager::DetachAll()
{
    // A copy: OnKill may attach or detach tasks itself.
    const TZVector<TaskPtr> tasks = m_Tasks.GetElements();
    for (const TaskPtr& task : tasks)
    {
        if (!task)
            continue;
        task->m_Attached = false;
        task->OnKill();
    }
    m_Tasks.clear();
}
} // namespace TZ2
