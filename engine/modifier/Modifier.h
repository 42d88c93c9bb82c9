#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/ToStringable.h"
#include "core/WeakPtr.h"
#include "node/GameNode.h"

namespace TZ2
{
class AnimTree;
class ModifierGroup;

// One step of an animation chain. Each modifier owns a list of followers that
// start, in the same update, with the time it left over when it ended; all
// entries of one list run side by side. Lists own their entries; parent, tree
// and client are held weakly. Modifiers are always owned by shared pointers.
class Modifier : public BaseObject, public ToStringable
{
public:
    typedef std::shared_ptr<Modifier> Ptr;
    typedef TZVector<Ptr> List;

    enum eState : unsigned
    {
        STATE_INITIALIZED = 1,
        STATE_ENDED = 2,
    };

    Modifier();
    ~Modifier() override;

    Modifier(const Modifier&) = delete;
    Modifier& operator=(const Modifier&) = delete;

    // Advances the step by the milliseconds it is given. A step that completes
    // marks itself ended and returns what it did not use (0 to ms); one that
    // goes on returns a negative value.
    virtual int Tick(int ms) = 0;
    // Runs the followers with ms in the update pass key; ms when there are none.
    virtual int UpdateChildren(int ms, int key);
    virtual void SetObsolete(bool obsolete);
    virtual void SetClient(SmartPtr<GameNode> client);
    virtual void SetClientNULL();
    // Marks the client obsolete while it lives.
    virtual void SetClientObsolete();
    // Called once, right before the first Tick.
    virtual void OnInitialize();
    // Finishes the step at once; also how completion ends steps early.
    virtual void EndModifier();
    virtual bool HasContents() const;
    // Read by the purge.
    virtual bool IsReadyToBeRemoved() const;
    // An object goes away: steps whose client it is are cancelled, wherever they sit.
    virtual void OnRemoveObject(BaseObject* object);
    // Appends m to the followers and returns it.
    virtual Ptr Then(Ptr m);
    // The first group of that name among the followers, depth first.
    virtual std::shared_ptr<ModifierGroup> FindGroup(const std::string& name);
    std::string ToString() const override;
    // Takes m out of the followers; its own followers move into its place.
    virtual bool Remove(Modifier* m);
    virtual void InsertAfter(Modifier* after, Ptr m);

    // Puts m beside this modifier, directly after it in its parent's list.
    Ptr Also(Ptr m);
    // A group of that name, removed when empty, linked with Then.
    std::shared_ptr<ModifierGroup> ThenGroup(const std::string& name);
    // Leaves the parent's list (the followers move into its place) and drops
    // the own followers.
    void Remove();

    // The nearest group at or above this modifier.
    std::shared_ptr<ModifierGroup> EndGroup();
    std::shared_ptr<Modifier> GetTopParent();
    // The own tree while it lives, else the application's.
    std::shared_ptr<AnimTree> GetAnimTree() const;
    // Sets the tree here and on every follower, recursively (not on contents).
    void SetAnimTree(const std::shared_ptr<AnimTree>& tree);
    // When exactly one of the two has a tree, the other gets it too.
    void ExchangeAnimTrees(const Ptr& other);

    // The update of one list; -1 while any chain in it runs, is paused or waits
    // for the next pass, else the leftover of the chain that ended last.
    static int UpdateModifierList(List& list, int ms, int key);
    static bool InsertIntoList(List& list, Modifier* after, Ptr m);
    // Called on the owner of the list.
    bool RemoveFromList(List& list, Modifier* m);

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    // The client while it lives, else empty.
    SmartPtr<GameNode> GetClient() const;
    unsigned GetOptions() const { return m_Options; }
    void SetOptions(unsigned options) { m_Options = options; }
    unsigned GetState() const { return m_State; }
    bool IsInitialized() const { return (m_State & STATE_INITIALIZED) != 0; }
    bool IsEnded() const { return (m_State & STATE_ENDED) != 0; }
    int GetFrameKey() const { return m_FrameKey; }
    bool IsObsolete() const { return m_Obsolete; }
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    std::shared_ptr<Modifier> GetParent() const { return m_Parent.lock(); }
    const List& GetFollowers() const { return m_Followers; }

protected:
    void SetEnded() { m_State |= STATE_ENDED; }
    // Takes m out of its parent's list without moving its followers: a
    // relinked modifier takes its chain along, so nothing is reachable twice.
    static void Detach(const Ptr& m);
    // Stamps a newly linked modifier with the frame key of its tree.
    static void StampFrameKey(const Ptr& m);
    // The weak reference a linked entry keeps to this modifier.
    std::weak_ptr<Modifier> WeakSelf();
    // Empties a list; its entries are released after it is empty, so whatever
    // their destruction sets off finds the list consistent.
    static void ReleaseList(List& list);
    // Reports a misuse of the linking operations: an assertion in debug
    // builds, a diagnostic in release builds.
    static void ReportMisuse(const char* text);

    // Passes over long lists (update, purge) wait mostly for each entry's
    // memory once the steps no longer fit in the caches: these ask for an
    // entry's memory a few entries ahead of the one being worked on.
    static const int PrefetchAhead = 8;
    // The reference counts next to a step made by std::make_shared, and the
    // fields the passes read.
    static void PrefetchCounts(const Ptr& m)
    {
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(m.get()) - sizeof(void*)), 1);
    }
    static void PrefetchForPurge(const Ptr& m)
    {
        __builtin_prefetch(m.get());
        __builtin_prefetch(&m->m_Followers);
    }
    // Also the first lines of the step's own class, which its Tick reads.
    static void PrefetchForUpdate(const Ptr& m)
    {
        PrefetchForPurge(m);
        const uintptr_t own = reinterpret_cast<uintptr_t>(m.get()) + sizeof(Modifier);
        __builtin_prefetch(reinterpret_cast<const void*>(own));
        __builtin_prefetch(reinterpret_cast<const void*>(own + 64));
    }
    // A copy of list that keeps its entries alive while they run.
    static void CopyEntries(const List& list, List& copy)
    {
        const int n = list.size();
        if (n < 1)
            return;
        copy.AllocNewBuffer(n);
        for (int i = 0; i < n && i < PrefetchAhead; ++i)
            PrefetchCounts(list[i]);
        for (int i = 0; i < n; ++i)
        {
            if (i + PrefetchAhead < n)
                PrefetchCounts(list[i + PrefetchAhead]);
            copy.push_back(list[i]);
        }
    }
    // The memory that destroying a step made by std::make_shared goes
    // through: its counts, its fields, and the header of the heap block
    // after it, which freeing it reads.
    static void PrefetchForDestruction(const Ptr& m)
    {
        const uintptr_t block = reinterpret_cast<uintptr_t>(m.get()) - 2 * sizeof(void*);
        for (uintptr_t line = 0; line < 256; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(block + line), 1);
    }
    // Drops the references of a copy in order, as its destruction would.
    // An entry whose last reference goes is destroyed here, so its memory
    // is asked for too, once its counts have arrived.
    static void ReleaseEntries(List& copy)
    {
        const int n = copy.size();
        for (int i = 0; i < n && i < PrefetchAhead; ++i)
        {
            if (copy[i])
                PrefetchCounts(copy[i]);
        }
        for (int i = 0; i < n; ++i)
        {
            if (i + PrefetchAhead < n && copy[i + PrefetchAhead])
                PrefetchCounts(copy[i + PrefetchAhead]);
            const int last = i + PrefetchAhead / 2;
            if (last < n && copy[last] && copy[last].use_count() == 1)
                PrefetchForDestruction(copy[last]);
            copy[i].reset();
        }
    }

    friend class ModifierGroup;
    friend class AnimTree;

    // The fields every pass reads come first, next to the reference counts
    // of a step made by std::make_shared.
    unsigned m_Options = 0;
    unsigned m_State = 0;
    int m_FrameKey = -1;
    bool m_Obsolete = false;
    bool m_Paused = false;
    // Set by groups, so that the purge can look ahead into contents
    // without a cast.
    bool m_IsGroup = false;
    std::weak_ptr<Modifier> m_Parent;
    List m_Followers;
    std::string m_Name;
    WeakPtr<GameNode> m_Client;
    // Compared by address when the client goes away, also after it has gone.
    const BaseObject* m_ClientObject = nullptr;
    std::weak_ptr<AnimTree> m_AnimTree;
};
} // namespace TZ2
