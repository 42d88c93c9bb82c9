/*
 * Keeps preferences in memory as a dictionary of values and moves them to and from an XML file.
 * Load reads the bytes, Parse takes them through a TiXmlDocument and a PropertyStore, and
 * ReadElement turns the store's nodes into PreferenceValues; Save goes the other way through
 * ToXMLText and AppendElement. Load and Save share m_Broken and m_KeptCopy: Load notes that the
 * next save would lose something and names a copy, and Save writes only once that copy is made.
 * Call Load before Save, or an existing file is replaced without these checks.
 */
#include "io/PreferencesFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/stat.h>

#include "core/FoundationContext.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/UnusedSave.h"
#include "io/XmlText.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// These names are the file format: AppendElement writes them and ReadElement compares against
// them, so a changed name makes existing files unreadable.
const char* const TAG_ROOT = "preferences";
const char* const TAG_STRING = "string";
const char* const TAG_NUMBER = "number";
const char* const TAG_INTEGER = "integer";
const char* const TAG_DICTIONARY = "dictionary";
const char* const ATTR_KEY = "id";
const char* const ATTR_VALUE = "value";

// Attribute text: markup characters and control characters as references, so
// that tabs, line ends and spaces come back unchanged.
void AppendEscaped(std::string& out, const std::string& text)
{
    // Works byte by byte, which is enough for UTF-8, since the characters escaped here are all
    // single bytes and never occur inside a longer sequence.
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The cast matters where char is signed: the bytes of a multi-byte character would be
            // negative there, count as below 32 and be torn into references.
            if (static_cast<unsigned char>(c) < 32)
            {
                // Holds the longest result: a tab becomes "&#x09;", six characters and the ending
                // zero.
                char reference[8];
                std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned>(c));
                out += reference;
            }
            else
                out += c;
        }
    }
}

// Writes one element on its own line and calls itself for the entries of a dictionary, one tab
// deeper. An integer 5 under the key "a" becomes <integer id="a" value="5" />.
void AppendElement(std::string& out, const std::string& indent, const std::string& key, const PreferenceValue& value)
{
    out += indent + "<";
    switch (value.GetKind())
    {
    case PreferenceValue::PREFKIND_STRING:
        out += TAG_STRING;
        break;
    case PreferenceValue::PREFKIND_NUMBER:
        out += TAG_NUMBER;
        break;
    case PreferenceValue::PREFKIND_INTEGER:
        out += TAG_INTEGER;
        break;
    case PreferenceValue::PREFKIND_DICTIONARY:
        out += TAG_DICTIONARY;
        break;
    }
    out += std::string(" ") + ATTR_KEY + "=\"";
    AppendEscaped(out, key);
    out += "\"";
    if (value.IsDictionary())
    {
        // An empty dictionary is still written, so that the key comes back as an empty dictionary
        // and not as a missing one.
        if (value.GetEntries().empty())
        {
            out += " />\n";
            return;
        }
        out += ">\n";
        for (const auto& entry : value.GetEntries())
            AppendElement(out, indent + "\t", entry.first, entry.second);
        out += indent + "</" + TAG_DICTIONARY + ">\n";
        return;
    }
    out += std::string(" ") + ATTR_VALUE + "=\"";
    if (value.GetKind() == PreferenceValue::PREFKIND_NUMBER)
    {
        // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and
        // reads back as the same float. Sign, point and exponent fit easily in 32 characters.
        char number[32];
        std::snprintf(number, sizeof(number), "%.9g", static_cast<double>(value.GetFloat()));
        out += number;
    }
    else if (value.GetKind() == PreferenceValue::PREFKIND_INTEGER)
        out += std::to_string(value.GetInteger());
    else
        AppendEscaped(out, value.GetText());
    out += "\" />\n";
}

// "<kind id="key">", as an element of the file is named in a message.
std::string ElementText(const PropertyNode& node)
{
    return "<" + node.GetType() + " " + ATTR_KEY + "=\"" + node.GetName() + "\">";
}

// One element of the file as a value; false for anything the format does not
// know. The entries of a dictionary that it does not know are added to leftOut.
bool ReadElement(const PropertyNode& node, bool allowDictionary, PreferenceValue& out, std::string& leftOut)
{
    // Relies on the store having been filled with SetAllNodes(true): the element is then a node
    // whose type is the tag, whose name is the id and whose attributes are child values.
    const std::string& kind = node.GetType();
    if (kind == TAG_DICTIONARY)
    {
        // Only Parse allows a dictionary; the recursive call below does not, which limits the
        // depth to one level.
        if (!allowDictionary)
            return false;
        out = PreferenceValue::Dictionary();
        for (const PropertyPtr& child : node.GetOrderedProperties())
        {
            // Null for the children that are plain values, such as the element's own attributes.
            // They are passed over without a word in leftOut.
            const PropertyNode* entry = dynamic_cast<const PropertyNode*>(child.get());
            PreferenceValue value;
            if (entry && ReadElement(*entry, false, value, leftOut))
                out.Set(entry->GetName(), value);
            else if (entry)
                leftOut += (leftOut.empty() ? "" : ", ") + ElementText(*entry) + " in " + ElementText(node);
        }
        return true;
    }
    // An element without a value attribute is refused rather than read as empty or zero, so the
    // caller lists it as left out.
    std::shared_ptr<PropertyValue> attribute = node.GetValue(ATTR_VALUE);
    if (!attribute)
        return false;
    const std::string& text = attribute->GetValueText();
    const char* first = text.data();
    const char* last = first + text.size();
    if (kind == TAG_STRING)
    {
        out = PreferenceValue::String(text);
        return true;
    }
    if (kind == TAG_NUMBER)
    {
        float number = 0.0f;
        // The whole text must be the number: "1.5x" stops before last, " 1.5" and "" do not start
        // a number, and "1e99" is out of range for a float. All of them are refused. Unlike
        // strtof, from_chars does not depend on the locale.
        auto result = std::from_chars(first, last, number, std::chars_format::general);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        out = PreferenceValue::Number(number);
        return true;
    }
    if (kind == TAG_INTEGER)
    {
        long integer = 0;
        // Same rule as for numbers: "12" is taken, while "12.5" stops at the point and is refused.
        auto result = std::from_chars(first, last, integer);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        out = PreferenceValue::Integer(integer);
        return true;
    }
    return false;
}

// The elements below root whose key or value holds bytes that are not UTF-8,
// added to names as the messages name elements.
void NameBadUtf8(const TiXmlElement& root, std::string& names)
{
    for (const TiXmlElement* element = root.FirstChildElement(); element; element = element->NextSiblingElement())
    {
        for (const char* attribute : {ATTR_KEY, ATTR_VALUE})
        {
            const char* text = element->Attribute(attribute);
            // The repaired text equals the original only when there was nothing to repair, so the
            // comparison serves as the test.
            if (!text || WellFormedUtf8(text) == text)
                continue;
            const char* key = element->Attribute(ATTR_KEY);
            names += (names.empty() ? "" : ", ") + ("<" + WellFormedUtf8(element->ValueStr()) + " " + ATTR_KEY + "=\"" +
                                                    WellFormedUtf8(key ? key : "") + "\">");
            // One mention is enough, even when both the key and the value are damaged.
            break;
        }
        NameBadUtf8(*element, names);
    }
}

// Every message about the preferences once: the file is read again by each
// registry call, and would say the same again each time.
void SayOnce(const std::string& message)
{
    // Shared by all PreferencesFile objects for the life of the process. The full text is the key,
    // so a message with another path or another reason is still said.
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        // The lock covers only the set; the output below runs without it, so a slow output holds
        // up no other caller.
        std::lock_guard<std::mutex> lock(mutex);
        if (!said.insert(message).second)
            return;
    }
    Platform::OutputDebugString(message);
}
} // namespace

PreferenceValue PreferenceValue::String(const std::string& text)
{
    PreferenceValue value;
    value.m_Kind = PREFKIND_STRING;
    // The file is UTF-8: text enters the store well-formed, so that it reads
    // back as written and keys that differ only in damaged bytes stay one key.
    value.m_Text = WellFormedUtf8(text);
    return value;
}

PreferenceValue PreferenceValue::Number(float number)
{
    PreferenceValue value;
    value.m_Kind = PREFKIND_NUMBER;
    value.m_Number = number;
    return value;
}

PreferenceValue PreferenceValue::Integer(long integer)
{
    PreferenceValue value;
    value.m_Kind = PREFKIND_INTEGER;
    value.m_Integer = integer;
    return value;
}

PreferenceValue PreferenceValue::Dictionary()
{
    PreferenceValue value;
    value.m_Kind = PREFKIND_DICTIONARY;
    return value;
}

// An integer is converted and may be rounded: 16777217 gives 16777216, as a float has 24
// significant bits. Strings and dictionaries give 0.
float PreferenceValue::GetFloat() const
{
    if (m_Kind == PREFKIND_INTEGER)
        return static_cast<float>(m_Integer);
    return m_Kind == PREFKIND_NUMBER ? m_Number : 0.0f;
}

long PreferenceValue::GetInteger() const
{
    if (m_Kind == PREFKIND_INTEGER)
        return m_Integer;
    // Out-of-range floats (and NaN) have no integer value.
    if (m_Kind == PREFKIND_NUMBER && std::isfinite(m_Number) && std::fabs(m_Number) < 9.2e18f)
        return static_cast<long>(m_Number);
    return 0;
}

std::string PreferenceValue::GetNumberText() const
{
    if (m_Kind == PREFKIND_INTEGER)
        return std::to_string(m_Integer);
    if (m_Kind != PREFKIND_NUMBER)
        return std::string();
    // Without a precision to_chars picks the shortest exact form, so 0.1f gives "0.1" here and not
    // the nine digits of the file. It writes no ending zero, which is why the string is built from
    // the range up to result.ptr.
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), m_Number);
    return std::string(text, result.ptr);
}

const PreferenceValue* PreferenceValue::Find(const std::string& name) const
{
    // The name is repaired just as Set repairs it, so a damaged name still finds the entry stored
    // under it. The pointer returned points into m_Entries; a later Set can overwrite the entry or
    // move it when the vector grows.
    const std::string key = WellFormedUtf8(name);
    for (const auto& entry : m_Entries)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

void PreferenceValue::Set(const std::string& name, const PreferenceValue& value)
{
    const std::string key = WellFormedUtf8(name);
    // A replaced entry keeps its place, so changing a value does not reorder the file.
    for (auto& entry : m_Entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }
    m_Entries.emplace_back(key, value);
}

PreferencesFile::PreferencesFile(const std::string& path) : m_Path(path) {}

std::string PreferencesFile::GetDefaultPath()
{
    std::string base = GetXdgFolder("XDG_CONFIG_HOME", "/.config");
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    // The game id comes from the manifest: as a folder name it may not leave the config folder.
    std::string folder = MakeValidFileName(context ? context->GetGameId() : std::string(), true);
    // With no folder name the slash is left out too, and the file lies directly in the config
    // folder.
    if (!folder.empty())
        base += "/" + folder;
    return base + "/preferences.xml";
}

// Starts from an empty state, so nothing of an earlier Load survives. PREFLOAD_LOADED does not
// mean that Save is free to write: elements left out or repaired text also set m_Broken, while the
// rest of the content is used.
PreferencesFile::eLoadResult PreferencesFile::Load()
{
    m_Root = PreferenceValue::Dictionary();
    m_Broken = false;
    m_KeptCopy.clear();
    const std::string named = "The preferences '" + m_Path + "' ";
    // What cannot be read cannot be copied either: it is never saved over.
    const char* const leftAlone = "; defaults apply, and they are left as they are.\n";
    struct stat info;
    // Tested first because a folder can be opened for reading and fails only at the read. It would
    // then reach the branch further down that plans a kept copy.
    if (stat(m_Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        SayOnce(named + "are a folder, not a file" + leftAlone);
        m_Broken = true;
        return PREFLOAD_BROKEN;
    }
    FILE* file = FOpen(m_Path, "rb");
    if (!file)
    {
        // No file is the normal state before the first save: m_Broken stays false, so Save may
        // create it.
        if (errno == ENOENT || errno == ENOTDIR)
            return PREFLOAD_MISSING;
        SayOnce(named + "cannot be opened: " + std::strerror(errno) + leftAlone);
        // m_KeptCopy stays empty here, and that pair of values is what makes Save refuse.
        m_Broken = true;
        return PREFLOAD_BROKEN;
    }
    std::string text;
    char chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it has to
    // be asked before the file is closed.
    bool readOk = !std::ferror(file);
    FClose(file);
    std::string why = readOk ? std::string() : "could not be read";
    std::string leftOut;
    std::string notUtf8;
    // Text that was only partly read is not parsed. In that case why is already set; otherwise
    // Parse fills it in.
    if (!readOk || !Parse(text, why, leftOut, notUtf8))
    {
        // The name is chosen now and stored, so that the message and the later Save speak of the
        // same copy.
        m_KeptCopy = KeptCopyName(m_Path);
        SayOnce(named + why + "; defaults apply, and the file is kept as '" + m_KeptCopy + "' at the next save.\n");
        m_Root = PreferenceValue::Dictionary();
        m_Broken = true;
        return PREFLOAD_BROKEN;
    }
    // What the next save would drop or change is kept with the file it came from.
    if (!leftOut.empty() || !notUtf8.empty())
    {
        std::string said;
        if (!leftOut.empty())
            said = "hold what they cannot use: " + leftOut + "; it is left out";
        if (!notUtf8.empty())
            said += (said.empty() ? "" : "; they ") + std::string("hold text that is not UTF-8 in ") + notUtf8 +
                    "; its bad bytes read as U+FFFD";
        m_KeptCopy = KeptCopyName(m_Path);
        SayOnce(named + said + ", and the file is kept as '" + m_KeptCopy + "' at the next save.\n");
        // The content in memory is good, but the file holds more than it does, so Save has to make
        // the copy first.
        m_Broken = true;
    }
    return PREFLOAD_LOADED;
}

bool PreferencesFile::Save()
{
    if (m_Broken)
    {
        // Without a copy the file could not be read, and Load said it stays.
        if (m_KeptCopy.empty())
            return false;
        std::string failure;
        // The copy comes before any write. If it fails, m_Broken stays set, the file is untouched
        // and the next Save tries again.
        if (!KeepUnusedSave(m_Path, m_KeptCopy, &failure))
        {
            SayOnce("The preferences " + failure);
            return false;
        }
        // Cleared so that later saves do not make another copy, this time of a file written here.
        m_Broken = false;
    }
    // The folder may not exist before the first save. A path that is a bare file name has no
    // folder to create.
    std::string folder = GetDirectoryOnly(m_Path);
    if (!folder.empty())
        CreatePath(folder);
    std::string text = ToXMLText();
    return WriteFileAtomically(m_Path, text.data(), text.size());
}

void PreferencesFile::Set(const std::string& key, const PreferenceValue& value)
{
    // The store has two levels only.
    if (value.IsDictionary())
    {
        // Dictionaries inside the value are dropped here, since ReadElement would refuse them at
        // the next Load. For {a: 1, b: {c: 2}} only a is stored.
        PreferenceValue flat = PreferenceValue::Dictionary();
        for (const auto& entry : value.GetEntries())
            if (!entry.second.IsDictionary())
                flat.Set(entry.first, entry.second);
        m_Root.Set(key, flat);
        return;
    }
    m_Root.Set(key, value);
}

// Entries come out in the order they were first set, so the same content gives the same text.
std::string PreferencesFile::ToXMLText() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<";
    text += TAG_ROOT;
    text += ">\n";
    for (const auto& entry : m_Root.GetEntries())
        AppendElement(text, "\t", entry.first, entry.second);
    text += "</";
    text += TAG_ROOT;
    text += ">\n";
    return text;
}

// Gives only the yes or no: true also when some elements were left out. It does not touch m_Broken
// or m_KeptCopy, so what Save does still depends on the last Load.
bool PreferencesFile::ParseXMLText(const std::string& text)
{
    std::string why;
    std::string leftOut;
    std::string notUtf8;
    return Parse(text, why, leftOut, notUtf8);
}

bool PreferencesFile::Parse(const std::string& text, std::string& why, std::string& leftOut, std::string& notUtf8)
{
    m_Root = PreferenceValue::Dictionary();
    // Parsed through the engine's one entry, white space kept as it is.
    TiXmlDocument document;
    if (!ParseXmlText(document, text.data(), text.size(), false))
    {
        std::string error = document.ErrorDesc() ? document.ErrorDesc() : "";
        // TinyXML ends its descriptions with a full stop, while Load goes on with "; defaults
        // apply".
        if (!error.empty() && error.back() == '.')
            error.pop_back();
        why = "could not be read: " + error;
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != TAG_ROOT)
    {
        why = "are no preferences: the root element is <" + (root ? WellFormedUtf8(root->ValueStr()) : "") + ">, not <" +
              TAG_ROOT + ">";
        return false;
    }
    // The store reads bad bytes as U+FFFD: only the document still shows them.
    NameBadUtf8(*root, notUtf8);
    PropertyStore store;
    store.SetCondenseWhiteSpace(false);
    // Without this an element that has no child elements could become a value named after its tag,
    // and its id would be lost. ReadElement needs nodes.
    store.SetAllNodes(true);
    if (!store.LoadStore(document))
    {
        why = "could not be read";
        return false;
    }
    // Of two elements with the same id only the later one is here, because InsertProperty removes
    // the earlier.
    for (const PropertyPtr& child : store.GetOrderedProperties())
    {
        const PropertyNode* element = dynamic_cast<const PropertyNode*>(child.get());
        PreferenceValue value;
        if (element && ReadElement(*element, true, value, leftOut))
            m_Root.Set(element->GetName(), value);
        else if (element)
            leftOut += (leftOut.empty() ? "" : ", ") + ElementText(*element);
    }
    return true;
}
} // namespace TZ2
