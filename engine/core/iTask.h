#pragma once

namespace TZ2
{
// A per-frame task run by the task manager. The manager reads and writes the
// flags; the hooks do nothing here.
class iTask
{
public:
    iTask() : m_Active(true), m_Kill(false), m_Attached(false), m_Initialized(false), m_Updating(false) {}
    virtual ~iTask() {}

    virtual void OnInitialize() {}
    // elapsedMs: milliseconds since the previous pass.
    virtual void OnUpdate(int elapsedMs) { (void)elapsedMs; }
    virtual void OnKill() {}
    virtual void SetActive(bool active) { m_Active = active; }

    // Wants updates; an inactive task stays in the list but is skipped.
    bool m_Active;
    // Set by the task's owner; the manager drops the task at its next visit.
    bool m_Kill;
    // Set by attaching, cleared by detaching.
    bool m_Attached;
    // Set once OnInitialize has run; detaching does not clear it.
    bool m_Initialized;
    // Free for the task itself (the input handler marks its own update).
    bool m_Updating;
};
} // namespace TZ2
