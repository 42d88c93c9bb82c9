/*
 * Turns one XML description into checked pictures. LoadDescription parses the text, Convert copies
 * the elements into a tree of Nodes that no longer needs TinyXML, and each top-level element that
 * is no helper goes to its family's layout, which fills in the outputs. Layouts read attributes
 * through the Node getters, which throw an Error with file, line and element on a missing or bad
 * value. The first fault therefore ends the load, and no partly filled Description is returned.
 */
#include "ArtDescription.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include "Families.h"

namespace Art
{
const std::string& Node::Text(const char* key) const
{
    // A key that is present but empty counts as found and gives an empty string.
    auto it = attributes.find(key);
    if (it == attributes.end())
        Fail(std::string("needs \"") + key + "\"");
    return it->second;
}

std::string Node::Text(const char* key, const std::string& fallback) const
{
    auto it = attributes.find(key);
    return it == attributes.end() ? fallback : it->second;
}

double Node::Real(const char* key, double min, double max) const
{
    const std::string& text = Text(key);
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number. The end pointer catches trailing text such as "12px". "inf" and "nan" do parse,
    // hence isfinite; a NaN would also slip through the range test below, as both comparisons are
    // false for it.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        Fail(std::string("\"") + key + "\" is no number: '" + text + "'");
    if (value < min || value > max)
    {
        std::ostringstream out;
        out << "\"" << key << "\" = " << text << " lies outside [" << min << ", " << max << "]";
        Fail(out.str());
    }
    return value;
}

double Node::Real(const char* key, double min, double max, double fallback) const
{
    return Has(key) ? Real(key, min, max) : fallback;
}

int Node::Int(const char* key, int min, int max) const
{
    // The range is checked as a double first, so the cast below cannot overflow. "12.0" and "1e2"
    // pass as 12 and 100, while "12.5" fails.
    const double value = Real(key, min, max);
    if (value != std::floor(value))
        Fail(std::string("\"") + key + "\" must be a whole number");
    return static_cast<int>(value);
}

int Node::Int(const char* key, int min, int max, int fallback) const
{
    return Has(key) ? Int(key, min, max) : fallback;
}

std::vector<std::string> Node::Words(const char* key) const
{
    std::istringstream in(Text(key));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string Node::Where() const
{
    return file + ":" + std::to_string(line) + " <" + name + ">: ";
}

void Node::Fail(const std::string& what) const
{
    throw Error(Where() + what);
}

// Searches only the direct children of the root and returns the first match. An element without an
// id matches an empty id. The pointer aims into this description's own tree, so it must not
// outlive it.
const Node* Description::Find(const std::string& name, const std::string& id) const
{
    for (const Node& node : root.children)
        if (node.name == name && node.Text("id", "") == id)
            return &node;
    return nullptr;
}

namespace
{
Node Convert(const TiXmlElement* element, const std::string& file)
{
    Node node;
    node.file = file;
    node.line = element->Row();
    node.name = element->Value();
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        node.attributes[a->Name()] = a->Value();
    // Recurses once per nesting level and keeps document order. Text and comments between elements
    // are dropped.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        node.children.push_back(Convert(child, file));
    return node;
}
} // namespace

Description LoadDescription(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // TinyXML may read past a text that ends inside a UTF-8 sequence.
    std::string padded = text.str();
    padded.append(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        throw Error(path + ":" + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc());
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "art")
        throw Error(path + ": the root element must be <art>");

    Description description;
    description.file = path;
    description.root = Convert(root, path);
    // Layouts get the description while it is being filled: the tree is complete, so Find works,
    // but pictures holds only the earlier ones.
    for (const Node& node : description.root.children)
    {
        if (IsHelperElement(node.name))
            continue;
        const Family* family = FindFamily(node.name);
        if (!family)
            node.Fail("no family of pictures has this name");
        Picture picture;
        picture.node = node;
        picture.kind = node.name;
        family->layout(description, picture);
        for (const Output& output : picture.outputs)
        {
            // Refuses ".." anywhere, even within a name such as "a..b.png".
            if (output.path.empty() || output.path[0] == '/' || output.path.find("..") != std::string::npos)
                node.Fail("\"" + output.path + "\" must be a path inside the data folder");
            // Frames count from 0, so a grid of 4 columns and 1 row takes 0 to 3.
            for (int frame : output.drawn)
                if (frame < 0 || frame >= output.FrameCount())
                    node.Fail(output.path + ": frame " + std::to_string(frame) + " lies outside its grid");
        }
        description.pictures.push_back(std::move(picture));
    }
    return description;
}
} // namespace Art
