/*
 * Checks the ownership rules of the object base classes, mostly by reading the counters
 * themselves. An iRefCountImpl object starts at count 0, each SmartPtr adds one, and the release
 * that brings the count back to 0 deletes the object. WeakPtr holds no count on the object but
 * shares a WeakCounter block with it, which is made on demand and can outlive the object. The
 * later tests cover the texts of ToStringable, shared_this on objects owned by std::shared_ptr,
 * and the starting flags of iTask.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/ToStringable.h"
#include "core/WeakPtr.h"
#include "core/iRefCountImpl.h"
#include "core/iTask.h"

namespace TZ2
{
// An engine class for the class-name checks.
class EngineProbe : public BaseObject, public ToStringable
{
};
} // namespace TZ2

// A game class lives in the global namespace.
class GameProbe : public TZ2::BaseObject, public TZ2::ToStringable
{
};

using namespace TZ2;

namespace
{
// A small counted class that exposes its count and block.
class Counted : public iRefCountImpl
{
public:
    // Counts destructor runs of every Counted, including the Parent and Derived kinds. It is
    // static and would carry over between tests, so the fixture zeroes it in SetUp.
    static int destroyed;
    ~Counted() override { ++destroyed; }
    // These accessors create no pointer objects, so reading a count doesn't change it.
    int Count() const { return m_Count; }
    WeakCounter* Block() const { return m_WeakCounter; }
};
int Counted::destroyed = 0;

// Owns another counted object, as a parent node owns its child.
class Parent : public Counted
{
public:
    // Released while the Parent is being destroyed, so the child dies with it unless someone else
    // holds a count.
    SmartPtr<Counted> child;
};

class Derived : public Counted
{
};

class Shared : public BaseObject
{
};
class SharedChild : public Shared
{
};
} // namespace

class ObjectBase : public ::testing::Test
{
protected:
    void SetUp() override { Counted::destroyed = 0; }
};

TEST_F(ObjectBase, WeakPointerToAnUnownedObjectIsExpiredUntilOwned)
{
    // A raw new leaves the count at 0. The object exists, yet lock() must stay empty: a temporary
    // owner would go from 0 to 1 and back and delete the node under the raw pointer.
    Counted* node = new Counted;
    WeakPtr<Counted> weak(node);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(node->Count(), 0);

    SmartPtr<Counted> owner(node);
    // The same weak pointer comes alive without being reset, so expiry follows the current count
    // and is not fixed when the pointer is made.
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock().get(), node);
    EXPECT_EQ(node->Count(), 1) << "the lock's count is gone again";
}

TEST_F(ObjectBase, LastReleaseDeletesOnceAndExpiresWeakPointers)
{
    WeakPtr<Counted> weak;
    {
        SmartPtr<Counted> owner(new Counted);
        SmartPtr<Counted> second(owner);
        weak = owner;
        EXPECT_EQ(owner->Count(), 2);
        // Takes the count from 2 to 1, so nothing is deleted yet; owner leaving the scope makes it
        // 0 and runs the destructor once.
        second.reset();
        EXPECT_EQ(Counted::destroyed, 0);
    }
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());

    WeakPtr<Counted> copy(weak);
    EXPECT_TRUE(copy.expired());
    WeakPtr<Counted> assigned;
    assigned = weak;
    EXPECT_TRUE(assigned.expired());
}

TEST_F(ObjectBase, WeakPointersShareOneBlockFreedOnce)
{
    WeakCounter* block = nullptr;
    WeakPtr<Counted> first;
    {
        SmartPtr<Counted> owner(new Counted);
        EXPECT_EQ(owner->Block(), nullptr) << "no block until a weak pointer asks";
        first.reset(owner.get());
        WeakPtr<Counted> second(first);
        block = owner->Block();
        ASSERT_NE(block, nullptr);
        // The three holders are the object itself, first and second.
        EXPECT_EQ(block->holders, 3);
        EXPECT_FALSE(block->expired);

        first.reset(owner.get());
        EXPECT_EQ(block->holders, 3) << "resetting to the same object keeps its hold";
    }
    // The object and the second weak pointer are gone; the first still holds the block.
    EXPECT_EQ(block->holders, 1);
    EXPECT_TRUE(block->expired);
    // Gives up the last hold, which frees the block, so block must not be read after this line.
    first.reset(static_cast<Counted*>(nullptr));
    EXPECT_TRUE(first.expired());
    // ASan reports a double free or a leak of the block.
}

TEST_F(ObjectBase, WeakPointerMovesBetweenObjects)
{
    SmartPtr<Counted> a(new Counted);
    SmartPtr<Counted> b(new Counted);
    WeakPtr<Counted> weak(a);
    weak.reset(b.get());
    // The object a keeps its hold on its own block after the weak pointer has moved on; b has its
    // own hold plus that of weak.
    EXPECT_EQ(a->Block()->holders, 1);
    EXPECT_EQ(b->Block()->holders, 2);
    EXPECT_EQ(weak.lock(), b);

    Derived* unowned = new Derived;
    WeakPtr<Derived> weakDerived(unowned);
    WeakPtr<Counted> upcast(weakDerived);
    EXPECT_TRUE(upcast.expired()) << "a copy of an expired pointer is empty";
    // Only the object and weakDerived count. The empty upcast took no hold, and it stays empty
    // even after the object gets an owner.
    EXPECT_EQ(unowned->Block()->holders, 2);
    SmartPtr<Derived> owner(unowned);
    WeakPtr<Counted> alive(weakDerived);
    EXPECT_EQ(alive.lock().get(), unowned);
    EXPECT_EQ(unowned->Block()->holders, 3);
}

TEST_F(ObjectBase, SmartPointerResetCountsNewBeforeReleasingOld)
{
    SmartPtr<Counted> owner(new Counted);
    Counted* node = owner.get();
    // Releasing first would take the count from 1 to 0 and delete the node that is about to be
    // stored again.
    owner.reset(node);
    EXPECT_EQ(node->Count(), 1);
    owner = owner;
    EXPECT_EQ(node->Count(), 1);

    // The child lives only through its parent, which only `holder` keeps alive.
    Parent* parent = new Parent;
    parent->child.reset(new Counted);
    Counted* child = parent->child.get();
    SmartPtr<Counted> holder(parent);
    // Counting the child first takes it to 2, and the parent's death brings it back to 1. In the
    // other order the parent would take its child along, and holder would point to a deleted
    // object.
    holder.reset(child);
    EXPECT_EQ(Counted::destroyed, 1) << "the parent went";
    EXPECT_EQ(child->Count(), 1);
    EXPECT_EQ(holder.get(), child);
}

TEST_F(ObjectBase, SmartPointerConversionsAndComparisons)
{
    SmartPtr<Derived> derived(new Derived);
    SmartPtr<Counted> base(derived);
    EXPECT_EQ(derived->Count(), 2);
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(base == derived.get());
    EXPECT_FALSE(base != derived);

    // A move hands over the existing count, so it stays at 2 and the source ends up empty.
    SmartPtr<Counted> moved(std::move(base));
    EXPECT_FALSE(base);
    EXPECT_TRUE(base == nullptr);
    EXPECT_EQ(derived->Count(), 2);
    moved = nullptr;
    EXPECT_EQ(derived->Count(), 1);
}

TEST_F(ObjectBase, CopiedCountedObjectStartsUncounted)
{
    SmartPtr<Counted> original(new Counted);
    WeakPtr<Counted> weak(original);
    // Copying the object must not copy its bookkeeping. A copied count of 1 would become 2 under
    // its single owner and never fall to 0, and a copied block would be shared by two objects.
    SmartPtr<Counted> copy(new Counted(*original));
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->Block(), nullptr);
    EXPECT_EQ(original->Count(), 1);
}

TEST(ToStringable, ClassNameDropsTheEngineNamespace)
{
    EXPECT_EQ(EngineProbe().ClassName(), "EngineProbe");
    EXPECT_EQ(GameProbe().ClassName(), "GameProbe");
    // Binding the temporary to a const reference keeps the whole EngineProbe alive until the end
    // of the test, even though the reference is to a base.
    const ToStringable& asBase = EngineProbe();
    EXPECT_EQ(asBase.ClassName(), "EngineProbe") << "the most derived class";
}

TEST(ToStringable, TextsHoldClassNameAndAddressOfTheWholeObject)
{
    EngineProbe probe;
    const std::string text = probe.ToString();
    const std::string shortText = probe.ToStringShort();
    const std::string prefix = "EngineProbe 0x";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    // Cuts off the prefix and the one trailing space. With a 14-character prefix and 8 digits, the
    // text is 23 characters long and 23 - 14 - 1 = 8 remain.
    const std::string digits = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    EXPECT_GE(digits.size(), 8u) << text;
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
    EXPECT_EQ(text.back(), ' ');
    EXPECT_EQ(shortText + " ", text);

    // ToStringable is the second base, so its own address differs from the object's.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%08llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&probe)));
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(BaseObject, SharedThisSharesOwnershipAndChecksTheClass)
{
    std::shared_ptr<Shared> owner = std::make_shared<SharedChild>();
    // The result shares the control block of owner, hence the use count of 2. An object of the
    // wrong class gives an empty pointer, while an object that no shared_ptr owns throws.
    std::shared_ptr<SharedChild> child = owner->shared_this<SharedChild>();
    ASSERT_TRUE(child);
    EXPECT_EQ(child.get(), owner.get());
    EXPECT_EQ(owner.use_count(), 2);

    std::shared_ptr<Shared> plainOwner = std::make_shared<Shared>();
    EXPECT_FALSE(plainOwner->shared_this<SharedChild>());

    Shared unowned;
    EXPECT_THROW(unowned.shared_this<Shared>(), std::bad_weak_ptr);
}

TEST(iTask, StartsActiveAndStoresSetActive)
{
    iTask task;
    EXPECT_TRUE(task.m_Active);
    EXPECT_FALSE(task.m_Kill);
    EXPECT_FALSE(task.m_Attached);
    EXPECT_FALSE(task.m_Initialized);
    EXPECT_FALSE(task.m_Updating);
    task.SetActive(false);
    EXPECT_FALSE(task.m_Active);
    // Nothing is expected of these calls except that the base versions can run on a bare task.
    task.OnInitialize();
    task.OnUpdate(16);
    task.OnKill();
}
