/*
 * Takes a seed for the library from the platform's millisecond clock.
 */
#include "particles/kit/LibraryContext.h"

#include "platform/Platform.h"

namespace TZ2
{
namespace ParticleKit
{
uint64_t DrawLibrarySeed() { return Platform::GetMilliseconds(); }
} // namespace ParticleKit
} // namespace TZ2
