#include "scenes/SceneWorldMap.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneWorldMap::Factory() { return std::make_shared<NodeFactory<SceneWorldMap>>(); }

SceneWorldMap::SceneWorldMap() : m_UnlockingNextLand(false), m_CurrentLand(-1) {}
SceneWorldMap::~SceneWorldMap() = default;
void SceneWorldMap::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }
void SceneWorldMap::Setup(const LuaVar&) {}
void SceneWorldMap::HandleCommand(const std::string&, BaseObject*) {}
bool SceneWorldMap::OnMouseMoved(const MouseMessageData&) { return false; }
void SceneWorldMap::OnShow() { SceneQuarrix::OnShow(); }
void SceneWorldMap::OnHide() { SceneQuarrix::OnHide(); }
void SceneWorldMap::OnInitialize() {}
void SceneWorldMap::OnActivate() {}
void SceneWorldMap::OnDeactivate() {}
void SceneWorldMap::ShowClickToPlay(int, bool) {}
