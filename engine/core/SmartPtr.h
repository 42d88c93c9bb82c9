#pragma once

#include <cstddef>
#include <type_traits>

#include "core/IsTriviallyRelocatable.h"

namespace TZ2
{
// Owning pointer to an intrusively counted object (a game node). Each non-null
// SmartPtr holds one count on its object.
template <class T>
class SmartPtr
{
public:
    SmartPtr() : m_Ptr(nullptr) {}
    SmartPtr(std::nullptr_t) : m_Ptr(nullptr) {}

    SmartPtr(T* p) : m_Ptr(p)
    {
        if (m_Ptr)
            m_Ptr->AddRef();
    }

    SmartPtr(const SmartPtr& other) : m_Ptr(other.m_Ptr)
    {
        if (m_Ptr)
            m_Ptr->AddRef();
    }

    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    SmartPtr(const SmartPtr<U>& other) : m_Ptr(other.get())
    {
        if (m_Ptr)
            m_Ptr->AddRef();
    }

    // Takes over the other pointer's count.
    SmartPtr(SmartPtr&& other) noexcept : m_Ptr(other.m_Ptr) { other.m_Ptr = nullptr; }

    ~SmartPtr()
    {
        if (m_Ptr)
        {
            T* p = m_Ptr;
            m_Ptr = nullptr;
            p->Release();
        }
    }

    SmartPtr& operator=(const SmartPtr& other)
    {
        reset(other.m_Ptr);
        return *this;
    }

    template <class U>
    SmartPtr& operator=(const SmartPtr<U>& other)
    {
        reset(other.get());
        return *this;
    }

    SmartPtr& operator=(SmartPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* previous = m_Ptr;
            m_Ptr = other.m_Ptr;
            other.m_Ptr = nullptr;
            if (previous)
                previous->Release();
        }
        return *this;
    }

    SmartPtr& operator=(T* p)
    {
        reset(p);
        return *this;
    }

    // Counts the new object before releasing the old one, so resetting to an
    // object that only the old one keeps alive is safe.
    void reset(T* p = nullptr)
    {
        if (p == m_Ptr)
            return;
        if (p)
            p->AddRef();
        T* previous = m_Ptr;
        m_Ptr = p;
        if (previous)
            previous->Release();
    }

    T* get() const { return m_Ptr; }
    T& operator*() const { return *m_Ptr; }
    T* operator->() const { return m_Ptr; }
    explicit operator bool() const { return m_Ptr != nullptr; }
    bool operator!() const { return m_Ptr == nullptr; }

    template <class U>
    bool operator==(const SmartPtr<U>& other) const
    {
        return m_Ptr == other.get();
    }
    template <class U>
    bool operator!=(const SmartPtr<U>& other) const
    {
        return m_Ptr != other.get();
    }
    bool operator==(const T* p) const { return m_Ptr == p; }
    bool operator!=(const T* p) const { return m_Ptr != p; }
    bool operator==(std::nullptr_t) const { return m_Ptr == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_Ptr != nullptr; }

private:
    T* m_Ptr;
};

// A counted pointer of the derived class to the same object, or empty when
// the object is not of that class.
template <class T, class U>
SmartPtr<T> safe_dynamic_cast(const SmartPtr<U>& p)
{
    return SmartPtr<T>(dynamic_cast<T*>(p.get()));
}

// A SmartPtr moved by its bytes keeps its count.
template <class T>
struct IsTriviallyRelocatable<SmartPtr<T>> : std::true_type
{
};
} // namespace TZ2
