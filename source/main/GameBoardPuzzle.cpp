/*
 * Plays one fixed puzzle layout: a click on a group is counted, snapshotted for undo, passed to
 * the base board and then recorded as a move. Clearing the board reports the move count and
 * completes the level, which may replace the stored solution with a shorter one. The heartbeat
 * drives play and hints alike, ending the game when no valid move is left. A demonstration
 * restarts the puzzle and loops through heartbeat, outline and click until the stored moves run
 * out. While it runs, m_ShowingHint keeps mouse input, scoring and move recording out of the way.
 */
#include "main/GameBoardPuzzle.h"
#include "main/iPuzzleHost.h"

#include <cstdio>

#include "framework/Application.h"
#include "node/GameTree.h"
#include "io/FileUtils.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/PuzzleRules.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "utils/GameConstants.h"
#include "utils/Identity.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const int SIZE = PuzzleFile::SIZE;
const int LATTICE = PuzzleRules::LATTICE;
// These values go to Animate::Delay. A demonstrated group stays outlined for 750 before its click,
// and 250 passes between the blocks settling and the next hint step.
const int HINT_CLICK_DELAY = 750;
const int NEXT_HINT_DELAY = 250;
const int END_SEQUENCE_WAIT = 2500;
const int BIG_GROUP_FACTOR = 5;
// The outline pieces stand this far off their lattice point.
const float OUTLINE_OFFSET = 6.0f;

const char* const COMMAND_UNDO = "PUZZLE_UNDO";
const char* const COMMAND_HINT = "PUZZLE_HINT";
const char* const INITIAL_IMAGES[3] = {"hintCornerLL", "hintBottomEdge", "hintTopHorizon"};

// Lattice points are stored row by row, so row 2, column 3 lies at 2 * 17 + 3 = 37. Initialize
// must push the sprites in this same order.
size_t LatticeIndex(int row, int column) { return static_cast<size_t>(row * LATTICE + column); }

// A named group in the current main scene with a delay and then a call.
void After(const std::string& name, int delay, GameBoardPuzzle* board, void (GameBoardPuzzle::*method)())
{
    // The method is called later, so callers set the state it relies on before they get here.
    // Without a current main scene there is no group to run in: the call is dropped and the only
    // trace is the debug line.
    std::shared_ptr<ModifierGroup> group = Animate::Animation(name);
    if (!group)
    {
        Platform::OutputDebugStringFormat("GameBoardPuzzle: no current main scene to run \"%s\" in\n", name.c_str());
        return;
    }
    group->Then(Animate::Delay(delay))->Then(Animate::Call(board, method));
}
} // namespace

GameBoardPuzzle::GameBoardPuzzle() : m_InitialPuzzleGrid(PuzzleFile::EmptyGrid()) {}

GameBoardPuzzle::~GameBoardPuzzle()
{
    // The outline sprites may have been linked beside the container under another parent, so the
    // board marks them obsolete itself. The pointer test covers entries that hold no sprite.
    for (auto& sprites : m_Outline)
        for (SmartPtr<Sprite>& sprite : sprites)
            if (sprite)
                sprite->SetObsolete(true);
}

// ---- Set-up ----

void GameBoardPuzzle::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == COMMAND_UNDO)
    {
        // Undo needs a board at rest, since it places sprites straight onto their cells. A hint
        // request may arrive while blocks still move, because the heartbeat holds it until they
        // have settled.
        if (!BlocksMoving() && m_GameState == eGameState::PLAYING)
            UndoPuzzleMove();
    }
    else if (command == COMMAND_HINT)
    {
        if (m_GameState == eGameState::PLAYING)
            ShowPuzzleHint();
    }
}

void GameBoardPuzzle::Initialize(int palette)
{
    GameBoardBase::Initialize(palette);
    ResourceManager* resources = Resources();
    for (int kind = 0; kind < 3; ++kind)
    {
        // Emptying the sprite lists first keeps a second Initialize from appending to the old
        // ones, which would break the match between LatticeIndex and list position. The name lists
        // get their full 17 * 17 = 289 entries at once, while the sprites are pushed one by one
        // below.
        m_Outline[static_cast<size_t>(kind)].clear();
        m_OutlineImages[static_cast<size_t>(kind)].assign(static_cast<size_t>(LATTICE * LATTICE), std::string());
    }
    GameNode* after = m_GameBoardContainer.get();
    for (int row = 0; row < LATTICE; ++row)
        for (int column = 0; column < LATTICE; ++column)
            for (int kind = 0; kind < 3; ++kind)
            {
                SmartPtr<Sprite> sprite(new Sprite(0.0f, 0.0f, 1.0f, 1.0f));
                std::shared_ptr<Image> image =
                    resources ? resources->GetImage(INITIAL_IMAGES[kind], SECTION_SCENE_GAME_PUZZLE) : nullptr;
                if (image)
                    sprite->SetImage(image);
                sprite->SetVisible(false);
                // Each piece is linked behind the one before it, starting from the container, so
                // the pieces become the container's siblings in creation order. When the current
                // anchor has no parent, the piece becomes a child of the board instead.
                if (after && after->GetParent())
                    GameTree::LinkNodeAfter(after, sprite.get());
                else
                    AddChild(sprite.get());
                after = sprite.get();
                m_Outline[static_cast<size_t>(kind)].push_back(sprite);
            }
    PlaceOutlineSprites();
}

void GameBoardPuzzle::PlaceOutlineSprites()
{
    if (!m_GameBoardContainer)
        return;
    const float w = GetBlockWidth();
    // The pieces are the container's siblings: the lattice starts at the
    // container's top-left corner as seen from their parent.
    float originX = 0.0f;
    float originY = 0.0f;
    if (const GameNode* parent = m_GameBoardContainer->GetParent())
    {
        // Screen distances include the board scale, while sprite locations are relative to the
        // parent, so the distance is divided by the scale. A scale of zero or less counts as 1,
        // which avoids dividing by zero.
        const float scale = m_Scale > 0.0f ? m_Scale : 1.0f;
        originX = (m_GameBoardContainer->GetScreenX() - parent->GetScreenX()) / scale;
        originY = (m_GameBoardContainer->GetScreenY() - parent->GetScreenY()) / scale;
    }
    // Indexed by kind: corners shift left and up, verticals left and down, horizontals right and
    // up. The offset keeps the three pieces of one lattice point apart.
    const float offsets[3][2] = {
        {-OUTLINE_OFFSET, -OUTLINE_OFFSET}, {-OUTLINE_OFFSET, OUTLINE_OFFSET}, {OUTLINE_OFFSET, -OUTLINE_OFFSET}};
    for (int row = 0; row < LATTICE; ++row)
        for (int column = 0; column < LATTICE; ++column)
            for (int kind = 0; kind < 3; ++kind)
            {
                Sprite* sprite = m_Outline[static_cast<size_t>(kind)][LatticeIndex(row, column)].get();
                // Row 0 is the bottom line while y grows downwards, hence SIZE - row. With a block
                // width of 40 and the origin at 0, the corner at row 2, column 3 lands at x = 120
                // - 6 = 114 and y = 14 * 40 - 6 = 554.
                sprite->SetLocation(originX + column * w + offsets[kind][0],
                                    originY + (SIZE - row) * w + offsets[kind][1]);
            }
}

void GameBoardPuzzle::AssignBoardConstants()
{
    m_Rows = SIZE;
    m_Columns = SIZE;
}

void GameBoardPuzzle::InitializeBoardStructures()
{
    GameBoardBase::InitializeBoardStructures();
    // The layout goes back to empty here, so a puzzle has to be loaded or set after this call for
    // LoadPuzzleColor to return any blocks.
    m_InitialPuzzleGrid = PuzzleFile::EmptyGrid();
}

void GameBoardPuzzle::CreateContainers()
{
    m_GameBoardContainer = new Sprite(0.0f, 0.0f, 1.0f, 1.0f);
    AddChild(m_GameBoardContainer.get());
}

void GameBoardPuzzle::InitializeNewGame()
{
    m_NewGame = true;
    m_StartRows = SIZE;
    m_UndoGrids.clear();
    m_MovesMade.clear();
    m_NumberOfMoves = 0;
    UpdateNumberOfMoves();
    // The score stack starts with one 0 while the grid stack starts empty. AddPuzzleGrid then
    // pushes onto both, so a first move leaves one grid and two scores, and undoing it leaves the
    // starting 0 in place.
    m_UndoScores.assign(1, 0);
    m_Score = 0;
    if (m_ParentScene)
        m_ParentScene->SetScoreSprite(0);
}

void GameBoardPuzzle::ChangeGameState(eGameState state)
{
    // The comparison needs the finished attempt's move list, so it runs before the base class
    // handles the new state.
    if (state == eGameState::LEVEL_COMPLETE)
        CheckForImprovedSolution();
    GameBoardBase::ChangeGameState(state);
}

bool GameBoardPuzzle::OnMouseMoved(const MouseMessageData& data)
{
    // The player's mouse is ignored during a demonstration, so it can't change the highlight under
    // the shown move. Demonstrated clicks don't pass through here; they call RespondToClick
    // directly.
    if (m_GameState == eGameState::PLAYING && m_ShowingHint)
        return false;
    return GameBoardBase::OnMouseMoved(data);
}

bool GameBoardPuzzle::OnMouseLeftDown(const MouseMessageData& data)
{
    if (m_GameState == eGameState::PLAYING && m_ShowingHint)
        return false;
    return GameBoardBase::OnMouseLeftDown(data);
}

// ---- Clicks and scores ----

int GameBoardPuzzle::UpdateGameInResponseToClick(const Point_t<float>& point, int type, bool powerup)
{
    int count = 0;
    // A demonstrated click, or one on an empty cell, goes to the base board without a snapshot and
    // without raising the move counter.
    if (m_ShowingHint || type == BLOCK_EMPTY)
    {
        count = GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
        if (!powerup && count < 3)
            return count;
    }
    else if (!powerup && CountMarkedCells() < 3)
    {
        count = GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
        if (count < 3)
            return count;
    }
    else
    {
        // Counter and snapshot come before the base call, because that call can change both the
        // grid and the score. Undo then gets back the position as it stood before the click.
        ++m_NumberOfMoves;
        UpdateNumberOfMoves();
        AddPuzzleGrid();
        if (m_ParentScene)
            m_ParentScene->EnableUndoButton(true);
        count = GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
        if (!powerup && count < 3)
            return count;
    }
    if (!m_ShowingHint)
    {
        int row, column;
        GetBlockRowColumn(row, column, point);
        // AddMove takes x as the column and y as the row. The move is added before the all-gone
        // test below, so a level cleared by the fifth recorded move reports 5, and LevelComplete
        // compares a full list with the stored solution.
        AddMove(Point_t<int>(column, row));
    }
    if (AllBlocksGone() && !m_ShowingHint)
    {
        CheckSecondaryGeniusSolution(static_cast<int>(m_MovesMade.size()));
        LevelComplete(false);
    }
    return count;
}

void GameBoardPuzzle::MarkToRemove(int row, int column, int colour)
{
    PuzzleRules::MarkGroup(*this, GetField(), row, column, colour);
}

int GameBoardPuzzle::CalculateAllClearBonusScore() { return 0; }

int GameBoardPuzzle::GetNextBlockType(int row, int column) { return LoadPuzzleColor(row, column); }

int GameBoardPuzzle::LoadPuzzleColor(int row, int column) const
{
    // Cells outside the 16 x 16 layout count as empty, so callers may ask for a row or column
    // beyond the edge without reading past the grid.
    if (row < 0 || row >= SIZE || column < 0 || column >= SIZE)
        return BLOCK_EMPTY;
    return m_InitialPuzzleGrid[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void GameBoardPuzzle::GetTopAndBottomRow(int& top, int& bottom)
{
    top = m_Rows - 1;
    bottom = 0;
}

bool GameBoardPuzzle::AdjustScore(int count, bool bigChunkAllowed, float, float, int&)
{
    // Demonstrated moves earn nothing, so neither m_Score nor the scene's score changes while a
    // hint runs.
    if (m_ShowingHint)
        return false;
    const int points = PuzzleRules::PuzzleScore(count);
    // A group is big only when the caller allows it and PuzzleRules agrees for the number of
    // colours in play. Its points are multiplied by five, so 20 points become 100, and the return
    // value tells the caller that the bonus applied.
    const bool big = bigChunkAllowed && PuzzleRules::IsBigGroup(count, m_NumColors);
    const int gained = big ? CalculateBigChunkBonus(points) : points;
    m_Score += gained;
    if (m_ParentScene)
        m_ParentScene->IncreaseScore(gained);
    return big;
}

int GameBoardPuzzle::CalculateBigChunkBonus(int base) { return base * BIG_GROUP_FACTOR; }

void GameBoardPuzzle::CheckForBonusLevel()
{
    m_IsBonusLevel = false;
    m_Model.SetBonusLevel(false);
}

void GameBoardPuzzle::AdvanceLine(bool) {}

void GameBoardPuzzle::CheckSecondaryGeniusSolution(int moves)
{
    if (iPuzzleHost* scene = PuzzleScene())
        scene->CheckSecondaryGeniusSolution(moves);
}

iPuzzleHost* GameBoardPuzzle::PuzzleScene() const { return dynamic_cast<iPuzzleHost*>(m_ParentScene); }

// ---- Heartbeat and end sequences ----

std::string GameBoardPuzzle::GetHeartBeatName() const { return "GameBoardPuzzle::HeartBeat" + IdentityOf(this); }

void GameBoardPuzzle::HeartBeat()
{
    KeepHeartBeating();
    UpdateMovement();
    // A pending hint waits here until the blocks have arrived. The flag is cleared before the
    // delayed call is set up, otherwise each later beat would queue another ShowNextPuzzleHint.
    if (m_HintPending && AllBlocksHaveReachedDestination())
    {
        m_HintPending = false;
        After("ShowNextPuzzleHint", NEXT_HINT_DELAY, this, &GameBoardPuzzle::ShowNextPuzzleHint);
    }
    else if (!m_ShowingHint && !BlocksMoving())
    {
        // The search for a valid move waits until nothing moves, because a falling block could
        // still form a group. If play goes on, the highlight is refreshed at the last mouse
        // position, as the blocks under a still pointer may have changed.
        if (m_GameState == eGameState::PLAYING && !IsValidMove())
            GameOver();
        else
            DoHighlighting(m_LastMousePosition, m_PlaceablePowerup);
    }
}

void GameBoardPuzzle::PlinxAllBlocksOnGameOver()
{
    // GameOver has already told the scene; here only the wait before the fade.
    if (!m_ParentScene)
        return;
    // The scene is told that a board is finishing before the wait begins; HideGameOver follows
    // after a delay of 2500. If no animation group is available, that later call isn't made.
    m_ParentScene->AddBoardFinishing();
    std::shared_ptr<ModifierGroup> group = Animate::Animation("WaitingToFadeOutGameOverInPuzzleMode");
    if (group)
        group->Then(Animate::Delay(END_SEQUENCE_WAIT))->Then(CallHost(&iBoardHost::HideGameOver));
}

void GameBoardPuzzle::FillInEmptySpacesOnLevelComplete(bool)
{
    if (!m_ParentScene)
        return;
    m_ParentScene->AddBoardFinishing();
    std::shared_ptr<ModifierGroup> group = Animate::Animation("WaitingToFadeOutLevelCompleteInPuzzleMode");
    if (group)
        group->Then(Animate::Delay(END_SEQUENCE_WAIT))->Then(CallHost(&iBoardHost::HideLevelComplete));
}

void GameBoardPuzzle::ShowToughBlockBreaking(BlockSprite* block) { ShowBlockBreakingWithSuperbomb(block); }

void GameBoardPuzzle::ShakeColumnsTouchingTop() {}

void GameBoardPuzzle::ShowAllClearBling() {}

void GameBoardPuzzle::AnimateBlockComingInAtStartOfLevel(BlockSprite* block, int row, int column)
{
    if (!block)
        return;
    const Point_t<float> cell =
        BoardGeometry::LocalCellPosition(m_Rows, row, column, GetBlockWidth(), GetBlockHeight());
    // The block starts one full board height above its cell, 16 * 40 = 640 higher for a block
    // height of 40, and then drops in. Equal distances keep the layout's shape while it falls.
    block->SetLocation(cell.x, cell.y - SIZE * GetBlockHeight());
    PositionBlock(block, row, column, ePositionMode::DROP_IN, 0, -1);
}

// ---- The puzzle file ----

std::string GameBoardPuzzle::GetPuzzleFileName() const
{
    return PuzzleFile::FileName(m_Level, m_IsQuestLevel, m_LandNumber, m_GameData.m_NodeNumber);
}

void GameBoardPuzzle::LoadPuzzleLevelData()
{
    const std::string name = GetPuzzleFileName();
    if (name.empty())
        return;
    FILE* file = FOpen(name, "rb");
    if (!file)
    {
        Platform::OutputDebugStringFormat("puzzle file %s: cannot be opened; the board stays empty\n", name.c_str());
        return;
    }
    // At most MAX_BYTES are read, so a longer file is cut off there. The parser gets the count
    // that was read rather than the buffer's size.
    std::vector<char> bytes(PuzzleFile::MAX_BYTES);
    const size_t count = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (count == 0)
    {
        Platform::OutputDebugStringFormat("puzzle file %s: empty; the board stays empty\n", name.c_str());
        return;
    }
    ParsePuzzleDataBuffer(bytes.data(), count, name);
}

bool GameBoardPuzzle::ParsePuzzleDataBuffer(const char* bytes, size_t count, const std::string& source)
{
    // Parsing fills a local copy first, so a rejected buffer leaves the version, layout, solution
    // and palette as they were.
    PuzzleFile::Contents contents;
    if (!PuzzleFile::Parse(bytes, count, source, contents))
        return false;
    m_PuzzleVersion = contents.version;
    m_InitialPuzzleGrid = contents.grid;
    m_Solution = contents.moves;
    if (m_ParentScene)
        m_ParentScene->SetPaletteNumber(contents.palette);
    return true;
}

void GameBoardPuzzle::RemoveAllComments(TZVector<UTF8String>& lines)
{
    for (int i = 0; i < lines.size(); ++i)
    {
        // Lines are cleaned in place and none are dropped, so the indexes used by the parse steps
        // still point at the same lines.
        std::string line = lines[i];
        PuzzleFile::CleanLine(line);
        lines[i] = UTF8String(line);
    }
}

void GameBoardPuzzle::ParseVersionNumber(const TZVector<UTF8String>& lines, int& index)
{
    if (index >= 0 && index < lines.size())
        m_PuzzleVersion = PuzzleFile::ReadVersion(lines[index]);
    ++index;
}

void GameBoardPuzzle::ParsePuzzleName(const TZVector<UTF8String>&, int& index)
{
    // Nothing keeps the name.
    ++index;
}

void GameBoardPuzzle::ParsePaletteNumber(const TZVector<UTF8String>& lines, int& index)
{
    if (index >= 0 && index < lines.size())
    {
        // Values outside 0 to 8 move to the nearer end: 11 becomes 8 and -2 becomes 0.
        int palette = PuzzleFile::ReadPalette(lines[index]);
        if (palette < 0 || palette > 8)
        {
            Platform::OutputDebugStringFormat("puzzle palette %d out of 0 to 8, clamped\n", palette);
            palette = palette < 0 ? 0 : 8;
        }
        if (m_ParentScene)
            m_ParentScene->SetPaletteNumber(palette);
    }
    ++index;
}

void GameBoardPuzzle::ClearInitialPuzzleState() { m_InitialPuzzleGrid = PuzzleFile::EmptyGrid(); }

// ---- Moves and undo ----

GameBoardPuzzle::Grid GameBoardPuzzle::CurrentGrid() const
{
    Grid grid;
    for (int row = 0; row < SIZE; ++row)
        for (int column = 0; column < SIZE; ++column)
            grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = m_Model.GetValue(row, column);
    return grid;
}

// The point holds x, y and the move holds row, column, so the two are swapped here.
// ShowNextPuzzleHint relies on this order when it turns a move back into a screen point.
void GameBoardPuzzle::AddMove(const Point_t<int>& cell) { m_MovesMade.push_back(Move{cell.y, cell.x}); }

void GameBoardPuzzle::AddPuzzleGrid()
{
    m_UndoGrids.push_back(CurrentGrid());
    m_UndoScores.push_back(m_Score);
}

void GameBoardPuzzle::UpdateNumberOfMoves()
{
    if (m_ParentScene)
        m_ParentScene->SetLinesLeftSprite(m_NumberOfMoves);
}

void GameBoardPuzzle::UndoPuzzleMove()
{
    if (BlocksMoving())
        return;
    // Undo can also be called directly after the game has ended, so the board is put back into
    // play first, even when there turns out to be nothing to undo.
    ChangeGameState(eGameState::PLAYING);
    if (m_UndoGrids.empty())
    {
        if (m_ParentScene)
            m_ParentScene->EnableUndoButton(false);
        return;
    }
    // This is a reference into the stack, so the entry may be popped only after its cells have
    // been copied back.
    const Grid& grid = m_UndoGrids.back();
    for (int row = 0; row < SIZE; ++row)
        for (int column = 0; column < SIZE; ++column)
            SetGridValue(row, column, grid[static_cast<size_t>(row)][static_cast<size_t>(column)]);
    ShowCurrentPuzzleGrid();
    --m_NumberOfMoves;
    UpdateNumberOfMoves();
    m_UndoGrids.pop_back();
    if (!m_MovesMade.empty())
        m_MovesMade.pop_back();
    if (m_ParentScene)
        m_ParentScene->EnableUndoButton(!m_UndoGrids.empty());
    if (!m_UndoScores.empty())
    {
        // The top entry is the score from before the undone move. With moves worth 30 and then 20
        // the stack is 0, 0, 30 and the score 50; one undo shows 30, the next 0.
        m_Score = m_UndoScores.back();
        m_UndoScores.pop_back();
        if (m_ParentScene)
            m_ParentScene->SetScoreSprite(m_Score);
    }
}

void GameBoardPuzzle::ShowCurrentPuzzleGrid()
{
    for (int row = 0; row < SIZE; ++row)
        for (int column = 0; column < SIZE; ++column)
        {
            BlockSprite* block = GetBlockSprite(row, column);
            if (!block)
                continue;
            PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
            // SetType must come after SetVisible, because the type hides the sprite again when the
            // cell is empty.
            block->SetVisible(true);
            block->SetType(GetGridValue(row, column));
        }
}

void GameBoardPuzzle::StoreBetterSolution() { m_Solution = m_MovesMade; }

void GameBoardPuzzle::CheckForImprovedSolution()
{
    // Only a strictly shorter attempt replaces a stored solution: against 10 stored moves, 9 win
    // and another 10 change nothing. With none stored, the attempt is taken as it is.
    if (m_Solution.empty() || m_Solution.size() > m_MovesMade.size())
        StoreBetterSolution();
}

// ---- Hints ----

bool GameBoardPuzzle::ShowPuzzleHint()
{
    // A repeated request is refused before the stock is touched, so it costs no hint. When there
    // is no current player, the hint is shown without being charged.
    if (m_ShowingHint || m_HintPending)
        return false;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (player)
    {
        if (player->Stock(BLOCK_HINT) <= 0)
            return false;
        --player->Stock(BLOCK_HINT);
    }
    m_HintPending = true;
    if (m_ParentScene)
        m_ParentScene->CheckSecondaryNoPowerups();
    return true;
}

void GameBoardPuzzle::ShowNextPuzzleHint()
{
    if (!m_ShowingHint)
    {
        // The first step restarts the puzzle, since the stored moves apply to the initial layout.
        // This also discards the player's moves, undo history and score.
        InitializeNewGame();
        ResetGrid(false);
        m_ShowingHint = true;
        m_HintIndex = 0;
    }
    // This runs once more than there are moves. With two moves, indexes 0 and 1 are shown and
    // index 2 ends the demonstration, resets the board for the player and has the scene set up its
    // hint button again.
    if (m_HintIndex >= static_cast<int>(m_Solution.size()))
    {
        m_DropInSoundPlayed = false;
        m_HintIndex = 0;
        m_ShowingHint = false;
        ResetGrid(true);
        if (iPuzzleHost* scene = PuzzleScene())
            scene->InitializePuzzleHintButton();
        return;
    }
    const Move& move = m_Solution[static_cast<size_t>(m_HintIndex)];
    // The target is kept in a member because the click follows later, in DoPuzzleHintClick, and
    // must hit the same point that was outlined.
    m_HintPoint = GetScreenCoordinatesFromRowColumn(move.row, move.column, true);
    DoHintHighlighting(m_HintPoint);
    After("DoPuzzleHintClick", HINT_CLICK_DELAY, this, &GameBoardPuzzle::DoPuzzleHintClick);
}

void GameBoardPuzzle::DoPuzzleHintClick()
{
    ++m_HintIndex;
    // The click runs while m_ShowingHint is set, so it isn't recorded as the player's move.
    // Setting m_HintPending afterwards hands control back to the heartbeat, which waits for the
    // blocks to settle before the next step.
    RespondToClick(m_HintPoint);
    TurnOffGlow();
    m_HintPending = true;
}

void GameBoardPuzzle::DoHintHighlighting(const Point_t<float>& point)
{
    const int type = HighlightBlocksAt(point, -1);
    // One or two marked cells make no removable group, so their marks are dropped and no outline
    // appears. A super bomb is exempt. The marks must be final before DoBlockGlow, which builds
    // the outline from them.
    if (CountMarkedCells() <= 2 && type != BLOCK_SUPER_BOMB)
        ResetRemovableBlocks();
    DoBlockGlow();
    HighlightBlocks();
}

// ---- The outline ----

void GameBoardPuzzle::DoBlockGlow()
{
    // Old pieces are hidden first, since the loop below only switches pieces on. Positions are
    // worked out again each time, so the outline follows a board that has moved or changed size.
    TurnOffGlow();
    PlaceOutlineSprites();
    const PuzzleRules::Outline outline =
        PuzzleRules::OutlineOf([this](int row, int column) { return GetRemoveFlag(row, column) != 0; });
    const PuzzleRules::Outline::Names* names[3] = {&outline.corners, &outline.verticals, &outline.horizontals};
    for (int kind = 0; kind < 3; ++kind)
        for (int row = 0; row < LATTICE; ++row)
            for (int column = 0; column < LATTICE; ++column)
            {
                const std::string& image = (*names[kind])[static_cast<size_t>(row)][static_cast<size_t>(column)];
                if (!image.empty())
                    SetGlow(kind, row, column, image);
            }
}

void GameBoardPuzzle::SetGlow(int kind, int row, int column, const std::string& name)
{
    m_LookRow = row;
    m_LookColumn = column;
    Sprite* sprite = GetOutlineSprite(kind, row, column);
    if (!sprite)
        return;
    std::shared_ptr<Image> image;
    if (ResourceManager* resources = Resources())
        image = resources->GetImage(name, SECTION_SCENE_GAME_PUZZLE);
    // If the image can't be found, the sprite keeps its earlier one but is still shown, and the
    // requested name is stored all the same.
    if (image)
        sprite->SetImage(image);
    sprite->SetVisible(true);
    m_OutlineImages[static_cast<size_t>(kind)][LatticeIndex(row, column)] = name;
}

void GameBoardPuzzle::TurnOffGlow()
{
    for (int kind = 0; kind < 3; ++kind)
    {
        for (SmartPtr<Sprite>& sprite : m_Outline[static_cast<size_t>(kind)])
            sprite->SetVisible(false);
        // Names are cleared along with the sprites, so GetOutlineImage returns an empty string for
        // a hidden piece.
        for (std::string& name : m_OutlineImages[static_cast<size_t>(kind)])
            name.clear();
    }
}

Sprite* GameBoardPuzzle::GetOutlineSprite(int kind, int row, int column) const
{
    if (kind < 0 || kind > 2 || row < 0 || row >= LATTICE || column < 0 || column >= LATTICE)
        return nullptr;
    const auto& sprites = m_Outline[static_cast<size_t>(kind)];
    const size_t index = LatticeIndex(row, column);
    // Before Initialize the lists are empty, so even a valid lattice point gives null here.
    // GetOutlineImage uses this result as its own range check.
    return index < sprites.size() ? sprites[index].get() : nullptr;
}

std::string GameBoardPuzzle::GetOutlineImage(int kind, int row, int column) const
{
    if (!GetOutlineSprite(kind, row, column))
        return std::string();
    return m_OutlineImages[static_cast<size_t>(kind)][LatticeIndex(row, column)];
}
