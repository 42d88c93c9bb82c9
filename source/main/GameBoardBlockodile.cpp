/*
 * Pushes three neighbouring columns of the board up by some rows and feeds new blocks in beneath
 * them. Spike3Columns picks the columns, and AddBlocksToColumn changes the grid at once while the
 * real sprites are hidden and temporary ones rise in a clipped container. As each temporary sprite
 * lands, the real sprite of its target cell is shown again with the grid's value. The list
 * m_SpikeBlocks holds the temporary sprites, and the landing of its last entry ends the spike.
 */
#include "main/GameBoardBlockodile.h"

#include <string>

#include "framework/Application.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BlockodileRules.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/ParticleEffect.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const PARTICLE_ATTACK_BLOCKS = "PARTICLE_ATTACK_BLOCKS";

// A spike height from the data; a negative one lifts nothing.
int SpikeHeight(const char* key) { return TuningIntNotNegative(key, "Blockodile board"); }
} // namespace

const char* const GameBoardBlockodile::KEY_MIDDLE_SPIKE_HEIGHT = "BLOCKODILE_MIDDLE_SPIKE_HEIGHT";
const char* const GameBoardBlockodile::KEY_SIDE_SPIKE_HEIGHT = "BLOCKODILE_SIDE_SPIKE_HEIGHT";
const char* const GameBoardBlockodile::GROUP_EXISTING_BLOCK = "SpikingColumnExistingBlock";
const char* const GameBoardBlockodile::GROUP_NEW_BLOCK = "SpikingColumnNewBlock";

GameBoardBlockodile::GameBoardBlockodile() = default;

GameBoardBlockodile::~GameBoardBlockodile() = default;

void GameBoardBlockodile::SetProperties(PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardBlockodile::Setup(const LuaVar&) {}

void GameBoardBlockodile::Initialize(int palette)
{
    GameBoardClassic::Initialize(palette);
    if (!m_GameBoardContainer)
        return;
    const float width = m_GameBoardContainer->GetWidth();
    const float height = m_GameBoardContainer->GetHeight();
    m_sprSpikeContainer = new Sprite(0.0f, 0.0f, width, height);
    m_sprSpikeContainer->SetAnchorPoint(ANCHOR_BOTTOM);
    m_sprSpikeContainer->SetLocation(0.0f, 0.0f);
    // The feed row and what lies below it stay hidden, so new blocks rise
    // into view from under the bottom row.
    m_sprSpikeContainer->SetClipRect(Rectangle_t<float>(0.0f, -GetBlockHeight(), width, height));
    m_GameBoardContainer->AddChild(m_sprSpikeContainer.get());
}

void GameBoardBlockodile::RemoveBlocks(int type)
{
    // The base class goes first, so that the loop sees which cells it has emptied. A rising
    // picture carries the row it will land in, so its cell in the already lifted grid can be
    // checked in mid-flight. The picture is hidden but stays in the list, because its landing may
    // be the one that ends the spike.
    GameBoardClassic::RemoveBlocks(type);
    for (const SmartPtr<BlockSprite>& temp : m_SpikeBlocks)
        if (GetGridValue(temp->GetRow(), temp->GetColumn()) == BLOCK_EMPTY)
            temp->SetVisible(false);
}

// Returns false just when blocks are still moving, in which case nothing has changed. A board too
// narrow for a spike counts as done and returns true.
bool GameBoardBlockodile::Spike3Columns()
{
    if (BlocksMoving())
        return false;
    m_BlocksFalling = true;
    const int middle = BlockodileRules::DrawMiddleColumn(*m_Random, m_Columns);
    if (middle < 0)
    {
        Platform::OutputDebugStringFormat("Blockodile board: %d columns are too few for a spike\n", m_Columns);
        EndSpike();
        return true;
    }
    const int middleHeight = SpikeHeight(KEY_MIDDLE_SPIKE_HEIGHT);
    const int sideHeight = SpikeHeight(KEY_SIDE_SPIKE_HEIGHT);
    // The draw has to leave a column on both sides of the middle one: a middle of 4 lifts columns
    // 3, 4 and 5.
    for (int column = middle - 1; column <= middle + 1; ++column)
        AddBlocksToColumn(column, column == middle ? middleHeight : sideHeight);
    PlaySpikeParticle(middle);
    // No column could rise and no sprite will end the spike: it ends now.
    if (m_SpikeBlocks.empty())
        EndSpike();
    return true;
}

int GameBoardBlockodile::AddBlocksToColumn(int column, int rows)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // A negative row count means that the column is not lifted; it is passed back before any
    // sprite or cell is touched.
    const BlockodileRules::ColumnLift lift = BlockodileRules::PlanLift(m_Model, column, rows, top, bottom);
    if (lift.rows < 0)
        return lift.rows;
    const int n = lift.rows;
    // Sources are read before the grid moves; the pictures start from the
    // real sprites' places.
    for (int source = lift.topBlock; source >= bottom; --source)
    {
        BlockSprite* real = GetBlockSprite(source, column);
        if (real)
            StartRise(real, real->GetX(), real->GetY(), GetGridValue(source, column), source + n, column, n,
                      GROUP_EXISTING_BLOCK);
    }
    // With bottom 1, topBlock 4 and a lift of 2, the old blocks go from rows 1 to 4 into rows 3 to
    // 6, and rows 1 and 2 are filled with new types. The loop below reads those types from the
    // grid, so it must come after this call.
    BlockodileRules::ApplyLift(m_Model, lift, [this] { return GetNextBlockType(-1, -1); });
    for (int row = bottom; row < bottom + n; ++row)
    {
        BlockSprite* real = GetBlockSprite(row, column);
        if (real)
            StartRise(real, real->GetX(), real->GetY() + n * real->GetHeight(), GetGridValue(row, column), row, column,
                      n, GROUP_NEW_BLOCK);
    }
    return n;
}

// The real sprite hidden here is the one at the starting cell for an old block, but at the target
// cell for a new one. In both cases row and column name the target, which is where the landing
// looks for the sprite to show.
void GameBoardBlockodile::StartRise(BlockSprite* real, float x, float y, int type, int row, int column, int rows,
                                    const char* groupName)
{
    real->SetMoving(true);
    real->SetVisible(false);
    if (!m_sprSpikeContainer)
        return;
    SmartPtr<BlockSprite> temp(new BlockSprite(m_Palette, this));
    temp->SetAnchorPoint(ANCHOR_TOP_LEFT);
    temp->SetLocation(x, y);
    temp->SetType(type);
    temp->SetRowColumn(row, column);
    temp->SetVisible(true);
    m_sprSpikeContainer->AddChild(temp.get());
    m_SpikeBlocks.push_back(temp);

    std::shared_ptr<ModifierGroup> group = Animate::Animation(groupName);
    if (!group)
    {
        Platform::OutputDebugString("Blockodile board: no current main scene to animate a spike in; it lands at once");
        OnTempVisualBlockDoneSpiking(temp);
        return;
    }
    // Y grows downwards, so rising is negative: 2 rows of height 40 give -80. New blocks start the
    // same distance below their cells, so old and new blocks of a column move as one piece.
    const float distance = -static_cast<float>(rows) * temp->GetHeight();
    group->Then(Animate::MotionY(temp.get(), distance, RISE_MS, true, DISTRIBUTION_EASE_OUT))
        ->Then(Animate::Call(
            temp.get(), [this, block = temp.get()]() { OnTempVisualBlockDoneSpiking(SmartPtr<BlockSprite>(block)); }));
}

void GameBoardBlockodile::OnTempVisualBlockDoneSpiking(SmartPtr<BlockSprite> temp)
{
    if (!temp)
        return;
    const int row = temp->GetRow();
    const int column = temp->GetColumn();
    if (BlockSprite* real = GetBlockSprite(row, column))
    {
        // The value is read from the grid and not from the picture, so a block removed while it
        // rose lands as an empty, hidden cell.
        const int value = GetGridValue(row, column);
        real->SetType(value);
        real->SetMoving(false);
        real->SetVisible(value != BLOCK_EMPTY);
    }
    temp->SetVisible(false);
    temp->SetObsolete(true);
    // The rises all take RISE_MS, so the sprite added last stands for the whole spike. That is the
    // highest new block of the rightmost column that rose.
    if (m_SpikeBlocks.size() > 0 && m_SpikeBlocks[m_SpikeBlocks.size() - 1].get() == temp.get())
        EndSpike();
}

// Called when no middle column can be drawn, when no sprite is rising, and when the last one
// lands. Clearing the list also drops the board's hold on the temporary sprites.
void GameBoardBlockodile::EndSpike()
{
    m_BlocksFalling = false;
    m_SpikeBlocks.clear();
    SetBlocksFalling(false);
}

void GameBoardBlockodile::PlaySpikeParticle(int column)
{
    ResourceManager* resources = Resources();
    const std::optional<std::string> boss =
        m_ParentScene && resources ? m_ParentScene->GetBossEffectSection() : std::nullopt;
    // An empty boss also covers missing resources, so the pointer can be used from here on. The
    // effect is optional, and each early return leaves the spike itself untouched.
    if (!boss)
        return;
    const std::string& section = *boss;
    if (section.empty() || !resources->HasResource(PARTICLE_ATTACK_BLOCKS, section))
        return;
    std::shared_ptr<ParticleLibrary> library = resources->GetParticleLibrary(PARTICLE_ATTACK_BLOCKS, section);
    BlockSprite* feed = GetBlockSprite(0, column);
    if (!library || !feed)
        return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
    AddChild(effect.get());
    // The middle of the feed block's lower edge: a block at (120, 400) of 40 by 40 puts the effect
    // at (140, 440).
    effect->SetLocation(feed->GetX() + feed->GetWidth() / 2.0f, feed->GetY() + feed->GetHeight());
    effect->Play();
}
