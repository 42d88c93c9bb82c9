/*
 * Hands out the factory that makes the double relapse scene.
 */
#include "scenes/SceneGameDoubleRelapse.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneGameDoubleRelapse::Factory()
{
    return std::make_shared<NodeFactory<SceneGameDoubleRelapse>>();
}
