#pragma once

// What a quest level record's -1 stands for in its lines, start rows, speed
// and colours: the board's own defaults. The map tool reads them too, so that
// its checks count a -1 as the board will play it.
namespace QuestLevelDefaults
{
constexpr int LINES = 1;
constexpr int START_ROWS = 5;
constexpr int SPEED = 4;
constexpr int COLOURS = 3;
} // namespace QuestLevelDefaults
