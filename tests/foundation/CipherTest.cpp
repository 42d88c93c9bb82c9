/*
 * Checks the byte scrambling used for files, which works in place on a buffer and takes the
 * position of its first byte in the file. The tests cover three promises: a second pass restores
 * the data, the result depends only on the byte and its position, and the output for a known text
 * stays fixed. The table behind it is a shared global that is read here only after a call to
 * Cipher.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/Cipher.h"

using namespace TZ2;

namespace
{
// The factor 37 is odd, so 256 consecutive bytes are all different and a longer run holds every
// byte value. Entry 7 is 7 * 37 + 11 = 270, stored as 14.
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
    // This part starts beyond 256, so it also covers positions larger than the table.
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
    // The most negative value has no positive counterpart in 64 bits; it has to act like position
    // 0.
    Cipher(&edge, INT64_MIN, 1);
    unsigned char zero = 0x41;
    Cipher(&zero, 0, 1);
    EXPECT_EQ(edge, zero);
}

TEST(Cipher, TableIsAPermutationBuiltOnFirstUse)
{
    unsigned char byte = 0;
    // A length of zero leaves the byte alone but still has to fill the table.
    Cipher(&byte, 0, 0);
    std::vector<unsigned char> table(g_CipherByteArray, g_CipherByteArray + 256);
    // Sorting a copy leaves the shared table intact; a permutation sorts to exactly 0 to 255.
    std::sort(table.begin(), table.end());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[static_cast<size_t>(i)], i);
}

// Scrambled files already written must stay readable: the seed and the table are part of the file format.
TEST(Cipher, TableIsTheFileFormatsOwn)
{
    std::string text = "<?xml version=\"1.0\"";
    Cipher(reinterpret_cast<unsigned char*>(&text[0]), 0, static_cast<int64_t>(text.size()));
    // All values are below 0x80, since the text is ASCII and the top bit is kept.
    const unsigned char expected[] = {0x18, 0x0e, 0x21, 0x0b, 0x72, 0x0f, 0x14, 0x16, 0x78, 0x65,
                                      0x28, 0x7c, 0x23, 0x74, 0x08, 0x69, 0x7e, 0x51, 0x38};
    ASSERT_EQ(text.size(), sizeof(expected));
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_EQ(static_cast<unsigned char>(text[i]), expected[i]) << "byte " << i;
}
