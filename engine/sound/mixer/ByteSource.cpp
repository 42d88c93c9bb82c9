/*
 * Supplies decoders with bytes either from a vector held in memory or from an open C file, behind
 * the same read, seek and tell calls. Reads move the position by the number of bytes delivered, so
 * consecutive reads continue where the last one stopped. Whole-file loading is built on the file
 * variant.
 */
#include "sound/mixer/ByteSource.h"

#include <cstring>

namespace TZ2
{
MemorySource::MemorySource(const void* data, size_t size)
    : m_Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

MemorySource::MemorySource(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

size_t MemorySource::Read(void* dst, size_t size)
{
    // Signed arithmetic, so a position at the end gives 0 and the read returns before memcpy is
    // reached.
    const int64_t left = static_cast<int64_t>(m_Bytes.size()) - m_Position;
    if (left <= 0 || size == 0)
        return 0;
    const size_t n = static_cast<size_t>(left) < size ? static_cast<size_t>(left) : size;
    std::memcpy(dst, m_Bytes.data() + m_Position, n);
    m_Position += static_cast<int64_t>(n);
    return n;
}

bool MemorySource::Seek(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = m_Position;
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(m_Bytes.size());
    const int64_t target = base + offset;
    // The end itself is a legal position: in a 10-byte block, target 10 succeeds and the next Read
    // returns 0, while 11 fails and leaves m_Position as it was.
    if (target < 0 || target > static_cast<int64_t>(m_Bytes.size()))
        return false;
    m_Position = target;
    return true;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    return std::unique_ptr<FileSource>(new FileSource(file));
}

FileSource::~FileSource() { std::fclose(m_File); }

size_t FileSource::Read(void* dst, size_t size) { return std::fread(dst, 1, size, m_File); }

bool FileSource::Seek(int64_t offset, int whence) { return fseeko(m_File, static_cast<off_t>(offset), whence) == 0; }

int64_t FileSource::Tell() const { return static_cast<int64_t>(ftello(m_File)); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file)
        return false;
    // Cleared only after the file opened, so a failed open leaves the caller's bytes untouched.
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = file->Read(buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return true;
}
} // namespace TZ2
