#pragma once

namespace TZ2
{
// A decoder that several resources of one file share. The resources hold it;
// the resource manager keeps only weak references to find it again.
class Loader
{
public:
    virtual ~Loader() = default;
    virtual bool Preload() = 0;
    virtual bool Load() = 0;
    virtual bool Unload() = 0;
    virtual bool Equals(Loader* other) = 0;
};
} // namespace TZ2
