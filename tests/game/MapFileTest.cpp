#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "io/PlayerManager.h"
#include "main/BlockTypes.h"
#include "main/AvatarSprite.h"
#include "main/MapFile.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"

namespace
{
// One node line: number, position, type and 29 more numbers (k for token k,
// but not secret), then the title.
std::string NodeLine(int number, int type, const std::string& rest = " \"Node\"")
{
    std::string line = std::to_string(number) + " " + std::to_string(100 * number) + " 50 " + std::to_string(type);
    for (int k = 4; k < MapFile::NUMBER_COUNT; ++k)
        line += " " + std::to_string(k == 10 ? 0 : k);
    return line + rest;
}

std::vector<MapFile::Tokens> MapData(const std::string& text)
{
    return MapFile::ParseMapData(text.data(), text.size(), "test");
}

std::vector<MapFile::Tokens> Connections(const std::string& text)
{
    return MapFile::ParseConnections(text.data(), text.size(), "test");
}

MapNodeData Record(const MapFile::Tokens& tokens)
{
    MapNodeData record;
    MapFile::Fill(tokens, record);
    return record;
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
} // namespace

TEST(MapFile, FileNamesCarryTheLandWithoutPadding)
{
    EXPECT_EQ(MapFile::DataFileName(3), "mapdata/mapdata3-guide.dat");
    EXPECT_EQ(MapFile::ConnectionFileName(8), "mapdata/mapconnection8-guide.dat");
}

TEST(MapFile, NodeLinesFillTheRecordInTokenOrder)
{
    const std::string text = "header one\nheader two\n" + NodeLine(1, 11) + "\n" + NodeLine(2, 0, " \"Deep Cave\" x") +
                             "\n";
    const std::vector<MapFile::Tokens> nodes = MapData(text);
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_EQ(nodes[1].size(), 34u);
    const MapNodeData second = Record(nodes[1]);
    EXPECT_EQ(second.m_NodeNumber, 2);
    EXPECT_EQ(second.m_X, 200);
    EXPECT_EQ(second.m_Y, 50);
    EXPECT_EQ(second.m_Type, 0);
    for (int k = 4; k < MapFile::NUMBER_COUNT; ++k)
        EXPECT_EQ(*second.Integer(k), k == 10 ? 0 : k) << k;
    // Text after the closing quote is ignored; the title keeps its space.
    EXPECT_EQ(std::string(second.m_Title), "Deep Cave");
    EXPECT_EQ(Record(nodes[0]).m_Type, 11);
}

TEST(MapFile, CrLfEndsReadLikeLfEnds)
{
    const std::string text = "h1\nh2\n" + NodeLine(1, 11) + "\n" + NodeLine(2, 8) + "\n";
    const std::vector<MapFile::Tokens> lf = MapData(text);
    const std::vector<MapFile::Tokens> crlf = MapData(WithCrLf(text));
    ASSERT_EQ(lf.size(), 2u);
    EXPECT_EQ(lf, crlf);
    const std::string links = "1 2\n2 1\n";
    EXPECT_EQ(Connections(links), Connections(WithCrLf(links)));
}

// A blank line of an LF file is no line; in a CR LF file it is an empty one:
// the map data skips it, the connection file counts it and shifts the rest.
TEST(MapFile, BlankLines)
{
    const std::string data = "h1\nh2\n" + NodeLine(1, 11) + "\n\n" + NodeLine(2, 0) + "\n";
    EXPECT_EQ(MapData(data).size(), 2u);
    EXPECT_EQ(MapData(WithCrLf(data)).size(), 2u);
    EXPECT_EQ(MapData(data), MapData(WithCrLf(data)));

    const std::string links = "1 2\n\n2 1 3\n3\n";
    const std::vector<MapFile::Tokens> lf = Connections(links);
    ASSERT_EQ(lf.size(), 3u);
    EXPECT_EQ(MapFile::Neighbours(lf[1], 3), (std::vector<int>{1, 3}));
    const std::vector<MapFile::Tokens> crlf = Connections(WithCrLf(links));
    ASSERT_EQ(crlf.size(), 4u);
    EXPECT_TRUE(crlf[1].empty());
    EXPECT_TRUE(MapFile::Neighbours(crlf[1], 3).empty());
    EXPECT_EQ(MapFile::Neighbours(crlf[2], 3), (std::vector<int>{1, 3}));
}

TEST(MapFile, NumbersReadAsAtoi)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"+7", 7}, {"007", 7}, {"x3", 0}, {"12ab", 12}, {"-4", -4}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(MapFile::ReadNumber(c.text), c.value) << c.text;
}

TEST(MapFile, TitlesAndTrimming)
{
    const std::string numbers = NodeLine(1, 0, "");
    const struct
    {
        std::string line;
        const char* title;
    } cases[] = {
        {numbers, ""},                                   // no quote: empty title
        {numbers + " \"Open", "Open"},                   // no closing quote: up to the end
        {"\t " + numbers + " \"A B\"\xC2\xA0 ", "A B"},  // trimmed at both ends first
        {numbers + " \"\" later", ""},
    };
    for (const auto& c : cases)
    {
        const std::vector<MapFile::Tokens> nodes = MapData("h\nh\n" + c.line + "\n");
        ASSERT_EQ(nodes.size(), 1u) << c.line;
        EXPECT_EQ(nodes[0].size(), 34u) << c.line;
        EXPECT_EQ(std::string(nodes[0].back()), c.title) << c.line;
    }
}

TEST(MapFile, SecretNodeHidesItsBonusGoal)
{
    MapFile::Tokens tokens = MapData("h\nh\n" + NodeLine(1, 0) + "\n")[0];
    tokens[10] = "1";
    tokens[13] = "2";
    EXPECT_EQ(Record(tokens).m_SecondaryObjectiveType, 9);
    tokens[10] = "0";
    EXPECT_EQ(Record(tokens).m_SecondaryObjectiveType, 2);
}

// A short line keeps its place and the record's defaults for what it lacks;
// extra numbers are ignored; a wrong node number keeps the place too.
TEST(MapFile, ShortLongAndMisnumberedLinesKeepTheirPlace)
{
    const std::string text = "h\nh\n1 10 20 3 \"Short\"\n" + NodeLine(7, 0, " 77 88 \"Long\"") + "\n" + NodeLine(3, 2) +
                             "\n";
    const std::vector<MapFile::Tokens> nodes = MapData(text);
    ASSERT_EQ(nodes.size(), 3u);
    const MapNodeData shortRecord = Record(nodes[0]);
    EXPECT_EQ(shortRecord.m_Type, 3);
    EXPECT_EQ(shortRecord.m_AestheticMode, -1);
    EXPECT_EQ(shortRecord.m_CoinReward, -1);
    EXPECT_EQ(std::string(shortRecord.m_Title), "Short");
    const MapNodeData longRecord = Record(nodes[1]);
    EXPECT_EQ(longRecord.m_SpeedUpLines[3], 32);
    EXPECT_EQ(std::string(longRecord.m_Title), "Long");
    EXPECT_EQ(longRecord.m_NodeNumber, 7);
    EXPECT_EQ(Record(nodes[2]).m_Type, 2);
}

TEST(MapFile, ConnectionLines)
{
    const std::vector<MapFile::Tokens> lines = Connections("1  2 3\n4\n2 1 0 9 -1 x 3\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(MapFile::Neighbours(lines[0], 4), (std::vector<int>{2, 3}));
    // Only its own number: no neighbours.
    EXPECT_TRUE(MapFile::Neighbours(lines[1], 4).empty());
    // Numbers outside 1..4 give none.
    EXPECT_EQ(MapFile::Neighbours(lines[2], 4), (std::vector<int>{1, 3}));
}

// Only 4096 bytes count; a line that the limit cuts is dropped whole.
TEST(MapFile, TheByteLimitDropsTheCutLine)
{
    std::string text;
    int lines = 0;
    while (text.size() < MapFile::MAX_BYTES - 10)
        text += std::to_string(++lines) + " 1 2 3 4 5 6 7 8 9\n";
    // This line starts before the limit and ends after it.
    text += "77 123456789 123456789\n";
    ASSERT_GT(text.size(), MapFile::MAX_BYTES);
    const std::vector<MapFile::Tokens> read = Connections(text);
    ASSERT_EQ(static_cast<int>(read.size()), lines);
    EXPECT_EQ(std::string(read.back()[0]), std::to_string(lines));

    // A line that ends right at the limit stays.
    std::string exact(MapFile::MAX_BYTES - 4, ' ');
    exact += "5 6\n";
    exact += "7 8\n";
    const std::vector<MapFile::Tokens> kept = Connections(exact);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::string(kept[0][1]), "6");
}

namespace
{
class ReadingLandMap : public SceneLandMap
{
public:
    using SceneLandMap::ReadAdjacencyData;
    using SceneLandMap::ReadMapDataFile;
};

using LandMapFiles = GameTest::GameFixture;
} // namespace

// A land whose map data file or connection file is missing, empty or a
// folder says so in one line, naming the file; a land left without nodes
// says nothing more of the profile's place on it or of its start node.
TEST_F(LandMapFiles, AMissingOrEmptyMapFileIsNamedInOneLine)
{
    Write("data/mapdata/mapconnection3-guide.dat", "");
    std::filesystem::create_directories(m_Root + "/data/mapdata/mapconnection5-guide.dat");
    Write("data/mapdata/mapdata6-guide.dat", "");
    Write("data/mapdata/mapdata7-guide.dat", "land 7\nheader\n");
    StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
    TZ2::g_App->m_PlayerManager = std::make_shared<TZ2::PlayerManager>(false, "1.0");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->SetCurrentNode(1);
    TZ2::g_App->m_PlayerManager->AddPlayer(profile);
    struct Case
    {
        int land;
        bool mapData; // the map data file is read; else the connection file
        const char* said;
    } cases[] = {
        {3, false, "the connection file mapdata/mapconnection3-guide.dat is empty; no node has a neighbour"},
        {4, false, "no connection file mapdata/mapconnection4-guide.dat; the land has no nodes"},
        {5, false,
         "the connection file mapdata/mapconnection5-guide.dat cannot be read: Is a directory; the land has no nodes"},
        {6, true, "the map data file mapdata/mapdata6-guide.dat is empty; the land has no nodes"},
        {7, true, "the map data file mapdata/mapdata7-guide.dat has no node lines; the land has no nodes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        TZ2::SmartPtr<ReadingLandMap> map(new ReadingLandMap());
        map->SetName("SCENE_LAND_" + std::to_string(c.land));
        map->SetMapNumber(c.land);
        testing::internal::CaptureStderr();
        if (c.mapData)
            EXPECT_FALSE(map->ReadMapDataFile());
        else
            map->ReadAdjacencyData();
        map->PlaceAvatar();
        map->PlaceMapAtStart();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "land map SCENE_LAND_" + std::to_string(c.land) + ": " + c.said + "\n");
    }
}

// A land whose control-point file is missing, unreadable or holds no path
// says so once; placing the figure on a node then says nothing more.
TEST_F(LandMapFiles, AControlPointFileWithoutPathsIsNamedOnce)
{
    Write("data/mapdata/controlpoints3-guide.dat", "");
    Write("data/mapdata/controlpoints4-guide.dat", "x\n");
    std::filesystem::create_directories(m_Root + "/data/mapdata/controlpoints5-guide.dat");
    StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/>");
    const std::pair<int, const char*> cases[] = {
        {3, "the control-point file mapdata/controlpoints3-guide.dat is empty"},
        {4, "control points mapdata/controlpoints4-guide.dat: line 1 has no two node numbers; skipped\n"
            "avatar: the control-point file mapdata/controlpoints4-guide.dat holds no path"},
        {5, "the control-point file mapdata/controlpoints5-guide.dat cannot be read: Is a directory"},
        {6, "no control-point file mapdata/controlpoints6-guide.dat"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        TZ2::SmartPtr<AvatarSprite> avatar(new AvatarSprite(false, false, false));
        testing::internal::CaptureStderr();
        avatar->ReadMapControlPoints(c.first);
        avatar->PlaceAtNode(1, false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string(c.first == 4 ? "" : "avatar: ") + c.second + "; the figure has no paths there\n");
    }
}

namespace
{
// The draw weights in the order of a map line's tokens 16 to 25.
const int WEIGHT_TYPES[] = {BLOCK_COLOR_BOMB,   BLOCK_SUPER_BOMB,    BLOCK_HOURGLASS,     BLOCK_ROW_BOMB,
                            BLOCK_ROW_COLUMN_BOMB, BLOCK_GRAVITY_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_WARP_BOMB,
                            BLOCK_COLOR_SWAP,   BLOCK_TOUGH};

int Weight(const MapNodeData& record, int type)
{
    const int index = Powerups::WeightIndex(type);
    if (index < 0)
    {
        ADD_FAILURE() << "no draw weight for type " << type;
        return 0;
    }
    return record.m_PowerupWeights[index];
}

// A record written back as a map line, every field by its name in token order.
std::string Written(const MapNodeData& r)
{
    std::vector<int> numbers = {r.m_NodeNumber,
                                r.m_X,
                                r.m_Y,
                                r.m_Type,
                                r.m_AestheticMode,
                                r.m_Lines,
                                r.m_Speed,
                                r.m_Colors,
                                r.m_StartRows,
                                r.m_Hidden,
                                r.m_Secret,
                                r.m_Reserved11,
                                r.m_CoinReward,
                                r.m_SecondaryObjectiveType,
                                r.m_SecondaryObjectiveGoal,
                                r.m_Reserved15};
    for (int type : WEIGHT_TYPES)
        numbers.push_back(Weight(r, type));
    numbers.insert(numbers.end(), std::begin(r.m_ColorIncreaseLines), std::end(r.m_ColorIncreaseLines));
    numbers.insert(numbers.end(), std::begin(r.m_SpeedUpLines), std::end(r.m_SpeedUpLines));
    std::string line;
    for (int number : numbers)
        line += std::to_string(number) + " ";
    return line + "\"" + std::string(r.m_Title) + "\"";
}
} // namespace

// Every node line of the lands' data reads into the record and writes back
// byte for byte (a secret node's bonus goal reads as the hidden one).
TEST(MapFile, TheLandsNodeLinesWriteBackAsTheyAre)
{
    int checked = 0;
    for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
    {
        const std::string path = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
        std::string bytes;
        ASSERT_TRUE(MapFile::Load(path, bytes)) << path;
        const std::vector<TZ2::UTF8String> lines = MapFile::Lines(bytes.data(), bytes.size(), path);
        const std::vector<MapFile::Tokens> nodes = MapFile::ParseMapData(bytes.data(), bytes.size(), path);
        ASSERT_EQ(lines.size(), nodes.size() + MapFile::HEADER_LINES) << path;
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            std::string line = lines[n + MapFile::HEADER_LINES];
            MapFile::Tokens tokens = nodes[n];
            ASSERT_EQ(tokens.size(), 34u) << path << " node " << n + 1;
            if (MapFile::ReadNumber(tokens[10]) != 0)
            {
                // Rewrite the bonus goal in the line as the hidden one.
                tokens[13] = "9";
                line.clear();
                for (size_t k = 0; k + 1 < tokens.size(); ++k)
                    line += std::string(tokens[k]) + " ";
                line += "\"" + std::string(tokens.back()) + "\"";
            }
            EXPECT_EQ(Written(Record(nodes[n])), line) << path << " node " << n + 1;
            ++checked;
        }
    }
    EXPECT_GT(checked, 8 * 10);
}

// Tokens 16 to 25 are the power-ups' draw weights, each its own.
TEST(MapFile, EachWeightTokenIsItsPowerupsWeight)
{
    MapFile::Tokens tokens = MapData("h\nh\n" + NodeLine(1, 0) + "\n")[0];
    const MapNodeData record = Record(tokens);
    for (int w = 0; w < static_cast<int>(std::size(WEIGHT_TYPES)); ++w)
        EXPECT_EQ(Weight(record, WEIGHT_TYPES[w]), 16 + w) << "type " << WEIGHT_TYPES[w];
}
