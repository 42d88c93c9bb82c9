/*
 * Turns the text of a puzzle level into a grid and a list of moves, and turns those two back into
 * text. Parse splits the bytes into lines, cleans each one, then reads the header, the grid rows
 * and the moves in that fixed order with one running index. Too few lines make it fail; any other
 * bad value is mended or skipped and reported, and the reading goes on.
 */
#include "main/PuzzleFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "core/Utils.h"
#include "main/BlockTypes.h"
#include "platform/Platform.h"

namespace PuzzleFile
{
namespace
{
const int LAST_PALETTE = 8;

// Spelled out so that the answer depends neither on the locale nor on the sign of a byte above
// 127.
bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The characters are a set, not a phrase: each is removed wherever it stands in the text.
void Remove(std::string& text, const char* characters)
{
    text.erase(std::remove_if(text.begin(), text.end(),
                              [&](char c) { return std::string(characters).find(c) != std::string::npos; }),
               text.end());
}

// The line counts from 0 over what SplitLines gave. Empty pieces are not among those, so the
// printed number can be lower than an editor's.
void Report(const std::string& source, size_t line, const char* what)
{
    TZ2::Platform::OutputDebugStringFormat("puzzle file %s, line %zu: %s\n", source.c_str(), line + 1, what);
}
} // namespace

Grid EmptyGrid()
{
    Grid grid;
    for (auto& row : grid)
        row.fill(-1);
    return grid;
}

std::string FileName(int level, bool quest, int land, int node)
{
    if (level < 0)
        return std::string();
    if (quest)
        return "puzzles/Puzzle" + std::to_string(land) + "_" + std::to_string(node) + ".TXT";
    return "puzzles/Puzzle" + std::to_string(level) + ".TXT";
}

std::vector<std::string> SplitLines(const char* bytes, size_t count)
{
    TZ2::TZVector<std::string> lines;
    TZ2::Utils::SplitString(std::string(bytes, count), lines, "\n", false);
    return std::vector<std::string>(lines.begin(), lines.end());
}

void CleanLine(std::string& line)
{
    // The comment is cut before the trim so that the blanks in front of it go too: "3 4 ; start"
    // becomes "3 4 " and then "3 4".
    const size_t comment = line.find(';');
    if (comment != std::string::npos)
        line.erase(comment);
    Remove(line, "\r\n");
    TZ2::UTF8String trimmed(line);
    trimmed.TrimWhiteSpace(true, true);
    line = trimmed;
}

int ReadInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpaceByte(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Capping at 2147483648 keeps the next multiplication by ten within long long, however
        // many digits follow. It is one above INT_MAX so that "-2147483648" still reaches INT_MIN;
        // without the minus the final clamp brings it down to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float ReadVersion(const std::string& line)
{
    std::string text = line;
    Remove(text, "<>");
    // strtof skips leading white space and stops where the number ends.
    return std::strtof(text.c_str(), nullptr);
}

int ReadPalette(const std::string& line)
{
    std::string text = line;
    Remove(text, "#");
    return ReadInteger(text);
}

// Only spaces separate. A token without digits counts as 0 and is not dropped, so the numbers
// after it keep their columns.
std::vector<int> ReadNumbers(const std::string& line)
{
    TZ2::TZVector<std::string> tokens;
    TZ2::Utils::SplitString(line, tokens, " ", false);
    std::vector<int> numbers;
    for (const std::string& token : tokens)
        numbers.push_back(ReadInteger(token));
    return numbers;
}

// The named types pass whatever their number; otherwise only even values from 0 to BLOCK_ICICLE
// do.
bool IsBlockType(int value)
{
    if (value == BLOCK_EMPTY || value == BLOCK_SLIMED || value == BLOCK_ERASER || value == BLOCK_BONUS ||
        value == BLOCK_LAST_LINE || value == BLOCK_HINT || value == BLOCK_ICICLE_TIP)
        return true;
    return value >= 0 && value <= BLOCK_ICICLE && value % 2 == 0;
}

bool Parse(const char* bytes, size_t count, const std::string& source, Contents& contents)
{
    count = std::min(count, MAX_BYTES);
    std::vector<std::string> lines = SplitLines(bytes, count);
    for (auto& line : lines)
        CleanLine(line);
    // From here on there are at least 19 lines, so the three header lines and sixteen grid rows
    // below need no bounds check. Nothing has been written to contents yet.
    if (lines.size() < MIN_LINES)
    {
        TZ2::Platform::OutputDebugStringFormat("puzzle file %s: only %zu of at least %zu lines; not read\n",
                                               source.c_str(), lines.size(), MIN_LINES);
        return false;
    }
    size_t index = 0;
    contents.version = ReadVersion(lines[index++]);
    ++index; // the name, which nothing keeps
    int palette = ReadPalette(lines[index]);
    if (palette < 0 || palette > LAST_PALETTE)
    {
        Report(source, index, "palette out of 0 to 8, clamped");
        palette = std::clamp(palette, 0, LAST_PALETTE);
    }
    contents.palette = palette;
    ++index;

    for (int row = 0; row < SIZE; ++row, ++index)
    {
        const std::vector<int> numbers = ReadNumbers(lines[index]);
        if (numbers.size() < static_cast<size_t>(SIZE))
            Report(source, index, "fewer than 16 cells, the rest left empty");
        // Gathers the bad cells of a row into one report. Numbers past the sixteenth are ignored
        // without one.
        bool unknown = false;
        for (int column = 0; column < SIZE; ++column)
        {
            int value = static_cast<size_t>(column) < numbers.size() ? numbers[static_cast<size_t>(column)] : -1;
            if (!IsBlockType(value))
            {
                unknown = true;
                value = -1;
            }
            contents.grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = value;
        }
        if (unknown)
            Report(source, index, "a cell that is no block type, left empty");
    }

    // Drops moves left from an earlier use of contents; the grid needs no clearing, as the loop
    // above writes each cell.
    contents.moves.clear();
    for (; index < lines.size(); ++index)
    {
        const std::vector<int> numbers = ReadNumbers(lines[index]);
        // A comment or blank line among the moves is no fault.
        if (numbers.empty() && lines[index].empty())
            continue;
        if (numbers.size() < 2)
        {
            Report(source, index, "a move without row and column, skipped");
            continue;
        }
        const Move move{numbers[0], numbers[1]};
        if (move.row < 0 || move.row >= SIZE || move.column < 0 || move.column >= SIZE)
        {
            Report(source, index, "a move off the grid, skipped");
            continue;
        }
        contents.moves.push_back(move);
    }
    return true;
}

// Leaves out the three header lines that Parse expects, so this text alone is not a whole file.
// Values are written unchecked.
std::string Write(const Grid& grid, const std::vector<Move>& moves)
{
    std::string text;
    for (const auto& row : grid)
    {
        for (int value : row)
            text += std::to_string(value) + " ";
        text += "\r\n";
    }
    for (const Move& move : moves)
        text += std::to_string(move.row) + " " + std::to_string(move.column) + "\r\n";
    return text;
}
} // namespace PuzzleFile
