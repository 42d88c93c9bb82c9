/*
 * Creates one object from a script description when the step is reached or completed, and adds it
 * to the client node. Without a client or an object factory the step still ends, but creates
 * nothing.
 */
#include "modifier/ModifierLuaNewChild.h"

#include <cstdio>

#include "core/ObjectFactory.h"
#include "framework/Application.h"

namespace TZ2
{
ModifierLuaNewChild::ModifierLuaNewChild(const LuaVar& description) : m_Description(description) {}

ModifierLuaNewChild::~ModifierLuaNewChild() = default;

int ModifierLuaNewChild::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierLuaNewChild::EndModifier()
{
    if (IsEnded())
        return;
    SetEnded();
    SmartPtr<GameNode> parent = GetClient();
    if (!parent || !g_App || !g_App->m_ObjectFactory)
        return;
    SmartPtr<GameNode> child = g_App->m_ObjectFactory->CreateObject(m_Description);
    // The local child pointer holds the new object until AddChild has returned.
    if (child)
        parent->AddChild(child.get());
}

std::string ModifierLuaNewChild::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(m_Description.LuaToNumber()));
    return Modifier::ToString() + text + "; ";
}
} // namespace TZ2
