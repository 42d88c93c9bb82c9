#pragma once

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "main/GameBoardClassic.h"

// The player's board in the blockodile battle: a classic board whose boss
// spikes three neighbouring columns, pushing new blocks in from below. The
// grid changes at once; temporary sprites clipped to the board show the
// 200 ms rise, then the real sprites take over and the board settles as after
// any change. While a spike rises the board counts as moving.
class GameBoardBlockodile : public GameBoardClassic
{
public:
    // Tuning keys, in rows.
    static const char* const KEY_MIDDLE_SPIKE_HEIGHT;
    static const char* const KEY_SIDE_SPIKE_HEIGHT;
    // Animation groups of the rise, in the current main scene.
    static const char* const GROUP_EXISTING_BLOCK; // "SpikingColumnExistingBlock"
    static const char* const GROUP_NEW_BLOCK;      // "SpikingColumnNewBlock"
    static constexpr int RISE_MS = 200;

    GameBoardBlockodile();
    ~GameBoardBlockodile() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Initialize(int palette) override;
    // Also hides the rising pictures of the removed cells.
    void RemoveBlocks(int type) override;

    // One spike; false, changing nothing, while blocks move.
    bool Spike3Columns();
    // Lifts the column by up to rows and fills its bottom; the rows added, or
    // -1 when its top cell is occupied.
    int AddBlocksToColumn(int column, int rows);
    // The end of one temporary sprite's rise: its cell's real sprite takes over.
    void OnTempVisualBlockDoneSpiking(TZ2::SmartPtr<BlockSprite> temp);

    const TZ2::TZVector<TZ2::SmartPtr<BlockSprite>>& GetSpikeBlocks() const { return m_SpikeBlocks; }
    TZ2::Sprite* GetSpikeContainer() const { return m_sprSpikeContainer.get(); }

private:
    // A temporary sprite of the cell's real sprite standing for (row, column),
    // rising by rows from (x, y); the real sprite of the source cell hides.
    void StartRise(BlockSprite* source, float x, float y, int type, int row, int column, int rows, const char* group);
    // Plays the spike's particle at the bottom centre of the feed cell under the column.
    void PlaySpikeParticle(int column);
    // The spike is over: the flag clears and the board settles.
    void EndSpike();

    TZ2::TZVector<TZ2::SmartPtr<BlockSprite>> m_SpikeBlocks;
    TZ2::SmartPtr<TZ2::Sprite> m_sprSpikeContainer;
};
