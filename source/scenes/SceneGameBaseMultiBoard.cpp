// Effects across the boards of a multi-board game: the flash of a board
// whose blocks touch the top, and the warp of blocks onto the other board.
#include <string>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "main/GameBoardBase.h"
#include "math/Color.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"

using namespace TZ2;

// A board's position is added to this name, so each board's flash can be stopped without touching
// the others.
const char* const SceneGameBase::FLASH_NAME = "SceneGameBase::FlashBoard";
const char* const SceneGameBase::WARP_NAME = "WarpingBlocks";

namespace
{
const Color FLASH_RED(0xFFFF0000u);
const Color FLASH_WHITE(0xFFFFFFFFu);
const int FLASH_STEP_MS = 750;
const int WARP_FLIGHT_MS = 400;
} // namespace

// ---- Flash ----

void SceneGameBase::FlashBoard(bool on, GameBoardBase* board)
{
    // A single board has nothing to be told apart from, so it does not flash.
    if (m_Boards.size() == 1)
        return;
    // Positions count from 1 and match the numbers at the end of the console sprites' names. 0
    // means the board is not one of the scene's.
    const int n = BoardPosition(board);
    if (n == 0 || board->IsAI())
        return;
    const std::string name = FLASH_NAME + std::to_string(n);
    // Any running flash is stopped first, for switching on as well as off, so repeated calls do
    // not stack animations on the same sprites.
    Animate::StopAll(name);

    Sprite* parts[3] = {ChildAs<Sprite>(this, "CONSOLE_FRAME_" + std::to_string(n)),
                        ChildAs<Sprite>(this, "CONSOLE_BLOCK_COVER_TOP_" + std::to_string(n)),
                        ChildAs<Sprite>(this, "CONSOLE_BLOCK_COVER_BOTTOM_" + std::to_string(n))};
    if (!on)
    {
        // The stop may have caught the sprites halfway to red, so their normal colour is put back.
        for (Sprite* part : parts)
            if (part)
                part->SetColor(FLASH_WHITE);
        return;
    }
    // Nothing to pulse: no cycle either, which would call itself at once.
    if (!parts[0] && !parts[1] && !parts[2])
        return;
    std::shared_ptr<ModifierGroup> group = Animate::Animation(name);
    if (!group)
        return;
    std::shared_ptr<ModifierGroup> red = Animate::Group(name + " red");
    std::shared_ptr<ModifierGroup> white = Animate::Group(name + " white");
    for (Sprite* part : parts)
        if (part)
        {
            red->Then(Animate::Colors(part, FLASH_RED, FLASH_STEP_MS, false));
            white->Then(Animate::Colors(part, FLASH_WHITE, FLASH_STEP_MS, false));
        }
    red->AtEnd(white);
    // The end of white calls this method again, which builds the next cycle. The flash therefore
    // goes on until a call with on set to false stops it.
    white->AtEnd(Animate::Call(this, &SceneGameBase::FlashBoard, true, board));
    group->Then(red);
}

// ---- Warp ----

void SceneGameBase::WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks)
{
    // The last board that is not the source becomes the target. With two boards that is simply the
    // other one.
    GameBoardBase* target = nullptr;
    for (const SmartPtr<GameBoardBase>& each : m_Boards)
        if (each.get() != from)
            target = each.get();
    if (!target)
    {
        Platform::OutputDebugString("Play scene: a warp needs a board other than the one the blocks come from");
        return;
    }
    iRandomSource& random = GlobalRandomSource::Instance();
    GameNode* pause = FindChild("BUTTON_PAUSE");
    for (BlockSprite* given : blocks)
    {
        if (!given)
            continue;
        // The flight uses a copy that belongs to the target board from the start. The later steps
        // rely on that parent to tell where a block is bound.
        SmartPtr<BlockSprite> copy(new BlockSprite(m_PaletteNumber, target));
        copy->SetAttributes(given);
        if (copy->GetType() == BLOCK_SLIMED)
        {
            // A slimed block lands as a plain colour of the board it left.
            const int colours = from ? from->GetNumColors() : 1;
            // Plain colours have even type numbers, twice their index: a draw of 3 gives type 6.
            copy->SetType(2 * random.GetInt(0, colours > 0 ? colours : 1));
        }
        // The copy hangs on the scene and not on a board, so it takes the scale and position the
        // block has on screen, the position converted to the scene's coordinates.
        copy->SetScaleX(given->GetScreenScaleX());
        copy->SetScaleY(given->GetScreenScaleY());
        const Point_t<float> at = ToLocal(given->GetScreenX(), given->GetScreenY());
        copy->SetLocation(at.x, at.y);
        copy->SetVisible(true);
        AddChild(copy.get());
        if (pause)
            GameTree::LinkNodeBefore(pause, copy.get());
        m_WarpingBlocks.push_back(copy);
    }

    // Every block bound for the target, earlier ones still flying included,
    // gets a cell of its own among the target's empty cells.
    std::vector<Point_t<int>> empty = target->GetEmptyGridLocations();
    for (const SmartPtr<BlockSprite>& block : m_WarpingBlocks)
    {
        if (block->GetParentGameBoard() != target)
            continue;
        Point_t<int> cell(0, 0);
        // With no empty cell left the block is hidden but still gets a flight. Its arrival then
        // writes nothing to the board, yet it does the usual cleanup.
        if (!empty.empty())
        {
            const int i = random.GetInt(0, static_cast<int>(empty.size()));
            // An index outside the list falls back to the first cell.
            const size_t k = static_cast<size_t>(i >= 0 && i < static_cast<int>(empty.size()) ? i : 0);
            cell = empty[k];
            // A cell that was handed out leaves the list, so no two blocks get the same one.
            empty.erase(empty.begin() + static_cast<std::ptrdiff_t>(k));
        }
        else
            block->SetVisible(false);
        block->SetRowColumn(cell.y, cell.x);

        // A new flight replaces the old one from where the block is now.
        auto flight = m_WarpFlights.find(block.get());
        // The old flight must be stopped, or its closing callback would land the block before the
        // new flight is over.
        if (flight != m_WarpFlights.end())
            Animate::Stop(flight->second.lock());
        const Point_t<float> screen = target->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, false);
        const Point_t<float> to = ToLocal(screen.x, screen.y);
        std::shared_ptr<ModifierGroup> group = Animate::Group(WARP_NAME);
        if (AnimationGroup())
            AnimationGroup()->Then(group);
        group->Then(Animate::Motion(block.get(), to.x, to.y, WARP_FLIGHT_MS, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &SceneGameBase::OnWarpAnimationDone, block.get()));
        m_WarpFlights[block.get()] = group;
        target->SetNoNewRowFlag();
    }
}

// Ends one flight: the block's type goes into the target's grid and onto that cell's own sprite,
// so the two agree, and the flying copy is retired.
void SceneGameBase::OnWarpAnimationDone(BlockSprite* block)
{
    if (!block)
        return;
    GameBoardBase* board = block->GetParentGameBoard();
    const int row = block->GetRow();
    const int column = block->GetColumn();
    // A cell that is no longer empty keeps its block: the arrival is lost instead.
    if (board && block->IsVisible() && board->GetGridValue(row, column) == BLOCK_EMPTY)
    {
        board->SetGridValue(row, column, block->GetType());
        if (BlockSprite* own = board->GetBlockSprite(row, column))
        {
            own->SetType(block->GetType());
            own->SetVisible(true);
        }
    }
    // This reference keeps the block alive while its entries are taken out of the scene's lists.
    SmartPtr<BlockSprite> held(block);
    block->SetVisible(false);
    block->SetObsolete(true);
    // Flights are keyed by the bare pointer. An entry left behind could be taken for that of a
    // later block at the same address.
    m_WarpFlights.erase(block);
    for (auto it = m_WarpingBlocks.begin(); it != m_WarpingBlocks.end(); ++it)
        if (it->get() == block)
        {
            m_WarpingBlocks.erase(it);
            break;
        }
    // The board counts as falling until its last block is in. With three blocks under way, the
    // first two arrivals leave the flag alone.
    if (board && !IsWarpingTo(board))
        board->SetBlocksFalling(false);
}

bool SceneGameBase::IsWarpingTo(const GameBoardBase* board) const
{
    for (const SmartPtr<BlockSprite>& block : m_WarpingBlocks)
        if (block->GetParentGameBoard() == board)
            return true;
    return false;
}
