#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace TZ2
{
// A minimal byte vector for the text formatter. It starts in a fixed buffer
// that its owner supplies (usually on the stack) and moves to the heap only
// when it must grow. When it leaves the fixed buffer, the old capacity end is
// kept in the buffer's first word, so the vector can fall back to it.
template <class T>
class fastvector
{
    static_assert(std::is_trivially_copyable<T>::value, "fastvector holds plain bytes");

public:
    fastvector(T* fixed, size_t fixedCapacity)
        : m_Begin(fixed), m_End(fixed), m_CapacityEnd(fixed + fixedCapacity), m_Fixed(fixed)
    {
        // The fixed buffer must hold the saved capacity end.
        assert(fixedCapacity * sizeof(T) >= sizeof(T*));
    }

    fastvector(const fastvector&) = delete;
    fastvector& operator=(const fastvector&) = delete;

    ~fastvector() { release(); }

    // Shortens to n, or grows to exactly n when the capacity is too small and
    // appends copies of fill up to length n.
    void resize(size_t n, T fill)
    {
        if (n < size())
        {
            // Erasing the tail moves nothing.
            m_End -= size() - n;
            return;
        }
        if (n > capacity())
            reallocate(n, m_End, m_End, m_End);
        while (m_End < m_Begin + n)
            *m_End++ = fill;
    }

    // Switches to a heap block of exactly n elements holding the elements
    // before pos, then [first, last), then the elements from pos on.
    void reallocate(size_t n, T* pos, const T* first, const T* last)
    {
        const size_t head = static_cast<size_t>(pos - m_Begin);
        const size_t middle = static_cast<size_t>(last - first);
        const size_t tail = static_cast<size_t>(m_End - pos);
        T* block = new T[n];
        std::memcpy(block, m_Begin, head * sizeof(T));
        if (middle > 0)
            std::memcpy(block + head, first, middle * sizeof(T));
        std::memcpy(block + head + middle, pos, tail * sizeof(T));
        if (m_Begin == m_Fixed)
            std::memcpy(static_cast<void*>(m_Fixed), &m_CapacityEnd, sizeof m_CapacityEnd);
        else
            delete[] m_Begin;
        m_Begin = block;
        m_End = block + head + middle + tail;
        m_CapacityEnd = block + n;
    }

    void erase(T* first, T* last)
    {
        std::memmove(first, last, static_cast<size_t>(m_End - last) * sizeof(T));
        m_End -= last - first;
    }

    // Frees a heap block and returns to the empty fixed buffer.
    void release()
    {
        if (m_Begin == m_Fixed)
            return;
        delete[] m_Begin;
        m_Begin = m_Fixed;
        m_End = m_Fixed;
        std::memcpy(&m_CapacityEnd, static_cast<const void*>(m_Fixed), sizeof m_CapacityEnd);
    }

    T* begin() const { return m_Begin; }
    T* end() const { return m_End; }
    size_t size() const { return static_cast<size_t>(m_End - m_Begin); }
    size_t capacity() const { return static_cast<size_t>(m_CapacityEnd - m_Begin); }

private:
    T* m_Begin;
    T* m_End;
    T* m_CapacityEnd;
    T* m_Fixed;
};
} // namespace TZ2
