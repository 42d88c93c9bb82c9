#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/IsTriviallyRelocatable.h"

namespace TZ2
{
// The engine's growable array. Storage is raw memory from malloc in which
// elements are constructed in place. Capacity follows one rule: when it must
// grow it starts from the current capacity (at least 16) and doubles until the
// needed size fits. Copies allocate exactly the source's size.
//
// Elements move between buffers by relocation: byte copies for trivially
// relocatable types, move-construction plus destruction for the rest, so
// strings and records holding them survive a move.
template <class T>
class TZVector
{
    static_assert(alignof(T) <= alignof(std::max_align_t), "malloc'd storage cannot hold over-aligned elements");

public:
    typedef bool (*EqualFunction)(const T&, const T&);

    TZVector() : m_Data(nullptr), m_Size(0), m_Capacity(0) {}

    TZVector(int size, int capacity) : m_Data(nullptr), m_Size(0), m_Capacity(0)
    {
        if (size < 0)
            size = 0;
        const int total = size > capacity ? size : capacity;
        if (total > 0)
            AllocNewBuffer(total);
        CallConstructRange(m_Data, m_Data + size);
        m_Size = size;
    }

    TZVector(const TZVector& other) : m_Data(nullptr), m_Size(0), m_Capacity(0)
    {
        if (other.m_Size > 0)
        {
            AllocNewBuffer(other.m_Size);
            CopyConstruct(m_Data, other.m_Data, other.m_Size);
            m_Size = other.m_Size;
        }
    }

    TZVector& operator=(const TZVector& other)
    {
        if (this == &other)
            return *this;
        CallDestructRange(m_Data, m_Data + m_Size);
        m_Size = 0;
        if (m_Capacity < other.m_Size)
            AllocNewBuffer(other.m_Size);
        CopyConstruct(m_Data, other.m_Data, other.m_Size);
        m_Size = other.m_Size;
        return *this;
    }

    ~TZVector()
    {
        if (m_Data)
        {
            CallDestructRange(m_Data, m_Data + m_Size);
            std::free(m_Data);
        }
    }

    // Storage primitives.

    // Drops the current storage without touching its elements. The new block
    // is taken first, so a failed allocation leaves the array as it was.
    void AllocNewBuffer(int n)
    {
        T* block = Allocate(n);
        std::free(m_Data);
        m_Data = block;
        m_Capacity = n;
    }

    void ResizeBuffer(int n)
    {
        if (m_Size < 1)
        {
            AllocNewBuffer(n);
            return;
        }
        T* block = Allocate(n);
        Relocate(block, m_Data, m_Size);
        std::free(m_Data);
        m_Data = block;
        m_Capacity = n;
    }

    static void CallConstructRange(T* first, T* last)
    {
        for (T* p = first; p < last; ++p)
            new (p) T();
    }

    static void CallDestructRange(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible<T>::value)
        {
            for (T* p = first; p < last; ++p)
                p->~T();
        }
    }

    // Appending. The value may be an element of this array.

    T* push_back(const T& value)
    {
        if (m_Capacity < m_Size + 1)
        {
            const int capacity = GrowCapacity(m_Capacity, m_Size + 1);
            T* block = Allocate(capacity);
            // Copy first: the value may live in the storage about to be released.
            new (block + m_Size) T(value);
            Relocate(block, m_Data, m_Size);
            std::free(m_Data);
            m_Data = block;
            m_Capacity = capacity;
        }
        else
        {
            new (m_Data + m_Size) T(value);
        }
        return m_Data + m_Size++;
    }

    T* push_new()
    {
        if (m_Capacity < m_Size + 1)
            ResizeBuffer(GrowCapacity(m_Capacity, m_Size + 1));
        new (m_Data + m_Size) T();
        return m_Data + m_Size++;
    }

    T* push_back_if_unique(const T& value, EqualFunction equal = &TZVector::template Equals<T>)
    {
        T* const found = Find(begin(), end(), value, equal);
        if (found != end())
            return found;
        return push_back(value);
    }

    // Inserting and erasing.

    // Inserts copies of [first, last) before pos; returns the address just past
    // the inserted elements. The source may be a range of this array.
    T* insert(T* const& pos, T* const& first, T* const& last)
    {
        const int n = static_cast<int>(last - first);
        if (n < 1)
            return pos;
        int i = static_cast<int>(pos - m_Data);
        if (i > m_Size)
            i = m_Size;
        const T* source = first;
        if (Overlaps(source, n))
        {
            // Copy the source out before the storage moves underneath it.
            T* copies = Allocate(n);
            CopyConstruct(copies, source, n);
            OpenGap(i, n);
            Relocate(m_Data + i, copies, n);
            std::free(copies);
        }
        else
        {
            OpenGap(i, n);
            CopyConstruct(m_Data + i, source, n);
        }
        m_Size += n;
        return m_Data + i + n;
    }

    T* erase(T* const& first, T* const& last)
    {
        const int n = static_cast<int>(last - first);
        if (n < 1)
            return first;
        const int i = static_cast<int>(first - m_Data);
        const int j = i + n;
        const int tail = m_Size - j;
        CallDestructRange(m_Data + i, m_Data + j);
        if (tail > 0)
        {
            if (n >= tail)
            {
                Relocate(m_Data + i, m_Data + j, tail);
            }
            else if (i == 0)
            {
                const int capacity = GrowCapacity(m_Capacity, m_Size - n);
                T* block = Allocate(capacity);
                Relocate(block, m_Data + j, tail);
                std::free(m_Data);
                m_Data = block;
                m_Capacity = capacity;
            }
            else
            {
                T* temporary = Allocate(tail);
                Relocate(temporary, m_Data + j, tail);
                Relocate(m_Data + i, temporary, tail);
                std::free(temporary);
            }
        }
        m_Size -= n;
        return m_Data + i;
    }

    // Erases the first element of [first, last) equal to value; later equal
    // elements stay. Returns the end of the array when there is none.
    T* remove(T* const& first, T* const& last, const T& value)
    {
        T* const found = Find(first, last, value, &TZVector::template Equals<T>);
        if (found == end())
            return end();
        T* const next = found + 1;
        return erase(found, next);
    }

    // Exchanges the storage of two arrays; no element is touched.
    void swap(TZVector& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    void clear()
    {
        CallDestructRange(m_Data, m_Data + m_Size);
        m_Size = 0;
    }

    void resize(int n)
    {
        if (n < 0)
            n = 0;
        if (n == m_Size)
            return;
        if (n < m_Size)
        {
            CallDestructRange(m_Data + n, m_Data + m_Size);
            m_Size = n;
            return;
        }
        if (m_Capacity < n)
            ResizeBuffer(GrowCapacity(m_Capacity, n));
        CallConstructRange(m_Data + m_Size, m_Data + n);
        m_Size = n;
    }

    // Searching and comparing.

    // The first element of [first, last) for which equal(value, element) holds,
    // or the end of the whole array.
    T* Find(T* const& first, T* const& last, const T& value, EqualFunction equal = &TZVector::template Equals<T>) const
    {
        for (T* p = first; p < last; ++p)
        {
            if (equal(value, *p))
                return p;
        }
        return m_Data + m_Size;
    }

    bool contains(const T& value, EqualFunction equal = &TZVector::template Equals<T>) const
    {
        return Find(m_Data, m_Data + m_Size, value, equal) != m_Data + m_Size;
    }

    template <class U>
    static bool Equals(const U& a, const U& b)
    {
        return a == b;
    }

    void reverse(T* const& first, T* const& last)
    {
        const int n = static_cast<int>(last - first);
        if (n < 2)
            return;
        T* temporary = Allocate(n);
        Relocate(temporary, first, n);
        for (int k = 0; k < n; ++k)
            Relocate(first + k, temporary + (n - 1 - k), 1);
        std::free(temporary);
    }

    // Access. Indexes and positions are not checked.

    T& operator[](int index) { return m_Data[index]; }
    const T& operator[](int index) const { return m_Data[index]; }
    T* begin() const { return m_Data; }
    T* end() const { return m_Data + m_Size; }
    int size() const { return m_Size; }
    int capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }

private:
    static int GrowCapacity(int current, int needed)
    {
        long long capacity = current < 16 ? 16 : current;
        while (capacity < needed)
            capacity *= 2;
        return capacity > INT32_MAX ? INT32_MAX : static_cast<int>(capacity);
    }

    // Throws std::bad_alloc when the memory is not there, rather than
    // handing back a null block that the caller would write through.
    static T* Allocate(int n)
    {
        if (n <= 0)
            return nullptr;
        if (static_cast<size_t>(n) > static_cast<size_t>(PTRDIFF_MAX) / sizeof(T))
            throw std::bad_alloc();
        T* block = static_cast<T*>(std::malloc(static_cast<size_t>(n) * sizeof(T)));
        if (!block)
            throw std::bad_alloc();
        return block;
    }

    static void CopyConstruct(T* destination, const T* source, int n)
    {
        for (int k = 0; k < n; ++k)
            new (destination + k) T(source[k]);
    }

    // Moves n elements to raw storage that does not overlap them; the source
    // slots are raw afterwards.
    static void Relocate(T* destination, T* source, int n)
    {
        if (n <= 0)
            return;
        if constexpr (IsTriviallyRelocatable<T>::value)
        {
            std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source), static_cast<size_t>(n) * sizeof(T));
        }
        else
        {
            for (int k = 0; k < n; ++k)
            {
                new (destination + k) T(std::move(source[k]));
                source[k].~T();
            }
        }
    }

    bool Overlaps(const T* first, int n) const
    {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Data);
        const uintptr_t stop = reinterpret_cast<uintptr_t>(m_Data + m_Capacity);
        const uintptr_t from = reinterpret_cast<uintptr_t>(first);
        const uintptr_t to = reinterpret_cast<uintptr_t>(first + n);
        return m_Data && from < stop && to > begin;
    }

    // Leaves n raw slots at index i, moving the tail by the first case that applies.
    void OpenGap(int i, int n)
    {
        const int tail = m_Size - i;
        const bool roomy = m_Capacity >= m_Size + n;
        if (i >= m_Size)
        {
            if (!roomy)
                ResizeBuffer(GrowCapacity(m_Capacity, m_Size + n));
        }
        else if (n > tail && roomy)
        {
            Relocate(m_Data + i + n, m_Data + i, tail);
        }
        else if (i > tail && roomy)
        {
            T* temporary = Allocate(tail);
            Relocate(temporary, m_Data + i, tail);
            Relocate(m_Data + i + n, temporary, tail);
            std::free(temporary);
        }
        else
        {
            const int capacity = GrowCapacity(m_Capacity, m_Size + n);
            T* block = Allocate(capacity);
            Relocate(block, m_Data, i);
            Relocate(block + i + n, m_Data + i, tail);
            std::free(m_Data);
            m_Data = block;
            m_Capacity = capacity;
        }
    }

    T* m_Data;
    int m_Size;
    int m_Capacity;
};

template <class T>
struct IsTriviallyRelocatable<TZVector<T>> : std::true_type
{
};
} // namespace TZ2

#include "core/fastvector.h"
