#include "main/GameBoardBase.h"

#include "framework/Application.h"
#include "framework/GameTree.h"
#include "graphics/Image.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
const char* const CONTAINER_NAME = "m_GameBoardContainer";
const char* const SHAKE_CONTAINER_NAME = "m_ShakeContainer";
const float AI_BLOCK_ALPHA = 0.5f;
// Default times of the movement modes, in ms.
const int FALL_TIME = 75;
const int SCRAMBLE_TIME = 350;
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
    m_Scale = scale;
    Sprite::SetScale(scale);
}

std::shared_ptr<ImageFrame> GameBoardBase::GetHitMaskFrame() const
{
    std::shared_ptr<Image> image = GetImage();
    return image && image->GetFrameCount() > 0 ? image->GetFrame(0) : std::shared_ptr<ImageFrame>();
}

// ---- Set-up ----

void GameBoardBase::Initialize(int palette)
{
    m_Palette = palette;
    m_EffectsNode = new GameNode(std::string());
    AddChild(m_EffectsNode.get());

    AssignBoardConstants();
    InitializeBoardStructures();

    m_FeedPosition = 0;
    EmptyTheGrid();
    ResetRemovableBlocks();

    CreateContainers();
    InitializeGamePieces(palette);

    const float width = m_Columns * GetBlockWidth();
    const float height = m_Rows * GetBlockHeight();
    m_GameBoardContainer->SetAnchorPoint(ANCHOR_BOTTOM);
    m_GameBoardContainer->SetDimension(width, height);
    m_GameBoardContainer->SetClipRect(
        Rectangle_t<float>(m_GameBoardContainer->GetX(), m_GameBoardContainer->GetY(), width, height));

    if (m_BlockCover2)
        m_BlockCover2->SetTop(true);

    CreateShakeContainer();
}

void GameBoardBase::AssignBoardConstants()
{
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
    const int cells = m_Rows * m_Columns;
    m_BlockSprites.clear();
    m_BlockSprites.reserve(cells);
    for (int i = 0; i < cells; ++i)
    {
        SmartPtr<BlockSprite> block(new BlockSprite(palette, this));
        block->SetVisible(false);
        block->SetParentGameBoard(this);
        m_GameBoardContainer->AddChild(block.get());
        m_BlockSprites.push_back(block);
        block->SetAnchorPoint(ANCHOR_TOP_LEFT);
        const int row = m_Model.RowOfSpriteIndex(i);
        const int column = m_Model.ColumnOfSpriteIndex(i);
        block->SetRowColumn(row, column);
        PositionBlock(block.get(), row, column, 0, 0, 0);
        if (m_IsAI)
            block->SetAlpha(AI_BLOCK_ALPHA);
    }
}

void GameBoardBase::ReinitializeGamePieces(int palette)
{
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
    {
        block->SetPalette(palette);
        PositionBlock(block.get(), block->GetRow(), block->GetColumn(), 0, 0, 0);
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
}

BlockCover* GameBoardBase::GetBlockCover(bool second) const
{
    return second ? m_BlockCover2.get() : m_BlockCover1.get();
}

// ---- Cells ----

void GameBoardBase::EmptyTheGrid() { m_Model.EmptyTheGrid(); }

void GameBoardBase::GetTopAndBottomRow(int& top, int& bottom)
{
    top = m_Rows - 1;
    bottom = m_IsBonusLevel ? 0 : 1;
}

void GameBoardBase::SetBonusLevel(bool bonus)
{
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
                point = Point_t<int>(column, row);
            }
    return count;
}

int GameBoardBase::CountRemovableBlocks() const { return m_Model.CountRemovableBlocks(); }

void GameBoardBase::ResetRemovableBlocks() { m_Model.ResetRemovableBlocks(); }

std::vector<Point_t<int>> GameBoardBase::GetEmptyGridLocations() const
{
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
                PositionBlock(block, row, column, 0, 0, 0);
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

float GameBoardBase::GetBlockHeight() const
{
    return m_BlockSprites.empty() ? 0.0f : m_BlockSprites[0]->GetHeight();
}

BoardGeometry GameBoardBase::Geometry() const
{
    BoardGeometry geometry;
    geometry.rows = m_Rows;
    geometry.columns = m_Columns;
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
    return Point_t<float>(cover->GetScreenX() + cover->GetWidth() * m_Scale / 2.0f,
                          cover->GetScreenY() + cover->GetHeight() * m_Scale / 2.0f);
}

void GameBoardBase::PositionBlock(BlockSprite* block, int row, int column, int mode, int delay, int time)
{
    if (!block)
        return;
    const Point_t<float> target =
        BoardGeometry::LocalCellPosition(m_Rows, row, column, GetBlockWidth(), GetBlockHeight());
    if (time < 0)
    {
        switch (mode)
        {
        case 1:
        case 2:
            time = FALL_TIME;
            break;
        case 3:
            time = SCRAMBLE_TIME;
            break;
        case 4:
            time = m_StartRows * ENTERING_TIME_PER_ROW;
            break;
        case 5:
            time = DROP_IN_TIME;
            break;
        default:
            time = 0;
            break;
        }
    }
    if (mode == 0)
        block->SetLocation(target.x, target.y);
    else
        block->SetDestination(target.x, target.y, time, mode, delay);
}

void GameBoardBase::MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, int mode, int delay)
{
    BlockSprite* to = GetBlockSprite(toRow, toColumn);
    BlockSprite* from = GetBlockSprite(fromRow, fromColumn);
    // A move onto its own cell would empty it.
    if (!to || !from || to == from)
        return;
    to->SetAttributes(from);
    PositionBlock(to, fromRow, fromColumn, 0, 0, 0);
    m_Model.SetValue(toRow, toColumn, m_Model.GetValue(fromRow, fromColumn));
    m_Model.SetValue(fromRow, fromColumn, BLOCK_EMPTY);
    from->SetVisible(false);
    PositionBlock(to, toRow, toColumn, mode, delay, -1);
    to->SetVisible(true);
}

// ---- State ----

bool GameBoardBase::IsPlayingState(int state)
{
    return state == 6 || state == 9 || state == 10 || state == 11 || state == 16 || state == 17;
}

void GameBoardBase::SetAI(bool ai) { m_IsAI = ai; }

int GameBoardBase::GetAestheticMode() const { return m_ParentScene ? m_ParentScene->GetAestheticMode() : 0; }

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
    if (m_DropInSoundPlayed)
        return;
    m_DropInSoundPlayed = true;
    std::shared_ptr<Sound> sound;
    if (g_App && g_App->m_ResourceManager)
        sound = g_App->m_ResourceManager->GetSound(SOUND_PUZZLE_DROP_IN, SECTION_SCENE_GAME_PUZZLE);
    if (sound)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
    else
        Platform::OutputDebugString(std::string("GameBoardBase: sound \"") + SOUND_PUZZLE_DROP_IN + "\" of section \"" +
                                    SECTION_SCENE_GAME_PUZZLE + "\" is missing");
}

// ---- Operations that the rules of clicks, scores, the feed, falls, power-ups,
// level parameters and end sequences fill in; neutral until then. ----

void GameBoardBase::InitializeNewGame() {}
void GameBoardBase::SetupBlockCovers() {}
void GameBoardBase::StartGame() {}
void GameBoardBase::ChangeGameState(int state) { m_GameState = state; }
bool GameBoardBase::OnMouseMoved(const MouseMessageData&) { return false; }
bool GameBoardBase::OnMouseLeftDown(const MouseMessageData&) { return false; }
bool GameBoardBase::RespondToClick(const Point_t<float>&) { return false; }
bool GameBoardBase::ProcessClickOnGameBoard(const Point_t<float>&, int) { return false; }
int GameBoardBase::UpdateGameInResponseToClick(const Point_t<float>&, int, bool) { return -1; }
int GameBoardBase::HighlightBlocksAt(const Point_t<float>&, int) { return -1; }
void GameBoardBase::MarkToRemove(int, int, int) {}
int GameBoardBase::CheckForPowerup() { return -1; }
void GameBoardBase::CheckForPowerupBonus(int, int) {}
int GameBoardBase::CalculateAllClearBonusScore() { return 0; }
void GameBoardBase::AddBlock() {}
bool GameBoardBase::FillingLastRow() { return false; }
int GameBoardBase::GetNextBlockType(int, int) { return BLOCK_EMPTY; }
bool GameBoardBase::AllBlocksGone() { return false; }
bool GameBoardBase::AdjustScore(int, bool, float, float, int& score)
{
    score = 0;
    return false;
}
int GameBoardBase::CalculateBigChunkBonus(int base) { return base; }
void GameBoardBase::RemoveBlocks(int) {}
void GameBoardBase::SetLevelParameters() {}
void GameBoardBase::CheckForBonusLevel() {}
void GameBoardBase::NextLine() {}
bool GameBoardBase::AllBlocksHaveReachedDestination() { return true; }
void GameBoardBase::UpdateMovement() {}
void GameBoardBase::CheckForBlockFall(int, int) {}
void GameBoardBase::SetBlocksFalling(bool) {}
void GameBoardBase::OnTempBlockDoneFalling(BlockSprite*) {}
void GameBoardBase::SetBlocksShifting() {}
int GameBoardBase::CheckMaxShiftLeft(int, int) { return 0; }
int GameBoardBase::CheckMaxShiftRight(int, int) { return 0; }
void GameBoardBase::OnTempBlockDoneShifting(BlockSprite*) {}
bool GameBoardBase::RelapseOneRow() { return false; }
bool GameBoardBase::ShiftOneColumn() { return false; }
bool GameBoardBase::CanMoveLeft(int, int, int) { return false; }
bool GameBoardBase::CanMoveRight(int, int, int) { return false; }
void GameBoardBase::BlockCoverMouseDown(bool) {}
void GameBoardBase::AdvanceLine(bool) {}
bool GameBoardBase::IsSafeToAddRow() { return false; }
void GameBoardBase::HeartBeat() {}
void GameBoardBase::ResetGrid(bool) {}
int GameBoardBase::FindRandomGroup(Point_t<int>&) { return 0; }
int GameBoardBase::FindBiggestGroup(Point_t<int>&) { return 0; }
int GameBoardBase::FindBiggestGroupInTallestColumn(Point_t<int>&) { return 0; }
bool GameBoardBase::SimulateClick(Point_t<float>) { return false; }
void GameBoardBase::SetupNextHeartBeat() {}
void GameBoardBase::ClearCustomModifiers() {}
void GameBoardBase::MoveBlocksUpOneRow() {}
void GameBoardBase::GameOver() {}
void GameBoardBase::LevelComplete(bool) {}
void GameBoardBase::PlinxAllBlocksOnGameOver() {}
void GameBoardBase::PlinxRowOnGameOver(int) {}
void GameBoardBase::FillInEmptySpacesOnLevelComplete(bool) {}
void GameBoardBase::AnimateBonusBlock(BlockSprite*) {}
void GameBoardBase::ShowToughBlockBreaking(BlockSprite*) {}
void GameBoardBase::ShakeColumnsTouchingTop() {}
void GameBoardBase::ShowAllClearBling() {}
void GameBoardBase::AnimateBlockComingInAtStartOfLevel(BlockSprite*, int, int) {}
void GameBoardBase::PushUpRowFromSpaceBar() {}
