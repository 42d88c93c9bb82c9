/*
 * Feeds hand-made SDL events to GameView::HandleEvent and checks the messages that appear on the
 * application's bus, along with the state of the window and of the main loop. Small builder
 * functions make the events, and a Recorder on the bus turns each message into a line of text.
 * Handle ties them together: it empties the recorder, passes the events on in order and returns
 * the new lines. HandleEvent finds its target through the global g_App, which the fixture sets and
 * clears around each test. The last test checks the letter-box arithmetic on its own, without an
 * application.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "app/MessageLine.h"
#include "framework/Application.h"
#include "framework/GameView.h"
#include "window/GameWindowHeadless.h"
#include "window/GameWindowSDL.h"
#include "message/MessageSender.h"
#include "message/iMessageListener.h"
#include "support/TestSupport.h"

using namespace TZ2;
using AppTest::MessageLine;

namespace
{
typedef std::vector<std::string> Lines;

// Every bus message as a line; optionally cancels close requests, as a vetoing scene does.
class Recorder : public iMessageListener
{
public:
    void ProcessMessage(const Message& message) override
    {
        // Noted before the veto acts, so the line reads the same whether or not the request is
        // cancelled. Tests must look at IsRunning to tell the two apart.
        m_Lines.push_back(MessageLine(message));
        if (m_Veto && message.GetId() == MSG_CLOSE_REQUEST)
        {
            if (auto request = message.GetDataAs<CancelMessage>())
                request->Cancel();
        }
    }

    Lines m_Lines;
    bool m_Veto = false;
};

// held is a mask of the buttons that are down during the move, such as SDL_BUTTON_LMASK, and not a
// button number as in Button.
SDL_Event Motion(int x, int y, Uint32 held)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = held;
    return event;
}

// clicks is SDL's running count: 1 for a single click, 2 for the second click in quick succession,
// and so on.
SDL_Event Button(bool down, Uint8 button, int x, int y, Uint8 clicks = 1)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

// Only the direction reaches the bus, not the amount: -2 gives a single "scroll down".
// SDL_MOUSEWHEEL_FLIPPED reverses the sign, so 1 then scrolls down. Horizontal steps count as
// well, with -1 as up and 1 as down.
SDL_Event Wheel(int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

// The modifiers travel inside the event here. For mouse events they come from the keyboard state
// instead, which a test sets through TestSupport::Headless().
SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // strncpy fills the unused part of the buffer with zeros, which ends the short texts used
    // here. A longer text would be cut to one byte less than the buffer.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event Window(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// An application with a bus and a headless 1024x768 window at scale 1, as g_App.
class GameViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_App = std::make_shared<Application>("properties/application.xml");
        g_App = m_App;
        // The window gets the same bus as the application, so its own announcements, such as
        // leaving full screen, land in the recorder too.
        m_Window = std::make_shared<GameWindowHeadless>(m_App->m_MessageBus);
        m_Window->SetSize(1024, 768);
        m_App->m_GameWindow = m_Window;
        m_App->m_MessageBus->AddMessageListener(m_Recorder);
    }
    void TearDown() override
    {
        // The modifier state belongs to the shared headless support and not to the fixture, so
        // keys left held would leak into later tests.
        TestSupport::Headless().SetModifierState(KMOD_NONE);
        g_App.reset();
    }

    // Lines sent before the call are dropped, so set-up steps such as SetFullscreenTo do not show
    // in the result. The lines are read right after the last event, so messages have to be
    // delivered while HandleEvent runs.
    Lines Handle(const std::vector<SDL_Event>& events)
    {
        m_Recorder->m_Lines.clear();
        for (const SDL_Event& event : events)
            GameView::HandleEvent(event);
        return m_Recorder->m_Lines;
    }

    std::shared_ptr<Application> m_App;
    std::shared_ptr<GameWindowHeadless> m_Window;
    std::shared_ptr<Recorder> m_Recorder = std::make_shared<Recorder>();
};

struct EventCase
{
    const char* what;
    // Handled in one call and in this order, so a case can describe a sequence such as a double
    // click.
    std::vector<SDL_Event> events;
    Lines expected;
};

TEST_F(GameViewTest, MouseEventsBecomeMouseMessagesInGameCoordinates)
{
    // A mouse line holds the message id, x, y, the flags for buttons and modifiers, and a last
    // number that marks a double click. That mark is 1 only for a click count of 2, so the third
    // click in a row has 0 again. Positions outside are pulled to just beyond the edge: in the
    // 1024x768 window, x = -5 becomes -1 and y = 2000 becomes 768.
    const EventCase cases[] = {
        {"plain move", {Motion(10, 20, 0)}, {"1 mouse 10 20 0 0"}},
        {"left drag", {Motion(10, 20, SDL_BUTTON_LMASK)}, {"1 mouse 10 20 1 0"}},
        {"right drag", {Motion(10, 20, SDL_BUTTON_RMASK)}, {"1 mouse 10 20 2 0"}},
        {"both held: left wins", {Motion(1, 2, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)}, {"1 mouse 1 2 1 0"}},
        {"middle drag has no handler", {Motion(1, 2, SDL_BUTTON_MMASK)}, {}},
        {"click at the corner", {Button(true, SDL_BUTTON_LEFT, 0, 0), Button(false, SDL_BUTTON_LEFT, 0, 0)},
         {"2 mouse 0 0 1 0", "3 mouse 0 0 0 0"}},
        {"double then triple click",
         {Button(true, SDL_BUTTON_LEFT, 5, 5, 1), Button(false, SDL_BUTTON_LEFT, 5, 5, 1),
          Button(true, SDL_BUTTON_LEFT, 5, 5, 2), Button(false, SDL_BUTTON_LEFT, 5, 5, 2),
          Button(true, SDL_BUTTON_LEFT, 5, 5, 3)},
         {"2 mouse 5 5 1 0", "3 mouse 5 5 0 0", "2 mouse 5 5 1 1", "3 mouse 5 5 0 1", "2 mouse 5 5 1 0"}},
        {"right button", {Button(true, SDL_BUTTON_RIGHT, 3, 4), Button(false, SDL_BUTTON_RIGHT, 3, 4)},
         {"6 mouse 3 4 2 0", "7 mouse 3 4 0 0"}},
        {"other buttons send nothing",
         {Button(true, SDL_BUTTON_MIDDLE, 1, 1), Button(false, SDL_BUTTON_MIDDLE, 1, 1),
          Button(true, SDL_BUTTON_X1, 1, 1)},
         {}},
        {"outside the window", {Motion(-5, 2000, 0), Motion(70000, 100, 0)},
         {"1 mouse -1 768 0 0", "1 mouse -1 100 0 0"}},
        {"wheel", {Wheel(0, 1), Wheel(0, -2), Wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED), Wheel(-1, 0), Wheel(1, 0)},
         {"8 scroll up", "8 scroll down", "8 scroll down", "8 scroll up", "8 scroll down"}},
    };
    for (const EventCase& c : cases)
        EXPECT_EQ(Handle(c.events), c.expected) << c.what;
}

TEST_F(GameViewTest, ShiftAndControlHeldAddTheirMouseFlags)
{
    TestSupport::Headless().SetModifierState(KMOD_LSHIFT | KMOD_RCTRL);
    // Shift and control together add 24 to the flags: the left click gives 1 + 24 = 25, and the
    // plain move 24.
    EXPECT_EQ(Handle({Button(true, SDL_BUTTON_LEFT, 1, 1), Motion(2, 2, 0)}),
              (Lines{"2 mouse 1 1 25 0", "1 mouse 2 2 24 0"}));
}

TEST_F(GameViewTest, LetterBoxedPositionsMapBackToTheGame)
{
    // The game is scaled by 1.25 with bars of 32 pixels above and below, so the mouse scale is 0.8
    // and the vertical offset 25.6. The click at 640, 512 maps to 640 * 0.8 = 512 and 512 * 0.8 -
    // 25.6 = 384. The move to y = 10 lies in the upper bar: 8 - 25.6 is negative and is reported
    // as -1.
    const GameWindowSDL::LetterBox box = GameWindowSDL::ComputeLetterBox(1280, 1024, 1024, 768);
    m_Window->SetMouseScale(box.mouseScale, box.mouseScale);
    m_Window->SetMouseOffset(box.offsetX, box.offsetY);
    EXPECT_EQ(Handle({Button(true, SDL_BUTTON_LEFT, 640, 512), Motion(100, 10, 0)}),
              (Lines{"2 mouse 512 384 1 0", "1 mouse 80 -1 0 0"}));
}

TEST_F(GameViewTest, KeysBecomeKeyMessagesWithTheirShortcuts)
{
    // A key line holds the message id, the character and a number for special keys, with 0 where
    // there is none. Shift changes letters only: 97 becomes 65 and 0xE9 becomes 201, while the
    // digit stays 49. Backspace and Delete also send the message used for typed text, with
    // character 0 and their own number. Escape has no further effect here because the window is
    // not in full screen.
    const EventCase cases[] = {
        {"a letter", {Key(true, SDL_SCANCODE_A, SDLK_a), Key(false, SDL_SCANCODE_A, SDLK_a)},
         {"258 key 97 0", "260 key 97 0"}},
        {"shift upper-cases letters", {Key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT)}, {"258 key 65 0"}},
        {"shift leaves digits", {Key(true, SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT)}, {"258 key 49 0"}},
        {"shift upper-cases other letters", {Key(true, SDL_SCANCODE_2, 0xE9, KMOD_RSHIFT)}, {"258 key 201 0"}},
        {"a key without a character", {Key(true, SDL_SCANCODE_F8, SDLK_F8)}, {"258 key 0 60"}},
        {"a key without an id", {Key(true, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, {"258 key 0 0"}},
        {"Escape while windowed", {Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {"258 key 27 16"}},
        {"control+p pauses", {Key(true, SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL)}, {"258 key 112 0", "1537"}},
        {"shift+control+p does not", {Key(true, SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL | KMOD_LSHIFT)},
         {"258 key 80 0"}},
        {"p alone does not", {Key(true, SDL_SCANCODE_P, SDLK_p)}, {"258 key 112 0"}},
        {"Backspace types delete backward", {Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
         {"258 key 8 1", "261 key 0 1"}},
        {"Delete types delete forward", {Key(true, SDL_SCANCODE_DELETE, SDLK_DELETE)},
         {"258 key 127 4", "261 key 0 4"}},
        {"a held key repeats", {Key(true, SDL_SCANCODE_B, SDLK_b), Key(true, SDL_SCANCODE_B, SDLK_b)},
         {"258 key 98 0", "258 key 98 0"}},
    };
    for (const EventCase& c : cases)
        EXPECT_EQ(Handle(c.events), c.expected) << c.what;
}

TEST_F(GameViewTest, TextArrivesOneMessagePerCodePoint)
{
    // The bytes are UTF-8 and are decoded before sending: C3 A9 gives (3 * 64) + 41 = 233. The
    // four-byte character arrives as one message with the value 128512, not as two 16-bit halves.
    const EventCase cases[] = {
        {"two letters", {Text("ab")}, {"261 key 97 0", "261 key 98 0"}},
        {"a two-byte letter", {Text("\xC3\xA9")}, {"261 key 233 0"}},
        {"a character beyond 16 bits", {Text("\xF0\x9F\x98\x80")}, {"261 key 128512 0"}},
        {"nothing", {Text("")}, {}},
    };
    for (const EventCase& c : cases)
        EXPECT_EQ(Handle(c.events), c.expected) << c.what;
}

TEST_F(GameViewTest, EscapeAndFocusLossLeaveFullScreen)
{
    m_Window->SetFullscreenTo(true);
    // The key message comes first and the change of mode follows, so listeners hear of the key in
    // either mode.
    EXPECT_EQ(Handle({Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}), (Lines{"258 key 27 16", "514 false"}));
    EXPECT_FALSE(m_Window->IsFullscreen());

    m_Window->SetFullscreenTo(true);
    // Full screen is left before the loss of focus is announced.
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_FOCUS_LOST)}), (Lines{"514 false", "518 false"}));
    EXPECT_FALSE(m_Window->IsFullscreen());
    EXPECT_FALSE(m_Window->IsFocused());

    m_Window->SetFullscreenTo(true);
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_HIDDEN)}), (Lines{"514 false"}));
    // The window has already left full screen, so hiding it again has nothing to change or
    // announce.
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_HIDDEN)}), Lines{});
}

TEST_F(GameViewTest, FocusAndMinimiseChangeTheWindowAndAreAnnounced)
{
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_FOCUS_LOST)}), (Lines{"518 false"}));
    EXPECT_FALSE(m_Window->IsFocused());
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_FOCUS_GAINED)}), (Lines{"518 true"}));
    EXPECT_TRUE(m_Window->IsFocused());

    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_MINIMIZED)}), (Lines{"517 true"}));
    EXPECT_TRUE(m_Window->IsMinimized());
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_RESTORED)}), (Lines{"517 false"}));
    EXPECT_FALSE(m_Window->IsMinimized());
    // The window is no longer minimised, and only a real change is announced, so the second
    // restore is silent.
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_RESTORED)}), Lines{});
}

TEST_F(GameViewTest, CloseRequestsEndTheLoopUnlessALIstenerCancels)
{
    // Both ways of closing lead to the same request on the bus. The veto keeps the application
    // running, so the second pass starts from the same state as the first.
    for (const SDL_Event& request : {Quit(), Window(SDL_WINDOWEVENT_CLOSE)})
    {
        m_Recorder->m_Veto = true;
        EXPECT_EQ(Handle({request}), (Lines{"1026 cancel"}));
        EXPECT_TRUE(m_App->IsRunning());
    }
    m_Recorder->m_Veto = false;
    // The same line as with the veto, but this time nobody cancels, so the loop ends.
    EXPECT_EQ(Handle({Window(SDL_WINDOWEVENT_CLOSE)}), (Lines{"1026 cancel"}));
    EXPECT_FALSE(m_App->IsRunning());
}

TEST_F(GameViewTest, WithoutWindowOrApplicationEventsAreSafe)
{
    // With no window to ask, the position goes through unchanged, the loss of focus is still
    // announced, and Escape has no full screen to leave.
    m_App->m_GameWindow.reset();
    EXPECT_EQ(Handle({Motion(3, 4, 0), Window(SDL_WINDOWEVENT_FOCUS_LOST), Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}),
              (Lines{"1 mouse 3 4 0 0", "518 false", "258 key 27 16"}));
    // m_App still keeps the application alive, so the test can check that the quit event did not
    // reach it.
    g_App.reset();
    GameView::HandleEvent(Quit());
    EXPECT_TRUE(m_App->IsRunning());
}

TEST(LetterBox, FitsTheGameCentredAtTheLargestScale)
{
    struct Case
    {
        // The viewport values are in pixels of the drawable, while the offsets are in game units.
        // With bars of 32 pixels and a mouse scale of 0.8, the offset is 32 * 0.8 = 25.6.
        int drawableWidth, drawableHeight;
        float scale;
        int x, y, width, height;
        float mouseScale, offsetX, offsetY;
    };
    // The smaller of the two ratios decides. For 1920x1080 they are 1.875 and 1.40625, so the
    // width becomes 1024 * 1.40625 = 1440 and each side bar (1920 - 1440) / 2 = 240. The viewport
    // is in whole pixels but the offset keeps fractions, which is why the odd bar gives y = 0 and
    // an offset of 0.5.
    const Case cases[] = {
        // 32 px bars above and below.
        {1280, 1024, 1.25f, 0, 32, 1280, 960, 0.8f, 0.0f, 25.6f},
        {1024, 768, 1.0f, 0, 0, 1024, 768, 1.0f, 0.0f, 0.0f},
        // Bars left and right on a wide display.
        {1920, 1080, 1.40625f, 240, 0, 1440, 1080, 0.711111f, 170.666667f, 0.0f},
        // Smaller than the game: scaled down.
        {800, 600, 0.78125f, 0, 0, 800, 600, 1.28f, 0.0f, 0.0f},
        // An odd bar: the pixel left over goes to the top.
        {1024, 769, 1.0f, 0, 0, 1024, 768, 1.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.drawableWidth) + "x" + std::to_string(c.drawableHeight));
        const GameWindowSDL::LetterBox box = GameWindowSDL::ComputeLetterBox(c.drawableWidth, c.drawableHeight, 1024, 768);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_EQ(box.viewport.x, c.x);
        EXPECT_EQ(box.viewport.y, c.y);
        EXPECT_EQ(box.viewport.width, c.width);
        EXPECT_EQ(box.viewport.height, c.height);
        // Compared with a tolerance because the table holds rounded values such as 0.711111 for 1
        // / 1.40625.
        EXPECT_NEAR(box.mouseScale, c.mouseScale, 1e-5);
        EXPECT_NEAR(box.offsetX, c.offsetX, 1e-4);
        EXPECT_NEAR(box.offsetY, c.offsetY, 1e-4);
    }
    // Nothing to fit into: the drawable as it is.
    const GameWindowSDL::LetterBox empty = GameWindowSDL::ComputeLetterBox(0, 0, 1024, 768);
    // A scale of 0 has no inverse, so the mouse scale is expected to stay at 1.
    EXPECT_FLOAT_EQ(empty.mouseScale, 1.0f);
    EXPECT_EQ(empty.viewport.width, 0);
}
} // namespace
