#include "scenes/LandTravelRules.h"

#include <algorithm>
#include <deque>

namespace LandTravel
{
namespace
{
int StateOf(const Graph& land, int node)
{
    return node >= 0 && node < static_cast<int>(land.states.size()) ? land.states[node] : STATE_LOCKED;
}

bool Open(int state) { return state == STATE_UNLOCKED || state == STATE_COMPLETED; }

const Launch PLAY_TYPES[] = {
    {LAUNCH_PLAY, "SCENE_GAME_CLASSIC", "scenegameclassic", 0},
    {LAUNCH_PLAY, "SCENE_GAME_RELAPSE", "scenegamerelapse", 1},
    {LAUNCH_PLAY, "SCENE_GAME_STRATEGY", "scenegamestrategy", 2},
    {LAUNCH_PLAY, "SCENE_GAME_PUZZLE", "scenegamepuzzle", 3},
    {LAUNCH_NONE, nullptr, nullptr, -1}, // 4: an empty node
    {LAUNCH_PLAY, "SCENE_GAME_DOUBLE_CLASSIC", "scenegamedoubleclassic", 21},
    {LAUNCH_PLAY, "SCENE_GAME_DOUBLE_RELAPSE", "scenegamedoublerelapse", 22},
    {LAUNCH_PLAY, "SCENE_GAME_DOUBLE_STRATEGY", "scenegamedoublestrategy", 23},
};

// Every boss battle starts in mode 0; the boss scene picks its own board.
const Launch BOSSES[BOSS_LANDS] = {
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKODILE_BOSS", "scenegameblockodileboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKTOPUS_BOSS", "scenegameblocktopusboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_CITY_BOSS", "scenegamecityboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", "scenegameabombinablesnowmanboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKWIDOW_BOSS", "scenegameblockwidowboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_MOON_BOSS", "scenegamemoonboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_WATER_BOSS", "scenegamewaterboss", 0},
    {LAUNCH_BOSS, "SCENE_GAME_ALIEN_BOSS", "scenegamealienboss", 0},
};

const int TYPE_BOSS = 8;
const int TYPE_SHOP = 9;
const int TYPE_CASINO = 10;
} // namespace

std::vector<std::vector<int>> LinksOf(const std::vector<std::vector<int>>& numbers, int nodeCount)
{
    std::vector<std::vector<int>> links;
    for (const std::vector<int>& line : numbers)
    {
        std::vector<int> indices;
        for (int number : line)
            if (number >= 1 && number <= nodeCount)
                indices.push_back(number - 1);
        links.push_back(indices);
    }
    return links;
}

bool ShortestPath(const Graph& land, int from, int to, std::vector<int>& path, const std::vector<int>& avoid)
{
    const int count = static_cast<int>(land.links.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    const bool target = Open(StateOf(land, to));
    std::vector<int> parent(count, -1);
    std::vector<bool> seen(count, false);
    seen[from] = true;
    for (int node : avoid)
        if (node >= 0 && node < count)
            seen[node] = true;
    std::deque<int> queue(1, from);
    while (!queue.empty())
    {
        const int at = queue.front();
        queue.pop_front();
        for (int next : land.links[at])
        {
            // The target is looked at before the visited check, so the own
            // node is reached again through its own number.
            if (next == to && target)
            {
                std::vector<int> way(1, to);
                for (int back = at; back != -1; back = parent[back])
                    way.push_back(back);
                std::reverse(way.begin(), way.end());
                path = way;
                return true;
            }
            if (next < 0 || next >= count || seen[next] || StateOf(land, next) != STATE_COMPLETED)
                continue;
            seen[next] = true;
            parent[next] = at;
            queue.push_back(next);
        }
    }
    return false;
}

eClick DecideClick(const Graph& land, int current, int target, bool walking, bool landComplete)
{
    if (landComplete)
        return CLICK_NOTHING;
    std::vector<int> way;
    const bool reachable = ShortestPath(land, current, target, way);
    if (walking && reachable)
        return CLICK_TELEPORT_FROM_WALK;
    if (target == current)
        return CLICK_LAUNCH;
    if (!reachable)
        return CLICK_NOTHING;
    return way.size() <= 2 ? CLICK_WALK : CLICK_TELEPORT;
}

Launch LaunchOf(int type, int land)
{
    if (type >= 0 && type < static_cast<int>(sizeof(PLAY_TYPES) / sizeof(PLAY_TYPES[0])))
        return PLAY_TYPES[type];
    if (type == TYPE_BOSS)
        return BossOf(land);
    if (type == TYPE_SHOP)
        return Launch{LAUNCH_SHOP, "SCENE_SHOP", "sceneshop", -1};
    if (type == TYPE_CASINO)
        return Launch{LAUNCH_CASINO, "SCENE_CASINO", "scenecasino", -1};
    return Launch();
}

Launch BossOf(int land)
{
    if (land < 1 || land > BOSS_LANDS)
        return Launch();
    return BOSSES[land - 1];
}

Notice NoticeOf(int code)
{
    switch (code)
    {
    case 1:
        return Notice{NOTICE_COSTUME, -1};
    case 2:
        return Notice{NOTICE_BOSS_DEFEAT, -1};
    case 5:
        return Notice{NOTICE_QUICK_PLAY, 1};
    case 6:
        return Notice{NOTICE_QUICK_PLAY, 22};
    case 7:
        return Notice{NOTICE_QUICK_PLAY, 2};
    case 8:
        return Notice{NOTICE_QUICK_PLAY, 23};
    default:
        return Notice();
    }
}
} // namespace LandTravel
