// The puzzle file's reader and writer on literal texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/PuzzleFile.h"

using namespace PuzzleFile;

namespace
{
// A grid whose cell (r, c) holds colour 2 * ((r + c) % 6), except row 0,
// column 0, which holds a super bomb, so that row order shows.
Grid SampleGrid()
{
    Grid grid;
    for (int r = 0; r < SIZE; ++r)
        for (int c = 0; c < SIZE; ++c)
            grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = 2 * ((r + c) % 6);
    // The rest of the pattern holds only even values from 0 to 10, so 80 occurs once and a
    // reversed row order would move it.
    grid[0][0] = 80;
    return grid;
}

std::string Header() { return "<2.0>\n\"Sample\"\n#3\n"; }

std::string GridLines(const Grid& grid, const std::string& end)
{
    std::string text;
    for (const auto& row : grid)
    {
        for (int value : row)
            text += std::to_string(value) + " ";
        text += end;
    }
    return text;
}

Contents Read(const std::string& text, bool expectRead = true)
{
    Contents contents;
    EXPECT_EQ(expectRead, Parse(text.data(), text.size(), "test", contents)) << text;
    return contents;
}
} // namespace

TEST(PuzzleFile, CrLfAndLfFilesReadTheSameBottomRowFirst)
{
    const Grid grid = SampleGrid();
    const std::string lf = Header() + GridLines(grid, "\n") + "4 7\n0 0\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {lf, crlf})
    {
        const Contents contents = Read(text);
        EXPECT_FLOAT_EQ(2.0f, contents.version);
        EXPECT_EQ(3, contents.palette);
        EXPECT_EQ(grid, contents.grid);
        EXPECT_EQ(80, contents.grid[0][0]) << "the first grid line is the bottom row";
        EXPECT_EQ((std::vector<Move>{{4, 7}, {0, 0}}), contents.moves);
    }
}

TEST(PuzzleFile, EmptiedLinesKeepTheirPlaceButEmptyPiecesAreNoLines)
{
    const Grid grid = SampleGrid();
    // LF-only blank lines anywhere vanish.
    const Contents skipped = Read("\n\n" + Header() + "\n" + GridLines(grid, "\n\n") + "\n4 7\n\n");
    EXPECT_EQ(grid, skipped.grid);
    EXPECT_EQ((std::vector<Move>{{4, 7}}), skipped.moves);

    // A comment-only line before the grid, or a lone CR, takes the place of
    // row 0: every row moves up one and the last grid line becomes a move.
    for (const std::string& filler : {std::string("; a comment\n"), std::string(" \t\r\n")})
    {
        const Contents shifted = Read(Header() + filler + GridLines(grid, "\n"));
        // The filler yields no numbers, and cells without a number read as -1, so row 0 is empty
        // from end to end.
        for (int c = 0; c < SIZE; ++c)
            EXPECT_EQ(-1, shifted.grid[0][static_cast<size_t>(c)]);
        for (int r = 1; r < SIZE; ++r)
            EXPECT_EQ(grid[static_cast<size_t>(r - 1)], shifted.grid[static_cast<size_t>(r)]);
        ASSERT_EQ(1u, shifted.moves.size());
        EXPECT_EQ((Move{grid[15][0], grid[15][1]}), shifted.moves[0]);
    }
}

TEST(PuzzleFile, HeaderLines)
{
    struct Case
    {
        const char* line;
        float version;
    };
    for (const Case& c : {Case{"<2.0>", 2.0f}, Case{"2.0", 2.0f}, Case{"2.0  ; v", 2.0f}, Case{"< 1.5e1 >", 15.0f},
                          Case{"none", 0.0f}})
    {
        std::string line = c.line;
        CleanLine(line);
        EXPECT_FLOAT_EQ(c.version, ReadVersion(line)) << c.line;
    }
    EXPECT_EQ(3, ReadPalette("3"));
    EXPECT_EQ(3, ReadPalette("#3"));
    EXPECT_EQ(0, ReadPalette("#"));

    // Blanks of both kinds of UTF-8 space are trimmed with the others.
    std::string name = "\xC2\xA0\t \"Name \xE2\x80\x82 here\"\xE2\x80\x82 \xC2\xA0";
    CleanLine(name);
    EXPECT_EQ("\"Name \xE2\x80\x82 here\"", name);
}

TEST(PuzzleFile, NumbersOfALine)
{
    EXPECT_EQ((std::vector<int>{1, 2, -3}), ReadNumbers("1    2 -3"));
    EXPECT_EQ((std::vector<int>{1}), ReadNumbers("1\t2")) << "tabs do not separate";
    EXPECT_EQ((std::vector<int>{0, 7}), ReadNumbers("x 7y"));
    EXPECT_EQ(2147483647, ReadInteger("99999999999999999999"));
    // Numbers out of range stop at the limits of int. The lowest one is written as a subtraction
    // because 2147483648 alone does not fit an int.
    EXPECT_EQ(-2147483647 - 1, ReadInteger("-99999999999999999999"));
}

TEST(PuzzleFile, FileNames)
{
    EXPECT_EQ("puzzles/Puzzle5_3.TXT", FileName(1, true, 5, 3));
    EXPECT_EQ("puzzles/Puzzle12.TXT", FileName(12, false, 5, 3));
    // With the flag set, the name is built from the last two numbers, which may be negative; the
    // first number is left out but must still not be negative, as the last case shows.
    EXPECT_EQ("puzzles/Puzzle-2_3.TXT", FileName(4, true, -2, 3));
    EXPECT_EQ("", FileName(-1, false, 0, 0));
    EXPECT_EQ("", FileName(-1, true, 5, 3));
}

TEST(PuzzleFile, ValuesThatWouldLeaveTheGridsAreMended)
{
    Grid grid = SampleGrid();
    std::string text = "2.0\nname\n12\n";
    for (int r = 0; r < SIZE; ++r)
    {
        std::string line;
        for (int c = 0; c < SIZE; ++c)
            line += std::to_string(grid[static_cast<size_t>(r)][static_cast<size_t>(c)]) + "  ";
        if (r == 1)
            line = "0 1 99999 -7 142 179 160 178 148 41"; // unknown types, and only ten numbers
        if (r == 2)
            line += "17"; // a 17th number is ignored
        text += line + "\n";
    }
    text += "4 7 9\n16 0\n0 -1\n5\n; just a comment\n15 15\n";
    const Contents contents = Read(text);
    // Palette 12 is brought down to 8, and -4 further below is brought up to 0.
    EXPECT_EQ(8, contents.palette);
    // The known types 0, 160, 178 and 148 stay in their columns; the six others turn into -1 in
    // place, without closing up, and so do the six columns the line has no number for.
    EXPECT_EQ((std::array<int, SIZE>{0, -1, -1, -1, -1, -1, 160, 178, 148, -1, -1, -1, -1, -1, -1, -1}),
              contents.grid[1]);
    EXPECT_EQ(grid[2], contents.grid[2]);
    // "4 7 9" loses its third number, "16 0" and "0 -1" fall outside 0 to 15, "5" lacks its second
    // number, and the comment line holds none, so two moves are left.
    EXPECT_EQ((std::vector<Move>{{4, 7}, {15, 15}}), contents.moves);
    EXPECT_EQ(0, Read("2.0\nname\n-4\n" + GridLines(grid, "\n")).palette);
}

TEST(PuzzleFile, TooShortAFileChangesNothing)
{
    Contents contents;
    // These values differ from the 2.0 and 3 in the header, so a partial read that stored the
    // header before failing would show.
    contents.version = 7.0f;
    contents.palette = 5;
    contents.grid = EmptyGrid();
    contents.moves = {{1, 1}};
    const Contents before = contents;
    std::string text = Header() + GridLines(SampleGrid(), "\n");
    // Searching from size - 2 passes over the final newline and finds the one before it; erasing
    // after that leaves three header lines and fifteen of the sixteen rows.
    text.erase(text.rfind('\n', text.size() - 2) + 1); // the last grid line goes
    EXPECT_FALSE(Parse(text.data(), text.size(), "short", contents));
    EXPECT_EQ(before.version, contents.version);
    EXPECT_EQ(before.palette, contents.palette);
    EXPECT_EQ(before.grid, contents.grid);
    EXPECT_EQ(before.moves, contents.moves);
    EXPECT_FALSE(Parse(nullptr, 0, "empty", contents));
}

TEST(PuzzleFile, OnlyTheFirst4096BytesCount)
{
    std::string text = Header() + GridLines(SampleGrid(), "\n") + "0 0\n;";
    // A comment fills up to three bytes before the limit, so the limit cuts "1 13" after "1 1".
    text += std::string(MAX_BYTES - 3 - 1 - text.size(), 'x') + "\n";
    // Exactly three bytes are left, which take 1, a space and 1; the 3 and the newline fall
    // outside, so the last line also counts without its line end.
    ASSERT_EQ(MAX_BYTES - 3, text.size());
    text += "1 13\n";
    EXPECT_EQ((std::vector<Move>{{0, 0}, {1, 1}}), Read(text).moves);
}

TEST(PuzzleFile, WriterFormatAndRoundTrip)
{
    Grid grid = EmptyGrid();
    grid[0][0] = 0;
    grid[15][15] = 94;
    const std::vector<Move> moves{{0, 0}, {15, 3}};
    const std::string text = Write(grid, moves);
    EXPECT_EQ(0u, text.find("0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 \r\n"));
    const std::string end = "-1 94 \r\n0 0\r\n15 3\r\n";
    EXPECT_EQ(text.size() - end.size(), text.rfind(end));

    for (const Grid& g : {grid, SampleGrid()})
    {
        // The writer puts out only grid and moves, so the three header lines are supplied here to
        // make a text Parse accepts.
        const Contents contents = Read("<2.0>\r\n\"Round trip\"\r\n#4\r\n" + Write(g, moves));
        EXPECT_EQ(g, contents.grid);
        EXPECT_EQ(moves, contents.moves);
    }
}
