// The land map built from the game's own descriptions, map files and
// resource lists, on the real scene and resource managers and a manual
// clock. The notice dialogs that come with later work are recording
// stand-ins under their names, described in a store read last.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogMenu.h"
#include "framework/SceneManager.h"
#include "game/display/LandMapGameFixture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneLandMap.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sprite/Dialog.h"
#include "sprite/Sprite.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"

using namespace TZ2;

namespace
{
// A dialog that counts its shows.
class RecordingDialog : public Dialog
{
public:
    void OnShow() override { ++m_Shows; }
    int m_Shows = 0;
};

const char* const STAND_INS = "<root><Node id=\"dialogs\">"
                              "<DialogLandIntro id=\"DIALOG_LAND_INTRO\" width=\"400\" height=\"200\" />"
                              "</Node><Node id=\"scenes\">"
                              "<SceneQuarrix id=\"SCENE_ELSEWHERE\" width=\"1024\" height=\"768\" />"
                              "</Node></root>";

class LandMapTest : public LandMapGameFixture
{
protected:
    void Start()
    {
        GameTest::TestQuarrixApp& app = StartLandGame<RecordingDialog>(STAND_INS);
        m_Input = std::make_unique<SyntheticInput>(app.m_MessageBus, app.m_GameWindow);
        for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
            LoadSection(section);
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = 1;
        m_Profile->m_Coins = 1234;
        app.m_PlayerManager->AddPlayer(m_Profile);
    }

    // Land 1 made as an opener makes it, shown and active after the frames.
    SceneLandMap* Enter(bool fromWorldMap = false, int code = 0)
    {
        auto* map = dynamic_cast<SceneLandMap*>(g_App->m_SceneManager->CreateScene("SCENE_LAND_1", ""));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        map->SetMapNumber(1);
        map->SetOpenedFromWorldMap(fromWorldMap);
        map->SetInformationalDialogCode(code);
        g_App->m_SceneManager->GotoScene(map);
        Frame();
        Frame();
        EXPECT_TRUE(map->IsActive());
        return map;
    }

    int StingerPlays() const
    {
        std::shared_ptr<Sound> stinger = g_App->m_ResourceManager->GetSound("SOUND_MAP_STINGER", "scenelandjungle");
        int plays = 0;
        for (const GameTest::Play& play : Plays())
            plays += stinger && play.sound == stinger.get();
        return plays;
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace

TEST_F(LandMapTest, ItReadsItsLandsMapFilesAndShowsTheCoins)
{
    Start();
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetMapNodeLines().size(), 22u);
    EXPECT_EQ(map->GetAdjacencyLines().size(), 22u);
    ASSERT_FALSE(map->GetMapNodeLines().empty());
    EXPECT_EQ(std::string(map->GetMapNodeLines().front().back()), "Start");
    auto* coins = dynamic_cast<NumberLabel*>(map->GetChild("COIN_NUM", true));
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->GetNumber(), 1234);
    // The avatar and its shadow scroll with the map, the shadow under the avatar.
    ASSERT_TRUE(map->GetAvatar() && map->GetAvatarShadow() && map->GetMapItemsContainer());
    EXPECT_EQ(map->GetAvatar()->GetParent(), map->GetMapItemsContainer());
    EXPECT_EQ(map->GetAvatarShadow()->GetParent(), map->GetMapItemsContainer());
    EXPECT_EQ(map->GetAvatar()->GetParentScene(), map);
    // Two sound nodes, the teleport and the land's stinger, with their sounds.
    ASSERT_EQ(map->GetSoundNodeMap().size(), 2u);
    for (const char* name : {"SOUND_AVATAR_TELEPORT", "SOUND_MAP_STINGER"})
    {
        auto node = map->GetSoundNodeMap().find(name);
        ASSERT_NE(node, map->GetSoundNodeMap().end()) << name;
        EXPECT_TRUE(node->second && node->second->GetSound()) << name;
    }
    for (const char* button : {"MAP_SCROLL_UP", "MAP_SCROLL_DOWN", "MAP_SCROLL_LEFT", "MAP_SCROLL_RIGHT"})
        EXPECT_FALSE(map->GetChild(button, true)->IsVisible()) << button;
}

// The first visit shows the intro with the avatar out of sight; a later one goes straight on.
TEST_F(LandMapTest, TheFirstVisitShowsTheIntroAndKeepsTheAvatarOutOfSight)
{
    Start();
    SceneLandMap* first = Enter();
    ASSERT_TRUE(first);
    auto* intro = dynamic_cast<RecordingDialog*>(first->GetDialog("DIALOG_LAND_INTRO"));
    ASSERT_TRUE(intro) << "the intro dialog is open";
    EXPECT_EQ(intro->m_Shows, 1);
    EXPECT_TRUE(m_Profile->GetSeenLandIntro(1)) << "the intro counts as seen";
    EXPECT_EQ(first->GetAvatar()->GetX(), -1000.0f);
    EXPECT_EQ(first->GetAvatar()->GetY(), -1000.0f);
    EXPECT_EQ(first->GetAvatarShadow()->GetColor().a, 0.0f);

    SceneLandMap* again = Enter();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first) << "every visit builds a new scene";
    EXPECT_FALSE(again->GetDialog("DIALOG_LAND_INTRO"));
    EXPECT_NE(again->GetAvatar()->GetX(), -1000.0f);
    EXPECT_EQ(again->GetAvatarShadow()->GetColor().a, 1.0f);
}

TEST_F(LandMapTest, TheStingerPlaysOnlyWhenTheWorldMapOpenedTheLand)
{
    Start();
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    m_Profile->SetSeenLandIntro(1);
    ASSERT_TRUE(Enter(false));
    EXPECT_EQ(StingerPlays(), 0);
    ASSERT_TRUE(Enter(true));
    EXPECT_EQ(StingerPlays(), 1);
}

// Hidden, the map leaves the scene manager and lets its land's section go.
TEST_F(LandMapTest, LeavingRemovesTheSceneAndUnloadsTheLandsSection)
{
    Start();
    m_Profile->SetSeenLandIntro(1);
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(g_App->m_ResourceManager->GetSection("scenelandjungle")->IsLoaded());
    // As every screen change goes: a transition hides the scene left.
    Scene* elsewhere = SceneLaunch::Goto("SCENE_ELSEWHERE", SceneClass::Any(), {}, "TRANSITION_TIP_NODELAY");
    ASSERT_TRUE(elsewhere);
    for (int i = 0; i < 100 && g_App->m_SceneManager->GetCurrentScene() != elsewhere; ++i)
        Frame();
    ASSERT_EQ(g_App->m_SceneManager->GetCurrentScene(), elsewhere);
    EXPECT_FALSE(g_App->m_SceneManager->GetScene("SCENE_LAND_1"));
    // Every resource of the land's section is let go; the shared land-map section stays.
    for (const auto& entry : g_App->m_ResourceManager->GetSection("scenelandjungle")->GetObjects())
        EXPECT_FALSE(entry.second->IsFinished()) << entry.first;
    for (const auto& entry : g_App->m_ResourceManager->GetSection("scenelandmap")->GetObjects())
        EXPECT_TRUE(entry.second->IsFinished()) << entry.first;
}

TEST_F(LandMapTest, TheMenuOpensForALandMapAndAnExitConfirmationWithoutItDoesNothing)
{
    Start();
    m_Profile->SetSeenLandIntro(1);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    map->HandleCommand("EXIT_CONFIRMED", nullptr);
    Frame();
    EXPECT_TRUE(map->GetDialogs().empty());
    EXPECT_EQ(g_App->m_SceneManager->GetCurrentScene(), map);

    map->HandleCommand("MAIN_MENU", nullptr);
    auto* menu = dynamic_cast<DialogMenu*>(map->GetDialog("DIALOG_MENU"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetType(), DialogMenu::CONTEXT_LAND_MAP);
    // A scroll the first screen does not allow, a click on the locked boss and
    // unknown commands leave the map as it is.
    for (const char* command : {"SCROLL_LEFT", "BOSS_REGION_CLICKED", "NOTHING"})
        map->HandleCommand(command, nullptr);
    Frame();
    EXPECT_EQ(g_App->m_SceneManager->GetCurrentScene(), map);
    EXPECT_FALSE(map->IsMapBusy());
}

// A land without map files shows no nodes, says so once, and still leads out.
TEST_F(LandMapTest, ALandWithoutMapFilesHasNoNodesAndItsMenuStillOpens)
{
    std::filesystem::remove_all(m_Root + "/data/mapdata");
    Start();
    m_Profile->SetSeenLandIntro(1);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->GetMapNodeLines().empty());
    EXPECT_TRUE(map->GetAdjacencyLines().empty());
    EXPECT_NE(Output().find("no map data file mapdata/mapdata1-guide.dat"), std::string::npos) << Output();
    map->HandleCommand("MAIN_MENU", nullptr);
    EXPECT_TRUE(map->GetDialog("DIALOG_MENU"));
}
