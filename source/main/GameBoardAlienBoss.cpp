/*
 * Spreads slime over a classic board, one block at a time. AddSlimeBlock puts down a slimed block
 * and, once per game, starts a chain in which MultiplySlime takes a step and then books its own
 * next call. SlimeRules picks the cells and directions with the board's random source, and Slime
 * writes the result to the sprite and the grid. The chain ends by itself when a step finds no
 * slime.
 */
#include "main/GameBoardAlienBoss.h"

#include <vector>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/SlimeRules.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "utils/GameData.h"

using namespace TZ2;

const char* const GameBoardAlienBoss::GROUP_MULTIPLY = "MultiplySlime";
const char* const GameBoardAlienBoss::KEY_MULTIPLY_BASE_TIME = "ALIEN_SLIME_MULTIPLY_BASE_TIME";
const char* const GameBoardAlienBoss::KEY_MULTIPLY_ADDITIONAL_DELTA = "ALIEN_SLIME_MULTIPLY_ADDITIONAL_DELTA";

GameBoardAlienBoss::GameBoardAlienBoss() = default;

GameBoardAlienBoss::~GameBoardAlienBoss() = default;

void GameBoardAlienBoss::SetProperties(PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardAlienBoss::Setup(const LuaVar&) {}

void GameBoardAlienBoss::InitializeNewGame()
{
    // Cleared so that the first AddSlimeBlock of the new game starts the timer again.
    m_bSlimeMultiplying = false;
    GameBoardClassic::InitializeNewGame();
}

void GameBoardAlienBoss::Slime(int row, int column, int direction)
{
    // Sprite and grid change together: MultiplySlime finds slime by the sprites, while group
    // searches read the grid value.
    if (BlockSprite* block = GetBlockSprite(row, column))
        block->SetSlimed(true, direction, true);
    SetGridValue(row, column, BLOCK_SLIMED);
}

int GameBoardAlienBoss::MultiplyInterval()
{
    const int base = TuningIntNotNegative(KEY_MULTIPLY_BASE_TIME, "Alien board");
    const int delta = TuningIntNotNegative(KEY_MULTIPLY_ADDITIONAL_DELTA, "Alien board");
    return SlimeRules::MultiplyInterval(*m_Random, base, delta);
}

void GameBoardAlienBoss::ScheduleMultiply(int wait)
{
    // Stops what runs under this name first, so that two chains never spread the slime at double
    // speed.
    Animate::Stop(GROUP_MULTIPLY);
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_MULTIPLY);
    if (!group)
        return;
    group->Then(Animate::Delay(wait))->Then(Animate::Call(this, &GameBoardAlienBoss::MultiplySlime));
}

bool GameBoardAlienBoss::AddSlimeBlock()
{
    SlimeRules::Cell target;
    if (!SlimeRules::PickFirstSlime(*this, *this, GetField(), *m_Random, target))
        return false;
    Slime(target.row, target.column, SlimeRules::DIRECTION_DOWN);
    // The running chain needs no restart, because each step collects the slimed blocks afresh and
    // so finds this one too.
    if (m_bSlimeMultiplying)
        return true;
    m_bSlimeMultiplying = true;
    ScheduleMultiply(MultiplyInterval());
    return true;
}

void GameBoardAlienBoss::MultiplySlime()
{
    std::vector<SlimeRules::Cell> slimed;
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
        if (block && block->IsSlimed())
            slimed.push_back({block->GetRow(), block->GetColumn()});
    SlimeRules::Cell target;
    int direction = 0;
    switch (SlimeRules::MultiplyStep(*this, *this, GetField(), *m_Random, slimed, target, direction))
    {
    case SlimeRules::Step::NONE_SLIMED:
        // The slime is gone; the flag stays, so later slime of this game stays put.
        return;
    case SlimeRules::Step::SPREAD:
        Slime(target.row, target.column, direction);
        ScheduleMultiply(MultiplyInterval());
        return;
    case SlimeRules::Step::BLOCKED:
        // A blocked step keeps the chain alive with a fixed wait, since a neighbour may become
        // free later.
        ScheduleMultiply(RETRY_MS);
        return;
    }
}

bool GameBoardAlienBoss::SlimeNeighbor(BlockSprite* block)
{
    if (!block || !block->IsSlimed())
        return false;
    SlimeRules::Cell target;
    int direction = 0;
    // One spread outside the chain: the timer is neither started nor moved.
    if (!SlimeRules::PickNeighbour(*this, *this, GetField(), *m_Random, {block->GetRow(), block->GetColumn()}, target,
                                   direction))
        return false;
    Slime(target.row, target.column, direction);
    return true;
}
