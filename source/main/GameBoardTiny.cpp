/*
 * Fixes the grid's size and chooses the small block images, and hands its other setup steps on to
 * the classic board.
 */
#include "main/GameBoardTiny.h"

#include "utils/GameConstants.h"

GameBoardTiny::GameBoardTiny() = default;

GameBoardTiny::~GameBoardTiny() = default;

void GameBoardTiny::SetProperties(TZ2::PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardTiny::Setup(const TZ2::LuaVar&) {}

void GameBoardTiny::Initialize(int palette) { GameBoardClassic::Initialize(palette); }

void GameBoardTiny::AssignBoardConstants()
{
    m_Rows = ROWS;
    m_Columns = COLUMNS;
}

void GameBoardTiny::SetupBlockCovers() { GameBoardClassic::SetupBlockCovers(); }

std::string GameBoardTiny::GetBlockResourceName(int palette) const
{
    // The palette number stands between prefix and suffix, so palette 2 gives
    // "GAME_BLOCK_2_SMALL".
    return IMAGE_GAME_BLOCK_PREFIX + std::to_string(palette) + IMAGE_GAME_BLOCK_SMALL_SUFFIX;
}
