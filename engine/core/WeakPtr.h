/*
 * Lets code point at a counted object without keeping it alive. Each non-empty WeakPtr counts as
 * one holder of the object's counter block, so the block can still be read after the object is
 * gone. Access goes through lock, which turns a live target into a SmartPtr and a dead one into an
 * empty SmartPtr; copying goes through it too.
 */
#pragma once

#include <type_traits>

#include "core/IsTriviallyRelocatable.h"
#include "core/RefCountable.h"
#include "core/SmartPtr.h"

namespace TZ2
{
// Non-owning pointer to an intrusively counted object. It holds the object's
// weak-counter block, which tells it when the object has died; it never
// touches a dead object.
template <class T>
class WeakPtr
{
public:
    WeakPtr() : m_Ptr(nullptr), m_Counter(nullptr) {}

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    WeakPtr(U* p) : m_Ptr(nullptr), m_Counter(nullptr)
    {
        reset(p);
    }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    WeakPtr(const SmartPtr<U>& p) : m_Ptr(nullptr), m_Counter(nullptr)
    {
        reset(p.get());
    }

    // A copy of an expired pointer is empty, not a copy of the dead pointers.
    WeakPtr(const WeakPtr& other) : m_Ptr(nullptr), m_Counter(nullptr) { CopyFrom(other); }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    WeakPtr(const WeakPtr<U>& other) : m_Ptr(nullptr), m_Counter(nullptr)
    {
        CopyFrom(other);
    }

    ~WeakPtr() { ReleaseWeakCounter(m_Counter); }

    WeakPtr& operator=(const WeakPtr& other)
    {
        // The temporary SmartPtr lives to the end of the statement, so the object cannot die while
        // its block is being taken.
        if (this != &other)
            reset(other.lock().get());
        return *this;
    }

    template <class U>
    WeakPtr& operator=(const SmartPtr<U>& p)
    {
        reset(p.get());
        return *this;
    }

    template <class U>
    void reset(U* p)
    {
        if (!p)
        {
            reset();
            return;
        }
        WeakCounter* counter = p->GetWeakCounter();
        // A pointer to the same object already has its share of the block, so the count stays as
        // it is.
        if (counter != m_Counter)
        {
            ++counter->holders;
            ReleaseWeakCounter(m_Counter);
            m_Counter = counter;
        }
        m_Ptr = p;
    }

    void reset()
    {
        ReleaseWeakCounter(m_Counter);
        m_Counter = nullptr;
        m_Ptr = nullptr;
    }

    // The order matters: the block's flag is read before m_Ptr is followed, as the object may be
    // gone. HasExpired then catches an object whose count is 0, not yet owned or just being
    // destroyed.
    bool expired() const { return !m_Ptr || !m_Counter || m_Counter->expired || m_Ptr->HasExpired(); }

    SmartPtr<T> lock() const { return expired() ? SmartPtr<T>() : SmartPtr<T>(m_Ptr); }

private:
    template <class U>
    friend class WeakPtr;

    template <class U>
    void CopyFrom(const WeakPtr<U>& other)
    {
        SmartPtr<U> alive = other.lock();
        if (alive)
        {
            m_Ptr = alive.get();
            m_Counter = alive->GetWeakCounter();
            ++m_Counter->holders;
        }
    }

    T* m_Ptr;
    WeakCounter* m_Counter;
};

// Holders are counted, not listed by address, so the two pointers may move in memory as plain
// bytes.
template <class T>
struct IsTriviallyRelocatable<WeakPtr<T>> : std::true_type
{
};
} // namespace TZ2
