#pragma once

#include <memory>

#include "sprite/Button.h"

class GameBoardBase;

// A feed-row cover of a board: pressing it hurries the feed. A press on the
// enabled cover goes to the board and nowhere else (no click sound, no
// pressed look); a disabled cover or a press outside it is the button's.
class BlockCover : public TZ2::Button
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    BlockCover();
    ~BlockCover() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;

    // The board's second cover is the top one.
    void SetTop(bool top) { m_Top = top; }
    bool IsTop() const { return m_Top; }
    // Set by the board's AssignBlockCovers; the board is not owned.
    void SetGameBoard(GameBoardBase* board) { m_GameBoard = board; }
    GameBoardBase* GetGameBoard() const { return m_GameBoard; }

protected:
    bool m_Top = false;
    GameBoardBase* m_GameBoard = nullptr;
};
