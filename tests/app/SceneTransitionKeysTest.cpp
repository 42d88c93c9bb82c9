/*
 * Checks that fade and slide transitions take their settings from data descriptions and from Lua
 * tables, and that the base transition does not own its scenes. Build makes a described transition
 * through the data manager, while Setup applies a table to one made by hand. Both ways end in
 * ExpectFade or ExpectSlide, which compare the complete set of keys, so a key that changes unasked
 * is caught as well as one that was not read.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/TransitionFixture.h"
#include "node/GameTree.h"
#include "io/DataManager.h"
#include "math/AnchorPoint.h"
#include "modifier/Distributor.h"

using namespace TZ2;
using AppTest::TransitionFixture;

namespace
{
class TransitionKeys : public TransitionFixture
{
protected:
    // The transition described under that name, through the data manager.
    template <class T>
    SmartPtr<T> Build(const std::string& description)
    {
        // The node arrives as a base pointer and the cast yields null if the description built
        // another type. The new SmartPtr shares the object with node, which lets go on return.
        SmartPtr<GameNode> node = App().m_DataManager->ConstructScene(description);
        SmartPtr<T> transition(dynamic_cast<T*>(node.get()));
        EXPECT_TRUE(transition) << description;
        return transition;
    }
};

// Filled by position, so the order of the fields matters: {false, 400, 0, 250} means no waiting, a
// fade time of 400, no delay and a show time of 250.
struct FadeKeys
{
    bool wait;
    int time;
    int showDelay;
    int showTime;
};

// Uses EXPECT throughout, so one call reports every wrong key and not just the first.
void ExpectFade(const SceneTransitionFadeBlack& fade, const FadeKeys& keys)
{
    EXPECT_EQ(fade.GetWait(), keys.wait);
    EXPECT_EQ(fade.GetFadeTime(), keys.time);
    EXPECT_EQ(fade.GetShowDelay(), keys.showDelay);
    EXPECT_EQ(fade.GetShowTime(), keys.showTime);
}

// Direction and distribution are plain ints, so enumerators of different types fit, and so does
// SLIDE_RANDOM, which is not one of the anchors.
struct SlideKeys
{
    bool wait;
    int direction;
    int distribution;
    int time;
    bool movePrevious;
    bool moveNext;
};

void ExpectSlide(const SceneTransitionSlide& slide, const SlideKeys& keys)
{
    EXPECT_EQ(slide.GetWait(), keys.wait);
    EXPECT_EQ(slide.GetDirection(), keys.direction);
    EXPECT_EQ(slide.GetDistribution(), keys.distribution);
    EXPECT_EQ(slide.GetTime(), keys.time);
    EXPECT_EQ(slide.GetMovePrevious(), keys.movePrevious);
    EXPECT_EQ(slide.GetMoveNext(), keys.moveNext);
}
} // namespace

TEST_F(TransitionKeys, FadeReadsItsKeysFromPropertiesAndTables)
{
    StartTransitions(false);
    const FadeKeys defaults{true, 1000, 1000, 1500};

    SmartPtr<SceneTransitionFadeBlack> plain = Build<SceneTransitionFadeBlack>("TRANSITION_FADE");
    ExpectFade(*plain, defaults);
    EXPECT_EQ(plain->GetName(), "TransitionScene");
    EXPECT_EQ(plain->GetWidth(), W) << "as large as the window";
    EXPECT_EQ(plain->GetHeight(), H);
    EXPECT_EQ(plain->GetColor().a, 0.0f) << "clear black until it fades";
    EXPECT_EQ(plain->GetPhase(), FADE_BLACK_TO_BLACK);
    // All four values differ from the defaults, so a key that was not read would show.
    ExpectFade(*Build<SceneTransitionFadeBlack>("TRANSITION_FADE_KEYS"), FadeKeys{false, 400, 0, 250});

    SmartPtr<SceneTransitionFadeBlack> scripted(new SceneTransitionFadeBlack());
    scripted->Setup(Table("{ wait = false, time = 300, showdelay = 20, showtime = 40 }"));
    ExpectFade(*scripted, FadeKeys{false, 300, 20, 40});
    // Values of the wrong type leave the fields as they were.
    scripted->Setup(Table("{ wait = 'yes', time = 'long' }"));
    ExpectFade(*scripted, FadeKeys{false, 300, 20, 40});
    // Null properties must change nothing. The transition holds non-default values by now, so a
    // silent reset to the defaults would fail too.
    scripted->SetProperties(nullptr);
    ExpectFade(*scripted, FadeKeys{false, 300, 20, 40});
}

TEST_F(TransitionKeys, SlideReadsItsKeysAndKeywordsFromPropertiesAndTables)
{
    StartTransitions(false);
    // By default only the next scene moves: movePrevious is false and moveNext is true.
    const SlideKeys defaults{true, SceneTransitionSlide::SLIDE_RANDOM, DISTRIBUTION_LINEAR, 0, false, true};

    SmartPtr<SceneTransitionSlide> plain = Build<SceneTransitionSlide>("TRANSITION_SLIDE");
    ExpectSlide(*plain, defaults);
    EXPECT_EQ(plain->GetPrevImageHolder()->GetName(), "");
    EXPECT_EQ(plain->GetPrevImageHolder()->GetParent(), plain->GetContentNode()) << "a component";
    EXPECT_EQ(plain->GetNextImageHolder()->GetParent(), plain->GetContentNode());
    ExpectSlide(*Build<SceneTransitionSlide>("TRANSITION_SLIDE_KEYS"),
                SlideKeys{false, ANCHOR_BOTTOM_RIGHT, DISTRIBUTION_BOUNCE_BACK_EASE_OUT, 750, true, false});
    // Must end with the same settings as a plain slide.
    ExpectSlide(*Build<SceneTransitionSlide>("TRANSITION_SLIDE_UNKNOWN"), defaults);

    // Every keyword of both lists from a table.
    const char* directions[] = {"topleft", "top",        "topright", "left",       "center",
                                "right",   "bottomleft", "bottom",   "bottomright"};
    const char* distributions[] = {"linear",     "easeInOut",           "easeIn",
                                   "easeOut",    "bounceBack",          "overshoot",
                                   "bounceBackOvershoot", "bounceBackEaseOut", "easeInOvershoot"};
    // The position of a word in its list is the enumerator value it must produce. In pass 1, 'top'
    // and 'easeInOut' both have to read back as 1, so reordering either list or either enum breaks
    // the test. Each pass uses a new slide, so no value carries over from the last.
    for (int i = 0; i < 9; ++i)
    {
        SmartPtr<SceneTransitionSlide> slide(new SceneTransitionSlide());
        slide->Setup(Table(std::string("{ direction = '") + directions[i] + "', distribution = '" +
                           distributions[i] + "' }"));
        EXPECT_EQ(slide->GetDirection(), i) << directions[i];
        EXPECT_EQ(slide->GetDistribution(), i) << distributions[i];
    }

    SmartPtr<SceneTransitionSlide> scripted(new SceneTransitionSlide());
    scripted->Setup(Table("{ wait = false, direction = 'top', distribution = 'easeOut', time = 250, "
                          "moveprevious = true, movenext = false }"));
    // Differs from the defaults in every field, which lets the rejected tables below prove that
    // the old values stay and the defaults do not return.
    const SlideKeys set{false, ANCHOR_TOP, DISTRIBUTION_EASE_OUT, 250, true, false};
    ExpectSlide(*scripted, set);
    // A word outside its list, or a number, leaves the field unchanged.
    scripted->Setup(Table("{ direction = 'sideways', distribution = 'wobbly' }"));
    ExpectSlide(*scripted, set);
    // Both numbers would be valid positions, 3 for 'left' and 2 for 'easeIn', but only words are
    // accepted.
    scripted->Setup(Table("{ direction = 3, distribution = 2 }"));
    ExpectSlide(*scripted, set);
}

TEST_F(TransitionKeys, BaseKeepsTheScenesWeaklyAndAnswersWithoutWaiting)
{
    StartTransitions(false);
    SmartPtr<SceneTransition> transition(new SceneTransition(App().m_SceneManager));
    EXPECT_TRUE(transition->GetWait());
    EXPECT_EQ(transition->GetName(), "TransitionScene");
    EXPECT_EQ(transition->GetAnimationGroup()->GetName(), "TransitionScene");
    // No resource manager: nothing can be loading.
    EXPECT_TRUE(transition->ResourcesComplete());
    {
        SmartPtr<Scene> previous(new Scene(App().m_SceneManager));
        SmartPtr<Scene> next(new Scene(App().m_SceneManager));
        // The two local pointers are the only owners. They end with the block, after which both
        // getters must return null instead of a stale address.
        transition->InitWithScenes(previous, next);
        EXPECT_EQ(transition->GetPrevScene(), previous.get());
        EXPECT_EQ(transition->GetNextScene(), next.get());
    }
    EXPECT_EQ(transition->GetPrevScene(), nullptr) << "the transition keeps neither alive";
    EXPECT_EQ(transition->GetNextScene(), nullptr);
    // Without scenes the steps that need them do nothing.
    transition->ActivateNextScene();
    // Each of these calls has to cope with null scenes, and none may leave the manager with a next
    // scene.
    transition->Show();
    transition->OnLoaded();
    EXPECT_EQ(Manager().GetNextScene(), nullptr);
}
