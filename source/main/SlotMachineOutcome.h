#pragma once

#include "core/TZVector.h"

namespace TZ2
{
class BasicProperties;
class Rand;
} // namespace TZ2

// The slot machine's outcome: it decides a spin before any reel moves. It
// rolls the scatter and every pay line against probability ranges from the
// tuning store, builds a board of 5 reels by 3 rows that shows those wins (and,
// as far as it can, no others), and prices what a board shows. What is paid is
// what AnalyzeBoard finds on the final board, not what was rolled.
//
// Icons: 0 scatter, 1 wild, 2 to 4 bombs, 5 to 7 blocks (the frames of the
// reels' icon image). A board is [reel][row], row 0 at the top, -1 for a cell
// still empty while it is built. Result codes, one per line (entry line - 1),
// better wins higher: 0 three blocks, 1 three bombs, 2 four blocks, 3 four
// bombs, 4 five blocks, 5 five bombs, 6 the scatter (first entry only), -1 none.
//
// The slot scene owns one, sets the played lines, the bet and the number of
// icon kinds, and forwards to it. Main thread only.
class SlotMachineOutcome
{
public:
    static constexpr int REELS = 5;
    static constexpr int ROWS = 3;
    static constexpr int LINES = 5;
    static constexpr int SCATTER = 0;
    static constexpr int WILD = 1;
    static constexpr int RESULT_SCATTER = 6;
    // Boards need three different icons from 2 upwards on reels 0, 2 and 4.
    static constexpr int MIN_ICON_KINDS = 5;
    // Attempts at filling around the wins before the last board stands.
    static constexpr int FILL_ATTEMPTS = 300;
    // Draws of one icon before the last draw stands: only reached with fewer
    // icon kinds than MIN_ICON_KINDS, where the draw-until loops cannot end.
    static constexpr int DRAW_CAP = 200;
    // Losing boards drawn before the last one stands, for the same reason.
    static constexpr int LOSS_BOARD_CAP = 200;

    typedef int Board[REELS][ROWS];

    // One rolled line win.
    struct LineWin
    {
        int m_Line = -1;   // 1 to 5
        int m_Result = -1; // code 0 to 5
        int m_Icon = -1;   // the icon placed; -1 until the win is placed
    };

    // Draws come from the generator (the global one in the game).
    explicit SlotMachineOutcome(TZ2::Rand& random);

    // ---- Settings the scene gives ----
    // Lines 1 to numLines are played (0 to 5).
    void SetNumLines(int numLines) { m_NumLines = numLines; }
    int GetNumLines() const { return m_NumLines; }
    void SetBetPerLine(int bet) { m_BetPerLine = bet; }
    int GetBetPerLine() const { return m_BetPerLine; }
    // The frame count of the reels' icon image; below 1 counts as 1. Fewer
    // than MIN_ICON_KINDS is said once on stderr.
    void SetNumIconKinds(int kinds);
    int GetNumIconKinds() const { return m_NumIconKinds; }
    // Whether boards can be built as they must be; the scene keeps the spin
    // switch disabled otherwise.
    bool CanBuildBoards() const { return m_NumIconKinds >= MIN_ICON_KINDS; }

    // ---- The spin ----
    // Reads the probability keys (percentages) of the float table; a missing
    // key reads 0 and makes its win impossible.
    void StoreProbabilityRanges(TZ2::BasicProperties& properties);
    // The board comes in with every cell -1 and goes out complete. The first
    // spin is the forced three-bomb win on line 1, and nothing is rolled.
    void DetermineSlotResult(Board board, bool firstSpin);
    void AssignFinalSlotResultArray(const Board board);
    const Board& GetFinalSlotResult() const { return m_FinalSlotResult; }
    // Fills the five result codes the board shows.
    void AnalyzeBoard(const Board board, int* results) const;
    // A win among the played lines.
    bool QuickCheckForWin(const int* results) const;
    static bool QuickCheckForScatterWin(const int* results) { return results[0] == RESULT_SCATTER; }
    // Entries of all five lines that are not -1.
    static int CountWins(const int* results);
    // The coins one win pays: its payout key of the integer table times the
    // bet per line (the scatter too); 0 for any other code or a missing key.
    int PayOutCoins(int code, TZ2::BasicProperties& properties) const;

    // ---- Rolls ----
    int RollForLineWin(int draw) const;
    bool RollForScatterWin();

    // ---- Layout ----
    // The rolled wins, best code first, the higher line first among equals.
    TZ2::TZVector<LineWin> CreateWinPriority(const int* results) const;
    // Places the wins in priority order; a win that cannot be placed has all
    // three fields -1 in the returned list.
    TZ2::TZVector<LineWin> GenerateWinLayout(const int* results, Board board);
    bool GenerateStraightRowWin(int code, int line, Board board, TZ2::TZVector<int>& usedIcons);
    bool GenerateFourthLineWin(int code, Board board, TZ2::TZVector<int>& usedIcons);
    bool GenerateFifthLineWin(int code, Board board, TZ2::TZVector<int>& usedIcons);
    // A bomb icon enters the used list at once; a block icon only when its
    // placement succeeds (the generators add it). -1 for a code outside 0 to 5.
    int GetIconToUseInWin(int code, TZ2::TZVector<int>& usedIcons);
    static bool ColumnContains(const Board board, int reel, int icon);
    // Turns an occupied cell of a win into a wild when the rules allow it.
    static bool TryToResolveConflict(Board board, int row, int reel, int icon);
    // Fills every empty cell so that the board shows the placed wins and, as
    // far as FILL_ATTEMPTS allow, no others.
    void FillBoardAroundWins(Board board, TZ2::TZVector<LineWin> wins);
    // A board with no win on a played line; with scatters (at most two)
    // unless noScatter.
    void GenerateLossLayout(Board board, bool noScatter);
    void PlaceAScatterOrTwo(Board board);
    // A losing board without scatters, then three on three different reels.
    void PopulateScatterWin(Board board);

    // ---- One line at a time ----
    int AnalyzeStraightRow(const Board board, int row) const;
    int AnalyzeFourthLine(const Board board) const;
    int AnalyzeFifthLine(const Board board) const;
    bool AnalyzeForScatterWin(const Board board) const;

    // ---- Tables ----
    // The row of a line (1 to 5) on a reel; -1 for any other line.
    static int GetRowFromLine(int line, int reel);
    // The run length of a code; -1 for codes other than 0 to 5.
    static int GetNumberOfIconsToUseInWin(int code);
    // The code of a run of an icon; -1 for scatter, wild or a run below 3.
    static int GetResult(int icon, int run);
    static bool IsABombIcon(int icon) { return icon >= 2 && icon <= 4; }
    static bool IsABlockIcon(int icon) { return icon >= 5 && icon <= 7; }

    // ---- Thresholds, for the scene and the tests ----
    int GetScatterThreshold() const { return m_ScatterThreshold; }
    int GetFiveBombThreshold() const { return m_FiveBombThreshold; }
    int GetFourBombThreshold() const { return m_FourBombThreshold; }
    int GetThreeBombThreshold() const { return m_ThreeBombThreshold; }
    int GetFiveBlockThreshold() const { return m_FiveBlockThreshold; }
    int GetFourBlockThreshold() const { return m_FourBlockThreshold; }
    int GetThreeBlockThreshold() const { return m_ThreeBlockThreshold; }
    int GetLineWinThreshold() const { return m_LineWinThreshold; }

    // Attempts the last filling made (1 to FILL_ATTEMPTS; 0 after a spin that
    // built a losing or scatter board), and whether its board shows exactly
    // the placed wins.
    int GetLastFillAttempts() const { return m_LastFillAttempts; }
    bool GetLastFillSucceeded() const { return m_LastFillSucceeded; }

private:
    // The code a line shows.
    int AnalyzeLine(const Board board, int line) const;
    // Places one win along the line (steps shared by the three generators).
    bool PlaceLineWin(int code, int line, Board board, TZ2::TZVector<int>& usedIcons);
    // Draws candidates until accept holds or DRAW_CAP draws were made; the
    // last draw stands then, said once on stderr.
    template <class Accept>
    int DrawUntil(const TZ2::TZVector<int>& candidates, Accept accept);
    template <class Accept>
    int DrawUntil(int lo, int hi, Accept accept);
    void ReportCap(const char* what);

    TZ2::Rand& m_Random;
    int m_ScatterThreshold = -1;
    int m_FiveBombThreshold = -1;
    int m_FourBombThreshold = -1;
    int m_ThreeBombThreshold = -1;
    int m_FiveBlockThreshold = -1;
    int m_FourBlockThreshold = -1;
    int m_ThreeBlockThreshold = -1;
    int m_LineWinThreshold = -1;
    int m_NumLines = 0;
    int m_BetPerLine = 0;
    int m_NumIconKinds = 8;
    Board m_FinalSlotResult = {};
    int m_LastFillAttempts = 0;
    bool m_LastFillSucceeded = false;
    // Each kind of cap is said once per outcome.
    bool m_ReportedCap = false;
};
