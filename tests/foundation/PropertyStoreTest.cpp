/*
 * Exercises the property store from end to end: trees are built in memory, written as XML text or
 * to a file, read back and compared. Comparison mostly goes through Describe(), which flattens a
 * tree into one text, so that kinds, types, names, texts and order are matched in one step. Tests
 * that write files use a scratch folder of their own, and a store's archive type is set before it
 * loads or saves a file, because it decides between the plain and the scrambled form. Failures are
 * checked through the headless platform's message boxes and through captured stderr.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileArchiveFixture.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/XmlText.h"

using namespace TZ2;
using namespace FileFixture;

namespace
{
std::string GoldenPath() { return TestSupport::SourceDir() + "/tests/foundation/fixtures/ExampleStore.xml"; }

std::vector<std::string> OrderOf(const PropertyNode& node)
{
    // The ordered list keeps the order of insertion, so this shows differences that a lookup by
    // name would hide.
    std::vector<std::string> names;
    for (const PropertyPtr& child : node.GetOrderedProperties())
        names.push_back(child->GetName());
    return names;
}

// The example store: a Sprite with untyped values, a typed value and a vector, then a typed value.
void FillExample(PropertyStore& store)
{
    // The fixture ExampleStore.xml must match this tree byte for byte, so a change of value, type
    // or order here needs the same change there.
    auto sprite = store.InsertNode("ok", "Sprite");
    sprite->InsertValue(new PropertyValue("x", "10", true));
    sprite->InsertValue(new PropertyValue("y", "20", true));
    sprite->InsertValue(new PropertyValue("frame", "Integer", "2"));
    auto node = sprite->InsertVector("children")->InsertNode("a", "Node");
    node->InsertValue(new PropertyValue("text", "hi", true));
    store.InsertValue(new PropertyValue("lives", "Integer", "3"));
}

// Kind, type, name and text of every property, in order, as one text.
std::string Describe(const AbstractProperty* property)
{
    // The kind is written as a number, and the expected texts below depend on it: 2 is a value, 3
    // a vector and 4 a node. An Integer named "n" with text "7" gives "2:Integer:n=7", and an
    // empty node "a" gives "4:Node:a{}".
    std::string text = std::to_string(property->GetKind()) + ":" + property->GetType() + ":" + property->GetName();
    if (property->IsValue() || property->IsComment())
        return text + "=" + AbstractProperty::AsString(property);
    text += "{";
    // A store is itself a node, so passing one walks its children here. Vectors keep their
    // elements in a separate list and are handled by the second cast.
    if (auto node = dynamic_cast<const PropertyNode*>(property))
        for (const PropertyPtr& child : node->GetOrderedProperties())
            text += Describe(child.get()) + ";";
    if (auto vector = dynamic_cast<const PropertyVector*>(property))
        for (const PropertyPtr& child : vector->GetElements())
            text += Describe(child.get()) + ";";
    return text + "}";
}
} // namespace

TEST(PropertyStore, ExampleIsWrittenByteForByteAndReadBack)
{
    PropertyStore store;
    FillExample(store);
    EXPECT_EQ(store.ToXMLText(), ReadBytes(GoldenPath()));

    std::string folder = TestSupport::MakeScratchDir("StoreGolden");
    store.SetFileName(folder + "/example.xml");
    store.SetArchiveType(0);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(folder + "/example.xml"), ReadBytes(GoldenPath()));

    PropertyStore back;
    back.SetArchiveType(0);
    // Reads the fixture and not the file just saved, so the reader is checked against a text that
    // does not depend on the writer.
    ASSERT_TRUE(back.Load(GoldenPath()));
    EXPECT_EQ(Describe(&back), Describe(&store));
    EXPECT_EQ(OrderOf(*back.GetNode("ok")), (std::vector<std::string>{"x", "y", "frame", "children"}));
}

TEST(PropertyStore, ReaderMapsElementsOntoTheTree)
{
    struct Case
    {
        const char* xml;
        // When false, the elements tried below become nodes only if a child element comes first.
        // With text first, or with nothing inside, they become an untyped value named after the
        // tag, and their id is dropped.
        bool allNodes;
        const char* expected; // Describe() of the root's one child, or of the root
    };
    // Body text wins over the "value" attribute: 7, not 5. Text inside a node becomes a String
    // called "value" and is placed before child nodes, even when it follows them in the XML. Two
    // Integers without an id share the empty name in a node, so only the last one, 2, remains; a
    // vector keeps both but drops the loose text between them.
    const Case cases[] = {
        {"<Integer id=\"n\" value=\"5\">7</Integer>", true, "2:Integer:n=7"},
        {"<Integer id=\"n\" value=\"5\"/>", true, "2:Integer:n=5"},
        {"<Integer value=\"5\"/>", true, "2:Integer:=5"},
        {"<Sprite id=\"s\" value=\"v\">text</Sprite>", true, "4:Sprite:s{2:String:value=text;}"},
        {"<Node id=\"a\"><Node id=\"b\"/>hello</Node>", true, "4:Node:a{2:String:value=hello;4:Node:b{};}"},
        {"<Node id=\"x\" file='a.xml'/>", true, "4:Node:x{2::file=a.xml;}"},
        {"<Node id=\"p\"><Integer>1</Integer><Integer>2</Integer></Node>", true, "4:Node:p{2:Integer:=2;}"},
        {"<Vector id=\"v\"><Integer>1</Integer>text<Integer>2</Integer></Vector>", true,
         "3:Vector:v{2:Integer:=1;2:Integer:=2;}"},
        {"<width>100</width>", false, "2::width=100"},
        {"<foo/>", false, "2::foo="},
        {"<foo/>", true, "4:foo:{}"},
        {"<Sprite id=\"s\">text<Node id=\"b\"/></Sprite>", false, "2::Sprite=text"},
        {"<Sprite id=\"s\"><Node id=\"b\"/>text</Sprite>", false, "4:Sprite:s{2::Node=;}"},
        {"<Node id=\"c\"><!-- skipped --></Node>", true, "4:Node:c{}"},
    };
    for (const Case& c : cases)
    {
        PropertyStore store;
        store.SetAllNodes(c.allNodes);
        ASSERT_TRUE(store.ParseFromBuffer((std::string("<root>") + c.xml + "</root>").c_str())) << c.xml;
        // The <root> wrapper leaves no entry of its own; its children go straight into the store,
        // which is why exactly one is expected.
        ASSERT_EQ(store.GetOrderedProperties().size(), 1u) << c.xml;
        EXPECT_EQ(Describe(store.GetOrderedProperties()[0].get()), c.expected) << c.xml;
    }
}

TEST(PropertyStore, EveryTopLevelElementIsReadAndBadXmlAddsNothing)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<a><Integer id=\"x\">1</Integer></a><b><Integer id=\"y\">2</Integer></b>"));
    EXPECT_EQ(OrderOf(store), (std::vector<std::string>{"x", "y"}));

    // The Integer is complete and only the closing root tag is missing, so this shows that a text
    // is rejected as a whole and not read up to the fault.
    EXPECT_FALSE(store.ParseFromBuffer("<root><Integer id=\"z\">1</Integer>"));
    EXPECT_FALSE(store.HasProperty("z"));
    EXPECT_TRUE(PropertyStore::IsValidXMLBuffer("<a/>"));
    EXPECT_FALSE(PropertyStore::IsValidXMLBuffer("<a>"));
}

// A text that ends inside a UTF-8 sequence must not make the parser read past its end:
// the text lies at the end of a readable page, before one that cannot be read.
TEST(PropertyStore, TextEndingInsideAUtf8SequenceIsReadWithinItsBuffer)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* block = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(block, MAP_FAILED);
    // The second page loses all access, so reading even one byte beyond the first stops the
    // process with a fault instead of passing unnoticed.
    ASSERT_EQ(mprotect(block + page, page, PROT_NONE), 0);
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><Node id=\"a";
    // The lead byte \xE6 announces three bytes and \xF0 four, but only the terminating zero
    // follows. The three texts end inside an attribute value, inside a node's content and inside a
    // String's text.
    for (const std::string& text : {head + "\xE6", head + "\">\xE6", head + "\"><String>x\xF0"})
    {
        // Places the text so that its terminating zero is the last readable byte: a text of 10
        // bytes starts 11 bytes before the page's end.
        char* at = block + page - (text.size() + 1);
        std::memcpy(at, text.c_str(), text.size() + 1);
        PropertyStore store;
        EXPECT_FALSE(store.ParseFromBuffer(at));
        EXPECT_FALSE(PropertyStore::IsValidXMLBuffer(at));
        // The entry every XML reader in the engine goes through, particle files included.
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlText(document, at, text.size(), true, TIXML_ENCODING_UTF8));
    }
    munmap(block, 2 * page);
}

TEST(PropertyStore, RoundTripKeepsKindsTypesNamesAndTexts)
{
    PropertyStore store;
    store.SetKeepComments(true);
    store.InsertValue(new PropertyValue("a comment"));
    auto node = store.InsertNode("n", "Blueprint");
    node->InsertValue(new PropertyValue("quote", "say \"hi\" & 'bye' <now>\n\tend", true));
    // The text "&#x41;" must come back as these six characters and not as the letter A, so the
    // writer has to escape its "&".
    node->InsertValue(new PropertyValue("text", "String", "&#x41; <b> caf\xC3\xA9"));
    node->InsertValue(new PropertyValue("empty", "String", ""));
    node->InsertBoolean("flag", false);
    auto vector = node->InsertVector("list");
    vector->InsertValue(new PropertyValue("", "Double", "1.5"));
    vector->InsertNode("", "Node");
    // A value directly under the root needs a type to survive the round trip;
    // KnownLossesOnTheWayBack shows an untyped one disappear.
    store.InsertValue(new PropertyValue("typed", "Float", "0.5"));

    PropertyStore back;
    // The reader drops comments unless told to keep them, and the two trees would then differ by
    // one entry.
    back.SetKeepComments(true);
    ASSERT_TRUE(back.ParseFromBuffer(store.ToXMLText().c_str())) << store.ToXMLText();
    EXPECT_EQ(Describe(&back), Describe(&store));
}

// A text that is not UTF-8 (from a damaged file) is written with U+FFFD for
// each byte that starts no well-formed sequence, so the document reads back as
// it was written and a second save equals the first; well-formed text is kept.
TEST(PropertyStore, TextThatIsNotUtf8IsWrittenSoThatItReadsBackAsWritten)
{
    // U+FFFD encoded as UTF-8.
    const std::string R = "\xEF\xBF\xBD";
    const struct
    {
        // The mark stands for one byte, not for one broken sequence: "\xE2\x82" cut at the end
        // gives two marks and the surrogate "\xED\xA0\x80" gives three. The control character \x11
        // is well-formed UTF-8 and is kept as it is.
        std::string text, written;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        // A lead byte before a character reference swallowed the reference's "&" on the way back.
        {"B\xEF\xEF\x11\n\xEFob <&>", "B" + R + R + "\x11\n" + R + "ob <&>"},
        {"\x80x", R + "x"},                     // stray continuation
        {"x\xE2\x82", "x" + R + R},              // cut at the end
        {"\xC0\x80", R + R},                     // overlong
        {"\xED\xA0\x80", R + R + R},            // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},   // past U+10FFFF
        {"\xFF", R},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WellFormedUtf8(c.text), c.written);
        PropertyStore store;
        // The same text is used as a node's id, as an untyped value and as a typed one, so the
        // repair is checked in each of these places.
        auto node = store.InsertNode(c.text, "Node");
        node->InsertValue(new PropertyValue("name", c.text, true));
        node->InsertValue(new PropertyValue("text", "String", c.text));
        const std::string saved = store.ToXMLText();
        PropertyStore back;
        ASSERT_TRUE(back.ParseFromBuffer(saved.c_str())) << saved;
        // The id is repaired on writing too, so the node is found under the repaired name.
        auto read = back.GetNode(c.written);
        ASSERT_TRUE(read) << saved;
        EXPECT_EQ(read->GetValue("name")->GetValueText(), c.written);
        EXPECT_EQ(read->GetValue("text")->GetValueText(), c.written);
        EXPECT_EQ(back.ToXMLText(), saved);
    }

    // Read from a damaged file: what is kept is well-formed, and a save of it
    // reads back as it was, also where two ids became one.
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root>"
                                "<Vector id=\"v\"><Node id=\"p\x8C\" a\xEF=\"1\xEF&#x11;\"/><Node id=\"p\x8D\"/></Vector>"
                                "<String id=\"s\">x\xEF&amp;y</String></root>";
    PropertyStore read;
    ASSERT_TRUE(read.ParseFromBuffer(damaged.c_str()));
    const std::string saved = read.ToXMLText();
    // Well-formed text passes through WellFormedUtf8() unchanged, so equality here means the saved
    // text holds no malformed byte.
    EXPECT_EQ(WellFormedUtf8(saved), saved);
    PropertyStore again;
    ASSERT_TRUE(again.ParseFromBuffer(saved.c_str())) << saved;
    EXPECT_EQ(again.ToXMLText(), saved);
    EXPECT_EQ(Describe(&again), Describe(&read));
}

TEST(PropertyStore, KnownLossesOnTheWayBack)
{
    PropertyStore store;
    store.InsertValue(new PropertyValue("lost", "1", true));
    // Being typed is what saves this value: it is written as an element of its own, which the
    // reader does visit.
    store.InsertValue(new PropertyValue("kept", "Integer", "2"));
    store.InsertVector("v")->InsertValue(new PropertyValue("u", "3", true));

    PropertyStore back;
    ASSERT_TRUE(back.ParseFromBuffer(store.ToXMLText().c_str()));
    // An untyped value under the root becomes an attribute of the root element, which is not read.
    EXPECT_FALSE(back.HasProperty("lost"));
    EXPECT_EQ(back.GetValue("kept")->GetValueText(), "2");
    // An untyped value in a vector comes back typed "String".
    EXPECT_EQ(back.GetVector("v")->GetValue(0)->GetType(), "String");
    EXPECT_EQ(back.GetVector("v")->GetValue(0)->GetValueText(), "3");
}

TEST(PropertyStore, ScrambledSaveIsFoundByThePlainLoad)
{
    std::string folder = TestSupport::MakeScratchDir("StoreScrambled");
    PropertyStore store;
    store.InsertValue(new PropertyValue("score", "Integer", "1234"));
    store.SetFileName(folder + "/scores.xml");
    store.SetArchiveType(ARCHIVETYPE_ENCRYPTED);
    ASSERT_TRUE(store.Save());
    // The scrambled save appends ".!" to the given name and leaves nothing under the plain name.
    EXPECT_FALSE(PathExists(folder + "/scores.xml"));
    std::string stored = ReadBytes(folder + "/scores.xml.!");
    EXPECT_EQ(stored.find("score"), std::string::npos) << "the file is scrambled";
    // Applying Scrambled() to the stored bytes gives the plain XML back.
    EXPECT_EQ(Scrambled(stored), store.ToXMLText());

    testing::internal::CaptureStderr();
    PropertyStore plain;
    plain.SetArchiveType(0);
    // The plain file does not exist, so the load falls back to the ".!" file, reports that on
    // stderr and still succeeds.
    EXPECT_TRUE(plain.Load(folder + "/scores.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The file '" + folder + "/scores.xml' could not be found. Trying the encrypted version...\n");
    EXPECT_EQ(plain.GetValue("score")->ToInt(), 1234);

    PropertyStore scrambled;
    scrambled.SetArchiveType(ARCHIVETYPE_ENCRYPTED);
    // The name is given without ".!" here as well. A caller uses one name for both forms.
    EXPECT_TRUE(scrambled.Load(folder + "/scores.xml"));
}

TEST(PropertyStore, LoadFailuresAreReported)
{
    std::string folder = TestSupport::MakeScratchDir("StoreFailures");
    // A complete Integer comes before the unfinished tag, so the later check for "a" shows that a
    // failed file leaves none of its values behind.
    WriteBytes(folder + "/broken.xml", "<root>\n  <Integer id=\"a\">1</Integer>\n  <oops\n</root>\n");

    PropertyStore store;
    store.SetArchiveType(0);
    store.InsertValue(new PropertyValue("before", "Integer", "1"));
    // Taken as a base, so that the count at the end does not depend on boxes shown earlier in the
    // same process.
    int boxes = TestSupport::Headless().GetMessageBoxCount();
    EXPECT_FALSE(store.LoadStore(folder + "/missing.xml"));
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), "XML file not found.: " + folder + "/missing.xml");
    EXPECT_FALSE(store.LoadStore(folder + "/broken.xml"));
    std::string box = TestSupport::Headless().GetLastMessageBox();
    // Calling rfind with position 0 can match only at the start, which makes this a prefix test.
    // What follows the "(" is left open.
    EXPECT_EQ(box.rfind("Error loading XML file.: " + folder + "/broken.xml(", 0), 0u) << "as it is: " << box;
    // A relative path is named below the current folder.
    const std::string relative = std::filesystem::relative(folder + "/broken.xml", GetWorkPath()).string();
    // Guards the next check: an absolute or empty path would not show how a relative one is
    // completed.
    ASSERT_FALSE(relative.empty() || relative[0] == '/');
    EXPECT_FALSE(store.LoadStore(relative));
    box = TestSupport::Headless().GetLastMessageBox();
    EXPECT_EQ(box.rfind("Error loading XML file.: " + GetWorkPath() + "/" + relative + "(", 0), 0u) << box;
    // One that is there but cannot be read is named with the system's reason, not as missing.
    std::filesystem::create_directories(folder + "/folder.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.LoadStore(folder + "/folder.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[message box] Error loading XML file: " + folder + "/folder.xml cannot be read: Is a directory\n");
    // One box each for the missing file, the broken file, its relative path and the directory.
    EXPECT_EQ(TestSupport::Headless().GetMessageBoxCount(), boxes + 4);
    EXPECT_FALSE(store.HasProperty("a"));
    EXPECT_TRUE(store.HasProperty("before"));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.LoadStore(folder + "/missing.xml", ARCHIVETYPE_ENCRYPTED));
    // With the encrypted type the report is a plain line on stderr; the exact comparison shows
    // that no "[message box]" line goes with it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The ENCRYPTED file '" + folder + "/missing.xml' couldn't be loaded.\n");

    // Load goes on after a failure and reports it at the end.
    WriteBytes(folder + "/good.xml", "<root><Integer id=\"g\">1</Integer></root>");
    // The constructor's file comes first and the one from AddFile() second, so the failure happens
    // before the good file is reached.
    PropertyStore both(folder + "/missing.xml");
    both.SetArchiveType(0);
    both.AddFile(folder + "/good.xml");
    EXPECT_FALSE(both.Load());
    EXPECT_TRUE(both.HasProperty("g"));
    EXPECT_EQ(both.GetFileName(), folder + "/good.xml");
}

TEST(PropertyStore, ParameterToIntMatchesKeywords)
{
    PropertyNode node("cmd", "Node");
    node.InsertValue(new PropertyValue("type", "encryptzip", true));
    node.InsertNode("sub", "Node");
    const char* keywords[] = {"file", "zip", "encryptfile", "encryptzip", nullptr};
    // The result is the index of the matching keyword, here 3. A count of -1 makes the search run
    // up to the closing nullptr, so that entry must be there.
    EXPECT_EQ(PropertyStore::ParameterToInt(&node, "type", keywords, -1, -1), 3);
    // A count of 3 covers only "file", "zip" and "encryptfile", so there is no match and the last
    // argument is returned.
    EXPECT_EQ(PropertyStore::ParameterToInt(&node, "type", keywords, 3, -1), -1);
    EXPECT_EQ(PropertyStore::ParameterToInt(&node, "missing", keywords, -1, 9), 9);
    // "sub" exists but is a node and has no text to match, so it is treated like a missing name.
    EXPECT_EQ(PropertyStore::ParameterToInt(&node, "sub", keywords, -1, 9), 9);
    // The array of strings has no end marker, so its length must be passed.
    const std::string names[] = {"a", "encryptzip"};
    EXPECT_EQ(PropertyStore::ParameterToInt(&node, "type", names, 2, -1), 1);
}

TEST(PropertyStore, CloneCopiesSettingsAndChildrenInNameOrder)
{
    PropertyStore store("first.xml");
    store.SetArchiveType(4);
    store.SetCondenseWhiteSpace(false);
    store.InsertValue(new PropertyValue("b", "Integer", "1"));
    store.InsertValue(new PropertyValue("a", "Integer", "2"));
    auto clone = std::dynamic_pointer_cast<PropertyStore>(store.Clone());
    ASSERT_TRUE(clone);
    // The originals went in as "b", "a". Code that relies on insertion order cannot expect a clone
    // to keep it.
    EXPECT_EQ(OrderOf(*clone), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(clone->GetFileName(), "first.xml");
    EXPECT_EQ(clone->GetArchiveType().GetMask(), 4u);
    EXPECT_FALSE(clone->GetCondenseWhiteSpace());
    // Compares pointers: the clone has its own values, so changing one store does not alter the
    // other.
    EXPECT_NE(clone->GetValue("a"), store.GetValue("a"));
}

TEST(PropertyStore, CrashBeforeTheRenameLeavesTheOldSaveLoadable)
{
    std::string folder = TestSupport::MakeScratchDir("StoreCrash");
    PropertyStore store;
    store.InsertValue(new PropertyValue("level", "Integer", "1"));
    store.SetFileName(folder + "/profile.xml");
    store.SetArchiveType(ARCHIVETYPE_ENCRYPTED);
    ASSERT_TRUE(store.Save());

    // Changes only the value in memory; the file on disk still holds level 1.
    store.GetValue("level")->SetValue(2);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // The child has its own copy of the store and ends at the moment before the rename, as a
        // crash would. Calling _exit skips destructors and exit handlers, so the copied test state
        // does nothing more. Code 0 means the hook was reached, and code 1 that Save() returned
        // without it.
        FileTestHooks::SetBeforeRenameHook([](const std::string&) { _exit(0); });
        store.Save();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the hook stopped the save";

    PropertyStore back;
    back.SetArchiveType(ARCHIVETYPE_ENCRYPTED);
    ASSERT_TRUE(back.Load(folder + "/profile.xml"));
    EXPECT_EQ(back.GetValue("level")->ToInt(), 1);

    // The hook was set only in the child's memory, so this save runs to its end. Whatever the
    // stopped save left in the folder must not get in its way.
    ASSERT_TRUE(store.Save());
    PropertyStore after;
    after.SetArchiveType(ARCHIVETYPE_ENCRYPTED);
    ASSERT_TRUE(after.Load(folder + "/profile.xml"));
    EXPECT_EQ(after.GetValue("level")->ToInt(), 2);
}
