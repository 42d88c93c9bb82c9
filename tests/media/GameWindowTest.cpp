/*
 * Exercises the window logic that needs no real display, using GameWindowHeadless: mouse mapping,
 * centring, full-screen fallback, cursor selection and the messages sent on state changes. The
 * display size and pointer position come from the shared TestSupport::Headless() object, so the
 * fixture resets them around each test. Windows send to the fixture's bus, whose listener records
 * the messages that the tests count. FramedWindow adds a border and a creation failure on request.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "window/CustomCursor.h"
#include "window/GameWindowHeadless.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "media/RecordingListener.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
class GameWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::Headless().SetDisplay(1280, 1024, 22);
        TestSupport::Headless().SetMousePosition(0, 0);
    }
    void TearDown() override
    {
        // Tests change the shared display and pointer, so they are put back here too, even after a
        // failed assertion, for tests outside this fixture.
        TestSupport::Headless().SetDisplay(1280, 1024, 22);
        TestSupport::Headless().SetMousePosition(0, 0);
    }

    std::shared_ptr<GameWindowHeadless> MakeWindow(int width = 1024, int height = 768)
    {
        auto window = std::make_shared<GameWindowHeadless>(m_Bus.bus);
        window->SetSize(width, height);
        return window;
    }

    // GoogleTest builds a new fixture object for each test, so message counts start from zero.
    RecordingBus m_Bus;
};

// A window with a frame around its client area, whose full-screen creation can be made to fail.
class FramedWindow : public GameWindowHeadless
{
public:
    using GameWindowHeadless::GameWindowHeadless;

    bool CreateGameWindow() override
    {
        // Counted before the outcome is known, so failed attempts are included.
        ++m_CreateCalls;
        return !(m_FailFullscreen && IsFullscreen()) && GameWindowHeadless::CreateGameWindow();
    }
    Rectangle_t<int> CalcOuterWindowBounds() override
    {
        // The border is 2 pixels at the left, right and bottom and 20 at the top, which makes the
        // outer size 4 wider and 22 higher than the client area.
        return Rectangle_t<int>(m_Left - 2, m_Top - 20, m_Width + 4, m_Height + 22);
    }

    int m_CreateCalls = 0;
    bool m_FailFullscreen = false;
};
} // namespace

TEST_F(GameWindowTest, MousePositionsAreClampedPerAxis)
{
    auto window = MakeWindow();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        float expectX, expectY;
    };
    // Below 0 or above 60000 an axis becomes -1, without touching the other axis. Values between
    // the window size and 60000 are held at the size, so 1024 itself is a possible result for x.
    const Case cases[] = {
        {70000, 10, -1, 10},    {-3, 10, -1, 10},        {10, 70000, 10, -1},     {10, -3, 10, -1},
        {1024, 768, 1024, 768}, {1023.5f, 767.5f, 1023.5f, 767.5f},
        {5000, 60000, 1024, 768},  // up to 60000 counts as inside and is held at the size
        {60001, 0, -1, 0},
    };
    for (const Case& c : cases)
    {
        float x = c.x;
        float y = c.y;
        window->ConvertMousePosToInternalCoordinates(x, y);
        EXPECT_EQ(x, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectY) << c.x << "," << c.y;
    }
    // NaN fails every ordered comparison, so it passes through neither clamped nor turned into -1,
    // and y is still handled on its own.
    float x = nan;
    float y = 70000;
    window->ConvertMousePosToInternalCoordinates(x, y);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(y, -1);
}

TEST_F(GameWindowTest, MouseScaleAndOffsetMapBothWays)
{
    auto window = MakeWindow();
    window->SetMouseScale(0.5f, 0.5f);
    float fx = 21;
    float fy = 21;
    window->MouseCoordsToLocal(fx, fy);
    EXPECT_EQ(fx, 10.5f);
    int ix = 21;
    // -21 * 0.5 is -10.5; rounding down would give -11 instead of -10.
    int iy = -21;
    window->MouseCoordsToLocal(ix, iy);
    EXPECT_EQ(ix, 10);
    EXPECT_EQ(iy, -10) << "truncated toward zero";

    window->SetMouseOffset(4, 4);
    ix = 21;
    iy = 21;
    window->MouseCoordsToLocal(ix, iy);
    EXPECT_EQ(ix, 6);  // 10.5 - 4
    // The way back adds the offset and then divides by the scale: (6 + 4) / 0.5 = 20. The original
    // 21 is not regained because the half was dropped on the way in.
    window->MouseCoordsToWindow(ix, iy);
    EXPECT_EQ(ix, 20);
}

TEST_F(GameWindowTest, MinimisedStateIsSentOnlyWhenItChanges)
{
    auto window = MakeWindow();
    // A new window is not minimised, so this first call changes nothing and sends nothing. Of the
    // four calls only the second and the fourth count.
    window->SetMinimizedTo(false);
    window->SetMinimizedTo(true);
    window->SetMinimizedTo(true);
    window->SetMinimizedTo(false);
    const auto& received = m_Bus.listener->m_Received;
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].id, MSG_MINIMIZED_CHANGED);
    EXPECT_TRUE(received[0].hasValue && received[0].value);
    EXPECT_TRUE(received[1].hasValue && !received[1].value);
    EXPECT_FALSE(window->IsMinimized());
}

TEST_F(GameWindowTest, OnlyAWindowSmallerThanTheDisplayMayBeWindowed)
{
    struct Case
    {
        int width, height;
        bool allowed;
    };
    // Both sides must be strictly smaller than the display. The last two cases each fail on one
    // side alone.
    const Case cases[] = {{1280, 1024, false}, {1279, 1023, true}, {1280, 768, false}, {1024, 1024, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeWindow(c.width, c.height)->IsWindowedModeAllowed(), c.allowed) << c.width << "x" << c.height;
}

TEST_F(GameWindowTest, CenterPlacesTheOuterRectangleOnTheUsableDisplay)
{
    auto plain = MakeWindow();
    plain->Center();
    EXPECT_EQ(plain->GetLeft(), 128);
    EXPECT_EQ(plain->GetTop(), 117);  // (1024 - 22 - 768) / 2

    auto framed = std::make_shared<FramedWindow>(m_Bus.bus);
    framed->SetSize(1024, 768);
    framed->Center();
    EXPECT_EQ(framed->GetLeft(), 128);  // (1280 - 1028) / 2 + 2
    EXPECT_EQ(framed->GetTop(), 126);   // 20 + (1002 - 790) / 2

    auto fullscreen = MakeWindow();
    fullscreen->SetFullscreen(true);
    fullscreen->Center();
    EXPECT_EQ(fullscreen->GetTop(), 128) << "full screen uses the whole height";

    // A window larger than the display is still centred and not held at zero: (800 - 1025) / 2
    // gives -112 and (600 - 22 - 768) / 2 gives -95.
    TestSupport::Headless().SetDisplay(800, 600, 22);
    auto larger = MakeWindow(1025, 768);
    larger->Center();
    EXPECT_EQ(larger->GetLeft(), -112) << "integer division truncates toward zero";
    EXPECT_EQ(larger->GetTop(), -95);
}

TEST_F(GameWindowTest, CreateFallsBackToWindowedWhenFullScreenFails)
{
    auto window = std::make_shared<FramedWindow>(m_Bus.bus);
    window->m_FailFullscreen = true;
    window->SetFullscreen(true);
    // The first attempt fails while the full-screen flag is set. Create must clear the flag before
    // the second attempt, since FramedWindow fails for as long as IsFullscreen() is true.
    EXPECT_TRUE(window->Create());
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->m_CreateCalls, 2);
}

TEST_F(GameWindowTest, SelectedCursorTypeIsTheHighestWithAUser)
{
    auto window = MakeWindow();
    int owner1 = 0;
    int owner2 = 0;
    EXPECT_EQ(window->GetSelectedCursorType(true), 0);
    EXPECT_EQ(window->GetSelectedCursorType(false), 0);

    // The argument of GetSelectedCursorType says whether custom types may be chosen. Type 1200 is
    // custom and 3 is not, so false skips 1200, and switching custom cursors off makes true behave
    // the same way.
    window->AddCursorUser(3, &owner1);
    window->AddCursorUser(1200, &owner2);
    EXPECT_EQ(window->GetSelectedCursorType(true), 1200);
    EXPECT_EQ(window->GetSelectedCursorType(false), 3);
    window->SetUseCustomCursors(false);
    EXPECT_EQ(window->GetSelectedCursorType(true), 3);
    EXPECT_EQ(window->GetSelectedCursorType(false), 3);
    window->SetUseCustomCursors(true);

    // An owner added twice needs two removals; removing an absent owner changes nothing.
    window->AddCursorUser(1200, &owner2);
    // The first entry of owner2 outlived the switch off and on, so it now has two. owner1 uses
    // type 3 only, which makes its removal from 1200 a no-op.
    window->RemoveCursorUser(1200, &owner1);
    window->RemoveCursorUser(1200, &owner2);
    EXPECT_EQ(window->GetSelectedCursorType(true), 1200);
    window->RemoveCursorUser(1200, &owner2);
    EXPECT_EQ(window->GetSelectedCursorType(true), 3);
    window->RemoveCursorUser(3, &owner1);
    EXPECT_EQ(window->GetSelectedCursorType(true), 0);
}

TEST_F(GameWindowTest, CursorChangesAndCustomCursorFramesAreSent)
{
    auto window = MakeWindow();
    int owner = 0;
    RecordingListener& seen = *m_Bus.listener;

    // Setting a cursor is announced even while its type is not the current one.
    window->SetCustomCursor(1200, nullptr, Point_t<int>(1, 1), 100);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 1);
    EXPECT_EQ(window->GetCustomCursor(), nullptr) << "the arrow is current";

    window->AddCursorUser(1200, &owner);
    // Having a user only makes the type selectable; this call makes it current. The second call
    // finds nothing to change.
    window->ResetCursorToSelectedType();
    window->ResetCursorToSelectedType();
    EXPECT_EQ(window->GetCurrentCursorType(), 1200);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 2) << "sent on the change only";

    CustomCursor* cursor = window->GetCustomCursor();
    ASSERT_NE(cursor, nullptr);
    // The pointer is put inside the window so that the missing image is the only reason not to
    // show the cursor.
    TestSupport::Headless().SetMousePosition(10, 10);
    EXPECT_FALSE(window->ShouldShowCustomCursor()) << "no frame to show";

    // Both entries are the same frame object, so the later message depends on the frame index
    // changing and not on a different picture.
    auto frame = std::make_shared<ImageFrame>(nullptr);
    Image::Frames frames;
    frames.push_back(frame);
    frames.push_back(frame);
    window->SetCustomCursor(1200, std::make_shared<Image>(frames), Point_t<int>(1, 1), 100);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 3) << "a new cursor for the type";
    // Fetched again so that the checks below read the cursor that was just set.
    cursor = window->GetCustomCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(window->ShouldShowCustomCursor());

    // Elapsed time adds up across calls: 50 + 50 reaches the 100 given for a frame, and only then
    // does the index move to 1.
    window->UpdateCustomCursor(50);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 3);
    window->UpdateCustomCursor(50);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 4) << "the frame changed";
    EXPECT_EQ(cursor->GetFrameIndex(), 1);

    // An x equal to the width is already outside here, the last column being 1023.
    TestSupport::Headless().SetMousePosition(1024, 10);
    EXPECT_FALSE(window->ShouldShowCustomCursor()) << "the pointer is outside";
    // 500 would cover five frame times, yet nothing is sent while the cursor is not shown.
    window->UpdateCustomCursor(500);
    EXPECT_EQ(seen.Count(MSG_CUSTOM_CURSOR_CHANGED), 4);

    window->Destroy();
    EXPECT_EQ(window->GetCustomCursor(), nullptr);
}

TEST_F(GameWindowTest, HeadlessFullScreenSwitchIsSentOnce)
{
    auto window = MakeWindow();
    window->SetFullscreenTo(true);
    window->SetFullscreenTo(true);
    EXPECT_TRUE(window->IsFullscreen());
    ASSERT_EQ(m_Bus.listener->Count(MSG_FULLSCREEN_CHANGED), 1);
    // Reads the first message of any kind, so the full-screen message has to be the first one on
    // the bus.
    EXPECT_TRUE(m_Bus.listener->m_Received[0].value);
}
