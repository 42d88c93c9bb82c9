#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/BaseObject.h"
#include "core/TZVector.h"
#include "message/iMessageListener.h"
#include "platform/TZThread.h"

namespace TZ2
{
class BitmapFont;
class Image;
class Loader;
class LuaState;
class Mask;
class ParticleLibrary;
class PropertyVector;
class ResourceObject;
class ResourceScript;
class ResourceSection;
class Sound;
class SoundStream;
class ThreadControl;

// Owns the resource sections read from the resource lists and loads the
// sections the game asks for on its own loader thread, one resource per pass,
// so the main thread keeps drawing meanwhile. Fetches of resources that have
// not been loaded yet load them at once on the calling thread.
//
// Every operation takes the member-access mutex, which is recursive. The
// loader holds it (after its own thread mutex) while it picks a resource and
// while it loads it, except for the kind's decode step (MakeDecodeStep), which
// runs without it: a call on the main thread waits at most for the rest of
// one load, and for a decode only when it needs the very resource being
// decoded (it then waits for that decode instead of doing it again).
class ResourceManager : public TZThread, public iMessageListener
{
public:
    // Milliseconds the idle loader sleeps per step.
    static constexpr int64_t IDLE_SLEEP_MS = 10;
    // How long Stop lets the loader end on its own before marking it terminated.
    static constexpr uint64_t STOP_JOIN_MS = 100;
    // How long Stop waits for a load in progress before saying that it still waits.
    static constexpr uint32_t STOP_WAIT_LIMIT_MS = 10000;
    // Default bound of WaitForLoadingComplete.
    static constexpr uint32_t DEFAULT_WAIT_LIMIT_MS = 60000;

    // Starts the loader thread and puts "clearLoadProgress", "startLoading" and
    // "waitingFor" into the Lua table "tzn".
    explicit ResourceManager(const std::shared_ptr<LuaState>& lua);
    ~ResourceManager() override;

    using TZThread::Suspend;
    // A sleep request of IDLE_SLEEP_MS.
    void Suspend();
    // Reads every list file into sections of unloaded resources.
    virtual void ParseResourceFiles();
    // The manager listens to the bus but reacts to nothing.
    void ProcessMessage(const Message& message) override;

    // Ends the loader: it finishes the resource it is loading, if any, and
    // loads nothing more. Returns once it has done so, however long that
    // takes (with a diagnostic past STOP_WAIT_LIMIT_MS), so no load outlives
    // the manager. Later calls do nothing. The manager stays usable
    // afterwards, loading on the calling thread.
    void Stop();

    // The list files, read in this order; a later section replaces an earlier one of the same name.
    TZVector<std::string>& GetListFiles() { return m_ListFiles; }
    // Put in front of every list file name when it is read.
    void SetListPrefix(const std::string& prefix) { m_ListPrefix = prefix; }
    void LoadStores();

    // ---- Sections ----
    // Replaces a section of the same name.
    void AddSection(const std::shared_ptr<ResourceSection>& section);
    std::shared_ptr<ResourceSection> GetSection(const std::string& name) const;
    bool HasSection(const std::string& name) const;
    // The names of every section, in name order.
    std::vector<std::string> GetSectionNames() const;
    void RemoveSection(const std::string& name, bool unload);
    // Drops the section from the queue and frees its finished resources; the
    // progress counters stay as they are.
    void UnloadSection(const std::string& name);

    // ---- Resources (name first, then section) ----
    bool HasResource(const std::string& name, const std::string& section) const;
    // Loads the resource here when it has not finished; empty when it is
    // missing or its load failed.
    std::shared_ptr<ResourceObject> GetResourceObject(const std::string& name, const std::string& section);
    // "section:name"; a resource whose whole name is the path wins (the last
    // such section in name order).
    std::shared_ptr<ResourceObject> GetResourceObject(const std::string& path);
    // The product of the resource.
    std::shared_ptr<BaseObject> GetResource(const std::string& name, const std::string& section);
    std::shared_ptr<BaseObject> GetResource(const std::string& path);
    // The product as a T; empty when it is none. The typed fetches of the kinds use this.
    template <class T>
    std::shared_ptr<T> GetResourceAs(const std::string& name, const std::string& section)
    {
        return std::dynamic_pointer_cast<T>(GetResource(name, section));
    }
    template <class T>
    std::shared_ptr<T> GetResourceAs(const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(GetResource(path));
    }
    // The first image of an image resource; empty when it is missing, failed or holds none.
    std::shared_ptr<Image> GetImage(const std::string& name, const std::string& section);
    std::shared_ptr<Image> GetImage(const std::string& path);
    std::shared_ptr<Mask> GetMask(const std::string& name, const std::string& section);
    std::shared_ptr<Mask> GetMask(const std::string& path);
    std::shared_ptr<BitmapFont> GetFont(const std::string& name, const std::string& section);
    std::shared_ptr<BitmapFont> GetFont(const std::string& path);
    std::shared_ptr<Sound> GetSound(const std::string& name, const std::string& section);
    std::shared_ptr<Sound> GetSound(const std::string& path);
    std::shared_ptr<SoundStream> GetStream(const std::string& name, const std::string& section);
    std::shared_ptr<SoundStream> GetStream(const std::string& path);
    std::shared_ptr<ParticleLibrary> GetParticleLibrary(const std::string& name, const std::string& section);
    std::shared_ptr<ParticleLibrary> GetParticleLibrary(const std::string& path);
    // A script resource is its own product; it is there before any load.
    std::shared_ptr<ResourceScript> GetScript(const std::string& name, const std::string& section);
    std::shared_ptr<ResourceScript> GetScript(const std::string& path);
    // Loads when not finished and returns the product whatever the error.
    std::shared_ptr<BaseObject> LoadResource(const std::string& name, const std::string& section);
    void UnloadResource(const std::string& name, const std::string& section);
    // Puts the resource of section source into target under the same name; both then share it.
    void CopyResourceInto(ResourceSection* target, const std::string& name, const std::string& source);

    // ---- Loading and progress ----
    // Queues an unloaded section for the loader; true while it is still to be
    // loaded. A section that does not exist is not waited for: false, whatever
    // missingCountsAsWaiting says, and its name goes once to the diagnostic output.
    bool WaitingFor(const std::string& name, bool missingCountsAsWaiting);
    // Queues for the loader the named resources, (name, section) pairs, that
    // lie in on-demand sections and are not finished: such a section never
    // loads whole, and each of them would otherwise load on the thread that
    // first asks for it. The loader takes them after the queued sections.
    // Other names are ignored.
    void LoadAhead(const std::vector<std::pair<std::string, std::string>>& resources);
    // Whether every queued section and resource has loaded; false while the
    // loader does not run. It never waits for the mutex: the loader's idle
    // flag, raised by the load that leaves nothing queued, answers yes
    // whoever holds it; otherwise, while another thread holds it, the answer
    // is no.
    bool IsComplete();
    // Sleeps in steps of ms until IsComplete. Without a running loader the
    // queued sections are loaded here instead; with one, the wait ends after
    // the wait limit, naming the sections still queued on the diagnostic output.
    void WaitForLoadingComplete(int ms);
    void SetWaitLimit(uint32_t ms) { m_WaitLimit = ms; }
    // The fraction of the units queued since the last ClearLoadProgress that
    // have finished; 1 when nothing was queued.
    float GetLoadProgress();
    void ClearLoadProgress();
    // Drops loaded sections from names (counting their units done when asked)
    // and returns the first remaining section that exists.
    std::shared_ptr<ResourceSection> PurgeSectionNameList(TZVector<std::string>& names, bool countUnits);

    // ---- Shared decoders ----
    // A live registered decoder equal to loader, else loader itself, registered.
    std::shared_ptr<Loader> GetDuplicateLoader(const std::shared_ptr<Loader>& loader);
    void PurgeLoaderList();

protected:
    int Run() override;

private:
    // What the loader thread uses; it keeps its own reference, so a loader
    // that outlives Stop never reaches freed memory.
    struct State;
    class MemberLock;

    void RunLoader();
    // One pass of the loader, under the mutex: the next resource loaded, or the idle step.
    void LoaderPass(State& state, ThreadControl& control);
    // The loader's end of a load, under the mutex: the decode step's waiters
    // let go, and the idle flag set.
    void EndLoad(State& state, ResourceObject& object);
    // While the loader decodes the resource without the mutex, waits with
    // every hold of the mutex let go. Not for the loader's own thread.
    void WaitForDecode(const ResourceObject& resource);
    // Loads the resource on this thread unless the loader's decode of it finishes it first.
    void LoadHere(const std::shared_ptr<ResourceObject>& resource);
    // Frees the resource when finished; one being decoded is freed once it is loaded.
    static void FreeFinished(State& state, ResourceObject& resource);
    // The first resource queued ahead that is still to load, dropping those before it; empty when none.
    static std::shared_ptr<ResourceObject> NextAhead(State& state);
    void InstallLuaFunctions(const std::shared_ptr<LuaState>& lua);
    void LoadQueuedSectionsHere();

    std::shared_ptr<State> m_State;
    std::shared_ptr<PropertyVector> m_Stores;
    std::string m_ListPrefix;
    TZVector<std::string> m_ListFiles;
    uint32_t m_WaitLimit;
    bool m_Stopped;
    // Set by the loader once it has let go of the state.
    std::shared_ptr<std::atomic<bool>> m_LoaderEnded;
    // What the functions in "tzn" call; null once the manager is gone.
    std::shared_ptr<ResourceManager*> m_ScriptTarget;
};
} // namespace TZ2
