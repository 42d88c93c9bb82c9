#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFactory.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneLoad.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"

namespace GameTest
{
// A screen of the class a switch to it needs, without any life of its own:
// it reads no children, plays nothing and keeps the commands it is sent.
template <class T>
class StandIn : public T
{
public:
    void SetProperties(TZ2::PropertyNode* node) override { SceneQuarrix::SetProperties(node); }
    void OnInitialize() override { SceneQuarrix::OnInitialize(); }
    void OnShow() override { SceneQuarrix::OnShow(); }
    void OnHide() override { SceneQuarrix::OnHide(); }
    void OnActivate() override { SceneQuarrix::OnActivate(); }
    void OnDeactivate() override { SceneQuarrix::OnDeactivate(); }
    void Tick(int ms) override { SceneQuarrix::Tick(ms); }
    void HandleCommand(const std::string& command, TZ2::BaseObject*) override { m_Commands.push_back(command); }
    std::vector<std::string> m_Commands;
};

// "StandInSelection", "StandInQuickPlay" and the others: the screens the
// game switches to, standing in for the real ones in a test's descriptions.
inline void RegisterStandIns(TZ2::ObjectFactory& factory)
{
    factory.SetFactory("StandInSelection", std::make_shared<TZ2::NodeFactory<StandIn<SceneSelection>>>());
    factory.SetFactory("StandInQuickPlay", std::make_shared<TZ2::NodeFactory<StandIn<SceneQuickPlay>>>());
    factory.SetFactory("StandInMap", std::make_shared<TZ2::NodeFactory<StandIn<SceneMap>>>());
    factory.SetFactory("StandInWorldMap", std::make_shared<TZ2::NodeFactory<StandIn<SceneWorldMap>>>());
    factory.SetFactory("StandInLandMap", std::make_shared<TZ2::NodeFactory<StandIn<SceneLandMap>>>());
    factory.SetFactory("StandInCloset", std::make_shared<TZ2::NodeFactory<StandIn<SceneCloset>>>());
    factory.SetFactory("StandInCasino", std::make_shared<TZ2::NodeFactory<StandIn<SceneCasino>>>());
    factory.SetFactory("StandInLoad", std::make_shared<TZ2::NodeFactory<StandIn<SceneLoad>>>());
    factory.SetFactory("StandInQuestComplete", std::make_shared<TZ2::NodeFactory<StandIn<SceneQuestComplete>>>());
}
} // namespace GameTest
