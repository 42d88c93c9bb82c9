// Screens reached again after a way through other screens hold what they
// hold when reached directly: no resource section loaded that the direct
// visit lacks, and in every section no more textures or unpacked pictures.
// The main menu and the world map, where a way starts over, let go of the
// sections the way left loaded; a land map keeps the play scenes' section
// for its next level, but not the textures the level and the shop's
// transition made of it. One game on the build's data, every change made as
// a player makes it, through the game's own transitions.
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
// The play scenes' common section, which a land map keeps for its next level.
const char* const PLAY_SECTION = "scenegamebase";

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

    // What the screen reached again holds against what it held reached
    // directly: no section loaded that the direct visit lacks, and in the
    // sections not loaded for the whole game no more textures or unpacked
    // pictures.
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
            if (std::find(startup.begin(), startup.end(), name) == startup.end())
                ExpectNoMoreIn(found->second, entry.second, screen + ", section " + name);
        }
    }

    static void ExpectNoMoreIn(const ScreenWays::Held& direct, const ScreenWays::Held& again, const std::string& where)
    {
        EXPECT_LE(again.textureBytes, direct.textureBytes) << where;
        EXPECT_LE(again.unpackedBytes, direct.unpackedBytes) << where;
    }

    // The textures of one section, which the screen does not draw from.
    static void ExpectTexturesNoMore(const ScreenWays::HeldSections& direct, const ScreenWays::HeldSections& again,
                                     const std::string& section, const std::string& screen)
    {
        const auto before = direct.find(section), after = again.find(section);
        EXPECT_LE(after == again.end() ? 0 : after->second.textureBytes,
                  before == direct.end() ? 0 : before->second.textureBytes)
            << screen << ", section " << section;
    }

    fs::path m_PreviousFolder;
};

TEST_F(ScreenReturnDisplay, ScreensReachedAgainHoldWhatADirectVisitHolds)
{
    using namespace ScreenWays;
    Scene* scene = ShowGameScreen(GameScreens()[0], SETTLED_FRAMES);
    ASSERT_TRUE(scene);
    const HeldSections menu = HeldBySections();
    scene = Walk(scene, {ToWorldMap}, "the world map from the menu");
    ASSERT_TRUE(scene);
    const HeldSections worldMap = HeldBySections();
    scene = Walk(scene, {ToLand(1)}, "land 1 from the world map");
    ASSERT_TRUE(scene);
    const HeldSections land = HeldBySections();

    scene = Walk(scene, {ToNode(NODE_CLASSIC), BackToLandMap}, "a level of land 1");
    ASSERT_TRUE(scene);
    // What the map shows depends on where the way left it; what it keeps for
    // its next level shows nowhere.
    ExpectTexturesNoMore(land, HeldBySections(), PLAY_SECTION, "land 1 after a level");
    scene = Walk(scene, {ToNode(NODE_SHOP), Command("BUTTON_WARDROBE"), Command("DONE"), Command("EXIT_SHOP")},
                 "land 1's shop and the wardrobe");
    ASSERT_TRUE(scene);
    ExpectTexturesNoMore(land, HeldBySections(), PLAY_SECTION, "land 1 after its shop and the wardrobe");

    struct Way
    {
        const char* label;
        std::vector<Change> changes;
    };
    const Way ways[] = {
        {"land 1", {ToMenu}},
        {"quick play and its level", {ToMenu, ToQuickPlay, ToQuickPlayLevel, ToMenu}},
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
