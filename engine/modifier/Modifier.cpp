/*
 * Links animation steps into a tree of lists and advances it by elapsed time. Then, Also and
 * ThenGroup detach a step from its old place, link it, share the animation tree and stamp the
 * frame key, in that order. UpdateModifierList ticks the entries of a list side by side and hands
 * the time a finished step left over to its followers, recursively through UpdateChildren.
 * Removing a step moves its followers up into its place, whereas relinking it takes them along.
 */
#include "modifier/Modifier.h"

#include <algorithm>
#include <cassert>

#include "framework/Application.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"

namespace TZ2
{
Modifier::Modifier() = default;

Modifier::~Modifier()
{
    // The followers go first, while every other field still lives, as they
    // did when the list was the last field.
    m_Followers.clear();
}

int Modifier::UpdateChildren(int ms, int key)
{
    if (m_Followers.empty())
        return ms;
    return UpdateModifierList(m_Followers, ms, key);
}

void Modifier::SetObsolete(bool obsolete) { m_Obsolete = obsolete; }

void Modifier::SetClient(SmartPtr<GameNode> client)
{
    m_Client.reset(client.get());
    m_ClientObject = client.get();
}

void Modifier::SetClientNULL()
{
    m_Client.reset();
    m_ClientObject = nullptr;
}

void Modifier::SetClientObsolete()
{
    if (SmartPtr<GameNode> client = m_Client.lock())
        client->SetObsolete(true);
}

SmartPtr<GameNode> Modifier::GetClient() const { return m_Client.lock(); }

void Modifier::OnInitialize() {}

void Modifier::EndModifier() { SetEnded(); }

bool Modifier::HasContents() const { return false; }

bool Modifier::IsReadyToBeRemoved() const { return IsEnded(); }

void Modifier::OnRemoveObject(BaseObject* object)
{
    if (object && object == m_ClientObject)
    {
        SetClientNULL();
        // An obsolete step is passed over by UpdateModifierList together with its followers, so
        // the rest of the chain does not start either.
        SetObsolete(true);
    }
    // The walk goes on after a match, because steps further down may be bound to the same object.
    for (const Ptr& follower : m_Followers)
        follower->OnRemoveObject(object);
}

// Requires a shared owner to exist already, so a step cannot link followers from its own
// constructor.
std::weak_ptr<Modifier> Modifier::WeakSelf() { return std::static_pointer_cast<Modifier>(shared_from_this()); }

void Modifier::ReportMisuse(const char* text)
{
    Platform::OutputDebugString(text, "Animation");
    assert(!"misuse of the animation linking operations");
}

// The parent pointer does not tell whether m sits in a group's contents or among the followers, so
// a group's contents are searched first and the followers after that. The caller must hold its own
// reference to m, since the erased entry may be the last other one.
void Modifier::Detach(const Ptr& m)
{
    Ptr parent = m->m_Parent.lock();
    m->m_Parent.reset();
    if (!parent)
        return;
    ModifierGroup* group = dynamic_cast<ModifierGroup*>(parent.get());
    if (group)
    {
        Ptr* found = group->m_Contents.Find(group->m_Contents.begin(), group->m_Contents.end(), m);
        if (found != group->m_Contents.end())
        {
            group->m_Contents.erase(found, found + 1);
            return;
        }
    }
    Ptr* found = parent->m_Followers.Find(parent->m_Followers.begin(), parent->m_Followers.end(), m);
    if (found != parent->m_Followers.end())
        parent->m_Followers.erase(found, found + 1);
}

// UpdateModifierList skips an entry whose key equals that of the running pass, so a step linked
// during a pass waits for a later one. Called after ExchangeAnimTrees, so that the key comes from
// the tree m has just joined.
void Modifier::StampFrameKey(const Ptr& m)
{
    if (std::shared_ptr<AnimTree> tree = m->GetAnimTree())
        m->m_FrameKey = tree->GetFrameKey();
}

Modifier::Ptr Modifier::Then(Ptr m)
{
    if (!m)
    {
        ReportMisuse("Then: no modifier to link");
        return m;
    }
    Detach(m);
    m->m_Parent = WeakSelf();
    m_Followers.push_back(m);
    ExchangeAnimTrees(m);
    StampFrameKey(m);
    return m;
}

Modifier::Ptr Modifier::Also(Ptr m)
{
    if (!m)
    {
        ReportMisuse("Also: no modifier to link");
        return m;
    }
    Ptr parent = m_Parent.lock();
    if (!parent)
    {
        ReportMisuse("Also: the modifier has no parent to run beside it in");
        return m;
    }
    // Detaching this step would take away the very entry that InsertAfter looks for.
    if (m.get() == this)
        return m;
    Detach(m);
    m->m_Parent = parent;
    parent->InsertAfter(this, m);
    ExchangeAnimTrees(m);
    StampFrameKey(m);
    return m;
}

std::shared_ptr<ModifierGroup> Modifier::ThenGroup(const std::string& name)
{
    std::shared_ptr<ModifierGroup> group = std::make_shared<ModifierGroup>(name, true);
    Then(group);
    return group;
}

void Modifier::InsertAfter(Modifier* after, Ptr m) { InsertIntoList(m_Followers, after, m); }

bool Modifier::InsertIntoList(List& list, Modifier* after, Ptr m)
{
    for (int i = 0; i < list.size(); ++i)
    {
        if (list[i].get() == after)
        {
            Ptr* position = list.begin() + i + 1;
            Ptr* first = &m;
            Ptr* last = first + 1;
            list.insert(position, first, last);
            return true;
        }
    }
    return false;
}

bool Modifier::Remove(Modifier* m) { return RemoveFromList(m_Followers, m); }

// Returns false and changes nothing if m is not in the list.
bool Modifier::RemoveFromList(List& list, Modifier* m)
{
    int index = -1;
    for (int i = 0; i < list.size(); ++i)
    {
        if (list[i].get() == m)
        {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    // Held until the list is consistent again: releasing the entry may
    // destroy it, and with it a node whose removal walks the whole tree.
    Ptr removed = list[index];
    if (!m->m_Followers.empty())
    {
        const std::weak_ptr<Modifier> self = WeakSelf();
        for (const Ptr& follower : m->m_Followers)
            follower->m_Parent = self;
        Ptr* position = list.begin() + index;
        Ptr* first = m->m_Followers.begin();
        Ptr* last = m->m_Followers.end();
        list.insert(position, first, last);
        // The insertion pushed m back by the number of its followers. With [A, m, B] and followers
        // X and Y, the list is now [A, X, Y, m, B] and index goes from 1 to 3; erasing there
        // leaves [A, X, Y, B].
        index += m->m_Followers.size();
    }
    Ptr* entry = list.begin() + index;
    list.erase(entry, entry + 1);
    // The followers live on in this list only, so relinking m later cannot
    // make them reachable twice.
    m->m_Followers.clear();
    if (m->m_Parent.lock().get() == this)
        m->m_Parent.reset();
    return true;
}

void Modifier::ReleaseList(List& list)
{
    if (list.empty())
        return;
    List released(list);
    list.clear();
}

void Modifier::Remove()
{
    // The parent's list may hold the last reference to this modifier.
    const Ptr self = std::static_pointer_cast<Modifier>(shared_from_this());
    if (Ptr parent = m_Parent.lock())
        parent->Remove(this);
    m_Parent.reset();
    // If RemoveFromList has already moved the followers to the parent, nothing is left here; a
    // step without a parent releases them now.
    ReleaseList(m_Followers);
}

// A plain step does not compare its own name, so a match has to come from an override further
// down.
std::shared_ptr<ModifierGroup> Modifier::FindGroup(const std::string& name)
{
    for (const Ptr& follower : m_Followers)
    {
        if (std::shared_ptr<ModifierGroup> found = follower->FindGroup(name))
            return found;
    }
    return std::shared_ptr<ModifierGroup>();
}

std::shared_ptr<ModifierGroup> Modifier::EndGroup()
{
    Ptr current = std::static_pointer_cast<Modifier>(shared_from_this());
    while (current)
    {
        if (std::shared_ptr<ModifierGroup> group = std::dynamic_pointer_cast<ModifierGroup>(current))
            return group;
        current = current->m_Parent.lock();
    }
    return std::shared_ptr<ModifierGroup>();
}

std::shared_ptr<Modifier> Modifier::GetTopParent()
{
    Ptr current = std::static_pointer_cast<Modifier>(shared_from_this());
    while (Ptr parent = current->m_Parent.lock())
        current = parent;
    return current;
}

std::shared_ptr<AnimTree> Modifier::GetAnimTree() const
{
    if (std::shared_ptr<AnimTree> tree = m_AnimTree.lock())
        return tree;
    if (g_App)
        return g_App->m_AnimTree;
    return std::shared_ptr<AnimTree>();
}

void Modifier::SetAnimTree(const std::shared_ptr<AnimTree>& tree)
{
    m_AnimTree = tree;
    for (const Ptr& follower : m_Followers)
        follower->SetAnimTree(tree);
}

// Looks at the stored trees rather than GetAnimTree, so the application's fallback tree is not
// written into steps. If both sides have a tree, even different ones, neither changes.
void Modifier::ExchangeAnimTrees(const Ptr& other)
{
    std::shared_ptr<AnimTree> mine = m_AnimTree.lock();
    std::shared_ptr<AnimTree> theirs = other->m_AnimTree.lock();
    if (mine && !theirs)
        other->SetAnimTree(mine);
    else if (theirs && !mine)
        SetAnimTree(theirs);
}

// An empty list, or one with nothing but obsolete entries that are not paused, returns ms
// unchanged.
int Modifier::UpdateModifierList(List& list, int ms, int key)
{
    // Walk a copy: steps may link and remove entries of this list while they run.
    List entries;
    CopyEntries(list, entries);
    int result = ms;
    const int n = entries.size();
    for (int i = 0; i < n && i < PrefetchAhead; ++i)
        PrefetchForUpdate(entries[i]);
    for (int i = 0; i < n; ++i)
    {
        if (i + PrefetchAhead < n)
            PrefetchForUpdate(entries[i + PrefetchAhead]);
        const Ptr& m = entries[i];
        // Tested before the obsolete flag, so a paused step keeps the list unfinished even when it
        // is obsolete.
        if (m->m_FrameKey == key || m->m_Paused)
        {
            result = -1;
            continue;
        }
        if (m->m_Obsolete)
            continue;
        int left = ms;
        if (!m->IsEnded())
        {
            // Initialization happens on the first pass that reaches the step, not when it is
            // linked. Tick still follows in this pass even if OnInitialize ended the step.
            if (!m->IsInitialized())
            {
                m->OnInitialize();
                m->m_State |= STATE_INITIALIZED;
            }
            // The cap keeps a step from handing on more time than it got. With ms = 16, a step
            // that ends after 10 returns 6 and its followers run with 6; in later passes the ended
            // step is not ticked and they get the full ms.
            left = std::min(m->Tick(ms), ms);
        }
        // The minimum keeps the chain that finished last: leftovers of 6 and 2 give 2, and a -1
        // from a running chain stays whatever follows. A step that ended but returned a negative
        // value holds its followers back until the next pass.
        if (m->IsEnded() && left >= 0)
            result = std::min(result, m->UpdateChildren(left, key));
        else
            result = -1;
    }
    // A step that was unlinked during the loop may be destroyed here, after its Tick has returned.
    ReleaseEntries(entries);
    return result;
}

std::string Modifier::ToString() const
{
    std::string text = ToStringable::ToString();
    if (!m_Name.empty())
        text += "\"" + m_Name + "\"; ";
    if (SmartPtr<GameNode> client = m_Client.lock())
        text += "Client: <" + client->ToStringShort() + "> ";
    return text;
}
} // namespace TZ2
