#pragma once

#include <string>

namespace TZ2
{
// A named recursive lock: the thread that holds it may lock it again and must
// unlock it as often.
class Mutex
{
public:
    // A new platform mutex, owned by the caller.
    static Mutex* Create(const std::string& name);

    virtual ~Mutex() = default;
    // False when the calling thread does not hold the lock.
    virtual bool Unlock() = 0;
    // Waits without limit; true once the lock is held.
    virtual bool Lock() = 0;
    // Takes the lock only when that needs no wait; true when it is held.
    virtual bool TryLock() = 0;
};
} // namespace TZ2
