/*
 * Lock on construction and unlock on destruction, skipping both for a null mutex.
 */
#include "platform/MutexLock.h"

namespace TZ2
{
MutexLock::MutexLock(Mutex* mutex) : m_Mutex(mutex)
{
    if (m_Mutex)
        m_Mutex->Lock();
}

MutexLock::~MutexLock()
{
    if (m_Mutex)
        m_Mutex->Unlock();
    m_Mutex = nullptr;
}
} // namespace TZ2
