#!/bin/bash
# The pair check on a small source tree of its own: the board's moves stand
# in a .cpp of another name, and only through it does the board include the
# rules that include the board. The check must name that pair, and only it:
# the board with its block sprites is allowed.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support/source-tree.sh"
write main/Board.h '#pragma once' 'class Board' '{' '};'
write main/Board.cpp '#include "main/Board.h"'
write main/BoardMoves.cpp '#include "main/Board.h"' '#include "main/Rules.h"' 'void Board::Move() {}'
write main/Rules.h '#pragma once' '#include "main/Board.h"'
write main/GameBoardBase.h '#pragma once' 'class GameBoardBase' '{' '};'
write main/GameBoardBase.cpp '#include "main/GameBoardBase.h"' '#include "main/BlockSprite.h"'
write main/BlockSprite.h '#pragma once' 'class BlockSprite' '{' '};'
write main/BlockSprite.cpp '#include "main/BlockSprite.h"' '#include "main/GameBoardBase.h"'
if said=$(bash "$here/CheckModelPairs.sh" "$tree" 2>&1); then
    echo "CheckModelPairsFixture: the board and the rules include each other, and the check passed" >&2
    exit 1
fi
if [ "$said" != "CheckModelPairs: Board.h ~ Rules.h: these classes of main/ include each other" ]; then
    echo "CheckModelPairsFixture: the check should name only the board and the rules; it said:" >&2
    echo "$said" >&2
    exit 1
fi
