#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogSettings.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "io/BasicProperties.h"
#include "io/GameSettings.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "sound/SoundManager.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"
#include "sprite/Button.h"

namespace GameTest
{
// A scene that keeps the commands its dialogs send it.
class OptionsScene : public TZ2::Scene
{
public:
    OptionsScene() : Scene(TZ2::g_App->m_SceneManager) {}
    void HandleCommand(const std::string& command, TZ2::BaseObject*) override { m_Commands.push_back(command); }
    std::vector<std::string> m_Commands;
};

// The game's dialogs in a recording scene, with the game's settings, a player
// manager, the real score manager in the fixture's folders and a sound
// manager on the real mixer with the offline device.
class OptionsFixture : public FrontEndFixture
{
protected:
    void TearDown() override
    {
        FrontEndFixture::TearDown();
        TZ2::GetAudioMixer().SetDevice(nullptr);
    }

    // extraScenes: more scene descriptions beside "SCENE_DIALOGS".
    TestQuarrixApp& StartDialogs(const std::string& extraScenes = std::string())
    {
        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
        TestQuarrixApp& app = StartFrontEnd(
            "<Node id=\"scenes\"><OptionsScene id=\"SCENE_DIALOGS\" width=\"1024\" height=\"768\"/>" + extraScenes +
                "</Node>",
            "<Node name=\"settingsmanager\"/><Node name=\"random\"/><Node name=\"highscoremanager\"/>"
            "<Node name=\"playermanager\"/><Node name=\"soundmanager\"/>");
        app.m_ObjectFactory->SetFactory("OptionsScene", std::make_shared<TZ2::NodeFactory<OptionsScene>>());
        m_Scene = static_cast<OptionsScene*>(Enter("SCENE_DIALOGS"));
        return app;
    }

    QuarrixGameSettings& Settings() { return static_cast<QuarrixGameSettings&>(*TZ2::g_App->m_GameSettings); }

    // Online scores on, all three addresses pointing at url.
    void UseOnlineScores(const std::string& url)
    {
        Settings().Set("onlinescores", true);
        for (const char* key : {"HIGHSCORE_SUBMIT_URL", "HIGHSCORE_REQUEST_URL", "HIGHSCORE_INFO_URL"})
            TZ2::g_App->m_BasicProperties->m_StringProperties[key] = url;
    }

    QuarrixPlayer& AddPlayer(const std::string& name)
    {
        auto player = std::make_shared<QuarrixPlayer>(TZ2::UTF8String(name));
        TZ2::g_App->m_PlayerManager->AddPlayer(player);
        return *player;
    }

    // The dialog built from its description and shown in the scene.
    template <class T>
    T* Open(const std::string& name)
    {
        T* dialog = dynamic_cast<T*>(m_Scene->ConstructDialog(name));
        EXPECT_TRUE(dialog) << name;
        if (dialog)
            m_Scene->ActivateDialog(dialog);
        return dialog;
    }

    // A click as the widget reports it: its native callback with itself as sender.
    static void Click(TZ2::Button* button)
    {
        ASSERT_TRUE(button);
        button->TryExecuteMethod(button);
    }

    // Sounds of the section "default" from the game's generated data.
    void AddDefaultSounds(const std::vector<std::pair<std::string, std::string>>& sounds)
    {
        auto section = std::make_shared<TZ2::ResourceSection>("default", false);
        for (const auto& sound : sounds)
        {
            std::filesystem::create_directories(m_Root + "/data/sounds");
            std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + sound.second,
                                       m_Root + "/data/" + sound.second,
                                       std::filesystem::copy_options::overwrite_existing);
            section->InsertResource(sound.first,
                                    std::make_shared<TZ2::ResourceSound>(sound.second, 1.0f, 0.0f, 1.0f));
        }
        TZ2::g_App->m_ResourceManager->AddSection(section);
    }

    // The game's art, sounds and resource lists copied into the test's data
    // (with the suite's own folders), and the lists read; the suite loads
    // the sections it needs.
    void UseGameResources(const std::vector<std::string>& moreFolders = {})
    {
        std::vector<std::string> folders = {"images", "fonts", "music", "particles", "sounds", "resources"};
        folders.insert(folders.end(), moreFolders.begin(), moreFolders.end());
        for (const std::string& folder : folders)
        {
            std::filesystem::create_directories(m_Root + "/data/" + folder);
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/" + folder, m_Root + "/data/" + folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        TZ2::g_App->m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        TZ2::g_App->m_ResourceManager->GetListFiles().push_back("resources/game.xml");
        TZ2::g_App->m_ResourceManager->ParseResourceFiles();
    }

    bool HasDialog(const std::string& name) const { return m_Scene->GetDialog(name) != nullptr; }

    OptionsScene* m_Scene = nullptr;
};
} // namespace GameTest
