/*
 * Parses three resource lists and drives the manager's loader thread with test resources that
 * count their loads, pause the loader, block or fail. The fixture writes the lists, registers the
 * test kinds and parses; tests then queue sections by WaitingFor or single resources by LoadAhead
 * and watch progress, thread and load counts. Pauses and a gate hold the loader at a known point,
 * so the main thread can look at states that would otherwise pass at once. The same steps are also
 * run from Lua, up to the moment when the manager is gone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "../ResourceTestKinds.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "support/TestSupport.h"

using namespace TZ2;
using namespace ResourceTestKinds;

namespace
{
// The first list: the sections the tests load, and a few faults.
const char* kListA = R"(<root>
  <Vector id="Sections">
    <Section name="game">
      <Counting id="c" pause="true"/>
      <Counting id="a" pause="true"/>
      <Counting id="b" pause="true"/>
    </Section>
    <Section name="mixed">
      <Gated id="gate"/>
      <Failing id="broken" code="5"/>
      <Counting id="z" file="first.png"/>
      <Counting id="z" file="second.png"/>
      <Sprocket id="unknown"/>
      <Integer id="skipped" value="3"/>
    </Section>
    <Section name="lazy" ondemand="true">
      <Counting id="icon" file="icons/a.png"/>
      <Counting id="map" pause="true"/>
      <Counting id="text"><String id="file">two  spaces
 kept.txt</String></Counting>
    </Section>
    <Section name="replaced">
      <Counting id="old"/>
    </Section>
    <Gadget name="not a section"/>
  </Vector>
</root>
)";

// The second list replaces a section of the first as a whole; an element of an
// unknown type harms no other section.
const char* kListB = R"(<root>
  <Vector id="Sections">
    <Widget name="menu"/>
    <Section name="replaced">
      <Counting id="new"/>
    </Section>
  </Vector>
</root>
)";

// A list without "Sections" defines nothing and harms nothing.
const char* kListC = R"(<root><Vector id="Other"><Section name="ignored"/></Vector></root>
)";

// Binary mode writes the line breaks unchanged on every platform, which the check on the "text"
// resource needs. The stream closes on return, so the file is complete when the parse opens it.
void WriteFile(const std::string& path, const char* text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class ResourceLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per test: CTest runs the tests of this fixture at once.
        const std::string dir = TestSupport::MakeScratchDir(
            std::string("ResourceLists.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteFile(dir + "/listA.xml", kListA);
        WriteFile(dir + "/listB.xml", kListB);
        WriteFile(dir + "/listC.xml", kListC);

        // The application and its factory must stand before ParseResourceFiles, since the parse
        // creates its objects through them.
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetSharedFactory("Section", ResourceSection::Factory());
        factory.SetSharedFactory("Counting", std::make_shared<ObjectSharedFactory<CountingResource>>());
        factory.SetSharedFactory("Failing", std::make_shared<ObjectSharedFactory<FailingResource>>());
        factory.SetSharedFactory("Gated", std::make_shared<ObjectSharedFactory<GatedResource>>());
        // Gadget is registered although it is no resource and no section, to show that such an
        // object is dropped. Sprocket and Widget are left unregistered on purpose: they are the
        // unknown types of the lists.
        factory.SetSharedFactory("Gadget", std::make_shared<ObjectSharedFactory<Gadget>>());

        m_Lua = LuaState::Create();
        g_App->m_Lua = m_Lua;
        // Taken before the parse, so that a test can count the messages of this parse by the
        // difference.
        m_Boxes = TestSupport::Headless().GetMessageBoxCount();
        m_Manager = std::make_shared<ResourceManager>(m_Lua);
        g_App->m_ResourceManager = m_Manager;
        // missing.xml is never written. It stands between the first list and the second, so
        // sections from the second show that parsing goes on after an unreadable file.
        for (const char* name : {"/listA.xml", "/missing.xml", "/listB.xml", "/listC.xml"})
            m_Manager->GetListFiles().push_back(dir + name);
        m_Manager->ParseResourceFiles();
    }

    // The check is for the test that has already released the manager. Stopping comes before g_App
    // is released, because loading works with the application's objects.
    void TearDown() override
    {
        if (m_Manager)
            m_Manager->Stop();
        m_Manager.reset();
        g_App.reset();
    }

    // Null for an unknown section, an unknown name or another type. It looks in the section and
    // not through the manager's GetResource, which would load a resource of an on-demand section.
    template <class T>
    std::shared_ptr<T> Resource(const std::string& section, const std::string& name)
    {
        std::shared_ptr<ResourceSection> found = m_Manager->GetSection(section);
        return found ? std::dynamic_pointer_cast<T>(found->GetResource(name)) : nullptr;
    }

    LuaVar Run(const std::string& code) { return m_Lua->RunFromString(code, LuaState::NOT_RELOADABLE); }

    std::shared_ptr<LuaState> m_Lua;
    std::shared_ptr<ResourceManager> m_Manager;
    int m_Boxes = 0;
};
} // namespace

TEST_F(ResourceLists, SectionsComeFromEveryReadableList)
{
    // HasSection is used for the names that must be absent as well: "ignored" stands outside
    // "Sections", and "not a section" is the name of a Gadget.
    EXPECT_TRUE(m_Manager->HasSection("game"));
    EXPECT_TRUE(m_Manager->HasSection("mixed"));
    EXPECT_TRUE(m_Manager->HasSection("lazy"));
    EXPECT_FALSE(m_Manager->HasSection("ignored"));
    EXPECT_FALSE(m_Manager->HasSection("not a section"));
    // The later list's section replaced the earlier one as a whole.
    EXPECT_TRUE(m_Manager->HasResource("new", "replaced"));
    EXPECT_FALSE(m_Manager->HasResource("old", "replaced"));

    // Three messages: the missing list, the unknown resource type and the
    // unknown section type, the last. Nothing is loaded yet.
    EXPECT_EQ(TestSupport::Headless().GetMessageBoxCount() - m_Boxes, 3);
    EXPECT_NE(TestSupport::Headless().GetLastMessageBox().find("Type not found: Widget"), std::string::npos)
        << TestSupport::Headless().GetLastMessageBox();
    EXPECT_FALSE(m_Manager->HasSection("menu"));
    std::shared_ptr<ResourceSection> mixed = m_Manager->GetSection("mixed");
    ASSERT_NE(mixed, nullptr);
    // Six elements leave three resources: gate, broken and one z. The second z replaces the first,
    // Sprocket is unknown and the Integer is no resource.
    EXPECT_EQ(mixed->GetObjects().size(), 3u) << mixed->ToString();
    EXPECT_FALSE(mixed->IsLoaded());
    // The later of two resources with one id wins.
    ASSERT_NE(Resource<CountingResource>("mixed", "z"), nullptr);
    EXPECT_EQ(Resource<CountingResource>("mixed", "z")->GetFile(), "second.png");
    // The list gives code="5", which has to arrive as this error.
    EXPECT_EQ(Resource<FailingResource>("mixed", "broken")->m_Code, RESOURCE_ERROR_INVALID_FORMAT);
    // Lists keep the spaces and line breaks of their texts.
    EXPECT_EQ(Resource<CountingResource>("lazy", "text")->GetFile(), "two  spaces\n kept.txt");
    EXPECT_TRUE(m_Manager->GetSection("lazy")->IsOnDemand());
}

TEST_F(ResourceLists, TheLoaderStepsThroughASectionOneResourceAtATime)
{
    // The list has them as c, a, b; the test expects them in name order, so the two orders cannot
    // be mixed up.
    auto a = Resource<CountingResource>("game", "a");
    auto b = Resource<CountingResource>("game", "b");
    auto c = Resource<CountingResource>("game", "c");
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(WaitFor([&] { return m_Manager->IsRunning(); }));

    // Starts the count afresh, so that the three resources of "game" are the whole of it and a
    // step is worth one third.
    m_Manager->ClearLoadProgress();
    ASSERT_TRUE(m_Manager->WaitingFor("game", true));
    // Each load pauses the loader; the main thread looks, then lets it go on.
    const std::shared_ptr<CountingResource> order[] = {a, b, c};
    for (int step = 1; step <= 3; ++step)
    {
        // The load count reaches 1 while the loader is held by that resource's pause, so progress
        // can be read without a race: 1/3 after a, 2/3 after b, 1 after c.
        ASSERT_TRUE(WaitFor([&] { return order[step - 1]->m_Loads.load() == 1; })) << step;
        EXPECT_EQ(m_Manager->GetLoadProgress(), static_cast<float>(step) / 3.0f) << step;
        for (int later = step; later < 3; ++later)
            EXPECT_EQ(order[later]->m_Loads.load(), 0) << "one resource per pass, in name order";
        // After the third load there is nothing left to let through, so the loader is not resumed
        // here.
        if (step < 3)
            m_Manager->Resume();
    }
    // What the resources saw from inside their own load. The one being loaded does not count yet,
    // hence 0 for a, 1/3 for b and 2/3 for c.
    const float expected[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(order[i]->m_ProgressAtLoad.load(), expected[i]) << i;
        EXPECT_FALSE(order[i]->m_CompleteAtLoad.load()) << i;
        EXPECT_TRUE(order[i]->m_OnLoaderThread.load()) << i;
        EXPECT_NE(order[i]->m_LoadThread.load(), std::this_thread::get_id()) << i;
    }
    EXPECT_TRUE(m_Manager->IsComplete());
    // The units move to done once, whichever thread purges first.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(m_Manager->IsComplete());
    EXPECT_EQ(m_Manager->GetLoadProgress(), 1.0f);
    // Asking again for a loaded section must return false and must not set the progress back.
    EXPECT_FALSE(m_Manager->WaitingFor("game", true)) << "loaded: nothing more to wait for";
    EXPECT_EQ(m_Manager->GetLoadProgress(), 1.0f);
}

TEST_F(ResourceLists, QueuedLoadsRunOnTheLoaderAndFailuresStayFinished)
{
    auto gate = Resource<GatedResource>("mixed", "gate");
    ASSERT_TRUE(gate);
    // Covers the assertions below: when one of them leaves the test early, the gate must still
    // open, or the loader would be held inside the load while TearDown stops the manager.
    OpenOnExit openOnExit(gate);
    auto broken = Resource<FailingResource>("mixed", "broken");
    auto z = Resource<CountingResource>("mixed", "z");
    ASSERT_TRUE(gate && broken && z);
    ASSERT_TRUE(m_Manager->WaitingFor("mixed", true));
    // Name order: broken, gate, z.
    ASSERT_TRUE(gate->WaitUntilEntered());
    // With the loader inside gate's load, broken has been dealt with and z has not been touched.
    EXPECT_EQ(broken->m_Loads.load(), 1);
    EXPECT_EQ(z->m_Loads.load(), 0);
    // Asked while the loader is inside a load, the answer does not wait for
    // the load to end (the bound only keeps a wait from hanging the test).
    std::future<bool> answer = std::async(std::launch::async, [&] { return m_Manager->IsComplete(); });
    const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "IsComplete waits for the load in progress";
    // Calling get on an answer that is not ready would block here with the gate still closed.
    if (answered)
    {
        EXPECT_FALSE(answer.get());
    }
    // Must come before the end of the test also for the future's sake: one made by std::async
    // waits for its task when it is destroyed.
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return m_Manager->IsComplete(); }));
    EXPECT_TRUE(gate->m_OnLoaderThread.load());
    EXPECT_NE(gate->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_NE(z->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_EQ(m_Manager->GetLoadProgress(), 1.0f) << "a failed resource counts as loaded";
    // Both ways of asking give null for the failed resource, and the load count of 1 below shows
    // that neither started another try.
    EXPECT_EQ(m_Manager->GetResource("broken", "mixed"), nullptr);
    EXPECT_EQ(m_Manager->GetResourceObject("mixed:broken"), nullptr);
    EXPECT_EQ(broken->m_Loads.load(), 1) << "a failed resource is not retried";
    EXPECT_NE(broken->ToString().find("Loaded. Error: Invalid format. [5]"), std::string::npos);

    // On demand: loaded by the fetch, on the fetching thread.
    auto icon = Resource<CountingResource>("lazy", "icon");
    // False because an on-demand section is not queued as a whole.
    EXPECT_FALSE(m_Manager->WaitingFor("lazy", true));
    EXPECT_NE(m_Manager->GetResource("lazy:icon"), nullptr);
    // The thread tells the two ways of loading apart: here it is the test's own, while z above was
    // loaded on another.
    EXPECT_EQ(icon->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_EQ(icon->m_Preloads.load(), 0);
}

TEST_F(ResourceLists, ResourcesOfOnDemandSectionsAskedForAheadLoadOnTheLoaderThread)
{
    auto map = Resource<CountingResource>("lazy", "map");
    auto icon = Resource<CountingResource>("lazy", "icon");
    auto text = Resource<CountingResource>("lazy", "text");
    auto a = Resource<CountingResource>("game", "a");
    ASSERT_TRUE(map && icon && text && a);
    ASSERT_TRUE(WaitFor([&] { return m_Manager->IsRunning(); }));
    // A section that loads whole, a name the section lacks, an unknown
    // section and a name asked for twice change nothing.
    m_Manager->LoadAhead({{"map", "lazy"}, {"a", "game"}, {"nothing", "lazy"}, {"map", "nowhere"}, {"icon", "lazy"},
                          {"map", "lazy"}});
    // The pause in map's load holds the loader here, so the state inside the load can be checked
    // before Resume.
    ASSERT_TRUE(WaitFor([&] { return map->m_Loads.load() == 1; }));
    EXPECT_TRUE(map->m_OnLoaderThread.load());
    EXPECT_FALSE(map->m_CompleteAtLoad.load()) << "loading is not complete while one is still to load";
    m_Manager->Resume();
    ASSERT_TRUE(WaitFor([&] { return m_Manager->IsComplete(); }));
    // map was named twice in the request and must still be loaded once.
    EXPECT_EQ(map->m_Loads.load(), 1);
    EXPECT_EQ(icon->m_Loads.load(), 1);
    EXPECT_NE(icon->m_LoadThread.load(), std::this_thread::get_id());
    EXPECT_EQ(text->m_Loads.load(), 0) << "only what was named";
    EXPECT_EQ(a->m_Loads.load(), 0);
    EXPECT_NE(m_Manager->GetResource("icon", "lazy"), nullptr);
    // The fetch would load the icon itself if it were not loaded yet, so a count still at 1 shows
    // that the earlier load was used.
    EXPECT_EQ(icon->m_Loads.load(), 1) << "the fetch finds it loaded";
}

TEST_F(ResourceLists, SectionsFromLuaTables)
{
    // Two of the five items can become resources. 'three' is a Gadget, the fourth has no id and
    // the last is a string; they are left out and the section is built all the same.
    LuaVar table = Run("return {class = 'Section', name = 'scripted', ondemand = true, items = {"
                       "  {id = 'one', class = 'Counting', file = 'one.png', archive = 'zip'},"
                       "  {id = 'two', class = 'Counting'},"
                       "  {id = 'three', class = 'Gadget'},"
                       "  {class = 'Counting'},"
                       "  'not a table'}}");
    auto section =
        std::dynamic_pointer_cast<ResourceSection>(g_App->m_ObjectFactory->CreateSharedObject(table));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetName(), "scripted");
    EXPECT_TRUE(section->IsOnDemand());
    ASSERT_EQ(section->GetObjects().size(), 2u) << section->ToString();
    auto one = std::dynamic_pointer_cast<CountingResource>(section->GetResource("one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetFile(), "one.png");
    // The 'zip' of the first item arrives as the mask value 2.
    EXPECT_EQ(one->GetArchiveType().GetMask(), 2u);
    EXPECT_TRUE(section->HasResource("two"));
}

TEST_F(ResourceLists, ScriptFunctions)
{
    // startLoading and waitingFor are one function under two names, so the calls below may use
    // either.
    EXPECT_TRUE(Run("return tzn.startLoading == tzn.waitingFor and type(tzn.waitingFor) == 'function'").AsBoolean());
    auto a = Resource<CountingResource>("game", "a");
    LuaVar first = Run("return tzn.waitingFor('game')");
    ASSERT_TRUE(first.IsBoolean());
    EXPECT_TRUE(first.AsBoolean());
    // Let the paused loader finish the section.
    ASSERT_TRUE(WaitFor([&] {
        // Resume stands inside the polled condition because a, b and c pause the loader one after
        // another; a single call would free only the first.
        m_Manager->Resume();
        return m_Manager->IsComplete();
    }));
    // False, not nil, for a section that is loaded, and the same for an unknown name. The type is
    // checked before the value so that nil cannot pass for false.
    LuaVar loaded = Run("return tzn.startLoading('game')");
    ASSERT_TRUE(loaded.IsBoolean());
    EXPECT_FALSE(loaded.AsBoolean());
    LuaVar missing = Run("return tzn.waitingFor('nowhere')");
    ASSERT_TRUE(missing.IsBoolean());
    EXPECT_FALSE(missing.AsBoolean());

    // clearLoadProgress empties the queue: a queued section stops being loaded.
    m_Manager->Stop();
    m_Manager->ClearLoadProgress();
    ASSERT_TRUE(m_Manager->WaitingFor("replaced", true));
    EXPECT_EQ(m_Manager->GetLoadProgress(), 0.0f);
    Run("tzn.clearLoadProgress()");
    // An empty queue reads as complete, so the progress goes from 0 to 1 with nothing loaded.
    EXPECT_EQ(m_Manager->GetLoadProgress(), 1.0f);
    // Gives a section that was still queued the chance to load; the count of 0 below shows that
    // clearing had really removed it.
    m_Manager->WaitForLoadingComplete(1);
    EXPECT_EQ(Resource<CountingResource>("replaced", "new")->m_Loads.load(), 0);

    // Once the manager is gone the functions do nothing.
    g_App->m_ResourceManager.reset();
    m_Manager.reset();
    LuaVar after = Run("return tzn.waitingFor('game')");
    EXPECT_TRUE(after.IsBoolean());
    EXPECT_FALSE(after.AsBoolean());
    Run("tzn.clearLoadProgress()");
}
