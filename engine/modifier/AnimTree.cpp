#include "modifier/AnimTree.h"

#include <algorithm>
#include <memory>

#include "framework/Application.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "script/LuaState.h"

namespace TZ2
{
const char* const AnimTree::Name = "Animation Tree";

namespace
{
const char* const g_EndSimultaneousName = "endSimultaneousAnimation";

void ReportBuilderError(const char* text) { Platform::OutputDebugString(text, "Animation builder"); }

// The first live group of that name in the application's tree. The name is
// checked first, so a script gets its argument error even without a tree.
std::shared_ptr<ModifierGroup> FindApplicationGroup(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    if (!g_App || !g_App->m_AnimTree)
        return std::shared_ptr<ModifierGroup>();
    return g_App->m_AnimTree->FindGroup(name);
}

int PauseAnimation(lua_State* L)
{
    std::shared_ptr<ModifierGroup> group = FindApplicationGroup(L);
    const bool paused = lua_isnone(L, 2) || lua_toboolean(L, 2);
    if (group)
        group->SetPaused(paused);
    return 0;
}

int CancelAnimation(lua_State* L)
{
    if (std::shared_ptr<ModifierGroup> group = FindApplicationGroup(L))
        group->SetObsolete(true);
    return 0;
}

int CompleteAnimation(lua_State* L)
{
    if (std::shared_ptr<ModifierGroup> group = FindApplicationGroup(L))
        g_App->m_AnimTree->FinishAllChildAnimations(group);
    return 0;
}

int CompleteAnimations(lua_State*)
{
    if (g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->FinishAllAnimations();
    return 0;
}

const luaL_Reg g_ScriptFunctions[] = {
    {"pauseAnimation", PauseAnimation},
    {"cancelAnimation", CancelAnimation},
    {"completeAnimation", CompleteAnimation},
    {"completeAnimations", CompleteAnimations},
    {nullptr, nullptr},
};
} // namespace

AnimTree::AnimTree(const std::shared_ptr<LuaState>& lua) : ModifierGroup(Name, false), m_Lua(lua)
{
    if (m_Lua && m_Lua->GetHandle())
        RegisterScriptFunctions();
}

AnimTree::~AnimTree() = default;

void AnimTree::RegisterScriptFunctions()
{
    lua_State* L = m_Lua->GetHandle();
    LuaStackGuard guard(m_Lua);
    lua_getglobal(L, "tzn");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "tzn");
    }
    for (const luaL_Reg* function = g_ScriptFunctions; function->name; ++function)
    {
        lua_pushcfunction(L, function->func);
        lua_setfield(L, -2, function->name);
    }
}

bool AnimTree::IsDone() const { return false; }

int AnimTree::TickUpdate(int ms)
{
    ++m_FrameKey;
    return UpdateChildren(ms, m_FrameKey);
}

void AnimTree::Purge(const std::shared_ptr<Modifier>& m)
{
    if (!m)
        return;
    // The lists below compare and relink their entries' parents against this
    // pointer, so it must outlive the purge whatever the caller's does.
    const Ptr top = m;
    PurgeChildren(top);
    if (ShouldBePurged(*top))
        top->Remove();
}

bool AnimTree::ShouldBePurged(const Modifier& m) { return m.IsObsolete() || m.IsReadyToBeRemoved(); }

void AnimTree::PurgeChildren(const Ptr& m)
{
    if (m->HasContents())
        PurgeList(m, dynamic_cast<ModifierGroup&>(*m).m_Contents);
    if (!m->m_Followers.empty())
        PurgeList(m, m->m_Followers);
}

void AnimTree::RestoreParents(const List& list, int count, unsigned char* purged, const Ptr& owner)
{
    for (int i = 0; i < count; ++i)
    {
        if (purged[i] == 2)
        {
            list[i]->m_Parent = owner;
            purged[i] = 1;
        }
    }
}

void AnimTree::PurgeList(const Ptr& owner, List& list)
{
    // Removing entries one by one searches and shifts the list each time,
    // which made a purge of many ended steps quadratic. The entries are
    // decided in order, as before, and the list is rebuilt once at the end in
    // the order the one-by-one removal leaves it.
    //
    // Purging an entry's own lists may destroy objects whose removal walks
    // the tree, so from the first entry that has lists of its own on, the
    // walk goes over a copy that keeps the entries alive. Deciding an entry
    // without lists changes nothing, so up to there the copy would equal the
    // list, and a list of such entries (the common case) is never copied.
    // Every pass asks for the memory of entries a few places ahead: with
    // many steps they no longer fit in the caches.
    const int n = list.size();
    List entries;
    bool copied = false;
    unsigned char localFlags[64];
    std::unique_ptr<unsigned char[]> heapFlags;
    unsigned char* purged = localFlags;
    if (n > 64)
    {
        heapFlags.reset(new unsigned char[static_cast<size_t>(n)]);
        purged = heapFlags.get();
    }
    int purgedCount = 0;
    bool purgedFollowers = false;
    bool regular = true;
    for (int i = 0; i < n && i < PrefetchAhead; ++i)
        PrefetchForPurge(list[i]);
    const bool nested = HoldsLists(list);
    for (int i = 0; i < n; ++i)
    {
        const List& walked = copied ? entries : list;
        if (i + PrefetchAhead < n)
            PrefetchForPurge(walked[i + PrefetchAhead]);
        if (nested)
            PrefetchBelow(walked, i);
        Modifier& entry = *walked[i];
        const bool hasContents = entry.HasContents();
        if (hasContents || !entry.m_Followers.empty())
        {
            if (!copied)
            {
                RestoreParents(list, i, purged, owner);
                CopyEntries(list, entries);
                copied = true;
            }
            // The copy holds the entry while its lists are purged.
            const Ptr& held = entries[i];
            if (hasContents)
                PurgeList(held, dynamic_cast<ModifierGroup&>(entry).m_Contents);
            if (!entry.m_Followers.empty())
                PurgeList(held, entry.m_Followers);
        }
        purged[i] = 0;
        if (!ShouldBePurged(entry))
            continue;
        purged[i] = 1;
        ++purgedCount;
        purgedFollowers = purgedFollowers || !entry.m_Followers.empty();
        // Compares the owners without locking the weak reference.
        if (entry.m_Parent.owner_before(owner) || owner.owner_before(entry.m_Parent))
        {
            regular = false;
        }
        else if (!copied)
        {
            // Unlinked now, while its memory is at hand; nothing can look
            // before the walk ends. Linked back before anything else runs.
            entry.m_Parent.reset();
            purged[i] = 2;
        }
    }
    if (purgedCount == 0)
    {
        ReleaseEntries(entries);
        return;
    }
    if (copied)
    {
        regular = regular && list.size() == entries.size();
        for (int i = 0; regular && i < n; ++i)
            regular = list[i] == entries[i];
    }
    else if (!regular)
    {
        // The walk changed nothing, so the list is its own copy.
        RestoreParents(list, n, purged, owner);
        CopyEntries(list, entries);
    }
    if (!regular)
    {
        // Something relinked this list while it was purged, or an entry
        // names another parent: remove the entries one by one from wherever
        // they now are.
        for (int i = 0; i < n; ++i)
        {
            if (purged[i])
                entries[i]->Remove();
        }
        ReleaseEntries(entries);
        return;
    }
    if (!purgedFollowers)
    {
        // Unlinks the removed entries still linked, in one pass while their
        // memory is asked for ahead. Purging later entries may have linked
        // followers to a removed one: then the rebuild below takes over, and
        // unlinking an entry again there changes nothing.
        for (int i = 0; i < n; ++i)
        {
            if (i + PrefetchAhead < n && purged[i + PrefetchAhead] == 1)
                PrefetchForPurge(list[i + PrefetchAhead]);
            if (purged[i] != 1)
                continue;
            Modifier& entry = *list[i];
            if (!entry.m_Followers.empty())
            {
                purgedFollowers = true;
                break;
            }
            entry.m_Parent.reset();
            purged[i] = 2;
        }
    }
    if (purgedFollowers)
    {
        List kept;
        for (int i = 0; i < n; ++i)
        {
            Modifier& entry = *entries[i];
            if (!purged[i])
            {
                kept.push_back(entries[i]);
                continue;
            }
            // A removed entry's followers move into its place, and live in
            // this list only, so relinking the entry later cannot make them
            // reachable twice.
            for (const Ptr& follower : entry.m_Followers)
            {
                follower->m_Parent = owner;
                kept.push_back(follower);
            }
            entry.m_Followers.clear();
            entry.m_Parent.reset();
        }
        list = kept;
        ReleaseEntries(entries);
        return;
    }
    // No removed entry has followers: the kept entries close up in place.
    // The removed ones stay referenced (by the copy, or else moved aside)
    // until the list is whole again, and are then released in list order.
    List removed;
    if (purgedCount == n)
    {
        // Everything goes: the list hands its storage over whole, in order,
        // and the emptied list keeps no buffer that its owner's destruction
        // would have to come back to.
        removed.swap(list);
        ReleaseEntries(removed);
        ReleaseEntries(entries);
        return;
    }
    if (!copied)
        removed.AllocNewBuffer(purgedCount);
    int kept = 0;
    for (int i = 0; i < n; ++i)
    {
        if (!purged[i])
        {
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
            continue;
        }
        if (copied)
            list[i].reset();
        else
            *removed.push_new() = std::move(list[i]);
    }
    list.resize(kept);
    ReleaseEntries(removed);
    ReleaseEntries(entries);
}

void AnimTree::FinishAllAnimations()
{
    FinishAllChildAnimations(std::static_pointer_cast<Modifier>(shared_from_this()));
}

void AnimTree::FinishAllChildAnimations(const std::shared_ptr<Modifier>& m)
{
    ++m_FrameKey;
    if (m)
        InternalFinishAllChildAnimations(m.get());
}

void AnimTree::InternalFinishAllChildAnimations(Modifier* m)
{
    // A cancelled group's contents go with it at the purge: completing them
    // would make the calls of an animation that was called off.
    if (m->HasContents() && !m->IsObsolete())
        InternalFinishAllChildAnimations(dynamic_cast<ModifierGroup&>(*m).m_Contents);
    if (!m->m_Followers.empty())
        InternalFinishAllChildAnimations(m->m_Followers);
}

void AnimTree::InternalFinishAllChildAnimations(const List& list)
{
    const List entries(list);
    for (const Ptr& entry : entries)
    {
        if (!entry->IsEnded() && !entry->IsObsolete() && entry->m_FrameKey != m_FrameKey)
            entry->EndModifier();
        InternalFinishAllChildAnimations(entry.get());
    }
}

void AnimTree::BeginLuaAnimation(const std::shared_ptr<ModifierGroup>& group, const std::string& name)
{
    m_LastSimultaneous.reset();
    if (!group)
    {
        ReportBuilderError("an animation was begun without a group to run in");
        m_CurrentSequence.reset();
        return;
    }
    m_CurrentSequence = group->ThenGroup(name);
}

void AnimTree::BeginSimultaneousLuaAnimation()
{
    m_LastSimultaneous.reset();
    m_InSimultaneousBlock = true;
    m_LongestDuration = 0;
}

std::shared_ptr<Modifier> AnimTree::AddLuaModifier(GameNode* node, const std::shared_ptr<Modifier>& m, int duration)
{
    if (!m)
    {
        ReportBuilderError("no animation step to add");
        return std::shared_ptr<Modifier>();
    }
    if (!m_CurrentSequence)
    {
        ReportBuilderError("an animation step was added before an animation was begun");
        return std::shared_ptr<Modifier>();
    }
    if (node)
        m->SetClient(node);
    else
        m->SetClientNULL();
    if (m_InSimultaneousBlock)
    {
        if (m_LastSimultaneous)
            m_LastSimultaneous->Also(m);
        else
            m_CurrentSequence->Then(m);
        m_LastSimultaneous = m;
        m_LongestDuration = std::max(m_LongestDuration, duration);
    }
    else
    {
        m_CurrentSequence->Then(m);
    }
    return m;
}

bool AnimTree::EndSimultaneousLuaAnimation(GameNode* node)
{
    if (!m_InSimultaneousBlock || !m_LastSimultaneous)
    {
        ReportBuilderError("a simultaneous animation block was ended without a step in it");
        return false;
    }
    std::shared_ptr<ModifierDelay> wait = Animate::Delay(m_LongestDuration);
    wait->SetName(g_EndSimultaneousName);
    if (node)
        wait->SetClient(node);
    m_LastSimultaneous->Also(wait);
    m_CurrentSequence = wait;
    m_InSimultaneousBlock = false;
    m_LastSimultaneous.reset();
    return true;
}
} // namespace TZ2
