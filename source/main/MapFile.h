#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/UTF8String.h"
#include "main/MapNodeData.h"

// The two plain text files of a land: the map data file, two header lines
// and then one line per map node, and the connection file, one line per node
// listing its neighbours. A node's index is the position of its line, from 0;
// the profile, the connection file and the avatar's paths address nodes by
// it. Everything here but Load works on bytes and touches no file or node.
namespace MapFile
{
// Only this much of a file is read.
constexpr size_t MAX_BYTES = 4096;
// The numbers before a node line's title (33).
constexpr int NUMBER_COUNT = MapNodeData::INTEGER_COUNT;
// The header lines of a map data file.
constexpr int HEADER_LINES = 2;

// The numbers of a line as text; on a node line the title comes last.
typedef std::vector<TZ2::UTF8String> Tokens;

// The parts of a text between separators, empty ones dropped.
Tokens Split(const std::string& text, char separator);

// "mapdata/mapdata<land>-guide.dat" and "mapdata/mapconnection<land>-guide.dat".
std::string DataFileName(int land);
std::string ConnectionFileName(int land);

// The first MAX_BYTES + 1 bytes of a plain file of the data folder (one
// more than is read, so that Lines can tell a cut line). False, with the
// system's error number in error when given, when the file cannot be opened
// or read (a folder in its place).
bool Load(const std::string& path, std::string& bytes, int* error = nullptr);

// The lines of a file's bytes: only the first MAX_BYTES count, cut at every
// LF with empty pieces dropped; in each line every CR is removed and white
// space (space, tab, en space, no-break space) trimmed at both ends, so a
// line that held only a CR stays as an empty line. A line that the byte
// limit cuts is dropped, with one stderr line naming the source.
std::vector<TZ2::UTF8String> Lines(const char* bytes, size_t count, const std::string& source);

// Numbers as the C library's atoi reads them (leading blanks, a sign,
// digits up to the first other character, 0 without digits); values beyond
// int saturate.
int ReadNumber(const std::string& text);

// The node lines of a map data file: the header skipped, each line's
// numbers (split at spaces, runs counting as one) followed by its title, the
// text between the first two double quotes (empty without one). A line that
// is empty after trimming takes no position; one with other than 33
// numbers keeps its position, and a node number other than the position is
// kept too; each says so on stderr with the source and line.
std::vector<Tokens> ParseMapData(const char* bytes, size_t count, const std::string& source);

// The lines of a connection file, each split at spaces; an empty line stays
// as a line with no numbers.
std::vector<Tokens> ParseConnections(const char* bytes, size_t count, const std::string& source);

// Fills a record from one node line's tokens: number k into integer k, the
// last token after the numbers into the title. Numbers the line lacks keep
// the record's defaults; extra ones are ignored. A secret node's bonus goal
// becomes the hidden one (9).
void Fill(const Tokens& tokens, MapNodeData& record);

// The neighbours on one connection line: the node numbers (from 1) after
// the first number; numbers outside 1..nodeCount give no neighbour.
std::vector<int> Neighbours(const Tokens& line, int nodeCount);
} // namespace MapFile
