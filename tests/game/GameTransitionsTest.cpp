// The tip and background transitions on the real scene and resource managers,
// frames on a manual clock whose sleeps advance it; what is still loading is
// a section of latch resources, so "loading ends at N ms" is exact.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/TransitionFixture.h"
#include "io/AbstractPlayer.h"
#include "framework/Application.h"
#include "game/FrontEndFixture.h"
#include "io/BasicProperties.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "resources/ResourceImage.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/TransitionBackground.h"
#include "script/LuaState.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The descriptions the tests create their scenes and transitions from. "TIP" gives no time and so
// runs the default one. In "TIP", "CONTENTS" stands before "OTHER", so finding it as the last
// child later shows that the transition itself moved it. "PICTURED" names a section "lazy" that is
// not set up here; the test that enters the scene adds it first.
const char* const STORE = R"(
<Node id="scenes">
  <SceneContainer id="OLD" width="1024" height="768" />
  <SceneContainer id="NEW" width="1024" height="768" />
  <SceneContainer id="PICTURED" width="1024" height="768">
    <Vector id="scenecomponents"><Sprite name="SHOWN" image="backdrop" section="lazy" /></Vector>
  </SceneContainer>
  <SceneTransitionTip id="TIP">
    <Vector id="scenecomponents">
      <Sprite name="CONTENTS" x="100" y="500" width="600" height="200">
        <Vector id="children">
          <Label name="TEXT" x="10" y="10" width="580" height="100" />
          <Label name="LOADING" x="10" y="150" width="200" height="30" text="Loading" />
        </Vector>
      </Sprite>
      <Sprite name="OTHER" />
    </Vector>
  </SceneTransitionTip>
  <SceneTransitionTip id="TIP_NODELAY" time="0">
    <Vector id="scenecomponents">
      <Sprite name="CONTENTS"><Vector id="children"><Label name="TEXT" /><Label name="LOADING" /></Vector></Sprite>
    </Vector>
  </SceneTransitionTip>
  <SceneTransitionTip id="TIP_BARE" time="100" />
  <TransitionBackground id="BACKGROUND" time="400" showdelay="200" showtime="600">
    <Vector id="scenecomponents">
      <Sprite name="BACKGROUND" image="described" section="pictures" />
      <Label name="LOADING" x="500" y="700" text="Loading" />
    </Vector>
  </TransitionBackground>
  <TransitionBackground id="BACKGROUND_DEFAULTS">
    <Vector id="scenecomponents"><Label name="LOADING" text="Loading" /></Vector>
  </TransitionBackground>
  <TransitionBackground id="BACKGROUND_NOLABEL" time="400" />
</Node>)";

// Starts each test inside "OLD" with a section "next" that cannot finish loading until its latch
// opens. Switch begins the change to "NEW", the tests then drive frames, and LoadEverything ends
// the loading at the moment a test picks. The loops that call EndApp after each case rebuild the
// front end themselves.
class GameTransitionsTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        StartFrontEnd(STORE);
        // A fixed seed makes the random draws the same on each run, so a failure can be repeated.
        Random::CreateInstance(7);
        // One latched resource, closed for now: once "next" is queued, loading stays incomplete
        // until OpenLatch(0).
        AddLatchSection("next", 1);
        m_Old = Enter("OLD");
    }

    // The switch to "NEW" through the transition, queueing "next" when asked;
    // the transition runs from the following frame.
    SceneTransition* Switch(const std::string& transition, bool queue = true)
    {
        ResourceManager& resources = *g_App->m_ResourceManager;
        // Progress from earlier sections is dropped first, so that whether loading is complete
        // depends on what is queued from here on.
        resources.ClearLoadProgress();
        if (queue)
            resources.WaitingFor("next", true);
        // The transition has to be pending before GotoScene, so that the switch goes through it
        // instead of straight to the new scene.
        Manager().CreateSceneTransition(transition);
        SceneTransition* pending = Manager().GetSceneTransition();
        // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value. Callers assert the result of their dynamic_cast, which is null for a null pointer
        // as well.
        EXPECT_TRUE(pending) << transition;
        m_New = Manager().CreateScene("NEW");
        Manager().GotoScene(m_New);
        // One frame makes the pending transition the current scene. Callers that count time have
        // to include it.
        Frame();
        EXPECT_EQ(Manager().GetCurrentScene(), pending) << "running";
        return pending;
    }

    // Loading is complete once the loader has taken the queued section.
    void LoadEverything()
    {
        OpenLatch(0);
        // Waits in real time, at most 5000 sleeps of 1 ms. These are plain thread sleeps, so the
        // manual clock stands still and the wait does not count towards the transition's time.
        for (int i = 0; i < 5000 && !g_App->m_ResourceManager->IsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(g_App->m_ResourceManager->IsComplete());
    }

    // Puts a new manager with a single player in place of the old one, so that no player of an
    // earlier case is left to choose the hints.
    void SetProfile(int maxUnlockedLand)
    {
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        auto player = std::make_shared<QuarrixPlayer>("Ann");
        player->m_MaxUnlockedLand = maxUnlockedLand;
        g_App->m_PlayerManager->AddPlayer(player);
    }

    // A picture resource "name" in the section "pictures".
    std::shared_ptr<Image> AddPicture(const std::string& name, const std::string& colour)
    {
        // The file is written before the resource that names it is made, since the image is read
        // from that path.
        const std::string file = "images/" + name + ".png";
        EXPECT_TRUE(Picture(file, 8, 8, colour));
        std::shared_ptr<ResourceSection> section = g_App->m_ResourceManager->GetSection("pictures");
        // The first picture creates the section and later ones join it, so a test can add several
        // by calling this repeatedly.
        if (!section)
        {
            section = std::make_shared<ResourceSection>("pictures", false);
            g_App->m_ResourceManager->AddSection(section);
        }
        section->InsertResource(name, std::make_shared<ResourceImage>(g_App->m_Renderer.get(), file, "", 1, 1,
                                                                      THREEWAY_NOT_SET));
        // The pointer comes from the manager's own lookup, which lets a test compare it directly
        // with the image a sprite shows.
        return g_App->m_ResourceManager->GetImage(name, "pictures");
    }

    Scene* m_Old = nullptr;
    Scene* m_New = nullptr;
};
} // namespace

// A hint key is a prefix plus a number from 1 to the count. No profile and land 1 use the first
// set, land 2 and above the other, and a missing count acts as 1.
TEST_F(GameTransitionsTest, TheHintComesFromTheSetOfTheHighestLandAndFromTheCountsRange)
{
    struct Case
    {
        const char* what;
        int land; // 0: no profile
        int count; // -1: no count in the data
        const char* prefix;
        int highest;
    } cases[] = {
        {"no profile", 0, 5, "TEXT_HINTS_TIPS_MESSAGE_LAND_1_", 5},
        {"land 1", 1, 5, "TEXT_HINTS_TIPS_MESSAGE_LAND_1_", 5},
        {"land 2", 2, 5, "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_", 5},
        {"land 8", 8, 3, "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_", 3},
        {"a count of 1", 1, 1, "TEXT_HINTS_TIPS_MESSAGE_LAND_1_", 1},
        {"no count", 2, -1, "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.land)
            SetProfile(c.land);
        else
            g_App->m_PlayerManager.reset();
        std::map<std::string, int>& ints = g_App->m_BasicProperties->m_IntProperties;
        // Both counts are erased before they are set, because the map lives through the whole loop
        // and the "no count" case would otherwise still find the value of the case before.
        for (const char* key : {SceneTransitionTip::HINT_COUNT_LAND_1, SceneTransitionTip::HINT_COUNT_AFTER_LAND_1})
        {
            ints.erase(key);
            if (c.count >= 0)
                ints[key] = c.count;
        }
        std::set<int> seen;
        // Enough draws to meet each hint: if five come up evenly, the chance that a given one is
        // missed 200 times is 0.8 to the power of 200, about 4e-20.
        for (int draw = 0; draw < 200; ++draw)
        {
            const std::string key = SceneTransitionTip::ChooseHintKey();
            // A search with rfind from position 0 can match only at the very start, so this tests
            // the prefix. It must hold before the next line cuts the key at the prefix's length.
            ASSERT_EQ(key.rfind(c.prefix, 0), 0u) << key;
            // What follows the prefix is the hint's number: a key ending in "LAND_1_4" gives 4,
            // not the 1 that belongs to the prefix.
            seen.insert(std::stoi(key.substr(std::string(c.prefix).size())));
        }
        // The set is sorted, so its ends are the lowest and highest number drawn. With 1 and 5 at
        // the ends and five members there can be no gap between them.
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), c.highest);
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest) << "every hint of the set comes up";
    }
}

// Follows one tip from its first frame through the panel's fade, checking where the panel is
// linked, which set the hint came from and how the loading text changes. "next" stays latched, so
// the transition cannot end meanwhile.
TEST_F(GameTransitionsTest, TheTipPanelFadesInOverTheOldSceneWithAHintAndRunningDots)
{
    SetProfile(1);
    SceneTransition* tip = Switch("TIP");
    auto* transition = dynamic_cast<SceneTransitionTip*>(tip);
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->GetWidth(), 1024.0f) << "the window's size";
    EXPECT_EQ(transition->GetHeight(), 768.0f);
    EXPECT_TRUE(m_Old->IsVisible()) << "the old scene stays under the panel";

    Sprite* contents = transition->GetContents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->GetParent(), transition) << "linked straight under the transition";
    // In the description "OTHER" follows "CONTENTS", so a null sibling means the panel was linked
    // again at the end.
    EXPECT_EQ(contents->GetSibling(), nullptr) << "as its last child, drawn on top";
    ASSERT_TRUE(transition->GetText());
    const std::string hint = transition->GetText()->GetText();
    bool fromLand1 = false;
    // The hint is random, so its text is compared with the five strings of the land 1 set and has
    // to equal one of them.
    for (int k = 1; k <= 5; ++k)
        fromLand1 |= hint == g_App->m_BasicProperties->GetString("TEXT_HINTS_TIPS_MESSAGE_LAND_1_" + std::to_string(k));
    EXPECT_TRUE(fromLand1) << hint;

    // The panel fades in over 1000 ms; the dots grow every 300 ms.
    const float start = contents->GetColor().a;
    // Just the frame run by Switch has passed, a small part of the 1000 ms fade.
    EXPECT_LT(start, 0.1f);
    for (int i = 0; i < 25; ++i)
        Frame(20);
    // 25 frames of 20 ms are 500 ms, half of the fade; the tolerance covers the frame already run
    // in Switch.
    EXPECT_NEAR(contents->GetColor().a, 0.5f, 0.1f);
    std::set<std::string> loading;
    // These 800 ms run from about 500 to 1300 ms and cross the dot steps at 600, 900 and 1200 ms.
    // That shows all four texts, including the return from three dots to none, and takes the fade
    // past its end.
    for (int i = 0; i < 40; ++i)
    {
        Frame(20);
        loading.insert(transition->GetLoading()->GetText());
    }
    EXPECT_FLOAT_EQ(contents->GetColor().a, 1.0f);
    EXPECT_EQ(loading, (std::set<std::string>{"Loading", "Loading.", "Loading..", "Loading..."}));
}

// The new scene appears when both the tip's time and the loading are over, whichever comes last.
// Loading that ends at 5000 ms is noticed by the next frame, hence 5020; with time 0, 600 gives
// 620 in the same way.
TEST_F(GameTransitionsTest, TheTipWaitsForItsTimeAndForLoadingThenTheNewSceneComesBeneathAsItFades)
{
    struct Case
    {
        const char* what;
        const char* transition;
        int loadAfterMs; // when the latch opens, counted in frames of 20 ms from the start
        int transferMs;  // when the new scene shows
    } cases[] = {
        {"loaded before the time is over: ends when it is", "TIP", 1000, 4000},
        {"still loading when the time is over: ends with the loading", "TIP", 5000, 5020},
        {"time 0: the first frame that finds loading complete", "TIP_NODELAY", 600, 620},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first case uses the front end from SetUp. Later ones find it ended by the case
        // before and need the same store, latch section and old scene again.
        if (!g_App)
        {
            StartFrontEnd(STORE);
            AddLatchSection("next", 1);
            m_Old = Enter("OLD");
        }
        auto* tip = dynamic_cast<SceneTransitionTip*>(Switch(c.transition));
        ASSERT_TRUE(tip);
        // Starts at 20 because Switch has already run the first frame.
        int elapsed = 20;
        // The limit turns a transition that never hands over into a failed comparison below
        // instead of an endless loop.
        while (!tip->IsTransferred() && elapsed < 10000)
        {
            // Equality is enough because both sides are multiples of 20; a load time such as 1010
            // would never be met. The latch opens before the frame, so that same frame can already
            // see the loading complete.
            if (elapsed == c.loadAfterMs)
                LoadEverything();
            Frame(20);
            elapsed += 20;
        }
        EXPECT_EQ(elapsed, c.transferMs);
        EXPECT_TRUE(m_New->IsVisible());
        EXPECT_FALSE(m_Old->IsVisible());
        EXPECT_EQ(Manager().GetCurrentScene(), tip) << "still fading";
        // Transition and panel fade out over 1000 ms, then the new scene is current.
        for (int i = 0; i < 50 && Manager().GetCurrentScene() != m_New; ++i)
            Frame(20);
        EXPECT_EQ(Manager().GetCurrentScene(), m_New);
        // Either outcome is accepted for the old scene: gone from the manager, or still known but
        // not active.
        EXPECT_FALSE(Manager().GetScene("OLD") && Manager().GetScene("OLD")->IsActive());
        // Ends the application so that the next case begins with an unused transition and a closed
        // latch. The scene and transition pointers of this case must not be used after it.
        EndApp();
    }
}

// Nothing is queued here, so the tip's own 100 ms and the fade decide when it ends. Each absent
// child has to be named in the output, and its absence must not stop the switch.
TEST_F(GameTransitionsTest, ATipWithoutItsChildrenSaysWhatIsMissingAndStillEnds)
{
    auto* tip = dynamic_cast<SceneTransitionTip*>(Switch("TIP_BARE", false));
    ASSERT_TRUE(tip);
    const std::string said = Output();
    for (const char* child : {"\"CONTENTS\"", "\"TEXT\"", "\"LOADING\""})
        EXPECT_NE(said.find(child), std::string::npos) << child << " in " << said;
    // Up to 2000 ms of frames, room for the 100 ms tip and a fade of 1000 ms.
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != m_New; ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), m_New);
}

// The same three times are read from a full description, from one without attributes, and from a
// script table that sets just some of them.
TEST_F(GameTransitionsTest, BackgroundSettingsComeFromTheDescriptionOrAScriptTable)
{
    Manager().CreateSceneTransition("BACKGROUND");
    auto* described = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
    ASSERT_TRUE(described);
    EXPECT_EQ(described->GetFadeTime(), 400);
    EXPECT_EQ(described->GetShowDelay(), 200);
    EXPECT_EQ(described->GetShowTime(), 600);
    EXPECT_EQ(described->GetColor().a, 0.0f) << "transparent until it fades in";
    // This puts another transition in the manager's pending place, so the checks on the first one
    // are finished before it.
    Manager().CreateSceneTransition("BACKGROUND_DEFAULTS");
    auto* defaults = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->GetFadeTime(), 1000);
    EXPECT_EQ(defaults->GetShowDelay(), 1000);
    EXPECT_EQ(defaults->GetShowTime(), 1500);
    // Takes the pending transition away again; this test only reads settings and never runs a
    // switch.
    Manager().SetSceneTransition(nullptr);

    g_App->m_Lua->RunFromString("__t = {class = 'TransitionBackground', time = 250, showtime = 900, wait = false}",
                                LuaState::RELOADABLE);
    // The smart pointer keeps the object alive while the plain pointer below is used to look at
    // it.
    SmartPtr<GameNode> node = g_App->m_ObjectFactory->CreateObject(LuaVar((*g_App->m_Lua)["__t"]));
    auto* scripted = dynamic_cast<TransitionBackground*>(node.get());
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->GetFadeTime(), 250);
    EXPECT_EQ(scripted->GetShowDelay(), 1000) << "absent: as it was";
    EXPECT_EQ(scripted->GetShowTime(), 900);
    EXPECT_FALSE(scripted->GetWait()) << "the base's keys too";
}

// A known name replaces the picture from the description. An unknown one leaves GetBackground
// null, keeps the described picture on the sprite and writes a message naming the image and
// section.
TEST_F(GameTransitionsTest, TheBackgroundShowsTheChosenPictureAndAnUnknownOneLeavesTheDescribedPicture)
{
    // Both pictures exist before the transition is created, since its description already refers
    // to "described".
    std::shared_ptr<Image> described = AddPicture("described", "red");
    std::shared_ptr<Image> chosen = AddPicture("chosen", "blue");
    ASSERT_TRUE(described && chosen);
    struct Case
    {
        const char* name;
        std::shared_ptr<Image> shown;
    } cases[] = {{"chosen", chosen}, {"unknown", described}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResourceManager& resources = *g_App->m_ResourceManager;
        resources.ClearLoadProgress();
        Manager().CreateSceneTransition("BACKGROUND");
        auto* background = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
        ASSERT_TRUE(background);
        // The choice has to fall between creating the transition and going to the scene, which is
        // why the steps of Switch are written out here.
        background->SetBackground(c.name, "pictures");
        EXPECT_EQ(background->GetBackground() != nullptr, c.shown == chosen);
        m_New = Manager().CreateScene("NEW");
        Manager().GotoScene(m_New);
        Frame();
        auto* sprite = dynamic_cast<Sprite*>(background->GetChild("BACKGROUND", true));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->GetImage(), c.shown);
        for (int i = 0; i < 100 && Manager().GetCurrentScene() != m_New; ++i)
            Frame(20);
        ASSERT_EQ(Manager().GetCurrentScene(), m_New);
        // The next case starts from the scene just entered, as the application is not restarted in
        // this loop.
        m_Old = m_New;
    }
    EXPECT_NE(Output().find("no image \"unknown\" in section \"pictures\""), std::string::npos) << Output();
}

// Loading that ends within the delay never shows the label. Once shown, it holds the transition
// until its show time has passed, even if loading ends sooner; without a label the end of loading
// alone decides.
TEST_F(GameTransitionsTest, TheBackgroundsLoadingLabelShowsOnlyAfterTheDelayAndThenStaysItsShowTime)
{
    // "BACKGROUND": fade 400 ms, show delay 200 ms, show time 600 ms.
    struct Case
    {
        const char* what;
        const char* transition;
        int loadAfterMs; // after the picture has faded in; -1: nothing queued
        bool labelShown;
    } cases[] = {
        {"loaded within the delay", "BACKGROUND", 100, false},
        {"loaded 100 ms after the label came", "BACKGROUND", 300, true},
        {"nothing to load", "BACKGROUND", -1, false},
        {"no label", "BACKGROUND_NOLABEL", 300, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!g_App)
        {
            StartFrontEnd(STORE);
            AddLatchSection("next", 1);
            m_Old = Enter("OLD");
        }
        auto* background = dynamic_cast<TransitionBackground*>(Switch(c.transition, c.loadAfterMs >= 0));
        ASSERT_TRUE(background);
        EXPECT_TRUE(m_Old->IsVisible()) << "under the fading picture";
        Label* label = background->GetLoadingLabel();
        EXPECT_EQ(label != nullptr, std::string(c.transition) == "BACKGROUND");
        if (label)
        {
            EXPECT_EQ(label->GetColor().a, 0.0f) << "hidden during the delay";
        }
        int guard = 0;
        // Runs to the end of the fade, so that the waiting measured below starts at zero when the
        // picture is opaque. The guard allows 2000 ms for a 400 ms fade.
        while (background->GetPhase() == BACKGROUND_FADING_IN && ++guard < 100)
            Frame(20);
        ASSERT_EQ(background->GetPhase(), BACKGROUND_WAITING) << "faded in";
        EXPECT_FLOAT_EQ(background->GetColor().a, 1.0f);

        // Frames of 20 ms; a frame that finds loading incomplete sleeps
        // 10 ms, which the next frame counts too.
        int waited = 0;
        int shownAt = -1;
        int loadedAt = -1;
        while (background->GetPhase() == BACKGROUND_WAITING && waited < 5000)
        {
            // Compared with >= because frames may advance 20 or 30 ms and step over the exact
            // value: at 30 ms each, a load time of 100 is reached at 120.
            if (c.loadAfterMs >= 0 && loadedAt < 0 && waited >= c.loadAfterMs)
            {
                LoadEverything();
                loadedAt = waited;
            }
            // Reading the clock on both sides of the frame also catches the sleep inside it, which
            // a fixed 20 per frame would miss.
            const uint32_t before = Platform::GetMilliseconds();
            Frame(20);
            waited += static_cast<int>(Platform::GetMilliseconds() - before);
            // The delay and show time count down in place, so the getters now give what is left,
            // and a delay of zero or less marks the frame in which the label appears.
            if (shownAt < 0 && label && background->GetShowDelay() <= 0)
                shownAt = waited;
        }
        ASSERT_EQ(background->GetPhase(), BACKGROUND_FADING_OUT);
        EXPECT_EQ(shownAt >= 0, c.labelShown);
        if (c.labelShown)
        {
            EXPECT_LE(background->GetShowTime(), 0);
            // The show time counts the frames' own times, which include the
            // sleep of the frame before; the clock here counts it a frame earlier.
            EXPECT_GE(waited - shownAt, 600 - 30) << "the label stayed its show time";
            EXPECT_LT(waited - shownAt, 600 + 60);
        }
        else if (c.loadAfterMs >= 0)
        {
            // Loading is discovered by the frame after the latch opens, so about one frame passes;
            // 60 ms leaves room for a sleep.
            EXPECT_LT(waited - loadedAt, 60) << "out as soon as loading was complete";
        }
        if (label && !c.labelShown)
        {
            EXPECT_EQ(label->GetColor().a, 0.0f) << "never shown";
        }
        EXPECT_TRUE(m_New->IsVisible());
        EXPECT_FALSE(m_Old->IsVisible());
        for (int i = 0; i < 50 && Manager().GetCurrentScene() != m_New; ++i)
            Frame(20);
        EXPECT_EQ(Manager().GetCurrentScene(), m_New);
        EndApp();
    }
}

// A picture the next scene fetches may be given back once the switch has
// begun (a land map's hide gives back its land's section, which holds the
// level's background). The background transition hides the scene left, asks
// the loader for it again and builds the next scene only once it is there, in
// a later frame, so that it is not decoded as the scene is built.
TEST_F(GameTransitionsTest, APictureGivenBackAfterTheSwitchBeganIsLoadedAgainBeforeTheNextSceneIsBuilt)
{
    ResourceManager& resources = *g_App->m_ResourceManager;
    auto lazy = std::make_shared<ResourceSection>("lazy", true);
    auto backdrop = std::make_shared<AppTest::LatchResource>();
    backdrop->m_Open.store(true);
    lazy->InsertResource("backdrop", backdrop);
    resources.AddSection(lazy);
    ASSERT_TRUE(resources.GetResourceObject("backdrop", "lazy")) << "loaded before the switch";
    // Cleared after the first load, so that the flag can turn true again only through a second
    // one.
    backdrop->m_Loaded.store(false);

    resources.ClearLoadProgress();
    Manager().CreateSceneTransition("BACKGROUND_NOLABEL");
    auto* background = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
    ASSERT_TRUE(background);
    Scene* next = Manager().CreateScene("PICTURED");
    ASSERT_TRUE(next);
    Manager().GotoScene(next);
    Frame();
    // Given back while the picture fades in; the latch holds its next load.
    backdrop->m_Open.store(false);
    resources.UnloadResource("backdrop", "lazy");
    for (int i = 0; i < 100 && m_Old->GetState() != SCENE_STATE_HIDDEN; ++i)
        Frame(20);
    ASSERT_EQ(m_Old->GetState(), SCENE_STATE_HIDDEN) << "the scene left goes once the picture covers it";
    // Another 400 ms of frames with the picture still held back, so that staying unbuilt is a
    // lasting state and not just the first frame after the hide.
    for (int i = 0; i < 20; ++i)
        Frame(20);
    EXPECT_EQ(next->GetState(), SCENE_STATE_NEW) << "not built before its picture has loaded again";
    EXPECT_EQ(background->GetPhase(), BACKGROUND_WAITING);

    backdrop->m_Open.store(true);
    // The loader works outside the frames, so this waits in real time, at most 5000 sleeps of 1
    // ms, before frames are run again.
    for (int i = 0; i < 5000 && !backdrop->m_Loaded.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(backdrop->m_Loaded.load()) << "the loader took it";
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != next; ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), next);
}
