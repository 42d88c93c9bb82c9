/*
 * Checks how uses of cursor types are counted on a game window and how a custom cursor turns
 * elapsed time into frames. The fixture installs a headless window in the global application,
 * because that is where a counter looks for the window to register with. Tests change the counters
 * and read the outcome back through Selected(), which is 0 while no use is registered. The
 * CustomCursor tests need no application and drive Update directly with chosen time steps.
 */
#include <memory>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "window/CustomCursor.h"
#include "window/GameWindowHeadless.h"
#include "message/MessageSender.h"
#include "framework/MouseCursorCounter.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"

using namespace TZ2;

namespace
{
// The real game window, on the headless back end, as the application's window.
class CursorCounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_MessageBus = std::make_shared<MessageSender>();
        // The window takes the message bus in its constructor, so the bus has to be made first.
        m_Window = std::make_shared<GameWindowHeadless>(g_App->m_MessageBus);
        m_Window->SetSize(1024, 768);
        g_App->m_GameWindow = m_Window;
    }
    void TearDown() override { g_App.reset(); }

    int Selected() const { return m_Window->GetSelectedCursorType(true); }

    // A second owner besides the application, so a test can take the window away from g_App and
    // put the same one back.
    std::shared_ptr<GameWindowHeadless> m_Window;
};

// Each frame is a separate object made from null, so tests can tell frames apart by address; a
// count of 0 gives an image without frames.
std::shared_ptr<Image> ImageOfFrames(int count)
{
    Image::Frames frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(std::make_shared<ImageFrame>(nullptr));
    return std::make_shared<Image>(frames);
}
} // namespace

TEST_F(CursorCounterTest, TheHighestTypeInUseIsSelected)
{
    // The integers only lend their addresses as user identities. Declared before the counters,
    // they outlive them.
    int button1 = 0;
    int button2 = 0;
    int field = 0;
    MouseCursorCounter hand1(2);
    MouseCursorCounter hand2(2);
    MouseCursorCounter beam(3);
    hand1.SetUser(&button1);
    hand2.SetUser(&button2);
    beam.SetUser(&field);

    EXPECT_EQ(Selected(), 0);
    hand1.SetUsed(true);
    hand2.SetUsed(true);
    beam.SetUsed(true);
    EXPECT_EQ(Selected(), 3);
    beam.Reset();
    EXPECT_EQ(Selected(), 2);
    hand1.Reset();
    EXPECT_EQ(Selected(), 2) << "the other hand is still in use";
    hand2.Reset();
    EXPECT_EQ(Selected(), 0);
    EXPECT_FALSE(hand2.IsUsed());
}

TEST_F(CursorCounterTest, OneCounterAddsAtMostOneEntry)
{
    MouseCursorCounter counter(3);
    counter.SetUsed(true);
    counter.SetUsed(true);
    counter.SetUsed(false);
    // Had the second SetUsed(true) added another entry, one would remain here and the result would
    // be 3.
    EXPECT_EQ(Selected(), 0);

    // A counter that shares its user with another keeps that one's entry.
    MouseCursorCounter other(3);
    other.SetUsed(true);
    // This counter is no longer in use, so neither call may remove an entry; a stray removal would
    // hit the one with the same type and user.
    counter.Reset();
    counter.SetUsed(false);
    EXPECT_EQ(Selected(), 3);
}

TEST_F(CursorCounterTest, ChangingTypeOrUserMovesARegisteredUse)
{
    int owner = 0;
    MouseCursorCounter counter(2);
    counter.SetType(3);
    EXPECT_EQ(Selected(), 0) << "not used: only stored";

    counter.SetUsed(true);
    counter.SetType(4);
    EXPECT_EQ(Selected(), 4);
    // Going down from 4 to 2 shows that the old entry is removed, since a leftover 4 would still
    // win.
    counter.SetType(2);
    EXPECT_EQ(Selected(), 2);

    counter.SetUser(&owner);
    EXPECT_EQ(Selected(), 2);
    m_Window->RemoveCursorUser(2, &owner);
    EXPECT_EQ(Selected(), 0) << "the use moved to the new user";
}

TEST_F(CursorCounterTest, WithoutAWindowOnlyTheFlagChanges)
{
    MouseCursorCounter counter(2);
    g_App->m_GameWindow.reset();
    counter.SetUsed(true);
    EXPECT_TRUE(counter.IsUsed());
    g_App->m_GameWindow = m_Window;
    // The flag is already set, so this call changes nothing although the window is back.
    counter.SetUsed(true);
    EXPECT_EQ(Selected(), 0) << "a later call does not register again";
    g_App.reset();
    counter.Reset();
    EXPECT_FALSE(counter.IsUsed());
}

TEST(CustomCursor, StepsThroughItsFramesAndWraps)
{
    CustomCursor cursor(ImageOfFrames(4), Point_t<int>(3, 4), 100);
    EXPECT_EQ(cursor.GetFrameIndex(), 0);
    EXPECT_NE(cursor.GetFrame(), nullptr);

    // At 100 per frame, 250 makes two whole steps and leaves 50.
    EXPECT_TRUE(cursor.Update(250));
    EXPECT_EQ(cursor.GetFrameIndex(), 2);
    EXPECT_EQ(cursor.GetElapsed(), 50);
    EXPECT_EQ(cursor.GetFrame(), cursor.GetImage()->GetFrame(2));

    EXPECT_FALSE(cursor.Update(40));
    EXPECT_EQ(cursor.GetFrameIndex(), 2);
    // The 50 left over plus 40 made 90, too little for a step; 110 more makes 200, so the index
    // goes from 2 over 3 to 0 with nothing left.
    EXPECT_TRUE(cursor.Update(110));
    EXPECT_EQ(cursor.GetFrameIndex(), 0) << "wrapped after frame 3";
    EXPECT_EQ(cursor.GetElapsed(), 0);
}

TEST(CustomCursor, AStillCursorNeverAdvances)
{
    for (int frameTime : {0, -5})
    {
        CustomCursor cursor(ImageOfFrames(4), Point_t<int>(), frameTime);
        // With a frame time of zero or less, not even the elapsed time is accumulated.
        EXPECT_FALSE(cursor.Update(1000));
        EXPECT_EQ(cursor.GetFrameIndex(), 0);
        EXPECT_EQ(cursor.GetElapsed(), 0);
    }
}

TEST(CustomCursor, HasNoFrameWithoutAnImageOrFrames)
{
    EXPECT_EQ(CustomCursor(nullptr, Point_t<int>(), 100).GetFrame(), nullptr);
    CustomCursor empty(ImageOfFrames(0), Point_t<int>(), 100);
    EXPECT_EQ(empty.GetFrame(), nullptr);
    // A full frame time counts as a step even without frames, while the index stays at 0.
    EXPECT_TRUE(empty.Update(100));
    EXPECT_EQ(empty.GetFrameIndex(), 0);
}

TEST_F(CursorCounterTest, TheWindowRestartsACustomCursorWhenItsTypeIsSelected)
{
    int owner = 0;
    m_Window->SetCustomCursor(1000, ImageOfFrames(4), Point_t<int>(), 100);
    MouseCursorCounter counter(1000);
    counter.SetUser(&owner);
    counter.SetUsed(true);
    m_Window->ResetCursorToSelectedType();
    CustomCursor* cursor = m_Window->GetCustomCursor();
    ASSERT_NE(cursor, nullptr);
    cursor->Update(250);
    EXPECT_EQ(cursor->GetFrameIndex(), 2);

    counter.Reset();
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(m_Window->GetCurrentCursorType(), 0);
    // Type 0 was current in between, so 1000 is newly selected and the cursor loses both its frame
    // 2 and its remaining 50.
    counter.SetUsed(true);
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(cursor->GetFrameIndex(), 0);
    EXPECT_EQ(cursor->GetElapsed(), 0);

    // The counter still registers type 1000 here, so only the switch can bring the type back to 0.
    m_Window->SetUseCustomCursors(false);
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(m_Window->GetCurrentCursorType(), 0) << "custom types count only while enabled";
}
