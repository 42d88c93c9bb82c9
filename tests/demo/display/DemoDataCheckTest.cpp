// Checks the demo's assembled data folder with the demo's own application: a
// load error there is otherwise silent, or shows only as a missing picture.
#include <filesystem>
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

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
std::mutex g_LinesMutex;
std::vector<std::string> g_Lines;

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
        return request.DefaultResult();
    }
};

// What the check found, filled in before the loop would start.
struct Findings
{
    std::vector<std::string> sections;
    std::vector<std::string> resourceErrors;
    std::vector<std::string> missing;
    bool sceneBuilt = false;
    bool dialogBuilt = false;
};

// The demo's application on its real data; the check runs once start-up is
// done, and the loop never starts.
class CheckingDemoApp : public DemoApp
{
public:
    CheckingDemoApp(const std::string& dataFolder, Findings& findings)
        : DemoApp("properties/application.xml"), m_DataFolder(dataFolder), m_Findings(findings)
    {
    }

    void InitializeBeforeMainLoop() override
    {
        CheckResources();
        CheckScene();
        CheckDialog();
        QuitApp();
    }

protected:
    std::string GetExecutableFolder() const override { return m_DataFolder; }

private:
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
                m_ResourceManager->LoadResource(entry.first, name);
                if (entry.second->GetError() != RESOURCE_ERROR_NONE)
                    m_Findings.resourceErrors.push_back(name + ":" + entry.first + " " +
                                                        entry.second->GetErrorMessage());
            }
        }
    }

    // Every label shows its string; a missing one reads as empty.
    void ExpectLabelText(GameNode* root, const std::string& name)
    {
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
        ASSERT_TRUE(dynamic_cast<DemoScene*>(scene));
        scene->Initialize();
        m_Findings.sceneBuilt = true;
        for (const char* name : {"BACKGROUND", "SPRITE", "BUTTON_OPEN", "PARTICLES"})
            ExpectChild(scene, name);
        for (const char* name : {"TITLE", "WELCOME", "CAPTION"})
            ExpectLabelText(scene, name);
    }

    void CheckDialog()
    {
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
        g_Lines.clear();
        auto backend = std::make_unique<RecordingSdlPlatform>();
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
        Platform::SetOutputDebugStringCallback(&Record);
        m_PreviousFolder = fs::current_path();
    }

    void TearDown() override
    {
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
    Findings findings;
    auto app = std::make_shared<CheckingDemoApp>(QUARRIX_DEMO_DATA_DIR, findings);
    g_App = app;
    app->Run();
    g_App.reset();
    app.reset();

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
        lua_State* L = luaL_newstate();
        const int status = luaL_loadfile(L, entry.path().c_str());
        EXPECT_EQ(status, 0) << entry.path() << ": " << (status ? lua_tostring(L, -1) : "");
        lua_close(L);
    }
    EXPECT_GE(count, 3) << "engine/config.lua, engine/GameNode.lua and engine/Sprite.lua at least";
}
