// The developer launch screen on the game's own data and art, in the suite's
// window: its buttons show, and a player's click, made by xdotool on the
// window, reaches the scene through the platform's events and starts classic
// at level 1. The play scene is a recording stand-in that the test's own store
// describes after the game's, so it stands whatever the game's data describes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/RecordingPlayScene.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/DataManager.h"
#include "main/QuarrixApp.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneMap.h"
#include "sprite/Button.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
const char* const TITLE = "Quarrix launch screen";

// The play scene the test starts, and a transition that does not wait for
// the play sections, which this test never loads.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <TestPlayScene id="SCENE_GAME_CLASSIC" width="1024" height="768" />
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

// The game's classes, its stores and both resource lists on the suite's
// window, renderer and message bus; the platform's events go to the game's view.
class LaunchDataFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetFactory("TestPlayScene", std::make_shared<NodeFactory<RecordingPlayScene>>());

        const std::string scratch = TestSupport::MakeScratchDir("launch-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        g_App->m_DataManager->AddFile("properties/scenes.xml");
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();
    }
};

class SceneMapDisplay : public DisplayFixture<LaunchDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    // The platform's pending events, then a frame with the scene switch and a drawing.
    void Frame()
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        DrawTree(m_Driver, Color(0xFF000000u));
    }
};
} // namespace

TEST_F(SceneMapDisplay, TheButtonsShowAndAClickOnClassicStartsItAtLevelOne)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    Load("default");
    Load("scenemap");
    SceneMap* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
    ASSERT_TRUE(map);
    m_Manager->GotoScene(map);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_EQ(m_Manager->GetCurrentScene(), map);
    const Shot shot;
    shot.Save("game-launch-screen");

    // Every button in its place, drawn: its body in the colour of its
    // column and its caption in white on it.
    for (const SceneMap::Launch& launch : SceneMap::LAUNCHES)
    {
        SCOPED_TRACE(launch.button);
        auto* button = dynamic_cast<Button*>(map->GetChild(launch.button, true));
        ASSERT_TRUE(button);
        const int x = static_cast<int>(button->GetScreenX());
        const int y = static_cast<int>(button->GetScreenY());
        const int w = static_cast<int>(button->GetWidth());
        const int h = static_cast<int>(button->GetHeight());
        ASSERT_GT(w, 100);
        ASSERT_GT(h, 30);
        int white = 0;
        for (int py = y + 4; py < y + h - 4; ++py)
            for (int px = x + 10; px < x + w - 10; ++px)
            {
                const Rgb c = shot.At(px, py);
                white += c.r > 225 && c.g > 225 && c.b > 225;
            }
        EXPECT_GT(white, 40) << "a caption on the button";
        const Rgb body = shot.At(x + 6, y + h / 2);
        EXPECT_GT(std::max({body.r, body.g, body.b}) - std::min({body.r, body.g, body.b}), 60)
            << "a coloured body, not the grey-blue backdrop";
    }

    // A player's click on classic, through the window.
    ASSERT_TRUE(UseWindowInput());
    ASSERT_TRUE(ClickOn(map->GetChild("BUTTON_PLAY_CLASSIC", true)));
    RecordingPlayScene* game = nullptr;
    TestSupport::WaitFor(
        [&] { return (game = dynamic_cast<RecordingPlayScene*>(m_Manager->GetScene("SCENE_GAME_CLASSIC"))) != nullptr; },
        [this] { Frame(); }, 150);
    ASSERT_TRUE(game) << "the click did not start classic";
    EXPECT_EQ(game->Calls(), std::vector<std::string>{"SetMode 0"});
    EXPECT_EQ(game->m_Level, 1);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_Manager->GetCurrentScene() == game; }, [this] { Frame(); }, 200))
        << "the play scene is shown after the transition";
}
