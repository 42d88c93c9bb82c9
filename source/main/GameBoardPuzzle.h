#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/GameBoardBase.h"
#include "main/PuzzleFile.h"

class iPuzzleHost;

// The board of puzzle mode: a fixed 16 x 16 layout from the level's puzzle
// file to clear completely. Nothing is fed or pushed; moves are counted and
// can be undone, and the stored solution can be demonstrated move by move
// with the clicked group outlined.
class GameBoardPuzzle : public GameBoardBase
{
public:
    using Move = PuzzleFile::Move;
    using Grid = PuzzleFile::Grid;

    GameBoardPuzzle();
    ~GameBoardPuzzle() override;

    // ---- Overrides of the base board ----
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void Initialize(int palette) override;
    void AssignBoardConstants() override;
    void InitializeBoardStructures() override;
    void CreateContainers() override;
    void InitializeNewGame() override;
    void ChangeGameState(eGameState state) override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    int UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup) override;
    void MarkToRemove(int row, int column, int colour) override;
    int CalculateAllClearBonusScore() override;
    int GetNextBlockType(int row, int column) override;
    void GetTopAndBottomRow(int& top, int& bottom) override;
    bool AdjustScore(int count, bool bigChunkAllowed, float x, float y, int& score) override;
    int CalculateBigChunkBonus(int base) override;
    void CheckForBonusLevel() override;
    void AdvanceLine(bool fromCover) override;
    void HeartBeat() override;
    void PlinxAllBlocksOnGameOver() override;
    void FillInEmptySpacesOnLevelComplete(bool flag) override;
    void ShowToughBlockBreaking(BlockSprite* block) override;
    void ShakeColumnsTouchingTop() override;
    void ShowAllClearBling() override;
    void AnimateBlockComingInAtStartOfLevel(BlockSprite* block, int row, int column) override;
    std::string GetHeartBeatName() const override;
    // Tells the puzzle play scene how many moves solved the level.
    virtual void CheckSecondaryGeniusSolution(int moves);

    // ---- The puzzle file ----
    // Reads the level's file; nothing for a negative level. A missing or
    // unreadable file leaves the layout empty, with one stderr line.
    void LoadPuzzleLevelData();
    // Reads the bytes as a puzzle file; the source names it in messages.
    bool ParsePuzzleDataBuffer(const char* bytes, size_t count, const std::string& source = "buffer");
    // The reading steps one at a time, on lines already split: cleaning every
    // line, then the header lines at the index, each advancing it by one. An
    // index past the lines reads nothing and still advances.
    static void RemoveAllComments(TZ2::TZVector<TZ2::UTF8String>& lines);
    void ParseVersionNumber(const TZ2::TZVector<TZ2::UTF8String>& lines, int& index);
    void ParsePuzzleName(const TZ2::TZVector<TZ2::UTF8String>& lines, int& index);
    // Hands the palette, clamped into 0 to 8, to the play scene.
    void ParsePaletteNumber(const TZ2::TZVector<TZ2::UTF8String>& lines, int& index);
    // The quest land whose node's puzzle a quest level reads.
    void SetLandNumber(int land) { m_LandNumber = land; }
    // The name of the file LoadPuzzleLevelData reads; empty for none.
    std::string GetPuzzleFileName() const;

    // ---- Moves, undo and hints ----
    bool HasSolution() const { return !m_Solution.empty(); }
    void ShowNextPuzzleHint();
    // The hint command: false during a demonstration, while a hint is
    // pending or without hints left; else takes one hint.
    bool ShowPuzzleHint();
    void UndoPuzzleMove();
    // Every block sprite on its cell at once, with the current grid's type.
    void ShowCurrentPuzzleGrid();
    void AddMove(const TZ2::Point_t<int>& cell);
    void AddPuzzleGrid();
    void StoreBetterSolution();
    void CheckForImprovedSolution();
    void ClearInitialPuzzleState();
    void DoPuzzleHintClick();
    // Outlines the group a click at the screen point would take.
    void DoHintHighlighting(const TZ2::Point_t<float>& point);
    void DoBlockGlow();
    void TurnOffGlow();
    void UpdateNumberOfMoves();
    int LoadPuzzleColor(int row, int column) const;

    float GetPuzzleVersion() const { return m_PuzzleVersion; }
    const Grid& GetInitialPuzzleGrid() const { return m_InitialPuzzleGrid; }
    void SetInitialPuzzleGrid(const Grid& grid) { m_InitialPuzzleGrid = grid; }
    const std::vector<Move>& GetSolution() const { return m_Solution; }
    void SetSolution(const std::vector<Move>& solution) { m_Solution = solution; }
    const std::vector<Move>& GetMovesMade() const { return m_MovesMade; }
    int GetNumberOfMoves() const { return m_NumberOfMoves; }
    size_t GetUndoDepth() const { return m_UndoGrids.size(); }
    bool IsShowingHint() const { return m_ShowingHint; }
    bool IsHintPending() const { return m_HintPending; }
    int GetHintIndex() const { return m_HintIndex; }
    // The outline sprite of a lattice point: kind 0 corner, 1 vertical,
    // 2 horizontal; null out of range or before Initialize.
    TZ2::Sprite* GetOutlineSprite(int kind, int row, int column) const;
    // The image name the outline piece shows, empty while it is hidden.
    std::string GetOutlineImage(int kind, int row, int column) const;

private:
    // The current grid as a file grid.
    Grid CurrentGrid() const;
    void SetGlow(int kind, int row, int column, const std::string& image);
    void PlaceOutlineSprites();
    // The puzzle scene when it is the current main scene.
    iPuzzleHost* PuzzleScene() const;

    float m_PuzzleVersion = 2.0f;
    Grid m_InitialPuzzleGrid;
    std::vector<Grid> m_UndoGrids;
    std::vector<int> m_UndoScores;
    std::vector<Move> m_Solution;
    std::vector<Move> m_MovesMade;
    int m_NumberOfMoves = 0;
    int m_HintIndex = 0;
    bool m_ShowingHint = false;
    bool m_HintPending = false;
    int m_LookColumn = -1;
    int m_LookRow = -1;
    int m_LandNumber = 0;
    // The score the board has given in this attempt; undo shows an earlier one.
    int m_Score = 0;
    // Where the demonstrated click lands, on screen.
    TZ2::Point_t<float> m_HintPoint;
    // [kind][row * 17 + column]: corners, verticals, horizontals.
    std::array<std::vector<TZ2::SmartPtr<TZ2::Sprite>>, 3> m_Outline;
    std::array<std::vector<std::string>, 3> m_OutlineImages;
};
