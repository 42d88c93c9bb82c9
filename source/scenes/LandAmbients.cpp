/*
 * Answers which effects belong to a map node by looking its index up in constant tables. Moths,
 * tornados and fuses are sparse lists that Rows searches for matching entries, while eyes and rain
 * are arrays read directly by index after a range check. PlacesAnything asks the same lookups, so
 * a change to a table reaches it without further work. Nothing here keeps state, and calls may
 * come in any order.
 */
#include "scenes/LandAmbients.h"

#include <iterator>

namespace LandAmbients
{
namespace
{
// One table line. An index may stand on several lines, and each line then gives a placement of its
// own.
struct Row
{
    int index;
    Placement place;
};

// Index 16 stands twice, so CityMoths(16) returns (1286, 643) and then (1469, 540); index 2 is
// absent and gives an empty list.
const Row MOTHS[] = {
    {1, {550, 1296, "ParticleMoth1"}},   {3, {68, 1032, "ParticleMoth3"}},     {4, {280, 930, "ParticleMoth4"}},
    {5, {842, 1132, "ParticleMoth5"}},   {6, {902, 856, "ParticleMoth6"}},     {9, {257, 504, "ParticleMoth9"}},
    {11, {400, 503, "ParticleMoth11"}},  {12, {714, 329, "ParticleMoth12"}},   {13, {898, 231, "ParticleMoth13"}},
    {14, {1084, 330, "ParticleMoth14"}}, {16, {1286, 643, "ParticleMoth16a"}}, {16, {1469, 540, "ParticleMoth16b"}},
    {17, {1650, 645, "ParticleMoth17"}}, {18, {2039, 228, "ParticleMoth18a"}}, {18, {2035, 430, "ParticleMoth18b"}},
};

// Keep one line per index here: DesertTornado uses the first match and would ignore a second.
const Row TORNADOS[] = {
    {1, {1532, 142, nullptr}},   {3, {1956, 158, nullptr}},   {4, {1980, 594, nullptr}},   {10, {1656, 762, nullptr}},
    {13, {1388, 570, nullptr}},  {15, {1980, 1038, nullptr}}, {17, {1780, 1190, nullptr}}, {19, {1260, 1254, nullptr}},
    {20, {1380, 1022, nullptr}}, {26, {844, 966, nullptr}},   {28, {472, 1474, nullptr}},  {29, {496, 1230, nullptr}},
    {30, {392, 1002, nullptr}},
};

const Row FUSES[] = {
    {1, {232, 257, "BombFuse1"}},      {2, {541, 237, "BombFuse2"}},    {4, {720, 65, "BombFuse4"}},
    {6, {711, 427, "BombFuse6"}},      {7, {235, 680, "BombFuse7"}},    {8, {543, 461, "BombFuse8"}},
    {9, {816, 698, "BombFuse9"}},      {10, {960, 281, "BombFuse10"}},  {12, {1344, 61, "BombFuse12"}},
    {13, {1772, 144, "BombFuse13"}},   {15, {1283, 362, "BombFuse15"}}, {16, {1065, 680, "BombFuse16"}},
    {19, {1529, 556, "BombFuse19"}},   {21, {2006, 323, "BombFuse21"}}, {23, {2099, 534, "BombFuse23"}},
    {24, {2466, 232, "BombFuse24"}},   {25, {2617, 715, "BombFuse25"}}, {26, {2898, 437, "BombFuse26_1"}},
    {26, {3006, 671, "BombFuse26_2"}}, {29, {2111, 194, "BombFuse29"}}, {30, {2465, 526, "BombFuse30"}},
    {31, {2613, 17, "BombFuse31"}},    {32, {2743, 258, "BombFuse32"}}, {33, {3003, 265, "BombFuse33"}},
};

// Eyes by node index 0 to 18; every index above has none.
const int EYES[] = {1, 5, 2, 1, 2, 1, 3, 2, 1, 2, 1, 0, 8, 1, 6, 1, 0, 4, 3};

// The bomb land's four rain regions, by node index 0 to 33.
const int RAIN_REGION[] = {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 3, 3, 2, 2,
                           2, 3, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
// Region r is stored at r - 1. Node index 13 has region 3, so it gets RAINS[2], the placement at x
// 1915.
const Placement RAINS[] = {{359, 0, "Rain1"}, {1150, 0, "Rain2"}, {1915, 0, "Rain3"}, {2686, 0, "Rain4"}};

// The table is taken by reference so that its length N is deduced and new lines need no count.
// Matches keep the table's order, and an index without a line, negative or too large, simply
// matches nothing.
template <size_t N>
std::vector<Placement> Rows(const Row (&table)[N], int index)
{
    std::vector<Placement> found;
    for (const Row& row : table)
        if (row.index == index)
            found.push_back(row.place);
    return found;
}
} // namespace

// The test for a negative index comes first, since EYES is read directly. Index 12 gives 8, index
// 11 is listed with 0, and 19 is past the end and gives 0 too.
int JungleEyeCount(int index) { return index >= 0 && index < static_cast<int>(std::size(EYES)) ? EYES[index] : 0; }

std::vector<Placement> CityMoths(int index) { return Rows(MOTHS, index); }

bool DesertTornado(int index, Placement& tornado)
{
    // The output is written on success only; after false it still holds what the caller put there.
    const std::vector<Placement> found = Rows(TORNADOS, index);
    if (found.empty())
        return false;
    tornado = found.front();
    return true;
}

int DesertSnakeTail(int index)
{
    switch (index)
    {
    case 1:
        return 1;
    case 14:
        return 2;
    case 22:
        return 3;
    default:
        return 0;
    }
}

bool BombWorldRain(int index, Placement& rain)
{
    // The table lists each index from 0 to 33, so inside that range there is always a region, and
    // rain stays untouched outside it.
    if (index < 0 || index >= static_cast<int>(std::size(RAIN_REGION)))
        return false;
    rain = RAINS[RAIN_REGION[index] - 1];
    return true;
}

std::vector<Placement> BombWorldFuses(int index) { return Rows(FUSES, index); }

bool PlacesAnything(int land, int index)
{
    // Receives placements that the lookups must write somewhere; only their true or false counts
    // here.
    Placement unused{0, 0, nullptr};
    switch (land)
    {
    case 1:
        return JungleEyeCount(index) > 0;
    case 3:
        return !CityMoths(index).empty();
    case 6:
        // Either effect is enough: node 14 has no tornado but starts snake tail 2, so the answer
        // is true.
        return DesertTornado(index, unused) || DesertSnakeTail(index) != 0;
    case 7:
        return BombWorldRain(index, unused) || !BombWorldFuses(index).empty();
    default:
        return false;
    }
}
} // namespace LandAmbients
