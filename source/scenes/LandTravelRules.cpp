/*
 * Answers three questions for a land map on plain numbers: what a click on a node means, which
 * scene a node type starts, and which notice a code asks for. LinksOf turns 1-based connection
 * lines into the 0-based links of a Graph, and ShortestPath searches them breadth-first.
 * DecideClick rests on that search, both for whether a node can be reached and for how far away it
 * is. Launches and notices come from constant tables and the GameModes lookups. No state is kept
 * between calls, so the caller must pass current node states each time.
 */
#include "scenes/LandTravelRules.h"

#include <algorithm>
#include <deque>
#include <iterator>

namespace LandTravel
{
namespace
{
// An index outside the list reads as locked, so a states list shorter than the links closes the
// extra nodes instead of being read past its end.
int StateOf(const Graph& land, int node)
{
    return node >= 0 && node < static_cast<int>(land.states.size()) ? land.states[node] : NODE_LOCKED;
}

// Enough for the node a way ends on; a node passed through must be completed.
bool Open(int state) { return state == NODE_UNLOCKED || state == NODE_COMPLETED; }

// The game mode of each level node type, classic to double strategy; the empty node has none.
const eGameMode PLAY_TYPES[] = {
    eGameMode::CLASSIC, eGameMode::RELAPSE,        eGameMode::STRATEGY,       eGameMode::PUZZLE,
    eGameMode::NONE,    eGameMode::DOUBLE_CLASSIC, eGameMode::DOUBLE_RELAPSE, eGameMode::DOUBLE_STRATEGY,
};

// Every boss battle starts in the classic mode; the boss scene picks its own board.
const Launch BOSSES[BOSS_LANDS] = {
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKODILE_BOSS", "scenegameblockodileboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKTOPUS_BOSS", "scenegameblocktopusboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_CITY_BOSS", "scenegamecityboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", "scenegameabombinablesnowmanboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_BLOCKWIDOW_BOSS", "scenegameblockwidowboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_MOON_BOSS", "scenegamemoonboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_WATER_BOSS", "scenegamewaterboss", eGameMode::CLASSIC},
    {LAUNCH_BOSS, "SCENE_GAME_ALIEN_BOSS", "scenegamealienboss", eGameMode::CLASSIC},
};
} // namespace

// Each line keeps its place, even when all its numbers are dropped, so links[i] still belongs to
// node i. With nodeCount 5 the line {2, 3, 9} becomes {1, 2}.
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
    // Avoided nodes are marked as visited so the search does not pass through them. The target is
    // compared before that mark is read, so an avoided target can still be reached.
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
                // The start is marked as seen from the beginning and never gets a parent, so its
                // -1 ends the walk back. For links 0 to 1 to 2 the way is collected as 2, 1, 0 and
                // then reversed.
                for (int back = at; back != -1; back = parent[back])
                    way.push_back(back);
                std::reverse(way.begin(), way.end());
                path = way;
                return true;
            }
            if (next < 0 || next >= count || seen[next] || StateOf(land, next) != NODE_COMPLETED)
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
    // Tested before the own node, so a click during a walk on the node just left jumps back when
    // its own link reaches it, instead of starting its challenge.
    if (walking && reachable)
        return CLICK_TELEPORT_FROM_WALK;
    if (target == current)
        return CLICK_LAUNCH;
    if (!reachable)
        return CLICK_NOTHING;
    // The way holds both ends, so two entries mean one link; {0, 4} is a walk, {0, 4, 7} a
    // teleport.
    return way.size() <= 2 ? CLICK_WALK : CLICK_TELEPORT;
}

Launch LaunchOf(int type, int land)
{
    if (type >= 0 && type < static_cast<int>(std::size(PLAY_TYPES)))
    {
        const GameModes::Mode* mode = GameModes::Find(PLAY_TYPES[type]);
        if (!mode)
            return Launch();
        return Launch{LAUNCH_PLAY, mode->scene, mode->section, mode->mode};
    }
    if (type == NODE_BOSS)
        return BossOf(land);
    if (type == NODE_SHOP)
        return Launch{LAUNCH_SHOP, "SCENE_SHOP", "sceneshop", eGameMode::NONE};
    if (type == NODE_CASINO)
        return Launch{LAUNCH_CASINO, "SCENE_CASINO", "scenecasino", eGameMode::NONE};
    return Launch();
}

Launch BossOf(int land)
{
    // Land 1 is row 0, so the check must come before the subtraction is used as an index.
    if (land < 1 || land > BOSS_LANDS)
        return Launch();
    return BOSSES[land - 1];
}

Notice NoticeOf(int code)
{
    // Codes 1 and 2 are settled before the quest lookup and would win over a mode with the same
    // code.
    if (code == 1)
        return Notice{NOTICE_COSTUME, eGameMode::NONE};
    if (code == 2)
        return Notice{NOTICE_BOSS_DEFEAT, eGameMode::NONE};
    // The codes the level end gives for a quick-play mode it unlocked.
    if (const GameModes::Mode* mode = GameModes::FindByQuestUnlock(code))
        return Notice{NOTICE_QUICK_PLAY, mode->mode};
    return Notice();
}
} // namespace LandTravel
