#pragma once

namespace TZ2
{
// Bits of a lock request. A request without any bit is never granted.
enum eLockType
{
    LOCK_READ = 1,
    LOCK_WRITE = 2,
    LOCK_DISCARD = 4,
};

inline eLockType operator|(eLockType a, eLockType b) { return static_cast<eLockType>(int(a) | int(b)); }

// Something that is locked before it is read or written: buffers and pixel
// blocks. Locks nest; the first one decides what the holder may do.
class Lockable
{
public:
    Lockable() : m_LockCount(0), m_LockType(static_cast<eLockType>(0)) {}
    virtual ~Lockable() = default;

    // Nested locks are granted unless a write is asked on top of a lock without write.
    virtual bool Lock(eLockType type);
    // Only the last unlock reaches DoUnlock; unlocking an unlocked object succeeds.
    virtual bool Unlock();

    bool IsLocked() const { return m_LockCount > 0; }
    int GetLockCount() const { return m_LockCount; }
    eLockType GetLockType() const { return m_LockType; }

protected:
    virtual bool DoLock(eLockType type) = 0;
    virtual bool DoUnlock() = 0;

    int m_LockCount;
    eLockType m_LockType;
};
} // namespace TZ2
