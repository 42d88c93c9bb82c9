#pragma once

#include <functional>

#include "main/BoardModel.h"
#include "main/Powerups.h"

// The rules of a level's set-up, its speed and colour progression and the
// draw of fed blocks, without sprites, clock or scene: the board hands them
// its members and its random source, and tests call them on literal values.
namespace LevelRules
{
// One row of a quick-play level table. The colour line is the lines-left
// count at which a colour is added (0: none during the level).
struct LevelRow
{
    int lines = 0;
    int speed = 0;
    int colours = 0;
    int startRows = 0;
    int colourLine = 0;
};

// The rows of the single-board and two-board tables; a level below 1 (a
// damaged profile's) reads row 1.
LevelRow SingleBoardLevel(int level);
LevelRow TwoBoardLevel(int level);
// Lines done between two speed-ups in quick play.
int SpeedUpInterval(bool twoBoards);

// Speed and colour counters of a running level. A board is one, under these
// names, so that the rules work on the board's own counters.
struct Progress
{
    int m_Level = 1;
    int m_LinesLeft = 0;
    int m_Speed = 30;
    int m_NumColors = 6;
    int m_LinesAtLastSpeedUp = 0;
    int m_SpeedUpInterval = 0;
    // The line count left at which quick play adds a colour.
    int m_ColorIncreaseLine = 0;
};

// What one counted line changed.
struct Step
{
    bool almostComplete = false; // "SOUND_LEVEL_ALMOST_COMPLETE" is due
    bool colourAdded = false;
};

// Quick play, after a counted line while lines remain.
Step QuickPlayLine(Progress& progress, bool twoBoards);
// The quest speed-up for the lines done so far.
Step QuestSpeedUp(Progress& progress, const int (&speedUpLines)[4], int linesDone);
// Adds a colour when the lines done are one of the colour lines.
bool QuestColourIncrease(int& colours, const int (&colourLines)[3], int linesDone);

// How many cells of a block type the grid holds.
using BlockCounter = std::function<int(int type)>;

// A plain colour: 2 × a number in [0, colours).
int DrawColour(iRandomSource& random, int colours);
// A colour other than the last one, redrawn from the first at most 101
// times; the result becomes the last.
int DrawColourUnlike(iRandomSource& random, int colours, int first, int& last);

// The draw counters a fed block changes.
struct DrawCounters
{
    int blocksSincePowerup = 0;
    int missCounter = 0;
    int powerupsFed = 0;
    int lastColourBomb = -1;
    int lastColourSwap = -1;
};

// Turns a colour and the power-up draw's answer into the fed block.
int QuickPlayBlock(iRandomSource& random, int colours, int colour, int powerup, DrawCounters& counters);

// Draw frequencies of a quest level, in tenths of a percent, by a power-up
// row's weight index.
struct QuestFrequencies
{
    int weights[Powerups::WEIGHT_COUNT] = {};

    // The weight of a type; 0 for a type without one.
    int Of(int type) const;
    // Sets the weight of a type that has one.
    void Set(int type, int weight);
};

// A quest level's fed block; the opponent's board never gets warp bombs or swappers.
int QuestBlock(iRandomSource& random, int colours, const QuestFrequencies& frequencies, bool opponent,
               DrawCounters& counters);
} // namespace LevelRules
