/*
 * Turns the two text files of a land into tokens and node records. Load fetches the raw bytes, and
 * Lines cuts them into trimmed lines for both ParseMapData and ParseConnections, which split each
 * line into text tokens. Fill then writes a node line's tokens into a MapNodeData, and Neighbours
 * turns a connection line into node numbers. No state is kept between calls. Odd node lines are
 * reported to the debug output but read as far as they go.
 */
#include "main/MapFile.h"

#include <cerrno>
#include <cstdio>

#include "core/TZVector.h"
#include "io/FileUtils.h"
#include "main/PuzzleFile.h"
#include "platform/Platform.h"
#include "main/MapNodeData.h"

using namespace TZ2;

namespace MapFile
{
namespace
{
const int SECRET_GOAL = 9;
} // namespace

Tokens Split(const std::string& text, char separator)
{
    TZVector<UTF8String> parts;
    UTF8String(text).SplitInto(parts, UTF8String(std::string(1, separator)), false);
    return Tokens(parts.begin(), parts.end());
}

std::string DataFileName(int land) { return "mapdata/mapdata" + std::to_string(land) + "-guide.dat"; }

std::string ConnectionFileName(int land) { return "mapdata/mapconnection" + std::to_string(land) + "-guide.dat"; }

bool Load(const std::string& path, std::string& bytes, int* error)
{
    bytes.clear();
    FILE* file = FOpen(path, "rb");
    int failed = file ? 0 : errno;
    if (file)
    {
        // One byte more than Lines uses, so that a 4097th byte tells it the file goes on. The
        // second resize shrinks the buffer to what fread delivered; an empty file thus gives empty
        // bytes and still counts as loaded.
        bytes.resize(MAX_BYTES + 1);
        bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
        // A folder opens, and then refuses to be read: that is no empty file.
        if (std::ferror(file))
        {
            // EIO stands in when errno is 0, because a 0 here would be returned as success.
            failed = errno ? errno : EIO;
            bytes.clear();
        }
        FClose(file);
    }
    if (error)
        *error = failed;
    return failed == 0;
}

std::vector<UTF8String> Lines(const char* bytes, size_t count, const std::string& source)
{
    std::string text(bytes, count < MAX_BYTES ? count : MAX_BYTES);
    // The last line is whole if the first byte left out or the last byte kept is an LF. The size
    // test must come first: it keeps bytes[MAX_BYTES] inside the buffer and back() off an empty
    // string.
    const bool cut = count > MAX_BYTES && bytes[MAX_BYTES] != '\n' && text.back() != '\n';
    if (cut)
    {
        // The limit cuts the last line; half a line would read as other numbers.
        const size_t lastEnd = text.rfind('\n');
        // Without an LF the text is one single cut line, and nothing of it is kept.
        text.erase(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        Platform::OutputDebugStringFormat(
            "map file %s: longer than %zu bytes; the line the limit cuts and all after it are lost\n", source.c_str(),
            MAX_BYTES);
    }
    else if (count > MAX_BYTES)
        Platform::OutputDebugStringFormat("map file %s: longer than %zu bytes; the lines after that are lost\n",
                                          source.c_str(), MAX_BYTES);
    std::vector<UTF8String> lines;
    for (UTF8String& line : Split(text, '\n'))
    {
        std::string bare;
        for (char c : line)
            if (c != '\r')
                bare += c;
        UTF8String trimmed(bare);
        trimmed.TrimWhiteSpace(true, true);
        lines.push_back(trimmed);
    }
    return lines;
}

int ReadNumber(const std::string& text) { return PuzzleFile::ReadInteger(text); }

std::vector<Tokens> ParseMapData(const char* bytes, size_t count, const std::string& source)
{
    std::vector<Tokens> nodes;
    const std::vector<UTF8String> lines = Lines(bytes, count, source);
    for (size_t i = HEADER_LINES; i < lines.size(); ++i)
    {
        const UTF8String& line = lines[i];
        const size_t lineNumber = i + 1;
        if (line.empty())
        {
            Platform::OutputDebugStringFormat("map file %s, line %zu: empty; it takes no node's place\n",
                                              source.c_str(), lineNumber);
            continue;
        }
        // Numbers before the first quote; the title up to the second. A line
        // that starts with a quote has no numbers and its title first.
        const size_t quote = line.find('"');
        const std::string numbers = line.substr(0, quote);
        UTF8String title;
        if (quote != std::string::npos)
        {
            const size_t close = line.find('"', quote + 1);
            title =
                UTF8String(line.substr(quote + 1, close == std::string::npos ? std::string::npos : close - quote - 1));
        }
        Tokens tokens = Split(numbers, ' ');
        // The place comes from the nodes kept so far, not from i, so a skipped empty line does not
        // shift the nodes after it.
        const int node = static_cast<int>(nodes.size()) + 1;
        if (static_cast<int>(tokens.size()) != NUMBER_COUNT)
            Platform::OutputDebugStringFormat("map file %s, line %zu: %zu numbers instead of %d; missing ones keep "
                                              "their defaults, extra ones are ignored\n",
                                              source.c_str(), lineNumber, tokens.size(), NUMBER_COUNT);
        if (!tokens.empty() && ReadNumber(tokens[0]) != node)
            Platform::OutputDebugStringFormat(
                "map file %s, line %zu: node number %d stands in place %d; the place counts\n", source.c_str(),
                lineNumber, ReadNumber(tokens[0]), node);
        // Added even when empty, because Fill takes the last token for the title; without it the
        // last number would be lost.
        tokens.push_back(title);
        nodes.push_back(tokens);
    }
    return nodes;
}

std::vector<Tokens> ParseConnections(const char* bytes, size_t count, const std::string& source)
{
    std::vector<Tokens> lines;
    for (const UTF8String& line : Lines(bytes, count, source))
        lines.push_back(Split(line, ' '));
    return lines;
}

void Fill(const Tokens& tokens, MapNodeData& record)
{
    // Without this test the size minus one would wrap round to a huge count.
    if (tokens.empty())
        return;
    // The last token is the title; numbers past the 33rd are ignored.
    const size_t numbers = tokens.size() - 1;
    for (size_t k = 0; k < numbers && k < static_cast<size_t>(NUMBER_COUNT); ++k)
        *record.Integer(static_cast<int>(k)) = ReadNumber(tokens[k]);
    record.m_Title = tokens.back();
    // Must follow the loop, which stores both the secret flag and the file's own bonus goal; set
    // earlier, the 9 would be overwritten.
    if (record.m_Secret != 0)
        record.m_SecondaryObjectiveType = SECRET_GOAL;
}

std::vector<int> Neighbours(const Tokens& line, int nodeCount)
{
    std::vector<int> neighbours;
    // The first token is skipped: "3 2 4 99" with 20 nodes gives 2 and 4.
    for (size_t i = 1; i < line.size(); ++i)
    {
        const int number = ReadNumber(line[i]);
        if (number >= 1 && number <= nodeCount)
            neighbours.push_back(number);
    }
    return neighbours;
}
} // namespace MapFile
