// The game's scene and dialog bases on the real scene manager, input handler
// and resource manager, frames on a manual clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogQuarrix.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "math/Color.h"
#include "io/BasicProperties.h"
#include "io/PropertyStore.h"
#include "modifier/Animate.h"
#include "scenes/SceneContainer.h"
#include "scenes/SceneLoad.h"
#include "scenes/SceneQuarrix.h"
#include "scenes/SceneSplash.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "sprite/Button.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A dialog of the game as the game's dialogs use the base: the fade-in starts when it shows.
class FadingDialog : public DialogQuarrix
{
public:
    void OnShow() override
    {
        DialogQuarrix::OnShow();
        // The returned step is kept so that a test can chain its own step behind the end of the
        // fade-in.
        m_LastStep = CreateStandardShowAnimation();
    }
    std::shared_ptr<Modifier> m_LastStep;
};

// DIALOG_DARK asks for both movable and darkening, so a test can see which one wins. DIALOG_PLAIN
// uses the base class directly and therefore shows what happens without the fade-in that
// FadingDialog adds.
const char* const STORE = R"(
<Node id="scenes">
  <SceneQuarrix id="SCENE_Q" width="1024" height="768" />
  <SceneContainer id="SCENE_C" width="1024" height="768" />
  <FadeBlackTransition id="TRANSITION" wait="false" time="100" />
</Node>
<Node id="dialogs">
  <FadingDialog id="DIALOG_FADING" x="100" y="100" width="300" height="200" movable="true">
    <Vector id="components">
      <Button name="OK" x="20" y="20" width="100" height="40" />
    </Vector>
  </FadingDialog>
  <FadingDialog id="DIALOG_DARK" width="300" height="200" movable="true" dodarkenbackground="true" />
  <DialogQuarrix id="DIALOG_PLAIN" width="300" height="200" dodarkenbackground="true" />
</Node>)";

// Follow-up calls, as (target, sender).
std::vector<std::pair<BaseObject*, BaseObject*>> g_FollowUps;
// Only addresses are recorded. They serve for comparison and may belong to objects that are gone
// by the time a test looks at them.
void FollowUp(BaseObject* target, BaseObject* sender) { g_FollowUps.emplace_back(target, sender); }

class SceneBaseTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        // The list is global and would otherwise carry calls over from the previous test.
        FrontEndFixture::SetUp();
        g_FollowUps.clear();
    }

    TestQuarrixApp& Start(bool sounds = true)
    {
        TestQuarrixApp& app = StartFrontEnd(STORE);
        // FadingDialog exists only in this file, so its factory has to be registered before Open
        // constructs one from the store.
        app.m_ObjectFactory->SetFactory("FadingDialog", std::make_shared<NodeFactory<FadingDialog>>());
        if (sounds)
            AddDialogSounds();
        m_Scene = Enter("SCENE_Q");
        return app;
    }

    // The dialog described under that name, shown in the current scene.
    template <class T = DialogQuarrix>
    T* Open(const std::string& name)
    {
        auto* dialog = dynamic_cast<T*>(m_Scene->ConstructDialog(name));
        // ASSERT macros need a function returning void, so a wrong name or type is only recorded
        // here. Callers check the returned pointer themselves before using it.
        EXPECT_TRUE(dialog) << name;
        m_Scene->ActivateDialog(dialog);
        return dialog;
    }

    // How many frames of 20 ms pass until the condition holds, at most limit.
    int FramesUntil(const std::function<bool()>& condition, int limit = 100)
    {
        // The condition is tested before each frame, so 0 means it held already and 13 means it
        // first held after the thirteenth frame, at 260 ms.
        for (int frames = 0; frames <= limit; ++frames)
        {
            if (condition())
                return frames;
            Frame(20);
        }
        // The condition never held. No real frame count is negative, so a comparison with an
        // expected count fails.
        return -1;
    }

    // A recorded play holds the sound's address, not its name, so the name is found by looking up
    // both dialog sounds and comparing addresses. The index must be within Plays(), which callers
    // check first.
    std::string PlayedSound(int index) const
    {
        std::shared_ptr<ResourceManager> resources = g_App->m_ResourceManager;
        for (const char* name : {"SOUND_DIALOG_SHOW", "SOUND_DIALOG_HIDE"})
            if (resources->GetSound(name, "default").get() == Plays()[index].sound)
                return name;
        return "?";
    }

    // Set by Start and replaced by the next Start, so after EndApp the old value must not be used.
    Scene* m_Scene = nullptr;
};
} // namespace

TEST_F(SceneBaseTest, ACloseRequestAsksOnAGameSceneAndQuitsOnAContainer)
{
    struct Case
    {
        const char* scene;
        // One flag drives three checks: the close request is held back, the application keeps
        // running, and the quit question is open. For the container all three are expected to be
        // false.
        bool vetoed;
    } cases[] = {{"SCENE_Q", true}, {"SCENE_C", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        TestQuarrixApp& app = StartFrontEnd(STORE);
        AddDialogSounds();
        // STORE does not describe the quit question; both tests that look for it load this section
        // before requesting the close.
        LoadSection("default");
        Scene* scene = Enter(c.scene);
        ASSERT_TRUE(scene);
        EXPECT_EQ(RequestClose(), c.vetoed);
        EXPECT_EQ(app.IsRunning(), c.vetoed);
        EXPECT_EQ(scene->GetDialog("CTEXT_QUESTION_QUIT") != nullptr, c.vetoed) << "the quit question";
        EndApp();
    }
}

TEST_F(SceneBaseTest, AGameSceneLeavesTheRegistryWhenHiddenAContainerStays)
{
    struct Case
    {
        const char* from;
        bool registeredAfter;
    } cases[] = {{"SCENE_Q", false}, {"SCENE_C", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        StartFrontEnd(STORE);
        Scene* from = Enter(c.from);
        ASSERT_TRUE(from);
        Manager().CreateSceneTransition("TRANSITION");
        Scene* to = Manager().CreateScene(std::string(c.from) == "SCENE_Q" ? "SCENE_C" : "SCENE_Q", "NEXT");
        Manager().GotoScene(to);
        // The switch goes through a transition and needs several frames. Thirty frames allow 600
        // ms, the loop stops early once the target is current, and the assertion below catches a
        // switch that never completes.
        for (int i = 0; i < 30 && Manager().GetCurrentScene() != to; ++i)
            Frame(20);
        ASSERT_EQ(Manager().GetCurrentScene(), to) << "the switch completed";
        EXPECT_EQ(Manager().GetScene(c.from) != nullptr, c.registeredAfter);
        EndApp();
    }
}

TEST_F(SceneBaseTest, GameClassesTakeNothingFromAScriptTable)
{
    TestQuarrixApp& app = Start();
    LuaState& lua = *app.m_Lua;
    // The position and name differ from what the checks below expect, so a class that did read the
    // table would be noticed.
    lua.RunFromString("__table = { x = 40, y = 50, name = 'FROM_TABLE', visible = false }", LuaState::NOT_RELOADABLE);
    const LuaVar table(lua["__table"]);
    for (const char* name : {"SceneQuarrix", "SceneContainer", "SceneSplash", "SceneLoad", "DialogQuarrix", "DialogMoving",
                             "DialogGeneric", "DialogYesNo", "DialogPause", "DialogExitLevel",
                             "DialogHiddenOutfitDescription", "DialogOpeningStory",
                             "DialogSecondaryObjectiveDescription", "DialogModeIntro"})
    {
        SCOPED_TRACE(name);
        // The lookup throws for an unregistered name, so a class missing from the factory fails
        // the test instead of being skipped.
        std::shared_ptr<Factory> factory = app.m_ObjectFactory->GetFactories().at(name);
        SmartPtr<GameNode> node = factory->CreateObject(table);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetX(), 0.0f);
        EXPECT_EQ(node->GetY(), 0.0f);
        EXPECT_NE(node->GetName(), "FROM_TABLE");
    }
}

TEST_F(SceneBaseTest, TheFadeInTakesTheTuningTimeWithoutInputAndGivesItBackAtTheEnd)
{
    struct Case
    {
        const char* fadeTime; // empty: the key is missing
        // With 20 ms frames, 250 ms ends inside the thirteenth frame: twelve make 240 ms, thirteen
        // 260 ms. A time of zero still needs one frame for the steps to run, and a missing key
        // behaves like zero.
        int framesUntilInput;
    } cases[] = {{"250", 13}, {"0", 1}, {"", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fadeTime);
        TestQuarrixApp& app = Start();
        if (*c.fadeTime)
            app.m_BasicProperties->m_IntProperties["DIALOG_FADE_TIME"] = std::stoi(c.fadeTime);
        else
            app.m_BasicProperties->m_IntProperties.erase("DIALOG_FADE_TIME");
        auto* dialog = Open<FadingDialog>("DIALOG_FADING");
        ASSERT_TRUE(dialog);
        // No frame has run yet, so the dialog is already transparent and without input when Open
        // returns, even with a fade time of zero.
        EXPECT_FALSE(dialog->IsInputListenerActive());
        EXPECT_EQ(dialog->GetColor().a, 0.0f);
        ASSERT_TRUE(dialog->m_LastStep);
        bool afterLast = false;
        bool inputAtAfterLast = false;
        // The step samples the input state at the moment it runs. Checking only after the frames
        // would not show whether input came back before or after this step. The captured locals
        // live until the end of the iteration, past the frames that run it.
        dialog->m_LastStep->Then(Animate::Call(dialog, std::function<void()>([&] {
            afterLast = true;
            inputAtAfterLast = dialog->IsInputListenerActive();
        })));
        EXPECT_EQ(FramesUntil([&] { return dialog->IsInputListenerActive(); }), c.framesUntilInput);
        EXPECT_EQ(dialog->GetColor().a, 1.0f);
        EXPECT_TRUE(afterLast && inputAtAfterLast) << "a step after the returned one runs once input is back";
        EndApp();
    }
}

TEST_F(SceneBaseTest, AClickDuringEitherFadeIsIgnored)
{
    Start();
    auto* dialog = Open<FadingDialog>("DIALOG_FADING");
    ASSERT_TRUE(dialog);
    auto* ok = dynamic_cast<Button*>(dialog->GetChild("OK", true));
    ASSERT_TRUE(ok);
    int clicks = 0;
    ok->GetLuaTable()["onClick"] = std::function<void()>([&] { ++clicks; });
    // The button is 100 by 40, so its local centre is (50, 20). The same global point serves all
    // three clicks.
    const float x = ok->ToGlobal(50, 20).x, y = ok->ToGlobal(50, 20).y;

    Frame(20);
    m_Input->Click(x, y);
    Frame(20);
    EXPECT_EQ(clicks, 0) << "fading in";
    // With the two frames above, this makes 340 ms, well past the 250 ms fade.
    for (int i = 0; i < 15; ++i)
        Frame(20);
    // This click at the unchanged position counts, which shows that the earlier one was ignored
    // because of the fade and not because it missed the button.
    m_Input->Click(x, y);
    Frame(20);
    EXPECT_EQ(clicks, 1) << "open";
    dialog->CreateStandardHideAnimation();
    Frame(20);
    m_Input->Click(x, y);
    Frame(20);
    EXPECT_EQ(clicks, 1) << "fading out";
}

TEST_F(SceneBaseTest, TheFadeOutClosesTheDialogThenRunsTheFollowUpOnce)
{
    struct Case
    {
        const char* name;
        bool withFunction;
        int dropTarget; // 0 keeps it, 1 drops it before the fade-out, 2 during it
    } cases[] = {
        {"follow-up with its target", true, 0},
        {"target gone before the fade-out", true, 1},
        {"target gone during the fade-out", true, 2},
        {"no follow-up", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_FollowUps.clear();
        Start();
        auto* dialog = Open<FadingDialog>("DIALOG_FADING");
        ASSERT_TRUE(dialog);
        // The dialog may be destroyed once it has closed, so the check after the fade goes through
        // this weak pointer instead of the raw one.
        WeakPtr<DialogQuarrix> weak(dialog);
        for (int i = 0; i < 15; ++i)
            Frame(20);
        SmartPtr<GameNode> target(new GameNode("TARGET"));
        // Taken while the target is alive, because target.get() is null after a reset. The test
        // holds the target itself, and the drop cases expect the follow-up to receive null, so the
        // dialog must not keep it alive.
        GameNode* const targetAddress = target.get();
        dialog->SetTargetObject(target.get());
        if (c.withFunction)
            dialog->SetFunction(&FollowUp);
        if (c.dropTarget == 1)
            target.reset();
        Plays().clear();
        dialog->CreateStandardHideAnimation();
        ASSERT_EQ(Plays().size(), 1u) << "the hide sound starts with the fade";
        EXPECT_EQ(PlayedSound(0), "SOUND_DIALOG_HIDE");
        if (c.dropTarget == 2)
            target.reset();
        // Twelve frames make 240 ms, the last frame end before the 250 ms are over; the single
        // frame after them reaches 260 ms and must both close the dialog and run the follow-up.
        for (int i = 0; i < 12; ++i)
            Frame(20);
        EXPECT_TRUE(m_Scene->HasDialog(dialog)) << "still fading at 240 ms";
        EXPECT_TRUE(g_FollowUps.empty());
        Frame(20);
        EXPECT_FALSE(weak.lock() && m_Scene->HasDialog(weak.lock().get())) << "closed at 250 ms";
        // This has to stop the test on a mismatch, since the checks below read the first entry.
        ASSERT_EQ(g_FollowUps.size(), c.withFunction ? 1u : 0u);
        if (c.withFunction)
        {
            EXPECT_EQ(g_FollowUps[0].first, c.dropTarget ? nullptr : targetAddress);
            EXPECT_NE(g_FollowUps[0].second, nullptr) << "the step is the sender";
        }
        // Another 200 ms would reveal a follow-up that is repeated on later frames.
        for (int i = 0; i < 10; ++i)
            Frame(20);
        EXPECT_EQ(g_FollowUps.size(), c.withFunction ? 1u : 0u) << "once";
        EndApp();
    }
}

TEST_F(SceneBaseTest, TheCloseButtonFormFadesOutWithTheDialogAsFollowUpTarget)
{
    Start();
    auto* dialog = Open<FadingDialog>("DIALOG_FADING");
    ASSERT_TRUE(dialog);
    dialog->SetFunction(&FollowUp);
    // No frame has run since Open, so the fade-out begins while the fade-in is still at its start,
    // and it must nevertheless finish within the usual thirteen frames. The dialog passed in
    // becomes its own target, replacing none set by the test.
    DialogQuarrix::CreateStandardHideAnimation(dialog, nullptr);
    EXPECT_EQ(dialog->GetTargetObject(), dialog);
    for (int i = 0; i < 13; ++i)
        Frame(20);
    ASSERT_EQ(g_FollowUps.size(), 1u);
    EXPECT_EQ(g_FollowUps[0].first, dialog) << "closed, but alive until the frame's purge";
    EXPECT_FALSE(m_Scene->HasDialog(dialog));
}

TEST_F(SceneBaseTest, DarkeningCoversTheWindowWithTheTuningAlphaAndStopsDragging)
{
    struct Case
    {
        const char* alpha; // empty: the key is missing
        float cover;
    } cases[] = {{"0.5", 0.5f}, {"", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        TestQuarrixApp& app = Start();
        // The tuning value is changed between Start and Open, so it is in place before the dialog
        // is shown. Without the key the cover is expected to be fully transparent.
        if (*c.alpha)
            app.m_BasicProperties->m_FloatProperties["DIALOG_BACKGROUND_ALPHA"] = std::stof(c.alpha);
        else
            app.m_BasicProperties->m_FloatProperties.erase("DIALOG_BACKGROUND_ALPHA");
        auto* dark = Open<FadingDialog>("DIALOG_DARK");
        ASSERT_TRUE(dark && dark->GetDarkenBackground());
        // The description says movable="true", so darkening has to override it.
        EXPECT_FALSE(dark->IsMovable());
        EXPECT_EQ(dark->GetCoverColor().a, c.cover);
        // Colour channels are not negative here, so a sum of zero means that each one is zero and
        // the cover is black.
        EXPECT_EQ(dark->GetCoverColor().r + dark->GetCoverColor().g + dark->GetCoverColor().b, 0.0f);
        // The counterpart in the same application: without the darken flag the tuning alpha must
        // have no effect, even at 0.5, and the dialog stays movable.
        auto* light = Open<FadingDialog>("DIALOG_FADING");
        ASSERT_TRUE(light && !light->GetDarkenBackground());
        EXPECT_TRUE(light->IsMovable());
        EXPECT_EQ(light->GetCoverColor().a, 0.0f);
        EndApp();
    }
}

TEST_F(SceneBaseTest, TheDarkenFlagFollowsItsDescription)
{
    Start();
    // One dialog takes all four descriptions in turn, so the flag carries over. An absent
    // attribute leaves it alone: false at first, but still true in the third step, after the
    // second has set it.
    DialogQuarrix dialog;
    for (const auto& step : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"dodarkenbackground=\"true\"", true}, {"", true}, {"dodarkenbackground=\"false\"", false}})
    {
        PropertyStore store;
        ASSERT_TRUE(store.ParseFromBuffer(("<root><DialogQuarrix id=\"D\" " + step.first + "/></root>").c_str()));
        dialog.SetProperties(dynamic_cast<PropertyNode*>(store.GetOrderedProperties()[0].get()));
        EXPECT_EQ(dialog.GetDarkenBackground(), step.second) << step.first;
    }
}

TEST_F(SceneBaseTest, TheShowSoundPlaysOnceUnlessTheSoundsAreOff)
{
    struct Case
    {
        bool soundOn;
        size_t plays;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.soundOn);
        Start();
        Plays().clear();
        // Open cannot be used here, because the sound switch has to be set between construction
        // and activation, which plays the show sound.
        auto* dialog = dynamic_cast<DialogQuarrix*>(m_Scene->ConstructDialog("DIALOG_FADING"));
        ASSERT_TRUE(dialog);
        dialog->SetSoundEnabled(c.soundOn);
        m_Scene->ActivateDialog(dialog);
        ASSERT_EQ(Plays().size(), c.plays);
        if (c.plays)
        {
            EXPECT_EQ(PlayedSound(0), "SOUND_DIALOG_SHOW");
            EXPECT_EQ(Plays()[0].volume, 1.0f);
            EXPECT_EQ(Plays()[0].panning, 0.0f);
            EXPECT_EQ(Plays()[0].pitch, 1.0f);
            EXPECT_FALSE(Plays()[0].loop);
        }
        // Cleared so that the next count covers the hide sound alone.
        Plays().clear();
        dialog->CreateStandardHideAnimation();
        EXPECT_EQ(Plays().size(), c.plays) << "the hide sound likewise";
        EndApp();
    }
}

TEST_F(SceneBaseTest, MissingDialogSoundsPlayNothingAndSaySoOncePerName)
{
    Start(false);
    // Only the show sound is added; the hide sound stays missing.
    AddDialogSounds(true, false);
    auto* dialog = Open<FadingDialog>("DIALOG_FADING");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Output().find("SOUND_DIALOG_SHOW"), std::string::npos) << Output();
    dialog->CreateStandardHideAnimation();
    EXPECT_EQ(Plays().size(), 1u) << "no hide sound";
    const std::string said = Output();
    int lines = 0;
    // Counts the occurrences of the message by resuming one character after each hit, so a second
    // report of the same name would make the count 2.
    for (size_t at = said.find("no sound \"SOUND_DIALOG_HIDE\""); at != std::string::npos;
         at = said.find("no sound \"SOUND_DIALOG_HIDE\"", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1) << said;
}

TEST_F(SceneBaseTest, TheBaseItselfShowsAtOnceWithSoundAndDarkening)
{
    Start();
    Plays().clear();
    DialogQuarrix* dialog = Open("DIALOG_PLAIN");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Plays().size(), 1u);
    // This test sets no alpha itself, so 0.5 comes from the tuning values present after Start; a
    // missing key would give 0.
    EXPECT_EQ(dialog->GetCoverColor().a, 0.5f);
    EXPECT_EQ(dialog->GetColor().a, 1.0f) << "no fade-in";
    EXPECT_TRUE(dialog->IsInputListenerActive());
}

TEST_F(SceneBaseTest, NoOnTheQuitQuestionFadesItOutWithoutInput)
{
    TestQuarrixApp& app = Start();
    LoadSection("default");
    // Moves the clock away from zero, so that a deadline derived from the current time could not
    // pass for the 0 expected below.
    m_Clock->Set(10000);
    EXPECT_TRUE(RequestClose());
    auto* question = dynamic_cast<DialogYesNo*>(m_Scene->GetDialog("CTEXT_QUESTION_QUIT"));
    ASSERT_TRUE(question && question->GetButtonNo());
    // Answers count once the question has faded in.
    for (int i = 0; i < 15; ++i)
        Frame(20);
    // The point is local to the No button and is converted only after the fade-in, right before
    // the click that uses it.
    const Point_t<float> no = question->GetButtonNo()->ToGlobal(80, 24);
    m_Input->Click(no.x, no.y);
    Frame(20);
    EXPECT_EQ(app.GetQuitDeadline(), 0u) << "No answered through the real input";
    // One frame after the click the fade-out is under way: input is already off and the alpha has
    // started to fall, but the question still exists and can be read.
    EXPECT_FALSE(question->IsInputListenerActive());
    EXPECT_LT(question->GetColor().a, 1.0f);
    // Thirteen more frames add 260 ms, enough for the rest of the fade. The question may be
    // destroyed by then, so it is looked up by name and the old pointer is not touched.
    for (int i = 0; i < 13; ++i)
        Frame(20);
    EXPECT_EQ(m_Scene->GetDialog("CTEXT_QUESTION_QUIT"), nullptr);
    EXPECT_TRUE(app.IsRunning());
}
