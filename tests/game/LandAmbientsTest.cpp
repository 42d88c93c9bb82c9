// The land maps' ambients on the game's own map files, against a recording
// script that keeps every call of a "SCENELANDMAP_" function with its
// arguments: what each land and node state asks the scripts for, the spooky
// eyes, the fog of war, the ambient sounds' schedule, the boss figure's loop
// and the underwater ink, on a manual clock and a seeded generator.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "game/FrontEndFixture.h"
#include "game/LandSections.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "scenes/LandAmbients.h"
#include "main/MapFile.h"
#include "scenes/SceneLandMap.h"
#include "script/LuaState.h"
#include "sound/SoundNode.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
// The scene's ambient steps, callable by the test.
class AmbientLandMap : public SceneLandMap
{
public:
    using SceneLandMap::AnimateBossAmbient;
    using SceneLandMap::PlayAmbientSound;
    using SceneLandMap::StartAmbientAnimations;
};

// The __index handler runs only for globals that do not exist, so a function that a script really
// defines is called and not recorded. A missing name with one of the prefixes yields a function
// that appends its call as text and returns nothing. Strings appear in quotes, numbers in %g form
// (2 and not 2.0), objects with a name method as <name>, and the rest as their type. select("#")
// also counts nil arguments, so they keep their place in the text.
const char* const RECORDER = R"lua(
recorded = {}
local function show(v)
    if type(v) == "string" then return '"' .. v .. '"' end
    if type(v) == "number" then return string.format("%g", v) end
    if type(v) == "table" and type(v.name) == "function" then return "<" .. v:name() .. ">" end
    return type(v)
end
local prefixes = {"SCENELANDMAP_", "SCENEWORLDMAP_", "SCENEQUESTCOMPLETE_"}
setmetatable(_G, {__index = function(_, key)
    if type(key) ~= "string" then return nil end
    for _, prefix in ipairs(prefixes) do
        if key:sub(1, #prefix) == prefix then
            return function(...)
                local parts = {}
                for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
                recorded[#recorded + 1] = key .. "(" .. table.concat(parts, ", ") .. ")"
            end
        end
    end
    return nil
end})
)lua";

// Where the test puts the cover of a node: apart from every other one.
float CoverX(int index) { return 1000.0f + 10.0f * index; }
// Node 12 gets its cover at (1120, 312). Distinct positions let a recorded call be traced back to
// the node it was made for.
float CoverY(int index) { return 300.0f + index; }

class LandAmbientsTest : public GameTest::FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/mapdata", m_Root + "/data/mapdata",
                              std::filesystem::copy_options::recursive);
    }

    // The game with a land scene per land; the jungle's node 14 has no
    // cover, lands 2 and 3 have the clouds given, and every land the sounds
    // numbered as given.
    void Start(const std::vector<int>& sounds = {}, const std::string& clouds = std::string())
    {
        std::string scenes;
        for (int land = 1; land <= 8; ++land)
        {
            scenes += "<AmbientLandMap id=\"SCENE_LAND_" + std::to_string(land) +
                      "\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\"><GameNode name=\"MAP_VIEW\">"
                      "<Vector id=\"children\"><Sprite name=\"mapitemscontainer\"><Vector id=\"children\">";
            // The covers start at node 1, so node 0 has none in any land.
            for (int k = 1; k < Nodes(land); ++k)
                if (land != 1 || k != 14)
                    scenes += "<Sprite name=\"" + SceneLandMap::SpotOverlayName(k) + "\" x=\"" +
                              std::to_string(CoverX(k)) + "\" y=\"" + std::to_string(CoverY(k)) + "\" />";
            if (land == 2 || land == 3)
                scenes += clouds;
            // Both figures use the same four-frame picture, and only the idle one starts visible.
            // The boss test tells them apart by name and visibility.
            scenes += "<Sprite name=\"Boss_Idle\" image=\"BOSS_FRAMES\" section=\"testart\" />"
                      "<Sprite name=\"Boss_Angry\" image=\"BOSS_FRAMES\" section=\"testart\" visible=\"false\" />"
                      "</Vector></Sprite></Vector></GameNode></Vector></AmbientLandMap>";
        }
        StartFrontEnd("<Node id=\"scenes\">" + scenes + "</Node>", "<Node name=\"soundmanager\"/>");
        // The scene data above names this class, so its factory has to be registered before the
        // first scene is constructed. That happens later, in Build or Enter.
        g_App->m_ObjectFactory->SetFactory("AmbientLandMap", std::make_shared<NodeFactory<AmbientLandMap>>());
        Random::CreateInstance(20261218);
        // The recorder goes in before any scene exists, so that calls made while a scene is built
        // or shown already find it.
        g_App->m_Lua->RunFromString(RECORDER, LuaState::NOT_RELOADABLE);

        ASSERT_TRUE(Picture("art/eyes.png", 40, 16, "yellow"));
        ASSERT_TRUE(Picture("art/boss.png", 256, 64, "purple"));
        auto art = std::make_shared<ResourceSection>("testart", false);
        art->InsertResource("BOSS_FRAMES", Image("art/boss.png", 4));
        g_App->m_ResourceManager->AddSection(art);
        std::filesystem::create_directories(m_Root + "/data/sounds");
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/sounds/dialog_show.wav",
                                   m_Root + "/data/sounds/ambient.wav");
        for (const char* name : LAND_SECTIONS)
        {
            auto section = std::make_shared<ResourceSection>(name, false);
            // The sounds share one file but are separate objects, which lets a test tell them
            // apart by pointer.
            for (int n : sounds)
                section->InsertResource("SOUND_MAP_AMBIENT_" + std::to_string(n),
                                        std::make_shared<ResourceSound>("sounds/ambient.wav", 1.0f, 0.0f, 1.0f));
            if (std::string(name) == "scenelandjungle")
                for (int i = 1; i <= 5; ++i)
                    section->InsertResource("IMAGE_JUN_SPOOKY_EYES_" + std::to_string(i), Image("art/eyes.png", 1));
            g_App->m_ResourceManager->AddSection(section);
        }
        LoadSection("testart");
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }

    static std::shared_ptr<ResourceImage> Image(const std::string& file, int frames)
    {
        return std::make_shared<ResourceImage>(g_App->m_Renderer.get(), file, "", frames, frames, THREEWAY_NOT_SET);
    }

    // The land's node count from its map data file.
    static int Nodes(int land)
    {
        // The count comes from the same map file the scene is built from, so Start can write one
        // cover per node before any scene exists. One read of up to 8192 bytes has to take in the
        // whole file. A file that cannot be opened counts as 0 nodes, and the land then gets no
        // covers.
        std::string bytes;
        const std::string path = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return 0;
        char buffer[8192];
        bytes.assign(buffer, std::fread(buffer, 1, sizeof(buffer), file));
        std::fclose(file);
        return static_cast<int>(MapFile::ParseMapData(bytes.data(), bytes.size(), path).size());
    }

    // The land's scene, built and initialized but not shown; the profile is on that land.
    SmartPtr<AmbientLandMap> Build(int land)
    {
        m_Profile->m_CurrentLand = land;
        m_Profile->SetSeenLandIntro(land);
        LoadSection(LAND_SECTIONS[land - 1]);
        // The first pointer keeps the new scene alive while the cast result is taken into the
        // second. If the cast fails, the caller gets null and has to check for it.
        SmartPtr<GameNode> node = g_App->m_DataManager->ConstructScene("SCENE_LAND_" + std::to_string(land));
        SmartPtr<AmbientLandMap> map(dynamic_cast<AmbientLandMap*>(node.get()));
        EXPECT_TRUE(map);
        if (!map)
            return map;
        // The land number must be set before Initialize, which creates the node sprites for that
        // land's map. The count is checked right after.
        map->SetMapNumber(land);
        map->Initialize();
        EXPECT_EQ(static_cast<int>(map->GetMapNodeSprites().size()), Nodes(land));
        return map;
    }

    // The land's scene made current.
    AmbientLandMap* Enter(int land)
    {
        m_Profile->m_CurrentLand = land;
        m_Profile->SetSeenLandIntro(land);
        LoadSection(LAND_SECTIONS[land - 1]);
        auto* map = dynamic_cast<AmbientLandMap*>(Manager().CreateScene("SCENE_LAND_" + std::to_string(land)));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        map->SetMapNumber(land);
        // Unlike Build, this does not call Initialize itself: the scene manager shows the scene,
        // and the frame after it lets the change take effect. What the showing asks of the scripts
        // is recorded by the time this returns.
        Manager().GotoScene(map);
        Frame();
        return map;
    }

    static std::vector<std::string> Recorded(const std::string& containing = std::string())
    {
        std::vector<std::string> calls;
        LuaVar list = g_App->m_Lua->GetGlobals()["recorded"];
        // Lua lists count from 1, hence the inclusive end. An empty filter is found in any string,
        // so the default returns all calls.
        for (int i = 1; i <= list.GetLength(); ++i)
        {
            const std::string call = static_cast<std::string>(LuaVar(list[i]));
            if (call.find(containing) != std::string::npos)
                calls.push_back(call);
        }
        return calls;
    }

    // The recorder looks up the list by its global name at each call, so later calls land in the
    // new table.
    static void ClearRecorded() { g_App->m_Lua->RunFromString("recorded = {}", LuaState::NOT_RELOADABLE); }

    void Frames(int ms)
    {
        // A length that is not a multiple of 20 is rounded up: 50 ms runs three frames, 60 ms in
        // all.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};

// The calls of one ambient start: every node in `rest` but those listed.
struct PlacementCase
{
    int land;
    // The state given to the nodes not listed in states: 0 is locked, 1 open and 3 completed.
    int rest;
    // Pairs of node index and state, applied after rest and so overriding it.
    std::vector<std::pair<int, int>> states;
    // Only the calls that contain this are compared.
    std::string only;
    std::vector<std::string> calls;
};

std::vector<std::string> Repeat(const std::string& call, int times) { return std::vector<std::string>(times, call); }
} // namespace

TEST_F(LandAmbientsTest, EachLandAsksTheScriptsForItsAmbientsByNodeState)
{
    const std::string rain1 = "SCENELANDMAP_AddBombWorldRain(359, 0, \"Rain1\")";
    // Ten calls in a fixed order, with Rain2 as the sixth. The lists are compared whole, so a
    // changed order fails as well as a changed count.
    std::vector<std::string> bombRain = Repeat(rain1, 5);
    bombRain.push_back("SCENELANDMAP_AddBombWorldRain(1150, 0, \"Rain2\")");
    for (const std::string& call : Repeat(rain1, 4))
        bombRain.push_back(call);
    // On land 8 node 2 decides: locked, it asks for the fog although the rest is completed, and in
    // state 1 or 3 it asks for the blinking lights although the rest is locked. On land 3, nodes 0
    // and 2 add no moths, so only node 18's two calls appear. On land 6 the snake tail's argument
    // falls from 2 to 1 between the two cases.
    const PlacementCase cases[] = {
        // Only locked jungle nodes get eyes; 11 and 16 have none, 14 has no cover, 19 is past the table.
        {1, 3, {{11, 0}, {14, 0}, {16, 0}, {19, 0}}, "", {}},
        {1, 1, {{5, 0}}, "", {"SCENELANDMAP_JungleSetupEyes(5, 1, <JUNGLE_EYES_5_1>, 450, 305)"}},
        {2, 0, {}, "", {"SCENELANDMAP_UnderwaterStartBubbles()"}},
        {3, 0, {{16, 1}}, "", {"SCENELANDMAP_CityStartAmbients()",
                               "SCENELANDMAP_CityAddParticle(1286, 643, \"PARTICLE_MOTH\", \"ParticleMoth16a\")",
                               "SCENELANDMAP_CityAddParticle(1469, 540, \"PARTICLE_MOTH\", \"ParticleMoth16b\")"}},
        {3, 0, {{18, 3}, {2, 1}, {0, 3}}, "", {"SCENELANDMAP_CityStartAmbients()",
                               "SCENELANDMAP_CityAddParticle(2039, 228, \"PARTICLE_MOTH\", \"ParticleMoth18a\")",
                               "SCENELANDMAP_CityAddParticle(2035, 430, \"PARTICLE_MOTH\", \"ParticleMoth18b\")"}},
        {4, 0, {}, "", {"SCENELANDMAP_SnowStartSnowing()"}},
        {5, 3, {}, "", {"SCENELANDMAP_StartGardenAmbients()"}},
        {6, 0, {{14, 1}}, "", {"SCENELANDMAP_SetNumberOfDesertTornados(0)", "SCENELANDMAP_StartDesertSnakeTail(2)",
                               "SCENELANDMAP_StartDesertTornados()", "SCENELANDMAP_DesertStartRockTilt()"}},
        {6, 0, {{1, 3}, {2, 1}}, "", {"SCENELANDMAP_SetNumberOfDesertTornados(0)",
                                     "SCENELANDMAP_AddDesertTornado(1532, 142)", "SCENELANDMAP_StartDesertSnakeTail(1)",
                                     "SCENELANDMAP_StartDesertTornados()", "SCENELANDMAP_DesertStartRockTilt()"}},
        // Nodes 0 to 9 locked, the rest completed: the rain of their regions, fuses elsewhere.
        {7, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}, "Rain", bombRain},
        {7, 0, {{26, 1}}, "", {"SCENELANDMAP_BombWorldStartMineCart()",
                               "SCENELANDMAP_AddBombWorldRain(359, 0, \"Rain1\")"}},
        {7, 0, {{26, 1}}, "Fuse", {"SCENELANDMAP_AddBombWorldFuse(2898, 437, \"BombFuse26_1\")",
                                   "SCENELANDMAP_AddBombWorldFuse(3006, 671, \"BombFuse26_2\")"}},
        {8, 3, {{2, 0}}, "", {"SCENELANDMAP_AlienAddParticle(\"PARTICLE_ALIEN_FOG_OF_WAR\", \"scenelandalien\", "
                              "1784, 204, \"ParticleFogOfWar\")"}},
        {8, 0, {{2, 1}}, "", {"SCENELANDMAP_AlienBlinkLights()"}},
        {8, 0, {{2, 3}}, "", {"SCENELANDMAP_AlienBlinkLights()"}},
    };
    Start();
    for (const PlacementCase& c : cases)
    {
        SmartPtr<AmbientLandMap> map = Build(c.land);
        ASSERT_TRUE(map);
        const auto& nodes = map->GetMapNodeSprites();
        // The states are written to the sprites after Initialize and not to the profile, so the
        // start has to read them from the sprites when it is called.
        for (const auto& node : nodes)
            node->m_NodeState = c.rest;
        for (const auto& state : c.states)
            nodes[state.first]->m_NodeState = state.second;
        // Cleared after Build, so that calls made while the scene was set up do not mix with those
        // of the ambient start.
        ClearRecorded();
        map->StartAmbientAnimations();
        std::vector<std::string> calls = Recorded(c.only);
        // The full list for land 7 is long, so an unfiltered case compares its first two calls.
        // The min keeps a shorter list from being padded with empty strings.
        if (c.land == 7 && c.only.empty())
            calls.resize(std::min<size_t>(calls.size(), 2));
        EXPECT_EQ(calls, c.calls) << "land " << c.land;
    }
}

TEST_F(LandAmbientsTest, ALockedJungleNodeGetsItsEyesHiddenUnderItsCover)
{
    Start();
    SmartPtr<AmbientLandMap> map = Build(1);
    ASSERT_TRUE(map);
    for (const auto& node : map->GetMapNodeSprites())
        node->m_NodeState = 3;
    map->GetMapNodeSprites()[12]->m_NodeState = 0;
    ClearRecorded();
    map->StartAmbientAnimations();
    Sprite* cover = map->GetSpotTransitionOverlays()[12].get();
    ASSERT_TRUE(cover);
    std::vector<std::string> expected;
    // The x passed on is the cover's less 600, 1120 becoming 520, while the y stays 312. Node 5 in
    // the table above follows the same rule, 1050 becoming 450.
    for (int e = 1; e <= 8; ++e)
        expected.push_back("SCENELANDMAP_JungleSetupEyes(12, " + std::to_string(e) + ", <JUNGLE_EYES_12_" +
                           std::to_string(e) + ">, 520, 312)");
    EXPECT_EQ(Recorded(), expected);
    // The type needs its namespace here because the fixture's own Image function hides the name.
    // The find below compares pointers, so an eye must show one of these five pictures and not
    // merely a similar one.
    std::vector<std::shared_ptr<TZ2::Image>> pictures;
    for (int i = 1; i <= 5; ++i)
        pictures.push_back(g_App->m_ResourceManager->GetImage("IMAGE_JUN_SPOOKY_EYES_" + std::to_string(i),
                                                              "scenelandjungle"));
    int e = 0;
    // The walk covers all children of the cover, so anything but the eight eyes in order would
    // fail the name check or the count.
    for (GameNode* child = cover->GetFirstChild(); child; child = child->GetSibling())
    {
        ++e;
        auto* eye = dynamic_cast<Sprite*>(child);
        ASSERT_TRUE(eye);
        EXPECT_EQ(eye->GetName(), "JUNGLE_EYES_12_" + std::to_string(e));
        EXPECT_FALSE(eye->IsVisible());
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), eye->GetImage()), pictures.end()) << e;
    }
    EXPECT_EQ(e, 8);
}

TEST_F(LandAmbientsTest, ABossUnlockWhileTheAlienLandShowsFadesTheFogTwice)
{
    Start();
    int boss = -1, neighbour = -1;
    {
        // A scene built only to look up node indexes. The scope releases it before the real
        // showing begins.
        SmartPtr<AmbientLandMap> probe = Build(8);
        ASSERT_TRUE(probe && probe->GetBossMapNode());
        boss = probe->GetMapNodeSpriteIndex(probe->GetBossMapNode());
        std::string bytes;
        ASSERT_TRUE(MapFile::Load(MapFile::ConnectionFileName(8), bytes));
        const auto lines = MapFile::ParseConnections(bytes.data(), bytes.size(), "connections");
        const int count = static_cast<int>(probe->GetMapNodeSprites().size());
        // Takes the first node that has the boss among its neighbours. The connection file counts
        // nodes from 1 and the sprites from 0, hence number - 1.
        for (int k = 0; k < count && neighbour < 0; ++k)
            for (int number : MapFile::Neighbours(lines[k], count))
                if (number - 1 == boss)
                    neighbour = k;
        ASSERT_GE(neighbour, 0);
    }
    // Everything done but the boss; the avatar stands next to it.
    for (int k = 0; k < Nodes(8); ++k)
        m_Profile->SetMapNodeState(8, k, k == boss ? 0 : 3, true);
    // The boss is still locked while its completed neighbour holds the avatar, so the unlock
    // happens during the showing itself. That is the situation the two fades belong to.
    m_Profile->SetCurrentNode(neighbour);
    ClearRecorded();
    AmbientLandMap* map = Enter(8);
    ASSERT_TRUE(map);
    EXPECT_EQ(Recorded("FadeOutFogOfWar").size(), 2u) << "at the unlock and at the end of the showing";
    EXPECT_FALSE(map->IsFogOfWarFadePending());
}

TEST_F(LandAmbientsTest, AnAlienShowingWithoutABossUnlockFadesNothing)
{
    Start();
    ClearRecorded();
    // The profile has no node states set here, so node 2 is locked. The fog is asked for once and
    // stays.
    AmbientLandMap* map = Enter(8);
    ASSERT_TRUE(map);
    EXPECT_TRUE(Recorded("FadeOutFogOfWar").empty());
    EXPECT_EQ(Recorded("AlienAddParticle").size(), 1u);
}

TEST_F(LandAmbientsTest, AmbientSoundsStopAtTheFirstGapAndComeAtRandomIntervals)
{
    Start({1, 2, 4});
    AmbientLandMap* map = Enter(4);
    ASSERT_TRUE(map);
    const auto& sounds = map->GetAmbientSoundNodes();
    ASSERT_EQ(sounds.size(), 2u) << "the sound numbered 4 comes after a gap";
    std::vector<const Sound*> ours;
    for (const auto& node : sounds)
    {
        ASSERT_TRUE(node && node->GetSound());
        ours.push_back(node->GetSound().get());
    }
    EXPECT_NE(ours[0], ours[1]);

    // From the activation: each ambient play's time, on 20 ms frames.
    Plays().clear();
    std::vector<int> starts;
    std::vector<const Sound*> which;
    for (int t = 20; t <= 90000; t += 20)
    {
        // Plays made during this frame are those past the old size. They are filtered by pointer
        // because the showing may play other sounds too.
        const size_t before = Plays().size();
        Frame(20);
        for (size_t i = before; i < Plays().size(); ++i)
            if (std::find(ours.begin(), ours.end(), Plays()[i].sound) != ours.end())
            {
                starts.push_back(t);
                which.push_back(Plays()[i].sound);
                EXPECT_EQ(Plays()[i].volume, 1.0f);
                EXPECT_FALSE(Plays()[i].loop);
            }
    }
    // Even the slowest schedule gets this far: a first play by 3019 ms and eight more gaps of at
    // most 10,769 ms end at 89,171 ms, which is nine plays inside the 90 seconds.
    ASSERT_GE(starts.size(), 8u);
    // The 20 ms of slack here and below is one frame, since a play is noticed only at the end of
    // the frame it falls in.
    EXPECT_GE(starts[0], 1000 - 20);
    EXPECT_LE(starts[0], 2999 + 20);
    int shortest = 1 << 30, longest = 0;
    for (size_t i = 1; i < starts.size(); ++i)
    {
        const int gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 750 - 20) << i;
        EXPECT_LE(gap, 10749 + 20) << i;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    // A fixed interval would differ by a frame or so, far below this bound.
    EXPECT_GT(longest - shortest, 1000) << "the gaps are drawn anew each time";
    EXPECT_NE(std::find(which.begin(), which.end(), ours[0]), which.end());
    EXPECT_NE(std::find(which.begin(), which.end(), ours[1]), which.end());
}

TEST_F(LandAmbientsTest, WithoutAmbientSoundsNothingIsScheduled)
{
    // Number 1 is missing, so the search ends at once and the sounds 2 and 3 are not reached.
    Start({2, 3});
    AmbientLandMap* map = Enter(5);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->GetAmbientSoundNodes().empty());
    EXPECT_FALSE(Animate::GetGroup("PlayAmbientSound"));
    map->PlayAmbientSound(10);
    Frames(200);
    EXPECT_FALSE(Animate::GetGroup("PlayAmbientSound"));
}

TEST_F(LandAmbientsTest, TheBossIsAngryForOnePassAboveFiftyNineElseIdleForTwo)
{
    Start();
    AmbientLandMap* map = Enter(3);
    ASSERT_TRUE(map);
    auto* idle = dynamic_cast<Sprite*>(map->GetChild("Boss_Idle", true));
    auto* angry = dynamic_cast<Sprite*>(map->GetChild("Boss_Angry", true));
    ASSERT_TRUE(idle && angry);
    ASSERT_EQ(idle->GetFrameCount(), 4);
    // Seeds whose first draw from 0 to 99 is 59 and 60.
    auto seedFor = [](int draw) {
        // The upper bound of GetInt is exclusive. Each try replaces the shared generator and takes
        // a draw from it, so a caller has to create the instance again with the returned seed to
        // get that draw. -1 means no seed was found.
        for (int seed = 1; seed < 100000; ++seed)
        {
            Random::CreateInstance(seed);
            if (Random::g_Random->GetInt(0, 100) == draw)
                return seed;
        }
        return -1;
    };
    struct Case
    {
        int draw;
        Sprite* shown;
        int passes;
    } const cases[] = {{59, idle, 2}, {60, angry, 1}, {0, idle, 2}, {99, angry, 1}};
    for (const Case& c : cases)
    {
        const int seed = seedFor(c.draw);
        ASSERT_GT(seed, 0);
        Random::CreateInstance(seed);
        map->AnimateBossAmbient();
        EXPECT_TRUE(c.shown->IsVisible()) << c.draw;
        EXPECT_EQ(idle->IsVisible() + angry->IsVisible(), 1) << "exactly one figure shows";
        // The shown figure runs its four frames of 50 ms for its passes, then a new cycle draws.
        Frame(20);
        // Reseeds in the middle of the cycle so that the next draw brings the other figure: 99
        // after idle, 0 after angry. Without this the next cycle could show the same figure, and
        // the change would go unseen.
        Random::CreateInstance(seedFor(c.shown == idle ? 99 : 0));
        // Idle lasts 2 x 4 x 50 = 400 ms. With the frame already run, this stops at 380 ms, and
        // the 40 ms after it end at 420 ms. For angry the two checks fall at 180 and 220 ms around
        // its 200 ms.
        Frames(c.passes * 4 * 50 - 40);
        EXPECT_TRUE(c.shown->IsVisible()) << c.draw << ": still the first cycle";
        Frames(40);
        EXPECT_FALSE(c.shown->IsVisible()) << c.draw << ": the next cycle shows the other figure";
        EXPECT_EQ(idle->IsVisible() + angry->IsVisible(), 1);
    }
}

namespace
{
// Clouds in name order 02, 03A, 03B, 03C, 05, 08, 16.
std::string Clouds()
{
    std::string clouds;
    // The digits name the node a cloud belongs to, so 05 goes with node 5, and the letters let
    // node 3 have three clouds.
    for (const char* name : {"02", "03A", "03B", "03C", "05", "08", "16"})
        clouds += std::string("<Sprite name=\"AMB_SPOT_OVERLAY_") + name +
                  "\" x=\"400\" y=\"300\" width=\"200\" height=\"100\" />";
    return clouds;
}
} // namespace

TEST_F(LandAmbientsTest, InkCloudsBreatheAndDriftOnStaggeredTimings)
{
    Start({}, Clouds());
    // Node 5 is open before the showing: its cloud is gone.
    for (int k = 0; k < Nodes(2); ++k)
        m_Profile->SetMapNodeState(2, k, k == 5 ? 1 : 0, true);
    AmbientLandMap* map = Enter(2);
    ASSERT_TRUE(map);
    const auto& all = map->GetAmbientSpotTransitionOverlays();
    ASSERT_EQ(all.size(), 7u);
    Sprite* first = all.at("AMB_SPOT_OVERLAY_02").get();
    Sprite* closed = all.at("AMB_SPOT_OVERLAY_05").get();
    Sprite* sixth = all.at("AMB_SPOT_OVERLAY_08").get();
    // With the pivot in the middle a cloud shrinks around its centre, so the breathing does not
    // look like a sideways move.
    for (const auto& cloud : all)
        EXPECT_EQ(cloud.second->GetPivotPoint().type, ANCHOR_CENTER) << cloud.first;
    EXPECT_FALSE(closed->IsVisible());

    // Milliseconds since the showing, give or take the frame it came in.
    int t = 20;
    float least = 400.0f, most = 400.0f;
    // Runs up to the given time and keeps the range of x positions, which the longer loop below
    // extends over the full drift cycle. The times asked for lie shortly before and after each
    // start: 380 and 440 ms around the first width at 400, 1880 and 1960 ms around its height at
    // 1900.
    auto until = [&](int end) {
        for (; t < end; t += 20)
        {
            Frame(20);
            least = std::min(least, first->GetX());
            most = std::max(most, first->GetX());
        }
    };
    // The sixth cloud starts after 175 ms, the first after 400; heights 1500 ms later.
    until(160);
    EXPECT_EQ(sixth->GetScaleX(), 1.0f);
    until(240);
    EXPECT_LT(sixth->GetScaleX(), 1.0f);
    until(380);
    EXPECT_EQ(first->GetScaleX(), 1.0f);
    EXPECT_LT(first->GetX(), 400.0f) << "the drift starts at once, to the left";
    until(440);
    EXPECT_LT(first->GetScaleX(), 1.0f);
    until(1880);
    EXPECT_EQ(first->GetScaleY(), 1.0f);
    until(1960);
    EXPECT_LT(first->GetScaleY(), 1.0f);
    // Breathing stays within its bounds; one drift cycle lasts 8800 ms,
    // reaches 11 px either way and ends where it began.
    for (; t < 8800; t += 20)
    {
        Frame(20);
        least = std::min(least, first->GetX());
        most = std::max(most, first->GetX());
        // The small tolerance allows for float rounding at the lowest point, where the width is
        // 0.91 and the height 0.92 of full size.
        ASSERT_GE(first->GetScaleX(), 0.91f - 1e-4f);
        ASSERT_GE(first->GetScaleY(), 0.92f - 1e-4f);
    }
    EXPECT_NEAR(least, 389.0f, 0.5f);
    EXPECT_NEAR(most, 411.0f, 0.5f);
    EXPECT_NEAR(first->GetX(), 400.0f, 0.5f);
    // The cloud of the open node neither breathes nor drifts.
    EXPECT_EQ(closed->GetScaleX(), 1.0f);
    EXPECT_EQ(closed->GetScaleY(), 1.0f);
    EXPECT_EQ(closed->GetX(), 400.0f);
}

TEST_F(LandAmbientsTest, OutsideTheUnderwaterLandAmbientCoversStayAsTheyAre)
{
    Start({}, Clouds());
    // This scene is built but not shown, so its pivot is the one the data gives. The shown scene
    // has to keep that same pivot, which the underwater land replaces with the centre.
    SmartPtr<AmbientLandMap> plain = Build(3);
    ASSERT_TRUE(plain);
    const AnchorPoint pivot = plain->GetAmbientSpotTransitionOverlays().at("AMB_SPOT_OVERLAY_02")->GetPivotPoint();
    AmbientLandMap* map = Enter(3);
    ASSERT_TRUE(map);
    // Long enough to tell: on the underwater land the drift starts at once, the widths by 400 ms
    // and the first cloud's height by 1900 ms.
    Frames(3000);
    ASSERT_EQ(map->GetAmbientSpotTransitionOverlays().size(), 7u);
    for (const auto& cloud : map->GetAmbientSpotTransitionOverlays())
    {
        EXPECT_EQ(cloud.second->GetPivotPoint(), pivot) << cloud.first;
        EXPECT_EQ(cloud.second->GetScaleX(), 1.0f) << cloud.first;
        EXPECT_EQ(cloud.second->GetScaleY(), 1.0f) << cloud.first;
        EXPECT_EQ(cloud.second->GetX(), 400.0f) << cloud.first;
    }
}

TEST(LandAmbientTables, EveryPlacementNamesANodeBelowItsTablesEnd)
{
    // The highest index each land's tables place at, and nothing beyond.
    const std::pair<int, int> highest[] = {{1, 18}, {3, 18}, {6, 30}, {7, 33}};
    for (const auto& land : highest)
    {
        EXPECT_TRUE(LandAmbients::PlacesAnything(land.first, land.second)) << land.first;
        // Just past the end, far past it and below zero must all answer false, so a caller may
        // pass any node index without checking it first.
        for (int index : {land.second + 1, land.second + 50, -1})
            EXPECT_FALSE(LandAmbients::PlacesAnything(land.first, index)) << land.first << " " << index;
    }
    // These lands have no placements by node. Land 8's fog depends on node 2 but does not come
    // from these tables.
    for (int land : {2, 4, 5, 8})
        for (int index = 0; index < 40; ++index)
            EXPECT_FALSE(LandAmbients::PlacesAnything(land, index));
    int eyes = 0;
    // Node 5 has one pair and node 12 has eight, while 11 and 16 have none. The total also catches
    // a change at the nodes that no other test looks at.
    for (int index = 0; index <= 18; ++index)
        eyes += LandAmbients::JungleEyeCount(index);
    EXPECT_EQ(eyes, 44);
}
