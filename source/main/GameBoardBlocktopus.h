#pragma once

#include "main/GameBoardClassic.h"

// The board of the blocktopus battle: a classic board in every way; the boss
// turns its blocks tough from the scene.
class GameBoardBlocktopus : public GameBoardClassic
{
public:
    GameBoardBlocktopus();
    ~GameBoardBlocktopus() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
};
