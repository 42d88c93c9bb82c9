#pragma once

// The game's dialogs as the game builds them: its dialog descriptions and the
// section "default" of its generated data, on the real scene manager, input
// handler and mixer (offline device), in a scene that records the commands
// it receives. Frames run on the manual clock.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "io/PlayerManager.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"
#include "sprite/Button.h"

namespace GameTest
{
// A scene in front of the dialogs, as the play scene and the maps are to
// them: it records each command with its sender and whether the sending
// dialog was still in its list at that moment.
class CommandScene : public TZ2::Scene
{
public:
    struct Received
    {
        std::string command;
        TZ2::BaseObject* sender;
        int dialogs; // the scene's dialogs at that moment
    };

    CommandScene() : TZ2::Scene(TZ2::g_App->m_SceneManager) {}
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override
    {
        m_Received.push_back(Received{command, sender, static_cast<int>(GetDialogs().size())});
    }

    std::vector<Received> m_Received;
};

class DialogFixture : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
    }

    void TearDown() override
    {
        FrontEndFixture::TearDown();
        TZ2::GetAudioMixer().SetDevice(nullptr);
    }

    // The recording scene current, the game's section "default" loaded,
    // and a profile; extra is the test's own store nodes.
    CommandScene* Start(const std::string& extra = std::string())
    {
        StartFrontEnd("<Node id=\"scenes\"><CommandScene id=\"SCENE_COMMANDS\" width=\"1024\" height=\"768\"/></Node>" +
                          extra,
                      "<Node name=\"soundmanager\"/>");
        TZ2::g_App->m_ObjectFactory->SetFactory("CommandScene", std::make_shared<TZ2::NodeFactory<CommandScene>>());
        for (const char* folder : {"images", "fonts", "sounds", "resources"})
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/" + folder, m_Root + "/data/" + folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        TZ2::ResourceManager& resources = *TZ2::g_App->m_ResourceManager;
        resources.GetListFiles().push_back("resources/sections.xml");
        resources.ParseResourceFiles();
        LoadSection("default");
        TZ2::g_App->m_PlayerManager = std::make_shared<TZ2::PlayerManager>(false, "1");
        m_Player = std::make_shared<QuarrixPlayer>("Ann");
        TZ2::g_App->m_PlayerManager->AddPlayer(m_Player);
        m_Scene = dynamic_cast<CommandScene*>(Enter("SCENE_COMMANDS"));
        EXPECT_TRUE(m_Scene);
        Plays().clear();
        return m_Scene;
    }

    // The dialog described under that name, built, configured and shown in the scene.
    template <class T>
    T* Open(const std::string& name, const std::function<void(T&)>& configure = nullptr)
    {
        auto* dialog = dynamic_cast<T*>(m_Scene->ConstructDialog(name));
        EXPECT_TRUE(dialog) << name << " builds its class";
        if (!dialog)
            return nullptr;
        if (configure)
            configure(*dialog);
        m_Scene->ActivateDialog(dialog);
        return dialog;
    }

    // Frames of at most 50 ms until ms have passed. The game's frames last
    // at least 20 ms: a shorter frame sleeps, which advances the clock.
    void Run(int ms)
    {
        for (int left = ms; left > 0; left -= 50)
            Frame(std::min(left, 50));
    }

    // A click in the middle of the named child of the dialog.
    void ClickChild(TZ2::GameNode* dialog, const std::string& child)
    {
        auto* sprite = dynamic_cast<TZ2::Sprite*>(dialog->GetChild(child, true));
        ASSERT_TRUE(sprite) << child;
        const TZ2::Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        m_Input->Click(at.x, at.y);
        Frame(20);
    }

    // How often the section's sound of that name was played.
    int PlaysOf(const std::string& name, const std::string& section = "default") const
    {
        std::shared_ptr<TZ2::Sound> sound = TZ2::g_App->m_ResourceManager->GetSound(name, section);
        int count = 0;
        for (const Play& play : Plays())
            if (sound && play.sound == sound.get())
                ++count;
        return count;
    }

    void SetString(const std::string& key, const std::string& text)
    {
        TZ2::g_App->m_BasicProperties->m_StringProperties[key] = text;
    }

    CommandScene* m_Scene = nullptr;
    std::shared_ptr<QuarrixPlayer> m_Player;
};
} // namespace GameTest
