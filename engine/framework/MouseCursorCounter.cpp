/*
 * Keeps at most one cursor registration with the game window, adding or withdrawing it when the
 * used flag flips and renewing it when the type or user it is filed under is set.
 */
#include "framework/MouseCursorCounter.h"

#include "framework/Application.h"
#include "window/GameWindow.h"

namespace TZ2
{
MouseCursorCounter::MouseCursorCounter(int type) : m_Used(false), m_Type(type), m_User(nullptr) {}

void MouseCursorCounter::SetUsed(bool used)
{
    if (used == m_Used)
        return;
    m_Used = used;
    if (used)
        Register();
    else
        Unregister();
}

void MouseCursorCounter::SetType(int type)
{
    if (m_Used)
    {
        // The old entry has to be withdrawn while m_Type still holds the value it was added under;
        // SetUser follows the same order.
        Unregister();
        m_Type = type;
        Register();
    }
    else
    {
        m_Type = type;
    }
}

void MouseCursorCounter::SetUser(void* user)
{
    if (m_Used)
    {
        Unregister();
        m_User = user;
        Register();
    }
    else
    {
        m_User = user;
    }
}

void MouseCursorCounter::Reset()
{
    if (!m_Used)
        return;
    Unregister();
    m_Used = false;
}

void MouseCursorCounter::Register() const
{
    if (g_App && g_App->m_GameWindow)
        g_App->m_GameWindow->AddCursorUser(m_Type, m_User);
}

void MouseCursorCounter::Unregister() const
{
    if (g_App && g_App->m_GameWindow)
        g_App->m_GameWindow->RemoveCursorUser(m_Type, m_User);
}
} // namespace TZ2
