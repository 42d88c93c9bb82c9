#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace TZ2
{
// An owned block of plain elements, the buffer every file load fills. One zero
// element follows the last counted one, so a loaded text is also a terminated string.
template <class T>
class MemoryBuffer_t
{
    static_assert(std::is_trivially_copyable<T>::value, "MemoryBuffer_t holds plain elements only");

public:
    MemoryBuffer_t() = default;
    ~MemoryBuffer_t() { Flush(); }

    MemoryBuffer_t(const MemoryBuffer_t&) = delete;
    MemoryBuffer_t& operator=(const MemoryBuffer_t&) = delete;

    // Frees what the buffer holds and allocates size elements, not initialised.
    // False, with an empty buffer, when size is negative or the memory is not there.
    bool CreateBuffer(int size)
    {
        Flush();
        if (size < 0)
            return false;
        T* data = static_cast<T*>(std::malloc((static_cast<size_t>(size) + 1) * sizeof(T)));
        if (!data)
            return false;
        std::memset(static_cast<void*>(data + size), 0, sizeof(T));
        m_Data = data;
        m_Size = size;
        return true;
    }

    void Flush()
    {
        std::free(m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }

    T* GetData() { return m_Data; }
    const T* GetData() const { return m_Data; }
    int GetSize() const { return m_Size; }
    bool IsEmpty() const { return m_Size == 0; }

private:
    T* m_Data = nullptr;
    int m_Size = 0;
};
} // namespace TZ2
