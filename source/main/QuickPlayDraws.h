#pragma once

#include "main/BoardModel.h"
#include "main/LevelRules.h"
#include "main/ModeRules.h"
#include "main/Powerups.h"

// Quick play's power-up draws, one per kind of board: each gives a power-up
// type to feed or -1 for a plain block, and resets the count of plain blocks
// since the last power-up as it says. They are kept together, so that a new
// power-up takes its place in every draw here; the first levels and line
// counts they read come from the rows' tuning keys.
namespace QuickPlayDraws
{
// The base board's draw.
int Base(iRandomSource& random, int level, int speed, int& blocksSincePowerup, const LevelRules::BlockCounter& count);

// The classic board's draw; firstLevels holds the rows' classic levels.
int Classic(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
            int& blocksSincePowerup, const LevelRules::BlockCounter& count);

// The relapse board's draw; firstLevels holds the rows' relapse levels.
int Relapse(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
            int& blocksSincePowerup, const LevelRules::BlockCounter& count);

// The strategy board's draw; firstLevels holds the rows' strategy levels. It
// has no hourglass and no row bomb.
int Strategy(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
             int& blocksSincePowerup, const LevelRules::BlockCounter& count);

// The continuous game's draw at the lines done; firstLines holds the rows'
// continuous line counts.
int Continuous(iRandomSource& random, int level, int speed, int lines, bool twoBoards,
               const Powerups::ByRow& firstLines, ModeRules::DrawState& state, const LevelRules::BlockCounter& count);

// The countdown game's draw, by the rows pushed so far.
int Countdown(iRandomSource& random, int rowsPushed, ModeRules::DrawState& state);
} // namespace QuickPlayDraws
