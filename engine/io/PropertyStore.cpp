/*
 * Reads XML files into a tree of properties and writes the tree back. The file overloads of
 * LoadStore get the text from disk or from an archive and have it parsed into a TiXmlDocument; the
 * document overload then turns the elements below the top one into children through CreateData,
 * and Save goes back through ToXMLText and AddToXML. The switches m_AllNodes and m_KeepComments
 * shape both directions, so set them before loading and keep them until saving. Loading adds to
 * what is there and replaces children of the same name.
 */
#include "io/PropertyStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <tinyxml.h>

#include <sys/stat.h>

#include "core/Keywords.h"
#include "io/Cipher.h"
#include "io/FileUtils.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/XmlText.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// Elements with these tags become values whatever m_AllNodes says, since CreateData asks this
// first.
bool IsValueTag(const std::string& tag)
{
    return tag == XML_INTEGER || tag == XML_DOUBLE || tag == XML_FLOAT || tag == XML_BOOLEAN || tag == XML_STRING;
}

// Reads a file as the parser's own file loader would: line ends become "\n".
// False, with the system's error number, when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, int& error)
{
    FILE* file = FOpen(path, "rb");
    error = file ? 0 : errno;
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    std::string raw;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        raw.append(chunk, got);
    bool ok = !std::ferror(file);
    // A folder opens, and then refuses to be read.
    if (!ok)
        error = errno ? errno : EIO;
    FClose(file);
    text.clear();
    text.reserve(raw.size());
    // "a\r\nb\rc" becomes "a\nb\nc": a "\r" gives a line end, and a "\n" right after it is skipped
    // so that the pair counts once.
    for (size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] != '\r')
            text += raw[i];
        else
        {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        }
    }
    return ok;
}

// Looks at direct children only, and also finds text that follows a child element or a comment.
const TiXmlText* FirstText(const TiXmlElement* element)
{
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* text = child->ToText())
            return text;
    return nullptr;
}
} // namespace

// Only notes the file; nothing is read until Load is called.
PropertyStore::PropertyStore(const std::string& file) : PropertyNode("", PROP_ROOT), m_ArchiveType(ARCHIVETYPE_CURRENT)
{
    if (!file.empty())
        AddFile(file);
}

PropertyStore::~PropertyStore() = default;

PropertyPtr PropertyStore::Clone() const
{
    auto copy = std::make_shared<PropertyStore>();
    copy->m_Files = m_Files;
    copy->m_FileName = m_FileName;
    copy->m_ArchiveType = m_ArchiveType;
    copy->m_AllNodes = m_AllNodes;
    copy->m_CondenseWhiteSpace = m_CondenseWhiteSpace;
    copy->m_KeepComments = m_KeepComments;
    // Deep copies taken from the map, so the list of the copy is in name order.
    for (const auto& entry : GetPropertyMap())
        if (entry.second)
            copy->InsertProperty(entry.second->Clone());
    return copy;
}

void PropertyStore::CopyFrom(PropertyPtr other)
{
    // A plain node is accepted too: its children are taken over, and the files and switches of
    // this store stay as they are.
    PropertyNode::CopyFrom(other);
    auto store = std::dynamic_pointer_cast<PropertyStore>(other);
    if (!store || store.get() == this)
        return;
    m_Files = store->m_Files;
    m_FileName = store->m_FileName;
    m_ArchiveType = store->m_ArchiveType;
    m_AllNodes = store->m_AllNodes;
    m_CondenseWhiteSpace = store->m_CondenseWhiteSpace;
    m_KeepComments = store->m_KeepComments;
}

void PropertyStore::AddFile(const std::string& file)
{
    m_Files.push_back(file);
    // The file added last is the one Save writes to.
    m_FileName = file;
}

ArchiveFlags PropertyStore::ResolvedArchiveType() const
{
    // Works on a copy, so m_ArchiveType keeps the setting as given and is resolved anew at each
    // use.
    ArchiveFlags flags = m_ArchiveType;
    FileArchive::GetCurrentArchiveType(flags);
    return flags;
}

bool PropertyStore::Load()
{
    bool ok = true;
    // A file that fails does not stop the others. Later files win: a child they share with an
    // earlier file replaces it.
    for (const std::string& file : m_Files)
        if (!LoadStore(file, ResolvedArchiveType()))
            ok = false;
    return ok;
}

bool PropertyStore::Load(const std::string& file)
{
    // Reads just this file, though it joins the list that Load() goes through.
    AddFile(file);
    return LoadStore(file, ResolvedArchiveType());
}

bool PropertyStore::LoadStore(const std::string& file) { return LoadStore(file, ResolvedArchiveType()); }

bool PropertyStore::LoadStore(const std::string& file, ArchiveFlags flags)
{
    std::string path = MakeValidPath(file);
    // With archive flags set the file comes from FileArchive and the method ends in that branch.
    // The plain file below has several ways to fail, and each gets its own message.
    if (flags.Any())
    {
        MemoryBuffer_t<unsigned char> buffer;
        if (FileArchive::LoadFile(path, buffer, flags))
            return ParseFromBuffer(reinterpret_cast<const char*>(buffer.GetData()));
        Platform::OutputDebugStringFormat("The %s file '%s' couldn't be loaded.\n",
                                          flags.Has(ARCHIVETYPE_ENCRYPTED) ? "ENCRYPTED" : "ZIP", path.c_str());
        return false;
    }

    // A relative path is named with the folder it was read from.
    const std::string shown =
        std::filesystem::path(path).is_absolute() ? path : (std::filesystem::path(GetWorkPath()) / path).string();
    struct stat info;
    int error = stat(path.c_str(), &info) == 0 ? 0 : errno;
    TiXmlDocument document;
    // LoadDocumentFile overwrites error with the result of its own read, since the file can still
    // fail to open or read after stat has found it.
    if (error == 0 && LoadDocumentFile(document, path, &error))
        return LoadStore(document);
    // Still 0, so the file was read and the parser refused it. The document then holds the row,
    // the column and the reason.
    if (error == 0)
    {
        char location[64];
        std::snprintf(location, sizeof(location), "(%d) : column %d: ", document.ErrorRow(), document.ErrorCol());
        const char* reason = document.ErrorDesc();
        Platform::TZMessageBox(shown + location + "\"" + (reason ? reason : "") + "\"", "Error loading XML file.",
                               MSGSTYLE_OK);
        return false;
    }
    // There, perhaps, but out of reach: no "not found".
    if (error != ENOENT && error != ENOTDIR)
    {
        Platform::TZMessageBox(shown + " cannot be read: " + std::strerror(error), "Error loading XML file.",
                               MSGSTYLE_OK);
        return false;
    }
    if (FileExists(path + ".!"))
    {
        Platform::OutputDebugString("The file '" + path + "' could not be found. Trying the encrypted version...\n");
        // The flag sends this call into the archive branch above, so it does not come back here
        // and cannot go round in circles.
        return LoadStore(path, ARCHIVETYPE_ENCRYPTED);
    }
    Platform::TZMessageBox(path, "XML file not found.", MSGSTYLE_OK);
    return false;
}

bool PropertyStore::ParseDocument(TiXmlDocument& document, const char* text) const
{
    // The text has to end with a zero byte, as its length is measured here. Null counts as an
    // empty text.
    return ParseXmlText(document, text, text ? std::strlen(text) : 0, m_CondenseWhiteSpace);
}

bool PropertyStore::LoadDocumentFile(TiXmlDocument& document, const std::string& path, int* error) const
{
    std::string text;
    int failed = 0;
    const bool read = ReadTextFile(path, text, failed);
    if (error)
        *error = failed;
    if (!read)
    {
        // Marks the document as failed, so that a caller who looks only at document.Error() does
        // not take it for an empty file that loaded.
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return ParseXmlText(document, text.data(), text.size(), m_CondenseWhiteSpace);
}

bool PropertyStore::ParseFromBuffer(const char* text)
{
    TiXmlDocument document;
    // The result can be ignored, because LoadStore asks the document itself for an error.
    ParseDocument(document, text);
    return LoadStore(document);
}

bool PropertyStore::LoadStore(const TiXmlDocument& document)
{
    if (document.Error())
        return false;
    // The top element is only a wrapper: its tag and attributes are not kept, and its children go
    // straight into the store. Text between the elements gives a null property, which
    // InsertProperty ignores.
    for (const TiXmlElement* top = document.FirstChildElement(); top; top = top->NextSiblingElement())
        for (const TiXmlNode* child = top->FirstChild(); child; child = child->NextSibling())
            InsertProperty(CreateData(child));
    return true;
}

PropertyPtr PropertyStore::CreateData(const TiXmlNode* node) const
{
    if (!node)
        return PropertyPtr();
    if (const TiXmlElement* element = node->ToElement())
        return CreateData(element);
    // A comment is held with its text as the name, which AddToXML writes back. Without
    // m_KeepComments it gives nothing.
    if (const TiXmlComment* comment = node->ToComment())
        if (m_KeepComments)
            return std::make_shared<PropertyValue>(WellFormedUtf8(comment->ValueStr()));
    return PropertyPtr();
}

// Picks the class by tag first, then by content, and calls itself for the children of nodes and
// vectors. Child elements of a value are not read.
PropertyPtr PropertyStore::CreateData(const TiXmlElement* element) const
{
    if (!element)
        return PropertyPtr();
    // Every text read is made well-formed UTF-8, so that what is kept is what
    // a save writes and reads back.
    const std::string tag = WellFormedUtf8(element->ValueStr());
    const char* idAttribute = element->Attribute(PROP_ID);
    const std::string id = WellFormedUtf8(idAttribute ? idAttribute : "");

    std::shared_ptr<PropertyValue> value;
    std::shared_ptr<PropertyNode> node;
    std::shared_ptr<PropertyVector> vector;
    if (tag == XML_VECTOR)
        vector = std::make_shared<PropertyVector>(id);
    else if (IsValueTag(tag))
        value = std::make_shared<PropertyValue>(id, tag, "");
    else
    {
        const TiXmlNode* first = element->FirstChild();
        // Without m_AllNodes, <speed>5</speed> becomes a value named "speed" with the text 5, and
        // so does an empty <speed/> with no text. With it, both become nodes of type "speed" named
        // by their id. An element whose first child is not text is a node either way.
        if (m_AllNodes || (first && !first->ToText()))
            node = std::make_shared<PropertyNode>(id, tag);
        else
            value = std::make_shared<PropertyValue>(tag, "", true);
    }

    if (value || node)
    {
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        {
            const std::string name = WellFormedUtf8(attribute->NameTStr());
            // The id is already the name of the property; as a child it would appear twice.
            if (name == PROP_ID)
                continue;
            if (value)
            {
                // A value has room for one text, so its other attributes are dropped, while a node
                // keeps each attribute as a child.
                if (name == PROP_VALUE)
                    value->SetValue(WellFormedUtf8(attribute->ValueStr()));
            }
            else
                node->InsertProperty(std::make_shared<PropertyValue>(name, WellFormedUtf8(attribute->ValueStr()), true));
        }
        // Comes after the attributes, so text inside the element wins over a value attribute. In a
        // node it is kept as a typed child, and only with m_AllNodes.
        if (const TiXmlText* text = FirstText(element))
        {
            const std::string content = WellFormedUtf8(text->ValueStr());
            if (value)
                value->SetValue(content);
            else if (m_AllNodes)
                node->InsertProperty(std::make_shared<PropertyValue>(PROP_VALUE, XML_STRING, content));
        }
    }

    if (node || vector)
        for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        {
            PropertyPtr property = CreateData(child);
            // Text and skipped comments give nothing, and nothing is not an element.
            if (!property)
                continue;
            // Children come after the attributes, so a child element replaces an attribute of the
            // same name.
            if (node)
                node->InsertProperty(property);
            else
                vector->InsertProperty(property);
        }

    if (node)
        return node;
    if (vector)
        return vector;
    return value;
}

bool PropertyStore::IsValidXMLBuffer(const char* text)
{
    TiXmlDocument document;
    return ParseXmlText(document, text, text ? std::strlen(text) : 0);
}

bool PropertyStore::IsValidXMLFile(const std::string& file) const
{
    ArchiveFlags flags = ResolvedArchiveType();
    // Ends early when there is no such file on disk. A ZIP archive is left to LoadFile, since the
    // file lies inside it.
    if (!flags.Has(ARCHIVETYPE_ZIP) && !FileExists(GetEncryptFileName(file, flags)))
        return false;
    if (flags.Any())
    {
        MemoryBuffer_t<unsigned char> buffer;
        return FileArchive::LoadFile(file, buffer, flags) &&
               IsValidXMLBuffer(reinterpret_cast<const char*>(buffer.GetData()));
    }
    TiXmlDocument document;
    // Only parses: the store is not changed, and none of the message boxes of LoadStore appear.
    return LoadDocumentFile(document, file);
}

std::string PropertyStore::ToXMLText() const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    // The store is itself a node of type PROP_ROOT with no name, so it becomes the root element
    // without an id. The document takes over the elements linked to it and frees them.
    AddToXML(this, &document, false);
    // The printer's layout: one tab per level, " />" for empty elements.
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.Str();
}

bool PropertyStore::Save()
{
    ArchiveFlags flags = ResolvedArchiveType();
    std::string name = GetEncryptFileName(m_FileName, flags);
    std::string text = ToXMLText();
    // Encrypts the finished text in place, so the size passed to the writer below is still right.
    // This must stay between building the text and writing it.
    if (flags.Has(ARCHIVETYPE_ENCRYPTED))
        Cipher(reinterpret_cast<unsigned char*>(&text[0]), 0, static_cast<long long>(text.size()));
    if (!WriteFileAtomically(name, text.data(), text.size()))
        return false;
    // Reached only when the write succeeded.
    GrantAllFilePermissions(name);
    return true;
}

void PropertyStore::AddToXML(const AbstractProperty* property, TiXmlNode* parent, bool inNode) const
{
    if (!property || !parent)
        return;
    switch (property->GetKind())
    {
    case PROPERTYKIND_COMMENT:
        if (m_KeepComments)
            parent->LinkEndChild(new TiXmlComment(WellFormedUtf8(property->GetName()).c_str()));
        return;
    case PROPERTYKIND_VALUE:
    {
        const std::string text = WellFormedUtf8(AbstractProperty::AsString(property));
        // The counterpart of CreateData, which reads attributes as values: an untyped child
        // "speed" with the text 5 is written as speed="5". Values in a vector come with inNode
        // false and become elements.
        if (inNode && m_AllNodes && property->GetType().empty())
        {
            if (TiXmlElement* element = parent->ToElement())
                element->SetAttribute(WellFormedUtf8(property->GetName()), text);
            return;
        }
        // Without a type the element is tagged as a string, so that it is read back as a value.
        TiXmlElement* element =
            new TiXmlElement(property->GetType().empty() ? XML_STRING : WellFormedUtf8(property->GetType()));
        parent->LinkEndChild(element);
        AddIDToXML(property, element);
        element->LinkEndChild(new TiXmlText(text));
        return;
    }
    default:
    {
        TiXmlElement* element = new TiXmlElement(WellFormedUtf8(property->GetType()));
        parent->LinkEndChild(element);
        AddIDToXML(property, element);
        // Follows the ordered list and not the map, so children keep their order and a setup name
        // that Setup took out of the map is still written.
        if (const PropertyNode* node = dynamic_cast<const PropertyNode*>(property))
            for (const PropertyPtr& child : node->GetOrderedProperties())
                AddToXML(child.get(), element, true);
        else if (const PropertyVector* vector = dynamic_cast<const PropertyVector*>(property))
            for (const PropertyPtr& child : vector->GetElements())
                AddToXML(child.get(), element, false);
        return;
    }
    }
}

void PropertyStore::AddIDToXML(const AbstractProperty* property, TiXmlElement* element) const
{
    // A missing id is read back as an empty name, so nothing is lost by leaving it out.
    if (!property->GetName().empty())
        element->SetAttribute(PROP_ID, WellFormedUtf8(property->GetName()));
}

int PropertyStore::ParameterToInt(const PropertyNode* node, const std::string& key, const char* const* keywords,
                                  int count, int fallback)
{
    if (!node || !keywords || !node->HasProperty(key))
        return fallback;
    std::shared_ptr<PropertyValue> value = node->GetValue(key);
    if (!value || !value->IsValue())
        return fallback;
    const std::string& text = value->GetValueText();
    // A negative count means that the list ends with a null pointer, and a null ends it early in
    // the other case too. With {"left", "right", null} the text "right" gives 1; case and spaces
    // must match exactly.
    for (int i = 0; (count < 0 || i < count) && keywords[i]; ++i)
        if (text == keywords[i])
            return i;
    // An unknown text gives the same answer as a missing key; a fallback outside the list, such as
    // -1, lets the caller tell a match from both.
    return fallback;
}

int PropertyStore::ParameterToInt(const PropertyNode* node, const std::string& key, const std::string* keywords,
                                  int count, int fallback)
{
    if (!node || !keywords || !node->HasProperty(key))
        return fallback;
    std::shared_ptr<PropertyValue> value = node->GetValue(key);
    if (!value || !value->IsValue())
        return fallback;
    // Strings have no end marker, so count must be the real length here; a count of 0 or below
    // gives the fallback.
    for (int i = 0; i < count; ++i)
        if (value->GetValueText() == keywords[i])
            return i;
    return fallback;
}
} // namespace TZ2
