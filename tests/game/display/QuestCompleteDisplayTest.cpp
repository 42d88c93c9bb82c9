// The quest's end and the copy-costume dialog on the game's real data in a
// real window, started from the developer launch screen as the developer row
// starts them: the sequence shows the titles, drops the avatar onto its stage
// and rolls the credits, and the roll's end leads to the main menu; the copy
// button of the dialog puts the avatar code on the system clipboard, read
// back through SDL. Every wait is bounded and on the real clock; the pictures
// stay in the build tree's test output.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "dialogs/DialogCopyCostume.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameTreePicture.h"
#include "graphics/Renderer.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "media/display/SuiteWindow.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"
#include "scene/SyntheticInput.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneQuestComplete.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "window/GameWindow.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
const uint32_t WAIT_MS = 20000;

class QuestCompleteDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseScratchHome("quest-complete-display");
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_PlayerManager);
        m_Input = std::make_unique<SyntheticInput>(app->m_MessageBus, app->m_GameWindow);

        // A dressed profile: a land costume, a bare face and a special set.
        m_Player = std::make_shared<QuarrixPlayer>(UTF8String("Ann"));
        m_Player->m_AvatarNames.clear();
        for (const char* name : {"SPN_1_1", "OUTFIT_NAKED_FACE", "2_1_3"})
            m_Player->m_AvatarNames.push_back(UTF8String(name));
        m_Player->m_AvatarColorIndex = 4;
        app->m_PlayerManager->AddPlayer(m_Player);
        ASSERT_EQ(app->m_PlayerManager->GetCurrentPlayer(), m_Player) << "a fresh folder has no other profile";

        // The game's own start: splash, loading, then the main menu, from
        // which the developer launch screen is opened.
        ASSERT_TRUE(WaitUntil([] { return Current() && Current()->GetName() == "SCENE_SELECTION" && Current()->IsActive(); }, 60000))
            << "the main menu comes after the start-up screens";
        for (const char* section : {"default", "scenemap", "avatarlarge", "sceneselection"})
            Load(section);
        m_Map = dynamic_cast<SceneMap*>(app->m_SceneManager->CreateScene("SCENE_MAP", ""));
        ASSERT_TRUE(m_Map);
        app->m_SceneManager->GotoScene(m_Map);
        ASSERT_TRUE(WaitUntil([this] { return Current() == m_Map && m_Map->IsActive(); }));
    }

    void TearDown() override
    {
        m_Input.reset();
        m_Player.reset();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    static Scene* Current() { return g_App->m_SceneManager->GetCurrentScene(); }

    // Frames on the real clock until the condition holds, at most WAIT_MS.
    static bool WaitUntil(const std::function<bool()>& done, uint32_t limit = WAIT_MS)
    {
        return TestSupport::WaitForMs(done, [] { g_App->m_TaskManager->Update(); }, static_cast<int>(limit));
    }

    static void Frames(uint32_t ms)
    {
        WaitUntil([] { return false; }, ms);
    }

    void Load(const char* section)
    {
        ResourceManager& resources = *g_App->m_ResourceManager;
        EXPECT_TRUE(WaitUntil([&] { return !resources.WaitingFor(section, true); })) << section;
    }

    // The game tree drawn and kept as a picture, with the other suites'
    // pictures among the test artefacts too; 0xRRGGBB rows from the top.
    std::vector<uint32_t> Draw(const std::string& picture)
    {
        return DrawGameTree(picture, g_App->m_GameWindow->GetWidth(), g_App->m_GameWindow->GetHeight(), true);
    }

    // A click in the middle of the button, as the window's events bring it.
    void ClickButton(GameNode* parent, const char* name)
    {
        auto* button = dynamic_cast<Button*>(parent->GetChild(name, true));
        ASSERT_TRUE(button) << name;
        const auto middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        m_Input->Click(middle.x, middle.y);
        Frames(50);
    }

    std::unique_ptr<SyntheticInput> m_Input;
    std::shared_ptr<QuarrixPlayer> m_Player;
    SceneMap* m_Map = nullptr;
    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(QuestCompleteDisplay, TheSequenceDropsTheAvatarRollsTheCreditsAndEndsInTheMainMenu)
{
    ClickButton(m_Map, "BUTTON_QUEST_COMPLETE");
    SceneQuestComplete* quest = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        quest = dynamic_cast<SceneQuestComplete*>(Current());
        return quest && quest->IsActive();
    })) << "the quest's end opens from the launch screen";
    AvatarSprite* avatar = quest->GetAvatar();
    ASSERT_TRUE(avatar);
    const float startY = avatar->GetY();
    const auto& lines = quest->GetCreditLabels();
    ASSERT_FALSE(lines.empty());

    // The script shows the titles and drops the avatar 1375 down onto its stage.
    auto* name = dynamic_cast<Label*>(quest->GetChild("PLAYER_NAME", true));
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->GetText()), "Ann");
    ASSERT_TRUE(WaitUntil([&] { return avatar->GetY() >= startY + 1375.0f - 0.5f; })) << avatar->GetY();
    ASSERT_TRUE(WaitUntil([&] { return name->IsVisible(); }));
    // The fades of the titles are over by now.
    Frames(900);
    const std::vector<uint32_t> landed = Draw("quest-complete-landed");
    EXPECT_FALSE(lines.front()->IsVisible()) << "the credits wait for the script";

    // The script asks for the roll; the lines come up from below the picture.
    ASSERT_TRUE(WaitUntil([&] { return Current() != quest || lines.front()->IsVisible(); }));
    ASSERT_EQ(Current(), quest) << "the script sends the roll; the scene stays";
    const float firstStart = lines.front()->GetY();
    ASSERT_TRUE(WaitUntil([&] { return Current() != quest || lines.front()->GetY() < 620.0f; }));
    ASSERT_EQ(Current(), quest) << "the credits roll in the scene; now " << (Current() ? Current()->GetName() : "none");
    EXPECT_LT(lines.front()->GetY(), firstStart);
    Draw("quest-complete-credits");

    // The roll's end, brought forward: the way out runs and the main menu comes.
    Animate::Finish(SceneQuestComplete::GROUP_MOVE_TO_MAIN_MENU);
    ASSERT_TRUE(WaitUntil([] { return Current() && Current()->GetName() == "SCENE_SELECTION" && Current()->IsActive(); }))
        << "the main menu follows the credits";
    EXPECT_FALSE(g_App->m_SceneManager->GetScene(SceneQuestComplete::SCENE_QUEST_COMPLETE))
        << "the quest's end left the scene manager";
    Frames(300);
    Draw("quest-complete-main-menu");
}

TEST_F(QuestCompleteDisplay, TheCopyButtonPutsTheAvatarCodeOnTheClipboard)
{
    ClickButton(m_Map, SceneMap::BUTTON_COPY_COSTUME);
    auto* dialog = dynamic_cast<DialogCopyCostume*>(m_Map->GetDialog("DIALOG_COPY_COSTUME"));
    ASSERT_TRUE(dialog) << "the dialog opens from the launch screen";
    auto* code = dynamic_cast<Label*>(dialog->GetChild("AVATAR_CODE", true));
    ASSERT_TRUE(code);
    EXPECT_EQ(std::string(code->GetText()), "9_1_1:0_0_2:2_1_3:4");
    ASSERT_TRUE(dialog->GetAvatar());
    EXPECT_EQ(dialog->GetAvatar()->GetColorIndex(), 4);
    Frames(1200);
    Draw("copy-costume-dialog");

    Platform::SetTextOnClipboard(nullptr, "something else");
    ASSERT_EQ(std::string(Platform::GetTextFromClipboard(nullptr)), "something else");
    // A click lost to a busy server is repeated, within the bound.
    ASSERT_TRUE(WaitUntil([&] {
        ClickButton(dialog, "BUTTON_COPY_COSTUME");
        return std::string(Platform::GetTextFromClipboard(nullptr)) == "9_1_1:0_0_2:2_1_3:4";
    })) << std::string(Platform::GetTextFromClipboard(nullptr));
    EXPECT_TRUE(m_Map->GetDialog("DIALOG_COPY_COSTUME")) << "the dialog stays open";

    ClickButton(dialog, "BUTTON_OK");
    EXPECT_TRUE(WaitUntil([&] { return !m_Map->GetDialog("DIALOG_COPY_COSTUME"); })) << "OK closes it";
}
