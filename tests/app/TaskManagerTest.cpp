/*
 * Tests the task list and its timed variant with recording tasks, which note init, update and kill
 * in a log and keep the elapsed times they receive. TimedFrames runs the timed manager on a manual
 * clock, so pacing, clamping and statistics give exact numbers without real waiting. TaskList
 * passes an elapsed time straight to UpdateAllTasks and checks order, initialisation, changes
 * during a pass and removal.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/TaskManagerTimed.h"
#include "support/TestSupport.h"

using namespace TZ2;
using AppTest::Log;
using AppTest::RecordingTask;

namespace
{
// A timed manager on a manual clock whose sleeps advance it.
class TimedFrames : public ::testing::Test
{
protected:
    TimedFrames() : m_Clock(1000) { m_Clock->SetSleepsAdvance(true); }

    std::shared_ptr<RecordingTask> Task(const std::string& name)
    {
        auto task = std::make_shared<RecordingTask>(name, m_Log);
        m_Tasks.Attach(task);
        return task;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the log and the
    // clock still exist.
    TestSupport::ScopedManualClock m_Clock;
    Log m_Log;
    TaskManagerTimed m_Tasks;
};

TEST_F(TimedFrames, PacingSleepsTheRestOfTheMinimumAndClampsStalls)
{
    struct Case
    {
        const char* what;
        uint32_t previous;
        uint32_t now;
        int64_t minimum;
        std::vector<unsigned long> sleeps;
        int elapsed;
        int64_t longest;
    };
    // A frame that comes early sleeps for the rest: 20 - 5 = 15. A stall hands the tasks 100 but
    // is recorded as 3000. Across the wrap, unsigned subtraction still works: 0x10 - 0xFFFFFFF0 is
    // 32.
    const Case cases[] = {
        {"5 ms after the last frame", 1000, 1005, 20, {15}, 20, 20},
        {"later than the minimum", 1000, 1030, 20, {}, 30, 30},
        {"a 3 s stall", 1000, 4000, 16, {}, 100, 3000},
        {"across the clock's wrap", 0xFFFFFFF0u, 0x00000010u, 16, {}, 32, 32},
        {"5 ms across the wrap", 0xFFFFFFFEu, 0x00000003u, 16, {11}, 16, 16},
        {"the same millisecond", 1000, 1000, 20, {20}, 20, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TaskManagerTimed tasks;
        tasks.m_MinimumFrameTime = c.minimum;
        tasks.m_StatisticsPeriod = 0;
        auto task = std::make_shared<RecordingTask>("t", m_Log);
        // Starts at -2 because -1 already stands for an empty period; a task that never ran can
        // thus be told apart.
        int64_t longestSeen = -2;
        // Read during the update, since starting a new statistics period sets the field back to
        // -1.
        task->m_OnUpdate = [&](int) { longestSeen = tasks.m_LongestDelta; };
        tasks.Attach(task);

        m_Clock->Set(c.previous);
        // Fixes the time of the previous frame, so it must come before the clock moves on to
        // c.now.
        tasks.SetCurrentTime();
        m_Clock->Set(c.now);
        m_Clock->ClearSleeps();
        tasks.Update();

        EXPECT_EQ(m_Clock->GetSleeps(), c.sleeps);
        EXPECT_EQ(task->m_Elapsed, std::vector<int>{c.elapsed});
        EXPECT_EQ(longestSeen, c.longest);
        for (unsigned long sleep : m_Clock->GetSleeps())
            EXPECT_LE(static_cast<int64_t>(sleep), c.minimum);
    }
}

TEST_F(TimedFrames, FramesStartTheMinimumApartWithTheTasksTimeIncluded)
{
    m_Tasks.m_MinimumFrameTime = 20;
    auto task = Task("t");
    // Each frame's tasks take 7 ms of the 20.
    task->m_OnUpdate = [this](int) { m_Clock->Advance(7); };
    // This pass sets the time from which the next ones measure. Its sleeps are cleared and its
    // elapsed value is skipped below.
    m_Tasks.Update();
    m_Clock->ClearSleeps();
    for (int i = 0; i < 3; ++i)
        m_Tasks.Update();
    // The tasks use 7 of the 20 ms, so 13 are left to sleep, and frames still start 20 apart.
    EXPECT_EQ(m_Clock->GetSleeps(), (std::vector<unsigned long>{13, 13, 13}));
    EXPECT_EQ(std::vector<int>(task->m_Elapsed.begin() + 1, task->m_Elapsed.end()), (std::vector<int>{20, 20, 20}));
}

TEST_F(TimedFrames, StatisticsAverageAPeriodAndStartTheNext)
{
    m_Tasks.m_MinimumFrameTime = 20;
    m_Tasks.m_StatisticsPeriod = 100;
    Task("t");
    m_Tasks.Update();
    // The first pass closes the period that began at time 0, in which no frame completed.
    EXPECT_EQ(m_Tasks.m_AverageFrameTime, -1.0f);
    // Five frames of 20 ms fill the period of 100, giving an average of 20. With the first pass,
    // the counter stands at 6.
    for (int i = 0; i < 5; ++i)
        m_Tasks.Update();
    EXPECT_FLOAT_EQ(m_Tasks.m_AverageFrameTime, 20.0f);
    EXPECT_EQ(m_Tasks.m_LongestDelta, -1) << "a new period starts empty";
    EXPECT_EQ(m_Tasks.m_FrameCounter, 6u);

    // Starts a period at the current time and remembers the frame count reached so far, 6.
    m_Tasks.ResetStatistics();
    EXPECT_EQ(m_Tasks.m_AverageFrameTime, -1.0f);
    EXPECT_EQ(m_Tasks.m_PeriodStart, m_Tasks.GetCurrentTime());
    EXPECT_EQ(m_Tasks.m_FramesAtPeriodStart, 6u);
}

class TaskList : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingTask> Task(const std::string& name, bool attach = true)
    {
        auto task = std::make_shared<RecordingTask>(name, m_Log);
        if (attach)
            m_Tasks.Attach(task);
        return task;
    }
    // Swapping empties the log, so each expectation sees only the notes made since the last call.
    Log Take()
    {
        Log taken;
        taken.swap(m_Log);
        return taken;
    }

    Log m_Log;
    TaskManager m_Tasks;
};

TEST_F(TaskList, TasksRunInAttachOrderAndAreInitialisedOnce)
{
    Task("a");
    auto b = Task("b");
    m_Tasks.Attach(b);
    // Initialisation waits for a task's first turn and comes directly before its update, so a is
    // updated before b is initialised.
    m_Tasks.UpdateAllTasks(20);
    m_Tasks.UpdateAllTasks(16);
    EXPECT_EQ(Take(), (Log{"a:init", "a:update 20", "b:init", "b:update 20", "a:update 16", "b:update 16"}));
    EXPECT_EQ(m_Tasks.GetTasks().size(), 2) << "attaching twice lists a task once";
}

TEST_F(TaskList, ChangesMadeDuringAPassTakeEffectAsTheRulesSay)
{
    auto first = Task("first");
    auto second = Task("second");
    auto third = Task("third");
    auto late = Task("late", false);
    // During the pass: attach a task, detach one whose turn has not come.
    first->m_OnUpdate = [&](int) {
        m_Tasks.Attach(late);
        m_Tasks.Detach(third);
    };
    // Detaching kills at once: third's note falls inside first's turn, before second runs. The
    // task attached meanwhile waits for the next pass.
    m_Tasks.UpdateAllTasks(20);
    EXPECT_EQ(Take(), (Log{"first:init", "first:update 20", "third:kill", "second:init", "second:update 20"}));

    // Otherwise the next pass would attach and detach the same tasks again.
    first->m_OnUpdate = nullptr;
    m_Tasks.UpdateAllTasks(20);
    EXPECT_EQ(Take(), (Log{"first:update 20", "second:update 20", "late:init", "late:update 20"}));
    EXPECT_FALSE(third->m_Attached);
    EXPECT_EQ(m_Tasks.GetTasks().size(), 3);
}

TEST_F(TaskList, KilledTasksLeaveWithoutOnKillAndInactiveOnesWait)
{
    auto killed = Task("killed");
    auto inactive = Task("inactive");
    inactive->SetActive(false);
    killed->m_Kill = true;
    // The task marked with m_Kill drops out without a kill note, unlike a detached one. The
    // inactive task stays listed but is not even initialised.
    m_Tasks.UpdateAllTasks(20);
    m_Tasks.UpdateAllTasks(20);
    EXPECT_EQ(Take(), Log{});
    EXPECT_FALSE(inactive->m_Initialized);
    EXPECT_EQ(m_Tasks.GetTasks().size(), 1);

    inactive->SetActive(true);
    m_Tasks.UpdateAllTasks(20);
    EXPECT_EQ(Take(), (Log{"inactive:init", "inactive:update 20"}));
}

TEST_F(TaskList, DetachAllAndTheDestructorKillEveryTask)
{
    auto a = Task("a");
    Task("b");
    m_Tasks.DetachAll();
    EXPECT_EQ(Take(), (Log{"a:kill", "b:kill"}));
    EXPECT_TRUE(m_Tasks.GetTasks().empty());
    EXPECT_FALSE(a->m_Attached);

    {
        // The manager is the task's only owner, and leaving the block must still produce the kill
        // note. The log belongs to the fixture and outlives it.
        TaskManager scoped;
        scoped.Attach(std::make_shared<RecordingTask>("c", m_Log));
    }
    EXPECT_EQ(Take(), Log{"c:kill"});
}
} // namespace
