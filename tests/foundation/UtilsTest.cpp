/*
 * Checks the text helpers in Utils, the fastvector buffer type and TZException. Utils is covered
 * in both directions, numbers to text and text to numbers, then formatting, replacing, trimming,
 * splitting, times and character classes. Most tests are tables of input and expected output that
 * spell out the edge cases callers can rely on. The fastvector test is one sequence in which every
 * step starts from the state the step before left. The replace table runs each case through
 * UTF8String too, since both must follow the same rule.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TZException.h"
#include "core/Utils.h"
#include "core/fastvector.h"

using namespace TZ2;

namespace
{
// The first element is there before the call, so the result is right only if SplitString appends
// and leaves existing elements alone.
std::vector<std::string> Split(const std::string& text, const std::string& separator, bool keepEmpty)
{
    TZVector<std::string> out;
    out.push_back("kept");
    Utils::SplitString(text, out, separator, keepEmpty);
    return std::vector<std::string>(out.begin() + 1, out.end());
}
} // namespace

TEST(Utils, NumbersToText)
{
    struct Case
    {
        std::string actual;
        std::string expected;
    };
    // For doubles the second argument is the number of decimals, with -1 for the default of six,
    // and the third drops trailing zeros: 2.50 becomes 2.5 and 3.00 becomes 3, but the zeros of 10
    // and 100 must stay. The width of ToHexString is a minimum, so eight digits aren't cut to 2.
    // ToPointerString pads to eight digits and also grows. ToNumberString groups by three, and its
    // separator may be several bytes long.
    const Case cases[] = {
        {Utils::ToString(-42), "-42"},
        {Utils::ToString(4000000000u), "4000000000"},
        {Utils::ToString(-5000000000L), "-5000000000"},
        {Utils::ToString(9000000000000LL), "9000000000000"},
        {Utils::ToString(0.1), "0.1"},
        {Utils::ToString(1234567.0), "1.23457e+06"},
        {Utils::ToString(1.0, -1, true), "1"},
        {Utils::ToString(1.5, -1, false), "1.500000"},
        {Utils::ToString(0.0, 2, true), "0"},
        {Utils::ToString(2.5, 2, true), "2.5"},
        {Utils::ToString(3.0, 2, true), "3"},
        {Utils::ToString(2.5, 2, false), "2.50"},
        {Utils::ToString(10.0, 0, true), "10"},
        {Utils::ToString(100.0, 1, true), "100"},
        {Utils::ToString(-0.5, 3, true), "-0.5"},
        {Utils::ToString(1e300, -1, false).substr(0, 4), "1000"},
        {Utils::ToHexString(255, 4), "00FF"},
        {Utils::ToHexString(255, 0), "FF"},
        {Utils::ToHexString(0xDEADBEEF, 2), "DEADBEEF"},
        {Utils::ToPointerString(reinterpret_cast<const void*>(0x1234)), "0x00001234"},
        {Utils::ToPointerString(reinterpret_cast<const void*>(0x7FFF12345678ull)), "0x7FFF12345678"},
        {Utils::ToNumberString(0, ","), "0"},
        {Utils::ToNumberString(100, ","), "100"},
        {Utils::ToNumberString(999, ","), "999"},
        {Utils::ToNumberString(1000, "_"), "1_000"},
        {Utils::ToNumberString(1234, ","), "1,234"},
        {Utils::ToNumberString(1234567, "."), "1.234.567"},
        {Utils::ToNumberString(1000, "\xE2\x80\x82"), "1\xE2\x80\x82" "000"},
        {Utils::ToNumberString(static_cast<unsigned int>(-1), ","), "4,294,967,295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // 301 digits before the point, the point itself and six decimals make 308.
    EXPECT_EQ(Utils::ToString(1e300, -1, false).size(), 308u) << "longer than the stack buffer";
}

TEST(Utils, TextToNumbers)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // A '#' or "0x" prefix means hexadecimal. Parsing stops at the first character that doesn't
    // fit, so "12abc" gives 12, and text without digits gives 0. Eight f digits fill all 32 bits,
    // which reads as -1.
    const Case cases[] = {
        {"#ff", 255}, {"0x1A", 26}, {"0X1a", 26}, {"012", 0}, {"0123", 0}, {"01", 1},   {"0", 0},
        {"12abc", 12}, {"", 0},     {"-7", -7},   {" 42", 42}, {"abc", 0}, {"#", 0},    {"0x", 0},
        {"#ffffffff", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ParseInt(c.text), c.value) << "'" << c.text << "'";

    // These values need more than 32 bits: ten f digits are 40 bits, so a result cut to an int
    // would differ.
    EXPECT_EQ(Utils::ParseInt64("#ffffffffff"), 0xFFFFFFFFFFLL);
    EXPECT_EQ(Utils::ParseInt64("0x100000000"), 0x100000000LL);
    EXPECT_EQ(Utils::ParseInt64("-9000000000"), -9000000000LL);
    EXPECT_EQ(Utils::ParseInt64("012"), 0);
    // The exponent is read and the x behind it ignored, as with the integer parsers.
    EXPECT_DOUBLE_EQ(Utils::ParseDouble("2.5e3x"), 2500.0);
    EXPECT_DOUBLE_EQ(Utils::ParseDouble("nope"), 0.0);
    EXPECT_FLOAT_EQ(Utils::ParseFloat("-0.25"), -0.25f);
    EXPECT_FLOAT_EQ(Utils::ParseFloat(""), 0.0f);
}

TEST(Utils, PrintfReturnsTextsOfAnyLength)
{
    EXPECT_EQ(Utils::Printf("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(Utils::Printf("%s", ""), "");
    // The lengths lie around 256 and far beyond it. The two brackets add 2, so even the shortest
    // result has 257 characters.
    for (size_t length : {size_t(255), size_t(256), size_t(300), size_t(100000)})
    {
        const std::string text(length, 'q');
        const std::string formatted = Utils::Printf("<%s>", text.c_str());
        EXPECT_EQ(formatted.size(), length + 2);
        EXPECT_EQ(formatted, "<" + text + ">");
    }
}

TEST(Utils, ByteVectorFallsBackToItsFixedBuffer)
{
    char fixed[16];
    // The vector works in memory the caller owns, so fixed has to outlive it; being declared
    // first, it is destroyed last.
    fastvector<char> v(fixed, sizeof fixed);
    v.resize(10, 'a');
    EXPECT_EQ(v.begin(), fixed);
    EXPECT_EQ(v.capacity(), 16u);

    // 40 doesn't fit into 16, so the contents move to other storage. The ten old elements come
    // along, and the fill value is used only for the 30 new ones.
    v.resize(40, 'b');
    EXPECT_NE(v.begin(), fixed);
    EXPECT_EQ(v.capacity(), 40u) << "grows to exactly the size asked";
    EXPECT_EQ(std::string(v.begin(), v.end()), std::string(10, 'a') + std::string(30, 'b'));

    const char inserted[] = "XY";
    // Grows to a capacity of 50 and in the same step inserts a range before the given position,
    // here behind the first two elements: 40 + 2 = 42 in all.
    v.reallocate(50, v.begin() + 2, inserted, inserted + 2);
    EXPECT_EQ(std::string(v.begin(), v.end()), "aaXY" + std::string(8, 'a') + std::string(30, 'b'));
    v.erase(v.begin(), v.begin() + 4);
    EXPECT_EQ(v.size(), 38u);
    // When shrinking, the fill value isn't used: the first three elements stay and no z appears.
    v.resize(3, 'z');
    EXPECT_EQ(std::string(v.begin(), v.end()), "aaa");

    // Lets go of the larger storage and returns to the caller's buffer, empty and with its
    // capacity of 16.
    v.release();
    EXPECT_EQ(v.begin(), fixed);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), 16u);
}

TEST(Utils, ReplaceTrimAndSplit)
{
    std::string text = "aaaa";
    // Each result is searched again: "aaaa", "aaa", "aa", "a". The return value tells whether
    // anything was replaced.
    EXPECT_TRUE(Utils::Replace(text, "aa", "a", true));
    EXPECT_EQ(text, "a");
    text = "x.y.z";
    // Without the last flag only the first match is replaced, so the second dot stays.
    EXPECT_TRUE(Utils::Replace(text, ".", "::", false));
    EXPECT_EQ(text, "x::y.z");
    EXPECT_FALSE(Utils::Replace(text, "q", "r", true));
    // A replacement holding what it replaces ends after one pass.
    text = "a-b-c";
    EXPECT_TRUE(Utils::Replace(text, "-", "--", true));
    EXPECT_EQ(text, "a--b--c");
    EXPECT_FALSE(Utils::Replace(text, "", "x", true));

    struct TrimCase
    {
        const char* text;
        bool front;
        bool back;
        const char* result;
        bool changed;
    };
    // The return value tells whether the text changed. A text made up only of blanks is emptied
    // even with both flags off, and that counts as a change; with other characters present, the
    // flags decide.
    const TrimCase trims[] = {
        {"  x  ", true, true, "x", true}, {"  x  ", true, false, "x  ", true}, {"  x  ", false, true, "  x", true},
        {"  x  ", false, false, "  x  ", false}, {"   ", false, false, "", true}, {"", true, true, "", false},
        {"x", true, true, "x", false},
    };
    for (const TrimCase& c : trims)
    {
        std::string s = c.text;
        EXPECT_EQ(Utils::TrimString(s, " ", c.front, c.back), c.changed) << "'" << c.text << "'";
        EXPECT_EQ(s, c.result) << "'" << c.text << "'";
    }

    typedef std::vector<std::string> Parts;
    // A separator of several characters is matched as a whole. With keepEmpty, empty parts at the
    // front and in the middle are kept, but a separator at the end adds none.
    EXPECT_EQ(Split("a::b", ":", false), (Parts{"a", "b"}));
    EXPECT_EQ(Split("a::b", ":", true), (Parts{"a", "", "b"}));
    EXPECT_EQ(Split("a,,b,", ",", true), (Parts{"a", "", "b"}));
    EXPECT_EQ(Split(",a", ",", true), (Parts{"", "a"}));
    EXPECT_EQ(Split(",a", ",", false), (Parts{"a"}));
    EXPECT_EQ(Split("a--b", "--", false), (Parts{"a", "b"}));
    EXPECT_EQ(Split("", ",", true), Parts{});
    EXPECT_EQ(Split("ab", "", true), Parts{"ab"});
}

// Both replace functions share one rule: search from the start again only
// while each replacement shortens the text; else go on behind the inserted text.
TEST(Utils, ReplaceAlwaysEnds)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        bool all;
        const char* expected;
        bool replaced;
    };
    // In the first row the match at 1 turns "aab" into "abbaa", which has "ab" at its front again.
    // Searching from the start would grow the text without end, so the search goes on behind the
    // inserted "bbaa". In the third row every replacement shortens the text, so starting over must
    // end.
    const Case cases[] = {
        {"aab", "ab", "bbaa", true, "abbaa", true},  // the new text makes a new match at its front
        {"aaa", "a", "aa", true, "aaaaaa", true},
        {"    ", "  ", " ", true, " ", true},        // runs of blanks collapse in cascade
        {"aaaa", "aa", "a", true, "a", true},        // overlapping matches, shorter
        {"aaa", "aa", "bb", true, "bba", true},      // overlapping matches, same length
        {"xab", "ab", "c", true, "xc", true},        // old text at the end
        {"abab", "ab", "ba", true, "baba", true},    // same length: "bab" would match again from the start
        {"aab", "ab", "bbaa", false, "abbaa", true},
        {"abc", "", "x", true, "abc", false},        // empty old text
        {"abc", "q", "r", true, "abc", false},
    };
    for (const Case& c : cases)
    {
        std::string bytes = c.text;
        EXPECT_EQ(Utils::Replace(bytes, c.from, c.to, c.all), c.replaced) << c.text << " " << c.from;
        EXPECT_EQ(bytes, c.expected) << c.text << " " << c.from << " -> " << c.to;
        // The same case through UTF8String; only the text is compared here, not a return value.
        UTF8String text(c.text);
        text.Replace(c.from, c.to, c.all);
        EXPECT_EQ(std::string(text), c.expected) << c.text << " " << c.from << " -> " << c.to;
    }
}

TEST(Utils, Times)
{
    struct Case
    {
        unsigned long ms;
        bool showMinutes;
        bool padMinutes;
        const char* text;
    };
    // Parts of a second are dropped, so 59999 gives 59. Below a minute only two-digit seconds
    // appear unless showMinutes asks for the minutes. Minutes aren't padded by default, even
    // behind hours: 3723000 ms is 1 h, 2 min and 3 s, "1:2:03", or "1:02:03" with padMinutes.
    const Case cases[] = {
        {59999, false, false, "59"},       {60000, false, false, "1:00"},    {65000, false, false, "1:05"},
        {5000, false, false, "05"},        {5000, true, true, "00:05"},      {5000, true, false, "0:05"},
        {3723000, false, false, "1:2:03"}, {3723000, false, true, "1:02:03"}, {36000000, false, false, "10:0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::LongToTimeStr(c.ms, c.showMinutes, c.padMinutes), c.text) << c.ms;

    // Starting at -1 shows up any output that LongToTime would leave unset; the odd 999 ms are
    // dropped.
    int h = -1, m = -1, s = -1;
    Utils::LongToTime(3723999, h, m, s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 3);
}

TEST(Utils, CharacterClasses)
{
    struct Case
    {
        unsigned int c;
        bool space, breakingSpace, newLine, whitespace, breakingWhitespace, hyphen;
    };
    // No-break spaces (0xA0, 0x202F) are spaces but not breaking ones. A tab is white space
    // without being a space, and line ends count as breaking white space. The zero-width space
    // 0x200B breaks, while 0x200C belongs to no class.
    const Case cases[] = {
        {0x20, true, true, false, true, true, false},    {0xA0, true, false, false, true, false, false},
        {0x202F, true, false, false, true, false, false}, {0x200B, true, true, false, true, true, false},
        {0x3000, true, true, false, true, true, false},  {0x09, false, false, false, true, true, false},
        {0x0A, false, false, true, true, true, false},    {0x2029, false, false, true, true, true, false},
        {0x2D, false, false, false, false, false, true},  {0x2015, false, false, false, false, false, true},
        {0xFF0D, false, false, false, false, false, true}, {0x200C, false, false, false, false, false, false},
        {'a', false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Utils::IsSpace(c.c), c.space) << std::hex << c.c;
        EXPECT_EQ(Utils::IsBreakingSpace(c.c), c.breakingSpace) << std::hex << c.c;
        EXPECT_EQ(Utils::IsNewLine(c.c), c.newLine) << std::hex << c.c;
        EXPECT_EQ(Utils::IsWhitespace(c.c), c.whitespace) << std::hex << c.c;
        EXPECT_EQ(Utils::IsBreakingWhitespace(c.c), c.breakingWhitespace) << std::hex << c.c;
        EXPECT_EQ(Utils::IsHyphen(c.c), c.hyphen) << std::hex << c.c;
    }
}

TEST(TZException, FormatsItsMessageAndKeepsItsFields)
{
    try
    {
        throw TZException("Lua state not available!");
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Lua state not available!");
    }

    // The number and the two texts are stored as given; only the fourth argument is a format,
    // filled from those after it.
    const TZException numbered(3, "first", "second", "%s=%d", "x", 5);
    EXPECT_STREQ(numbered.what(), "x=5");
    EXPECT_EQ(numbered.GetNumber(), 3);
    EXPECT_STREQ(numbered.GetFirstText(), "first");
    EXPECT_STREQ(numbered.GetSecondText(), "second");

    // A std::string is taken as a format too, so the 4 fills %d. Without a number and texts the
    // fields are 0 and null.
    TZException fromString(std::string("%d apples"), 4);
    EXPECT_STREQ(fromString.what(), "4 apples");
    EXPECT_EQ(fromString.GetNumber(), 0);
    EXPECT_EQ(fromString.GetFirstText(), nullptr);

    TZException copy(numbered);
    EXPECT_STREQ(copy.what(), "x=5");
    // Assignment replaces the number as well as the message: 3 becomes 0.
    copy = fromString;
    EXPECT_STREQ(copy.what(), "4 apples");
    EXPECT_EQ(copy.GetNumber(), 0);

    // Without a format the message is an empty string, not null.
    const TZException plain(7, "a", nullptr);
    EXPECT_STREQ(plain.what(), "");

    // Messages are cut at 65,535 bytes instead of overflowing.
    const std::string huge(100000, 'm');
    // The long text comes in through %s, so the limit applies to the formatted result and not just
    // to the format.
    const TZException longOne("%s", huge.c_str());
    EXPECT_EQ(std::string(longOne.what()).size(), 65535u);
}
