#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "game/FrontEndFixture.h"
#include "io/PlayerManager.h"
#include "main/GameBoardClassic.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "resources/ResourceManager.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogPause.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Dialog.h"
#include "support/Wait.h"

namespace PlayTest
{
// A board that counts the rows the space bar pushes up instead of pushing them.
class CountingBoard : public GameBoardClassic
{
public:
    void PushUpRowFromSpaceBar() override { ++m_Pushes; }
    void SetCursorOver(bool over) { m_CursorOverBoard = over; }
    int m_Pushes = 0;
};

// The play scene built from the game's descriptions, with the level-flow steps
// other parts fill recorded instead of run, and a seam for its boards.
class TestPlayScene : public SceneGameBase
{
public:
    void StartGame(int level) override
    {
        Record("StartGame " + std::to_string(level));
        SceneGameBase::StartGame(level);
    }
    void DisplayChallengeTitle() override { Record("DisplayChallengeTitle"); }
    void DisplaySecondaryObjectiveIntroDialog() override { Record("DisplaySecondaryObjectiveIntroDialog"); }
    void OnLevelCompleteSequenceDone() override { Record("OnLevelCompleteSequenceDone"); }
    void UnlockLevel() override { Record("UnlockLevel"); }
    void OnLevelCompleteDialogClosed() override { Record("OnLevelCompleteDialogClosed"); }
    void SetHighScores(bool ask) override { Record(std::string("SetHighScores ") + (ask ? "true" : "false")); }
    void ShowRetryDialog() override { Record("ShowRetryDialog"); }
    void ReplayLevel() override { Record("ReplayLevel"); }
    void TransitionBackToLandMap(bool first, bool second, int code) override
    {
        Record("TransitionBackToLandMap " + std::to_string(first) + " " + std::to_string(second) + " " +
               std::to_string(code));
    }
    void SendGameBoardCommand(const std::string& command) override
    {
        Record("SendGameBoardCommand " + command);
        SceneGameBase::SendGameBoardCommand(command);
    }
    void EnableUndoButton(bool enabled) override
    {
        Record(std::string("EnableUndoButton ") + (enabled ? "true" : "false"));
    }
    void CreateGameBoards() override
    {
        if (m_MakeBoards)
            m_MakeBoards(*this);
        else
            SceneGameBase::CreateGameBoards();
    }

    TZ2::Dialog* Open(const std::string& name) { return OpenDialog(name); }

    GameBoardBase* Add(GameBoardBase* board, float x = 340.0f, float y = 23.0f)
    {
        return AddBoard(board, 1.0f, x, y, false);
    }
    void Record(const std::string& call) { m_Calls.push_back(call); }
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& each : m_Calls)
            n += each == call;
        return n;
    }

    float Accuracy() const { return m_Accuracy; }
    int ScoreAtLevelStart() const { return m_ScoreAtLevelStart; }
    bool DialogOpen() const { return m_DialogOpen; }
    bool AnyRequest() const { return m_PauseRequest || m_MenuRequest || m_FocusLostRequest; }
    void SetHighScoreDialogOpen(bool open) { m_HighScoreDialogOpen = open; }
    void SetHeldBlock(BlockSprite* block) { m_HeldBlock = block; }
    NumberLabel* LinesLabel() const { return m_LinesLabel.get(); }
    NumberLabel* ScoreLabel() const { return m_ScoreLabel.get(); }
    AvatarSprite* Avatar() const { return m_Avatar.get(); }

    std::vector<std::string> m_Calls;
    std::function<void(TestPlayScene&)> m_MakeBoards;
};

// The game's application on a manual clock over a copy of the game's data: its
// strings, its play scenes and its resource lists, with the stand-in dialogs
// in a store read last, so that they replace any real description of theirs.
// The play scenes build as TestPlayScene; the random generator is seeded.
class PlaySceneFixture : public GameTest::FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // The fixture's own files (an empty engine configuration) stay.
        std::filesystem::copy(QUARRIX_DATA_DIR, m_Root + "/data",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }

    void StartPlay()
    {
        Write("data/testplay.xml",
              "<root><Node id=\"scenes\">"
              "<StandInQuickPlay id=\"SCENE_QUICKPLAY\" width=\"1024\" height=\"768\" />"
              "</Node></root>");
        GameTest::TestQuarrixApp& app =
            StartGame("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                      "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                      "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                      "<Node name=\"inputhandler\"/><Node name=\"renderer\"/>"
                      "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                      "<Node file=\"properties/dialogs.xml\"/><Node file=\"properties/scenes.xml\"/>"
                      "<Node file=\"properties/scenegame.xml\"/><Node file=\"testplay.xml\"/></Vector></Node>"
                      "<Node name=\"particlemanager\"/><Node name=\"scenemanager\"/>");
        app.m_ObjectFactory->SetFactory("SceneGameBase", std::make_shared<TZ2::NodeFactory<TestPlayScene>>());
        TZ2::Random::CreateInstance(20261218);
        app.m_PlayerManager = std::make_shared<TZ2::PlayerManager>(false, "1");
        app.m_ResourceManager = std::make_shared<TZ2::ResourceManager>(app.m_Lua);
        app.m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        app.m_ResourceManager->GetListFiles().push_back("resources/game.xml");
        app.m_ResourceManager->ParseResourceFiles();
        m_Input = std::make_unique<SyntheticInput>(app.m_MessageBus, app.m_GameWindow);
        LoadSection("default");
        LoadSection("scenegamebase");
    }

    // A current profile; the classic (and every other) introduction hidden unless asked.
    QuarrixPlayer& AddProfile(bool hideIntros = true)
    {
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            m_Profile->SetHideModeIntroDialog(i, hideIntros);
        TZ2::g_App->m_PlayerManager->AddPlayer(m_Profile);
        return *m_Profile;
    }

    // Builds the scene from its description, lets the launcher configure it,
    // and switches to it; it is active after the frames.
    TestPlayScene* Enter(const std::string& description, const std::function<void(TestPlayScene&)>& configure)
    {
        TZ2::Scene* built = TZ2::g_App->m_SceneManager->CreateScene(description, "");
        auto* scene = dynamic_cast<TestPlayScene*>(built);
        EXPECT_TRUE(scene) << description;
        if (!scene)
            return nullptr;
        configure(*scene);
        TZ2::g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        EXPECT_TRUE(scene->IsActive()) << description;
        return scene;
    }

    // Quick play classic at level 1 with the introduction hidden.
    TestPlayScene* EnterClassic(int mode = 0, int level = 1)
    {
        if (!m_Profile)
            AddProfile();
        return Enter("SCENE_GAME_CLASSIC", [=](TestPlayScene& scene) {
            scene.SetMode(static_cast<eGameMode>(mode));
            scene.m_Level = level;
        });
    }

    DialogMenu* Menu(TZ2::Scene* scene) { return dynamic_cast<DialogMenu*>(scene->GetDialog(DialogMenu::NAME)); }

    DialogModeIntro* ModeIntro(TZ2::Scene* scene) const
    {
        return dynamic_cast<DialogModeIntro*>(scene->GetDialog("DIALOG_MODE_INTRO"));
    }

    // The mode introduction's OK clicked once it has dropped in.
    void CloseModeIntro(TZ2::Scene* scene)
    {
        DialogModeIntro* intro = ModeIntro(scene);
        ASSERT_TRUE(intro);
        for (int t = 0; t < 700; t += 20)
            Frame(20);
        auto* ok = dynamic_cast<TZ2::Sprite*>(intro->GetChild("BUTTON_OK", true));
        ASSERT_TRUE(ok);
        const TZ2::Point_t<float> at = ok->ToGlobal(ok->GetWidth() / 2, ok->GetHeight() / 2);
        m_Input->Click(at.x, at.y);
        Frame();
    }

    // The pause dialog, once faded in, takes a release of the left button
    // anywhere; true once it has faded out and closed.
    bool Resume(TZ2::Scene* scene)
    {
        auto* pause = dynamic_cast<DialogPause*>(scene->GetDialog("DIALOG_PAUSE"));
        EXPECT_TRUE(pause);
        if (!pause)
            return false;
        EXPECT_TRUE(RunUntil([&] { return pause->IsInputListenerActive(); }, 1000)) << "faded in";
        m_Input->LeftUp(5, 5);
        Frame();
        return RunUntil([&] { return !scene->GetDialog("DIALOG_PAUSE"); }, 1000);
    }

    int DialogCount(TZ2::Scene* scene, const std::string& name) const
    {
        int n = 0;
        for (const auto& dialog : scene->GetDialogs())
            n += dialog && dialog->GetName() == name;
        return n;
    }

    // Frames of 20 ms until the condition holds or the time has passed; true
    // when it held. The loader runs in real time: while it works, a frame
    // waits for it first (30 s in all at the most), so that a load slowed by a
    // busy machine does not use up the game time the wait allows.
    bool RunUntil(const std::function<bool()>& condition, int limitMs)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        return TestSupport::WaitFor(
            condition,
            [this, giveUp] {
                TZ2::ResourceManager* resources = TZ2::g_App ? TZ2::g_App->m_ResourceManager.get() : nullptr;
                while (resources && !resources->IsComplete() && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Frame(20);
            },
            limitMs / 20 + 1);
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace PlayTest
