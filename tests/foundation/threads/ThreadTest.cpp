/*
 * Tests the life of a TZThread, from start through suspension, join and termination to
 * destruction, and then the locking rules of Mutex, all with real threads. The worker bodies
 * report through atomics, which the tests poll with WaitUntil. Where a manual clock is installed,
 * thread times and join limits follow that clock, while sleeps and polling stay in real time. The
 * use count of a ThreadControl shows when a terminated body has let go of its block.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/MutexLock.h"
#include "platform/Platform.h"
#include "platform/RecursiveMutex.h"
#include "platform/TZThread.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Polls in real time, independent of any manual clock.
template <typename Predicate>
bool WaitUntil(Predicate predicate, int limitMs = 5000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The predicate is tested before the deadline, so it runs at least once and a condition that
    // already holds costs no sleep.
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Shared between test and worker, so the flags can still be written and read after the worker
// object is gone.
struct Probe
{
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> sawTerminated{false};
};

// Ignores its exit flag for 200 ms. After a termination its body uses only the
// probe and the control block, which it co-owns.
class StubbornWorker : public TZThread
{
public:
    explicit StubbornWorker(std::shared_ptr<Probe> probe) : m_Probe(std::move(probe)) {}
    ~StubbornWorker() override
    {
        ExitThreadLoop();
        // A limit of 0 keeps the destructor from waiting out the 200 ms sleep; the owner has to go
        // while the body is still in it.
        Join(0);
    }

    std::shared_ptr<ThreadControl> Control() const { return GetControl(); }

protected:
    int Run() override
    {
        std::shared_ptr<Probe> probe = m_Probe;
        std::shared_ptr<ThreadControl> control = GetControl();
        // Set only after both local copies exist: a test that has seen it may destroy the worker,
        // since nothing below touches the object again.
        probe->running = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        probe->sawTerminated = !control->IsRunning();
        {
            // Takes the block's mutex when the owner may already be gone, which works only if the
            // mutex lives as long as the block.
            MutexLock lock(control->GetThreadMutex());
        }
        probe->finished = true;
        return 0;
    }

private:
    std::shared_ptr<Probe> m_Probe;
};

// Loops until asked to exit, pausing where a suspension is requested.
class LoopWorker : public TZThread
{
public:
    ~LoopWorker() override
    {
        ExitThreadLoop();
        // The body writes to passes, a member destroyed before the base's destructor runs, so the
        // wait has to happen here.
        Join(NO_TIMEOUT);
    }

    std::atomic<int> passes{0};
    std::atomic<bool> sawCurrentThread{false};

    std::shared_ptr<ThreadControl> Control() const { return GetControl(); }

protected:
    int Run() override
    {
        sawCurrentThread = IsCurrentThread();
        while (!IsExitRequested())
        {
            WaitIfSuspendRequested();
            {
                MutexLock lock(m_ThreadMutex);
                ++passes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
};
} // namespace

TEST(TZThread, TerminatedWorkerFinishesAgainstItsOwnBlockAfterOwnerIsGone)
{
    TestSupport::ScopedManualClock clock(1000);
    auto probe = std::make_shared<Probe>();
    std::shared_ptr<ThreadControl> control;
    {
        auto worker = std::make_unique<StubbornWorker>(probe);
        control = worker->Control();
        EXPECT_EQ(worker->GetStartTime(), ThreadControl::UNSET_TIME);
        worker->Start();
        ASSERT_TRUE(WaitUntil([&] { return probe->running.load(); }));
        EXPECT_TRUE(worker->IsRunning());
        EXPECT_EQ(worker->GetStartTime(), 1000u);
        EXPECT_EQ(worker->GetEndTime(), ThreadControl::UNSET_TIME);

        worker->ExitThreadLoop();
        clock->Advance(5);
        auto before = std::chrono::steady_clock::now();
        // The body is still asleep, so a limit of 0 expires at once: Join returns false and the
        // thread counts as ended at 1000 + 5 = 1005, although its body runs on.
        EXPECT_FALSE(worker->Join(0));
        // Measured in real time: staying under 100 ms shows that Join did not wait for the 200 ms
        // sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
        EXPECT_FALSE(worker->IsRunning());
        EXPECT_EQ(worker->GetEndTime(), 1005u);
        EXPECT_FALSE(probe->finished);
    } // the owner is destroyed while its body still sleeps

    clock->Advance(100);
    // The worker lets go of its block once its entry has returned.
    ASSERT_TRUE(WaitUntil([&] { return control.use_count() == 1; }));
    EXPECT_TRUE(probe->finished);
    EXPECT_TRUE(probe->sawTerminated);
    EXPECT_FALSE(control->IsRunning());
    EXPECT_EQ(control->GetEndTime(), 1005u) << "a terminated body must not set the end time again";
}

namespace
{
// A subclass that leaves stopping to the base: its body polls the base's
// exit flag to the end, so the owner's destruction must wait for it.
class CarelessWorker : public TZThread
{
public:
    explicit CarelessWorker(std::shared_ptr<Probe> probe) : m_Probe(std::move(probe)) {}

protected:
    int Run() override
    {
        // Its own members go before the base's destructor runs: a copy.
        std::shared_ptr<Probe> probe = m_Probe;
        probe->running = true;
        while (!IsExitRequested())
        {
            WaitIfSuspendRequested();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        probe->finished = true;
        return 0;
    }

private:
    std::shared_ptr<Probe> m_Probe;
};
} // namespace

TEST(TZThread, DestroyingTheOwnerWaitsForABodyThatWasNotTerminated)
{
    auto probe = std::make_shared<Probe>();
    {
        auto worker = std::make_unique<CarelessWorker>(probe);
        worker->Start();
        // By now Run has been entered and holds its own copy of the probe; destroying the worker
        // earlier could take m_Probe away first.
        ASSERT_TRUE(WaitUntil([&] { return probe->running.load(); }));
        // Suspended right before its owner goes, the body has to be woken by the destruction as
        // well as waited for.
        worker->Suspend(50);
    }
    EXPECT_TRUE(probe->finished) << "the owner went while its body still ran";
}

TEST(TZThread, JoinOfThreadNeverStartedReturnsAtOnce)
{
    LoopWorker worker;
    EXPECT_TRUE(worker.Join(0));
    // LoopWorker's destructor makes this same unlimited call, so it must return for a thread that
    // never ran.
    EXPECT_TRUE(worker.Join(TZThread::NO_TIMEOUT));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetEndTime(), ThreadControl::UNSET_TIME);
}

TEST(TZThread, JoinWithoutLimitWaitsForTheBodyAndThreadCanStartAgain)
{
    LoopWorker worker;
    worker.Start();
    // sawCurrentThread is written before the first pass, so a pass counted means it can be
    // checked.
    ASSERT_TRUE(WaitUntil([&] { return worker.passes.load() > 0; }));
    EXPECT_TRUE(worker.sawCurrentThread);
    EXPECT_FALSE(worker.IsCurrentThread());
    EXPECT_NE(worker.GetStartTime(), ThreadControl::UNSET_TIME);

    worker.ExitThreadLoop();
    EXPECT_TRUE(worker.Join(TZThread::NO_TIMEOUT));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_NE(worker.GetEndTime(), ThreadControl::UNSET_TIME);

    // The exit flag stays set: a second run ends at once.
    int passes = worker.passes;
    worker.Start();
    EXPECT_TRUE(worker.Join(TZThread::NO_TIMEOUT));
    EXPECT_EQ(worker.passes, passes);
}

TEST(TZThread, SuspendedBodySleepsUntilResumedAndJoinResumesIt)
{
    LoopWorker worker;
    worker.Start();
    ASSERT_TRUE(WaitUntil([&] { return worker.passes.load() > 0; }));

    worker.Suspend(50);
    // Lets a pass already under way finish, so that frozen is a settled count. A running body
    // would add many passes in the 150 ms that follow.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    int frozen = worker.passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(worker.passes, frozen) << "the body kept running while suspended";

    worker.Resume();
    EXPECT_TRUE(WaitUntil([&] { return worker.passes.load() > frozen; }));

    // No Resume this time: Join itself has to wake the body, or the test would hang here.
    worker.Suspend(50);
    worker.ExitThreadLoop();
    EXPECT_TRUE(worker.Join(TZThread::NO_TIMEOUT));
}

TEST(TZThread, TimeOutAcrossTheClockWrapCountsTheRealDifference)
{
    // The clock starts at 0xFFFFFFF6, so 20 ms later its low 32 bits read 10; the difference must
    // still come out as 20. Declared before the worker, the clock also outlives it.
    TestSupport::ScopedManualClock clock(0xFFFFFFFFu - 9);
    LoopWorker worker;
    const uint64_t since = Platform::GetMilliseconds();
    clock->Advance(20);
    EXPECT_EQ(worker.GetElapsedTime(since), 20u);

    std::shared_ptr<ThreadControl> control = worker.Control();
    clock->Set(0xFFFFFFFFu - 9);
    worker.Start();
    ASSERT_TRUE(WaitUntil([&] { return worker.passes.load() > 0; }));
    // Join runs on another thread because its limit follows the manual clock, which this test has
    // to advance meanwhile.
    std::future<bool> joined = std::async(std::launch::async, [&] { return worker.Join(30); });

    // Gives Join time to begin before the clock moves. If it began after the first step, it would
    // see only 15 of its 30 ms and not expire; from the start it sees 20, then 35.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    clock->Advance(20); // 20 ms elapsed across the wrap: not yet expired
    EXPECT_EQ(joined.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_TRUE(worker.IsRunning());
    clock->Advance(15);
    ASSERT_EQ(joined.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(joined.get());
    EXPECT_FALSE(worker.IsRunning());

    // The terminated body still loops; let it end before its owner and the clock go.
    // Left holding the block: this test and the owner.
    worker.ExitThreadLoop();
    EXPECT_TRUE(WaitUntil([&] { return control.use_count() == 2; }));
}

TEST(Mutex, RecursiveForItsHolderExclusiveForOthers)
{
    std::unique_ptr<Mutex> mutex(Mutex::Create("TestMutex"));
    auto* recursive = dynamic_cast<RecursiveMutex*>(mutex.get());
    ASSERT_NE(recursive, nullptr);
    EXPECT_EQ(recursive->GetName(), "TestMutex");

    EXPECT_TRUE(mutex->Lock());
    EXPECT_TRUE(mutex->Lock()) << "locking twice on one thread must not block";

    std::atomic<bool> otherHolds{false};
    std::atomic<bool> otherUnlockFailed{false};
    std::thread other([&] {
        // Tried before the lock below, while the test thread holds the mutex: an unlock by a
        // thread that is not the holder must fail.
        otherUnlockFailed = !mutex->Unlock();
        MutexLock lock(mutex.get());
        otherHolds = true;
    });
    // Leaves the other thread time to reach its lock, so the check means it is blocked and not
    // merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherHolds) << "another thread got the lock while it was held";

    EXPECT_TRUE(mutex->Unlock());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHolds) << "one unlock of two released the lock";
    EXPECT_TRUE(mutex->Unlock());
    // After the join the other thread's MutexLock is gone too, so the mutex is free for the last
    // check.
    other.join();
    EXPECT_TRUE(otherHolds);
    EXPECT_TRUE(otherUnlockFailed);
    EXPECT_FALSE(mutex->Unlock()) << "unlocking a free mutex must fail";

    {
        // Passes if a null mutex is accepted both when the guard is made and when it is destroyed.
        MutexLock nothing(nullptr);
    }
}
