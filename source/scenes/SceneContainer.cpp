/*
 * Adds to the engine's Scene only a factory for creating it and a Setup that ignores its table;
 * properties go straight to the base class.
 */
#include "scenes/SceneContainer.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"

std::shared_ptr<TZ2::Factory> SceneContainer::Factory() { return std::make_shared<TZ2::NodeFactory<SceneContainer>>(); }

SceneContainer::SceneContainer() : Scene(TZ2::g_App->m_SceneManager) {}

SceneContainer::~SceneContainer() = default;

void SceneContainer::SetProperties(TZ2::PropertyNode* node) { Scene::SetProperties(node); }

void SceneContainer::Setup(const TZ2::LuaVar&) {}
