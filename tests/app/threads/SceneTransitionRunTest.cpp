/*
 * Drives scene switches through fade and slide transitions in fixed frames and compares what each
 * frame shows with an exact timetable. A test starts the transitions, usually enters a first
 * scene, asks for a switch, runs frames while loading is held back, then releases the loading and
 * runs on until the manager's current scene is the next one. The fade cases gather their times in
 * one record that the test judges afterwards, while the slide cases read the motions and holder
 * positions directly. Tests that loop over cases rebuild the fixture between them, because the
 * scenes and the loading state belong to it.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TransitionFixture.h"
#include "node/GameTree.h"
#include "modifier/ModifierLocationLine.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "scene/SyntheticInput.h"
#include "sprite/Button.h"
#include "sprite/Label.h"

using namespace TZ2;
using AppTest::TransitionFixture;

namespace
{
// Frame length in milliseconds. The expected times are multiples of it, and the slide test's
// factors 0.95 and 0.05 assume a step of 50 in a slide of 1000, so they must change together with
// it.
const int STEP = 50;

class TransitionRun : public TransitionFixture
{
};

// What a fade did, in milliseconds since the frame that started it (each
// time is that of the first frame after which the thing was seen).
struct FadeTimes
{
    // In each time, -1 means not seen yet. RunFade writes a time only while it is negative, so the
    // first sighting stays.
    int black = -1;
    int previousHidden = -1;
    int nextShown = -1;
    int labelUp = -1;
    int back = -1;
    int nextAsked = -1;
    int done = -1;
    // The longest run of characters seen after the word "Loading", which is how far the dots got.
    int mostDots = 0;
    bool completeWhenAsked = false;
    // Starts true and can only be cleared, so a single frame with the previous scene gone too
    // early is remembered.
    bool previousVisibleUntilBlack = true;
};

// A to B through the transition, in frames of STEP ms; the section's load
// ends once `loadedAt` ms have passed (never for INT_MAX).
FadeTimes RunFade(SceneManager& manager, const std::function<void()>& frame,
                  const std::function<void()>& finishLoading, const std::function<bool()>& complete, Scene* a,
                  Scene* b, int loadedAt)
{
    FadeTimes times;
    // Holds a reference for the whole run: the manager drops the transition in the frame that
    // completes the switch, and the loop body still reads the fade after that frame.
    SmartPtr<SceneTransition> transition(manager.GetSceneTransition());
    auto* fade = dynamic_cast<SceneTransitionFadeBlack*>(transition.get());
    EXPECT_TRUE(fade);
    if (!fade)
        return times;
    // The limit ends a fade that never completes, leaving done at -1. The slowest case needs about
    // 6100 ms: loading until 5000, one frame to notice, a second back and the manager's frame.
    for (int t = STEP; t <= 12000 && times.done < 0; t += STEP)
    {
        // t is the time at the end of the coming frame, so t - STEP is the time already passed.
        // With loadedAt 5000 the loading is finished just before the frame of t = 5050, the first
        // that can react to it.
        if (loadedAt >= 0 && loadedAt != INT_MAX && t - STEP >= loadedAt)
        {
            finishLoading();
            // Reusing the "never" value makes the release happen once.
            loadedAt = INT_MAX;
        }
        frame();
        const float alpha = fade->GetColor().a;
        if (times.black < 0 && alpha >= 1.0f)
            times.black = t;
        // The time of black is set just above, so the frame that reaches black is exempt: the
        // previous scene may vanish in that frame but in no earlier one.
        if (times.black < 0 && !a->IsVisible())
            times.previousVisibleUntilBlack = false;
        // Both conditions must hold, since state and visibility are separate: a scene can have
        // left the active state and still be drawn.
        if (times.previousHidden < 0 && a->GetState() == SCENE_STATE_HIDDEN && !a->IsVisible())
            times.previousHidden = t;
        if (times.nextShown < 0 && b->GetState() >= SCENE_STATE_SHOWN)
            times.nextShown = t;
        // A fade may have no label; labelUp then stays -1 and mostDots 0.
        if (Label* label = fade->GetLoadingLabel())
        {
            if (times.labelUp < 0 && label->GetColor().a > 0.0f)
                times.labelUp = t;
            const std::string text = label->GetText();
            EXPECT_EQ(text.substr(0, 7), "Loading");
            // "Loading" has 7 characters, so "Loading..." gives 10 - 7 = 3.
            times.mostDots = std::max(times.mostDots, static_cast<int>(text.size()) - 7);
        }
        if (times.back < 0 && fade->GetPhase() == FADE_BLACK_FROM_BLACK)
            times.back = t;
        if (times.nextAsked < 0 && manager.GetNextScene() == b)
        {
            times.nextAsked = t;
            // Asked in this very frame, since a load that ended later would hide a fade that went
            // on too early.
            times.completeWhenAsked = complete();
        }
        if (manager.GetCurrentScene() == b)
            times.done = t;
    }
    return times;
}

struct FadeCase
{
    // Also selects the expectations: the test compares this text to choose its branch, so a
    // renamed case needs the same change there or its own checks are skipped.
    const char* name;
    const char* transition;
    const char* section; // queued for the next scene; empty for none
    int loadedAt;        // ms after the start; INT_MAX: never; -1: nothing to load
};
} // namespace

// Runs each case from a fresh fixture, first checking what all fades share and then, by case name,
// when the label rises and when the fade back begins.
TEST_F(TransitionRun, FadeHidesAtBlackWaitsForLoadingAndShowsTheLabelForItsTime)
{
    const FadeCase cases[] = {
        {"loaded at once, no label", "TRANSITION_FADE", "", -1},
        {"misspelt section, no label", "TRANSITION_FADE", "nosuchsection", -1},
        {"loading takes 5 s", "TRANSITION_FADE_LABEL", "next", 5000},
        {"loaded 2 s into the black", "TRANSITION_FADE_LABEL", "next", 3000},
        {"loaded within the show delay", "TRANSITION_FADE_LABEL", "next", 1500},
        {"wait false, never loaded", "TRANSITION_FADE_NOWAIT", "next", INT_MAX},
    };
    for (const FadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartTransitions();
        Scene* a = Enter("SCENE_A");
        Scene* b = Switch(c.transition, "SCENE_B", c.section);
        // Keeps the transition alive past the switch, so that its missing parent can be checked
        // after the purge.
        SmartPtr<SceneTransition> transition(Manager().GetSceneTransition());
        ASSERT_TRUE(transition);
        const FadeTimes times = RunFade(
            Manager(), [this] { Frame(STEP); }, [this] { FinishLoading(); },
            [this] { return LoadingComplete(); }, a, b, c.loadedAt);

        // About a second to black, the previous scene hidden in that very frame.
        EXPECT_EQ(times.black, 1000);
        EXPECT_EQ(times.previousHidden, times.black);
        EXPECT_TRUE(times.previousVisibleUntilBlack);
        EXPECT_GT(times.nextShown, times.black);
        // The next scene becomes visible in the same frame in which the fade turns back, so it is
        // first seen under full black.
        EXPECT_EQ(times.nextShown, times.back);
        // About a second back; the manager completes the switch in the next frame.
        ASSERT_GT(times.nextAsked, 0);
        EXPECT_NEAR(times.nextAsked - times.back, 1000, STEP);
        EXPECT_EQ(times.done, times.nextAsked + STEP);
        EXPECT_EQ(b->GetState(), SCENE_STATE_ACTIVE);
        EXPECT_FALSE(transition->GetParent()) << "the purge removes the transition";
        EXPECT_EQ(Manager().GetSceneTransition(), nullptr);

        const std::string name = c.name;
        // The case that does not wait is left out: its section never loads, yet the switch must go
        // through.
        if (c.loadedAt != INT_MAX)
        {
            EXPECT_TRUE(times.completeWhenAsked) << "the next scene is asked for only once loading is done";
        }
        if (name == "loaded at once, no label" || name == "misspelt section, no label")
        {
            // With nothing to wait for, black lasts one frame: 1000, then 1050.
            EXPECT_EQ(times.back, times.black + STEP);
            EXPECT_EQ(times.labelUp, -1);
        }
        else if (name == "loading takes 5 s")
        {
            EXPECT_EQ(times.labelUp, times.black + 1000) << "the label starts to fade in a second after black";
            EXPECT_EQ(times.back, c.loadedAt + STEP) << "the fade back starts once loading is done";
            // Here the label has been up from 2000 to 5050, well past its show time of 1500, so
            // only the loading decides the end.
            EXPECT_GE(times.back - times.labelUp, 1500);
            EXPECT_EQ(times.mostDots, 3) << "the dots run up to three";
        }
        else if (name == "loaded 2 s into the black")
        {
            EXPECT_EQ(times.labelUp, times.black + 1000);
            // Loading ends before the frame of 3050, but the label rose at 2000 and stays 1500 ms,
            // which puts the fade back at 3500, or 2500 after black. The upper bound allows one
            // frame more.
            EXPECT_GE(times.back - times.black, 2500) << "the label stays its show time";
            EXPECT_LE(times.back - times.black, 2500 + STEP);
        }
        else if (name == "loaded within the show delay")
        {
            EXPECT_EQ(times.labelUp, -1) << "the label never shows";
            // Loading ends at 1500, before the label's moment at 2000, so the fade turns back at
            // 1550 without any show time to serve.
            EXPECT_EQ(times.back, c.loadedAt + STEP);
        }
        else if (name == "wait false, never loaded")
        {
            EXPECT_EQ(times.back, times.black + STEP);
            EXPECT_FALSE(m_Latch->m_Loaded.load());
        }
        // The framework does this only around the whole test, so the loop does it by hand between
        // cases. The SetUp after the last case is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(TransitionRun, FadeSleepsTenMillisecondsInEveryFrameItWaits)
{
    StartTransitions();
    Enter("SCENE_A");
    Switch("TRANSITION_FADE", "SCENE_B");
    auto* fade = dynamic_cast<SceneTransitionFadeBlack*>(Manager().GetSceneTransition());
    ASSERT_TRUE(fade);
    // Twenty frames of 50 ms bring the fade exactly to black, where it must stay waiting because
    // loading has not been finished.
    for (int t = 0; t < 1000; t += STEP)
        Frame(STEP);
    ASSERT_EQ(fade->GetPhase(), FADE_BLACK_WAITING);
    // Forgets the sleeps of the way to black, so that only those of the three waiting frames are
    // counted.
    m_Clock->ClearSleeps();
    m_Clock->SetSleepsAdvance(true);
    for (int i = 0; i < 3; ++i)
        Frame(STEP);
    m_Clock->SetSleepsAdvance(false);
    std::vector<unsigned long> sleeps = m_Clock->GetSleeps();
    // Sleeps of zero length are dropped; what remains must be one sleep of 10 ms for each of the
    // three frames.
    sleeps.erase(std::remove(sleeps.begin(), sleeps.end(), 0ul), sleeps.end());
    EXPECT_EQ(sleeps, (std::vector<unsigned long>{10, 10, 10}));
    FinishLoading();
    Frame(STEP);
    EXPECT_EQ(fade->GetPhase(), FADE_BLACK_FROM_BLACK);
}

TEST_F(TransitionRun, TheNextScenesOnDemandPicturesLoadOnTheLoaderWhileTheFadeWaits)
{
    StartTransitions();
    // SCENE_PICTURED's sprite shows "backdrop" of the on-demand section "lazy".
    auto lazy = std::make_shared<ResourceSection>("lazy", true);
    // Its load stays held until m_Open is set, which lets the test decide when the picture
    // arrives.
    auto backdrop = std::make_shared<AppTest::LatchResource>();
    lazy->InsertResource("backdrop", backdrop);
    g_App->m_ResourceManager->AddSection(lazy);
    Enter("SCENE_A");
    // The empty section name queues nothing, so the picture is the only thing the fade can be
    // waiting for.
    Scene* next = Switch("TRANSITION_FADE", "SCENE_PICTURED", "");
    // Black is reached after 1000 ms; the second half shows that the fade is really held there.
    for (int t = 0; t < 2000; t += STEP)
        Frame(STEP);
    EXPECT_NE(Manager().GetCurrentScene(), next) << "the fade waits for the picture";
    EXPECT_EQ(next->GetState(), SCENE_STATE_NEW) << "not built before its picture has loaded";
    backdrop->m_Open.store(true);
    // The picture loads outside the test's control, so the number of frames is not fixed, only
    // bounded at 100.
    for (int t = 0; t < 5000 && Manager().GetCurrentScene() != next; t += STEP)
        Frame(STEP);
    EXPECT_EQ(Manager().GetCurrentScene(), next);
    EXPECT_TRUE(backdrop->m_Loaded.load());
}

TEST_F(TransitionRun, FirstSwitchThroughATransitionSkipsTheMissingPreviousScene)
{
    for (const char* transition : {"TRANSITION_FADE_LABEL", "TRANSITION_SLIDE_LEFT"})
    {
        SCOPED_TRACE(transition);
        StartTransitions();
        // No scene was entered before, so the transition has no previous scene to hide or move and
        // must cope with null.
        Scene* b = Switch(transition, "SCENE_B");
        Frame(STEP);
        ASSERT_TRUE(Manager().GetSceneTransition());
        EXPECT_EQ(Manager().GetSceneTransition()->GetPrevScene(), nullptr);
        for (int t = 0; t < 2000; t += STEP)
            Frame(STEP);
        EXPECT_NE(Manager().GetCurrentScene(), b) << "it still waits for loading";
        FinishLoading();
        for (int t = 0; t < 5000 && Manager().GetCurrentScene() != b; t += STEP)
            Frame(STEP);
        EXPECT_EQ(Manager().GetCurrentScene(), b);
        EXPECT_EQ(b->GetState(), SCENE_STATE_ACTIVE);
        TearDown();
        SetUp();
    }
}

TEST_F(TransitionRun, PreviousSceneGetsNoInputOnceTheTransitionHasStarted)
{
    StartTransitions();
    Scene* a = Enter("SCENE_A");
    ASSERT_TRUE(a->GetChild("go", true));
    // The script can reach the button only under a global name, so this comes before the handler
    // is set.
    Expose("go", a->GetChild("go", true));
    Run("go.onClick = function() note('clicked') end");
    m_Log.clear();
    SyntheticInput input(App().m_MessageBus, App().m_GameWindow);
    // Proves that the point hits the button and that the handler runs; without it, the silence
    // later on would prove nothing.
    input.Click(150, 150);
    Frame(STEP);
    ASSERT_EQ(m_Log, (AppTest::Log{"clicked"})) << "the button works before the switch";
    m_Log.clear();

    Switch("TRANSITION_FADE", "SCENE_B");
    Frame(STEP);
    ASSERT_TRUE(Manager().GetSceneTransition());
    ASSERT_TRUE(a->IsVisible());
    // Two clicks in separate frames, about 150 ms into a fade that needs 1000 to go black, so the
    // scene is still on screen when they arrive.
    input.Click(150, 150);
    Frame(STEP);
    input.Click(150, 150);
    Frame(STEP);
    // Searches for the one entry instead of comparing the whole log, since the switch may note
    // scene events there too.
    EXPECT_TRUE(std::find(m_Log.begin(), m_Log.end(), "clicked") == m_Log.end());
    EXPECT_TRUE(a->IsVisible()) << "still drawn while the screen goes black";
    EXPECT_FALSE(a->IsInputListenerActive());
}

TEST_F(TransitionRun, ShowingANewNextSceneInitialisesItFirst)
{
    // With false nothing is held back, so the slide starts in the first frame without
    // FinishLoading.
    StartTransitions(false);
    Enter("SCENE_A");
    Switch("TRANSITION_SLIDE_LEFT", "SCENE_B");
    Scene* b = Manager().GetNextScene();
    ASSERT_TRUE(b);
    // The scene must still be new here, or the script functions set below would come too late for
    // its initialisation.
    ASSERT_EQ(b->GetState(), SCENE_STATE_NEW);
    Expose("b", b);
    Run("function b.onInitialize() note('script onInitialize') end "
        "function b.onShow() note('script onShow') end");
    m_Log.clear();
    Frame(STEP);
    // The order is the point: the previous scene is deactivated and hidden before the next is
    // initialised, and initialising comes before showing. For the next scene, the script's note
    // precedes the scene's own.
    EXPECT_EQ(m_Log, (AppTest::Log{"SCENE_A OnDeactivate", "SCENE_A OnHide", "script onInitialize",
                                    "SCENE_B OnInitialize", "script onShow", "SCENE_B OnShow"}));
    EXPECT_TRUE(b->GetChild("content", true)) << "its components were made";
}

namespace
{
// One direction of the slide. In each row the previous scene leaves by the opposite of the next
// scene's start: for "left" the next runs from -W to 0 while the previous runs from 0 to W.
struct SlideRow
{
    const char* keyword;
    int prevX, prevY; // where the previous scene goes, in window sizes
    int nextX, nextY; // where the next scene starts
    // The axes the motion writes. Both are set for "center", although nothing moves there.
    bool axisX, axisY;
};

const SlideRow SLIDE_ROWS[] = {
    {"topleft", 1, 1, -1, -1, true, true},     {"top", 0, 1, 0, -1, false, true},
    {"topright", -1, 1, 1, -1, true, true},    {"left", 1, 0, -1, 0, true, false},
    {"center", 0, 0, 0, 0, true, true},        {"right", -1, 0, 1, 0, true, false},
    {"bottomleft", 1, -1, -1, 1, true, true},  {"bottom", 0, -1, 0, 1, false, true},
    {"bottomright", -1, -1, 1, 1, true, true},
};

// Gives the first motion of the named group, or null when the group is absent, empty or begins
// with another kind of modifier.
std::shared_ptr<ModifierLocationLine> MotionIn(SceneTransition& transition, const char* group)
{
    std::shared_ptr<ModifierGroup> found = transition.GetAnimationGroup()->FindGroup(group);
    if (!found || found->GetContents().empty())
        return nullptr;
    return std::dynamic_pointer_cast<ModifierLocationLine>(found->GetContents()[0]);
}
} // namespace

TEST_F(TransitionRun, SlideMovesTheHoldersFromAndToTheirPlacesAlongTheirAxes)
{
    for (const SlideRow& row : SLIDE_ROWS)
    {
        SCOPED_TRACE(row.keyword);
        StartTransitions();
        Scene* a = Enter("SCENE_A");
        // The fade only sets the switch going; the slide built below replaces it before any frame
        // runs, so each row can have its own direction.
        Scene* b = Switch("TRANSITION_FADE", "SCENE_B");
        SmartPtr<SceneTransitionSlide> slide(new SceneTransitionSlide());
        slide->Setup(Table(std::string("{ direction = '") + row.keyword + "', time = 1000, moveprevious = true }"));
        Manager().SetSceneTransition(slide.get());
        GameNode* prev = slide->GetPrevImageHolder();
        GameNode* next = slide->GetNextImageHolder();

        // Waiting for loading: nothing moves, both scenes are drawn in place.
        for (int i = 0; i < 4; ++i)
            Frame(STEP);
        EXPECT_FALSE(slide->IsStarted());
        // While waiting, the previous scene is shown but no longer active, and the next one is not
        // even initialised.
        EXPECT_EQ(a->GetState(), SCENE_STATE_SHOWN);
        EXPECT_EQ(b->GetState(), SCENE_STATE_NEW);
        EXPECT_EQ(next->GetX(), 0.0f);
        EXPECT_EQ(next->GetY(), 0.0f);

        FinishLoading();
        Frame(STEP);
        ASSERT_TRUE(slide->IsStarted());
        EXPECT_EQ(a->GetState(), SCENE_STATE_HIDDEN);
        EXPECT_EQ(b->GetState(), SCENE_STATE_SHOWN);
        // False only for "center", whose start and end are the same place.
        const bool moves = row.nextX || row.nextY;
        std::shared_ptr<ModifierLocationLine> nextMotion = MotionIn(*slide, SceneTransitionSlide::MoveNextImageName);
        std::shared_ptr<ModifierLocationLine> prevMotion = MotionIn(*slide, SceneTransitionSlide::MovePrevImageName);
        ASSERT_TRUE(nextMotion);
        ASSERT_TRUE(prevMotion);
        EXPECT_EQ(nextMotion->GetStartX(), row.nextX * W);
        EXPECT_EQ(nextMotion->GetStartY(), row.nextY * H);
        EXPECT_EQ(nextMotion->GetFinalX(), 0.0f);
        EXPECT_EQ(nextMotion->GetFinalY(), 0.0f);
        EXPECT_EQ(prevMotion->GetStartX(), 0.0f);
        EXPECT_EQ(prevMotion->GetStartY(), 0.0f);
        EXPECT_EQ(prevMotion->GetFinalX(), row.prevX * W);
        EXPECT_EQ(prevMotion->GetFinalY(), row.prevY * H);
        for (const auto& motion : {nextMotion, prevMotion})
        {
            EXPECT_EQ(motion->GetApplyX(), row.axisX);
            EXPECT_EQ(motion->GetApplyY(), row.axisY);
        }
        // Linear: a twentieth of the way after the first 50 ms.
        EXPECT_FLOAT_EQ(next->GetX(), row.nextX * W * 0.95f);
        EXPECT_FLOAT_EQ(next->GetY(), row.nextY * H * 0.95f);
        EXPECT_FLOAT_EQ(prev->GetX(), row.prevX * W * 0.05f);
        EXPECT_FLOAT_EQ(prev->GetY(), row.prevY * H * 0.05f);

        // Starts at one because the frame that began the slide has already run.
        int frames = 1;
        while (Manager().GetCurrentScene() != b && frames < 100)
        {
            Frame(STEP);
            ++frames;
            // Axes off the table's stay where they are.
            if (!row.axisX || !moves)
            {
                EXPECT_EQ(next->GetX(), 0.0f);
                EXPECT_EQ(prev->GetX(), 0.0f);
            }
            if (!row.axisY || !moves)
            {
                EXPECT_EQ(next->GetY(), 0.0f);
                EXPECT_EQ(prev->GetY(), 0.0f);
            }
        }
        EXPECT_EQ(Manager().GetCurrentScene(), b);
        // 1000 / 50 gives 20 frames of movement, and one more in which the manager makes the next
        // scene current: 21.
        EXPECT_EQ(frames, 1000 / STEP + 1) << "the time, then the manager's frame";
        EXPECT_EQ(next->GetX(), 0.0f);
        EXPECT_EQ(next->GetY(), 0.0f);
        EXPECT_EQ(prev->GetX(), row.prevX * W);
        EXPECT_EQ(prev->GetY(), row.prevY * H);
        TearDown();
        SetUp();
    }
}

TEST_F(TransitionRun, SlideOfTimeZeroCompletesInTheFrameAfterLoading)
{
    StartTransitions();
    Enter("SCENE_A");
    Scene* b = Switch("TRANSITION_SLIDE", "SCENE_B");
    for (int i = 0; i < 3; ++i)
        Frame(STEP);
    auto* slide = dynamic_cast<SceneTransitionSlide*>(Manager().GetSceneTransition());
    ASSERT_TRUE(slide);
    EXPECT_FALSE(slide->IsStarted());
    FinishLoading();
    Frame(STEP);
    EXPECT_TRUE(slide->IsStarted());
    // The slide is over at once, but the manager still holds the scene as the next one; it becomes
    // current only in the following frame.
    EXPECT_EQ(Manager().GetNextScene(), b);
    EXPECT_EQ(slide->GetNextImageHolder()->GetX(), 0.0f);
    EXPECT_EQ(slide->GetNextImageHolder()->GetY(), 0.0f);
    Frame(STEP);
    EXPECT_EQ(Manager().GetCurrentScene(), b);
}

TEST_F(TransitionRun, SlideWithoutDirectionPicksTopLeftRightOrBottom)
{
    StartTransitions(false);
    std::set<int> picks;
    for (uint32_t ms = 0; ms < 400; ++ms)
    {
        // Gives each slide another clock time, so a choice that depends on the time can vary. The
        // largest value, 1000 + 399 * 7919 = 3160681, fits 32 bits.
        m_Clock->Set(1000 + ms * 7919);
        SmartPtr<SceneTransitionSlide> slide(new SceneTransitionSlide());
        ASSERT_EQ(slide->GetDirection(), SceneTransitionSlide::SLIDE_RANDOM);
        // Ticked directly, without a manager or scenes. The first tick starts the slide and
        // replaces SLIDE_RANDOM with the direction picked.
        slide->Tick(0);
        ASSERT_TRUE(slide->IsStarted());
        picks.insert(slide->GetDirection());
    }
    // Equality checks both ways: no other direction may turn up, and each of the four must turn up
    // at least once. Counted from zero in the order of SLIDE_ROWS, they are top, left, right and
    // bottom.
    EXPECT_EQ(picks, (std::set<int>{1, 3, 5, 7}));
}
