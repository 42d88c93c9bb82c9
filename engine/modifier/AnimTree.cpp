#include "modifier/AnimTree.h"

#include <algorithm>
#include <vector>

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
    PurgeChildren(*m);
    if (ShouldBePurged(*m))
        m->Remove();
}

bool AnimTree::ShouldBePurged(const Modifier& m) { return m.IsObsolete() || m.IsReadyToBeRemoved(); }

void AnimTree::PurgeChildren(Modifier& m)
{
    if (m.HasContents())
        PurgeList(m, dynamic_cast<ModifierGroup&>(m).m_Contents);
    if (!m.m_Followers.empty())
        PurgeList(m, m.m_Followers);
}

void AnimTree::PurgeList(Modifier& owner, List& list)
{
    // Removing entries one by one searches and shifts the list each time,
    // which made a purge of many ended steps quadratic. The entries are
    // decided in order, as before, and the list is rebuilt once at the end in
    // the order the one-by-one removal leaves it. Walk a copy: purging an
    // entry may destroy objects whose removal walks the tree.
    const List entries(list);
    const std::weak_ptr<Modifier> self = owner.WeakSelf();
    std::vector<bool> purged(static_cast<size_t>(entries.size()), false);
    bool anyPurged = false;
    bool regular = true;
    for (int i = 0; i < entries.size(); ++i)
    {
        Modifier& entry = *entries[i];
        PurgeChildren(entry);
        if (!ShouldBePurged(entry))
            continue;
        purged[static_cast<size_t>(i)] = true;
        anyPurged = true;
        // Compares the owners without locking the weak reference.
        if (entry.m_Parent.owner_before(self) || self.owner_before(entry.m_Parent))
            regular = false;
    }
    if (!anyPurged)
        return;
    regular = regular && list.size() == entries.size();
    for (int i = 0; regular && i < entries.size(); ++i)
        regular = list[i] == entries[i];
    if (!regular)
    {
        // Something relinked this list while it was purged, or an entry
        // names another parent: remove the entries one by one from wherever
        // they now are.
        for (int i = 0; i < entries.size(); ++i)
        {
            if (purged[static_cast<size_t>(i)])
                entries[i]->Remove();
        }
        return;
    }
    List kept;
    for (int i = 0; i < entries.size(); ++i)
    {
        Modifier& entry = *entries[i];
        if (!purged[static_cast<size_t>(i)])
        {
            kept.push_back(entries[i]);
            continue;
        }
        // A removed entry's followers move into its place, and live in this
        // list only, so relinking the entry later cannot make them reachable
        // twice.
        for (const Ptr& follower : entry.m_Followers)
        {
            follower->m_Parent = self;
            kept.push_back(follower);
        }
        entry.m_Followers.clear();
        entry.m_Parent.reset();
    }
    list = kept;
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
