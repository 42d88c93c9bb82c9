/*
 * Tests how preferences travel between registry paths, Lua tables and the XML file on disk. The
 * fixture gives each test its own config folder, so a test starts without a file and builds up its
 * state by writing. Values go in through WriteRegistry, WriteToRegistry or a PreferencesFile, and
 * are checked both through the matching readers and by loading the file again. The later tests put
 * damaged or unreadable files in place first and check the defaults, the message on stderr, the
 * backup and what a save leaves behind.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DamagedSaveCheck.h"
#include "foundation/PreferencesFixture.h"
#include "io/Registry.h"

using namespace TZ2;

using Preferences = PreferencesFixture;

TEST(RegistryPath, SplitFoldsFoldersIntoOneDictionaryName)
{
    struct Case
    {
        const char* path;
        const char* dictionary;
        const char* key;
    };
    // Both kinds of slash separate parts, and a slash at either end adds none. The last part is
    // the key and the rest are joined by backslashes, so "a\\b/c/" gives the dictionary "a\\b" and
    // the key "c".
    const Case cases[] = {
        {"a/b/c", "a\\b", "c"},
        {"c", "", "c"},
        {"a/", "", "a"},
        {"a\\b/c/", "a\\b", "c"},
        {"/c", "", "c"},
        // An empty path leaves the key as it was.
        {"", "", "untouched"},
    };
    for (const Case& c : cases)
    {
        std::string path = c.path;
        std::string key = "untouched";
        // Both arguments are rewritten: the path comes back as the dictionary name. That is why
        // each case works on fresh copies, with a key preset to show whether it was touched.
        SplitRegistryPath(path, key);
        EXPECT_EQ(path, c.dictionary) << c.path;
        EXPECT_EQ(key, c.key) << c.path;
    }
    EXPECT_EQ(GetRegistryRootPath("anything"), "");
}

TEST_F(Preferences, FileLivesInTheConfigFolderUnderTheFileSafeGameId)
{
    EXPECT_EQ(PreferencesFile::GetDefaultPath(), PrefsPath());
    g_App->m_GameId = "../../escape";
    // The leading dot becomes #2E and each slash #2F, their hex codes, so the id stays a single
    // folder name and cannot climb out of the config folder. The later dots may stay, as no slash
    // is left beside them.
    EXPECT_EQ(PreferencesFile::GetDefaultPath(), m_Config + "/#2E.#2F..#2Fescape/preferences.xml");

    // A relative setting is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // The changed variable needs no undoing here, because the fixture's TearDown sets the earlier
    // value again.
    g_App->m_GameId = "quarrix";
    EXPECT_EQ(PreferencesFile::GetDefaultPath(), std::string(std::getenv("HOME")) + "/.config/quarrix/preferences.xml");
}

TEST_F(Preferences, SingleValuesKeepTheTwoLevelModel)
{
    EXPECT_TRUE(WriteRegistry("a/b/c", "v"));
    EXPECT_EQ(ReadRegistryString("a/b/c"), "v");
    EXPECT_TRUE(WriteRegistry("a/b/d", 7));
    EXPECT_TRUE(WriteRegistry("count", 5));
    EXPECT_TRUE(WriteRegistry("name", std::string("Anna")));

    PreferencesFile file = Stored();
    // The folders of "a/b/c" do not nest: the file has one top-level dictionary whose name holds
    // the backslash.
    const PreferenceValue* dictionary = file.Find("a\\b");
    ASSERT_TRUE(dictionary && dictionary->IsDictionary());
    ASSERT_EQ(dictionary->GetEntries().size(), 2u) << "the second write kept the first entry";
    ASSERT_TRUE(dictionary->Find("c"));
    EXPECT_EQ(dictionary->Find("c")->GetText(), "v");
    EXPECT_EQ(dictionary->Find("d")->GetKind(), PreferenceValue::PREFKIND_INTEGER);

    // Each path is read both as a number and as a string. A missing entry or one of the wrong kind
    // gives 0 or an empty text rather than an error.
    struct Case
    {
        const char* path;
        long integer;
        const char* text;
    };
    const Case cases[] = {
        {"a/b/d", 7, ""},      // a number in a dictionary has no string value
        {"a/b/c", 0, "v"},     // a string in a dictionary has no number value
        {"count", 5, "5"},     // a top-level number reads as its text
        {"name", 0, "Anna"},
        {"a/b/missing", 0, ""},
        {"missing", 0, ""},
        {"a/b", 0, ""},        // the dictionary itself
        {"x/y/c", 0, ""},      // another dictionary name
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadRegistryInt(c.path), c.integer) << c.path;
        EXPECT_EQ(ReadRegistryString(c.path), c.text) << c.path;
    }

    // A value of another kind under the dictionary's name is replaced by a dictionary.
    WriteRegistry("plain", "text");
    WriteRegistry("plain/k", 1);
    EXPECT_EQ(ReadRegistryInt("plain/k"), 1);
}

TEST_F(Preferences, LuaNumbersAreStoredAsFloats)
{
    const LuaVar table = Eval("{ tenth = 0.1, volume = 0.35, big = 1e300, whole = 3 }");
    WriteToRegistry(table);
    // Lua's 0.1 is a double, but it is narrowed to a float and written with nine significant
    // digits, enough to restore any float exactly.
    EXPECT_NE(ReadPrefsText().find("id=\"tenth\" value=\"0.100000001\""), std::string::npos) << ReadPrefsText();

    LuaVar back = m_Lua->CreateTable();
    ReadFromRegistry(back);
    // What comes back is the float widened again, about 0.1000000015, so it equals 0.1f but no
    // longer the 0.1 that went in.
    EXPECT_EQ(back["tenth"].AsNumber(), static_cast<double>(0.1f));
    EXPECT_NEAR(back["tenth"].AsNumber(), 0.100000001490116, 1e-15);
    EXPECT_NE(back["tenth"].AsNumber(), 0.1);
    EXPECT_NEAR(back["volume"].AsNumber(), 0.3499999940, 1e-10);
    // 1e300 is beyond the float range, so it turns into infinity, and that also survives the file.
    EXPECT_TRUE(std::isinf(back["big"].AsNumber()));
    EXPECT_EQ(back["whole"].AsNumber(), 3.0);
}

TEST_F(Preferences, EveryFloatSurvivesTheFile)
{
    // The fixed values cover both zeros, the smallest and largest magnitudes, subnormals, and
    // 16777217, which a float already rounds to 16777216.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, 0.1f, 0.35f, 1e-45f, std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(), -3.4028235e38f, 16777217.0f, 1.17549421e-38f};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    while (values.size() < 2000)
    {
        // Random bit patterns rather than random numbers reach the whole range of exponents.
        // Patterns that are infinite or NaN are passed over.
        uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        if (std::isfinite(value))
            values.push_back(value);
    }
    PreferencesFile file(PrefsPath());
    for (size_t i = 0; i < values.size(); ++i)
        file.Set("v" + std::to_string(i), PreferenceValue::Number(values[i]));
    ASSERT_TRUE(file.Save());

    PreferencesFile back = Stored();
    for (size_t i = 0; i < values.size(); ++i)
    {
        const PreferenceValue* value = back.Find("v" + std::to_string(i));
        ASSERT_TRUE(value);
        float read = value->GetFloat();
        // Comparing bytes tells -0.0 from 0.0, which the == operator treats as equal.
        EXPECT_EQ(std::memcmp(&read, &values[i], sizeof(float)), 0) << values[i];
    }
}

TEST_F(Preferences, StringsAndKeysComeBackByteForByte)
{
    // The texts hold what an XML attribute can lose: outer spaces, tabs and line breaks, which a
    // parser may turn into spaces, quotes and markup, text that already looks like an entity, and
    // characters of two, three and four bytes.
    const std::vector<std::string> texts = {"",
                                            "  leading and trailing  ",
                                            "a\tb\nc\r\nd",
                                            "<tag attr=\"x\" other='y'> & &amp; &#x41; ]]>",
                                            "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
                                            "http://example.com/?a=1&b=2"};
    PreferencesFile file(PrefsPath());
    PreferenceValue dictionary = PreferenceValue::Dictionary();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // Each text serves as a key as well as a value, with a suffix at the top level and bare
        // inside the dictionary, so keys need the same escaping as values.
        file.Set(texts[i] + "#key", PreferenceValue::String(texts[i]));
        dictionary.Set(texts[i], PreferenceValue::String(texts[i]));
    }
    file.Set("dict", dictionary);
    ASSERT_TRUE(file.Save());

    PreferencesFile back = Stored();
    ASSERT_EQ(back.GetEntries().size(), texts.size() + 1);
    const PreferenceValue* storedDictionary = back.Find("dict");
    ASSERT_TRUE(storedDictionary);
    for (const std::string& text : texts)
    {
        const PreferenceValue* value = back.Find(text + "#key");
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->GetText(), text);
        ASSERT_TRUE(storedDictionary->Find(text)) << text;
        EXPECT_EQ(storedDictionary->Find(text)->GetText(), text);
    }
}

TEST_F(Preferences, BytesThatAreNoUtf8BecomeReplacementCharacters)
{
    // Such a byte would otherwise swallow the closing quote and spoil the whole file.
    WriteToRegistry(Eval("{ a = 'x\\228\"y', b = 'end\\195', c = 'ok', [\"k\\255\"] = 1 }"));
    LuaVar back = m_Lua->CreateTable();
    ReadFromRegistry(back);
    // Byte 228 announces a three-byte character, but a quote follows. Only the bad byte is
    // replaced, by the three bytes of U+FFFD, and the quote stays. In b, byte 195 expects one more
    // byte where the string ends.
    EXPECT_EQ(std::string(back["a"]), "x\xEF\xBF\xBD\"y");
    EXPECT_EQ(std::string(back["b"]), "end\xEF\xBF\xBD");
    EXPECT_EQ(std::string(back["c"]), "ok");
    // Keys are repaired too, so the entry is found only under the replaced name.
    EXPECT_EQ(back["k\xEF\xBF\xBD"].AsNumber(), 1.0);
}

TEST_F(Preferences, TablesAreSavedEntryByEntry)
{
    // The table under "volatile" names the keys to leave out. It lists itself and b, so a is the
    // only entry stored.
    WriteToRegistry(Eval("{ a = true, volatile = { volatile = true, b = true }, b = 5 }"));
    PreferencesFile file = Stored();
    ASSERT_EQ(file.GetEntries().size(), 1u);
    EXPECT_EQ(file.GetEntries()[0].first, "a");
    // Booleans are stored as marker strings, which loading turns back into booleans.
    EXPECT_EQ(file.GetEntries()[0].second.GetText(), "#bool_true#");

    // Functions are not stored; keys that the table no longer has stay.
    WriteToRegistry(Eval("{ f = print, n = 2, [7] = 'seven' }"));
    file = Stored();
    // Writing a table merges into the file, so a from the first write is still there.
    EXPECT_TRUE(file.Find("a"));
    EXPECT_FALSE(file.Find("f"));
    // The numeric key 7 is stored under its text.
    ASSERT_TRUE(file.Find("7"));
    EXPECT_EQ(file.Find("7")->GetText(), "seven");
}

TEST_F(Preferences, NestedTablesComeBackWithTheirNumbers)
{
    WriteToRegistry(Eval("{ t = { x = 1, y = 's', z = false, u = {}, f = print } }"));
    PreferencesFile file = Stored();
    const PreferenceValue* t = file.Find("t");
    ASSERT_TRUE(t && t->IsDictionary());
    EXPECT_EQ(t->GetEntries().size(), 3u) << "u and f are not stored";
    EXPECT_EQ(t->Find("z")->GetText(), "#bool_false#");

    LuaVar back = m_Lua->CreateTable();
    ReadFromRegistry(back);
    LuaVar nested = back["t"];
    ASSERT_TRUE(nested.IsTable());
    EXPECT_EQ(std::string(nested["y"]), "s");
    // The type is checked along with the value, so that a missing entry is not taken for false.
    EXPECT_TRUE(nested["z"].AsBoolean() == false && LuaVar(nested["z"]).IsBoolean());
    EXPECT_EQ(nested["x"].AsNumber(), 1.0);
    EXPECT_TRUE(nested["u"].IsNil());
}

TEST_F(Preferences, LoadingMapsMarkersAndKeepsDefaults)
{
    WriteRegistry("off", "#bool_false#");
    WriteRegistry("on", "#bool_true#");
    // Only the exact markers become booleans; the plain word "true" has to stay a string.
    WriteRegistry("word", "true");
    WriteRegistry("d/flag", "#bool_true#");
    WriteRegistry("count", 4);

    // The defaults cover three cases: off is overwritten with the opposite value, word changes
    // from a number to a string, and keep has no stored entry and so must remain.
    LuaVar table = Eval("{ keep = 'default', off = true, word = 1 }");
    ReadFromRegistry(table);
    EXPECT_TRUE(LuaVar(table["off"]).IsBoolean());
    EXPECT_FALSE(table["off"].AsBoolean());
    EXPECT_TRUE(LuaVar(table["on"]).IsBoolean() && table["on"].AsBoolean());
    EXPECT_TRUE(LuaVar(table["word"]).IsString());
    EXPECT_EQ(std::string(table["word"]), "true");
    EXPECT_TRUE(LuaVar(table["d"]["flag"]).IsBoolean());
    EXPECT_EQ(table["count"].AsNumber(), 4.0);
    EXPECT_EQ(std::string(table["keep"]), "default");
}

TEST_F(Preferences, UnreadableFileIsKeptAsBackupAndDefaultsApply)
{
    // The text breaks off inside an attribute value, so the parser cannot finish even the first
    // element.
    const std::string broken = "<preferences><string id=\"a\" value=\"unterminated";
    WritePrefsText(broken);

    LuaVar table = Eval("{ a = 'default' }");
    ReadFromRegistry(table);
    EXPECT_EQ(std::string(table["a"]), "default");
    EXPECT_EQ(ReadRegistryString("a"), "");

    // Reading alone lost nothing; this first save would replace the broken file, so its bytes must
    // be in the backup by then.
    WriteRegistry("b", "new");
    std::ifstream bak(PrefsPath() + ".bak", std::ios::binary);
    std::ostringstream saved;
    saved << bak.rdbuf();
    EXPECT_EQ(saved.str(), broken);
    EXPECT_EQ(StoredString("b"), "new");

    struct stat info;
    ASSERT_EQ(stat(PrefsPath().c_str(), &info), 0);
    // The mask can only be read by setting it, so the second call puts the old one back at once.
    mode_t mask = umask(0);
    umask(mask);
    // The new file has the usual permissions for the current mask: 0644 under a mask of 022, 0600
    // under 077.
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(Preferences, UnknownElementsAreSkipped)
{
    std::ifstream fixture(TestSupport::SourceDir() + "/tests/foundation/fixtures/Preferences.xml", std::ios::binary);
    std::ostringstream text;
    text << fixture.rdbuf();
    WritePrefsText(text.str());

    PreferencesFile file = Stored();
    ASSERT_EQ(file.GetEntries().size(), 4u);
    EXPECT_EQ(file.Find("n")->GetFloat(), 1.5f);
    EXPECT_EQ(file.Find("i")->GetInteger(), -12);
    EXPECT_EQ(file.Find("text")->GetText(), "a\tb & <c>");
    ASSERT_EQ(file.Find("d")->GetEntries().size(), 2u);
    // The stored 1.5 reads as 1 when asked for an integer, while its text keeps the fraction.
    EXPECT_EQ(ReadRegistryInt("n"), 1);
    EXPECT_EQ(ReadRegistryString("n"), "1.5");
    EXPECT_EQ(ReadRegistryInt("i"), -12);

    LuaVar table = m_Lua->CreateTable();
    ReadFromRegistry(table);
    EXPECT_TRUE(table["d"]["s"].AsBoolean());
    // The expected value is the float 0.35 widened to a double, since numbers in dictionaries are
    // floats as well.
    EXPECT_EQ(table["d"]["x"].AsNumber(), static_cast<double>(0.35f));

    // The next save drops them: the file they came from is kept first.
    WriteRegistry("new", "value");
    std::ifstream bak(PrefsPath() + ".bak", std::ios::binary);
    std::ostringstream kept;
    kept << bak.rdbuf();
    EXPECT_EQ(kept.str(), text.str());
}

// Preferences that cannot be used as they are say so once, naming the file,
// what is wrong and the copy; the copy is made before the file is rewritten.
TEST_F(Preferences, WhatCannotBeUsedIsNamedOnceAndKeptBeforeTheRewrite)
{
    // A case gives the file's text, the words that must follow the path in the message, and what b
    // reads as: "kept" where the rest of the file is still usable, nothing where the whole file is
    // refused.
    struct Case
    {
        const char* what;
        std::string text;
        const char* said;
        const char* usedValue;
    } cases[] = {
        {"another root element", "<settings><string id=\"b\" value=\"kept\" /></settings>",
         "are no preferences: the root element is <settings>, not <preferences>; defaults apply", ""},
        {"a misspelt element",
         "<preferences><strng id=\"a\" value=\"x\" /><string id=\"b\" value=\"kept\" /></preferences>",
         "hold what they cannot use: <strng id=\"a\">; it is left out", "kept"},
        {"a value that is no number",
         "<preferences><integer id=\"a\" value=\"4x\" /><string id=\"b\" value=\"kept\" /></preferences>",
         "hold what they cannot use: <integer id=\"a\">", "kept"},
        {"markup cut short", "<preferences><string id=\"b\" value=\"kept",
         "could not be read: Error parsing Element; defaults apply", ""},
        {"a value that is not UTF-8",
         "<preferences><string id=\"a\" value=\"caf\xE9\" /><string id=\"b\" value=\"kept\" /></preferences>",
         "hold text that is not UTF-8 in <string id=\"a\">; its bad bytes read as U+FFFD, and the file is kept",
         "kept"},
        {"a key in a dictionary that is not UTF-8 beside a misspelt element",
         "<preferences><strng id=\"x\" value=\"1\" /><dictionary id=\"d\"><integer id=\"\xFF\" value=\"1\" />"
         "</dictionary><string id=\"b\" value=\"kept\" /></preferences>",
         "hold what they cannot use: <strng id=\"x\">; it is left out; they hold text that is not UTF-8 in <integer "
         "id=\"\xEF\xBF\xBD\">; its bad bytes read as U+FFFD, and the file is kept",
         "kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so a backup from the case before must go, or it could be
        // mistaken for this one's.
        std::remove((PrefsPath() + ".bak").c_str());
        WritePrefsText(c.text);
        // The capture spans two reads and two writes, so a warning repeated by any of them would
        // be counted below.
        testing::internal::CaptureStderr();
        LuaVar table = m_Lua->CreateTable();
        ReadFromRegistry(table);
        const std::string used = ReadRegistryString("b");
        WriteRegistry("c", "new");
        // The second write finds a file that has already been rewritten. It must not copy that one
        // over the backup, which still has to equal the original text.
        WriteRegistry("d", "newer");
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(used, c.usedValue);
        const std::string named = "The preferences '" + PrefsPath() + "' ";
        size_t lines = 0;
        // Counts how often the opening words with the path appear; searching on from at + 1 moves
        // past each match.
        for (size_t at = said.find(named); at != std::string::npos; at = said.find(named, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << said;
        EXPECT_NE(said.find(named + c.said), std::string::npos) << said;
        EXPECT_NE(said.find("kept as '" + PrefsPath() + ".bak'"), std::string::npos) << said;
        std::ifstream bak(PrefsPath() + ".bak", std::ios::binary);
        std::ostringstream kept;
        kept << bak.rdbuf();
        EXPECT_EQ(kept.str(), c.text);
        EXPECT_EQ(StoredString("d"), "newer");
        // The rewrite keeps b where it could be read. Where the whole file was refused, b is gone
        // from the new file and remains only in the backup.
        EXPECT_EQ(StoredString("b"), *c.usedValue ? c.usedValue : "<missing>");
    }
}

// Preferences that cannot be read at all cannot be copied either: they are
// named once, defaults apply, and no save replaces them or tries to copy them.
TEST_F(Preferences, WhatCannotBeReadIsNamedOnceAndLeftAsItIs)
{
    struct Case
    {
        const char* what;
        bool folder;
        const char* said;
    } cases[] = {
        {"a folder in its place", true, "are a folder, not a file; defaults apply, and they are left as they are.\n"},
        {"no permission to read", false,
         "cannot be opened: Permission denied; defaults apply, and they are left as they are.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = "<preferences><string id=\"b\" value=\"kept\" /></preferences>";
        // Clears what the case before left at this path, as the second case needs a file where the
        // first made a folder.
        RemoveDir(PrefsPath());
        if (c.folder)
            CreatePath(PrefsPath() + "/inside");
        else
        {
            WritePrefsText(text);
            // Mode 0200 forbids reading but allows writing, so a save that ignored the failed read
            // could still overwrite the file.
            chmod(PrefsPath().c_str(), 0200);
        }
        testing::internal::CaptureStderr();
        std::string used;
        {
            // The block limits the hold to the registry calls; it has ended before the checks
            // below.
            FilePermissionsHold hold;
            LuaVar table = m_Lua->CreateTable();
            ReadFromRegistry(table);
            used = ReadRegistryString("b");
            WriteRegistry("c", "new");
            WriteRegistry("d", "newer");
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(used, "");
        // The whole output is compared, so a second warning or a complaint about a failed copy
        // would fail the test as well.
        EXPECT_EQ(said, "The preferences '" + PrefsPath() + "' " + c.said);
        EXPECT_FALSE(PathExists(PrefsPath() + ".bak"));
        if (c.folder)
            EXPECT_TRUE(PathExists(PrefsPath() + "/inside"));
        else
        {
            // Reading has to be allowed again before the test can check that the text is
            // unchanged.
            chmod(PrefsPath().c_str(), 0644);
            EXPECT_EQ(ReadPrefsText(), text);
        }
    }
}
