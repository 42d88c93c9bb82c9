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

    bool m_RemoveWhenEmpty;
    List m_Contents;
};
} // namespace TZ2
