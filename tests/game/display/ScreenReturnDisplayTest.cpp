// The screens where a player's way starts over, the main menu and the world
// map, reached again after a way through quick play or the quest, hold what
// they hold when reached directly: no resource section loaded that the
// direct visit lacks, and in the sections not loaded for the whole game no
// more textures or unpacked pictures. One game on the build's data, every
// change made as a player makes it, through the game's own transitions.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/display/GameOnItsData.h"
#include "game/display/GameScreens.h"
#include "game/display/ScreenWays.h"
#include "math/Random.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Frames a screen reached is left to settle before what it holds is read.
const int SETTLED_FRAMES = 60;

class ScreenReturnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseScratchHome("screen-return");
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        Random::CreateInstance(20261226);
        ASSERT_TRUE(app->m_TaskManager && app->m_SceneManager && app->m_ResourceManager);
        AddScreenPlayer();
    }

    void TearDown() override
    {
        if (g_App && g_App->m_ResourceManager)
            g_App->m_ResourceManager->Stop();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // Each change of the way in turn from the scene shown; the scene reached
    // at the end, null (with a failure) when a change did not end.
    static Scene* Walk(Scene* scene, const std::vector<ScreenWays::Change>& changes, const std::string& way)
    {
        const auto frame = [] { g_App->m_TaskManager->UpdateAllTasks(20); };
        for (size_t i = 0; i < changes.size() && scene; ++i)
        {
            scene = ScreenWays::Make(scene, changes[i], frame, SETTLED_FRAMES);
            EXPECT_TRUE(scene) << way << ": change " << i + 1 << " did not end";
        }
        return scene;
    }

    // What the screen reached again holds against what it held reached directly.
    static void ExpectHoldsNoMore(const ScreenWays::HeldSections& direct, const ScreenWays::HeldSections& again,
                                  const std::string& screen)
    {
        const std::vector<std::string>& startup = g_App->GetStartupSections();
        for (const auto& entry : again)
        {
            const std::string& name = entry.first;
            const auto found = direct.find(name);
            if (found == direct.end())
            {
                ADD_FAILURE() << screen << ": the section \"" << name << "\" is loaded, reached directly it is not";
                continue;
            }
            // Those loaded for the whole game keep what any screen drew of them.
            if (std::find(startup.begin(), startup.end(), name) != startup.end())
                continue;
            EXPECT_LE(entry.second.textureBytes, found->second.textureBytes) << screen << ", section " << name;
            EXPECT_LE(entry.second.unpackedBytes, found->second.unpackedBytes) << screen << ", section " << name;
        }
    }

    fs::path m_PreviousFolder;
};

TEST_F(ScreenReturnDisplay, TheMenuAndTheWorldMapHoldWhatADirectVisitHolds)
{
    using namespace ScreenWays;
    Scene* scene = ShowGameScreen(GameScreens()[0], SETTLED_FRAMES);
    ASSERT_TRUE(scene);
    const HeldSections menu = HeldBySections();
    scene = Walk(scene, {ToWorldMap}, "the world map from the menu");
    ASSERT_TRUE(scene);
    const HeldSections worldMap = HeldBySections();

    struct Way
    {
        const char* label;
        std::vector<Change> changes;
    };
    const Way ways[] = {
        {"quick play and its level", {ToMenu, ToQuickPlay, ToQuickPlayLevel, ToMenu}},
        {"land 1, a level and its shop", {ToLand(1), ToNode(NODE_CLASSIC), BackToLandMap, ToNode(NODE_SHOP), ToMenu}},
    };
    for (const Way& way : ways)
    {
        scene = Walk(scene, way.changes, way.label);
        ASSERT_TRUE(scene);
        ExpectHoldsNoMore(menu, HeldBySections(), std::string("the menu after ") + way.label);
        scene = Walk(scene, {ToWorldMap}, way.label);
        ASSERT_TRUE(scene);
        ExpectHoldsNoMore(worldMap, HeldBySections(), std::string("the world map after ") + way.label);
    }
}
} // namespace
