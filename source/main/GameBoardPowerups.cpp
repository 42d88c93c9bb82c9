// The board's power-ups: what a click on each does besides the removal, the
// scrambler, the hourglass, the warp, the board shake and the tough blocks.
#include <utility>
#include <vector>

#include "framework/Application.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "main/PowerupPatterns.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "utils/GameConstants.h"
#include "utils/Identity.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const int HOURGLASS_TIME = 7000;    // ms the feed is held
const int SCRAMBLE_RETRY_TIME = 75; // ms between tries while blocks move
const int SCRAMBLE_TRIES = 5;       // partners drawn per cell
const int SHAKE_STEP_TIME = 35;     // ms
const int SUPER_BOMB_SHAKE_STEPS = 20;
const int COLOR_BOMB_SHAKE_STEPS = 10;
const int TOUGH_BLOCK_PICKS = 499;
const int TOUGH_BLOCK_COINS_MIN = 3; // coins in [3, 6)
const int TOUGH_BLOCK_COINS_END = 6;

const char* const SHAKE_ANIMATION = "GameBoardBase::ShakeBoard";
const char* const SOUND_BAD_CLICK = "SOUND_BAD_CLICK";

// Both ends count, which is why ranges that stop before a type are written with - 1.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Cells a scramble never exchanges.
bool StaysOnScramble(int type) { return type == BLOCK_EMPTY || IsANonFallBlock(type) || IsAnIcicleBlock(type); }
} // namespace

bool GameBoardBase::ProcessClickOnGameBoard(const Point_t<float>& point, int type)
{
    // The cell comes from the point, but the type is the caller's and is not compared with the
    // grid.
    int row, column;
    GetBlockRowColumn(row, column, point);
    if (m_ParentScene)
        m_ParentScene->CountClick();
    if (type == BLOCK_EMPTY)
    {
        PlaySoundNode(SOUND_BAD_CLICK, true);
        if (m_ParentScene)
            m_ParentScene->CountBadClick();
        m_LastGoodClickTime = 0;
        return false;
    }
    // Assumed true, and taken back in the last branch, which plain blocks reach.
    bool powerup = true;
    // The range stops one short of the super bomb, which has a branch of its own without a sound.
    if (InRange(type, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB - 1) || type == BLOCK_RAINBOW_BOMB)
    {
        PlaySoundNode(Powerups::Sound(type), true);
        ShowColorBombExplosion(row, column);
    }
    else if (type == BLOCK_SUPER_BOMB)
    {
        // Its sound plays with the removal.
        ShakeBoard(BLOCK_SUPER_BOMB);
    }
    else if (type == BLOCK_HOURGLASS)
    {
        SetRemoveFlag(row, column);
        ShowHourglassExplosion(row, column);
        // The loop must start before the timer: if no timer can be made, StartHourglassPowerup
        // stops the sound at once, and a loop started after that would go on playing.
        if (m_ParentScene)
            m_ParentScene->PlayHourglassSoundLoop();
        StartHourglassPowerup();
    }
    else if (type == BLOCK_ROW_BOMB || type == BLOCK_ROW_COLUMN_BOMB)
    {
        PlaySoundNode(Powerups::Sound(type), true);
        MarkRowBlocks(row, column, type == BLOCK_ROW_COLUMN_BOMB);
    }
    else if (type == BLOCK_SCRAMBLE_BOMB)
    {
        // Marked first, so that the scramble leaves the scrambler where it is.
        SetRemoveFlag(row, column);
        ShowScramblerExplosion(row, column);
        ScrambleBoard();
    }
    else if (InRange(type, BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB - 1))
    {
        PlaySoundNode(Powerups::Sound(type), true);
        // Hands over the blocks already flagged for removal, so the swapper's pattern has to be
        // marked before this click is processed. The same holds for the warp bomb below.
        WarpRemovableBlocks(row, column);
        ShowColorSwapperExplosion(row, column);
    }
    else if (type == BLOCK_WARP_BOMB)
    {
        PlaySoundNode(Powerups::Sound(type), true);
        WarpRemovableBlocks(row, column);
        ShowWarpBombExplosion(row, column);
        ShakeBoard(BLOCK_WARP_BOMB);
    }
    else
    {
        powerup = false;
    }
    // Reset by a click on any block, plain ones included; a click on an empty cell has returned
    // before this.
    m_PlaceablePowerup = -1;
    return powerup;
}

// Flags the whole row, and on request the column too, passing over empty cells and blocks that do
// not fall. The clicked cell gets no special treatment.
void GameBoardBase::MarkRowBlocks(int row, int column, bool withColumn)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    const auto mark = [this](int r, int c) {
        const int value = GetGridValue(r, c);
        if (value != BLOCK_EMPTY && !IsANonFallBlock(value))
            SetRemoveFlag(r, c);
    };
    for (int c = 0; c < m_Columns; ++c)
        mark(row, c);
    if (withColumn)
        for (int r = bottom; r <= top; ++r)
            mark(r, column);
}

// ---- Patterns ----

void GameBoardBase::ColorBombToRemove(int, int, int colour)
{
    // Only the colour decides; the position of the bomb is not passed on.
    PowerupPatterns::ColorBomb(*this, *this, GetField(), colour);
}

void GameBoardBase::ColorSwapperToRemove(int row, int column, int colour)
{
    PowerupPatterns::ColorSwapper(*this, *this, GetField(), row, column, colour);
}

void GameBoardBase::SuperBombToRemove(int row, int column)
{
    PowerupPatterns::SuperBomb(*this, GetField(), row, column);
}

void GameBoardBase::WarpBombToRemove(int row, int column) { PowerupPatterns::WarpBomb(*this, GetField(), row, column); }

// ---- Warp ----

void GameBoardBase::WarpRemovableBlocks(int row, int column)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    std::vector<BlockSprite*> blocks;
    for (int r = bottom; r <= top; ++r)
        for (int c = 0; c < m_Columns; ++c)
        {
            // The clicked power-up stays out of the list, as do flagged cells that are empty.
            if ((r == row && c == column) || GetRemoveFlag(r, c) <= 0 || GetGridValue(r, c) == BLOCK_EMPTY)
                continue;
            if (BlockSprite* block = GetBlockSprite(r, c))
                blocks.push_back(block);
        }
    // The scene is called even with an empty list, so a warp without blocks is its case to handle.
    if (m_ParentScene)
        m_ParentScene->WarpBlocks(this, blocks);
}

// ---- Scrambler ----

std::string GameBoardBase::GetScrambleName() const { return "GameBoardBase" + IdentityOf(this) + "::ScrambleBoard"; }

// Exchanges blocks at random once the board is at rest. While blocks move it only sets up a retry
// and returns, so a caller cannot count on the exchange having happened.
void GameBoardBase::ScrambleBoard()
{
    if (AllBlocksGone())
        return;
    const std::string name = GetScrambleName();
    // The name contains this board's identity, so this ends a waiting retry of this board and
    // leaves other boards alone. Two calls during one movement thus scramble once.
    Animate::StopAll(name);
    if (BlocksMoving())
    {
        std::shared_ptr<ModifierGroup> retry = Animate::Animation(name);
        if (!retry)
        {
            Platform::OutputDebugString("GameBoardBase: no current main scene to wait for the scramble in");
            return;
        }
        // Each try as a new call would make, until the blocks rest.
        retry->Then(Animate::Repeat(this, SCRAMBLE_RETRY_TIME, [this]() {
            // True asks for another try after 75 ms, false ends the waiting. A board that has
            // emptied meanwhile needs no scramble.
            if (AllBlocksGone())
                return false;
            if (BlocksMoving())
                return true;
            ScrambleBoard();
            return false;
        }));
        return;
    }
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // Each cell gets up to five random partners and stops at the first that fits. A cell may find
    // none and stay, or be drawn again as a partner of a later cell and move twice.
    for (int column = 0; column < m_Columns; ++column)
        for (int row = bottom; row <= top; ++row)
            for (int attempt = 0; attempt < SCRAMBLE_TRIES; ++attempt)
            {
                const int value = GetGridValue(row, column);
                // A tough block or a super bomb only trades with the bottom row.
                const bool bottomOnly = IsAToughBlock(value) || IsASuperBomb(value);
                // The upper bound of GetInt is excluded, hence top + 1 for the rows and m_Columns
                // as it is.
                const int partnerColumn = m_Random->GetInt(0, m_Columns);
                const int partnerRow = bottomOnly ? bottom : m_Random->GetInt(bottom, top + 1);
                const int partner = GetGridValue(partnerRow, partnerColumn);
                // Equal types would give an exchange nobody sees. Flagged cells are left alone
                // because the flag belongs to the cell and would then remove the wrong block.
                if (value == partner || StaysOnScramble(value) || StaysOnScramble(partner) ||
                    GetRemoveFlag(row, column) > 0 || GetRemoveFlag(partnerRow, partnerColumn) > 0)
                    continue;
                BlockSprite* a = GetBlockSprite(row, column);
                BlockSprite* b = GetBlockSprite(partnerRow, partnerColumn);
                // A missing sprite ends the tries for this cell, before the grid has been touched.
                if (!a || !b)
                    break;
                // The sprites stay with their cells and only trade contents, so grid value, type,
                // frost and slime must all change over together; leaving one out would make the
                // picture and the rules disagree.
                SetGridValue(row, column, partner);
                SetGridValue(partnerRow, partnerColumn, value);
                a->Highlight(false);
                b->Highlight(false);
                // All four states are read before any is set, as the setters below would overwrite
                // them.
                const bool frozenA = a->IsFrozen();
                const bool frozenB = b->IsFrozen();
                const bool slimedA = a->IsSlimed();
                const bool slimedB = b->IsSlimed();
                const int typeA = a->GetType();
                a->SetType(b->GetType());
                b->SetType(typeA);
                a->SetFrozen(frozenB);
                b->SetFrozen(frozenA);
                a->SetSlimed(slimedB, 0, false);
                b->SetSlimed(slimedA, 0, false);
                // Puts each sprite where its new contents were shown until now; PositionBlock then
                // gets the sprite's own cell as the goal.
                const float ax = a->GetX(), ay = a->GetY();
                a->SetLocation(b->GetX(), b->GetY());
                b->SetLocation(ax, ay);
                PositionBlock(a, row, column, ePositionMode::SCRAMBLE, 0, -1);
                PositionBlock(b, partnerRow, partnerColumn, ePositionMode::SCRAMBLE, 0, -1);
                m_BlocksMoving = true;
                break;
            }
}

// ---- Hourglass ----

std::string GameBoardBase::GetHourglassTimerName() const { return "GameBoardBase::HourglassTimer" + IdentityOf(this); }

// Holds the feed for 7 seconds. A second hourglass during that time does not add to the first: the
// old timer is stopped and the 7 seconds begin anew.
void GameBoardBase::StartHourglassPowerup()
{
    m_HourglassActive = true;
    // A feed that is one count away is put back by one; higher counts stay.
    if (m_FeedCountdown == 1)
        m_FeedCountdown = 2;
    const std::string name = GetHourglassTimerName();
    Animate::StopAll(name);
    std::shared_ptr<ModifierGroup> timer = Animate::Animation(name);
    if (!timer)
    {
        Platform::OutputDebugString("GameBoardBase: no current main scene to time the hourglass in; it ends at once");
        StopHourglassPowerup();
        return;
    }
    timer->Then(Animate::Delay(HOURGLASS_TIME))->Then(Animate::Call(this, &GameBoardBase::StopHourglassPowerup));
}

// Reached from the timer and directly when no timer could be made, so flag and sound end together
// in both cases.
void GameBoardBase::StopHourglassPowerup()
{
    m_HourglassActive = false;
    StopSoundNode(Powerups::Sound(BLOCK_HOURGLASS), false);
}

// ---- Board shake ----

void GameBoardBase::ShakeBoard(int kind)
{
    // The first step runs at once; false means there is nothing to repeat.
    if (!ShakeBoardStep(kind))
        return;
    std::shared_ptr<ModifierGroup> next = Animate::Animation(SHAKE_ANIMATION);
    if (!next)
    {
        // The first step has already moved the container and begun the count. Without this reset
        // the board would stay off centre and the next shake would start with the remaining count.
        // The container exists here, as the step returns true only with one.
        m_ShakeSteps = -1;
        m_ShakeContainer->SetLocation(0.0f, 0.0f);
        return;
    }
    next->Then(Animate::Repeat(this, SHAKE_STEP_TIME, [this, kind]() { return ShakeBoardStep(kind); }));
}

bool GameBoardBase::ShakeBoardStep(int kind)
{
    if (!m_ShakeContainer)
        return false;
    // Other kinds get no offset: from rest their count drops from -1 to -2, and the step recentres
    // the board and ends.
    const bool shakes = kind == BLOCK_SUPER_BOMB || kind == BLOCK_COLOR_BOMB;
    if (shakes)
    {
        // Below zero means at rest. A shake that begins during another one goes on with the
        // remaining count instead of starting at 20 or 10.
        if (m_ShakeSteps < 0)
            m_ShakeSteps = kind == BLOCK_SUPER_BOMB ? SUPER_BOMB_SHAKE_STEPS : COLOR_BOMB_SHAKE_STEPS;
        float amplitude = 3.0f;
        if (kind == BLOCK_SUPER_BOMB && m_ShakeSteps <= 9)
            amplitude = 2.5f;
        // The offset is at least about one pixel, so each step shows. With a random 0.5, amplitude
        // 3 gives 1 + 0.5 * 2 = 2, and the 2.5 of a super bomb's last steps gives 1.75.
        float x = 1.0f + m_Random->NextFloat() * (amplitude - 1.0f);
        // Even counts go to one side and odd ones to the other, so the board swings across; the
        // vertical direction is left to chance.
        if (m_ShakeSteps > 0 && m_ShakeSteps % 2 == 0)
            x = -x;
        float y = 1.0f + m_Random->NextFloat() * (amplitude - 1.0f);
        if (m_Random->GetInt(0, 2) == 1)
            y = -y;
        m_ShakeContainer->SetLocation(x, y);
    }
    // From 20, twenty steps return true; the next takes the count from 0 to -1, recentres the
    // board and ends. At 35 ms a step, that is about 700 ms, and half as long for a colour bomb.
    if (--m_ShakeSteps < 0)
    {
        m_ShakeSteps = -1;
        m_ShakeContainer->SetLocation(0.0f, 0.0f);
        return false;
    }
    return true;
}

// ---- Tough blocks ----

bool GameBoardBase::IsCurrentNodeCompleted() const
{
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return false;
    // Lands are numbered from 1 and the lists from 0: land 1 reads list 0. The range is checked
    // before the list is touched.
    const int land = player->m_CurrentLand;
    if (land < 1 || land > QuarrixPlayer::LAND_COUNT)
        return false;
    const TZVector<int>& states = player->m_MapNodeStates[land - 1];
    const int node = player->GetCurrentNode();
    // A node index from the saved file that lies outside the list reads as not completed.
    if (node < 0 || static_cast<size_t>(node) >= static_cast<size_t>(states.size()))
        return false;
    return states[static_cast<size_t>(node)] == NODE_COMPLETED;
}

void GameBoardBase::ShowToughBlockBreaking(BlockSprite* block)
{
    if (!block)
        return;
    // Coins are given only to the player, in a quest, on a node not yet completed; otherwise the
    // block breaks as under a super bomb. Replaying a finished node therefore earns none.
    if (!m_IsQuestLevel || m_IsAI || IsCurrentNodeCompleted())
    {
        ShowBlockBreakingWithSuperbomb(block);
        return;
    }
    // Gives 3, 4 or 5 coins.
    const int coins = m_Random->GetInt(TOUGH_BLOCK_COINS_MIN, TOUGH_BLOCK_COINS_END);
    if (m_ParentScene)
        m_ParentScene->GiveCoins(coins, true);
    PlayEffectOnBlock(block, Powerups::Effect(BLOCK_TOUGH), SECTION_SCENE_GAME_BASE);
    // Said once: every tough block of the game would say it again.
    static bool reported = false;
    if (!PlaySoundOnce(SOUND_CASINOGENERIC_TOTALBLOSSOM, SECTION_DEFAULT, reported ? "" : "GameBoardBase"))
        reported = true;
}

void GameBoardBase::ChangeBlockToToughBlock(int row, int column)
{
    BlockSprite* block = GetBlockSprite(row, column);
    // Returns before the grid is written, so that no cell holds a tough block its sprite does not
    // show.
    if (!block)
        return;
    SetGridValue(row, column, BLOCK_TOUGH);
    block->SetType(BLOCK_TOUGH);
    // A boss battle's own section holds the attack effect.
    std::string section = SECTION_SCENE_GAME_BASE;
    // The game's base section stays in use when there is no scene or the scene names no boss
    // section.
    if (m_ParentScene)
        if (std::optional<std::string> boss = m_ParentScene->GetBossEffectSection())
            section = *boss;
    PlayEffectOnBlock(block, PARTICLE_ATTACK_BLOCKS, section.c_str());
    ShakeBoard(BLOCK_COLOR_BOMB);
}

// Turns one random block into a tough block. False means nothing changed: blocks were moving, the
// board had no rows to draw from, or no pick fitted.
bool GameBoardBase::AddToughBlock()
{
    if (BlocksMoving())
        return false;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // The draws below need at least one row and one column in their ranges.
    if (top <= bottom || m_Columns <= 0)
        return false;
    // Picks are random and may repeat, so the limit keeps a nearly empty board from looping
    // without end. It also means that a fitting cell can be missed.
    for (int pick = 0; pick < TOUGH_BLOCK_PICKS; ++pick)
    {
        // The upper bound is excluded, so the top row is not drawn: with bottom 1 and top 14, the
        // rows are 1 to 13.
        const int row = m_Random->GetInt(bottom, top);
        const int column = m_Random->GetInt(0, m_Columns);
        const int value = GetGridValue(row, column);
        // Empty cells and the two bomb ranges are passed over, so these power-ups are not lost to
        // the attack.
        if (value == BLOCK_EMPTY || InRange(value, BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB) ||
            InRange(value, BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB))
            continue;
        ChangeBlockToToughBlock(row, column);
        return true;
    }
    return false;
}

// ---- Explosion effects ----

void GameBoardBase::PlayEffectOnCell(int row, int column, const char* name)
{
    PlayEffectOnBlock(GetBlockSprite(row, column), name, SECTION_SCENE_GAME_BASE);
}

// One effect serves all colours and the rainbow bomb, since it is looked up under a fixed type;
// only the sound follows the clicked type.
void GameBoardBase::ShowColorBombExplosion(int row, int column)
{
    ShakeBoard(BLOCK_COLOR_BOMB);
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_COLOR_BOMB));
}

void GameBoardBase::ShowColorSwapperExplosion(int row, int column)
{
    ShakeBoard(BLOCK_COLOR_SWAP);
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_COLOR_SWAP));
}

void GameBoardBase::ShowHourglassExplosion(int row, int column)
{
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_HOURGLASS));
}

void GameBoardBase::ShowScramblerExplosion(int row, int column)
{
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_SCRAMBLE_BOMB));
}

// Leaves the call of ShakeBoard to ProcessClickOnGameBoard, unlike the colour bomb's and the
// swapper's effects, which make it themselves.
void GameBoardBase::ShowWarpBombExplosion(int row, int column)
{
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_WARP_BOMB));
}

void GameBoardBase::ShowGravityBombExplosion(int row, int column)
{
    PlayEffectOnCell(row, column, Powerups::Effect(BLOCK_GRAVITY_BOMB));
}
