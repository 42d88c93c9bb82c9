#include "core/BaseObject.h"

namespace TZ2
{
BaseObject::~BaseObject() = default;
} // namespace TZ2
