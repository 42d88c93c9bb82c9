#include "resources/MediaContext.h"

#include <atomic>

namespace TZ2
{
namespace
{
// Read by the loader thread as well.
std::atomic<MediaContextSource> s_Source{nullptr};
} // namespace

MediaContext::~MediaContext() = default;

void SetMediaContextSource(MediaContextSource source) { s_Source.store(source); }

std::shared_ptr<MediaContext> GetMediaContext()
{
    MediaContextSource source = s_Source.load();
    return source ? source() : std::shared_ptr<MediaContext>();
}
} // namespace TZ2
