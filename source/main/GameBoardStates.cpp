// The board's answer to the scene's game states, the start of a level, and
// the sequences that end one: the collapse at game over, the bonus fill at
// level complete and the sweep after an all clear.
#include "framework/Application.h"
#include "node/GameTree.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const int ENTERING_SOUND_GAP = 220; // ms per starting row
// Milliseconds between rows. A fade takes 250 ms, so each row is still fading for 50 ms after the
// next one has started.
const int PLINX_ROW_GAP = 200;
const int PLINX_END_WAIT = 1000;
const int PLINX_FADE_TIME = 250;
const int FILL_POLL_TIME = 100;
const int FILL_CELL_GAP = 25;
const int FILL_END_WAIT = 3000;
const int FILL_ROW_BONUS = 100;
const int BLING_DELAY = 100;
const int BLING_SWEEP_TIME = 750;
// The sweep's effects are taken away this long after they stop moving.
const int BLING_LINGER = 1000;
// The sweep runs along the right edge of this column: six block widths from the board's left side,
// counting from column 0.
const int BLING_COLUMN = 5;
// Distance from the board's origin before scaling; it is multiplied by m_Scale where it is used.
const float BROOM_DROP = 165.0f;

const char* const SOUND_NEW_ROW = "SOUND_NEW_ROW";
const char* const SOUND_LEVEL_COMPLETE_BONUS_BLOCK = "SOUND_LEVEL_COMPLETE_BONUS_BLOCK";
const char* const PARTICLE_GAME_OVER_BLOCK_PLINX = "PARTICLE_GAME_OVER_BLOCK_PLINX";
const char* const PARTICLE_CLEANSWEEP = "PARTICLE_CLEANSWEEP";
const char* const PARTICLE_CLEANSWEEP_BROOM = "PARTICLE_CLEANSWEEP_BROOM";

std::shared_ptr<ParticleLibrary> BoardParticles(const char* name)
{
    // Gives null without a resource manager, so callers test the library before they create an
    // effect.
    ResourceManager* resources = Resources();
    return resources ? resources->GetParticleLibrary(name, SECTION_SCENE_GAME_BASE) : nullptr;
}

// Steps appended one after another to a named group's first step.
class Sequence
{
public:
    // The group can be null. The object then tests false, and callers have to check that before
    // the first Then, which uses the group directly.
    explicit Sequence(const std::string& name) : m_Group(Animate::Animation(name))
    {
        if (!m_Group)
            Platform::OutputDebugString("GameBoardBase: no current main scene to run \"" + name + "\" in\n");
    }
    explicit operator bool() const { return m_Group != nullptr; }
    Modifier::Ptr Then(Modifier::Ptr step)
    {
        // The first step hangs on the group and each later one on the step before it, so A, B and
        // C run in turn. The returned step lets a caller attach something that runs beside it.
        m_Last = m_Last ? m_Last->Then(step) : m_Group->Then(step);
        return m_Last;
    }

private:
    std::shared_ptr<ModifierGroup> m_Group;
    Modifier::Ptr m_Last;
};
} // namespace

void GameBoardBase::ChangeGameState(eGameState state)
{
    switch (state)
    {
    case eGameState::PLAYING:
        // Entering PLAYING again while the heartbeat is running does nothing here. m_NewGame lets
        // the first start through, when no pause or level end has stopped the beat before.
        if (m_HeartBeatStopped || m_NewGame)
        {
            m_HeartBeatStopped = false;
            m_NewGame = false;
            // Schedules the chain; a beat still pending keeps it to one.
            HeartBeat();
            Animate::SetPaused(GetHourglassTimerName(), false);
        }
        break;
    case eGameState::GAME_OVER:
        // The cleanup runs once: a repeated GAME_OVER finds the state already set and skips it.
        if (m_GameState != eGameState::GAME_OVER)
        {
            StopAllBlocksFromShaking();
            if (m_ParentScene)
                m_ParentScene->FlashBoard(false, this);
            m_HeartBeatStopped = true;
            ClearCustomModifiers();
        }
        break;
    case eGameState::LEVEL_COMPLETE:
        m_HeartBeatStopped = true;
        StopAllBlocksFromShaking();
        if (m_ParentScene)
            m_ParentScene->FlashBoard(false, this);
        break;
    case eGameState::PAUSED:
        m_HeartBeatStopped = true;
        // The hourglass timer is held together with the heartbeat and goes on when PLAYING
        // restarts the beat.
        Animate::SetPaused(GetHourglassTimerName(), true);
        break;
    default:
        break;
    }
    // Stored last because the GAME_OVER case compares with the previous state. HeartBeat, called
    // above for PLAYING, therefore runs while the old state is still in place.
    m_GameState = state;
}

void GameBoardBase::InitializeNewGame()
{
    StopAllBlocksFromShaking();
    if (m_ParentScene)
        m_ParentScene->FlashBoard(false, this);
    // Only counters, flags and level parameters are reset here; the blocks themselves are laid out
    // by StartGame.
    m_PowerupMissCounter = 0;
    m_BlocksFed = 0;
    m_BlocksSincePowerup = 0;
    m_PowerupsFed = 0;
    m_QuickClicks = 0;
    m_LastGoodClickTime = 0;
    m_CoverHeld = 0;
    m_FeedPosition = 0;
    m_BlocksFalling = false;
    m_BlocksShifting = false;
    m_BlocksMoving = false;
    // -1 means that no colour has been used yet.
    m_LastColorBombColor = -1;
    m_LastColorSwapColor = -1;
    SetLevelParameters();
    // Makes the next change to PLAYING start the heartbeat, even if it was never stopped.
    m_NewGame = true;
    m_DropInSoundPlayed = false;
}

void GameBoardBase::StartGame() { ResetGrid(true); }

void GameBoardBase::ResetGrid(bool animate)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
        {
            BlockSprite* block = GetBlockSprite(row, column);
            if (block)
            {
                // Cleared on every sprite, also in rows that stay empty, so ice, slime or motion
                // from the last level does not show up on a new block.
                block->SetFrozen(false);
                block->SetSlimed(false, 0, false);
                block->SetMoving(false);
            }
            // Blocks fill the rows from bottom up to, but not including, m_StartRows. With a
            // bottom of 1 and 5 starting rows, rows 1 to 4 are filled and all others emptied.
            if (row < bottom || row >= m_StartRows)
            {
                SetGridValue(row, column, BLOCK_EMPTY);
                if (block)
                {
                    block->SetType(BLOCK_EMPTY);
                    block->SetVisible(false);
                    PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
                }
                continue;
            }
            const int type = GetNextBlockType(row, column);
            SetGridValue(row, column, type);
            if (!block)
                continue;
            block->SetType(type);
            if (animate)
            {
                AnimateBlockComingInAtStartOfLevel(block, row, column);
            }
            else
            {
                PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
                // Without an entry motion each block counts as arrived as soon as it is placed.
                if (m_ParentScene)
                    m_ParentScene->BlocksDoneEntering();
            }
        }
}

void GameBoardBase::AnimateBlockComingInAtStartOfLevel(BlockSprite* block, int row, int column)
{
    if (!block)
        return;
    const Point_t<float> cell =
        BoardGeometry::LocalCellPosition(m_Rows, row, column, GetBlockWidth(), GetBlockHeight());
    // Every block starts the same distance from its cell, the height of all the starting rows, so
    // the rows keep their order and spacing on the way in.
    block->SetLocation(cell.x, cell.y + m_StartRows * GetBlockHeight());
    PositionBlock(block, row, column, ePositionMode::ENTER, 0, -1);

    Sequence sounds("AnimateBlockComingInAtStartOfLevel_PlaySampleForEachRow");
    if (!sounds)
        return;
    // One sound per starting row: with 5 rows they play at 0, 220, 440, 660 and 880 ms.
    for (int i = 0; i < m_StartRows; ++i)
    {
        sounds.Then(Animate::Call(this, &GameBoardBase::PlaySoundNode, std::string(SOUND_NEW_ROW), true));
        sounds.Then(Animate::Delay(ENTERING_SOUND_GAP));
    }
}

// Does nothing on this board; ChangeGameState calls it when the game ends.
void GameBoardBase::ClearCustomModifiers() {}

void GameBoardBase::PlinxAllBlocksOnGameOver()
{
    // The scene is told before the steps are built, and the last step below calls it back to take
    // the end display away.
    if (m_ParentScene)
        m_ParentScene->AddBoardFinishing();
    Sequence rows("PlinxEachRowOnGameOver");
    if (!rows)
        return;
    for (int row = m_Rows - 1; row >= 0; --row)
    {
        // The delay comes before each row, from the highest row down. With 12 rows the last one
        // goes at 2400 ms and the final call follows at 3400 ms, well after the last fade.
        rows.Then(Animate::Delay(PLINX_ROW_GAP));
        rows.Then(Animate::Call(this, &GameBoardBase::PlinxRowOnGameOver, row));
    }
    rows.Then(Animate::Delay(PLINX_END_WAIT));
    if (!m_ParentScene)
        return;
    // A computer player's lost board closes the level-complete display instead of the game-over
    // one.
    if (m_IsAI)
        rows.Then(CallHost(&iBoardHost::HideLevelComplete));
    else
        rows.Then(CallHost(&iBoardHost::HideGameOver));
}

void GameBoardBase::PlinxRowOnGameOver(int row)
{
    const std::shared_ptr<ParticleLibrary> library = BoardParticles(PARTICLE_GAME_OVER_BLOCK_PLINX);
    for (int column = 0; column < m_Columns; ++column)
    {
        // Only sprites are touched in this method; the grid keeps its values, so the test does not
        // depend on how far other rows have faded.
        if (GetGridValue(row, column) == BLOCK_EMPTY)
            continue;
        BlockSprite* block = GetBlockSprite(row, column);
        if (!block)
            continue;
        if (library && block->GetParent())
        {
            SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
            // Linked as the block's sibling, so the effect uses the same coordinates as the block
            // and does not fade with it. This is why the block must have a parent.
            GameTree::LinkNodeAfter(block, effect.get());
            effect->SetLocation(block->GetX() + block->GetWidth() / 2.0f, block->GetY() + block->GetHeight() / 2.0f);
            effect->m_RemoveWhenFinished = true;
            effect->Play();
        }
        Sequence fade("FadeOutBlockOnGameOver");
        if (!fade)
            continue;
        fade.Then(Animate::Alpha(block, 1.0f, 0.0f, PLINX_FADE_TIME));
        fade.Then(Animate::Visible(block, false));
        // Full opacity comes back only after the sprite is hidden. Earlier it would flash; left
        // out, the sprite would still be transparent when it is used again.
        fade.Then(Animate::Call(block, std::function<void()>([block] { block->SetAlpha(1.0f); })));
    }
}

void GameBoardBase::FillInEmptySpacesOnLevelComplete(bool flag)
{
    // While blocks move, the grid does not yet show which cells stay empty, so the whole method is
    // put off. The polling step calls it again once and then ends itself by returning false.
    if (BlocksMoving())
    {
        Sequence wait("WaitToFillBlocksUntilBlocksDoneMoving");
        // Looked at again every FILL_POLL_TIME until the blocks rest.
        if (wait)
            wait.Then(Animate::Repeat(this, FILL_POLL_TIME, [this, flag]() {
                if (BlocksMoving())
                    return true;
                FillInEmptySpacesOnLevelComplete(flag);
                return false;
            }));
        return;
    }
    // Reached only after the wait, so the scene counts this board once however often the method
    // was put off.
    if (m_ParentScene)
        m_ParentScene->AddBoardFinishing();
    Sequence fill("FillInEmptySpacesOnLevelComplete");
    if (!fill)
        return;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    for (int row = top; row >= bottom; --row)
    {
        bool rowEmpty = true;
        // Checked while the sequence is being built. The bonus blocks change sprites and not grid
        // values, so they cannot affect the result.
        for (int column = 0; column < m_Columns && rowEmpty; ++column)
            rowEmpty = GetGridValue(row, column) == BLOCK_EMPTY;
        for (int column = 0; column < m_Columns; ++column)
        {
            if (GetGridValue(row, column) != BLOCK_EMPTY)
                continue;
            BlockSprite* block = GetBlockSprite(row, column);
            Modifier::Ptr step = fill.Then(Animate::Call(this, &GameBoardBase::AnimateBonusBlock, block));
            // In an empty row no cell is skipped, so the last column is always reached and the
            // bonus is given exactly once, as the row's final block appears. With 12 columns an
            // empty row takes 12 x 25 = 300 ms and earns 100 points.
            if (rowEmpty && column == m_Columns - 1)
            {
                const Point_t<float> centre = GetScreenCoordinatesFromRowColumn(row, column, true);
                // Runs together with the block's own step, so sound and score come with the last
                // block and do not lengthen the sequence.
                step->Also(Animate::Call(this, std::function<void()>([this, centre] {
                                             PlaySoundNode(SOUND_LEVEL_COMPLETE_BONUS_BLOCK, true);
                                             if (m_ParentScene)
                                             {
                                                 m_ParentScene->IncreaseScore(FILL_ROW_BONUS);
                                                 m_ParentScene->ShowBonusScore(FILL_ROW_BONUS, centre.x, centre.y);
                                             }
                                         })));
            }
            fill.Then(Animate::Delay(FILL_CELL_GAP));
        }
    }
    fill.Then(Animate::Delay(FILL_END_WAIT));
    if (m_ParentScene)
        fill.Then(CallHost(&iBoardHost::HideLevelComplete));
}

void GameBoardBase::AnimateBonusBlock(BlockSprite* block)
{
    // The sprite alone changes and the cell stays empty in the grid. A null sprite only leaves its
    // turn in the sequence without a visible change.
    if (block)
        block->SetType(BLOCK_BONUS);
}

namespace
{
// Where the sweep's effects go: after the first feed cover, else on top of the scene.
void AddToScene(GameNode* scene, GameNode* cover, GameNode* node)
{
    // A cover that is not in the tree cannot serve as a neighbour, so the scene takes the node as
    // a child instead.
    if (cover && cover->GetParent())
        GameTree::LinkNodeAfter(cover, node);
    else if (scene)
        scene->AddChild(node);
}
} // namespace

void GameBoardBase::ShowAllClearBling()
{
    const std::shared_ptr<ParticleLibrary> library = BoardParticles(PARTICLE_CLEANSWEEP);
    GameNode* scene = m_ParentScene ? m_ParentScene->GetHostNode() : nullptr;
    if (!scene)
        return;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    const BoardGeometry geometry = Geometry();
    // Computed by hand in screen coordinates, since the carriers are placed in the scene and not
    // on the board; the board's scale therefore has to be multiplied in.
    const float x = geometry.originX + (BLING_COLUMN + 1) * geometry.blockWidth * geometry.scale;
    const float lowY = GetScreenCoordinatesFromRowColumn(bottom, BLING_COLUMN, true).y;
    const float highY = GetScreenCoordinatesFromRowColumn(top, BLING_COLUMN, true).y;

    // Two tiny sprites that cross: the first goes from the bottom row to the top one, the second
    // the other way. Each carries its own effect, and without the library they move with nothing
    // to show.
    SmartPtr<Sprite> carriers[2];
    for (int i = 0; i < 2; ++i)
    {
        carriers[i] = new Sprite(0.0f, 0.0f, 1.0f, 1.0f);
        carriers[i]->SetAnchorPoint(ANCHOR_CENTER);
        if (library)
        {
            SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
            // Particles stay where they were emitted, so the moving carrier leaves a trail.
            effect->m_RelativeNode = WeakPtr<GameNode>(this);
            carriers[i]->AddChild(effect.get());
            effect->Play();
        }
        AddToScene(scene, m_BlockCover1.get(), carriers[i].get());
        carriers[i]->SetLocation(x, i == 0 ? lowY : highY);
    }

    Sequence bling("GameBoardBase::ShowAllClearBling");
    if (!bling)
        return;
    // Both sweeps begin after 100 ms and last 750 ms. With the 1000 ms of lingering, each carrier
    // is removed at 1850 ms.
    Modifier::Ptr start = bling.Then(Animate::Delay(BLING_DELAY));
    Modifier::Ptr up =
        start->Then(Animate::MotionY(carriers[0].get(), highY, BLING_SWEEP_TIME, false, DISTRIBUTION_EASE_IN_OUT));
    up->Then(Animate::Delay(BLING_LINGER))->Then(Animate::Obsolete(carriers[0].get()));
    // Attached beside the upward motion, not after it, so that both carriers move at the same time
    // and meet halfway.
    Modifier::Ptr down =
        up->Also(Animate::MotionY(carriers[1].get(), lowY, BLING_SWEEP_TIME, false, DISTRIBUTION_EASE_IN_OUT));
    down->Then(Animate::Delay(BLING_LINGER))->Then(Animate::Obsolete(carriers[1].get()));
    // The broom appears as the sweep starts, not when it ends.
    up->Also(Animate::Call(this, &GameBoardBase::ShowCleanSweepBroom));
}

void GameBoardBase::ShowCleanSweepBroom()
{
    const std::shared_ptr<ParticleLibrary> library = BoardParticles(PARTICLE_CLEANSWEEP_BROOM);
    // Without its particles or a scene the broom is left out; the sweep does not depend on it.
    if (!library || !m_ParentScene)
        return;
    const BoardGeometry geometry = Geometry();
    SmartPtr<ParticleEffect> broom(new ParticleEffect(library));
    // The broom is linked into the scene, so it does not inherit the board's scale and is given it
    // here; the offsets below are scaled for the same reason.
    broom->SetScale(m_Scale);
    AddToScene(m_ParentScene->GetHostNode(), m_BlockCover1.get(), broom.get());
    // The left edge of the middle column, which is the board's centre when the column count is
    // even: 12 columns of width 40 at scale 0.5 give 6 x 40 x 0.5 = 120 from the origin.
    broom->SetLocation(geometry.originX + (m_Columns / 2) * geometry.blockWidth * m_Scale,
                       geometry.originY + BROOM_DROP * m_Scale);
    broom->SetVisible(true);
    broom->m_RemoveWhenFinished = true;
    broom->Play();
}
