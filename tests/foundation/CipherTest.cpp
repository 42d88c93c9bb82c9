#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "io/Cipher.h"

using namespace TZ2;

namespace
{
std::vector<unsigned char> AllBytes(int count)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}
} // namespace

TEST(Cipher, TwiceRestoresAndKeepsTheTopBit)
{
    std::vector<unsigned char> original = AllBytes(1000);
    std::vector<unsigned char> bytes = original;
    Cipher(bytes.data(), 0, static_cast<int64_t>(bytes.size()));
    EXPECT_NE(bytes, original);
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i] & 0x80, original[i] & 0x80) << "byte " << i;
    Cipher(bytes.data(), 0, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(bytes, original);
}

TEST(Cipher, AnyPartOfAFileScramblesOnItsOwn)
{
    std::vector<unsigned char> whole = AllBytes(600);
    std::vector<unsigned char> part(whole.begin() + 10, whole.begin() + 20);
    std::vector<unsigned char> far(whole.begin() + 300, whole.begin() + 600);
    Cipher(whole.data(), 0, static_cast<int64_t>(whole.size()));
    Cipher(part.data(), 10, static_cast<int64_t>(part.size()));
    Cipher(far.data(), 300, static_cast<int64_t>(far.size()));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 10));
    EXPECT_TRUE(std::equal(far.begin(), far.end(), whole.begin() + 300));

    // A negative position counts by its absolute value, the most negative one included.
    std::vector<unsigned char> original = AllBytes(600);
    std::vector<unsigned char> minus(original.begin() + 10, original.begin() + 11);
    Cipher(minus.data(), -10, 1);
    EXPECT_EQ(minus[0], whole[10]);
    unsigned char edge = 0x41;
    Cipher(&edge, INT64_MIN, 1);
    unsigned char zero = 0x41;
    Cipher(&zero, 0, 1);
    EXPECT_EQ(edge, zero);
}

TEST(Cipher, TableIsAPermutationBuiltOnFirstUse)
{
    unsigned char byte = 0;
    Cipher(&byte, 0, 0);
    std::vector<unsigned char> table(g_CipherByteArray, g_CipherByteArray + 256);
    std::sort(table.begin(), table.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[static_cast<size_t>(i)], i);
}
