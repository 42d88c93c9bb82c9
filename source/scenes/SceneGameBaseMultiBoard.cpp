// Effects across the boards of a multi-board game: the flash of a board
// whose blocks touch the top, and the warp of blocks onto the other board.
// A single board never flashes; the multi-board effects are not built yet.
#include "scenes/SceneGameBase.h"

void SceneGameBase::FlashBoard(bool, GameBoardBase*) {}

void SceneGameBase::WarpBlocks(GameBoardBase*, const std::vector<BlockSprite*>&) {}

void SceneGameBase::OnWarpAnimationDone(BlockSprite*) {}
