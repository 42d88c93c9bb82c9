/*
 * Drives the platform layer's free functions and compares results, recorded calls and stderr text
 * with fixed expectations. Tests on the PlatformTest fixture set state on the headless back end
 * through Headless(), call the free function and then ask the same back end what it saw, so both
 * sides share that one object. The plain TEST cases do not use that back end: they check button
 * lists, the key table and the system date. The event handler, the manual clock and the debug
 * callback must each be given back after use: the fixture clears the handler, a scope ends the
 * clock, and the diagnostics test clears its callback by hand.
 */
#include <algorithm>
#include <cctype>
#include <thread>
#include <vector>

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include "PlatformFixture.h"
#include "core/UTF8String.h"
#include "platform/MessageBoxRequest.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/TestSupport.h"

using namespace TZ2;
using TZ2::Platform::MessageBoxRequest;

// ---- Message boxes ----

TEST(MessageBoxRequest, StyleGivesButtonsInOrderAndPressedButtonGivesResult)
{
    // The titles and results run in parallel: entry i of both belongs to the button with id i.
    struct Case
    {
        int style;
        std::vector<std::string> titles;
        // Result of pressing each button in turn.
        std::vector<int> results;
    };
    // The rows with 42 and -1 expect a single OK button, so a style outside the four named ones
    // still gives a box that can be answered.
    const Case cases[] = {
        {MSGSTYLE_OK, {"OK"}, {MSGRESULT_OK}},
        {MSGSTYLE_OK_CANCEL, {"OK", "Cancel"}, {MSGRESULT_OK, MSGRESULT_CANCEL}},
        {MSGSTYLE_YES_NO, {"Yes", "No"}, {MSGRESULT_YES, MSGRESULT_NO}},
        {MSGSTYLE_YES_NO_CANCEL, {"Yes", "No", "Cancel"}, {MSGRESULT_YES, MSGRESULT_NO, MSGRESULT_CANCEL}},
        {42, {"OK"}, {MSGRESULT_OK}},
        {-1, {"OK"}, {MSGRESULT_OK}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("style " + std::to_string(c.style));
        MessageBoxRequest request = MessageBoxRequest::ForStyle("text", "caption", c.style);
        // SDL's button struct carries its text as a bare pointer, so the request stays in scope
        // for as long as the titles are read.
        std::vector<SDL_MessageBoxButtonData> sdl = Platform::SdlPlatform::ToSdlButtons(request);
        // This has to be an ASSERT: the loop below runs to the size of sdl and indexes titles and
        // results with it, so a surplus button would read past their ends.
        ASSERT_EQ(sdl.size(), c.titles.size());
        for (size_t i = 0; i < sdl.size(); ++i)
        {
            EXPECT_STREQ(sdl[i].text, c.titles[i].c_str());
            EXPECT_EQ(sdl[i].buttonid, static_cast<int>(i));
            // A lone OK button is both first and last, so this check and the next both expect
            // their flag on it. With Yes, No and Cancel, Return belongs to id 0 and Escape to id
            // 2.
            EXPECT_EQ((sdl[i].flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0, i == 0) << "Return presses the first";
            EXPECT_EQ((sdl[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0, i + 1 == sdl.size())
                << "Escape presses the last";
            // The id is the button's position and not its result, so ResultOfButton has to
            // translate it: for Yes and No, id 1 gives MSGRESULT_NO.
            EXPECT_EQ(request.ResultOfButton(sdl[i].buttonid), c.results[i]);
        }
        // Closing the box without a button answers like Escape.
        EXPECT_EQ(request.ResultOfButton(-1), c.results.back());
    }
}

// For the kind "ASSERT" the caption is put together from a fixed prefix, the description and the
// function name; for "ERROR_DETECTED" it is the description alone, even when that is empty. The
// file and line go into the text in both cases.
TEST(MessageBoxRequest, AssertDialogHeadingBodyAndButtons)
{
    struct Case
    {
        std::string description;
        std::string kind;
        std::string heading;
    };
    // The line end before " in Tick" belongs to the description: "x > 0" brings it along, while an
    // empty description leaves it out, and the prefix's closing space then meets the one before
    // "in", which makes two spaces in a row.
    const Case cases[] = {
        {"x > 0", "ASSERT", "Assertion failed: x > 0\n in Tick"},
        {"", "ASSERT", "Assertion failed:  in Tick"},
        {"Bad data", "ERROR_DETECTED", "Bad data"},
        {"", "ERROR_DETECTED", ""},
    };
    for (const Case& c : cases)
    {
        MessageBoxRequest request = MessageBoxRequest::ForAssert(c.description, c.kind, "Board.cpp", 42, "Tick");
        EXPECT_EQ(request.GetCaption(), c.heading);
        EXPECT_EQ(request.GetText(), "File: Board.cpp Line: 42");
    }
    // The buttons are checked once only, on a request with placeholder arguments, since the cases
    // above cover how the strings are used.
    MessageBoxRequest request = MessageBoxRequest::ForAssert("d", "ASSERT", "f", 1, "g");
    std::vector<SDL_MessageBoxButtonData> sdl = Platform::SdlPlatform::ToSdlButtons(request);
    ASSERT_EQ(sdl.size(), 3u);
    EXPECT_STREQ(sdl[0].text, "Quit");
    EXPECT_STREQ(sdl[1].text, "Ignore");
    EXPECT_STREQ(sdl[2].text, "Debug");
    EXPECT_EQ(request.ResultOfButton(0), ASSERT_QUIT);
    EXPECT_EQ(request.ResultOfButton(1), ASSERT_IGNORE);
    EXPECT_EQ(request.ResultOfButton(2), ASSERT_DEBUG);
    // As with the styles, -1 takes the result of the last button, so closing an assert dialog
    // means Debug and not Quit.
    EXPECT_EQ(request.ResultOfButton(-1), ASSERT_DEBUG);
}

// The headless back end shows nothing: it answers at once with the first button's result unless an
// answer was queued, and it records each box as "caption: text".
TEST_F(PlatformTest, HeadlessMessageBoxAnswersFirstButtonOrQueuedAnswerAndWritesStderr)
{
    // Only one stderr capture can be open at a time in GoogleTest, so each CaptureStderr is closed
    // by GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Platform::TZMessageBox("Quit?", "Question", MSGSTYLE_YES_NO_CANCEL), MSGRESULT_YES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message box] Question: Quit?\n");

    // A queued answer serves one box. The next call takes it and returns No; the same box asked
    // again further down falls back to Yes.
    Headless().QueueMessageBoxAnswer(MSGRESULT_NO);
    EXPECT_EQ(Platform::TZMessageBox("Quit?", "Question", MSGSTYLE_YES_NO), MSGRESULT_NO);
    EXPECT_EQ(Headless().GetLastMessageBox(), "Question: Quit?");
    EXPECT_EQ(Platform::TZMessageBox("Quit?", "Question", MSGSTYLE_YES_NO), MSGRESULT_YES);
    // An empty description with "ERROR_DETECTED" gives an empty caption, so the record checked
    // next begins with a bare ": ". The answer is the first of the three assert buttons, Quit.
    EXPECT_EQ(Platform::DisplayAssertDialog(nullptr, "", "ERROR_DETECTED", "a.cpp", 7, "f"), ASSERT_QUIT);
    EXPECT_EQ(Headless().GetLastMessageBox(), ": File: a.cpp Line: 7");
    // Three calls of TZMessageBox and one assert dialog make four, so assert dialogs go through
    // the same counter.
    EXPECT_EQ(Headless().GetMessageBoxCount(), 4);

    // One line a box: without a caption, and with the text's own line end.
    testing::internal::CaptureStderr();
    // The text already ends its line, so no second line end may follow. In the next box the
    // caption's closing full stop gives way to the colon, which turns "file." into "file: ".
    Platform::TZMessageBox("Type not found: X\n", "", MSGSTYLE_OK);
    Platform::TZMessageBox("a.xml cannot be read: Is a directory", "Error loading XML file.", MSGSTYLE_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message box] Type not found: X\n"
                                                      "[message box] Error loading XML file: a.xml cannot be read: "
                                                      "Is a directory\n");
}

// ---- Keys ----

namespace
{
// Both numbers are plain int, so the compiler will not notice them swapped. A scancode or key
// listed twice with different partners would fail the test that maps every row both ways.
struct KeyRow
{
    int scancode;
    int key;
};

// Every key of the engine's table with the physical key it stands for.
const KeyRow g_KeyRows[] = {
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE}, {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_DELETE, KEY_DELETE},       {SDL_SCANCODE_RETURN, KEY_RETURN},
    {SDL_SCANCODE_LSHIFT, KEY_SHIFT},        {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_LCTRL, KEY_CONTROL},       {SDL_SCANCODE_LALT, KEY_ALT},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},       {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_END, KEY_END},             {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_LEFT, KEY_LEFT},           {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},         {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_LGUI, KEY_COMMAND},        {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {SDL_SCANCODE_KP_0, 33},                 {SDL_SCANCODE_KP_1, 34},
    {SDL_SCANCODE_KP_2, 35},                 {SDL_SCANCODE_KP_3, 36},
    {SDL_SCANCODE_KP_4, 37},                 {SDL_SCANCODE_KP_5, 38},
    {SDL_SCANCODE_KP_6, 39},                 {SDL_SCANCODE_KP_7, 40},
    {SDL_SCANCODE_KP_8, 41},                 {SDL_SCANCODE_KP_9, 42},
    {SDL_SCANCODE_KP_MULTIPLY, 43},          {SDL_SCANCODE_KP_PLUS, 44},
    {SDL_SCANCODE_KP_MINUS, 46},             {SDL_SCANCODE_KP_PERIOD, 47},
    {SDL_SCANCODE_KP_DIVIDE, 48},            {SDL_SCANCODE_F1, 53},
    {SDL_SCANCODE_F2, 54},                   {SDL_SCANCODE_F3, 55},
    {SDL_SCANCODE_F4, 56},                   {SDL_SCANCODE_F5, 57},
    {SDL_SCANCODE_F6, 58},                   {SDL_SCANCODE_F7, 59},
    {SDL_SCANCODE_F8, 60},                   {SDL_SCANCODE_F9, 61},
    {SDL_SCANCODE_F10, 62},                  {SDL_SCANCODE_F11, 63},
    {SDL_SCANCODE_F12, 64},                  {SDL_SCANCODE_F13, 65},
    {SDL_SCANCODE_F14, 66},                  {SDL_SCANCODE_F15, 67},
    {SDL_SCANCODE_F16, 68},                  {SDL_SCANCODE_F17, 69},
    {SDL_SCANCODE_F18, 70},                  {SDL_SCANCODE_F19, 71},
    {SDL_SCANCODE_F20, 72},
};
} // namespace

// Checking both directions on each row shows that the two lookups agree, which a test of one
// direction could miss. SDL's name for the scancode makes a failure readable.
TEST(KeyTable, EveryRowMapsBothWays)
{
    for (const KeyRow& row : g_KeyRows)
    {
        EXPECT_EQ(Platform::GetTZKey(row.scancode), row.key) << SDL_GetScancodeName(SDL_Scancode(row.scancode));
        EXPECT_EQ(Platform::GetSystemKeyId(row.key), row.scancode) << "key " << row.key;
    }
}

// Zero is the answer for "no counterpart" in both directions, so callers can test for it without
// knowing which keys the table holds.
TEST(KeyTable, KeysAndIdsWithoutCounterpartGiveZero)
{
    // Letters and digits of the main block have no id here, nor do the right-hand Ctrl and Alt as
    // physical keys. The values -5 and SDL_NUM_SCANCODES lie just outside the range of scancodes
    // on either side, where a table lookup without a bounds check would read foreign memory.
    const int scancodesWithoutId[] = {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_RGUI,
                                      SDL_SCANCODE_RALT,     SDL_SCANCODE_RCTRL,     SDL_SCANCODE_A,
                                      SDL_SCANCODE_1,        SDL_SCANCODE_UNKNOWN,   -5,
                                      SDL_NUM_SCANCODES};
    for (int scancode : scancodesWithoutId)
        EXPECT_EQ(Platform::GetTZKey(scancode), KEY_NONE) << "scancode " << scancode;

    // Modifier-state-only ids and unused ids have no key.
    const int idsWithoutKey[] = {KEY_NONE, KEY_LEFT_SHIFT, KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL, KEY_LEFT_ALT,
                                 KEY_RIGHT_ALT, 3, 15, 24, 45, 49, 52, 73, -1};
    // Zero is also SDL_SCANCODE_UNKNOWN, so the result still is a valid scancode value that stands
    // for no key.
    for (int key : idsWithoutKey)
        EXPECT_EQ(Platform::GetSystemKeyId(key), 0) << "key " << key;
}

// Each case lists the ids that must be down for one modifier state; all other ids tried must be
// up. One physical key answers to two ids, the general one and the one for its side.
TEST_F(PlatformTest, IsKeyDownAnswersNineModifierIdsFromModifierState)
{
    struct Case
    {
        // A combination of SDL's KMOD_ bits, which may hold several modifiers at once.
        unsigned state;
        std::vector<int> down;
    };
    const Case cases[] = {
        {KMOD_NONE, {}},
        {KMOD_LSHIFT, {KEY_SHIFT, KEY_LEFT_SHIFT}},
        {KMOD_RSHIFT, {KEY_SHIFT, KEY_RIGHT_SHIFT}},
        {KMOD_LCTRL, {KEY_CONTROL, KEY_LEFT_CONTROL}},
        {KMOD_RCTRL, {KEY_CONTROL, KEY_RIGHT_CONTROL}},
        {KMOD_LALT, {KEY_ALT, KEY_LEFT_ALT}},
        {KMOD_RALT, {KEY_ALT, KEY_RIGHT_ALT}},
        // Command, caps lock and num lock never count.
        {KMOD_LGUI | KMOD_RGUI | KMOD_CAPS | KMOD_NUM, {}},
        {KMOD_RSHIFT | KMOD_LCTRL | KMOD_LGUI, {KEY_SHIFT, KEY_RIGHT_SHIFT, KEY_CONTROL, KEY_LEFT_CONTROL}},
    };
    for (const Case& c : cases)
    {
        Headless().SetModifierState(c.state);
        // The range starts at KEY_NONE and runs beyond 72, the highest number in the key table
        // above, so ordinary keys are shown to stay up whatever the modifiers are.
        for (int key = 0; key <= 80; ++key)
        {
            bool expected = std::find(c.down.begin(), c.down.end(), key) != c.down.end();
            EXPECT_EQ(Platform::IsKeyDown(key), expected) << "state " << c.state << " key " << key;
        }
    }
}

// ---- Browser ----

TEST_F(PlatformTest, OpenInBrowserPrefixesCleansAndOpensOnlyWebAddresses)
{
    struct Case
    {
        std::string url;
        std::string opened; // empty: refused
    };
    const Case cases[] = {
        {"example.com/a\n", "http://example.com/a"},
        {"\r\nexample.com/a?b=1&c=2\r\n", "http://example.com/a?b=1&c=2"},
        {"https://example.com/x", "https://example.com/x"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"ftp://x", ""},
        {"file:///etc/passwd", ""},
        {"javascript://%0aalert(1)", ""},
        // "://" anywhere means no prefix, so this names the scheme "example.com/a?u=http".
        {"example.com/a?u=http://b", ""},
        {"", ""},
        {"http://", ""},
        {"example.com/a b", ""},
        {"example.com/\x01", ""},
        {"ex\xC3\xA4mple.com", ""},
    };
    for (const Case& c : cases)
    {
        // The back end keeps the addresses of all earlier rows, so a row is judged by how much the
        // list grows and not by its size.
        size_t before = Headless().GetOpenedAddresses().size();
        testing::internal::CaptureStderr();
        Platform::OpenInBrowser(nullptr, c.url);
        std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::string> opened = Headless().GetOpenedAddresses();
        // A refusal must leave the list alone and say so on stderr, while an accepted address must
        // print nothing.
        if (c.opened.empty())
        {
            EXPECT_EQ(opened.size(), before) << c.url;
            EXPECT_NE(err.find("refused"), std::string::npos) << c.url;
        }
        else
        {
            ASSERT_EQ(opened.size(), before + 1) << c.url;
            EXPECT_EQ(opened.back(), c.opened);
            EXPECT_EQ(err, "");
        }
    }
}

// ---- Clipboard ----

TEST_F(PlatformTest, ClipboardKeepsTextInMemory)
{
    EXPECT_EQ(Platform::GetTextFromClipboard(nullptr), "");
    Platform::SetTextOnClipboard(nullptr, "h\xC3\xA9llo");
    UTF8String text = Platform::GetTextFromClipboard(nullptr);
    EXPECT_EQ(text, "h\xC3\xA9llo");
    // The e with its accent takes two bytes in UTF-8, so the text has six bytes but five
    // characters, and Length counts characters.
    EXPECT_EQ(text.Length(), 5);
}

// ---- Display, events, clock ----

TEST_F(PlatformTest, HeadlessDisplayDefaultsAndCanBeSet)
{
    // These are the values a new back end starts with. SetDisplay below takes them in the same
    // order: width, height, then the height that is not available.
    EXPECT_EQ(Platform::GetDisplayWidth(), 1280);
    EXPECT_EQ(Platform::GetDisplayHeight(), 1024);
    EXPECT_EQ(Platform::GetDisplayUnavailableHeight(), 22);
    Headless().SetDisplay(1024, 768, 60);
    EXPECT_EQ(Platform::GetDisplayWidth(), 1024);
    EXPECT_EQ(Platform::GetDisplayHeight(), 768);
    EXPECT_EQ(Platform::GetDisplayUnavailableHeight(), 60);
}

// The return value tells whether an event was taken from the queue, not whether anybody handled
// it, so a loop can run until it gets false.
TEST_F(PlatformTest, DispatchOneSystemEventHandsOneEventPerCallToTheHandler)
{
    // The handler below keeps a reference to this vector. The fixture's TearDown removes the
    // handler, so a later test cannot call it once the vector is gone.
    std::vector<Uint32> seen;
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    Headless().PushEvent(user);

    // Without a handler the event is taken and dropped.
    EXPECT_TRUE(Platform::DispatchOneSystemEvent());
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());

    Platform::SetSystemEventHandler([&seen](const SDL_Event& event) { seen.push_back(event.type); });
    Headless().PushEvent(user);
    // The quit request joins the same queue behind the user event, so it arrives as SDL_QUIT on
    // the second call and not at once.
    Platform::PostQuitMessage(3);
    EXPECT_TRUE(Platform::DispatchOneSystemEvent());
    EXPECT_EQ(seen, std::vector<Uint32>({SDL_USEREVENT}));
    EXPECT_TRUE(Platform::DispatchOneSystemEvent());
    EXPECT_EQ(seen, std::vector<Uint32>({SDL_USEREVENT, SDL_QUIT}));
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());
    // A call on an empty queue must not reach the handler either, so the count stays at two.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PlatformTest, CursorPositionComesFromTheBackEnd)
{
    // The negative value shows that a position outside the screen is passed on as it is, without
    // being clamped to zero.
    Headless().SetMousePosition(12, -4);
    int x = 0;
    int y = 0;
    Platform::GetCursorPos(nullptr, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, -4);
    Platform::SetCursorPos(nullptr, 300, 200);
    Platform::GetCursorPos(nullptr, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

TEST_F(PlatformTest, ManualClockDecidesTimeAndWraps)
{
    {
        // The manual clock rules only while this object lives, which is why it has a block of its
        // own. It starts 16 milliseconds before the 32-bit counter runs over.
        TestSupport::ScopedManualClock clock(0xFFFFFFF0u);
        EXPECT_EQ(Platform::GetMilliseconds(), 0xFFFFFFF0u);
        // 0xFFFFFFF0 plus 0x20 is 0x100000010, of which 32 bits keep 0x10.
        clock->Advance(0x20);
        EXPECT_EQ(Platform::GetMilliseconds(), 0x10u);
    }
    // The real clock is back: it moves by itself.
    uint32_t before = Platform::GetMilliseconds();
    Platform::Sleep(5);
    // Subtracting in 32 bits gives the elapsed time even if the counter wraps between the
    // readings: from 0xFFFFFFFE to 3 is 5. The bound of 4 leaves a millisecond of slack below the
    // 5 slept.
    EXPECT_GE(static_cast<uint32_t>(Platform::GetMilliseconds() - before), 4u);
}

TEST_F(PlatformTest, ManualClockSleepsAdvanceItOnTheThreadThatAskedOnly)
{
    TestSupport::ScopedManualClock clock(100);
    Platform::Sleep(1);
    EXPECT_EQ(Platform::GetMilliseconds(), 100u) << "off by default: a sleep leaves the clock alone";

    // From here on a sleep on this thread adds its length to the clock and is noted in GetSleeps.
    // The Sleep(1) above came before the switch and is missing from that list.
    clock->SetSleepsAdvance(true);
    Platform::Sleep(15);
    Platform::Sleep(0);
    Platform::Sleep(40);
    // The start of 100 plus 15, 0 and 40 gives 155. The zero sleep moves nothing but still counts
    // as an entry.
    EXPECT_EQ(Platform::GetMilliseconds(), 155u);
    EXPECT_EQ(clock->GetSleeps(), (std::vector<unsigned long>{15, 0, 40}));

    // Another thread (a loader) really sleeps and moves nothing.
    std::thread other([] { Platform::Sleep(2); });
    // The join makes sure that the other thread's sleep is over before the clock and the list are
    // read again.
    other.join();
    EXPECT_EQ(Platform::GetMilliseconds(), 155u);
    EXPECT_EQ(clock->GetSleeps().size(), 3u);
}

TEST(PlatformDates, DateAndTimeText)
{
    // "2024-Jan-05 12:34:56": D digit, U upper, L lower, other characters literal.
    const std::string pattern = "DDDD-ULL-DD DD:DD:DD";
    const std::string text = Platform::GetDateAndTime();
    // The loop below indexes the pattern with positions of the text, so a different length has to
    // end the test here.
    ASSERT_EQ(text.size(), pattern.size()) << text;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The character functions of the C library take only values of unsigned char or EOF; a
        // negative char would be undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool fits = pattern[i] == 'D'   ? std::isdigit(c) != 0
                          : pattern[i] == 'U' ? std::isupper(c) != 0
                          : pattern[i] == 'L' ? std::islower(c) != 0
                                              : text[i] == pattern[i];
        EXPECT_TRUE(fits) << text << " at " << i;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    Platform::GetDate(year, month, day);
    // The date is the machine's own, so only ranges can be checked. Day 366 is the last day of a
    // leap year.
    EXPECT_GE(year, 2023);
    EXPECT_TRUE(month >= 1 && month <= 12);
    EXPECT_TRUE(day >= 1 && day <= 31);
    EXPECT_TRUE(Platform::GetDayOfYear() >= 1 && Platform::GetDayOfYear() <= 366);
}

// ---- Diagnostics ----

namespace
{
// The callback is a plain function that cannot capture anything, so it leaves the text here for
// the test to read.
std::string g_CallbackText;
void RecordDebugText(const std::string& text) { g_CallbackText = text; }
} // namespace

// The output is compared byte by byte because callers supply their own line ends: none may be
// added, with or without a category.
TEST_F(PlatformTest, OutputDebugStringFormatsCategoryWithoutLineEnd)
{
    Platform::SetOutputDebugStringCallback(&RecordDebugText);

    testing::internal::CaptureStderr();
    Platform::OutputDebugString("plain");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain");

    testing::internal::CaptureStderr();
    Platform::OutputDebugString("text", "cat");
    // The category takes a line of its own and the text follows after a tab. The callback is given
    // the text alone, without the category.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cat\n\ttext");
    EXPECT_EQ(g_CallbackText, "text");

    testing::internal::CaptureStderr();
    Platform::OutputDebugStringFormat("%d-%s", 7, "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "7-x");

    testing::internal::CaptureStderr();
    // Formatted output is cut at 1023 characters, with no error and no mark at the cut. The
    // temporary string lives until the call has returned, so the pointer from c_str() stays valid.
    Platform::OutputDebugStringFormat("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(1023, 'x'));

    // The fixture's TearDown resets only the event handler, so without this line the callback
    // would stay registered for later tests in the same process.
    Platform::SetOutputDebugStringCallback(nullptr);
}
