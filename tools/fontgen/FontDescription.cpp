/*
 * Turns a finished font description into XML text and saves text to disk. DescriptionText builds a
 * TinyXML tree in memory, using Append and AppendValue for the nodes, and prints it to a string at
 * the end. The small text helpers fix how numbers, character codes and colours are spelled.
 * WriteTextFile knows nothing of fonts and only guarantees that a failed write ends in an
 * exception.
 */
#include "FontDescription.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <tinyxml.h>

namespace FontGen
{
namespace
{
std::string Number(double value)
{
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e9)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string CodeText(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%X", code);
    return text;
}

std::string ColorText(uint32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

TiXmlElement* Append(TiXmlNode* parent, const char* name, const char* id)
{
    // InsertEndChild stores a copy of the temporary and returns that copy, which the tree owns.
    // Callers may go on filling the returned element but must not delete it.
    TiXmlElement* element = parent->InsertEndChild(TiXmlElement(name))->ToElement();
    if (id)
        element->SetAttribute("id", id);
    return element;
}

void AppendValue(TiXmlNode* parent, const char* type, const char* id, const std::string& text)
{
    TiXmlElement* element = Append(parent, type, id);
    element->InsertEndChild(TiXmlText(text));
}

// Pairs with the same width share one kerning node; each left character starts a
// group of its right characters, every character in the "#hex;" form so that
// "," and "#" themselves can be kerned.
void AppendKerning(TiXmlNode* font, const std::vector<KerningPair>& pairs)
{
    // Widths are compared exactly, so only identical values share a node. The ordered maps make
    // the output independent of the order of the pairs.
    std::map<double, std::map<uint32_t, std::vector<uint32_t>>> byWidth;
    for (const KerningPair& pair : pairs)
        byWidth[pair.width][pair.left].push_back(pair.right);
    TiXmlElement* vector = Append(font, "Vector", "newkerning");
    for (const auto& [width, groups] : byWidth)
    {
        std::string chars;
        for (const auto& [left, rights] : groups)
        {
            if (!chars.empty())
                chars += ",";
            // For one width, the pairs A-V, A-W and T-o give "#41;#56;#57;,#54;#6F;": the first
            // code of each group is the left character, and a bare comma starts the next group.
            chars += CodeText(left) + ";";
            for (uint32_t right : rights)
                chars += CodeText(right) + ";";
        }
        TiXmlElement* node = Append(vector, "Node", nullptr);
        node->SetAttribute("width", Number(width));
        node->SetAttribute("chars", chars);
    }
}
} // namespace

std::string DescriptionText(const FontDescription& description)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", ""));
    TiXmlElement* root = Append(&document, "root", nullptr);
    TiXmlElement* font = Append(root, "Node", "font");
    AppendValue(font, "Float", "spacewidth", Number(description.spaceWidth));
    AppendValue(font, "Float", "lineheight", Number(description.lineHeight));
    AppendValue(font, "Float", "baseline", Number(description.baseline));

    TiXmlElement* chars = Append(font, "Vector", "chars");
    for (const GlyphEntry& glyph : description.glyphs)
    {
        TiXmlElement* node = Append(chars, "Node", nullptr);
        node->SetAttribute("c", CodeText(glyph.code));
        node->SetAttribute("width", Number(glyph.width));
        node->SetAttribute("sw", glyph.cell.sw);
        node->SetAttribute("sh", glyph.cell.sh);
        node->SetAttribute("bx", glyph.bx);
        node->SetAttribute("by", Number(glyph.by));
        node->SetAttribute("ix", glyph.cell.ix);
        node->SetAttribute("iy", glyph.cell.iy);
        node->SetAttribute("sx", glyph.cell.sx);
        node->SetAttribute("sy", glyph.cell.sy);
    }
    if (!description.kerning.empty())
        AppendKerning(font, description.kerning);

    TiXmlElement* layers = Append(font, "Vector", "layers");
    for (const LayerEntry& layer : description.layers)
    {
        TiXmlElement* node = Append(layers, "Node", nullptr);
        // The attribute name itself carries the kind of sheet; no separate flag is written.
        node->SetAttribute(layer.mask ? "mask" : "image", layer.file);
        node->SetAttribute("padding", layer.padding);
        node->SetAttribute("color", ColorText(layer.color));
    }

    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.Str();
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line breaks exactly as the printer made them on every platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write '" + path + "'");
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here after
    // fwrite has succeeded.
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
    {
        // A half-written file is removed, so that it cannot be taken for a complete one.
        std::remove(path.c_str());
        throw std::runtime_error("cannot write '" + path + "'");
    }
}
} // namespace FontGen
