// The world loader on stores in a scratch data folder: merging, combining
// with templates and defaults, build order, run-time placement, reload and save.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Box2D/Peg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/WorldDefaults.h"
#include "Box2D/WorldLoader.h"
#include "node/GameTree.h"
#include "game/PhysicsFixture.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Gives a value for each body key, so a template made with it needs no defaults entry. The
// position (7, 7) differs from the positions used in the tests, which shows whether an entry's own
// position replaced it.
const char* const BODY = "<Node id=\"body\" x=\"7\" y=\"7\" angle=\"0\" linearDamping=\"0\" angularDamping=\"0\" "
                         "isBullet=\"false\" isSleeping=\"false\" fixedRotation=\"false\" allowSleep=\"true\" />";
// A bare run of attributes without an element around it, to be placed inside a shape node that
// already names its shape and size.
const char* const MATERIAL = "friction=\"0.2\" restitution=\"0.3\" density=\"0\" isSensor=\"false\" "
                             "filterCategoryBits=\"1\" filterMaskBits=\"65535\" filterGroupIndex=\"0\"";

// A complete template of the class with one circle.
std::string Template(const std::string& id, const std::string& type = "Peg", float radius = 5.0f)
{
    // The element name is the class to build, which is why the type is both the opening and the
    // closing tag. With body and material given in full, such a template can be built without a
    // defaults chain.
    return "<" + type + " id=\"" + id + "\">" + BODY + "<Vector id=\"shapes\"><Node shape=\"circle\" radius=\"" +
           std::to_string(radius) + "\" " + MATERIAL + " /></Vector></" + type + ">";
}

std::string Entry(const std::string& id, const std::string& templateId, int order, const std::string& more = "")
{
    // The last argument is pasted in as further attributes, for example x="40" y="50", and has to
    // be well-formed XML by itself. Without it the entry sets no position.
    return "<Instance id=\"" + id + "\" templateid=\"" + templateId + "\" order=\"" + std::to_string(order) + "\" " +
           more + " />";
}

std::string Store(const std::string& kind, const std::string& content)
{
    // Holds one kind only. Tests that need several kinds in one file write the root element
    // themselves.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><root><Node id=\"" + kind + "\">" + content +
           "</Node></root>";
}
} // namespace

// Each test works in a scratch folder named after itself, which becomes the working folder of the
// process. Relative paths in Write, in the loader and in the tests then all mean the same place. A
// test writes its stores, adds their names to the loader's lists, calls Load, and then looks at
// the merged description or at the bodies in the world.
class WorldLoaderTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the loader made at the end of this function takes its
        // world.
        PhysicsTest::SetUp();
        // Has to be read before the work path changes, or TearDown would return to the scratch
        // folder.
        m_PreviousFolder = fs::current_path();
        m_Folder = TestSupport::MakeScratchDir(std::string("world-loader-") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A fatal failure in SetUp keeps the test body from running. Otherwise the stores would be
        // written into whatever folder the process happens to be in.
        ASSERT_TRUE(SetWorkPath(m_Folder));
        fs::create_directories("properties/Pachinko");
        m_Loader = std::make_shared<WorldLoader>(m_World);
    }

    void TearDown() override
    {
        // The loader is let go before the base class takes down the world it was built on. If
        // SetUp stopped early the pointer is still empty and the reset does nothing.
        m_Loader.reset();
        // The working folder belongs to the whole process, so leaving it changed would carry over
        // into the tests that run next.
        fs::current_path(m_PreviousFolder);
        PhysicsTest::TearDown();
    }

    // A file of the data folder.
    static void Write(const std::string& path, const std::string& text)
    {
        // Making the parent folder first lets a test write to a new place such as other/place.xml.
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete when Load reads it.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Builds the world: the bodies in the order they were built (the world
    // links each new body last).
    std::vector<std::string> BuiltOrder() const
    {
        // Only reads the world's direct children, so Load has to be called before. Obsolete nodes
        // are passed over, because they can still be linked to the world until a purge removes
        // them.
        std::vector<std::string> names;
        for (GameNode* child = m_World->GetFirstChild(); child; child = child->GetSibling())
            if (!child->IsObsolete())
                names.push_back(child->GetName());
        return names;
    }

    // The merged description entry by entry in id order (merging inserts in
    // id order, placing appends).
    static std::string ById(const PropertyStore& root)
    {
        std::string text;
        for (const char* kind : {"geometry", "defaults", "templates"})
            for (const auto& entry : root.GetNode(kind)->GetPropertyMap())
            {
                // Each entry is turned to text in a store of its own, with a clone so that the
                // compared description stays untouched. The kind and id in front make a difference
                // easy to find in the failure output.
                PropertyStore one;
                one.InsertProperty(entry.second->Clone());
                text += std::string(kind) + "/" + entry.first + one.ToXMLText();
            }
        return text;
    }

    // The root is used without a check, so this is for use after Load.
    std::shared_ptr<PropertyNode> Merged(const char* kind) const { return m_Loader->GetRoot()->GetNode(kind); }

    Body* Registered(const std::string& name) const
    {
        // HasBody is asked first, so a name that was not built comes back as null and a test can
        // assert on it.
        return m_World->HasBody(name) ? m_World->GetBody(name) : nullptr;
    }

    std::shared_ptr<WorldLoader> m_Loader;
    fs::path m_PreviousFolder;
    std::string m_Folder;
};

TEST_F(WorldLoaderTest, WithoutListsTheDescriptionIsEmptyAndNothingIsBuilt)
{
    // With no store listed, Load still creates the three kind nodes, so code that reads the
    // description need not handle an absent one.
    m_Loader->Load();
    ASSERT_TRUE(m_Loader->GetRoot());
    for (const char* kind : {"geometry", "defaults", "templates"})
    {
        ASSERT_TRUE(Merged(kind)) << kind;
        EXPECT_EQ(Merged(kind)->GetType(), "Node");
        EXPECT_TRUE(Merged(kind)->GetPropertyMap().empty()) << kind;
    }
    EXPECT_TRUE(m_World->GetBodies().empty());
}

TEST_F(WorldLoaderTest, ALaterStoreReplacesATemplateWholeAndMissingOrBrokenStoresAreSkippedSilently)
{
    // The first PEG_NORMAL has a marker key and no body, the second a body and no marker. If the
    // two were mixed, both keys would be there afterwards. KEPT stands only in the first store and
    // shows that replacing works entry by entry, not for the whole kind.
    Write("properties/Pachinko/first.xml",
          Store("templates", "<Peg id=\"PEG_NORMAL\" onlyFirst=\"1\" />" + Template("KEPT")));
    Write("properties/Pachinko/second.xml", Store("templates", Template("PEG_NORMAL", "Peg", 9.0f)));
    // Neither element is closed, so the file exists but cannot be parsed.
    Write("properties/Pachinko/broken.xml", "<root><Node id=\"templates\">");
    // Stores merge in the order they are added, so second.xml wins only because it comes last. The
    // missing and the broken one stand in between to show that reading goes on after them.
    m_Loader->AddTemplates("first.xml");
    m_Loader->AddTemplates("missing.xml");
    m_Loader->AddTemplates("broken.xml");
    m_Loader->AddTemplates("second.xml");
    m_Loader->Load();

    std::shared_ptr<PropertyNode> peg = Merged("templates")->GetNode("PEG_NORMAL");
    ASSERT_TRUE(peg);
    EXPECT_FALSE(peg->HasProperty("onlyFirst")) << "none of the earlier keys remain";
    EXPECT_TRUE(peg->HasProperty("body"));
    EXPECT_TRUE(Merged("templates")->HasProperty("KEPT"));
    EXPECT_FALSE(Said("")) << "missing and broken stores say nothing";
}

TEST_F(WorldLoaderTest, AFileInTwoListsIsReadForEachKind)
{
    Write("properties/Pachinko/both.xml",
          "<root><Node id=\"templates\">" + Template("PEG_NORMAL") + "</Node><Node id=\"geometry\">" +
              Entry("PEG_1", "PEG_NORMAL", 1, "x=\"40\" y=\"50\"") + "</Node></root>");
    // Geometry is added before the templates it refers to. That is allowed because nothing is
    // built until Load has merged the lists. From each file a list takes only the node of its own
    // kind, so PEG_1 does not end up among the templates.
    m_Loader->AddGeometry("both.xml");
    m_Loader->AddTemplates("both.xml");
    m_Loader->Load();
    EXPECT_TRUE(Merged("templates")->HasProperty("PEG_NORMAL"));
    EXPECT_FALSE(Merged("templates")->HasProperty("PEG_1"));
    Body* peg = Registered("PEG_1");
    ASSERT_NE(peg, nullptr);
    // The cast shows that the class came from the template's element name; the geometry entry
    // itself is only an Instance.
    EXPECT_TRUE(dynamic_cast<Peg*>(peg));
    EXPECT_FLOAT_EQ(peg->GetX(), 40.0f) << "the entry's position replaces the template's";
    EXPECT_FLOAT_EQ(peg->GetY(), 50.0f);
}

TEST_F(WorldLoaderTest, FileNamesResolveInsideTheDataFolderOnly)
{
    // A bare name is looked up in properties/Pachinko, while a name with a slash counts from the
    // data folder. Names are resolved as they are added, so the lists and the messages can be
    // checked before any Load.
    m_Loader->AddGeometry("plain.xml");
    m_Loader->AddGeometry("other/place.xml");
    m_Loader->AddGeometry("../outside.xml");
    m_Loader->AddGeometry("/etc/outside.xml");
    // What counts is where the path ends up, not whether it contains "..": this one goes down one
    // folder and up two and so leaves the data folder, while other/./../inside.xml goes down one
    // and up one and stays in it.
    m_Loader->AddGeometry("other/../../outside.xml");
    m_Loader->AddDefaults("other/./../inside.xml");
    // Of the five geometry names two remain, in the order they were added. A refused name is
    // dropped from the list with a message and does not affect the others.
    const std::vector<std::string> geometry(m_Loader->GetGeometryFiles().begin(), m_Loader->GetGeometryFiles().end());
    EXPECT_EQ(geometry, (std::vector<std::string>{"properties/Pachinko/plain.xml", "other/place.xml"}));
    EXPECT_EQ(m_Loader->GetDefaultsFiles().size(), 1u);
    EXPECT_TRUE(Said("WorldLoader: the store '../outside.xml' lies outside the data folder"));
    EXPECT_TRUE(Said("'/etc/outside.xml'"));
    EXPECT_TRUE(Said("'other/../../outside.xml'"));

    Write("other/place.xml", Store("templates", Template("FROM_OTHER")));
    m_Loader->AddTemplates("other/place.xml");
    m_Loader->Load();
    EXPECT_TRUE(Merged("templates")->HasProperty("FROM_OTHER")) << "a name with a slash is used as given";
}

TEST_F(WorldLoaderTest, DefaultsFillOnlyMissingKeysAlongTheirChain)
{
    // Set before Load, which builds the bodies with them. Neither number appears as a restitution
    // in the stores below, so the result shows whether a value came from a global or from a file.
    g_GeoRestitution = 0.25f;
    g_BallRestitution = 0.75f;
    Write("properties/Pachinko/t.xml",
          Store("templates",
                // No "friction" or "density": they come from the chain.
                "<Peg id=\"OWN\" default=\"PEG_NORMAL\"><Node id=\"body\" linearDamping=\"0.4\" />"
                "<Vector id=\"shapes\"><Node shape=\"circle\" radius=\"5\" restitution=\"0.6\" />"
                "<Node shape=\"circle\" radius=\"3\" x=\"10\" /></Vector></Peg>"
                "<Peg id=\"WALLISH\" default=\"BORDER_NORMAL\"><Node id=\"body\" /><Vector id=\"shapes\">"
                "<Node shape=\"circle\" radius=\"5\" /></Vector></Peg>"
                "<Peg id=\"ROUND\" default=\"BALL\"><Node id=\"body\" /><Vector id=\"shapes\">"
                "<Node shape=\"circle\" radius=\"5\" /></Vector></Peg>"));
    // The chain runs from PEG_NORMAL to GEO, and both define angularDamping (0.2 and 0.3) and
    // friction (0.05 and 0.5), so the result tells which entry won. The "shape" node of an entry
    // fills the gaps of each shape in a template's list. The restitution of 0.9 is there to be
    // overruled.
    Write("properties/Pachinko/d.xml",
          Store("defaults",
                "<Node id=\"GEO\"><Node id=\"body\" x=\"0\" y=\"0\" angle=\"0\" linearDamping=\"0.1\" "
                "angularDamping=\"0.3\" isBullet=\"false\" isSleeping=\"false\" fixedRotation=\"false\" "
                "allowSleep=\"true\" /><Node id=\"shape\" friction=\"0.5\" restitution=\"0.1\" density=\"0\" "
                "isSensor=\"false\" filterCategoryBits=\"1\" filterMaskBits=\"65535\" filterGroupIndex=\"0\" />"
                "</Node>"
                "<Node id=\"PEG_NORMAL\" default=\"GEO\"><Node id=\"body\" angularDamping=\"0.2\" />"
                "<Node id=\"shape\" restitution=\"0.9\" friction=\"0.05\" /></Node>"
                "<Node id=\"BORDER_NORMAL\" default=\"GEO\"><Node id=\"body\" /><Node id=\"shape\" "
                "restitution=\"0.9\" /></Node>"
                "<Node id=\"BALL\" default=\"GEO\"><Node id=\"body\" />"
                "<Node id=\"shape\" restitution=\"0.9\" /></Node>"));
    Write("properties/Pachinko/g.xml",
          Store("geometry", Entry("A", "OWN", 1) + Entry("B", "WALLISH", 2) + Entry("C", "ROUND", 3)));
    // The order of these three calls does not matter, as each fills a different kind.
    m_Loader->AddTemplates("t.xml");
    m_Loader->AddDefaults("d.xml");
    m_Loader->AddGeometry("g.xml");
    m_Loader->Load();

    Body* own = Registered("A");
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->GetLinearDamping(), 0.4f) << "the template's own value stays";
    // The template has no angular damping, so the search goes to PEG_NORMAL and stops at its 0.2
    // before GEO's 0.3 is reached.
    EXPECT_FLOAT_EQ(own->GetAngularDamping(), 0.2f) << "the first entry of the chain wins";
    const auto& shapes = own->GetShapeDefs();
    // Fatal, because the two shapes are indexed below.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FLOAT_EQ(shapes[0]->GetFixtureDef().restitution, 0.6f) << "a shape's own restitution is kept";
    // This shape has no restitution of its own, so it takes the global value for its defaults
    // entry. The first shape has 0.6 and is left alone: the global replaces only the entry's
    // number, not one written in the template.
    EXPECT_FLOAT_EQ(shapes[1]->GetFixtureDef().restitution, 0.25f) << "PEG_NORMAL gives geoRestitution, not 0.9";
    EXPECT_FLOAT_EQ(shapes[1]->GetFixtureDef().friction, 0.05f);
    // Neither the template nor PEG_NORMAL sets the mask, so the search reaches GEO, whose 65535 is
    // 0xFFFF.
    EXPECT_EQ(shapes[1]->GetFixtureDef().filter.maskBits, 0xFFFF) << "from the end of the chain";

    ASSERT_NE(Registered("B"), nullptr);
    // BORDER_NORMAL takes the same global as PEG_NORMAL, while BALL below takes the ball's 0.75.
    EXPECT_FLOAT_EQ(Registered("B")->GetShapeDefs()[0]->GetFixtureDef().restitution, 0.25f) << "BORDER_NORMAL";
    ASSERT_NE(Registered("C"), nullptr);
    EXPECT_FLOAT_EQ(Registered("C")->GetShapeDefs()[0]->GetFixtureDef().restitution, 0.75f) << "BALL";

    // The merged template itself stays as it was read.
    EXPECT_FALSE(Merged("templates")->GetNode("OWN")->GetNode("body")->HasProperty("angularDamping"));
}

TEST_F(WorldLoaderTest, ObjectsThatCannotBeBuiltWholeAreLeftOutWithALine)
{
    // The templates and defaults each break one thing. Entries A and B name each other as their
    // default, but B holds the body and material keys, so LOOP is complete by the time the chain
    // returns to A, and the object can still be built. NO_BODY has neither a body nor a default to
    // take one from.
    Write("properties/Pachinko/all.xml",
          "<root><Node id=\"templates\">" + Template("GOOD") +
              "<Peg id=\"LOOP\" default=\"A\"><Node id=\"body\" /><Vector id=\"shapes\"><Node shape=\"circle\" "
              "/></Vector></Peg>"
              "<Peg id=\"NO_DEFAULTS\" default=\"NOWHERE\"><Node id=\"body\" /><Vector id=\"shapes\" /></Peg>" +
              Template("ALIEN", "Spaceship") + "<Peg id=\"NO_BODY\" />" +
              "</Node><Node id=\"defaults\">"
              "<Node id=\"A\" default=\"B\"><Node id=\"body\" /><Node id=\"shape\" /></Node>"
              "<Node id=\"B\" default=\"A\"><Node id=\"body\" x=\"0\" y=\"0\" angle=\"0\" linearDamping=\"0\" "
              "angularDamping=\"0\" isBullet=\"\" isSleeping=\"\" fixedRotation=\"\" allowSleep=\"true\" />"
              "<Node id=\"shape\" " +
              MATERIAL +
              " /></Node>"
              "</Node><Node id=\"geometry\">" +
              Entry("OK", "GOOD", 1) + Entry("CHAIN", "LOOP", 2) + Entry("LOST_DEFAULTS", "NO_DEFAULTS", 3) +
              Entry("NO_TEMPLATE", "NOTHING", 4) + Entry("NO_CLASS", "ALIEN", 5) + Entry("NO_BODY_NODE", "NO_BODY", 6) +
              "<Instance id=\"NO_ORDER\" templateid=\"GOOD\" />"
              "<Instance id=\"NO_TEMPLATEID\" order=\"7\" />"
              "<String id=\"NOT_A_NODE\">8</String>"
              "</Node></root>");
    // The one file goes into all three lists. The loop over member pointers works only while the
    // three methods share one signature.
    for (auto add : {&WorldLoader::AddTemplates, &WorldLoader::AddDefaults, &WorldLoader::AddGeometry})
        ((*m_Loader).*add)("all.xml");
    m_Loader->Load();

    // Two of the nine geometry entries are built. A bad entry costs only itself: CHAIN gets a
    // warning and is built, the other seven are left out, and Load goes on.
    EXPECT_EQ(BuiltOrder(), (std::vector<std::string>{"OK", "CHAIN"}));
    EXPECT_TRUE(Said("object 'CHAIN': the defaults chain comes back to \"A\"; it stops there"));
    const struct
    {
        const char* name;
        const char* why;
    } lines[] = {
        {"LOST_DEFAULTS", "no defaults entry \"NOWHERE\""},
        {"NO_TEMPLATE", "no template \"NOTHING\""},
        {"NO_CLASS", "no class \"Spaceship\""},
        {"NO_ORDER", "the entry has no \"order\""},
        {"NO_TEMPLATEID", "the entry has no \"templateid\""},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(Said(std::string("WorldLoader: object '") + line.name + "': " + line.why + "; it is not built"))
            << line.name;
    // This message comes from the body and not from the loader, hence the different opening and
    // the check outside the table.
    EXPECT_TRUE(Said("Body 'NO_BODY_NODE': the description has no node \"body\"; it is not built"));
    EXPECT_TRUE(Said("the geometry entry 'NOT_A_NODE' is no node"));
}

TEST_F(WorldLoaderTest, SmallerOrdersAreBuiltFirstAndGroundBeforeItsSpinBars)
{
    // The spin bar needs a template of its own because the helper writes only circles.
    Write("properties/Pachinko/t.xml",
          Store("templates", Template("PEG") + Template("GROUND", "Ground") +
                                 "<SpinBar id=\"BAR\">" + BODY +
                                 "<Vector id=\"shapes\"><Node shape=\"box\" width=\"40\" height=\"6\" "
                                 "friction=\"0\" restitution=\"0\" density=\"1\" isSensor=\"\" "
                                 "filterCategoryBits=\"1\" "
                                 "filterMaskBits=\"65535\" filterGroupIndex=\"0\" /></Vector></SpinBar>"));
    // Ids in the reverse of their orders; equal orders keep their id order.
    Write("properties/Pachinko/g.xml",
          Store("geometry", Entry("A_FIVE", "PEG", 5) + Entry("B_TWO", "PEG", 2) + Entry("C_SPINBAR_FREE", "BAR", 10) +
                                Entry("Z_EQUAL", "PEG", 2) + Entry("ground", "GROUND", 0)));
    m_Loader->AddTemplates("t.xml");
    m_Loader->AddGeometry("g.xml");
    m_Loader->Load();
    // By id alone the row would be A_FIVE, B_TWO, C_SPINBAR_FREE, Z_EQUAL, ground, as capitals
    // sort before small letters. The orders 0, 2, 2, 5, 10 turn it round, and the two entries with
    // order 2 stay in id order. Orders compare as numbers: as text, "10" would come before "2".
    EXPECT_EQ(BuiltOrder(), (std::vector<std::string>{"ground", "B_TWO", "Z_EQUAL", "A_FIVE", "C_SPINBAR_FREE"}));
    ASSERT_NE(Registered("C_SPINBAR_FREE"), nullptr);
    // The bar is joined to the body named "ground" while it is being built, so that body has to
    // exist by then. This is why ground needs the smallest order.
    EXPECT_NE(Registered("C_SPINBAR_FREE")->GetRevoluteJoint(), nullptr) << "ground was there to turn on";
    EXPECT_FALSE(Said("no body \"ground\""));
}

TEST_F(WorldLoaderTest, RunTimePlacementsGoAfterTheHighestOrder)
{
    Write("properties/Pachinko/t.xml", Store("templates", Template("PEG_NORMAL")));
    // The gaps between 0, 3 and 40 tell apart a count of the entries from the highest order, which
    // is what a placement goes by.
    Write("properties/Pachinko/g.xml", Store("geometry", Entry("P0", "PEG_NORMAL", 0, "x=\"10\"") +
                                                             Entry("P3", "PEG_NORMAL", 3, "x=\"20\"") +
                                                             Entry("P40", "PEG_NORMAL", 40, "x=\"30\"")));
    m_Loader->AddTemplates("t.xml");
    m_Loader->AddGeometry("g.xml");
    m_Loader->Load();

    // A placement builds the body at once and also adds an entry to the description, which is what
    // the checks below read.
    SmartPtr<WorldObject> first = m_Loader->ConstructWorldTemplate("RUN_1", "PEG_NORMAL", 100.0f, 120.0f, 0.5f);
    SmartPtr<WorldObject> second = m_Loader->ConstructWorldTemplate("RUN_2", "PEG_NORMAL");
    ASSERT_TRUE(first && second);
    std::shared_ptr<PropertyNode> entry = Merged("geometry")->GetNode("RUN_1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetType(), "Instance");
    // The new order is the highest one plus 10: 40 + 10 = 50. The second placement already counts
    // the first, so it gets 60.
    EXPECT_EQ(AbstractProperty::AsInt(entry->GetProp("order")), 50);
    EXPECT_EQ(AbstractProperty::AsInt(Merged("geometry")->GetNode("RUN_2")->GetProp("order")), 60);
    EXPECT_EQ(AbstractProperty::AsString(entry->GetProp("templateid")), "PEG_NORMAL");
    EXPECT_FLOAT_EQ(first->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(first->GetY(), 120.0f);
    EXPECT_FLOAT_EQ(first->GetRotation(), 0.5f);
    // A placement without a position goes to 0, not to the template's (7, 7).
    EXPECT_FLOAT_EQ(second->GetX(), 0.0f) << "only a name and a template: at (0, 0), angle 0";
    EXPECT_FLOAT_EQ(second->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(second->GetRotation(), 0.0f);
    EXPECT_TRUE(m_World->HasBody("RUN_2"));

    // Reload: the placed entries lived in the replaced description.
    m_Loader->Reload();
    // Clears out obsolete nodes, so that the tree holds only the bodies built from the files
    // again.
    GameTree::Purge(m_World.get());
    EXPECT_EQ(BuiltOrder(), (std::vector<std::string>{"P0", "P3", "P40"}));
    EXPECT_FALSE(Merged("geometry")->HasProperty("RUN_1"));
    EXPECT_EQ(m_World->GetBodies().size(), 3u);

    // The world's register of bodies is empty straight after Unload, with no purge in between.
    m_Loader->Unload();
    EXPECT_TRUE(m_World->GetBodies().empty());
}

TEST_F(WorldLoaderTest, PlacingBeforeLoadBuildsNothing)
{
    // An early placement gives an empty pointer and a message, so a caller has to check the result
    // before using it. Save likewise returns false while there is no description.
    EXPECT_FALSE(m_Loader->ConstructWorldTemplate("EARLY", "PEG_NORMAL", 1.0f, 2.0f));
    EXPECT_TRUE(Said("object 'EARLY' is placed before the world description is loaded"));
    EXPECT_FALSE(m_Loader->Save("saved/world.xml"));
}

TEST_F(WorldLoaderTest, ASavedDescriptionLoadsBackTheSame)
{
    Write("properties/Pachinko/t.xml", Store("templates", Template("PEG_NORMAL") + Template("GROUND", "Ground")));
    // No template here names GEO. It is there to show that saving keeps entries of a kind even
    // when nothing uses them.
    Write("properties/Pachinko/d.xml",
          Store("defaults",
                "<Node id=\"GEO\"><Node id=\"body\" x=\"0\" /><Node id=\"shape\" friction=\"0\" /></Node>"));
    Write("properties/Pachinko/g.xml",
          Store("geometry", Entry("ground", "GROUND", 0) + Entry("P1", "PEG_NORMAL", 4, "x=\"12.5\" y=\"7\"")));
    m_Loader->AddTemplates("t.xml");
    m_Loader->AddDefaults("d.xml");
    m_Loader->AddGeometry("g.xml");
    m_Loader->Load();
    // The coordinates and the angle are sums of powers of two, such as 3.5 and 0.125, so writing
    // them as text and reading them back loses nothing.
    ASSERT_TRUE(m_Loader->ConstructWorldTemplate("PLACED", "PEG_NORMAL", 3.5f, 4.25f, 0.125f, 77));
    // The target folder is made before Save is called.
    fs::create_directories("saved");
    ASSERT_TRUE(m_Loader->Save("saved/world.xml"));

    // A world of its own in the same scene: the fresh loader builds bodies with the same names,
    // which must not meet those in the fixture's world.
    TZ2::SmartPtr<World> other(new World(m_Scene.get()));
    WorldLoader fresh(other);
    // One saved file holds the three kinds, so its name goes into each list. The slash makes it
    // count from the data folder and not from properties/Pachinko.
    fresh.AddTemplates("saved/world.xml");
    fresh.AddDefaults("saved/world.xml");
    fresh.AddGeometry("saved/world.xml");
    fresh.Load();
    // The comparison goes by id, because PLACED was appended in the first description but merged
    // in id order in the second. Comparing the two roots as whole texts could differ in order
    // alone.
    EXPECT_EQ(ById(*fresh.GetRoot()), ById(*m_Loader->GetRoot()));
    EXPECT_TRUE(fresh.GetRoot()->GetNode("geometry")->HasProperty("PLACED"));
    EXPECT_TRUE(other->HasBody("PLACED")) << "the placed entry is built again";
    // These are ground, P1 and the placed entry, which after saving is an ordinary geometry entry.
    EXPECT_EQ(other->GetBodies().size(), 3u);
    // This world was made inside the test, so it is emptied and purged here, while the scene it
    // belongs to still exists.
    other->Clear();
    GameTree::Purge(other.get());
}
