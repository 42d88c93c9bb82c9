// The game's dialogs drawn from the game's real data in a real window, at
// rest after their drop-in or fade-in, as a player sees them. Each picture is
// kept in the build tree's test output.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogPause.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameTreePicture.h"
#include "graphics/Renderer.h"
#include "main/QuarrixApp.h"
#include "node/GameTree.h"
#include "media/display/SuiteWindow.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "sprite/Button.h"
#include "utils/NumberLabel.h"
#include "window/GameWindow.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Each test gets a freshly started game and a scene of its own. It constructs dialogs in that
// scene, sets them up, activates them, lets real time pass, then judges them by single pixels of a
// drawn picture. Pixel lookups take rows as 1024 wide, while Draw passes on the window's actual
// size, so the two have to agree.
class GameDialogsDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        // A fatal assertion ends only the function it stands in, so SetUp has to stop here itself
        // before app is dereferenced.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow);
        m_Scene = SmartPtr<Scene>(new Scene(app->m_SceneManager));
        app->m_SceneManager->AddScene("SCENE_DIALOGS", m_Scene);
        app->m_SceneManager->GotoScene("SCENE_DIALOGS");
        Frames(200);
    }

    void TearDown() override
    {
        // The fixture's hold on the scene goes first, while the app still exists, and the headless
        // backend is installed only once the app has been released. After a failed SetUp
        // googletest still calls this, and resetting an empty m_Scene does nothing.
        m_Scene.reset();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // Frames on the real clock for about ms.
    void Frames(uint32_t ms)
    {
        // The unsigned difference stays right even if the millisecond counter wraps between the
        // two readings.
        const uint32_t start = Platform::GetMilliseconds();
        while (Platform::GetMilliseconds() - start < ms)
            g_App->m_TaskManager->Update();
    }

    // The game tree drawn over magenta and kept as a picture; 0xRRGGBB rows from the top.
    std::vector<uint32_t> Draw(const std::string& picture)
    {
        return DrawGameTree(picture, g_App->m_GameWindow->GetWidth(), g_App->m_GameWindow->GetHeight());
    }

    // The pixel under the middle of a child of the dialog; on a button, left of its caption.
    static uint32_t Middle(const std::vector<uint32_t>& pixels, GameNode* dialog, const char* child)
    {
        auto* sprite = dynamic_cast<Sprite*>(dialog->GetChild(child, true));
        // A fatal assertion can't be used in a function that returns a value, so a missing child
        // is recorded here and 0 is returned. Black has no leading channel, so a Dominant check on
        // it fails too.
        EXPECT_TRUE(sprite) << child;
        if (!sprite)
            return 0;
        // A button is probed 16 units in from its left edge, where the caption's letters don't
        // decide the colour; other sprites are probed at half their width.
        const float x = dynamic_cast<Button*>(sprite) ? 16.0f : sprite->GetWidth() / 2;
        const Point_t<float> p = sprite->ToGlobal(x, sprite->GetHeight() / 2);
        // Rows run from the top, so point (512, 300) is entry 300 * 1024 + 512 = 307712. The point
        // has to lie inside the window.
        return pixels[static_cast<size_t>(p.y) * 1024 + static_cast<size_t>(p.x)];
    }

    // True when the channel leads both others by more than 40. 0x30C040 is 48, 192, 64, so green
    // passes. Greys fail for each channel, and so does the magenta background, whose red and blue
    // are equal.
    static bool Dominant(uint32_t rgb, int channel)
    {
        const int c[] = {static_cast<int>(rgb >> 16) & 0xFF, static_cast<int>(rgb >> 8) & 0xFF,
                         static_cast<int>(rgb) & 0xFF};
        return c[channel] > c[(channel + 1) % 3] + 40 && c[channel] > c[(channel + 2) % 3] + 40;
    }

    SmartPtr<Scene> m_Scene;
    // The working folder to return to; TearDown makes it current again.
    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(GameDialogsDisplay, EachDialogRestsInTheMiddleWithItsContent)
{
    struct Case
    {
        const char* dialog;
        // Runs between construction and activation. A nullptr entry becomes an empty function,
        // which tests false and is skipped.
        std::function<void(Dialog&)> configure;
        const char* coloured; // a child whose middle shows a saturated colour
        int channel;          // 0 red, 1 green, 2 blue
    } cases[] = {
        {"DIALOG_MODE_INTRO", [](Dialog& d) { dynamic_cast<DialogModeIntro&>(d).SetIndex(0); }, "MODE_ICONS_BG", 2},
        {"DIALOG_MODE_INTRO", [](Dialog& d) { dynamic_cast<DialogModeIntro&>(d).SetIndex(3); }, "MODE_ICONS_BG", 0},
        {"DIALOG_SECONDARY_INTRO",
         [](Dialog& d) { dynamic_cast<DialogSecondaryObjectiveDescription&>(d).SetSecondaryObjectiveInformation(4, 80); },
         "BONUS_ICON", 0},
        {"DIALOG_PAUSE", nullptr, "BUTTON_RESUME", 1},
        {"DIALOG_EXIT_LEVEL", nullptr, "BUTTON_EXIT", 1},
        {"DIALOG_EXIT_LEVEL", nullptr, "BUTTON_CANCEL", 0},
        {"DIALOG_HIDDEN_OUTFIT_INTRO", nullptr, "BUTTON_CONTINUE", 1},
        {"DIALOG_OPENING_STORY", nullptr, "BUTTON_OK", 2},
        {"DIALOG_QUEST_RETRY", nullptr, "BUTTON_RETRY", 1},
        {"DIALOG_RETRY", nullptr, "BUTTON_RETRY", 1},
        {"DIALOG_COMPLETE_B",
         [](Dialog& d) {
             auto& panel = dynamic_cast<DialogLevelComplete&>(d);
             panel.m_FinalScore = 4321;
             panel.m_CoinsEarned = 30;
             panel.m_Accuracy = 87.5f;
         },
         "BUTTON_CONTINUE", 1},
    };
    // Numbers the pictures, so the two DIALOG_MODE_INTRO cases don't overwrite each other's file.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Dialog* dialog = m_Scene->ConstructDialog(c.dialog);
        ASSERT_TRUE(dialog);
        if (c.configure)
            c.configure(*dialog);
        m_Scene->ActivateDialog(dialog);
        // Position and pixels are only meaningful once the dialog has come to rest, so this wait
        // has to outlast its entrance.
        Frames(900);
        const std::vector<uint32_t> pixels = Draw("game-dialog-" + std::to_string(index++) + "-" + c.dialog);
        const Point_t<float> corner = dialog->ToGlobal(0, 0);
        // A dialog 600 wide should have its left edge at (1024 - 600) / 2 = 212, give or take 1.
        EXPECT_NEAR(corner.x, (1024 - dialog->GetWidth()) / 2, 1.0f) << "centred";
        EXPECT_GT(corner.y, 0.0f) << "dropped all the way in";
        // Magenta is what the tree is drawn over, so finding it here would mean that nothing
        // covered this point.
        const uint32_t frame = pixels[static_cast<size_t>(corner.y + 12) * 1024 + static_cast<size_t>(corner.x + 200)];
        EXPECT_NE(frame, 0xFF00FFu) << "the frame is drawn";
        const uint32_t shown = Middle(pixels, dialog, c.coloured);
        EXPECT_TRUE(Dominant(shown, c.channel)) << c.coloured << " " << std::hex << shown;
        m_Scene->RemoveDialog(dialog);
        Frames(50);
    }
}

TEST_F(GameDialogsDisplay, TheLevelCompletePanelCountsTheScoreInViewWhileTheLowerRowsWait)
{
    auto* panel = dynamic_cast<DialogLevelComplete*>(m_Scene->ConstructDialog("DIALOG_COMPLETE"));
    ASSERT_TRUE(panel);
    panel->m_StartScore = 0;
    panel->m_FinalScore = 12345;
    panel->m_CoinsEarned = 40;
    panel->m_BonusGoalType = 4;
    panel->m_BonusGoalAchieved = true;
    panel->m_Accuracy = 87.5f;
    m_Scene->ActivateDialog(panel);
    // The wait has to end while the score is still rolling; a change to the panel's timing can
    // push it outside that span.
    Frames(1400);
    const std::vector<uint32_t> pixels = Draw("game-dialog-level-complete-rolling");
    const int shown = dynamic_cast<NumberLabel*>(panel->GetChild("NUM_TOTAL_SCORE", true))->GetNumber();
    EXPECT_GT(shown, 0) << "counting";
    EXPECT_LT(shown, 12345) << "still counting";
    EXPECT_TRUE(panel->IsAnimating());
    EXPECT_TRUE(Dominant(Middle(pixels, panel, "BUTTON_CONTINUE"), 1));
    // CONTINUE shows every row at once.
    panel->HandleCommand("CONTINUE", nullptr);
    Frames(100);
    const std::vector<uint32_t> shownAll = Draw("game-dialog-level-complete-continued");
    // Both pictures are read at the coin row's middle, so a changed colour there shows the row
    // appearing. A missing child would give 0 twice and fail.
    EXPECT_NE(Middle(shownAll, panel, "COINS"), Middle(pixels, panel, "COINS")) << "the coin row came into view";
    m_Scene->RemoveDialog(panel);
}

// The leave question opens over the options menu as the help and settings
// do: the menu's frame dims behind it, and its two answers are told apart as
// the question box's are, leaving green and staying red.
TEST_F(GameDialogsDisplay, TheLeaveQuestionDimsTheMenuBehindItAndColoursItsAnswers)
{
    auto* menu = dynamic_cast<DialogMenu*>(m_Scene->ConstructDialog(DialogMenu::NAME));
    ASSERT_TRUE(menu);
    menu->SetType(0);
    m_Scene->ActivateDialog(menu);
    Frames(900);
    // The menu's frame above the question, beside its title.
    const Point_t<float> corner = menu->ToGlobal(0, 0);
    // One index serves both pictures. With the menu's corner at (200, 100) it is 130 * 1024 + 220
    // = 133340.
    const size_t probe = static_cast<size_t>(corner.y + 30) * 1024 + static_cast<size_t>(corner.x + 20);
    const uint32_t alone = Draw("game-dialog-menu-alone")[probe];

    menu->HandleCommand("BUTTON_QUICKPLAY", nullptr);
    Dialog* question = m_Scene->GetDialog(DialogMenu::DIALOG_EXIT_LEVEL);
    ASSERT_TRUE(question) << "quick play asks before the game is left";
    Frames(300);
    const std::vector<uint32_t> pixels = Draw("game-dialog-leave-over-menu");
    // Were the question to cover the probe, the comparison below would measure its frame instead
    // of the menu's.
    ASSERT_LT(corner.y + 30, question->ToGlobal(0, 0).y) << "the probe lies above the question";
    const auto brightness = [](uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); };
    // Requires less than three quarters of the former brightness without dividing: a sum of 400
    // before has to fall below 300.
    EXPECT_LT(brightness(pixels[probe]) * 4, brightness(alone) * 3)
        << std::hex << pixels[probe] << " against " << alone << ": the menu behind the question is dimmed";
    EXPECT_TRUE(Dominant(Middle(pixels, question, "BUTTON_EXIT"), 1));
    EXPECT_TRUE(Dominant(Middle(pixels, question, "BUTTON_CANCEL"), 0));
}
