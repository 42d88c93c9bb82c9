#pragma once

#include <vector>

#include "scenes/SceneGameBase.h"
#include "sprite/Sprite.h"

// One node of a land map: its level record, its neighbours and its state.
// For now the land map only keeps these; the node's look, clicks and title
// come with the node sprite's own work.
class MapNodeSprite : public TZ2::Sprite
{
public:
    MapNodeData m_MapNodeData;
    // Node numbers (from 1) of the neighbours, from the connection file.
    std::vector<int> m_vAdjacencyList;
    // 0 locked, 1 unlocked, 3 completed.
    int m_NodeState = 0;

    bool ShowingTitle() const { return m_ShowingTitle; }
    void ShowMapNodeTitle(bool show) { m_ShowingTitle = show; }

private:
    bool m_ShowingTitle = false;
};
