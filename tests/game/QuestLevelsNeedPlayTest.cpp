// The first level and the boss of every land on the game's own map data,
// played without a single click: the feed must fill the board before the
// level's lines run out, so that a level is won only by play and a boss is
// not beaten by its first fed lines.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/GameBoardClassic.h"
#include "main/MapFile.h"
#include "main/QuestLevelDefaults.h"
#include "scenes/SceneGameBase.h"

using namespace TZ2;

namespace
{
const int TYPE_CLASSIC = 0;
const int TYPE_BOSS = 8;
const int TYPE_START = 11;
const int BEAT_MS = 36;

class QuestBoard : public OpenBoard<GameBoardClassic>
{
public:
    void SetQuest(const MapNodeData& data)
    {
        SetQuestLevel(true);
        SetGameData(data);
    }
};

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuestLevelsNeedPlay : public BoardFixture, public ::testing::WithParamInterface<int>
{
protected:
    // The land's records and its links, as the game reads them.
    void ReadLand(int land)
    {
        const std::string dataFile = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
        const std::string linkFile = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::ConnectionFileName(land);
        const std::string data = Read(dataFile);
        const std::string links = Read(linkFile);
        const std::vector<MapFile::Tokens> nodes = MapFile::ParseMapData(data.data(), data.size(), dataFile);
        m_Joins = MapFile::ParseConnections(links.data(), links.size(), linkFile);
        ASSERT_FALSE(nodes.empty()) << dataFile;
        ASSERT_EQ(nodes.size(), m_Joins.size()) << linkFile;
        m_Records.assign(nodes.size(), MapNodeData());
        for (size_t k = 0; k < nodes.size(); ++k)
            MapFile::Fill(nodes[k], m_Records[k]);
    }

    // The level on a classic board, as the play scene starts it, and no click
    // until it ends: lost, with more than the last line left.
    void ExpectLostWithoutAClick(const MapNodeData& level)
    {
        SCOPED_TRACE("node " + std::to_string(level.m_NodeNumber) + " \"" + std::string(level.m_Title) + "\": " +
                     std::to_string(level.m_Lines) + " lines at speed " + std::to_string(level.m_Speed));
        QuestBoard* board = MakeBoard<QuestBoard>();
        board->SetQuest(level);
        // As the play scene starts a level: the start rows come in, then the feed runs.
        board->InitializeNewGame();
        board->StartGame();
        board->ChangeGameState(eGameState::PLAYING);
        // Every line is a full feed row; twice the time the lines take is the bound.
        const int lines = level.m_Lines == -1 ? QuestLevelDefaults::LINES : level.m_Lines;
        const int speed = level.m_Speed == -1 ? QuestLevelDefaults::SPEED : level.m_Speed;
        const int bound = 2 * (lines + 1) * 12 * speed * BEAT_MS;
        int played = 0;
        while (played < bound && m_Scene->Count("CommunicateGameOver") == 0 &&
               m_Scene->CallsStartingWith("CommunicateLevelComplete").empty())
        {
            Run(1000, 20);
            played += 1000;
        }
        EXPECT_EQ(m_Scene->Count("CommunicateGameOver"), 1) << "after " << played << " ms, " << board->LinesLeft()
                                                           << " lines left";
        EXPECT_TRUE(m_Scene->CallsStartingWith("CommunicateLevelComplete").empty())
            << "won after " << played << " ms without a click";
        EXPECT_GT(board->LinesLeft(), 1) << "the board filled up only at the level's end";
    }

    // The index of the land's node of that type (the last one), or -1.
    int NodeOfType(int type) const
    {
        int found = -1;
        for (size_t k = 0; k < m_Records.size(); ++k)
            if (m_Records[k].m_Type == type)
                found = static_cast<int>(k);
        return found;
    }

    std::vector<MapNodeData> m_Records;
    std::vector<MapFile::Tokens> m_Joins;
};
} // namespace

TEST_P(QuestLevelsNeedPlay, TheLandsFirstLevelIsLostWithoutAClick)
{
    const int land = GetParam();
    SCOPED_TRACE("land " + std::to_string(land));
    ReadLand(land);
    if (HasFatalFailure())
        return;
    // The level the start opens: the start's first neighbour.
    const int start = NodeOfType(TYPE_START);
    ASSERT_GE(start, 0) << "no start";
    ASSERT_GE(m_Joins[static_cast<size_t>(start)].size(), 2u) << "the start joins nothing";
    const int first = std::stoi(m_Joins[static_cast<size_t>(start)][1]) - 1;
    ASSERT_TRUE(first >= 0 && first < static_cast<int>(m_Records.size()));
    const MapNodeData& level = m_Records[static_cast<size_t>(first)];
    ASSERT_EQ(level.m_Type, TYPE_CLASSIC) << "the lands open with a classic level";
    ExpectLostWithoutAClick(level);
}

// Each battle's board is a classic or relapse board with the boss's attacks
// on top; on a plain classic board the boss's lines alone outlast the board.
TEST_P(QuestLevelsNeedPlay, TheLandsBossIsLostWithoutAClick)
{
    const int land = GetParam();
    SCOPED_TRACE("land " + std::to_string(land));
    ReadLand(land);
    if (HasFatalFailure())
        return;
    const int boss = NodeOfType(TYPE_BOSS);
    ASSERT_GE(boss, 0) << "no boss";
    ExpectLostWithoutAClick(m_Records[static_cast<size_t>(boss)]);
}

INSTANTIATE_TEST_SUITE_P(Lands, QuestLevelsNeedPlay, ::testing::Range(1, 9));
