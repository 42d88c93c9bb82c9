/*
 * Works out which nodes of a land to complete or unlock, and which introduction comes first, as
 * steps in the order to carry them out. OnShow and UnlockAdjacent take the land by value, and the
 * helpers change that copy while adding steps, so later decisions see earlier effects. Adjacent
 * makes the choices and calls itself to get past shops and casinos. A node's shown state decides
 * whether it still has to open, its stored state whether it does so with an animation.
 */
#include "scenes/MapUnlockRules.h"

#include "main/MapNodeKinds.h"

namespace MapUnlock
{
namespace
{
Step Make(eStep kind, int node) { return Step{kind, node, std::string(), 0, -1}; }

// A state past the list's end is locked.
int At(const std::vector<int>& values, int k)
{
    return k >= 0 && k < static_cast<int>(values.size()) ? values[k] : NODE_LOCKED;
}

// A list that is too short grows to hold k, with the gap filled as locked, which matches what At
// reads past the end.
void Set(std::vector<int>& values, int k, int value)
{
    if (k < 0)
        return;
    if (k >= static_cast<int>(values.size()))
        values.resize(k + 1, NODE_LOCKED);
    values[k] = value;
}

void Complete(Land& land, int k, std::vector<Step>& steps)
{
    steps.push_back(Make(STEP_COMPLETE, k));
    Set(land.shown, k, NODE_COMPLETED);
    Set(land.stored, k, NODE_COMPLETED);
}

void Dialog(Land& land, const char* name, int told, eSeen flag, std::vector<Step>& steps)
{
    steps.push_back(Step{STEP_OPEN_DIALOG, -1, name, told, -1});
    steps.push_back(Step{STEP_SET_FLAG, -1, std::string(), 0, flag});
    // Marked in the copy too, so a second shop met in the same pass is completed instead of
    // opening the same dialog again.
    land.seen[flag] = true;
}

void Adjacent(Land& land, int k, std::vector<Step>& steps)
{
    if (k < 0 || k >= static_cast<int>(land.neighbours.size()))
        return;
    for (int n : land.neighbours[k])
    {
        if (n < 0 || n >= static_cast<int>(land.types.size()) || At(land.shown, n) != NODE_LOCKED)
            continue;
        const int type = land.types[n];
        if (type == NODE_SHOP || type == NODE_CASINO)
        {
            const bool shop = type == NODE_SHOP;
            // A dialog takes the place of the completion: the node stays locked and is tried again
            // in a later pass. With no flags set, a casino in land 2 needs three passes if the
            // flags are kept: DIALOG_ARCADE_OPEN, then DIALOG_NEW_ARCADE told 2, then its
            // completion.
            if (shop && !land.seen[SEEN_SHOP_OPEN])
                Dialog(land, "DIALOG_SHOP_OPEN", 0, SEEN_SHOP_OPEN, steps);
            else if (!shop && !land.seen[SEEN_ARCADE_OPEN])
                Dialog(land, "DIALOG_ARCADE_OPEN", 0, SEEN_ARCADE_OPEN, steps);
            else if (!shop && land.land == 2 && !land.seen[SEEN_ARCADE_LAND2])
                Dialog(land, "DIALOG_NEW_ARCADE", 2, SEEN_ARCADE_LAND2, steps);
            else if (!shop && land.land == 3 && !land.seen[SEEN_ARCADE_LAND3])
                Dialog(land, "DIALOG_NEW_ARCADE", 3, SEEN_ARCADE_LAND3, steps);
            else
            {
                // Must come before the recursion: two shops linked to each other would otherwise
                // call each other without end.
                Complete(land, n, steps);
                Adjacent(land, n, steps);
            }
            continue;
        }
        // The animation's node stays locked on screen until the animation ends.
        if (At(land.stored, n) == NODE_LOCKED)
            steps.push_back(Make(STEP_UNLOCK_ANIMATED, n));
        else
        {
            steps.push_back(Make(STEP_UNLOCK, n));
            Set(land.shown, n, NODE_UNLOCKED);
        }
        Set(land.stored, n, NODE_UNLOCKED);
    }
}
} // namespace

bool Step::operator==(const Step& other) const
{
    return kind == other.kind && node == other.node && dialog == other.dialog && land == other.land &&
           flag == other.flag;
}

int LastOfType(const std::vector<int>& types, int type)
{
    for (int k = static_cast<int>(types.size()) - 1; k >= 0; --k)
        if (types[k] == type)
            return k;
    return -1;
}

int FirstOfType(const std::vector<int>& types, int type)
{
    for (int k = 0; k < static_cast<int>(types.size()); ++k)
        if (types[k] == type)
            return k;
    return -1;
}

std::vector<Step> UnlockAdjacent(Land land, int k)
{
    std::vector<Step> steps;
    Adjacent(land, k, steps);
    return steps;
}

std::vector<Step> OnShow(Land land, int currentNode)
{
    std::vector<Step> steps;
    const int start = LastOfType(land.types, NODE_START);
    if (start < 0)
        return steps;
    // Completed before currentNode is checked, so an index outside the land still gets this step.
    Complete(land, start, steps);
    if (currentNode < 0 || currentNode >= static_cast<int>(land.types.size()))
        return steps;
    // With two start nodes only the last is completed above; the type test lets the first one open
    // its neighbours as well.
    if (land.types[currentNode] == NODE_START || At(land.shown, currentNode) == NODE_COMPLETED)
        Adjacent(land, currentNode, steps);
    return steps;
}
} // namespace MapUnlock
