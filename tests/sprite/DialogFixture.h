#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "sprite/Dialog.h"
#include "sprite/DialogPainter.h"
#include "sprite/WidgetFixture.h"
#include "support/TestSupport.h"

// The widget fixture with dialogs: the factories "Dialog" (for a scene
// manager) and "DialogPainter", and a scene manager over the root whose
// current scene is "scene"; a test opens its dialogs in it. The widget
// resources are loaded, and the section "frames" holds the generated test
// frame pieces: "frame_tl", "frame_t", "frame_tr", "frame_l", "frame_c", "frame_r",
// "frame_bl", "frame_b", "frame_br" (corners 16 by 16, top and bottom edges
// 32 by 16, side edges 16 by 32, centre 32 by 32, each one solid colour).
// Header-only, so that display tests and other widget suites can use it.
class DialogFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        SetUpDialogs(nullptr);
    }

    // Loads the resources through the given renderer (a headless one without it).
    void SetUpDialogs(const std::shared_ptr<TZ2::Renderer>& renderer)
    {
        UseWidgetResources(renderer);
        namespace fs = std::filesystem;
        const fs::path dir = fs::current_path();
        fs::create_directories(dir / "frames");
        fs::copy(QUARRIX_TEST_FRAME_DIR, dir / "frames",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(TestSupport::SourceDir() + "/tests/sprite/data/dialog-resources.xml",
                      dir / "dialog-resources.xml", fs::copy_options::overwrite_existing);
        m_Resources->GetListFiles().push_back("dialog-resources.xml");
        m_Resources->ParseResourceFiles();

        m_SceneManager = std::make_shared<TZ2::SceneManager>(m_Root, TZ2::g_App->m_AnimTree, TZ2::g_App->m_Lua,
                                                             TZ2::g_App->m_DataManager, TZ2::g_App->m_ObjectFactory);
        TZ2::g_App->m_SceneManager = m_SceneManager;
        TZ2::g_App->m_ObjectFactory->SetFactory("Dialog", TZ2::Dialog::Factory(m_SceneManager));
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("DialogPainter", TZ2::DialogPainter::Factory());
        m_Scene = new TZ2::Scene(m_SceneManager);
        MakeCurrent("scene", m_Scene.get());
    }

    // Registers the scene and switches to it at once.
    void MakeCurrent(const std::string& name, TZ2::Scene* scene)
    {
        m_SceneManager->AddScene(name, scene);
        m_SceneManager->GotoScene(scene);
        m_SceneManager->OnUpdate(0);
    }

    void TearDown() override
    {
        m_Scene.reset();
        if (TZ2::g_App)
            TZ2::g_App->m_SceneManager.reset();
        m_SceneManager.reset();
        WidgetFixture::TearDown();
    }

    // The object the factory builds from the XML element.
    TZ2::SmartPtr<TZ2::GameNode> Build(const std::string& element)
    {
        TZ2::PropertyStore store;
        const std::string text = "<root>" + element + "</root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        const auto& elements = store.GetOrderedProperties();
        std::shared_ptr<TZ2::PropertyNode> node =
            elements.empty() ? nullptr : std::dynamic_pointer_cast<TZ2::PropertyNode>(elements[0]);
        EXPECT_TRUE(node) << text;
        return node ? TZ2::g_App->m_ObjectFactory->CreateObject(node.get()) : TZ2::SmartPtr<TZ2::GameNode>();
    }

    TZ2::SmartPtr<TZ2::Dialog> BuildDialog(const std::string& element)
    {
        return TZ2::SmartPtr<TZ2::Dialog>(dynamic_cast<TZ2::Dialog*>(Build(element).get()));
    }

    std::shared_ptr<TZ2::SceneManager> m_SceneManager;
    TZ2::SmartPtr<TZ2::Scene> m_Scene;
};
