#pragma once

#include <cstdint>

namespace TZ2
{
namespace ParticleKit
{
// A readable byte stream the kit loads particle files from. The kit reads all it
// needs during the load call and keeps no reference to the stream.
class iFileIO
{
public:
    enum eSeekOrigin
    {
        SEEK_FROM_START = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2, // the position becomes size - offset
    };

    virtual ~iFileIO() = default;
    // Copies up to length bytes to destination; returns the count copied.
    virtual int32_t Read(void* destination, int32_t length) = 0;
    virtual int32_t Write(const void* source, int32_t length) = 0;
    // Returns the new position.
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t Tell() = 0;
};
} // namespace ParticleKit
} // namespace TZ2
