// Checks the demo's assembled data folder with the demo's own application: a
// load error there is otherwise silent, or shows only as a missing picture.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "DemoApp.h"
#include "DemoScene.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "platform/MessageBoxRequest.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceSection.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Guards g_Lines. It is not recursive, so code holding it must not do anything that leads to
// Record.
std::mutex g_LinesMutex;
std::vector<std::string> g_Lines;

// Collects debug output and message boxes in one list, so a single check covers both.
void Record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    g_Lines.push_back(text);
}

// The SDL platform, with message boxes recorded instead of shown: a box would
// wait for a click that never comes.
class RecordingSdlPlatform : public Platform::SdlPlatform
{
public:
    int ShowMessageBox(const Platform::MessageBoxRequest& request) override
    {
        Record("[message box] " + request.GetCaption() + ": " + request.GetText());
        // Answers at once with the request's default, so the code that asked can carry on.
        return request.DefaultResult();
    }
};

// What the check found, filled in before the loop would start.
struct Findings
{
    // Names in the order of the resource list.
    std::vector<std::string> sections;
    // Each entry reads "section:resource message".
    std::vector<std::string> resourceErrors;
    // Nodes that were not found, labels without text and a dialog without its painter.
    std::vector<std::string> missing;
    bool sceneBuilt = false;
    bool dialogBuilt = false;
};

// The demo's application on its real data; the check runs once start-up is
// done, and the loop never starts.
class CheckingDemoApp : public DemoApp
{
public:
    // Findings is kept by reference, so it must outlive the application. The tests declare it
    // first for that reason.
    CheckingDemoApp(const std::string& dataFolder, Findings& findings)
        : DemoApp("properties/application.xml"), m_DataFolder(dataFolder), m_Findings(findings)
    {
    }

    // A failed ASSERT inside one of the checks returns from that check only, so the others still
    // run and QuitApp is still reached. Without QuitApp the application would go on to its main
    // loop.
    void InitializeBeforeMainLoop() override
    {
        CheckResources();
        CheckScene();
        CheckDialog();
        QuitApp();
    }

protected:
    // Names the folder under test in place of the test program's own, which lets the same class
    // check both the real data and the broken copies.
    std::string GetExecutableFolder() const override { return m_DataFolder; }

private:
    // Reads the section names from the resource list itself instead of asking the manager, so a
    // section that is listed but unknown to the manager fails here by name.
    void CheckResources()
    {
        PropertyStore list;
        list.SetArchiveType(ArchiveFlags());
        ASSERT_TRUE(list.LoadStore("resources/demo.xml", ArchiveFlags()));
        std::shared_ptr<PropertyVector> sections = list.GetVector("Sections");
        ASSERT_TRUE(sections);
        for (int i = 0; i < sections->GetCount(); ++i)
        {
            const std::string name = sections->GetNode(i)->GetPropString("name");
            m_Findings.sections.push_back(name);
            m_ResourceManager->WaitingFor(name, true);
            m_ResourceManager->WaitForLoadingComplete(10);
            std::shared_ptr<ResourceSection> section = m_ResourceManager->GetSection(name);
            ASSERT_TRUE(section) << name;
            for (const auto& entry : section->GetObjects())
            {
                // Each resource is asked for by name before its error is read, so the error tells
                // how loading went.
                m_ResourceManager->LoadResource(entry.first, name);
                // Collected instead of asserted, so that one run names every broken resource.
                if (entry.second->GetError() != RESOURCE_ERROR_NONE)
                    m_Findings.resourceErrors.push_back(name + ":" + entry.first + " " +
                                                        entry.second->GetErrorMessage());
            }
        }
    }

    // Every label shows its string; a missing one reads as empty.
    void ExpectLabelText(GameNode* root, const std::string& name)
    {
        // The cast gives null both for a missing child and for one that is no Label; either is
        // recorded like an empty text.
        auto* label = dynamic_cast<Label*>(root->GetChild(name, true));
        if (!label || label->GetText().empty())
            m_Findings.missing.push_back(root->GetName() + ": label " + name);
    }

    void ExpectChild(GameNode* root, const std::string& name)
    {
        if (!root->GetChild(name, true))
            m_Findings.missing.push_back(root->GetName() + ": " + name);
    }

    void CheckScene()
    {
        Scene* scene = m_SceneManager->GetScene("SCENE_DEMO");
        ASSERT_TRUE(scene) << "the manifest's scene was not created";
        // A scene of another class could still carry the right name, so the class is checked as
        // well.
        ASSERT_TRUE(dynamic_cast<DemoScene*>(scene));
        scene->Initialize();
        // Set only after the scene has the right class and Initialize has returned. An early
        // return above leaves it false, which the test reports.
        m_Findings.sceneBuilt = true;
        for (const char* name : {"BACKGROUND", "SPRITE", "BUTTON_OPEN", "PARTICLES"})
            ExpectChild(scene, name);
        for (const char* name : {"TITLE", "WELCOME", "CAPTION"})
            ExpectLabelText(scene, name);
    }

    void CheckDialog()
    {
        // Owns the dialog until the function ends; `dialog` is a plain pointer into it.
        SmartPtr<GameNode> node = m_DataManager->ConstructDialog("DIALOG_DEMO");
        auto* dialog = dynamic_cast<Dialog*>(node.get());
        ASSERT_TRUE(dialog);
        m_Findings.dialogBuilt = true;
        ExpectChild(dialog, "BUTTON_OK");
        for (const char* name : {"TEXT", "CAPTION"})
            ExpectLabelText(dialog, name);
        if (!dialog->GetPainter())
            m_Findings.missing.push_back("DIALOG_DEMO: painter");
    }

    std::string m_DataFolder;
    Findings& m_Findings;
};

class DemoDataCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and would otherwise still hold the lines of an earlier test.
        g_Lines.clear();
        auto backend = std::make_unique<RecordingSdlPlatform>();
        // Asked before the platform is installed, since ownership moves away in the next step.
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
        Platform::SetOutputDebugStringCallback(&Record);
        // Remembered so that TearDown can undo a change of the current folder made while the
        // application runs.
        m_PreviousFolder = fs::current_path();
    }

    void TearDown() override
    {
        // The application goes first, while the platform it was started on is still installed.
        // Then recording stops, and the headless platform takes over for tests that follow in the
        // same process.
        g_App.reset();
        Platform::SetOutputDebugStringCallback(nullptr);
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(DemoDataCheck, EverySectionLoadsAndTheSceneAndDialogBuildWithoutErrors)
{
    // Declared before the application, which keeps a reference to it.
    Findings findings;
    auto app = std::make_shared<CheckingDemoApp>(QUARRIX_DEMO_DATA_DIR, findings);
    g_App = app;
    app->Run();
    // Two pointers share the application, and it is destroyed only when both are dropped. Doing so
    // here means that lines written during its shutdown are also in the list checked below.
    g_App.reset();
    app.reset();

    // An exact list: an additional section fails this check just as a missing one does.
    EXPECT_EQ(findings.sections, std::vector<std::string>{"demo"});
    EXPECT_TRUE(findings.resourceErrors.empty()) << ::testing::PrintToString(findings.resourceErrors);
    EXPECT_TRUE(findings.sceneBuilt);
    EXPECT_TRUE(findings.dialogBuilt);
    EXPECT_TRUE(findings.missing.empty()) << ::testing::PrintToString(findings.missing);
    // Any line at all is a fault here: unknown types, Lua errors, missing
    // images or sections all report themselves this way.
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    EXPECT_TRUE(g_Lines.empty()) << ::testing::PrintToString(g_Lines);
}

// A script that fails to load is skipped without a word at run time.
TEST(DemoDataScripts, EveryLuaFileOfTheDataFolderCompiles)
{
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(QUARRIX_DEMO_DATA_DIR))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".lua")
            continue;
        ++count;
        // Loading only compiles the file and does not run it, so a bare state without libraries or
        // engine functions is enough. A state for each file keeps them independent.
        lua_State* L = luaL_newstate();
        const int status = luaL_loadfile(L, entry.path().c_str());
        // Lua leaves a message on the stack only when loading failed, so the stack is read only
        // then.
        EXPECT_EQ(status, 0) << entry.path() << ": " << (status ? lua_tostring(L, -1) : "");
        lua_close(L);
    }
    // Keeps the test from passing on a folder where no scripts were found.
    EXPECT_GE(count, 3) << "engine/config.lua, engine/GameNode.lua and engine/Sprite.lua at least";
}

namespace
{
// Replaces the first occurrence of `from` in the file; false when there is none.
bool Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = TestSupport::ReadBytes(file);
    const size_t at = text.find(from);
    // The file stays untouched, and the false tells the caller that the text it meant to change is
    // no longer there.
    if (at == std::string::npos)
        return false;
    TestSupport::WriteBytes(file, text.replace(at, from.size(), to));
    return true;
}

// The part of the demo's data folder its start-up reads, and the music a
// broken copy adds to it.
void CopyDemoData(const fs::path& to)
{
    const fs::path from = QUARRIX_DEMO_DATA_DIR;
    for (const char* part : {"properties/application.xml", "properties/demo.xml", "resources/demo.xml", "images/demo",
                             "images/dialog", "fonts/ui", "fonts/title", "sounds/click.wav", "particles/bubbles.xml",
                             "music/loop.ogg", "music/loop_sync.xml", "engine"})
    {
        // Copying does not create missing parent folders: for "properties/application.xml" this
        // makes "properties" first.
        fs::create_directories((to / part).parent_path());
        // Recursive because some parts are whole folders; overwriting lets the copy succeed when
        // the target already holds the files.
        fs::copy(from / part, to / part, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

// The demo's section with a piece of music, and its sync points when asked.
bool AddMusic(const fs::path& root, bool syncPoints)
{
    // Goes in just before the first closing tag and puts that tag back, so the XML stays well
    // formed. False when the list has no such tag.
    return Replace(root / "resources/demo.xml", "</Section>",
                   std::string("<Stream id=\"music\" file=\"music/loop.ogg\"") +
                       (syncPoints ? " syncpointsfile=\"music/loop_sync.xml\"" : "") + " /></Section>");
}
} // namespace

// A copy of the demo's data with one number or file broken: its start-up
// says which file, which value and why, where before it went on in silence.
TEST_F(DemoDataCheck, ABrokenCopyNamesTheFileTheValueAndWhy)
{
    struct Case
    {
        const char* what;
        // Changes the copy and returns false when the text to change was not found, so a case that
        // no longer fits the data fails instead of testing an unbroken copy.
        std::function<bool(const fs::path&)> breakIt;
        std::vector<std::string> said; // all in one line; none for the clean copy
    };
    const Case cases[] = {
        {"the clean copy, with music and its sync points", [](const fs::path& root) { return AddMusic(root, true); },
         {}},
        {"a cut Ogg stream",
         [](const fs::path& root) {
             // Keeps the first two thirds of the bytes, so the file still begins as a proper
             // stream and simply stops early.
             const std::string ogg = TestSupport::ReadBytes(root / "music/loop.ogg");
             TestSupport::WriteBytes(root / "music/loop.ogg", ogg.substr(0, ogg.size() * 2 / 3));
             return AddMusic(root, false);
         },
         {"music/loop.ogg", "cut short"}},
        {"a sync point past the music's end",
         [](const fs::path& root) {
             // The stream has 176400 frames: the original 88200 lies halfway through it, while
             // 1000000 lies far past its end.
             return AddMusic(root, true) && Replace(root / "music/loop_sync.xml", "88200", "1000000");
         },
         {"music/loop_sync.xml", "1000000", "out of range", "176400 frames"}},
        {"a sync point that is no number",
         [](const fs::path& root) {
             return AddMusic(root, true) && Replace(root / "music/loop_sync.xml", "88200", "lots");
         },
         {"music/loop_sync.xml", "lots", "not a number"}},
        {"a sprite far off the screen",
         [](const fs::path& root) {
             // The expected text is "1e+30", not the "1e30" written here, since the message shows
             // the number after parsing. The font case below works the same way.
             return Replace(root / "properties/demo.xml", "name=\"SPRITE\" x=\"160\"", "name=\"SPRITE\" x=\"1e30\"");
         },
         {"properties/demo.xml", "SCENE_DEMO", "SPRITE", "\"x\"", "1e+30"}},
        {"a scene of absurd size",
         [](const fs::path& root) {
             return Replace(root / "properties/demo.xml", "id=\"SCENE_DEMO\" width=\"1024\"",
                            "id=\"SCENE_DEMO\" width=\"99999999\"");
         },
         {"properties/demo.xml", "SCENE_DEMO", "\"width\"", "99999999"}},
        {"a font's absurd line height",
         [](const fs::path& root) {
             return Replace(root / "fonts/ui/font.xml", "<Float id=\"lineheight\">21</Float>",
                            "<Float id=\"lineheight\">1e30</Float>");
         },
         {"fonts/ui/font.xml", "lineheight", "1e+30"}},
        {"a glyph of no real width",
         [](const fs::path& root) {
             // Only the first match changes, hence "glyph 0" in the message. The old value moves
             // to another attribute, so width="12" becomes width="nan" w="12" and the XML stays
             // readable.
             return Replace(root / "fonts/title/font.xml", "width=\"", "width=\"nan\" w=\"");
         },
         {"fonts/title/font.xml", "glyph 0", "\"width\"", "nan"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The distance from the start of the array is the case's index, which gives every case its
        // own folder.
        const fs::path root = TestSupport::MakeScratchDir(std::string("demo-broken-") + std::to_string(&c - cases));
        CopyDemoData(root);
        ASSERT_TRUE(c.breakIt(root)) << "the copy is broken where the case says";
        // Drops the lines of the case before. No application exists at this point, so nothing else
        // is adding to the list.
        g_Lines.clear();
        Findings findings;
        auto app = std::make_shared<CheckingDemoApp>(root.string(), findings);
        g_App = app;
        app->Run();
        // As in the first test, both pointers go before the lines are read, so messages from the
        // shutdown count too.
        g_App.reset();
        app.reset();
        // Held to the end of this round and released before the next application runs, whose
        // messages need the same mutex.
        std::lock_guard<std::mutex> lock(g_LinesMutex);
        if (c.said.empty())
        {
            EXPECT_TRUE(g_Lines.empty()) << ::testing::PrintToString(g_Lines);
            continue;
        }
        // Counts the lines that contain every expected part; parts spread over several lines do
        // not count. Adding a bool adds 0 or 1.
        int matching = 0;
        for (const std::string& line : g_Lines)
        {
            bool all = true;
            for (const std::string& part : c.said)
                all = all && line.find(part) != std::string::npos;
            matching += all;
        }
        // Exactly one: 0 means the fault went unreported or lacked a detail, 2 that it was
        // reported twice. Other lines may appear beside it.
        EXPECT_EQ(matching, 1) << ::testing::PrintToString(g_Lines);
    }
}
