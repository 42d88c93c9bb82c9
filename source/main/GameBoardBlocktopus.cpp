/*
 * Passes properties straight to the classic board and gives Setup an empty body of its own.
 */
#include "main/GameBoardBlocktopus.h"

GameBoardBlocktopus::GameBoardBlocktopus() = default;

GameBoardBlocktopus::~GameBoardBlocktopus() = default;

void GameBoardBlocktopus::SetProperties(TZ2::PropertyNode* node) { GameBoardClassic::SetProperties(node); }

void GameBoardBlocktopus::Setup(const TZ2::LuaVar&) {}
