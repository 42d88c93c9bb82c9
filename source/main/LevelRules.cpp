/*
 * Sets how a level gets harder and which block is fed next. A level number becomes a LevelRow,
 * from a table at first and by formula later. As lines are cleared, QuickPlayLine or QuestSpeedUp
 * count the speed number down, never below 1, and report what happened in a Step. QuickPlayBlock
 * and QuestBlock choose the blocks; what they remember between calls lives in the caller's
 * DrawCounters, so the same one must be passed each time.
 */
#include "main/LevelRules.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "main/BlockTypes.h"

namespace LevelRules
{
namespace
{
// Levels 1 to 12 of a single board; later levels follow a formula.
const LevelRow SINGLE_BOARD[] = {
    {25, 12, 3, 5, 0}, {30, 10, 3, 6, 6}, {30, 8, 3, 7, 15}, {30, 9, 4, 6, 0},   {35, 8, 4, 7, 7},   {50, 7, 4, 8, 10},
    {50, 6, 4, 8, 12}, {75, 6, 4, 8, 15}, {75, 5, 4, 6, 20}, {100, 5, 4, 6, 20}, {100, 4, 4, 8, 20}, {100, 4, 4, 8, 25},
};
// Levels 1 to 14 of a two-board game.
const LevelRow TWO_BOARDS[] = {
    {15, 13, 3, 5, 0}, {20, 12, 3, 6, 0}, {22, 10, 3, 7, 0}, {25, 11, 4, 6, 0}, {30, 10, 4, 6, 0},
    {40, 9, 4, 6, 0},  {45, 8, 4, 6, 0},  {50, 8, 4, 6, 0},  {55, 7, 4, 5, 0},  {60, 7, 4, 5, 0},
    {60, 6, 4, 6, 0},  {65, 5, 4, 6, 0},  {70, 5, 4, 7, 0},  {70, 4, 4, 7, 0},
};
const int SINGLE_ROWS = static_cast<int>(sizeof(SINGLE_BOARD) / sizeof(SINGLE_BOARD[0]));
const int TWO_BOARD_ROWS = static_cast<int>(sizeof(TWO_BOARDS) / sizeof(TWO_BOARDS[0]));
const int MAX_COLOURS_ADDED = 5; // a colour is added only up to 6 in all
const int ALMOST_COMPLETE_LINES = 3;
const int COLOUR_REDRAWS = 101;
const int QUEST_DRAW = 10000;

// a × level + b without overflow for any level a profile may hold.
int LinearLines(int a, int level, int b)
{
    // The product is formed in 64 bits and capped at the top only: 50 × 50,000,000 - 500 would not
    // fit an int and becomes INT_MAX.
    const int64_t lines = static_cast<int64_t>(a) * level + b;
    return static_cast<int>(std::min<int64_t>(lines, INT_MAX));
}

// The last colour drawn for a row of several types.
int& LastColour(DrawCounters& c, const Powerups::Powerup& row)
{
    return row.type == BLOCK_COLOR_SWAP ? c.lastColourSwap : c.lastColourBomb;
}
} // namespace

LevelRow SingleBoardLevel(int level)
{
    level = std::max(level, 1);
    if (level <= SINGLE_ROWS)
        return SINGLE_BOARD[level - 1];
    // Level 13, the first past the table, gives 50 × 13 - 500 = 150 and 2 × 13 - 17 = 9.
    return {LinearLines(50, level, -500), 4, 5, 8, LinearLines(2, level, -17)};
}

LevelRow TwoBoardLevel(int level)
{
    level = std::max(level, 1);
    if (level <= TWO_BOARD_ROWS)
        return TWO_BOARDS[level - 1];
    return {LinearLines(25, level, -285), level <= 17 ? 5 : 4, 5, 7, 0};
}

int SpeedUpInterval(bool twoBoards) { return twoBoards ? 10 : 20; }

Step QuickPlayLine(Progress& p, bool twoBoards)
{
    Step step;
    // The comparison is strict: with an interval of 20 and the last speed-up at 50 lines left, the
    // next is due at 29, not 30.
    const bool intervalDone = p.m_LinesAtLastSpeedUp - p.m_LinesLeft > p.m_SpeedUpInterval;
    const bool canSpeedUp = p.m_Speed > 2 || (p.m_Speed == 2 && p.m_Level > 12 && p.m_LinesLeft <= 39);
    if (intervalDone && canSpeedUp)
    {
        --p.m_Speed;
        p.m_LinesAtLastSpeedUp = p.m_LinesLeft;
    }
    else if (p.m_LinesLeft <= ALMOST_COMPLETE_LINES && p.m_LinesAtLastSpeedUp > 0 && p.m_Speed > 1)
    {
        step.almostComplete = true;
        // Zero marks the final speed-up as done. It blocks this branch from then on, and the
        // interval test can no longer pass either.
        p.m_LinesAtLastSpeedUp = 0;
        --p.m_Speed;
    }
    // Needs an exact match, so a count that jumps past the line adds no colour.
    if (!twoBoards && p.m_LinesLeft == p.m_ColorIncreaseLine && p.m_NumColors <= MAX_COLOURS_ADDED)
    {
        ++p.m_NumColors;
        step.colourAdded = true;
    }
    return step;
}

Step QuestSpeedUp(Progress& p, const int (&speedUpLines)[4], int linesDone)
{
    Step step;
    // Entries of 0 are unused and must not match when no line is done yet.
    const auto reached = [linesDone](int line) { return line > 0 && line == linesDone; };
    const bool atSpeedUpLine = std::any_of(std::begin(speedUpLines), std::end(speedUpLines), reached);
    if (atSpeedUpLine && p.m_Speed > 1)
    {
        // A listed line takes precedence over the final speed-up, which stays pending for a later
        // line.
        --p.m_Speed;
    }
    else if (p.m_LinesLeft <= ALMOST_COMPLETE_LINES && p.m_LinesAtLastSpeedUp >= 1 && p.m_Speed > 1)
    {
        step.almostComplete = true;
        p.m_LinesAtLastSpeedUp = 0;
        --p.m_Speed;
    }
    return step;
}

bool QuestColourIncrease(int& colours, const int (&colourLines)[3], int linesDone)
{
    const auto reached = [linesDone](int line) { return line > 0 && line == linesDone; };
    const bool atColourLine = std::any_of(std::begin(colourLines), std::end(colourLines), reached);
    // Unlike QuickPlayLine, this sets no upper limit on the colours.
    if (atColourLine)
        ++colours;
    return atColourLine;
}

int DrawColour(iRandomSource& random, int colours) { return 2 * random.GetInt(0, colours); }

int DrawColourUnlike(iRandomSource& random, int colours, int first, int& last)
{
    int colour = first;
    // Draws again only on a repeat. The limit ends the loop when the source can give just one
    // colour, and the repeat is then accepted.
    for (int redraw = 0; colour == last && redraw < COLOUR_REDRAWS; ++redraw)
        colour = DrawColour(random, colours);
    last = colour;
    return colour;
}

int QuickPlayBlock(iRandomSource& random, int colours, int colour, int powerup, DrawCounters& c)
{
    if (powerup == -1)
    {
        ++c.blocksSincePowerup;
        return colour;
    }
    const Powerups::Powerup* row = Powerups::Find(powerup);
    // Only the first type of a row is accepted; anything else falls back to the plain colour and
    // leaves the counters alone.
    if (!row || row->type != powerup || row->fed == Powerups::FED_NEVER)
        return colour;
    if (row->fed == Powerups::FED_POWERUP)
        ++c.powerupsFed;
    else if (row->fed == Powerups::FED_PLAIN)
        ++c.blocksSincePowerup;
    // A row of several types holds one per colour, so the colour is added to its first type.
    if (row->end - row->type > 1)
        return row->type + DrawColourUnlike(random, colours, colour, LastColour(c, *row));
    return powerup;
}

int QuestFrequencies::Of(int type) const
{
    const int index = Powerups::WeightIndex(type);
    return index < 0 ? 0 : weights[index];
}

void QuestFrequencies::Set(int type, int weight)
{
    const int index = Powerups::WeightIndex(type);
    if (index >= 0)
        weights[index] = weight;
}

int QuestBlock(iRandomSource& random, int colours, const QuestFrequencies& f, bool opponent, DrawCounters& c)
{
    const int colour = DrawColour(random, colours);

    // The rarest power-up sets when misses start to count; without one below
    // 1000 it counts as 1000. The tough block is no power-up draw and does not count.
    int rarest = 1000;
    for (const Powerups::Powerup* row : Powerups::InQuestTurn())
        if (f.weights[row->weight] > 0)
            rarest = std::min(rarest, f.weights[row->weight]);
    // With a rarest weight of 200, misses start to count after more than 800 blocks without a
    // power-up.
    if (c.blocksSincePowerup > 1000 - rarest)
        ++c.missCounter;

    if (f.Of(BLOCK_TOUGH) > 0 && random.GetInt(0, QUEST_DRAW) <= f.Of(BLOCK_TOUGH) * 10)
    {
        ++c.blocksSincePowerup;
        return BLOCK_TOUGH;
    }
    // After a power-up resets the count to 0, at least four other blocks follow before the next
    // can be drawn.
    if (c.blocksSincePowerup <= 3)
    {
        ++c.blocksSincePowerup;
        return colour;
    }
    for (const Powerups::Powerup* row : Powerups::InQuestTurn())
    {
        const int frequency = f.weights[row->weight];
        // Each row in turn gets its own draw. Weight 20 with 30 misses wins on a draw up to 30 × 5
        // + 20 × 10 = 350, so misses raise the odds. Skipped rows use up no random number.
        if ((opponent && row->questPlayerOnly) || frequency <= 0 ||
            random.GetInt(0, QUEST_DRAW) > c.missCounter * 5 + frequency * 10)
            continue;
        int type = row->type;
        if (row->end - row->type > 1)
            type += DrawColourUnlike(random, colours, colour, LastColour(c, *row));
        // Both counters restart, which brings the odds back to the bare weights.
        c.blocksSincePowerup = 0;
        c.missCounter = 0;
        if (row->fed == Powerups::FED_POWERUP)
            ++c.powerupsFed;
        return type;
    }
    ++c.blocksSincePowerup;
    return colour;
}
} // namespace LevelRules
