// Writes the engine's case-mapping tables as C++ source.
//
//   unicode_case_tables <folder with UnicodeData.txt, SpecialCasing.txt, DerivedAge.txt> <output .cpp>
//
// The lower-case table maps upper- and title-case letters (Lu, Lt), the
// upper-case table lower- and title-case letters (Ll, Lt). Mappings are the
// full ones: an unconditional special-casing entry replaces the simple
// mapping, and a mapping to the key itself is dropped. Only mappings whose key
// and every target were assigned by Unicode 5.0 are kept, so the tables stay
// those of that version. The diacritical table is fixed below.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint32_t> CodePoints;

struct Entry
{
    uint32_t key;
    CodePoints targets;
};

const int kEntryWords = 5;
const int kNewestVersion = 500; // 5.0, as major * 100 + minor

std::string Trim(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type at = line.find(';', start);
        fields.push_back(Trim(line.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            return fields;
        start = at + 1;
    }
}

CodePoints ParseCodePoints(const std::string& text)
{
    CodePoints result;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        result.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
    return result;
}

std::string WithoutComment(const std::string& line)
{
    return line.substr(0, line.find('#'));
}

bool Open(std::ifstream& in, const std::string& path)
{
    in.open(path);
    if (!in)
        std::cerr << "unicode_case_tables: cannot read " << path << "\n";
    return static_cast<bool>(in);
}

// The name and version a data file states on its first line, such as
// "SpecialCasing-15.0.0.txt"; the plain name when it states none.
std::string Describe(const std::string& folder, const std::string& name)
{
    std::ifstream in(folder + "/" + name);
    std::string first;
    std::getline(in, first);
    if (first.size() > 2 && first[0] == '#')
        return Trim(first.substr(1));
    return name;
}

struct UnicodeCharacter
{
    std::string category;
    CodePoints upper;
    CodePoints lower;
};

struct SpecialCasing
{
    CodePoints lower;
    CodePoints upper;
};

class Tables
{
public:
    bool Read(const std::string& folder)
    {
        return ReadUnicodeData(folder + "/UnicodeData.txt") && ReadSpecialCasing(folder + "/SpecialCasing.txt") &&
               ReadAges(folder + "/DerivedAge.txt");
    }

    std::vector<Entry> Build(bool toLower) const
    {
        std::vector<Entry> entries;
        for (const auto& item : m_Characters)
        {
            const uint32_t key = item.first;
            const UnicodeCharacter& c = item.second;
            const bool isKey = toLower ? (c.category == "Lu" || c.category == "Lt")
                                       : (c.category == "Ll" || c.category == "Lt");
            if (!isKey)
                continue;
            CodePoints targets = toLower ? c.lower : c.upper;
            const auto special = m_Special.find(key);
            if (special != m_Special.end())
                targets = toLower ? special->second.lower : special->second.upper;
            if (targets.empty() || (targets.size() == 1 && targets[0] == key))
                continue;
            if (!AssignedBy(key, kNewestVersion))
                continue;
            bool allAssigned = true;
            for (uint32_t target : targets)
                allAssigned = allAssigned && AssignedBy(target, kNewestVersion);
            if (!allAssigned)
                continue;
            entries.push_back(Entry{key, targets});
        }
        return entries;
    }

private:
    bool ReadUnicodeData(const std::string& path)
    {
        std::ifstream in;
        if (!Open(in, path))
            return false;
        std::string line;
        while (std::getline(in, line))
        {
            const std::vector<std::string> f = Fields(line);
            if (f.size() < 15)
                continue;
            UnicodeCharacter c;
            c.category = f[2];
            c.upper = ParseCodePoints(f[12]);
            c.lower = ParseCodePoints(f[13]);
            m_Characters[static_cast<uint32_t>(std::strtoul(f[0].c_str(), nullptr, 16))] = c;
        }
        return !m_Characters.empty();
    }

    bool ReadSpecialCasing(const std::string& path)
    {
        std::ifstream in;
        if (!Open(in, path))
            return false;
        std::string line;
        while (std::getline(in, line))
        {
            const std::vector<std::string> f = Fields(WithoutComment(line));
            if (f.size() < 4 || f[0].empty())
                continue;
            // A fifth field names the conditions (language, context) of an entry.
            if (f.size() > 4 && !f[4].empty())
                continue;
            SpecialCasing s;
            s.lower = ParseCodePoints(f[1]);
            s.upper = ParseCodePoints(f[3]);
            m_Special[static_cast<uint32_t>(std::strtoul(f[0].c_str(), nullptr, 16))] = s;
        }
        return true;
    }

    bool ReadAges(const std::string& path)
    {
        std::ifstream in;
        if (!Open(in, path))
            return false;
        std::string line;
        while (std::getline(in, line))
        {
            const std::vector<std::string> f = Fields(WithoutComment(line));
            if (f.size() < 2 || f[0].empty())
                continue;
            const std::string::size_type dots = f[0].find("..");
            const uint32_t first = static_cast<uint32_t>(std::strtoul(f[0].c_str(), nullptr, 16));
            const uint32_t last = dots == std::string::npos
                                      ? first
                                      : static_cast<uint32_t>(std::strtoul(f[0].c_str() + dots + 2, nullptr, 16));
            const std::string::size_type dot = f[1].find('.');
            const int version = std::atoi(f[1].c_str()) * 100 +
                                (dot == std::string::npos ? 0 : std::atoi(f[1].c_str() + dot + 1));
            m_Ages[first] = Range{last, version};
        }
        return !m_Ages.empty();
    }

    bool AssignedBy(uint32_t c, int version) const
    {
        auto it = m_Ages.upper_bound(c);
        if (it == m_Ages.begin())
            return false;
        --it;
        return c <= it->second.last && it->second.version <= version;
    }

    struct Range
    {
        uint32_t last;
        int version;
    };

    std::map<uint32_t, UnicodeCharacter> m_Characters;
    std::map<uint32_t, SpecialCasing> m_Special;
    std::map<uint32_t, Range> m_Ages;
};

// Accented Latin letters and the letters they read as without accents.
std::vector<Entry> DiacriticalEntries()
{
    struct Run
    {
        uint32_t first;
        uint32_t last;
        const char* letters;
    };
    const Run runs[] = {
        {0x00C0, 0x00C5, "A"},  {0x00C6, 0x00C6, "AE"}, {0x00C7, 0x00C7, "C"}, {0x00C8, 0x00CB, "E"},
        {0x00CC, 0x00CF, "I"},  {0x00D0, 0x00D0, "D"},  {0x00D1, 0x00D1, "N"}, {0x00D2, 0x00D6, "O"},
        {0x00D8, 0x00D8, "O"},  {0x00D9, 0x00DC, "U"},  {0x00DD, 0x00DD, "Y"}, {0x00DF, 0x00DF, "ss"},
        {0x00E0, 0x00E5, "a"},  {0x00E6, 0x00E6, "ae"}, {0x00E7, 0x00E7, "c"}, {0x00E8, 0x00EB, "e"},
        {0x00EC, 0x00EF, "i"},  {0x00F0, 0x00F0, "d"},  {0x00F1, 0x00F1, "n"}, {0x00F2, 0x00F6, "o"},
        {0x00F8, 0x00F8, "o"},  {0x00F9, 0x00FC, "u"},  {0x00FD, 0x00FD, "y"}, {0x00FF, 0x00FF, "y"},
        {0x0152, 0x0152, "OE"}, {0x0153, 0x0153, "oe"}, {0x0160, 0x0160, "S"}, {0x0161, 0x0161, "s"},
        {0x0178, 0x0178, "Y"},  {0x017D, 0x017D, "Z"},  {0x017E, 0x017E, "z"},
    };
    std::vector<Entry> entries;
    for (const Run& run : runs)
    {
        for (uint32_t key = run.first; key <= run.last; ++key)
        {
            Entry entry{key, CodePoints()};
            for (const char* p = run.letters; *p; ++p)
                entry.targets.push_back(static_cast<unsigned char>(*p));
            entries.push_back(entry);
        }
    }
    return entries;
}

void WriteTable(std::ostream& out, const char* comment, const char* name, const std::vector<Entry>& entries)
{
    out << "// " << comment << "\n";
    out << "const uint32_t " << name << "[] = {\n";
    char line[128];
    for (const Entry& entry : entries)
    {
        uint32_t words[kEntryWords] = {entry.key, 0, 0, 0, 0};
        for (size_t i = 0; i < entry.targets.size(); ++i)
            words[i + 1] = entry.targets[i];
        std::snprintf(line, sizeof line, "    0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X,\n", words[0], words[1], words[2],
                      words[3], words[4]);
        out << line;
    }
    out << "};\n";
    out << "const int " << name << "Count = " << entries.size() << ";\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: unicode_case_tables <unicode data folder> <output .cpp>\n";
        return 2;
    }
    const std::string folder = argv[1];
    Tables tables;
    if (!tables.Read(folder))
        return 1;
    const std::vector<Entry> lower = tables.Build(true);
    const std::vector<Entry> upper = tables.Build(false);
    const std::vector<Entry> diacritical = DiacriticalEntries();
    for (const std::vector<Entry>* table : {&lower, &upper})
    {
        for (const Entry& entry : *table)
        {
            if (entry.targets.size() > kEntryWords - 2)
            {
                std::cerr << "unicode_case_tables: too many targets for " << std::hex << entry.key << "\n";
                return 1;
            }
        }
    }

    std::ofstream out(argv[2], std::ios::binary);
    if (!out)
    {
        std::cerr << "unicode_case_tables: cannot write " << argv[2] << "\n";
        return 1;
    }
    out << "// Generated by tools/unicode_case_tables from " << Describe(folder, "UnicodeData.txt") << ", "
        << Describe(folder, "SpecialCasing.txt") << " and " << Describe(folder, "DerivedAge.txt") << ".\n"
        << "// Do not edit: run the tool again. Letters assigned after Unicode 5.0 are left out.\n"
        << "// Each entry is five words: the key, its one to three results, then zeros.\n\n"
        << "#include \"core/CaseMapping.h\"\n\n"
        << "namespace TZ2\n{\n";
    WriteTable(out, "Upper- and title-case letters to lower case.", "g_ToLowercase", lower);
    out << "\n";
    WriteTable(out, "Lower- and title-case letters to upper case.", "g_ToUppercase", upper);
    out << "\n";
    WriteTable(out, "Accented Latin letters to the letters without accents.", "g_Diacritical", diacritical);
    out << "} // namespace TZ2\n";
    out.close();
    if (!out)
    {
        std::cerr << "unicode_case_tables: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "unicode_case_tables: " << lower.size() << " lower-case, " << upper.size() << " upper-case, "
              << diacritical.size() << " diacritical entries\n";
    return 0;
}
