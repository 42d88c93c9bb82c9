#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/TransitionFixture.h"
#include "framework/SceneManager.h"
#include "game/GameFixture.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "scene/SyntheticInput.h"
#include "sound/Sound.h"

namespace GameTest
{
// A sound play as the sound sees it.
struct Play
{
    const TZ2::Sound* sound;
    float volume;
    float panning;
    float pitch;
    bool loop;
};

// The game's application on a manual clock whose sleeps advance it, with the
// real scene manager and input handler, a headless window and the stub
// renderer, and a real resource manager whose sections the test makes: plays
// of sounds are recorded, and a section of latch resources finishes loading
// only as the test opens them one by one.
class FrontEndFixture : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Plays().clear();
        TZ2::Sound::SetPlayObserver([](const TZ2::Sound& sound, float volume, float panning, float pitch, bool loop) {
            Plays().push_back(Play{&sound, volume, panning, pitch, loop});
        });
    }

    void TearDown() override
    {
        TZ2::Sound::SetPlayObserver(nullptr);
        // The resource manager's stop paces itself with sleeps.
        m_Clock->SetSleepsAdvance(false);
        m_Input.reset();
        GameFixture::TearDown();
    }

    // Ends the application between the cases of a table; the resource
    // manager's stop paces itself with sleeps.
    void EndApp()
    {
        m_Input.reset();
        m_Clock->SetSleepsAdvance(false);
        // The loader thread may hold the application while it loads; it stops
        // first, so that the application never ends on that thread.
        if (TZ2::g_App && TZ2::g_App->m_ResourceManager)
            TZ2::g_App->m_ResourceManager->Stop();
        TZ2::g_App.reset();
        m_Clock->SetSleepsAdvance(true);
    }

    static std::vector<Play>& Plays()
    {
        static std::vector<Play> plays;
        return plays;
    }

    // The game's stores and the test's store (its nodes of scenes, dialogs
    // and so on); extra commands come after the scene manager. The resource
    // manager comes without lists.
    TestQuarrixApp& StartFrontEnd(const std::string& store, const std::string& extra = std::string())
    {
        Write("data/testscenes.xml", "<root>" + store + "</root>");
        TestQuarrixApp& app =
            StartGame("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                      "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                      "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                      "<Node name=\"inputhandler\"/><Node name=\"renderer\"/>"
                      "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                      "<Node file=\"properties/dialogs.xml\"/><Node file=\"testscenes.xml\"/></Vector></Node>"
                      "<Node name=\"scenemanager\"/>" +
                      extra);
        app.m_ResourceManager = std::make_shared<TZ2::ResourceManager>(app.m_Lua);
        m_Input = std::make_unique<SyntheticInput>(app.m_MessageBus, app.m_GameWindow);
        return app;
    }

    // The section "default" with what the dialogs use of it, read from the
    // game's generated data: the dialog sounds and the button picture.
    void AddDialogSounds(bool show = true, bool hide = true)
    {
        auto section = std::make_shared<TZ2::ResourceSection>("default", false);
        const std::pair<const char*, const char*> sounds[] = {{"SOUND_DIALOG_SHOW", "sounds/dialog_show.wav"},
                                                              {"SOUND_DIALOG_HIDE", "sounds/dialog_hide.wav"}};
        for (const auto& sound : sounds)
        {
            if (sound.first == sounds[0].first ? !show : !hide)
                continue;
            std::filesystem::create_directories(m_Root + "/data/sounds");
            std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + sound.second,
                                       m_Root + "/data/" + sound.second,
                                       std::filesystem::copy_options::overwrite_existing);
            section->InsertResource(sound.first, std::make_shared<TZ2::ResourceSound>(sound.second, 1.0f, 0.0f, 1.0f));
        }
        // The dialogs' buttons are sized by their pictures.
        const std::pair<const char*, const char*> buttons[] = {{"dialog_button", "images/buttons/dialog_button.png"},
                                                               {"BUTTON_YES", "images/buttons/button_yes.png"},
                                                               {"BUTTON_NO", "images/buttons/button_no.png"},
                                                               {"BUTTON_OK", "images/buttons/button_ok.png"}};
        std::filesystem::create_directories(m_Root + "/data/images/buttons");
        for (const auto& button : buttons)
        {
            std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + button.second,
                                       m_Root + "/data/" + button.second,
                                       std::filesystem::copy_options::overwrite_existing);
            section->InsertResource(button.first, std::make_shared<TZ2::ResourceImage>(
                                                      TZ2::g_App->m_Renderer.get(), button.second, "", 4, 4,
                                                      TZ2::THREEWAY_NOT_SET));
        }
        TZ2::g_App->m_ResourceManager->AddSection(section);
    }

    // Queues the section and waits, in real time, until the loader has it.
    void LoadSection(const std::string& name)
    {
        TZ2::ResourceManager& resources = *TZ2::g_App->m_ResourceManager;
        for (int i = 0; i < 5000 && resources.WaitingFor(name, true); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(resources.WaitingFor(name, true)) << "the loader did not load " << name;
    }

    // A section of count latch resources, not yet queued.
    void AddLatchSection(const std::string& name, int count)
    {
        auto section = std::make_shared<TZ2::ResourceSection>(name, false);
        m_Latches.clear();
        for (int i = 0; i < count; ++i)
        {
            m_Latches.push_back(std::make_shared<AppTest::LatchResource>());
            section->InsertResource("latch" + std::to_string(i), m_Latches.back());
        }
        TZ2::g_App->m_ResourceManager->AddSection(section);
    }

    // Opens the latch and waits until the loader has finished that load.
    void OpenLatch(int index)
    {
        AppTest::LatchResource& latch = *m_Latches[index];
        latch.m_Open.store(true);
        for (int i = 0; i < 5000 && !latch.m_Loaded.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(latch.m_Loaded.load()) << "the loader did not take latch " << index;
    }

    TZ2::SceneManager& Manager() { return *TZ2::g_App->m_SceneManager; }

    // The scene described under that name, made current.
    TZ2::Scene* Enter(const std::string& description)
    {
        TZ2::Scene* scene = Manager().CreateScene(description);
        Manager().GotoScene(scene);
        Frame();
        return scene;
    }

    // A picture file written by ImageMagick below the data folder.
    bool Picture(const std::string& file, int width, int height, const std::string& colour)
    {
        const std::string path = m_Root + "/data/" + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " xc:'" + colour + "' '" + path + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    std::vector<std::shared_ptr<AppTest::LatchResource>> m_Latches;
    std::unique_ptr<SyntheticInput> m_Input;
};
} // namespace GameTest
