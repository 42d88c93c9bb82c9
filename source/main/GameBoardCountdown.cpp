/*
 * Plays against a clock that starts when a new game first enters the playing state. Each playing
 * heartbeat works out the seconds left, updates the scene when they change, and ends the level
 * when time is up; otherwise it counts down to the next feed step. That step does nothing unless
 * the top row is empty, so the player must clear room before blocks arrive. Clicks go through the
 * base board first, and the size of the removed group then decides on a bonus bomb.
 */
#include "main/GameBoardCountdown.h"

#include <algorithm>

#include "main/BlockTypes.h"
#include "main/ModeRules.h"
#include "main/QuickPlayDraws.h"
#include "platform/Platform.h"
#include "utils/Identity.h"

namespace
{
const int NEW_GAME_COLOURS = 3;
const int LATE_COLOURS = 4;
const int FEED_SPEED = 4;
const char* const SOUND_NEW_BLOCK = "SOUND_NEW_BLOCK";
const char* const SOUND_LEVEL_ALMOST_COMPLETE = "SOUND_LEVEL_ALMOST_COMPLETE";

bool IsPlainColour(int type) { return type >= 0 && type < BLOCK_COLOR_BOMB; }
} // namespace

GameBoardCountdown::GameBoardCountdown() = default;

GameBoardCountdown::~GameBoardCountdown() = default;

void GameBoardCountdown::Setup(const TZ2::LuaVar&) {}

void GameBoardCountdown::SetupBlockCovers() { SetupSingleBoardCovers(); }

void GameBoardCountdown::ChangeGameState(eGameState state)
{
    // Returning to play in a running game leaves the start time and the row count alone, because
    // m_NewGame is required as well.
    if (state == eGameState::PLAYING && m_NewGame)
    {
        m_StartTime = TZ2::Platform::GetMilliseconds();
        m_LinesLeft = 0;
    }
    GameBoardBase::ChangeGameState(state);
}

int GameBoardCountdown::UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup)
{
    const int count = GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
    // Only a plain group earns its bomb: a power-up's clicked type is no colour.
    if (!powerup)
        CheckForPowerupBonus(type, count);
    return count;
}

void GameBoardCountdown::CheckForPowerupBonus(int type, int count)
{
    // The group must be larger than the threshold; one of exactly that size earns nothing.
    if (!IsPlainColour(type) || count <= ModeRules::CountdownBonusThreshold(m_NumColors))
        return;
    // Bombs follow the colours in the same order, so colour 2 gives BLOCK_COLOR_BOMB + 2.
    if (m_ParentScene)
        m_ParentScene->AddTraySprite(type + BLOCK_COLOR_BOMB);
}

int GameBoardCountdown::CheckForPowerup()
{
    ModeRules::DrawState state;
    state.blocksSincePowerup = m_BlocksSincePowerup;
    state.powerupsFed = m_PowerupsFed;
    state.blocksFed = m_BlocksFed;
    const int type = QuickPlayDraws::Countdown(*m_Random, m_LinesLeft, state);
    m_BlocksSincePowerup = state.blocksSincePowerup;
    return type;
}

int GameBoardCountdown::CalculateAllClearBonusScore() { return ModeRules::CountdownAllClearBonus(m_NumColors); }

bool GameBoardCountdown::FillingLastRow() { return false; }

int GameBoardCountdown::CalculateBigChunkBonus(int base) { return base; }

void GameBoardCountdown::SetLevelParameters()
{
    m_Level = 1;
    m_IsBonusLevel = false;
    m_NumColors = NEW_GAME_COLOURS;
    m_LinesLeft = 0;
    m_FeedCountdown = FEED_SPEED;
    // With every row filled at the start, the feed stands still until the top row has been
    // cleared.
    m_StartRows = m_Rows;
    m_Speed = FEED_SPEED;
    ResetRemovableBlocks();
    HighlightBlocks();
}

bool GameBoardCountdown::NextLine() { return true; }

std::string GameBoardCountdown::GetHeartBeatName() const { return "GameBoardCountdown::HeartBeat" + IdentityOf(this); }

bool GameBoardCountdown::TopRowEmpty()
{
    const int top = m_Rows - 1;
    for (int column = 0; column < m_Columns; ++column)
        if (GetGridValue(top, column) != BLOCK_EMPTY)
            return false;
    return true;
}

void GameBoardCountdown::HeartBeat()
{
    if (!BeginPlayingBeat())
        return;

    const int elapsed = ModeRules::CountdownElapsedSeconds(TZ2::Platform::GetMilliseconds(), m_StartTime);
    // A beat late by more than the time left (a long pause) shows 0, not a negative count.
    const int remaining = std::max(ModeRules::COUNTDOWN_SECONDS - elapsed, 0);
    // Several beats fall within one second, so comparing with the scene's value limits both the
    // display update and the warning sound to once per change.
    if (m_ParentScene && remaining != m_ParentScene->GetLinesLeft())
    {
        m_ParentScene->SetLinesLeftSprite(remaining);
        if (remaining <= ModeRules::COUNTDOWN_ALMOST_COMPLETE_SECONDS)
            PlaySoundNode(SOUND_LEVEL_ALMOST_COMPLETE, true);
    }
    // Tested before the feed, so no block or row comes in on the final beat. At 125 elapsed
    // seconds the display has just been set to 0 and the level ends here.
    if (elapsed >= ModeRules::COUNTDOWN_SECONDS)
    {
        LevelComplete(false);
        return;
    }

    // The hourglass does not hold this board's feed. A countdown that starts
    // at 0 or below also counts as running out.
    if (--m_FeedCountdown <= 0)
    {
        if (TopRowEmpty())
        {
            if (m_FeedPosition < m_Columns)
            {
                AddBlock();
                PlaySoundNode(SOUND_NEW_BLOCK, true);
                if (m_CoverHeld > 0)
                    AdvanceLine(false);
            }
            else if (!BlocksMoving())
            {
                // A full feed row goes in only when nothing moves; otherwise it waits for another
                // countdown.
                PushRow(remaining);
            }
        }
        // Restarts even when the top row was occupied, so the row is checked again after m_Speed
        // beats and not on every beat.
        m_FeedCountdown = m_Speed;
    }
    if (!BlocksMoving())
        RefreshHover();
}

// Relies on HeartBeat having found the top row empty, since the columns move up into it. The feed
// row may be cleared only after the push, or its blocks would be lost.
void GameBoardCountdown::PushRow(int remaining)
{
    // Every row down to the first above the feed row, whatever the level.
    PushColumnsUp(m_Rows - 1, 1);
    RefreshHover();
    ClearFeedRow();
    ++m_LinesLeft;
    // Checked only at a push, so the extra colour waits for the first row pushed in the late
    // phase. It also changes the inputs of the bomb threshold and the all-clear bonus.
    if (remaining <= ModeRules::COUNTDOWN_FOURTH_COLOUR_SECONDS)
        m_NumColors = LATE_COLOURS;
}
