/*
 * Hangs a growing spike from the top of a column. The rules functions need only a grid and a
 * random source: they draw a column and a length, then find the row where the lengthened spike
 * ends. The board writes the whole spike into the grid at once while temporary sprites slide over
 * the real cells, and each sprite hands over to its cell in ElectricitySpikeDoneAnimating. The
 * length drawn with a column must be passed on unchanged, since room was checked for that length
 * alone.
 */
#include "main/GameBoardCityBoss.h"

#include <string>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "framework/Application.h"
#include "sprite/ParticleEffect.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

using namespace TZ2;

namespace CityBossRules
{
// The length is drawn before the room is checked and stays set even when the answer is false. A
// column with a single empty cell passes on a draw of 1 and fails on a draw of 2, so two calls on
// the same grid can differ.
bool CanAddSpikeToColumn(iGridAccess& grid, int top, int bottom, int column, iRandomSource& random, int& length)
{
    // GetInt leaves out its upper bound, so this gives 1 or 2.
    length = random.GetInt(1, 3);
    if (length == 1)
    {
        for (int row = top; row >= bottom; --row)
            if (grid.GetGridValue(row, column) == BLOCK_EMPTY)
                return true;
        return false;
    }
    // Stops one row above bottom because each step also reads the row below.
    for (int row = top; row > bottom; --row)
        if (grid.GetGridValue(row, column) == BLOCK_EMPTY && grid.GetGridValue(row - 1, column) == BLOCK_EMPTY)
            return true;
    return false;
}

// The draws are independent, so a column can come up twice and -1 does not prove that every column
// is full. The length has a meaning only when a column is returned.
int ChooseColumn(iGridAccess& grid, int top, int bottom, int columns, iRandomSource& random, int& length)
{
    if (columns <= 0)
        return -1;
    for (int tries = 0; tries < COLUMN_TRIES; ++tries)
    {
        const int column = random.GetInt(0, columns);
        if (CanAddSpikeToColumn(grid, top, bottom, column, random, length))
            return column;
    }
    return -1;
}

// Rows count upwards, so a longer spike has a smaller start. With top 9 and spike cells in rows 9
// and 8 the loop leaves 7: length 1 gives row 7, length 2 gives row 6. A spike that already
// reaches row 0 gives a negative row, which the caller must reject.
int SpikeStartRow(iGridAccess& grid, int top, int column, int length)
{
    int start = top;
    for (int row = top; row >= 0 && IsAnIcicleBlock(grid.GetGridValue(row, column)); --row)
        --start;
    if (length == 2)
        --start;
    return start;
}
} // namespace CityBossRules

const char* const GameBoardCityBoss::GROUP_SPIKE = "AnimateElectricitySpike";

GameBoardCityBoss::GameBoardCityBoss() = default;

GameBoardCityBoss::~GameBoardCityBoss() = default;

void GameBoardCityBoss::SetProperties(PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardCityBoss::Setup(const LuaVar&) {}

void GameBoardCityBoss::Initialize(int palette) { GameBoardClassic::Initialize(palette); }

void GameBoardCityBoss::AddElectricitySpike()
{
    int length = 0;
    const int column = ChooseColumnForElectricitySpike(length);
    if (column >= 0)
        AddElectricitySpikeToColumn(column, length);
}

int GameBoardCityBoss::ChooseColumnForElectricitySpike(int& length)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    return CityBossRules::ChooseColumn(*this, top, bottom, m_Columns, *m_Random, length);
}

bool GameBoardCityBoss::CanAddElectricitySpikeToColumn(int column, int& length)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    return CityBossRules::CanAddSpikeToColumn(*this, top, bottom, column, *m_Random, length);
}

void GameBoardCityBoss::AddElectricitySpikeToColumn(int column, int length)
{
    if (column < 0 || column >= m_Columns || length < 1 || !m_GameBoardContainer)
        return;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    const int start = CityBossRules::SpikeStartRow(*this, top, column, length);
    if (start < 0)
        return;

    // A group of its own per spike, in the current main scene's animations.
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_SPIKE);
    // Runs over the old spike cells too, so that the former tip becomes a plain spike cell and the
    // spike slides as one. With top 9, an old spike in rows 9 and 8 and length 1, row 7 gets the
    // tip and rows 8 and 9 get BLOCK_ICICLE.
    for (int row = start; row <= top; ++row)
    {
        BlockSprite* cell = GetBlockSprite(row, column);
        if (!cell)
            continue;
        const int type = row == start ? BLOCK_ICICLE_TIP : BLOCK_ICICLE;
        SmartPtr<BlockSprite> piece(new BlockSprite(m_Palette, this));
        piece->SetAnchorPoint(ANCHOR_TOP_LEFT);
        piece->SetType(type);
        // Each piece starts higher by the full lengthening and moves down by the same distance, so
        // it ends exactly on its cell.
        const float drop = static_cast<float>(length) * piece->GetHeight();
        piece->SetLocation(cell->GetX(), cell->GetY() - drop);
        piece->SetRowColumn(row, column);
        piece->SetVisible(true);
        m_GameBoardContainer->AddChild(piece.get());
        if (type == BLOCK_ICICLE)
            cell->SetVisible(false);
        // Must come before the hand-over below, which compares the grid with the piece's type and
        // would otherwise leave the cell unchanged.
        SetGridValue(row, column, type);
        if (!group)
        {
            // No scene to animate in: the piece is in place at once.
            ElectricitySpikeDoneAnimating(piece);
            continue;
        }
        group->Then(Animate::MotionY(piece.get(), drop, SPIKE_SLIDE_MS, true, DISTRIBUTION_EASE_OUT))
            ->Then(Animate::Call(piece.get(), [this, moved = piece.get()]() {
                ElectricitySpikeDoneAnimating(SmartPtr<BlockSprite>(moved));
            }));
    }

    // The burst at the top of the column is the boss's own.
    const std::string section =
        m_ParentScene ? m_ParentScene->GetBossEffectSection().value_or(std::string()) : std::string();
    ResourceManager* resources = Resources();
    BlockSprite* topCell = GetBlockSprite(top, column);
    // The spike is already in the grid here, so a missing section, manager or cell costs only the
    // burst.
    if (section.empty() || !resources || !topCell)
        return;
    std::shared_ptr<ParticleLibrary> library = resources->GetParticleLibrary(PARTICLE_ATTACK_BLOCKS, section);
    if (!library)
        return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
    AddChild(effect.get());
    effect->SetLocation(topCell->GetX() + topCell->GetWidth() / 2.0f, topCell->GetY() + topCell->GetHeight() / 2.0f);
    effect->Play();
}

// The type check also covers a second spike on the same column during the slide: the first tip's
// row then holds BLOCK_ICICLE, so the outdated tip piece goes without touching the cell.
void GameBoardCityBoss::ElectricitySpikeDoneAnimating(SmartPtr<BlockSprite> piece)
{
    if (!piece)
        return;
    // A board built anew meanwhile holds no spike there: the cell stays as it is.
    if (BlockSprite* cell = GetBlockSprite(piece->GetRow(), piece->GetColumn()))
        if (GetGridValue(piece->GetRow(), piece->GetColumn()) == piece->GetType())
        {
            cell->SetType(piece->GetType());
            cell->SetVisible(true);
        }
    piece->SetVisible(false);
    piece->SetObsolete(true);
}
