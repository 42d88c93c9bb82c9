/*
 * Collects the bytes of a frame's draws in one buffer and cuts them into hashed entries. Append
 * and Extend add to the open draw, and Close ends it, so all its bytes must be in before Close.
 */
#include "graphics/DrawLog.h"

#include <algorithm>

namespace TZ2
{
namespace
{
// A word at a time, each mixed in by a multiply and a fold of the high half
// into the low one, so that every byte reaches every bit.
uint64_t HashBytes(const unsigned char* bytes, size_t size)
{
    const uint64_t PRIME = 0x100000001b3ull;
    uint64_t hash = 1469598103934665603ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        // Copied out because bytes need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + i, sizeof(word));
        hash = (hash ^ word) * PRIME;
        hash ^= hash >> 32;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * PRIME;
    return hash ^ (hash >> 29);
}
} // namespace

void DrawLog::Append(const void* data, size_t size)
{
    if (size == 0)
        return;
    const unsigned char* from = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

unsigned char* DrawLog::Extend(size_t size)
{
    const size_t at = bytes.size();
    bytes.resize(at + size);
    // Valid only until the buffer grows again, so it must be filled before the next Append or
    // Extend.
    return bytes.data() + at;
}

void DrawLog::Close(float minX, float minY, float maxX, float maxY, const PixelBox& touched, bool clear)
{
    Entry entry{0, m_Open, bytes.size() - m_Open, minX, minY, maxX, maxY, touched, clear};
    // A draw without bytes is allowed: its size is 0.
    entry.hash = HashBytes(bytes.data() + entry.offset, entry.size);
    entries.push_back(entry);
    m_Open = bytes.size();
}

bool DrawLog::Same(size_t i, const DrawLog& other, size_t j) const
{
    const Entry& a = entries[i];
    const Entry& b = other.entries[j];
    // Hash and size rule out most differing draws cheaply; memcmp then settles hash collisions.
    return a.hash == b.hash && a.size == b.size &&
           (a.size == 0 || std::memcmp(bytes.data() + a.offset, other.bytes.data() + b.offset, a.size) == 0);
}

void DrawLog::CopyFrom(const DrawLog& other, size_t j)
{
    Entry entry = other.entries[j];
    const size_t offset = bytes.size();
    bytes.insert(bytes.end(), other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                 other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.size));
    // The copied offset pointed into the other log's buffer.
    entry.offset = offset;
    entries.push_back(entry);
    m_Open = bytes.size();
}
} // namespace TZ2
