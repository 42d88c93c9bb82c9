/*
 * Checks the helpers for paths and file names, largely with tables of inputs and expected results:
 * cleaning and splitting paths, escaping names, shortening them for display and refusing paths
 * that leave a folder. Two tests depend on shared state. The saved data folder follows the game id
 * in g_App, and the name of an encrypted file can follow the static current archive type, so both
 * tests clean up after themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Application.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"

using namespace TZ2;

TEST(FilePath, NameFunctions)
{
    struct Case
    {
        const char* function;
        // The helpers share this signature, so one table can run them all; the name beside it
        // serves only the failure message.
        std::string (*call)(const std::string&);
        const char* input;
        const char* expected;
    };
    // GetExtension gives a real extension in lower case, but a name without a dot comes back whole
    // and unchanged: "Image.PNG" gives "png", "README" stays "README", and "name." gives an empty
    // text.
    const Case cases[] = {
        {"MakeValidPath", MakeValidPath, "a\\b///c/./d.png", "a/b/c/d.png"},
        {"MakeValidPath", MakeValidPath, "", ""},
        // Parent components survive, so the data folder candidates keep working.
        {"MakeValidPath", MakeValidPath, "../data/x.xml", "../data/x.xml"},
        {"MakeValidPath", MakeValidPath, "../../data", "../../data"},
        {"MakeValidPath", MakeValidPath, "././a/./b", "a/b"},
        {"MakeValidPath", MakeValidPath, "x./y", "x./y"},
        {"MakeStandardFileName", MakeStandardFileName, "/images/x.png", "images/x.png"},
        {"MakeStandardFileName", MakeStandardFileName, "//images\\x.png", "images/x.png"},
        {"GetExtension", GetExtension, "Image.PNG", "png"},
        {"GetExtension", GetExtension, "README", "README"},
        {"GetExtension", GetExtension, "name.", ""},
        {"GetExtension", GetExtension, "", ""},
        {"GetDirectoryOnly", GetDirectoryOnly, "file.txt", ""},
        {"GetDirectoryOnly", GetDirectoryOnly, "a\\b//file.txt", "a/b"},
        {"GetFileNameOnly", GetFileNameOnly, "file.txt", "file.txt"},
        {"GetFileNameOnly", GetFileNameOnly, "a/b/file.txt", "file.txt"},
        {"RemoveExtension", RemoveExtension, "a.b/c.txt", "a.b/c"},
        {"RemoveExtension", RemoveExtension, "noext", "noext"},
        {"ShortenPath", ShortenPath, "/home/user/data/file.xml", "data/file.xml"},
        {"ShortenPath", ShortenPath, "file.xml", "file.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(c.input), c.expected) << c.function << "('" << c.input << "')";
}

// An escape is "#" and the code point in upper-case hex, as short as possible. If the next
// character could be read as one more hex digit, the number is padded to six digits: U+00E9 before
// "A" becomes "#0000E9A", because "#E9A" already means U+0E9A.
TEST(FilePath, ValidFileNamesEscapeUnsafeCharacters)
{
    struct Case
    {
        const char* name;
        bool allowSpaces;
        const char* expected;
    };
    // A dot is escaped only at the start of the name, and a leading space even where spaces are
    // allowed. Slashes are escaped anywhere, so the result is always a single path component.
    const Case cases[] = {
        {".Joe: 1", false, "#2EJoe#3A#0000201"},  // "#201" would also be U+201
        {".Joe: 1", true, "#2EJoe#3A 1"},
        {"\xC3\xA9", false, "#E9"},
        {"\xE2\x82\xAC", true, "#20AC"},
        {"a\tb", true, "a#9b"},
        {" lead", true, "#20lead"},
        {"../up/../x", true, "#2E.#2Fup#2F..#2Fx"},
        {"*+#:?[]|<>/\\\"", true, "#2A#2B#23#3A#3F#5B#5D#7C#3C#3E#2F#5C#22"},
        {"Plain-Name_1.plr", false, "Plain-Name_1.plr"},
        {"", false, ""},
        {"\xC3\xA9" "A", true, "#0000E9A"},
        {"\xE0\xBA\x9A", true, "#E9A"},
        {"\xC3\xA9" "a", true, "#E9a"},  // lower case never belongs to an escape
        {"\xC3\xA9" "9x", true, "#0000E99x"},
        {"\xF4\x8F\xBF\xBF" "0", true, "#10FFFF0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(MakeValidFileName(c.name, c.allowSpaces)), c.expected) << "'" << c.name << "'";
}

TEST(FilePath, SavedDataStaysInsideTheApplicationDataFolder)
{
    std::string base = GetApplicationDataPath();
    g_App = std::make_shared<Application>("properties/application.xml");
    g_App->m_GameId = "../../escape";
    // The whole id becomes one folder name: its first dot turns into #2E and both slashes into
    // #2F, so the path stays one level below the base.
    EXPECT_EQ(GetSavedDataPath(), base + "/#2E.#2F..#2Fescape");
    g_App->m_GameId = "quarrix";
    EXPECT_EQ(GetSavedDataPath(), base + "/quarrix");
    EXPECT_EQ(GetGeneratedFilesPath(), base + "/quarrix/_temp");
    // Asked after GetGeneratedFilesPath, whose caller can count on the folder being there.
    EXPECT_TRUE(PathExists(base + "/quarrix/_temp"));
    g_App.reset();
}

TEST(FilePath, EncryptFileNameFollowsResolvedFlags)
{
    EXPECT_EQ(std::string(GetEncryptFileName("players/a.plr", 4)), "players/a.plr.!");
    EXPECT_EQ(std::string(GetEncryptFileName("players/a.plr", ARCHIVETYPE_ZIP)), "players/a.plr");

    // Explicit flags, as above, ignore the current type; ARCHIVETYPE_CURRENT looks it up at each
    // call, so 6 adds ".!" and 0 does not.
    ArchiveFlags saved = FileArchive::g_CurrentArchiveType;
    FileArchive::g_CurrentArchiveType = 6;
    EXPECT_EQ(std::string(GetEncryptFileName("a.xml", ARCHIVETYPE_CURRENT)), "a.xml.!");
    FileArchive::g_CurrentArchiveType = 0;
    EXPECT_EQ(std::string(GetEncryptFileName("a.xml", ARCHIVETYPE_CURRENT)), "a.xml");
    FileArchive::g_CurrentArchiveType = saved;
}

TEST(FilePath, PathWithTildeOnlyAbbreviatesTheWholeHomeFolder)
{
    std::string home = std::getenv("HOME");
    EXPECT_EQ(PathWithTilde(home + "/data/x"), "~/data/x");
    EXPECT_EQ(PathWithTilde(home), "~");
    // The home folder is a prefix of this text, but the match must end at a slash or at the end of
    // the path.
    EXPECT_EQ(PathWithTilde(home + "extra/x"), home + "extra/x");
    EXPECT_EQ(PathWithTilde("/elsewhere"), "/elsewhere");
}

TEST(FilePath, StaysInsideFolderRefusesEveryWayOut)
{
    // What counts is the depth along the way: "a/../b.png" goes 1, 0, 1 and is inside, while
    // "a/../../b" goes 1, 0, -1 and is refused although it descends again. Backslashes separate
    // like slashes, and empty, absolute and "~" paths are refused outright.
    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"images/a.png", true},       {"a/../b.png", true},    {"./a/./b", true},
        {"a/b/../../c", true},        {"a\\..\\b", true},      {"", false},
        {"/etc/passwd", false},       {"\\share\\x", false},   {"~/secret", false},
        {"../data/a.png", false},     {"a/../../b", false},    {"a\\..\\..\\b", false},
        {"a/b/../../../c", false},    {"..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
}
