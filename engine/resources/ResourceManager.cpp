#include "resources/ResourceManager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/FoundationContext.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "platform/MutexLock.h"
#include "platform/Platform.h"
#include "platform/ThreadControl.h"
#include "resources/Loader.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

namespace TZ2
{
struct ResourceManager::State
{
    State() : m_Mutex(Mutex::Create("TZ2::ResourceManager::m_MemberAccessMutex")) {}

    std::unique_ptr<Mutex> m_Mutex;
    std::map<std::string, std::shared_ptr<ResourceSection>> m_Sections;
    // Sections asked for and not yet seen loaded, oldest first.
    TZVector<std::string> m_LoadQueue;
    // Resources of on-demand sections asked for ahead, oldest first.
    std::vector<std::shared_ptr<ResourceObject>> m_AheadQueue;
    TZVector<std::weak_ptr<Loader>> m_Loaders;
    int32_t m_UnitsQueued = 0;
    int32_t m_UnitsDone = 0;
    // Missing sections already named on the diagnostic output.
    std::set<std::string> m_ReportedMissing;
    // Callers waiting for the mutex. The loader lets them go first between
    // passes: the mutex is not fair, and a loader that relocks at once would
    // keep the main thread waiting for many resources instead of one.
    std::atomic<int> m_Waiting{0};
    // Raised by the loader when a pass leaves nothing queued, lowered when
    // something is queued: whether loading is complete is then known without
    // the mutex, whoever holds it.
    std::atomic<bool> m_Idle{true};
    // How many times the thread that holds the mutex took it through a
    // MemberLock: what a wait for the loader lets go of and takes again.
    int m_Depth = 0;
    // The resource whose decode step the loader runs with the mutex let go,
    // and whether an unload met it meanwhile (it is freed once loaded, as it
    // would have been had the unload waited for the load).
    std::shared_ptr<ResourceObject> m_Decoding;
    bool m_FreeWhenLoaded = false;
    // Counts the loads that ended a decode step; a caller that needs the
    // resource being decoded waits for the count to move.
    std::mutex m_DecodeMutex;
    std::condition_variable m_DecodeEnded;
    uint64_t m_DecodesEnded = 0;
};

// The member-access mutex for the scope, announced to the loader while waiting for it.
class ResourceManager::MemberLock
{
public:
    explicit MemberLock(State& state) : m_State(state) { Take(state, 1); }
    ~MemberLock()
    {
        --m_State.m_Depth;
        m_State.m_Mutex->Unlock();
    }
    MemberLock(const MemberLock&) = delete;
    MemberLock& operator=(const MemberLock&) = delete;

    // Takes the mutex depth times, as so many MemberLocks would.
    static void Take(State& state, int depth)
    {
        ++state.m_Waiting;
        for (int i = 0; i < depth; ++i)
            state.m_Mutex->Lock();
        --state.m_Waiting;
        state.m_Depth += depth;
    }

    // Lets go of every MemberLock the calling thread holds; returns how many.
    static int Release(State& state)
    {
        const int depth = state.m_Depth;
        state.m_Depth = 0;
        for (int i = 0; i < depth; ++i)
            state.m_Mutex->Unlock();
        return depth;
    }

private:
    State& m_State;
};

namespace
{
typedef std::map<std::string, std::shared_ptr<ResourceSection>> Sections;

std::shared_ptr<ResourceSection> FindSection(const Sections& sections, const std::string& name)
{
    Sections::const_iterator it = sections.find(name);
    return it == sections.end() ? std::shared_ptr<ResourceSection>() : it->second;
}

std::shared_ptr<ResourceObject> FindResource(const Sections& sections, const std::string& name,
                                             const std::string& section)
{
    std::shared_ptr<ResourceSection> found = FindSection(sections, section);
    return found ? found->GetResource(name) : std::shared_ptr<ResourceObject>();
}

void RemoveAll(TZVector<std::string>& names, const std::string& name)
{
    const std::string removed = name; // name may be an element of names
    int kept = 0;
    for (int i = 0; i < names.size(); ++i)
    {
        if (names[i] == removed)
            continue;
        if (kept != i)
            names[kept] = names[i];
        ++kept;
    }
    names.resize(kept);
}

void DropDeadLoaders(TZVector<std::weak_ptr<Loader>>& loaders)
{
    int kept = 0;
    for (int i = 0; i < loaders.size(); ++i)
    {
        if (loaders[i].expired())
            continue;
        if (kept != i)
            loaders[kept] = std::move(loaders[i]);
        ++kept;
    }
    loaders.resize(kept);
}

std::string JoinNames(const TZVector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + ("'" + name + "'");
    return text;
}
} // namespace

ResourceManager::ResourceManager(const std::shared_ptr<LuaState>& lua)
    : m_State(std::make_shared<State>()), m_Stores(std::make_shared<PropertyVector>("")),
      m_WaitLimit(DEFAULT_WAIT_LIMIT_MS), m_Stopped(false),
      m_LoaderEnded(std::make_shared<std::atomic<bool>>(false)),
      m_ScriptTarget(std::make_shared<ResourceManager*>(this))
{
    Start();
    InstallLuaFunctions(lua);
}

ResourceManager::~ResourceManager()
{
    *m_ScriptTarget = nullptr;
    Stop();
}

void ResourceManager::Suspend() { TZThread::Suspend(IDLE_SLEEP_MS); }

void ResourceManager::ProcessMessage(const Message&) {}

void ResourceManager::Stop()
{
    if (m_Stopped)
        return;
    m_Stopped = true;
    ExitThreadLoop();
    Resume();
    // A loader still inside a load is marked terminated here: IsRunning and
    // IsComplete turn false at once.
    if (Join(STOP_JOIN_MS))
        return;
    if (GetStartTime() == ThreadControl::UNSET_TIME)
        return; // terminated before its body began: it never will
    // The load in progress uses the manager, its section and the renderer,
    // which teardown frees next, and a thread cannot be killed safely: wait
    // for it however long it takes, saying so once when that is long.
    const uint32_t start = Platform::GetMilliseconds();
    bool reported = false;
    while (!m_LoaderEnded->load())
    {
        if (!reported && GetElapsedTime(start) >= STOP_WAIT_LIMIT_MS)
        {
            Platform::OutputDebugStringFormat("ResourceManager::Stop: still waiting after %u ms for the loader "
                                              "thread to finish its load.\n",
                                              static_cast<unsigned>(STOP_WAIT_LIMIT_MS));
            reported = true;
        }
        Platform::Sleep(1);
    }
}

int ResourceManager::Run()
{
    const std::shared_ptr<std::atomic<bool>> ended = m_LoaderEnded;
    RunLoader();
    // Reported once the loader has let go of the state, so the last
    // reference, and with it every resource, is dropped by the manager.
    ended->store(true);
    return 0;
}

void ResourceManager::RunLoader()
{
    // Stop waits until this returns, so the manager outlives every load.
    const std::shared_ptr<State> state = m_State;
    const std::shared_ptr<ThreadControl> control = GetControl();
    Mutex* const threadMutex = m_ThreadMutex;
    Mutex* const memberMutex = state->m_Mutex.get();
    while (!control->IsExitRequested())
    {
        while (state->m_Waiting.load() > 0)
            std::this_thread::yield();
        {
            MutexLock threadLock(threadMutex);
            memberMutex->Lock();
            bool exit = false;
            {
                Platform::ManageLoop scope;
                // Stop may have come while this pass waited for the locks.
                exit = control->IsExitRequested();
                if (!exit)
                    LoaderPass(*state, *control);
            }
            memberMutex->Unlock();
            if (exit)
                break;
        }
        control->WaitIfSuspendRequested();
    }
}

void ResourceManager::LoaderPass(State& state, ThreadControl& control)
{
    std::shared_ptr<ResourceSection> section;
    std::shared_ptr<ResourceObject> object;
    if (!state.m_LoadQueue.empty() && (section = PurgeSectionNameList(state.m_LoadQueue, true)))
        object = section->GetObjectToLoad();
    if (!object)
        object = NextAhead(state);
    state.m_Idle = !object;
    if (!object)
    {
        DropDeadLoaders(state.m_Loaders);
        control.SetSleepRequest(IDLE_SLEEP_MS);
        return;
    }
    // One resource per pass keeps the main thread's waits short; its decode,
    // where the kind allows, does not hold the manager at all.
    if (const std::function<void()> step = object->MakeDecodeStep(this))
    {
        state.m_Decoding = object;
        state.m_Mutex->Unlock();
        step();
        state.m_Mutex->Lock();
    }
    object->Load(this);
    EndLoad(state, *object);
}

void ResourceManager::EndLoad(State& state, ResourceObject& object)
{
    if (state.m_Decoding.get() == &object)
    {
        state.m_Decoding.reset();
        if (state.m_FreeWhenLoaded)
            object.FreeResource();
        state.m_FreeWhenLoaded = false;
        std::lock_guard<std::mutex> lock(state.m_DecodeMutex);
        ++state.m_DecodesEnded;
        state.m_DecodeEnded.notify_all();
    }
    // Known now, so that a caller asking while another thread holds the
    // mutex, before the loader's next pass, is told.
    state.m_Idle = !PurgeSectionNameList(state.m_LoadQueue, true) && !NextAhead(state);
}

void ResourceManager::WaitForDecode(const ResourceObject& resource)
{
    State& state = *m_State;
    while (state.m_Decoding.get() == &resource)
    {
        uint64_t ended = 0;
        {
            std::lock_guard<std::mutex> lock(state.m_DecodeMutex);
            ended = state.m_DecodesEnded;
        }
        // The loader needs the mutex to end the load: every hold of this
        // thread is let go while it waits, and taken again after.
        const int depth = MemberLock::Release(state);
        {
            std::unique_lock<std::mutex> lock(state.m_DecodeMutex);
            state.m_DecodeEnded.wait(lock, [&] { return state.m_DecodesEnded != ended; });
        }
        MemberLock::Take(state, depth);
    }
}

void ResourceManager::FreeFinished(State& state, ResourceObject& resource)
{
    if (resource.IsFinished())
        resource.FreeResource();
    else if (state.m_Decoding.get() == &resource)
        state.m_FreeWhenLoaded = true;
}

void ResourceManager::LoadHere(const std::shared_ptr<ResourceObject>& resource)
{
    WaitForDecode(*resource);
    if (!resource->IsFinished())
        resource->Load(this);
}

void ResourceManager::ParseResourceFiles()
{
    m_Stores->Clear();
    LoadStores();
    m_Stores->Clear();
}

void ResourceManager::LoadStores()
{
    MemberLock lock(*m_State);
    for (const std::string& file : m_ListFiles)
    {
        std::shared_ptr<PropertyStore> store = std::make_shared<PropertyStore>(m_ListPrefix + file);
        // Texts in resource lists keep their spaces and line breaks.
        store->SetCondenseWhiteSpace(false);
        store->Load();
        m_Stores->InsertProperty(store);
    }
    for (const PropertyPtr& property : m_Stores->GetElements())
    {
        std::shared_ptr<PropertyStore> store = std::dynamic_pointer_cast<PropertyStore>(property);
        std::shared_ptr<PropertyVector> sections = store ? store->GetVector(PROP_SECTIONS) : nullptr;
        if (!sections)
            continue;
        std::shared_ptr<FoundationContext> context = GetFoundationContext();
        ObjectFactory* factory = context ? context->GetObjectFactory().get() : nullptr;
        if (!factory)
            return;
        for (const PropertyPtr& element : sections->GetElements())
        {
            // An unknown type gets the factory's message; anything but a section is skipped.
            std::shared_ptr<ResourceSection> section =
                std::dynamic_pointer_cast<ResourceSection>(factory->CreateSharedObject(element.get()));
            if (section)
                AddSection(section);
        }
    }
}

void ResourceManager::AddSection(const std::shared_ptr<ResourceSection>& section)
{
    if (!section)
        return;
    MemberLock lock(*m_State);
    m_State->m_Sections[section->GetName()] = section;
}

std::shared_ptr<ResourceSection> ResourceManager::GetSection(const std::string& name) const
{
    MemberLock lock(*m_State);
    return FindSection(m_State->m_Sections, name);
}

bool ResourceManager::HasSection(const std::string& name) const { return GetSection(name) != nullptr; }

std::vector<std::string> ResourceManager::GetSectionNames() const
{
    MemberLock lock(*m_State);
    std::vector<std::string> names;
    for (const auto& entry : m_State->m_Sections)
        names.push_back(entry.first);
    return names;
}

void ResourceManager::RemoveSection(const std::string& name, bool unload)
{
    MemberLock lock(*m_State);
    RemoveAll(m_State->m_LoadQueue, name);
    if (!FindSection(m_State->m_Sections, name))
        return;
    if (unload)
        UnloadSection(name);
    m_State->m_Sections.erase(name);
}

void ResourceManager::UnloadSection(const std::string& name)
{
    MemberLock lock(*m_State);
    RemoveAll(m_State->m_LoadQueue, name);
    std::shared_ptr<ResourceSection> section = FindSection(m_State->m_Sections, name);
    if (!section)
        return;
    for (const auto& entry : section->GetObjects())
        if (entry.second)
            FreeFinished(*m_State, *entry.second);
}

bool ResourceManager::HasResource(const std::string& name, const std::string& section) const
{
    MemberLock lock(*m_State);
    return FindResource(m_State->m_Sections, name, section) != nullptr;
}

std::shared_ptr<ResourceObject> ResourceManager::GetResourceObject(const std::string& name,
                                                                   const std::string& section)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = FindResource(m_State->m_Sections, name, section);
    if (!resource)
        return resource;
    if (!resource->IsFinished())
        LoadHere(resource);
    return resource->GetError() == RESOURCE_ERROR_NONE ? resource : std::shared_ptr<ResourceObject>();
}

std::shared_ptr<ResourceObject> ResourceManager::GetResourceObject(const std::string& path)
{
    MemberLock lock(*m_State);
    const std::string* holder = nullptr;
    for (const auto& entry : m_State->m_Sections)
        if (entry.second && entry.second->HasResource(path))
            holder = &entry.first;
    if (holder)
        return GetResourceObject(path, std::string(*holder));
    const std::string::size_type colon = path.find(':');
    if (colon == std::string::npos)
        return std::shared_ptr<ResourceObject>();
    return GetResourceObject(path.substr(colon + 1), path.substr(0, colon));
}

std::shared_ptr<BaseObject> ResourceManager::GetResource(const std::string& name, const std::string& section)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = GetResourceObject(name, section);
    return resource ? resource->GetResource() : std::shared_ptr<BaseObject>();
}

std::shared_ptr<BaseObject> ResourceManager::GetResource(const std::string& path)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = GetResourceObject(path);
    return resource ? resource->GetResource() : std::shared_ptr<BaseObject>();
}

std::shared_ptr<BaseObject> ResourceManager::LoadResource(const std::string& name, const std::string& section)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = FindResource(m_State->m_Sections, name, section);
    if (!resource)
        return std::shared_ptr<BaseObject>();
    if (!resource->IsFinished())
        LoadHere(resource);
    return resource->GetResource();
}

void ResourceManager::UnloadResource(const std::string& name, const std::string& section)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = FindResource(m_State->m_Sections, name, section);
    if (resource)
        FreeFinished(*m_State, *resource);
}

void ResourceManager::CopyResourceInto(ResourceSection* target, const std::string& name, const std::string& source)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceObject> resource = FindResource(m_State->m_Sections, name, source);
    if (target && resource)
        target->InsertResource(name, resource);
}

bool ResourceManager::WaitingFor(const std::string& name, bool /*missingCountsAsWaiting*/)
{
    MemberLock lock(*m_State);
    std::shared_ptr<ResourceSection> section = FindSection(m_State->m_Sections, name);
    if (!section)
    {
        // Waiting for it would never end: a misspelt name must not hang its caller.
        if (m_State->m_ReportedMissing.insert(name).second)
            Platform::OutputDebugString("There is no resource section '" + name + "'; it is not waited for.\n",
                                        "ResourceManager::WaitingFor");
        return false;
    }
    if (section->IsLoaded())
        return false;
    if (!m_State->m_LoadQueue.contains(name))
    {
        section->Preload(this);
        m_State->m_Idle = false;
        Resume();
        m_State->m_LoadQueue.push_back(name);
        m_State->m_UnitsQueued += section->GetUnitsTotal();
    }
    return true;
}

bool ResourceManager::IsComplete()
{
    Resume();
    if (!IsRunning())
        return false;
    if (m_State->m_Idle.load())
        return true;
    // With the flag down something may still be queued: held by another
    // thread, the mutex is most likely held for a load, and the answer is no
    // without waiting for it.
    Mutex* const mutex = m_State->m_Mutex.get();
    if (!mutex->TryLock())
        return false;
    const bool complete = !PurgeSectionNameList(m_State->m_LoadQueue, true) && !NextAhead(*m_State);
    if (complete)
        m_State->m_Idle = true;
    mutex->Unlock();
    return complete;
}

void ResourceManager::LoadAhead(const std::vector<std::pair<std::string, std::string>>& resources)
{
    MemberLock lock(*m_State);
    std::vector<std::shared_ptr<ResourceObject>>& queue = m_State->m_AheadQueue;
    for (const auto& named : resources)
    {
        std::shared_ptr<ResourceSection> section = FindSection(m_State->m_Sections, named.second);
        if (!section || !section->IsOnDemand())
            continue;
        std::shared_ptr<ResourceObject> object = section->GetResource(named.first);
        if (object && !object->IsFinished() && std::find(queue.begin(), queue.end(), object) == queue.end())
        {
            m_State->m_Idle = false;
            Resume();
            queue.push_back(object);
        }
    }
}

std::shared_ptr<ResourceObject> ResourceManager::NextAhead(State& state)
{
    std::vector<std::shared_ptr<ResourceObject>>& queue = state.m_AheadQueue;
    const auto first = std::find_if(queue.begin(), queue.end(), [](const std::shared_ptr<ResourceObject>& object) {
        return object && !object->IsFinished();
    });
    queue.erase(queue.begin(), first);
    return queue.empty() ? std::shared_ptr<ResourceObject>() : queue.front();
}

void ResourceManager::WaitForLoadingComplete(int ms)
{
    const uint32_t start = Platform::GetMilliseconds();
    while (!IsComplete())
    {
        if (!IsRunning())
        {
            LoadQueuedSectionsHere();
            return;
        }
        if (GetElapsedTime(start) >= m_WaitLimit)
        {
            MemberLock lock(*m_State);
            Platform::OutputDebugString("Gave up waiting after " + std::to_string(m_WaitLimit) +
                                            " ms; still loading: " + JoinNames(m_State->m_LoadQueue) + "\n",
                                        "ResourceManager::WaitForLoadingComplete");
            return;
        }
        Platform::Sleep(ms > 0 ? static_cast<unsigned long>(ms) : 0);
    }
}

void ResourceManager::LoadQueuedSectionsHere()
{
    MemberLock lock(*m_State);
    while (std::shared_ptr<ResourceSection> section = PurgeSectionNameList(m_State->m_LoadQueue, true))
    {
        std::shared_ptr<ResourceObject> object = section->GetObjectToLoad();
        if (!object)
            break;
        LoadHere(object);
    }
    while (std::shared_ptr<ResourceObject> object = NextAhead(*m_State))
        LoadHere(object);
}

float ResourceManager::GetLoadProgress()
{
    MemberLock lock(*m_State);
    if (m_State->m_UnitsQueued <= 0)
        return 1.0f;
    int32_t done = m_State->m_UnitsDone;
    for (const std::string& name : m_State->m_LoadQueue)
        if (std::shared_ptr<ResourceSection> section = FindSection(m_State->m_Sections, name))
            done += section->GetUnitsLoaded();
    return static_cast<float>(done) / static_cast<float>(m_State->m_UnitsQueued);
}

void ResourceManager::ClearLoadProgress()
{
    MemberLock lock(*m_State);
    m_State->m_UnitsQueued = 0;
    m_State->m_UnitsDone = 0;
    m_State->m_LoadQueue.clear();
    m_State->m_AheadQueue.clear();
}

std::shared_ptr<ResourceSection> ResourceManager::PurgeSectionNameList(TZVector<std::string>& names, bool countUnits)
{
    MemberLock lock(*m_State);
    int kept = 0;
    for (int i = 0; i < names.size(); ++i)
    {
        std::shared_ptr<ResourceSection> section = FindSection(m_State->m_Sections, names[i]);
        if (section && section->IsLoaded())
        {
            if (countUnits)
                m_State->m_UnitsDone += section->GetUnitsTotal();
            continue;
        }
        if (kept != i)
            names[kept] = names[i];
        ++kept;
    }
    names.resize(kept);
    return names.empty() ? std::shared_ptr<ResourceSection>() : FindSection(m_State->m_Sections, names[0]);
}

std::shared_ptr<Loader> ResourceManager::GetDuplicateLoader(const std::shared_ptr<Loader>& loader)
{
    if (!loader)
        return loader;
    MemberLock lock(*m_State);
    for (const std::weak_ptr<Loader>& entry : m_State->m_Loaders)
    {
        std::shared_ptr<Loader> registered = entry.lock();
        if (registered && registered->Equals(loader.get()))
            return registered;
    }
    m_State->m_Loaders.push_back(loader);
    return loader;
}

void ResourceManager::PurgeLoaderList()
{
    MemberLock lock(*m_State);
    DropDeadLoaders(m_State->m_Loaders);
}

void ResourceManager::InstallLuaFunctions(const std::shared_ptr<LuaState>& lua)
{
    if (!lua || !lua->GetHandle())
        return;
    // Scripts may keep the functions beyond the manager's life; then they do nothing.
    std::shared_ptr<ResourceManager*> self = m_ScriptTarget;
    LuaTableRef tzn = (*lua)["tzn"];
    tzn["clearLoadProgress"] = std::function<void()>([self] {
        if (*self)
            (*self)->ClearLoadProgress();
    });
    // One function object under both names.
    LuaVar waitingFor(lua);
    waitingFor = std::function<bool(const std::string&)>(
        [self](const std::string& name) { return *self && (*self)->WaitingFor(name, true); });
    tzn["startLoading"] = waitingFor;
    tzn["waitingFor"] = waitingFor;
}
} // namespace TZ2
