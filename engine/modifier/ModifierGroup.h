#pragma once

#include <memory>
#include <string>

#include "modifier/Modifier.h"

namespace TZ2
{
// A named group: its contents run side by side, and its followers start when
// every content chain has ended. Groups made for one animation are removed
// once empty; containers stay. A group is created ended, so it is never
// ticked itself: an update goes straight to its contents.
class ModifierGroup : public Modifier
{
public:
    ModifierGroup(const std::string& name, bool removeWhenEmpty);
    ~ModifierGroup() override;

    int Tick(int ms) override;
    int UpdateChildren(int ms, int key) override;
    bool HasContents() const override;
    bool IsReadyToBeRemoved() const override;
    void OnRemoveObject(BaseObject* object) override;
    // Appends m to the contents: it runs beside the other contents.
    Ptr Then(Ptr m) override;
    // This group when it bears the name, else the first match in its contents
    // and then in its followers. A cancelled group neither matches nor is
    // searched inside.
    std::shared_ptr<ModifierGroup> FindGroup(const std::string& name) override;
    std::string ToString() const override;
    // Looks in the contents first, then in the followers.
    bool Remove(Modifier* m) override;
    void InsertAfter(Modifier* after, Ptr m) override;
    using Modifier::Remove;

    // Appends m to the followers, which start once the contents have ended.
    Ptr AtEnd(Ptr m);
    // A container of that name, linked into the contents.
    std::shared_ptr<ModifierGroup> AddContainer(const std::string& name);

    bool IsRemoveWhenEmpty() const { return m_RemoveWhenEmpty; }
    const List& GetContents() const { return m_Contents; }

protected:
    friend class Modifier;
    friend class AnimTree;

    // A list of groups is a chase through each group, its contents' buffer
    // and the steps in it, each a separate allocation. While the purge walks
    // such a list, this asks for the memory it reads in stages ahead of
    // position i, each stage reading only what the one before asked for. A
    // hint: it changes nothing. Always inlined: a call whose only effects
    // are prefetches counts as free of side effects, and the optimiser
    // drops it.
    __attribute__((always_inline)) static void PrefetchBelow(const List& walked, int i)
    {
        const int n = walked.size();
        if (i + 6 < n)
        {
            const Modifier& m = *walked[i + 6];
            if (m.m_IsGroup)
                __builtin_prefetch(&static_cast<const ModifierGroup&>(m).m_Contents);
        }
        if (i + 4 < n)
        {
            const Modifier& m = *walked[i + 4];
            if (m.m_IsGroup)
                PrefetchBuffer(static_cast<const ModifierGroup&>(m).m_Contents);
            PrefetchBuffer(m.m_Followers);
        }
        if (i + 2 < n)
        {
            const Modifier& m = *walked[i + 2];
            if (m.m_IsGroup)
                PrefetchEntries(static_cast<const ModifierGroup&>(m).m_Contents);
            PrefetchEntries(m.m_Followers);
        }
    }
    // Whether the entries of a list have lists of their own, judged by the
    // first.
    static bool HoldsLists(const List& list)
    {
        return !list.empty() && (list[0]->m_IsGroup || !list[0]->m_Followers.empty());
    }

    bool m_RemoveWhenEmpty;
    List m_Contents;

private:
    // The first entries of a list, as far as one look-ahead reaches.
    __attribute__((always_inline)) static void PrefetchBuffer(const List& list)
    {
        const int n = list.size();
        if (n > 0)
            __builtin_prefetch(list.begin());
        if (n > 4)
            __builtin_prefetch(list.begin() + 4);
    }
    __attribute__((always_inline)) static void PrefetchEntries(const List& list)
    {
        const int n = list.size() < PrefetchAhead ? list.size() : PrefetchAhead;
        for (int k = 0; k < n; ++k)
            PrefetchForPurge(list[k]);
    }
};
} // namespace TZ2
