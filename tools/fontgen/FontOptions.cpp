/*
 * Reads the command line into FontOptions and answers the questions that follow from it: which
 * characters to render, how much padding a layer needs and what its sheet is called.
 * ParseArguments walks the options in pairs of name and value and hands each value to a parser for
 * its form. Those parsers are built from Split and the strict number, code and colour readers,
 * which report bad text by returning false. Only ParseArguments words the error message. The last
 * three functions work on the parsed values and keep no state.
 */
#include "FontOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace FontGen
{
namespace
{
const uint32_t kMaxCode = 0x10FFFF;

// Accepts only a whole decimal number in the given range and leaves value untouched otherwise.
// errno is cleared first because strtol sets it on overflow but never resets it, so an old error
// would refuse good input.
bool ParseInt(const std::string& text, long minValue, long maxValue, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < minValue || v > maxValue)
        return false;
    value = v;
    return true;
}

bool ParseDouble(const std::string& text, double minValue, double maxValue, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The finite test is needed for "nan", which strtod accepts and which would pass both range
    // tests, as comparisons with NaN are false.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < minValue || v > maxValue)
        return false;
    value = v;
    return true;
}

// strtoul alone would also take leading spaces, a sign or a "0x" prefix, so callers check the
// digits here first.
bool IsHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// "0xAARRGGBB", exactly eight digits, so that a missing alpha byte is not read as transparent.
bool ParseColor(const std::string& text, uint32_t& color)
{
    if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || !IsHex(text.substr(2)))
        return false;
    color = static_cast<uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
    return true;
}

bool ParseCode(std::string text, uint32_t& code)
{
    if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+')
        text = text.substr(2);
    // Six digits can still reach FFFFFF, so the limit below is needed too: 110000 passes here and
    // is refused there.
    if (!IsHex(text) || text.size() > 6)
        return false;
    unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    if (v > kMaxCode)
        return false;
    code = static_cast<uint32_t>(v);
    return true;
}

// "0100-017F", "U+0100-U+017F" or a single code.
bool ParseRange(const std::string& text, CodeRange& range)
{
    // A single code serves as both ends, so "0041" gives a range of one character. Only the first
    // dash splits: "41-42-43" leaves "42-43" as the last code, which is not hex and fails. A
    // reversed range fails as well.
    size_t dash = text.find('-');
    std::string first = dash == std::string::npos ? text : text.substr(0, dash);
    std::string last = dash == std::string::npos ? text : text.substr(dash + 1);
    return ParseCode(first, range.first) && ParseCode(last, range.last) && range.first <= range.last;
}

// Empty parts are kept, so "a::b" gives "a", "" and "b". The result has at least one part even for
// empty text, which is why callers may read parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

bool ParseBody(const std::string& text, LayerSpec& layer)
{
    std::vector<std::string> parts = Split(text, ':');
    // Resetting the layer lets fields that the text does not mention keep their defaults, such as
    // the colour of a plain "mask". On failure the layer may be partly filled and must not be
    // used.
    layer = LayerSpec();
    layer.kind = LAYER_BODY;
    if (parts[0] == "mask" && parts.size() <= 2)
    {
        layer.fill = FILL_MASK;
        return parts.size() == 1 || ParseColor(parts[1], layer.color);
    }
    if (parts[0] == "solid" && parts.size() == 2)
    {
        layer.fill = FILL_SOLID;
        return ParseColor(parts[1], layer.color);
    }
    if (parts[0] == "gradient" && parts.size() == 3)
    {
        layer.fill = FILL_GRADIENT;
        return ParseColor(parts[1], layer.color) && ParseColor(parts[2], layer.bottomColor);
    }
    return false;
}

bool ParseOutline(const std::string& text, LayerSpec& layer)
{
    std::vector<std::string> parts = Split(text, ':');
    layer = LayerSpec();
    layer.kind = LAYER_OUTLINE;
    // Fractional widths are allowed: "1.5:0xFF000000" is an opaque black outline of one and a half
    // pixels.
    return parts.size() == 2 && ParseDouble(parts[0], 0.25, 32, layer.width) && ParseColor(parts[1], layer.color);
}

bool ParseShadow(const std::string& text, LayerSpec& layer)
{
    std::vector<std::string> parts = Split(text, ':');
    layer = LayerSpec();
    layer.kind = LAYER_SHADOW;
    if (parts.size() != 2 || !ParseColor(parts[1], layer.color))
        return false;
    std::vector<std::string> numbers = Split(parts[0], ',');
    // ParseInt works on long, so the numbers land here first; their limits make the later casts to
    // int lossless. Blur stays 0 when left out, so "3,4:0x80000000" is an offset of (3, 4) with a
    // hard edge.
    long dx = 0, dy = 0, blur = 0;
    if (numbers.size() < 2 || numbers.size() > 3 || !ParseInt(numbers[0], -64, 64, dx) ||
        !ParseInt(numbers[1], -64, 64, dy) || (numbers.size() == 3 && !ParseInt(numbers[2], 0, 32, blur)))
        return false;
    layer.dx = static_cast<int>(dx);
    layer.dy = static_cast<int>(dy);
    layer.blur = static_cast<int>(blur);
    return true;
}
} // namespace

const char* UsageText()
{
    return "usage: fontgen --ttf FILE --size PIXELS --out DIR [options]\n"
           "  --range FIRST-LAST          add code points (hex, e.g. 0100-017F); repeatable\n"
           "  --body mask[:COLOR]         grey mask tinted when drawn (default, white)\n"
           "  --body solid:COLOR          coloured body\n"
           "  --body gradient:TOP:BOTTOM  coloured body, vertical gradient over the line\n"
           "  --outline WIDTH:COLOR       outline layer of WIDTH pixels; repeatable\n"
           "  --shadow DX,DY[,BLUR]:COLOR shadow layer offset by (DX, DY); repeatable\n"
           "Colours are 0xAARRGGBB. Layers are written body first, then in the order given.\n";
}

// Every option takes exactly one value. Options is reset at the start and may be half filled when
// the result is false, so callers should then use only error.
bool ParseArguments(const std::vector<std::string>& args, FontOptions& options, std::string& error)
{
    options = FontOptions();
    LayerSpec body;
    bool haveBody = false;
    std::vector<LayerSpec> others;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& name = args[i];
        if (name.size() < 3 || name.compare(0, 2, "--") != 0)
        {
            error = "unexpected argument '" + name + "'";
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = "option " + name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--ttf")
            options.ttf = value;
        else if (name == "--out")
            options.outDir = value;
        else if (name == "--size")
        {
            long size = 0;
            ok = ParseInt(value, 4, 512, size);
            options.pixelSize = static_cast<int>(size);
        }
        else if (name == "--range")
        {
            CodeRange range;
            ok = ParseRange(value, range);
            // The range is stored before ok is tested, which does no harm because a bad value ends
            // the parse below.
            options.extraRanges.push_back(range);
        }
        else if (name == "--body")
        {
            if (haveBody)
            {
                error = "only one --body may be given";
                return false;
            }
            ok = ParseBody(value, body);
            haveBody = true;
        }
        else if (name == "--outline" || name == "--shadow")
        {
            // Outlines and shadows share one list, which preserves their relative order from the
            // command line.
            LayerSpec layer;
            ok = name == "--outline" ? ParseOutline(value, layer) : ParseShadow(value, layer);
            others.push_back(layer);
        }
        else
        {
            error = "unknown option " + name;
            return false;
        }
        if (!ok)
        {
            error = "bad value '" + value + "' for " + name;
            return false;
        }
    }
    // Zero can stand for a missing size because the smallest accepted one is 4.
    if (options.ttf.empty() || options.outDir.empty() || options.pixelSize == 0)
    {
        error = "--ttf, --size and --out are required";
        return false;
    }
    // The body is put first wherever --body stood on the command line, and it is added even when
    // the option was not given.
    options.layers.push_back(body);
    options.layers.insert(options.layers.end(), others.begin(), others.end());
    return true;
}

std::vector<uint32_t> CharacterSet(const std::vector<CodeRange>& extraRanges)
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    // The gap from 0x7F to 0x9F holds control characters, which have no picture.
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u})
        codes.push_back(c);
    for (const CodeRange& range : extraRanges)
        for (uint32_t c = range.first; c <= range.last; ++c)
            codes.push_back(c);
    // Extra ranges may overlap each other or the built-in set. Sorting brings equal codes
    // together, which unique needs in order to remove them.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Gives the transparent border, in whole pixels, that a layer needs around each glyph, always with
// one pixel to spare. An outline of 1.5 gives 2 + 1 = 3. A shadow at (3, 4) with blur 2 has a
// distance of 5 and gives 5 + 2 + 1 = 8. The distance is never less than either offset alone.
int LayerPadding(const LayerSpec& layer)
{
    switch (layer.kind)
    {
    case LAYER_OUTLINE:
        return static_cast<int>(std::ceil(layer.width)) + 1;
    case LAYER_SHADOW:
        return static_cast<int>(std::ceil(std::hypot(layer.dx, layer.dy))) + layer.blur + 1;
    case LAYER_BODY:
    default:
        return 1;
    }
}

std::string SheetFileName(const std::vector<LayerSpec>& layers, size_t index)
{
    // The names are indexed by the layer kind, so their order must match the values of the kind
    // constants.
    static const char* const kNames[] = {"body", "outline", "shadow"};
    int number = 0;
    // Counts the layers of the same kind up to and including this one; index must be a valid
    // position. For body, outline, shadow, outline, index 3 counts two outlines and gives
    // "outline2.png", while the first stays "outline.png". Names within one font are therefore
    // distinct.
    for (size_t i = 0; i <= index; ++i)
        if (layers[i].kind == layers[index].kind)
            ++number;
    std::string name = kNames[layers[index].kind];
    if (number > 1)
        name += std::to_string(number);
    return name + ".png";
}
} // namespace FontGen
