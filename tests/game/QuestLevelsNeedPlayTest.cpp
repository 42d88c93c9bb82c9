// The first level of every land on the game's own map data, played without a
// single click: the feed must fill the board before the level's lines run
// out, so that a level is won only by play.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/GameBoardClassic.h"
#include "main/MapFile.h"
#include "scenes/SceneGameBase.h"

using namespace TZ2;

namespace
{
const int TYPE_CLASSIC = 0;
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
};
} // namespace

TEST_P(QuestLevelsNeedPlay, TheLandsFirstLevelIsLostWithoutAClick)
{
    const int land = GetParam();
    const std::string dataFile = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
    const std::string linkFile = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::ConnectionFileName(land);
    const std::string data = Read(dataFile);
    const std::string links = Read(linkFile);
    const std::vector<MapFile::Tokens> nodes = MapFile::ParseMapData(data.data(), data.size(), dataFile);
    const std::vector<MapFile::Tokens> joins = MapFile::ParseConnections(links.data(), links.size(), linkFile);
    ASSERT_FALSE(nodes.empty()) << dataFile;
    ASSERT_EQ(nodes.size(), joins.size()) << linkFile;

    // The level the start opens: the start's first neighbour.
    std::vector<MapNodeData> records(nodes.size());
    int start = -1;
    for (size_t k = 0; k < nodes.size(); ++k)
    {
        MapFile::Fill(nodes[k], records[k]);
        if (records[k].m_Type == TYPE_START)
            start = static_cast<int>(k);
    }
    ASSERT_GE(start, 0) << dataFile << ": no start";
    ASSERT_GE(joins[static_cast<size_t>(start)].size(), 2u) << linkFile << ": the start joins nothing";
    const int first = std::stoi(joins[static_cast<size_t>(start)][1]) - 1;
    ASSERT_TRUE(first >= 0 && first < static_cast<int>(records.size())) << linkFile;
    const MapNodeData& level = records[static_cast<size_t>(first)];
    SCOPED_TRACE("land " + std::to_string(land) + ", node " + std::to_string(first + 1) + " \"" +
                 std::string(level.m_Title) + "\": " + std::to_string(level.m_Lines) + " lines at speed " +
                 std::to_string(level.m_Speed));
    ASSERT_EQ(level.m_Type, TYPE_CLASSIC) << "the lands open with a classic level";

    QuestBoard* board = MakeBoard<QuestBoard>();
    board->SetQuest(level);
    // As the play scene starts a level: the start rows come in, then the feed runs.
    board->InitializeNewGame();
    board->StartGame();
    board->ChangeGameState(eGameState::PLAYING);
    // Every line is a full feed row; twice the time the lines take is the bound.
    const int bound = 2 * (level.m_Lines + 1) * 12 * level.m_Speed * BEAT_MS;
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

INSTANTIATE_TEST_SUITE_P(Lands, QuestLevelsNeedPlay, ::testing::Range(1, 9));
