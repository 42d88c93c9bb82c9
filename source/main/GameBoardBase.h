#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "input/iInputListener.h"
#include "main/BoardModel.h"
#include "main/BoardRules.h"
#include "main/GameState.h"
#include "main/MapNodeData.h"
#include "main/LevelRules.h"
#include "main/iBoardHost.h"
#include "main/PositionMode.h"
#include "main/Powerups.h"
#include "math/Point.h"
#include "math/Rectangle.h"
#include "sprite/HitMask.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class MouseMessageData;
class Modifier;
class ModifierFunction;
class ModifierGroup;
class ModifierRepeat;
} // namespace TZ2
class BlockCover;
class BlockSprite;

// The playing field of every mode: a grid of block types with one block
// sprite per cell, a feed row below the field, and the operations the rules
// work on. The grid itself lives in a BoardModel; the board keeps the
// sprites, animations and scene calls in step with it. Built by its play
// scene, never from data; it reports only to that scene.
class GameBoardBase : public TZ2::Sprite,
                      public TZ2::iInputListener,
                      public TZ2::iHitMask,
                      public iGridAccess,
                      public iCellStates,
                      protected LevelRules::Progress
{
public:
    GameBoardBase();
    ~GameBoardBase() override;

    // ---- Node, listener and hit mask ----
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    bool HandlesInput() const override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // ---- The board's operations, in their order ----
    // Stores the scale and passes it on.
    void SetScale(float scale) override;
    // The first frame of the board's own image; none without one.
    std::shared_ptr<TZ2::ImageFrame> GetHitMaskFrame() const override;
    virtual void Initialize(int palette);
    virtual void AssignBoardConstants();
    virtual void InitializeBoardStructures();
    virtual void CreateShakeContainer();
    virtual void CreateContainers();
    virtual void InitializeNewGame();
    virtual void SetGameData(MapNodeData data);
    virtual void InitializeGamePieces(int palette);
    virtual void ReinitializeGamePieces(int palette);
    virtual void UpdatePalette(int palette);
    virtual void SetupBlockCovers();
    virtual void StartGame();
    virtual void ChangeGameState(eGameState state);
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    // The board container's rectangle on screen, scaled.
    virtual TZ2::Rectangle_t<float> GetGameBoardRect();
    virtual bool RespondToClick(const TZ2::Point_t<float>& point);
    virtual bool ProcessClickOnGameBoard(const TZ2::Point_t<float>& point, int type);
    virtual int UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup);
    virtual int HighlightBlocksAt(const TZ2::Point_t<float>& point, int type);
    virtual void EmptyTheGrid();
    virtual void MarkToRemove(int row, int column, int colour);
    virtual int CheckForPowerup();
    virtual void CheckForPowerupBonus(int type, int count);
    virtual int CalculateAllClearBonusScore();
    // Fills the next feed cell; true.
    virtual bool AddBlock();
    virtual bool FillingLastRow();
    virtual int GetNextBlockType(int a, int b);
    virtual void GetTopAndBottomRow(int& top, int& bottom);
    virtual bool AllBlocksGone();
    virtual bool AdjustScore(int count, bool bigChunkAllowed, float x, float y, int& score);
    virtual int CalculateBigChunkBonus(int base);
    virtual void RemoveBlocks(int type);
    virtual void SetLevelParameters();
    // A hook nothing calls: no level is a bonus level unless a caller makes it one.
    virtual void CheckForBonusLevel();
    // Counts a line; true when the level is complete.
    virtual bool NextLine();
    // True when no block of the field is still on its way to its cell,
    // warped blocks flying to the board included.
    virtual bool AllBlocksHaveReachedDestination();
    // Ends the fall and slide flags once every block has arrived, and closes
    // columns again; true when it did.
    virtual bool UpdateMovement();
    // A block that fell one row of a step fall has arrived at its cell.
    virtual void CheckForBlockFall(int row, int column);
    // Drops every block above a hole at once (the flag is for derived boards);
    // true when something falls.
    virtual bool SetBlocksFalling(bool powerup);
    virtual void OnTempBlockDoneFalling(BlockSprite* block);
    // Closes emptied columns toward the centre; true when something slides.
    virtual bool SetBlocksShifting();
    virtual int CheckMaxShiftLeft(int column, int distance);
    virtual int CheckMaxShiftRight(int column, int distance);
    virtual void OnTempBlockDoneShifting(BlockSprite* block);
    // One row of the step fall over the whole board; true when something fell.
    virtual bool RelapseOneRow();
    // One column of the step shift; true when something moved.
    virtual bool ShiftOneColumn();
    virtual bool CanMoveLeft(int row, int column, int margin);
    virtual bool CanMoveRight(int row, int column, int margin);
    // The destination sprite takes the source's look and moves from the
    // source cell to its own; the grid value moves with it.
    virtual void MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, ePositionMode mode, int delay);
    virtual void BlockCoverMouseDown(bool top);
    virtual void AdvanceLine(bool fromCover);
    virtual bool IsSafeToAddRow();
    virtual void HeartBeat();
    // True when every cell was already empty.
    virtual bool ClearGrid();
    virtual void ResetGrid(bool animate);
    virtual int FindRandomGroup(TZ2::Point_t<int>& point);
    virtual int FindBiggestGroup(TZ2::Point_t<int>& point);
    virtual int FindBiggestGroupInTallestColumn(TZ2::Point_t<int>& point);
    virtual bool SimulateClick(TZ2::Point_t<float> point);
    // The centre of the first (false) or second (true) cover on screen.
    virtual TZ2::Point_t<float> GetBlockCoverLoc(bool second);
    void SetRemoveFlag(int row, int column) override;
    void ClearRemoveFlag(int row, int column) override;
    int GetRemoveFlag(int row, int column) override;
    int GetGridValue(int row, int column) override;
    virtual void SetupNextHeartBeat();
    virtual void ClearCustomModifiers();
    virtual void MoveBlocksUpOneRow();
    virtual void GameOver();
    // Bottom cover first, top cover second; either may be null.
    virtual void AssignBlockCovers(BlockCover* bottom, BlockCover* top);
    virtual void LevelComplete(bool flag);
    virtual void PlinxAllBlocksOnGameOver();
    virtual void PlinxRowOnGameOver(int row);
    virtual void FillInEmptySpacesOnLevelComplete(bool flag);
    virtual void AnimateBonusBlock(BlockSprite* block);
    virtual void ShowToughBlockBreaking(BlockSprite* block);
    virtual void ShakeColumnsTouchingTop();
    virtual void ShowAllClearBling();
    virtual void AnimateBlockComingInAtStartOfLevel(BlockSprite* block, int row, int column);
    virtual void PushUpRowFromSpaceBar();
    // The two-way feed calls this after every push, but no behaviour is
    // defined for it: it does nothing.
    virtual void UpdateAntiBoredomAlgorithm();

    // ---- Level progression and end sequences ----
    // The quest speed-up after a counted line, by the lines done so far.
    virtual void CheckForSpeedUp(int linesDone);
    // Adds a colour when the lines done are one of the quest's colour lines.
    virtual void CheckForColorIncrease(int linesDone);
    virtual void ShowCleanSweepBroom();

    // ---- Hover, feed and danger helpers of the click and feed rules ----
    // The hover highlight: marks what a click at the point would take and
    // shows it; lone blocks that a click would not take stay unlit.
    virtual void DoHighlighting(const TZ2::Point_t<float>& point, int type);
    // Lights the marked cells, unlights the others, and clears every mark.
    virtual void HighlightBlocks();
    virtual bool IsValidMove();
    virtual void DecrementLinesLeft();
    virtual void CheckToStopBlocksFromShaking();
    virtual void StopAllBlocksFromShaking();
    virtual void CreateBelowRowLine(int row);
    virtual void HideBelowRowLine(int row);
    virtual void CheckSecondaryBelowRow();
    // Passed to the scene; while the hourglass runs only the warnings are.
    virtual void PlaySoundNode(const std::string& name, bool restart);
    virtual void StopSoundNode(const std::string& name, bool flag);
    virtual void ResetIcicleTips();
    virtual void ShowBlockBreakingWithSuperbomb(BlockSprite* block);
    virtual void ShowBlockBreakingWithColorbomb(BlockSprite* block);
    virtual void ShowTypicalBlockBreaking(BlockSprite* block);
    // The name of this board's heartbeat animation; a mode board may give its own prefix.
    virtual std::string GetHeartBeatName() const;

    // ---- Falls and slides ----
    // One block's drop by rows (downward toward row 0, else upward) on a
    // temporary sprite; the grid moves at once.
    void AnimateBlockFalling(int row, int column, int rows, bool downward);
    // One column's slide by distance columns on temporary sprites.
    void AnimateColumnShifting(int column, int distance, bool leftward);
    // The step shift of the stack at the row and the run of stacks beyond it.
    void MoveLeft(int row, int column, int margin);
    void MoveRight(int row, int column, int margin);
    const std::vector<TZ2::SmartPtr<BlockSprite>>& GetTempBlocks() const { return m_TempBlocks; }

    // ---- Power-ups ----
    // The patterns: each marks the cells its power-up reaches from the cell.
    void ColorBombToRemove(int row, int column, int colour);
    void ColorSwapperToRemove(int row, int column, int colour);
    void SuperBombToRemove(int row, int column);
    void WarpBombToRemove(int row, int column);
    // Hands the sprites of the marked blocks, the clicked one excepted, to the
    // scene, which throws copies of them onto its other board.
    void WarpRemovableBlocks(int row, int column);
    // Exchanges blocks at random; while blocks move it retries every 75 ms.
    void ScrambleBoard();
    // Holds the feed for 7 s; a second one restarts the time.
    void StartHourglassPowerup();
    void StopHourglassPowerup();
    bool IsHourglassActive() const { return m_HourglassActive; }
    // The hourglass timer's animation, which the pause holds and play resumes.
    std::string GetHourglassTimerName() const;
    // Kind 80 (super bomb) or 40 (colour bomb) shakes the board in 35 ms
    // steps; another kind only puts it back at rest.
    void ShakeBoard(int kind);
    void ChangeBlockToToughBlock(int row, int column);
    // A random block that is no bomb becomes tough; false when none is found.
    bool AddToughBlock();
    // The power-ups' particle effects at the cell.
    void ShowColorBombExplosion(int row, int column);
    void ShowColorSwapperExplosion(int row, int column);
    void ShowHourglassExplosion(int row, int column);
    void ShowScramblerExplosion(int row, int column);
    void ShowWarpBombExplosion(int row, int column);
    void ShowGravityBombExplosion(int row, int column);
    bool IsFalling() const { return m_BlocksFalling; }
    bool IsShifting() const { return m_BlocksShifting; }
    // Whether a beat is scheduled and has neither fired nor been stopped.
    bool IsHeartBeatPending() const;

    // ---- Cell states the rules ask about ----
    bool IsSlimed(int row, int column) const override;
    bool IsFrozen(int row, int column) const override;
    bool IsMoving(int row, int column) const override;

    // ---- Cells ----
    // The grid only; the sprite is not touched.
    void SetGridValue(int row, int column, int type);
    BlockSprite* GetBlockSprite(int row, int column) const;
    int CountBlock(int type) const;
    int CountBlock(int type, TZ2::Point_t<int>& point) const;
    int CountRemovableBlocks() const;
    void ResetRemovableBlocks();
    std::vector<TZ2::Point_t<int>> GetEmptyGridLocations() const;

    // ---- Geometry ----
    // The cell under a screen point, clamped into the grid.
    void GetBlockRowColumn(int& row, int& column, const TZ2::Point_t<float>& point) const;
    TZ2::Point_t<float> GetScreenCoordinatesFromRowColumn(int row, int column, bool centre) const;
    // PLACE puts the sprite there at once; the other modes animate it (time below 0: the mode's default).
    void PositionBlock(BlockSprite* block, int row, int column, ePositionMode mode, int delay, int time);
    float GetBlockWidth() const;
    float GetBlockHeight() const;

    // ---- State ----
    bool BlocksMoving() const { return m_BlocksShifting || m_BlocksFalling || m_BlocksMoving; }
    // Playing, and the numbers 9, 10, 11, 16 and 17, which the feed counts as
    // playing though no scene sets them.
    static bool IsPlayingState(eGameState state);
    // The scene the board is played in: its host.
    void SetParentScene(iBoardHost* scene) { m_ParentScene = scene; }
    iBoardHost* GetParentScene() const { return m_ParentScene; }
    void SetLevel(int level) { m_Level = level; }
    int GetLevel() const { return m_Level; }
    // The board's own count of lines; the play scene evens it out across boards.
    int GetLinesLeft() const { return m_LinesLeft; }
    void SetLinesLeft(int lines) { m_LinesLeft = lines; }
    void SetAI(bool ai);
    bool IsAI() const { return m_IsAI; }
    void ActivatePlaceablePowerup(int type) { m_PlaceablePowerup = type; }
    void SetScrambleDone() { m_BlocksMoving = false; }
    // Keeps the feed from pushing a row until movement ends.
    void SetNoNewRowFlag() { m_BlocksFalling = true; }
    bool IsCursorOverBoard() const { return m_CursorOverBoard; }
    int GetAestheticMode() const;
    // The block strip of a palette that the board's block sprites draw:
    // "GAME_BLOCK_<palette>", with "_SMALL" in aesthetic mode 2. A board with
    // strips of its own answers here, so that the sprites need not know it.
    virtual std::string GetBlockStripName(int palette) const;
    bool ActiveAI() const;
    void FadeOutBlocks();
    void SetAllBlockOverlaysAnimating();
    // Once per game; the block sprites call it during the puzzle drop-in.
    virtual void PlayPuzzleDropInSound();
    void SetQuestLevel(bool quest) { m_IsQuestLevel = quest; }
    void SetBonusLevel(bool bonus);
    // Where the board and its blocks draw random numbers; null: the engine's generator.
    void SetRandomSource(iRandomSource* source) { m_Random = source ? source : &GlobalRandomSource::Instance(); }
    iRandomSource& GetRandomSource() const { return *m_Random; }

    int GetRows() const { return m_Rows; }
    int GetColumns() const { return m_Columns; }
    int GetPalette() const { return m_Palette; }
    // How many block colours the board deals at the moment.
    int GetNumColors() const { return m_NumColors; }
    eGameState GetGameState() const { return m_GameState; }
    float GetScale() const { return m_Scale; }
    const BoardModel& GetModel() const { return m_Model; }
    BoardModel& GetModel() { return m_Model; }
    const std::vector<TZ2::SmartPtr<BlockSprite>>& GetBlockSprites() const { return m_BlockSprites; }
    TZ2::Sprite* GetGameBoardContainer() const { return m_GameBoardContainer.get(); }
    TZ2::Sprite* GetShakeContainer() const { return m_ShakeContainer.get(); }
    TZ2::GameNode* GetEffectsNode() const { return m_EffectsNode.get(); }
    BlockCover* GetBlockCover(bool second) const;
    const MapNodeData& GetGameData() const { return m_GameData; }

protected:
    // One step of the board shake; false once it has come to rest.
    bool ShakeBoardStep(int kind);
    // Whether the point's cell lies in the field (not the feed row).
    bool ClickIsOnTheField(const TZ2::Point_t<float>& point);
    BoardGeometry Geometry() const;
    // One board on screen: the bottom cover takes the player's clicks (not the
    // computer's), the top one is neither shown nor used.
    void SetupSingleBoardCovers();
    // Each column whose feed cell holds a block moves up a row, rows top down
    // to bottom (never the feed row itself).
    void PushColumnsUp(int top, int bottom);
    // Empties the feed row and starts feeding it again from the left.
    void ClearFeedRow();
    // The game ends with the blocks at the top marked to go.
    void GameOverWithTopRowMarked();
    // A warning sound (not for the computer) and shaking columns when the
    // next row would not fit.
    void WarnIfBlocksAtTop();
    // The field as the pure rules see it.
    BoardRules::Field GetField();
    // Marks every marked-in-the-grid cell count.
    int CountMarkedCells();
    // The hover highlight again where the pointer (or the opponent's cursor) is.
    void RefreshHover();
    // The opening of every board's beat: the next beat is scheduled unless the
    // board is stopped and nothing moves.
    void KeepHeartBeating();
    // The same, then false unless the board is playing; else the movement is
    // updated and true.
    bool BeginPlayingBeat();
    // One step of the feed's countdown while the feed runs (no hourglass, or a
    // cover held); true when it has run out. A countdown that starts at 0 also
    // counts as running out.
    bool FeedCountdownRunsOut();
    // The steps of a click's update: a removal (returns the bonus to show;
    // base gets a power-up's score), the clicked block's centre before it
    // goes, a power-up's own sound and effect, a group's score and sound, the
    // all-clear award, and a click that removes nothing.
    int RemoveClickedGroup(const TZ2::Point_t<float>& point, int type, bool powerup, int count, int& base);
    TZ2::Point_t<float> ClickedBlockCentre(const TZ2::Point_t<float>& point);
    void ShowPowerupRemoval(int type, const TZ2::Point_t<float>& centre);
    int ScoreGroup(const TZ2::Point_t<float>& point, int count);
    int AwardAllClear();
    void RefuseClick(int type);
    // A particle effect of the library at a block's centre, on the board.
    void PlayEffectOnBlock(BlockSprite* block, const char* name, const char* section);
    // The cell a temporary sprite stood for takes its look again and shows;
    // the temporary sprite goes.
    void RestoreFromTempBlock(BlockSprite* temp);
    // Drops every fall and slide in flight, so that none lands on a grid
    // that was cleared meanwhile.
    void DiscardTempBlocks();
    // One stack of the step shift moves one column in the direction, cell by
    // cell while the neighbour is free.
    void StepStack(int row, int column, int direction);
    // A power-up's effect of the library at a cell, on the board.
    void PlayEffectOnCell(int row, int column, const char* name);
    // Marks every cell of the row (and with the flag of the column) that holds
    // a block other than a non-falling one.
    void MarkRowBlocks(int row, int column, bool withColumn);
    // The name of this board's scramble retry animation.
    std::string GetScrambleName() const;
    // Whether the player has already completed the node being played.
    bool IsCurrentNodeCompleted() const;
    // Breaks every icicle piece from the row down in the column.
    void BreakIcicleColumn(int row, int column);
    // Speed-ups and colour increases after a counted line while lines remain.
    void AdvanceLevelProgress();
    bool IsTwoBoardGame() const;
    // A step that calls the host's method, cancelled with the host's node; null without a host.
    std::shared_ptr<TZ2::ModifierFunction> CallHost(void (iBoardHost::*method)()) const;

    iBoardHost* m_ParentScene = nullptr;
    int m_Palette = -1;
    bool m_IsAI = false;
    int m_Rows = 0;
    int m_Columns = 0;
    // The grid, remove flags and cell marks.
    BoardModel m_Model;
    std::vector<TZ2::SmartPtr<BlockSprite>> m_BlockSprites;
    std::vector<TZ2::SmartPtr<BlockSprite>> m_TempBlocks;
    TZ2::SmartPtr<TZ2::Sprite> m_GameBoardContainer;
    TZ2::SmartPtr<TZ2::Sprite> m_ShakeContainer;
    TZ2::SmartPtr<TZ2::GameNode> m_EffectsNode;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_SuperBombEffect;
    TZ2::SmartPtr<TZ2::Sprite> m_BelowRowLine;
    TZ2::SmartPtr<BlockCover> m_BlockCover1;
    TZ2::SmartPtr<BlockCover> m_BlockCover2;
    float m_Scale = 1.0f;
    // The level, lines left, speed, colours and the lines of the last speed-up
    // and the next colour are the level's LevelRules::Progress, a base.
    bool m_IsQuestLevel = false;
    bool m_IsBonusLevel = false;
    eGameState m_GameState = eGameState::READY;
    int m_StartRows = 0;
    int m_FeedCountdown = 0;
    int m_FeedPosition = 0;
    int m_SpeedUpLines[4] = {0, 0, 0, 0};
    int m_ColorIncreaseLines[3] = {0, 0, 0};
    // A quest level's power-up draw weights, by a power-up row's weight index.
    int m_PowerupWeights[Powerups::WEIGHT_COUNT] = {};
    int m_BlocksSincePowerup = 0;
    int m_PowerupMissCounter = 0;
    int m_PowerupsFed = 0;
    int m_BlocksFed = 0;
    int m_LastColorBombColor = -1;
    int m_LastColorSwapColor = -1;
    int m_PlaceablePowerup = -1;
    bool m_BlocksFalling = false;
    bool m_BlocksShifting = false;
    bool m_BlocksMoving = false;
    bool m_HourglassActive = false;
    int m_CoverHeld = 0;
    bool m_LastCoverPressed = false;
    bool m_HeartBeatStopped = false;
    bool m_NewGame = false;
    bool m_DropInSoundPlayed = false;
    TZ2::Point_t<float> m_LastMousePosition{-1.0f, -1.0f};
    bool m_CursorOverBoard = false;
    // Millisecond clock readings; differences wrap modulo 2^32.
    uint32_t m_LastMouseDownTime = 0;
    uint32_t m_LastGoodClickTime = 0;
    int m_QuickClicks = 0;
    int m_ShakeSteps = -1;
    MapNodeData m_GameData;
    iRandomSource* m_Random;
    // The one pending beat: its group and the timer step that fires it.
    std::weak_ptr<TZ2::ModifierGroup> m_BeatGroup;
    std::weak_ptr<TZ2::ModifierRepeat> m_BeatTimer;
    // Set by a beat that asks for the next one while its timer fires.
    bool m_BeatRearmed = false;
};
