/*
 * Checks how a running game answers a request to close: it asks a question, quits once a three
 * second deadline has passed, or ends at once when the question cannot be used. A request reaches
 * the current scene, whose handler calls ShowQuitMessage and vetoes the close, so results are read
 * from the scene's dialogs, GetQuitDeadline and IsRunning. Most tests boot through Start and set
 * the clock by hand; the last two let Run drive the loop, with a task acting on chosen frames.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/iGuiMethod.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "script/LuaVar.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A game scene as far as quitting goes: asks the quit question and vetoes.
class QuitScene : public Scene
{
public:
    // The manager is taken from g_App, so the app must exist before the factory builds this scene.
    QuitScene() : Scene(g_App->m_SceneManager) {}
    bool HandleCloseMessage() override
    {
        static_cast<QuarrixApp&>(*g_App).ShowQuitMessage();
        return true;
    }
};

// What a click on the button does: its script table's "onClick" with the button as sender.
void Press(Button* button)
{
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(button);
    iGuiMethod().TryExecuteMethod(button->GetLuaTable().QueryVar("onClick"), button);
}

const char* const QUIT_SCENES = "<root><Node id=\"scenes\">"
                                "<QuitScene id=\"SCENE_QUIT\" width=\"1024\" height=\"768\"/>"
                                "</Node></root>";

class QuitQuestionTest : public FrontEndFixture
{
protected:
    // The game's stores, the dialogs' pictures loaded and the quit scene
    // current; extra commands come last.
    QuarrixApp& Start(const std::string& extra = std::string())
    {
        // Written before StartGame, because the data manager's file list names it.
        Write("data/quitscenes.xml", QUIT_SCENES);
        TestQuarrixApp& app =
            StartGame("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                      "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                      "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                      "<Node name=\"inputhandler\"/><Node name=\"renderer\"/>"
                      "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                      "<Node file=\"properties/dialogs.xml\"/><Node file=\"quitscenes.xml\"/></Vector></Node>"
                      "<Node name=\"scenemanager\"/>" +
                      extra);
        // The manifest above has no node for a resource manager, so one is set by hand before
        // LoadSection needs it.
        app.m_ResourceManager = std::make_shared<ResourceManager>(app.m_Lua);
        AddDialogSounds();
        LoadSection("default");
        app.m_ObjectFactory->SetFactory("QuitScene", std::make_shared<NodeFactory<QuitScene>>());
        app.m_SceneManager->CreateScene("SCENE_QUIT");
        app.m_SceneManager->GotoScene("SCENE_QUIT");
        Frame();
        m_Scene = app.m_SceneManager->GetCurrentMainScene();
        EXPECT_TRUE(m_Scene && m_Scene->GetName() == "SCENE_QUIT");
        return app;
    }

    // Counts by name over the whole list, so a duplicate shows as 2 and a question still fading
    // out counts as 1.
    int Questions() const
    {
        int count = 0;
        for (const auto& dialog : m_Scene->GetDialogs())
            if (dialog->GetName() == "CTEXT_QUESTION_QUIT")
                ++count;
        return count;
    }

    DialogYesNo* Question() const { return dynamic_cast<DialogYesNo*>(m_Scene->GetDialog("CTEXT_QUESTION_QUIT")); }

    // The whole start-up of a game whose first scene asks the quit question.
    void WriteRunningGame()
    {
        Write("data/quitscenes.xml", "<root><Node id=\"scenes\">"
                                     "<QuitScene id=\"SCENE_SPLASH\" width=\"1024\" height=\"768\"/>"
                                     "</Node></root>");
        WriteManifest("data", "<Node name=\"application\" gameid=\"quarrix\"/><Node name=\"lua\"/>"
                              "<Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                              "<Node name=\"settingsmanager\"/><Node name=\"gametree\"/><Node name=\"animtree\"/>"
                              "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                              "<Node file=\"properties/dialogs.xml\"/><Node file=\"quitscenes.xml\"/></Vector></Node>"
                              "<Node name=\"highscoremanager\"/><Node name=\"playermanager\"/>"
                              "<Node name=\"gamewindow\" width=\"1024\" height=\"768\"/><Node name=\"inputhandler\"/>"
                              "<Node name=\"renderer\"/><Node name=\"scenemanager\"/><Node name=\"createscenes\"/>"
                              "<Node name=\"activatescene\" scene=\"SCENE_SPLASH\"/>");
    }

    static void RegisterQuitScene(ObjectFactory& factory)
    {
        factory.SetFactory("QuitScene", std::make_shared<NodeFactory<QuitScene>>());
    }

    // Set by Start alone. It stays null in the tests that use WriteRunningGame, so Questions and
    // Question must not be called there.
    Scene* m_Scene = nullptr;
};
} // namespace

TEST_F(QuitQuestionTest, TheQuestionOpensOnceAndASecondRequestQuitsOnlyAfterThreeSeconds)
{
    QuarrixApp& app = Start();
    m_Clock->Set(50000);
    EXPECT_TRUE(RequestClose());
    ASSERT_EQ(Questions(), 1);
    DialogYesNo* question = Question();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->GetParent(), m_Scene) << "shown in the scene";
    EXPECT_EQ(static_cast<std::string>(dynamic_cast<Label*>(question->GetChild("MESSAGE", true))->GetText()),
              "Do you really want to quit Quarrix?");
    EXPECT_EQ(static_cast<std::string>(dynamic_cast<Label*>(question->GetChild("HEADER", true))->GetText()), "Quit");
    EXPECT_EQ(app.GetQuitDeadline(), 53000u);

    // Repeated requests leave the deadline of 50000 + 3000 = 53000 alone: had the one at 51000
    // moved it to 54000, the request at 53001 would not quit. At exactly 53000 the game still
    // runs.
    for (uint32_t at : {51000u, 53000u})
    {
        m_Clock->Set(at);
        EXPECT_TRUE(RequestClose()) << at;
        EXPECT_TRUE(app.IsRunning()) << at;
        EXPECT_EQ(Questions(), 1) << at;
    }
    m_Clock->Set(53001);
    RequestClose();
    EXPECT_FALSE(app.IsRunning()) << "strictly more than three seconds later";
}

TEST_F(QuitQuestionTest, NoClearsTheDeadlineAndTheNextRequestAsksAgain)
{
    QuarrixApp& app = Start();
    m_Clock->Set(10000);
    RequestClose();
    ASSERT_TRUE(Question() && Question()->GetButtonNo());
    Press(Question()->GetButtonNo());
    // Zero means that no deadline is pending, so the next request asks instead of quitting.
    EXPECT_EQ(app.GetQuitDeadline(), 0u);
    EXPECT_EQ(Questions(), 1) << "the question fades out first";
    EXPECT_FALSE(Question()->IsInputListenerActive());
    // Three frames of 100 ms make 300 ms; two would stop at 200, short of the fade's 250.
    for (int i = 0; i < 3; ++i)
        Frame(100);
    EXPECT_EQ(Questions(), 0) << "gone once the 250 ms fade is over";

    // 20000 lies past the first deadline of 13000, so this request would quit the game if the no
    // had left that deadline standing.
    m_Clock->Set(20000);
    EXPECT_TRUE(RequestClose());
    EXPECT_TRUE(app.IsRunning()) << "a fresh question, not the old deadline";
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(app.GetQuitDeadline(), 23000u);
}

TEST_F(QuitQuestionTest, AQuestionClosedOtherwiseStillQuitsLater)
{
    QuarrixApp& app = Start();
    m_Clock->Set(10000);
    RequestClose();
    // Takes the dialog away without running the no button's onClick. The request at 10500 finds no
    // question, so it asks again and the deadline moves from 13000 to 13500.
    m_Scene->RemoveDialog("CTEXT_QUESTION_QUIT");
    Frame();
    m_Clock->Set(10500);
    RequestClose();
    EXPECT_EQ(Questions(), 1) << "asked again within the three seconds";
    EXPECT_EQ(app.GetQuitDeadline(), 13500u);
    m_Clock->Set(14000);
    RequestClose();
    EXPECT_FALSE(app.IsRunning());
}

TEST_F(QuitQuestionTest, TheDeadlineWrapsWithTheClock)
{
    // Times are 32 bit milliseconds and wrap to 0. In the first row the deadline is 0xFFFFF000 +
    // 3000 = 0xFFFFFBB8 and the request at +5000 wraps to 904: smaller as a number, yet 2000 ms
    // late. In the third and fourth rows the sum is exactly 0, which would read as no deadline, so
    // 1 is expected; a request at 1 is not yet past it, one at 2 is. In the last row the deadline
    // itself wraps, to 2744.
    struct Case
    {
        uint32_t opened;
        uint32_t deadline;
        uint32_t request;
        bool quits;
    } cases[] = {
        {0xFFFFF000u, 0xFFFFFBB8u, 0xFFFFF000u + 5000u, true},
        {0xFFFFF000u, 0xFFFFFBB8u, 0xFFFFF000u + 2999u, false},
        {0xFFFFFFFFu - 2999u, 1u, 2u, true},
        {0xFFFFFFFFu - 2999u, 1u, 1u, false},
        {0xFFFFFF00u, 0xBB8u - 0x100u, 0xBB8u - 0x100u + 1u, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opened);
        QuarrixApp& app = Start();
        m_Clock->Set(c.opened);
        RequestClose();
        EXPECT_EQ(app.GetQuitDeadline(), c.deadline);
        m_Clock->Set(c.request);
        RequestClose();
        EXPECT_EQ(app.IsRunning(), !c.quits);
        EndApp();
    }
}

// Where the question cannot be shown and used, the request is answered by the
// end of the game: a question nobody can answer would leave the window open.
TEST_F(QuitQuestionTest, AQuestionThatCannotBeAnsweredEndsTheGameAtOnce)
{
    const std::string yesPicture = "image=\"BUTTON_YES\"";
    std::string pictureless = TestSupport::ReadBytes(TestSupport::SourceDir() + "/data/properties/dialogs.xml");
    // If the text is not in the file, find returns npos and replace throws, so a changed
    // dialogs.xml fails the test instead of leaving the picture intact.
    pictureless.replace(pictureless.find(yesPicture), yesPicture.size(), "image=\"NO_SUCH_PICTURE\"");
    struct Case
    {
        const char* what;
        std::string dialogs; // empty: the game's own
        bool sectionGone;
        const char* why;
    } cases[] = {
        {"the data builds no question", "<root><Node id=\"dialogs\"><Dialog id=\"DIALOG_YESNO\"/></Node></root>",
         false, "the data builds no quit question"},
        {"its yes has no picture", pictureless, false, "its \"yes\" cannot be clicked"},
        {"the section of its pictures is gone", "", true, "its \"yes\" cannot be clicked"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the game's own file back first, as an earlier row may have overwritten it; both
        // writes must come before Start, whose manifest lists the file.
        CopyData("properties/dialogs.xml");
        if (!c.dialogs.empty())
            Write("data/properties/dialogs.xml", c.dialogs);
        QuarrixApp& app = Start();
        // Start loads this section, so it can only be taken away afterwards.
        if (c.sectionGone)
            g_App->m_ResourceManager->RemoveSection("default", true);
        // Marks the end of the output so far, so that only what the request adds is searched.
        const std::string before = Output();
        EXPECT_TRUE(RequestClose());
        EXPECT_FALSE(app.IsRunning());
        EXPECT_EQ(Questions(), 0) << "no question is left behind";
        EXPECT_EQ(app.GetQuitDeadline(), 0u);
        const std::string said = Output().substr(before.size());
        EXPECT_NE(said.find(std::string("The quit question cannot be asked: ") + c.why + "; the game ends and saves"),
                  std::string::npos)
            << said;
        EndApp();
    }
}

TEST_F(QuitQuestionTest, ARequestWhileTheQuestionFadesOutAfterNoAsksAgain)
{
    QuarrixApp& app = Start();
    m_Clock->Set(10000);
    RequestClose();
    ASSERT_TRUE(Question());
    Press(Question()->GetButtonNo());
    // 100 of the fade's 250 ms have gone, so the old dialog is still in the list while its
    // deadline is already cleared.
    Frame(100);
    ASSERT_EQ(Questions(), 1) << "still fading out";
    m_Clock->Set(11000);
    EXPECT_TRUE(RequestClose());
    ASSERT_EQ(Questions(), 1);
    EXPECT_TRUE(Question()->IsVisible());
    EXPECT_EQ(app.GetQuitDeadline(), 14000u) << "a fresh question";
}

TEST_F(QuitQuestionTest, YesEndsTheLoopAndTheSavesFollow)
{
    WriteRunningGame();
    TestQuarrixApp& app = MakeGameApp();
    int frames = 0;
    auto driver = std::make_shared<AppTest::RecordingTask>("driver", m_Log);
    // The frame count acts as the script: request in frame 2, yes in frame 3. An ASSERT in here
    // leaves only the lambda, so the loop runs on.
    driver->m_OnUpdate = [&](int) {
        ++frames;
        Scene* scene = app.m_SceneManager->GetCurrentMainScene();
        if (frames == 2)
        {
            ASSERT_TRUE(scene);
            RequestClose();
        }
        if (frames == 3)
        {
            auto* question = dynamic_cast<DialogYesNo*>(scene ? scene->GetDialog("CTEXT_QUESTION_QUIT") : nullptr);
            ASSERT_TRUE(question && question->GetButtonYes());
            // Logged before the press, so that whatever the press sets off comes later in the log.
            m_Log.push_back("yes");
            Press(question->GetButtonYes());
        }
        // Ends the loop if the yes did not, so a failure shows as a wrong frame count and not as a
        // hang.
        if (frames > 10)
            app.QuitApp();
    };
    app.m_ExtraFactories = RegisterQuitScene;
    // Does here what Start does for the other tests: the pictures are loaded before a frame can
    // ask the question.
    app.m_BeforeLoop = [&] {
        app.m_ResourceManager = std::make_shared<ResourceManager>(app.m_Lua);
        AddDialogSounds();
        LoadSection("default");
        app.m_TaskManager->Attach(driver);
    };
    app.Run();

    EXPECT_EQ(frames, 3) << "the loop ends after the frame that answered yes";
    const auto yes = std::find(m_Log.begin(), m_Log.end(), "yes");
    const auto save = std::find(m_Log.begin(), m_Log.end(), "save");
    // A missing "yes" makes the first iterator the end, which cannot be less than the second, so
    // the first half fails; a missing "save" is caught by the second half.
    EXPECT_TRUE(yes < save && save != m_Log.end()) << ::testing::PrintToString(m_Log);
    EXPECT_TRUE(app.StartupCompleted());
    EXPECT_TRUE(std::filesystem::exists(m_Root + "/config/quarrix/preferences.xml"));
    EXPECT_TRUE(std::filesystem::exists(m_Root + "/share/Quillmoor/quarrix/players/scores.xml.!"));
}

TEST_F(QuitQuestionTest, ARequestNoQuestionCanAnswerEndsTheLoopAndTheSavesFollow)
{
    WriteRunningGame();
    TestQuarrixApp& app = MakeGameApp();
    int frames = 0;
    auto driver = std::make_shared<AppTest::RecordingTask>("driver", m_Log);
    driver->m_OnUpdate = [&](int) {
        // Only frame 2 acts: without pictures the question cannot be answered, so the request
        // itself ends the game.
        if (++frames == 2)
        {
            m_Log.push_back("close");
            EXPECT_TRUE(RequestClose()) << "the scene takes the request";
        }
        if (frames > 10)
            app.QuitApp();
    };
    app.m_ExtraFactories = RegisterQuitScene;
    // No section holds the question's pictures.
    app.m_BeforeLoop = [&] { app.m_TaskManager->Attach(driver); };
    app.Run();

    EXPECT_EQ(frames, 2) << "the loop ends after the frame of the request";
    const auto close = std::find(m_Log.begin(), m_Log.end(), "close");
    const auto save = std::find(m_Log.begin(), m_Log.end(), "save");
    EXPECT_TRUE(close < save && save != m_Log.end()) << ::testing::PrintToString(m_Log);
    EXPECT_TRUE(std::filesystem::exists(m_Root + "/share/Quillmoor/quarrix/players/scores.xml.!"));
}
