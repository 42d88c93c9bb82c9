#pragma once

#include "core/SmartPtr.h"
#include "main/GameBoardClassic.h"

namespace TZ2
{
class Sprite;
} // namespace TZ2

// The board of the water boss battle: a classic board that the boss floods
// line by line. Under water the fuses of colour bombs and super bombs go out:
// such a bomb cannot be fired (a click makes it fizzle) and neither a rainbow
// bomb nor a super bomb can be placed there from the tray. Lava blocks fight
// back: a group of three or more lowers the water by half its size.
class GameBoardWaterBoss : public GameBoardClassic
{
public:
    // The lava block's type (its frame of the block strip).
    static constexpr int BLOCK_LAVA = 144;
    static constexpr int WATER_MOVE_MS = 1000;
    // The level changes this long into a move.
    static constexpr int LEVEL_CHANGE_MS = 500;
    static constexpr int SURFACE_FRAME_MS = 50;
    static constexpr float WATER_ALPHA = 0.9f;
    static constexpr float DEPTH_Y = 45.0f;
    static constexpr float STEAM_Y = 10.0f;
    static constexpr int RAIN_COLUMN = 6;

    static const char* const SECTION;               // "scenegamewaterboss"
    static const char* const IMAGE_WATER_TOP_ANIM;  // "IMAGE_WATER_TOP_ANIM"
    static const char* const IMAGE_WATER_DEPTH;     // "IMAGE_WATER_DEPTH"
    static const char* const SOUND_BOMB_FIZZLE;     // "SOUND_BOMB_FIZZLE"
    static const char* const SOUND_STEAM;           // "SOUND_STEAM"
    static const char* const PARTICLE_ATTACK_STEAM; // "PARTICLE_ATTACK_STEAM"
    static const char* const KEY_LAVA_PROBABILITY;  // "LAVA_BLOCK_PROBABILITY"
    static const char* const GROUP_RAISE;           // "RaiseWater"
    static const char* const GROUP_LOWER;           // "LowerWater"
    static const char* const GROUP_SURFACE;         // "AnimateWaterLoop"

    GameBoardWaterBoss();
    ~GameBoardWaterBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The classic board, then the water's sprites over the blocks.
    void Initialize(int palette) override;
    void InitializeNewGame() override;
    void StartGame() override;
    // An underwater colour or super bomb fizzles and stays.
    bool ProcessClickOnGameBoard(const TZ2::Point_t<float>& point, int type) override;
    // A lava group of three or more makes steam and lowers the water.
    int UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup) override;
    // Underwater: no rainbow or super bomb from the tray, no bomb fired.
    int HighlightBlocksAt(const TZ2::Point_t<float>& point, int type) override;
    bool AddBlock() override;
    int GetNextBlockType(int row, int column) override;
    void OnTempBlockDoneFalling(BlockSprite* block) override;
    void OnTempBlockDoneShifting(BlockSprite* block) override;
    void ClearCustomModifiers() override;
    void MoveBlocksUpOneRow() override;

    int GetNumberOfWaterLines();
    // Raises the water one line (the argument is not used).
    void AddNewLineOfWater(int unused);
    void RemoveLineOfWater(int lines);
    void IncrementWaterLevelNumber();
    void DecrementWaterLevelNumber(int lines);
    // Every fuse off at or under the water level, on above it.
    void ResetBombFuses();
    void PlayRainParticle();

    // The click rule: the cell's row minus the bottom row is below the level.
    bool IsUnderWater(int row);
    TZ2::Sprite* GetWater() const { return m_sprWater.get(); }
    TZ2::Sprite* GetWaterTop() const { return m_sprWaterTop.get(); }
    TZ2::Sprite* GetWaterDepth() const { return m_sprWaterDepth.get(); }

private:
    // The fuse rule for one cell's block sprite.
    void SetFuseByLevel(int row, int column);
    // Moves the water to the top of the row's cells in the group, changing the level halfway.
    void MoveWater(const char* group, int row, bool raise, int lines);

    int m_nWaterLines = 0;
    TZ2::SmartPtr<TZ2::Sprite> m_sprWater;
    TZ2::SmartPtr<TZ2::Sprite> m_sprWaterTop;
    TZ2::SmartPtr<TZ2::Sprite> m_sprWaterDepth;
};
