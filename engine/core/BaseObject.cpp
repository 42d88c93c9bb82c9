/*
 * Enters an object in the ScriptObjects registry under its first non-null address and unregisters
 * that address on destruction.
 */
#include "core/BaseObject.h"

#include "core/ScriptObjects.h"

namespace TZ2
{
BaseObject::~BaseObject()
{
    if (m_ScriptAddress)
        ScriptObjects::Unregister(m_ScriptAddress);
}

void BaseObject::MakeScriptVisible(const void* address)
{
    if (m_ScriptAddress || !address)
        return;
    m_ScriptAddress = address;
    ScriptObjects::Register(address, this);
}
} // namespace TZ2
