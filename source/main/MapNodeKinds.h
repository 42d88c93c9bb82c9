#pragma once

// The kind of a map node: the field m_Type of its record, as the land's map
// data file gives it. Any other number launches nothing.
enum eMapNodeType : int
{
    NODE_CLASSIC = 0,
    NODE_RELAPSE = 1,
    NODE_STRATEGY = 2,
    NODE_PUZZLE = 3,
    NODE_EMPTY = 4,
    NODE_DOUBLE_CLASSIC = 5,
    NODE_DOUBLE_RELAPSE = 6,
    NODE_DOUBLE_STRATEGY = 7,
    NODE_BOSS = 8, // the land's last boss node counts
    NODE_SHOP = 9,
    NODE_CASINO = 10,
    NODE_START = 11, // the land's last start node counts
};

// The state of a map node, as the node sprite shows it and the profile keeps
// it per land and node ("MapNodeStates").
enum eMapNodeState : int
{
    NODE_LOCKED = 0,
    NODE_UNLOCKED = 1, // playable, not yet completed
    NODE_COMPLETED = 3,
};
