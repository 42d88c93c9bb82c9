/*
 * Counts nested locks so that DoLock runs for the first and DoUnlock for the last.
 */
#include "graphics/Lockable.h"

namespace TZ2
{
bool Lockable::Lock(eLockType type)
{
    if (type == 0)
        return false;
    if (m_LockCount == 0)
    {
        if (!DoLock(type))
            return false;
        m_LockType = type;
        m_LockCount = 1;
        return true;
    }
    // Nested requests do not reach DoLock, so LOCK_DISCARD has no effect there.
    if ((type & LOCK_WRITE) && !(m_LockType & LOCK_WRITE))
        return false;
    ++m_LockCount;
    return true;
}

bool Lockable::Unlock()
{
    if (m_LockCount == 0)
        return true;
    if (--m_LockCount == 0)
        return DoUnlock();
    return true;
}
} // namespace TZ2
