#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TZ2
{
// One stored preference: a string, a 32-bit float number, an integer, or a
// dictionary of those (one level only). Texts and keys are kept as UTF-8:
// bytes that start no valid sequence become U+FFFD.
class PreferenceValue
{
public:
    enum eKind
    {
        PREFKIND_STRING,
        PREFKIND_NUMBER,
        PREFKIND_INTEGER,
        PREFKIND_DICTIONARY,
    };
    typedef std::vector<std::pair<std::string, PreferenceValue>> Entries;

    PreferenceValue() = default;
    static PreferenceValue String(const std::string& text);
    static PreferenceValue Number(float number);
    static PreferenceValue Integer(long integer);
    static PreferenceValue Dictionary();

    eKind GetKind() const { return m_Kind; }
    bool IsString() const { return m_Kind == PREFKIND_STRING; }
    bool IsNumeric() const { return m_Kind == PREFKIND_NUMBER || m_Kind == PREFKIND_INTEGER; }
    bool IsDictionary() const { return m_Kind == PREFKIND_DICTIONARY; }

    const std::string& GetText() const { return m_Text; }
    float GetFloat() const;
    // Integers as stored, numbers truncated toward zero.
    long GetInteger() const;
    // Integers in decimal, numbers in the shortest form that reads back exactly.
    std::string GetNumberText() const;

    // Dictionary entries, in the order they were first set.
    const Entries& GetEntries() const { return m_Entries; }
    const PreferenceValue* Find(const std::string& key) const;
    // Replaces the entry of that key or appends it; nested dictionaries are refused.
    void Set(const std::string& key, const PreferenceValue& value);

private:
    eKind m_Kind = PREFKIND_STRING;
    std::string m_Text;
    float m_Number = 0.0f;
    long m_Integer = 0;
    Entries m_Entries;
};

// The user's preferences file: an XML file of our own with one element per
// top-level key. Numbers are written with "%.9g", so every float reads back
// exactly; strings sit in attributes, which keep white space as it is.
class PreferencesFile
{
public:
    enum eLoadResult
    {
        PREFLOAD_MISSING,
        PREFLOAD_LOADED,
        // The file exists but could not be read or parsed.
        PREFLOAD_BROKEN,
    };

    explicit PreferencesFile(const std::string& path);

    // $XDG_CONFIG_HOME (default ~/.config) + "/" + the game id made file-safe + "/preferences.xml".
    static std::string GetDefaultPath();

    const std::string& GetPath() const { return m_Path; }

    // Replaces the content by the file's; a broken file leaves it empty.
    eLoadResult Load();
    // Writes the content atomically. A file that Load found broken, or that
    // held elements it could not use or text that is not UTF-8, is kept as the
    // copy Load named first ("<name>.bak", or the next "<name>.bak.<n>"); when
    // that copy fails, or the file could not be read at all, nothing is
    // replaced and false is returned.
    bool Save();

    const PreferenceValue::Entries& GetEntries() const { return m_Root.GetEntries(); }
    const PreferenceValue* Find(const std::string& key) const { return m_Root.Find(key); }
    void Set(const std::string& key, const PreferenceValue& value);

    std::string ToXMLText() const;
    // False when the text is no preferences document; the content is then empty.
    bool ParseXMLText(const std::string& text);

private:
    // As ParseXMLText, with why it failed, the elements left out and those
    // whose text is not UTF-8, as the messages name them.
    bool Parse(const std::string& text, std::string& why, std::string& leftOut, std::string& notUtf8);

    std::string m_Path;
    PreferenceValue m_Root = PreferenceValue::Dictionary();
    // Load found the file unusable in full: it is kept as m_KeptCopy before
    // the next save, or never saved over when there is no copy.
    bool m_Broken = false;
    std::string m_KeptCopy;
};
} // namespace TZ2
