// The play scene's power-up tray on the scene built from the game's own
// descriptions, clicked through the real input handler: the slots and their
// counts from the profile, greying by mode, picking up, carrying and placing a
// power-up, putting it back, and the power-ups that go off at once.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "main/BlockTypes.h"
#include "main/AvatarSprite.h"
#include "main/BlockSprite.h"
#include "main/GameBoardBase.h"
#include "main/PowerupTraySprite.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameStrategy.h"
#include "sound/SoundNode.h"
#include "sprite/ParticleEffect.h"
#include "utils/NumberLabel.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// The play scene with its held block in view and its scene sounds recorded.
class TrayScene : public TestPlayScene
{
public:
    void PlaySoundNode(UTF8String name, bool restart) override
    {
        Record("PlaySoundNode " + std::string(name) + (restart ? " restart" : ""));
        TestPlayScene::PlaySoundNode(name, restart);
    }
    void PlayHourglassSoundLoop() override
    {
        Record("PlayHourglassSoundLoop");
        TestPlayScene::PlayHourglassSoundLoop();
    }
    BlockSprite* Held() const { return m_HeldBlock.get(); }
};

struct Stock
{
    const char* slot;
    int type;
};
const Stock STOCKS[] = {
    {"TRAY_SUPERBOMB", 80},
    {"TRAY_RAINBOWBOMB", 96},
    {"TRAY_PAUSE", 82},
    {"TRAY_WARPBOMB", 138},
    {"TRAY_ROWBOMB", 84},
    {"TRAY_ROWCOLUMNBOMB", 86},
    {"TRAY_SCRAMBLE", 88},
    {"TRAY_PUZZLEHINT", 160},
};

class PlaySceneTray : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
        g_App->m_ObjectFactory->SetFactory("SceneGameBase", std::make_shared<NodeFactory<TrayScene>>());
    }

    // A quest level of the description and mode with two of every power-up in
    // stock, and a bonus goal of the type when it is above 0.
    SceneGameBase* EnterQuest(const char* description, int mode, int goalType = 0)
    {
        QuarrixPlayer& profile = m_Profile ? *m_Profile : AddProfile();
        for (const Stock& stock : STOCKS)
            profile.Stock(stock.type) = 2;
        profile.m_CurrentLand = 1;
        profile.SetCurrentNode(0);
        profile.SetMapNodeSecondaryState(1, 0, goalType > 0 ? 1 : 0);
        MapNodeData record;
        record.m_SecondaryObjectiveType = goalType;
        record.m_SecondaryObjectiveGoal = 1;
        TZ2::Scene* built = g_App->m_SceneManager->CreateScene(description, "");
        auto* scene = dynamic_cast<SceneGameBase*>(built);
        EXPECT_TRUE(scene) << description;
        if (!scene)
            return nullptr;
        scene->SetPaletteNumber(1);
        scene->SetQuestMode(true);
        scene->SetGameData(record, 1);
        scene->SetMode(static_cast<eGameMode>(mode));
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        m_Scene = scene;
        return scene;
    }

    TrayScene* EnterClassicQuest(int goalType = 0)
    {
        return dynamic_cast<TrayScene*>(EnterQuest("SCENE_GAME_CLASSIC", 0, goalType));
    }

    // The level running, as the challenge title would start it.
    void Play()
    {
        m_Scene->StartGame(1);
        ASSERT_TRUE(RunUntil([&] { return m_Scene->GetState() == eGameState::PLAYING; }, 10000));
    }

    PowerupTraySprite* Slot(const char* name) const
    {
        return dynamic_cast<PowerupTraySprite*>(m_Scene->GetChild(name, true));
    }

    // A press and release in the middle of a slot.
    void ClickSlot(const char* name)
    {
        PowerupTraySprite* slot = Slot(name);
        ASSERT_TRUE(slot) << name;
        const Point_t<float> at = slot->ToGlobal(slot->GetWidth() / 2, slot->GetHeight() / 2);
        m_Input->Click(at.x, at.y);
        Frame();
    }

    // The screen centre of a cell of the player's board that holds a block.
    bool OccupiedCell(Point_t<float>& at) const
    {
        GameBoardBase* board = m_Scene->GetBoards()[0].get();
        for (int row = 1; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                if (board->GetGridValue(row, column) >= 0)
                {
                    at = board->GetScreenCoordinatesFromRowColumn(row, column, true);
                    return true;
                }
        return false;
    }

    // The particle effects directly under the scene made from the library.
    int EffectsOf(const char* library) const
    {
        const std::shared_ptr<ParticleLibrary> wanted =
            g_App->m_ResourceManager->GetParticleLibrary(library, "scenegamebase");
        int n = 0;
        for (GameNode* child = m_Scene->GetFirstChild(); child; child = child->GetSibling())
            if (auto* effect = dynamic_cast<ParticleEffect*>(child); effect && effect->GetLibrary() == wanted)
                ++n;
        return n;
    }

    SceneGameBase* m_Scene = nullptr;
};

TEST_F(PlaySceneTray, QuickPlayHidesTheTrayAndNothingCanBeHeld)
{
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    m_Scene = scene;
    EXPECT_FALSE(scene->GetChild("CONSOLE_POWERUP_HOLDER", true)->IsVisible());
    scene->SetState(eGameState::PLAYING);
    ClickSlot("TRAY_SUPERBOMB");
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 0);
}

TEST_F(PlaySceneTray, SlotsShowTheStockAndGreyWhatTheModeDoesNotOffer)
{
    struct Case
    {
        const char* description;
        int mode;
        std::vector<int> greyed; // slot types shown grey despite their stock
    };
    const Case cases[] = {
        {"SCENE_GAME_CLASSIC", 0, {138, 160}},
        // Two boards: the warp bomb has somewhere to go.
        {"SCENE_GAME_CLASSIC", 23, {160}},
        // No hourglass in strategy.
        {"SCENE_GAME_STRATEGY", 2, {82, 138, 160}},
    };
    const int greyFrame[] = {162, 164, 174, 166, 170, 172, 168, 176};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(EnterQuest(c.description, c.mode));
        EXPECT_TRUE(m_Scene->GetChild("CONSOLE_POWERUP_HOLDER", true)->IsVisible());
        for (int i = 0; i < 8; ++i)
        {
            PowerupTraySprite* slot = Slot(STOCKS[i].slot);
            ASSERT_TRUE(slot) << STOCKS[i].slot;
            const bool grey = std::find(c.greyed.begin(), c.greyed.end(), STOCKS[i].type) != c.greyed.end();
            EXPECT_EQ(slot->GetInventoryCount(), 2) << c.description << " " << STOCKS[i].slot;
            EXPECT_EQ(slot->IsActive(), !grey) << c.description << " " << c.mode << " " << STOCKS[i].slot;
            EXPECT_EQ(slot->GetType(), grey ? greyFrame[i] : STOCKS[i].type) << STOCKS[i].slot;
        }
    }
    // The strategy scene is its own class, and a click on its grey hourglass does nothing.
    ASSERT_TRUE(dynamic_cast<SceneGameStrategy*>(m_Scene));
    Play();
    ClickSlot("TRAY_PAUSE");
    EXPECT_EQ(m_Profile->Stock(BLOCK_HOURGLASS), 2);
    EXPECT_FALSE(m_Scene->GetBoards()[0]->IsHourglassActive());
}

TEST_F(PlaySceneTray, APickedUpBombFollowsThePointerAndARealBoardClickPlacesIt)
{
    TrayScene* scene = EnterClassicQuest();
    ASSERT_TRUE(scene);
    Play();
    ClickSlot("TRAY_SUPERBOMB");
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), 80);
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1) << "taken from the stock at once";
    EXPECT_EQ(Slot("TRAY_SUPERBOMB")->GetInventoryCount(), 1);
    EXPECT_EQ(Slot("TRAY_SUPERBOMB")->GetCountLabel()->GetNumber(), 1);
    ASSERT_TRUE(scene->Held());
    EXPECT_TRUE(scene->Held()->IsVisible());
    EXPECT_EQ(scene->Held()->GetType(), 80);

    m_Input->MouseMove(600, 300);
    Frame();
    EXPECT_FLOAT_EQ(scene->Held()->GetX(), 577.0f);
    EXPECT_FLOAT_EQ(scene->Held()->GetY(), 277.0f);

    Point_t<float> cell;
    ASSERT_TRUE(OccupiedCell(cell));
    m_Input->MouseMove(cell.x, cell.y);
    m_Input->Click(cell.x, cell.y);
    Frame();
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);
    EXPECT_FALSE(scene->Held()->IsVisible());
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1) << "used, not put back";
}

TEST_F(PlaySceneTray, AHeldBombGoesBackOnAClickBesideTheBoardsOrOnAnotherSlot)
{
    TrayScene* scene = EnterClassicQuest(7);
    ASSERT_TRUE(scene);
    Play();
    // The background.
    ClickSlot("TRAY_SUPERBOMB");
    ASSERT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1);
    m_Input->Click(1015, 10);
    Frame();
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 2);
    EXPECT_EQ(Slot("TRAY_SUPERBOMB")->GetInventoryCount(), 2);
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);
    EXPECT_FALSE(scene->Held()->IsVisible());

    // A second slot ignores the click, which then reaches the scene.
    ClickSlot("TRAY_ROWBOMB");
    ASSERT_EQ(m_Profile->Stock(BLOCK_ROW_BOMB), 1);
    ClickSlot("TRAY_RAINBOWBOMB");
    EXPECT_EQ(m_Profile->Stock(BLOCK_ROW_BOMB), 2);
    EXPECT_EQ(m_Profile->Stock(BLOCK_RAINBOW_BOMB), 2);
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);

    // Taking and returning is no use of a power-up.
    EXPECT_FALSE(scene->IsSecondaryObjectiveFailed());
    // Nothing held: a further click on the scene changes nothing.
    m_Input->Click(1015, 10);
    Frame();
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 2);
}

TEST_F(PlaySceneTray, LeavingTheLevelOrAskingToQuitPutsAHeldBombBack)
{
    TrayScene* scene = EnterClassicQuest();
    ASSERT_TRUE(scene);
    Play();
    ClickSlot("TRAY_ROWCOLUMNBOMB");
    ASSERT_EQ(m_Profile->Stock(BLOCK_ROW_COLUMN_BOMB), 1);
    EXPECT_TRUE(RequestClose());
    Frame();
    EXPECT_EQ(m_Profile->Stock(BLOCK_ROW_COLUMN_BOMB), 2);
    EXPECT_TRUE(scene->GetDialog("CTEXT_QUESTION_QUIT"));
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);

    scene->RemoveDialog("CTEXT_QUESTION_QUIT");
    scene->SetState(eGameState::PLAYING);
    ClickSlot("TRAY_WARPBOMB");
    EXPECT_EQ(m_Profile->Stock(BLOCK_WARP_BOMB), 2) << "grey with one board";
    ClickSlot("TRAY_ROWCOLUMNBOMB");
    ASSERT_EQ(m_Profile->Stock(BLOCK_ROW_COLUMN_BOMB), 1);
    scene->CleanUpScene();
    EXPECT_EQ(m_Profile->Stock(BLOCK_ROW_COLUMN_BOMB), 2);
    EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1);
}

TEST_F(PlaySceneTray, HourglassAndScrambleGoOffAtOnceOnThePlayersBoards)
{
    struct Case
    {
        const char* slot;
        int type; // of the stock
        const char* particles;
        const char* sound;
    };
    const Case cases[] = {
        {"TRAY_PAUSE", BLOCK_HOURGLASS, "PARTICLE_TIMEWARP", "PlayHourglassSoundLoop"},
        {"TRAY_SCRAMBLE", BLOCK_SCRAMBLE_BOMB, "PARTICLE_SCRAMBLEBLOCKS",
         "PlaySoundNode SOUND_SCRAMBLE_BOMB restart"},
    };
    for (const Case& c : cases)
    {
        TrayScene* scene = EnterClassicQuest(7);
        ASSERT_TRUE(scene);
        // Not yet playing: the slot's click is ignored.
        ClickSlot(c.slot);
        EXPECT_EQ(m_Profile->Stock(c.type), 2) << c.slot;
        Play();
        ClickSlot(c.slot);
        EXPECT_EQ(m_Profile->Stock(c.type), 1) << c.slot;
        EXPECT_EQ(Slot(c.slot)->GetInventoryCount(), 1);
        EXPECT_EQ(scene->GetPowerupTrayClickedType(), -1) << "never held";
        EXPECT_FALSE(scene->Held()->IsVisible());
        EXPECT_EQ(EffectsOf(c.particles), 1) << c.slot;
        EXPECT_EQ(scene->Count(c.sound), 1) << c.slot;
        EXPECT_TRUE(scene->IsSecondaryObjectiveFailed()) << "a power-up was used";
        EXPECT_EQ(scene->GetBoards()[0]->IsHourglassActive(), c.type == BLOCK_HOURGLASS);
    }
}
} // namespace
