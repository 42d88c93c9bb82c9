#pragma once

#include "platform/Mutex.h"

namespace TZ2
{
// Holds a mutex for the scope; a null mutex makes it do nothing.
class MutexLock
{
public:
    explicit MutexLock(Mutex* mutex);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_Mutex;
};
} // namespace TZ2
