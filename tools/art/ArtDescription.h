#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The descriptions that drive the art tool: one XML file per family of
// pictures. Every element that names a picture file does so in an attribute
// "out" (the build finds the outputs that way), relative to the data folder.
namespace Art
{
// A description fault, with the file and element it comes from.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One XML element, kept as plain text so each family reads its own keys.
struct Node
{
    std::string file;
    int line = 0;
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<Node> children;

    bool Has(const char* key) const { return attributes.count(key) != 0; }
    // The value of a key that must be there.
    const std::string& Text(const char* key) const;
    std::string Text(const char* key, const std::string& fallback) const;
    // Whole numbers and reals within [min, max]; a missing optional key gives the fallback.
    int Int(const char* key, int min, int max) const;
    int Int(const char* key, int min, int max, int fallback) const;
    double Real(const char* key, double min, double max) const;
    double Real(const char* key, double min, double max, double fallback) const;
    // "a b c" split at white space.
    std::vector<std::string> Words(const char* key) const;

    // "file:line <name>: " for messages.
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const;
};

// One picture file: frames of one size on a grid, filled row by row. Frames
// not listed in drawn stay fully transparent.
struct Output
{
    std::string path; // relative to the data folder
    int frameWidth = 0;
    int frameHeight = 0;
    int columns = 1;
    int rows = 1;
    std::vector<int> drawn;

    int FrameCount() const { return columns * rows; }
};

// One picture element of a description and the files it makes.
struct Picture
{
    Node node;
    std::string kind;
    std::vector<Output> outputs;
};

struct Description
{
    std::string file;
    Node root;
    std::vector<Picture> pictures;

    // A top-level element by its name and "id", or null.
    const Node* Find(const std::string& name, const std::string& id) const;
};

// Reads a description and lays out every picture in it; throws Error on a
// malformed file, an unknown kind or a value out of range.
Description LoadDescription(const std::string& path);
} // namespace Art
