// The play scene's heads-up display and backdrop, on the scene built from the
// game's own descriptions: the score rolling up heartbeat by heartbeat, the
// last-lines siren, the coin plate, the points pop-ups, the challenge title,
// and the background, watermarks and ambients of each mode and land.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BitmapFont.h"
#include "main/BlockSprite.h"
#include "graphics/Image.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/NumberLabel.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// Uses the scenes as StartPlay registers them, so the steps that TestPlayScene only records, such
// as the challenge title, do not run unless a test calls the base method by its qualified name.
class PlaySceneHud : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
    }

    // A quest level on a land, as the land map launches it.
    TestPlayScene* EnterQuest(int land, const MapNodeData& record = MapNodeData())
    {
        if (!m_Profile)
            AddProfile();
        // The profile, the palette and the game data all get the same land, so the scene finds one
        // consistent level whichever of them it asks.
        m_Profile->m_CurrentLand = land;
        return Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& scene) {
            scene.SetPaletteNumber(land);
            scene.SetQuestMode(true);
            scene.SetGameData(record, land);
            scene.SetMode(eGameMode::CLASSIC);
        });
    }

    template <class T>
    static T* Child(Scene* scene, const char* name)
    {
        return dynamic_cast<T*>(scene->GetChild(name, true));
    }

    // The points pop-ups now under the scene's tree.
    static std::vector<NumberLabel*> PopUps(Scene* scene)
    {
        std::vector<NumberLabel*> found;
        // Pop-ups are recognised by their font. The tests that expect an exact number of them rely
        // on no other number label under the scene using it.
        const std::shared_ptr<BitmapFont> font =
            g_App->m_ResourceManager->GetFont("FONT_UI_NUM", "scenegamebase");
        GameTree::Traverse(scene, [&](GameNode* node) {
            auto* label = dynamic_cast<NumberLabel*>(node);
            if (label && label->GetFont() == font && !label->IsObsolete())
                found.push_back(label);
            // False keeps the walk going after a match, so that all pop-ups are collected.
            return false;
        });
        return found;
    }

    // Frames of 20 ms.
    void Advance(int ms)
    {
        // A time that is no multiple of 20 is rounded up to whole frames: 50 ms runs three frames,
        // which is 60 ms.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    static std::vector<ParticleEffect*> Ambients(Scene* scene)
    {
        // A missing effect is left out, so the size tells how many are there. The order follows
        // the names and not the drawing order.
        std::vector<ParticleEffect*> found;
        for (const char* name : {"PARTICLE_AMBIENT_BUBBLE_2", "PARTICLE_AMBIENT_BUBBLE_3"})
            if (auto* effect = Child<ParticleEffect>(scene, name))
                found.push_back(effect);
        return found;
    }
};

// Leaves room for the rounding of positions and alpha values that are added up over many frames.
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
// Keeps the lower 24 bits and drops the top byte, so two colours that differ only there compare
// equal.
unsigned Rgb(const Color& c) { return c.packed & 0x00FFFFFFu; }
} // namespace

TEST_F(PlaySceneHud, TheScoreRollsUpOnceAHeartbeatAndGameOverShowsItAtOnce)
{
    TestPlayScene* scene = EnterClassic();
    ASSERT_TRUE(scene);
    NumberLabel* label = scene->ScoreLabel();
    ASSERT_TRUE(label);
    ASSERT_EQ(label->GetNumber(), 0);

    scene->IncreaseScore(100);
    std::vector<int> shown;
    // Frames of 4 ms are much shorter than a beat of 36 ms, so no frame can hide a step. Twelve
    // steps take about 432 ms, well inside the 1000 ms.
    for (int ms = 0; ms < 1000; ms += 4)
    {
        Frame(4);
        // Notes a number only when it differs from the last one noted, with 0 as the start, so the
        // list holds one entry per step.
        if (label->GetNumber() != (shown.empty() ? 0 : shown.back()))
            shown.push_back(label->GetNumber());
    }
    // The steps grow from 1 to 21 on the way to 94. The last one adds only the 6 that remain, so
    // the label never passes the score.
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 6, 10, 15, 22, 31, 42, 56, 73, 94, 100}));

    // Game over: the label jumps to the score.
    scene->IncreaseScore(4321);
    Frame(40);
    // The label must still lag behind 100 + 4321, or the jump below would prove nothing.
    ASSERT_LT(label->GetNumber(), 4421);
    scene->UpdateScoreSprite(true);
    EXPECT_EQ(label->GetNumber(), 4421);
}

TEST_F(PlaySceneHud, TheHeartbeatKeeps36MsABeatAtAnyFrameLength)
{
    // A long roll-up counts the beats: one step a beat, so the label reaches
    // the score after as many beats as the roll-up has steps.
    const int score = 1000000;
    int beats = 0;
    // Runs the scene's own roll-up without a clock to count its steps, so this test depends on the
    // timing only and not on the size of the steps.
    for (int shown = 0, step = 1; shown < score; ++beats)
        step = SceneGameBase::RollUpScore(shown, score, step);
    // One frame length is shorter than a beat and one is longer. At 50 ms a frame holds one beat
    // and leaves 14 ms over, which must be carried on: three frames are 150 ms and hold four
    // beats.
    for (int frame : {20, 50})
    {
        SCOPED_TRACE(std::to_string(frame) + " ms frames");
        TestPlayScene* scene = EnterClassic();
        ASSERT_TRUE(scene);
        NumberLabel* label = scene->ScoreLabel();
        ASSERT_TRUE(label);
        scene->IncreaseScore(score);
        int t = 0;
        // Ten times the expected duration ends the loop if the label never arrives; the upper
        // bound below then reports it.
        while (label->GetNumber() < score && t < 10 * beats * 36)
        {
            Frame(frame);
            t += frame;
        }
        // The first beat may come at once or a whole beat later.
        EXPECT_GE(t, (beats - 1) * 36);
        // The label is read only after whole frames, so the last beat may be seen up to one frame
        // late.
        EXPECT_LE(t, beats * 36 + frame) << beats << " beats";
    }
}

TEST_F(PlaySceneHud, TheSirenWarnsFromFiveLinesLeftButNeverInPuzzleOrCountingUpModes)
{
    TestPlayScene* scene = EnterClassic();
    ASSERT_TRUE(scene);
    ParticleEffect* siren = scene->GetLinesSiren();
    ASSERT_TRUE(siren);
    ASSERT_TRUE(siren->GetLibrary());
    EXPECT_EQ(siren->GetSibling(), scene->LinesLabel()) << "drawn directly behind the lines label";
    EXPECT_FALSE(siren->IsVisible());

    struct Case
    {
        int mode;
        int lines;
        bool siren;
    };
    // Modes 0, 1, 6 and 21 warn from 5 lines down to 1, but not at 6 or at 0. Modes 3, 5 and 24
    // stay silent with counts that would set off the siren elsewhere.
    const Case cases[] = {
        {0, 6, false}, {0, 5, true},  {0, 1, true},  {0, 0, false}, {1, 3, true},  {21, 2, true},
        {3, 5, false}, {3, 1, false}, {5, 4, false}, {24, 2, false}, {6, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.lines) + " lines");
        // One scene serves all the cases, so the siren is put back first. Otherwise one started by
        // the case before could pass for this one's.
        siren->Stop();
        siren->SetVisible(false);
        scene->SetMode(static_cast<eGameMode>(c.mode));
        scene->SetLinesLeftSprite(c.lines);
        EXPECT_EQ(scene->LinesLabel()->GetNumber(), c.lines);
        EXPECT_EQ(siren->IsVisible(), c.siren);
        EXPECT_EQ(siren->m_Playing, c.siren);
    }
    // Each line restarts it; it ends by itself and stays for the next line.
    scene->SetMode(eGameMode::CLASSIC);
    scene->SetLinesLeftSprite(4);
    // Waits until the siren has run out, so that m_Playing after the next line shows a new start.
    ASSERT_TRUE(RunUntil([&] { return !siren->m_Playing; }, 3000));
    EXPECT_FALSE(siren->IsObsolete());
    scene->SetLinesLeftSprite(3);
    EXPECT_TRUE(siren->m_Playing);
}

TEST_F(PlaySceneHud, TheCoinPlateWidensWithTheDigitsInTheQuestOnly)
{
    TestPlayScene* quest = EnterQuest(1);
    ASSERT_TRUE(quest);
    auto* coins = Child<NumberLabel>(quest, "COIN_NUM");
    auto* plate = Child<Sprite>(quest, "coinnumberholder");
    ASSERT_TRUE(coins && plate);
    // The pairs stand on both sides of each change: 999 keeps frame 0, 1000 gives frame 1 and
    // 10000 gives frame 2. More digits, as in 250000, stay at 2.
    const std::pair<int, int> frames[] = {{0, 0}, {999, 0}, {1000, 1}, {9999, 1}, {10000, 2}, {250000, 2}};
    for (const auto& f : frames)
    {
        quest->SetUICoinCount(f.first);
        EXPECT_EQ(coins->GetNumber(), f.first);
        EXPECT_EQ(plate->GetCurrentFrame(), f.second) << f.first << " coins";
    }
    // Going back from 250000 shows that the plate narrows again as well.
    quest->SetUICoinCount(999);
    ASSERT_EQ(plate->GetCurrentFrame(), 0);

    TestPlayScene* quick = EnterClassic();
    ASSERT_TRUE(quick);
    // The earlier pointers belong to the quest scene, so both children are looked up again in the
    // new one.
    coins = Child<NumberLabel>(quick, "COIN_NUM");
    plate = Child<Sprite>(quick, "coinnumberholder");
    ASSERT_TRUE(coins && plate);
    const int before = coins->GetNumber();
    quick->SetUICoinCount(12345);
    EXPECT_EQ(coins->GetNumber(), before);
    EXPECT_EQ(plate->GetCurrentFrame(), 0);
}

TEST_F(PlaySceneHud, APointsPopUpRisesAndFadesBehindTheLevelCompleteBannerAndIsGoneAfter1500Ms)
{
    TestPlayScene* scene = EnterClassic();
    ASSERT_TRUE(scene);
    auto* banner = Child<Sprite>(scene, "LEVEL_COMPLETE");
    ASSERT_TRUE(banner);

    scene->ShowBonusScore(120, 400.0f, 300.0f);
    std::vector<NumberLabel*> popups = PopUps(scene);
    ASSERT_EQ(popups.size(), 1u);
    NumberLabel* popup = popups[0];
    EXPECT_EQ(popup->GetNumber(), 120);
    // The sibling is the node drawn next, so the pop-up lies directly behind the banner.
    EXPECT_EQ(popup->GetSibling(), banner);
    EXPECT_EQ(popup->GetAlignH(), ALIGN_H_CENTER);
    EXPECT_EQ(popup->GetPaddingStyle(), PADDING_NONE);
    EXPECT_EQ(popup->GetExtraCharSpacing(), 3.0f);
    ASSERT_GE(popup->GetLayerColors().size(), 3u);
    // A label takes a layer colour's red, green and blue only.
    EXPECT_EQ(Rgb(popup->GetLayerColors()[0]), 0x000000u);
    EXPECT_EQ(Rgb(popup->GetLayerColors()[1]), 0x66FE00u);
    EXPECT_EQ(Rgb(popup->GetLayerColors()[2]), 0x000080u);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetColor().a, 0.0f);
    EXPECT_TRUE(Near(popup->GetX(), 400.0f));

    Advance(100);
    EXPECT_TRUE(Near(popup->GetColor().a, 1.0f));
    // A second pop-up runs beside the first, drawn in front of it.
    scene->ShowBonusScore(45, 600.0f, 500.0f);
    ASSERT_EQ(PopUps(scene).size(), 2u);
    // The second is also put directly before the banner, which gives the order first, second,
    // banner.
    EXPECT_EQ(popup->GetSibling()->GetSibling(), banner);
    Advance(900);
    // Half way up its 2000 ms climb of 200 px, still fully shown.
    EXPECT_TRUE(Near(popup->GetY(), 200.0f)) << popup->GetY();
    EXPECT_TRUE(Near(popup->GetColor().a, 1.0f));
    // The first pop-up is now 1260 ms old. A fade from 1000 to 1500 ms leaves it an alpha of about
    // 0.48.
    Advance(260);
    // Half way out of its 500 ms fade, within a frame.
    EXPECT_NEAR(popup->GetColor().a, 0.5f, 0.05f);
    // At 1540 ms the first is gone. The second was started 100 ms later and is only 1440 ms old,
    // so it must still be there.
    Advance(280);
    const std::vector<NumberLabel*> left = PopUps(scene);
    ASSERT_EQ(left.size(), 1u) << "the first is gone after about 1500 ms";
    EXPECT_EQ(left[0]->GetNumber(), 45);
    Advance(300);
    EXPECT_TRUE(PopUps(scene).empty());
}

TEST_F(PlaySceneHud, TheChallengeTitleNamesModeAndLevelAndStartsTheGame1800MsIn)
{
    MapNodeData record;
    record.m_Title = "Mossy Steps";
    record.m_Type = 1;
    TestPlayScene* scene = EnterQuest(1, record);
    ASSERT_TRUE(scene);
    auto* intro = Child<Sprite>(scene, "CHALLENGE_INTRO");
    auto* mode = Child<Label>(scene, "MODE_NAME");
    auto* name = Child<Label>(scene, "CHALLENGE_NAME");
    ASSERT_TRUE(intro && mode && name);
    ASSERT_FALSE(intro->IsVisible());

    // Forgets the calls recorded while the scene was entered, so the counts below cover this title
    // alone.
    scene->m_Calls.clear();
    scene->SceneGameBase::DisplayChallengeTitle();
    EXPECT_EQ(std::string(name->GetText()), "Mossy Steps");
    EXPECT_EQ(std::string(mode->GetText()), "Relapse");
    Advance(20);
    EXPECT_TRUE(intro->IsVisible());
    EXPECT_LT(intro->GetColor().a, 0.1f);
    Advance(700);
    EXPECT_TRUE(Near(intro->GetColor().a, 1.0f));
    // Play begins 1800 ms after the title starts to show, within a frame.
    Advance(1040);
    EXPECT_EQ(scene->Count("StartGame 1"), 0);
    Advance(60);
    EXPECT_EQ(scene->Count("StartGame 1"), 1);
    EXPECT_TRUE(intro->IsVisible()) << "the title fades while the game runs";
    EXPECT_GT(intro->GetColor().a, 0.9f);
    ASSERT_TRUE(RunUntil([&] { return !intro->IsVisible(); }, 1600));
    EXPECT_EQ(scene->Count("StartGame 1"), 1);

    // A node that is no challenge keeps the mode line's text.
    record.m_Type = 4;
    record.m_Title = "Shop";
    scene->SetGameData(record, 1);
    scene->SceneGameBase::DisplayChallengeTitle();
    // "Relapse" is left over from the first title, while the name line does take the new text.
    EXPECT_EQ(std::string(mode->GetText()), "Relapse");
    EXPECT_EQ(std::string(name->GetText()), "Shop");
}

TEST_F(PlaySceneHud, QuickPlayAndEachLandShowTheirOwnBackgroundAndOnlyTheUnderwaterLandHasBubbles)
{
    ResourceManager& resources = *g_App->m_ResourceManager;
    TestPlayScene* quick = EnterClassic();
    ASSERT_TRUE(quick);
    std::shared_ptr<Image> plain = resources.GetImage("GAMEPLAY_BACKGROUND", "scenegamebase");
    ASSERT_TRUE(plain);
    EXPECT_EQ(quick->GetImage(), plain);
    EXPECT_TRUE(Ambients(quick).empty());

    struct Case
    {
        int land;
        const char* section;
        size_t bubbles;
    };
    const Case lands[] = {{1, "scenelandjungle", 0}, {2, "scenelandunderwater", 2}, {3, "scenelandcity", 0}};
    for (const Case& c : lands)
    {
        SCOPED_TRACE(c.section);
        TestPlayScene* scene = EnterQuest(c.land);
        ASSERT_TRUE(scene);
        // Looked up only once the scene has been entered, because StartPlay itself loads no land's
        // section. The picture has the same name in each section, so the section tells them apart.
        std::shared_ptr<Image> image = g_App->m_ResourceManager->GetImage("GAMEPLAY_BACKGROUND", c.section);
        ASSERT_TRUE(image);
        EXPECT_EQ(scene->GetImage(), image);
        const std::vector<ParticleEffect*> bubbles = Ambients(scene);
        ASSERT_EQ(bubbles.size(), c.bubbles);
        if (c.bubbles == 0)
            continue;
        GameNode* avatarOrder = scene->GetChild("AVATAR_ZORDER_PLACEHOLDER", true);
        EXPECT_EQ(bubbles[0]->GetSibling(), bubbles[1]);
        EXPECT_EQ(bubbles[1]->GetSibling(), avatarOrder) << "behind the avatar";
        EXPECT_TRUE(Near(bubbles[0]->GetX(), 17.0f) && Near(bubbles[0]->GetY(), 433.0f));
        EXPECT_TRUE(Near(bubbles[1]->GetX(), 967.0f) && Near(bubbles[1]->GetY(), 759.0f));
        // One long frame gives the effects time to put out particles.
        Frame(500);
        for (ParticleEffect* effect : bubbles)
            EXPECT_TRUE(effect->m_Playing && effect->HasParticles());
    }
}

TEST_F(PlaySceneHud, EachModeShowsItsWatermarkFrame)
{
    struct Case
    {
        int mode;
        int first;
        int second; // -1: untouched
    };
    // Modes 1, 2 and 5 set the first watermark only, while modes 21 to 24 set both to the same
    // frame, from 0 up to 3.
    const Case cases[] = {{1, 1, -1},  {2, 2, -1},  {5, 3, -1}, {21, 0, 0},
                          {22, 1, 1}, {23, 2, 2}, {24, 3, 3}, {0, 0, -1}};
    // Enter is called directly here and adds no profile, as EnterClassic would. The default also
    // hides the mode introductions.
    AddProfile();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) { s.SetMode(static_cast<eGameMode>(c.mode)); });
        ASSERT_TRUE(scene);
        auto* first = Child<Sprite>(scene, "WATERMARK");
        auto* second = Child<Sprite>(scene, "WATERMARK2");
        ASSERT_TRUE(first && second);
        // A watermark left alone shows the description's frame 0.
        EXPECT_EQ(first->GetCurrentFrame(), c.first < 0 ? 0 : c.first);
        EXPECT_EQ(second->GetCurrentFrame(), c.second < 0 ? 0 : c.second);
    }
}
