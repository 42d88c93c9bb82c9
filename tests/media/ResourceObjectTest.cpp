/*
 * Checks what resources have in common and how sections group them: error texts, file paths,
 * archive masks, comparison, freeing, load order and diagnostic text. The tests use small test
 * resources from ResourceTestKinds in place of real media. Properties reach an object either from
 * an XML node through SetProperties or from a Lua table through Setup. Sections are driven by
 * asking GetObjectToLoad for the next unfinished resource and calling Load on it, until null comes
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ResourceTestKinds.h"
#include "io/PropertyStore.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

using namespace TZ2;
using ResourceTestKinds::CountingResource;

namespace
{
// The store parsed from an XML text; its children are the test's nodes.
std::shared_ptr<PropertyStore> ParseStore(const std::string& xml)
{
    auto store = std::make_shared<PropertyStore>();
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
    return store;
}

// Gives a resource that is already loaded, to stand beside unfinished ones. The units are only
// checked, not set: a wrong number is recorded as a failure and the resource is still returned.
std::shared_ptr<CountingResource> Finished(int units = 1)
{
    auto resource = std::make_shared<CountingResource>();
    resource->Load(nullptr);
    EXPECT_EQ(resource->GetUnits(), units);
    return resource;
}
} // namespace

TEST(ResourceObject, ErrorTextsCoverTheTableAndOnlyIt)
{
    // The codes are plain ints so that -2 and 8, just outside the known range on either side, can
    // be cast and tried too. Both must give "Unknown.", while -1 has a text of its own.
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {-2, "Unknown."},
        {-1, "None."},
        {0, "Unspecified."},
        {1, "Out of memory."},
        {2, "Prerequisites not fulfilled."},
        {3, "File not found."},
        {4, "Filename is empty."},
        {5, "Invalid format."},
        {6, "A sub-resource didn't load."},
        {7, "The file or the dimensions is too big."},
        {8, "Unknown."},
    };
    for (const auto& c : cases)
    {
        CountingResource resource;
        resource.SetError(static_cast<eResourceError>(c.code));
        EXPECT_EQ(resource.GetErrorMessage(), c.text) << c.code;
    }
}

TEST(ResourceObject, StartsUnfinishedWithoutErrorAndKeepsTheFileInStandardForm)
{
    CountingResource plain;
    EXPECT_FALSE(plain.IsFinished());
    EXPECT_EQ(plain.GetError(), RESOURCE_ERROR_NONE);
    EXPECT_EQ(plain.GetUnits(), 1);
    EXPECT_EQ(plain.GetArchiveType().GetMask(), 1u);
    EXPECT_EQ(plain.GetFile(), "");
    // The leading slash goes, backslashes turn into slashes and doubled slashes shrink to one, so
    // different spellings of a path end up the same.
    EXPECT_EQ(CountingResource("/images\\menu//logo.png").GetFile(), "images/menu/logo.png");
}

TEST(ResourceObject, DiagnosticTextShowsFileStateAndError)
{
    CountingResource resource("f.png");
    EXPECT_EQ(resource.ToStringForResource(), "\"f.png\"");
    resource.SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
    resource.SetFinished();
    EXPECT_EQ(resource.ToStringForResource(), "\"f.png\" Loaded. Error: File not found. [3]");
    // The object's own text leads: class and address.
    const std::string text = resource.ToString();
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // address differs between runs and is left out of the comparison.
    EXPECT_EQ(text.rfind("ResourceTestKinds::CountingResource 0x", 0), 0u) << text;
    EXPECT_NE(text.find(" \"f.png\" Loaded. Error"), std::string::npos) << text;
}

TEST(ResourceObject, ReadsFileAndArchiveFromANode)
{
    auto store = ParseStore("<root>"
                            "<Counting id=\"a\" file=\"/img//a.png\" archive=\"encryptzip\"/>"
                            "<Counting id=\"b\" archive=\"zip\"/>"
                            "<Counting id=\"c\" archive=\"encryptfile\"/>"
                            "<Counting id=\"d\" archive=\"file\"/>"
                            "<Counting id=\"e\" archive=\"ZIP\"/>"
                            "</root>");
    // The mask adds up flags: zip gives 2, encryptfile gives 4 and encryptzip gives 6 = 2 + 4. The
    // word file clears the mask to 0. "ZIP" in capitals is not recognised and leaves the initial
    // 1, so case matters.
    const struct
    {
        const char* id;
        uint32_t archive;
    } cases[] = {{"a", 6}, {"b", 2}, {"c", 4}, {"d", 0}, {"e", 1}};
    for (const auto& c : cases)
    {
        CountingResource resource;
        resource.SetProperties(store->GetNode(c.id).get());
        EXPECT_EQ(resource.GetArchiveType().GetMask(), c.archive) << c.id;
    }
    CountingResource withFile;
    withFile.SetProperties(store->GetNode("a").get());
    EXPECT_EQ(withFile.GetFile(), "img/a.png");
    // A null node changes nothing.
    withFile.SetProperties(nullptr);
    EXPECT_EQ(withFile.GetFile(), "img/a.png");
}

TEST(ResourceObject, ReadsFileAndArchiveFromALuaTable)
{
    std::shared_ptr<LuaState> lua = LuaState::Create();
    auto table = [&](const char* text) { return lua->RunFromString(text, LuaState::NOT_RELOADABLE); };

    CountingResource scrambled;
    scrambled.Setup(table("return {file = '/snd//a.ogg', archive = 'encryptzip'}"));
    EXPECT_EQ(scrambled.GetFile(), "snd/a.ogg");
    EXPECT_EQ(scrambled.GetArchiveType().GetMask(), 6u);

    // None of these holds a known archive word: 'tar' is unknown, 2 is a number even though it
    // equals the mask of zip, and the last table has no key. Each must leave the initial mask of 1
    // and the file given to the constructor.
    for (const char* text : {"return {archive = 'tar'}", "return {archive = 2}", "return {}"})
    {
        CountingResource resource("keep.png");
        resource.Setup(table(text));
        EXPECT_EQ(resource.GetArchiveType().GetMask(), 1u) << text;
        EXPECT_EQ(resource.GetFile(), "keep.png") << text;
    }
    // A file that is not a string leaves the file alone.
    CountingResource numbered("keep.png");
    numbered.Setup(table("return {file = 5}"));
    EXPECT_EQ(numbered.GetFile(), "keep.png");
}

TEST(ResourceObject, EqualsNeedsTheSameNonEmptyFile)
{
    // sameA has a doubled slash to show that the comparison works on the standard form. Two empty
    // files do not count as equal, so resources without a file are not taken for one another.
    CountingResource emptyA, emptyB, a("x/a.png"), sameA("x//a.png"), b("x/b.png");
    EXPECT_FALSE(emptyA.Equals(&emptyB));
    EXPECT_FALSE(a.Equals(&emptyA));
    EXPECT_FALSE(emptyA.Equals(&a));
    EXPECT_TRUE(a.Equals(&sameA));
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
}

TEST(ResourceObject, FreeResourceMakesAFailedResourceLoadableAgain)
{
    // A failed load still counts as finished, so the error has to be read separately. FreeResource
    // must reset both, otherwise a section would not offer the resource for loading again.
    ResourceTestKinds::FailingResource resource;
    resource.Load(nullptr);
    ASSERT_TRUE(resource.IsFinished());
    ASSERT_EQ(resource.GetError(), RESOURCE_ERROR_FILE_NOT_FOUND);
    resource.FreeResource();
    EXPECT_FALSE(resource.IsFinished());
    EXPECT_EQ(resource.GetError(), RESOURCE_ERROR_NONE);
}

TEST(ResourceSection, LoadsInNameOrderNotListOrder)
{
    ResourceSection section("s", false);
    // Each file equals its resource's name, so joining the files spells the load order: inserted
    // as b, a, c, loaded as "abc".
    for (const char* name : {"b", "a", "c"})
        section.InsertResource(name, std::make_shared<CountingResource>(name));
    std::string order;
    // The loop ends only when the section returns null. Load must leave each resource finished, or
    // the section would offer the same one without end.
    while (std::shared_ptr<ResourceObject> next = section.GetObjectToLoad())
    {
        order += next->GetFile();
        next->Load(nullptr);
    }
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(section.IsLoaded());
}

TEST(ResourceSection, FreedOrInsertedResourcesAreFoundAgain)
{
    ResourceSection section("s", false);
    std::vector<std::shared_ptr<CountingResource>> resources;
    for (const char* name : {"a", "b", "c"})
    {
        resources.push_back(std::make_shared<CountingResource>(name));
        section.InsertResource(name, resources.back());
    }
    for (const auto& resource : resources)
    {
        EXPECT_EQ(section.GetObjectToLoad(), resource);
        resource->Load(nullptr);
    }
    EXPECT_EQ(section.GetObjectToLoad(), nullptr);
    // A resource before the point the last search reached becomes unfinished.
    resources[0]->FreeResource();
    EXPECT_EQ(section.GetObjectToLoad(), resources[0]);
    EXPECT_FALSE(section.IsLoaded());
    resources[0]->Load(nullptr);
    EXPECT_TRUE(section.IsLoaded());
    // So does one inserted there.
    auto first = std::make_shared<CountingResource>("0");
    section.InsertResource("0", first);
    EXPECT_EQ(section.GetObjectToLoad(), first);
    // Freeing one that another section shares shows in both.
    ResourceSection other("t", false);
    other.InsertResource("b", resources[1]);
    first->Load(nullptr);
    EXPECT_TRUE(section.IsLoaded());
    EXPECT_TRUE(other.IsLoaded());
    // The resources "0", "a" and "c" are finished by now, so b is the one candidate in both
    // sections. Only the resource is touched here; each section has to find out from the state
    // they share.
    resources[1]->FreeResource();
    EXPECT_EQ(other.GetObjectToLoad(), resources[1]);
    EXPECT_EQ(section.GetObjectToLoad(), resources[1]);
}

TEST(ResourceSection, LoadedStateAndUnits)
{
    EXPECT_TRUE(ResourceSection("empty", false).IsLoaded());

    // An on-demand section reports itself loaded although its resource is not, so it does not hold
    // up a caller waiting for IsLoaded.
    ResourceSection onDemand("lazy", true);
    onDemand.InsertResource("a", std::make_shared<CountingResource>());
    EXPECT_TRUE(onDemand.IsLoaded());

    ResourceSection mixed("mixed", false);
    for (const char* name : {"a", "b", "c"})
        mixed.InsertResource(name, Finished());
    mixed.InsertResource("d", std::make_shared<CountingResource>());
    mixed.InsertResource("e", std::make_shared<CountingResource>());
    EXPECT_FALSE(mixed.IsLoaded());
    EXPECT_EQ(mixed.GetUnitsLoaded(), 3);
    EXPECT_EQ(mixed.GetUnitsTotal(), 5);
}

TEST(ResourceSection, InsertReplacesAndPreloadReachesEveryResource)
{
    ResourceSection section("s", false);
    auto first = std::make_shared<CountingResource>();
    auto second = std::make_shared<CountingResource>();
    auto other = std::make_shared<CountingResource>();
    section.InsertResource("a", first);
    // A second insert under the same name replaces the first. Three inserts therefore leave two
    // objects, and the replaced one must not be reached by Preload.
    section.InsertResource("a", second);
    section.InsertResource("b", other);
    EXPECT_EQ(section.GetResource("a"), second);
    EXPECT_EQ(section.GetObjects().size(), 2u);
    EXPECT_TRUE(section.HasResource("b"));
    EXPECT_FALSE(section.HasResource("c"));
    EXPECT_EQ(section.GetResource("c"), nullptr);
    section.Preload(nullptr);
    EXPECT_EQ(first->m_Preloads.load(), 0);
    EXPECT_EQ(second->m_Preloads.load(), 1);
    EXPECT_EQ(other->m_Preloads.load(), 1);
}

TEST(ResourceSection, ReadsNameAndOnDemandFromNodeAndLua)
{
    auto store = ParseStore("<root><Section id=\"x\" name=\"menu\" ondemand=\"true\"/><Section id=\"y\"/></root>");
    ResourceSection fromNode;
    fromNode.SetProperties(store->GetNode("x").get());
    EXPECT_EQ(fromNode.GetName(), "menu");
    EXPECT_TRUE(fromNode.IsOnDemand());
    // Node y carries neither key, so both values from the constructor must survive.
    ResourceSection keeps("kept", true);
    keeps.SetProperties(store->GetNode("y").get());
    EXPECT_EQ(keeps.GetName(), "kept");
    EXPECT_TRUE(keeps.IsOnDemand());

    std::shared_ptr<LuaState> lua = LuaState::Create();
    ResourceSection fromLua;
    fromLua.Setup(lua->RunFromString("return {name = 'game', ondemand = true}", LuaState::NOT_RELOADABLE));
    EXPECT_EQ(fromLua.GetName(), "game");
    EXPECT_TRUE(fromLua.IsOnDemand());
}

TEST(ResourceSection, DiagnosticTextListsResourcesInNameOrder)
{
    ResourceSection section("menu", true);
    section.InsertResource("b", std::make_shared<CountingResource>("b.png"));
    section.InsertResource("a", std::make_shared<CountingResource>("a.png"));
    const std::string text = section.ToString();
    EXPECT_EQ(text.rfind("Name: menu; On Demand: Y;\n Objects:\n\t", 0), 0u) << text;
    const std::string::size_type a = text.find("\"a.png\"\n");
    const std::string::size_type b = text.find("\"b.png\"\n");
    // Both positions must be valid before they are compared: npos is the largest value, so a
    // missing "b.png" would otherwise pass as coming after "a.png".
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
}
