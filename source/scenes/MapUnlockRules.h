#pragma once

#include <string>
#include <vector>

// Which nodes of a land open, complete or first need an introduction
// dialog, as a plain list of steps the land map carries out in order. Nothing
// here touches a sprite, a profile or a scene.
namespace MapUnlock
{
enum eStep
{
    STEP_UNLOCK = 0,          // unlock the node at once
    STEP_UNLOCK_ANIMATED = 1, // unlock it with its animation
    STEP_COMPLETE = 2,        // complete it (unlocking it first when locked)
    STEP_OPEN_DIALOG = 3,     // open the dialog; land > 0 is told to it
    STEP_SET_FLAG = 4,        // the profile has now seen that introduction
};

// The four introductions a profile sees once.
enum eSeen
{
    SEEN_SHOP_OPEN = 0,
    SEEN_ARCADE_OPEN = 1,
    SEEN_ARCADE_LAND2 = 2,
    SEEN_ARCADE_LAND3 = 3,
    SEEN_COUNT = 4,
};

struct Step
{
    eStep kind;
    int node;           // node index, -1 for dialogs and flags
    std::string dialog; // STEP_OPEN_DIALOG
    int land;           // STEP_OPEN_DIALOG: the land told to the dialog, 0 for none
    int flag;           // STEP_SET_FLAG: an eSeen
    bool operator==(const Step& other) const;
};

struct Land
{
    int land = 0;
    // Per node index: neighbours as node indices (already in range), types,
    // the profile's stored states and the node sprites' states.
    std::vector<std::vector<int>> neighbours;
    std::vector<int> types;
    std::vector<int> stored;
    std::vector<int> shown;
    bool seen[SEEN_COUNT] = {false, false, false, false};
};

// The steps that open the locked neighbours of node k. The land is a copy:
// the steps' effects are followed inside, so a shop or casino passed through
// opens what lies behind it in the same pass.
std::vector<Step> UnlockAdjacent(Land land, int k);

// The steps of a land shown: complete the start node (the last one),
// then open the neighbours of the current node when it is the start node or
// completed. A land without a start node does nothing.
std::vector<Step> OnShow(Land land, int currentNode);

// The node index of the last node of that type, -1 when there is none.
int LastOfType(const std::vector<int>& types, int type);
// The first, -1 when there is none.
int FirstOfType(const std::vector<int>& types, int type);
} // namespace MapUnlock
