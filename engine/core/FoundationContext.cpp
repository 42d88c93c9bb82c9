#include "core/FoundationContext.h"

#include <atomic>

namespace TZ2
{
namespace
{
// Read by the loader and request threads as well.
std::atomic<FoundationContextSource> s_Source{nullptr};
} // namespace

FoundationContext::~FoundationContext() = default;

void SetFoundationContextSource(FoundationContextSource source) { s_Source.store(source); }

std::shared_ptr<FoundationContext> GetFoundationContext()
{
    FoundationContextSource source = s_Source.load();
    return source ? source() : std::shared_ptr<FoundationContext>();
}
} // namespace TZ2
