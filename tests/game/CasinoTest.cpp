// The casino lobby built from the game's own description, on the real scene
// and resource managers with the game's generated pictures, fonts and music;
// the games it enters are test scenes on the casino frame, registered under
// the four game names, and the land map is a stand-in that keeps its number.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogCasinoComp.h"
#include "dialogs/DialogCasinoGameIntro.h"
#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogRules.h"
#include "framework/SceneTransition.h"
#include "game/OptionsFixture.h"
#include "input/MouseMessageData.h"
#include "math/Random.h"
#include "media/AudioTestSupport.h"
#include "resources/ResourceStream.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A casino game: the frame of the row its scene name picks, and what the frame is asked to do.
class TestCasinoGame : public SceneQuarrix, public iCasinoGame
{
public:
    // The frame is made on the first call, not in a constructor, because its row is looked up by
    // the scene's name and the name has to be set by then. Every override below goes through here,
    // so whichever runs first creates it, and later calls return the same object.
    CasinoGameFrame& GetCasinoFrame() override
    {
        if (!m_Frame)
        {
            const CasinoGameFrame::Row* row = CasinoGameFrame::RowOf(GetName());
            // A name without a row falls back to the slot machine's row instead of dereferencing
            // null. The frame gets a reference to this scene and is owned by it, so it must not be
            // used after the scene is gone.
            m_Frame = std::make_unique<CasinoGameFrame>(*this, row ? *row : CasinoGameFrame::SLOTS);
            // Sounds the frame asks for are written down by name in the order asked, so a test can
            // compare the whole list without any audio running.
            m_Frame->m_PlaySoundNode = [this](const std::string& name) { m_Sounds.push_back(name); };
        }
        return *m_Frame;
    }
    // The frame's answer, whether it took the command, is dropped here. A test that needs that
    // answer calls the frame's HandleCommand directly.
    void HandleCommand(const std::string& command, BaseObject*) override { GetCasinoFrame().HandleCommand(command); }
    void OnShow() override { GetCasinoFrame().OnShow(); }
    void OnActivate() override { GetCasinoFrame().OnActivate(); }
    void OnHide() override
    {
        // The frame goes first, since its OnHide is what may release sections. Only then does the
        // base class hide, and only for rows that do not ask to be removed by other means.
        GetCasinoFrame().OnHide();
        // The pachinko's physics base removes it after its own clean-up.
        if (!GetCasinoFrame().GetRow().removeOnHide)
            SceneQuarrix::OnHide();
        // The section is read at this very moment because the lobby queues it again while coming
        // up, so a look after the switch could find it loaded either way. A section that does not
        // exist counts as not loaded.
        auto shared = g_App->m_ResourceManager->GetSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
        s_SharedLoadedAfterHide = shared && shared->IsLoaded();
    }

    std::unique_ptr<CasinoGameFrame> m_Frame;
    // Static because the game has left the registry by the time a test can ask. Each hide of any
    // test game overwrites it and nothing resets it, so it has a meaning only after a game was
    // hidden in the same test.
    static bool s_SharedLoadedAfterHide;
    std::vector<std::string> m_Sounds;
};

bool TestCasinoGame::s_SharedLoadedAfterHide = false;

// The land map stand-in: its number, and whether the profile was saved before it showed.
class TestCasinoLandMap : public SceneQuarrix, public iLandMapLaunch
{
public:
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int) override {}
    void OnShow() override { m_SavedBefore = s_Saves; }
    // Stays at -1 until somebody calls SetMapNumber, so a map that was opened without its number
    // cannot pass for land 3.
    int m_Land = -1;
    int m_SavedBefore = -1;
    static int s_Saves;
};
int TestCasinoLandMap::s_Saves = 0;

// The game's lobby description, cut from its scene store.
std::string LobbyDescription()
{
    // A file that cannot be opened leaves the text empty. Both searches then fail and the function
    // returns an empty string, which Start reports.
    std::ifstream file(TestSupport::SourceDir() + "/data/properties/scenes.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // The match is on the literal text, so the id has to be the first attribute, after a single
    // space. If nothing is found, begin is npos and the search for the closing tag fails too.
    const size_t begin = all.find("<SceneCasino id=\"SCENE_CASINO\"");
    const size_t end = all.find("</SceneCasino>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    // The length has to take in the closing tag itself, 14 characters, or the cut would end just
    // before it and leave the element open.
    return all.substr(begin, end + std::string("</SceneCasino>").size() - begin);
}

// The four games with the children the frame looks for, the land map of
// land 3, the launch screen and plain fades for the two transitions.
std::string Scenes(bool withPachinko = true)
{
    std::string scenes = LobbyDescription();
    for (const char* name : {"SCENE_SLOTS", "SCENE_HILO", "SCENE_WHEEL_OF_FORTUNE", "SCENE_PACHINKO"})
    {
        // Leaving the pachinko out gives a lobby whose fourth button leads to a scene that cannot
        // be created.
        if (!withPachinko && std::string(name) == "SCENE_PACHINKO")
            continue;
        // One description serves all four games, so each scene holds every game's anchor sprite,
        // not only its own. BACK also has a use for the tests: its parent is the layer in which
        // they look for falling coins.
        scenes += std::string("<TestCasinoGame id=\"") + name +
                  "\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\">"
                  "<Sprite name=\"BACK\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" />"
                  "<Sprite name=\"HIGHLIGHT_COLOR_BLOCK_6\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" />"
                  "<Sprite name=\"SHEEN_HEADER\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" />"
                  "<Sprite name=\"BUTTON_BET_4\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" />"
                  "<NumberLabel name=\"FONT_TTL_COINS\" x=\"0\" y=\"0\" font=\"ui\" section=\"default\" />"
                  "<NumberLabel name=\"FONT_TTL_WINNINGS\" x=\"0\" y=\"0\" font=\"ui\" section=\"default\" />"
                  "</Vector></TestCasinoGame>";
    }
    // The fades last 100 ms and do not wait, so the 600 ms of frames that the tests run after a
    // command are enough for the new scene to be the current one.
    return scenes + "<TestCasinoLandMap id=\"SCENE_LAND_3\" width=\"1024\" height=\"768\" />"
                    "<StandInMap id=\"SCENE_MAP\" width=\"1024\" height=\"768\" />"
                    "<FadeBlackTransition id=\"TRANSITION_TIP\" name=\"TRANSITION_TIP\" wait=\"false\" time=\"100\"/>"
                    "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
                    "wait=\"false\" time=\"100\"/>";
}

// Shared ground for all lobby and game tests. Start has to come first, as it builds the
// application, the scenes and the player. A test that loops over several cases calls Start and
// EndApp itself in every round, so that no player, scene or section carries over into the next.
class CasinoTest : public OptionsFixture
{
protected:
    void TearDown() override
    {
        TestCasinoLandMap::s_Saves = 0;
        OptionsFixture::TearDown();
    }

    // The game's stores with the test's scenes, the game's casino resources,
    // a seeded generator and a profile in land 3.
    QuarrixPlayer& Start(int furthestLand = 3, bool withPachinko = true)
    {
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and this
        // function returns a reference.
        EXPECT_FALSE(LobbyDescription().empty()) << "the game's data describes the lobby";
        StartDialogs(Scenes(withPachinko));
        // The scene text uses these two class names as its tags, so both must be known to the
        // object factory before the first CreateScene for one of them.
        Game().m_ObjectFactory->SetFactory("TestCasinoGame", std::make_shared<NodeFactory<TestCasinoGame>>());
        Game().m_ObjectFactory->SetFactory("TestCasinoLandMap", std::make_shared<NodeFactory<TestCasinoLandMap>>());
        UseGameResources();
        LoadSection("default");
        LoadSection(SceneCasino::SECTION);
        // The fixed seed makes the coins' places and turns the same in every run. The check that
        // some but not all of eight coins are turned relies on it.
        Random::CreateInstance(7);
        QuarrixPlayer& player = AddPlayer("Ann");
        // The current land and the furthest one are set apart on purpose: the gift and the way out
        // go by the current land, which stays 3, while the locks go by the furthest, which the
        // caller picks.
        player.m_CurrentLand = 3;
        player.m_MaxUnlockedLand = furthestLand;
        // The starting point for the gift tests: 40 coins and 2 spins, so a gift of g coins must
        // end at 40 + g and 3.
        player.m_Coins = 40;
        player.m_Tokens = 2;
        return player;
    }

    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    // The lobby made current as an opener makes it, with the flag set after creation.
    SceneCasino* EnterLobby(int fromSceneMap = 0)
    {
        // CreateScene may give nothing or another type, and the cast turns both into null. The
        // failure is recorded here and null is returned, so callers stop with their own
        // ASSERT_TRUE.
        auto* lobby = dynamic_cast<SceneCasino*>(Manager().CreateScene(SceneCasino::NAME));
        EXPECT_TRUE(lobby);
        if (!lobby)
            return nullptr;
        // The flag has to be in place before GotoScene, so that the lobby already has it when it
        // is shown.
        lobby->m_FromSceneMap = fromSceneMap;
        Manager().GotoScene(lobby);
        // Five frames, enough for the lobby to come up and offer its gift dialog if one is due.
        Frames(100);
        return lobby;
    }

    // Runs whole frames and rounds up: 100 ms gives 5 frames of 20 ms, and 50 ms would give 3,
    // which is 60 ms. This is game time only, so work done by the resource loader in real time
    // does not advance with it.
    void Frames(int ms, int step = 20)
    {
        for (int t = 0; t < ms; t += step)
            Frame(step);
    }

    // Looks through the whole tree below the scene, not just its direct children. A missing child
    // and one of another type both give null, and the failure carries the name that was asked for.
    template <class T>
    T* Child(GameNode* scene, const char* name)
    {
        T* child = dynamic_cast<T*>(scene->GetChild(name, true));
        EXPECT_TRUE(child) << name;
        return child;
    }

    Scene* Current() { return Manager().GetCurrentScene(); }
};

// Hands the movement straight to the scene, in scene coordinates, so the result does not depend on
// a window or on where the real pointer is.
void MoveTo(Scene& scene, float x, float y)
{
    scene.OnMouseMoved(MouseMessageData(x, y));
}
} // namespace

TEST_F(CasinoTest, TheFurthestLandLocksSlotsAndHiLoAtOneOnlyHiLoAtTwoAndNothingLater)
{
    struct Case
    {
        int furthest;
        bool slots, hilo;
    };
    // The cases stand on both sides of each limit: slots opens between 1 and 2, Hi-Lo between 2
    // and 3, and 8 shows that nothing locks again further on.
    const Case cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {8, false, false}};
    struct Game
    {
        const char* button;
        const char* icon;
        const char* lock; // null: the wheel, which is never locked and has no lock
    };
    const Game games[] = {{"BUTTON_PLAY_SLOTS", "ICON_SLOTS", "SLOTS_LOCK"},
                          {"BUTTON_PLAY_HILO", "ICON_HILO", "HILO_LOCK"},
                          {"BUTTON_PLAY_PACH", "ICON_PACH", "PACHINKO_LOCK"},
                          {"BUTTON_PLAY_WHEEL", "ICON_WHEEL", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "furthest land " << c.furthest);
        Start(c.furthest);
        // The land's gift is marked as given beforehand, so that no gift dialog opens over the
        // lobby and the pointer reaches the buttons.
        Player().SetOfferedCasinoComp(3);
        SceneCasino* lobby = EnterLobby();
        ASSERT_TRUE(lobby);
        EXPECT_EQ(lobby->IsSlotsLocked(), c.slots);
        EXPECT_EQ(lobby->IsHiLoLocked(), c.hilo);
        EXPECT_FALSE(lobby->IsWheelLocked());
        EXPECT_FALSE(lobby->IsPachinkoLocked());
        for (const Game& game : games)
        {
            SCOPED_TRACE(game.button);
            // A std::string must not be built from a null pointer, so the wheel's missing lock
            // becomes an empty name that matches neither comparison below.
            const std::string lock = game.lock ? game.lock : "";
            const bool locked = (lock == "SLOTS_LOCK" && c.slots) || (lock == "HILO_LOCK" && c.hilo);
            auto* button = Child<Button>(lobby, game.button);
            auto* icon = Child<Sprite>(lobby, game.icon);
            ASSERT_TRUE(button && icon);
            EXPECT_EQ(button->IsEnabled(), !locked);
            // For the wheel only the enabled button is checked. The rest of the round is about the
            // look of a lock and of the picture behind it.
            if (!game.lock)
                continue;
            // Opacity is compared on its own, as half for a locked game. The tint below is
            // compared by red, green and blue only.
            EXPECT_FLOAT_EQ(icon->GetColor().a, locked ? 0.5f : 1.0f);
            const Color expected(locked ? 0xA3D3DC : 0xFFFFFF);
            EXPECT_NEAR(icon->GetColor().r, expected.r, 1e-3);
            EXPECT_NEAR(icon->GetColor().g, expected.g, 1e-3);
            EXPECT_NEAR(icon->GetColor().b, expected.b, 1e-3);
            EXPECT_EQ(icon->GetCurrentFrame(), locked ? 1 : 0);
            EXPECT_EQ(Child<GameNode>(lobby, game.lock)->IsVisible(), locked);

            // The pointer over the button lights an open game's picture and
            // leaves a locked one's as it is; away from it, an open one's goes out.
            ASSERT_GT(button->GetWidth(), 0.0f);
            // The middle is worked out in the button's own coordinates and then converted, because
            // mouse messages are in those of the scene and the button may sit inside other nodes.
            const auto middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
            MoveTo(*lobby, middle.x, middle.y);
            // Frame 1 is expected either way: an open picture goes from 0 to 1 under the pointer,
            // while a locked one was at 1 already. Only the move away to the corner tells the two
            // apart.
            EXPECT_EQ(icon->GetCurrentFrame(), 1);
            MoveTo(*lobby, 2, 2);
            EXPECT_EQ(icon->GetCurrentFrame(), locked ? 1 : 0);
        }
        EndApp();
    }
}

TEST_F(CasinoTest, TheGiftOfALandDropsInOnceAndItsOkAddsTheLandsCoinsAndOneSpinToBothLabelsAtOnce)
{
    Start();
    // Reading a map with [] adds a zero for a missing key, so the check that follows is what shows
    // that the data really has a gift for this land.
    const int gift = g_App->m_BasicProperties->m_IntProperties["CASINO_COMP_COINS_3"];
    ASSERT_GT(gift, 0) << "the data gives land 3 a gift";
    SceneCasino* lobby = EnterLobby();
    ASSERT_TRUE(lobby);
    auto* coins = Child<NumberLabel>(lobby, "FONT_TTL_COINS");
    auto* spins = Child<Label>(lobby, "SPINS_LEFT");
    ASSERT_TRUE(coins && spins);
    EXPECT_EQ(coins->GetNumber(), 40);
    EXPECT_EQ(std::string(spins->GetText()), "2");
    EXPECT_EQ(lobby->GetCompCoins(), gift);
    auto* comp = dynamic_cast<DialogCasinoComp*>(lobby->GetDialog(DialogCasinoComp::NAME));
    ASSERT_TRUE(comp) << "the gift is offered on the first visit";
    EXPECT_EQ(comp->GetLand(), 3);
    EXPECT_EQ(comp->GetCoins(), gift);

    // No frame runs between this and the checks on the labels. A label that counted up over time
    // would still show 40 here.
    comp->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_FALSE(lobby->GetDialog(DialogCasinoComp::NAME));
    EXPECT_EQ(Player().m_Coins, 40 + gift);
    EXPECT_EQ(Player().m_Tokens, 3);
    EXPECT_EQ(coins->GetNumber(), 40 + gift) << "at once, without counting up";
    EXPECT_EQ(std::string(spins->GetText()), "3");
    EXPECT_TRUE(Player().GetOfferedCasinoComp(3));
    // The mark is kept for each land separately, so taking the gift of land 3 must leave that of
    // land 2 open.
    EXPECT_FALSE(Player().GetOfferedCasinoComp(2));

    // Saved and loaded again, the land's gift stays given.
    g_App->m_PlayerManager->SaveToDisk();
    // A second manager with the same version reads the file just written, so the values checked
    // below come from disk and not from the player still in memory.
    PlayerManager reloaded(true, g_App->m_PlayerManager->GetVersion());
    reloaded.LoadFromDisk();
    auto* again = dynamic_cast<QuarrixPlayer*>(reloaded.GetPlayer(UTF8String("Ann")).get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->GetOfferedCasinoComp(3));
    EXPECT_EQ(again->m_Coins, 40 + gift);

    // The next visit offers nothing.
    lobby->HandleCommand("PLAY_WHEEL", nullptr);
    Frames(600);
    ASSERT_TRUE(dynamic_cast<TestCasinoGame*>(Current()));
    Current()->HandleCommand("BUTTON_CASINO", nullptr);
    Frames(600);
    auto* next = dynamic_cast<SceneCasino*>(Current());
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->GetDialog(DialogCasinoComp::NAME));
}

TEST_F(CasinoTest, ALandWithoutItsGiftKeyGivesNoCoinsButStillOneSpin)
{
    Start();
    // The key is removed after Start has loaded the data and before the lobby is made, so the
    // lobby never sees the land's amount.
    g_App->m_BasicProperties->m_IntProperties.erase("CASINO_COMP_COINS_3");
    SceneCasino* lobby = EnterLobby();
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->GetCompCoins(), 0);
    // The confirmation is sent to the lobby directly, without the dialog, as the sum alone matters
    // here: 40 + 0 coins and 2 + 1 spins.
    lobby->HandleCommand(DialogCasinoComp::COMMAND_CONFIRMED, nullptr);
    EXPECT_EQ(Player().m_Coins, 40);
    EXPECT_EQ(Player().m_Tokens, 3);
    EXPECT_TRUE(Player().GetOfferedCasinoComp(3));
}

TEST_F(CasinoTest, TheLaunchScreensFlagSurvivesThreeGamesAndTheExitSavesAndGoesBackThereUnloadingNothing)
{
    Start();
    Player().SetOfferedCasinoComp(3);
    // The 1 has to travel from this lobby into the game's frame and from there into a newly made
    // lobby, three times over. Each stop is another object, so losing it at any one of them breaks
    // the chain.
    SceneCasino* lobby = EnterLobby(1);
    ASSERT_TRUE(lobby);
    const struct
    {
        const char* play;
        const char* scene;
        const char* back;
    } visits[] = {{"PLAY_SLOTS", "SCENE_SLOTS", "BACK_TO_CASINO"},
                  {"PLAY_HILO", "SCENE_HILO", "BUTTON_CASINO"},
                  {"PLAY_PACH", "SCENE_PACHINKO", "BUTTON_CASINO"}};
    for (const auto& visit : visits)
    {
        SCOPED_TRACE(visit.scene);
        lobby->HandleCommand(visit.play, nullptr);
        Frames(600);
        auto* game = dynamic_cast<TestCasinoGame*>(Current());
        ASSERT_TRUE(game) << (Current() ? Current()->GetName() : std::string("none"));
        EXPECT_EQ(game->GetName(), visit.scene);
        EXPECT_EQ(game->GetCasinoFrame().m_FromSceneMap, 1);
        EXPECT_FALSE(Manager().GetScene(SceneCasino::NAME)) << "the lobby left the registry when it was hidden";
        game->HandleCommand("SOMETHING_ELSE", nullptr);
        Frames(100);
        EXPECT_EQ(Current(), game) << "only the game's own command leads back";
        game->HandleCommand(visit.back, nullptr);
        Frames(600);
        // The old pointer must not be used again after the switch, so it is replaced by the lobby
        // that is current now before the next round sends it a command.
        lobby = dynamic_cast<SceneCasino*>(Current());
        ASSERT_TRUE(lobby);
        EXPECT_EQ(lobby->m_FromSceneMap, 1);
        EXPECT_FALSE(Manager().GetScene(visit.scene)) << "the game left the registry when it was hidden";
    }

    // Saves are counted as a difference, since the log may already hold some from earlier steps of
    // the test.
    const size_t savesBefore = std::count(m_Log.begin(), m_Log.end(), "save");
    lobby->HandleCommand("EXIT_CASINO", nullptr);
    // Counted before any frame has run, while the switch has only been asked for. That is what
    // proves the order.
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), static_cast<long>(savesBefore + 1))
        << "saved before the switch";
    Frames(600);
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->GetName(), "SCENE_MAP");
    // Start loaded this section, and with the flag at 1 the exit has to leave it alone. The next
    // test takes the same exit with 0 and expects the opposite.
    EXPECT_TRUE(g_App->m_ResourceManager->GetSection(SceneCasino::SECTION)->IsLoaded()) << "nothing unloaded";
}

TEST_F(CasinoTest, FromALandMapTheExitLetsBothSectionsGoAndOpensThatLandsMapSavedBeforeTheSwitch)
{
    Start();
    Player().SetOfferedCasinoComp(3);
    // Loaded here so that there is something to let go. Otherwise the check that it is not loaded
    // could pass without the exit doing anything.
    LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    SceneCasino* lobby = EnterLobby(0);
    ASSERT_TRUE(lobby);
    TestQuarrixApp& app = Game();
    const size_t savesBefore = std::count(m_Log.begin(), m_Log.end(), "save");
    lobby->HandleCommand("EXIT_CASINO", nullptr);
    // Looked up in the registry right after the command, before any frame. The map must already
    // exist and have its number at that point, although it becomes current only after the fade.
    auto* map = dynamic_cast<TestCasinoLandMap*>(Manager().GetScene("SCENE_LAND_3"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->m_Land, 3);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), static_cast<long>(savesBefore + 1));
    EXPECT_FALSE(app.m_ResourceManager->GetSection(SceneCasino::SECTION)->IsLoaded());
    EXPECT_FALSE(app.m_ResourceManager->GetSection(CasinoGameFrame::SECTION_CASINO_GENERIC)->IsLoaded());
    Frames(600);
    EXPECT_EQ(Current(), map);
}

TEST_F(CasinoTest, EnteringAGameQueuesTheSharedSectionAgainAndAGameWithoutDescriptionStaysInTheLobby)
{
    // Land 3 locks nothing, so the pachinko button's command is accepted, but its scene has no
    // description to be built from.
    Start(3, false);
    Player().SetOfferedCasinoComp(3);
    SceneCasino* lobby = EnterLobby();
    ASSERT_TRUE(lobby);
    // The lobby queued the shared section; the wheel lets it go on hiding.
    LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    // Loading first and unloading after gives a known state however far the loader had come with
    // the lobby's own request. From here on only entering a game can bring the section back.
    g_App->m_ResourceManager->UnloadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    std::shared_ptr<ResourceSection> shared =
        g_App->m_ResourceManager->GetSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    ASSERT_FALSE(shared->IsLoaded());
    lobby->HandleCommand("PLAY_HILO", nullptr);
    // Watched without queueing it again: the loader takes it in real time.
    for (int i = 0; i < 5000 && !shared->IsLoaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait ends after 5000 sleeps of 1 ms at the latest, so a section that was never queued
    // shows up as a failure here and not as a test that hangs.
    EXPECT_TRUE(shared->IsLoaded());
    Frames(600);
    auto* hilo = dynamic_cast<TestCasinoGame*>(Current());
    ASSERT_TRUE(hilo);
    hilo->HandleCommand("BUTTON_CASINO", nullptr);
    Frames(600);
    lobby = dynamic_cast<SceneCasino*>(Current());
    ASSERT_TRUE(lobby);

    lobby->HandleCommand("PLAY_PACH", nullptr);
    // Checked before a frame runs. A transition started ahead of the failed creation would be
    // visible now, and could otherwise carry the player away from the lobby towards nothing.
    EXPECT_FALSE(Manager().GetNextScene());
    EXPECT_FALSE(Manager().GetSceneTransition()) << "no transition left pending";
    Frames(600);
    EXPECT_EQ(Current(), lobby);
}

TEST_F(CasinoTest, TheMenuOpensInTheCasinoContextAndAConfirmationWithoutMenuDoesNothing)
{
    Start();
    Player().SetOfferedCasinoComp(3);
    SceneCasino* lobby = EnterLobby();
    ASSERT_TRUE(lobby);
    // No menu has been opened yet, so there is nothing to confirm and the player must stay where
    // he is.
    lobby->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED, nullptr);
    Frames(100);
    EXPECT_EQ(Current(), lobby);
    lobby->HandleCommand("BUTTON_MENU", nullptr);
    auto* menu = dynamic_cast<DialogMenu*>(lobby->GetDialog(DialogMenu::NAME));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetType(), DialogMenu::CONTEXT_CASINO);
    lobby->HandleCommand("NOT_A_COMMAND", nullptr);
    EXPECT_EQ(Current(), lobby);
}

namespace
{
// A falling coin as the test sees it.
struct Coin
{
    // Holding the container keeps it alive after the scene has dropped it, so its state can still
    // be read. It also keeps its address from being used for a later coin, which the search by
    // pointer in CollectCoins depends on.
    SmartPtr<Sprite> node;
    // The -1 in this and the next field means not yet. Follow fills them with its own clock, which
    // starts at 0 with each call, so they are times after the burst only if Follow is called right
    // after it.
    int started = -1; // ms after the burst when it first moved
    int gone = -1;    // ms after the burst when it was let go
    float x = 0;
    float rotation = 0;
};

// The coins below the scene: containers without a name holding an effect and a coin.
void CollectCoins(GameNode* scene, std::vector<Coin>& coins)
{
    // Goes through direct children only and accepts null, which gives no coins.
    for (GameNode* child = scene ? scene->GetFirstChild() : nullptr; child; child = child->GetSibling())
    {
        // The scene's own sprites all have names and are passed over by that, as is an empty
        // container.
        auto* container = dynamic_cast<Sprite*>(child);
        if (!container || !container->GetName().empty() || !container->GetFirstChild())
            continue;
        // Called again on every frame, so a container already in the list is recognised by its
        // address and added just once. Entries are not removed when their coin disappears.
        const bool known = std::any_of(coins.begin(), coins.end(),
                                       [container](const Coin& coin) { return coin.node.get() == container; });
        if (!known)
        {
            Coin coin;
            coin.node.reset(container);
            coins.push_back(coin);
        }
    }
}

// Adds the direct way into a game, without a lobby before it, and the means to watch coins. The
// player comes from Start, so coins and tokens can be changed between Start and EnterGame.
class CasinoFrameTest : public CasinoTest
{
protected:
    TestCasinoGame* EnterGame(const char* name)
    {
        auto* game = dynamic_cast<TestCasinoGame*>(Manager().CreateScene(name));
        EXPECT_TRUE(game) << name;
        if (!game)
            return nullptr;
        Manager().GotoScene(game);
        Frames(100);
        return game;
    }

    // Runs frames of 20 ms, the game's shortest, and follows every coin.
    std::vector<Coin> Follow(TestCasinoGame& game, int ms)
    {
        std::vector<Coin> coins;
        // The upper limit is included, so 360 ms means 19 frames, t = 0 to 360, after which 380 ms
        // have passed. Each round looks first and runs its frame afterwards, so t is the time that
        // had passed when the coin was seen.
        for (int t = 0; t <= ms; t += 20)
        {
            CollectCoins(game.GetChild("BACK", true)->GetParent(), coins);
            for (Coin& coin : coins)
            {
                // A coin waits at its starting height until its delay is over, so the first time
                // it is found lower is its start. Its place and turn are noted once, at that
                // moment.
                if (coin.started < 0 && coin.node->GetY() > CasinoGameFrame::COIN_START_Y)
                {
                    coin.started = t;
                    coin.x = coin.node->GetX();
                    // The picture is the last child (the sparkle, when there is one, comes first).
                    GameNode* last = coin.node->GetFirstChild();
                    while (last && last->GetSibling())
                        last = last->GetSibling();
                    auto* picture = dynamic_cast<Sprite*>(last);
                    // A last child that is no sprite gives -1, which is neither of the two turns
                    // the test allows and so fails there.
                    coin.rotation = picture ? picture->GetRotation() : -1;
                }
                // A coin counts as gone when it is marked for removal or already taken out of the
                // tree, whichever is seen first.
                if (coin.gone < 0 && (coin.node->IsObsolete() || !coin.node->GetParent()))
                    coin.gone = t;
            }
            Frame(20);
        }
        return coins;
    }
};
} // namespace

TEST_F(CasinoFrameTest, SetTotalCoinsStoresAndShowsTheTotalAndNothingBelowZero)
{
    Start();
    TestCasinoGame* game = EnterGame("SCENE_HILO");
    ASSERT_TRUE(game);
    auto* label = Child<NumberLabel>(game, "FONT_TTL_WINNINGS");
    ASSERT_TRUE(label);
    const struct
    {
        int total, shown;
    } cases[] = {{-5, 0}, {0, 0}, {1234567, 1234567}};
    // The player's total and the label are both checked for each row, as the limit at zero has to
    // reach what is stored as well as what is shown: -5 becomes 0 in both.
    for (const auto& c : cases)
    {
        game->GetCasinoFrame().SetTotalCoins(c.total);
        EXPECT_EQ(Player().m_Coins, c.shown) << c.total;
        EXPECT_EQ(label->GetNumber(), c.shown) << c.total;
    }
}

TEST_F(CasinoFrameTest, ABurstOfEightSlotCoinsStarts150MsApartAtTheSidesAndEachGoes1500MsLater)
{
    Start();
    LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    TestCasinoGame* game = EnterGame("SCENE_SLOTS");
    ASSERT_TRUE(game);
    game->GetCasinoFrame().AnimateABunchOfCoinsFalling(200);
    // The first delay of 200 ms, seven gaps of 150 ms up to the eighth coin, its 1500 ms of life
    // and 100 ms to spare: 2850 ms in all.
    std::vector<Coin> coins = Follow(*game, 200 + 1050 + 1500 + 100);
    ASSERT_EQ(coins.size(), 8u);
    // The list is in the order in which the coins were found in the layer, which need not be the
    // order of their starts.
    std::sort(coins.begin(), coins.end(), [](const Coin& a, const Coin& b) { return a.started < b.started; });
    int turned = 0;
    for (size_t k = 0; k < coins.size(); ++k)
    {
        SCOPED_TRACE(k);
        // For k = 3 this is 200 + 450 = 650, so that coin has to start between 650 and 690 ms and
        // go between 2150 and 2190. The room of 40 ms is two frames.
        const int start = 200 + 150 * static_cast<int>(k);
        EXPECT_GE(coins[k].started, start);
        EXPECT_LE(coins[k].started, start + 40);
        EXPECT_GE(coins[k].gone, start + 1500);
        EXPECT_LE(coins[k].gone, start + 1540);
        EXPECT_TRUE((coins[k].x >= 25 && coins[k].x <= 115) || (coins[k].x >= 900 && coins[k].x <= 1000))
            << coins[k].x;
        // Either upright or a quarter turn in radians. The second is compared with a tolerance
        // because the angle is a rounded float.
        EXPECT_TRUE(coins[k].rotation == 0.0f || std::fabs(coins[k].rotation - 1.5707963f) < 1e-4f)
            << coins[k].rotation;
        turned += coins[k].rotation != 0.0f;
    }
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 8);
    // Every coin went in just under the slot machine's anchor: the anchor
    // follows the last coin made.
    GameNode* anchor = game->GetChild("HIGHLIGHT_COLOR_BLOCK_6", true);
    game->GetCasinoFrame().AnimateFallingCoin(0);
    std::vector<Coin> placed;
    CollectCoins(anchor->GetParent(), placed);
    ASSERT_EQ(placed.size(), 1u);
    // GetSibling is the next node in the layer, so the newest coin stands directly before the
    // anchor. The eight earlier ones are gone by now, which is why exactly one is found.
    EXPECT_EQ(placed[0].node->GetSibling(), anchor);
}

TEST_F(CasinoFrameTest, TheWheelsShowerSoundsThenDrops46CoinsInTheMiddleBand)
{
    Start();
    LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    TestCasinoGame* game = EnterGame("SCENE_WHEEL_OF_FORTUNE");
    ASSERT_TRUE(game);
    game->GetCasinoFrame().ShowerWithCoins();
    // Compared before any frame has run, so the first sound has to come from the call itself and
    // not from a timer.
    EXPECT_EQ(game->m_Sounds, std::vector<std::string>{"SOUND_SPINNWIN_WINCOINS"});
    std::vector<Coin> coins = Follow(*game, 360);
    EXPECT_TRUE(coins.empty());
    EXPECT_EQ(game->m_Sounds.size(), 1u);
    // This clock starts anew 380 ms after the shower was asked for, since the first call ran 19
    // frames. The start times checked below are counted from there.
    std::vector<Coin> later = Follow(*game, 400 + 2950 + 100);
    EXPECT_EQ(game->m_Sounds,
              (std::vector<std::string>{"SOUND_SPINNWIN_WINCOINS", "SOUND_SLOTS_LINE_WIN_JACKPOT"}));
    ASSERT_EQ(later.size(), 46u);
    int last = 0;
    for (const Coin& coin : later)
    {
        EXPECT_GE(coin.x, 200.0f);
        EXPECT_LE(coin.x, 820.0f);
        last = std::max(last, coin.started);
    }
    // The last start is bounded on both sides, so coins that are all there but fall too close
    // together or too far apart are noticed as well.
    EXPECT_GE(last, 2950);
    EXPECT_LE(last, 2950 + 40);
}

TEST_F(CasinoFrameTest, ACoinWithoutItsAnchorGoesOverTheWholeScene)
{
    Start();
    TestCasinoGame* game = EnterGame("SCENE_PACHINKO");
    ASSERT_TRUE(game);
    GameNode* layer = game->GetChild("BACK", true)->GetParent();
    LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
    // The anchor is only marked here and no frame runs before the coin is made, so the coin has to
    // do without it at once.
    game->GetChild("BUTTON_BET_4", true)->SetObsolete(true);
    game->GetCasinoFrame().AnimateFallingCoin(0);
    std::vector<Coin> coins;
    CollectCoins(layer, coins);
    ASSERT_EQ(coins.size(), 1u);
    GameNode* last = layer->GetFirstChild();
    while (last->GetSibling())
        last = last->GetSibling();
    // The end of the sibling list is the top of the layer, so the coin being last means that
    // nothing in the scene covers it.
    EXPECT_EQ(last, coins[0].node.get());
}

TEST_F(CasinoFrameTest, TheIntroShowsOnceForAPlayerWithSomethingToPlayWith)
{
    struct Case
    {
        const char* scene;
        int coins, tokens;
        int index;
        bool shown;
    };
    // The wheel is played with tokens and the other three with coins. The first and fourth rows
    // have plenty of the wrong kind, and no introduction may come up for them. The index is the
    // game's own number, which does not follow the order of the rows.
    const Case cases[] = {{"SCENE_SLOTS", 0, 5, 1, false}, {"SCENE_SLOTS", 5, 0, 1, true},
                          {"SCENE_HILO", 1, 0, 0, true},   {"SCENE_WHEEL_OF_FORTUNE", 5, 0, 2, false},
                          {"SCENE_WHEEL_OF_FORTUNE", 0, 1, 2, true}, {"SCENE_PACHINKO", 3, 0, 3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.scene << " coins " << c.coins << " tokens " << c.tokens);
        Start();
        // Set before the game is entered, because whether the introduction is shown is decided
        // while the scene comes up.
        Player().m_Coins = c.coins;
        Player().m_Tokens = c.tokens;
        TestCasinoGame* game = EnterGame(c.scene);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetDialog(DialogCasinoGameIntro::NAME) != nullptr, c.shown);
        // The mark is set only when the introduction really was shown. A player who came in with
        // nothing must still get it on a later visit.
        EXPECT_EQ(Player().GetSeenCasinoGameIntro(c.index), c.shown);
        if (c.shown)
        {
            auto* header = Child<Label>(game->GetDialog(DialogCasinoGameIntro::NAME), "MESSAGE_1");
            ASSERT_TRUE(header);
            EXPECT_FALSE(header->GetText().empty());
            // Once seen, never again.
            game->RemoveDialog(DialogCasinoGameIntro::NAME);
            // Activating the same scene again stands for a later visit: the player still has the
            // coins or tokens, so only the mark can hold the dialog back.
            game->OnActivate();
            EXPECT_FALSE(game->GetDialog(DialogCasinoGameIntro::NAME));
        }
        EndApp();
    }
}

TEST_F(CasinoFrameTest, HidingAGameLetsItsSectionsGoAndTheWheelAlsoTheSharedOne)
{
    const struct
    {
        const char* scene;
        const char* back;
        bool sharedGoes;
    } cases[] = {{"SCENE_SLOTS", "BACK_TO_CASINO", false}, {"SCENE_WHEEL_OF_FORTUNE", "BUTTON_CASINO", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        Start();
        Player().SetOfferedCasinoComp(3);
        TestCasinoGame* game = EnterGame(c.scene);
        ASSERT_TRUE(game);
        // Loaded after the game was entered, so that the section is certainly there when the game
        // hides and its state then shows what the hide did.
        LoadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
        game->HandleCommand(c.back, nullptr);
        Frames(600);
        EXPECT_TRUE(dynamic_cast<SceneCasino*>(Current()));
        EXPECT_FALSE(Manager().GetScene(c.scene));
        // The lobby queues the shared section again as it comes up.
        EXPECT_EQ(TestCasinoGame::s_SharedLoadedAfterHide, !c.sharedGoes);
        EndApp();
    }
}

TEST_F(CasinoFrameTest, TheRulesButtonOpensEachGamesOwnRulesAndOtherCommandsAreTheGamesOwn)
{
    const struct
    {
        const char* scene;
        const char* rules;
        const char* other;
    } cases[] = {{"SCENE_SLOTS", DialogRules::NAME_SLOTS, DialogRules::NAME},
                 {"SCENE_HILO", DialogRules::NAME, DialogRules::NAME_SLOTS},
                 {"SCENE_WHEEL_OF_FORTUNE", DialogRules::NAME, DialogRules::NAME_SLOTS},
                 {"SCENE_PACHINKO", DialogRules::NAME, DialogRules::NAME_SLOTS}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        Start();
        TestCasinoGame* game = EnterGame(c.scene);
        ASSERT_TRUE(game);
        CasinoGameFrame& frame = game->GetCasinoFrame();
        // The false tells the game that the command is its own to deal with. The frame must not
        // have opened anything on the way.
        EXPECT_FALSE(frame.HandleCommand("SPIN"));
        EXPECT_FALSE(game->GetDialog(c.rules));
        EXPECT_TRUE(frame.HandleCommand("BUTTON_RULES"));
        EXPECT_TRUE(dynamic_cast<DialogRules*>(game->GetDialog(c.rules)));
        EXPECT_FALSE(game->GetDialog(c.other));
        EXPECT_EQ(Current(), game);
        EndApp();
    }
}

TEST_F(CasinoFrameTest, TheWarningCarriesTheGamesTextAndItsOkSendsNothing)
{
    const struct
    {
        const char* scene;
        const char* key;
    } cases[] = {{"SCENE_SLOTS", "TEXT_CASINO_WARNING_NEED_COINS"},
                 {"SCENE_WHEEL_OF_FORTUNE", "TEXT_CASINO_WARNING_NEED_TOKENS"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        Start();
        // With neither coins nor tokens no introduction opens either, so the warning is the only
        // dialog in play.
        Player().m_Coins = 0;
        Player().m_Tokens = 0;
        TestCasinoGame* game = EnterGame(c.scene);
        ASSERT_TRUE(game);
        game->GetCasinoFrame().DisplayCasinoWarningDialog();
        Dialog* warning = game->GetDialog(DialogCasinoWarning::NAME);
        ASSERT_TRUE(warning);
        auto* message = Child<Label>(warning, "MESSAGE_1");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->GetText(), g_App->m_BasicProperties->GetString(c.key));
        // Two empty texts would also be equal, so this makes sure that the comparison above was
        // about real words.
        EXPECT_FALSE(message->GetText().empty());
        warning->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_FALSE(game->GetDialog(DialogCasinoWarning::NAME));
        EXPECT_EQ(Current(), game);
        EndApp();
    }
}

TEST_F(CasinoTest, TheGiftNoticeNamesItsLandAndPutsTheCoinsWithoutGroupingInPlaceOfTheMark)
{
    Start();
    // The mark appears twice, so that replacing only the first one would be noticed. The text is
    // changed before the dialog is filled.
    g_App->m_BasicProperties->m_StringProperties["TEXT_CASINO_COMP_LAND_3_2"] = "# coins, # again";
    auto* comp = dynamic_cast<DialogCasinoComp*>(m_Scene->ConstructDialog(DialogCasinoComp::NAME));
    ASSERT_TRUE(comp);
    // The land and the amount are set between construction and activation, so the notice has its
    // final texts before it is shown.
    comp->SetCasinoCompInformation(3, 12500);
    m_Scene->ActivateDialog(comp);
    EXPECT_EQ(Child<Label>(comp, "MESSAGE_1")->GetText(),
              g_App->m_BasicProperties->GetString("TEXT_CASINO_COMP_LAND_3_1"));
    // A grouped number would read 12,500 here. An amount above 999 is needed for the difference to
    // show at all.
    EXPECT_EQ(std::string(Child<Label>(comp, "MESSAGE_2")->GetText()), "12500 coins, 12500 again");
    comp->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_EQ(m_Scene->m_Commands, std::vector<std::string>{"COMP_CONFIRMED"});
    EXPECT_FALSE(m_Scene->GetDialog(DialogCasinoComp::NAME));
}

TEST_F(CasinoTest, ALongerRulesTextMovesTheBottomDownAndGrowsThePanelByTheTextsGrowth)
{
    Start();
    // Changed before SetRules reads it. The dialog built below still has the text of its
    // description, and its height is the measure for the growth.
    g_App->m_BasicProperties->m_StringProperties["TEXT_RULES_HILO"] =
        "One line of rules. Another line of rules follows it here. And a third line, long enough to wrap "
        "at least once more on the panel, and a fourth for good measure, so that the text is clearly taller.";
    const char* const bottom[] = {"BUTTONHOME1", "BUTTON_OK", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT"};
    auto* rules = dynamic_cast<DialogRules*>(m_Scene->ConstructDialog(DialogRules::NAME));
    ASSERT_TRUE(rules);
    auto* message = Child<Label>(rules, "MESSAGE");
    ASSERT_TRUE(message);
    const float textBefore = message->GetHeight();
    // The panel's height as asked for; the painter may round what it draws.
    const float heightBefore = rules->GetRequestedHeight() >= 0 ? rules->GetRequestedHeight() : rules->GetHeight();
    std::map<std::string, float> before;
    for (const char* name : bottom)
        before[name] = Child<GameNode>(rules, name)->GetY();
    rules->SetRules(0);
    // Everything below is measured against this one number. The four bottom nodes and the panel
    // have to move or grow by the same amount, or the frame would come apart from its text.
    const float growth = message->GetHeight() - textBefore;
    // Without a real growth the checks below would hold even if nothing was moved.
    EXPECT_GT(growth, 40.0f) << "the longer text takes more lines";
    for (const char* name : bottom)
        EXPECT_FLOAT_EQ(Child<GameNode>(rules, name)->GetY(), before[name] + growth) << name;
    EXPECT_FLOAT_EQ(rules->GetRequestedHeight(), heightBefore + growth);
    EXPECT_EQ(Child<Label>(rules, "HEADER")->GetText(),
              g_App->m_BasicProperties->GetString("TEXT_RULES_HEADER_HILO"));
    m_Scene->ActivateDialog(rules);
    rules->HandleCommand("BUTTON_OK", nullptr);
    EXPECT_FALSE(m_Scene->GetDialog(DialogRules::NAME));
    EXPECT_TRUE(m_Scene->m_Commands.empty());
}

TEST_F(CasinoTest, TheSlotRulesKeepTheirTextsAndOkRemovesThemByTheirOwnName)
{
    Start();
    auto* rules = dynamic_cast<DialogRules*>(m_Scene->ConstructDialog(DialogRules::NAME_SLOTS));
    ASSERT_TRUE(rules);
    const std::string text = Child<Label>(rules, "MESSAGE")->GetText();
    const float height = rules->GetHeight();
    const float ok = Child<GameNode>(rules, "BUTTON_OK")->GetY();
    // The call has to leave this dialog alone: its text, height and button are compared with the
    // values read just before.
    rules->SetRules(1);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Child<Label>(rules, "MESSAGE")->GetText(), text);
    EXPECT_FLOAT_EQ(rules->GetHeight(), height);
    EXPECT_FLOAT_EQ(Child<GameNode>(rules, "BUTTON_OK")->GetY(), ok);
    m_Scene->ActivateDialog(rules);
    rules->HandleCommand("BUTTON_OK", nullptr);
    // The slot rules are registered under a name of their own, so a removal by the common rules
    // name would leave them open.
    EXPECT_FALSE(m_Scene->GetDialog(DialogRules::NAME_SLOTS));
    EXPECT_TRUE(m_Scene->m_Commands.empty());
}

TEST_F(CasinoTest, EachGamesIntroductionHasItsOwnTextsAndClosesWithoutACommand)
{
    Start();
    std::vector<std::string> headers;
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        auto* intro = dynamic_cast<DialogCasinoGameIntro*>(m_Scene->ConstructDialog(DialogCasinoGameIntro::NAME));
        ASSERT_TRUE(intro);
        intro->SetIntro(index);
        m_Scene->ActivateDialog(intro);
        const std::string header = Child<Label>(intro, "MESSAGE_1")->GetText();
        EXPECT_FALSE(header.empty());
        EXPECT_FALSE(Child<Label>(intro, "MESSAGE_2")->GetText().empty());
        // Each header is looked for among the ones before it, so two games that share a text fail
        // at the second of them.
        EXPECT_EQ(std::count(headers.begin(), headers.end(), header), 0);
        headers.push_back(header);
        intro->HandleCommand("BUTTON_OK", nullptr);
        // The dialog has to be gone before the next round, which constructs one under the same
        // name.
        EXPECT_FALSE(m_Scene->GetDialog(DialogCasinoGameIntro::NAME));
    }
    EXPECT_TRUE(m_Scene->m_Commands.empty());
}

TEST_F(CasinoTest, TheLobbysTuneLoopsAndAGamesStingerPlaysOnceAfterIt)
{
    Start();
    // Real audio is wanted only in this test, so the sound manager is made here, after Start, and
    // the streams loaded before it have to be loaded again.
    g_App->m_SoundManager = std::make_shared<SoundManager>(g_App->m_Lua, 44100, 32);
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    // Streams opened without audio hold nothing: the lobby's section again, now with it.
    g_App->m_ResourceManager->UnloadSection(SceneCasino::SECTION);
    LoadSection(SceneCasino::SECTION);
    Player().SetOfferedCasinoComp(3);
    // A stinger for the slot machine, of another tune (4 s).
    auto slots = std::make_shared<ResourceSection>("sceneslots", false);
    slots->InsertResource("SOUND_SLOTS_STINGER", std::make_shared<ResourceStream>("music/map.ogg", ""));
    g_App->m_ResourceManager->AddSection(slots);
    LoadSection("sceneslots");
    SoundManager& sounds = *g_App->m_SoundManager;
    // Frames of 20 ms with their mix, the sound manager stepped with them.
    auto play = [&](const std::function<bool()>& until, int limitMs) {
        // Stops as soon as the condition holds and gives up after the limit, with one last look
        // after the final frame. A condition that is never true simply lets the time pass.
        for (int t = 0; t <= limitMs; t += 20)
        {
            if (until())
                return true;
            // 20 ms at 44100 samples a second are 882 sample frames, so the sound moves on by
            // exactly as much as the game does in each round.
            AudioTest::MixFrames(GetAudioMixer(), 882);
            sounds.OnUpdate(20);
            Frame(20);
        }
        return until();
    };
    std::shared_ptr<SoundStream> tune = g_App->m_ResourceManager->GetStream(SceneCasino::MUSIC, SceneCasino::SECTION);
    ASSERT_TRUE(tune);
    SceneCasino* lobby = EnterLobby();
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(play([&] { return sounds.IsStreamPlaying(tune); }, 1500));
    // Past the end of its 4 s, away from the loop point.
    play([] { return false; }, 5000);
    // More than 5 s have been mixed by now, so a tune of 4 s that played only once would have
    // ended.
    EXPECT_TRUE(sounds.IsStreamPlaying(tune)) << "the tune loops";

    std::shared_ptr<SoundStream> stinger = g_App->m_ResourceManager->GetStream("SOUND_SLOTS_STINGER", "sceneslots");
    ASSERT_TRUE(stinger);
    lobby->HandleCommand("PLAY_SLOTS", nullptr);
    // These three waits follow one another on the same clock: the stinger has to begin, then the
    // tune has to fall silent, and then the stinger has to end, which it would not do if it looped
    // like the tune.
    ASSERT_TRUE(play([&] { return sounds.IsStreamPlaying(stinger); }, 4000));
    EXPECT_TRUE(play([&] { return !sounds.IsStreamPlaying(tune); }, 1500)) << "the tune fades out";
    EXPECT_TRUE(play([&] { return !sounds.IsStreamPlaying(stinger); }, 5000)) << "the stinger plays once";
}

// The slot machine's introduction tells the player to use what its screen
// has: the caption that its spin button's picture carries, and no lever.
TEST(CasinoTexts, TheSlotMachinesIntroductionNamesItsSpinButton)
{
    // A file that is missing reads as an empty text, which ends in one of the two ASSERTs below.
    const auto read = [](const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    // Gives what lies between the first opening mark and the next closing one, without the marks,
    // or an empty text if either is missing.
    const auto between = [](const std::string& all, const std::string& open, const std::string& close) {
        const size_t begin = all.find(open);
        // A failed first search is passed on as it is, because adding the mark's length to npos
        // would wrap round to a small number and search from the start of the text.
        const size_t end = begin == std::string::npos ? begin : all.find(close, begin + open.size());
        return end == std::string::npos ? std::string() : all.substr(begin + open.size(), end - begin - open.size());
    };
    const std::string art = read(TestSupport::SourceDir() + "/tools/art/descriptions/slotmachine.xml");
    // Takes the rest of the picture's element after its output path, so the label has to come
    // after that attribute to be found.
    const std::string button = between(art, "out=\"images/casino/slots/spin.png\"", "/>");
    const std::string caption = between(button, "label=\"", "\"");
    ASSERT_FALSE(caption.empty()) << "the spin button's picture carries a caption";
    const std::string strings = read(TestSupport::SourceDir() + "/data/properties/strings.xml");
    const std::string intro = between(strings, "<String id=\"TEXT_CASINO_GAME_INTRO_SLOTS\">", "</String>");
    ASSERT_FALSE(intro.empty());
    // The caption is looked for exactly as the button writes it, capitals included. The lower-case
    // copy below is only for the search for the lever.
    EXPECT_NE(intro.find(caption), std::string::npos) << "\"" << intro << "\" does not name the button " << caption;
    std::string lower = intro;
    // The parameter is an unsigned char because tolower is not defined for negative values, which
    // letters outside ASCII can have as a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("lever"), std::string::npos) << "\"" << intro << "\": the machine has no lever";
}
