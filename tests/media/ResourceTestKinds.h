#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "core/BaseObject.h"
#include "io/PropertyNode.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"

// Resource kinds for tests: they stand in for the real kinds and record what
// happened to them. Every record is atomic, because loads run on the loader
// thread while the test reads them.
namespace ResourceTestKinds
{
// What a counting resource hands out.
class Product : public TZ2::BaseObject
{
};

// Something the factory builds that is not a resource.
class Gadget : public TZ2::BaseObject
{
public:
    void SetProperties(TZ2::PropertyNode*) {}
    void Setup(const TZ2::LuaVar&) {}
};

// Counts its preloads and loads and remembers the thread of the last load.
class CountingResource : public TZ2::ResourceObject
{
public:
    CountingResource() = default;
    explicit CountingResource(const std::string& file) : ResourceObject(file) {}

    // "pause" and "sleep" (milliseconds) as the fields below.
    void SetProperties(TZ2::PropertyNode* node) override
    {
        ResourceObject::SetProperties(node);
        if (node && node->HasProperty("pause"))
            m_PauseLoader = node->GetPropBool("pause");
        if (node && node->HasProperty("sleep"))
            m_SleepMs = std::stoi(node->GetPropString("sleep"));
    }

    void Preload(TZ2::ResourceManager*) override { ++m_Preloads; }

    void Load(TZ2::ResourceManager* manager) override
    {
        if (m_PauseLoader && manager)
        {
            // What the manager shows at the start of this load (its mutex is recursive).
            m_ProgressAtLoad = manager->GetLoadProgress();
            m_CompleteAtLoad = manager->IsComplete();
            m_OnLoaderThread = manager->IsCurrentThread();
        }
        ++m_Loads;
        m_LoadThread.store(std::this_thread::get_id());
        m_Product = std::make_shared<Product>();
        if (m_SleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_SleepMs));
        // The loader then sleeps until someone resumes it, so a test can look between loads.
        if (m_PauseLoader && manager)
            manager->Suspend(1);
        SetFinished();
    }

    std::shared_ptr<TZ2::BaseObject> GetResource() override { return m_Product; }

    void FreeResource() override
    {
        m_Product.reset();
        ResourceObject::FreeResource();
    }

    std::atomic<int> m_Preloads{0};
    std::atomic<int> m_Loads{0};
    std::atomic<std::thread::id> m_LoadThread{std::thread::id()};
    std::atomic<float> m_ProgressAtLoad{-1.0f};
    std::atomic<bool> m_CompleteAtLoad{true};
    std::atomic<bool> m_OnLoaderThread{false};
    // Pause the loader after this load until someone resumes it, and record the above.
    bool m_PauseLoader = false;
    int m_SleepMs = 0;

private:
    std::shared_ptr<Product> m_Product;
};

// Finishes with the error code given as "code" (or set by the test).
class FailingResource : public TZ2::ResourceObject
{
public:
    void SetProperties(TZ2::PropertyNode* node) override
    {
        ResourceObject::SetProperties(node);
        if (node && node->HasProperty("code"))
            m_Code = static_cast<TZ2::eResourceError>(std::stoi(node->GetPropString("code")));
    }

    void Load(TZ2::ResourceManager*) override
    {
        ++m_Loads;
        SetError(m_Code);
        SetFinished();
    }

    std::shared_ptr<TZ2::BaseObject> GetResource() override { return m_Product; }

    TZ2::eResourceError m_Code = TZ2::RESOURCE_ERROR_FILE_NOT_FOUND;
    std::atomic<int> m_Loads{0};
    std::shared_ptr<Product> m_Product = std::make_shared<Product>();
};

// A load that waits until the test opens the gate.
class GatedResource : public TZ2::ResourceObject
{
public:
    void Load(TZ2::ResourceManager* manager) override
    {
        m_OnLoaderThread.store(manager && manager->IsCurrentThread());
        m_LoadThread.store(std::this_thread::get_id());
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Entered = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_Open; });
        }
        SetFinished();
        m_Ended.store(true);
    }

    std::shared_ptr<TZ2::BaseObject> GetResource() override { return m_Product; }

    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

    // False when the load has not begun within the limit, which is long so
    // that a loader thread started late on a busy machine still counts.
    bool WaitUntilEntered(int limitMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_Entered; });
    }

    std::atomic<bool> m_OnLoaderThread{false};
    std::atomic<std::thread::id> m_LoadThread{std::thread::id()};
    std::atomic<bool> m_Ended{false};

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Open = false;
    std::shared_ptr<Product> m_Product = std::make_shared<Product>();
};

// Opens the gate when the test leaves the scope, also by a failed assertion:
// a manager destroyed after it then never waits for a load nobody opens.
// Declared after the manager, so that it goes first.
class OpenOnExit
{
public:
    explicit OpenOnExit(std::shared_ptr<GatedResource> gate) : m_Gate(std::move(gate)) {}
    ~OpenOnExit() { m_Gate->Open(); }
    OpenOnExit(const OpenOnExit&) = delete;
    OpenOnExit& operator=(const OpenOnExit&) = delete;

private:
    std::shared_ptr<GatedResource> m_Gate;
};

// Polls until the condition holds; false after the limit.
template <class F>
bool WaitFor(F condition, int limitMs = 5000)
{
    for (int waited = 0; waited < limitMs; ++waited)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
} // namespace ResourceTestKinds
