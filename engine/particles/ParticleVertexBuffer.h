#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "particles/kit/iDevice.h"

namespace TZ2
{
// The particle library's vertex buffer: a block of memory the library fills
// and the device reads when it draws.
class ParticleVertexBuffer : public ParticleKit::iVertexBuffer2
{
public:
    explicit ParticleVertexBuffer(size_t bytes);
    ~ParticleVertexBuffer() override;

    // 0 on success; a range outside the block copies nothing and gives 1.
    int CopyBufferSubData(const void* source, int offset, int length) override;

    const uint8_t* GetData() const { return m_Data.get(); }
    size_t GetSize() const { return m_Size; }

private:
    std::unique_ptr<uint8_t[]> m_Data;
    size_t m_Size;
};
} // namespace TZ2
