/*
 * Checks the record that holds one map node: its defaults, the numbering of its integers, and its
 * copies. Integer(k) gives a pointer to the k-th integer, and the tests use it both to read and to
 * write the same storage that the named fields show. The title is not among the numbered integers,
 * so it is compared on its own.
 */
#include <string>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/MapNodeData.h"

TEST(MapNodeData, DefaultsInTokenOrder)
{
    const MapNodeData record;
    EXPECT_EQ(std::string(record.m_Title), "Placeholder Level");
    // Integers 0..8 and 11..15 are -1, 9 and 10 are 0, 16..32 are 0.
    for (int k = 0; k < MapNodeData::INTEGER_COUNT; ++k)
    {
        // Stops the test on a null pointer, which the next check would dereference.
        ASSERT_TRUE(record.Integer(k)) << k;
        const bool minusOne = k <= 8 || (k >= 11 && k <= 15);
        EXPECT_EQ(*record.Integer(k), minusOne ? -1 : 0) << k;
    }
    // The nearest indexes outside 0..32 must give null, not a pointer past the fields.
    EXPECT_EQ(record.Integer(-1), nullptr);
    EXPECT_EQ(record.Integer(33), nullptr);
}

TEST(MapNodeData, IntegerKIsTheNamedField)
{
    MapNodeData record;
    // Each integer gets its own value, so two swapped fields cannot pass: m_X must read 101 and
    // m_Y 102.
    for (int k = 0; k < MapNodeData::INTEGER_COUNT; ++k)
        *record.Integer(k) = 100 + k;
    // The weights are looked up through WeightIndex, so this pins which power-up owns each of 16
    // to 25, whatever the order inside m_PowerupWeights.
    const struct
    {
        int k;
        const int& field;
    } named[] = {
        {0, record.m_NodeNumber},
        {1, record.m_X},
        {2, record.m_Y},
        {3, record.m_Type},
        {4, record.m_AestheticMode},
        {5, record.m_Lines},
        {6, record.m_Speed},
        {7, record.m_Colors},
        {8, record.m_StartRows},
        {9, record.m_Hidden},
        {10, record.m_Secret},
        {11, record.m_Reserved11},
        {12, record.m_CoinReward},
        {13, record.m_SecondaryObjectiveType},
        {14, record.m_SecondaryObjectiveGoal},
        {15, record.m_Reserved15},
        {16, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_COLOR_BOMB)]},
        {17, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_SUPER_BOMB)]},
        {18, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_HOURGLASS)]},
        {19, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_ROW_BOMB)]},
        {20, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_ROW_COLUMN_BOMB)]},
        {21, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_GRAVITY_BOMB)]},
        {22, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_SCRAMBLE_BOMB)]},
        {23, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_WARP_BOMB)]},
        {24, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_COLOR_SWAP)]},
        {25, record.m_PowerupWeights[Powerups::WeightIndex(BLOCK_TOUGH)]},
        {26, record.m_ColorIncreaseLines[0]},
        {27, record.m_ColorIncreaseLines[1]},
        {28, record.m_ColorIncreaseLines[2]},
        {29, record.m_SpeedUpLines[0]},
        {30, record.m_SpeedUpLines[1]},
        {31, record.m_SpeedUpLines[2]},
        {32, record.m_SpeedUpLines[3]},
    };
    for (const auto& entry : named)
        EXPECT_EQ(entry.field, 100 + entry.k) << entry.k;
}

TEST(MapNodeData, CopiesAreIndependent)
{
    MapNodeData source;
    source.m_Title = "Vine Valley";
    source.m_Lines = 12;
    // The last integer, index 32, so a copy that stops short would show.
    source.m_SpeedUpLines[3] = 40;

    MapNodeData copy(source);
    // Changes to the copy would appear in the source if the two shared storage.
    copy.m_Title = "Changed";
    copy.m_Lines = 1;
    copy.m_SpeedUpLines[3] = 2;
    EXPECT_EQ(std::string(source.m_Title), "Vine Valley");
    EXPECT_EQ(source.m_Lines, 12);
    EXPECT_EQ(source.m_SpeedUpLines[3], 40);

    MapNodeData assigned;
    assigned = source;
    // Lines (12 against a default of -1) and the last speed-up line (40 against 0) tell a real
    // assignment from an untouched record.
    for (int k = 0; k < MapNodeData::INTEGER_COUNT; ++k)
        EXPECT_EQ(*assigned.Integer(k), *source.Integer(k)) << k;
    EXPECT_EQ(std::string(assigned.m_Title), "Vine Valley");

    MapNodeData& self = assigned;
    // Source and target are one object here; an assignment that cleared its target first would
    // lose the title.
    assigned = self;
    EXPECT_EQ(std::string(assigned.m_Title), "Vine Valley");
    EXPECT_EQ(assigned.m_SpeedUpLines[3], 40);
}
