#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Platform.h"

using namespace TZ2;

// Diagnostics come from the loader and request threads too: each call must
// reach stderr in one piece.
TEST(OutputDebugString, CallsFromManyThreadsNeverInterleave)
{
    const int threads = 4;
    const int calls = 200;
    testing::internal::CaptureStderr();
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
    {
        writers.emplace_back([t] {
            const std::string category(1, static_cast<char>('A' + t));
            const std::string text = std::string(300, static_cast<char>('a' + t)) + "\n";
            for (int i = 0; i < calls; ++i)
                Platform::OutputDebugString(text, category);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    std::istringstream output(testing::internal::GetCapturedStderr());

    // Every record is two lines: the category, then a tab and the text of the same writer.
    int records = 0;
    std::string category;
    std::string text;
    while (std::getline(output, category) && std::getline(output, text))
    {
        ASSERT_EQ(category.size(), 1u);
        const char letter = static_cast<char>(category[0] - 'A' + 'a');
        ASSERT_EQ(text, "\t" + std::string(300, letter));
        ++records;
    }
    EXPECT_EQ(records, threads * calls);
}
