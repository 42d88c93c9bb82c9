#pragma once

#include <memory>
#include <string>

#include "modifier/Animate.h"
#include "modifier/AnimTree.h"

// Stands in for the scene manager until it lands: a container "Scene
// Manager" in the animation tree holding the one current main scene's
// animation container, which Animate::Animation() and script animations
// find through the lookup installed here.
class MainSceneStandIn
{
public:
    explicit MainSceneStandIn(const std::shared_ptr<TZ2::AnimTree>& tree, const std::string& scene = "test")
    {
        m_Manager = tree->AddContainer("Scene Manager");
        m_Scene = m_Manager->AddContainer("Scene " + scene);
        TZ2::Animate::SetMainSceneAnimationLookup([this] { return m_Current ? &m_Scene : nullptr; });
    }

    ~MainSceneStandIn() { TZ2::Animate::SetMainSceneAnimationLookup(nullptr); }

    MainSceneStandIn(const MainSceneStandIn&) = delete;
    MainSceneStandIn& operator=(const MainSceneStandIn&) = delete;

    // Without a current main scene the lookup finds nothing.
    void SetCurrent(bool current) { m_Current = current; }
    const std::shared_ptr<TZ2::ModifierGroup>& Container() const { return m_Scene; }

private:
    std::shared_ptr<TZ2::ModifierGroup> m_Manager;
    std::shared_ptr<TZ2::ModifierGroup> m_Scene;
    bool m_Current = true;
};
