/*
 * Runs the classic board on a grid of fixed size, leaving the table given to its setup unread.
 */
#include "main/GameBoardMoon.h"

GameBoardMoon::GameBoardMoon() = default;

GameBoardMoon::~GameBoardMoon() = default;

void GameBoardMoon::SetProperties(TZ2::PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardMoon::Setup(const TZ2::LuaVar&) {}

void GameBoardMoon::AssignBoardConstants()
{
    m_Rows = ROWS;
    m_Columns = COLUMNS;
}
