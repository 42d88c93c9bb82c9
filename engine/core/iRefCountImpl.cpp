/*
 * Deletes a counted object at its last Release and tells weak pointers so through a block that can
 * outlive it.
 */
#include "core/iRefCountImpl.h"

namespace TZ2
{
iRefCountImpl::~iRefCountImpl()
{
    if (m_WeakCounter)
    {
        m_WeakCounter->expired = true;
        ReleaseWeakCounter(m_WeakCounter);
        m_WeakCounter = nullptr;
    }
}

void iRefCountImpl::Release() const
{
    if (--m_Count == 0)
        delete this;
}

WeakCounter* iRefCountImpl::GetWeakCounter() const
{
    // The initial 1 is the object's own share, given back by the destructor.
    if (!m_WeakCounter)
        m_WeakCounter = new WeakCounter{1, false};
    return m_WeakCounter;
}
} // namespace TZ2
