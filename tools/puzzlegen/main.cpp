// puzzlegen: a puzzle for every puzzle node of the land sources, built
// together with the moves that clear it, written as
// "puzzles/Puzzle<land>_<node number>.TXT" in the build's data folder.
//
//     puzzlegen --out <data folder> <land source>...
//
// A layout is two stacks of bands side by side, each stack in colours of its
// own, under a cap band of a third kind that spans the board. Every band is
// one group: a click on a stack's bottom band removes it and the stack falls
// by its height, and no column empties before the cap goes last. The stored
// moves click the bottom bands in a shuffled order, then the cap.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int SIZE = 16;
const int EMPTY = -1;
// Plain colours: each stack keeps to its own, the cap to a fourth kind, so
// that no two bands ever touch in one colour.
const int LEFT_COLOURS[] = {0, 4, 8};
const int RIGHT_COLOURS[] = {2, 6};
const int CAP_COLOUR = 10;

struct Move
{
    int row;
    int column;
};

struct Puzzle
{
    int grid[SIZE][SIZE];
    std::vector<Move> moves;
};

struct Node
{
    int number;
    std::string title;
};

// The puzzle nodes of one land source, with the land's number; false with a
// line on stderr when the source cannot be read.
bool ReadSource(const std::string& path, int& land, std::vector<Node>& puzzles)
{
    std::ifstream file(path);
    if (!file)
    {
        std::fprintf(stderr, "puzzlegen: %s cannot be read\n", path.c_str());
        return false;
    }
    land = 0;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "land")
            words >> land;
        if (word != "node")
            continue;
        Node node;
        std::string type;
        if (!(words >> node.number >> type))
        {
            std::fprintf(stderr, "puzzlegen: %s:%d: a node line without number and type\n", path.c_str(), lineNumber);
            return false;
        }
        if (type != "puzzle")
            continue;
        const std::string::size_type open = line.find('"');
        const std::string::size_type close = open == std::string::npos ? open : line.find('"', open + 1);
        node.title = close == std::string::npos ? "Puzzle" : line.substr(open + 1, close - open - 1);
        puzzles.push_back(node);
    }
    if (land < 1 || land > 8)
    {
        std::fprintf(stderr, "puzzlegen: %s names no land 1 to 8\n", path.c_str());
        return false;
    }
    return true;
}

// Heights of the bands of one stack, bottom first, adding up to total.
std::vector<int> Bands(std::mt19937& random, int total)
{
    std::vector<int> bands;
    while (total > 0)
    {
        const int height = std::min(total, 1 + static_cast<int>(random() % 3));
        bands.push_back(height);
        total -= height;
    }
    return bands;
}

Puzzle Build(unsigned seed)
{
    std::mt19937 random(seed);
    Puzzle puzzle;
    for (auto& row : puzzle.grid)
        for (int& cell : row)
            cell = EMPTY;
    // Each side at least five wide, so that a band of one row is a group.
    const int split = 5 + static_cast<int>(random() % 7);
    const int cap = 1 + static_cast<int>(random() % 2);
    const int leftHeight = 7 + static_cast<int>(random() % 6);
    const int rightHeight = 7 + static_cast<int>(random() % 6);
    const std::vector<int> left = Bands(random, leftHeight), right = Bands(random, rightHeight);

    auto fill = [&](const std::vector<int>& bands, const int* colours, int colourCount, int from, int to) {
        int row = 0;
        int colour = static_cast<int>(random() % colourCount);
        for (int height : bands)
        {
            // A band never takes the colour of the one below it.
            colour = (colour + 1 + static_cast<int>(random() % (colourCount - 1))) % colourCount;
            for (int r = row; r < row + height; ++r)
                for (int c = from; c < to; ++c)
                    puzzle.grid[r][c] = colours[colour];
            row += height;
        }
        for (int r = row; r < row + cap; ++r)
            for (int c = from; c < to; ++c)
                puzzle.grid[r][c] = CAP_COLOUR;
    };
    fill(left, LEFT_COLOURS, 3, 0, split);
    fill(right, RIGHT_COLOURS, 2, split, SIZE);

    // The bottom bands in a shuffled order of the sides, then the cap.
    std::vector<int> sides(left.size(), 0);
    sides.insert(sides.end(), right.size(), 1);
    std::shuffle(sides.begin(), sides.end(), random);
    for (int side : sides)
    {
        const int column = side == 0 ? static_cast<int>(random() % split)
                                     : split + static_cast<int>(random() % (SIZE - split));
        puzzle.moves.push_back(Move{0, column});
    }
    puzzle.moves.push_back(Move{0, static_cast<int>(random() % SIZE)});
    return puzzle;
}

// The puzzle file as the game reads it: version, name, palette, the rows
// bottom first, then one move a line; CR LF ends.
std::string Text(const Puzzle& puzzle, const std::string& title, int palette)
{
    std::string text = "<2.0>\r\n\"" + title + "\"\r\n#" + std::to_string(palette) + "\r\n";
    for (const auto& row : puzzle.grid)
    {
        for (int cell : row)
            text += std::to_string(cell) + " ";
        text += "\r\n";
    }
    for (const Move& move : puzzle.moves)
        text += std::to_string(move.row) + " " + std::to_string(move.column) + " \r\n";
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            sources.push_back(arg);
    }
    if (out.empty() || sources.empty())
    {
        std::fprintf(stderr, "usage: puzzlegen --out <data folder> <land source>...\n");
        return 2;
    }
    for (const std::string& source : sources)
    {
        int land = 0;
        std::vector<Node> puzzles;
        if (!ReadSource(source, land, puzzles))
            return 1;
        for (const Node& node : puzzles)
        {
            const std::string name =
                out + "/puzzles/Puzzle" + std::to_string(land) + "_" + std::to_string(node.number) + ".TXT";
            const std::string text =
                Text(Build(static_cast<unsigned>(land * 1000 + node.number)), node.title, land);
            std::ofstream file(name, std::ios::binary);
            if (!(file << text) || !file.flush())
            {
                std::fprintf(stderr, "puzzlegen: %s cannot be written\n", name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
