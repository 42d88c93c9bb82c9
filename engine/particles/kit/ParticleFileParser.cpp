/*
 * Turns the XML text of a particle file into a FileContent, refusing elements and attributes the
 * format does not know. Parse checks nesting and syntax first, then reads textures, then emitters,
 * whose layers pass each setting element to a method of its own. Those methods follow one pattern:
 * reject unknown attributes, read the rest through an AttributeReader that keeps the first fault,
 * and give that fault to Fail, which adds the line and element. The first fault ends the parse
 * with false and a message in m_Error; the content may be partly filled by then, so the caller
 * must drop it.
 */
#include "particles/kit/ParticleFileParser.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>

#include "io/XmlText.h"
#include "particles/kit/PngTexture.h"
#include "particles/kit/ShapeTexture.h"

namespace TZ2
{
namespace ParticleKit
{
namespace
{
const int FORMAT_VERSION = 1;
// Every number of the format lies within this, so that the simulation stays finite.
const double NUMBER_LIMIT = 1e6;
const int MAX_PARTICLES_LIMIT = 100000;
// The format nests five deep; the XML reader recurses per level, so deep nesting is
// refused before it runs out of stack.
const int MAX_NESTING = 32;
const float LIFE_LIMIT = 3600.0f;

// The numbers go unchanged into the layer's m_BlendSource and m_BlendDestination. The error
// message in ParseLayer lists the names by hand, so a new name has to be added there too.
const struct
{
    const char* name;
    int source;
    int destination;
} BLENDS[] = {
    {"alpha", 4, 5}, {"add", 4, 1}, {"plainadd", 1, 1}, {"multiply", 2, 0}, {"copy", 1, 0},
};

// ParseSpawn looks names up here, and its error message repeats them by hand, so the two must be
// changed together.
const struct
{
    const char* name;
    eSpawnShape shape;
} SPAWN_SHAPES[] = {
    {"point", SPAWN_POINT}, {"line", SPAWN_LINE}, {"rectangle", SPAWN_RECTANGLE},
    {"circle", SPAWN_CIRCLE}, {"ring", SPAWN_RING},
};

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The %g form keeps range messages short: 1000000 prints as 1e+06 and 0.5 as 0.5. Its six
// significant digits fit the buffer with room to spare.
std::string FormatNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// The name of the first attribute not in the list, or empty.
std::string UnknownAttribute(const TiXmlElement* element, std::initializer_list<const char*> allowed)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    {
        bool known = false;
        for (const char* name : allowed)
            known = known || std::strcmp(a->Name(), name) == 0;
        if (!known)
            return a->Name();
    }
    return std::string();
}

// The whole text must be one number: the check against end refuses "5px", and from_chars takes no
// leading space or plus sign. It does accept "inf" and "nan", which isfinite turns away. The
// decimal point is a dot whatever the locale, and an empty text fails.
bool ParseDouble(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The same whole-text rule as in ParseDouble applies, so "3.5" fails at the dot. A number too
// large for int is reported as an error and does not wrap.
bool ParseInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB".
bool ParseColor(const char* text, uint8_t rgb[3])
{
    // The exact length makes the six digit positions below valid to read. "#FF8000" gives 255, 128
    // and 0, the middle one from 8 * 16 + 0.
    if (std::strlen(text) != 7 || text[0] != '#')
        return false;
    for (int i = 0; i < 3; ++i)
    {
        int high = HexDigit(text[1 + 2 * i]);
        int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        rgb[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Reads optional attributes of one element; the first fault is kept as a message.
class AttributeReader
{
public:
    // The reader keeps the pointer, so the element and its document must outlive it.
    explicit AttributeReader(const TiXmlElement* element) : m_Element(element) {}

    bool Has(const char* name) const { return m_Element->Attribute(name) != nullptr; }

    // A number within [low, high]; value keeps its default when the attribute is absent.
    void Number(const char* name, double& value, double low, double high)
    {
        const char* text = m_Element->Attribute(name);
        // After a fault the later reads do nothing, so a run of reads needs a single check of
        // GetError at its end.
        if (!text || !m_Error.empty())
            return;
        double parsed = 0.0;
        if (!ParseDouble(text, parsed) || parsed < low || parsed > high)
        {
            m_Error = Describe(name, text) + " must be a number from " + FormatNumber(low) + " to " + FormatNumber(high);
            return;
        }
        value = parsed;
    }

    void Number(const char* name, float& value, double low, double high)
    {
        // Starting from the current value lets an absent or faulty attribute leave it as it was,
        // since a float survives the trip through double unchanged. The limits are checked on the
        // double, before rounding.
        double wide = value;
        Number(name, wide, low, high);
        value = static_cast<float>(wide);
    }

    // Any number within the format's limit.
    void Number(const char* name, float& value) { Number(name, value, -NUMBER_LIMIT, NUMBER_LIMIT); }

    void Integer(const char* name, int& value, int low, int high)
    {
        const char* text = m_Element->Attribute(name);
        if (!text || !m_Error.empty())
            return;
        int parsed = 0;
        if (!ParseInt(text, parsed) || parsed < low || parsed > high)
        {
            m_Error = Describe(name, text) + " must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high);
            return;
        }
        value = parsed;
    }

    void Boolean(const char* name, bool& value)
    {
        const char* text = m_Element->Attribute(name);
        if (!text || !m_Error.empty())
            return;
        // Case matters and these four spellings are the whole choice; "True" or "yes" is a fault.
        if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0)
            value = true;
        else if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0)
            value = false;
        else
            m_Error = Describe(name, text) + " must be true or false";
    }

    // A non-empty text; value keeps its default when the attribute is absent.
    void Text(const char* name, std::string& value)
    {
        const char* text = m_Element->Attribute(name);
        if (!text || !m_Error.empty())
            return;
        // Refusing an empty text lets callers take an empty string after the read as a sign that
        // the attribute was absent.
        if (*text == '\0')
        {
            m_Error = Describe(name, text) + " must not be empty";
            return;
        }
        value = text;
    }

    // Lets a caller add a fault found outside the plain reads, such as an unknown name or two
    // values that do not fit together. An earlier message wins.
    void Fail(const std::string& message)
    {
        if (m_Error.empty())
            m_Error = message;
    }

    const std::string& GetError() const { return m_Error; }

    std::string Describe(const char* name, const char* text) const { return std::string(name) + "=" + Quote(text) + ":"; }

private:
    const TiXmlElement* m_Element;
    std::string m_Error;
};

// True when no element nests deeper than MAX_NESTING. Comments, CDATA, declarations
// and quoted attribute values are skipped; the XML reader judges everything else.
bool NestingIsShallow(const std::string& text)
{
    // The scan is a loop with a counter, so its own use of the stack does not grow with the depth
    // of the text it judges.
    int depth = 0;
    size_t i = 0;
    // Moves i behind the next end mark, or to the end of the text when there is none. An unclosed
    // comment thus ends the scan and is left to the XML reader.
    auto skipPast = [&](const char* end) {
        size_t at = text.find(end, i);
        i = at == std::string::npos ? text.size() : at + std::strlen(end);
    };
    while ((i = text.find('<', i)) != std::string::npos)
    {
        if (text.compare(i, 4, "<!--") == 0)
            skipPast("-->");
        else if (text.compare(i, 9, "<![CDATA[") == 0)
            skipPast("]]>");
        else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0)
            skipPast(">");
        else if (text.compare(i, 2, "</") == 0)
        {
            --depth;
            skipPast(">");
        }
        else
        {
            // A > inside quotes does not end the tag, which is why quote is tracked. When the loop
            // stops, last holds the character before the closing >: a slash means that the element
            // closes itself and adds no depth, while in a plain layer tag it is the "r" and depth
            // grows by one.
            char quote = 0, last = 0;
            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                last = c;
            }
            // With the limit at 32, the 32nd open level still passes and the 33rd is refused.
            if (last != '/' && ++depth > MAX_NESTING)
                return false;
        }
    }
    return true;
}

// The child elements of an element, refusing text between them; comments are skipped.
bool ChildElements(const TiXmlElement* element, std::vector<const TiXmlElement*>& children, const TiXmlNode*& stray)
{
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
    {
        // A node that is neither a comment nor an element, such as text, stops the walk; children
        // then holds just the elements before it.
        if (node->Type() == TiXmlNode::TINYXML_COMMENT)
            continue;
        if (node->Type() != TiXmlNode::TINYXML_ELEMENT)
        {
            stray = node;
            return false;
        }
        children.push_back(node->ToElement());
    }
    return true;
}
} // namespace

ParticleFileParser::ParticleFileParser(const std::string& text, const std::string& folder) : m_Text(text), m_Folder(folder)
{
}

bool ParticleFileParser::Fail(const TiXmlElement* element, const std::string& message)
{
    // The constant false result lets callers report a fault and leave in one return statement.
    m_Error = "line " + std::to_string(element->Row()) + ": <" + element->Value() + "> " + message;
    return false;
}

bool ParticleFileParser::Parse(FileContent& content)
{
    // Clearing both the content and the message lets the same objects serve again without mixing
    // in an earlier parse.
    content = FileContent();
    m_Error.clear();

    // This must come before ParseXmlText, because the limit exists to protect that call's
    // recursion.
    if (!NestingIsShallow(m_Text))
    {
        m_Error = "elements nest deeper than " + std::to_string(MAX_NESTING) + " levels";
        return false;
    }
    TiXmlDocument document;
    if (!ParseXmlText(document, m_Text.data(), m_Text.size(), true, TIXML_ENCODING_UTF8))
    {
        m_Error = "line " + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = nullptr;
    // Comments and the XML declaration are top nodes as well and are passed over; a second element
    // is a fault.
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
    {
        if (node->Type() == TiXmlNode::TINYXML_ELEMENT)
        {
            if (root)
            {
                m_Error = "more than one top element";
                return false;
            }
            root = node->ToElement();
        }
    }
    if (!root || std::strcmp(root->Value(), "particles") != 0)
    {
        m_Error = "the top element must be <particles>";
        return false;
    }

    std::string unknown = UnknownAttribute(root, {"version"});
    if (!unknown.empty())
        return Fail(root, "has no attribute " + Quote(unknown));
    int version = 0;
    // The attribute's presence is tested before ParseInt sees it, since strlen cannot take a null
    // pointer.
    if (!root->Attribute("version") || !ParseInt(root->Attribute("version"), version) || version != FORMAT_VERSION)
        return Fail(root, "needs version=\"" + std::to_string(FORMAT_VERSION) + "\"");

    std::vector<const TiXmlElement*> children;
    const TiXmlNode* stray = nullptr;
    if (!ChildElements(root, children, stray))
        return Fail(root, "holds text; only <texture> and <emitter> elements belong here");

    // Textures first, so that layers may name textures written after them.
    for (const TiXmlElement* child : children)
    {
        // This pass also rejects foreign elements, so the second pass can simply pick out the
        // emitters.
        if (std::strcmp(child->Value(), "texture") == 0)
        {
            if (!ParseTexture(child, content))
                return false;
        }
        else if (std::strcmp(child->Value(), "emitter") != 0)
            return Fail(child, "is not part of the format; <particles> holds <texture> and <emitter>");
    }
    for (const TiXmlElement* child : children)
    {
        if (std::strcmp(child->Value(), "emitter") == 0 && !ParseEmitter(child, content))
            return false;
    }
    return true;
}

bool ParticleFileParser::ParseTexture(const TiXmlElement* element, FileContent& content)
{
    std::string unknown = UnknownAttribute(element, {"name", "shape", "size", "file"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    if (element->FirstChild())
        return Fail(element, "must be empty");

    AttributeReader reader(element);
    TextureImage image;
    std::string shapeName, file;
    // A shape written without a size gets this side length.
    int size = 32;
    reader.Text("name", image.m_Name);
    reader.Text("shape", shapeName);
    reader.Text("file", file);
    reader.Integer("size", size, 1, TextureImage::MAX_SIDE);
    if (!reader.GetError().empty())
        return Fail(element, reader.GetError());
    // Layers refer to textures by name, so a texture with no name, or with one already taken,
    // would be out of their reach.
    if (image.m_Name.empty())
        return Fail(element, "needs a name");
    for (const TextureImage& other : content.m_Textures)
    {
        if (other.m_Name == image.m_Name)
            return Fail(element, "repeats the texture name " + Quote(image.m_Name));
    }
    // Equal emptiness means that both were given or neither was; exactly one is required.
    if (shapeName.empty() == file.empty())
        return Fail(element, "needs either shape or file");

    if (!shapeName.empty())
    {
        ShapeTexture::eShape shape;
        if (!ShapeTexture::FromName(shapeName, shape))
            return Fail(element, "shape=" + Quote(shapeName) + ": must be disc, glow, ring, star or square");
        ShapeTexture::Make(shape, size, image);
    }
    else
    {
        // An absent size and a written size of 32 look the same in the variable, so Has is needed
        // to tell them apart.
        if (reader.Has("size"))
            return Fail(element, "takes its size from the file; size belongs to shapes");
        if (m_Folder.empty())
            return Fail(element, "file=" + Quote(file) + ": texture files need the particle file's folder");
        std::string error;
        if (!PngTexture::Load(m_Folder + "/" + file, image, error))
            return Fail(element, error);
    }
    // The position in this list is what a layer stores as m_Texture, and
    // ParticleFile::CreateTextures fills its set by the same index. Reordering or removing entries
    // later would give layers the wrong texture.
    content.m_Textures.push_back(std::move(image));
    return true;
}

bool ParticleFileParser::ParseEmitter(const TiXmlElement* element, FileContent& content)
{
    std::string unknown = UnknownAttribute(element, {"name"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    Emitter emitter;
    AttributeReader reader(element);
    reader.Text("name", emitter.m_Name);
    if (!reader.GetError().empty())
        return Fail(element, reader.GetError());
    if (emitter.m_Name.empty())
        return Fail(element, "needs a name");
    // ParticleFile::FindEmitter returns the first match, so a second emitter of the same name
    // could not be found by name.
    for (const Emitter& other : content.m_Emitters)
    {
        if (other.m_Name == emitter.m_Name)
            return Fail(element, "repeats the emitter name " + Quote(emitter.m_Name));
    }

    std::vector<const TiXmlElement*> children;
    const TiXmlNode* stray = nullptr;
    if (!ChildElements(element, children, stray))
        return Fail(element, "holds text; only <layer> elements belong here");
    for (const TiXmlElement* child : children)
    {
        if (std::strcmp(child->Value(), "layer") != 0)
            return Fail(child, "is not part of an emitter; an emitter holds <layer> elements");
        Layer layer;
        std::string textureName;
        if (!ParseLayer(child, layer, textureName))
            return false;
        // A layer without a texture attribute keeps the m_Texture it was made with. Otherwise the
        // search stops at the first match, because m_Texture is then no longer negative, and a
        // value still below 0 afterwards means that no name matched. This relies on a new Layer
        // starting with a negative m_Texture.
        if (!textureName.empty())
        {
            for (size_t i = 0; i < content.m_Textures.size() && layer.m_Texture < 0; ++i)
            {
                if (content.m_Textures[i].m_Name == textureName)
                    layer.m_Texture = static_cast<int>(i);
            }
            if (layer.m_Texture < 0)
                return Fail(child, "texture=" + Quote(textureName) + ": no texture of that name");
        }
        emitter.m_Layers.push_back(layer);
    }
    if (emitter.m_Layers.empty())
        return Fail(element, "needs at least one <layer>");
    content.m_Emitters.push_back(std::move(emitter));
    return true;
}

bool ParticleFileParser::ParseLayer(const TiXmlElement* element, Layer& layer, std::string& textureName)
{
    std::string unknown = UnknownAttribute(element, {"texture", "blend", "max"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    std::string blend;
    reader.Text("texture", textureName);
    reader.Text("blend", blend);
    reader.Integer("max", layer.m_MaxParticles, 1, MAX_PARTICLES_LIMIT);
    if (!reader.GetError().empty())
        return Fail(element, reader.GetError());
    // An absent blend leaves the layer's default factors; a known one replaces both together.
    if (!blend.empty())
    {
        bool known = false;
        for (const auto& b : BLENDS)
        {
            if (blend == b.name)
            {
                layer.m_BlendSource = b.source;
                layer.m_BlendDestination = b.destination;
                known = true;
            }
        }
        if (!known)
            return Fail(element, "blend=" + Quote(blend) + ": must be alpha, add, plainadd, multiply or copy");
    }

    std::vector<const TiXmlElement*> children;
    const TiXmlNode* stray = nullptr;
    if (!ChildElements(element, children, stray))
        return Fail(element, "holds text; only its setting elements belong here");
    // The settings may come in whatever order, but each name just once; a repeat would otherwise
    // write over values of the earlier element.
    std::set<std::string> seen;
    for (const TiXmlElement* child : children)
    {
        std::string name = child->Value();
        if (!seen.insert(name).second)
            return Fail(child, "appears twice in one layer");
        bool ok;
        if (name == "emission")
            ok = ParseEmission(child, layer);
        else if (name == "spawn")
            ok = ParseSpawn(child, layer);
        else if (name == "motion")
            ok = ParseMotion(child, layer);
        else if (name == "life")
            ok = ParseLife(child, layer);
        else if (name == "size")
            ok = ParseSize(child, layer);
        else if (name == "spin")
            ok = ParseSpin(child, layer);
        else if (name == "color")
            ok = ParseKeys(child, layer, false);
        else if (name == "alpha")
            ok = ParseKeys(child, layer, true);
        else
            return Fail(child, "is not a layer setting; a layer holds emission, spawn, motion, life, size, spin, color "
                               "and alpha");
        if (!ok)
            return false;
    }
    return true;
}

bool ParticleFileParser::ParseEmission(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"burst", "rate", "duration", "loop"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    reader.Integer("burst", layer.m_Burst, 0, MAX_PARTICLES_LIMIT);
    reader.Number("rate", layer.m_Rate, 0.0, NUMBER_LIMIT);
    reader.Number("duration", layer.m_Duration, 0.0, NUMBER_LIMIT);
    reader.Boolean("loop", layer.m_Loop);
    // The check waits until both attributes are read, so it works in whatever order they are
    // written. loop="true" with duration="0" is refused, while an emission that does not loop may
    // have a duration of 0.
    if (reader.GetError().empty() && layer.m_Loop && layer.m_Duration <= 0.0)
        reader.Fail("a looping emission needs a duration above 0");
    return reader.GetError().empty() || Fail(element, reader.GetError());
}

bool ParticleFileParser::ParseSpawn(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"shape", "width", "height", "radius", "angle"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    std::string shape;
    reader.Text("shape", shape);
    reader.Number("width", layer.m_Width, 0.0, NUMBER_LIMIT);
    reader.Number("height", layer.m_Height, 0.0, NUMBER_LIMIT);
    reader.Number("radius", layer.m_Radius, 0.0, NUMBER_LIMIT);
    reader.Number("angle", layer.m_ShapeAngle);
    // An absent shape keeps the layer's default. The name is looked up after the numbers are read,
    // so a faulty number is reported first.
    if (reader.GetError().empty() && !shape.empty())
    {
        bool known = false;
        for (const auto& s : SPAWN_SHAPES)
        {
            if (shape == s.name)
            {
                layer.m_Shape = s.shape;
                known = true;
            }
        }
        if (!known)
            reader.Fail("shape=" + Quote(shape) + ": must be point, line, rectangle, circle or ring");
    }
    return reader.GetError().empty() || Fail(element, reader.GetError());
}

bool ParticleFileParser::ParseMotion(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"speed", "speedvar", "direction", "spread", "gravityx", "gravityy", "drag"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    // Speed, direction and the two gravity parts may be negative, down to -1e6. The speed
    // variation and drag start at 0, and spread stays between 0 and 360.
    reader.Number("speed", layer.m_Speed);
    reader.Number("speedvar", layer.m_SpeedVariation, 0.0, NUMBER_LIMIT);
    reader.Number("direction", layer.m_Direction);
    reader.Number("spread", layer.m_Spread, 0.0, 360.0);
    reader.Number("gravityx", layer.m_GravityX);
    reader.Number("gravityy", layer.m_GravityY);
    reader.Number("drag", layer.m_Drag, 0.0, NUMBER_LIMIT);
    return reader.GetError().empty() || Fail(element, reader.GetError());
}

bool ParticleFileParser::ParseLife(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"min", "max"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    // Either bound alone gives a fixed life.
    float low = 1.0f, high = 1.0f;
    reader.Number("min", low, 0.0, LIFE_LIMIT);
    // Using min as the default for max makes min="2" alone give a life of 2 to 2. With max="5"
    // alone, low is still 1 at this point and is raised to 5 below, giving 5 to 5.
    high = low;
    reader.Number("max", high, 0.0, LIFE_LIMIT);
    if (!reader.Has("min"))
        low = high;
    // The test looks at the floats, so a tiny positive number that rounds to 0 as a float is
    // refused too. With min="3" and max="2" the second half catches it.
    if (reader.GetError().empty() && (low <= 0.0f || high < low))
        reader.Fail("life must be above 0 with min not above max");
    if (!reader.GetError().empty())
        return Fail(element, reader.GetError());
    // The layer is written after the checks, so a refused range does not reach it.
    layer.m_LifeMin = low;
    layer.m_LifeMax = high;
    return true;
}

bool ParticleFileParser::ParseSize(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"start", "end", "variation"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    reader.Number("start", layer.m_SizeStart, 0.0, NUMBER_LIMIT);
    // This has to stand between the two reads. start="8" alone then gives a constant 8, while
    // start="8" end="2" overwrites the copy and goes from 8 to 2.
    layer.m_SizeEnd = layer.m_SizeStart;
    reader.Number("end", layer.m_SizeEnd, 0.0, NUMBER_LIMIT);
    reader.Number("variation", layer.m_SizeVariation, 0.0, 1.0);
    return reader.GetError().empty() || Fail(element, reader.GetError());
}

bool ParticleFileParser::ParseSpin(const TiXmlElement* element, Layer& layer)
{
    std::string unknown = UnknownAttribute(element, {"angle", "anglevar", "speed", "speedvar"});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    AttributeReader reader(element);
    // The angle and the speed may be negative; their two variations may not.
    reader.Number("angle", layer.m_Angle);
    reader.Number("anglevar", layer.m_AngleVariation, 0.0, NUMBER_LIMIT);
    reader.Number("speed", layer.m_Spin);
    reader.Number("speedvar", layer.m_SpinVariation, 0.0, NUMBER_LIMIT);
    return reader.GetError().empty() || Fail(element, reader.GetError());
}

// Reads colour and alpha keys with the same code: a colour key uses three values, an alpha key
// just value[0]. The keys are sampled into m_Colors at COLOR_STEPS evenly spaced points from 0 to
// 1 and are not kept, so the layer carries a finished table.
bool ParticleFileParser::ParseKeys(const TiXmlElement* element, Layer& layer, bool alpha)
{
    // With an empty list every attribute counts as unknown; the data sits in the keys.
    std::string unknown = UnknownAttribute(element, {});
    if (!unknown.empty())
        return Fail(element, "has no attribute " + Quote(unknown));
    std::vector<const TiXmlElement*> children;
    const TiXmlNode* stray = nullptr;
    if (!ChildElements(element, children, stray))
        return Fail(element, "holds text; only <key> elements belong here");

    struct Key
    {
        double at;
        double value[3];
    };
    std::vector<Key> keys;
    for (const TiXmlElement* child : children)
    {
        if (std::strcmp(child->Value(), "key") != 0)
            return Fail(child, "is not a key; write <key at=\"...\" value=\"...\"/>");
        unknown = UnknownAttribute(child, {"at", "value"});
        if (!unknown.empty())
            return Fail(child, "has no attribute " + Quote(unknown));
        if (child->FirstChild())
            return Fail(child, "must be empty");
        // AttributeReader would let an absent attribute pass with its default, and ParseColor
        // cannot take a null text, so both are demanded here.
        if (!child->Attribute("at") || !child->Attribute("value"))
            return Fail(child, "needs at and value");
        AttributeReader reader(child);
        Key key = {0.0, {0.0, 0.0, 0.0}};
        reader.Number("at", key.at, 0.0, 1.0);
        if (alpha)
            reader.Number("value", key.value[0], 0.0, 1.0);
        else
        {
            uint8_t rgb[3] = {0, 0, 0};
            if (!ParseColor(child->Attribute("value"), rgb))
                reader.Fail(reader.Describe("value", child->Attribute("value")) + " must be a colour #RRGGBB");
            for (int c = 0; c < 3; ++c)
                key.value[c] = rgb[c];
        }
        // Equal positions are allowed and make a sudden change: with two keys at 0.5, samples
        // before 0.5 run towards the first one and samples from 0.5 on start from the second.
        if (reader.GetError().empty() && !keys.empty() && key.at < keys.back().at)
            reader.Fail("keys must come in order of at");
        if (!reader.GetError().empty())
            return Fail(child, reader.GetError());
        keys.push_back(key);
    }
    if (keys.empty())
        return Fail(element, "needs at least one <key>");

    // Linear between keys, constant before the first and after the last.
    size_t next = 0;
    for (int step = 0; step < Layer::COLOR_STEPS; ++step)
    {
        // Dividing by COLOR_STEPS - 1 puts the first sample at 0 and the last exactly at 1.
        // COLOR_STEPS must therefore be at least 2.
        double at = static_cast<double>(step) / (Layer::COLOR_STEPS - 1);
        // Moves next to the first key beyond this sample. Samples and keys both rise, so next
        // never has to go back and one pass over the keys serves the whole table.
        while (next < keys.size() && keys[next].at <= at)
            ++next;
        double value[3];
        for (int c = 0; c < 3; ++c)
        {
            if (next == 0)
                value[c] = keys.front().value[c];
            else if (next == keys.size())
                value[c] = keys.back().value[c];
            else
            {
                const Key& a = keys[next - 1];
                const Key& b = keys[next];
                // Here a.at <= at < b.at holds, so the divisor is above 0 even when other keys
                // share a position. With the value 0 at 0 and 200 at 0.5, a sample at 0.25 gives f
                // = 0.5 and the value 100.
                double f = (at - a.at) / (b.at - a.at);
                value[c] = a.value[c] + (b.value[c] - a.value[c]) * f;
            }
        }
        // Colour writes bytes 0 to 2 and alpha writes byte 3, so the two elements can come in
        // either order without undoing each other. Values between two keys stay within the range
        // of those keys, so the rounded result fits a byte: an alpha of 0.5 is 127.5 and becomes
        // 128.
        std::array<uint8_t, 4>& out = layer.m_Colors[step];
        if (alpha)
            out[3] = static_cast<uint8_t>(std::lround(value[0] * 255.0));
        else
        {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::lround(value[c]));
        }
    }
    return true;
}
} // namespace ParticleKit
} // namespace TZ2
