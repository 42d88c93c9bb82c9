// The level's parameters, its speed and colour progression, and the draw of
// fed blocks; the rules themselves are LevelRules' and QuickPlayDraws'.
#include <algorithm>
#include <string>

#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "main/LevelRules.h"
#include "main/QuestLevelDefaults.h"
#include "main/QuickPlayDraws.h"
#include "platform/Platform.h"

namespace
{
const char* const SOUND_LEVEL_ALMOST_COMPLETE = "SOUND_LEVEL_ALMOST_COMPLETE";

const int QUEST_SPEED_UP_INTERVAL = 20;
// Plain colours are the even types below the colour bombs.
const int MAX_COLOURS = BLOCK_COLOR_BOMB / 2;

// Only -1 is replaced; a 0 in the record is a real value and stays 0.
int OrDefault(int value, int fallback) { return value == -1 ? fallback : value; }
} // namespace

bool GameBoardBase::IsTwoBoardGame() const { return m_ParentScene && m_ParentScene->IsDoubleGame(); }

// Both branches fill the same fields, from the quest record or from the level tables. The colour
// limit, the line mark and the feed countdown below them build on those values, so they have to
// come last.
void GameBoardBase::SetLevelParameters()
{
    if (m_IsQuestLevel)
    {
        const MapNodeData& data = m_GameData;
        // A quest record's -1 means the board's default.
        m_LinesLeft = OrDefault(data.m_Lines, QuestLevelDefaults::LINES);
        m_StartRows = OrDefault(data.m_StartRows, QuestLevelDefaults::START_ROWS);
        m_Speed = OrDefault(data.m_Speed, QuestLevelDefaults::SPEED);
        m_NumColors = OrDefault(data.m_Colors, QuestLevelDefaults::COLOURS);
        m_SpeedUpInterval = QUEST_SPEED_UP_INTERVAL;
        // The three arrays are copied as they stand, without the -1 fallback of the single values.
        // GetNextBlockType, CheckForSpeedUp and CheckForColorIncrease read the board's copies, not
        // the record.
        std::copy(std::begin(data.m_PowerupWeights), std::end(data.m_PowerupWeights), std::begin(m_PowerupWeights));
        std::copy(std::begin(data.m_ColorIncreaseLines), std::end(data.m_ColorIncreaseLines),
                  std::begin(m_ColorIncreaseLines));
        std::copy(std::begin(data.m_SpeedUpLines), std::end(data.m_SpeedUpLines), std::begin(m_SpeedUpLines));
    }
    else
    {
        ResetRemovableBlocks();
        const bool twoBoards = IsTwoBoardGame();
        const LevelRules::LevelRow row =
            twoBoards ? LevelRules::TwoBoardLevel(m_Level) : LevelRules::SingleBoardLevel(m_Level);
        m_LinesLeft = row.lines;
        m_Speed = row.speed;
        m_NumColors = row.colours;
        m_StartRows = row.startRows;
        m_ColorIncreaseLine = row.colourLine;
        m_SpeedUpInterval = LevelRules::SpeedUpInterval(twoBoards);
        if (m_ParentScene)
            m_ParentScene->SetLevelSprite(m_Level);
    }
    // The colour count becomes block types: outside 1 to 20 it would draw bombs or nothing.
    const int colours = std::clamp(m_NumColors, 1, MAX_COLOURS);
    // The clamp has already decided the value; this only reports it. A count of 25 plays with 20,
    // a count of 0 with 1.
    if (colours != m_NumColors)
        TZ2::Platform::OutputDebugString("GameBoardBase: the level's colour count " + std::to_string(m_NumColors) +
                                         " (node " + std::to_string(m_GameData.m_NodeNumber) +
                                         ") is outside 1 to 20; the level plays with " + std::to_string(colours) +
                                         "\n");
    m_NumColors = colours;
    // The mark from which AdvanceLevelProgress counts cleared lines: with the mark at 30 and 28
    // lines left, 2 are done.
    m_LinesAtLastSpeedUp = m_LinesLeft;
    m_FeedCountdown = m_Speed;
}

void GameBoardBase::AdvanceLevelProgress()
{
    if (m_IsQuestLevel)
    {
        // Taken once before either check, so the speed and the colours are judged by the same
        // number of lines even if the first check changes the board.
        const int linesDone = m_LinesAtLastSpeedUp - m_LinesLeft;
        CheckForSpeedUp(linesDone);
        CheckForColorIncrease(linesDone);
        return;
    }
    const LevelRules::Step step = LevelRules::QuickPlayLine(*this, IsTwoBoardGame());
    if (step.almostComplete)
        PlaySoundNode(SOUND_LEVEL_ALMOST_COMPLETE, true);
}

void GameBoardBase::CheckForSpeedUp(int linesDone)
{
    const LevelRules::Step step = LevelRules::QuestSpeedUp(*this, m_SpeedUpLines, linesDone);
    if (step.almostComplete)
        PlaySoundNode(SOUND_LEVEL_ALMOST_COMPLETE, true);
}

void GameBoardBase::CheckForColorIncrease(int linesDone)
{
    LevelRules::QuestColourIncrease(m_NumColors, m_ColorIncreaseLines, linesDone);
    // The clamp in SetLevelParameters covers only the starting count; an increase during play
    // needs the upper limit again, or the count would reach into the bomb types.
    m_NumColors = std::min(m_NumColors, MAX_COLOURS);
}

int GameBoardBase::CheckForPowerup()
{
    // The callback lets the draw ask how many blocks of a type lie on the board, without knowing
    // the board class.
    return QuickPlayDraws::Base(*m_Random, m_Level, m_Speed, m_BlocksSincePowerup,
                                [this](int type) { return CountBlock(type); });
}

// The draw works on a local copy of the board's counters: they are read in, changed by the rule
// and written back at the end, for quest and quick play alike.
int GameBoardBase::GetNextBlockType(int, int)
{
    int type;
    LevelRules::DrawCounters counters;
    // A lambda, so that each branch picks the moment of reading. Quick play must read after
    // CheckForPowerup; an earlier copy would write the old block count back over a reset.
    const auto readCounters = [&] {
        counters.blocksSincePowerup = m_BlocksSincePowerup;
        counters.missCounter = m_PowerupMissCounter;
        counters.powerupsFed = m_PowerupsFed;
        counters.lastColourBomb = m_LastColorBombColor;
        counters.lastColourSwap = m_LastColorSwapColor;
    };
    if (m_IsQuestLevel)
    {
        LevelRules::QuestFrequencies frequencies;
        std::copy(std::begin(m_PowerupWeights), std::end(m_PowerupWeights), std::begin(frequencies.weights));
        readCounters();
        type = LevelRules::QuestBlock(*m_Random, m_NumColors, frequencies, m_IsAI, counters);
    }
    else
    {
        // The colour is drawn before the power-up draw, which may reset the count.
        const int colour = LevelRules::DrawColour(*m_Random, m_NumColors);
        const int powerup = CheckForPowerup();
        readCounters();
        type = LevelRules::QuickPlayBlock(*m_Random, m_NumColors, colour, powerup, counters);
    }
    m_BlocksSincePowerup = counters.blocksSincePowerup;
    m_PowerupMissCounter = counters.missCounter;
    m_PowerupsFed = counters.powerupsFed;
    m_LastColorBombColor = counters.lastColourBomb;
    m_LastColorSwapColor = counters.lastColourSwap;
    return type;
}

// Overrides the colours, lines and start rows that SetLevelParameters sets, so it has to run after
// it to have effect. Levels 3, 5 and 15 get three colours, 9, 11 and 17 get four; on other levels
// nothing changes.
void GameBoardBase::CheckForBonusLevel()
{
    if (m_IsQuestLevel)
        return;
    int colours = 0;
    if (m_Level == 3 || m_Level == 5 || m_Level == 15)
        colours = 3;
    else if (m_Level == 9 || m_Level == 11 || m_Level == 17)
        colours = 4;
    if (colours == 0)
        return;
    SetBonusLevel(true);
    m_NumColors = colours;
    m_LinesLeft = 0;
    m_StartRows = 16;
}
