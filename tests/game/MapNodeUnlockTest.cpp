// A map node breaking open on a manual clock, with the game's own map-node
// resources: when each kind of node takes the unlocked state, what plays on
// the way (key blocks, bursts, particles, sounds), and the two groups that
// every node's unlock shares.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "graphics/Image.h"
#include "main/MapNodeSprite.h"
#include "modifier/Animate.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
const char* const STORE = R"(<Node id="scenes"><SceneQuarrix id="SCENE_UNLOCK_STAGE" width="1024" height="768" /></Node>)";

const char* const SECTION = "scenelandmap";

// Node types.
const int CLASSIC = 0;
const int PUZZLE = 3;
const int EMPTY = 4;
const int DOUBLE_RELAPSE = 6;
const int BOSS = 8;
const int SHOP = 9;
const int CASINO = 10;

class MapNodeUnlockTest : public GameTest::FrontEndFixture
{
protected:
    // The game's "scenelandmap" section alone, with the files it names.
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        std::ifstream file(std::string(QUARRIX_DATA_DIR) + "/resources/game.xml");
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        const std::string::size_type begin = all.find("<Section name=\"scenelandmap\">");
        ASSERT_NE(begin, std::string::npos);
        const std::string::size_type end = all.find("</Section>", begin) + 10;
        const std::string section = all.substr(begin, end - begin);
        Write("data/resources/unlock.xml", "<root><Vector id=\"Sections\">" + section + "</Vector></root>");
        const std::string key = "file=\"";
        for (std::string::size_type at = section.find(key); at != std::string::npos; at = section.find(key, at))
        {
            at += key.size();
            const std::string::size_type close = section.find('"', at);
            ASSERT_NE(close, std::string::npos);
            const std::string relative = section.substr(at, close - at);
            std::filesystem::create_directories(std::filesystem::path(m_Root + "/data/" + relative).parent_path());
            std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + relative, m_Root + "/data/" + relative,
                                       std::filesystem::copy_options::overwrite_existing);
        }

        StartFrontEnd(STORE, "<Node name=\"soundmanager\"/><Node name=\"particlemanager\"/>");
        ResourceManager& resources = *g_App->m_ResourceManager;
        resources.GetListFiles().push_back("resources/unlock.xml");
        resources.ParseResourceFiles();
        LoadSection(SECTION);
        m_Stage = Enter("SCENE_UNLOCK_STAGE");
        ASSERT_TRUE(m_Stage);
        std::shared_ptr<Image> blocks = resources.GetImage("KEYBLOCK_ANIM", SECTION);
        ASSERT_TRUE(blocks);
        m_KeyFrames = blocks->GetFrameCount();
        Plays().clear();
    }

    // A node of the stage, built from a map line of that type and flags.
    MapNodeSprite* Node(int type, bool hidden = false, bool secret = false)
    {
        std::vector<UTF8String> tokens(33, UTF8String("0"));
        tokens[1] = UTF8String("300");
        tokens[2] = UTF8String("300");
        tokens[3] = UTF8String(std::to_string(type));
        tokens[9] = UTF8String(hidden ? "1" : "0");
        tokens[10] = UTF8String(secret ? "1" : "0");
        tokens.push_back(UTF8String("Node"));
        SmartPtr<MapNodeSprite> node(new MapNodeSprite());
        m_Stage->AddChild(node.get());
        node->SetMapNodeData(tokens);
        m_Nodes.push_back(node);
        return node.get();
    }

    int PlaysOf(const char* sound) const
    {
        const Sound* wanted = g_App->m_ResourceManager->GetSound(sound, SECTION).get();
        int count = 0;
        for (const GameTest::Play& play : Plays())
            if (play.sound == wanted)
            {
                ++count;
                EXPECT_EQ(play.volume, 1.0f);
                EXPECT_EQ(play.pitch, 1.0f);
                EXPECT_FALSE(play.loop);
            }
        return count;
    }

    // Frames of 20 ms up to the first at which the node is unlocked: the
    // time from the call, or -1 past the limit.
    int UnlockedAfter(MapNodeSprite* node, int limit = 5000)
    {
        for (int t = 0; t <= limit; t += 20)
        {
            if (node->m_NodeState == 1)
                return t;
            Frame(20);
        }
        return -1;
    }

    // The live groups of that name directly in the stage's animations.
    int GroupsNamed(const std::string& name) const
    {
        int count = 0;
        for (const auto& content : Animate::Animation()->GetContents())
            count += content->GetName() == name && !content->IsObsolete();
        return count;
    }

    Scene* m_Stage = nullptr;
    int m_KeyFrames = 0;
    std::vector<SmartPtr<MapNodeSprite>> m_Nodes;
};
} // namespace

// When the node takes the unlocked state, measured from the call in frames
// of 20 ms: a boss at once, a secret node after its fade, a challenge after
// its key blocks broke (1000 + 200 + 40 per frame + 120), a hidden one
// 1200 ms later, the shop and casino on the first frame. An empty node, or
// a type the table lacks, has no blocks but opens too.
TEST_F(MapNodeUnlockTest, EachKindOfNodeOpensOnItsTimeline)
{
    ASSERT_EQ(m_KeyFrames, 8);
    const int blocks = 1000 + 200 + 40 * m_KeyFrames + 120;
    struct Case
    {
        const char* what;
        int type;
        bool hidden, secret;
        int at;
    };
    const Case cases[] = {
        {"classic", CLASSIC, false, false, blocks},
        {"puzzle", PUZZLE, false, false, blocks},
        {"hidden classic", CLASSIC, true, false, 1200 + blocks},
        {"double relapse", DOUBLE_RELAPSE, false, false, blocks},
        {"secret classic", CLASSIC, false, true, 1000},
        {"hidden secret", CLASSIC, true, true, 1000},
        {"shop", SHOP, false, false, 0},
        {"casino", CASINO, false, false, 0},
        {"empty node", EMPTY, false, false, 0},
        {"hidden empty node", EMPTY, true, false, 1200},
        {"unknown type", 12, false, false, 0},
    };
    for (const Case& c : cases)
    {
        MapNodeSprite* node = Node(c.type, c.hidden, c.secret);
        node->AnimateUnlock();
        EXPECT_EQ(node->m_NodeState, 0) << c.what << ": only its animation opens it";
        const int at = UnlockedAfter(node);
        // The first frame at or after the moment; steps start with the next frame.
        EXPECT_EQ(at, std::max(20, c.at)) << c.what;
        EXPECT_FALSE(node->HasState(BUTTON_DISABLED)) << c.what;
        EXPECT_TRUE(node->IsVisible()) << c.what;
        EXPECT_FLOAT_EQ(node->GetColor().a, 1.0f) << c.what;
    }

    MapNodeSprite* boss = Node(BOSS);
    boss->AnimateUnlock();
    EXPECT_EQ(boss->m_NodeState, 1) << "a boss opens at once";
    Frame(20);
    EXPECT_FALSE(boss->m_KeyBlock1->IsVisible()) << "and plays nothing";
    EXPECT_FALSE(boss->m_KeyIntroParticle1->m_Playing);
}

// A single challenge: one block fades in, breaks frame by frame and fades as
// the burst plays; a double: two blocks side by side and the double burst.
TEST_F(MapNodeUnlockTest, ASingleChallengeBreaksOneBlockAndADoubleTwo)
{
    for (const int type : {CLASSIC, DOUBLE_RELAPSE})
    {
        SCOPED_TRACE(type == CLASSIC ? "single" : "double");
        const bool twin = type == DOUBLE_RELAPSE;
        Plays().clear();
        MapNodeSprite* node = Node(type);
        Sprite* burst = twin ? node->m_BigPow2.get() : node->m_BigPow1.get();
        Sprite* idle = twin ? node->m_BigPow1.get() : node->m_BigPow2.get();
        burst->SetCurrentFrame(3);
        node->AnimateUnlock();
        // At once: the blocks at their first frame, see-through and shown; the burst rewound.
        EXPECT_TRUE(node->m_KeyBlock1->IsVisible());
        EXPECT_EQ(node->m_KeyBlock2->IsVisible(), twin);
        EXPECT_EQ(node->m_KeyBlock1->GetCurrentFrame(), 0);
        EXPECT_FLOAT_EQ(node->m_KeyBlock1->GetColor().a, 0.0f);
        EXPECT_EQ(burst->GetCurrentFrame(), 0);
        EXPECT_FALSE(burst->IsVisible());

        Frame(20);
        EXPECT_TRUE(node->m_KeyIntroParticle1->m_Playing);
        EXPECT_EQ(node->m_KeyIntroParticle2->m_Playing, twin) << "one key intro per block";
        EXPECT_EQ(PlaysOf("SOUND_MAPNODE_UNLOCK"), 1);
        for (int t = 20; t < 500; t += 20)
            Frame(20);
        EXPECT_NEAR(node->m_KeyBlock1->GetColor().a, 0.5f, 0.03f);
        if (twin)
        {
            EXPECT_FLOAT_EQ(node->m_KeyBlock2->GetColor().a, node->m_KeyBlock1->GetColor().a);
        }
        for (int t = 500; t < 1200 + 40 * 3 + 20; t += 20)
            Frame(20);
        // Breaking: three frames in.
        EXPECT_FLOAT_EQ(node->m_KeyBlock1->GetColor().a, 1.0f);
        EXPECT_EQ(node->m_KeyBlock1->GetCurrentFrame(), 3);
        if (twin)
        {
            EXPECT_EQ(node->m_KeyBlock2->GetCurrentFrame(), 3);
        }
        EXPECT_FALSE(burst->IsVisible());
        EXPECT_FALSE(node->m_ExplosionParticle->m_Playing);
        for (int t = 1340; t < 1200 + 40 * m_KeyFrames + 60; t += 20)
            Frame(20);
        // The blocks fade while the burst plays and the blocks explode.
        EXPECT_TRUE(burst->IsVisible());
        EXPECT_FALSE(idle->IsVisible());
        EXPECT_GT(burst->GetCurrentFrame(), 0);
        EXPECT_TRUE(node->m_ExplosionParticle->m_Playing);
        EXPECT_LT(node->m_KeyBlock1->GetColor().a, 1.0f);
        EXPECT_EQ(node->m_NodeState, 0);
        for (int t = 0; t < 200; t += 20)
            Frame(20);
        EXPECT_EQ(node->m_NodeState, 1);
        EXPECT_FLOAT_EQ(node->m_KeyBlock1->GetColor().a, 0.0f) << "the blocks end see-through";
        if (twin)
        {
            EXPECT_FLOAT_EQ(node->m_KeyBlock2->GetColor().a, 0.0f);
        }
        EXPECT_EQ(PlaysOf("SOUND_MAPNODE_UNLOCK"), 1);
    }
}

// A secret node keeps its icon hidden, fades in over 1000 ms and sounds
// exactly when it opens.
TEST_F(MapNodeUnlockTest, ASecretNodeSoundsAsItsFadeEnds)
{
    MapNodeSprite* node = Node(CLASSIC, false, true);
    EXPECT_FALSE(node->IsVisible());
    node->AnimateUnlock();
    EXPECT_FALSE(node->m_NodeIcon->IsVisible());
    for (int t = 0; t < 500; t += 20)
        Frame(20);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_NEAR(node->GetColor().a, 0.5f, 0.03f);
    for (int t = 500; t < 980; t += 20)
        Frame(20);
    EXPECT_EQ(node->m_NodeState, 0);
    EXPECT_EQ(PlaysOf("SOUND_HIDDEN_UNLOCK"), 0);
    Frame(20);
    EXPECT_EQ(node->m_NodeState, 1);
    EXPECT_EQ(PlaysOf("SOUND_HIDDEN_UNLOCK"), 1);
    EXPECT_FALSE(node->m_NodeIcon->IsVisible());
    EXPECT_FALSE(node->m_KeyBlock1->IsVisible()) << "no blocks for a secret node";
    EXPECT_EQ(GroupsNamed("ShowUnlockAnimation"), 0);
}

// A hidden challenge shows with its icon and fades in; its blocks wait for the fade.
TEST_F(MapNodeUnlockTest, AHiddenChallengeFadesInBeforeItsBlocks)
{
    MapNodeSprite* node = Node(CLASSIC, true);
    node->m_NodeIcon->SetVisible(false);
    EXPECT_FALSE(node->IsVisible());
    node->AnimateUnlock();
    EXPECT_TRUE(node->m_NodeIcon->IsVisible());
    EXPECT_FLOAT_EQ(node->GetColor().a, 0.0f);
    for (int t = 0; t < 600; t += 20)
        Frame(20);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_NEAR(node->GetColor().a, 0.5f, 0.03f);
    for (int t = 600; t < 1180; t += 20)
        Frame(20);
    EXPECT_FALSE(node->m_KeyIntroParticle1->m_Playing);
    EXPECT_EQ(PlaysOf("SOUND_MAPNODE_UNLOCK"), 0);
    Frame(20);
    Frame(20);
    EXPECT_TRUE(node->m_KeyIntroParticle1->m_Playing);
    EXPECT_EQ(PlaysOf("SOUND_MAPNODE_UNLOCK"), 1);
}

// The shop and casino play their own intro effect and sound, then open.
TEST_F(MapNodeUnlockTest, TheShopAndCasinoOpenWithTheirIntroEffect)
{
    for (const int type : {SHOP, CASINO})
    {
        Plays().clear();
        MapNodeSprite* node = Node(type);
        ASSERT_TRUE(node->m_UnlockedIntroParticle);
        EXPECT_FALSE(node->m_UnlockedIntroParticle->IsVisible());
        node->AnimateUnlock();
        Frame(20);
        EXPECT_TRUE(node->m_UnlockedIntroParticle->IsVisible()) << type;
        EXPECT_TRUE(node->m_UnlockedIntroParticle->m_Playing) << type;
        EXPECT_EQ(PlaysOf("SOUND_CASINO_SHOP_UNLOCK"), 1) << type;
        EXPECT_EQ(node->m_NodeState, 1) << type;
        EXPECT_FALSE(node->m_KeyBlock1->IsVisible()) << type;
        EXPECT_EQ(PlaysOf("SOUND_MAPNODE_UNLOCK"), 0) << type;
    }
}

// Nodes unlocked one after the other join one group of each name, so that
// the scene's finish by name completes every one of them.
TEST_F(MapNodeUnlockTest, UnlocksShareTheirGroupsAndFinishTogether)
{
    MapNodeSprite* first = Node(CLASSIC);
    MapNodeSprite* second = Node(DOUBLE_RELAPSE);
    MapNodeSprite* secret = Node(PUZZLE, false, true);
    MapNodeSprite* other = Node(CLASSIC, false, true);
    first->AnimateUnlock();
    Frame(20);
    second->AnimateUnlock();
    secret->AnimateUnlock();
    other->AnimateUnlock();
    EXPECT_EQ(GroupsNamed("ShowUnlockAnimation"), 1);
    EXPECT_EQ(GroupsNamed("ShowUnlockAnimationNoImage"), 1);
    Frame(20);
    Animate::Finish("ShowUnlockAnimation");
    Animate::Finish("ShowUnlockAnimationNoImage");
    for (MapNodeSprite* node : {first, second, secret, other})
        EXPECT_EQ(node->m_NodeState, 1);
    EXPECT_FLOAT_EQ(second->m_KeyBlock2->GetColor().a, 0.0f);

    // A node destroyed mid-way takes its steps with it.
    MapNodeSprite* gone = Node(CLASSIC);
    gone->AnimateUnlock();
    Frame(20);
    gone->SetObsolete(true);
    m_Nodes.pop_back();
    for (int t = 0; t < 2000; t += 20)
        Frame(20);
    EXPECT_FALSE(Animate::Animation()->FindGroup("ShowUnlockAnimation"));
}
