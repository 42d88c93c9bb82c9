// The play scene built from the game's own descriptions: which boards each
// game mode gets and where, the level's flow from activation to play, the
// line count across boards, the space bar, the five ways into a pause and
// the way out, the commands of dialogs and buttons, and the close request.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "input/KeyboardMessageData.h"
#include "input/MouseMessageData.h"
#include "main/AvatarSprite.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardCountdown.h"
#include "main/GameBoardPuzzle.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "message/Message.h"
#include "message/MessageData.h"
#include "message/MessageSender.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "scenes/SceneTransitionTip.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// Enters play scenes through the shared fixture, drives them with messages, keys, commands and
// frames, and compares boards, state, dialogs and recorded calls with expected values. The tests
// mostly call EnterClassic or Enter, whose callback gives the scene its mode, level or quest data;
// those that look at a scene before it is built use CreateScene and GotoScene themselves. Many
// tests are tables, with a new scene for each row and SCOPED_TRACE naming the row that failed.
// Requests such as the pause key are only noted when they arrive and take effect in the next tick,
// so where the Frame calls stand is part of what is tested.
class PlaySceneTest : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
    }

    // Posts a message with a bool as its data. The minimise test checks the scene straight after
    // the call with no frame between, so it relies on the bus delivering within SendMessage.
    void Send(int id, bool value)
    {
        g_App->m_MessageBus->SendMessage(Message(id, std::make_shared<TemplateMessageData<bool>>(value)));
    }
    void SendPauseKey() { g_App->m_MessageBus->SendMessage(Message(MSG_PAUSE_KEY)); }

    // Looks the heartbeat up by name among the scene's animations; a scene without an animation
    // group counts as having none. A stopped beat can still be found until a frame has run, so
    // callers step a frame before they expect false.
    static bool HeartbeatRuns(Scene* scene)
    {
        return scene->AnimationGroup() && scene->AnimationGroup()->FindGroup(SceneGameBase::HEARTBEAT_NAME);
    }

    // The node drawn directly after this one among its siblings.
    static GameNode* NextSibling(GameNode* node) { return node ? node->GetSibling() : nullptr; }
};

// Absolute tolerance for positions and scales: a scale of two thirds matches the 0.66666 of the
// layout table, while a board one hundredth of a unit off or more does not.
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// ---- Layout ----

struct Layout
{
    // Plain number, cast to eGameMode on use, so that the table can also hold numbers no mode has.
    int mode;
    const char* scene;
    size_t boards;
    // Null in the rows without boards. The test leaves such a row before it would call this.
    bool (*kind)(GameBoardBase*);
    float scale;
    // Places of the first and last board in the order they were made; with a single board both are
    // the same. Boards between them have no place checked.
    float firstX, firstY, lastX, lastY;
    // Whether the boards are given the console's bottom block cover; otherwise
    // GetBlockCover(false) must return null.
    bool covers;
};

// These checks use dynamic_cast, so they accept subclasses as well and turn a null board into
// false. A row therefore proves the family of a board, not its exact class.
bool IsClassic(GameBoardBase* b) { return dynamic_cast<GameBoardClassic*>(b) != nullptr; }
bool IsPuzzle(GameBoardBase* b) { return dynamic_cast<GameBoardPuzzle*>(b) != nullptr; }
bool IsContinuous(GameBoardBase* b) { return dynamic_cast<GameBoardContinuous*>(b) != nullptr; }
bool IsCountdown(GameBoardBase* b) { return dynamic_cast<GameBoardCountdown*>(b) != nullptr; }
bool IsRelapse(GameBoardBase* b) { return dynamic_cast<GameBoardRelapse*>(b) != nullptr; }
bool IsStrategy(GameBoardBase* b) { return dynamic_cast<GameBoardStrategy*>(b) != nullptr; }

// Goes through the modes one by one: the number of boards, their class, scale, place, parent,
// cover and palette, and their order among the siblings.
TEST_F(PlaySceneTest, EachModeGetsItsBoardsInTheirPlaces)
{
    AddProfile();
    const Layout layouts[] = {
        {0, "SCENE_GAME_CLASSIC", 1, IsClassic, 1.0f, 340, 23, 340, 23, true},
        {1, "SCENE_GAME_RELAPSE", 1, IsRelapse, 1.0f, 340, 23, 340, 23, true},
        {2, "SCENE_GAME_CLASSIC", 1, IsStrategy, 1.0f, 340, 23, 340, 23, true},
        {16, "SCENE_GAME_RELAPSE", 1, IsRelapse, 1.0f, 340, 23, 340, 23, false},
        {19, "SCENE_GAME_RELAPSE", 1, IsRelapse, 1.0f, 340, 23, 340, 23, false},
        {22, "SCENE_GAME_CLASSIC", 2, IsRelapse, 0.66666f, 243, 143, 636, 143, false},
        {23, "SCENE_GAME_CLASSIC", 2, IsStrategy, 0.66666f, 243, 143, 636, 143, false},
        {3, "SCENE_GAME_CLASSIC", 1, IsPuzzle, 1.0f, 260, 23, 260, 23, false},
        {5, "SCENE_GAME_CONTINUOUS", 1, IsContinuous, 1.0f, 340, 23, 340, 23, true},
        {6, "SCENE_GAME_COUNTDOWN", 1, IsCountdown, 1.0f, 340, 23, 340, 23, true},
        {14, "SCENE_GAME_CLASSIC", 2, IsClassic, 0.66666f, 243, 143, 636, 143, false},
        {15, "SCENE_GAME_CLASSIC", 24, IsClassic, 0.2f, 243, 68, 943, 593, false},
        {25, "SCENE_GAME_BOSS_FOURWAY", 4, IsClassic, 0.5f, 315, 21, 690, 405, false},
        // The double classic and double continuous scenes build their own.
        {21, "SCENE_GAME_CLASSIC", 0, nullptr, 0, 0, 0, 0, 0, false},
        {24, "SCENE_GAME_CLASSIC", 0, nullptr, 0, 0, 0, 0, 0, false},
        // Numbers no mode uses.
        {4, "SCENE_GAME_CLASSIC", 0, nullptr, 0, 0, 0, 0, 0, false},
        {13, "SCENE_GAME_CLASSIC", 0, nullptr, 0, 0, 0, 0, 0, false},
    };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE("mode " + std::to_string(layout.mode));
        // The mode must be set in the callback, because the boards checked below are chosen by it
        // while the scene is being entered.
        TestPlayScene* scene = Enter(layout.scene, [&](TestPlayScene& s) { s.SetMode(static_cast<eGameMode>(layout.mode)); });
        ASSERT_TRUE(scene);
        const auto& boards = scene->GetBoards();
        // Has to be an ASSERT: with the wrong number of boards the calls of front(), back() and
        // kind below could hit an empty vector or a null pointer.
        ASSERT_EQ(boards.size(), layout.boards);
        if (boards.empty())
            continue;
        // Boards are inserted as siblings of this node, so its position in the tree decides where
        // they are drawn.
        GameNode* placeholder = scene->GetChild("GAMEBOARD_Z_PLACEHOLDER", true);
        GameNode* bottom = scene->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_1", true);
        for (size_t i = 0; i < boards.size(); ++i)
        {
            GameBoardBase* board = boards[i].get();
            EXPECT_TRUE(layout.kind(board)) << i;
            EXPECT_TRUE(Near(board->GetScale(), layout.scale)) << i << ": " << board->GetScale();
            EXPECT_EQ(board->GetParentScene(), scene);
            EXPECT_EQ(board->GetParent(), placeholder->GetParent()) << "boards stand beside the placeholder";
            EXPECT_EQ(board->GetBlockCover(false), layout.covers ? bottom : nullptr) << i;
            // Indexed by mode minus 16, so mode 16 expects palette 1 and mode 19 expects 5. The
            // range test in the next line keeps other modes from indexing outside the array; they
            // expect palette 0.
            const int palettes[] = {1, 6, 3, 5};
            EXPECT_EQ(board->GetPalette(), layout.mode >= 16 && layout.mode <= 19 ? palettes[layout.mode - 16] : 0)
                << i;
        }
        EXPECT_TRUE(Near(boards.front()->GetX(), layout.firstX) && Near(boards.front()->GetY(), layout.firstY))
            << boards.front()->GetX() << "," << boards.front()->GetY();
        EXPECT_TRUE(Near(boards.back()->GetX(), layout.lastX) && Near(boards.back()->GetY(), layout.lastY))
            << boards.back()->GetX() << "," << boards.back()->GetY();
        // Each board is linked directly after the placeholder, so the last made comes first.
        EXPECT_EQ(NextSibling(placeholder), boards.back().get());
    }
}

// Mode 14 makes two boards, the first on the left at x 243. The computer has to get that one, and
// the player the one at x 636.
TEST_F(PlaySceneTest, AgainstTheComputerTheLeftBoardIsTheComputersAndItsCursorShows)
{
    TestPlayScene* scene = EnterClassic(14);
    ASSERT_EQ(scene->GetBoards().size(), 2u);
    EXPECT_TRUE(scene->GetBoards()[0]->IsAI());
    EXPECT_FALSE(scene->GetBoards()[1]->IsAI());
    GameNode* cursor = scene->GetChild("AI_CURSOR", true);
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->IsVisible());
    // The place where the cursor stands right after entering, before the computer has made a move.
    EXPECT_TRUE(Near(cursor->GetX(), 700) && Near(cursor->GetY(), 300));

    // In classic the computer's cursor stays hidden.
    TestPlayScene* classic = EnterClassic(0);
    EXPECT_FALSE(classic->GetChild("AI_CURSOR", true)->IsVisible());
}

// Each block set mode brings its own palette and a fixed starting level, and both must reach the
// board as well as the scene.
TEST_F(PlaySceneTest, BlockSetModesChooseTheirPaletteAndStartAtLevelFive)
{
    AddProfile();
    // Pairs of mode and expected palette, the same pairing as in the layout test.
    const std::pair<int, int> sets[] = {{16, 1}, {17, 6}, {18, 3}, {19, 5}};
    for (const auto& set : sets)
    {
        SCOPED_TRACE(set.first);
        TestPlayScene* scene = Enter("SCENE_GAME_RELAPSE", [&](TestPlayScene& s) {
            s.SetMode(static_cast<eGameMode>(set.first));
            // Deliberately not 5: if the mode did not replace the level, the checks below would
            // see 9.
            s.m_Level = 9;
        });
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->GetPalette(), set.second);
        EXPECT_EQ(scene->GetLevel(), 5);
        ASSERT_EQ(scene->GetBoards().size(), 1u);
        EXPECT_EQ(scene->GetBoards()[0]->GetPalette(), set.second);
        EXPECT_EQ(scene->GetBoards()[0]->GetLevel(), 5);
    }
}

// In a quest the palette comes from the land, here 3, where a quick classic game has palette 0.
// The avatar and the coins belong to the quest as well, which the quick play scene at the end
// confirms by lacking them.
TEST_F(PlaySceneTest, AQuestLaunchGivesEveryBoardTheLandsPaletteAndTheSceneAnAvatar)
{
    QuarrixPlayer& profile = AddProfile();
    profile.m_CurrentLand = 3;
    MapNodeData node;
    node.m_AestheticMode = 0;
    node.m_Type = 0;
    TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
        // In the order the land map uses.
        s.SetPaletteNumber(3);
        s.SetQuestMode(true);
        s.SetGameData(node, 3);
        s.SetMode(eGameMode::CLASSIC);
    });
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetBoards().size(), 1u);
    EXPECT_EQ(scene->GetBoards()[0]->GetPalette(), 3);
    EXPECT_EQ(scene->GetLandNumber(), 3);
    ASSERT_TRUE(scene->Avatar());
    // The avatar is linked directly behind its placeholder, which fixes what is drawn before and
    // after it.
    EXPECT_EQ(NextSibling(scene->GetChild("AVATAR_ZORDER_PLACEHOLDER", true)), scene->Avatar());
    EXPECT_TRUE(scene->GetChild("COINS", true)->IsVisible());
    // Without a bonus goal the quest level opens with the challenge title.
    EXPECT_EQ(scene->Count("DisplayChallengeTitle"), 1);

    // Same description without the quest data, so the differences come from the quest setup and
    // not from the description.
    TestPlayScene* quick = EnterClassic(0);
    EXPECT_FALSE(quick->Avatar());
    EXPECT_FALSE(quick->GetChild("COINS", true)->IsVisible());
}

// The background is fetched by name as the scene initialises, not described:
// the scene names it for the loader ahead, and it is the picture then shown.
TEST_F(PlaySceneTest, TheBackgroundFetchedAheadIsTheOneTheLevelShows)
{
    QuarrixPlayer& profile = AddProfile();
    profile.m_CurrentLand = 3;
    // The quest case reads the third name. Land numbers start at 1 and the list at 0, so land 3 is
    // found at index 2.
    ASSERT_GE(g_vLandMapResourceSectionNames.size(), 3u);
    struct Case
    {
        bool quest;
        std::string section;
    } cases[] = {{true, std::string(g_vLandMapResourceSectionNames[2])}, {false, "scenegamebase"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quest ? "quest level" : "quick play");
        // Created by hand instead of with Enter, because the list of resources has to be read
        // before the scene is built.
        Scene* built = g_App->m_SceneManager->CreateScene("SCENE_GAME_CLASSIC", "");
        auto* scene = dynamic_cast<TestPlayScene*>(built);
        ASSERT_TRUE(scene);
        MapNodeData node;
        // Quick play skips these calls, and its background then comes from the common section
        // instead of the land's.
        if (c.quest)
        {
            scene->SetPaletteNumber(3);
            scene->SetQuestMode(true);
            scene->SetGameData(node, 3);
        }
        scene->SetMode(eGameMode::CLASSIC);
        // Read after the mode and quest data are set, as the section of the background depends on
        // them.
        const auto ahead = built->GetDescribedResources();
        const std::pair<std::string, std::string> background{"GAMEPLAY_BACKGROUND", c.section};
        EXPECT_NE(std::find(ahead.begin(), ahead.end(), background), ahead.end())
            << "the background of " << c.section << " is not named for the loader";
        g_App->m_SceneManager->GotoScene(built);
        // GotoScene only asks for the change; the frames carry it out, and the assertion below
        // makes sure that the scene has become active.
        Frame();
        Frame();
        ASSERT_TRUE(scene->IsActive());
        EXPECT_EQ(scene->GetImage(), g_App->m_ResourceManager->GetImage(background.first, background.second));
        EXPECT_TRUE(built->GetDescribedResources().empty()) << "built: nothing is left to fetch ahead";
    }
}

// The tip transition makes the background's texture once loading is done, in
// a frame before the one that builds and shows the level, which then finds it
// made; the level shows that picture.
TEST_F(PlaySceneTest, TheTipMakesTheBackgroundsTextureInAFrameBeforeTheLevelShows)
{
    AddProfile();
    Scene* built = g_App->m_SceneManager->CreateScene("SCENE_GAME_CLASSIC", "");
    auto* scene = dynamic_cast<TestPlayScene*>(built);
    ASSERT_TRUE(scene);
    scene->SetMode(eGameMode::CLASSIC);
    // The pictures are listed as name and section. The first must be the background, since it is
    // the one followed through the rest of the test.
    const std::vector<std::pair<std::string, std::string>> first = built->GetFirstDrawnPictures();
    ASSERT_FALSE(first.empty()) << "the background comes first";
    std::shared_ptr<Image> background = g_App->m_ResourceManager->GetImage(first[0].first, first[0].second);
    ASSERT_TRUE(background && background->GetFrame(0));
    // The test keeps the image and its data, so the texture questions before, during and after the
    // transition are all about the same object.
    std::shared_ptr<ImageData> data = background->GetFrame(0)->GetImageData();
    ASSERT_TRUE(data);
    Renderer& renderer = *g_App->m_Renderer;
    // Precondition: if the texture were there already, the loop below would report success without
    // the tip having done anything.
    ASSERT_TRUE(renderer.NeedsTexture(*data)) << "no texture before the switch";

    // The transition has to exist before GotoScene, so that this change of scene runs through it.
    g_App->m_SceneManager->CreateSceneTransition("TRANSITION_TIP_NODELAY");
    auto* tip = dynamic_cast<SceneTransitionTip*>(g_App->m_SceneManager->GetSceneTransition());
    ASSERT_TRUE(tip);
    g_App->m_SceneManager->GotoScene(built);
    bool madeBeforeTheLevel = false;
    // Bounded at 500 frames of 20 ms, that is 10 seconds, so a transition that never finishes
    // fails the assertion below instead of hanging.
    for (int i = 0; i < 500 && !tip->IsTransferred(); ++i)
    {
        // Sampled before each frame and overwritten each time, so after the loop it holds the
        // state just before the frame that transferred the scene. A texture made within that last
        // frame leaves it false.
        madeBeforeTheLevel = !renderer.NeedsTexture(*data) && built->GetState() == SCENE_STATE_NEW;
        Frame(20);
    }
    ASSERT_TRUE(tip->IsTransferred());
    EXPECT_TRUE(madeBeforeTheLevel) << "the frame that showed the level made the background's texture";
    EXPECT_EQ(scene->GetImage(), background);
}

// A level record can name a bonus goal, but the scene takes it over only if the player's stored
// state for that node is 1. In the other cases type 0 and goal -1 remain.
TEST_F(PlaySceneTest, TheLevelRecordBringsItsBonusGoalOnlyWhileThePlayersGoalIsOpen)
{
    QuarrixPlayer& profile = AddProfile();
    profile.m_CurrentLand = 2;
    // The stored state is looked up for this node, so the state under test is written to node 1
    // below.
    profile.SetCurrentNode(1);
    struct Case
    {
        int state; // the player's bonus-goal state of the node; -1: none stored
        int type, goal;
        // In the last row the record holds goal 7 with type 0; the 7 must not be copied, so -1 is
        // expected.
        int expectType, expectGoal;
    };
    const Case cases[] = {
        {1, 3, 2, 3, 2},   // open: taken
        {0, 3, 2, 0, -1},  // achieved before: none
        {-1, 3, 2, 0, -1}, // nothing stored for the node
        {1, 0, 7, 0, -1},  // an open state without a goal keeps the value
    };
    for (const Case& c : cases)
    {
        // The profile is shared by the cases, so the states of the previous one are dropped. Index
        // 1 belongs to land 2. Without this the case with nothing stored would still find the
        // earlier state.
        profile.m_MapNodeSecondaryStates[1].clear();
        if (c.state >= 0)
        {
            // Node 0 gets a state that is not open, so reading the wrong node would show up in the
            // first case.
            profile.SetMapNodeSecondaryState(2, 0, 0);
            profile.SetMapNodeSecondaryState(2, 1, c.state);
        }
        MapNodeData node;
        node.m_SecondaryObjectiveType = c.type;
        node.m_SecondaryObjectiveGoal = c.goal;
        node.m_AestheticMode = 2;
        // SetGameData is tested on a bare scene that is never entered, so no description or boards
        // take part.
        TestPlayScene scene;
        scene.SetGameData(node, 2);
        EXPECT_EQ(scene.GetSecondaryObjective(), c.expectType) << c.state;
        EXPECT_EQ(scene.GetSecondaryObjectiveGoal(), c.expectGoal) << c.state;
        EXPECT_EQ(scene.GetAestheticMode(), 2);
        EXPECT_EQ(scene.GetLandNumber(), 2);
    }
}

// Looks up the named children in each of five descriptions, so that a child renamed, dropped or
// given another class in one of them is reported by description and name.
TEST_F(PlaySceneTest, EveryPlaySceneDescriptionHoldsTheChildrenTheSceneLooksUp)
{
    AddProfile();
    struct Child
    {
        const char* name;
        // A plain function pointer. The lambdas below convert to it only because they capture
        // nothing.
        bool (*kind)(GameNode*);
    };
    // dynamic_cast on null gives null, so a child that is missing fails in the same way as one of
    // the wrong class.
    auto number = [](GameNode* n) { return dynamic_cast<NumberLabel*>(n) != nullptr; };
    auto label = [](GameNode* n) { return dynamic_cast<Label*>(n) != nullptr; };
    auto sprite = [](GameNode* n) { return dynamic_cast<Sprite*>(n) != nullptr; };
    auto button = [](GameNode* n) { return dynamic_cast<Button*>(n) != nullptr; };
    auto cover = [](GameNode* n) { return dynamic_cast<BlockCover*>(n) != nullptr; };
    auto any = [](GameNode* n) { return n != nullptr; };
    const Child children[] = {
        {"BUTTON_PAUSE", button},       {"LEVEL_COMPLETE", sprite},   {"GAME_OVER", sprite},
        {"SCORE_NUM", number},          {"LINES_LEFT_NUM", number},   {"LEVEL_NUM", number},
        {"COIN_NUM", number},           {"LINES_LABEL", label},       {"CONSOLE_LEVEL", any},
        {"COINS", any},                 {"AI_CURSOR", sprite},        {"AVATAR_GUIDE", sprite},
        {"AVATAR_ZORDER_PLACEHOLDER", any}, {"GAMEBOARD_Z_PLACEHOLDER", any},
        {"MENU_POPUP_Z_ORDER_PLACEHOLDER", any}, {"WATERMARK", sprite}, {"WATERMARK2", sprite},
        {"coinnumberholder", sprite},   {"CHALLENGE_INTRO", any},     {"MODE_NAME", label},
        {"CHALLENGE_NAME", label},      {"CONSOLE_FRAME_1", sprite},  {"CONSOLE_BLOCK_COVER_BOTTOM_1", cover},
    };
    for (const char* description :
         {"SCENE_GAME_CLASSIC", "SCENE_GAME_RELAPSE", "SCENE_GAME_CONTINUOUS", "SCENE_GAME_COUNTDOWN",
          "SCENE_GAME_BOSS_FOURWAY"})
    {
        SCOPED_TRACE(description);
        // Double classic makes no boards of its own in these scenes, as the layout test shows, so
        // one mode serves for all the descriptions.
        TestPlayScene* scene = Enter(description, [](TestPlayScene& s) { s.SetMode(eGameMode::DOUBLE_CLASSIC); });
        ASSERT_TRUE(scene);
        for (const Child& child : children)
            EXPECT_TRUE(child.kind(scene->GetChild(child.name, true))) << child.name;
        // The menu button sends its command.
        auto* menu = dynamic_cast<Button*>(scene->GetChild("BUTTON_MENU", true));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->GetCommand(), "MENU");
        // Gives 0 when the child is missing, is no sprite or has no image, so these faults appear
        // as a wrong count and not as a crash.
        auto frames = [&](const char* name) {
            auto* s = dynamic_cast<Sprite*>(scene->GetChild(name, true));
            return s && s->GetImage() ? s->GetImage()->GetFrameCount() : 0;
        };
        EXPECT_EQ(frames("WATERMARK"), 4);
        EXPECT_EQ(frames("WATERMARK2"), 4);
        EXPECT_EQ(frames("coinnumberholder"), 3);
        // Shown and hidden as the level starts.
        EXPECT_FALSE(scene->GetChild("LEVEL_COMPLETE", true)->IsVisible());
        EXPECT_FALSE(scene->GetChild("GAME_OVER", true)->IsVisible());
        EXPECT_FALSE(scene->GetChild("CHALLENGE_INTRO", true)->IsVisible());
        EXPECT_TRUE(scene->GetChild("SCORE_NUM", true)->IsVisible());
    }
    // The scene for four boards has further console frames beside the first, which was covered by
    // the table.
    TestPlayScene* four = Enter("SCENE_GAME_BOSS_FOURWAY", [](TestPlayScene& s) { s.SetMode(eGameMode::FOUR_BOARDS); });
    for (const char* frame : {"CONSOLE_FRAME_2", "CONSOLE_FRAME_3", "CONSOLE_FRAME_4"})
        EXPECT_TRUE(four->GetChild(frame, true)) << frame;
}

// ---- Level flow ----

TEST_F(PlaySceneTest, TheModeIntroductionOpensUnlessHiddenAndItsCloseStartsTheGame)
{
    struct Case
    {
        int mode;
        const char* scene;
        // Index of the introduction that must open; -1 marks a mode that has none.
        int index;
        bool hidden;
    };
    const Case cases[] = {
        {0, "SCENE_GAME_CLASSIC", 0, false},
        {0, "SCENE_GAME_CLASSIC", 0, true},
        {5, "SCENE_GAME_CONTINUOUS", 3, false},
        {3, "SCENE_GAME_CLASSIC", 8, false},
        // Modes without an introduction.
        {6, "SCENE_GAME_COUNTDOWN", -1, false},
        {25, "SCENE_GAME_BOSS_FOURWAY", -1, false},
    };
    QuarrixPlayer& profile = AddProfile(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.hidden ? " hidden" : ""));
        // The profile lives through all the cases, so every flag is written in each round;
        // otherwise the hidden case would also silence the ones after it.
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            profile.SetHideModeIntroDialog(i, c.hidden);
        TestPlayScene* scene = Enter(c.scene, [&](TestPlayScene& s) {
            s.SetMode(static_cast<eGameMode>(c.mode));
            // The level comes back in the recorded call "StartGame 4", which shows that the start
            // uses the scene's level.
            s.m_Level = 4;
        });
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->GetState(), eGameState::READY);
        DialogModeIntro* intro = ModeIntro(scene);
        // No introduction for either reason, a mode without one or a player who has hidden it,
        // must lead to the same immediate start.
        if (c.index < 0 || c.hidden)
        {
            EXPECT_FALSE(intro);
            EXPECT_EQ(scene->Count("StartGame 4"), 1) << "quick play starts at once";
            continue;
        }
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->GetIndex(), c.index);
        // Counted before and after closing: 0, then 1. An early start or a double start would both
        // be caught.
        EXPECT_EQ(scene->Count("StartGame 4"), 0) << "the game waits for the introduction";
        EXPECT_FALSE(HeartbeatRuns(scene));
        CloseModeIntro(scene);
        EXPECT_FALSE(ModeIntro(scene));
        EXPECT_EQ(scene->Count("StartGame 4"), 1);
        EXPECT_TRUE(HeartbeatRuns(scene));
    }
}

// Follows one classic game from READY through PLAYING to game over, with the heartbeat running
// from the start and the score label as the visible sign of it.
TEST_F(PlaySceneTest, BlocksComingInStartPlayAndTheHeartbeatRunsUntilTheGameIsOver)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetState(), eGameState::READY);
    EXPECT_TRUE(HeartbeatRuns(scene));
    // Waits for the state instead of a fixed number of frames; the limit of 10000 ms only bounds a
    // failure.
    ASSERT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 10000))
        << "the starting rows came in";
    EXPECT_EQ(scene->GetBoards()[0]->GetGameState(), eGameState::PLAYING);

    // The heartbeat moves the score label on; a second start keeps one beat.
    scene->IncreaseScore(100);
    // The label does not jump to the new score at once but reaches it as frames pass, hence the
    // wait of up to 2000 ms.
    EXPECT_TRUE(RunUntil([&] { return scene->ScoreLabel()->GetNumber() == 100; }, 2000));
    scene->StartGame(1);
    scene->IncreaseScore(5);
    EXPECT_TRUE(RunUntil([&] { return scene->ScoreLabel()->GetNumber() == 105; }, 2000));

    scene->CommunicateGameOver();
    EXPECT_TRUE(scene->IsGameOverFlagSet());
    // The flag alone does not remove the beat. It takes frames for the animation to end and leave
    // the group.
    Frame(40);
    Frame(40);
    EXPECT_FALSE(HeartbeatRuns(scene)) << "the heartbeat stops with the game-over flag";
}

// Rows that finish coming in during a pause must not break the pause. Only the saved state moves
// from READY to PLAYING, and closing the dialog then brings that state back.
TEST_F(PlaySceneTest, APausedGameWhoseBlocksFinishComingInResumesIntoPlay)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    SendPauseKey();
    // The pause key only leaves a request, which this tick turns into the paused state and the
    // dialog.
    Frame();
    ASSERT_EQ(scene->GetState(), eGameState::PAUSED);
    scene->BlocksDoneEntering();
    EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
    EXPECT_EQ(scene->GetSavedState(), eGameState::PLAYING);
    EXPECT_TRUE(Resume(scene));
    EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
}

// Uses the mode with four boards, so that the scene's line count is visibly a sum and not the
// count of one board.
TEST_F(PlaySceneTest, ALevelStartsWithTheBoardsLinesItsScoreAndFullAccuracy)
{
    TestPlayScene* scene = EnterClassic(25);
    ASSERT_TRUE(scene);
    scene->IncreaseScore(250);
    // One good and one bad click pull the accuracy below 100, so the 100 expected at the end shows
    // a reset and not an untouched value.
    scene->CountClick();
    scene->CountBadClick();
    EXPECT_LT(scene->Accuracy(), 100.0f);
    // Starting a level keeps the score of 250: it becomes the score at level start and is put on
    // the label at once, without waiting for the heartbeat.
    scene->InitializeLevel(3);
    int sum = 0;
    for (const auto& board : scene->GetBoards())
    {
        EXPECT_EQ(board->GetLevel(), 3);
        sum += board->GetLinesLeft();
    }
    EXPECT_GT(sum, 0);
    EXPECT_EQ(scene->GetLinesLeft(), sum);
    EXPECT_EQ(scene->ScoreAtLevelStart(), 250);
    EXPECT_EQ(scene->ScoreLabel()->GetNumber(), 250);
    // A level won without a counted click meets an accuracy goal.
    EXPECT_FLOAT_EQ(scene->Accuracy(), 100.0f);
}

// Covers the mode with a single strategy board and the one with two. The board clicked is the
// first one in both.
TEST_F(PlaySceneTest, AStrategyClickPushesTheOtherBoardOrItself)
{
    for (int mode : {2, 23})
    {
        SCOPED_TRACE(mode);
        TestPlayScene* scene = EnterClassic(mode);
        ASSERT_TRUE(scene);
        std::vector<GameBoardStrategy*> boards;
        for (const auto& board : scene->GetBoards())
            boards.push_back(dynamic_cast<GameBoardStrategy*>(board.get()));
        ASSERT_FALSE(boards.empty());
        // The values before the click are kept, so the check is for a rise of exactly 1 whatever
        // they start from.
        std::vector<int> before;
        for (GameBoardStrategy* board : boards)
            before.push_back(board->GetStrategyInValue());
        scene->CheckForPushingUpOtherBoard(boards.front());
        // Index of the board that must be pushed: with one board 0, the clicked board itself; with
        // two boards 2 - 1 = 1, the other one.
        const size_t pushed = boards.size() == 1 ? 0 : boards.size() - 1;
        for (size_t i = 0; i < boards.size(); ++i)
            EXPECT_EQ(boards[i]->GetStrategyInValue(), before[i] + (i == pushed ? 1 : 0)) << "board " << i + 1;
    }
}

// ---- Lines ----

TEST_F(PlaySceneTest, UsedLinesAreCountedAcrossTheBoards)
{
    struct Case
    {
        const char* what;
        int mode;
        // One entry per board, in the order they were made; the length must match the number of
        // boards of the mode.
        std::vector<int> counters; // the boards' own counts; the first board uses a line
        // Set separately from the boards, so that the change of the total is checked on its own.
        int label;
        std::vector<int> after;
        int labelAfter;
    };
    // With {2, 10} the caller keeps its 2, the other board gives up a line and goes to 9, and the
    // total falls from 12 to 11. With {2, 2} nobody has a line to spare, so the caller itself goes
    // to 1. With {0, 7} neither board changes, yet the total still drops to 6.
    const Case cases[] = {
        {"one board", 0, {7}, 7, {6}, 6},
        {"the last two lines wait while another board has lines to spare", 14, {2, 10}, 12, {2, 9}, 11},
        {"with none to spare the caller goes on", 14, {2, 2}, 4, {1, 2}, 3},
        {"few lines left in all: the caller is down to its last", 14, {2, 0}, 2, {1, 0}, 1},
        {"an ordinary line", 14, {5, 7}, 12, {4, 7}, 11},
        {"a board already done stays done", 14, {0, 7}, 7, {0, 7}, 6},
        {"continuous counts up", 5, {3}, 3, {4}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPlayScene* scene = EnterClassic(c.mode);
        ASSERT_TRUE(scene);
        const auto& boards = scene->GetBoards();
        ASSERT_EQ(boards.size(), c.counters.size());
        for (size_t i = 0; i < boards.size(); ++i)
            boards[i]->SetLinesLeft(c.counters[i]);
        scene->SetLinesLeftSprite(c.label);
        int lines = boards[0]->GetLinesLeft();
        // The count goes in by reference and comes back changed, while another board may be
        // changed directly inside the call.
        scene->DecrementLinesLeft(lines, boards[0].get());
        // The caller has to store its count itself. Without this line the first board would keep
        // its old number in the checks.
        boards[0]->SetLinesLeft(lines);
        for (size_t i = 0; i < boards.size(); ++i)
            EXPECT_EQ(boards[i]->GetLinesLeft(), c.after[i]) << "board " << i + 1;
        EXPECT_EQ(scene->GetLinesLeft(), c.labelAfter);
    }
    // Double continuous counts up on a scene of its own boards.
    TestPlayScene* doubleContinuous = EnterClassic(24);
    // This mode has no boards here, so the caller is null and only the passed count and the total
    // can be followed: 4 becomes 5 and 9 becomes 10.
    doubleContinuous->SetLinesLeftSprite(9);
    int lines = 4;
    doubleContinuous->DecrementLinesLeft(lines, nullptr);
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(doubleContinuous->GetLinesLeft(), 10);
}

// ---- Input ----

TEST_F(PlaySceneTest, SpacePressesCloserThan101MsPushOneRow)
{
    struct Case
    {
        const char* what;
        // Clock value in milliseconds, unsigned with 32 bits, so it can wrap to 0 between two
        // presses.
        uint32_t first;
        uint32_t gap;
        int pushes;
    };
    // 0xFFFFFFC0 lies 64 ms before the wrap, so 100 ms later the clock reads 36. Unsigned
    // subtraction still gives a distance of 100, whereas comparing the readings directly would put
    // the second press before the first.
    const Case cases[] = {
        {"100 ms apart", 5000, 100, 1},
        {"101 ms apart", 5000, 101, 2},
        {"100 ms apart across the wrap", 0xFFFFFFC0u, 100, 1},
        {"101 ms apart across the wrap", 0xFFFFFFC0u, 101, 2},
    };
    AddProfile();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingBoard* board = nullptr;
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
            // Replaces the mode's boards with one that counts its pushes, and hands the pointer
            // out to the test.
            s.m_MakeBoards = [&](TestPlayScene& t) { board = static_cast<CountingBoard*>(t.Add(new CountingBoard())); };
        });
        ASSERT_TRUE(scene && board);
        // The space bar is ignored in other states, as the next test shows, so the wait for the
        // starting rows is skipped.
        scene->SetState(eGameState::PLAYING);
        const KeyboardMessageData space(32, KEY_SPACE);
        m_Clock->Set(c.first);
        EXPECT_FALSE(scene->OnKeyDown(space)) << "the key goes on to others";
        // The sum may wrap as well, which is what the last two cases are after.
        m_Clock->Set(c.first + c.gap);
        scene->OnKeyDown(space);
        EXPECT_EQ(board->m_Pushes, c.pushes);
    }
}

// Checks which board the space bar goes to. A single player board gets it wherever the cursor is;
// with two player boards the cursor decides, and the first board under it wins.
TEST_F(PlaySceneTest, TheSpaceBarPushesThePlayersBoardOrTheOneUnderTheCursor)
{
    AddProfile();
    struct Case
    {
        const char* what;
        // This vector, cursorOver and pushes run in parallel, with one entry for each board.
        std::vector<bool> computer;
        std::vector<bool> cursorOver;
        eGameState state;
        std::vector<int> pushes;
    };
    const eGameState PLAYING = eGameState::PLAYING;
    const Case cases[] = {
        {"the one player board", {true, false}, {false, false}, PLAYING, {0, 1}},
        {"the player board under the cursor", {false, false}, {false, true}, PLAYING, {0, 1}},
        {"the first under the cursor", {false, false}, {true, true}, PLAYING, {1, 0}},
        {"none under the cursor", {false, false}, {false, false}, PLAYING, {0, 0}},
        {"not while blocks come in", {false}, {true}, eGameState::READY, {0}},
        {"not while paused", {false}, {true}, eGameState::PAUSED, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<CountingBoard*> boards;
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
            s.m_MakeBoards = [&](TestPlayScene& t) {
                // Board places are 393 apart, so the second stands at 243 + 393 = 636, as in the
                // modes with two boards.
                for (size_t i = 0; i < c.computer.size(); ++i)
                    boards.push_back(static_cast<CountingBoard*>(t.Add(new CountingBoard(), 243.0f + 393 * i)));
            };
        });
        ASSERT_TRUE(scene);
        // The flags can only be set now, as the boards are made while the scene is being entered.
        for (size_t i = 0; i < boards.size(); ++i)
        {
            boards[i]->SetAI(c.computer[i]);
            boards[i]->SetCursorOver(c.cursorOver[i]);
        }
        scene->SetState(c.state);
        // Puts this press a full second after any earlier one, so the limit between two presses
        // plays no part here.
        m_Clock->Advance(1000);
        // Goes through the input system, unlike the test above, which calls OnKeyDown directly.
        // The press is seen by the scene once a frame has run.
        m_Input->KeyDown(32, KEY_SPACE);
        Frame();
        for (size_t i = 0; i < boards.size(); ++i)
            EXPECT_EQ(boards[i]->m_Pushes, c.pushes[i]) << "board " << i + 1;
    }
}

TEST_F(PlaySceneTest, AHeldPowerupFollowsThePointerAndAClickOnTheSceneLetsItGo)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    // The scene is handed a raw pointer; this reference keeps the sprite alive for the position
    // checks.
    SmartPtr<BlockSprite> held(new BlockSprite(0, nullptr));
    scene->SetHeldBlock(held.get());
    // The block is placed 23 to the left of and above the pointer: 500 - 23 = 477 and 300 - 23 =
    // 277. False means the event is not used up.
    EXPECT_FALSE(scene->OnMouseMoved(MouseMessageData(500, 300)));
    EXPECT_TRUE(Near(held->GetX(), 477) && Near(held->GetY(), 277)) << held->GetX() << "," << held->GetY();
    EXPECT_FALSE(scene->OnMouseLeftDown(MouseMessageData(10, 700)));
    // -1 stands for no powerup being held from the tray.
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);
}

// ---- Pausing ----

TEST_F(PlaySceneTest, FocusLostPausesOnlyOnceTheLevelRuns)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetState(), eGameState::READY);
    // While the rows still come in the state is READY, and losing the focus must neither pause nor
    // leave a request that opens a dialog later. The frames that follow would bring such a dialog
    // up.
    m_Input->Focus(false);
    Frame();
    Frame();
    EXPECT_EQ(scene->GetState(), eGameState::READY);
    EXPECT_FALSE(scene->GetDialog("DIALOG_PAUSE"));
    m_Input->Focus(true);

    // Set by hand to reach the running level without waiting for the rows.
    scene->SetState(eGameState::PLAYING);
    m_Input->Focus(false);
    EXPECT_EQ(scene->GetState(), eGameState::PAUSED) << "at once";
    EXPECT_FALSE(scene->GetDialog("DIALOG_PAUSE")) << "the dialog comes with the next tick";
    Frame();
    ASSERT_TRUE(dynamic_cast<DialogPause*>(scene->GetDialog("DIALOG_PAUSE")));
    EXPECT_TRUE(scene->DialogOpen());
    // The tick that opened the dialog has also used up the request; if it stayed, a later tick
    // could ask for the pause again.
    EXPECT_FALSE(scene->AnyRequest());
    EXPECT_EQ(scene->GetSavedState(), eGameState::PLAYING);
    EXPECT_TRUE(Resume(scene));
    EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
    EXPECT_FALSE(scene->DialogOpen());

    // Focus lost and back within one frame: the level goes on, no dialog.
    m_Input->Focus(false);
    EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
    m_Input->Focus(true);
    EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
    Frame();
    EXPECT_FALSE(scene->GetDialog("DIALOG_PAUSE"));
    EXPECT_FALSE(scene->AnyRequest());
}

// An intro dialog holds the level before it starts; a pause that came
// meanwhile must not leave the started level paused with nothing to resume it.
TEST_F(PlaySceneTest, APauseThatCameWhileTheIntroWasOpenEndsWhenTheLevelStarts)
{
    // Two ways to be paused under the intro: a pause dialog opened and closed on top of it, or the
    // state alone with no dialog behind it.
    for (bool resumedFirst : {true, false})
    {
        SCOPED_TRACE(resumedFirst ? "pause dialog closed over the intro" : "paused with no dialog");
        TestPlayScene* scene = EnterClassic(0);
        ASSERT_TRUE(scene);
        ASSERT_TRUE(scene->Open("DIALOG_MODE_INTRO"));
        if (resumedFirst)
        {
            SendPauseKey();
            Frame();
            ASSERT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 1);
            EXPECT_TRUE(Resume(scene));
        }
        else
            scene->SetState(eGameState::PAUSED);
        // Closing the pause dialog is not enough while the intro is open, since another dialog
        // remains.
        EXPECT_EQ(scene->GetState(), eGameState::PAUSED) << "the intro still holds the level";
        scene->RemoveDialog("DIALOG_MODE_INTRO");
        ASSERT_TRUE(scene->GetDialogs().empty());
        // The counterpart of the test where rows finish under an open pause dialog: there the
        // state stays PAUSED, but with no dialog left it must go to PLAYING, because no closing
        // dialog would ever resume it.
        scene->BlocksDoneEntering();
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
        EXPECT_FALSE(scene->DialogOpen());
        Frame();
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING) << "no pause comes back with the focus here";
        EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 0);
    }
}

TEST_F(PlaySceneTest, ThePauseKeyAndThePauseButtonOpenThePauseDialogInTheNextTick)
{
    struct Case
    {
        const char* what;
        // The request under test. It is a function object because the cases with the key need the
        // fixture to send the message.
        std::function<void(TestPlayScene&)> ask;
        bool pauses;
    };
    const Case cases[] = {
        {"the pause key", [this](TestPlayScene&) { SendPauseKey(); }, true},
        {"any command from the pause button",
         [](TestPlayScene& s) { s.HandleCommand("BUTTON_PAUSE", s.GetChild("BUTTON_PAUSE", true)); }, true},
        {"the pause key with the pause button disabled",
         [this](TestPlayScene& s) {
             // The pause key respects the button: while the button is disabled the key must not
             // pause either.
             dynamic_cast<Button*>(s.GetChild("BUTTON_PAUSE", true))->SetEnabled(false);
             SendPauseKey();
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPlayScene* scene = EnterClassic(0);
        ASSERT_TRUE(scene);
        scene->SetState(eGameState::PLAYING);
        // Asking changes no state yet, unlike losing the focus, which pauses at once.
        c.ask(*scene);
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING) << "nothing before the tick";
        Frame();
        EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), c.pauses ? 1 : 0);
        EXPECT_EQ(scene->GetState(), c.pauses ? eGameState::PAUSED : eGameState::PLAYING);
        if (!c.pauses)
            continue;
        // A second request while the dialog is up opens no second one.
        c.ask(*scene);
        Frame();
        EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 1);
        // Had the second request saved the state again, it would have stored PAUSED, and Resume
        // would bring back a paused level.
        EXPECT_EQ(scene->GetSavedState(), eGameState::PLAYING);
        EXPECT_TRUE(Resume(scene));
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
    }
}

// Runs once for quick play and once for the quest. The menu must know which of the two it belongs
// to, and it shares the pause with any other open dialog.
TEST_F(PlaySceneTest, TheMenuOpensAboveTheLevelWithItsContextAndClosingItResumes)
{
    for (bool quest : {false, true})
    {
        SCOPED_TRACE(quest ? "quest" : "quick play");
        // The profile lasts through both rounds and is added only in the first.
        if (!m_Profile)
            AddProfile();
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
            s.SetQuestMode(quest);
            s.SetMode(eGameMode::CLASSIC);
        });
        ASSERT_TRUE(scene);
        scene->SetState(eGameState::PLAYING);
        dynamic_cast<Button*>(scene->GetChild("BUTTON_MENU", true))->HandleCommand("MENU", nullptr);
        scene->HandleCommand("MENU", scene->GetChild("BUTTON_MENU", true));
        Frame();
        DialogMenu* menu = Menu(scene);
        ASSERT_TRUE(menu);
        // The menu's type tells its context: 1 in the quest, 0 in quick play.
        EXPECT_EQ(menu->GetType(), quest ? 1 : 0);
        EXPECT_EQ(NextSibling(scene->GetChild("MENU_POPUP_Z_ORDER_PLACEHOLDER", true)), menu);
        EXPECT_FALSE(scene->GetDialog("DIALOG_PAUSE"));
        EXPECT_EQ(scene->GetState(), eGameState::PAUSED);

        // Closing the menu while another dialog of the scene is open keeps the pause.
        Dialog* other = scene->ConstructDialog("DIALOG_PAUSE");
        scene->ActivateDialog(other);
        // The menu takes input only when it has faded in, so the click on resume has to wait for
        // that.
        EXPECT_TRUE(RunUntil([&] { return menu->IsInputListenerActive(); }, 1000)) << "faded in";
        // The handler is static and receives the menu as its first argument, so it can be called
        // without finding and clicking the button.
        DialogMenu::OnResumeClick(menu, nullptr);
        EXPECT_TRUE(RunUntil([&] { return !Menu(scene); }, 1000)) << "resume fades the menu out and closes it";
        // The menu is gone, but the pause dialog opened above still holds the level; only closing
        // that last one resumes.
        EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
        EXPECT_TRUE(scene->DialogOpen());
        EXPECT_TRUE(Resume(scene));
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
    }
}

// Minimising opens the dialog within the message, without waiting for a tick as the pause key
// does, so both routes have to notice a dialog that is already there.
TEST_F(PlaySceneTest, MinimisingPausesAtOnceAndNeverOpensASecondPauseDialog)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    scene->SetState(eGameState::PLAYING);
    Send(MSG_MINIMIZED_CHANGED, true);
    EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
    EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 1) << "at once";
    // Restoring the window does not close the dialog. A second minimise and the pause key then try
    // to add another one, and two frames give a late request time to show.
    Send(MSG_MINIMIZED_CHANGED, false);
    Send(MSG_MINIMIZED_CHANGED, true);
    SendPauseKey();
    Frame();
    Frame();
    EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 1);
    EXPECT_TRUE(Resume(scene));
    EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
}

TEST_F(PlaySceneTest, LeavingTheSceneRemovesTheMenuPausesAndStopsListening)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    scene->SetState(eGameState::PLAYING);
    scene->HandleCommand("MENU", nullptr);
    Frame();
    ASSERT_TRUE(scene->GetDialog("DIALOG_MENU"));
    // Keeps the scene alive through Deactivate, so that its state can still be examined
    // afterwards.
    SmartPtr<Scene> held(scene);
    scene->Deactivate();
    EXPECT_FALSE(scene->GetDialog("DIALOG_MENU"));
    EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
    // A scene still on the bus would note this as a pause request, as it does while active.
    SendPauseKey();
    EXPECT_FALSE(scene->AnyRequest()) << "no longer on the message bus";
}

// ---- Commands ----

TEST_F(PlaySceneTest, CommandsOfDialogsAndButtonsReachTheirSteps)
{
    struct Case
    {
        const char* command;
        bool quest;
        int bonusGoal;
        // The calls the test scene records, name first and then the arguments, in the expected
        // order. An empty list means the command must lead to no recorded call.
        std::vector<std::string> calls;
    };
    // The close of the mode introduction has three outcomes: quick play starts the game, a quest
    // with a bonus goal introduces that goal, and a quest without one shows the challenge title.
    const Case cases[] = {
        {"OnLevelCompleteSequenceDone", false, 0, {"OnLevelCompleteSequenceDone"}},
        {"EXIT_LEVEL", true, 0, {"TransitionBackToLandMap 0 0 0"}},
        {"RETRY_LEVEL", false, 0, {"ReplayLevel"}},
        {"UNLOCK_LEVEL", true, 0, {"UnlockLevel"}},
        {"LEVEL_COMPLETE_DIALOG_CLOSED", true, 0, {"OnLevelCompleteDialogClosed"}},
        {"SECONDARY_OBJECTIVE_INTRO_DIALOG_CLOSED", true, 5, {"DisplayChallengeTitle"}},
        {"PUZZLE_UNDO", false, 0, {"SendGameBoardCommand PUZZLE_UNDO"}},
        {"PUZZLE_HINT", false, 0, {"SendGameBoardCommand PUZZLE_HINT", "EnableUndoButton false"}},
        {"MODE_INTRO_DIALOG_CLOSED", false, 0, {"StartGame 2"}},
        {"MODE_INTRO_DIALOG_CLOSED", true, 3, {"DisplaySecondaryObjectiveIntroDialog"}},
        {"MODE_INTRO_DIALOG_CLOSED", true, 0, {"DisplayChallengeTitle"}},
        {"SET_HIGHSCORES", false, 0, {"SetHighScores false"}},
        {"ON_HIGHSCORES_CLOSE", false, 0, {}},
        {"SOMETHING_ELSE", false, 0, {}},
    };
    AddProfile();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + (c.quest ? " in the quest" : ""));
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
            s.SetQuestMode(c.quest);
            s.SetMode(eGameMode::CLASSIC);
            s.m_Level = 2;
        });
        ASSERT_TRUE(scene);
        // Set only after entering, so the opening of the level runs without it; the calls made by
        // that opening are cleared in the next line.
        scene->SetSecondaryObjective(c.bonusGoal);
        scene->m_Calls.clear();
        scene->HandleCommand(c.command, nullptr);
        // Compares the whole list, so an extra call or a changed order fails too.
        EXPECT_EQ(scene->m_Calls, c.calls);
        EXPECT_FALSE(scene->AnyRequest());
    }
}

// The close command acts only while the scene believes the high scores are open. The first one
// uses that flag up, so the second adds no further retry dialog.
TEST_F(PlaySceneTest, AfterTheHighScoresTheRetryDialogFollowsOnce)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    scene->m_Calls.clear();
    scene->SetHighScoreDialogOpen(true);
    scene->HandleCommand("ON_HIGHSCORES_CLOSE", nullptr);
    scene->HandleCommand("ON_HIGHSCORES_CLOSE", nullptr);
    EXPECT_EQ(scene->m_Calls, std::vector<std::string>{"ShowRetryDialog"});
}

// With a single board the retry replays at once, as the command table shows. With two boards the
// replay comes later, in a frame.
TEST_F(PlaySceneTest, RetryWithSeveralBoardsWaitsForTheBlocksToFadeOut)
{
    TestPlayScene* scene = EnterClassic(14);
    ASSERT_TRUE(scene);
    scene->m_Calls.clear();
    scene->HandleCommand("RETRY_LEVEL", nullptr);
    // 25 frames of 20 ms make exactly 500 ms, at which the replay must not have happened yet; the
    // next frame brings it to 520.
    for (int t = 0; t < 500; t += 20)
        Frame(20);
    EXPECT_EQ(scene->Count("ReplayLevel"), 0) << "500 ms";
    Frame(20);
    EXPECT_EQ(scene->Count("ReplayLevel"), 1) << "520 ms";
}

TEST_F(PlaySceneTest, QuickPlaysExitGoesBackToQuickPlay)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    scene->HandleCommand("EXIT_LEVEL", nullptr);
    // The next scene is already set when the command returns; no frame is needed to see it.
    Scene* next = g_App->m_SceneManager->GetNextScene();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetName(), "SCENE_QUICKPLAY");
}

// The level may only be stopped if the menu really closes. Stopping it first would leave a menu
// that stays open above a level without its heartbeat.
TEST_F(PlaySceneTest, ExitConfirmedGoesToTheMenuFirstAndStopsTheLevelOnlyWhenTheMenuHasLeft)
{
    for (bool leaves : {false, true})
    {
        SCOPED_TRACE(leaves ? "the menu leaves" : "the menu stays");
        TestPlayScene* scene = EnterClassic(0);
        ASSERT_TRUE(scene);
        // Without a menu the command does nothing.
        scene->HandleCommand("EXIT_CONFIRMED", nullptr);
        EXPECT_TRUE(HeartbeatRuns(scene));
        scene->HandleCommand("MENU", nullptr);
        Frame();
        DialogMenu* menu = Menu(scene);
        ASSERT_TRUE(menu);
        // Quick play asks first; its confirmation leaves. Without a pending button the menu stays.
        if (leaves)
            menu->HandleCommand(DialogMenu::BUTTON_QUICKPLAY, nullptr);
        scene->HandleCommand("EXIT_CONFIRMED", nullptr);
        EXPECT_EQ(Menu(scene) == nullptr, leaves);
        // The animations are marked obsolete at once, but the heartbeat is removed only with the
        // frame after it, so both moments are checked.
        EXPECT_EQ(scene->AnimationGroup()->IsObsolete(), leaves);
        Frame();
        EXPECT_EQ(HeartbeatRuns(scene), !leaves);
    }
}

TEST_F(PlaySceneTest, ACloseRequestAsksTheQuitQuestionAndIsVetoed)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    // True means the request was vetoed: the application goes on running and the question comes up
    // with the next frame.
    EXPECT_TRUE(RequestClose());
    Frame();
    EXPECT_TRUE(scene->GetDialog("CTEXT_QUESTION_QUIT")) << "the quit question is open";
    EXPECT_TRUE(g_App->IsRunning());
}
} // namespace
