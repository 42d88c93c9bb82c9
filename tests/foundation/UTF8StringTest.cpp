/*
 * Checks UTF8String, which stores UTF-8 bytes but counts, cuts and searches by character, along
 * with UTF8Iterator and percent escaping. Much of it turns on two kinds of position, byte offsets
 * and character indices, which drift apart after the first multi-byte character. The character
 * count is cached, so the tests change bytes through the std::string base to see whether a call
 * recounts or trusts the cache. Malformed and cut-short sequences are covered for both decoding
 * and iterating.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UTF8String.h"
#include "core/Utils.h"

using namespace TZ2;

namespace
{
// 'héllo': h, U+00E9 (two bytes), l, l, o.
const char* const kHello = "h\xC3\xA9llo";
// U+20AC, three bytes for one character.
const char* const kEuro = "\xE2\x82\xAC";

// Starts the output with one element to prove that SplitInto appends. If it cleared the vector,
// begin() + 1 would drop the first real part and the comparison would fail.
std::vector<std::string> Split(const UTF8String& text, const UTF8String& separator, bool keepEmpty)
{
    TZVector<UTF8String> out;
    out.push_back(UTF8String("kept"));
    text.SplitInto(out, separator, keepEmpty);
    return std::vector<std::string>(out.begin() + 1, out.end());
}
} // namespace

TEST(UTF8String, CountsAndPositionsByCharacter)
{
    // Byte offsets: h at 0, the accented letter at 1 and 2, l at 3 and 4, o at 5. So there are 6
    // bytes but 5 characters.
    const UTF8String hello(kHello);
    EXPECT_EQ(hello.size(), 6u);
    EXPECT_EQ(hello.Length(), 5);
    // Character index to byte offset: character 2 starts at byte 3. An index equal to the length
    // is already out of range and gives -1.
    EXPECT_EQ(hello.GetBufferPosition(2), 3);
    EXPECT_EQ(hello.GetBufferPosition(5), -1);
    EXPECT_EQ(hello.GetBufferPosition(-1), -1);
    // The way back, from byte offset to character index. An offset beyond the end gives the
    // length, 5, but 0xFFFFFFFF gives -1.
    EXPECT_EQ(hello.GetTextPosition(3), 2);
    EXPECT_EQ(hello.GetTextPosition(100), 5);
    EXPECT_EQ(hello.GetTextPosition(0xFFFFFFFFul), -1);
    EXPECT_EQ(hello.GetCharacter(1), 0xE9u);
    EXPECT_TRUE(hello.IsUTF8StartByte(1));
    EXPECT_FALSE(hello.IsUTF8StartByte(2));
    // From byte 3 the step back skips the continuation byte at 2 and lands on 1. An offset past
    // the end counts as the end, so 99 gives the last character, at 5.
    EXPECT_EQ(hello.GetPreviousBufferPosition(3), 1);
    EXPECT_EQ(hello.GetPreviousBufferPosition(0), -1);
    EXPECT_EQ(hello.GetPreviousBufferPosition(99), 5);
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // 'a' is one.
    EXPECT_EQ(UTF8String("\x80\x80" "a").GetPreviousBufferPosition(2), -1) << "only continuation bytes before";
}

TEST(UTF8String, EncodingAndDecoding)
{
    // The composite is the encoded bytes packed into one integer, first byte highest: C3 A9
    // becomes 0xC3A9.
    struct Case
    {
        unsigned long codePoint;
        std::string bytes;
        unsigned long composite;
    };
    // The rows step through one to four bytes. A surrogate such as 0xD800 is encoded like any
    // other three-byte value, and 0x1FFFFF is the largest that fits four; one more gives no bytes
    // and composite 0.
    const Case cases[] = {
        {0x41, "A", 0x41},
        {0xE9, "\xC3\xA9", 0xC3A9},
        {0x20AC, kEuro, 0xE282AC},
        {0x1F600, "\xF0\x9F\x98\x80", 0xF09F9880},
        {0xD800, "\xED\xA0\x80", 0xEDA080},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF", 0xF7BFBFBF},
        {0x200000, "", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UTF8String::ConvertUTF32CharacterToUTF8String(c.codePoint), c.bytes) << std::hex << c.codePoint;
        EXPECT_EQ(UTF8String::ConvertUTF32CharacterToIntegerComposite(c.codePoint), c.composite) << std::hex << c.codePoint;
        // 0xF7 is not a lead byte the decoder knows.
        if (!c.bytes.empty() && c.bytes[0] != '\xF7')
        {
            EXPECT_EQ(UTF8String::ConvertUTF8StringToUTF32Character(c.bytes, 0), c.codePoint) << std::hex << c.codePoint;
        }
    }

    // Input that isn't well-formed still decodes to a value. For E2 82 the lead gives 0x2000, the
    // second byte 0x80 and the missing third 0, which makes 0x2080.
    struct Decode
    {
        std::string bytes;
        unsigned long codePoint;
    };
    const Decode decodes[] = {
        {"\xC0", 0xC0},           // an invalid lead byte is its own value
        {"\xBF", 0xBF},           // so is a stray continuation byte
        {"\xF5\x80", 0xF5},       // beyond the lead-byte ranges
        {"\xE2\x82", 0x2080},     // cut short: the missing byte counts as 0
        {"\xF0", 0},              // cut short after the lead byte
        {"", 0},
    };
    for (const Decode& d : decodes)
        EXPECT_EQ(UTF8String::ConvertUTF8StringToUTF32Character(d.bytes, 0), d.codePoint);

    // The argument is a lead byte and the result the length of its whole sequence. C1 and F5 lie
    // just outside the lead-byte ranges and count as single bytes.
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0x41), 1);
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0xC1), 1);
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0xC2), 2);
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0xEF), 3);
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0xF4), 4);
    EXPECT_EQ(UTF8String::GetNumBytesToAdd(0xF5), 1);
}

TEST(UTF8String, CachedCountFollowsEveryWayOfMakingAndChangingText)
{
    const UTF8String euro(0x20ACul);
    EXPECT_EQ(std::string(euro), kEuro);
    EXPECT_EQ(euro.Length(), 1);
    // A cached count is used as it is: the std::string base can change the
    // bytes behind its back, which shows whether a recount happened.
    UTF8String probe(0x41ul);
    probe.std::string::append("bc");
    EXPECT_EQ(probe.Length(), 1) << "made from one code point: counted, not stale";

    // The copy holds the three bytes "Abc" but still answers 1, so it took over the cached count
    // instead of recounting.
    UTF8String copy(probe);
    EXPECT_EQ(copy.Length(), 1) << "a copy keeps the flag and the count";

    UTF8String nothing(0x200000ul);
    EXPECT_EQ(nothing.Length(), 0) << "a code point without an encoding makes no character";

    UTF8String text("abc");
    // Nothing has asked for the length yet, so the first call counts all four characters,
    // including the one added through the base.
    text.std::string::append("d");
    EXPECT_EQ(text.Length(), 4) << "stale from a C string";
    // Replaces b by a three-byte character, so the byte size grows while the count stays 4. The e
    // added through the base then goes unnoticed, though the text now has five characters.
    text.SetCharacter(1, 0x20AC);
    text.std::string::append("e");
    EXPECT_EQ(text.Length(), 4) << "SetCharacter keeps the count valid";
    EXPECT_EQ(std::string(text), std::string("a") + kEuro + "cde");

    struct Change
    {
        const char* name;
        void (*apply)(UTF8String&);
        const char* result;
        int length;
    };
    // Each change starts from "abc" and is judged by its text and its new length. Erase clamps a
    // count that is too large and ignores a start behind the end. The split literals keep a hex
    // escape from taking in the b or c behind it.
    const Change changes[] = {
        {"Append text", [](UTF8String& s) { s.Append(std::string("xy")); }, "abcxy", 5},
        {"Append code point", [](UTF8String& s) { s.Append(0xE9ul); }, "abc\xC3\xA9", 4},
        {"Insert", [](UTF8String& s) { s.Insert(1, "\xC3\xA9"); }, "a\xC3\xA9" "bc", 4},
        {"Erase", [](UTF8String& s) { s.Erase(1, 100); }, "a", 1},
        {"Erase nothing", [](UTF8String& s) { s.Erase(5, 1); }, "abc", 3},
        {"Truncate", [](UTF8String& s) { s.Truncate(2); }, "ab", 2},
        {"Replace", [](UTF8String& s) { s.Replace("b", "\xC3\xA9\xC3\xA9", false); }, "a\xC3\xA9\xC3\xA9" "c", 4},
        {"assign code point", [](UTF8String& s) { s = 0x20ACul; }, kEuro, 1},
        {"assign text", [](UTF8String& s) { s = "xyz!"; }, "xyz!", 4},
    };
    for (const Change& c : changes)
    {
        UTF8String s("abc");
        // This call fills the cache with 3. Without it the length would be counted fresh after the
        // change, and a change that left an old count valid would go unnoticed.
        EXPECT_EQ(s.Length(), 3);
        c.apply(s);
        EXPECT_EQ(std::string(s), c.result) << c.name;
        EXPECT_EQ(s.Length(), c.length) << c.name;
    }

    // Erasing nothing does not mark the count stale.
    UTF8String kept("abc");
    kept.Length();
    kept.std::string::append("d");
    // The text has four characters by now, so start 5 is past the end. A recount would give 4; the
    // 3 below shows the cache was left alone.
    kept.Erase(5, 1);
    EXPECT_EQ(kept.Length(), 3);

    // The pieces are a UTF8String, a std::string and a C string; the sum has to count characters
    // over all of them.
    const UTF8String joined = UTF8String("h\xC3\xA9") + std::string("l") + "lo";
    EXPECT_EQ(std::string(joined), kHello);
    EXPECT_EQ(joined.Length(), 5);
    EXPECT_EQ((UTF8String("a") + UTF8String(kEuro)).Length(), 2);

    UTF8String moved(kHello);
    // Fills the cache before the move, so the target may take over the count but must still report
    // 5.
    moved.Length();
    UTF8String target(std::move(moved));
    EXPECT_EQ(target.Length(), 5);
}

TEST(UTF8String, SubStringAndEraseClamp)
{
    // One range serves both calls: sub is what SubString returns, and erased is what Erase leaves
    // of the same text.
    struct Case
    {
        int start;
        int count;
        const char* sub;
        const char* erased;
    };
    // A negative start uses up part of the count: from -2, four characters cover -2 to 1, and only
    // 0 and 1 exist, giving "ab". From -5, two characters end before the text begins, so nothing
    // is taken or erased.
    const Case cases[] = {
        {-2, 4, "ab", "cdef"}, {4, 10, "ef", "abcd"}, {6, 1, "", "abcdef"}, {1, 0, "", "abcdef"},
        {2, 2, "cd", "abef"},  {-5, 2, "", "abcdef"}, {0, 6, "abcdef", ""},
    };
    for (const Case& c : cases)
    {
        const UTF8String text("abcdef");
        EXPECT_EQ(std::string(text.SubString(c.start, c.count)), c.sub) << c.start << "," << c.count;
        UTF8String erased(text);
        erased.Erase(c.start, c.count);
        EXPECT_EQ(std::string(erased), c.erased) << c.start << "," << c.count;
    }

    const UTF8String hello(kHello);
    // Start and count are in characters, so two of them come back as three bytes.
    EXPECT_EQ(std::string(hello.SubString(1, 2)), "\xC3\xA9l");
    UTF8String withoutAccent(kHello);
    withoutAccent.Erase(1, 1);
    EXPECT_EQ(std::string(withoutAccent), "hllo");
    UTF8String truncated(kHello);
    truncated.Truncate(1);
    EXPECT_EQ(std::string(truncated), "h");
    // The first replacement turns "abb" into "ab", which matches again and becomes "a".
    UTF8String replacedAll("abb");
    replacedAll.Replace("ab", "a", true);
    EXPECT_EQ(std::string(replacedAll), "a");
}

TEST(UTF8String, Trim)
{
    struct Case
    {
        std::string text;
        bool front;
        bool back;
        std::string result;
    };
    // White space here includes the no-break space (C2 A0) and the en space (E2 80 82). A text of
    // nothing but blanks is emptied even with both flags off, while blanks between other
    // characters stay.
    const Case cases[] = {
        {" \t x\xC2\xA0", true, true, "x"},
        {"   ", true, true, ""},
        {"   ", false, false, ""},
        {"  x  ", false, true, "  x"},
        {"  x  ", true, false, "x  "},
        {"\xE2\x80\x82y\xE2\x80\x82", true, true, "y"},
        {"x y", true, true, "x y"},
        {"", true, true, ""},
    };
    for (const Case& c : cases)
    {
        UTF8String s(c.text);
        s.TrimWhiteSpace(c.front, c.back);
        EXPECT_EQ(std::string(s), c.result) << "'" << c.text << "'";
        // Compares with a freshly counted string, so a stale count after trimming would show.
        EXPECT_EQ(s.Length(), UTF8String(c.result).Length()) << "'" << c.text << "'";
    }

    UTF8String accents("\xC3\xA9" "abc\xC3\xA9\xC3\xA9");
    // Trims a given character instead of white space: one at the front and both at the back, whole
    // two-byte characters each time.
    accents.Trim(UTF8String("\xC3\xA9"), true, true);
    EXPECT_EQ(std::string(accents), "abc");
}

TEST(UTF8String, SplitInto)
{
    typedef std::vector<std::string> Parts;
    // With keepEmpty, leading and inner empty parts stay, but a separator at the very end adds
    // none. Empty text gives no parts at all, and an empty separator returns the text whole.
    EXPECT_EQ(Split("a,,b,", ",", false), (Parts{"a", "b"}));
    EXPECT_EQ(Split("a,,b,", ",", true), (Parts{"a", "", "b"}));
    EXPECT_EQ(Split(",a", ",", true), (Parts{"", "a"}));
    EXPECT_EQ(Split("x\xE2\x82\xACy", kEuro, false), (Parts{"x", "y"}));
    EXPECT_EQ(Split("", ",", true), Parts{});
    EXPECT_EQ(Split("abc", "", true), Parts{"abc"});

    TZVector<UTF8String> parts;
    UTF8String("h\xC3\xA9,llo").SplitInto(parts, ",", false);
    ASSERT_EQ(parts.size(), 2);
    // Parts count characters as well: three bytes, two characters.
    EXPECT_EQ(parts[0].Length(), 2);
}

TEST(UTF8String, Searches)
{
    const UTF8String abab("abab");
    struct Case
    {
        const char* name;
        int actual;
        int expected;
    };
    const UTF8String hello(kHello);
    const UTF8String list("a,b;c");
    // The index means different things. For FindLast it is the lowest position accepted, so from 3
    // only the last b is left to search. FindLastOfSet walks backwards from it: from 2 it finds
    // the comma at 1, -1 starts at the last character, and 5, the length, finds nothing. Results
    // are character indices: "lo" is at 3, though its byte offset is 4.
    const Case cases[] = {
        {"FindLast from 2", abab.FindLast('a', 2), 2},
        {"FindLast from 3", abab.FindLast('a', 3), -1},
        {"FindLast from 0", abab.FindLast('b', 0), 3},
        {"FindLastOfSet from -1", list.FindLastOfSet(",;", -1), 3},
        {"FindLastOfSet from 2", list.FindLastOfSet(",;", 2), 1},
        {"FindLastOfSet from the end", list.FindLastOfSet(",;", 5), -1},
        {"FindLastOfSet in empty text", UTF8String().FindLastOfSet(",;", -1), -1},
        {"FindFirstOfSet", list.FindFirstOfSet(";,", 0), 1},
        {"FindFirstOfSet from 2", list.FindFirstOfSet(";,", 2), 3},
        {"FindFirstOfSet none", list.FindFirstOfSet("xyz", 0), -1},
        {"Find text after an accent", hello.Find("lo", 0), 3},
        {"Find text from past it", hello.Find("h", 1), -1},
        {"Find text from a negative index", hello.Find("h", -3), 0},
        {"Find text from the end", hello.Find("o", 5), -1},
        {"Find code point", hello.Find(0xE9ul, 0), 1},
        {"Find code point after", hello.Find('l', 3), 3},
        {"Find code point absent", hello.Find('z', 0), -1},
        {"Find accent in a set", UTF8String("x\xC3\xA9").FindFirstOfSet(UTF8String("\xC3\xA9"), 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(UTF8Iterator, WalksForwardsAndBackwards)
{
    const UTF8String hello(kHello);
    std::vector<unsigned long> forwards;
    // The second argument is a character index. Next stops one past the last character, where the
    // index equals the length and the character reads as 0.
    UTF8Iterator it(hello, 0);
    for (; it.IsValid(); it.Next())
        forwards.push_back(it.GetCharacter());
    EXPECT_EQ(forwards, (std::vector<unsigned long>{'h', 0xE9, 'l', 'l', 'o'}));
    EXPECT_EQ(it.GetIndex(), 5);
    EXPECT_EQ(it.GetCharacter(), 0u);
    EXPECT_EQ(it.Next(), 0u) << "nothing moves at the end";
    EXPECT_EQ(it.GetIndex(), 5);

    std::vector<unsigned long> backwards;
    // Prev steps first and then returns the character it reached, so starting from the end the
    // first one is o. It returns 0 once it has moved before the start.
    while (it.Prev() != 0)
        backwards.push_back(it.GetCharacter());
    EXPECT_EQ(backwards, (std::vector<unsigned long>{'o', 'l', 'l', 0xE9, 'h'}));
    EXPECT_EQ(it.GetBufferPosition(), UTF8Iterator::kBeforeStart);
    EXPECT_EQ(it.GetIndex(), -1);
    EXPECT_FALSE(it.IsValid());

    UTF8Iterator atSecond(hello, 1);
    EXPECT_EQ(atSecond.GetCharacter(), 0xE9u);
    EXPECT_EQ(atSecond.GetBufferPosition(), 1u);
    // ReadNext looks ahead without moving. The Prev below proves it: from the accented letter it
    // reaches h, whereas from l it would have come back to the accented letter.
    EXPECT_EQ(atSecond.ReadNext(), static_cast<unsigned long>('l'));
    EXPECT_EQ(atSecond.Prev(), static_cast<unsigned long>('h'));
    EXPECT_EQ(atSecond.Prev(), 0u);
    EXPECT_EQ(atSecond.GetIndex(), -1);

    UTF8Iterator last(hello, 4);
    EXPECT_EQ(last.GetCharacter(), static_cast<unsigned long>('o'));
    EXPECT_EQ(last.ReadNext(), 0u);

    const UTF8String empty;
    UTF8Iterator none(empty, 0);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetCharacter(), 0u);

    // A sequence cut short by the end of the text: one step to the end, no read past it.
    const UTF8String cut("a\xE2\x82");
    UTF8Iterator walk(cut, 1);
    EXPECT_EQ(walk.GetCharacter(), 0x2080u);
    EXPECT_EQ(walk.Next(), 0u);
    // The lead byte promises three bytes but only two are there, so the step ends at the size of
    // the text, 3, and not at 4.
    EXPECT_EQ(walk.GetBufferPosition(), 3u);
}

TEST(Utils, PercentEscaping)
{
    // This leaves more characters alone than URL::Encode, which also escapes '-', '~' and '/'.
    // Both escape each byte of a multi-byte character separately.
    EXPECT_EQ(std::string(Utils::ToPercentEscaped(UTF8String("a-Z_0.~!$'()*+,;=:/"))), "a-Z_0.~!$'()*+,;=:/");
    EXPECT_EQ(std::string(Utils::ToPercentEscaped(UTF8String("a b?c@d&e%"))), "a%20b%3Fc%40d%26e%25");
    EXPECT_EQ(std::string(Utils::ToPercentEscaped(UTF8String(kHello))), "h%C3%A9llo");
}
