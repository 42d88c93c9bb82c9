#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "particles/kit/iDevice.h"

namespace TZ2
{
// The particle library's index buffer: 16-bit indices in memory. The device
// writes its own indices for every batch, so this is only kept for the library.
class ParticleIndexBuffer : public ParticleKit::iIndexBuffer
{
public:
    explicit ParticleIndexBuffer(size_t count);
    ~ParticleIndexBuffer() override;

    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    void* GetBuffer() override { return m_Data.get(); }

    size_t GetCount() const { return m_Count; }

private:
    std::unique_ptr<uint16_t[]> m_Data;
    size_t m_Count;
};
} // namespace TZ2
