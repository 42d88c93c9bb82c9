#pragma once

namespace TZ2
{
// Shared by an intrusively counted object and every weak pointer to it. It
// outlives the object so that weak pointers can learn of its death.
struct WeakCounter
{
    // 1 for the object while it lives, plus 1 per weak pointer. Whoever drops
    // it from 1 to 0 frees the block.
    int holders;
    // Set by the object's destructor.
    bool expired;
};

// Drops one hold on a weak-counter block, freeing it with the last one.
inline void ReleaseWeakCounter(WeakCounter* counter)
{
    if (counter && --counter->holders == 0)
        delete counter;
}

// Interface of intrusively counted objects (the nodes of the game tree).
// Counts are plain integers: counted objects live on the main thread.
class RefCountable
{
public:
    virtual ~RefCountable() {}
    // True while no owning pointer holds the object.
    virtual bool HasExpired() const = 0;
    virtual void AddRef() const = 0;
    // Deletes the object when the last owning pointer lets go.
    virtual void Release() const = 0;
    // The object's weak-counter block, created on first request.
    virtual WeakCounter* GetWeakCounter() const = 0;
};
} // namespace TZ2
