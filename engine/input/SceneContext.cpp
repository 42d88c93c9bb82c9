/*
 * Keeps one process-wide function pointer, atomic so that it can be installed and read from
 * different threads, and asks it anew at every call.
 */
#include "input/SceneContext.h"

#include <atomic>

namespace TZ2
{
namespace
{
std::atomic<SceneContextSource> s_Source{nullptr};
} // namespace

SceneContext::~SceneContext() = default;

void SetSceneContextSource(SceneContextSource source) { s_Source.store(source); }

std::shared_ptr<SceneContext> GetSceneContext()
{
    SceneContextSource source = s_Source.load();
    return source ? source() : std::shared_ptr<SceneContext>();
}
} // namespace TZ2
