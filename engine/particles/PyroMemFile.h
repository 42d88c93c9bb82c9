#pragma once

#include <cstdint>
#include <memory>

#include "core/MemoryBuffer.h"
#include "particles/kit/iFileIO.h"

namespace TZ2
{
// A particle file in memory, read by the particle library through its file
// interface. It lives only during the load call.
class PyroMemFile : public ParticleKit::iFileIO
{
public:
    explicit PyroMemFile(std::shared_ptr<MemoryBuffer_t<unsigned char>> buffer);
    ~PyroMemFile() override;

    // Copies what is left of length bytes from the position on; the count copied.
    int32_t Read(void* destination, int32_t length) override;
    // Nothing is written: 0.
    int32_t Write(const void* source, int32_t length) override;
    // Origin 0 from the start, 1 from the position, 2 back from the end (size -
    // offset); the new position. Any other origin changes nothing and gives 0.
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override { return m_Position; }

private:
    std::shared_ptr<MemoryBuffer_t<unsigned char>> m_Buffer;
    int32_t m_Position;
};
} // namespace TZ2
