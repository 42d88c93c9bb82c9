/*
 * Checks which names the application's object factory knows at each stage of start-up, and that
 * each engine name builds an object of the expected class. Start writes a small data folder and
 * manifest, then runs the commands with a hook that stores a snapshot of the registered names in
 * m_After. The tests compare those snapshots with exact sets that grow step by step from
 * ENGINE_NAMES through Plus. The last test goes through a table of names and creates objects from
 * both an XML element and a Lua table.
 */
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "node/Blueprint.h"
#include "node/GameNode.h"
#include "framework/SceneManager.h"
#include "sound/SoundNode.h"
#include "graphics/Mask.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PropertyStore.h"
#include "modifier/ModifierFrame.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceScript.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceStream.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"
#include "sprite/ButtonText.h"
#include "sprite/ButtonURL.h"
#include "sprite/Dialog.h"
#include "sprite/DialogPainter.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/LabelStyle.h"
#include "sprite/ParticleEffect.h"
#include "sprite/ScrollPanel.h"
#include "sprite/Slider.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "sprite/Tooltip.h"

using namespace TZ2;
using namespace AppTest;

namespace
{
typedef std::set<std::string> Names;

// Every registered name, each marked with its kind: "plain:" or "shared:".
Names Registered(const ObjectFactory& factory)
{
    // The prefix keeps the two maps apart in one set. A name that moves from one map to the other,
    // or stands in both, therefore shows up as a difference.
    Names names;
    for (const auto& entry : factory.GetFactories())
        names.insert("plain:" + entry.first);
    for (const auto& entry : factory.GetSharedFactories())
        names.insert("shared:" + entry.first);
    return names;
}

// The names expected right after CreateObjectFactory, before a command has run. The tests compare
// whole sets, so a name added to the factory at that stage has to be added here too, or each
// snapshot check fails.
const Names ENGINE_NAMES = {
    "shared:Section", "shared:Mask",      "shared:Sound",        "shared:Stream", "shared:Particle",
    "shared:DialogPainter", "shared:ModifierFrame", "plain:Blueprint", "plain:GameNode", "plain:SoundNode",
    "plain:Sprite", "plain:Button", "plain:ButtonURL", "plain:ButtonText", "plain:Label", "plain:LabelInput",
    "plain:LabelStyle", "plain:ParticleEffect", "plain:ScrollPanel", "plain:Slider", "plain:Switch",
    "plain:ToolTipLabel",
};

// Takes the first set by value, so the caller's set stays as it was and can serve as the base of
// several later sets. Names already present are simply absorbed.
Names Plus(Names names, const Names& more)
{
    names.insert(more.begin(), more.end());
    return names;
}

class FactoryNamesTest : public AppFixture
{
protected:
    // Runs the manifest, noting the names registered after each command.
    TestApp& Start(const std::string& commands, int rendererCode = 0)
    {
        // Both script files are in place before the application is made and the commands run.
        Write("data/engine/config.lua", "-- nothing to set\n");
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/engine/Sprite.lua",
                                   m_Root + "/data/engine/Sprite.lua");
        WriteManifest("data", commands);
        TestApp& app = MakeApp();
        // Set before ParseCommands, so that the renderer command sees it. The failing test passes
        // 3 here; the others keep 0.
        app.m_RendererCode = rendererCode;
        // The hook is installed before the factory exists, so it looks the factory up through app
        // on each call instead of keeping a pointer to it. It captures the fixture and the
        // application by reference, so both must live as long as commands can run. A command that
        // runs twice overwrites its earlier snapshot.
        app.m_AfterCommand = [this, &app](const std::string& name) {
            m_After[name] = Registered(*app.m_ObjectFactory);
        };
        app.CreateObjectFactory();
        // Shares the map with the command names, so no command may be called "start".
        m_After["start"] = Registered(*app.m_ObjectFactory);
        app.DetermineWorkingDirectory();
        app.ParseCommands();
        return app;
    }

    // Keyed by command name. Reading a command that never ran yields an empty set, which makes the
    // comparison fail instead of crashing the test.
    std::map<std::string, Names> m_After;
};

TEST_F(FactoryNamesTest, LaterNamesAppearAtTheirCommandsAndStep)
{
    TestApp& app = Start("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"gametree\"/>"
                         "<Node name=\"animtree\"/><Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                         "<Node name=\"gamewindow\" width=\"320\" height=\"200\"/><Node name=\"renderer\"/>"
                         "<Node name=\"scenemanager\"/>");
    // The expected sets build on each other, so each check proves two things: the new names have
    // arrived, and the earlier ones are still there.
    EXPECT_EQ(m_After["start"], ENGINE_NAMES);
    const Names withScript = Plus(ENGINE_NAMES, {"shared:Script"});
    EXPECT_EQ(m_After["lua"], withScript);
    const Names withValues = Plus(withScript, {"plain:Integer", "plain:Double", "plain:Float", "plain:Boolean",
                                               "plain:String", "plain:Node", "plain:Vector"});
    EXPECT_EQ(m_After["basicproperties"], withValues);
    const Names withTooltip = Plus(withValues, {"shared:Tooltip"});
    EXPECT_EQ(m_After["gametree"], withTooltip);
    // The animtree, taskmanager and imagemanager commands ran between the last snapshot and this
    // one, so equality also shows that they left the names unchanged.
    EXPECT_EQ(m_After["gamewindow"], withTooltip) << "no \"Image\" or \"Font\" before the renderer";
    const Names withMedia = Plus(withTooltip, {"shared:Image", "shared:Font"});
    EXPECT_EQ(m_After["renderer"], withMedia);
    EXPECT_EQ(m_After["scenemanager"], withMedia) << "no \"Dialog\" before the setup step";

    // The value names are the basic properties themselves.
    EXPECT_EQ(app.m_ObjectFactory->GetFactories().at("Integer"),
              std::static_pointer_cast<Factory>(app.m_BasicProperties));

    // The dialog name comes from this step and not from the scenemanager command, whose snapshot
    // is still without it.
    app.SetupApplication();
    EXPECT_EQ(Registered(*app.m_ObjectFactory), Plus(withMedia, {"plain:Dialog"}));
    EXPECT_EQ(Registered(*app.m_ObjectFactory).count("plain:Scene"), 0u) << "scenes come from the game's names";

    // A tooltip is a task, but what builds it attaches it nowhere.
    const size_t tasks = app.m_TaskManager->GetTasks().size();
    std::shared_ptr<BaseObject> tooltip = app.m_ObjectFactory->CreateSharedObject("Tooltip", nullptr);
    // ASSERT ends the test on a wrong or null object, so the cast on the next line can be
    // dereferenced.
    ASSERT_TRUE(std::dynamic_pointer_cast<Tooltip>(tooltip));
    EXPECT_FALSE(std::dynamic_pointer_cast<Tooltip>(tooltip)->m_Attached);
    EXPECT_EQ(app.m_TaskManager->GetTasks().size(), tasks);
}

// The manifest has no lua command, so "Script" is not expected either, and the names stay at the
// engine set from start to end.
TEST_F(FactoryNamesTest, AFailedRendererRegistersNoMediaAndNoSceneManagerNoDialog)
{
    TestApp& app = Start("<Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                         "<Node name=\"gamewindow\" width=\"320\" height=\"200\"/><Node name=\"renderer\"/>",
                         3);
    EXPECT_FALSE(app.IsRunning());
    EXPECT_EQ(Registered(*app.m_ObjectFactory), ENGINE_NAMES);
    // Called although the application has stopped running. No scene manager was made, so this step
    // has no dialog name to add.
    app.SetupApplication();
    EXPECT_EQ(Registered(*app.m_ObjectFactory), ENGINE_NAMES);
}

// Each engine name builds its class from a property node and from a Lua table.
TEST_F(FactoryNamesTest, EveryNameBuildsItsClassFromBothForms)
{
    // The basicproperties command is left out because the table below covers no value names such
    // as "Integer".
    TestApp& app = Start("<Node name=\"lua\"/><Node name=\"gametree\"/><Node name=\"animtree\"/>"
                         "<Node name=\"taskmanager\"/><Node name=\"imagemanager\"/>"
                         "<Node name=\"gamewindow\" width=\"320\" height=\"200\"/><Node name=\"renderer\"/>"
                         "<Node name=\"scenemanager\"/>");
    // Needed before the loop, since "Dialog" is registered only here.
    app.SetupApplication();
    // The blueprint builds the description of that name from the data stores.
    app.CreateDataManager();
    // The id matches the one that each element in the loop carries. The "Blueprint" case finds
    // this label through it and is expected to give a Label.
    Write("data/blueprints.xml", "<root><Node id=\"blueprints\"><Label id=\"BP_LABEL\"/></Node></root>");
    app.m_DataManager->AddFile("blueprints.xml");
    app.m_DataManager->Reload();

    typedef std::function<bool(BaseObject*)> IsClass;
    struct Case
    {
        // The flag shared selects both the map that must hold the name and the creation method to
        // call. The flag fromTable says whether a Lua table is expected to give the class as well.
        const char* name;
        bool shared;
        IsClass isClass;
        bool fromTable;
    };
    // The null pointer passed in only carries the type. The check uses dynamic_cast, so it also
    // accepts derived classes, and it turns down null, which makes a factory that returns nothing
    // fail the case.
    auto is = [](auto* typed) {
        typedef std::remove_pointer_t<decltype(typed)> T;
        return IsClass([](BaseObject* object) { return dynamic_cast<T*>(object) != nullptr; });
    };
    const Case cases[] = {
        {"Section", true, is((ResourceSection*)nullptr), true},
        {"Mask", true, is((Mask*)nullptr), true},
        {"Sound", true, is((ResourceSound*)nullptr), true},
        {"Stream", true, is((ResourceStream*)nullptr), true},
        {"Particle", true, is((ResourceParticle*)nullptr), true},
        {"DialogPainter", true, is((DialogPainter*)nullptr), true},
        {"ModifierFrame", true, is((ModifierFrame*)nullptr), true},
        // Built in place of the element named "BP_LABEL"; scripts cannot name blueprints.
        {"Blueprint", false, is((Label*)nullptr), false},
        {"GameNode", false, is((GameNode*)nullptr), true},
        {"SoundNode", false, is((SoundNode*)nullptr), true},
        {"Sprite", false, is((Sprite*)nullptr), true},
        {"Button", false, is((Button*)nullptr), true},
        {"ButtonURL", false, is((ButtonURL*)nullptr), true},
        {"ButtonText", false, is((ButtonText*)nullptr), true},
        {"Label", false, is((Label*)nullptr), true},
        {"LabelInput", false, is((LabelInput*)nullptr), true},
        {"LabelStyle", false, is((LabelStyle*)nullptr), true},
        {"ParticleEffect", false, is((ParticleEffect*)nullptr), true},
        {"ScrollPanel", false, is((ScrollPanel*)nullptr), true},
        {"Slider", false, is((Slider*)nullptr), true},
        {"Switch", false, is((Switch*)nullptr), true},
        {"ToolTipLabel", false, is((ToolTipLabel*)nullptr), true},
        {"Tooltip", true, is((Tooltip*)nullptr), true},
        {"Script", true, is((ResourceScript*)nullptr), true},
        {"Image", true, is((ResourceImage*)nullptr), true},
        {"Font", true, is((ResourceFont*)nullptr), true},
        {"Dialog", false, is((Dialog*)nullptr), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool registeredShared = app.m_ObjectFactory->GetSharedFactories().count(c.name) != 0;
        const bool registeredPlain = app.m_ObjectFactory->GetFactories().count(c.name) != 0;
        // Together the two checks demand that the name is in exactly one of the maps.
        EXPECT_EQ(registeredShared, c.shared);
        EXPECT_EQ(registeredPlain, !c.shared);

        PropertyStore store;
        // For "Label" this gives <root><Label id="BP_LABEL"/></root>.
        const std::string element = std::string("<root><") + c.name + " id=\"BP_LABEL\"/></root>";
        ASSERT_TRUE(store.ParseFromBuffer(element.c_str()));
        // A plain pointer to an element held by store, which lives until the end of this pass
        // through the loop.
        AbstractProperty* property = store.GetOrderedProperties()[0].get();
        LuaVar table = app.m_Lua->CreateTable();
        table["class"] = c.name;
        if (c.shared)
        {
            std::shared_ptr<BaseObject> fromNode = app.m_ObjectFactory->CreateSharedObject(c.name, property);
            EXPECT_TRUE(c.isClass(fromNode.get()));
            std::shared_ptr<BaseObject> fromTable = app.m_ObjectFactory->CreateSharedObject(c.name, table);
            EXPECT_TRUE(c.isClass(fromTable.get()));
        }
        else
        {
            SmartPtr<GameNode> fromNode = app.m_ObjectFactory->CreateObject(c.name, property);
            EXPECT_TRUE(c.isClass(fromNode.get()));
            SmartPtr<GameNode> fromTable = app.m_ObjectFactory->CreateObject(c.name, table);
            // Compared with the flag instead of expecting true, because for "Blueprint" the table
            // must not produce a Label.
            EXPECT_EQ(c.isClass(fromTable.get()), c.fromTable);
        }
    }
}
} // namespace
