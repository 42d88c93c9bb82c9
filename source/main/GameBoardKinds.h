#pragma once

#include "main/GameModes.h"

class GameBoardBase;

// Maps a mode row's board kind to its board class, for the scenes that build
// the boards; the rows themselves know no board class.
namespace GameBoardKinds
{
// A new board of the kind, holding no reference yet; null for NONE.
GameBoardBase* New(GameModes::eBoardKind kind);
} // namespace GameBoardKinds
