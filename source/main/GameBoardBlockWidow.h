#pragma once

#include <list>

#include "core/SmartPtr.h"
#include "main/GameBoardRelapse.h"
#include "math/Point.h"

namespace TZ2
{
class Sprite;
} // namespace TZ2

class BoardModel;
class iRandomSource;

// The player's board of the block widow battle: a relapse board on which the
// boss lays webs over 3 by 3 patches of cells. A webbed cell takes no click
// and never joins a group. Webs belong to cells (the board's cell marks, 1
// for webbed), so blocks that move under a web are stuck and blocks that
// leave one are free again.
class GameBoardBlockWidow : public GameBoardRelapse
{
public:
    static constexpr int WEB_SIZE = 3;
    // The search gives up at this many overlaps.
    static constexpr int WEB_OVERLAP_RETRIES = 101;
    static constexpr int WEB_FADE_IN_MS = 150;
    static constexpr int WEB_FADE_OUT_MS = 300;
    // The main scene's group of the web timers; the battle's pause leaves it running.
    static const char* const GROUP_WEBS;       // "AnimatingBlockWidowAttack"
    static const char* const IMAGE_SPIDER_WEB; // "IMAGE_SPIDER_WEB"
    static const char* const SECTION;          // "scenegameblockwidowboss"
    static const char* const KEY_WEB_DURATION; // "BLOCKWIDOW_WEB_DURATION"

    GameBoardBlockWidow();
    ~GameBoardBlockWidow() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Initialize(int palette) override;
    // A webbed cell is a click on nothing.
    int HighlightBlocksAt(const TZ2::Point_t<float>& point, int type) override;
    // The relapse walk, which neither marks nor crosses a webbed cell.
    void MarkToRemove(int row, int column, int colour) override;

    // Looks for a web place and marks its nine cells; place gets the top row
    // (x) and the left column (y). No sprite is made.
    bool AddSpiderWeb(TZ2::Point_t<int>& place);
    // The web's sprite over the place (top row, left column) and its timer.
    void ShowWeb(TZ2::Point_t<int> place);
    // Ends the oldest web and frees the place's cells.
    void RemoveWeb(TZ2::Point_t<int> place);

    bool IsWebbed(int row, int column) const;
    const std::list<TZ2::SmartPtr<TZ2::Sprite>>& GetSpiderWebs() const { return m_SpiderWebs; }

    // The place search on a grid: patches drawn between the field's rows,
    // rows top..bottom + 2 for the top row and columns 0..columns - 4 for the
    // left one; a patch without blocks is drawn again (at most rows x columns
    // times in a row), one that overlaps a web restarts the count, and the
    // 101st overlap ends the search. On success the nine cell marks are 1.
    static bool FindWebPlace(BoardModel& model, int top, int bottom, iRandomSource& random, TZ2::Point_t<int>& place);

private:
    // Oldest first.
    std::list<TZ2::SmartPtr<TZ2::Sprite>> m_SpiderWebs;
};
