/*
 * Sends input with xdotool and waits until SDL has reported it back. Find looks up the window id
 * that Run needs and registers Watch, which counts events into m_Seen as they pass. The input
 * methods each build an xdotool command and a condition on those counts; Run executes the command,
 * then dispatches events until the condition holds or the time is up. So Find must succeed before
 * the rest, and the object must stay alive while it is registered.
 */
#include "support/WindowInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <SDL.h>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace TestSupport
{
namespace
{
// How long xdotool's input may take to come through a busy X server.
const int ARRIVAL_MS = 30000;

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one unbroken run, so a range
// check covers all eight.
bool IsModifier(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

int CodePoints(const std::string& text)
{
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is the two bytes C3 A9
    // and counts once.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

int Words(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    int count = 0;
    while (in >> word)
        ++count;
    return count;
}
} // namespace

WindowInput::WindowInput() = default;

WindowInput::~WindowInput()
{
    // SDL holds a raw pointer to this object and would go on calling Watch with it after its end.
    // Removal needs the same function and pointer as the registration.
    if (m_Watching)
        SDL_DelEventWatch(&WindowInput::Watch, this);
}

int WindowInput::Watch(void* self, SDL_Event* event)
{
    Seen& seen = static_cast<WindowInput*>(self)->m_Seen;
    switch (event->type)
    {
    case SDL_MOUSEMOTION:
        ++seen.motions;
        seen.x = event->motion.x;
        seen.y = event->motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
        seen.presses += event->button.button == SDL_BUTTON_LEFT;
        break;
    case SDL_MOUSEBUTTONUP:
        seen.releases += event->button.button == SDL_BUTTON_LEFT;
        break;
    case SDL_KEYUP:
        // Counted on key-up because a held key may repeat its key-down. Leaving out modifiers
        // makes "ctrl+p" or a shifted letter count as one key.
        seen.keys += !IsModifier(event->key.keysym.scancode);
        break;
    default:
        break;
    }
    return 1;
}

::testing::AssertionResult WindowInput::Find(const std::string& title)
{
    // A window just made may reach the X server's list a little later.
    const std::string found =
        CommandOutput("timeout 20 xdotool search --sync --limit 1 --name " + Quoted("^" + title + "$"));
    // A timeout or failed search gives empty output, hence an empty id, which Run also refuses.
    m_Id = found.substr(0, found.find('\n'));
    if (m_Id.empty())
        return ::testing::AssertionFailure() << "xdotool finds no window titled '" << title << "'";
    // Registered once only: after a second Find, a second watch would count every event twice.
    if (!m_Watching)
        SDL_AddEventWatch(&WindowInput::Watch, this);
    m_Watching = true;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowInput::Run(const std::string& actions, const std::string& what,
                                            const std::function<bool(const Seen&, const Seen&)>& arrived)
{
    if (m_Id.empty())
        return ::testing::AssertionFailure() << what << ": no window (Find first)";
    const std::string command =
        "xdotool windowraise " + m_Id + " windowfocus --sync " + m_Id + " " + actions + " >/dev/null 2>&1";
    // The counts run on from call to call, so arrived needs the state before the command to tell
    // new events from old.
    const Seen before = m_Seen;
    if (std::system(command.c_str()) != 0)
        return ::testing::AssertionFailure() << what << ": " << command << " failed";
    const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(ARRIVAL_MS);
    for (;;)
    {
        // The command's end means only that the input was sent. The queue is emptied before
        // arrived is asked, and the deadline comes after, so events from the last round still
        // count.
        while (TZ2::Platform::DispatchOneSystemEvent())
        {
        }
        if (arrived(before, m_Seen))
            return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > stop)
            return ::testing::AssertionFailure()
                   << what << ": its events did not come through the window within " << ARRIVAL_MS << " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

::testing::AssertionResult WindowInput::MoveTo(int x, int y)
{
    // A move to where the pointer is makes no event.
    if (m_Seen.x == x && m_Seen.y == y)
        return ::testing::AssertionSuccess();
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // Waits for the exact position, so a motion event on the way there does not end the wait.
    return Run("mousemove --window " + m_Id + " " + at, "the move to " + at,
               [x, y](const Seen&, const Seen& now) { return now.x == x && now.y == y; });
}

::testing::AssertionResult WindowInput::Click(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    // The release is the click's last event. Waiting for it also works when the pointer is already
    // there and no motion event comes.
    return Run("mousemove --window " + m_Id + " " + at + " click 1", "the click at " + at,
               [](const Seen& before, const Seen& now) { return now.releases > before.releases; });
}

::testing::AssertionResult WindowInput::Press(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return Run("mousemove --window " + m_Id + " " + at + " mousedown 1", "the press at " + at,
               [](const Seen& before, const Seen& now) { return now.presses > before.presses; });
}

::testing::AssertionResult WindowInput::Release()
{
    return Run("mouseup 1", "the release",
               [](const Seen& before, const Seen& now) { return now.releases > before.releases; });
}

::testing::AssertionResult WindowInput::Key(const std::string& keys)
{
    const int count = Words(keys);
    // The names go unquoted so that the shell splits them as Words does: "ctrl+p Return" waits for
    // two more key-ups.
    return Run("key --clearmodifiers " + keys, "the keys " + keys,
               [count](const Seen& before, const Seen& now) { return now.keys >= before.keys + count; });
}

::testing::AssertionResult WindowInput::Type(const std::string& text)
{
    const int count = CodePoints(text);
    return Run("type --delay 30 " + Quoted(text), "typing '" + text + "'",
               [count](const Seen& before, const Seen& now) { return now.keys >= before.keys + count; });
}
} // namespace TestSupport
