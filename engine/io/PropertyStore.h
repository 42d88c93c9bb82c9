#pragma once

#include <string>

#include "core/TZVector.h"
#include "io/FileArchive.h"
#include "io/PropertyNode.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace TZ2
{
// A property node read from and written to XML files: plain, in the data
// archive or scrambled. The root node has no name and the type "root".
//
// XML form: "Vector" elements are vectors; "Integer", "Double", "Float",
// "Boolean" and "String" elements are typed values (text, else the attribute
// "value"); any other element is a node of that type whose other attributes are
// untyped values and whose text is its "String" child "value". "id" names them.
class PropertyStore : public PropertyNode
{
public:
    explicit PropertyStore(const std::string& file = std::string());
    ~PropertyStore() override;

    PropertyPtr Clone() const override;
    void CopyFrom(PropertyPtr other) override;

    // Appends to the file list and makes the file the one Save writes.
    void AddFile(const std::string& file);
    // Reads every listed file in order; true when all succeeded.
    bool Load();
    bool Load(const std::string& file);
    // Adds one file's content; children of the same name are replaced.
    bool LoadStore(const std::string& file);
    bool LoadStore(const std::string& file, ArchiveFlags flags);
    bool LoadStore(const TiXmlDocument& document);
    // Parses a terminated text with this store's white-space mode and adds it.
    bool ParseFromBuffer(const char* text);

    PropertyPtr CreateData(const TiXmlNode* node) const;
    PropertyPtr CreateData(const TiXmlElement* element) const;

    static bool IsValidXMLBuffer(const char* text);
    bool IsValidXMLFile(const std::string& file) const;

    // Writes the store to its file name, replacing the old file only once the
    // new one is complete on disk. False, with a line on stderr, when that fails.
    bool Save();
    // The XML text Save writes, before any scrambling.
    std::string ToXMLText() const;

    virtual void AddToXML(const AbstractProperty* property, TiXmlNode* parent, bool inNode) const;
    virtual void AddIDToXML(const AbstractProperty* property, TiXmlElement* element) const;

    // The index of the key's text among the keywords (up to a null entry, or
    // count entries when count >= 0), else fallback.
    static int ParameterToInt(const PropertyNode* node, const std::string& key, const char* const* keywords,
                              int count, int fallback);
    static int ParameterToInt(const PropertyNode* node, const std::string& key, const std::string* keywords,
                              int count, int fallback);

    const TZVector<std::string>& GetFiles() const { return m_Files; }
    const std::string& GetFileName() const { return m_FileName; }
    void SetFileName(const std::string& fileName) { m_FileName = fileName; }
    ArchiveFlags GetArchiveType() const { return m_ArchiveType; }
    void SetArchiveType(ArchiveFlags archiveType) { m_ArchiveType = archiveType; }
    bool GetAllNodes() const { return m_AllNodes; }
    void SetAllNodes(bool allNodes) { m_AllNodes = allNodes; }
    bool GetCondenseWhiteSpace() const { return m_CondenseWhiteSpace; }
    void SetCondenseWhiteSpace(bool condense) { m_CondenseWhiteSpace = condense; }
    bool GetKeepComments() const { return m_KeepComments; }
    void SetKeepComments(bool keepComments) { m_KeepComments = keepComments; }

private:
    ArchiveFlags ResolvedArchiveType() const;
    bool ParseDocument(TiXmlDocument& document, const char* text) const;
    // False when the file cannot be read (the system's error number in error
    // when given, else 0) or parsed.
    bool LoadDocumentFile(TiXmlDocument& document, const std::string& path, int* error = nullptr) const;

    TZVector<std::string> m_Files;
    std::string m_FileName;
    ArchiveFlags m_ArchiveType;
    bool m_AllNodes = true;
    bool m_CondenseWhiteSpace = true;
    bool m_KeepComments = false;
};
} // namespace TZ2
