#pragma once

#include "core/RefCountable.h"

namespace TZ2
{
// The intrusive count every game node carries. A new object has count 0, so it
// reads as expired to weak pointers until a SmartPtr takes it.
class iRefCountImpl : public RefCountable
{
public:
    iRefCountImpl() : m_Count(0), m_WeakCounter(nullptr) {}
    // A copy is a new object: it starts uncounted and without a block.
    iRefCountImpl(const iRefCountImpl&) : RefCountable(), m_Count(0), m_WeakCounter(nullptr) {}
    iRefCountImpl& operator=(const iRefCountImpl&) { return *this; }
    ~iRefCountImpl() override;

    bool HasExpired() const override { return m_Count == 0; }
    void AddRef() const override { ++m_Count; }
    void Release() const override;
    WeakCounter* GetWeakCounter() const override;
    // How many counted references hold the object.
    int GetRefCount() const { return m_Count; }

protected:
    mutable int m_Count;
    mutable WeakCounter* m_WeakCounter;
};
} // namespace TZ2
