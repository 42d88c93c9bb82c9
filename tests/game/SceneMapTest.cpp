// The developer launch scene built from the game's own description, on the
// real scene and resource managers. The play scenes it starts are recording
// play scenes registered under the launch names by the test's own store, so
// they stand whatever the game's data describes under those names; the
// sections it waits for are latch sections that finish only when opened.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "game/FrontEndFixture.h"
#include "game/RecordingPlayScene.h"
#include "resources/ResourceStream.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneTransitionTip.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "support/TestSupport.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The game's own launch description, cut from its scene store.
std::string GameMapDescription()
{
    // A file that cannot be opened leaves the text empty, so it ends in the same empty result as a
    // store without the scene. Start reports that as a failure.
    std::ifstream file(TestSupport::SourceDir() + "/data/properties/scenes.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const size_t begin = all.find("<SceneMap id=\"SCENE_MAP\"");
    // When the opening tag was not found, begin is npos and this search finds nothing either, so
    // the check below covers both.
    const size_t end = all.find("</SceneMap>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    // substr takes a length, not an end position. The 11 characters of the closing tag are added
    // so that the cut piece is a whole element.
    return all.substr(begin, end + std::string("</SceneMap>").size() - begin);
}

// Stand-in play scenes for the play scenes the test starts; "SCENE_GAME_STRATEGY"
// is of another class, to be refused.
std::string Store(const std::string& more = std::string())
{
    std::string scenes;
    for (const char* name : {"SCENE_GAME_CLASSIC", "SCENE_GAME_RELAPSE", "SCENE_GAME_BOSS_FOURWAY"})
        scenes += std::string("<TestPlayScene id=\"") + name + "\" width=\"1024\" height=\"768\" />";
    return "<Node id=\"scenes\">" + GameMapDescription() + scenes +
           "<SceneContainer id=\"SCENE_GAME_STRATEGY\" width=\"1024\" height=\"768\" />"
           "<StandInSelection id=\"SCENE_SELECTION\" width=\"1024\" height=\"768\" />"
           "<SceneCasino id=\"SCENE_CASINO\" width=\"1024\" height=\"768\" />"
           "<SceneTransitionTip id=\"TRANSITION_TIP\" time=\"100\" />"
           "<SceneTransitionTip id=\"TRANSITION_TIP_NODELAY\" time=\"0\" />" +
           more + "</Node>";
}

// The sections that get a latch in Start and that QueuedSections looks at. A play scene's section
// must be listed here to show up in the expected sets.
const char* const SECTIONS[] = {"scenegamebase", "scenegameclassic", "scenegamerelapse", "scenegamestrategy",
                                "sceneselection", "scenecasino"};

class SceneMapTest : public FrontEndFixture
{
protected:
    // Brings up the application, the pictures and the latch sections, and only then enters the
    // launch scene. A test may call it once per case as long as EndApp comes between. The first
    // argument goes to the application's description, the second adds scenes to the store.
    SceneMap* Start(const std::string& extra = std::string(), const std::string& moreScenes = std::string())
    {
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros only work in functions that
        // return void.
        EXPECT_FALSE(GameMapDescription().empty()) << "the game's data describes the launch scene";
        StartFrontEnd(Store(moreScenes), extra);
        // Has to be registered before a click makes the launch scene build a "TestPlayScene" from
        // the store.
        g_App->m_ObjectFactory->SetFactory("TestPlayScene", std::make_shared<NodeFactory<RecordingPlayScene>>());
        // The game's pictures and fonts, so that the buttons have their sizes.
        for (const char* folder : {"images/map", "images/backgrounds", "images/transition", "fonts", "resources"})
        {
            // Only the parent is made, for example "images" for "images/map"; the recursive copy
            // creates the last folder itself. Overwriting lets the copy run again where files are
            // already in place.
            std::filesystem::create_directories(std::filesystem::path(m_Root + "/data/" + folder).parent_path());
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/" + folder, m_Root + "/data/" + folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        g_App->m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        g_App->m_ResourceManager->ParseResourceFiles();
        for (const char* section : SECTIONS)
        {
            // The section's single resource holds up its loading until the latch is opened, so a
            // test can look at the state while the play scene still waits. The map keeps the latch
            // within the test's reach.
            auto latch = std::make_shared<AppTest::LatchResource>();
            auto resources = std::make_shared<ResourceSection>(section, false);
            resources->InsertResource("latch", latch);
            g_App->m_ResourceManager->AddSection(resources);
            m_SectionLatches[section] = latch;
        }
        // Both are loaded before the scene is entered, since ClickOn needs buttons that already
        // have a size.
        LoadSection("default");
        LoadSection("scenemap");
        m_Map = dynamic_cast<SceneMap*>(Enter("SCENE_MAP"));
        EXPECT_TRUE(m_Map);
        return m_Map;
    }

    // Null when the child is missing or is not a Button. Needs m_Map, so the launch scene has to
    // be entered first.
    Button* ButtonNamed(const char* name) { return dynamic_cast<Button*>(m_Map->GetChild(name, true)); }

    // Clicks the button's middle, turned from its own coordinates into screen ones, and runs one
    // frame to let the click take effect. A button without a width has no usable middle, hence the
    // second check. A failing ASSERT leaves only this function; the calling test goes on.
    void ClickOn(const char* name)
    {
        Button* button = ButtonNamed(name);
        ASSERT_TRUE(button) << name;
        ASSERT_GT(button->GetWidth(), 0.0f) << name;
        const auto middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        m_Input->Click(middle.x, middle.y);
        Frame(20);
    }

    // The test's sections that were queued: every latch opens, and those the
    // loader had to load are the ones asked for.
    std::set<std::string> QueuedSections()
    {
        // The latches open before the wait, or a queued section could not finish and the loop
        // would run to its end. They stay open, so checks on a scene that is still waiting must
        // come before this call.
        for (auto& latch : m_SectionLatches)
            latch.second->m_Open.store(true);
        // Sleeps in short steps for about five seconds at the least before giving up, and stops as
        // soon as the loader is done.
        for (int i = 0; i < 5000 && !g_App->m_ResourceManager->IsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Opening a latch does not load its section, so one that is loaded now must have been
        // queued. A set lets the caller compare without regard to the order of queueing, and an
        // unexpected extra section fails the comparison too.
        std::set<std::string> queued;
        for (const char* section : SECTIONS)
            if (g_App->m_ResourceManager->GetSection(section)->IsLoaded())
                queued.insert(section);
        return queued;
    }

    // Nothing switches and no transition waits.
    void ExpectNothingStarted()
    {
        EXPECT_FALSE(Manager().GetNextScene());
        EXPECT_FALSE(Manager().GetSceneTransition()) << "no transition left pending";
        // Five more frames give a late switch the chance to happen before the current scene is
        // compared.
        for (int i = 0; i < 5; ++i)
            Frame(20);
        EXPECT_EQ(Manager().GetCurrentScene(), m_Map);
    }

    // Keyed by section name. Each Start puts new latches in place of the old ones, so the pointers
    // belong to the application now running.
    std::map<std::string, std::shared_ptr<AppTest::LatchResource>> m_SectionLatches;
    // Borrowed from the scene manager and not kept alive here. It must not be followed after
    // EndApp or once the launch scene has left the manager.
    SceneMap* m_Map = nullptr;
};
} // namespace

TEST_F(SceneMapTest, EachPlayButtonStartsItsSceneWithItsModeAndLevelAfterQueueingItsSections)
{
    // One button and what its click must lead to. "calls" is the full list of calls the play scene
    // recorded, so one call too many also fails; "ownSection" is the section queued besides
    // "scenegamebase".
    struct Case
    {
        const char* button;
        const char* scene;
        std::vector<std::string> calls;
        int level;
        const char* ownSection;
    };
    // Several buttons share a scene and differ only in mode and level: CLASSIC, CLASSIC_VS and
    // INSANITY all open "SCENE_GAME_CLASSIC", with modes 0, 14 and 15 and levels 1, 8 and 3.
    // FOURWAY has a scene of its own but queues the classic section.
    const Case cases[] = {
        {"BUTTON_PLAY_CLASSIC", "SCENE_GAME_CLASSIC", {"SetMode 0"}, 1, "scenegameclassic"},
        {"BUTTON_PLAY_RELAPSE", "SCENE_GAME_RELAPSE", {"SetMode 1"}, 1, "scenegamerelapse"},
        {"BUTTON_PLAY_FOURWAY", "SCENE_GAME_BOSS_FOURWAY", {"SetMode 25"}, 4, "scenegameclassic"},
        {"BUTTON_PLAY_CLASSIC_VS", "SCENE_GAME_CLASSIC", {"SetMode 14"}, 8, "scenegameclassic"},
        {"BUTTON_PLAY_INSANITY", "SCENE_GAME_CLASSIC", {"SetMode 15"}, 3, "scenegameclassic"},
        // The block sets leave the start level at the play scene's own.
        {"BUTTON_PLAY_ORIGINAL_BLOCKS", "SCENE_GAME_RELAPSE", {"SetMode 16"}, 1, "scenegamerelapse"},
        {"BUTTON_PLAY_NEWISH_BLOCKS", "SCENE_GAME_RELAPSE", {"SetMode 17"}, 1, "scenegamerelapse"},
        {"BUTTON_PLAY_SHINY_1_BLOCKS", "SCENE_GAME_RELAPSE", {"SetMode 18"}, 1, "scenegamerelapse"},
        {"BUTTON_PLAY_SHINY_2_BLOCKS", "SCENE_GAME_RELAPSE", {"SetMode 19"}, 1, "scenegamerelapse"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // Every case gets a new application, because the click before it has left a scene change
        // under way.
        Start();
        ClickOn(c.button);
        auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene(c.scene));
        ASSERT_TRUE(game);
        // The play scene is next and not yet current, as its sections are still held by their
        // latches.
        EXPECT_EQ(Manager().GetNextScene(), game);
        EXPECT_EQ(game->Calls(), c.calls);
        EXPECT_EQ(game->m_Level, c.level);
        auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
        ASSERT_TRUE(tip);
        // Any time left rules out "TRANSITION_TIP_NODELAY", whose time is 0.
        EXPECT_GT(tip->GetTimeLeft(), 0) << "\"TRANSITION_TIP\"";
        // Left until after the checks on the pending change, since it opens every latch.
        EXPECT_EQ(QueuedSections(), (std::set<std::string>{"scenegamebase", c.ownSection}));
        EndApp();
    }
}

TEST_F(SceneMapTest, ClassicLevelOneWaitsForBothSectionsThenThePlaySceneIsCurrent)
{
    Start();
    ClickOn("BUTTON_PLAY_CLASSIC");
    auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene("SCENE_GAME_CLASSIC"));
    ASSERT_TRUE(game);
    // 20 frames of 20 ms are 400 ms, well past the tip's time of 100, so only the closed latches
    // can still hold the change back.
    for (int i = 0; i < 20; ++i)
        Frame(20);
    EXPECT_NE(Manager().GetCurrentScene(), game) << "waiting for the sections";
    for (auto& latch : m_SectionLatches)
        latch.second->m_Open.store(true);
    // Loading goes on outside the frames, so this waits in real time. The switch itself needs
    // frames, which the next loop runs, up to 100 of them.
    for (int i = 0; i < 5000 && !g_App->m_ResourceManager->IsComplete(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != game; ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), game);
    EXPECT_EQ(game->GetMode(), eGameMode::CLASSIC);
    EXPECT_EQ(game->m_Level, 1);
    // The launch scene is out of the registry from here on, so m_Map is not used again in this
    // test.
    EXPECT_FALSE(Manager().GetScene("SCENE_MAP")) << "the launch scene leaves when hidden";
}

TEST_F(SceneMapTest, BackGoesToTheMainMenuWithoutDelay)
{
    Start();
    ClickOn("BUTTON_BACK");
    Scene* menu = Manager().GetScene("SCENE_SELECTION");
    ASSERT_TRUE(menu);
    EXPECT_EQ(Manager().GetNextScene(), menu);
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    // The click has already run a frame, so the value that sets this transition apart from
    // "TRANSITION_TIP" is exactly 0.
    EXPECT_EQ(tip->GetTimeLeft(), 0) << "\"TRANSITION_TIP_NODELAY\"";
    EXPECT_EQ(QueuedSections(), std::set<std::string>{"sceneselection"});
}

// A scene the data lacks, or one of another class than the launch needs,
// ends the game with one line before anything starts.
TEST_F(SceneMapTest, ASceneTheDataLacksOrOfAnotherClassEndsTheGame)
{
    struct Case
    {
        const char* button;
        const char* said;
    };
    // The first scene exists in the store but is a SceneContainer, so it is refused for its class.
    // The other six have no description at all, which gives the other message.
    const Case cases[] = {
        {"BUTTON_PLAY_STRATEGY",
         "the description 'SCENE_GAME_STRATEGY' builds a SceneContainer, not a SceneGameBase"},
        {"BUTTON_PLAY_PUZZLE", "the game's data has no description 'SCENE_GAME_PUZZLE'"},
        {"BUTTON_PLAY_PUZZLE_EDITOR", "the game's data has no description 'SCENE_GAME_PUZZLE_EDITOR'"},
        {"BUTTON_PLAY_TINY", "the game's data has no description 'SCENE_GAME_TINY'"},
        {"BUTTON_PLAY_BLOCKTOPUS_BOSS", "the game's data has no description 'SCENE_GAME_BLOCKTOPUS_BOSS'"},
        {"BUTTON_PLAY_ICECUBE_BOSS", "the game's data has no description 'SCENE_GAME_ICECUBE_BOSS'"},
        {"BUTTON_QUEST_COMPLETE", "the game's data has no description 'SCENE_QUEST_COMPLETE'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        Start();
        // Marks where the output stood before the click. Comparing everything after it for
        // equality shows that the click prints this one line and nothing more.
        const std::string before = Output();
        ClickOn(c.button);
        EXPECT_EQ(Output().substr(before.size()), std::string("Error: the next scene cannot be shown: ") + c.said +
                                                      "; the game saves and ends\n");
        EXPECT_FALSE(g_App->IsRunning());
        EXPECT_FALSE(Manager().GetScene("SCENE_GAME_STRATEGY")) << "the refused scene leaves the registry";
        // The application is no longer running, yet the test can still drive frames by hand and
        // see that the launch scene stays current.
        ExpectNothingStarted();
        EndApp();
    }
}

TEST_F(SceneMapTest, TheButtonsOfScenesStillToComeOnlySendTheirCommand)
{
    // This store has no land scenes, so the two buttons find nothing to open and the launch scene
    // must stay as it is.
    Start();
    for (const char* name : {"BUTTON_PLAY_UNDERWATER", "BUTTON_PLAY_GARDEN"})
    {
        SCOPED_TRACE(name);
        ClickOn(name);
        ExpectNothingStarted();
    }
    // Checked over the whole output because a missing button is reported when the scene is
    // entered, before any click.
    EXPECT_EQ(Output().find("no button"), std::string::npos) << "the game's description has every bound button";
}

TEST_F(SceneMapTest, TheCasinoButtonOpensTheLobbyToldThatItCameFromHere)
{
    Start();
    ClickOn("BUTTON_PLAY_CASINO");
    auto* lobby = dynamic_cast<SceneCasino*>(Manager().GetScene("SCENE_CASINO"));
    ASSERT_TRUE(lobby);
    // The mark is already set while the lobby is still only the next scene, before it is shown.
    EXPECT_EQ(lobby->m_FromSceneMap, 1);
    EXPECT_EQ(Manager().GetNextScene(), lobby);
    EXPECT_EQ(QueuedSections(), std::set<std::string>{"scenecasino"});
}

TEST_F(SceneMapTest, ADescriptionWithoutAButtonNamesItAndBindsTheRest)
{
    // Goes round Start, so no pictures are loaded; the one button gets its width and height here,
    // which ClickOn requires. With a single button described, the others the scene binds are each
    // reported by name.
    StartFrontEnd("<Node id=\"scenes\"><SceneMap id=\"SCENE_MAP\" width=\"1024\" height=\"768\"><Vector "
                  "id=\"scenecomponents\"><Button name=\"BUTTON_PLAY_CLASSIC\" width=\"100\" height=\"40\" />"
                  "</Vector></SceneMap><TestPlayScene id=\"SCENE_GAME_CLASSIC\" />"
                  "<SceneTransitionTip id=\"TRANSITION_TIP\" time=\"100\" /></Node>");
    g_App->m_ObjectFactory->SetFactory("TestPlayScene", std::make_shared<NodeFactory<RecordingPlayScene>>());
    // ClickOn finds its button through m_Map, which Start would otherwise have set.
    m_Map = dynamic_cast<SceneMap*>(Enter("SCENE_MAP"));
    ASSERT_TRUE(m_Map);
    EXPECT_NE(Output().find("no button \"BUTTON_BACK\""), std::string::npos) << Output();
    EXPECT_EQ(Output().find("no button \"BUTTON_PLAY_CLASSIC\""), std::string::npos);
    EXPECT_NE(Output().find("no button \"BUTTON_PLAY_CLOSET\""), std::string::npos) << "the wardrobe's button is bound";
    EXPECT_NE(Output().find("no button \"BUTTON_PLAY_SHOP\""), std::string::npos) << "the shop's button is bound";
    ClickOn("BUTTON_PLAY_CLASSIC");
    EXPECT_TRUE(Manager().GetScene("SCENE_GAME_CLASSIC"));
}

TEST_F(SceneMapTest, ActivationPlaysTheMapMusic)
{
    // The extra node asks the application for a sound manager, which the other tests here do
    // without.
    StartFrontEnd(Store(), "<Node name=\"soundmanager\"/>");
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    auto music = std::make_shared<ResourceSection>("music", false);
    std::filesystem::create_directories(m_Root + "/data/music");
    std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/music/map.ogg", m_Root + "/data/music/map.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    // The id and the section name have to match the GetStream call below. The section is added
    // before the scene is entered, because activation is what starts the tune.
    music->InsertResource("MUSIC_MAP", std::make_shared<ResourceStream>("music/map.ogg", ""));
    g_App->m_ResourceManager->AddSection(music);
    m_Map = dynamic_cast<SceneMap*>(Enter("SCENE_MAP"));
    ASSERT_TRUE(m_Map);
    std::shared_ptr<SoundStream> map = g_App->m_ResourceManager->GetStream("MUSIC_MAP", "music");
    ASSERT_TRUE(map);
    // The tune starts after the 600 ms delay; the mixer runs in real time.
    for (int i = 0; i < 3000 && !g_App->m_SoundManager->IsStreamPlaying(map); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(g_App->m_SoundManager->IsStreamPlaying(map));
}

// The two land buttons open their land map with its number, as the profile's current land.
TEST_F(SceneMapTest, TheLandButtonsOpenTheirLandAsTheProfilesCurrentLand)
{
    const std::pair<const char*, int> cases[] = {{"BUTTON_PLAY_UNDERWATER", 2}, {"BUTTON_PLAY_GARDEN", 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Unlike the test with the same two buttons above, the store now describes both lands, so
        // the clicks have somewhere to go.
        Start(std::string(), "<SceneLandMap id=\"SCENE_LAND_2\" width=\"1024\" height=\"768\" />"
                             "<SceneLandMap id=\"SCENE_LAND_5\" width=\"1024\" height=\"768\" />");
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        auto profile = std::make_shared<QuarrixPlayer>("Ann");
        // Land 1 is neither of the two expected lands, 2 and 5, so the later check can pass only
        // if the launch changed it.
        profile->m_CurrentLand = 1;
        g_App->m_PlayerManager->AddPlayer(profile);
        ClickOn(c.first);
        // Runs frames until the transition has brought up the land map, at most 100 of them or
        // 2000 ms of game time.
        for (int i = 0; i < 100 && !dynamic_cast<SceneLandMap*>(Manager().GetCurrentScene()); ++i)
            Frame(20);
        auto* land = dynamic_cast<SceneLandMap*>(Manager().GetCurrentScene());
        ASSERT_TRUE(land) << "the land map shows";
        EXPECT_EQ(land->GetName(), "SCENE_LAND_" + std::to_string(c.second));
        EXPECT_EQ(land->GetMapNumber(), c.second);
        EXPECT_EQ(profile->m_CurrentLand, c.second);
        EndApp();
    }
}

// Every way into the developer launch scene, which only a developer build
// offers, with what keeps a release build off it. The game's code is read for
// the scene's name: a way not listed here fails the test until it has been
// checked and listed.
TEST(LaunchSceneWays, EveryWayInIsListedWithWhatClosesItInAReleaseBuild)
{
    // The keys are paths below the source folder with forward slashes. The texts are for the
    // reader; the code compares only the keys.
    const std::map<std::string, std::string> ways = {
        {"scenes/SceneMap.cpp", "the launch scene itself, and the wardrobe it opens returns to it"},
        {"scenes/SceneSelection.cpp", "the main menu's debug button, bound only in a developer build"},
        {"scenes/SceneCloset.cpp", "MENU, ignored and its button removed in a release build; DONE returns to the "
                                   "launch scene only when it opened the wardrobe"},
        {"scenes/SceneShop.cpp", "back only when the launch scene opened the shop"},
        {"scenes/SceneCasino.cpp", "back only when the launch scene opened the casino"},
        {"scenes/SceneGamePuzzleEditor.cpp", "back from the editor, which only the launch scene opens"},
    };
    // The scene's name as a whole word (not "SCENE_MAP_...").
    auto namesTheScene = [](const std::string& code) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        // The name is 9 characters long, so at + 9 is the character after it. In "SCENE_MAP_X"
        // that is an underscore, which makes it part of a longer word, and the search moves on.
        // The start and end of the text count as word borders.
        for (size_t at = code.find("SCENE_MAP"); at != std::string::npos; at = code.find("SCENE_MAP", at + 1))
            if ((at == 0 || !word(code[at - 1])) && (at + 9 == code.size() || !word(code[at + 9])))
                return true;
        return false;
    };
    // The marks that a scene was opened from the launch scene, and the editor's
    // launch: set only there.
    auto marksAnOrigin = [](const std::string& code) {
        // A plain text search, so the spacing has to match exactly: "m_FromSceneMap=1" would not
        // be found. A mark inside a comment counts as well.
        for (const char* mark : {"m_ReturnToDevMap = 1", "m_FromSceneMap = 1", "\"SCENE_GAME_PUZZLE_EDITOR\""})
            if (code.find(mark) != std::string::npos)
                return true;
        return false;
    };
    std::set<std::string> found;
    std::set<std::string> origins;
    const std::filesystem::path root = TestSupport::SourceDir() + "/source";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.path().extension() != ".cpp")
            continue;
        // generic_string gives forward slashes on every platform, so the result can match the keys
        // above.
        const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
        // This one file is left out of both searches, so it appears in neither set.
        if (file == "utils/GameConstants.cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        if (namesTheScene(code))
            found.insert(file);
        if (marksAnOrigin(code))
            origins.insert(file);
    }
    // The two sets are compared in both directions: a new file that names the scene fails here,
    // and an entry whose file has stopped naming it fails in the loop after.
    for (const std::string& file : found)
        EXPECT_TRUE(ways.count(file)) << file << " goes to the launch scene and is not listed";
    for (const auto& way : ways)
        EXPECT_TRUE(found.count(way.first)) << way.first << " is listed but no longer names the launch scene";
    // Exact equality, so a second file that sets a mark fails, and so does the launch scene if it
    // no longer sets one.
    EXPECT_EQ(origins, (std::set<std::string>{"scenes/SceneMap.cpp"}));
}
