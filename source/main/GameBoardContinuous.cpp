/*
 * Runs an endless feed: HeartBeat counts down and calls FeedStep, which adds one block to the feed
 * row or, once that row is full, pushes it into the field. A push is counted through NextLine and
 * then drives AdvanceProgression, which may change colours and speed. Quest levels share this feed
 * but take their parameters, power-ups and progression checks from the base board.
 */
#include "main/GameBoardContinuous.h"

#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "main/QuickPlayDraws.h"
#include "utils/GameData.h"
#include "utils/Identity.h"

namespace
{
const int NEW_GAME_START_ROWS = 8;
const int NEW_GAME_COLOURS = 3;
// Speeds are heartbeats between two feed steps, so a larger number is slower: at 9, the ninth beat
// feeds.
const int NEW_GAME_SPEED = 9;
const int NEW_GAME_SPEED_TWO_BOARDS = 12;
} // namespace

GameBoardContinuous::GameBoardContinuous() = default;

GameBoardContinuous::~GameBoardContinuous() = default;

void GameBoardContinuous::Setup(const TZ2::LuaVar&) {}

void GameBoardContinuous::SetupBlockCovers() { SetupSingleBoardCovers(); }

ModeRules::ContinuousKeys GameBoardContinuous::ReadKeys()
{
    ModeRules::ContinuousKeys keys;
    keys.fourColours = TuningInt("CONTINUOUS_LINES_4_COLORS");
    keys.fiveColours = TuningInt("CONTINUOUS_LINES_5_COLORS");
    keys.sixColours = TuningInt("CONTINUOUS_LINES_6_COLORS");
    keys.speedIncrease = TuningInt("CONTINUOUS_LINES_SPEEDINCREASE");
    return keys;
}

int GameBoardContinuous::CheckForPowerup()
{
    if (m_IsQuestLevel)
        return GameBoardBase::CheckForPowerup();
    ModeRules::DrawState state;
    state.blocksSincePowerup = m_BlocksSincePowerup;
    state.powerupsFed = m_PowerupsFed;
    state.blocksFed = m_BlocksFed;
    // Read at every draw, so that tuning takes effect at once.
    const Powerups::ByRow lines(&Powerups::Powerup::continuousLinesKey, [](const char* key) { return TuningInt(key); });
    const int type = QuickPlayDraws::Continuous(*m_Random, m_Level, m_Speed, m_LinesLeft, IsTwoBoardGame(), lines,
                                                state, [this](int t) { return CountBlock(t); });
    // Only this counter is carried back from the draw; the other two fields serve as input.
    m_BlocksSincePowerup = state.blocksSincePowerup;
    return type;
}

// Lines count up without an end, so no row is the last one.
bool GameBoardContinuous::FillingLastRow() { return false; }

void GameBoardContinuous::SetLevelParameters()
{
    if (m_IsQuestLevel)
    {
        GameBoardBase::SetLevelParameters();
        return;
    }
    m_Level = 1;
    m_IsBonusLevel = false;
    m_NumColors = NEW_GAME_COLOURS;
    m_LinesLeft = 0;
    // The first block waits as long as the last game's speed (the board's own on a new board).
    m_FeedCountdown = m_Speed;
    m_StartRows = NEW_GAME_START_ROWS;
    m_Speed = IsTwoBoardGame() ? NEW_GAME_SPEED_TWO_BOARDS : NEW_GAME_SPEED;
    ResetRemovableBlocks();
    HighlightBlocks();
}

bool GameBoardContinuous::NextLine()
{
    DecrementLinesLeft();
    return true;
}

// The identity keeps the heartbeats of two boards in one game apart.
std::string GameBoardContinuous::GetHeartBeatName() const
{
    return "GameBoardContinuous::HeartBeat" + IdentityOf(this);
}

void GameBoardContinuous::HeartBeat()
{
    if (!BeginPlayingBeat())
        return;
    bool feed = false;
    // An active hourglass holds the countdown, with two exceptions: a step that is one beat away
    // still happens, and a held cover keeps the count running. FeedStep clears m_CoverHeld, so
    // that second exception lasts until the next step.
    if (m_HourglassActive && m_FeedCountdown == 1)
    {
        m_FeedCountdown = 0;
        feed = true;
    }
    else if (!m_HourglassActive || m_CoverHeld >= 1)
    {
        // A countdown that starts at 0 or below also counts as running out, so
        // that a zero speed cannot stop the feed for good.
        feed = m_FeedCountdown-- <= 1;
    }
    if (feed)
    {
        FeedStep();
        // Set after the step, so that a speed changed by the progression already applies to the
        // next wait. A push put off by moving blocks also waits this long before it is tried
        // again.
        m_FeedCountdown = m_Speed;
    }
    if (!BlocksMoving())
        RefreshHover();
}

void GameBoardContinuous::FeedStep()
{
    m_CoverHeld = 0;
    const bool safe = IsSafeToAddRow();
    // A step that adds a block never pushes, so a full feed row stays in view until a later step.
    if (m_FeedPosition < m_Columns)
    {
        AddBlock();
        return;
    }
    if (BlocksMoving())
        return;
    if (!safe)
    {
        GameOverWithTopRowMarked();
        return;
    }
    MoveBlocksUpOneRow();
    WarnIfBlocksAtTop();
    RefreshHover();
    // The line has to be counted before AdvanceProgression, which picks colours and speed from the
    // line count.
    NextLine();
    AdvanceProgression();
}

void GameBoardContinuous::AdvanceProgression()
{
    if (m_IsQuestLevel)
    {
        CheckForSpeedUp(m_LinesLeft);
        CheckForColorIncrease(m_LinesLeft);
        return;
    }
    ModeRules::ContinuousLine(*this, m_LinesLeft, ReadKeys(), IsTwoBoardGame());
}
