/*
 * Serves the library's file reads from a memory buffer, with one position shared by Read, Seek and
 * Tell. Without a buffer the size counts as 0, so reads give nothing.
 */
#include "particles/PyroMemFile.h"

#include <algorithm>
#include <cstring>

namespace TZ2
{
PyroMemFile::PyroMemFile(std::shared_ptr<MemoryBuffer_t<unsigned char>> buffer)
    : m_Buffer(std::move(buffer)), m_Position(0)
{
}

PyroMemFile::~PyroMemFile() = default;

int32_t PyroMemFile::Read(void* destination, int32_t length)
{
    const int32_t size = m_Buffer ? m_Buffer->GetSize() : 0;
    // A read never reaches outside the buffer, wherever Seek put the position.
    if (length <= 0 || m_Position < 0 || m_Position >= size)
        return 0;
    // A read across the end is cut short: with 100 bytes and the position at 90, asking for 20
    // copies 10.
    const int32_t count = std::min(length, size - m_Position);
    std::memcpy(destination, m_Buffer->GetData() + m_Position, static_cast<size_t>(count));
    m_Position += count;
    return count;
}

int32_t PyroMemFile::Write(const void*, int32_t) { return 0; }

int32_t PyroMemFile::Seek(int32_t offset, int32_t origin)
{
    const int32_t size = m_Buffer ? m_Buffer->GetSize() : 0;
    switch (origin)
    {
    case SEEK_FROM_START:
        m_Position = offset;
        break;
    case SEEK_FROM_CURRENT:
        m_Position += offset;
        break;
    case SEEK_FROM_END:
        // The offset counts backwards here: 10 in a buffer of 100 gives position 90. The result is
        // not limited to the buffer; Read checks it.
        m_Position = size - offset;
        break;
    default:
        return 0;
    }
    return m_Position;
}
} // namespace TZ2
