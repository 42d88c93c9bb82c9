// The quit question drawn from the game's real data, in a real window: its
// frame, texts and answers, as a player sees it. The picture is kept in the
// build tree's test output.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogYesNo.h"
#include "input/CancelMessage.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "core/TaskManager.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "game/display/GameTreePicture.h"
#include "graphics/Renderer.h"
#include "game/display/GameOnItsData.h"
#include "main/QuarrixApp.h"
#include "media/display/SuiteWindow.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/Wait.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// A game scene as far as quitting goes.
class QuitScene : public Scene
{
public:
    // The base class takes the scene manager from g_App, so g_App must be set and its manager
    // created before a QuitScene is constructed. The test does both before its new QuitScene().
    QuitScene() : Scene(g_App->m_SceneManager) {}
    // The scene answers a close request by opening the question, and the test then finds the
    // request cancelled.
    bool HandleCloseMessage() override
    {
        // The cast is unchecked, so g_App has to hold a QuarrixApp or a class derived from it.
        static_cast<QuarrixApp&>(*g_App).ShowQuitMessage();
        return true;
    }
};

class QuitQuestionDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
        UseWindowedSettings();
        // The current folder belongs to the whole process, so it is kept here and put back in
        // TearDown for the tests that follow.
        m_PreviousFolder = fs::current_path();
    }

    void TearDown() override
    {
        // The app is released while the SDL backend is still installed, so whatever it destroys
        // can still reach that backend. Swapping these two steps would leave it with the headless
        // one.
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // The game tree drawn into the back buffer over magenta, as 0xRRGGBB rows from the top.
    std::vector<uint32_t> Draw(int width, int height) { return DrawGameTree("game-quit-question", width, height); }

    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(QuitQuestionDisplay, TheQuestionShowsItsFrameTextsAndAnswers)
{
    auto app = std::make_shared<DataFolderApp>();
    // The local pointer and g_App share one app. g_App is set before the factories and the
    // start-up run, because QuitScene and other game code find the app through it.
    g_App = app;
    app->CreateObjectFactory();
    app->m_ObjectFactory->SetFactory("QuitScene", std::make_shared<NodeFactory<QuitScene>>());
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());
    app->SetupApplication();
    app->InitializeBeforeMainLoop();
    ASSERT_TRUE(app->m_Renderer && app->m_GameWindow);
    const int width = app->m_GameWindow->GetWidth();
    const int height = app->m_GameWindow->GetHeight();
    // The size is fixed because later checks use plain pixel numbers, such as the centring on
    // 1024.
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);

    SmartPtr<Scene> scene(new QuitScene());
    app->m_SceneManager->AddScene("SCENE_QUIT", scene);
    app->m_SceneManager->GotoScene("SCENE_QUIT");
    for (int i = 0; i < 3; ++i)
        app->m_TaskManager->Update();
    // The message and the test share this object, so a cancellation made while the message is
    // handled can be read here afterwards.
    auto request = std::make_shared<CancelMessage>();
    app->m_MessageBus->SendMessage(Message(MSG_CLOSE_REQUEST, request));
    EXPECT_TRUE(request->IsCancelled());
    for (int i = 0; i < 3; ++i)
        app->m_TaskManager->Update();
    auto* question = dynamic_cast<DialogYesNo*>(scene->GetDialog("CTEXT_QUESTION_QUIT"));
    ASSERT_TRUE(question);
    // It fades in over a quarter of a second.
    ASSERT_TRUE(TestSupport::WaitForMs([&] { return question->GetColor().a >= 1.0f; },
                                       [&] { app->m_TaskManager->Update(); }, 20000));
    // The wait ends at 1 or more; this also demands that the fade does not overshoot.
    ASSERT_EQ(question->GetColor().a, 1.0f);

    const std::vector<uint32_t> pixels = Draw(width, height);
    // Rows lie one after another from the top, so (100, 100) is element 100 * 1024 + 100 = 102500.
    // The coordinates are not range-checked.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
    auto point = [](GameNode* node, float x, float y) {
        const Point_t<float> p = node->ToGlobal(x, y);
        return std::make_pair(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Centred; the answers' normal frames are a green and a red pill, below the message.
    const auto corner = point(question, 0, 0);
    EXPECT_EQ(corner.first, (1024 - static_cast<int>(question->GetWidth())) / 2);
    // True when the channel (0 red, 1 green, 2 blue) exceeds both others by more than 40. For
    // 0x20A030 and channel 1, green 160 is compared with blue 48 + 40 and red 32 + 40, so it
    // counts as green.
    auto colour = [](uint32_t rgb, int channel) {
        const int c[] = {static_cast<int>(rgb >> 16) & 0xFF, static_cast<int>(rgb >> 8) & 0xFF,
                         static_cast<int>(rgb) & 0xFF};
        return c[channel] > c[(channel + 1) % 3] + 40 && c[channel] > c[(channel + 2) % 3] + 40;
    };
    const auto yes = point(question->GetButtonYes(), 16, 24);
    const auto no = point(question->GetButtonNo(), 16, 24);
    EXPECT_TRUE(colour(at(yes.first, yes.second), 1)) << std::hex << at(yes.first, yes.second);
    EXPECT_TRUE(colour(at(no.first, no.second), 0)) << std::hex << at(no.first, no.second);
    const auto message = point(question->GetMessage(), 0, question->GetMessage()->GetHeight());
    EXPECT_GT(yes.second, message.second) << "below the message";
    EXPECT_NE(at(corner.first + 240, corner.second + 8), 0xFF00FFu) << "the frame is drawn";
    // Magenta is what the buffer was cleared to, so a pixel still holding it was not drawn on.
    EXPECT_EQ(at(100, 100), 0xFF00FFu) << "nothing outside the dialog";
    // The header and message put light glyph pixels on the dark frame.
    int light = 0;
    // The scan ends at yes.second - 24, the top of the Yes button, so its caption is not counted.
    // Green and blue must both exceed 192, which magenta with its green of 0 cannot meet.
    for (int y = corner.second + 20; y < yes.second - 24; ++y)
        for (int x = corner.first + 20; x < corner.first + 460; ++x)
            if ((at(x, y) & 0xFF) > 0xC0 && ((at(x, y) >> 8) & 0xFF) > 0xC0)
                ++light;
    EXPECT_GT(light, 200) << "texts are shown";
}
