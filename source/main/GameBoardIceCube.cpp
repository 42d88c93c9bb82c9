/*
 * Freezes a random number of blocks in one attack. FreezeSomeBlocks takes the count from
 * CountFreezes, then asks DrawFreezeCell for one cell at a time and freezes the sprite there, with
 * a burst if the scene names a boss effect section. The cells are drawn one after another, so each
 * draw can take the earlier freezes into account.
 */
#include "main/GameBoardIceCube.h"

#include <string>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"

using namespace TZ2;

namespace IceCubeRules
{
// With base 3 and delta 2 the draw adds 0, 1 or 2, giving 3 to 5 freezes; a delta of 0 adds
// nothing.
int CountFreezes(int base, int delta, iRandomSource& random)
{
    if (base < 0)
        base = 0;
    if (delta < 0)
        delta = 0;
    return base + random.GetInt(0, delta + 1);
}

Point_t<int> DrawFreezeCell(iGridAccess& grid, const iCellStates& cells, int top, int bottom, int columns,
                            iRandomSource& random)
{
    Point_t<int> cell(-1, -1);
    // The rightmost column is never drawn, so one column gives nothing to draw from.
    if (top < bottom || columns < 2)
        return cell;
    for (int draw = 0; draw < DRAWS_PER_FREEZE; ++draw)
    {
        cell.y = random.GetInt(bottom, top + 1);
        // The upper bound is left out, so ten columns give 0 to 8 and two columns always give 0.
        cell.x = random.GetInt(0, columns - 1);
        const int type = grid.GetGridValue(cell.y, cell.x);
        // A suitable cell ends the search early; if none turns up, the loop runs out and the last
        // cell drawn stands.
        if (type != BLOCK_EMPTY && !IsAPowerup(type) && !cells.IsFrozen(cell.y, cell.x))
            break;
    }
    return cell;
}
} // namespace IceCubeRules

const char* const GameBoardIceCube::KEY_NUM_BLOCKS = "ICECUBE_ATTACK_NUM_BLOCKS";
const char* const GameBoardIceCube::KEY_NUM_BLOCKS_DELTA = "ICECUBE_ATTACK_NUM_BLOCKS_ADDITIONAL_DELTA";

GameBoardIceCube::GameBoardIceCube() = default;

GameBoardIceCube::~GameBoardIceCube() = default;

void GameBoardIceCube::SetProperties(PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardIceCube::Setup(const LuaVar&) {}

void GameBoardIceCube::Initialize(int palette) { GameBoardClassic::Initialize(palette); }

int GameBoardIceCube::FreezeSomeBlocks()
{
    const int freezes =
        IceCubeRules::CountFreezes(TuningInt(KEY_NUM_BLOCKS), TuningInt(KEY_NUM_BLOCKS_DELTA), *m_Random);
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // The burst is the boss's own; outside a boss battle there is none.
    std::string section;
    if (m_ParentScene)
        section = m_ParentScene->GetBossEffectSection().value_or(std::string());
    for (int i = 0; i < freezes; ++i)
    {
        const Point_t<int> cell = IceCubeRules::DrawFreezeCell(*this, *this, top, bottom, m_Columns, *m_Random);
        BlockSprite* block = GetBlockSprite(cell.y, cell.x);
        // A cell without a sprite is passed over, but the returned number remains the one drawn by
        // CountFreezes.
        if (!block)
            continue;
        block->SetFrozen(true);
        if (!section.empty())
            PlayEffectOnBlock(block, PARTICLE_ATTACK_BLOCKS, section.c_str());
    }
    return freezes;
}
