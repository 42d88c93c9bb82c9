// The puzzle file's reader. Whatever it reads must keep every cell a block
// type and every move on the grid, and must read back the same through the
// writer with a header in front.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/PuzzleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PuzzleFile::Contents contents;
    if (!PuzzleFile::Parse(reinterpret_cast<const char*>(data), size, "fuzz", contents))
        return 0;
    if (contents.palette < 0 || contents.palette > 8)
        std::abort();
    for (const auto& row : contents.grid)
        for (int value : row)
            if (!PuzzleFile::IsBlockType(value))
                std::abort();
    for (const PuzzleFile::Move& move : contents.moves)
        if (move.row < 0 || move.row >= PuzzleFile::SIZE || move.column < 0 || move.column >= PuzzleFile::SIZE)
            std::abort();
    const std::string text = "2.0\r\nname\r\n0\r\n" + PuzzleFile::Write(contents.grid, contents.moves);
    PuzzleFile::Contents back;
    if (text.size() <= PuzzleFile::MAX_BYTES)
    {
        if (!PuzzleFile::Parse(text.data(), text.size(), "fuzz", back))
            std::abort();
        if (back.grid != contents.grid || back.moves != contents.moves)
            std::abort();
    }
    return 0;
}
