#include <gtest/gtest.h>

#include <cstdlib>

#include "io/FileArchive.h"
#include "io/FileUtils.h"

using namespace TZ2;

TEST(FilePath, NameFunctions)
{
    struct Case
    {
        const char* function;
        std::string (*call)(const std::string&);
        const char* input;
        const char* expected;
    };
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

TEST(FilePath, EncryptFileNameFollowsResolvedFlags)
{
    EXPECT_EQ(GetEncryptFileName("players/a.plr", ARCHIVETYPE_ENCRYPTED), "players/a.plr.!");
    EXPECT_EQ(GetEncryptFileName("players/a.plr", ARCHIVETYPE_ZIP), "players/a.plr");

    ArchiveFlags saved = FileArchive::g_CurrentArchiveType;
    FileArchive::g_CurrentArchiveType = 6;
    EXPECT_EQ(GetEncryptFileName("a.xml", ARCHIVETYPE_CURRENT), "a.xml.!");
    FileArchive::g_CurrentArchiveType = 0;
    EXPECT_EQ(GetEncryptFileName("a.xml", ARCHIVETYPE_CURRENT), "a.xml");
    FileArchive::g_CurrentArchiveType = saved;
}

TEST(FilePath, PathWithTildeOnlyAbbreviatesTheWholeHomeFolder)
{
    std::string home = std::getenv("HOME");
    EXPECT_EQ(PathWithTilde(home + "/data/x"), "~/data/x");
    EXPECT_EQ(PathWithTilde(home), "~");
    EXPECT_EQ(PathWithTilde(home + "extra/x"), home + "extra/x");
    EXPECT_EQ(PathWithTilde("/elsewhere"), "/elsewhere");
}
