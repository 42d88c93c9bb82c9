/*
 * Checks a resource that names a Lua file and runs it anew on every Run call, while Load and
 * FreeResource change only the finished flag. The fixture writes count.lua, which returns how
 * often it has run in the current Lua state, so the number also reveals a run that should not have
 * happened. Scripts are made by the constructor or by a factory bound to a Lua state, and that
 * state has to be alive when Run is called.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ImageFiles.h"
#include "core/ObjectFactory.h"
#include "core/TZException.h"
#include "io/PropertyStore.h"
#include "resources/ResourceScript.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"

using namespace TZ2;

namespace
{
class ResourceScriptTest : public ::testing::Test
{
protected:
    // m_WorkPath is declared before m_Lua and so is built first. By the time the body writes
    // count.lua, its relative name lands in the scratch folder.
    ResourceScriptTest() : m_WorkPath(ImageFiles::ScratchDirOfThisTest("ResourceScript")), m_Lua(LuaState::Create())
    {
        // Counts its runs in a global and returns the count first.
        std::ofstream("count.lua") << "runs = (runs or 0) + 1\nreturn runs, 'second'\n";
    }

    int ReloadEntriesOf(const std::string& file) const
    {
        int found = 0;
        for (const LuaState::ReloadEntry& entry : m_Lua->GetReloadList())
            found += entry.first == file ? 1 : 0;
        return found;
    }

    ImageFiles::ScopedWorkPath m_WorkPath;
    std::shared_ptr<LuaState> m_Lua;
};
} // namespace

TEST_F(ResourceScriptTest, RunsTheFileOnEveryCall)
{
    for (bool reloadable : {true, false})
    {
        // A new state starts without the global runs and with an empty reload list, so both rounds
        // count from 1 to 3.
        m_Lua = LuaState::Create();
        auto script = std::make_shared<ResourceScript>(m_Lua, "count.lua", reloadable);
        EXPECT_TRUE(script->IsFinished()) << "ready before any load";
        EXPECT_EQ(script->GetResource(), script);
        for (int run = 1; run <= 3; ++run)
        {
            LuaVar result = script->Run();
            ASSERT_TRUE(result.IsNumber()) << run;
            EXPECT_EQ(result.LuaToNumber(), run) << "the first value, from a fresh run";
        }
        // Three runs of a reloadable script leave one entry, not three.
        EXPECT_EQ(ReloadEntriesOf("count.lua"), reloadable ? 1 : 0) << reloadable;
    }
    auto missing = std::make_shared<ResourceScript>(m_Lua, "missing.lua", true);
    EXPECT_TRUE(missing->Run().IsNil());
}

TEST_F(ResourceScriptTest, FreeingAndLoadingChangeOnlyTheFinishedFlag)
{
    auto script = std::make_shared<ResourceScript>(m_Lua, "count.lua", true);
    script->FreeResource();
    EXPECT_FALSE(script->IsFinished());
    EXPECT_EQ(m_Lua->GetReloadList().size(), 0) << "nothing ran";
    script->Load(nullptr);
    EXPECT_TRUE(script->IsFinished());
    EXPECT_EQ(script->GetError(), RESOURCE_ERROR_NONE);
    // A result of 1 shows that neither the constructor nor Load ran the file.
    EXPECT_EQ(script->Run().LuaToNumber(), 1);
}

TEST_F(ResourceScriptTest, FactoryFormsAndAStateThatIsGone)
{
    std::shared_ptr<SharedFactory> factory = ResourceScript::Factory(m_Lua);
    auto store = std::make_shared<PropertyStore>();
    // Script b has no reloadable key and must come out reloadable.
    ASSERT_TRUE(store->ParseFromBuffer("<root><Script id=\"a\" file=\"count.lua\" reloadable=\"false\"/>"
                                       "<Script id=\"b\" file=\"count.lua\"/></root>"));
    auto once = std::dynamic_pointer_cast<ResourceScript>(factory->CreateObject(store->GetNode("a").get()));
    auto plain = std::dynamic_pointer_cast<ResourceScript>(factory->CreateObject(store->GetNode("b").get()));
    auto table = std::dynamic_pointer_cast<ResourceScript>(factory->CreateObject(
        m_Lua->RunFromString("return {file = 'count.lua', reloadable = false}", LuaState::NOT_RELOADABLE)));
    ASSERT_TRUE(once && plain && table);
    EXPECT_FALSE(once->IsReloadable());
    EXPECT_TRUE(plain->IsReloadable());
    EXPECT_FALSE(table->IsReloadable());
    EXPECT_EQ(table->GetFile(), "count.lua");
    EXPECT_TRUE(once->IsFinished() && plain->IsFinished() && table->IsFinished());
    EXPECT_EQ(table->Run().LuaToNumber(), 1);

    // Neither the factory nor its scripts keep the interpreter alive.
    std::weak_ptr<LuaState> weak = m_Lua;
    m_Lua.reset();
    EXPECT_TRUE(weak.expired());
    // One script was made while the state lived, the other is made after it is gone. Creation must
    // still work then; the lost state shows only in Run.
    for (const std::shared_ptr<ResourceScript>& script :
         {once, std::dynamic_pointer_cast<ResourceScript>(factory->CreateObject(store->GetNode("b").get()))})
    {
        try
        {
            script->Run();
            ADD_FAILURE() << "Run without a state must throw";
        }
        catch (const TZException& exception)
        {
            EXPECT_STREQ(exception.what(), "Lua state not available!");
        }
    }
}
