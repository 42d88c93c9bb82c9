/*
 * Records the holder and depth once the lock is taken, for Unlock to check.
 */
#include "platform/RecursiveMutex.h"

namespace TZ2
{
Mutex* Mutex::Create(const std::string& name) { return new RecursiveMutex(name); }

RecursiveMutex::RecursiveMutex(const std::string& name) : m_Name(name), m_Holder(std::thread::id()), m_Depth(0) {}

bool RecursiveMutex::Lock()
{
    m_Mutex.lock();
    m_Holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++m_Depth;
    return true;
}

bool RecursiveMutex::TryLock()
{
    if (!m_Mutex.try_lock())
        return false;
    m_Holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++m_Depth;
    return true;
}

bool RecursiveMutex::Unlock()
{
    // Relaxed order is enough: a thread looks only for its own id, which it stored itself.
    if (m_Holder.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return false;
    // Cleared before the release; afterwards it could wipe the next holder's id.
    if (--m_Depth == 0)
        m_Holder.store(std::thread::id(), std::memory_order_relaxed);
    m_Mutex.unlock();
    return true;
}
} // namespace TZ2
