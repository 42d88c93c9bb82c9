/*
 * Runs a board on which rows arrive by request. AdvanceLine or IncrementStrategyInValue raises
 * m_StrategyInValue, and HeartBeat later serves at most one row per beat, either by filling an
 * empty feed row or by pushing the whole grid up. Row 0 is the feed row and row m_Rows - 1 the top
 * one. PushRow decides whether the game ends, the level ends or play goes on.
 */
#include "main/GameBoardStrategy.h"

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "main/QuickPlayDraws.h"
#include "main/StrategyRules.h"
#include "utils/GameData.h"
#include "utils/Identity.h"

using namespace TZ2;

namespace
{
const char* const SOUND_WARNING_BLOCKS_AT_TOP = "SOUND_WARNING_BLOCKS_AT_TOP";
} // namespace

GameBoardStrategy::GameBoardStrategy() = default;

GameBoardStrategy::~GameBoardStrategy() = default;

void GameBoardStrategy::Setup(const LuaVar&) {}

void GameBoardStrategy::InitializeNewGame()
{
    // Requests left over from the last game are dropped; kept, they would push rows before the
    // player's first move.
    GameBoardBase::InitializeNewGame();
    m_StrategyInValue = 0;
}

void GameBoardStrategy::SetupBlockCovers() { SetupSingleBoardCovers(); }

void GameBoardStrategy::CheckForBonusLevel() { SetBonusLevel(false); }

int GameBoardStrategy::CheckForPowerup()
{
    // Read at every draw, so that tuning takes effect at once.
    const Powerups::ByRow levels(&Powerups::Powerup::strategyLevelKey, [](const char* key) { return TuningInt(key); });
    return QuickPlayDraws::Strategy(*m_Random, m_Level, m_Speed, IsTwoBoardGame(), levels, m_BlocksSincePowerup,
                                    [this](int type) { return CountBlock(type); });
}

int GameBoardStrategy::UpdateGameInResponseToClick(const Point_t<float>& point, int type, bool powerup)
{
    if (type == BLOCK_EMPTY)
        return -1;
    // The group must be marked before this call. Two marked cells without a power-up return 2 and
    // ask for no row; three go on to the base.
    const int count = CountMarkedCells();
    if (!powerup && count < 3)
    {
        // A small group is no move: no sound and no bad click. Its marks go,
        // so that they cannot add to the next click's group.
        BoardRules::ClearMarks(*this, m_Rows, m_Columns);
        return count;
    }
    // Every counted move but the scrambler asks for a row, here or on the other board.
    if (type != BLOCK_SCRAMBLE_BOMB && m_ParentScene)
        m_ParentScene->CheckForPushingUpOtherBoard(this);
    return GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
}

bool GameBoardStrategy::IsTopRowEmpty()
{
    for (int column = 0; column < m_Columns; ++column)
        if (GetGridValue(m_Rows - 1, column) != BLOCK_EMPTY)
            return false;
    return true;
}

bool GameBoardStrategy::IsSafeToAddRow() { return IsTopRowEmpty(); }

void GameBoardStrategy::AdvanceLine(bool)
{
    if (!IsPlayingState(m_GameState) || m_IsBonusLevel || m_LinesLeft <= 0)
        return;
    // The new request is counted before the test, so RequestStands judges the total that would
    // result; a refusal takes the same one off again.
    ++m_StrategyInValue;
    if (StrategyRules::RequestStands(m_StrategyInValue, m_Rows, IsTopRowEmpty()))
        m_FeedCountdown = 1;
    else
        --m_StrategyInValue;
}

// Unlike AdvanceLine, this adds the request with no check of game state, lines left or top row.
void GameBoardStrategy::IncrementStrategyInValue() { ++m_StrategyInValue; }

std::string GameBoardStrategy::GetHeartBeatName() const { return "GameBoardStrategy::HeartBeat" + IdentityOf(this); }

void GameBoardStrategy::HeartBeat()
{
    if (!BeginPlayingBeat())
        return;
    if (BlocksMoving())
        return;
    RefreshHover();
    if (m_CoverHeld >= 2)
    {
        // The repeat stage: a push whenever the countdown runs out.
        if (--m_FeedCountdown <= 0)
            PushRow();
        return;
    }
    if (m_StrategyInValue <= 0)
    {
        if (m_FeedCountdown == 0 && m_CoverHeld == 1)
            m_CoverHeld = 2;
        return;
    }
    if (GetGridValue(0, 0) == BLOCK_EMPTY && GetGridValue(1, 0) == BLOCK_EMPTY)
    {
        // The request fills the empty feed row instead of pushing.
        --m_StrategyInValue;
        FillFeedRow();
        return;
    }
    PushRow();
}

void GameBoardStrategy::FillFeedRow()
{
    // AddBlock has to move m_FeedPosition on, or this loop would not end. With 10 columns and the
    // feed at 7 it adds three blocks, and the modulo turns 10 back into 0.
    while (m_FeedPosition < m_Columns)
        AddBlock();
    m_FeedPosition %= m_Columns;
}

void GameBoardStrategy::PushRow()
{
    // Read before the move: afterwards the top row holds what stood one row lower, and the game
    // would end one push too early.
    const bool safe = IsSafeToAddRow();
    MoveBlocksUpOneRow();
    RefreshHover();
    FillFeedRow();
    if (safe)
    {
        bool blockAtTop = false;
        for (int column = 0; column < m_Columns && !blockAtTop; ++column)
        {
            const int value = GetGridValue(m_Rows - 1, column);
            blockAtTop = value != BLOCK_EMPTY && !IsANonFallBlock(value);
        }
        if (blockAtTop)
        {
            ShakeColumnsTouchingTop();
            if (!m_IsAI)
                PlaySoundNode(SOUND_WARNING_BLOCKS_AT_TOP, true);
        }
        if (NextLine())
            LevelComplete(false);
    }
    else
    {
        GameOver();
    }
    m_FeedCountdown = StrategyRules::PUSH_COUNTDOWN;
    --m_StrategyInValue;
}

void GameBoardStrategy::ResetGrid(bool animate)
{
    GameBoardBase::ResetGrid(animate);
    for (int column = 0; column < m_Columns; ++column)
    {
        // Value and sprite are cleared together, so that the rules and the picture agree on an
        // empty row 0.
        SetGridValue(0, column, BLOCK_EMPTY);
        if (BlockSprite* block = GetBlockSprite(0, column))
        {
            block->SetType(BLOCK_EMPTY);
            block->SetVisible(false);
        }
    }
}
