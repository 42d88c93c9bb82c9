/*
 * Builds the two boards of the double scenes, scaled alike at one height, and gives each its own
 * covers from the scene's children.
 */
#include "scenes/SceneGameDouble.h"

#include <string>

#include "main/BlockCover.h"
#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const float DOUBLE_SCALE = 0.68f;
const float DOUBLE_X[2] = {243.0f, 636.0f};
const float DOUBLE_Y = 143.0f;
} // namespace

template <class Board>
void SceneGameDouble<Board>::CreateDoubleBoards(GameBoardBase* first, GameBoardBase* second)
{
    GameBoardBase* boards[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        // Cover names count from 1, the arrays from 0: board 0 takes the covers ending in "_1".
        const std::string n = std::to_string(i + 1);
        GameBoardBase* board = AddBoard(boards[i], DOUBLE_SCALE, DOUBLE_X[i], DOUBLE_Y, false);
        board->AssignBlockCovers(ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_BOTTOM_" + n),
                                 ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_TOP_" + n));
    }
}

// The template's body is here and not in the header, so a scene over another board class needs its
// own line to link.
template class SceneGameDouble<GameBoardClassic>;
template class SceneGameDouble<GameBoardRelapse>;
template class SceneGameDouble<GameBoardStrategy>;
template class SceneGameDouble<GameBoardContinuous>;
