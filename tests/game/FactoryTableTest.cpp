#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "io/PropertyStore.h"
#include "main/QuarrixApp.h"
#include "node/GameNode.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The entries whose class is not named as they are, and the shared ones;
// every other name builds the class of that name as a game node.
const std::map<std::string, std::string> OTHER_CLASS = {
    {"FadeBlackTransition", "SceneTransitionFadeBlack"},
    {"TransitionSlide", "SceneTransitionSlide"},
    {"QuarrixScore", "QuarrixScoreEntry"},
    {"Particle", "ResourceParticle"},
    // Data that names the physics ball through the object factory gets a plain sprite.
    {"BallNormal", "Sprite"},
};
const std::set<std::string> SHARED = {"QuarrixPlayer", "QuarrixScore", "Particle"};

// The class of the object as written in the code, without its namespace.
std::string ClassName(const BaseObject& object)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(object).name();
    std::free(demangled);
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The element names of a description file: "<", a capital, then letters,
// digits and "_".
std::vector<std::string> ElementNames(const std::string& text)
{
    std::vector<std::string> names;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        size_t end = at + 1;
        if (end >= text.size() || !std::isupper(static_cast<unsigned char>(text[end])))
            continue;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        names.push_back(text.substr(at + 1, end - at - 1));
    }
    return names;
}

using FactoryTableTest = GameFixture;
} // namespace

TEST_F(FactoryTableTest, EveryNameIsRegisteredOnceWithTheFactoryOfItsKind)
{
    const GameFactoryTable table = QuarrixApp::GetFactoryTable();
    std::set<std::string> names;
    for (const GameFactoryEntry& entry : table)
    {
        const std::string name = entry.m_Name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "a second entry of the name";
        EXPECT_EQ(entry.m_Shared, SHARED.count(name) != 0);
        EXPECT_FALSE(entry.IsPending()) << "no class";
        EXPECT_EQ(bool(entry.m_MakeSharedFactory), entry.m_Shared);
        EXPECT_EQ(bool(entry.m_MakeFactory), !entry.m_Shared);
    }
    for (const auto& other : OTHER_CLASS)
        EXPECT_EQ(names.count(other.first), 1u) << other.first;

    TestQuarrixApp& app = MakeGameApp();
    app.CreateObjectFactory();
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const bool shared = SHARED.count(name) != 0;
        EXPECT_EQ(app.m_ObjectFactory->GetSharedFactories().count(name), shared ? 1u : 0u);
        EXPECT_EQ(app.m_ObjectFactory->GetFactories().count(name), shared ? 0u : 1u);
    }
    // The engine's names come first and stay.
    for (const char* name : {"Sprite", "Button", "Label", "GameNode"})
        EXPECT_EQ(app.m_ObjectFactory->GetFactories().count(name), 1u) << name;
}

// The table keeps no count of its own, so a row left out shows here: every
// element the game's descriptions name, but the stores' value kinds, builds
// through the factory (the pachinko's physics templates, in a folder of
// their own, are read by the machine itself).
TEST_F(FactoryTableTest, EveryClassTheDataNamesIsRegistered)
{
    TestQuarrixApp& app = MakeGameApp();
    app.CreateObjectFactory();
    const std::set<std::string> values = {"Vector", "String", "Integer", "Float", "Boolean", "Node"};
    size_t named = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(QUARRIX_DATA_DIR) + "/properties"))
    {
        if (file.path().extension() != ".xml")
            continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> unknown;
        for (const std::string& name : ElementNames(text))
        {
            if (values.count(name))
                continue;
            ++named;
            if (!app.m_ObjectFactory->GetFactories().count(name) &&
                !app.m_ObjectFactory->GetSharedFactories().count(name))
                unknown.insert(name);
        }
        for (const std::string& name : unknown)
            ADD_FAILURE() << file.path().filename().string() << " names the class " << name
                          << ", which no factory builds";
    }
    EXPECT_GT(named, 100u) << "the descriptions were not read from " << QUARRIX_DATA_DIR;
}

TEST_F(FactoryTableTest, EveryNameBuildsTheClassOfItsName)
{
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"scenemanager\"/>");
    for (const GameFactoryEntry& entry : QuarrixApp::GetFactoryTable())
    {
        const std::string name = entry.m_Name;
        SCOPED_TRACE(name);
        PropertyStore store;
        ASSERT_TRUE(store.ParseFromBuffer(("<root><" + name + " id=\"X\"/></root>").c_str()));
        AbstractProperty* property = store.GetOrderedProperties()[0].get();
        const auto other = OTHER_CLASS.find(name);
        const std::string expected = other == OTHER_CLASS.end() ? name : other->second;
        if (entry.m_Shared)
        {
            std::shared_ptr<BaseObject> object = app.m_ObjectFactory->CreateSharedObject(property);
            ASSERT_TRUE(object);
            EXPECT_EQ(ClassName(*object), expected);
        }
        else
        {
            SmartPtr<GameNode> node = app.m_ObjectFactory->CreateObject(property);
            ASSERT_TRUE(node);
            EXPECT_EQ(ClassName(*node), expected);
        }
    }
}
