#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Mutex.h"

namespace TZ2
{
// The platform mutex on std::recursive_mutex. It tracks its holder so that an
// unlock by a thread that does not hold it fails instead of corrupting the lock.
class RecursiveMutex : public Mutex
{
public:
    explicit RecursiveMutex(const std::string& name);

    bool Unlock() override;
    bool Lock() override;
    bool TryLock() override;

    // Kept for diagnostics only.
    const std::string& GetName() const { return m_Name; }

private:
    std::recursive_mutex m_Mutex;
    std::string m_Name;
    std::atomic<std::thread::id> m_Holder;
    // Written only by the holder.
    int m_Depth;
};
} // namespace TZ2
