#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Running the built art tool and reading what it writes, independently of
// the tool's own drawing code.
namespace ArtTest
{
struct Rgba
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // straight RGBA rows

    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Any PNG as 8-bit RGBA; throws std::runtime_error when it cannot be read.
Rgba ReadRgba(const std::string& path);

// Runs the built artgen; returns its exit status, with its error output in errors.
int RunArtgen(const std::vector<std::string>& args, std::string* errors = nullptr);

// Every description of the game, sorted.
std::vector<std::string> Descriptions();

// Files below a folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder);

std::string ReadFile(const std::string& path);
} // namespace ArtTest
