/*
 * Turns the tool's output into the plain structs that the tests compare, and starts the tool
 * itself. ReadDescription walks font.xml with TinyXML through the small helpers above it, ReadPng
 * decodes a sheet with libpng's simplified interface, and RunFontgen builds a quoted shell command
 * and collects its error output from a temporary file. Missing nodes, missing attributes and
 * unreadable files throw, which gtest reports as a failure of the running test.
 */
#include "FontgenTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tinyxml.h>

namespace FontgenTest
{
namespace
{
std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    if (!value)
        throw std::runtime_error(std::string("missing attribute ") + name);
    return value;
}

double Number(const TiXmlElement* element, const char* name)
{
    return std::stod(Attribute(element, name));
}

// Returns the first match among direct children, or nullptr. Elements without an id are passed
// over.
const TiXmlElement* Child(const TiXmlElement* parent, const char* tag, const char* id)
{
    for (const TiXmlElement* e = parent->FirstChildElement(tag); e; e = e->NextSiblingElement(tag))
        if (e->Attribute("id") && std::string(e->Attribute("id")) == id)
            return e;
    return nullptr;
}

double FloatValue(const TiXmlElement* font, const char* id)
{
    const TiXmlElement* e = Child(font, "Float", id);
    // GetText gives null for an element without text, so an empty Float is treated like a missing
    // one.
    if (!e || !e->GetText())
        throw std::runtime_error(std::string("missing Float ") + id);
    return std::stod(e->GetText());
}

// "#hex" as the engine reads a glyph's "c".
uint32_t HexCode(const std::string& text)
{
    // The digits are checked first because std::stoul would also take a sign, leading blanks or a
    // 0x prefix. "#41" gives 65; "#" alone is refused.
    if (text.size() < 2 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error("code not written as #hex: '" + text + "'");
    return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

// A kerning group: characters as "#hex;" one after the other.
std::vector<uint32_t> GroupCodes(const std::string& group)
{
    // "#41;#56;" gives 0x41 and 0x56. A last code without its semicolon is taken too: end becomes
    // the size, and at then lies past it and ends the loop.
    std::vector<uint32_t> codes;
    size_t at = 0;
    while (at < group.size())
    {
        size_t end = group.find(';', at);
        if (end == std::string::npos)
            end = group.size();
        codes.push_back(HexCode(group.substr(at, end - at)));
        at = end + 1;
    }
    return codes;
}

// Makes one word for a POSIX shell. Inside single quotes only the quote itself is special, so it
// is written by closing, escaping and reopening: a'b becomes 'a'\''b'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}
} // namespace

PngImage ReadPng(const std::string& path)
{
    // libpng needs the structure zeroed and its version set before the first call, which then
    // fills in size and format.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read PNG '" + path + "'");
    PngImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    // The format is left as the file has it. Setting another would make libpng convert the pixels
    // and hide a sheet of the wrong kind.
    if (image.format == PNG_FORMAT_GRAY)
        result.channels = 1;
    else if (image.format == PNG_FORMAT_RGBA)
        result.channels = 4;
    else
    {
        // png_image_finish_read releases the reader's memory itself; this way out never gets
        // there.
        png_image_free(&image);
        throw std::runtime_error("PNG '" + path + "' is neither grey nor RGBA");
    }
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the index arithmetic in PngImage
    // relies on.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode PNG '" + path + "'");
    return result;
}

Description ReadDescription(const std::string& path)
{
    TiXmlDocument document;
    if (!document.LoadFile(path))
        throw std::runtime_error("cannot parse '" + path + "'");
    const TiXmlElement* root = document.RootElement();
    // The element pointers belong to document and end with it, so only copied values go into the
    // result.
    const TiXmlElement* font = root ? Child(root, "Node", "font") : nullptr;
    if (!font)
        throw std::runtime_error("no node 'font' in '" + path + "'");
    Description description;
    description.spaceWidth = FloatValue(font, "spacewidth");
    description.lineHeight = FloatValue(font, "lineheight");
    description.baseline = FloatValue(font, "baseline");

    const TiXmlElement* chars = Child(font, "Vector", "chars");
    if (!chars)
        throw std::runtime_error("no vector 'chars'");
    for (const TiXmlElement* e = chars->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        GlyphNode glyph;
        glyph.c = Attribute(e, "c");
        glyph.code = HexCode(glyph.c);
        glyph.width = Number(e, "width");
        glyph.sw = Number(e, "sw");
        glyph.sh = Number(e, "sh");
        glyph.bx = Number(e, "bx");
        glyph.by = Number(e, "by");
        glyph.ix = std::stoi(Attribute(e, "ix"));
        glyph.iy = std::stoi(Attribute(e, "iy"));
        glyph.sx = Number(e, "sx");
        glyph.sy = Number(e, "sy");
        description.glyphs.push_back(glyph);
    }

    // A font without kerning pairs may lack this vector; the map then stays empty.
    if (const TiXmlElement* kerning = Child(font, "Vector", "newkerning"))
        for (const TiXmlElement* e = kerning->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            const double width = Number(e, "width");
            std::stringstream groups(Attribute(e, "chars"));
            std::string group;
            while (std::getline(groups, group, ','))
            {
                std::vector<uint32_t> codes = GroupCodes(group);
                // The first code of a group is the left character and each later one a right
                // character. "#41;#56;#57;,#54;#6F;" gives the pairs 41-56, 41-57 and 54-6F, all
                // with the element's width. A repeated pair throws even when the widths agree.
                for (size_t i = 1; i < codes.size(); ++i)
                    if (!description.kerning.emplace(std::make_pair(codes[0], codes[i]), width).second)
                        throw std::runtime_error("kerning pair given twice");
            }
        }

    const TiXmlElement* layers = Child(font, "Vector", "layers");
    if (!layers)
        throw std::runtime_error("no vector 'layers'");
    for (const TiXmlElement* e = layers->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        LayerNode layer;
        // The attribute that names the file also tells the kind: "mask" for a grey sheet, "image"
        // for an RGBA one.
        layer.mask = e->Attribute("mask") != nullptr;
        layer.file = Attribute(e, layer.mask ? "mask" : "image");
        layer.padding = Number(e, "padding");
        layer.color = Attribute(e, "color");
        description.layers.push_back(layer);
    }
    return description;
}

int RunFontgen(const std::vector<std::string>& args, std::string* errors)
{
    static int runs = 0;
    // Process id and counter together keep the names apart, both between test processes and
    // between runs within one.
    const std::string errorFile =
        std::string(QUARRIX_TEST_HOME) + "/fontgen-stderr-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    std::string command = Quote(QUARRIX_FONTGEN);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    command += " 2>" + Quote(errorFile);
    int status = std::system(command.c_str());
    if (errors)
        *errors = ReadFile(errorFile);
    std::remove(errorFile.c_str());
    // A shell that did not exit normally gives -1, which matches none of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DejaVu(const std::string& file)
{
    return std::string(QUARRIX_FONT_DIR) + "/" + file;
}

// Binary mode keeps every byte as it is, as the comparison of PNG files needs. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace FontgenTest
