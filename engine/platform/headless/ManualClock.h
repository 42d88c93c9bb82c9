#pragma once

#include <atomic>

#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
// A clock that only the test moves. Install it with InstallClock; it may be set
// just below 2^32 to exercise the wrap of the millisecond count.
class ManualClock : public iClock
{
public:
    explicit ManualClock(uint32_t start = 0) : m_Now(start) {}

    uint32_t Milliseconds() const override { return m_Now.load(); }
    void Set(uint32_t ms) { m_Now.store(ms); }
    void Advance(uint32_t ms) { m_Now.fetch_add(ms); }

private:
    std::atomic<uint32_t> m_Now;
};
} // namespace Platform
} // namespace TZ2
