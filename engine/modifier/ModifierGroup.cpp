/*
 * Runs a list of content chains side by side and hands the time they leave over to the followers.
 * An update enters through UpdateChildren, which serves the contents first and the base class's
 * followers second. Then links into the contents, while AtEnd links behind them; searching,
 * removing and inserting try both lists in that same order.
 */
#include "modifier/ModifierGroup.h"

#include "modifier/Animate.h"

namespace TZ2
{
ModifierGroup::ModifierGroup(const std::string& name, bool removeWhenEmpty) : m_RemoveWhenEmpty(removeWhenEmpty)
{
    m_Name = name;
    m_IsGroup = true;
    SetEnded();
}

ModifierGroup::~ModifierGroup() = default;

int ModifierGroup::Tick(int ms) { return ms; }

int ModifierGroup::UpdateChildren(int ms, int key)
{
    int left = ms;
    if (!m_Contents.empty())
        left = UpdateModifierList(m_Contents, ms, key);
    // A negative result means some content is still running, as when a waiting step returns -1, so
    // the followers get no update yet. With no contents, left is still ms and all of it goes on.
    if (left < 0)
        return left;
    return Modifier::UpdateChildren(left, key);
}

bool ModifierGroup::HasContents() const { return !m_Contents.empty(); }

// Only the contents count: followers do not keep a group from being reported as removable.
bool ModifierGroup::IsReadyToBeRemoved() const { return m_RemoveWhenEmpty && m_Contents.empty(); }

void ModifierGroup::OnRemoveObject(BaseObject* object)
{
    Modifier::OnRemoveObject(object);
    if (m_Obsolete)
        return;
    for (const Ptr& content : m_Contents)
        content->OnRemoveObject(object);
}

Modifier::Ptr ModifierGroup::Then(Ptr m)
{
    if (!m)
    {
        ReportMisuse("Then: no modifier to link");
        return m;
    }
    // Detached before m_Parent is overwritten, while m still knows its former parent.
    Detach(m);
    m->m_Parent = WeakSelf();
    m_Contents.push_back(m);
    ExchangeAnimTrees(m);
    StampFrameKey(m);
    return m;
}

// The qualified call bypasses this class's Then, which would append m to the contents instead.
Modifier::Ptr ModifierGroup::AtEnd(Ptr m) { return Modifier::Then(m); }

std::shared_ptr<ModifierGroup> ModifierGroup::AddContainer(const std::string& name)
{
    std::shared_ptr<ModifierGroup> container = Animate::Container(name);
    Then(container);
    return container;
}

std::shared_ptr<ModifierGroup> ModifierGroup::FindGroup(const std::string& name)
{
    if (!m_Obsolete)
    {
        if (m_Name == name)
            return std::static_pointer_cast<ModifierGroup>(shared_from_this());
        for (const Ptr& content : m_Contents)
        {
            if (std::shared_ptr<ModifierGroup> found = content->FindGroup(name))
                return found;
        }
    }
    return Modifier::FindGroup(name);
}

bool ModifierGroup::Remove(Modifier* m)
{
    if (RemoveFromList(m_Contents, m))
        return true;
    return RemoveFromList(m_Followers, m);
}

void ModifierGroup::InsertAfter(Modifier* after, Ptr m)
{
    if (!InsertIntoList(m_Contents, after, m))
        InsertIntoList(m_Followers, after, m);
}

std::string ModifierGroup::ToString() const
{
    std::string text = Modifier::ToString();
    if (m_RemoveWhenEmpty)
        text += "Remove when empty";
    return text;
}
} // namespace TZ2
