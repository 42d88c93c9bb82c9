/*
 * Builds the icon board of a slot machine spin and reads wins back from a board.
 * StoreProbabilityRanges turns tuning percentages into thresholds, so it has to run before
 * DetermineSlotResult rolls against them. A winning spin goes from rolled result codes through
 * GenerateWinLayout, which puts down the runs, to FillBoardAroundWins, which fills the cells still
 * at -1 and checks the outcome with AnalyzeBoard. Losing and scatter boards both start from
 * GenerateLossLayout. The redraw loops are capped, so a board comes out even when nothing fits.
 */
#include "main/SlotMachineOutcome.h"

#include <string>

#include "io/BasicProperties.h"
#include "math/Rand.h"
#include "platform/Platform.h"
#include "utils/GameData.h"

using namespace TZ2;

namespace
{
// Rows of each line on reels 0 to 4.
const int LINE_ROWS[SlotMachineOutcome::LINES][SlotMachineOutcome::REELS] = {
    {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
};

// Payout keys by result code.
const char* const PAYOUT_KEYS[] = {"3_BLOCK_PAYOUT", "3_BOMB_PAYOUT", "4_BLOCK_PAYOUT", "4_BOMB_PAYOUT",
                                   "5_BLOCK_PAYOUT", "5_BOMB_PAYOUT", "SCATTER_PAYOUT"};

// A percentage of the tuning store as parts of 10,000. The product is formed in
// single precision on purpose: 0.29 then gives 29, not 28.
int PartsOfTenThousand(BasicProperties& properties, const char* key)
{
    const float percent = TuningFloatEntered(properties, key);
    const float scaled = percent * 100.0f;
    // Written as a negated test so that a NaN, which fails every comparison, lands here too and
    // never reaches the cast to int.
    if (!(scaled >= 0.0f))
    {
        Platform::OutputDebugString(std::string("SlotMachineOutcome: float \"") + key + "\" is " +
                                    std::to_string(percent) + ", not a percentage; it counts as 0\n");
        return 0;
    }
    if (scaled > 10000.0f)
    {
        Platform::OutputDebugString(std::string("SlotMachineOutcome: float \"") + key + "\" is " +
                                    std::to_string(percent) + ", above 100; it counts as 100\n");
        return 10000;
    }
    return static_cast<int>(scaled);
}

bool ReelHolds(const SlotMachineOutcome::Board board, int reel, int icon)
{
    // Empty cells hold -1 and so match no icon.
    return board[reel][0] == icon || board[reel][1] == icon || board[reel][2] == icon;
}

// Icons 0 to kinds - 1 without the wild and the excluded ones. The scatter is
// never excluded, so the list is never empty.
TZVector<int> Candidates(int kinds, const TZVector<int>& excluded)
{
    TZVector<int> candidates;
    for (int icon = 0; icon < kinds; ++icon)
        if (icon != SlotMachineOutcome::WILD && !excluded.contains(icon))
            candidates.push_back(icon);
    return candidates;
}

// Draws of the scatter, over one filling: every draw counts before it is
// tested, and once more than two were drawn a scatter is refused.
class ScatterCounter
{
public:
    bool Allows(int icon)
    {
        if (icon != SlotMachineOutcome::SCATTER)
            return true;
        // Counts draws and not placed icons, so a scatter that the caller then refuses for another
        // reason still uses up one of the two.
        ++m_Count;
        return m_Count <= 2;
    }

private:
    int m_Count = 0;
};
} // namespace

SlotMachineOutcome::SlotMachineOutcome(Rand& random) : m_Random(random) {}

void SlotMachineOutcome::SetNumIconKinds(int kinds)
{
    // At least one kind is kept so that the candidate lists in FillBoardAroundWins still have an
    // icon to draw.
    m_NumIconKinds = kinds < 1 ? 1 : kinds;
    if (m_NumIconKinds < MIN_ICON_KINDS)
        Platform::OutputDebugString("SlotMachineOutcome: the icon image has " + std::to_string(m_NumIconKinds) +
                                    " kinds; boards need at least " + std::to_string(MIN_ICON_KINDS) +
                                    ", so no spin can be built\n");
}

// ---- The spin ----

void SlotMachineOutcome::StoreProbabilityRanges(BasicProperties& properties)
{
    m_ScatterThreshold = PartsOfTenThousand(properties, "SCATTER_PROBABILITY") - 1;
    // The ranges lie end to end on the scale of 0 to 9999, each stored as its running sum less
    // one. With 1 percent for five bombs and 2 percent for four, the sums are 100 and 300 and the
    // thresholds 99 and 299, so RollForLineWin gives code 5 for draws 0 to 98 and code 3 for 99 to
    // 298.
    const int s1 = PartsOfTenThousand(properties, "5_BOMB_PROBABILITY");
    m_FiveBombThreshold = s1 - 1;
    const int s2 = s1 + PartsOfTenThousand(properties, "4_BOMB_PROBABILITY");
    m_FourBombThreshold = s2 - 1;
    const int s3 = s2 + PartsOfTenThousand(properties, "3_BOMB_PROBABILITY");
    m_ThreeBombThreshold = s3 - 1;
    const int s4 = s3 + PartsOfTenThousand(properties, "5_BLOCK_PROBABILITY");
    m_FiveBlockThreshold = s4 - 1;
    m_FourBlockThreshold = s4 + PartsOfTenThousand(properties, "4_BLOCK_PROBABILITY") - 1;
    // Builds on the value already one lower, so the last range is one wider.
    m_ThreeBlockThreshold = m_FourBlockThreshold + PartsOfTenThousand(properties, "3_BLOCK_PROBABILITY");
    m_LineWinThreshold = m_ThreeBlockThreshold;
}

// For a winning spin the cells must be -1 on entry, since any other value is taken for an icon
// already placed. A losing or scatter board overwrites them all.
void SlotMachineOutcome::DetermineSlotResult(Board board, bool firstSpin)
{
    m_LastFillAttempts = 0;
    m_LastFillSucceeded = false;
    int results[LINES] = {-1, -1, -1, -1, -1};
    if (firstSpin)
    {
        results[0] = 1;
        FillBoardAroundWins(board, GenerateWinLayout(results, board));
        return;
    }
    // The scatter is rolled first and settles the whole board, so no line is rolled after it.
    if (RollForScatterWin())
    {
        PopulateScatterWin(board);
        return;
    }
    // All five lines roll, but only the first m_NumLines decide whether the spin wins. When it
    // does, the rolled wins of the remaining lines are laid out as well.
    for (int line = 0; line < LINES; ++line)
        results[line] = RollForLineWin(m_Random.GetInt(0, 10000));
    if (QuickCheckForWin(results))
        FillBoardAroundWins(board, GenerateWinLayout(results, board));
    else
        GenerateLossLayout(board, false);
}

void SlotMachineOutcome::AssignFinalSlotResultArray(const Board board)
{
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            m_FinalSlotResult[reel][row] = board[reel][row];
}

void SlotMachineOutcome::AnalyzeBoard(const Board board, int* results) const
{
    // A scatter win replaces the line results: only entry 0 is written and the others keep what
    // the caller put there, so callers fill the array with -1 first.
    if (AnalyzeForScatterWin(board))
    {
        results[0] = RESULT_SCATTER;
        return;
    }
    for (int line = 1; line <= LINES; ++line)
        results[line - 1] = AnalyzeLine(board, line);
}

bool SlotMachineOutcome::QuickCheckForWin(const int* results) const
{
    // Looks at the lines in play only, unlike CountWins, which counts all five.
    for (int line = 0; line < m_NumLines && line < LINES; ++line)
        if (results[line] != -1)
            return true;
    return false;
}

int SlotMachineOutcome::CountWins(const int* results)
{
    int wins = 0;
    for (int line = 0; line < LINES; ++line)
        if (results[line] != -1)
            ++wins;
    return wins;
}

int SlotMachineOutcome::PayOutCoins(int code, BasicProperties& properties) const
{
    // Codes run from 0 to RESULT_SCATTER and index the key table directly, so the order of the
    // keys must follow the codes. No win, -1, pays nothing.
    if (code < 0 || code > RESULT_SCATTER)
        return 0;
    return TuningIntEntered(properties, PAYOUT_KEYS[code]) * m_BetPerLine;
}

// ---- Rolls ----

int SlotMachineOutcome::RollForLineWin(int draw) const
{
    // The tests go from the lowest range upward, so their order matters: each one relies on the
    // earlier ranges having returned already. If every probability is 0, all thresholds are -1 and
    // any draw ends here.
    if (draw > m_LineWinThreshold)
        return -1;
    if (draw < m_FiveBombThreshold)
        return 5;
    if (draw < m_FourBombThreshold)
        return 3;
    if (draw < m_ThreeBombThreshold)
        return 1;
    if (draw < m_FiveBlockThreshold)
        return 4;
    if (draw < m_FourBlockThreshold)
        return 2;
    if (draw <= m_ThreeBlockThreshold)
        return 0;
    return -1;
}

bool SlotMachineOutcome::RollForScatterWin() { return m_Random.GetInt(0, 10000) < m_ScatterThreshold; }

// ---- Layout ----

TZVector<SlotMachineOutcome::LineWin> SlotMachineOutcome::CreateWinPriority(const int* results) const
{
    int left[LINES];
    for (int line = 0; line < LINES; ++line)
        left[line] = results[line];
    TZVector<LineWin> priority;
    for (int pass = 0; pass < LINES; ++pass)
    {
        int best = 0;
        // The >= lets the later line win a tie.
        for (int line = 1; line < LINES; ++line)
            if (left[line] >= left[best])
                best = line;
        // Nothing is left to pick once the highest remaining entry is -1; the passes that follow
        // just run out.
        if (left[best] == -1)
            continue;
        LineWin win;
        win.m_Line = best + 1;
        win.m_Result = left[best];
        priority.push_back(win);
        left[best] = -1;
    }
    return priority;
}

TZVector<SlotMachineOutcome::LineWin> SlotMachineOutcome::GenerateWinLayout(const int* results, Board board)
{
    TZVector<int> usedIcons;
    TZVector<LineWin> wins = CreateWinPriority(results);
    for (LineWin& win : wins)
    {
        bool placed = false;
        if (win.m_Line >= 1 && win.m_Line <= 3)
            placed = GenerateStraightRowWin(win.m_Result, win.m_Line, board, usedIcons);
        else if (win.m_Line == 4)
            placed = GenerateFourthLineWin(win.m_Result, board, usedIcons);
        else if (win.m_Line == 5)
            placed = GenerateFifthLineWin(win.m_Result, board, usedIcons);
        // PlaceLineWin adds its icon last, so the end of the list is the icon of this win. A win
        // that could not be placed is blanked instead, and FillBoardAroundWins then neither stops
        // nor counts it.
        if (placed)
            win.m_Icon = usedIcons[usedIcons.size() - 1];
        else
            win.m_Line = win.m_Result = win.m_Icon = -1;
    }
    return wins;
}

bool SlotMachineOutcome::GenerateStraightRowWin(int code, int line, Board board, TZVector<int>& usedIcons)
{
    if (line < 1 || line > 3)
        return false;
    return PlaceLineWin(code, line, board, usedIcons);
}

bool SlotMachineOutcome::GenerateFourthLineWin(int code, Board board, TZVector<int>& usedIcons)
{
    return PlaceLineWin(code, 4, board, usedIcons);
}

bool SlotMachineOutcome::GenerateFifthLineWin(int code, Board board, TZVector<int>& usedIcons)
{
    return PlaceLineWin(code, 5, board, usedIcons);
}

bool SlotMachineOutcome::PlaceLineWin(int code, int line, Board board, TZVector<int>& usedIcons)
{
    const int icon = GetIconToUseInWin(code, usedIcons);
    if (icon < 0)
        return false;
    // The run always starts at reel 0, as AnalyzeLine counts it.
    const int run = GetNumberOfIconsToUseInWin(code);
    // The run is tried on a copy, so a conflict on a later reel leaves no half-placed run on the
    // board.
    Board copy;
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            copy[reel][row] = board[reel][row];
    for (int reel = 0; reel < run; ++reel)
    {
        const int row = GetRowFromLine(line, reel);
        if (copy[reel][row] == -1)
            copy[reel][row] = icon;
        else if (!TryToResolveConflict(copy, row, reel, icon))
            return false;
    }
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            board[reel][row] = copy[reel][row];
    usedIcons.push_back(icon);
    return true;
}

int SlotMachineOutcome::GetIconToUseInWin(int code, TZVector<int>& usedIcons)
{
    if (code < 0 || code > 5)
        return -1;
    // Odd codes are bomb wins and draw icons 2 to 4; even codes are block wins and draw icons 5 to
    // 7.
    const bool bomb = code % 2 == 1;
    const int first = bomb ? 2 : 5;
    int icon = first + m_Random.GetInt(0, 3);
    // More wins than the three icons of a group can be asked for, so the search for an unused one
    // is bounded; after 1000 redraws a used icon stands.
    for (int draws = 1; draws < 1001 && usedIcons.contains(icon); ++draws)
        icon = first + m_Random.GetInt(0, 3);
    // A bomb is reserved as soon as it is chosen, even if its line then cannot be placed; a block
    // is reserved only by PlaceLineWin on success.
    if (bomb)
        usedIcons.push_back(icon);
    return icon;
}

bool SlotMachineOutcome::ColumnContains(const Board board, int reel, int icon) { return ReelHolds(board, reel, icon); }

bool SlotMachineOutcome::TryToResolveConflict(Board board, int row, int reel, int icon)
{
    // A crossing cell can be shared only by turning it into a wild, which continues both runs.
    // That cannot work on reel 0, where AnalyzeLine takes the icon that names the run, and a reel
    // gets no second wild.
    if (reel == 0 || board[reel][row] == icon || ColumnContains(board, reel, WILD))
        return false;
    board[reel][row] = WILD;
    return true;
}

// Tests each drawn icon exactly once, which matters because the accept function may count its
// calls. After DRAW_CAP draws the last icon is returned although it was refused. The candidates
// must not be empty.
template <class Accept>
int SlotMachineOutcome::DrawUntil(const TZVector<int>& candidates, Accept accept)
{
    int icon = candidates[m_Random.GetInt(0, candidates.size())];
    for (int draws = 1; !accept(icon); ++draws)
    {
        if (draws >= DRAW_CAP)
        {
            ReportCap("an icon draw");
            break;
        }
        icon = candidates[m_Random.GetInt(0, candidates.size())];
    }
    return icon;
}

// The same search over the range lo to hi - 1 instead of a list.
template <class Accept>
int SlotMachineOutcome::DrawUntil(int lo, int hi, Accept accept)
{
    int icon = m_Random.GetInt(lo, hi);
    for (int draws = 1; !accept(icon); ++draws)
    {
        if (draws >= DRAW_CAP)
        {
            ReportCap("an icon draw");
            break;
        }
        icon = m_Random.GetInt(lo, hi);
    }
    return icon;
}

void SlotMachineOutcome::ReportCap(const char* what)
{
    // Reported once per object, so a badly sized icon set does not flood the log on each spin.
    if (m_ReportedCap)
        return;
    m_ReportedCap = true;
    Platform::OutputDebugString(std::string("SlotMachineOutcome: ") + what + " found nothing fitting with " +
                                std::to_string(m_NumIconKinds) + " icon kinds; the last draw stands\n");
}

void SlotMachineOutcome::FillBoardAroundWins(Board board, TZVector<LineWin> wins)
{
    TZVector<int> winIcons;
    for (const LineWin& win : wins)
        if (win.m_Line != -1)
            winIcons.push_back(win.m_Icon);
    // A stopper may not be the icon of any placed win, or it could lengthen a run; the other cells
    // may use those icons, since the check at the end catches an extra win.
    const TZVector<int> stoppers = Candidates(m_NumIconKinds, winIcons);
    const TZVector<int> fillers = Candidates(m_NumIconKinds, TZVector<int>());

    // The board with only the placed runs on it, to which each failed attempt returns.
    Board layout;
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            layout[reel][row] = board[reel][row];

    // One counter serves all attempts, so scatters drawn for a rejected board still count in the
    // next one.
    ScatterCounter scatters;
    m_LastFillSucceeded = false;
    for (m_LastFillAttempts = 1;; ++m_LastFillAttempts)
    {
        // Stoppers end every placed run exactly at its length.
        for (const LineWin& win : wins)
        {
            if (win.m_Line == -1)
                continue;
            int reel = 0;
            // Finds the first empty cell along the line. For a run of three that is reel 3, or a
            // later reel when another win already occupies that cell.
            while (reel < REELS && board[reel][GetRowFromLine(win.m_Line, reel)] != -1)
                ++reel;
            // The line is full, so there is no cell left for a stopper.
            if (reel == REELS)
                continue;
            const int icon = DrawUntil(stoppers, [&](int c) {
                // Asked before the reel test and kept in a variable, so that short-circuiting
                // cannot skip the count.
                const bool scatterAllowed = scatters.Allows(c);
                return scatterAllowed && !ReelHolds(board, reel, c);
            });
            board[reel][GetRowFromLine(win.m_Line, reel)] = icon;
        }
        for (int reel = 0; reel < REELS; ++reel)
            for (int row = 0; row < ROWS; ++row)
            {
                if (board[reel][row] != -1)
                    continue;
                const int icon = DrawUntil(fillers, [&](int c) {
                    const bool scatterAllowed = scatters.Allows(c);
                    if (!scatterAllowed || ReelHolds(board, reel, c))
                        return false;
                    // Reel 1 must not continue a run that reel 0 starts.
                    if (reel == 1 && row == 1)
                        return !ReelHolds(board, 0, c);
                    if (reel == 1)
                        return board[0][row] != c;
                    return true;
                });
                board[reel][row] = icon;
            }
        int results[LINES] = {-1, -1, -1, -1, -1};
        AnalyzeBoard(board, results);
        // Compares the number of wins over all five lines, so an accidental extra line rejects the
        // board.
        if (CountWins(results) == winIcons.size())
        {
            m_LastFillSucceeded = true;
            return;
        }
        // After the last attempt the board stays as filled, and m_LastFillSucceeded remains false
        // to tell the caller.
        if (m_LastFillAttempts >= FILL_ATTEMPTS)
            return;
        for (int reel = 0; reel < REELS; ++reel)
            for (int row = 0; row < ROWS; ++row)
                board[reel][row] = layout[reel][row];
    }
}

void SlotMachineOutcome::GenerateLossLayout(Board board, bool noScatter)
{
    for (int boards = 1;; ++boards)
    {
        for (int reel = 0; reel < REELS; ++reel)
        {
            // No scatter, and wilds only on the second and fourth reels.
            const int lo = reel % 2 == 0 ? 2 : 1;
            // ReelHolds looks at all three cells, so on a redraw the old icons of rows not yet
            // replaced are refused as well.
            for (int row = 0; row < ROWS; ++row)
                board[reel][row] = DrawUntil(lo, m_NumIconKinds, [&](int c) { return !ReelHolds(board, reel, c); });
        }
        int results[LINES] = {-1, -1, -1, -1, -1};
        AnalyzeBoard(board, results);
        // Only lines in play have to lose; a run on another line is left standing.
        if (!QuickCheckForWin(results))
            break;
        if (boards >= LOSS_BOARD_CAP)
        {
            ReportCap("a losing board");
            break;
        }
    }
    // Scatters come after the check because the drawn board has none; at most two are added, one
    // short of a scatter win.
    if (!noScatter)
        PlaceAScatterOrTwo(board);
}

void SlotMachineOutcome::PlaceAScatterOrTwo(Board board)
{
    const int d = m_Random.GetInt(0, 100);
    // Of the 100 draws, 0 to 49 add no scatter, 50 to 80 add one and 81 to 99 add two. Both may
    // land on the same cell and then show as one.
    const int count = d < 50 ? 0 : d <= 80 ? 1 : 2;
    for (int i = 0; i < count; ++i)
    {
        const int row = m_Random.GetInt(0, ROWS);
        const int reel = m_Random.GetInt(0, REELS);
        board[reel][row] = SCATTER;
    }
}

void SlotMachineOutcome::PopulateScatterWin(Board board)
{
    // Starts without scatters, so that the three placed below are the exact number
    // AnalyzeForScatterWin asks for.
    GenerateLossLayout(board, true);
    int lo = 0;
    int hi = 2;
    for (int i = 0; i < 3; ++i)
    {
        const int reel = m_Random.GetInt(lo, hi);
        const int row = m_Random.GetInt(0, ROWS);
        board[reel][row] = SCATTER;
        // Each scatter goes one or two reels to the right of the last, so the three reels always
        // differ. From reel 1 the next is 2 or 3. From reel 3 only reel 4 is left, and there hi
        // must be 5, because reel + 3 would allow a reel off the board.
        lo = reel + 1;
        hi = reel + 1 == 4 ? 5 : reel + 3;
    }
}

// ---- One line at a time ----

int SlotMachineOutcome::AnalyzeLine(const Board board, int line) const
{
    // The icon on reel 0 names the run, and a wild on a later reel stands in for it. Icons 5,
    // wild, 5, 3, 5 make a run of 3: the run ends at the first mismatch, whatever follows.
    const int first = board[0][GetRowFromLine(line, 0)];
    int run = 1;
    for (int reel = 1; reel < REELS; ++reel)
    {
        const int icon = board[reel][GetRowFromLine(line, reel)];
        if (icon != first && icon != WILD)
            break;
        ++run;
    }
    return GetResult(first, run);
}

int SlotMachineOutcome::AnalyzeStraightRow(const Board board, int row) const
{
    if (row < 0 || row >= ROWS)
        return -1;
    // Rows 1, 0 and 2 are lines 1, 2 and 3.
    const int line = row == 1 ? 1 : row == 0 ? 2 : 3;
    return AnalyzeLine(board, line);
}

int SlotMachineOutcome::AnalyzeFourthLine(const Board board) const { return AnalyzeLine(board, 4); }

int SlotMachineOutcome::AnalyzeFifthLine(const Board board) const { return AnalyzeLine(board, 5); }

bool SlotMachineOutcome::AnalyzeForScatterWin(const Board board) const
{
    int scatters = 0;
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            if (board[reel][row] == SCATTER)
                ++scatters;
    // Exactly three are needed; a board with four scatters is no scatter win.
    return scatters == 3;
}

// ---- Tables ----

int SlotMachineOutcome::GetRowFromLine(int line, int reel)
{
    // Callers use the result as an index without testing it, so they must pass a line from 1 to 5
    // and a reel on the board.
    if (line < 1 || line > LINES || reel < 0 || reel >= REELS)
        return -1;
    return LINE_ROWS[line - 1][reel];
}

int SlotMachineOutcome::GetNumberOfIconsToUseInWin(int code)
{
    // The inverse of GetResult: codes go in pairs of block and bomb for each run length, so the
    // two must change together.
    switch (code)
    {
    case 0:
    case 1:
        return 3;
    case 2:
    case 3:
        return 4;
    case 4:
    case 5:
        return 5;
    default:
        return -1;
    }
}

int SlotMachineOutcome::GetResult(int icon, int run)
{
    // Shorter runs win nothing, whatever the icon.
    if (run < 3 || run > 5)
        return -1;
    if (IsABombIcon(icon))
        return run == 3 ? 1 : run == 4 ? 3 : 5;
    if (IsABlockIcon(icon))
        return run == 3 ? 0 : run == 4 ? 2 : 4;
    // An icon that is neither bomb nor block wins no line at any length.
    return -1;
}
