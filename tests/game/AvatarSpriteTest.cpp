// The avatar's structure and rules on the game's own outfit scenes, built
// through the real scene manager: the pieces it keeps, the drawing order of
// what it wears, stepping and random choice over the costumes the profile
// owns, and the outfit pieces' own keys.
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Scene.h"
#include "game/FrontEndFixture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/OutfitSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "script/LuaVar.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Pieces with unusual keys, for the outfit sprite's own rules.
const char* const CASES_SCENE =
    "<SceneContainer id=\"SCENE_OUTFIT_CASES\"><Vector id=\"children\">"
    "<OutfitSprite name=\"TWO_HEAD\" head=\"2\" imagename=\"X\" section=\"Y\" />"
    "<OutfitSprite name=\"HEAD_AND_FACE\" head=\"1\" face=\"1\" />"
    "<OutfitSprite name=\"GUIDE\" head=\"1\" />"
    "<GameNode name=\"GROUP\"><Vector id=\"children\">"
    "<OutfitSprite name=\"DEEP_BODY\" x=\"7\" y=\"9\" body=\"1\" />"
    "<Sprite name=\"PLAIN\" />"
    "</Vector></GameNode>"
    "<OutfitSprite name=\"NO_SLOT\" />"
    "</Vector></SceneContainer>";

// The store's nodes of the game's outfit scenes, without the file's root,
// with the test's own scene among them.
std::string AvatarScenes()
{
    std::ifstream file(TestSupport::SourceDir() + "/data/properties/avatar.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // The opening root tag is six characters long, so adding 6 puts begin just behind it. The
    // length passed to substr is the distance from there to the last closing root tag.
    const std::string::size_type begin = all.find("<root>") + 6;
    const std::string nodes = all.substr(begin, all.rfind("</root>") - begin);
    // The test scene goes in front of the last closing Node tag, so it becomes the last child of
    // that node, next to the game's own scenes. Appended after the tag it would stand outside the
    // store.
    const std::string::size_type end = nodes.rfind("</Node>");
    return nodes.substr(0, end) + CASES_SCENE + nodes.substr(end);
}

// The list name of index i in slot s (1 head, 2 face, 3 body), as the data lays them out.
std::string ListName(int index, int s)
{
    // The slot s counts from 1 because it is also the last number in a list name, hence the s - 1
    // into this array.
    const char* naked[] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"};
    if (index == 0)
        return naked[s - 1];
    // Indexes 17 to 19 do not come in pairs: the prefix depends on the index alone and the middle
    // number stays 1. ListName(18, 2) gives "FBK_1_2".
    if (index >= 17)
        return std::string(index == 17 ? "SPN" : index == 18 ? "FBK" : "MBL") + "_1_" + std::to_string(s);
    // Indexes 1 to 16 are eight pairs, and the "_2_" piece of a pair comes before the "_1_" piece.
    // Index 3 gives land 2 and, being odd, "2_2_s"; index 4 gives (4 + 1) / 2 = 2 and "2_1_s";
    // index 16 gives "8_1_s".
    const int land = (index + 1) / 2;
    return std::to_string(land) + (index % 2 ? "_2_" : "_1_") + std::to_string(s);
}

// The avatar's children that are still in the tree (obsolete ones leave at the frame's end).
std::vector<GameNode*> LiveChildren(GameNode* node)
{
    // The result keeps the tree's sibling order, which the tests compare as a whole. A piece that
    // was just taken off may still hang in the tree, so without the obsolete check it would be
    // counted as worn.
    std::vector<GameNode*> children;
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        if (!child->IsObsolete())
            children.push_back(child);
    return children;
}

// Gives the tests a running front end with the outfit scenes and one profile, whose costumes
// decide what stepping and random choice may pick. A test calls Start first, then Own as needed;
// figures ask the current player, so both work on the same profile object.
class AvatarSpriteTest : public GameTest::FrontEndFixture
{
protected:
    // Not a SetUp override, so each test has to call it before it builds a figure. It returns void
    // because the ASSERT inside needs that, and a failing ASSERT leaves only this method, not the
    // test that called it.
    void Start()
    {
        StartFrontEnd(AvatarScenes());
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        g_App->m_PlayerManager->AddPlayer(m_Profile);
        // Own writes to m_Profile, so the profile must also be the current player, or the costumes
        // a test hands out would have no effect on the figures.
        ASSERT_EQ(QuarrixPlayer::GetCurrent(), m_Profile.get());
        // A fixed seed makes the draws repeat from run to run, so the tests that expect every
        // candidate to turn up do not depend on luck.
        Random::CreateInstance(20261218);
    }

    // Costumes are numbered through the slots, 19 to each: costume = slot * 19 + outfit - 1, with
    // slot 0 head, 1 face and 2 body. Face outfit 2 is 19 + 1 = 20 and body outfit 4 is 38 + 3 =
    // 41. The bare piece, index 0, has no costume. Calls add up within a test.
    void Own(std::initializer_list<int> costumes)
    {
        for (int costume : costumes)
            m_Profile->SetHasCostume(costume);
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace

// The large flag picks the section and the size in the scene name, keep picks the scene without
// "_TEMPLATE" and fills the outfit lists, and mannequin drops the base body and head and hides the
// eyes.
TEST_F(AvatarSpriteTest, TheFlagsChooseSectionSceneAndTheChildrensOrder)
{
    Start();
    struct Case
    {
        bool large, mannequin, keep;
        const char* section;
        const char* scene;
    };
    const Case cases[] = {
        {false, false, false, "avatarsmall", "SCENE_AVATAR_OUTFITS_SMALL_TEMPLATE"},
        {true, false, false, "avatarlarge", "SCENE_AVATAR_OUTFITS_LARGE_TEMPLATE"},
        {true, false, true, "avatarlarge", "SCENE_AVATAR_OUTFITS_LARGE"},
        {false, false, true, "avatarsmall", "SCENE_AVATAR_OUTFITS_SMALL"},
        {true, true, false, "avatarlarge", "SCENE_AVATAR_OUTFITS_LARGE_TEMPLATE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene + std::string(c.mannequin ? " mannequin" : ""));
        SmartPtr<AvatarSprite> avatar(new AvatarSprite(c.large, c.mannequin, c.keep));
        EXPECT_EQ(avatar->IsLarge(), c.large);
        EXPECT_EQ(avatar->GetSection(), c.section);
        EXPECT_EQ(avatar->GetOutfitSceneName(), c.scene);
        EXPECT_FALSE(g_App->m_SceneManager->GetScene(c.scene)) << "the outfit scene is dropped again";
        ASSERT_TRUE(avatar->GetEyes());
        EXPECT_EQ(avatar->GetEyes()->IsVisible(), !c.mannequin);
        const std::vector<GameNode*> children = LiveChildren(avatar.get());
        // Without a base head the eyes hang directly under the figure and come first; the pieces
        // follow as head, body, face.
        if (c.mannequin)
        {
            EXPECT_FALSE(avatar->GetBaseBody());
            EXPECT_FALSE(avatar->GetBaseHead());
            const std::vector<GameNode*> expected = {avatar->GetEyes(), avatar->GetHeadPiece(), avatar->GetBodyPiece(),
                                                     avatar->GetFacePiece()};
            EXPECT_EQ(children, expected);
        }
        else
        {
            // The eyes are missing from this list because they are children of the base head. The
            // starting order is face, body, head, which differs from the order the pieces take
            // once outfits are worn.
            const std::vector<GameNode*> expected = {avatar->GetBaseBody(), avatar->GetBaseHead(),
                                                     avatar->GetFacePiece(), avatar->GetBodyPiece(),
                                                     avatar->GetHeadPiece()};
            EXPECT_EQ(children, expected);
            EXPECT_EQ(avatar->GetEyes()->GetParent(), avatar->GetBaseHead());
            // The eyes keep their place in the figure under the moved head.
            EXPECT_FLOAT_EQ(avatar->GetEyes()->GetX() + avatar->GetBaseHead()->GetX(), c.large ? 40.0f : 10.0f);
            EXPECT_FLOAT_EQ(avatar->GetEyes()->GetY() + avatar->GetBaseHead()->GetY(), c.large ? 110.0f : 26.0f);
            EXPECT_FLOAT_EQ(avatar->GetBaseBody()->GetY(), c.large ? 188.0f : 45.0f);
            // The eyes are placed relative to the head, so their own x is the figure's x less the
            // head's: 40 - 13 = 27 for the large figure and 10 - 3 = 7 for the small one.
            EXPECT_FLOAT_EQ(avatar->GetBaseHead()->GetX(), c.large ? 13.0f : 3.0f);
        }
        // Starting from 0, not -1, shows that the call really writes all three values.
        int head = 0, face = 0, body = 0;
        avatar->GetOutfitIndexes(head, face, body);
        EXPECT_EQ(std::vector<int>({head, face, body}), std::vector<int>({-1, -1, -1}));
        const auto names = avatar->GetCurrentOutfitNames();
        ASSERT_EQ(names.size(), 3);
        EXPECT_TRUE(names[0].empty() && names[1].empty() && names[2].empty());
        // A keeping figure holds 20 entries per slot, the bare piece at index 0 and 19 outfits
        // behind it; other figures leave their lists empty.
        EXPECT_EQ(avatar->GetOutfitList(0).size(), c.keep ? 20 : 0);
        // The path table is 50 by 50, so these are its first and last entries.
        ASSERT_TRUE(avatar->GetPath(0, 0) && avatar->GetPath(49, 49));
        EXPECT_NE(avatar->GetPath(0, 1), avatar->GetPath(1, 0)) << "every path its own polygon";
        EXPECT_TRUE(avatar->GetSoundNode("SOUND_AVATAR_MOVE_LOOP"));
    }
}

TEST_F(AvatarSpriteTest, AKeepingFigureListsTwentyPiecesPerSlotInTheDatasOrder)
{
    Start();
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, true));
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto& list = avatar->GetOutfitList(slot);
        ASSERT_EQ(list.size(), 20) << slot;
        // The position in the list is the outfit index that the rest of the class works with, so a
        // changed order in the data would dress the figure in other pieces and shift which costume
        // unlocks them.
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->GetName(), ListName(i, slot + 1)) << slot << " " << i;
    }
}

TEST_F(AvatarSpriteTest, PiecesWornByIndexSettleHeadBodyFaceAndTheRuffGoesBehindTheHead)
{
    Start();
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, true));
    // The body is put on first here, yet the head piece ends up before it in the tree, so the
    // final order comes from the figure's rules and not from the order of these calls.
    avatar->ChangeBodyOutfit(3);
    avatar->ChangeHeadOutfit(17);
    avatar->ChangeFaceOutfit(5);
    std::vector<GameNode*> expected = {avatar->GetBaseBody(), avatar->GetBaseHead(), avatar->GetHeadPiece(),
                                       avatar->GetBodyPiece(), avatar->GetFacePiece()};
    EXPECT_EQ(LiveChildren(avatar.get()), expected);
    EXPECT_EQ(avatar->GetHeadPiece()->GetName(), "SPN_1_1");
    auto names = avatar->GetCurrentOutfitNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              std::vector<std::string>({"SPN_1_1", "3_2_2", "2_2_3"}));
    int head = 0, face = 0, body = 0;
    avatar->GetOutfitIndexes(head, face, body);
    EXPECT_EQ(std::vector<int>({head, face, body}), std::vector<int>({17, 5, 3}));

    // Face 18 is the exception to the order: it goes directly after the base head and before the
    // head piece, while face 5 above came last.
    avatar->ChangeFaceOutfit(18);
    EXPECT_EQ(avatar->GetFacePiece()->GetName(), "FBK_1_2");
    expected = {avatar->GetBaseBody(), avatar->GetBaseHead(), avatar->GetFacePiece(), avatar->GetHeadPiece(),
                avatar->GetBodyPiece()};
    EXPECT_EQ(LiveChildren(avatar.get()), expected);

    // Wearing the same piece again keeps it in the tree; indexes outside the list change nothing.
    avatar->ChangeHeadOutfit(17);
    // The old and the new piece are the same object here, so taking off the old one must not mark
    // it obsolete, or the figure would lose its head piece at the frame's end.
    EXPECT_EQ(avatar->GetHeadPiece()->GetParent(), avatar.get());
    EXPECT_FALSE(avatar->GetHeadPiece()->IsObsolete());
    // Valid indexes are 0 to 19, so -1 and 20 are the nearest values outside. Changing to one
    // keeps the worn piece, and retrieving one gives null.
    for (int bad : {-1, 20, 1000})
    {
        avatar->ChangeBodyOutfit(bad);
        EXPECT_EQ(avatar->GetBodyPiece()->GetName(), "2_2_3") << bad;
        EXPECT_FALSE(avatar->RetrieveFaceOutfit(bad)) << bad;
    }
    // The rejected values must not reach the stored indexes either: the body still reports 3 after
    // three bad calls.
    avatar->GetOutfitIndexes(head, face, body);
    EXPECT_EQ(std::vector<int>({head, face, body}), std::vector<int>({17, 18, 3}));
}

TEST_F(AvatarSpriteTest, SteppingVisitsTheBarePieceAndTheOwnedOutfitsOnly)
{
    Start();
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, true));
    // Nothing owned: every step of every slot lands on the bare piece.
    int index = -1;
    for (bool forward : {true, false})
    {
        // The overload with a direction steps to the next owned outfit and writes the index it
        // reached into its second argument; the overload with a single int wears that index
        // directly.
        avatar->ChangeHeadOutfit(forward, index);
        EXPECT_EQ(index, 0);
        avatar->ChangeBodyOutfit(forward, index);
        EXPECT_EQ(index, 0);
        avatar->ChangeFaceOutfit(forward, index);
        EXPECT_EQ(index, 0);
        // A new figure has index -1, so the first face step starts from there and this second one
        // starts from the bare piece at 0. Both have to end on 0.
        avatar->ChangeFaceOutfit(forward, index);
        EXPECT_EQ(index, 0);
    }

    // Costume 20 is face outfit 2: forward 0 -> 2 -> 0, backward 0 -> 2.
    Own({20});
    // Puts the face on a known index first. The steps then wrap at both ends: forward from 2
    // passes the unowned outfits up to 19 and returns to 0, and backward from 0 goes round the end
    // down to 2.
    avatar->ChangeFaceOutfit(0);
    const std::pair<bool, int> faceSteps[] = {{true, 2}, {true, 0}, {false, 2}, {false, 0}, {false, 2}};
    for (const auto& step : faceSteps)
    {
        avatar->ChangeFaceOutfit(step.first, index);
        EXPECT_EQ(index, step.second) << (step.first ? "forward" : "backward");
        EXPECT_EQ(avatar->GetFacePiece()->GetName(), ListName(index, 2));
    }
    avatar->ChangeHeadOutfit(0);
    EXPECT_EQ(avatar->GetNextUnlockedOutfitIndex(true, 0), 0) << "the face's costume is not the head's";

    // The head owning outfits 1, 7 and 19 (costumes 0, 6, 18).
    Own({0, 6, 18});
    // Traced from 0: forward gives 1, 7, 19 and then round to 0; backward from 0 gives 19, the
    // last index in the list, and then 7.
    const std::pair<bool, int> headSteps[] = {{true, 1}, {true, 7}, {true, 19}, {true, 0}, {false, 19}, {false, 7}};
    for (const auto& step : headSteps)
    {
        avatar->ChangeHeadOutfit(step.first, index);
        EXPECT_EQ(index, step.second);
    }
    // After dressing by name the index is -1: forward starts again at the bare piece.
    avatar->SetOutfit(std::vector<UTF8String>{"SPN_1_1", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"});
    EXPECT_EQ(avatar->GetNextUnlockedOutfitIndex(true, 0), 0);
    // Backward from -1 goes to the top of the list and not to the bare piece: outfit 19 is owned
    // through costume 18, so the search ends there at once.
    EXPECT_EQ(avatar->GetNextUnlockedOutfitIndex(false, 0), 19);
}

TEST_F(AvatarSpriteTest, RandomOutfitsAreTheBarePieceOrOwnedOnes)
{
    Start();
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, true));
    // The remainder goes through the slots 0, 1 and 2 in turn, so each of them is drawn from with
    // nothing owned.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(avatar->GetRandomUnlockedOutfit(i % 3), 0) << "nothing owned";

    // Body outfits 4 and 17 (costumes 41 and 54), a face outfit, no head outfit.
    Own({41, 54, 25});
    // Collecting the draws checks both sides: no draw may fall outside the three allowed values,
    // and each of the three must turn up at least once in 400 draws. A choice stuck on the bare
    // piece would pass the first check but not the second.
    std::set<int> bodies;
    for (int i = 0; i < 400; ++i)
    {
        const int body = avatar->GetRandomUnlockedOutfit(2);
        bodies.insert(body);
        EXPECT_TRUE(body == 0 || body == 4 || body == 17) << body;
        EXPECT_EQ(avatar->GetRandomUnlockedOutfit(0), 0);
    }
    EXPECT_EQ(bodies, std::set<int>({0, 4, 17}));

    int head = -1, face = -1, body = -1;
    // Draws for all three slots and also dresses the figure, so the returned indexes must match
    // the names of the pieces worn. Costume 25 is face outfit 25 - 19 + 1 = 7.
    avatar->RandomizeOutfit(head, face, body);
    EXPECT_EQ(head, 0);
    EXPECT_TRUE(face == 0 || face == 7) << face;
    EXPECT_TRUE(body == 0 || body == 4 || body == 17) << body;
    EXPECT_EQ(avatar->GetBodyPiece()->GetName(), ListName(body, 3));
    EXPECT_EQ(avatar->GetFacePiece()->GetName(), ListName(face, 2));

    // The same seed draws the same outfits.
    Random::CreateInstance(5);
    std::vector<int> first, second;
    for (int i = 0; i < 20; ++i)
        first.push_back(avatar->GetRandomUnlockedOutfit(2));
    // Creating the generator again with the same seed restarts its sequence; without this the
    // second run would carry on where the first stopped.
    Random::CreateInstance(5);
    for (int i = 0; i < 20; ++i)
        second.push_back(avatar->GetRandomUnlockedOutfit(2));
    EXPECT_EQ(first, second);
}

// Names are given as head, face, body, but the pieces are appended as head, body, face, or with
// the face first for "FBK_1_2". A name that finds no piece leaves its slot empty.
TEST_F(AvatarSpriteTest, DressingByNameAppendsThePiecesAndLeavesUnknownNamesEmpty)
{
    Start();
    struct Case
    {
        std::vector<UTF8String> names;
        bool mannequin;
        std::vector<std::string> order; // the pieces appended, by name
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {{"SPN_1_1", "SPN_1_2", "SPN_1_3"}, true, {"SPN_1_1", "SPN_1_3", "SPN_1_2"}, {"SPN_1_1", "SPN_1_2", "SPN_1_3"}},
        {{"4_1_1", "FBK_1_2", "MBL_1_3"}, false, {"FBK_1_2", "4_1_1", "MBL_1_3"}, {"4_1_1", "FBK_1_2", "MBL_1_3"}},
        {{"NO_SUCH_HAT", "2_2_2", "GUIDE"},
         false,
         {"2_2_2"},
         {"OUTFIT_NAKED_HEAD", "2_2_2", "OUTFIT_NAKED_BODY"}},
        {{"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"},
         false,
         {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_BODY", "OUTFIT_NAKED_FACE"},
         {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names[0] + " " + c.names[1] + " " + c.names[2]);
        SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, c.mannequin, false));
        const std::vector<GameNode*> before = LiveChildren(avatar.get());
        avatar->SetOutfit(c.names);
        // The names are kept as given, and the indexes are -1.
        const auto kept = avatar->GetCurrentOutfitNames();
        // Right after dressing, the names are reported as they were given, even one that found no
        // piece, such as "NO_SUCH_HAT".
        EXPECT_EQ(std::vector<UTF8String>(kept.begin(), kept.end()), c.names);
        int head = 0, face = 0, body = 0;
        avatar->GetOutfitIndexes(head, face, body);
        EXPECT_EQ(std::vector<int>({head, face, body}), std::vector<int>({-1, -1, -1}));

        std::vector<GameNode*> children = LiveChildren(avatar.get());
        // These leading children belong to the figure itself and survive a change of outfit. The
        // pieces it was built with are gone from the live list, so the total is this number plus
        // the pieces found: 2 + 1 = 3 in the case with two unknown names.
        const std::size_t kept_before = c.mannequin ? 1 : 2; // the eyes, or the base body and head
        ASSERT_EQ(children.size(), kept_before + c.order.size());
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + kept_before, children.begin()));
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(children[kept_before + i]->GetName(), c.order[i]) << i;
        // Rebuilds the names from the pieces actually worn. An empty slot then reports its bare
        // piece, so "NO_SUCH_HAT" turns into "OUTFIT_NAKED_HEAD".
        avatar->ConstructOutfitNamesVector();
        const auto reported = avatar->GetCurrentOutfitNames();
        EXPECT_EQ(std::vector<std::string>(reported.begin(), reported.end()), c.reported);
    }
    // A list without three names changes nothing.
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, false));
    avatar->SetOutfit(std::vector<UTF8String>{"SPN_1_1"});
    // Base body, base head and the three pieces from construction: the short list took nothing
    // off.
    EXPECT_EQ(LiveChildren(avatar.get()).size(), 5u);
}

TEST_F(AvatarSpriteTest, ColoursRunOneToSixteenAndStartAgain)
{
    Start();
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(false, false, false));
    // The changes run on one figure, so each starts from the result of the one before. -1 means
    // the next colour, and the first step to 2 shows that a new figure starts at 1. After 16 the
    // next is 1, and a number above 16, such as 17 or 40, also gives 1.
    const std::pair<int, int> changes[] = {{-1, 2}, {16, 16}, {-1, 1}, {17, 1}, {5, 5}, {-1, 6}, {40, 1}};
    for (const auto& change : changes)
    {
        avatar->ChangeColor(change.first);
        EXPECT_EQ(avatar->GetColorIndex(), change.second) << change.first;
    }
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i)
    {
        avatar->RandomizeColor();
        drawn.insert(avatar->GetColorIndex());
    }
    // Sixteen different values with 1 as the smallest and 16 as the largest can only be the full
    // range.
    EXPECT_EQ(drawn.size(), 16u);
    EXPECT_EQ(*drawn.begin(), 1);
    EXPECT_EQ(*drawn.rbegin(), 16);

    SmartPtr<AvatarSprite> small(new AvatarSprite(false, false, false));
    small->SetScale(0.5f);
    // Setting the scale also changes the rest scale, not just the current scale on both axes.
    EXPECT_FLOAT_EQ(small->GetRestScale(), 0.5f);
    EXPECT_FLOAT_EQ(small->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(small->GetScaleY(), 0.5f);
}

TEST_F(AvatarSpriteTest, OutfitPiecesReadTheirKeysAndAreFiledByFlagsOfOne)
{
    Start();
    Scene* scene = g_App->m_SceneManager->CreateScene("SCENE_OUTFIT_CASES");
    ASSERT_TRUE(scene);
    // The second argument makes the search go below the direct children, which "DEEP_BODY" needs
    // because it sits inside "GROUP". The cast gives null for a missing node or one of another
    // type, and the ASSERT below catches that.
    auto* two = dynamic_cast<OutfitSprite*>(scene->GetChild("TWO_HEAD", true));
    auto* deep = dynamic_cast<OutfitSprite*>(scene->GetChild("DEEP_BODY", true));
    auto* none = dynamic_cast<OutfitSprite*>(scene->GetChild("NO_SLOT", true));
    ASSERT_TRUE(two && deep && none);
    // The value is kept as it was read; that 2 does not count as a head only shows when the pieces
    // are filed below.
    EXPECT_EQ(two->m_Head, 2);
    EXPECT_EQ(two->m_ImageName, "X");
    EXPECT_EQ(two->m_Section, "Y");
    EXPECT_EQ(std::vector<int>({none->m_Head, none->m_Face, none->m_Body}), std::vector<int>({0, 0, 0}));
    EXPECT_TRUE(none->m_ImageName.empty() && none->m_Section.empty());
    EXPECT_FLOAT_EQ(deep->GetX(), 7.0f) << "the sprite's own keys are read too";

    // A table changes nothing; without an image name the load keeps the image.
    deep->Setup(LuaVar());
    EXPECT_EQ(deep->m_Body, 1);
    EXPECT_FLOAT_EQ(deep->GetX(), 7.0f);
    deep->LoadImageFromName();
    deep->LoadImageFromName();
    EXPECT_FALSE(deep->GetImage());

    // Head first, then face; only the value 1 counts, "GUIDE" never does.
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, false));
    // This figure does not keep its outfits, so its lists start empty and hold only what this
    // scene adds. "HEAD_AND_FACE" is filed once, under head; "DEEP_BODY" is found inside its
    // group; "TWO_HEAD", "GUIDE", "PLAIN" and "NO_SLOT" are left out.
    avatar->StoreOutfits(scene);
    ASSERT_EQ(avatar->GetOutfitList(0).size(), 1);
    EXPECT_EQ(avatar->GetOutfitList(0)[0]->GetName(), "HEAD_AND_FACE");
    EXPECT_EQ(avatar->GetOutfitList(1).size(), 0);
    ASSERT_EQ(avatar->GetOutfitList(2).size(), 1);
    // The list holds the scene's own object, not a copy of it.
    EXPECT_EQ(avatar->GetOutfitList(2)[0].get(), deep);
    // Comes last because two, deep and none are plain pointers into this scene.
    g_App->m_SceneManager->RemoveScene(scene);
}

// A figure that does not keep its outfits builds only what it takes from the
// outfit scene's description; each piece and the eyes are what the whole
// scene would have given: same place, slot, picture and name.
TEST_F(AvatarSpriteTest, WhatAFigureTakesMatchesTheWholeOutfitScene)
{
    Start();
    for (bool large : {false, true})
    {
        SCOPED_TRACE(large ? "large" : "small");
        SmartPtr<AvatarSprite> avatar(new AvatarSprite(large, false, false));
        Scene* whole = g_App->m_SceneManager->CreateScene(avatar->GetOutfitSceneName(), "WHOLE");
        ASSERT_TRUE(whole);
        auto* eyes = dynamic_cast<Sprite*>(whole->GetChild("AVATAR_EYES", true));
        ASSERT_TRUE(eyes && avatar->GetEyes());
        // The figure must have eyes of its own that share the picture, since the scene they are
        // compared with is removed again.
        EXPECT_NE(avatar->GetEyes(), eyes);
        EXPECT_EQ(avatar->GetEyes()->GetImage(), eyes->GetImage());
        // The figure's eyes are placed relative to its head, while those in the scene stand in
        // figure coordinates, so the head's position is added before comparing.
        EXPECT_EQ(avatar->GetEyes()->GetX() + avatar->GetBaseHead()->GetX(), eyes->GetX());
        EXPECT_EQ(avatar->GetEyes()->GetY() + avatar->GetBaseHead()->GetY(), eyes->GetY());
        // The bound is inclusive because index 0 is the bare piece and the outfits are numbered
        // from 1.
        for (int i = 0; i <= AvatarSprite::OUTFITS_PER_SLOT; ++i)
        {
            const std::vector<UTF8String> names = {UTF8String(ListName(i, 1)), UTF8String(ListName(i, 2)),
                                                   UTF8String(ListName(i, 3))};
            avatar->SetOutfit(names);
            // Kept in the order head, face, body so that s picks the matching entry in names.
            Sprite* worn[] = {avatar->GetHeadPiece(), avatar->GetFacePiece(), avatar->GetBodyPiece()};
            for (int s = 0; s < 3; ++s)
            {
                auto* expected = dynamic_cast<OutfitSprite*>(whole->GetChild(names[s], true));
                auto* got = dynamic_cast<OutfitSprite*>(worn[s]);
                ASSERT_TRUE(expected && got) << names[s];
                EXPECT_NE(got, expected);
                EXPECT_EQ(got->GetName(), expected->GetName());
                EXPECT_EQ(got->GetX(), expected->GetX()) << names[s];
                EXPECT_EQ(got->GetY(), expected->GetY()) << names[s];
                EXPECT_EQ(got->IsVisible(), expected->IsVisible()) << names[s];
                // Packs the three flags into one number, so a single comparison covers them and a
                // failure shows the slot: 100 is head, 10 is face, 1 is body.
                EXPECT_EQ(got->m_Head * 100 + got->m_Face * 10 + got->m_Body,
                          expected->m_Head * 100 + expected->m_Face * 10 + expected->m_Body)
                    << names[s];
                EXPECT_EQ(got->m_ImageName, expected->m_ImageName) << names[s];
                EXPECT_EQ(got->GetParent(), avatar.get());
            }
        }
        // Removed only after the last comparison, because eyes and expected point into this scene.
        g_App->m_SceneManager->RemoveScene(whole);
    }
}
