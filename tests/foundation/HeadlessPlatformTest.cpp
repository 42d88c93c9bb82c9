/*
 * Checks the platform layer as it runs without a screen: message boxes answer themselves, the
 * clipboard is kept in memory, and time can be set by hand. The platform state is global, so tests
 * that change the clock or the debug callback put it back before they end.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/TestSupport.h"

using namespace TZ2;

TEST(HeadlessPlatform, MessageBoxAnswersWithFirstButtonOrQueuedAnswer)
{
    struct Case
    {
        int style;
        int expected;
    };
    // The last row is a style without a named constant and falls back to OK.
    const Case cases[] = {
        {MSGSTYLE_OK, MSGRESULT_OK},
        {MSGSTYLE_OK_CANCEL, MSGRESULT_OK},
        {MSGSTYLE_YES_NO, MSGRESULT_YES},
        {MSGSTYLE_YES_NO_CANCEL, MSGRESULT_YES},
        {42, MSGRESULT_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::TZMessageBox("text", "caption", c.style), c.expected) << "style " << c.style;

    // A queued answer serves one box only: the same question asked again gets its default, YES.
    TestSupport::Headless().QueueMessageBoxAnswer(MSGRESULT_NO);
    EXPECT_EQ(Platform::TZMessageBox("Quit?", "Question", MSGSTYLE_YES_NO), MSGRESULT_NO);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), "Question: Quit?");
    EXPECT_EQ(Platform::TZMessageBox("Quit?", "Question", MSGSTYLE_YES_NO), MSGRESULT_YES);
}

TEST(HeadlessPlatform, ClipboardKeepsTextInMemory)
{
    Platform::SetTextOnClipboardUtf8("h\xC3\xA9llo");
    EXPECT_EQ(Platform::GetTextFromClipboardUtf8(), "h\xC3\xA9llo");
}

TEST(HeadlessPlatform, ManualClockDecidesTimeAndWraps)
{
    {
        TestSupport::ScopedManualClock clock(0xFFFFFFF0u);
        EXPECT_EQ(Platform::GetMilliseconds(), 0xFFFFFFF0u);
        // 0xFFFFFFF0 + 0x20 exceeds 32 bits and wraps to 0x10.
        clock->Advance(0x20);
        EXPECT_EQ(Platform::GetMilliseconds(), 0x10u);
    }
    // The real clock is back: it moves by itself.
    uint32_t before = Platform::GetMilliseconds();
    Platform::Sleep(5);
    // Unsigned subtraction stays right across a wrap. The bound is one below the sleep to allow
    // for millisecond rounding.
    EXPECT_GE(static_cast<uint32_t>(Platform::GetMilliseconds() - before), 4u);
}

namespace
{
std::string g_CallbackText;
void RecordDebugText(const std::string& text) { g_CallbackText = text; }
} // namespace

TEST(HeadlessPlatform, OutputDebugStringFormatsCategoryWithoutLineEnd)
{
    Platform::SetOutputDebugStringCallback(&RecordDebugText);

    testing::internal::CaptureStderr();
    Platform::OutputDebugString("plain");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain");

    testing::internal::CaptureStderr();
    Platform::OutputDebugString("text", "Category");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Category\n\ttext");
    // The callback gets the bare text; the category goes to stderr only.
    EXPECT_EQ(g_CallbackText, "text");

    testing::internal::CaptureStderr();
    Platform::OutputDebugStringFormat("%s", std::string(2000, 'x').c_str());
    // Formatted text is cut after 1023 characters.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(1023, 'x'));

    // The callback outlives the test, so it is removed here.
    Platform::SetOutputDebugStringCallback(nullptr);
}
