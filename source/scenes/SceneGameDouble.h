#pragma once

#include "scenes/SceneGameBase.h"

// The double modes: the player plays two boards of one kind side by side,
// with one score and one lines count; there is no computer opponent. Each
// scene differs from the play scene only in the boards it builds and, for
// strategy, in how used lines are counted.
template <class Board>
class SceneGameDouble : public SceneGameBase
{
public:
    void SetProperties(TZ2::PropertyNode* node) override { SceneGameBase::SetProperties(node); }
    void Setup(const TZ2::LuaVar&) override {}
    void OnInitialize() override { SceneGameBase::OnInitialize(); }
    void OnActivate() override { SceneGameBase::OnActivate(); }
    // Two boards scaled to 0.68 at (243, 143) and (636, 143), each with its own pair of covers.
    void CreateGameBoards() override { CreateDoubleBoards(new Board(), new Board()); }

protected:
    void CreateDoubleBoards(GameBoardBase* first, GameBoardBase* second);
};
