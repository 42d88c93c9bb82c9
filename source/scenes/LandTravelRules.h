#pragma once

#include <vector>

#include "main/MapNodeKinds.h"
#include "main/GameModes.h"

// What a click on a land map's node means, which challenge a node starts and
// which notice a returning level asks for: plain tables and a path search on
// numbers. The land map scene feeds them its nodes' states and links and
// carries out the answer; nothing here touches a sprite, a profile or a scene.
namespace LandTravel
{
// The links of a land: per node index, the node indices its connection line
// names, in line order, the line's first number (the node's own) included;
// numbers outside 1..N left out. Links are directed.
struct Graph
{
    std::vector<std::vector<int>> links;
    // eMapNodeState, as the node sprites hold them: a node whose unlock
    // animation has not yet set its state is still locked.
    std::vector<int> states;
};

// The links of connection lines as their numbers read (1-based).
std::vector<std::vector<int>> LinksOf(const std::vector<std::vector<int>>& numbers, int nodeCount);

// A shortest way from `from` to `to` that passes only completed nodes
// (never `from` again, nor a node of avoid) and ends on an unlocked or
// completed node: path receives it, both ends included (reaching the own
// node again through its own number gives {from, from}). False, path
// untouched, when there is none or an index is outside the land.
// Breadth-first: its cost grows with the land's links, not with how many
// ways there are.
bool ShortestPath(const Graph& land, int from, int to, std::vector<int>& path,
                  const std::vector<int>& avoid = std::vector<int>());

enum eClick
{
    CLICK_NOTHING = 0,
    CLICK_LAUNCH = 1,             // the avatar stands on the node: start its challenge
    CLICK_WALK = 2,               // one step away: walk there
    CLICK_TELEPORT = 3,           // further, over completed nodes: jump there
    CLICK_TELEPORT_FROM_WALK = 4, // during a walk, reachable from where it started: leave it and jump
};

// The decision for a click on node `target` while the avatar stands on (or
// walks away from) `current`.
eClick DecideClick(const Graph& land, int current, int target, bool walking, bool landComplete);

enum eLaunchKind
{
    LAUNCH_NONE = 0,
    LAUNCH_PLAY = 1, // a play scene of the node's mode
    LAUNCH_BOSS = 2, // the land's boss battle
    LAUNCH_SHOP = 3,
    LAUNCH_CASINO = 4,
};

struct Launch
{
    eLaunchKind kind = LAUNCH_NONE;
    const char* scene = nullptr;      // the description to build
    const char* section = nullptr;    // the section it needs
    eGameMode mode = eGameMode::NONE; // the play scene's mode; none for the shop and casino
};

// The node type's challenge; a boss by land (1 to 8). Start, empty and
// unknown types, and a boss outside lands 1 to 8, launch nothing.
Launch LaunchOf(int type, int land);

// The boss table's rows, land 1 first.
const int BOSS_LANDS = 8;
Launch BossOf(int land);

enum eNotice
{
    NOTICE_NONE = 0,
    NOTICE_COSTUME = 1,     // "DIALOG_WIN_REDEEMED_COSTUME"
    NOTICE_BOSS_DEFEAT = 2, // the map at the start's view, then "DIALOG_BOSS_DEFEAT"
    NOTICE_QUICK_PLAY = 3,  // "DIALOG_QP_UNLOCK" for a mode
};

struct Notice
{
    eNotice kind = NOTICE_NONE;
    eGameMode mode = eGameMode::NONE; // the quick-play mode unlocked
};

// The notice of an informational dialog code: 1 costume, 2 boss defeated,
// a mode's quest unlock notice (5 to 8) that quick-play mode; anything else none.
Notice NoticeOf(int code);
} // namespace LandTravel
