#pragma once

namespace TZ2
{
// One owner's use of a cursor type, registered with the application's game
// window while the used flag is set; the window shows the highest type in use.
// Because the flag guards every call, a counter adds at most one entry. It has
// no destructor of its own: owners call Reset() when they reset, lose their
// input state or go away.
class MouseCursorCounter
{
public:
    explicit MouseCursorCounter(int type);

    // Registers (true) or withdraws (false) the use; nothing when unchanged.
    void SetUsed(bool used);
    // Changes the type, moving a registered use over to it.
    void SetType(int type);
    // Changes the identity the use is registered under, moving a registered use.
    void SetUser(void* user);
    // Withdraws a registered use.
    void Reset();

    // Without an application or a game window these do nothing.
    void Register() const;
    void Unregister() const;

    bool IsUsed() const { return m_Used; }
    int GetType() const { return m_Type; }
    void* GetUser() const { return m_User; }

private:
    bool m_Used;
    int m_Type;
    void* m_User;
};
} // namespace TZ2
