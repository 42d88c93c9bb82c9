/*
 * Checks the resource manager and its background loader: which thread a load runs on, what the
 * queue and the progress figure count, how sections and path names are looked up, and how waiting
 * and stopping behave. The usual path is to build a section with MakeSection, queue it with
 * WaitingFor, then read the counters and thread ids that the test resources record. Tests that
 * need a fixed queue call Stop first, so that loads happen on the test's own thread. Tests that
 * need a load in progress hold it at a gate and open the gate later. Helper threads pass results
 * back through atomics or a future, and the checks themselves stay on the test thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ResourceTestKinds.h"
#include "platform/Platform.h"
#include "resources/Loader.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "support/TestSupport.h"

using namespace TZ2;
using namespace ResourceTestKinds;

namespace
{
// Names the resources 'a', 'b', 'c' and so on in list order, which is how the tests address them
// later. A list longer than 26 runs past 'z'; the names are one character each, so they stay
// distinct up to 256 resources.
std::shared_ptr<ResourceSection> MakeSection(ResourceManager& manager, const std::string& name,
                                             const std::vector<std::shared_ptr<ResourceObject>>& resources,
                                             bool onDemand = false)
{
    auto section = std::make_shared<ResourceSection>(name, onDemand);
    char id = 'a';
    for (const std::shared_ptr<ResourceObject>& resource : resources)
        section->InsertResource(std::string(1, id++), resource);
    // The section is added after it has been filled, so the manager does not get to see it half
    // built.
    manager.AddSection(section);
    return section;
}

std::vector<std::shared_ptr<CountingResource>> Counting(int count)
{
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (int i = 0; i < count; ++i)
        resources.push_back(std::make_shared<CountingResource>());
    return resources;
}

// A vector of derived pointers does not convert to a vector of base pointers, so the elements are
// converted one by one. Both lists share the same objects, and the counters read through the
// test's list are those the manager changes.
std::vector<std::shared_ptr<ResourceObject>> AsObjects(const std::vector<std::shared_ptr<CountingResource>>& list)
{
    return std::vector<std::shared_ptr<ResourceObject>>(list.begin(), list.end());
}

// Runs the call on another thread; false when it has not returned within the
// limit (a deadlock), in which case the thread is left behind.
template <class F>
bool ReturnsWithin(F call, int limitMs = 5000)
{
    // Shared by this call and the detached thread, because after a timeout the thread may set the
    // flag when this function has already returned.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([call, done] {
        call();
        done->store(true);
    }).detach();
    return WaitFor([&] { return done->load(); }, limitMs);
}

// RecordDiagnostic has no object to write to, so the text goes to a global. The mutex is needed
// because output may come from another thread while a test reads the text.
std::string g_Diagnostics;
std::mutex g_DiagnosticsMutex;
void RecordDiagnostic(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_DiagnosticsMutex);
    g_Diagnostics += text;
}

// Collects the diagnostic output for the lifetime of the object.
class DiagnosticRecorder
{
public:
    // Clears the text before installing the callback, so output from an earlier test is not
    // counted. Use one recorder at a time: they share the global text, and the destructor sets the
    // callback to null instead of restoring a previous one.
    DiagnosticRecorder()
    {
        std::lock_guard<std::mutex> lock(g_DiagnosticsMutex);
        g_Diagnostics.clear();
        Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    }
    ~DiagnosticRecorder() { Platform::SetOutputDebugStringCallback(nullptr); }

    // Returns a copy made under the lock, so the caller can search it while more output arrives.
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(g_DiagnosticsMutex);
        return g_Diagnostics;
    }
};

// The search resumes one character after each match, so overlapping matches count too: "aa" in
// "aaaa" is found at 0, 1 and 2 and gives 3.
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(ResourceLoader, FetchesLoadOnTheCallingThread)
{
    ResourceManager manager(nullptr);
    auto lazy = std::make_shared<GatedResource>();
    // The gate is opened beforehand, since the fetch below loads on this thread and would
    // otherwise block with nobody left to open it.
    lazy->Open();
    auto failing = std::make_shared<FailingResource>();
    MakeSection(manager, "lazy", {lazy, failing}, true);

    EXPECT_FALSE(manager.WaitingFor("lazy", true));
    // That something does not happen cannot be waited for, so the loader gets 30 ms in which a
    // wrongly queued resource would be loaded.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(lazy->m_Ended.load()) << "an on-demand section must never be queued";

    EXPECT_EQ(manager.GetResourceObject("a", "lazy"), lazy);
    EXPECT_EQ(lazy->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_FALSE(lazy->m_OnLoaderThread.load());
    // A failed load gives empty, every time, and is not retried.
    EXPECT_EQ(manager.GetResourceObject("b", "lazy"), nullptr);
    EXPECT_EQ(manager.GetResource("b", "lazy"), nullptr);
    // Two fetches have asked for this resource by now, yet the count stays at 1.
    EXPECT_EQ(failing->m_Loads.load(), 1);
    // LoadResource hands out the product whatever the error.
    EXPECT_EQ(manager.LoadResource("b", "lazy"), failing->GetResource());
    // The two ways to miss: the section does not exist, or it exists without that resource.
    EXPECT_EQ(manager.LoadResource("b", "nowhere"), nullptr);
    EXPECT_EQ(manager.LoadResource("z", "lazy"), nullptr);
}

TEST(ResourceLoader, QueuedResourceFetchedEarlyIsServedAtOnce)
{
    ResourceManager manager(nullptr);
    auto first = std::make_shared<CountingResource>();
    // Keeps the loader from going on to the second resource, which leaves the fetch below a
    // certain winner.
    first->m_PauseLoader = true;
    auto second = std::make_shared<CountingResource>();
    MakeSection(manager, "s", {first, second});
    ASSERT_TRUE(manager.WaitingFor("s", true));
    // The loader has loaded the first and sleeps; the second is fetched before it gets there.
    ASSERT_TRUE(WaitFor([&] { return first->m_Loads.load() == 1; }));
    std::shared_ptr<Product> product = manager.GetResourceAs<Product>("b", "s");
    EXPECT_NE(product, nullptr);
    EXPECT_EQ(product, second->GetResource());
    EXPECT_EQ(second->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_NE(first->m_LoadThread.load(), std::this_thread::get_id());
    // The resource is loaded and present, but its product is not of the requested type, which
    // gives null and not a wrongly typed pointer.
    EXPECT_EQ(manager.GetResourceAs<ResourceSection>("b", "s"), nullptr) << "a product of another type";
    EXPECT_TRUE(WaitFor([&] { return manager.IsComplete(); }));
    // The loader must pass over a queued resource that a fetch has already finished; a second load
    // would show here as 2.
    EXPECT_EQ(second->m_Loads.load(), 1);
}

TEST(ResourceLoader, QueueAndProgressBookkeeping)
{
    ResourceManager manager(nullptr);
    // Without a running loader nothing loads behind the test's back.
    manager.Stop();
    auto resources = Counting(3);
    MakeSection(manager, "s", AsObjects(resources));
    // These are loaded directly, without the manager, so the section is already finished when it
    // is added and WaitingFor has nothing to queue.
    auto done = Counting(2);
    for (const auto& resource : done)
        resource->Load(nullptr);
    MakeSection(manager, "done", AsObjects(done));
    auto lazy = Counting(1);
    MakeSection(manager, "lazy", AsObjects(lazy), true);

    manager.ClearLoadProgress();
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f) << "nothing asked for counts as complete";
    EXPECT_FALSE(manager.WaitingFor("done", true));
    EXPECT_FALSE(manager.WaitingFor("lazy", true));
    EXPECT_TRUE(manager.WaitingFor("s", true));
    EXPECT_TRUE(manager.WaitingFor("s", true));
    EXPECT_EQ(resources[0]->m_Preloads.load(), 1) << "asked twice, queued once";
    EXPECT_EQ(lazy[0]->m_Preloads.load(), 0);
    // The three units of "s" are the whole total, as the finished and the on-demand section added
    // none: 0 of 3.
    EXPECT_EQ(manager.GetLoadProgress(), 0.0f);
    EXPECT_FALSE(manager.IsComplete()) << "false while the loader does not run";

    // A fetch loads one of them; unloading the queued section keeps its units
    // queued, so the progress stays below 1 until it is cleared.
    ASSERT_NE(manager.GetResourceObject("a", "s"), nullptr);
    // One of the three queued units is loaded, whichever thread did it.
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f / 3.0f);
    manager.UnloadSection("s");
    EXPECT_FALSE(resources[0]->IsFinished());
    EXPECT_EQ(manager.GetLoadProgress(), 0.0f);
    EXPECT_TRUE(manager.WaitingFor("s", true));
    // With the loader stopped, the wait does the loading on this thread.
    manager.WaitForLoadingComplete(1);
    // The three units from before the unload still count in the total and the second request added
    // three more, so three loaded of six give 0.5.
    EXPECT_EQ(manager.GetLoadProgress(), 0.5f);
    manager.ClearLoadProgress();
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f);

    // PurgeSectionNameList on a list of the caller's.
    TZVector<std::string> names;
    for (const char* name : {"done", "ghost", "s", "lazy"})
        names.push_back(name);
    // Makes "s" unfinished again, so that the purge has a reason to keep it.
    manager.UnloadResource("b", "s");
    // The purge goes through the whole list and does not stop at the first name it keeps: "done"
    // and the on-demand "lazy" both go, although "lazy" stands behind "ghost" and "s". The result
    // is the section of the first name left, which is null for "ghost".
    EXPECT_EQ(manager.PurgeSectionNameList(names, false), nullptr) << "the first left is a missing section";
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], "ghost");
    EXPECT_EQ(names[1], "s");
    // Drops just "ghost", so the first name left now belongs to an existing section.
    names.erase(names.begin(), names.begin() + 1);
    EXPECT_EQ(manager.PurgeSectionNameList(names, false), manager.GetSection("s"));
}

TEST(ResourceLoader, MissingSectionIsNotWaitedForAndNamedOnce)
{
    // Declared before the manager and therefore destroyed after it, so the callback stays
    // installed for as long as the manager lives.
    DiagnosticRecorder diagnostics;
    ResourceManager manager(nullptr);
    manager.ClearLoadProgress();
    EXPECT_FALSE(manager.WaitingFor("menu", true));
    EXPECT_FALSE(manager.WaitingFor("menu", false));
    EXPECT_FALSE(manager.WaitingFor("menu", true));
    // Three requests with both values of the flag, but the name may appear in the output once.
    EXPECT_EQ(CountOf(diagnostics.Text(), "'menu'"), 1) << diagnostics.Text();
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f);
    // Polled and not checked at once, because IsComplete is false until the loader thread has
    // started.
    EXPECT_TRUE(WaitFor([&] { return manager.IsComplete(); }));
    // Every other operation on a missing section does nothing.
    EXPECT_EQ(manager.GetResource("a", "menu"), nullptr);
    EXPECT_FALSE(manager.HasResource("a", "menu"));
    manager.UnloadResource("a", "menu");
    manager.UnloadSection("menu");
    manager.RemoveSection("menu", true);
    ResourceSection target("t", false);
    manager.CopyResourceInto(&target, "a", "menu");
    EXPECT_TRUE(target.GetObjects().empty());
}

TEST(ResourceLoader, PathLookup)
{
    ResourceManager manager(nullptr);
    auto logo = std::make_shared<CountingResource>("logo.png");
    auto whole = std::make_shared<CountingResource>("whole.png");
    auto whole2 = std::make_shared<CountingResource>("whole2.png");
    auto plain = std::make_shared<CountingResource>("plain.png");
    auto menu = std::make_shared<ResourceSection>("menu", true);
    menu->InsertResource("logo", logo);
    manager.AddSection(menu);

    EXPECT_EQ(manager.GetResourceObject("menu:logo"), logo);
    // There is no ":" here and no resource of that whole name yet; the same path succeeds once
    // "title" is inserted below.
    EXPECT_EQ(manager.GetResourceObject("title"), nullptr);
    // Paths with an empty resource name, an empty section name or a second ":" match nothing, even
    // though "menu" and "logo" exist.
    EXPECT_EQ(manager.GetResourceObject("menu:"), nullptr);
    EXPECT_EQ(manager.GetResourceObject(":logo"), nullptr);
    EXPECT_EQ(manager.GetResourceObject("menu:logo:x"), nullptr);

    // A resource whose whole name is the path wins; of several, the last section in name order.
    auto a = std::make_shared<ResourceSection>("a", true);
    a->InsertResource("menu:logo", whole);
    a->InsertResource("title", plain);
    auto b = std::make_shared<ResourceSection>("b", true);
    b->InsertResource("menu:logo", whole2);
    // Added in reverse on purpose: if the order of adding decided, "a" would be last and the
    // lookup would give whole instead of whole2.
    manager.AddSection(b);
    manager.AddSection(a);
    EXPECT_EQ(manager.GetResourceObject("menu:logo"), whole2);
    // Without ":" only a whole name is found.
    EXPECT_EQ(manager.GetResourceObject("title"), plain);
    std::shared_ptr<BaseObject> product = manager.GetResource("title");
    EXPECT_NE(product, nullptr);
    EXPECT_EQ(product, plain->GetResource());
    EXPECT_EQ(manager.GetResourceAs<Product>("menu:logo"), whole2->GetResource());
}

TEST(ResourceLoader, SectionsAddReplaceRemoveAndShare)
{
    ResourceManager manager(nullptr);
    manager.Stop();
    auto first = std::make_shared<ResourceSection>("s", false);
    auto second = std::make_shared<ResourceSection>("s", false);
    manager.AddSection(first);
    // A section of the same name replaces the earlier one; the two are not merged.
    manager.AddSection(second);
    EXPECT_EQ(manager.GetSection("s"), second);
    EXPECT_TRUE(manager.HasSection("s"));
    EXPECT_FALSE(manager.HasSection("t"));

    auto shared = std::make_shared<CountingResource>();
    auto source = std::make_shared<ResourceSection>("source", false);
    source->InsertResource("x", shared);
    manager.AddSection(source);
    // Copying puts the same resource object into the second section, so its loaded state is
    // shared. Copying a name the source lacks adds no entry.
    manager.CopyResourceInto(second.get(), "x", "source");
    manager.CopyResourceInto(second.get(), "missing", "source");
    EXPECT_EQ(second->GetResource("x"), shared);
    EXPECT_FALSE(second->HasResource("missing"));

    EXPECT_NE(manager.GetResource("x", "s"), nullptr);
    EXPECT_TRUE(shared->IsFinished());
    // Unloading through "source" also empties what "s" shows, because both hold the one object.
    manager.UnloadResource("x", "source");
    EXPECT_FALSE(shared->IsFinished());
    EXPECT_EQ(shared->GetResource(), nullptr);

    // Removing with unload frees the finished resources first; a removed section leaves the queue.
    ASSERT_TRUE(manager.WaitingFor("s", true));
    // Loads the resource again, so that the removal has something finished to free.
    ASSERT_NE(manager.GetResource("x", "s"), nullptr);
    manager.RemoveSection("s", true);
    EXPECT_FALSE(manager.HasSection("s"));
    EXPECT_FALSE(shared->IsFinished());
    ASSERT_NE(manager.GetResource("x", "source"), nullptr);
    // Without the unload flag the resource keeps its product, which is visible here because the
    // test still holds a pointer to it.
    manager.RemoveSection("source", false);
    EXPECT_TRUE(shared->IsFinished());
}

namespace
{
// A stand-alone decoder whose operations just succeed; its file name is all that decides whether
// two of them are equal.
class FileLoader : public Loader
{
public:
    explicit FileLoader(const std::string& file) : m_File(file) {}
    bool Preload() override { return true; }
    bool Load() override { return true; }
    bool Unload() override { return true; }
    // The cast gives null for a null pointer and for a loader of another kind, so both compare as
    // unequal.
    bool Equals(Loader* other) override
    {
        FileLoader* same = dynamic_cast<FileLoader*>(other);
        return same && same->m_File == m_File;
    }

private:
    std::string m_File;
};
} // namespace

TEST(ResourceLoader, SharedDecodersAreFoundWhileAlive)
{
    ResourceManager manager(nullptr);
    std::shared_ptr<Loader> first = std::make_shared<FileLoader>("a.png");
    // The first decoder offered has no equal yet, so it is remembered and handed back itself.
    EXPECT_EQ(manager.GetDuplicateLoader(first), first);
    // The equal newcomer is dropped in favour of the one already known, which is how two users end
    // up sharing a decoder.
    EXPECT_EQ(manager.GetDuplicateLoader(std::make_shared<FileLoader>("a.png")), first);
    std::shared_ptr<Loader> other = std::make_shared<FileLoader>("b.png");
    EXPECT_EQ(manager.GetDuplicateLoader(other), other);
    EXPECT_EQ(manager.GetDuplicateLoader(nullptr), nullptr);

    // Only weak references are kept: once the holders drop it, an equal decoder is new.
    std::weak_ptr<Loader> gone = first;
    // This was the last strong reference. Had the manager kept one of its own, the weak pointer
    // would not expire.
    first.reset();
    EXPECT_TRUE(gone.expired());
    manager.PurgeLoaderList();
    std::shared_ptr<Loader> again = std::make_shared<FileLoader>("a.png");
    EXPECT_EQ(manager.GetDuplicateLoader(again), again);
}

TEST(ResourceLoader, WaitWithoutALoaderLoadsHere)
{
    ResourceManager manager(nullptr);
    manager.Stop();
    auto resources = Counting(3);
    MakeSection(manager, "s", AsObjects(resources));
    // A failed load must count as done: the total is four units, and the progress reaches 1 only
    // if the failing one is included.
    auto failing = std::make_shared<FailingResource>();
    MakeSection(manager, "f", {failing});
    ASSERT_TRUE(manager.WaitingFor("s", true));
    ASSERT_TRUE(manager.WaitingFor("f", true));
    manager.WaitForLoadingComplete(10);
    for (const auto& resource : resources)
    {
        EXPECT_EQ(resource->m_Loads.load(), 1);
        EXPECT_EQ(resource->m_LoadThread.load(), std::this_thread::get_id());
    }
    // The wait must not keep retrying a failed resource, or it would not come to an end.
    EXPECT_EQ(failing->m_Loads.load(), 1);
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f);
    EXPECT_FALSE(manager.WaitingFor("s", true));
}

TEST(ResourceLoader, WaitGivesUpAfterItsLimitNamingTheQueue)
{
    DiagnosticRecorder diagnostics;
    ResourceManager manager(nullptr);
    // 200 loads of 5 ms each take at least a second, far beyond the 50 ms limit set below, so the
    // wait runs out with work left.
    auto slow = Counting(200);
    for (const auto& resource : slow)
        resource->m_SleepMs = 5;
    MakeSection(manager, "slow", AsObjects(slow));
    manager.SetWaitLimit(50);
    ASSERT_TRUE(manager.WaitingFor("slow", true));
    manager.WaitForLoadingComplete(1);
    EXPECT_LT(manager.GetLoadProgress(), 1.0f);
    EXPECT_NE(diagnostics.Text().find("'slow'"), std::string::npos) << diagnostics.Text();
    manager.Stop();
}

TEST(ResourceLoader, StopLetsTheRunningLoadEndAndLoadsNothingMore)
{
    ResourceManager manager(nullptr);
    auto gate = std::make_shared<GatedResource>();
    // Opens the gate if an assertion leaves the test early. It is declared after the manager and
    // so destroyed before it; otherwise the manager's end would wait for a load stuck at the
    // closed gate.
    OpenOnExit openOnExit(gate);
    auto next = std::make_shared<CountingResource>();
    MakeSection(manager, "s", {gate, next});
    ASSERT_TRUE(manager.WaitingFor("s", true));
    ASSERT_TRUE(gate->WaitUntilEntered());

    std::atomic<bool> runningDuringLoad{true};
    std::atomic<bool> completeDuringLoad{true};
    // Stop blocks this thread until the load ends, so the gate has to be opened from another one.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Past the 100 ms join the loader counts as terminated, though its load goes on.
        runningDuringLoad = manager.IsRunning();
        completeDuringLoad = manager.IsComplete();
        gate->Open();
    });
    manager.Stop();
    // Read before the join: the join would give the load extra time and could hide a Stop that
    // returned too early.
    EXPECT_TRUE(gate->m_Ended.load()) << "Stop returned before the running load had ended";
    opener.join();
    EXPECT_FALSE(runningDuringLoad.load());
    EXPECT_FALSE(completeDuringLoad.load());
    EXPECT_FALSE(manager.IsRunning());

    // Gives a loader that ignored Stop the time to start on the second resource.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(next->m_Loads.load(), 0) << "the loader went on after Stop";
    // The mutex is free and alive: another thread gets through an operation.
    EXPECT_TRUE(ReturnsWithin([&manager] { manager.HasSection("s"); }));
    // A second Stop must return as well and must not set off the load that is still queued.
    manager.Stop();
    EXPECT_FALSE(manager.IsComplete());
    EXPECT_EQ(next->m_Loads.load(), 0);
}

TEST(ResourceLoader, TheIdleFlagAnswersWhileAnotherThreadHoldsTheManager)
{
    ResourceManager manager(nullptr);
    auto last = std::make_shared<CountingResource>();
    // The loader sleeps after this load until it is woken: no pass of its own follows.
    last->m_PauseLoader = true;
    MakeSection(manager, "queued", {last});
    auto holder = std::make_shared<GatedResource>();
    OpenOnExit openOnExit(holder);
    MakeSection(manager, "lazy", {holder}, true);
    ASSERT_TRUE(manager.WaitingFor("queued", true));
    ASSERT_TRUE(WaitFor([&] { return last->m_Loads.load() == 1; }));

    // Another thread holds the manager through a fetch that loads at length.
    std::thread fetcher([&] { manager.GetResourceObject("a", "lazy"); });
    ASSERT_TRUE(holder->WaitUntilEntered());
    // The bound only keeps a wait from hanging the test.
    std::future<bool> answer = std::async(std::launch::async, [&] { return manager.IsComplete(); });
    // Noted before the gate opens, since afterwards a call that had been blocked would get through
    // too.
    const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The gate is opened and the fetcher joined before the assertion, because leaving the test
    // with a joinable thread would terminate the program.
    holder->Open();
    fetcher.join();
    ASSERT_TRUE(answered) << "IsComplete waited for the manager";
    EXPECT_TRUE(answer.get()) << "everything queued had loaded";
}

// A load that asks the manager something once its gate opens.
class ManagerAskingResource : public GatedResource
{
public:
    // The question comes after the gate has opened, so the load still needs a living manager at
    // its very end.
    void Load(ResourceManager* manager) override
    {
        GatedResource::Load(manager);
        m_AskedAfterGate.store(manager->HasSection("s"));
    }

    std::atomic<bool> m_AskedAfterGate{false};
};

TEST(ResourceLoader, StopWaitsForALoadOfAnyLengthBeforeTheManagerGoes)
{
    // Time for the limits in Stop moves only when the test advances it, so long limits are passed
    // without waiting for them. The sleeps below use real time.
    TestSupport::ScopedManualClock clock(1000);
    DiagnosticRecorder diagnostics;
    // Held outside the block, so the gate and its result outlive the manager.
    auto gate = std::make_shared<ManagerAskingResource>();
    // Also declared outside, so that the manager can be destroyed before the thread is joined.
    std::thread opener;
    {
        auto manager = std::make_unique<ResourceManager>(nullptr);
        OpenOnExit openOnExit(gate);
        MakeSection(*manager, "s", {gate});
        ASSERT_TRUE(manager->WaitingFor("s", true));
        ASSERT_TRUE(gate->WaitUntilEntered());
        opener = std::thread([&] {
            // Past every limit Stop has: the join, then the wait for the load.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The short sleep before this lets Stop enter its join; one millisecond past the limit
            // then ends that phase.
            clock->Advance(ResourceManager::STOP_JOIN_MS + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Passes the second limit in a separate step, as that wait begins after the join has
            // timed out.
            clock->Advance(ResourceManager::STOP_WAIT_LIMIT_MS + 1);
            // Time enough for a Stop that gives up to return and the manager to go.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            gate->Open();
        });
        manager->Stop();
        EXPECT_TRUE(gate->m_Ended.load()) << "Stop returned while the load still ran";
    } // destroyed: the load must be over by now
    opener.join();
    EXPECT_TRUE(gate->m_AskedAfterGate.load());
    // Passing the limit is reported once and the waiting goes on.
    EXPECT_EQ(CountOf(diagnostics.Text(), "still waiting"), 1) << diagnostics.Text();
}

TEST(ResourceLoader, StopAndDestroyWhileIdleOrNeverStarted)
{
    {
        ResourceManager idle(nullptr);
        // The loader thread starts on its own time, so this makes sure that Stop meets one that is
        // really running.
        ASSERT_TRUE(WaitFor([&] { return idle.IsRunning(); }));
        idle.Stop();
        EXPECT_FALSE(idle.IsRunning());
    }
    // Destroyed at once, possibly before the loader began.
    for (int i = 0; i < 20; ++i)
        ResourceManager quick(nullptr);
}

TEST(ResourceLoader, MainThreadPollsWhileManyResourcesLoad)
{
    ResourceManager manager(nullptr);
    auto resources = Counting(200);
    // Built by hand and not with MakeSection, because the polls below need names they can compute
    // from a number.
    auto section = std::make_shared<ResourceSection>("many", false);
    for (size_t i = 0; i < resources.size(); ++i)
    {
        // Slow enough that the main thread polls many times meanwhile.
        resources[i]->m_SleepMs = 1;
        section->InsertResource("r" + std::to_string(i), resources[i]);
    }
    manager.AddSection(section);
    manager.ClearLoadProgress();
    ASSERT_TRUE(manager.WaitingFor("many", true));

    float last = 0.0f;
    int fetched = 0;
    int polls = 0;
    for (int i = 0; !manager.IsComplete(); ++i, ++polls)
    {
        const float progress = manager.GetLoadProgress();
        // Nothing is unloaded or newly queued during the loop, so the progress may stand still but
        // not fall.
        EXPECT_GE(progress, last);
        EXPECT_LE(progress, 1.0f);
        last = progress;
        // 7 and 200 have no common factor, so 200 polls in a row reach each resource once; poll 29
        // asks for 203 % 200 = 3. The jumps mix resources the loader has finished with ones it has
        // not reached.
        if (manager.GetResource("r" + std::to_string((i * 7) % 200), "many"))
            ++fetched;
    }
    EXPECT_EQ(manager.GetLoadProgress(), 1.0f);
    EXPECT_GT(polls, 0);
    EXPECT_GT(fetched, 0);
    // Both threads were loading from the same queue, yet each resource may be loaded just once.
    for (const auto& resource : resources)
        EXPECT_EQ(resource->m_Loads.load(), 1);
}
