// A screen whose textures were made before its first frame shows in that
// frame exactly the pixels of the same screen whose first frame made them:
// each in a game of its own, so that none of its pictures has a texture yet.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "framework/TexturesAhead.h"
#include "graphics/GLTextureID.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameScreens.h"
#include "math/Random.h"
#include "platform/headless/HeadlessPlatform.h"
#include "window/GameWindow.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
class TexturesAheadDisplay : public ::testing::Test
{
protected:
    void TearDown() override { EndGame(); }

    void StartGame()
    {
        // Texture names the game before released with its context: deleted
        // at the next frame's start, they would take this game's new ones.
        GLTextureID::DeleteQueuedNames();
        UseScratchHome("textures-ahead");
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (::testing::Test::HasFatalFailure())
            return;
        // Seeded, both games deal the same land-map ambients.
        Random::CreateInstance(20261225);
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_TaskManager && app->m_SceneManager);
        AddScreenPlayer();
        m_Started = true;
    }

    void EndGame()
    {
        if (!m_Started)
            return;
        m_Started = false;
        if (g_App && g_App->m_ResourceManager)
            g_App->m_ResourceManager->Stop();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // The screen's first frame in a new game, its textures made ahead of it
    // (how many in made) or by it.
    std::vector<uint8_t> FirstFrame(const GameScreen& screen, bool ahead, size_t& made)
    {
        StartGame();
        if (!m_Started)
            return {};
        for (const char* section : screen.sections)
            g_App->m_ResourceManager->WaitingFor(section, false);
        g_App->m_ResourceManager->WaitForLoadingComplete(10);
        Scene* scene = g_App->m_SceneManager->CreateScene(screen.scene);
        EXPECT_TRUE(scene) << screen.scene;
        if (!scene)
            return {};
        if (auto* map = dynamic_cast<SceneLandMap*>(scene))
            map->SetMapNumber(screen.land);
        // Shown, as a transition shows it, then its textures made.
        scene->Show();
        made = 0;
        if (ahead)
        {
            TexturesAhead textures;
            textures.Collect(scene);
            made = textures.GetPending();
            for (int frame = 0; frame < 1000 && !textures.Make(5); ++frame)
            {
            }
            EXPECT_TRUE(textures.IsDone());
        }
        g_App->m_SceneManager->GotoScene(scene);
        g_App->m_TaskManager->UpdateAllTasks(20);
        EXPECT_EQ(g_App->m_SceneManager->GetCurrentScene(), scene);
        const Rectangle_t<int> drawable = g_App->m_GameWindow->GetDrawableBox();
        std::vector<uint8_t> pixels(static_cast<size_t>(drawable.width) * drawable.height * 4);
        glFinish();
        glReadPixels(0, 0, drawable.width, drawable.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EndGame();
        return pixels;
    }

    fs::path m_PreviousFolder;
    bool m_Started = false;
};

TEST_F(TexturesAheadDisplay, AScreenWhoseTexturesWereMadeAheadShowsThePixelsOfOneWhoseWereNot)
{
    for (size_t index : {size_t(0), size_t(2)})
    {
        const GameScreen& screen = GameScreens()[index];
        size_t none = 0, made = 0;
        const std::vector<uint8_t> drawnFirst = FirstFrame(screen, false, none);
        ASSERT_FALSE(HasFatalFailure()) << screen.label;
        const std::vector<uint8_t> madeAhead = FirstFrame(screen, true, made);
        ASSERT_FALSE(HasFatalFailure()) << screen.label;
        EXPECT_GT(made, 10u) << screen.label << ": the screen's textures were made ahead";
        ASSERT_EQ(drawnFirst.size(), madeAhead.size()) << screen.label;
        ASSERT_FALSE(drawnFirst.empty()) << screen.label;
        size_t differing = 0;
        for (size_t i = 0; i + 3 < drawnFirst.size(); i += 4)
            differing += drawnFirst[i] != madeAhead[i] || drawnFirst[i + 1] != madeAhead[i + 1] ||
                         drawnFirst[i + 2] != madeAhead[i + 2] || drawnFirst[i + 3] != madeAhead[i + 3];
        EXPECT_EQ(differing, 0u) << screen.label << ": pixels that differ in the first frame";
    }
}
} // namespace
