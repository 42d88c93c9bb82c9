#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The text file of a puzzle level: a version, a name, a palette, sixteen grid
// rows (the bottom row first) and the stored solution, one move a line. The
// reader and the writer here touch no file, node or clock.
namespace PuzzleFile
{
constexpr int SIZE = 16;
// Only this much of a file is read; the rest is ignored, even mid-line.
constexpr size_t MAX_BYTES = 4096;
// The header lines and the grid rows.
constexpr size_t MIN_LINES = 3 + SIZE;

// [row][column], row 0 the bottom row.
using Grid = std::array<std::array<int, SIZE>, SIZE>;

struct Move
{
    int row = 0;
    int column = 0;
    bool operator==(const Move& other) const { return row == other.row && column == other.column; }
};

struct Contents
{
    float version = 2.0f;
    int palette = 0;
    Grid grid{};
    std::vector<Move> moves;
};

// Every cell empty.
Grid EmptyGrid();

// "puzzles/Puzzle<level>.TXT", or "puzzles/Puzzle<land>_<node>.TXT" on a
// quest level; empty for a negative level.
std::string FileName(int level, bool quest, int land, int node);

// Splits at LF; empty pieces give no line.
std::vector<std::string> SplitLines(const char* bytes, size_t count);
// Cuts comments from ";", removes CR and LF and trims blanks (space, tab,
// en space, no-break space) from both ends. An emptied line stays.
void CleanLine(std::string& line);
// Leading white space, sign, digits up to the first other character; 0
// without digits. Values beyond int saturate.
int ReadInteger(const std::string& text);
// The version line: "<" and ">" removed, then a decimal float (0 without one).
float ReadVersion(const std::string& line);
// The palette line: "#" removed, then an integer.
int ReadPalette(const std::string& line);
// The numbers of a grid or move line: split at spaces, runs count as one.
std::vector<int> ReadNumbers(const std::string& line);

// A value a cell may hold: empty or a block type of the board.
bool IsBlockType(int value);

// Reads the bytes into contents. False, with contents untouched, when the
// text has fewer lines than the header and the grid. Values that would lead
// outside the grids are mended (unknown cell types empty, moves off the grid
// skipped, short grid lines padded with empty cells, short move lines
// skipped, the palette clamped into 0 to 8), each with one stderr line that
// names the source and the line.
bool Parse(const char* bytes, size_t count, const std::string& source, Contents& contents);

// The grid rows (bottom first) and the moves as the file holds them: each
// value followed by one space, each line ending in CR LF.
std::string Write(const Grid& grid, const std::vector<Move>& moves);
} // namespace PuzzleFile
