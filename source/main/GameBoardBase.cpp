/*
 * Runs one board of blocks, for the player or the computer opponent. Each cell has a value in
 * m_Model and a sprite of its own in m_BlockSprites, and the two must change together. A click
 * marks cells with remove flags, counts the marks, empties those cells and then starts the falls;
 * hovering uses the same marks just to light blocks up. Meanwhile a repeating heartbeat fills row
 * 0 block by block and pushes the full row up into the field. Initialize must run first, and the
 * scene is reached through m_ParentScene, which may be null.
 */
#include "main/GameBoardBase.h"

#include "framework/Application.h"
#include "node/GameTree.h"
#include "graphics/Image.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "utils/GameConstants.h"
#include "utils/Identity.h"
#include "input/MouseMessageData.h"
#include "modifier/Animate.h"
#include "modifier/ModifierFunction.h"
#include "modifier/ModifierGroup.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const CONTAINER_NAME = "m_GameBoardContainer";
const char* const SHAKE_CONTAINER_NAME = "m_ShakeContainer";
const float AI_BLOCK_ALPHA = 0.5f;
// Default times of the movement modes, in ms.
const int FALL_TIME = 75;
const int SCRAMBLE_TIME = 350;
// Multiplied by the number of starting rows in PositionBlock, so a taller start takes longer to
// enter: 5 rows take 1100 ms.
const int ENTERING_TIME_PER_ROW = 220;
const int DROP_IN_TIME = 500;
} // namespace

GameBoardBase::GameBoardBase() : iHitMask(-1.0f), m_Random(&GlobalRandomSource::Instance()) {}

GameBoardBase::~GameBoardBase() = default;

// ---- Node, listener and hit mask ----

void GameBoardBase::SetProperties(PropertyNode* node)
{
    Sprite::SetProperties(node);
    iHitMask::SetProperties(node);
}

void GameBoardBase::Setup(const LuaVar&) {}

bool GameBoardBase::HandlesInput() const { return true; }

void GameBoardBase::HandleCommand(const std::string&, BaseObject*) {}

void GameBoardBase::SetScale(float scale)
{
    // Kept here as well as in the sprite, because Geometry, GetGameBoardRect and GetBlockCoverLoc
    // multiply unscaled widths and heights by it.
    m_Scale = scale;
    Sprite::SetScale(scale);
}

std::shared_ptr<ImageFrame> GameBoardBase::GetHitMaskFrame() const
{
    std::shared_ptr<Image> image = GetImage();
    // An image without frames is treated like no image: both give an empty pointer.
    return image && image->GetFrameCount() > 0 ? image->GetFrame(0) : std::shared_ptr<ImageFrame>();
}

// ---- Set-up ----

void GameBoardBase::Initialize(int palette)
{
    m_Palette = palette;
    m_EffectsNode = new GameNode(std::string());
    AddChild(m_EffectsNode.get());

    // The order matters from here on: the model is allocated from m_Rows and m_Columns, and the
    // sprites need both the model, for their cells, and the container, as their parent.
    AssignBoardConstants();
    InitializeBoardStructures();

    m_FeedPosition = 0;
    EmptyTheGrid();
    ResetRemovableBlocks();

    CreateContainers();
    InitializeGamePieces(palette);

    // The block size is read from the first sprite, so this has to come after
    // InitializeGamePieces; before it the width and height would be 0.
    const float width = m_Columns * GetBlockWidth();
    const float height = m_Rows * GetBlockHeight();
    m_GameBoardContainer->SetAnchorPoint(ANCHOR_BOTTOM);
    m_GameBoardContainer->SetDimension(width, height);
    // The clip rectangle covers exactly the grid, so a block on its way in from outside shows only
    // the part that has reached the board.
    m_GameBoardContainer->SetClipRect(
        Rectangle_t<float>(m_GameBoardContainer->GetX(), m_GameBoardContainer->GetY(), width, height));

    if (m_BlockCover2)
        m_BlockCover2->SetTop(true);

    // Comes last because the shake container is linked in next to the board container, which must
    // already have its parent.
    CreateShakeContainer();
}

void GameBoardBase::AssignBoardConstants()
{
    // Mode 2 is the fine grid of 24 x 18 = 432 cells, against 16 x 12 = 192 otherwise;
    // GetBlockStripName picks the small blocks by the same test. The mode comes from the scene and
    // is 0 without one, so the scene has to be set before Initialize to get the fine grid.
    if (GetAestheticMode() == 2)
    {
        m_Rows = 24;
        m_Columns = 18;
    }
    else
    {
        m_Rows = 16;
        m_Columns = 12;
    }
}

void GameBoardBase::InitializeBoardStructures()
{
    m_Model.Allocate(m_Rows, m_Columns);
    // SetBonusLevel may have been called before the model was allocated, so the flag is handed
    // over again here.
    m_Model.SetBonusLevel(m_IsBonusLevel);
}

void GameBoardBase::CreateShakeContainer()
{
    m_ShakeContainer = new Sprite(0.0f, 0.0f, 1.0f, 1.0f);
    m_ShakeContainer->SetName(SHAKE_CONTAINER_NAME);
    if (m_GameBoardContainer && m_GameBoardContainer->GetParent())
    {
        GameTree::LinkNodeAfter(m_GameBoardContainer.get(), m_ShakeContainer.get());
        GameTree::RelocateGameNode(m_ShakeContainer.get(), m_GameBoardContainer.get(), false);
    }
    else
    {
        AddChild(m_ShakeContainer.get());
    }
}

void GameBoardBase::CreateContainers()
{
    m_GameBoardContainer = new Sprite(0.0f, 0.0f, 1.0f, 1.0f);
    m_GameBoardContainer->SetName(CONTAINER_NAME);
    AddChild(m_GameBoardContainer.get());
}

void GameBoardBase::InitializeGamePieces(int palette)
{
    // One sprite per cell, feed row included. The sprites stay with their cells for good; a block
    // that moves is shown by copying its attributes to the sprite of the new cell.
    const int cells = m_Rows * m_Columns;
    m_BlockSprites.clear();
    m_BlockSprites.reserve(cells);
    for (int i = 0; i < cells; ++i)
    {
        SmartPtr<BlockSprite> block(new BlockSprite(palette, this));
        block->SetVisible(false);
        block->SetParentGameBoard(this);
        m_GameBoardContainer->AddChild(block.get());
        // Must come before PositionBlock, which takes the block size from m_BlockSprites[0].
        // Placed earlier, the first block would be positioned with a size of 0.
        m_BlockSprites.push_back(block);
        block->SetAnchorPoint(ANCHOR_TOP_LEFT);
        // The model turns the index into a cell, and GetBlockSprite turns a cell back into an
        // index through the same model, so the vector must keep this order.
        const int row = m_Model.RowOfSpriteIndex(i);
        const int column = m_Model.ColumnOfSpriteIndex(i);
        block->SetRowColumn(row, column);
        PositionBlock(block.get(), row, column, ePositionMode::PLACE, 0, 0);
        if (m_IsAI)
            block->SetAlpha(AI_BLOCK_ALPHA);
    }
}

void GameBoardBase::ReinitializeGamePieces(int palette)
{
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
    {
        block->SetPalette(palette);
        // Cell positions are worked out from the block size, so each block is placed again once it
        // has the new palette.
        PositionBlock(block.get(), block->GetRow(), block->GetColumn(), ePositionMode::PLACE, 0, 0);
    }
}

void GameBoardBase::UpdatePalette(int palette)
{
    m_Palette = palette;
    ReinitializeGamePieces(palette);
}

void GameBoardBase::SetGameData(MapNodeData data) { m_GameData = data; }

void GameBoardBase::AssignBlockCovers(BlockCover* bottom, BlockCover* top)
{
    m_BlockCover1 = bottom;
    m_BlockCover2 = top;
    if (bottom)
        bottom->SetGameBoard(this);
    if (top)
        top->SetGameBoard(this);
    // Called after both covers are stored, so an override can rely on them; either may still be
    // null.
    SetupBlockCovers();
}

BlockCover* GameBoardBase::GetBlockCover(bool second) const
{
    return second ? m_BlockCover2.get() : m_BlockCover1.get();
}

// ---- Cells ----

void GameBoardBase::EmptyTheGrid() { m_Model.EmptyTheGrid(); }

void GameBoardBase::GetTopAndBottomRow(int& top, int& bottom)
{
    // Both limits are inclusive. With 16 rows the field is rows 1 to 15, since row 0 holds the
    // blocks being fed in; a bonus level plays on row 0 too.
    top = m_Rows - 1;
    bottom = m_IsBonusLevel ? 0 : 1;
}

void GameBoardBase::SetBonusLevel(bool bonus)
{
    // The flag lives in the board and in the model, and both copies must agree on which rows
    // belong to the field.
    m_IsBonusLevel = bonus;
    m_Model.SetBonusLevel(bonus);
}

void GameBoardBase::SetRemoveFlag(int row, int column) { m_Model.SetRemoveFlag(row, column, 1); }

void GameBoardBase::ClearRemoveFlag(int row, int column) { m_Model.SetRemoveFlag(row, column, 0); }

int GameBoardBase::GetRemoveFlag(int row, int column) { return m_Model.GetRemoveFlag(row, column); }

int GameBoardBase::GetGridValue(int row, int column) { return m_Model.GetValue(row, column); }

void GameBoardBase::SetGridValue(int row, int column, int type) { m_Model.SetValue(row, column, type); }

BlockSprite* GameBoardBase::GetBlockSprite(int row, int column) const
{
    // Cells outside the grid give null, and so do cells asked for before the sprites exist.
    // Callers count on this when a point of the screen falls off the board.
    if (!m_Model.IsInGrid(row, column))
        return nullptr;
    const size_t index = static_cast<size_t>(m_Model.SpriteIndex(row, column));
    return index < m_BlockSprites.size() ? m_BlockSprites[index].get() : nullptr;
}

int GameBoardBase::CountBlock(int type) const { return m_Model.CountBlock(type); }

int GameBoardBase::CountBlock(int type, Point_t<int>& point) const
{
    int top, bottom;
    const_cast<GameBoardBase*>(this)->GetTopAndBottomRow(top, bottom);
    int count = 0;
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (m_Model.GetValue(row, column) == type)
            {
                ++count;
                // The point has the column as x and the row as y. It is overwritten at each match,
                // so it ends as the last one found, the rightmost in the highest row that has any,
                // and stays untouched when the count is 0.
                point = Point_t<int>(column, row);
            }
    return count;
}

int GameBoardBase::CountRemovableBlocks() const { return m_Model.CountRemovableBlocks(); }

void GameBoardBase::ResetRemovableBlocks() { m_Model.ResetRemovableBlocks(); }

std::vector<Point_t<int>> GameBoardBase::GetEmptyGridLocations() const
{
    // The scan covers the field only, so gaps in the feed row are not offered as empty places on a
    // normal level.
    int top, bottom;
    const_cast<GameBoardBase*>(this)->GetTopAndBottomRow(top, bottom);
    std::vector<Point_t<int>> cells;
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (m_Model.GetValue(row, column) == BLOCK_EMPTY)
                cells.emplace_back(column, row);
    return cells;
}

bool GameBoardBase::ClearGrid()
{
    DiscardTempBlocks();
    // Read before the loop, as the result tells whether the grid was empty before this call, not
    // after it.
    const bool wasEmpty = m_Model.IsEmpty();
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
        {
            m_Model.SetValue(row, column, BLOCK_EMPTY);
            m_Model.SetRemoveFlag(row, column, 0);
            if (BlockSprite* block = GetBlockSprite(row, column))
            {
                block->SetVisible(false);
                block->Highlight(false);
                // A sprite may have been on its way somewhere, so it is put back on its own cell
                // at once.
                PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
            }
        }
    return wasEmpty;
}

bool GameBoardBase::IsSlimed(int row, int column) const
{
    const BlockSprite* block = GetBlockSprite(row, column);
    return block && block->IsSlimed();
}

bool GameBoardBase::IsFrozen(int row, int column) const
{
    const BlockSprite* block = GetBlockSprite(row, column);
    return block && block->IsFrozen();
}

bool GameBoardBase::IsMoving(int row, int column) const
{
    const BlockSprite* block = GetBlockSprite(row, column);
    return block && block->IsMoving();
}

// ---- Geometry ----

float GameBoardBase::GetBlockWidth() const { return m_BlockSprites.empty() ? 0.0f : m_BlockSprites[0]->GetWidth(); }

// Unscaled height of a block, taken from the first sprite since all share one strip; 0 before the
// sprites exist.
float GameBoardBase::GetBlockHeight() const { return m_BlockSprites.empty() ? 0.0f : m_BlockSprites[0]->GetHeight(); }

BoardGeometry GameBoardBase::Geometry() const
{
    BoardGeometry geometry;
    geometry.rows = m_Rows;
    geometry.columns = m_Columns;
    // Without a container the origin keeps its default, so screen positions mean something only
    // after Initialize.
    if (m_GameBoardContainer)
    {
        geometry.originX = m_GameBoardContainer->GetScreenX();
        geometry.originY = m_GameBoardContainer->GetScreenY();
    }
    geometry.blockWidth = GetBlockWidth();
    geometry.blockHeight = GetBlockHeight();
    geometry.scale = m_Scale;
    return geometry;
}

Rectangle_t<float> GameBoardBase::GetGameBoardRect()
{
    if (!m_GameBoardContainer)
        return Rectangle_t<float>();
    // The corner is already in screen pixels but the size is not, hence the scaling: 12 columns of
    // 30 pixels at scale 0.5 make a rectangle 180 wide.
    return Rectangle_t<float>(m_GameBoardContainer->GetScreenX(), m_GameBoardContainer->GetScreenY(),
                              m_GameBoardContainer->GetWidth() * m_Scale, m_GameBoardContainer->GetHeight() * m_Scale);
}

void GameBoardBase::GetBlockRowColumn(int& row, int& column, const Point_t<float>& point) const
{
    Geometry().CellAt(point, row, column);
}

Point_t<float> GameBoardBase::GetScreenCoordinatesFromRowColumn(int row, int column, bool centre) const
{
    return Geometry().CellPosition(row, column, centre);
}

Point_t<float> GameBoardBase::GetBlockCoverLoc(bool second)
{
    BlockCover* cover = GetBlockCover(second);
    if (!cover)
        return Point_t<float>();
    // Centre of the cover on the screen: its corner plus half its scaled size.
    return Point_t<float>(cover->GetScreenX() + cover->GetWidth() * m_Scale / 2.0f,
                          cover->GetScreenY() + cover->GetHeight() * m_Scale / 2.0f);
}

void GameBoardBase::PositionBlock(BlockSprite* block, int row, int column, ePositionMode mode, int delay, int time)
{
    if (!block)
        return;
    // The target lies in the container's own coordinates, not the screen's, so it holds wherever
    // the board stands and at whatever scale.
    const Point_t<float> target =
        BoardGeometry::LocalCellPosition(m_Rows, row, column, GetBlockWidth(), GetBlockHeight());
    // A negative time asks for the mode's default, while 0 is a real value and is passed on as it
    // is.
    if (time < 0)
    {
        switch (mode)
        {
        case ePositionMode::FALL:
        case ePositionMode::SHIFT:
            time = FALL_TIME;
            break;
        case ePositionMode::SCRAMBLE:
            time = SCRAMBLE_TIME;
            break;
        case ePositionMode::ENTER:
            time = m_StartRows * ENTERING_TIME_PER_ROW;
            break;
        case ePositionMode::DROP_IN:
            time = DROP_IN_TIME;
            break;
        default:
            time = 0;
            break;
        }
    }
    // PLACE jumps to the cell at once and ignores both delay and time; the other modes start a
    // movement that ends there.
    if (mode == ePositionMode::PLACE)
        block->SetLocation(target.x, target.y);
    else
        block->SetDestination(target.x, target.y, time, mode, delay);
}

void GameBoardBase::MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, ePositionMode mode, int delay)
{
    BlockSprite* to = GetBlockSprite(toRow, toColumn);
    BlockSprite* from = GetBlockSprite(fromRow, fromColumn);
    // A move onto its own cell would empty it.
    if (!to || !from || to == from)
        return;
    // The sprites do not change cells. The target's sprite takes over the look of the source, is
    // put where the source stood and then travels home to its own cell, so that the block seems to
    // move.
    to->SetAttributes(from);
    PositionBlock(to, fromRow, fromColumn, ePositionMode::PLACE, 0, 0);
    // The model holds the final state at once, while the sprite is still travelling. Code that
    // cares about the difference asks IsMoving or BlocksMoving. The source value must be copied
    // before it is emptied.
    m_Model.SetValue(toRow, toColumn, m_Model.GetValue(fromRow, fromColumn));
    m_Model.SetValue(fromRow, fromColumn, BLOCK_EMPTY);
    from->SetVisible(false);
    PositionBlock(to, toRow, toColumn, mode, delay, -1);
    to->SetVisible(true);
}

// ---- State ----

bool GameBoardBase::IsPlayingState(eGameState state)
{
    // The wider test, used by AdvanceLine. Clicks, hovering and the heartbeat's feed ask for
    // PLAYING itself.
    if (state == eGameState::PLAYING)
        return true;
    const int number = static_cast<int>(state);
    return number == 9 || number == 10 || number == 11 || number == 16 || number == 17;
}

void GameBoardBase::SetAI(bool ai)
{
    m_IsAI = ai;
    // Takes both covers away from the mouse. Passing false does not give them back;
    // SetupSingleBoardCovers does that for the first one.
    if (ai)
    {
        if (m_BlockCover1)
            m_BlockCover1->SetEnabled(false);
        if (m_BlockCover2)
            m_BlockCover2->SetEnabled(false);
    }
}

int GameBoardBase::GetAestheticMode() const { return m_ParentScene ? m_ParentScene->GetAestheticMode() : 0; }

std::string GameBoardBase::GetBlockStripName(int palette) const
{
    std::string name = IMAGE_GAME_BLOCK_PREFIX + std::to_string(palette);
    if (GetAestheticMode() == 2)
        name += IMAGE_GAME_BLOCK_SMALL_SUFFIX;
    return name;
}

std::shared_ptr<ModifierFunction> GameBoardBase::CallHost(void (iBoardHost::*method)()) const
{
    // Wraps a call to the scene as an animation step on the scene's node. The step keeps a plain
    // pointer, so the host must still be alive when it runs. Without a host the result is null,
    // which the caller has to check.
    iBoardHost* host = m_ParentScene;
    if (!host)
        return nullptr;
    return Animate::Call(host->GetHostNode(), std::function<void()>([host, method] { (host->*method)(); }));
}

bool GameBoardBase::ActiveAI() const { return m_ParentScene && m_ParentScene->IsComputerOpponentActive(); }

void GameBoardBase::FadeOutBlocks()
{
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
        block->FadeOutAndReset();
}

void GameBoardBase::SetAllBlockOverlaysAnimating()
{
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
        block->SetOverlaysAnimating();
}

void GameBoardBase::PlayPuzzleDropInSound()
{
    // Many blocks can ask for the sound as they drop in; the flag lets just the first request
    // through.
    if (m_DropInSoundPlayed)
        return;
    m_DropInSoundPlayed = true;
    PlaySoundOnce(SOUND_PUZZLE_DROP_IN, SECTION_SCENE_GAME_PUZZLE, "GameBoardBase");
}

// ---- Operations that the rules of clicks, scores, the feed, falls, power-ups,
// level parameters and end sequences fill in; neutral until then. ----

void GameBoardBase::SetupBlockCovers() {}

void GameBoardBase::SetupSingleBoardCovers()
{
    if (m_BlockCover1)
    {
        // With a single board the first cover is the one in use, clickable only for the player,
        // and the second is switched off and hidden.
        m_BlockCover1->SetEnabled(!m_IsAI);
        m_BlockCover1->SetVisible(true);
    }
    if (m_BlockCover2)
    {
        m_BlockCover2->SetEnabled(false);
        m_BlockCover2->SetVisible(false);
    }
}

void GameBoardBase::CheckForPowerupBonus(int, int) {}

// ---- Clicks and the hover highlight ----

namespace
{
// About 28 beats a second. Feed speeds are counted in beats, so a countdown of 10 lasts 360 ms.
const int HEART_BEAT_TIME = 36;        // ms
// Compared with <=, so a click 499 ms after the last good one is quick and one after 500 ms is
// not.
const uint32_t QUICK_CLICK_TIME = 499; // ms
const int SECONDARY_BELOW_ROW = 6;
const int GROUP_SEARCH_PICKS = 1000;

const char* const SOUND_NEW_BLOCK = "SOUND_NEW_BLOCK";
const char* const SOUND_NEW_ROW = "SOUND_NEW_ROW";
const char* const SOUND_WARNING_BLOCKS_AT_TOP = "SOUND_WARNING_BLOCKS_AT_TOP";
const char* const SOUND_LEVEL_ALMOST_COMPLETE = "SOUND_LEVEL_ALMOST_COMPLETE";
const char* const SOUND_BLOCK_POP = "SOUND_BLOCK_POP";
const char* const SOUND_BIG_GROUP_BLOCK_POP = "SOUND_BIG_GROUP_BLOCK_POP";
const char* const SOUND_BAD_CLICK = "SOUND_BAD_CLICK";
const char* const SOUND_ALL_CLEAR = "SOUND_ALL_CLEAR";

// Hover leaves these lit even when they stand alone.
bool LitWhenAlone(int type)
{
    const Powerups::Powerup* powerup = Powerups::Find(type);
    return powerup && powerup->litAlone;
}

// Relies on the colours being numbered from 0 without a gap up to the colour bomb.
bool IsPlainColour(int type) { return type >= 0 && type < BLOCK_COLOR_BOMB; }

// Left and top edges inside, right and bottom edges outside.
bool Inside(const Rectangle_t<float>& rect, const Point_t<float>& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}
} // namespace

BoardRules::Field GameBoardBase::GetField()
{
    BoardRules::Field field;
    GetTopAndBottomRow(field.top, field.bottom);
    field.columns = m_Columns;
    return field;
}

int GameBoardBase::CountMarkedCells() { return BoardRules::CountMarked(*this, m_Rows, m_Columns); }

bool GameBoardBase::OnMouseMoved(const MouseMessageData& data)
{
    if (m_IsAI || m_GameState != eGameState::PLAYING)
        return false;
    // Remembered because RefreshHover repeats the highlighting on later beats, when blocks have
    // changed under a pointer that has not moved.
    m_LastMousePosition = Point_t<float>(data.x, data.y);
    m_PlaceablePowerup = m_ParentScene ? m_ParentScene->GetPowerupTrayClickedType() : -1;
    DoHighlighting(m_LastMousePosition, m_PlaceablePowerup);
    m_CursorOverBoard = Inside(GetGameBoardRect(), m_LastMousePosition);
    return false;
}

bool GameBoardBase::OnMouseLeftDown(const MouseMessageData& data)
{
    // Taken before the tests below, so that it marks the last press whether or not the board could
    // use it; RemoveClickedGroup measures quick clicks by it.
    m_LastMouseDownTime = Platform::GetMilliseconds();
    if (m_IsAI || m_GameState != eGameState::PLAYING)
        return false;
    return RespondToClick(Point_t<float>(data.x, data.y));
}

void GameBoardBase::DoHighlighting(const Point_t<float>& point, int type)
{
    if (m_GameState != eGameState::PLAYING)
        return;
    if (Inside(GetGameBoardRect(), point))
    {
        const int result = HighlightBlocksAt(point, type);
        // Two marked cells or fewer are no group, so they are not lit, except for the power-ups
        // that act alone. This matches the three blocks that a click needs.
        if (CountMarkedCells() <= 2 && !LitWhenAlone(result))
            BoardRules::ClearMarks(*this, m_Rows, m_Columns);
    }
    // Also runs when the point is off the board: nothing is marked then, and so whatever was lit
    // goes dark.
    HighlightBlocks();
}

void GameBoardBase::HighlightBlocks()
{
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
        {
            BlockSprite* block = GetBlockSprite(row, column);
            if (block && block->IsVisible() && block->GetType() != BLOCK_EMPTY)
                block->Highlight(GetRemoveFlag(row, column) > 0);
            // The marks are used up here, on empty cells too. Left standing, they would be counted
            // and removed by the next click.
            ClearRemoveFlag(row, column);
        }
}

int GameBoardBase::HighlightBlocksAt(const Point_t<float>& point, int type)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    // A type of -1 means that no power-up is held and the cell's own value decides. A cell whose
    // block is still moving keeps -1, so it starts no group.
    if (type == -1 && !IsMoving(row, column))
        type = GetGridValue(row, column);
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // Off the field nothing is marked, but the type is still returned. A result other than -1
    // therefore does not prove that cells were marked.
    if (row < bottom || row > top)
        return type;

    // The bombs' patterns reach past slime; a group, the hourglass and the
    // scrambler start only from a clear cell.
    const Powerups::Powerup* powerup = Powerups::Find(type);
    // Types unknown to Powerups, such as the plain colours, fall back to the group search.
    const Powerups::ePattern pattern = powerup ? powerup->pattern : Powerups::PATTERN_GROUP;
    const int cell = GetGridValue(row, column);
    switch (pattern)
    {
    case Powerups::PATTERN_COLOUR:
        // A power-up made in several colours has one type per colour in a row, so the distance
        // from its first type is the colour: first type plus 2 means colour 2.
        ColorBombToRemove(row, column, type - powerup->type);
        return type;
    case Powerups::PATTERN_SUPER_BOMB:
        SuperBombToRemove(row, column);
        return type;
    case Powerups::PATTERN_ROW:
    case Powerups::PATTERN_ROW_COLUMN:
        BoardRules::MarkRowAndColumn(*this, GetField(), row, column, pattern == Powerups::PATTERN_ROW_COLUMN);
        return type;
    case Powerups::PATTERN_RAINBOW:
        // The rainbow bomb takes its colour from the block under it. On a cell with no plain
        // colour it returns -1, and RespondToClick then leaves it held in the tray.
        if (!IsPlainColour(cell))
            return -1;
        ColorBombToRemove(row, column, cell);
        return type;
    case Powerups::PATTERN_SWAP:
        ColorSwapperToRemove(row, column, type - powerup->type);
        return type;
    case Powerups::PATTERN_WARP_BOMB:
        WarpBombToRemove(row, column);
        return type;
    case Powerups::PATTERN_NONE:
        return -1;
    case Powerups::PATTERN_SELF:
    case Powerups::PATTERN_GROUP:
        break;
    }
    // What is left here needs a usable cell: -1 tells the caller that the click has nothing to act
    // on.
    if (type == -1 || IsSlimed(row, column) || IsAnIcicleBlock(type))
        return -1;
    if (pattern == Powerups::PATTERN_SELF)
        SetRemoveFlag(row, column);
    else
        MarkToRemove(row, column, type);
    return type;
}

void GameBoardBase::MarkToRemove(int row, int column, int colour)
{
    BoardRules::MarkToRemove(*this, *this, GetField(), row, column, colour);
}

bool GameBoardBase::IsValidMove() { return BoardRules::IsValidMove(*this, GetField()); }

bool GameBoardBase::RespondToClick(const Point_t<float>& point)
{
    if (!Inside(GetGameBoardRect(), point))
        return false;
    int type = -1;
    bool powerup = false;
    // While blocks move the type stays -1, so the click changes nothing, yet it still returns true
    // because it fell on the board.
    if (!BlocksMoving())
    {
        // An AI board never looks at the tray, as what is held there belongs to the player.
        const int trayType = (!m_IsAI && m_ParentScene) ? m_ParentScene->GetPowerupTrayClickedType() : -1;
        if (trayType != -1)
        {
            m_PlaceablePowerup = trayType;
            // The tray's power-up is used only by a click it can act on: one
            // on the field. Off it (the feed row) the click is a bad click
            // and the power-up stays held, its stock already taken.
            type = ClickIsOnTheField(point) ? HighlightBlocksAt(point, trayType) : -1;
            // The tray lets go only when the power-up found something to act on.
            if (type != -1 && m_ParentScene)
                m_ParentScene->ResetPowerupTrayClickedType();
        }
        else
        {
            // Without a power-up from the tray, the one noted by the last hover is used, normally
            // -1, so that the cell decides.
            type = HighlightBlocksAt(point, m_PlaceablePowerup);
        }
        if (IsAPowerup(type) && m_ParentScene)
            m_ParentScene->CheckSecondaryNoPowerups();
        powerup = ProcessClickOnGameBoard(point, type);
    }
    // Relies on the marks that HighlightBlocksAt has just left in the grid, so nothing may clear
    // them in between.
    UpdateGameInResponseToClick(point, type, powerup);
    return true;
}

// Goes past the m_IsAI test of OnMouseLeftDown, so an AI board can be clicked by code but not with
// the mouse.
bool GameBoardBase::SimulateClick(Point_t<float> point) { return RespondToClick(point); }

bool GameBoardBase::ClickIsOnTheField(const Point_t<float>& point)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    return row >= bottom && row <= top;
}

int GameBoardBase::UpdateGameInResponseToClick(const Point_t<float>& point, int type, bool powerup)
{
    if (type == -1)
        return -1;
    // Counted before the removal, which clears the marks; the score depends on this number.
    const int count = CountMarkedCells();
    if (!powerup && m_ParentScene)
        m_ParentScene->CheckSecondaryBigGroup(count);
    // A power-up removes whatever it marked, even a single block, while a plain group needs three.
    const bool removes = powerup || count > 2;
    int bonus = 0;
    int base = 0;
    if (removes)
        bonus = RemoveClickedGroup(point, type, powerup, count, base);
    else
        RefuseClick(type);
    // The gravity bomb makes the blocks fall even when nothing was removed, as the fall itself is
    // its effect.
    if ((removes && powerup) || type == BLOCK_GRAVITY_BOMB || (!powerup && count > 2))
        SetBlocksFalling(powerup);
    // The removal may have opened a column that reached the top, so the danger shake is judged
    // anew.
    CheckToStopBlocksFromShaking();
    // For a plain group base is still 0 and bonus holds the whole amount. For a power-up bonus is
    // above 0 only after an all clear, and its own score in base is added to the number shown. All
    // of it has already been credited, so this is display only.
    if (bonus > 0 && m_ParentScene)
        m_ParentScene->ShowBonusScore(bonus + base, point.x, point.y);
    return count;
}

int GameBoardBase::RemoveClickedGroup(const Point_t<float>& point, int type, bool powerup, int count, int& base)
{
    if (m_LastMouseDownTime - m_LastGoodClickTime <= QUICK_CLICK_TIME)
        ++m_QuickClicks;
    m_LastGoodClickTime = m_LastMouseDownTime;
    // Before the removal empties the cell.
    const Point_t<float> centre = ClickedBlockCentre(point);
    RemoveBlocks(type);
    int bonus = 0;
    if (powerup)
    {
        // Power-ups are passed false, so however many blocks they clear they earn the plain group
        // score and no big chunk bonus.
        AdjustScore(count, false, point.x, point.y, base);
        ShowPowerupRemoval(type, centre);
    }
    else
        bonus = ScoreGroup(point, count);
    // Cleared so that the falls which the caller starts next begin from a resting board.
    m_BlocksFalling = false;
    m_BlocksShifting = false;
    m_BlocksMoving = false;
    if (AllBlocksGone() && count > 0)
        bonus += AwardAllClear();
    return bonus;
}

Point_t<float> GameBoardBase::ClickedBlockCentre(const Point_t<float>& point)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    BlockSprite* clicked = GetBlockSprite(row, column);
    if (!clicked)
        return Point_t<float>();
    // In the container's coordinates, unlike the click point, which is in screen pixels.
    return Point_t<float>(clicked->GetX() + clicked->GetWidth() / 2.0f, clicked->GetY() + clicked->GetHeight() / 2.0f);
}

void GameBoardBase::ShowPowerupRemoval(int type, const Point_t<float>& centre)
{
    if (type == BLOCK_SCRAMBLE_BOMB)
        PlaySoundNode(Powerups::Sound(type), true);
    else if (type == BLOCK_SUPER_BOMB && m_EffectsNode)
    {
        // Drops the effect of an earlier super bomb, so that at most one hangs under the effects
        // node.
        GameTree::ReleaseChildren(m_EffectsNode.get());
        std::shared_ptr<ParticleLibrary> library;
        if (ResourceManager* resources = Resources())
            library = resources->GetParticleLibrary(Powerups::Effect(type), SECTION_SCENE_GAME_BASE);
        m_SuperBombEffect = new ParticleEffect(library);
        m_SuperBombEffect->Play();
        m_EffectsNode->AddChild(m_SuperBombEffect.get());
        m_SuperBombEffect->SetLocation(centre.x, centre.y);
        PlaySoundNode(Powerups::Sound(type), true);
    }
}

int GameBoardBase::ScoreGroup(const Point_t<float>& point, int count)
{
    int score = 0;
    // AdjustScore has already credited the score in both cases. It is returned only for a big
    // chunk, where it is shown on the board; a normal group returns 0 and shows no number.
    if (AdjustScore(count, true, point.x, point.y, score))
    {
        PlaySoundNode(SOUND_BIG_GROUP_BLOCK_POP, true);
        return score;
    }
    PlaySoundNode(SOUND_BLOCK_POP, true);
    return 0;
}

int GameBoardBase::AwardAllClear()
{
    const int allClear = CalculateAllClearBonusScore();
    // On an AI board the bonus is worked out and returned, but neither credited nor celebrated.
    if (!m_IsAI)
    {
        ShowAllClearBling();
        PlaySoundNode(SOUND_ALL_CLEAR, true);
        if (m_ParentScene)
            m_ParentScene->IncreaseScore(allClear);
    }
    return allClear;
}

void GameBoardBase::RefuseClick(int type)
{
    // The hourglass, the scrambler and the gravity bomb act without a group.
    if (type != BLOCK_HOURGLASS && type != BLOCK_SCRAMBLE_BOMB && type != BLOCK_GRAVITY_BOMB)
    {
        if (m_ParentScene)
            m_ParentScene->CountBadClick();
        // With the time reset, the next good click is not taken for a quick one, so a miss breaks
        // the series.
        m_LastGoodClickTime = 0;
        PlaySoundNode(SOUND_BAD_CLICK, true);
    }
    // The one or two cells that were marked must not stay flagged for the next click.
    BoardRules::ClearMarks(*this, m_Rows, m_Columns);
}

void GameBoardBase::RemoveBlocks(int)
{
    bool icicleBroke = false;
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
        {
            if (GetRemoveFlag(row, column) <= 0)
                continue;
            BlockSprite* block = GetBlockSprite(row, column);
            // A frozen block only loses its ice. It stays in its cell and needs a second hit to be
            // removed.
            if (block && block->IsFrozen())
            {
                block->SetFrozen(false);
                PlayEffectOnBlock(block, PARTICLE_ATTACK_BLOCKS, SECTION_SCENE_GAME_SNOWMAN_BOSS);
                ClearRemoveFlag(row, column);
                continue;
            }
            // A block caught in mid-movement disappears without a break effect.
            if (block && block->IsMoving())
            {
                block->SetType(BLOCK_EMPTY);
                block->SetVisible(false);
                SetGridValue(row, column, BLOCK_EMPTY);
                continue;
            }
            // Kept in a local because the sprite's type is overwritten below, while the choice of
            // the effect still needs the old one.
            const int value = GetGridValue(row, column);
            if (value != BLOCK_EMPTY)
            {
                if (IsAnIcicleBlock(value))
                {
                    BreakIcicleColumn(row, column);
                    icicleBroke = true;
                }
                if (block)
                {
                    block->Shake(false);
                    block->SetType(BLOCK_EMPTY);
                    block->SetVisible(false);
                    if (IsAToughBlock(value))
                        ShowToughBlockBreaking(block);
                    else if (IsASuperBomb(value))
                        ShowBlockBreakingWithSuperbomb(block);
                    else if (IsAColorBomb(value) || IsARainbowBomb(value))
                        ShowBlockBreakingWithColorbomb(block);
                    else
                        ShowTypicalBlockBreaking(block);
                }
                SetGridValue(row, column, BLOCK_EMPTY);
            }
            ClearRemoveFlag(row, column);
        }
    // Done once after the whole sweep, when it is settled which icicles are left.
    if (icicleBroke)
        ResetIcicleTips();
}

void GameBoardBase::BreakIcicleColumn(int row, int column)
{
    // An icicle breaks from the hit cell downward, and what hangs above it stays. If it fills rows
    // 12 to 15 and is hit at 13, rows 13 and 12 go; ResetIcicleTips then makes row 14 the new tip.
    for (int r = row; r >= 0; --r)
    {
        if (!IsAnIcicleBlock(GetGridValue(r, column)))
            continue;
        if (BlockSprite* block = GetBlockSprite(r, column))
        {
            block->Shake(false);
            block->SetVisible(false);
            block->SetType(BLOCK_EMPTY);
            ShowBlockBreakingWithSuperbomb(block);
        }
        SetGridValue(r, column, BLOCK_EMPTY);
    }
}

void GameBoardBase::ResetIcicleTips()
{
    for (int column = 0; column < m_Columns; ++column)
        for (int row = 0; row < m_Rows; ++row)
        {
            const int value = GetGridValue(row, column);
            if (!IsAnIcicleBlock(value))
                continue;
            // Searching from the bottom, the first icicle cell of a column is its lowest and must
            // be the tip. If it already is one, nothing changes.
            if (value == BLOCK_ICICLE)
            {
                SetGridValue(row, column, BLOCK_ICICLE_TIP);
                if (BlockSprite* block = GetBlockSprite(row, column))
                    block->SetType(BLOCK_ICICLE_TIP);
            }
            // Leaves the column after its lowest icicle cell, so the parts above keep their type.
            break;
        }
}

void GameBoardBase::PlayEffectOnBlock(BlockSprite* block, const char* name, const char* section)
{
    if (!block)
        return;
    std::shared_ptr<ParticleLibrary> library;
    if (ResourceManager* resources = Resources())
        library = resources->GetParticleLibrary(name, section);
    // Without the particles the block simply vanishes; the removal does not depend on the effect.
    if (!library)
        return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
    // The local pointer ends with this method, so from then on the effect lives as a child of the
    // board.
    AddChild(effect.get());
    effect->SetLocation(block->GetX() + block->GetWidth() / 2.0f, block->GetY() + block->GetHeight() / 2.0f);
    effect->Play();
}

void GameBoardBase::ShowBlockBreakingWithSuperbomb(BlockSprite* block)
{
    PlayEffectOnBlock(block, PARTICLE_SUPERBOMBBLOCK, SECTION_SCENE_GAME_BASE);
}

void GameBoardBase::ShowBlockBreakingWithColorbomb(BlockSprite* block)
{
    PlayEffectOnBlock(block, PARTICLE_COLORBOMB, SECTION_SCENE_GAME_BASE);
}

void GameBoardBase::ShowTypicalBlockBreaking(BlockSprite* block)
{
    PlayEffectOnBlock(block, PARTICLE_PLINXBLOCK, SECTION_SCENE_GAME_BASE);
}

// ---- Opponent's group searches ----

namespace
{
// Measures what a click on a cell would mark, by running the real marking at the cell's centre and
// counting. A cell holding a power-up is therefore measured by that power-up's pattern. The flags
// are cleared while counting, so the next probe starts from nothing.
struct GroupProbe
{
    GameBoardBase& board;
    int operator()(int row, int column) const
    {
        board.HighlightBlocksAt(board.GetScreenCoordinatesFromRowColumn(row, column, true), -1);
        int count = 0;
        for (int r = 0; r < board.GetRows(); ++r)
            for (int c = 0; c < board.GetColumns(); ++c)
                if (board.GetRemoveFlag(r, c) > 0)
                {
                    ++count;
                    board.ClearRemoveFlag(r, c);
                }
        return count;
    }
};
} // namespace

int GameBoardBase::FindBiggestGroup(Point_t<int>& point)
{
    const GroupProbe probe{*this};
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    int best = 0;
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
        {
            const int size = probe(row, column);
            // Strictly greater, so among equals the first one found wins: the lowest row, then the
            // leftmost column. With no group of three the result is 0 and the point is left alone.
            if (size > 2 && size > best)
            {
                best = size;
                point = Point_t<int>(column, row);
            }
        }
    return best;
}

int GameBoardBase::FindRandomGroup(Point_t<int>& point)
{
    const GroupProbe probe{*this};
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    int size = 0;
    for (int pick = 0; pick < GROUP_SEARCH_PICKS; ++pick)
    {
        // The upper bound is exclusive, hence top + 1 to let the top row be drawn.
        const int row = m_Random->GetInt(bottom, top + 1);
        const int column = m_Random->GetInt(0, m_Columns);
        // Set at each pick, not just at a success. After 1000 picks without a group the point is
        // merely the last cell tried, so the caller must see a result of 3 or more before using
        // it.
        point = Point_t<int>(column, row);
        if (GetGridValue(row, column) == BLOCK_EMPTY)
            continue;
        size = probe(row, column);
        if (size >= 3)
            break;
    }
    return size;
}

int GameBoardBase::FindBiggestGroupInTallestColumn(Point_t<int>& point)
{
    const GroupProbe probe{*this};
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    std::vector<int> ranked;
    std::vector<bool> seen(static_cast<size_t>(m_Columns), false);
    // Scanning from the top, a column is ranked when its highest block is met. If column 3 reaches
    // row 9 and column 7 row 12, the order is 7, 3. Equal heights go from left to right, and empty
    // columns are left out.
    for (int row = top; row >= bottom; --row)
        for (int column = 0; column < m_Columns; ++column)
            if (!seen[static_cast<size_t>(column)] && GetGridValue(row, column) != BLOCK_EMPTY)
            {
                seen[static_cast<size_t>(column)] = true;
                ranked.push_back(column);
            }
    int best = 0;
    for (int column : ranked)
    {
        for (int row = bottom; row <= top; ++row)
        {
            const int size = probe(row, column);
            if (size > 2 && size > best)
            {
                best = size;
                point = Point_t<int>(column, row);
            }
        }
        // The first column with any group ends the search, even if a lower column has a bigger
        // group.
        if (best > 0)
            break;
    }
    return best;
}

// ---- Scores ----

bool GameBoardBase::AdjustScore(int count, bool bigChunkAllowed, float, float, int& score)
{
    // The score comes back for either side, but only the player's is credited to the scene. The
    // return value tells whether this was a big chunk, whose bonus score replaces the base score
    // instead of being added to it.
    const int base = BoardRules::GroupScore(count);
    const bool big = bigChunkAllowed && BoardRules::IsBigChunk(count, m_NumColors);
    score = big ? CalculateBigChunkBonus(base) : base;
    if (!m_IsAI && m_ParentScene)
    {
        m_ParentScene->IncreaseScore(score);
        if (big)
            m_ParentScene->CommunicateBigChunkBonus();
    }
    return big;
}

int GameBoardBase::CalculateBigChunkBonus(int base) { return BoardRules::BigChunkBonus(base, m_Level, m_NumColors); }

int GameBoardBase::CalculateAllClearBonusScore() { return BoardRules::AllClearBonus(m_NumColors, m_IsBonusLevel); }

bool GameBoardBase::AllBlocksGone()
{
    // Row 0 is outside the field on a normal level, so blocks waiting in the feed row do not spoil
    // an all clear.
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (!BoardRules::CountsAsCleared(GetGridValue(row, column)))
                return false;
    // This is more than a test: a positive answer also reports the all clear to the scene for the
    // secondary objective.
    if (m_ParentScene)
        m_ParentScene->CheckSecondaryObjectiveAllClear();
    return true;
}

// ---- Feed heartbeat ----

std::string GameBoardBase::GetHeartBeatName() const { return "GameBoardBase::HeartBeat" + IdentityOf(this); }

// A beat counts as pending if its timer is alive and either waiting or, while it fires, already
// asked to go on. The pointers are weak, so when the animation is dropped the lock fails and the
// answer is false.
bool GameBoardBase::IsHeartBeatPending() const
{
    const std::shared_ptr<ModifierGroup> group = m_BeatGroup.lock();
    const std::shared_ptr<ModifierRepeat> timer = m_BeatTimer.lock();
    if (!group || !timer || group->IsObsolete() || timer->IsObsolete() || timer->IsEnded())
        return false;
    return !timer->IsFiring() || m_BeatRearmed;
}

void GameBoardBase::SetupNextHeartBeat()
{
    const std::shared_ptr<ModifierRepeat> timer = m_BeatTimer.lock();
    const std::shared_ptr<ModifierGroup> group = m_BeatGroup.lock();
    // A beat that is firing schedules the next one on its own timer.
    if (timer && timer->IsFiring() && group && !group->IsObsolete() && !timer->IsObsolete())
    {
        // The running timer step reads this flag as soon as HeartBeat returns, and repeats if it
        // is set.
        m_BeatRearmed = true;
        return;
    }
    // One pending beat per board: a second chain would feed at double speed.
    if (IsHeartBeatPending())
        return;
    // The group name contains this board's identity, so two boards in one scene each keep a
    // heartbeat of their own.
    std::shared_ptr<ModifierGroup> fresh = Animate::Animation(GetHeartBeatName());
    if (!fresh)
    {
        Platform::OutputDebugString("GameBoardBase: no current main scene to run the heartbeat in");
        return;
    }
    // One step for the whole chain of beats: each 36 ms of ticked time it
    // calls HeartBeat, and goes on only when that beat asked for the next
    // one, so beats keep 36 ms apart whatever the frame length.
    std::shared_ptr<ModifierRepeat> next = Animate::Repeat(this, HEART_BEAT_TIME, [this]() {
        // Cleared before the beat so that an old request cannot keep the chain going;
        // SetupNextHeartBeat has to set it again each time.
        m_BeatRearmed = false;
        HeartBeat();
        return m_BeatRearmed;
    });
    fresh->Then(next);
    m_BeatGroup = fresh;
    m_BeatTimer = next;
}

void GameBoardBase::RefreshHover()
{
    if (m_IsAI && ActiveAI())
    {
        // On the opponent's board the opponent's cursor takes the place of the mouse, and no
        // power-up is held.
        if (m_ParentScene)
            DoHighlighting(m_ParentScene->GetOpponentCursorPosition(), -1);
    }
    else
    {
        DoHighlighting(m_LastMousePosition, m_PlaceablePowerup);
    }
}

void GameBoardBase::KeepHeartBeating()
{
    // A stopped heartbeat still runs on while blocks are moving, because the beat drives
    // UpdateMovement and they would otherwise hang in mid-fall.
    if (!m_HeartBeatStopped || BlocksMoving())
        SetupNextHeartBeat();
}

bool GameBoardBase::BeginPlayingBeat()
{
    // The next beat is requested before the state is tested, so the chain survives the time spent
    // outside PLAYING and the feed picks up again afterwards.
    KeepHeartBeating();
    if (m_GameState != eGameState::PLAYING)
        return false;
    UpdateMovement();
    return true;
}

// An active hourglass freezes the countdown, because && skips the decrement. Holding a cover
// overrides that. A countdown of 1, as AdvanceLine sets it, runs out on the next beat.
bool GameBoardBase::FeedCountdownRunsOut() { return (!m_HourglassActive || m_CoverHeld) && --m_FeedCountdown <= 0; }

void GameBoardBase::HeartBeat()
{
    if (!BeginPlayingBeat())
        return;
    if (FeedCountdownRunsOut())
    {
        // One press on a cover lets the feed pass the hourglass for one run-out only.
        m_CoverHeld = 0;
        // Each run-out feeds one block until the row is full, and the run-out after that pushes it
        // up. With 12 columns the push comes at the thirteenth.
        if (m_FeedPosition < m_Columns)
        {
            AddBlock();
            PlaySoundNode(SOUND_NEW_BLOCK, true);
        }
        else if (!BlocksMoving())
        {
            bool ended = false;
            // The last line is never pushed up: with one line left, NextLine below brings the
            // count to 0 and the level is complete.
            if (m_LinesLeft > 1)
            {
                // Has to be asked before the push, which overwrites the top row and with it the
                // evidence that there was no room.
                const bool safe = IsSafeToAddRow();
                MoveBlocksUpOneRow();
                RefreshHover();
                if (!safe)
                {
                    GameOverWithTopRowMarked();
                    ended = true;
                }
            }
            if (!ended)
            {
                WarnIfBlocksAtTop();
                if (NextLine())
                    LevelComplete(false);
            }
        }
        // Also reached when a full row could not be pushed because blocks were moving; the push is
        // then tried again after another m_Speed beats.
        m_FeedCountdown = m_Speed;
    }
    if (!BlocksMoving())
        RefreshHover();
}

bool GameBoardBase::AddBlock()
{
    const int column = m_FeedPosition;
    int type = BLOCK_EMPTY;
    // Under a block that does not fall, the feed cell is left empty, and PushColumnsUp passes over
    // columns with an empty feed cell. The last row consists of BLOCK_LAST_LINE instead of random
    // blocks.
    if (!IsANonFallBlock(GetGridValue(1, column)))
        type = FillingLastRow() ? static_cast<int>(BLOCK_LAST_LINE) : GetNextBlockType(-1, -1);
    SetGridValue(0, column, type);
    if (BlockSprite* block = GetBlockSprite(0, column))
    {
        block->SetType(type);
        block->SetVisible(true);
    }
    // Moves on even when the cell was left empty. Callers must check that it is below m_Columns
    // before calling.
    ++m_FeedPosition;
    ++m_BlocksFed;
    return true;
}

bool GameBoardBase::FillingLastRow() { return m_LinesLeft == 1; }

bool GameBoardBase::IsSafeToAddRow() { return BoardRules::IsSafeToAddRow(*this, GetField()); }

void GameBoardBase::MoveBlocksUpOneRow()
{
    if (BlocksMoving())
        return;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // The push reads the feed row as the source for the lowest field row, so the row may be
    // cleared only afterwards.
    PushColumnsUp(top, bottom);
    PlaySoundNode(SOUND_NEW_ROW, true);
    ClearFeedRow();
    CheckSecondaryBelowRow();
}

void GameBoardBase::PushColumnsUp(int top, int bottom)
{
    for (int column = 0; column < m_Columns; ++column)
    {
        if (GetGridValue(0, column) == BLOCK_EMPTY)
            continue;
        // Works from the top down so that each row is read before it is overwritten: row 15 takes
        // row 14, then 14 takes 13, and at last row 1 takes row 0. The test for row > 0 matters on
        // a bonus level, where bottom is 0 and row 0 has nothing below it.
        for (int row = top; row >= bottom && row > 0; --row)
        {
            if (BoardRules::StaysOnPush(GetGridValue(row, column)))
                continue;
            // Blocks that stay put are passed over, so that none is copied upward.
            const int source = BoardRules::PushSource(m_Model, row, column);
            const int value = GetGridValue(source, column);
            SetGridValue(row, column, value);
            BlockSprite* block = GetBlockSprite(row, column);
            BlockSprite* below = GetBlockSprite(source, column);
            if (block && below)
                block->SetAttributes(below);
            // Set from the value, since the copied attributes alone do not say whether the cell is
            // now empty.
            if (block)
                block->SetVisible(value != BLOCK_EMPTY);
        }
    }
}

void GameBoardBase::ClearFeedRow()
{
    for (int column = 0; column < m_Columns; ++column)
    {
        SetGridValue(0, column, BLOCK_EMPTY);
        if (BlockSprite* block = GetBlockSprite(0, column))
        {
            block->SetType(BLOCK_EMPTY);
            block->SetVisible(false);
        }
    }
    m_FeedPosition = 0;
}

void GameBoardBase::GameOverWithTopRowMarked()
{
    // Comes first because it leaves the PLAYING state; DoHighlighting then returns early and does
    // not wipe the marks set below.
    GameOver();
    const int top = m_Rows - 1;
    for (int column = 0; column < m_Columns; ++column)
        if (GetGridValue(top, column) != BLOCK_EMPTY)
            SetRemoveFlag(top, column);
}

void GameBoardBase::WarnIfBlocksAtTop()
{
    if (!IsSafeToAddRow())
    {
        // The opponent's board shakes in danger like the player's, but without the sound.
        if (!m_IsAI)
            PlaySoundNode(SOUND_WARNING_BLOCKS_AT_TOP, true);
        ShakeColumnsTouchingTop();
    }
}

bool GameBoardBase::NextLine()
{
    DecrementLinesLeft();
    // True means that the lines have run out, and HeartBeat then completes the level.
    if (m_LinesLeft <= 0)
        return true;
    AdvanceLevelProgress();
    return false;
}

void GameBoardBase::DecrementLinesLeft()
{
    // The counting is left to the scene; without one m_LinesLeft stays as it is.
    if (m_ParentScene)
        m_ParentScene->DecrementLinesLeft(m_LinesLeft, this);
}

void GameBoardBase::GameOver()
{
    ChangeGameState(eGameState::GAME_OVER);
    if (m_ParentScene)
    {
        // When the opponent's board fills up the player has won, so the scene hears of a completed
        // level instead of a lost game.
        if (m_IsAI)
            m_ParentScene->CommunicateLevelComplete(true);
        else
            m_ParentScene->CommunicateGameOver();
    }
    PlinxAllBlocksOnGameOver();
}

void GameBoardBase::LevelComplete(bool flag)
{
    // A second call in the same state is ignored, so the scene is told once.
    if (m_GameState == eGameState::LEVEL_COMPLETE)
        return;
    ChangeGameState(eGameState::LEVEL_COMPLETE);
    if (m_ParentScene)
        m_ParentScene->CommunicateLevelComplete(flag);
}

void GameBoardBase::AdvanceLine(bool)
{
    // Refused when the top row has no room, so a press on the cover cannot by itself bring about
    // the end of the game.
    if (!IsPlayingState(m_GameState) || m_IsBonusLevel || !IsSafeToAddRow())
        return;
    // Ends because AddBlock moves m_FeedPosition on each time. With the row full and the countdown
    // at 1, the next beat that feeds pushes it up.
    while (m_FeedPosition < m_Columns)
        AddBlock();
    m_FeedCountdown = 1;
}

void GameBoardBase::BlockCoverMouseDown(bool second)
{
    m_LastCoverPressed = second;
    AdvanceLine(second);
    // Set even if AdvanceLine refused, and cleared by HeartBeat when the countdown runs out.
    m_CoverHeld = 1;
}

// The space bar acts as a press on the first cover.
void GameBoardBase::PushUpRowFromSpaceBar() { BlockCoverMouseDown(false); }

void GameBoardBase::UpdateAntiBoredomAlgorithm() {}

// ---- Danger shake and the below-row line ----

void GameBoardBase::ShakeColumnsTouchingTop()
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    bool anyFull = false;
    for (int column = 0; column < m_Columns; ++column)
    {
        bool full = true;
        // A column is in danger only if each of its field cells is filled; a single gap ends the
        // check.
        for (int row = bottom; row <= top && full; ++row)
            full = GetGridValue(row, column) != BLOCK_EMPTY;
        if (!full)
            continue;
        anyFull = true;
        for (int row = bottom; row <= top; ++row)
        {
            BlockSprite* block = GetBlockSprite(row, column);
            // Icicles help to fill a column but do not shake themselves. Blocks already shaking
            // are left alone so that their movement does not start over.
            if (block && !block->IsShaking() && !IsAnIcicleBlock(GetGridValue(row, column)))
                block->Shake(true);
        }
    }
    if (anyFull && m_ParentScene)
        m_ParentScene->FlashBoard(true, this);
}

void GameBoardBase::StopAllBlocksFromShaking()
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (BlockSprite* block = GetBlockSprite(row, column))
                block->Shake(false);
}

void GameBoardBase::CheckToStopBlocksFromShaking()
{
    // Stops everything and then shakes again what still reaches the top, which saves tracking
    // which columns the last removal has opened.
    StopAllBlocksFromShaking();
    if (!IsSafeToAddRow())
        ShakeColumnsTouchingTop();
    else if (m_ParentScene)
        m_ParentScene->FlashBoard(false, this);
}

void GameBoardBase::CreateBelowRowLine(int row)
{
    // Retires the line of an earlier call, so that two lines never show at once.
    if (m_BelowRowLine)
        m_BelowRowLine->SetObsolete(true);
    m_BelowRowLine = new Sprite(0.0f, 0.0f, 1.0f, 1.0f);
    std::shared_ptr<Image> image;
    if (ResourceManager* resources = Resources())
        image = resources->GetImage(IMAGE_GAMEBOARD_LINE, SECTION_SCENE_GAME_BASE);
    if (image)
        m_BelowRowLine->SetImage(image);
    AddChild(m_BelowRowLine.get());
    m_BelowRowLine->SetVisible(true);
    BlockSprite* first = GetBlockSprite(row, 0);
    // The height comes from the sprite at the start of the row; a row outside the grid has no
    // sprite and puts the line at 0.
    m_BelowRowLine->SetLocation(0.0f, first ? first->GetY() : 0.0f);
}

void GameBoardBase::HideBelowRowLine(int)
{
    if (m_BelowRowLine)
        m_BelowRowLine->SetVisible(false);
}

void GameBoardBase::CheckSecondaryBelowRow()
{
    if (!m_ParentScene || m_ParentScene->GetSecondaryObjective() != SECONDARY_BELOW_ROW)
        return;
    const int row = m_ParentScene->GetSecondaryObjectiveGoal();
    for (int column = 0; column < m_Columns; ++column)
        if (GetGridValue(row, column) != BLOCK_EMPTY)
        {
            m_ParentScene->SetSecondaryObjectiveFailed();
            return;
        }
}

// ---- Sounds ----

void GameBoardBase::PlaySoundNode(const std::string& name, bool restart)
{
    // While the hourglass is active the board is silent but for these two sounds. StopSoundNode
    // has no such filter, so a sound can still be stopped in that time.
    if (m_HourglassActive && name != SOUND_WARNING_BLOCKS_AT_TOP && name != SOUND_LEVEL_ALMOST_COMPLETE)
        return;
    if (m_ParentScene)
        m_ParentScene->PlaySoundNode(UTF8String(name), restart);
}

void GameBoardBase::StopSoundNode(const std::string& name, bool flag)
{
    if (m_ParentScene)
        m_ParentScene->StopSoundNode(UTF8String(name), flag);
}
